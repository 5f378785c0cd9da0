// A modal dialog that closes on Escape and on a click outside. It reports its
// result once through finished(): true for done or confirmed, false otherwise.
import QtQuick
import Velmora
import QtQuick.Templates as T

T.Dialog {
    id: dialog

    property bool result: false
    signal finished(bool result)

    function done(value) {
        result = value === true
        close()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    padding: 24
    topPadding: 16

    onAboutToShow: result = false
    onClosed: finished(result)

    Accessible.role: Accessible.Dialog
    Accessible.name: title

    header: Text {
        visible: dialog.title !== ""
        text: dialog.title
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        wrapMode: Text.Wrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headlineSmall
        color: Theme.onSurface
    }

    background: Rectangle {
        radius: Theme.cornerExtraLarge
        color: Theme.surfaceContainerHigh
    }

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(Theme.scrim.r, Theme.scrim.g, Theme.scrim.b, 0.32)
    }
}
