// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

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
        FocusInView { flickable: viewRow }

        Row {
            id: buttons
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            // The buttons are made anew only when the row holds other views
            // (another role), never when busy or the view flips, so the
            // keyboard focus stays on the button that was pressed.
            Repeater {
                model: body.home.viewRow
                AppButton {
                    required property var model
                    objectName: "nav_" + model.name
                    kind: "text"
                    iconText: model.icon
                    text: model.label
                    labelWeight: model.bold ? Font.Bold : Font.Normal
                    enabled: !body.home.busy
                    onClicked: body.home.nav(model.view)
                }
            }
        }
    }

    // Only while busy: no gap is kept for it otherwise.
    LinearProgress {
        objectName: "progressBar"
        Layout.fillWidth: true
        Layout.preferredHeight: 4
        visible: body.home.busy
    }

    Flickable {
        id: panelArea
        objectName: "panelArea"
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: width
        // Room for the bottom bar's button over the end of the ledger.
        contentHeight: panelBox.height + 24 + (body.home.view === CashHomeState.Ledger ? 100 : 24)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: AppScrollBar {}
        // Whatever takes the keyboard focus is scrolled into view first.
        FocusInView { flickable: panelArea }

        Item {
            id: panelBox
            objectName: "panelBox"
            x: (panelArea.width - width) / 2
            y: 24
            width: Math.max(0, Math.min(1200, panelArea.width - 48))
            height: panel.height

            Loader {
                id: panel
                readonly property var panels: ({
                    [CashHomeState.Ledger]: ledgerPanel,
                    [CashHomeState.Review]: reviewPanel,
                    [CashHomeState.Accounts]: accountPanel,
                    [CashHomeState.Security]: passwordPanel,
                })
                // The password panel is a narrow form; the others use the whole width.
                width: body.home.panel === CashHomeState.Security ? Math.min(500, parent.width) : parent.width
                sourceComponent: panels[body.home.panel]
            }
        }
    }

    Component {
        id: ledgerPanel
        LedgerPanel {
            objectName: "panel_ledger"
            home: body.home
            viewport: panelArea
        }
    }

    Component {
        id: passwordPanel
        PasswordPanel {
            objectName: "panel_security"
            home: body.home
        }
    }

    Component {
        id: accountPanel
        AccountPanel {
            objectName: "panel_accounts"
            home: body.home
            viewport: panelArea
        }
    }

    Component {
        id: reviewPanel
        ReviewPanel {
            objectName: "panel_review"
            home: body.home
            viewport: panelArea
        }
    }
}
