pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A transport of a value-stream map: for now its frequency in a frame.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property string nombre: raiz.texto(raiz.campo("frecuencia"))

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    implicitWidth: 200
    implicitHeight: 160

    Rectangle {
        anchors.fill: parent
        visible: raiz.mensaje === ""
        color: "transparent"
        radius: Tema.radioChico
        border.width: Tema.bordeFuerte
        border.color: Tema.gris
    }

    Text {
        objectName: raiz.mensaje !== "" ? "mensajeGrafica" : ""
        anchors.fill: parent
        anchors.margins: Tema.rejilla * 3
        text: raiz.mensaje !== "" ? raiz.mensaje : raiz.nombre
        textFormat: Text.PlainText
        color: raiz.mensajeError !== "" ? Tema.rojo : raiz.mensaje !== "" ? Tema.textoTenue : Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
