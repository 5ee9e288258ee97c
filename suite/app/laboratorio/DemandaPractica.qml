import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The line's demand: the field shows the control's value and sends a number
// once, when editing finishes; what the user is typing is never overwritten.
Column {
    id: raiz

    required property var panel
    readonly property alias campo: campo

    spacing: Tema.rejilla * 2

    Text {
        objectName: "etiquetaDemandaPractica"
        width: raiz.width
        text: "Demanda (piezas por hora)"
        wrapMode: Text.Wrap
        color: raiz.panel.listo ? Tema.texto : Tema.textoApagado
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    CampoUlmavera {
        id: campo
        objectName: "campoDemandaPractica"

        // The last number sent since the field was entered.
        property real pedida: NaN

        function mostrarDemanda(): void {
            campo.pedida = NaN;
            if (!campo.activeFocus)
                campo.text = raiz.panel.textoDemanda;
        }

        width: Math.min(160, raiz.width)
        enabled: raiz.panel.listo
        color: enabled ? Tema.textoFuerte : Tema.textoApagado
        error: campo.activeFocus && isNaN(raiz.panel.numeroDemanda(campo.text))
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        maximumLength: 10
        validator: RegularExpressionValidator {
            regularExpression: /^[0-9]*([.,][0-9]*)?$/
        }
        Component.onCompleted: campo.text = raiz.panel.textoDemanda
        onActiveFocusChanged: {
            if (campo.activeFocus)
                campo.pedida = NaN;
        }
        onEditingFinished: {
            const n = raiz.panel.numeroDemanda(campo.text);
            if (!raiz.panel.listo || isNaN(n) || n === Number(raiz.panel.control.demanda)) {
                campo.text = raiz.panel.textoDemanda;
                return;
            }
            if (n === campo.pedida)
                return;
            campo.pedida = n;
            raiz.panel.control.fijarDemanda(n);
        }

        Connections {
            target: raiz.panel

            function onTextoDemandaChanged(): void {
                campo.mostrarDemanda();
            }
            function onMensajeChanged(): void {
                campo.mostrarDemanda();
            }
        }
    }
    Text {
        objectName: "avisoDemanda"
        visible: campo.error
        width: raiz.width
        text: campo.error ? raiz.panel.avisoDemanda(campo.text) : ""
        wrapMode: Text.Wrap
        color: Tema.rojo
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
}
