// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A note of a screen or a dialog, or the text shown in place of an empty list:
// muted body text, wrapped.
import QtQuick
import Velmora

AppText {
    font.pixelSize: Theme.bodyMedium
    color: Theme.onSurfaceVariant
    wrapMode: Text.Wrap
}
