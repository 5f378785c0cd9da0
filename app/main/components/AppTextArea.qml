// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A multi-line outlined text field with a floating label and, when a length
// limit is set, a counter under it. The box is `lines` lines high and its text
// scrolls inside it beyond that. The limit counts code points as the service
// does; typing stops there, and a text set from code (a record's) is never cut.
import QtQuick
import Velmora
import QtQuick.Templates as T

FocusScope {
    id: control

    property string label: ""
    /// The most code points the user can type; 0 for no limit.
    property int maximumLength: 0
    property int lines: 2
    property color labelBackground: Theme.surface
    property alias text: area.text
    property alias cursorPosition: area.cursorPosition
    readonly property alias length: area.length
    /// The editor itself, which carries the label as its accessible name.
    readonly property alias editor: area

    readonly property int boxHeight: lines * 24 + 32
    readonly property bool floated: area.activeFocus || area.length > 0 || area.preeditText.length > 0
    readonly property color faded: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.38)

    implicitWidth: 280
    implicitHeight: boxHeight + (maximumLength > 0 ? 22 : 0)

    function moveFocus(event, forward) {
        let next = area.nextItemInFocusChain(forward)
        // Going back meets the field's own scope first, which would hand the
        // focus straight back to the editor.
        while (next === control) {
            next = next.nextItemInFocusChain(forward)
        }
        if (next && next !== area) {
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        }
        event.accepted = true
    }

    TextLimit {
        id: textLimit
        maximum: control.maximumLength
    }

    Rectangle {
        width: parent.width
        height: control.boxHeight
        radius: Theme.cornerSmall
        color: "transparent"
        border.width: area.activeFocus ? 2 : 1
        border.color: !control.enabled ? Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
                      : area.activeFocus ? Theme.primary : Theme.outline
    }

    Flickable {
        id: scroller
        objectName: control.objectName + "Scroller"
        width: parent.width
        height: control.boxHeight
        contentWidth: width
        contentHeight: area.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        T.ScrollBar.vertical: AppScrollBar {}

        T.TextArea.flickable: T.TextArea {
            id: area

            // The text as last accepted, to go back to when typing goes past the limit.
            property string acceptedText: ""

            focus: true
            leftPadding: 16
            rightPadding: 16
            topPadding: 16
            bottomPadding: 16
            wrapMode: TextEdit.Wrap

            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLarge
            color: control.enabled ? Theme.onSurface : control.faded
            selectionColor: Theme.primary
            selectedTextColor: Theme.onPrimary

            Accessible.role: Accessible.EditableText
            Accessible.name: control.label

            // Tab and Shift+Tab move on out of the field, as in every other
            // field, rather than type a tab character into the notes.
            Keys.onTabPressed: (event) => control.moveFocus(event, !(event.modifiers & Qt.ShiftModifier))
            Keys.onBacktabPressed: (event) => control.moveFocus(event, false)

            // Only what the user types or pastes is held to the limit, and only
            // the user can type into a field that does not have the focus: a
            // text set from code while the field is not focused is taken whole.
            onTextChanged: {
                if (activeFocus && textLimit.refuses(acceptedText, text)) {
                    const position = Math.max(0, cursorPosition - (text.length - acceptedText.length))
                    text = acceptedText
                    cursorPosition = Math.min(position, text.length)
                    return
                }
                acceptedText = text
            }
        }
    }

    Rectangle {
        visible: control.floated && control.label !== ""
        x: labelText.x - 4
        y: labelText.y
        width: labelText.implicitWidth + 8
        height: labelText.implicitHeight
        color: control.labelBackground
    }
    AppText {
        id: labelText
        text: control.label
        x: 16
        y: control.floated ? -implicitHeight / 2 : 16
        // The editor carries the label as its accessible name.
        Accessible.ignored: true
        font.pixelSize: control.floated ? Theme.bodySmall : Theme.bodyLarge
        color: !control.enabled ? control.faded : area.activeFocus ? Theme.primary : Theme.onSurfaceVariant
        Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
    }
    AppText {
        objectName: control.objectName + "Counter"
        visible: control.maximumLength > 0
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        text: textLimit.count(control.text).toLocaleString(Qt.locale(), "f", 0) + "/"
              + control.maximumLength.toLocaleString(Qt.locale(), "f", 0)
        font.pixelSize: Theme.bodySmall
        color: control.enabled ? Theme.onSurfaceVariant : control.faded
    }
}
