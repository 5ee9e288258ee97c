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
    // status wraps on up to three lines and the programme's shift goes under
    // its name, which elides; with less still, the canvas's secondary
    // actions and Borrar fold into "Más ▾" and "← Carpetas" becomes its
    // arrow: "Aplicar a producción" never goes behind the lane's arrow, nor
    // the status over a button.
    readonly property real anchoCompleto: volver.implicitWidth + barraLienzo.anchoCompleto
                                          + nombreYTurno.anchoLinea + 2 * fila.spacing
    readonly property real anchoSinPlegar: raiz.anchoCompleto
                                           - (barraLienzo.anchoEstado - barraLienzo.anchoEstadoMinimo)
                                           - (nombreYTurno.anchoLinea - nombreYTurno.Layout.minimumWidth)
    readonly property bool compacto: raiz.vista === "lienzo" && raiz.width > 0 && raiz.width < raiz.anchoSinPlegar - 0.5
    readonly property real anchoMinimo: raiz.vista !== "lienzo" ? fila.implicitWidth
                                        : raiz.anchoSinPlegar - barraLienzo.ahorro
                                          - (volver.implicitWidth - volverCorto.implicitWidth)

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
            visible: raiz.vista !== "carpetas" && !raiz.compacto
            text: "← Carpetas"
            onClicked: raiz.aCarpetas()
        }
        BotonHerramienta {
            id: volverCorto
            objectName: "volverCarpetasCorto"
            Layout.minimumWidth: implicitWidth
            visible: raiz.vista !== "carpetas" && raiz.compacto
            text: "←"
            Accessible.name: "Carpetas"
            onClicked: raiz.aCarpetas()

            AyudaHerramienta {
                objectName: "ayudaVolverCarpetasCorto"
                text: "Carpetas"
            }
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
            compacto: raiz.compacto
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumWidth: barraLienzo.anchoMinimo
            Layout.preferredWidth: barraLienzo.implicitWidth
            estado: raiz.estado
            lienzo: raiz.lienzo
        }
        // The programme's name comes from the base: two plain texts instead
        // of one styled text, so that no name is ever read as markup. Short
        // of room the shift goes under the name.
        Flow {
            id: nombreYTurno
            objectName: "programacionYTurno"

            readonly property real anchoLinea: Math.min(360, nombreProgramacion.implicitWidth
                                                             + turnoProgramacionBarra.implicitWidth)

            visible: raiz.vista === "lienzo" && !!raiz.lienzo
            Layout.alignment: Qt.AlignVCenter
            // Fixed at its preferred width otherwise: it could not give way.
            Layout.fillWidth: true
            Layout.maximumWidth: nombreYTurno.anchoLinea
            Layout.preferredWidth: nombreYTurno.anchoLinea
            Layout.minimumWidth: Math.ceil(turnoProgramacionBarra.implicitWidth) + 1

            Text {
                id: nombreProgramacion
                objectName: "programacionNombre"
                width: nombreYTurno.width + 0.5 >= nombreYTurno.anchoLinea ? implicitWidth
                                                                           : Math.min(implicitWidth, nombreYTurno.width)
                elide: Text.ElideRight
                text: (raiz.esOtra ? "Carpeta: " : "Programación: ")
                      + (raiz.lienzo ? String(raiz.lienzo.planeacionNombre) : "") + " · "
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                font.bold: true

                // Short of room the name is cut: it still reads whole on hover.
                HoverHandler {
                    id: sobreNombre
                }
                AyudaHerramienta {
                    objectName: "programacionNombreEntero"
                    encima: sobreNombre.hovered
                    hace: nombreProgramacion.truncated
                    text: nombreProgramacion.text
                    font.pixelSize: Tema.tamAtajo
                }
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
