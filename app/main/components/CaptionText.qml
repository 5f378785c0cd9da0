// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A label or caption beside a figure or a field: small and muted, wrapped.
import QtQuick
import Velmora

AppText {
    font.pixelSize: Theme.bodySmall
    color: Theme.onSurfaceVariant
    wrapMode: Text.Wrap
}
