// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QPlatformTheme;

/// Whether the desktop shows a file dialog of its own (Windows, macOS, a
/// Linux desktop whose Qt platform theme brings one, as GTK's or the desktop
/// portal's does). Where it does, the client uses it through Qt Quick's
/// FileDialog; where it does not, the client shows its own (FileChooser.qml)
/// rather than Qt Quick's stand-in.
class PlatformDialogs : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool nativeFileDialog READ nativeFileDialog CONSTANT)

public:
    explicit PlatformDialogs(QObject *parent = nullptr);

    /// For the running application's theme, asked once.
    [[nodiscard]] static bool nativeFileDialog();
    /// What Qt Quick's FileDialog decides for `theme`: a native dialog when
    /// the application allows them, the theme wants one and can make one.
    [[nodiscard]] static bool nativeFileDialog(const QPlatformTheme *theme);
};
