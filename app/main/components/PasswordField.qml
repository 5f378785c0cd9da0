// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The password input with a show/hide button. Whether the password shows lives
// in the field's own PasswordFieldState: it survives redraws around the field
// and starts hidden whenever the field is made anew.
import QtQuick
import Velmora

AppField {
    id: field

    /// Run with the field's text on Enter; null means Enter does nothing.
    property var submitAction: null
    readonly property bool shown: fieldState.visible

    hasTrailing: true
    echoMode: fieldState.visible ? TextInput.Normal : TextInput.Password
    inputMethodHints: fieldState.visible ? Qt.ImhNone
                                    : Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase

    onAccepted: {
        if (submitAction) {
            submitAction(text)
        }
    }

    PasswordFieldState {
        id: fieldState
        enabled: field.enabled
    }

    trailing: IconButton {
        objectName: field.objectName + "Toggle"
        anchors.centerIn: parent
        iconText: fieldState.icon
        toolTipText: fieldState.tooltip
        enabled: field.enabled
        onClicked: fieldState.toggle()
        // Screen readers see a toggle: its state and its toggle action.
        Accessible.checkable: true
        Accessible.checked: field.shown
        Accessible.onToggleAction: {
            if (enabled) {
                fieldState.toggle()
            }
        }
    }
}
