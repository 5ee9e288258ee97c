import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// The family's modal dialog: panel background, grey or amber border, a large
// title and a body that scrolls when the window is too low for it. Buttons go
// in the body; a dialog with standard buttons shows them in a `BotonesDialogo`
// set as its footer.
Dialog {
    id: dialogo

    property bool aviso: false
    // The room left around the title and the body: the family's 24, or less
    // for a dialog held to a narrow width whose fields would lose their ends.
    property real margen: Tema.rejilla * 6
    readonly property real altoVentana: Overlay.overlay ? Overlay.overlay.height
                                      : parent ? parent.height
                                      : 600
    default property alias cuerpo: interior.data

    modal: true
    palette: Tema.paleta
    height: altoVentana > Tema.rejilla * 8 ? Math.min(implicitHeight, altoVentana - Tema.rejilla * 8) : implicitHeight
    leftPadding: dialogo.margen - Tema.aroFoco
    rightPadding: dialogo.margen - Tema.aroFoco
    bottomPadding: dialogo.margen - Tema.aroFoco
    topPadding: Tema.rejilla * 4 - Tema.aroFoco
    footer: null

    // Each opening reads from the top: a body left scrolled (to a message at
    // its foot, to a field near the bottom) would open again with its first
    // lines cut. A dialog that wants a field in view scrolls to it once open.
    onAboutToShow: {
        desplazar.cancelFlick();
        desplazar.contentY = 0;
    }

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.bordeFuerte
        border.color: dialogo.aviso ? Tema.ambar : Tema.gris
    }

    // The title's natural width is measured apart from the label: an elided
    // label lays itself out again at each width it is given, and the dialog,
    // whose width follows the title's, would then ask it again in a loop.
    header: Item {
        visible: dialogo.title !== ""
        implicitWidth: Math.ceil(medidaTitulo.advanceWidth) + titulo.leftPadding + titulo.rightPadding
        implicitHeight: titulo.implicitHeight

        TextMetrics {
            id: medidaTitulo
            text: dialogo.title
            font: titulo.font
        }
        Label {
            id: titulo
            objectName: "tituloDialogo"
            width: parent.width
            text: dialogo.title
            // Titles may name what someone typed: never markup.
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTituloDialogo
            font.bold: true
            topPadding: dialogo.margen
            leftPadding: dialogo.margen
            rightPadding: dialogo.margen
            bottomPadding: 0
        }
    }

    // The body is declared apart and handed over by reference: the content item
    // is deferred, and an object given to it inline must hold no ids.
    contentItem: desplazar
    readonly property Flickable cuerpoDesplazable: Flickable {
        id: desplazar
        objectName: "desplazaDialogo"

        // The body keeps this inset on every side so the focus rings drawn
        // outside the fields and buttons are not clipped.
        readonly property real margenAro: Tema.aroFoco
        // Room kept on the right for the scroll bar while it shows. Assigned,
        // never bound: the body's width changes its height.
        property real anchoBarra: 0

        function actualizarBarra(): void {
            desplazar.anchoBarra = desplazar.contentHeight > desplazar.height ? 12 : 0;
        }

        clip: true
        contentWidth: width
        contentHeight: interior.height + 2 * margenAro
        implicitWidth: {
            let ancho = 0;
            for (let i = 0; i < interior.children.length; ++i)
                ancho = Math.max(ancho, interior.children[i].implicitWidth);
            return ancho + 2 * margenAro;
        }
        implicitHeight: interior.height + 2 * margenAro
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        // qmllint disable type
        onContentHeightChanged: Qt.callLater(desplazar.actualizarBarra)
        onHeightChanged: Qt.callLater(desplazar.actualizarBarra)
        // qmllint enable type
        ScrollBar.vertical: ScrollBar {
            policy: desplazar.contentHeight > desplazar.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Item {
            id: interior
            objectName: "interiorDialogo"
            x: desplazar.margenAro
            y: desplazar.margenAro
            width: desplazar.width - 2 * desplazar.margenAro - desplazar.anchoBarra
            height: childrenRect.height
        }
    }}
