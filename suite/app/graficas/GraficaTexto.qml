pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A page text, shown exactly as its author typed it: never read as markup.
// A message takes the same item's place, centred, so the block keeps one text.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property string contenido: raiz.mensaje !== "" ? raiz.mensaje : raiz.texto(raiz.campo("texto"))
    readonly property real escala: Math.max(1, Math.min(raiz.width / 320, raiz.height / 80, 1.6))

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    implicitWidth: 320
    implicitHeight: 80

    Text {
        objectName: "textoGrafica"
        anchors.fill: parent
        anchors.margins: Math.round(Tema.rejilla * 2 * raiz.escala)
        text: raiz.contenido
        textFormat: Text.PlainText
        color: raiz.mensajeError !== "" ? Tema.rojo : raiz.mensaje !== "" ? Tema.textoTenue : Tema.texto
        font.family: Tema.letra
        font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        horizontalAlignment: raiz.mensaje !== "" ? Text.AlignHCenter : Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
    }
}
