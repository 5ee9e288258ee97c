import QtQuick
import UlmaveraSuite

// The cards area of Dashboards: the folders while none is open, else the
// cards of the open folder, whichever kind it is. Opening and closing are
// done elsewhere; this only follows the session.
Item {
    id: raiz
    objectName: "tableroView"

    Loader {
        objectName: "cargaTablero"
        anchors.fill: parent
        sourceComponent: Sesion.carpetaTablero === "" ? carpetas
            : Sesion.otra !== null ? otra
            : tarjetas
    }

    Component {
        id: carpetas
        CarpetasTablero {}
    }
    Component {
        id: otra
        TarjetasOtra {}
    }
    Component {
        id: tarjetas
        TarjetasTablero {}
    }
}
