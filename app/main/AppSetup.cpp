// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "AppSetup.h"

#include "Theme.h"

#include <QFont>
#include <QGuiApplication>
#include <QLocale>

void setUpApplication()
{
    QLocale::setDefault(QLocale(QLocale::Bengali, QLocale::Bangladesh));

    // Noto Sans Bengali shapes the conjuncts; Latin falls back to the system sans.
    QFont font(Theme::fontFamily());
    font.setPixelSize(14);
    QGuiApplication::setFont(font);

    Theme::loadIconFont();
}
