pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The line's machines, each with a button that stops it for a while of the
// simulated clock. The rows come from the count alone: a change in one
// machine's data updates the rows in place.
Column {
    id: raiz

    required property var panel

    visible: raiz.panel.maquinas.length > 0
    spacing: Tema.rejilla * 2

    Text {
        objectName: "tituloMaquinasPractica"
        text: "Máquinas"
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.weight: Font.Medium
    }
    Text {
        objectName: "avisoPararPractica"
        visible: raiz.panel.listo && !raiz.panel.corriendo
        width: raiz.width
        text: "Inicia la línea para parar una máquina."
        wrapMode: Text.Wrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    Repeater {
        model: raiz.panel.maquinas.length

        RowLayout {
            id: fila
            required property int index
            readonly property var datos: raiz.panel.maquinas[fila.index] || ({})
            readonly property string estacion: fila.datos.estacion !== undefined ? String(fila.datos.estacion) : ""
            readonly property bool parada: fila.datos.parada === true

            width: raiz.width
            spacing: Tema.rejilla * 3

            Text {
                objectName: "nombreMaquina_" + fila.estacion.toLowerCase()
                Layout.fillWidth: true
                text: fila.datos.nombre !== undefined ? String(fila.datos.nombre) : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: fila.parada ? Tema.rojo : Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            BotonHerramienta {
                objectName: "botonParar_" + fila.estacion.toLowerCase()
                tipo: "peligro"
                text: fila.parada ? "Parada" : "Parar " + raiz.panel.minutosParo + " min"
                enabled: raiz.panel.corriendo && !fila.parada
                onClicked: raiz.panel.control.pararMaquina(fila.estacion, raiz.panel.minutosParo)
            }
        }
    }
}
