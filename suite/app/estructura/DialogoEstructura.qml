pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Every structure change but a new column: create a table, rename or drop a
// column, drop a table, relate a column to another table and undo that. The
// structure editor decides and speaks to the base. When the change would
// break something the system or a collector relies on, the editor answers
// with a warning first; the main button then reads "Sí, seguir" and only a
// second press makes the change. The dialog shows refusals and warnings only.
DialogoUlmavera {
    id: dialogo
    objectName: "dialogoEstructura"

    // The session's editor, unless a test hands its own.
    property var editor: Sesion.editor
    property var tablas: []
    property string modo: "crear"
    property string tabla: ""
    property string columna: ""
    property bool esperandoConfirmar: false
    property var destinos: []

    readonly property var tiposLlave: [
        { v: "serial", t: "Número que sube solo" },
        { v: "entero", t: "Número" },
        { v: "texto", t: "Texto" }
    ]
    readonly property string titulo: {
        switch (dialogo.modo) {
        case "crear":
            return "Crear tabla";
        case "renombrar":
            return "Renombrar " + dialogo.columna;
        case "quitarColumna":
            return "Quitar la columna " + dialogo.columna;
        case "quitarTabla":
            return "Quitar la tabla " + dialogo.rotuloDe(dialogo.tabla);
        case "conectar":
            return "Crear relación de " + dialogo.columna + " con otra tabla";
        default:
            return "Quitar la relación de " + dialogo.columna;
        }
    }
    readonly property alias textoAviso: lineaAviso.text

    function abrir(m: string, t: string, c: string): void {
        dialogo.modo = m;
        dialogo.tabla = t ?? "";
        dialogo.columna = c ?? "";
        dialogo.esperandoConfirmar = false;
        nombre.text = m === "renombrar" ? dialogo.columna : "";
        llave.text = "id";
        lineaAviso.text = "";
        const lista = [];
        for (const entrada of Array.from(dialogo.tablas ?? []))
            lista.push({ valor: entrada.clave, texto: entrada.rotulo ? entrada.rotulo : entrada.clave });
        dialogo.destinos = lista;
        destino.currentIndex = lista.length > 0 ? 0 : -1;
        dialogo.open();
    }

    // The key never changes; only what is shown of it.
    function rotuloDe(clave: string): string {
        for (const entrada of Array.from(dialogo.tablas ?? [])) {
            if (entrada.clave === clave)
                return entrada.rotulo ? entrada.rotulo : clave;
        }
        return clave;
    }

    function columnasDestino(): var {
        const clave = destino.currentIndex >= 0 && destino.currentIndex < dialogo.destinos.length
                      ? dialogo.destinos[destino.currentIndex].valor : "";
        for (const entrada of Array.from(dialogo.tablas ?? [])) {
            if (entrada.clave === clave)
                return Array.from(entrada.columnas ?? []).map(c => c.nombre);
        }
        return [];
    }

    function correr(confirmado: bool): void {
        const e = dialogo.editor;
        if (!e)
            return;
        let hecho = false;
        switch (dialogo.modo) {
        case "crear":
            hecho = e.crearTabla(nombre.text, llave.text, tipoLlave.currentValue);
            break;
        case "renombrar":
            hecho = e.renombrarColumna(dialogo.tabla, dialogo.columna, nombre.text, confirmado);
            break;
        case "quitarColumna":
            hecho = e.quitarColumna(dialogo.tabla, dialogo.columna, confirmado);
            break;
        case "quitarTabla":
            hecho = e.quitarTabla(dialogo.tabla, confirmado);
            break;
        case "conectar":
            hecho = e.conectar(dialogo.tabla, dialogo.columna, destino.currentValue ?? "", columnaDestino.currentText);
            break;
        default:
            hecho = e.desconectar(dialogo.tabla, dialogo.columna, confirmado);
            break;
        }
        if (hecho) {
            dialogo.close();
            return;
        }
        dialogo.esperandoConfirmar = e.pideConfirmar;
        lineaAviso.text = e.mensaje;
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 320 + leftPadding + rightPadding + 2 * Tema.aroFoco
    leftPadding: Tema.rejilla * 5
    rightPadding: Tema.rejilla * 5
    topPadding: Tema.rejilla * 5
    bottomPadding: Tema.rejilla * 5
    title: dialogo.titulo
    aviso: dialogo.esperandoConfirmar

    // The title names the table or column acted on: it wraps rather than
    // lose that name to an ellipsis.
    header: Label {
        objectName: "tituloDialogo"
        text: dialogo.title
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTituloDialogo
        font.bold: true
        topPadding: Tema.rejilla * 6
        leftPadding: Tema.rejilla * 6
        rightPadding: Tema.rejilla * 6
        bottomPadding: 0
    }

    Column {
        spacing: Tema.espacio2

        Text {
            objectName: "etiquetaNombreEstructura"
            visible: dialogo.modo === "crear" || dialogo.modo === "renombrar"
            text: dialogo.modo === "crear" ? "Nombre de la tabla" : "Nombre nuevo"
            textFormat: Text.PlainText
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        CampoUlmavera {
            id: nombre
            objectName: "nombreEstructura"
            width: 320
            visible: dialogo.modo === "crear" || dialogo.modo === "renombrar"
            placeholderText: "minúsculas, números y _"
        }
        // Two halves of the row would cut "Número que sube solo": the type
        // box takes what its longest choice needs and the key the rest.
        Row {
            visible: dialogo.modo === "crear"
            spacing: Tema.espacio2

            CampoUlmavera {
                id: llave
                objectName: "llaveEstructura"
                width: 320 - Tema.espacio2 - tipoLlave.width
                font.pixelSize: Tema.tamMinimo
                placeholderText: "Llave (p. ej. id)"
            }
            // Not reset on opening: the key type chosen last time stays.
            ComboBox {
                id: tipoLlave
                objectName: "tipoLlaveEstructura"
                width: Math.ceil(medidaTipo.advanceWidth) + tipoLlave.leftPadding + tipoLlave.rightPadding + Tema.espacio1
                height: llave.height
                leftPadding: Tema.espacio2
                font.pixelSize: Tema.tamAtajo
                model: dialogo.tiposLlave
                textRole: "t"
                valueRole: "v"

                TextMetrics {
                    id: medidaTipo
                    font: tipoLlave.font
                    text: "Número que sube solo"
                }
            }
        }
        Text {
            visible: dialogo.modo === "conectar"
            text: "¿Con qué tabla y columna?"
            textFormat: Text.PlainText
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        ComboBox {
            id: destino
            objectName: "tablaDestinoEstructura"
            width: 320
            visible: dialogo.modo === "conectar"
            model: dialogo.destinos
            textRole: "texto"
            valueRole: "valor"
        }
        ComboBox {
            id: columnaDestino
            objectName: "columnaDestinoEstructura"
            width: 320
            visible: dialogo.modo === "conectar"
            // Read again whenever another table is chosen.
            model: dialogo.columnasDestino()
        }
        Text {
            id: lineaAviso
            objectName: "avisoEstructura"
            width: 320
            visible: lineaAviso.text !== ""
            // The base's own words may quote names someone typed.
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Row {
            anchors.right: parent.right
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "cancelarEstructura"
                text: "Cancelar"
                onClicked: dialogo.close()
            }
            BotonHerramienta {
                objectName: "hacerEstructura"
                tipo: "primario"
                text: dialogo.esperandoConfirmar ? "Sí, seguir" : "Aceptar"
                onClicked: dialogo.correr(dialogo.esperandoConfirmar)
            }
        }
    }
}
