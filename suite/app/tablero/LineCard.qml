pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// One station of the TV board. It draws what the row gives and keeps nothing:
// the stop verdict and the stopped time come worked out from the board model.
// The captain's only way in is the right-click menu; the grid answers it.
Rectangle {
    id: raiz

    property string lineName: "Línea ?"
    property string processName: ""
    property string shift: "A"
    property string orderName: ""
    property string partName: ""
    property int partGoal: 1
    property string workerName: ""
    property string workerPhoto: ""
    property int partNumberAccept: 0
    property int partNumberReject: 0
    property int piezasOrden: raiz.partNumberAccept
    property int piezasAnteriores: 0
    property int metaPersonal: raiz.partGoal
    property bool esSolicitud: false
    property bool conCapitan: false
    property string estado: "sindatos"
    property int segundosDetenida: 0
    property string ultimaLectura: "—"
    // While the board's last read failed or is late: when the values shown
    // were read ("hh:mm:ss"). The card then says they are old and draws no
    // state from them.
    property string lecturaDe: ""

    readonly property real partReject: raiz.partGoal > 0 ? Math.min(raiz.partNumberReject / raiz.partGoal, 1) : 0
    // Above this share of the goal the rejects turn amber.
    readonly property real umbralRechazo: 0.2
    readonly property int anchoTrabajador: 90
    // The smallest photo still worth showing from across the floor.
    readonly property int fotoMinima: 40

    // Read from across the floor: shown whole or not at all.
    readonly property bool verseEntera: true
    // The least height that shows every line the card has (the photo gives
    // way first): the grid keeps its cells at least this high.
    readonly property real altoNecesario: Math.ceil(Math.max(
        (raiz.piezasAnteriores > 0 ? lineaPersonal.y + lineaPersonal.height : barras.y + barras.height) + Tema.espacio2,
        columnaTrabajador.y + nombreTrabajador.height + Tema.espacio2))

    signal cambiarOperador

    // Minutes are never folded into hours: a long stop reads 62:05, not 1:02:05.
    function formatoMinSeg(seg: int): string {
        const s = Math.max(0, seg);
        const segundos = s % 60;
        return Math.floor(s / 60) + ":" + (segundos < 10 ? "0" : "") + segundos;
    }

    color: Tema.tarjeta
    clip: true
    opacity: raiz.estado === "sindatos" || raiz.lecturaDe !== "" ? 0.6 : 1

    Rectangle {
        id: cabecera
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 32
        radius: Tema.radioGrande
        color: Tema.gris

        Text {
            objectName: "tituloLinea"
            anchors.left: parent.left
            anchors.leftMargin: Tema.espacio2
            anchors.right: textoTurno.left
            anchors.rightMargin: Tema.espacio2
            anchors.verticalCenter: parent.verticalCenter
            text: (raiz.esSolicitud ? "Solicitud ⋅ " : "") + raiz.lineName + " ⋅ " + raiz.processName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }
        Text {
            id: textoTurno
            objectName: "turnoLinea"
            anchors.right: parent.right
            anchors.rightMargin: Tema.espacio2
            anchors.verticalCenter: parent.verticalCenter
            text: "Turno " + raiz.shift
            textFormat: Text.PlainText
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }
    }

    Rectangle {
        id: barraEstado
        objectName: "barraEstado"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: cabecera.bottom
        anchors.margins: Tema.espacio2
        height: 28
        radius: Tema.radioGrande
        color: raiz.lecturaDe !== "" ? Tema.gris
             : raiz.estado === "produccion" ? Tema.verde : raiz.estado === "detenida" ? Tema.rojo : Tema.gris

        Text {
            objectName: "textoEstado"
            anchors.left: parent.left
            anchors.leftMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            text: raiz.lecturaDe !== "" ? "Sin lectura nueva · datos de las " + raiz.lecturaDe
                : raiz.estado === "produccion" ? "En producción"
                : raiz.estado === "detenida" ? "Detenida hace " + raiz.formatoMinSeg(raiz.segundosDetenida)
                : "Sin datos · última lectura " + raiz.ultimaLectura
            textFormat: Text.PlainText
            color: Tema.sobreColor
            font.family: Tema.letra
            font.bold: true
        }
    }

    Column {
        id: columnaTrabajador
        objectName: "columnaTrabajador"
        anchors.right: parent.right
        anchors.rightMargin: Tema.espacio2
        anchors.top: barraEstado.bottom
        anchors.topMargin: Tema.espacio2
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Tema.espacio2
        width: raiz.anchoTrabajador
        spacing: Tema.espacio2

        readonly property real altoFoto: Math.max(0, Math.min(raiz.anchoTrabajador, raiz.height - columnaTrabajador.y
                                                               - nombreTrabajador.height - Tema.espacio2 - 20))

        Image {
            id: foto
            objectName: "fotoTrabajador"
            width: raiz.anchoTrabajador
            height: columnaTrabajador.altoFoto
            visible: raiz.workerPhoto !== "" && columnaTrabajador.altoFoto >= raiz.fotoMinima
            source: foto.visible ? raiz.workerPhoto : ""
            sourceSize.width: 300
            fillMode: Image.PreserveAspectCrop
            autoTransform: true
            asynchronous: true
            clip: true
        }
        // A name and a surname rarely fit the column's 90 px on one line: the
        // name takes a second line before anything of it is cut.
        Text {
            id: nombreTrabajador
            objectName: "nombreTrabajador"
            width: raiz.anchoTrabajador
            text: raiz.workerName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Tema.texto
            font.family: Tema.letra
            font.bold: true
        }
    }

    Rectangle {
        id: cajaDatos
        objectName: "cajaDatos"
        anchors.left: parent.left
        anchors.leftMargin: Tema.espacio2
        anchors.right: columnaTrabajador.left
        anchors.rightMargin: Tema.espacio2
        anchors.top: barraEstado.bottom
        anchors.topMargin: Tema.espacio2
        height: datos.implicitHeight + 16
        color: Tema.gris

        Column {
            id: datos
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: Tema.espacio2
            anchors.verticalCenter: parent.verticalCenter
            spacing: Tema.espacioMinimo

            Text {
                objectName: "ordenLinea"
                width: parent.width
                text: "Orden: " + raiz.orderName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letra
            }
            Text {
                objectName: "piezaLinea"
                width: parent.width
                text: "Pieza: " + raiz.partName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letra
            }
        }
    }

    Flow {
        id: cuentas
        objectName: "cuentasLinea"
        anchors.left: cajaDatos.left
        anchors.top: cajaDatos.bottom
        anchors.topMargin: Tema.espacio3
        width: cajaDatos.width
        spacing: Tema.espacio2

        Text {
            objectName: "piezasLinea"
            text: "Piezas: " + raiz.partNumberAccept
            color: Tema.texto
            font.family: Tema.letra
        }
        Text {
            objectName: "rechazosLinea"
            text: "Rechazos: " + raiz.partNumberReject
            color: Tema.texto
            font.family: Tema.letra
        }
        Text {
            objectName: "metaLinea"
            text: "Meta: " + raiz.partGoal
            color: Tema.texto
            font.family: Tema.letra
        }
    }

    Column {
        id: barras
        anchors.left: cajaDatos.left
        anchors.top: cuentas.bottom
        anchors.topMargin: Tema.espacio2
        width: Math.max(0, cajaDatos.width - Tema.espacio2)
        spacing: Tema.espacioMinimo

        Rectangle {
            id: pista
            objectName: "barraOrden"
            width: barras.width
            height: 12
            color: Tema.bordeSuave

            readonly property real fAntes: raiz.partGoal > 0 ? Math.min(raiz.piezasAnteriores / raiz.partGoal, 1) : 0
            readonly property real fAhora: raiz.partGoal > 0
                                           ? Math.max(0, Math.min(raiz.partNumberAccept / raiz.partGoal, 1 - pista.fAntes))
                                           : 0

            Rectangle {
                objectName: "tramoAnterior"
                width: pista.width * pista.fAntes
                height: parent.height
                color: Tema.gris
            }
            Rectangle {
                objectName: "tramoActual"
                x: pista.width * pista.fAntes
                width: pista.width * pista.fAhora
                height: parent.height
                color: Tema.verde
            }
        }
        Rectangle {
            objectName: "barraRechazos"
            width: barras.width * raiz.partReject
            height: 12
            color: raiz.partReject > raiz.umbralRechazo ? Tema.ambar : Tema.verde
        }
    }

    // The figures are what the person reads from afar: the line keeps to one
    // line inside the card, its type shrinking down to the section size, and
    // only then is the name shortened (it is whole in the worker column); the
    // figures are never cut nor parted.
    Text {
        id: lineaPersonal
        objectName: "metaPersonal"
        property bool textoEsencial: true
        readonly property string cifras: (raiz.partNumberAccept + " de " + raiz.metaPersonal).replace(/ /g, "\u00a0")
        anchors.left: cajaDatos.left
        anchors.top: barras.bottom
        anchors.topMargin: Tema.espacio2
        width: cajaDatos.width
        visible: raiz.piezasAnteriores > 0
        text: nombreMeta.elidedText + ": " + lineaPersonal.cifras
        textFormat: Text.PlainText
        color: Tema.textoFuerte
        font.family: Tema.letra
        // Type widths grow with the size: the size at which the whole line
        // takes the card's width, within the section and the title sizes.
        font.pixelSize: Math.max(Tema.tamSeccion, Math.min(Tema.tamTitulo3, Math.floor(
            Tema.tamTitulo3 * lineaPersonal.width / Math.max(1, lineaMeta.advanceWidth))))
        font.bold: true

        TextMetrics {
            id: lineaMeta
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo3
            font.bold: true
            // A pixel of room for the rounding of the smaller type.
            text: raiz.workerName + ": " + lineaPersonal.cifras + " "
        }
        TextMetrics {
            id: cifrasMeta
            font: lineaPersonal.font
            text: ": " + lineaPersonal.cifras
        }
        TextMetrics {
            id: nombreMeta
            font: lineaPersonal.font
            text: raiz.workerName
            elide: Text.ElideRight
            elideWidth: Math.max(0, lineaPersonal.width - cifrasMeta.advanceWidth - 1)
        }
    }

    MouseArea {
        id: zonaCapitan
        objectName: "zonaCapitan_" + raiz.lineName.replace("Línea ", "L") + "_" + raiz.processName
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        enabled: raiz.conCapitan && !raiz.esSolicitud
        onClicked: evento => menuCapitan.popup(evento.x, evento.y)

        Menu {
            id: menuCapitan
            objectName: "menuCapitan"
            palette: Tema.paleta

            MenuItem {
                objectName: "menuCambiarOperador"
                text: "Cambiar operador"
                onTriggered: raiz.cambiarOperador()
            }
        }
    }
}
