pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Shows a freshly made provisional password once. The password lives only in
// clave and only while the dialog is open: it is emptied as soon as the
// dialog starts to hide and again once it is closed, however it closes.
Dialog {
    id: raiz
    objectName: "dialogoClaveUnaVez"

    property string encabezado: ""
    property string indicacion: ""
    property string nota: ""
    property string clave: ""

    function mostrar(encabezado: string, indicacion: string, clave: string, nota: var): void {
        raiz.encabezado = encabezado;
        raiz.indicacion = indicacion;
        raiz.clave = clave;
        raiz.nota = nota ? nota : "";
        raiz.open();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 440
    modal: true
    closePolicy: Popup.CloseOnEscape
    palette: Tema.paleta
    padding: Tema.espacio4
    onAboutToHide: raiz.clave = ""
    onClosed: raiz.clave = ""

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.bordeFuerte
        border.color: Tema.acento
    }

    contentItem: Column {
        spacing: Tema.espacio3

        Text {
            width: parent.width
            // Holds the person's name.
            text: raiz.encabezado
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: true
        }
        Text {
            objectName: "claveUnaVez"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: raiz.clave
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            color: Tema.textoFuerte
            font.family: Tema.letraMono
            font.pixelSize: Tema.tamTituloDialogo
            font.bold: true
        }
        Text {
            objectName: "indicacionClave"
            width: parent.width
            text: raiz.nota !== "" ? raiz.indicacion + "\n" + raiz.nota : raiz.indicacion
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        BotonHerramienta {
            objectName: "cerrarClave"
            anchors.right: parent.right
            tipo: "primario"
            text: "Ya la anoté"
            onClicked: raiz.close()
        }
    }
}
