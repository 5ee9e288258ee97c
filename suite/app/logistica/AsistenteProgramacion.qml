pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The "+ Nueva carpeta" wizard: what it is, its name, its shift (shift
// programmes only) and how it starts. In its second mode it only asks the
// shift of an old programme that has none. It checks only what it sees; the
// model decides the rest and its message shows here while the dialog stays.
DialogoUlmavera {
    id: asistente
    objectName: "asistenteProgramacion"

    // The session's canvas model; a test hands a stand-in.
    property var lienzo: Sesion.lienzo
    property int paso: 1
    property string tipo: "turno"
    property bool soloTurno: false
    readonly property int totalPasos: asistente.tipo === "turno" ? 4 : 3
    // An "otra" has no shift step, so its copy step reads as the third.
    readonly property int pasoVisible: asistente.tipo === "otra" && asistente.paso === 4 ? 3 : asistente.paso
    property var listaTurnos: []
    property var listaCopias: []
    property string textoAviso: ""

    signal creada()

    function leerTurnos(): void {
        asistente.listaTurnos = asistente.lienzo ? asistente.lienzo.turnos() : [];
        turnoProgramacion.currentIndex = -1;
    }

    function abrirNueva(): void {
        asistente.soloTurno = false;
        asistente.paso = 1;
        asistente.tipo = "turno";
        nombreProgramacion.text = "";
        asistente.textoAviso = "";
        asistente.leerTurnos();
        const copias = [{ nombre: "Empezar vacía", id: 0 }];
        const planes = asistente.lienzo ? asistente.lienzo.planeaciones : [];
        for (let i = 0; i < planes.length; ++i)
            copias.push(planes[i]);
        asistente.listaCopias = copias;
        copiarProgramacion.currentIndex = 0;
        asistente.open();
        nombreProgramacion.forceActiveFocus();
    }

    function abrirSoloTurno(): void {
        asistente.soloTurno = true;
        asistente.paso = 3;
        asistente.tipo = "turno";
        asistente.textoAviso = "";
        asistente.leerTurnos();
        asistente.open();
    }

    function turnoElegido(): string {
        const i = turnoProgramacion.currentIndex;
        return i >= 0 && i < asistente.listaTurnos.length ? String(asistente.listaTurnos[i]) : "";
    }

    function atras(): void {
        asistente.textoAviso = "";
        asistente.paso = asistente.tipo === "otra" && asistente.paso === 4 ? 2 : asistente.paso - 1;
    }

    function siguiente(): void {
        asistente.textoAviso = "";
        if (asistente.paso === 2 && nombreProgramacion.text.trim() === "") {
            asistente.textoAviso = "Escribe el nombre";
            return;
        }
        if (asistente.paso === 3 && asistente.turnoElegido() === "") {
            asistente.textoAviso = "Elige el turno";
            return;
        }
        if (asistente.soloTurno) {
            if (asistente.lienzo && asistente.lienzo.fijarTurno(asistente.turnoElegido()))
                asistente.close();
            else
                asistente.textoAviso = asistente.lienzo ? String(asistente.lienzo.mensaje) : "";
            return;
        }
        if (asistente.paso < 4) {
            asistente.paso = asistente.tipo === "otra" && asistente.paso === 2 ? 4 : asistente.paso + 1;
            return;
        }
        const elegida = copiarProgramacion.currentIndex;
        const copiarDe = elegida > 0 && elegida < asistente.listaCopias.length
            ? Number(asistente.listaCopias[elegida].id) : 0;
        const turno = asistente.tipo === "turno" ? asistente.turnoElegido() : "";
        if (asistente.lienzo && asistente.lienzo.nueva(nombreProgramacion.text, asistente.tipo, turno, copiarDe)) {
            asistente.close();
            asistente.creada();
        } else {
            asistente.textoAviso = asistente.lienzo ? String(asistente.lienzo.mensaje) : "";
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    // One width for every step, wide enough for the longest title, so the
    // dialog does not jump as the title changes.
    width: 400 + leftPadding + rightPadding + 2 * Tema.aroFoco
    closePolicy: Popup.CloseOnEscape
    title: asistente.soloTurno ? "¿A qué turno pertenece?"
        : "Nueva carpeta · paso " + asistente.pasoVisible + " de " + asistente.totalPasos

    Column {
        width: parent.width
        spacing: Tema.espacio2

        Text {
            objectName: "preguntaAsistente"
            width: parent.width
            wrapMode: Text.WordWrap
            text: asistente.paso === 1 ? "¿Qué es?"
                : asistente.paso === 2 ? "¿Cómo se llama?"
                : asistente.paso === 3 && asistente.soloTurno
                    ? "Esta programación es de antes y no tiene turno. ¿De qué turno es?"
                : asistente.paso === 3 ? "¿A qué turno pertenece?"
                : "¿Empezar vacía o copiar otra carpeta?"
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamRenglon
            font.bold: true
        }

        RadioButton {
            objectName: "tipoTurno"
            visible: asistente.paso === 1
            text: "Programación de turno"
            checked: asistente.tipo === "turno"
            onClicked: asistente.tipo = "turno"
        }
        PistaAsistente {
            visible: asistente.paso === 1
            text: "Pide el turno. Al aplicar, decide quién va en cada estación."
        }
        RadioButton {
            objectName: "tipoOtra"
            visible: asistente.paso === 1
            text: "Otra (tablero, análisis…)"
            checked: asistente.tipo === "otra"
            onClicked: asistente.tipo = "otra"
        }
        PistaAsistente {
            visible: asistente.paso === 1
            text: "Sin turno. Se publica en Dashboards → Tarjetas con el bloque Mostrar en Tablero."
        }

        TextField {
            id: nombreProgramacion
            objectName: "nombreProgramacion"
            visible: asistente.paso === 2
            width: parent.width
            placeholderText: "p. ej. Turno B normal"
            onAccepted: asistente.siguiente()
        }

        ComboBox {
            id: turnoProgramacion
            objectName: "turnoProgramacion"
            visible: asistente.paso === 3
            width: parent.width
            model: asistente.listaTurnos
            currentIndex: -1
            displayText: currentIndex < 0 ? "Elegir…" : "Turno " + currentText
        }

        ComboBox {
            id: copiarProgramacion
            objectName: "copiarProgramacion"
            visible: asistente.paso === 4
            width: parent.width
            model: asistente.listaCopias
            textRole: "nombre"
            valueRole: "id"
        }

        Text {
            objectName: "avisoAsistente"
            width: parent.width
            visible: asistente.textoAviso !== ""
            wrapMode: Text.WordWrap
            text: asistente.textoAviso
            textFormat: Text.PlainText
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }

        Row {
            anchors.right: parent.right
            spacing: Tema.espacio2

            Button {
                objectName: "cancelarAsistente"
                text: "Cancelar"
                onClicked: asistente.close()
            }
            Button {
                objectName: "atrasAsistente"
                visible: !asistente.soloTurno && asistente.paso > 1
                text: "Atrás"
                onClicked: asistente.atras()
            }
            Button {
                objectName: "siguienteAsistente"
                highlighted: true
                text: asistente.soloTurno ? "Guardar" : asistente.paso === 4 ? "Crear" : "Siguiente"
                onClicked: asistente.siguiente()
            }
        }
    }

    component PistaAsistente: Text {
        width: parent.width
        leftPadding: Tema.rejilla * 7
        wrapMode: Text.WordWrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
}
