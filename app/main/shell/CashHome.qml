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
                    Accessible.name: ShellScreenText.appName
                }
                AppText {
                    objectName: "titleText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: ShellScreenText.appName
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
                text: ShellScreenText.signOut
                enabled: !home.busy
                onClicked: home.session.signOut()
            }
        }

        // Made anew whenever the screen switches, so the sign-in form's password
        // fields start hidden each time they are shown. Each screen is loaded
        // when it is first shown: the signed-in body and its panels cost
        // nothing at start-up.
        Loader {
            id: body
            readonly property bool signedIn: home.session.signedIn
            anchors.top: topBar.bottom
            anchors.bottom: bottomBar.visible ? bottomBar.top : parent.bottom
            width: parent.width
            function load() {
                if (signedIn) {
                    setSource("AppBody.qml", { objectName: "appBody", home: screen.home })
                } else {
                    setSource("SignInScreen.qml", { objectName: "signInScreen", home: screen.home })
                }
            }
            onSignedInChanged: load()
            Component.onCompleted: load()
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
                text: ScreenText.newEntry
                enabled: !home.busy
                onClicked: home.entryActions.editEntry()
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
        function onDialogOpened(dialogState) { dialogs.show(dialogState) }
    }

    // The one way a dialog opens: the controller hands over a dialog state
    // (ModalState), and the dialog its view names is made for it, from a
    // component loaded when that dialog is first shown. The dialog finishes
    // its state as it closes; a state that finishes on its own takes its
    // dialog down, and a state may ask its dialog to close.
    QtObject {
        id: dialogs

        property var components: ({})

        function show(dialogState) {
            let component = components[dialogState.view]
            if (!component) {
                component = Qt.createComponent(dialogState.view)
                components[dialogState.view] = component
            }
            const dialog = component.createObject(screen, { dialogState: dialogState })
            if (!dialog) {
                console.warn(component.errorString())
                dialogState.finish(false)
                return
            }
            dialogState.attachDialog(dialog)
            dialog.finished.connect((result) => dialogState.finish(result))
            dialogState.finished.connect(() => dialog.destroy())
            dialogState.closeRequested.connect((result) => dialog.closeWith(result))
            dialog.open()
        }
    }
}
