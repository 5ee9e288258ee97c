import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The header of one column of the permission grid. A department's header
// chooses it for the options panel and the columns panel; a Raspberry's
// only names it.
Rectangle {
    id: raiz

    required property var pestana
    // One entry of the model's roles: rol, nombre, tipo.
    required property var modelData

    readonly property string nombre: String(raiz.modelData.nombre)
    readonly property bool esDepto: raiz.modelData.tipo === "depto"
    readonly property bool elegido: raiz.esDepto && !!raiz.pestana.estado
                                    && raiz.pestana.estado.departamento === raiz.nombre

    function elegir(): void {
        if (raiz.esDepto && raiz.pestana.estado)
            raiz.pestana.estado.departamento = raiz.nombre;
    }

    objectName: "rol_" + raiz.modelData.rol
    width: raiz.pestana.anchoCelda
    height: 40
    color: raiz.elegido ? Tema.acentoFondo : Tema.panel2
    border.width: Tema.borde
    border.color: Tema.gris
    activeFocusOnTab: raiz.esDepto
    Accessible.role: raiz.esDepto ? Accessible.Button : Accessible.ColumnHeader
    Accessible.name: raiz.nombre
    Accessible.onPressAction: raiz.elegir()
    Keys.onReturnPressed: raiz.elegir()
    Keys.onEnterPressed: raiz.elegir()
    Keys.onSpacePressed: raiz.elegir()

    TapHandler {
        enabled: raiz.esDepto
        onTapped: raiz.elegir()
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 8

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            // Department and station names come from the base.
            text: raiz.nombre
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
            font.bold: true
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.modelData.tipo === "pi" ? "Raspberry" : "departamento"
            textFormat: Text.PlainText
            // On the chosen header's accent background textoTenue reads too faintly.
            color: raiz.elegido ? Tema.texto : Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamLetraIcono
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
