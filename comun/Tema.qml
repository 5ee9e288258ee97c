pragma Singleton
import QtQuick

// First theme: the dark "negro" colours the first windows need. The full set of
// themes, roles and measures replaces this file.
QtObject {
    id: tema

    property string nombre: "negro"
    readonly property var nombres: ["negro", "gris", "blanco", "vainilla"]
    readonly property bool oscuro: nombre === "negro" || nombre === "gris"
    readonly property bool claro: !oscuro

    readonly property color escenario: oscuro ? "#0E1012" : "#E4E6E9"
    readonly property color fondo: oscuro ? "#15171A" : "#FFFFFF"
    readonly property color panel: oscuro ? "#1C2026" : "#F5F6F7"
    readonly property color bordeSuave: oscuro ? "#3A3F47" : "#D5D8DC"
    readonly property color textoFuerte: oscuro ? "#ECE6D8" : "#15171A"
    readonly property color texto: oscuro ? "#CEC9BD" : "#2E3238"
    readonly property color textoTenue: oscuro ? "#9A9DA1" : "#5A6068"
    readonly property color acento: oscuro ? "#ECE6D8" : "#15171A"
    readonly property color sobreAcento: oscuro ? "#15171A" : "#ECE6D8"
    readonly property color verde: oscuro ? "#35D46A" : "#117034"
    readonly property color cian: oscuro ? "#6FD3E8" : "#0A6C83"

    readonly property string familia: "Inter"
    readonly property int tamCuerpo: 16
    readonly property int tamTitulo: 24
    readonly property int espacio2: 8
    readonly property int espacio4: 16
    readonly property int cargaMinimaMs: 900

    readonly property Palette paleta: Palette {
        window: tema.fondo
        windowText: tema.texto
        base: tema.panel
        text: tema.texto
        button: tema.panel
        buttonText: tema.texto
        highlight: tema.acento
        highlightedText: tema.sobreAcento
    }
}
