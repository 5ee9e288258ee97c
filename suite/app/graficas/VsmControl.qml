pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Production control on a value-stream map: a box with a rule under an empty
// header and the name in the middle, shrunk down to the smallest letter so a
// long name fits in two lines.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property real escala: Math.max(1, Math.min(raiz.width / 260, raiz.height / 160, 1.6))
    readonly property int margen: Math.round(Tema.rejilla * 2 * raiz.escala)
    readonly property int borde: Math.max(2, Math.round(3 * raiz.escala))
    // The name's letter: the largest, from the title size down to the
    // smallest one, at which the whole name wraps into two lines inside its
    // area. Qt's own fitting counts two elided lines as fitting, so each
    // candidate size is measured by a hidden text of its own.
    readonly property int tamNombreBase: Math.max(Tema.tamMinimo, Math.round(Tema.tamTitulo3 * raiz.escala))
    readonly property int tamNombre: {
        for (let i = 0; i < medidasNombre.count; ++i) {
            const medida = medidasNombre.itemAt(i);
            if (medida !== null && medida.cabe)
                return medida.tam;
        }
        return Tema.tamMinimo;
    }
    readonly property string nombre: {
        const propio = raiz.texto(raiz.campo("nombre"));
        if (propio !== "")
            return propio;
        return raiz.titulo !== "" ? raiz.titulo : "Control de producción";
    }

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    // One candidate size of the name, laid out like it but without a limit of lines.
    component MedidaNombreControl: Text {
        required property int index
        readonly property int tam: raiz.tamNombreBase - index
        readonly property bool cabe: tam >= Tema.tamMinimo && lineCount <= 2 && contentHeight <= nombreCaja.height
                                      && contentWidth <= width

        width: nombreCaja.width
        text: raiz.nombre
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.bold: true
        font.pixelSize: tam
        wrapMode: Text.WordWrap
    }

    implicitWidth: 260
    implicitHeight: 160

    Item {
        visible: false

        Repeater {
            id: medidasNombre
            // As many as the largest scale needs, so resizing re-measures
            // the texts instead of making them again.
            model: Math.round(Tema.tamTitulo3 * 1.6) - Tema.tamMinimo + 1
            delegate: MedidaNombreControl {}
        }
    }

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margen
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    }

    Rectangle {
        id: caja
        objectName: "cajaControl"

        readonly property int alturaRaya: Math.round(0.22 * caja.height)

        anchors.fill: parent
        anchors.margins: raiz.borde
        visible: raiz.mensaje === ""
        color: Tema.panel
        border.width: raiz.borde
        border.color: Tema.texto
        radius: Tema.radioMinimo

        Rectangle {
            objectName: "rayaControl"
            x: raiz.borde
            y: caja.alturaRaya
            width: caja.width - 2 * raiz.borde
            height: raiz.borde
            color: Tema.texto
        }

        Text {
            id: nombreCaja
            objectName: "nombreControl"
            x: raiz.margen
            y: caja.alturaRaya + raiz.borde
            width: caja.width - 2 * raiz.margen
            height: Math.max(0, caja.height - nombreCaja.y - raiz.margen)
            text: raiz.nombre
            textFormat: Text.PlainText
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.bold: true
            font.pixelSize: raiz.tamNombre
            fontSizeMode: Text.Fit
            minimumPixelSize: Tema.tamMinimo
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
