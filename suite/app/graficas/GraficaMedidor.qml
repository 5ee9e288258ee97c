pragma ComponentBehavior: Bound
import QtQuick

// The gauge of a block: takes the record and the title and draws nothing yet.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    implicitWidth: 320
    implicitHeight: 240
}
