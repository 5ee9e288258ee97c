import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Ulmavera.Comun

// The two buttons that choose the base Estructura and Administración work on.
// It reads no session: its users bind it and pass its choice on, so a click
// on the chosen button is reported too and the session ignores it.
RowLayout {
    id: selector

    property bool hayProduccion: true
    property bool hayLocal: false
    property string baseE: "produccion"
    property string destinoProduccion: ""
    property bool bloqueado: false

    signal elegida(string cual)

    // What the pair needs at least: a short bar gives each label a shorter
    // form, whole (the production one names the server, which the options
    // panel also shows), before the section's actions leave the screen; a
    // shortened label shows whole on hover.
    readonly property real anchoMinimo: produccion.Layout.minimumWidth
                                        + (local.visible ? local.Layout.minimumWidth + selector.spacing : 0)

    // Each label's forms, longest first; the last one is the name alone.
    readonly property list<string> formasProduccion: selector.destinoProduccion !== ""
        ? ["Producción · servidor (" + selector.destinoProduccion + ")", "Producción · servidor", "Producción"]
        : ["Producción · servidor", "Producción"]
    readonly property list<string> formasLocal: ["Laboratorio · base local", "Laboratorio"]

    // Each form's width, measured as the buttons draw their labels.
    readonly property list<real> anchosProduccion: selector.formasProduccion.length > 2
        ? [medidaProduccion0.ancho, medidaProduccion1.ancho, medidaProduccion2.ancho]
        : [medidaProduccion0.ancho, medidaProduccion1.ancho]
    readonly property list<real> anchosLocal: [medidaLocal0.ancho, medidaLocal1.ancho]

    // The longest form that fits `ancho` whole.
    function formaQueCabe(formas: list<string>, anchos: list<real>, ancho: real): string {
        for (let i = 0; i < formas.length; ++i) {
            if (anchos[i] <= ancho + 0.5)
                return formas[i];
        }
        return formas[formas.length - 1];
    }

    MedidaTexto {
        id: medidaProduccion0
        text: selector.formasProduccion[0] ?? ""
        font: produccion.font
    }
    MedidaTexto {
        id: medidaProduccion1
        text: selector.formasProduccion[1] ?? ""
        font: produccion.font
    }
    MedidaTexto {
        id: medidaProduccion2
        text: selector.formasProduccion[2] ?? ""
        font: produccion.font
    }
    MedidaTexto {
        id: medidaLocal0
        text: selector.formasLocal[0]
        font: local.font
    }
    MedidaTexto {
        id: medidaLocal1
        text: selector.formasLocal[1]
        font: local.font
    }

    // The button the pointer was last seen over, whose label shows whole on
    // hover when the bar shortens it. The row watches the pointer: a disabled
    // button (another base blocked by pending edits) takes none, and its
    // label may be shortened as well. A button that moves or hides under a
    // pointer that stayed still loses it until the pointer moves again, so
    // that a tip never stays by a button that is no longer under the pointer.
    property Item bajoPuntero: null

    function mirar(): void {
        let debajo = null;
        if (encima.hovered) {
            const p = encima.point.scenePosition;
            for (const boton of [produccion, local]) {
                if (boton.visible && boton.contains(boton.mapFromItem(null, p.x, p.y))) {
                    debajo = boton;
                    break;
                }
            }
        }
        selector.bajoPuntero = debajo;
    }
    function olvidar(): void {
        selector.bajoPuntero = null;
    }

    spacing: Tema.espacio2
    onXChanged: selector.olvidar()
    onYChanged: selector.olvidar()
    onVisibleChanged: selector.olvidar()
    Window.onWindowChanged: selector.olvidar()

    // The row's place in the window can change with nothing of its own
    // changing: the bar around it moves, or lays it out only after the
    // pointer found it there. While a tip is up it is checked again against
    // where the pointer stands in the window.
    Timer {
        interval: 150
        repeat: true
        running: selector.bajoPuntero !== null
        onTriggered: selector.mirar()
    }

    HoverHandler {
        id: encima
        onHoveredChanged: selector.mirar()
        onPointChanged: selector.mirar()
    }

    // A label cut short, whole, below its button (the bar is at the top of
    // the window). The server's name comes from the settings file: plain text.
    component TextoEntero: AyudaHerramienta {
        id: ayuda

        required property Button boton

        herramienta: ayuda.boton
        parent: ayuda.boton
        y: ayuda.boton.height + Tema.rejilla
        text: ayuda.boton.text
        hace: (ayuda.boton.contentItem as Text).truncated || (ayuda.boton.contentItem as Text).text !== ayuda.boton.text
    }
    TextoEntero {
        objectName: "enteroBaseProduccion"
        boton: produccion
        encima: selector.bajoPuntero === produccion
    }
    TextoEntero {
        objectName: "enteroBaseLocal"
        boton: local
        encima: selector.bajoPuntero === local
    }

    Button {
        id: produccion
        objectName: "baseProduccion"

        readonly property bool elegido: selector.baseE === "produccion"

        Layout.fillHeight: true
        Layout.fillWidth: true
        // From its shortest form to its longest, each whole.
        Layout.minimumWidth: selector.anchosProduccion[selector.anchosProduccion.length - 1] + produccion.leftPadding + produccion.rightPadding
        Layout.preferredWidth: selector.anchosProduccion[0] + produccion.leftPadding + produccion.rightPadding
        Layout.maximumWidth: produccion.Layout.preferredWidth
        // Its longest form, never the one shown: the form follows the width.
        implicitWidth: produccion.Layout.preferredWidth
        implicitHeight: Tema.altoBoton
        leftPadding: Tema.espacio3
        rightPadding: Tema.espacio3
        text: selector.destinoProduccion !== "" ? "Producción · servidor (" + selector.destinoProduccion + ")"
                                                : "Producción · servidor"
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        highlighted: produccion.elegido
        enabled: selector.hayProduccion && !selector.bloqueado
        onClicked: selector.elegida("produccion")
        onXChanged: selector.olvidar()
        onYChanged: selector.olvidar()
        onWidthChanged: selector.olvidar()
        onVisibleChanged: selector.olvidar()

        background: Rectangle {
            radius: Tema.radioChico
            color: produccion.elegido ? Tema.acentoFondo : Tema.panel2
            border.width: Tema.borde
            border.color: produccion.elegido ? Tema.acento : Tema.bordeSuave
            opacity: produccion.enabled ? 1 : 0.4
        }
        contentItem: Text {
            objectName: "textoBaseProduccion"
            // The server's name comes from the settings file.
            text: selector.formaQueCabe(selector.formasProduccion, selector.anchosProduccion, produccion.availableWidth)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: produccion.font
            color: Tema.textoFuerte
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            opacity: produccion.enabled ? 1 : 0.4
        }
    }

    Button {
        id: local
        objectName: "baseLocal"

        readonly property bool elegido: selector.baseE === "local"

        Layout.fillHeight: true
        Layout.fillWidth: true
        // From its shortest form to its longest, each whole.
        Layout.minimumWidth: selector.anchosLocal[selector.anchosLocal.length - 1] + local.leftPadding + local.rightPadding
        Layout.preferredWidth: selector.anchosLocal[0] + local.leftPadding + local.rightPadding
        Layout.maximumWidth: local.Layout.preferredWidth
        // Its longest form, never the one shown: the form follows the width.
        implicitWidth: local.Layout.preferredWidth
        implicitHeight: Tema.altoBoton
        leftPadding: Tema.espacio3
        rightPadding: Tema.espacio3
        visible: selector.hayLocal
        text: "Laboratorio · base local"
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        highlighted: local.elegido
        enabled: selector.hayLocal && !selector.bloqueado
        onClicked: selector.elegida("local")
        onXChanged: selector.olvidar()
        onYChanged: selector.olvidar()
        onWidthChanged: selector.olvidar()
        onVisibleChanged: selector.olvidar()

        background: Rectangle {
            radius: Tema.radioChico
            color: local.elegido ? Tema.violeta : "transparent"
            border.width: Tema.borde
            border.color: Tema.violeta
            opacity: local.enabled ? 1 : 0.4
        }
        contentItem: Text {
            objectName: "textoBaseLocal"
            text: selector.formaQueCabe(selector.formasLocal, selector.anchosLocal, local.availableWidth)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: local.font
            color: local.elegido ? Tema.sobreColor : Tema.violeta
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
