// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// Opening the book again: fully or keeping the days through a chosen day
// closed, the reason (required, at most 500 characters), the red error line
// and the buttons. Draws its ReopenDialogState; closes with true once the
// service has opened the book.
import QtQuick
import QtQuick.Layouts
import Velmora

AppDialog {
    id: dialog

    required property ReopenDialogState dialogState

    objectName: "reopenBookDialog"
    title: ClosingScreenText.reopenBook
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    onOpened: extentBox.forceActiveFocus(Qt.TabFocusReason)

    contentItem: Flickable {
        id: scroller
        objectName: "reopenBookForm"
        implicitHeight: Math.min(form.implicitHeight, dialog.parent ? dialog.parent.height - 200 : form.implicitHeight)
        contentHeight: form.implicitHeight
        contentWidth: width
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        FocusInView { flickable: scroller }

        ColumnLayout {
            id: form
            width: scroller.width
            spacing: 12

            DataText {
                objectName: "reopenBookText"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: dialog.dialogState.message
                color: Theme.onSurfaceVariant
            }
            AppDropDown {
                id: extentBox
                objectName: "reopenExtent"
                Layout.fillWidth: true
                model: dialog.dialogState.extentOptions
                value: dialog.dialogState.extent
                enabled: !dialog.dialogState.busy
                onChosen: (value) => dialog.dialogState.extent = value
            }
            AppButton {
                objectName: "reopenBookDay"
                visible: !dialog.dialogState.fully
                Layout.fillWidth: true
                kind: "outlined"
                iconText: Icons.calendarToday
                text: dialog.dialogState.dayText
                enabled: !dialog.dialogState.busy
                Accessible.name: ClosingScreenText.keptClosedDay + ": " + text
                onClicked: datePicker.openWithin(dialog.dialogState.day, dialog.dialogState.firstDay,
                                                 dialog.dialogState.lastDay)
            }
            AppTextArea {
                objectName: "reopenReason"
                Layout.fillWidth: true
                label: ClosingScreenText.reason
                labelBackground: Theme.surfaceContainerHigh
                maximumLength: dialog.dialogState.reasonLimit
                enabled: !dialog.dialogState.busy
                text: dialog.dialogState.reasonInput
                onTextChanged: dialog.dialogState.reasonInput = text
            }
            ErrorText {
                objectName: "reopenReasonError"
                underField: true
                Layout.fillWidth: true
                Layout.leftMargin: 16
                text: dialog.dialogState.reasonError
            }
            ErrorText {
                objectName: "reopenBookError"
                Layout.fillWidth: true
                visible: dialog.dialogState.errorShown
                text: dialog.dialogState.error
            }
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        implicitWidth: buttons.implicitWidth + 48
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            AppButton {
                objectName: "reopenBookBack"
                kind: "text"
                text: ScreenText.back
                enabled: !dialog.dialogState.busy
                onClicked: dialog.closeWith(false)
            }
            AppButton {
                objectName: "reopenBookConfirm"
                kind: "filled"
                iconText: Icons.lockOpen
                text: ClosingScreenText.reopen
                enabled: !dialog.dialogState.busy
                onClicked: dialog.dialogState.confirm()
            }
        }
    }

    DatePicker {
        id: datePicker
        objectName: "reopenBookDatePicker"
        onPicked: dialog.dialogState.setDay(state.selected)
    }
}
