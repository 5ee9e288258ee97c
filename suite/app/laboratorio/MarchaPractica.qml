import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Starting, pausing and restarting the practice line, its simulated clock,
// and its state while it is not prepared.
Column {
    id: raiz

    required property var panel

    signal alternar()
    signal pedirReinicio()

    spacing: Tema.rejilla * 2

    Flow {
        width: raiz.width
        spacing: Tema.rejilla * 3

        BotonHerramienta {
            objectName: "botonIniciarPractica"
            tipo: "primario"
            text: raiz.panel.corriendo ? "Pausar" : "Iniciar"
            // Both texts give the same width: the button does not jump.
            width: Math.max(implicitWidth, 112)
            enabled: raiz.panel.listo
            onClicked: raiz.alternar()
        }
        BotonHerramienta {
            objectName: "botonReiniciarPractica"
            tipo: "peligro"
            text: "Reiniciar"
            enabled: raiz.panel.listo && !raiz.panel.reiniciando
            onClicked: raiz.pedirReinicio()
        }
    }
    Text {
        objectName: "relojPractica"
        visible: raiz.panel.listo && raiz.panel.relojTexto !== ""
        width: raiz.width
        text: "Reloj simulado " + raiz.panel.relojTexto + " · ×" + raiz.panel.velocidad
              + (raiz.panel.corriendo ? "" : " · en pausa")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }
    Text {
        objectName: "estadoPractica"
        visible: !raiz.panel.listo
        width: raiz.width
        text: raiz.panel.mensaje !== "" ? raiz.panel.mensaje : "Preparando la línea de práctica…"
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: raiz.panel.mensaje !== "" ? Tema.rojo : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }
    BotonHerramienta {
        objectName: "botonReintentarPractica"
        visible: raiz.panel.hayControl && raiz.panel.control.lista !== true && raiz.panel.mensaje !== ""
        text: "Reintentar"
        onClicked: raiz.panel.control.reintentar()
    }
}
