// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "FileFailure.h"

#include "ControllerText.h"

#include <QFileInfo>

#include <cerrno>
#include <initializer_list>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace FileFailure {

namespace {

// Qt words a failed open, write or rename with the system's text for the
// error code it met, so the text tells the code apart again.
bool saysOneOf(const QString &systemText, std::initializer_list<int> codes)
{
    // The comparison works only while the text is exactly what qt_error_string() gives for a code
    // on this system; text with anything added matches none of them.
    for (const int code : codes) {
        if (systemText.compare(qt_error_string(code), Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// The order of the tests decides the answer, since one failure can fit several. The dialog's
// accept() asks before any file is opened and passes no system text, so its answer comes from the
// path alone.
QString reason(const QString &path, const QString &systemText, bool writing)
{
#ifdef Q_OS_WIN
    const std::initializer_list<int> missing { ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_NAME };
    const std::initializer_list<int> denied { ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT };
    const std::initializer_list<int> full { ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL };
    const std::initializer_list<int> inUse { ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION };
#else
    const std::initializer_list<int> missing { ENOENT, ENOTDIR };
    const std::initializer_list<int> denied { EACCES, EPERM, EROFS };
    const std::initializer_list<int> full { ENOSPC, EDQUOT, EFBIG };
    const std::initializer_list<int> inUse { EBUSY, ETXTBSY };
#endif
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!path.isEmpty() && file.isDir()) {
        return ControllerText::fileIsFolder;
    }
    // A full disk and a file in use cannot be read from the path, so the system's text is asked
    // before the checks on the path.
    if (saysOneOf(systemText, full)) {
        return ControllerText::diskFull;
    }
    if (saysOneOf(systemText, inUse)) {
        return ControllerText::fileInUse;
    }
    // Must come before the permission test: QFileInfo calls a missing folder not writable, which
    // would read as a lack of permission. The missing file below is tested early for the same
    // reason.
    if (path.isEmpty() || !folder.isDir()) {
        return ControllerText::noSuchFolder;
    }
    if (!writing && !file.exists()) {
        return ControllerText::noSuchFile;
    }
    if (saysOneOf(systemText, denied)
        || (writing ? !folder.isWritable() || (file.exists() && !file.isWritable()) : !file.isReadable())) {
        return writing ? ControllerText::noWritePermission : ControllerText::noReadPermission;
    }
    // Reached when the path looks fine now but the system reported something missing, as when it
    // came back in between.
    if (saysOneOf(systemText, missing)) {
        return writing ? ControllerText::noSuchFolder : ControllerText::noSuchFile;
    }
    return ControllerText::unknownFileFailure;
}

} // namespace FileFailure
