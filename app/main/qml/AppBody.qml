// The signed-in body: the view row, the progress bar while busy, and the panel
// area that scrolls, centred and at most 1200 wide.
import QtQuick
import Velmora
import QtQuick.Layouts
import QtQuick.Templates as T

ColumnLayout {
    id: body

    required property CashHomeState home

    spacing: 0

    Flickable {
        id: viewRow
        objectName: "viewRow"
        visible: body.home.viewRowShown
        Layout.fillWidth: true
        Layout.preferredHeight: 56
        contentWidth: buttons.width + 32
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: buttons
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Repeater {
                model: body.home.viewRow
                AppButton {
                    required property var modelData
                    objectName: "nav_" + modelData.key
                    kind: "text"
                    iconText: modelData.icon
                    text: modelData.label
                    labelWeight: modelData.bold ? Font.Bold : Font.Normal
                    enabled: !body.home.busy
                    onClicked: body.home.nav(modelData.key)
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 4
        LinearProgress {
            objectName: "progressBar"
            anchors.fill: parent
            visible: body.home.busy
        }
    }

    Flickable {
        id: panelArea
        objectName: "panelArea"
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: width
        contentHeight: panelBox.height + 24 + body.home.panelBottomInset
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: AppScrollBar {}

        Item {
            id: panelBox
            objectName: "panelBox"
            x: (panelArea.width - width) / 2
            y: 24
            width: Math.max(0, Math.min(1200, panelArea.width - 48))
            height: panel.height

            Loader {
                id: panel
                width: body.home.panel === "security" ? Math.min(500, parent.width) : parent.width
                sourceComponent: body.home.panel === "security" ? passwordPanel : placeholderPanel
            }
        }
    }

    Component {
        id: passwordPanel
        PasswordPanel {
            objectName: "panel_security"
            home: body.home
        }
    }

    // The views still to be built show a plainly temporary placeholder.
    Component {
        id: placeholderPanel
        PlaceholderPanel {
            objectName: "panel_" + body.home.panel
            title: body.home.panel === "review" ? "অনুমোদন"
                   : body.home.panel === "accounts" ? "অ্যাকাউন্ট" : "ক্যাশ শিট"
            detail: body.home.panel === "accounts"
                    ? "অ্যাকাউন্ট: " + body.home.accountCount.toLocaleString(Qt.locale(), "f", 0) + "টি"
                    : "এন্ট্রি: " + body.home.entryCount.toLocaleString(Qt.locale(), "f", 0) + "টি"
        }
    }
}
