import QtQuick
import QtQuick.Templates as T
import Ulmavera.Comun

// One square of the icon bar: the section's drawing with its letter small in
// the corner, or the letter large when there is no drawing. The name shows only
// after the pointer has rested on the square, never as a caption.
T.Button {
    id: control
    objectName: "icono_" + idIcono

    property string idIcono: ""
    property string letra: ""
    property string archivo: ""
    property string nombre: ""
    property bool disponible: true
    property bool activo: false
    property bool candado: false
    property bool compacto: false
    property real margenBarra: 0
    readonly property int retardoNombre: ayuda.delay

    // Any drawing of the module's set; another name goes straight to the letter.
    readonly property url fuenteDibujo: DibujosIconos.fuente(archivo, Tema.oscuro)
    readonly property real opacidadMarca: disponible ? 1 : 0.35

    signal pulsado(string idIcono)

    implicitWidth: compacto ? Tema.ladoIconoCompacto : Tema.ladoIcono
    implicitHeight: implicitWidth
    padding: 0
    hoverEnabled: true
    // A click must not leave a ring behind: only Tab brings focus here.
    focusPolicy: Qt.TabFocus
    Accessible.name: nombre

    onClicked: {
        if (control.disponible)
            control.pulsado(control.idIcono);
    }
    Keys.onReturnPressed: event => {
        event.accepted = true;
        if (control.disponible)
            control.pulsado(control.idIcono);
    }
    Keys.onEnterPressed: event => {
        event.accepted = true;
        if (control.disponible)
            control.pulsado(control.idIcono);
    }

    background: Rectangle {
        radius: Tema.radioGrande
        border.width: control.activo ? Tema.bordeFuerte : 0
        border.color: Tema.acento
        color: control.activo ? Tema.acentoFondo
             : control.hovered && control.disponible ? Tema.panel2
             : "transparent"

        Rectangle {
            objectName: "barraActiva"
            x: -control.margenBarra
            anchors.verticalCenter: parent.verticalCenter
            width: Tema.anchoBarraActiva
            height: 40
            radius: 3
            visible: control.activo
            color: Tema.acento
        }
        Rectangle {
            objectName: "aroFoco"
            anchors.fill: parent
            anchors.margins: -Tema.aroFoco
            visible: control.visualFocus
            radius: Tema.radioGrande + Tema.aroFoco
            color: "transparent"
            border.width: Tema.aroFoco
            border.color: Tema.cian
        }
    }

    // The pieces lie on the square itself, not in its content item: the content
    // item is deferred and must hold no ids.
    contentItem: Item {}

    Image {
        id: dibujo
        objectName: "imagenIcono"
        anchors.centerIn: parent
        width: control.compacto ? 24 : 28
        height: width
        sourceSize.width: 56
        sourceSize.height: 56
        source: control.fuenteDibujo
        visible: status === Image.Ready
        opacity: control.opacidadMarca
    }
    Text {
        objectName: "letraGrande"
        anchors.centerIn: parent
        visible: dibujo.status !== Image.Ready
        text: control.letra
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        font.bold: true
        color: control.activo ? Tema.acento : Tema.texto
        opacity: control.opacidadMarca
    }
    Text {
        objectName: "chico_letra"
        anchors.top: parent.top
        anchors.topMargin: Tema.espacioMinimo
        anchors.right: parent.right
        anchors.rightMargin: Tema.espacio1
        visible: dibujo.status === Image.Ready && control.letra !== ""
        text: control.letra
        textFormat: Text.PlainText
        font.family: Tema.letraMono
        font.pixelSize: Tema.tamLetraIcono
        // The open square's accent fill leaves textoTenue too faint in the dark themes.
        color: control.activo ? Tema.texto : Tema.textoTenue
    }
    // Drawn with two rectangles: the family's collector runs without an emoji font.
    Item {
        objectName: "candado"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Tema.espacioMinimo
        width: 10
        height: 12
        visible: control.candado

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 6
            height: 7
            radius: Tema.radioChico
            color: "transparent"
            border.width: Tema.borde
            border.color: Tema.ambar
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: 10
            height: 7
            radius: Tema.radioMinimo
            color: Tema.ambar
        }
    }

    AyudaHerramienta {
        id: ayuda
        objectName: "ayudaIcono"
        herramienta: control
        parent: control
        delay: Tema.retardoNombreMs
        text: control.nombre
        x: control.width + 8
        y: (control.height - height) / 2
    }
}
