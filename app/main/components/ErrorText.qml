// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A red error line: a validator's text under its field (`underField`) or the
// failure of a form. Shown only while it holds a text, and an alert to screen
// readers, which read it out as it appears.
import QtQuick
import Velmora

AppText {
    /// The smaller line under one field, in the scheme's error colour.
    property bool underField: false

    visible: text !== ""
    font.pixelSize: underField ? Theme.bodySmall : Theme.bodyMedium
    color: underField ? Theme.error : Theme.errorText
    wrapMode: Text.Wrap
    Accessible.role: Accessible.AlertMessage
}
