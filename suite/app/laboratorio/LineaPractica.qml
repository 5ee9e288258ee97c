pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The panel that runs the practice line. It shows what the control reports,
// never what was clicked: the start button, the switch and the demand field
// follow the line's values. Messages go at the bottom, so that a message
// never moves the buttons the user is about to press.
Rectangle {
    id: raiz
    objectName: "lineaPractica"

    property var control: null
    property int minutosParo: 30
    property int esperaClicMs: 400

    readonly property bool hayControl: raiz.control !== null && raiz.control !== undefined
    readonly property bool listo: raiz.hayControl && raiz.control.lista === true
    readonly property bool corriendo: raiz.listo && raiz.control.corriendo === true
    readonly property bool reiniciando: raiz.hayControl && raiz.control.reiniciando === true
    readonly property string mensaje: raiz.hayControl && raiz.control.mensaje ? String(raiz.control.mensaje) : ""
    readonly property string relojTexto: raiz.hayControl && raiz.control.relojTexto ? String(raiz.control.relojTexto) : ""
    readonly property int velocidad: raiz.hayControl && raiz.control.velocidad ? raiz.control.velocidad : 0
    readonly property bool siguen: raiz.hayControl ? raiz.control.siguenKanban !== false : true
    readonly property var maquinas: raiz.hayControl && raiz.control.maquinas ? raiz.control.maquinas : []
    readonly property string textoDemanda: raiz.listo ? String(Number(raiz.control.demanda)) : ""
    readonly property int margen: Tema.rejilla * 5

    // The demand typed, by the one rule of typed numbers: "52,5" is 52.5, and
    // "1,000" (a thousand or one) is refused rather than read as 1.
    function numeroDemanda(texto: string): real {
        const lectura = Numeros.decimal(texto, -Infinity, Infinity);
        return lectura.estado === "valido" && lectura.valor > 0 ? lectura.valor : NaN;
    }
    function avisoDemanda(texto: string): string {
        const lectura = Numeros.decimal(texto, -Infinity, Infinity);
        return lectura.estado === "rechazado" ? lectura.mensaje : "La demanda debe ser mayor que cero.";
    }

    implicitWidth: Tema.rejilla * 120
    implicitHeight: contenido.implicitHeight + 2 * raiz.margen
    color: Tema.panel
    radius: Tema.radioGrande
    border.width: Tema.borde
    border.color: Tema.bordeSuave

    Timer {
        id: esperaClic
        interval: raiz.esperaClicMs
    }

    Flickable {
        id: desplazable
        objectName: "desplazablePractica"
        readonly property bool alto: raiz.implicitHeight > raiz.height
        anchors.fill: parent
        contentWidth: width
        contentHeight: raiz.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        interactive: desplazable.alto
        clip: desplazable.alto
        ScrollBar.vertical: ScrollBar {
            objectName: "barraPractica"
            policy: desplazable.alto ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        }

        Column {
            id: contenido
            x: raiz.margen
            y: raiz.margen
            width: desplazable.width - 2 * raiz.margen
            spacing: Tema.rejilla * 6

            EncabezadoPractica {
                width: contenido.width
            }

            MarchaPractica {
                width: contenido.width
                panel: raiz
                onAlternar: {
                    if (esperaClic.running)
                        return;
                    esperaClic.restart();
                    if (raiz.corriendo)
                        raiz.control.pausar();
                    else
                        raiz.control.iniciar();
                }
                onPedirReinicio: confirmacion.open()
            }

            DemandaPractica {
                width: contenido.width
                panel: raiz
            }

            KanbanPractica {
                width: contenido.width
                panel: raiz
            }

            MaquinasPractica {
                width: contenido.width
                panel: raiz
            }

            Rectangle {
                objectName: "mensajePractica"
                visible: raiz.listo && raiz.mensaje !== ""
                width: contenido.width
                height: textoMensaje.height + Tema.rejilla * 4
                radius: Tema.radio
                color: Tema.rojoFondo
                border.width: Tema.borde
                border.color: Tema.rojo

                Text {
                    id: textoMensaje
                    objectName: "mensajePracticaTexto"
                    x: Tema.rejilla * 3
                    y: Tema.rejilla * 2
                    width: parent.width - Tema.rejilla * 6
                    text: raiz.mensaje
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Tema.rojo
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
            }
        }
    }

    DialogoReiniciarPractica {
        id: confirmacion
        width: Math.min(400, raiz.width - 2 * raiz.margen)
        onConfirmado: {
            if (raiz.listo)
                raiz.control.reiniciar();
        }
    }
}
