pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A card block: the number exactly as the evaluator wrote it, its unit, the
// title above and a notice below. The number shrinks to fit beside the unit
// but is never cut: a cut figure would read as another figure.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property string numero: raiz.mensaje === "" ? raiz.texto(raiz.campo("texto")) : ""
    readonly property string unidad: raiz.mensaje === "" ? raiz.texto(raiz.campo("unidad")) : ""
    readonly property string aviso: raiz.mensaje === "" ? raiz.texto(raiz.campo("aviso")) : ""
    readonly property real escala: Math.max(1, Math.min(raiz.width / 240, raiz.height / 140, 1.8))
    readonly property int margen: Math.round(Tema.rejilla * 3 * raiz.escala)
    // The number stops growing at 1.5 while the other texts go on to 1.8.
    readonly property int tamNumero: Math.round(Tema.tamTitulo1 * Math.min(raiz.escala, 1.5))
    readonly property int tamTextos: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    readonly property int tamChico: Math.max(Tema.tamMinimo, Math.round(Tema.tamMinimo * raiz.escala))
    readonly property int hueco: Tema.rejilla * 2

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    implicitWidth: 240
    implicitHeight: 140

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margen
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: raiz.tamTextos
    }

    // The number's width at its nominal size, measured with the same text,
    // family, size and weight as the drawn one.
    Text {
        id: medidaNumero
        objectName: "medidaNumero"
        visible: false
        text: raiz.numero
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: raiz.tamNumero
        font.bold: true
    }

    Column {
        x: raiz.margen
        y: raiz.margen
        width: Math.max(0, raiz.width - 2 * raiz.margen)
        spacing: Math.round(Tema.rejilla * raiz.escala)
        visible: raiz.mensaje === ""

        Text {
            objectName: "tituloTarjeta"
            width: parent.width
            visible: raiz.titulo !== ""
            text: raiz.titulo
            textFormat: Text.PlainText
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: raiz.tamChico
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Item {
            objectName: "filaNumero"
            width: parent.width
            height: numeroTarjeta.height

            Text {
                id: numeroTarjeta
                objectName: "numeroTarjeta"
                readonly property real espacioUnidad: unidadTarjeta.visible ? unidadTarjeta.width + raiz.hueco : 0
                width: Math.min(medidaNumero.implicitWidth,
                                Math.max(0, raiz.width - 2 * raiz.margen - espacioUnidad))
                height: medidaNumero.implicitHeight
                text: raiz.numero
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: raiz.tamNumero
                font.bold: true
                // Qt looks for the largest size that fits the width with the
                // drawn font itself; at the least size a wider number runs on.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Tema.tamMinimo
                verticalAlignment: Text.AlignBottom
            }

            Text {
                id: unidadTarjeta
                objectName: "unidadTarjeta"
                x: numeroTarjeta.width + raiz.hueco
                height: numeroTarjeta.height
                visible: raiz.unidad !== ""
                text: raiz.unidad
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: raiz.tamTextos
                verticalAlignment: Text.AlignBottom
            }
        }

        Text {
            objectName: "avisoTarjeta"
            width: parent.width
            visible: raiz.aviso !== ""
            text: raiz.aviso
            textFormat: Text.PlainText
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: raiz.tamChico
            wrapMode: Text.WordWrap
        }
    }
}
