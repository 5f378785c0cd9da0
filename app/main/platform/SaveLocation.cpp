// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "SaveLocation.h"

#include "ControllerText.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace SaveLocation {

namespace {

QString &remembered()
{
    static QString folder;
    return folder;
}

} // namespace

QString folder()
{
    if (!remembered().isEmpty() && QFileInfo(remembered()).isDir()) {
        return remembered();
    }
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

QString chosenPath(const QUrl &chosen)
{
    QString path = chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString();
#ifdef Q_OS_WIN
    // A drive named inside the path ("C:/Users/u/D:/x.pdf") starts the typed one.
    static const QRegularExpression drive(u"/([A-Za-z]:[/\\\\])"_s);
    if (const QRegularExpressionMatch match = drive.match(path, 1); match.hasMatch()) {
        return QDir::cleanPath(path.mid(match.capturedStart(1)));
    }
#endif
    // An empty step ("…/Documents//tmp/x.pdf") starts the typed absolute path;
    // a path that begins with two (a network share) keeps them.
    const qsizetype empty = path.lastIndexOf(u"//"_s);
    if (empty > 0) {
        path = path.mid(empty + 1);
    }
    return path;
}

void remember(const QString &chosenFile)
{
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (QFileInfo(folder).isDir()) {
        remembered() = folder;
    }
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
