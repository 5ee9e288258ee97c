pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// One collector station of the Raspberry tab. The card lives as long as its
// station does; the key shown lives in the tab, which hides it on leaving.
Rectangle {
    id: raiz

    required property var pestana
    // The station this card stands for.
    required property string modelData
    // Its latest entry of the model's pis: estacion, tabla, columnas, ultimoLatido, conectada.
    property var pi: ({})

    readonly property string estacion: raiz.modelData
    readonly property bool conClave: raiz.pestana.estacionConClave !== "" && raiz.pestana.estacionConClave === raiz.estacion
    readonly property var columnas: Array.from(raiz.pi.columnas ?? [])

    objectName: "pi_" + raiz.estacion
    height: Math.max(izquierda.height, derecha.height) + 16
    color: Tema.panel
    radius: Tema.radio
    border.width: Tema.borde
    border.color: Tema.bordeSuave

    Column {
        id: izquierda
        x: 12
        width: derecha.x - x - Tema.espacio3
        anchors.verticalCenter: parent.verticalCenter
        spacing: Tema.espacioMinimo

        // Station, table and column names come from the base.
        Text {
            width: parent.width
            text: "Pi de " + raiz.estacion
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
            font.bold: true
        }
        Text {
            objectName: "tablaPi_" + raiz.estacion
            width: parent.width
            text: "pi." + raiz.pi.tabla
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Text {
            objectName: "columnasPi_" + raiz.estacion
            width: parent.width
            text: raiz.columnas.length === 0 ? "Sin columnas todavía"
                : raiz.columnas.map(c => c.nombre + " (" + c.tipo + ")").join(" · ")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: raiz.columnas.length === 0 ? Tema.textoTenue : Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Text {
            objectName: "estadoPi_" + raiz.estacion
            width: parent.width
            text: raiz.pestana.estadoDe(raiz.pi)
            textFormat: Text.PlainText
            color: raiz.pi.conectada ? Tema.verde : Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        // Selectable, to be copied to the Pi; holds the key only while shown.
        TextEdit {
            objectName: "clavePi_" + raiz.estacion
            width: parent.width
            visible: raiz.conClave
            text: raiz.conClave ? raiz.pestana.claveMostrada : ""
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.WrapAnywhere
            color: Tema.textoFuerte
            selectionColor: Tema.acento
            selectedTextColor: Tema.sobreAcento
            font.family: Tema.letraMono
            font.pixelSize: Tema.tamSeccion
        }
    }
    Row {
        id: derecha
        anchors.right: parent.right
        anchors.rightMargin: Tema.espacio3
        anchors.verticalCenter: parent.verticalCenter
        spacing: Tema.espacio2

        Button {
            objectName: "verClave_" + raiz.estacion
            text: raiz.conClave ? "Ocultar" : "Ver clave"
            onClicked: raiz.conClave ? raiz.pestana.ocultarClave() : raiz.pestana.verClave(raiz.estacion)
        }
        Button {
            objectName: "cambiarClave_" + raiz.estacion
            text: "Cambiar clave"
            onClicked: raiz.pestana.pedirCambioClave(raiz.estacion)
        }
    }
}
