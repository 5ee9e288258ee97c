pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Asks before every account or station action and shows the data it is about
// to act on. Only Escape and its buttons close it: a stray click beside it
// must not throw away what was about to be confirmed.
Dialog {
    id: raiz
    objectName: "confirmarAd"

    property string pregunta: ""
    property var lineas: []
    property string aviso: ""
    property string textoBoton: "Confirmar"
    property var alConfirmar: null

    readonly property string cuerpo: {
        const partes = [];
        for (const linea of Array.from(raiz.lineas ?? [])) {
            const etiqueta = linea && linea.etiqueta !== undefined && linea.etiqueta !== null ? String(linea.etiqueta) : "";
            const valor = linea && linea.valor !== undefined && linea.valor !== null ? String(linea.valor) : "";
            partes.push(etiqueta !== "" ? etiqueta + ": " + valor : valor);
        }
        let texto = partes.join("\n");
        if (raiz.aviso !== "")
            texto += "\n\n" + raiz.aviso;
        return texto;
    }

    function abrir(pregunta: string, lineas: var, textoBoton: var, accion: var, aviso: var): void {
        raiz.pregunta = pregunta;
        raiz.lineas = lineas ? lineas : [];
        raiz.textoBoton = textoBoton ? textoBoton : "Confirmar";
        raiz.alConfirmar = typeof accion === "function" ? accion : null;
        raiz.aviso = aviso ? aviso : "";
        raiz.open();
    }

    // The action is taken before closing: closing forgets it.
    function aceptar(): void {
        const accion = raiz.alConfirmar;
        raiz.close();
        if (accion)
            accion();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    modal: true
    closePolicy: Popup.CloseOnEscape
    palette: Tema.paleta
    padding: Tema.espacio4
    onClosed: raiz.alConfirmar = null

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.borde
        border.color: Tema.gris
    }

    contentItem: Column {
        spacing: Tema.espacio3

        Text {
            width: parent.width
            text: raiz.pregunta
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: true
        }
        Text {
            objectName: "textoConfirmarAd"
            width: parent.width
            // Names and users come from the base.
            text: raiz.cuerpo
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
        }
        Row {
            anchors.right: parent.right
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "cancelarConfirmarAd"
                text: "Cancelar"
                onClicked: raiz.close()
            }
            BotonHerramienta {
                objectName: "aceptarConfirmarAd"
                tipo: "primario"
                text: raiz.textoBoton
                onClicked: raiz.aceptar()
            }
        }
    }
}
