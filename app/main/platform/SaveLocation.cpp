// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SaveLocation.h"

#include "ControllerText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace SaveLocation {

QString folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString fileName(const SheetPeriod &period, QStringView suffix)
{
    QString name = ControllerText::book + u' ' + period.words() + u'.';
    name += suffix;
    for (const QChar c : { u'/', u'\\', u':', u',' }) {
        name.remove(c);
    }
    return name;
}

QUrl folderUrl()
{
    return QUrl::fromLocalFile(folder());
}

QUrl fileUrl(const SheetPeriod &period, QStringView suffix)
{
    return QUrl::fromLocalFile(QDir(folder()).filePath(fileName(period, suffix)));
}

} // namespace SaveLocation
