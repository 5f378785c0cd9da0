// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

/// Why a file the user chose could not be written or read, in Bengali: the
/// system's own error texts are English and name nothing a bookkeeper can act
/// on, so the common causes (no such folder, no permission, a full disk, a
/// file another program holds) get texts of their own, any other a general one.
namespace FileFailure {

/// The cause, from the error text the file reported (`systemText`, as Qt's
/// QFileDevice::errorString() gives it) and from what the path shows now.
[[nodiscard]] QString reason(const QString &path, const QString &systemText, bool writing);

} // namespace FileFailure
