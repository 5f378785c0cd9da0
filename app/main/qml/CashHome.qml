// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// The home screen: top bar, then the sign-in screen or the signed-in body, and
// the bottom bar on the ledger. Everything it shows comes from its controller.
import QtQuick
import Velmora

Item {
    id: screen

    readonly property alias home: home

    CashHomeState {
        id: home
        objectName: "homeState"
    }
    Component.onDestruction: home.dispose()

    // The page: everything but the dialogs and the snack bar. Screen readers
    // pass over it while a modal dialog is open above it.
    InertItem {
        id: page
        objectName: "page"
        anchors.fill: parent
        inert: OpenDialogs.count > 0
        Accessible.role: Accessible.Pane

        Rectangle {
            id: topBar
            objectName: "topBar"
            width: parent.width
            height: 64
            color: Theme.surface
            Behavior on color { ColorAnimation { duration: Theme.animationDuration } }

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12

                Image {
                    objectName: "logo"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    source: "assets/logo.jpg"
                    sourceSize.width: 72
                    sourceSize.height: 72
                    fillMode: Image.PreserveAspectCrop
                    smooth: true
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "ভেলমোরা"
                }
                AppText {
                    objectName: "titleText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "ভেলমোরা"
                    font.pixelSize: Theme.titleLarge
                }
            }

            AppButton {
                objectName: "signOutButton"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                visible: home.session.signedIn
                kind: "text"
                text: "সাইন আউট"
                enabled: !home.busy
                onClicked: home.session.signOut()
            }
        }

        // Made anew whenever the screen switches, so the sign-in form's password
        // fields start hidden each time they are shown.
        Loader {
            id: body
            anchors.top: topBar.bottom
            anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom
            width: parent.width
            sourceComponent: home.session.signedIn ? appBody : signInBody
        }

        Rectangle {
            id: bottomBar
            objectName: "bottomBar"
            visible: home.bottomBarShown
            anchors.bottom: parent.bottom
            width: parent.width
            height: 80
            color: Theme.surfaceContainer
            Behavior on color { ColorAnimation { duration: Theme.animationDuration } }

            AppButton {
                objectName: "newEntryButton"
                anchors.centerIn: parent
                width: parent.width - 32
                kind: "filled"
                iconText: Icons.add
                text: "নতুন এন্ট্রি"
                enabled: !home.busy
                onClicked: home.entryActions.editEntry()
            }
        }
    }

    Component {
        id: signInBody
        SignInScreen {
            objectName: "signInScreen"
            home: screen.home
        }
    }
    Component {
        id: appBody
        AppBody {
            objectName: "appBody"
            home: screen.home
        }
    }

    // The account dialog while the controller holds one open. A one-item model,
    // so the dialog keeps its state object until it is taken down.
    Repeater {
        model: home.accounts.accountDialog ? [home.accounts.accountDialog] : []
        Item {
            id: holder
            required property var modelData
            AccountDialog {
                objectName: "accountDialog"
                dialogState: holder.modelData
                // Opened once the holder sits in the window, which the
                // Repeater sets only after the dialog is complete.
                Component.onCompleted: Qt.callLater(open)
            }
        }
    }

    SnackBar {
        id: snackBar
        objectName: "snackBar"
        // Above the bottom bar, so that its button stays in reach.
        reservedBottom: bottomBar.visible ? bottomBar.height : 0
    }
    Connections {
        target: home
        function onNoticed(text) { snackBar.show(text) }
    }
    Connections {
        target: home.ledger
        function onExchangeDialogOpened(dialogState) {
            const dialog = exchangeDialog.createObject(screen, { dialogState: dialogState })
            dialog.finished.connect(() => {
                dialog.destroy()
                dialogState.finish()
            })
            dialog.open()
        }
        function onSheetDialogOpened(dialogState) {
            const dialog = sheetDialog.createObject(screen, { dialogState: dialogState })
            // The export takes the period chosen here; this dialog closes for it.
            dialog.exchangeRequested.connect(() => {
                home.ledger.openExchange(dialogState)
                dialog.closeWith(false)
            })
            // The dialog goes first: the state is deleted once it has finished.
            dialog.finished.connect((result) => {
                dialog.destroy()
                dialogState.finish(result)
            })
            dialog.open()
        }
    }
    Connections {
        target: home.entryActions
        function onEntryDialogOpened(dialogState) {
            const dialog = entryDialog.createObject(screen, { state: dialogState })
            dialog.finished.connect((result) => {
                dialogState.finish(result)
                dialog.destroy()
            })
            dialog.open()
        }
        function onHistoryDialogOpened(dialogState) {
            const dialog = historyDialog.createObject(screen, { dialogState: dialogState })
            dialog.finished.connect((result) => {
                dialogState.finish(result)
                dialog.destroy()
            })
            dialog.open()
        }
        function onConfirmDialogOpened(dialogState) {
            const dialog = confirmDialog.createObject(screen, { dialogState: dialogState })
            dialog.finished.connect(() => dialog.destroy())
            dialog.open()
        }
    }
    Component {
        id: entryDialog
        EntryDialog {}
    }
    Component {
        id: confirmDialog
        ConfirmDialog {
            onFinished: (result) => dialogState.finish(result)
        }
    }
    Component {
        id: historyDialog
        HistoryDialog {}
    }
    Component {
        id: sheetDialog
        SheetDialog {}
    }
    Component {
        id: exchangeDialog
        ExchangeDialog {}
    }
}
