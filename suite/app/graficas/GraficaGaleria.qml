pragma ComponentBehavior: Bound
import QtQuick

// The option gallery of a block: takes the record and the title and draws nothing yet;
// the person's choice leaves through `elegida`.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    signal elegida(string llave)

    implicitWidth: 1200
    implicitHeight: 420
}
