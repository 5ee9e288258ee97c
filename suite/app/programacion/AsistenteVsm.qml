pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The new value-stream-map wizard. Its steps come later; for now it opens
// and closes, and tells its owner when the model took a map.
DialogoUlmavera {
    id: raiz
    objectName: "asistenteVsm"

    property var modelo: null

    signal creado

    title: "Nuevo VSM"
    width: Math.min(1040, Math.max(560, (parent ? parent.width : 1104) - 64))

    Column {
        width: parent.width
        spacing: Tema.rejilla * 4

        BotonHerramienta {
            objectName: "botonCancelarVsm"
            text: "Cancelar"
            onClicked: raiz.close()
        }
    }
}
