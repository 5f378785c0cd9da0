// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

/// poppler's tools (pdfinfo, pdffonts, pdftotext, pdftoppm, pdfimages), which
/// read a PDF file as a reader of it does.
namespace Poppler {

/// What `program` wrote for `arguments`; the test ends when it is missing or fails.
inline QString run(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) {
        qFatal("%s is missing (poppler-utils, installed by scripts/setup)", qPrintable(program));
    }
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace Poppler
