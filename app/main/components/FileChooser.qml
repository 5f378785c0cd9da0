// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A file dialog, declared as Qt Quick's FileDialog is (title, fileMode,
// acceptLabel, nameFilters, defaultSuffix, currentFolder, selectedFile,
// accepted()). Where the desktop has a file dialog of its own, open() shows
// that one through Qt's FileDialog; elsewhere it shows the client's own,
// which draws a FileChooserState: the folder's list, the name typed (kept when
// the folder changes), the file type, and the question before a file is
// saved over. By keyboard: Tab through the controls, arrows in the list,
// Enter accepts, Escape cancels.
import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import Velmora
import QtQuick.Templates as T

AppDialog {
    id: chooser

    property int fileMode: FileDialog.OpenFile
    property string acceptLabel: ""
    property var nameFilters: []
    property string defaultSuffix: ""
    property url currentFolder
    property url selectedFile
    signal accepted()
    signal rejected()

    readonly property bool saving: fileMode === FileDialog.SaveFile
    property var nativeDialog: null

    // Opens the desktop's own dialog where there is one, else this one.
    function open() {
        if (PlatformDialogs.nativeFileDialog) {
            if (!nativeDialog) {
                // Made in the window's overlay, so that it finds the window to stay above.
                nativeDialog = nativeComponent.createObject(chooser.parent)
            }
            nativeDialog.open()
            return
        }
        chooserState.suggest(currentFolder, selectedFile)
        visible = true
    }

    objectName: "fileChooser"
    width: Math.min(parent ? parent.width - 48 : 640, 640)
    onOpened: {
        nameField.forceActiveFocus(Qt.TabFocusReason)
        // The name without its suffix is selected, so typing replaces just that.
        const dot = nameField.text.lastIndexOf(".")
        nameField.select(0, dot > 0 ? dot : nameField.length)
    }
    onFinished: (result) => { if (!result) chooser.rejected() }

    FileChooserState {
        id: chooserState
        saving: chooser.saving
        nameFilters: chooser.nameFilters
        defaultSuffix: chooser.defaultSuffix
        onChosen: (file) => {
            chooser.selectedFile = file
            chooser.closeWith(true)
            chooser.accepted()
        }
    }

    Component {
        id: nativeComponent
        FileDialog {
            title: chooser.title
            fileMode: chooser.fileMode
            acceptLabel: chooser.acceptLabel
            nameFilters: chooser.nameFilters
            defaultSuffix: chooser.defaultSuffix
            currentFolder: chooser.currentFolder
            selectedFile: chooser.selectedFile
            onAccepted: {
                chooser.selectedFile = selectedFile
                chooser.accepted()
            }
            onRejected: chooser.rejected()
        }
    }

    // The dialog sizes its content between the title and the buttons; the
    // list gives way in a low window.
    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            IconButton {
                objectName: chooser.objectName + "Up"
                iconText: Icons.arrowUpward
                toolTipText: ScreenText.parentFolder
                enabled: chooserState.canGoUp
                onClicked: chooserState.goUp()
            }
            DataText {
                objectName: chooser.objectName + "Folder"
                Layout.fillWidth: true
                oneLine: true
                // A long path shows its end: the folder the user is in.
                elide: Text.ElideLeft
                text: chooserState.folderText
                color: Theme.onSurfaceVariant
            }
        }

        // The folder's list in its frame, which shows when the list has the focus.
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 288
            Layout.minimumHeight: 96
            color: "transparent"
            radius: Theme.cornerSmall
            border.width: list.activeFocus ? 2 : 1
            border.color: list.activeFocus ? Theme.primary : Theme.outlineVariant

            ListView {
                id: list
                objectName: chooser.objectName + "List"
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                model: chooserState.entries
                T.ScrollBar.vertical: AppScrollBar {}
                Accessible.role: Accessible.List
                Accessible.name: ScreenText.folderContents

                Keys.onReturnPressed: chooserState.activate(currentIndex)
                Keys.onEnterPressed: chooserState.activate(currentIndex)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_Backspace) {
                        chooserState.goUp()
                        event.accepted = true
                    }
                }
                // A folder's list, read anew, starts at its top, once the
                // list has taken in the new rows.
                function startAtTop() {
                    currentIndex = -1
                    currentIndex = count > 0 ? 0 : -1
                }
                Connections {
                    target: chooserState.entries
                    function onModelReset() { Qt.callLater(list.startAtTop) }
                }

                delegate: T.ItemDelegate {
                    id: row
                    required property int index
                    required property string name
                    required property bool isFolder
                    required property string sizeText
                    required property string timeText
                    required property string accessibleText

                    objectName: chooser.objectName + "Row_" + index
                    width: ListView.view.width
                    implicitHeight: 40
                    leftPadding: 12
                    rightPadding: 12
                    focusPolicy: Qt.NoFocus
                    highlighted: ListView.isCurrentItem
                    Accessible.role: Accessible.ListItem
                    Accessible.name: accessibleText
                    Accessible.selected: highlighted
                    Accessible.focusable: true

                    onClicked: {
                        list.currentIndex = index
                        chooserState.highlight(index)
                    }
                    onDoubleClicked: chooserState.activate(index)

                    background: Rectangle {
                        color: row.highlighted ? (list.activeFocus ? Theme.secondaryContainer : Theme.surfaceContainerHighest)
                                               : row.hovered ? Theme.surfaceContainer : "transparent"
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        IconGlyph {
                            text: row.isFolder ? Icons.folder : Icons.insertDriveFile
                            font.pixelSize: 20
                            color: row.isFolder ? Theme.primary : Theme.onSurfaceVariant
                            Accessible.ignored: true
                        }
                        DataText {
                            Layout.fillWidth: true
                            oneLine: true
                            text: row.name
                            Accessible.ignored: true
                        }
                        NoteText {
                            Layout.preferredWidth: 104
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignRight
                            text: row.sizeText
                            Accessible.ignored: true
                        }
                        NoteText {
                            // "১৫ ডিসে, ২০২৬, ০৫:৩৭" whole; dropped in a narrow window.
                            visible: list.width > 440
                            Layout.preferredWidth: 148
                            wrapMode: Text.NoWrap
                            horizontalAlignment: Text.AlignRight
                            text: row.timeText
                            Accessible.ignored: true
                        }
                    }
                }
            }

            NoteText {
                objectName: chooser.objectName + "Empty"
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                visible: list.count === 0
                text: ScreenText.noMatchingFiles
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12
            AppField {
                id: nameField
                objectName: chooser.objectName + "Name"
                Layout.fillWidth: true
                label: ScreenText.fileName
                labelBackground: Theme.surfaceContainerHigh
                text: chooserState.name
                onTextEdited: chooserState.name = text
                Keys.onReturnPressed: chooserState.accept()
                Keys.onEnterPressed: chooserState.accept()
            }
            AppDropDown {
                objectName: chooser.objectName + "Filter"
                visible: chooserState.nameFilters.length > 1
                Layout.preferredWidth: 200
                label: ScreenText.fileType
                labelBackground: Theme.surfaceContainerHigh
                model: chooserState.nameFilters.map((filter, index) => ({ text: filter, value: String(index) }))
                value: String(chooserState.filterIndex)
                onChosen: (value) => chooserState.filterIndex = Number(value)
            }
        }
        NoteText {
            objectName: chooser.objectName + "Type"
            Layout.fillWidth: true
            visible: chooserState.nameFilters.length === 1
            text: ScreenText.fileTypeIs(chooserState.nameFilters[0] || "")
        }
        ErrorText {
            objectName: chooser.objectName + "Error"
            Layout.fillWidth: true
            text: chooserState.errorText
            textFormat: Text.PlainText
        }
        AppText {
            objectName: chooser.objectName + "Overwrite"
            Layout.fillWidth: true
            visible: chooserState.confirmingOverwrite
            text: chooserState.overwriteText
            wrapMode: Text.Wrap
            font.bold: true
            Accessible.role: Accessible.AlertMessage
        }
    }

    footer: Item {
        implicitHeight: buttons.implicitHeight + 24
        implicitWidth: buttons.implicitWidth + 48
        RowLayout {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            AppButton {
                objectName: chooser.objectName + "Cancel"
                kind: "text"
                visible: !chooserState.confirmingOverwrite
                text: ScreenText.cancel
                onClicked: chooser.closeWith(false)
            }
            AppButton {
                objectName: chooser.objectName + "Accept"
                visible: !chooserState.confirmingOverwrite
                enabled: chooserState.canAccept
                text: chooser.acceptLabel !== "" ? chooser.acceptLabel
                      : chooser.saving ? ScreenText.saveFile : ScreenText.openFile
                onClicked: chooserState.accept()
            }
            AppButton {
                id: keepButton
                objectName: chooser.objectName + "Keep"
                kind: "text"
                visible: chooserState.confirmingOverwrite
                text: ScreenText.back
                onClicked: {
                    chooserState.cancelOverwrite()
                    nameField.forceActiveFocus(Qt.TabFocusReason)
                }
            }
            AppButton {
                objectName: chooser.objectName + "Replace"
                visible: chooserState.confirmingOverwrite
                text: ScreenText.replaceFile
                onClicked: chooserState.confirmOverwrite()
            }
        }
    }

    // The question takes the focus, on its safe answer.
    Connections {
        target: chooserState
        function onConfirmingOverwriteChanged() {
            if (chooserState.confirmingOverwrite) {
                keepButton.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }
}
