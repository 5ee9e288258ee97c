pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The table of a block: the plant's stations first, each table under its
// station, then the other tables; the headings cannot be chosen.
ComboBox {
    id: comboTabla

    // The parameter it draws; every value goes out through it.
    required property var parametro
    readonly property bool sirve: comboTabla.parametro.clase === "tabla"
    readonly property var entradas: comboTabla.sirve ? comboTabla.parametro.entradasTabla() : []

    objectName: comboTabla.sirve ? "comboParam_" + comboTabla.parametro.idParam : ""
    visible: comboTabla.sirve
    width: comboTabla.parametro.width
    enabled: comboTabla.parametro.puedeEditar
    model: comboTabla.entradas
    textRole: "texto"
    currentIndex: comboTabla.parametro.indiceTabla(comboTabla.entradas)
    displayText: comboTabla.parametro.textoValor !== "" ? comboTabla.parametro.textoValor : "Elegir…"
    font.family: Tema.letra
    font.pixelSize: Tema.tamMinimo
    Accessible.name: ValoresTablero.texto(comboTabla.parametro.def ? comboTabla.parametro.def.nombre : undefined)
    onActivated: (k) => {
        const e = comboTabla.entradas[k];
        comboTabla.currentIndex = Qt.binding(() => comboTabla.parametro.indiceTabla(comboTabla.entradas));
        if (e && !e.cabecera)
            comboTabla.parametro.fijar(e.valor);
    }

    delegate: ItemDelegate {
        id: entradaTabla

        required property var modelData
        required property int index
        readonly property bool cabecera: entradaTabla.modelData.cabecera === true
        readonly property bool elegida: comboTabla.currentIndex === entradaTabla.index

        width: ListView.view ? ListView.view.width : comboTabla.width
        implicitHeight: Tema.altoBoton
        leftPadding: Tema.espacio3
        rightPadding: Tema.espacio3
        enabled: !entradaTabla.cabecera
        highlighted: comboTabla.highlightedIndex === entradaTabla.index
        text: ValoresTablero.texto(entradaTabla.modelData.texto)
        Accessible.name: entradaTabla.text

        contentItem: Text {
            text: entradaTabla.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: entradaTabla.cabecera ? Tema.textoTenue : Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.weight: entradaTabla.cabecera ? Font.Bold : entradaTabla.elegida ? Font.DemiBold : Font.Normal
        }
        // As in the style's own list: the chosen entry carries a bar, not colour alone.
        background: Rectangle {
            color: entradaTabla.highlighted ? Tema.acentoFondo : "transparent"

            Rectangle {
                width: Tema.rejilla
                height: parent.height
                visible: entradaTabla.elegida
                color: Tema.acento
            }
        }
    }
}
