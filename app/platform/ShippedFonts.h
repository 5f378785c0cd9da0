// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#endif

namespace Platform {

/// On Windows the client brings its own fonts, in data/fonts beside the
/// program: a Windows PC need not have Noto Sans Bengali, nor a Latin face
/// that goes with it. Latin letters and signs the Bengali face lacks ("•")
/// are taken from Noto Sans rather than from whatever face Windows picks.
/// Elsewhere the system's fonts serve and nothing is done.
inline void loadShippedFonts()
{
#if defined(Q_OS_WIN)
    using namespace Qt::StringLiterals;
    const QDir dir(QCoreApplication::applicationDirPath() + u"/data/fonts"_s);
    const QFileInfoList files = dir.entryInfoList({ u"*.ttf"_s, u"*.otf"_s }, QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        if (QFontDatabase::addApplicationFont(file.filePath()) < 0) {
            qWarning("velmora: cannot load the font %s", qPrintable(file.filePath()));
        }
    }
    QFont::insertSubstitution(u"Noto Sans Bengali"_s, u"Noto Sans"_s);
#endif
}

} // namespace Platform
