// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

// A text that comes from a record or from the service (a title, a user name,
// notes, an amount): shown exactly as it is, wrapped over as many lines as it
// needs, or on one line cut with an ellipsis when `oneLine` is set.
import QtQuick
import Velmora

AppText {
    property bool oneLine: false

    wrapMode: oneLine ? Text.NoWrap : Text.Wrap
    elide: oneLine ? Text.ElideRight : Text.ElideNone
}
