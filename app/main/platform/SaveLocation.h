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

/// The folder of the file last chosen in this run while it still exists,
/// else the documents folder where the account has one, else the home
/// folder: a fresh account may have no documents folder, and a name offered
/// in a folder that does not exist can never be written.
[[nodiscard]] QString folder();

/// The local path of a file a dialog chose. A name typed as an absolute path
/// ("/tmp/মার্চ.pdf", "D:/মার্চ.pdf") is that path: Qt Quick's own file
/// dialog joins whatever is typed to its folder ("…/Documents//tmp/মার্চ.pdf").
[[nodiscard]] QString chosenPath(const QUrl &chosen);

/// Keeps the folder of a chosen file for the next dialog of this run (in
/// memory only: the client keeps nothing on disk).
void remember(const QString &chosenFile);

/// "ক্যাশবই ডিসেম্বর ২০২৬.pdf": the book and the period, without the
/// characters some file systems refuse or the commas of a day's name.
[[nodiscard]] QString fileName(const SheetPeriod &period, QStringView suffix);

/// The same as the URLs a file dialog takes.
[[nodiscard]] QUrl folderUrl();
[[nodiscard]] QUrl fileUrl(const SheetPeriod &period, QStringView suffix);

} // namespace SaveLocation
