pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of Asignaciones: the way back to the folders, the canvas's own
// bar while a programme is open, and which programme and shift that is.
Item {
    id: raiz
    objectName: "logisticaHerramientas"

    required property EstadoLienzo estado
    // The session's canvas model; a test hands a stand-in.
    property var lienzo: Sesion.lienzo
    readonly property string vista: raiz.estado ? raiz.estado.vista : "carpetas"
    readonly property bool esOtra: !!raiz.lienzo && raiz.lienzo.tipo === "otra"
    readonly property alias dialogoSalida: salida

    // Unsaved edits of the open programme are asked about before leaving it.
    function aCarpetas(): void {
        if (raiz.vista === "lienzo" && raiz.lienzo && raiz.lienzo.hayCambios === true) {
            salida.open();
            return;
        }
        raiz.estado.vista = "carpetas";
    }

    // What the bar needs with every action in view; with less room the
    // canvas's secondary actions fold into "Más ▾" and the programme's name
    // elides, so that "Aplicar a producción" never goes behind the arrow.
    readonly property real anchoCompleto: volver.implicitWidth + barraLienzo.anchoCompleto
                                          + nombreYTurno.Layout.preferredWidth + 2 * fila.spacing
    readonly property real anchoMinimo: raiz.vista !== "lienzo" ? fila.implicitWidth
                                        : raiz.anchoCompleto - barraLienzo.ahorro
                                          - (nombreYTurno.Layout.preferredWidth - nombreYTurno.Layout.minimumWidth)

    implicitWidth: fila.implicitWidth
    implicitHeight: Math.max(fila.implicitHeight, Tema.altoBoton)

    RowLayout {
        id: fila
        anchors.fill: parent
        spacing: Tema.espacio2

        BotonHerramienta {
            id: volver
            objectName: "volverCarpetas"
            Layout.minimumWidth: implicitWidth
            visible: raiz.vista !== "carpetas"
            text: "← Carpetas"
            onClicked: raiz.aCarpetas()
        }
        Text {
            objectName: "ayudaCarpetasProgramacion"
            visible: raiz.vista === "carpetas"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            elide: Text.ElideRight
            text: "Asignaciones · doble clic en una carpeta para abrirla"
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        LienzoHerramientas {
            id: barraLienzo
            visible: raiz.vista === "lienzo"
            compacto: raiz.vista === "lienzo" && raiz.width > 0 && raiz.width < raiz.anchoCompleto
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: barraLienzo.implicitWidth
            estado: raiz.estado
            lienzo: raiz.lienzo
        }
        // The programme's name comes from the base: two plain texts instead
        // of one styled text, so that no name is ever read as markup.
        Row {
            id: nombreYTurno
            objectName: "programacionYTurno"
            visible: raiz.vista === "lienzo" && !!raiz.lienzo
            Layout.alignment: Qt.AlignVCenter
            Layout.maximumWidth: 360
            Layout.preferredWidth: Math.min(360, nombreProgramacion.implicitWidth + turnoProgramacionBarra.implicitWidth)
            Layout.minimumWidth: Math.min(Layout.preferredWidth, turnoProgramacionBarra.implicitWidth + 100)

            Text {
                id: nombreProgramacion
                objectName: "programacionNombre"
                width: Math.max(0, Math.min(implicitWidth, nombreYTurno.width - turnoProgramacionBarra.implicitWidth))
                elide: Text.ElideRight
                text: (raiz.esOtra ? "Carpeta: " : "Programación: ")
                      + (raiz.lienzo ? String(raiz.lienzo.planeacionNombre) : "") + " · "
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                font.bold: true
            }
            Text {
                id: turnoProgramacionBarra
                objectName: "programacionTurno"
                text: raiz.esOtra ? "Otra"
                    : raiz.lienzo && String(raiz.lienzo.turno) !== "" ? "Turno " + raiz.lienzo.turno
                    : "Sin turno"
                textFormat: Text.PlainText
                color: Tema.cian
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                font.bold: true
            }
        }
        Item {
            visible: raiz.vista === "solicitudes"
            Layout.fillWidth: true
        }
    }

    Dialog {
        id: salida
        objectName: "dialogoSalirProgramacion"

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        palette: Tema.paleta
        title: "Hay cambios sin guardar"
        standardButtons: Dialog.Save | Dialog.Discard | Dialog.Cancel

        onAccepted: {
            if (raiz.lienzo && raiz.lienzo.guardar())
                raiz.estado.vista = "carpetas";
        }
        onDiscarded: {
            if (raiz.lienzo)
                raiz.lienzo.abrirPlaneacion(raiz.lienzo.planeacionId);
            salida.close();
            raiz.estado.vista = "carpetas";
        }

        Text {
            width: Math.min(implicitWidth, 420)
            wrapMode: Text.WordWrap
            text: "¿Guardar los cambios de esta programación antes de volver a las carpetas?"
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }
}
