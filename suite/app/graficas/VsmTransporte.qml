pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A transport of a value-stream map: a lorry seen from the side, made of
// rectangles and circles, with its delivery frequency under it. The lorry
// keeps 1.9 : 1 and takes what the frequency line leaves.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property real escala: Math.max(1, Math.min(raiz.width / 200, raiz.height / 160, 1.6))
    readonly property int margen: Math.round(Tema.rejilla * 2 * raiz.escala)
    readonly property int grosor: Math.max(2, Math.round(3 * raiz.escala))
    readonly property int tamTexto: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    // Written as it comes: no format, no unit.
    readonly property string frecuencia: raiz.texto(raiz.campo("frecuencia"))
    readonly property real cuadroAlto: Math.max(24, raiz.height - 2 * raiz.margen
                                                    - (raiz.frecuencia !== "" ? lineaFrecuencia.height + raiz.margen : 0))

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    implicitWidth: 200
    implicitHeight: 160

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margen
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: raiz.tamTexto
    }

    Item {
        objectName: "dibujoTransporte"
        anchors.fill: parent
        visible: raiz.mensaje === ""

        Item {
            id: camion
            objectName: "camion"

            readonly property real ruedaD: 0.3 * camion.height
            readonly property real cuerpoH: camion.height - camion.ruedaD / 2

            width: Math.max(1, Math.min(raiz.width - 2 * raiz.margen, 1.9 * raiz.cuadroAlto))
            height: camion.width / 1.9
            x: (raiz.width - camion.width) / 2
            y: raiz.margen + (raiz.cuadroAlto - camion.height) / 2

            Rectangle {
                objectName: "cajaCamion"
                width: 0.64 * camion.width
                height: camion.cuerpoH
                color: Tema.panel
                border.width: raiz.grosor
                border.color: Tema.texto
                radius: Tema.radioMinimo
            }

            Rectangle {
                id: cabina
                objectName: "cabinaCamion"
                x: 0.68 * camion.width
                y: 0.28 * camion.cuerpoH
                width: 0.32 * camion.width
                height: 0.72 * camion.cuerpoH
                color: Tema.panel
                border.width: raiz.grosor
                border.color: Tema.texto
                radius: Tema.radioChico

                Rectangle {
                    objectName: "ventanaCamion"
                    x: 0.22 * cabina.width
                    y: 0.16 * cabina.height
                    width: 0.5 * cabina.width
                    height: 0.32 * cabina.height
                    color: Tema.cianFondo
                    border.width: Math.max(1, raiz.grosor - 1)
                    border.color: Tema.texto
                    radius: Tema.radioMinimo
                }
            }

            // Drawn over the bodies; the ring in the panel colour parts them
            // from the outlines.
            Repeater {
                model: [0.16, 0.8]

                Rectangle {
                    required property int index
                    required property real modelData
                    objectName: index === 0 ? "ruedaTrasera" : "ruedaDelantera"
                    x: modelData * camion.width - camion.ruedaD / 2
                    y: camion.height - camion.ruedaD
                    width: camion.ruedaD
                    height: camion.ruedaD
                    radius: camion.ruedaD / 2
                    color: Tema.textoFuerte
                    border.width: raiz.grosor
                    border.color: Tema.panel
                }
            }
        }

        Text {
            id: lineaFrecuencia
            objectName: "frecuenciaTransporte"
            x: raiz.margen
            y: raiz.height - raiz.margen - lineaFrecuencia.height
            width: raiz.width - 2 * raiz.margen
            visible: raiz.frecuencia !== ""
            text: raiz.frecuencia
            textFormat: Text.PlainText
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: raiz.tamTexto
        }
    }
}
