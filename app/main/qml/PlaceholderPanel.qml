// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// TEMPORARY: stands in for a view's panel until the real panel is built. It
// shows the panel's title and how much data the controller holds for it.
import QtQuick
import Velmora

Card {
    id: placeholder

    property string title: ""
    property string detail: ""

    implicitHeight: column.implicitHeight + 2 * padding

    Column {
        id: column
        width: placeholder.width - 2 * placeholder.padding
        spacing: 8

        AppText {
            objectName: "placeholderTitle"
            width: parent.width
            text: placeholder.title
            font.pixelSize: Theme.titleLarge
            font.bold: true
            wrapMode: Text.Wrap
        }
        AppText {
            visible: text !== ""
            width: parent.width
            text: placeholder.detail
            font.pixelSize: Theme.bodyLarge
            color: Theme.onSurfaceVariant
            wrapMode: Text.Wrap
        }
        AppText {
            width: parent.width
            text: "অস্থায়ী: এই অংশটি তৈরি হচ্ছে।"
            font.italic: true
            color: Theme.outline
            wrapMode: Text.Wrap
        }
    }
}
