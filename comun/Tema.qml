pragma Singleton
import QtQuick

// The look of the whole family in one place. Screens read every colour, size
// and duration by name from here, never as a number of their own, so that a
// change of theme or of the grid reaches every screen at once.
QtObject {
    id: tema

    // One theme's colours. Every value is written out: nothing is computed, so
    // the contrast of each pair can be checked against the table it came from.
    component Paleta: QtObject {
        property bool oscuro
        property color escenario
        property color fondo
        property color panel
        property color panel2
        property color tarjeta
        property color bordeSuave
        property color gris
        property color textoFuerte
        property color texto
        property color textoTenue
        property color textoApagado
        property color acento
        property color sobreAcento
        property color acentoFondo
        property color verde
        property color verdeTenue
        property color verdeFondo
        property color ambar
        property color ambarFondo
        property color rojo
        property color rojoFondo
        property color cian
        property color cianFondo
        property color violeta
        property color violetaFondo
        property color sobreColor
        property color sombra
        property var series: []
        property var categorias: ({})
    }

    // The Fusion palette of one theme. text, buttonText and windowText go into
    // each colour group on their own: set on the whole palette they would be
    // copied into the disabled group too and overwrite its dimmed text.
    component PaletaUlmavera: Palette {
        required property Paleta t

        window: t.fondo
        base: t.panel
        alternateBase: t.panel2
        button: t.panel2
        brightText: t.textoFuerte
        highlight: t.acentoFondo
        highlightedText: t.textoFuerte
        placeholderText: t.textoTenue
        toolTipBase: t.panel2
        toolTipText: t.textoFuerte
        light: t.panel2
        midlight: t.bordeSuave
        mid: t.gris
        dark: t.fondo
        shadow: t.escenario
        link: t.cian

        active.text: t.texto
        active.buttonText: t.textoFuerte
        active.windowText: t.texto
        inactive.text: t.texto
        inactive.buttonText: t.textoFuerte
        inactive.windowText: t.texto
        disabled.text: t.textoApagado
        disabled.buttonText: t.textoApagado
        disabled.windowText: t.textoApagado
    }

    property string nombre: "negro"
    readonly property var nombres: ["negro", "gris", "blanco", "vainilla"]
    readonly property var titulos: ["Negro", "Gris", "Blanco", "Vainilla"]

    readonly property Paleta pNegro: Paleta {
        oscuro: true
        escenario: "#0E1012"
        fondo: "#15171A"
        panel: "#1C2026"
        panel2: "#252A31"
        tarjeta: "#252A31"
        bordeSuave: "#3A3F47"
        gris: "#6C7480"
        textoFuerte: "#ECE6D8"
        texto: "#CEC9BD"
        textoTenue: "#9A9DA1"
        textoApagado: "#4A4F57"
        acento: "#ECE6D8"
        sobreAcento: "#15171A"
        acentoFondo: "#393C3F"
        verde: "#35D46A"
        verdeTenue: "#2A834B"
        verdeFondo: "#214434"
        ambar: "#F2A43A"
        ambarFondo: "#473A2A"
        rojo: "#FF7A45"
        rojoFondo: "#49322C"
        cian: "#6FD3E8"
        cianFondo: "#2D444D"
        violeta: "#AE95FA"
        violetaFondo: "#393750"
        sobreColor: "#15171A"
        sombra: "#000000"
        series: ["#338CED", "#E24D8B", "#9887EF", "#00A888", "#E0C24C", "#E08A5B"]
        categorias: ({
            "Datos": "#6FD3E8",
            "Tiempo": "#E0C24C",
            "Operaciones": "#5B9DF0",
            "Lógica": "#E08A5B",
            "Personas y estaciones": "#4FC3A1",
            "Simulación": "#AE95FA",
            "Ver": "#BBA6FB",
            "Estadísticas": "#997FF2",
            "Mostrar": "#F2A43A",
            "Cálculos": "#3FB8C4",
            "Gráficas": "#F07AA8",
            "VSM": "#C8D96A",
            "Página": "#9FB3C4"
        })
    }
    readonly property Paleta pGris: Paleta {
        oscuro: true
        escenario: "#2C3136"
        fondo: "#454B53"
        panel: "#3A4047"
        panel2: "#31363C"
        tarjeta: "#31363C"
        bordeSuave: "#5B626B"
        gris: "#9399A1"
        textoFuerte: "#F6F2E9"
        texto: "#E4DFD3"
        textoTenue: "#C0C2C5"
        textoApagado: "#6C737C"
        acento: "#ECE6D8"
        sobreAcento: "#15171A"
        acentoFondo: "#53575B"
        verde: "#8CE6AB"
        verdeTenue: "#679B7E"
        verdeFondo: "#466058"
        ambar: "#F7CD92"
        ambarFondo: "#605A52"
        rojo: "#FFC5AD"
        rojoFondo: "#615757"
        cian: "#9BE0EF"
        cianFondo: "#4B5F68"
        violeta: "#D8CCFD"
        violetaFondo: "#58596B"
        sobreColor: "#15171A"
        sombra: "#000000"
        series: ["#4B9AEF", "#E870A2", "#9A89EF", "#00AC8B", "#E0C24C", "#E08A5B"]
        categorias: ({
            "Datos": "#9BE0EF",
            "Tiempo": "#E0C24C",
            "Operaciones": "#93BFF5",
            "Lógica": "#EAAF8E",
            "Personas y estaciones": "#6ACCB0",
            "Simulación": "#D8CCFD",
            "Ver": "#C2B0FB",
            "Estadísticas": "#C1B1F7",
            "Mostrar": "#F7CD92",
            "Cálculos": "#6CC9D2",
            "Gráficas": "#F5A4C4",
            "VSM": "#C8D96A",
            "Página": "#ACBDCC"
        })
    }
    readonly property Paleta pBlanco: Paleta {
        oscuro: false
        escenario: "#E4E6E9"
        fondo: "#FFFFFF"
        panel: "#F5F6F7"
        panel2: "#ECEEF0"
        tarjeta: "#ECEEF0"
        bordeSuave: "#D5D8DC"
        gris: "#818891"
        textoFuerte: "#15171A"
        texto: "#2E3238"
        textoTenue: "#5A6068"
        textoApagado: "#B5BAC0"
        acento: "#15171A"
        sobreAcento: "#ECE6D8"
        acentoFondo: "#DFE0E1"
        verde: "#117034"
        verdeTenue: "#78AC8C"
        verdeFondo: "#D5E3DC"
        ambar: "#8F5306"
        ambarFondo: "#E7DFD5"
        rojo: "#B03914"
        rojoFondo: "#EBDCD7"
        cian: "#0A6C83"
        cianFondo: "#D4E3E7"
        violeta: "#5E3FC4"
        violetaFondo: "#E0DCF0"
        sobreColor: "#FFFFFF"
        sombra: "#000000"
        series: ["#257DE0", "#DF5996", "#6A4CE2", "#009B7C", "#8A6D00", "#B5531F"]
        categorias: ({
            "Datos": "#0A6C83",
            "Tiempo": "#7D6816",
            "Operaciones": "#1368D2",
            "Lógica": "#AB5120",
            "Personas y estaciones": "#297760",
            "Simulación": "#5E3FC4",
            "Ver": "#7246F7",
            "Estadísticas": "#704BEC",
            "Mostrar": "#8F5306",
            "Cálculos": "#26757D",
            "Gráficas": "#CE175F",
            "VSM": "#64711D",
            "Página": "#526E86"
        })
    }
    readonly property Paleta pVainilla: Paleta {
        oscuro: false
        escenario: "#DDD6C5"
        fondo: "#ECE6D8"
        panel: "#F5F1E8"
        panel2: "#E4DDCD"
        tarjeta: "#E4DDCD"
        bordeSuave: "#CFC7B4"
        gris: "#827C6D"
        textoFuerte: "#15171A"
        texto: "#33322E"
        textoTenue: "#5C594F"
        textoApagado: "#B3AC9B"
        acento: "#15171A"
        sobreAcento: "#ECE6D8"
        acentoFondo: "#DFDBD3"
        verde: "#116E33"
        verdeTenue: "#78A984"
        verdeFondo: "#D5DFCF"
        ambar: "#864F05"
        ambarFondo: "#E6DBC8"
        rojo: "#AB3813"
        rojoFondo: "#EBD7CA"
        cian: "#09697F"
        cianFondo: "#D4DED9"
        violeta: "#5E3FC4"
        violetaFondo: "#E0D8E3"
        sobreColor: "#FFFFFF"
        sombra: "#000000"
        series: ["#257DE0", "#DA4388", "#6A4CE2", "#008D71", "#8A6D00", "#B5531F"]
        categorias: ({
            "Datos": "#09697F",
            "Tiempo": "#715E14",
            "Operaciones": "#115EBF",
            "Lógica": "#9B4A1D",
            "Personas y estaciones": "#256C58",
            "Simulación": "#5E3FC4",
            "Ver": "#6435F6",
            "Estadísticas": "#643CEB",
            "Mostrar": "#864F05",
            "Cálculos": "#236970",
            "Gráficas": "#BC1556",
            "VSM": "#5B671A",
            "Página": "#4B6479"
        })
    }

    // Each theme keeps its own palette object: a window or popup copies the
    // colours of the palette it is given only when the object changes, so the
    // objects never change and the theme switches between them.
    readonly property PaletaUlmavera paletaNegro: PaletaUlmavera { t: tema.pNegro }
    readonly property PaletaUlmavera paletaGris: PaletaUlmavera { t: tema.pGris }
    readonly property PaletaUlmavera paletaBlanco: PaletaUlmavera { t: tema.pBlanco }
    readonly property PaletaUlmavera paletaVainilla: PaletaUlmavera { t: tema.pVainilla }

    // Any name other than the four exact ones falls back to "negro".
    readonly property Paleta p: nombre === "gris" ? pGris
                              : nombre === "blanco" ? pBlanco
                              : nombre === "vainilla" ? pVainilla
                              : pNegro
    readonly property Palette paleta: nombre === "gris" ? paletaGris
                                    : nombre === "blanco" ? paletaBlanco
                                    : nombre === "vainilla" ? paletaVainilla
                                    : paletaNegro

    readonly property bool oscuro: p.oscuro
    readonly property bool claro: !p.oscuro

    readonly property color escenario: p.escenario
    readonly property color fondo: p.fondo
    readonly property color panel: p.panel
    readonly property color panel2: p.panel2
    readonly property color tarjeta: p.tarjeta
    readonly property color bordeSuave: p.bordeSuave
    readonly property color gris: p.gris
    readonly property color textoFuerte: p.textoFuerte
    readonly property color texto: p.texto
    readonly property color textoTenue: p.textoTenue
    readonly property color textoApagado: p.textoApagado
    readonly property color acento: p.acento
    readonly property color sobreAcento: p.sobreAcento
    readonly property color acentoFondo: p.acentoFondo
    readonly property color verde: p.verde
    readonly property color verdeTenue: p.verdeTenue
    readonly property color verdeFondo: p.verdeFondo
    readonly property color ambar: p.ambar
    readonly property color ambarFondo: p.ambarFondo
    readonly property color rojo: p.rojo
    readonly property color rojoFondo: p.rojoFondo
    readonly property color cian: p.cian
    readonly property color cianFondo: p.cianFondo
    readonly property color violeta: p.violeta
    readonly property color violetaFondo: p.violetaFondo
    readonly property color sobreColor: p.sobreColor
    readonly property color sombra: p.sombra
    readonly property var series: p.series

    function colorCategoria(nombreCategoria: string): color {
        const valor = tema.p.categorias[nombreCategoria];
        return valor === undefined ? tema.gris : Qt.color(valor);
    }

    // The logo is never recoloured: each theme shows the drawing made for it.
    readonly property string versionLogo: oscuro ? "color-oscuro" : "tinta"
    readonly property url logoHorizontal: Qt.resolvedUrl("marca/ulmavera-horizontal-" + versionLogo + ".svg")
    readonly property url logoSimbolo: Qt.resolvedUrl("marca/ulmavera-simbolo-" + versionLogo + ".svg")
    readonly property url logoChico: Qt.resolvedUrl("marca/ulmavera-chico-" + (oscuro ? "crema" : "tinta") + ".svg")
    readonly property real proporcionLogo: 1184 / 256

    readonly property string letra: "Inter"
    readonly property string letraMono: "JetBrains Mono"

    readonly property int tamCifraTv: 72
    readonly property int tamTituloTv: 56
    readonly property int tamTitulo1: 34
    readonly property int tamTituloDialogo: 28
    readonly property int tamTitulo2: 24
    readonly property int tamTitulo3: 20
    readonly property int tamTexto: 18
    readonly property int tamMinimo: 16
    // Below the 16 px minimum: only these four, and the texts that use them
    // carry an object name beginning with "chico_".
    readonly property int tamRenglon: 15
    readonly property int tamSeccion: 14
    readonly property int tamAtajo: 13
    readonly property int tamLetraIcono: 11

    readonly property int rejilla: 4
    readonly property int espacioMinimo: 2
    readonly property int espacio1: 4
    readonly property int espacio2: 8
    readonly property int espacio3: 12
    readonly property int espacio4: 16
    readonly property int espacio5: 24
    readonly property int espacio6: 32
    readonly property int espacio7: 48

    readonly property int radioMinimo: 2
    readonly property int radioChico: 4
    readonly property int radio: 8
    readonly property int radioGrande: 12
    readonly property int radioPildora: 999
    readonly property int borde: 1
    readonly property int bordeFuerte: 2

    readonly property real sombraMenu: oscuro ? 0.45 : 0.16
    readonly property real sombraDialogo: oscuro ? 0.60 : 0.24
    readonly property real veloDialogo: oscuro ? 0.55 : 0.35

    readonly property int movRapido: 120
    readonly property int movNormal: 200
    readonly property int movLento: 320

    readonly property int cargaPulsoMs: 900
    readonly property real cargaOpacidadBaja: 0.25
    readonly property int cargaMinimaMs: 900

    readonly property real opacidadApagado: 0.45
    readonly property int retardoNombreMs: 2000

    readonly property int altoBoton: 44
    readonly property int anchoBarra: 92
    readonly property int anchoBarraCompacta: 64
    readonly property int ladoIcono: 64
    readonly property int ladoIconoCompacto: 48
    readonly property int anchoOpciones: 320
    readonly property int anchoTira: 64
    readonly property int anchoAlertas: 380
    readonly property int altoRenglon: 46
    readonly property int altoHerramientas: 68
    readonly property int altoLogo: 28
    readonly property int altoLogoCorto: 32
    readonly property int aroFoco: 3
    readonly property int anchoBarraActiva: 6
}
