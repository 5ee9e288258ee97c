pragma ComponentBehavior: Bound
import QtQuick

// The bar chart of a block: takes the record and the title and draws nothing yet.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    implicitWidth: 640
    implicitHeight: 360
}
