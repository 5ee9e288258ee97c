pragma ComponentBehavior: Bound
import QtQuick

// The inventory symbol of a value-stream map: takes the record and the title and draws nothing yet.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    implicitWidth: 160
    implicitHeight: 260
}
