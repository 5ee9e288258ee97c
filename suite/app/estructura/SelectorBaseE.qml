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

    // What the pair needs at least: a short bar elides the labels (the
    // production one names the server, which the options panel also shows)
    // before the section's actions leave the screen; a cut label shows whole
    // on hover.
    readonly property real anchoMinimo: produccion.Layout.minimumWidth
                                        + (local.visible ? local.Layout.minimumWidth + selector.spacing : 0)

    // The button the pointer was last seen over, whose label shows whole on
    // hover when the bar cuts it. The row watches the pointer: a disabled
    // button (another base blocked by pending edits) takes none, and its
    // label may be cut as well. A button that moves or hides under a pointer
    // that stayed still loses it until the pointer moves again, so that a
    // tip never stays by a button that is no longer under the pointer.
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
        hace: (ayuda.boton.contentItem as Text).truncated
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
        // Rounded up: a label given exactly its fractional width elides.
        Layout.minimumWidth: Math.min(Math.ceil(produccion.implicitWidth) + 1, 120)
        Layout.preferredWidth: Math.ceil(produccion.implicitWidth) + 1
        Layout.maximumWidth: Math.ceil(produccion.implicitWidth) + 1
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
            text: produccion.text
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
        // Rounded up: a label given exactly its fractional width elides.
        Layout.minimumWidth: Math.min(Math.ceil(local.implicitWidth) + 1, 120)
        Layout.preferredWidth: Math.ceil(local.implicitWidth) + 1
        Layout.maximumWidth: Math.ceil(local.implicitWidth) + 1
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
            text: local.text
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: local.font
            color: local.elegido ? Tema.sobreColor : Tema.violeta
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
