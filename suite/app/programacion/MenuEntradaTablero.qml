import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The menu of an input dot: the one way to remove the lines of an input
// that takes several.
Menu {
    id: menuEntrada
    objectName: "menuEntrada"

    required property var editor
    property string nodoId: ""
    property string pin: ""

    palette: Tema.paleta
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo

    MenuItem {
        objectName: "quitarLineaMenu"
        text: "Quitar línea"
        enabled: menuEntrada.editor.puedeEditar && menuEntrada.editor.lineasHacia(menuEntrada.nodoId, menuEntrada.pin) > 0
        onTriggered: {
            menuEntrada.editor.modelo.desconectar(menuEntrada.nodoId, menuEntrada.pin);
            menuEntrada.close();
        }
    }
}
