import QtQuick

// Fails to load: the type does not exist.
Rectangle {
    NoSuchType { }
}
