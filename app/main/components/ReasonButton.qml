// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// An AppButton that says why it is disabled: while `reason` is set the button
// is disabled, the reason shows as a tooltip while the pointer rests on it and
// is the button's accessible description. A disabled button gets no hover
// events, so the item around it watches the pointer.
import QtQuick
import Velmora
import QtQuick.Templates as T

Item {
    id: holder

    /// The button's object name (its tooltip's is that and "ToolTip").
    property alias buttonName: button.objectName
    property alias kind: button.kind
    property alias iconText: button.iconText
    property alias text: button.text
    /// Enabled apart from the reason (false while the controller is busy).
    property bool available: true
    /// Why the button cannot be used; empty when it can.
    property string reason: ""
    signal clicked()

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    AppButton {
        id: button
        anchors.fill: parent
        enabled: holder.available && holder.reason === ""
        Accessible.description: holder.reason
        onClicked: holder.clicked()
    }

    HoverHandler {
        id: hover
    }

    T.ToolTip {
        id: tip
        objectName: button.objectName + "ToolTip"
        parent: holder
        text: holder.reason
        visible: hover.hovered && text !== ""
        delay: 500
        x: Math.min(0, (holder.width - width) / 2)
        y: holder.height + 4
        padding: 8
        width: Math.min(implicitWidth, 360)
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

        contentItem: AppText {
            text: tip.text
            wrapMode: Text.Wrap
            Accessible.ignored: true
            font.pixelSize: Theme.bodySmall
            color: Theme.inverseOnSurface
        }
        background: Rectangle {
            radius: Theme.cornerSmall
            color: Theme.inverseSurface
        }
    }
}
