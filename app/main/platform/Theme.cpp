// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "Theme.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

// Generates the colours from the seed once per Theme and names the font families, loading the icon
// font on first request.
Theme::Theme(QObject *parent)
    : QObject(parent)
    , m_scheme(ColorScheme::light(seed))
{
}

QString Theme::fontFamily()
{
    return u"Noto Sans Bengali"_s;
}

QString Theme::iconFontFamily()
{
    return loadIconFont();
}

QString Theme::loadIconFont()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(u":/qt/qml/Velmora/assets/MaterialIcons-Regular.ttf"_s);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // A failed load yields an empty list, on which first() must not be called, so a fixed name
        // is returned.
        return families.isEmpty() ? u"Material Icons"_s : families.first();
    }();
    return family;
}
