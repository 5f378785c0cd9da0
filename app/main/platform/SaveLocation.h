// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include "sheet/SheetPeriod.h"

#include <QString>
#include <QStringView>
#include <QUrl>

/// Where the save dialogs of the sheet and the export first open, and the
/// name they offer.
namespace SaveLocation {

/// The documents folder where the account has one, else the home folder: a
/// fresh account may have no documents folder, and a name offered in a folder
/// that does not exist can never be written.
[[nodiscard]] QString folder();

/// "ক্যাশবই ডিসেম্বর ২০২৬.pdf": the book and the period, without the
/// characters some file systems refuse or the commas of a day's name.
[[nodiscard]] QString fileName(const SheetPeriod &period, QStringView suffix);

/// The same as the URLs a file dialog takes.
[[nodiscard]] QUrl folderUrl();
[[nodiscard]] QUrl fileUrl(const SheetPeriod &period, QStringView suffix);

} // namespace SaveLocation
