pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// One row of the account columns beside the people sheet: the account's
// state and the maintenance box of the person on the same sheet row.
Rectangle {
    id: raiz

    required property int index
    required property var valor
    required property var display
    // The people tab: accounts, chosen person, widths.
    required property var pestana

    // The row's person by the sheet's first column, the employee number.
    readonly property string idTexto: raiz.valor !== undefined && raiz.valor !== null ? String(raiz.valor)
        : raiz.display !== undefined && raiz.display !== null ? String(raiz.display) : ""
    readonly property bool elegida: raiz.idTexto !== ""
                                    && raiz.idTexto === String(raiz.pestana.estado ? raiz.pestana.estado.personaId : "")
    readonly property string textoCuenta: raiz.pestana.textoCuenta(raiz.idTexto)
    readonly property alias casilla: mantenimiento

    objectName: "cuenta_" + raiz.idTexto
    width: raiz.pestana.anchoCuenta + raiz.pestana.anchoMantenimiento
    height: 30
    color: raiz.elegida ? Tema.acentoFondo : Tema.panel
    border.width: Tema.borde
    border.color: raiz.elegida ? Tema.acento : Tema.bordeSuave
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: raiz.textoCuenta
    Accessible.onPressAction: raiz.pestana.elegir(raiz.idTexto)
    Keys.onReturnPressed: raiz.pestana.elegir(raiz.idTexto)
    Keys.onEnterPressed: raiz.pestana.elegir(raiz.idTexto)
    Keys.onSpacePressed: raiz.pestana.elegir(raiz.idTexto)

    TapHandler {
        onTapped: raiz.pestana.elegir(raiz.idTexto)
    }
    Text {
        objectName: "textoCuenta"
        x: Tema.espacio2
        width: raiz.pestana.anchoCuenta - 2 * Tema.espacio2
        height: parent.height
        // User and department names come from the base.
        text: raiz.textoCuenta
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // The dimmer text steps up one shade on the chosen row: the accent
        // background leaves textoTenue too faint to read in the dark themes.
        color: raiz.textoCuenta !== "sin cuenta" && !raiz.pestana.leyendoCuentas ? Tema.textoFuerte
            : raiz.elegida ? Tema.texto : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
    CheckBox {
        id: mantenimiento
        objectName: "mantenimiento_" + raiz.idTexto
        x: raiz.pestana.anchoCuenta + 10
        anchors.verticalCenter: parent.verticalCenter
        enabled: raiz.pestana.tieneCuenta(raiz.idTexto)
        checked: raiz.pestana.conMantenimiento(raiz.idTexto)
        Accessible.name: "Mantenimiento"
        // Whatever the base says afterwards: a refused change falls back.
        onClicked: {
            const id = Numeros.entero(raiz.idTexto, -Infinity, Infinity);
            if (id.estado === "valido")
                raiz.pestana.cuentas.fijarMantenimiento(id.valor, mantenimiento.checked);
            mantenimiento.checked = Qt.binding(() => raiz.pestana.conMantenimiento(raiz.idTexto));
        }
    }
    Rectangle {
        anchors.fill: parent
        visible: raiz.activeFocus
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }
}
