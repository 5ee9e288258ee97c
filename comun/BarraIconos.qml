pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// The column of section icons at the left of the frame. It holds no data: the
// host gives the two lists of icon records and the open icon, and hears which
// icon was pressed.
Rectangle {
    id: raiz

    property var iconos: []
    property var iconosAbajo: []
    property string iconoActivo: ""
    property bool compacto: false
    readonly property int margen: 12
    readonly property int separacion: 6

    readonly property int lado: compacto ? Tema.ladoIconoCompacto : Tema.ladoIcono
    readonly property real margenBarra: (width - lado) / 2

    signal pulsado(string id, bool abajo)

    // Scrolls just enough for the square to be in view, with the margin to spare.
    function mostrar(b: Item): void {
        const y = b.mapToItem(desplaza.contentItem, 0, 0).y;
        if (y - raiz.margen < desplaza.contentY)
            desplaza.contentY = Math.max(0, y - raiz.margen);
        else if (y + b.height + raiz.margen > desplaza.contentY + desplaza.height)
            desplaza.contentY = Math.min(desplaza.contentHeight - desplaza.height,
                                         y + b.height + raiz.margen - desplaza.height);
    }

    implicitWidth: compacto ? Tema.anchoBarraCompacta : Tema.anchoBarra
    color: Tema.panel

    component Cuadro: BotonIcono {
        required property var modelData
        idIcono: String(modelData.id)
        letra: String(modelData.letra)
        archivo: modelData.archivo === undefined || modelData.archivo === null ? "" : String(modelData.archivo)
        nombre: String(modelData.nombre)
        disponible: modelData.disponible === undefined || modelData.disponible === null || !!modelData.disponible
        candado: modelData.candado !== undefined && modelData.candado !== null && !!modelData.candado
        compacto: raiz.compacto
        margenBarra: raiz.margenBarra
        x: raiz.margenBarra
        onActiveFocusChanged: {
            if (activeFocus)
                raiz.mostrar(this);
        }
    }

    Flickable {
        id: desplaza
        objectName: "desplazaIconos"
        anchors.fill: parent
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        contentWidth: width
        contentHeight: Math.max(height, arriba.height + abajo.height + 2 * raiz.margen + raiz.separacion)
        ScrollBar.vertical: ScrollBar {
            implicitWidth: 4
            policy: ScrollBar.AsNeeded
        }

        Column {
            id: arriba
            objectName: "iconosArriba"
            y: raiz.margen
            width: desplaza.width
            spacing: raiz.separacion

            Repeater {
                model: raiz.iconos
                delegate: Cuadro {
                    activo: idIcono === raiz.iconoActivo
                    onPulsado: id => raiz.pulsado(id, false)
                }
            }
        }
        Column {
            id: abajo
            objectName: "iconosAbajo"
            y: desplaza.contentHeight - raiz.margen - height
            width: desplaza.width
            spacing: raiz.separacion

            Repeater {
                model: raiz.iconosAbajo
                delegate: Cuadro {
                    activo: false
                    onPulsado: id => raiz.pulsado(id, true)
                }
            }
        }
    }
}
