// SPDX-FileCopyrightText: 2026 Velmora developers
// SPDX-License-Identifier: MIT

import QtQuick

// Fails to load: the type does not exist.
Rectangle {
    NoSuchType { }
}
