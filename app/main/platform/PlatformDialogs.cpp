// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#include "PlatformDialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformdialoghelper.h>
#include <qpa/qplatformtheme.h>

#include <memory>

PlatformDialogs::PlatformDialogs(QObject *parent)
    : QObject(parent)
{
}

bool PlatformDialogs::nativeFileDialog(const QPlatformTheme *theme)
{
    // The same three questions Qt Quick's FileDialog asks before it falls back
    // to its own: a desktop portal on the session bus counts only when the
    // theme uses it, and Windows and GTK need none.
    if (!theme || QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs)
        || !theme->usePlatformNativeDialog(QPlatformTheme::FileDialog)) {
        return false;
    }
    const std::unique_ptr<QPlatformDialogHelper> helper(theme->createPlatformDialogHelper(QPlatformTheme::FileDialog));
    return helper != nullptr;
}

bool PlatformDialogs::nativeFileDialog()
{
    static const bool native = nativeFileDialog(QGuiApplicationPrivate::platformTheme());
    return native;
}
