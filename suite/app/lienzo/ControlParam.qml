pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// One parameter row of a block: its name and a typed field, or a list whose
// choices the model gives each time it is pressed, so it never shows stale ones.
Item {
    id: control

    required property string nodoId
    required property var parametro
    required property var valor
    property var lienzo: Sesion.lienzo
    readonly property bool escrito: control.parametro.clase === "numero" || control.parametro.clase === "texto"
    property var opciones: []

    readonly property string valorTexto: control.valor === undefined || control.valor === null ? "" : String(control.valor)

    function pedirOpciones(): void {
        control.opciones = control.lienzo ? control.lienzo.opciones(control.nodoId, control.parametro.id) : [];
    }

    // The value as the list shows it: its option's text, else itself, else a hint.
    function textoMostrado(): string {
        for (const opcion of control.opciones) {
            if (String(opcion.valor) === control.valorTexto)
                return opcion.texto;
        }
        return control.valorTexto === "" ? "Elegir…" : control.valorTexto;
    }

    Component.onCompleted: {
        if (!control.escrito)
            control.pedirOpciones();
    }

    Text {
        id: etiqueta
        width: 64
        anchors.verticalCenter: parent.verticalCenter
        text: control.parametro.nombre
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamLetraIcono
    }

    // Only one of the two editors shows; the list is the only one that asks the model.
    // A number is read by the one rule of typed numbers: "1,5" and "1.5" are
    // 1.5, "1,000" is refused as ambiguous, and a refused text is never sent;
    // its words show beside the field until it is typed again.
    TextField {
        id: campo

        readonly property bool numero: control.parametro.clase === "numero"
        readonly property var lectura: Numeros.decimal(campo.text, -Infinity, Infinity)
        // Set when editing ends on a refused number, cleared by the next key.
        property bool avisar: false

        objectName: control.escrito ? "param_" + control.nodoId + "_" + control.parametro.id : ""
        visible: control.escrito
        anchors.left: etiqueta.right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 26
        text: control.valorTexto
        color: campo.avisar ? Tema.rojo : campo.enabled ? Tema.textoFuerte : Tema.textoApagado
        font.pixelSize: Tema.tamLetraIcono
        topPadding: 0
        bottomPadding: 0
        inputMethodHints: campo.numero ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        // Why the number was refused, beside the field until the next key.
        AyudaHerramienta {
            objectName: "avisoParam"
            encima: campo.avisar
            text: campo.avisar ? campo.lectura.mensaje : ""
        }
        onTextEdited: campo.avisar = false
        onEditingFinished: {
            if (!control.escrito || !control.lienzo)
                return;
            if (!campo.numero) {
                control.lienzo.fijarParam(control.nodoId, control.parametro.id, campo.text);
                return;
            }
            campo.avisar = campo.lectura.estado === "rechazado";
            if (campo.lectura.estado === "valido")
                control.lienzo.fijarParam(control.nodoId, control.parametro.id, campo.lectura.valor);
        }
    }

    ComboBox {
        objectName: control.escrito ? "" : "param_" + control.nodoId + "_" + control.parametro.id
        visible: !control.escrito
        anchors.left: etiqueta.right
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: 26
        font.pixelSize: Tema.tamLetraIcono
        topPadding: 0
        bottomPadding: 0
        model: control.escrito ? [] : control.opciones
        textRole: "texto"
        valueRole: "valor"
        displayText: control.textoMostrado()
        onPressedChanged: {
            if (pressed)
                control.pedirOpciones();
        }
        onActivated: indice => {
            if (control.lienzo && indice >= 0 && indice < control.opciones.length)
                control.lienzo.fijarParam(control.nodoId, control.parametro.id, control.opciones[indice].valor);
        }
    }
}
