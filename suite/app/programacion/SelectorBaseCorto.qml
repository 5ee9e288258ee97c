pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import UlmaveraSuite
import Ulmavera.Comun

// The choice of base folded into one line for a tool bar short of room: the
// chosen base's name and "▾", which opens the list of bases. A base that
// cannot be used shows in the list disabled, with its reason.
T.AbstractButton {
    id: raiz
    objectName: "selectorBaseCorto"

    property var bases: []
    property string base: ""

    signal elegirBase(string id)

    readonly property var lista: raiz.bases !== null && typeof raiz.bases === "object"
                                 && typeof raiz.bases.length === "number" ? raiz.bases : []
    readonly property var elegida: raiz.lista.find(b => b && String(b.id) === raiz.base) ?? null
    readonly property string nombre: raiz.elegida ? String(raiz.elegida.nombre ?? "") : ""

    implicitWidth: raiz.implicitContentWidth
    implicitHeight: raiz.implicitContentHeight
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: "Base: " + raiz.nombre
    onClicked: menu.popup(raiz, 0, raiz.height)
    Keys.onReturnPressed: menu.popup(raiz, 0, raiz.height)
    Keys.onEnterPressed: menu.popup(raiz, 0, raiz.height)

    contentItem: Text {
        objectName: "selectorBaseCortoTexto"
        text: raiz.nombre + " ▾"
        textFormat: Text.PlainText
        color: raiz.hovered || raiz.activeFocus ? Tema.textoFuerte : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    background: Rectangle {
        anchors.fill: parent
        anchors.margins: -Tema.aroFoco
        visible: raiz.activeFocus
        radius: Tema.radioChico
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }

    Menu {
        id: menu
        objectName: "menuBasesCorto"
        palette: Tema.paleta

        Repeater {
            model: raiz.lista.length

            MenuItem {
                required property int index
                readonly property var datos: raiz.lista[index] ?? ({})
                readonly property string motivo: String(datos.motivo ?? "")

                objectName: "opcionBaseCorto_" + String(datos.id ?? "")
                readonly property bool esLaElegida: String(datos.id ?? "") === raiz.base

                text: (esLaElegida ? "✓ " : "") + String(datos.nombre ?? "") + (motivo !== "" ? " (" + motivo + ")" : "")
                enabled: datos.disponible === true
                onTriggered: {
                    if (String(datos.id ?? "") !== raiz.base)
                        raiz.elegirBase(String(datos.id ?? ""));
                }
            }
        }
    }
}
