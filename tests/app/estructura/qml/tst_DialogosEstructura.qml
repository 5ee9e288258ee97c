import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The structure dialog and "Agregar columna" against stand-ins of the editor
// and of the sheet that record every call and answer from a script.
Rectangle {
    id: raiz
    width: 900
    height: 640
    color: Tema.fondo

    readonly property var tablasMuestra: [
        { clave: "scada.linea", rotulo: "Líneas", columnas: [{ nombre: "id" }, { nombre: "nombre" }] },
        { clave: "scada.paro", rotulo: "", columnas: [{ nombre: "id" }, { nombre: "motivo" }, { nombre: "inicio" }] },
        { clave: "scada.x", rotulo: "<b>x</b><img src=\"http://192.0.2.1/a.png\">", columnas: [] }
    ]

    // Each call takes the next answer ({ ok, pide, mensaje }); none left: done.
    component EditorFalso: QtObject {
        property string mensaje: ""
        property bool pideConfirmar: false
        property var llamadas: []
        property var respuestas: []

        function responder(nombre: string, argumentos: var): bool {
            llamadas.push([nombre].concat(argumentos));
            const r = respuestas.length > 0 ? respuestas.shift() : { ok: true, mensaje: "Hecho" };
            mensaje = r.mensaje ?? "";
            pideConfirmar = r.pide === true;
            return r.ok === true;
        }
        function crearTabla(nombre: string, pk: string, tipoPk: string): bool {
            return responder("crearTabla", [nombre, pk, tipoPk]);
        }
        function renombrarColumna(tabla: string, de: string, a: string, confirmado: bool): bool {
            return responder("renombrarColumna", [tabla, de, a, confirmado]);
        }
        function quitarColumna(tabla: string, columna: string, confirmado: bool): bool {
            return responder("quitarColumna", [tabla, columna, confirmado]);
        }
        function quitarTabla(tabla: string, confirmado: bool): bool {
            return responder("quitarTabla", [tabla, confirmado]);
        }
        function conectar(tabla: string, columna: string, destino: string, columnaDestino: string): bool {
            return responder("conectar", [tabla, columna, destino, columnaDestino]);
        }
        function desconectar(tabla: string, columna: string, confirmado: bool): bool {
            return responder("desconectar", [tabla, columna, confirmado]);
        }
    }
    component HojaFalsa: QtObject {
        property string mensaje: ""
        property bool mensajeEsError: false
        property bool acepta: false
        property var llamadas: []

        function agregarColumna(nombre: string, tipo: string): bool {
            llamadas.push([nombre, tipo]);
            if (acepta) {
                mensaje = "Columna " + nombre + " agregada";
                mensajeEsError = false;
                return true;
            }
            mensaje = "Usa minúsculas, números y _";
            mensajeEsError = true;
            return false;
        }
    }

    Component {
        id: fabricaEditor
        EditorFalso {}
    }
    Component {
        id: fabricaHoja
        HojaFalsa {}
    }
    Component {
        id: fabricaDialogo
        DialogoEstructura {
            tablas: raiz.tablasMuestra
        }
    }
    Component {
        id: fabricaColumna
        DialogoColumna {
            anchors.centerIn: parent
        }
    }

    TestCase {
        id: caso
        name: "DialogosEstructura"
        when: windowShown

        function buscar(item, nombre) {
            if (!item)
                return null;
            if (item.objectName === nombre)
                return item;
            const hijos = item.children || [];
            for (let i = 0; i < hijos.length; ++i) {
                const r = buscar(hijos[i], nombre);
                if (r)
                    return r;
            }
            return null;
        }
        function enVentana(nombre) {
            return buscar(raiz.Window.window.contentItem, nombre);
        }
        // The open dialog as it stands, checked in every theme.
        function revisarEnTemas(d, nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, d.contentItem.parent, nombre, tema);
            Tema.nombre = "negro";
        }

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function dialogo(respuestas) {
            const e = createTemporaryObject(fabricaEditor, caso, { respuestas: respuestas ?? [] });
            const d = createTemporaryObject(fabricaDialogo, raiz, { editor: e });
            return { d: d, e: e };
        }
        function abierto(d, modo, tabla, columna) {
            d.abrir(modo, tabla, columna);
            tryCompare(d, "opened", true);
        }

        function test_titulos_data() {
            return [
                { tag: "crear", modo: "crear", tabla: "", columna: "", titulo: "Crear tabla", nombre: true, etiqueta: "Nombre de la tabla" },
                { tag: "renombrar", modo: "renombrar", tabla: "scada.trabajador", columna: "nombre", titulo: "Renombrar nombre", nombre: true, etiqueta: "Nombre nuevo" },
                { tag: "quitar columna", modo: "quitarColumna", tabla: "scada.paro", columna: "motivo", titulo: "Quitar la columna motivo", nombre: false },
                { tag: "quitar tabla con rótulo", modo: "quitarTabla", tabla: "scada.linea", columna: "", titulo: "Quitar la tabla Líneas", nombre: false },
                { tag: "quitar tabla sin rótulo", modo: "quitarTabla", tabla: "scada.paro", columna: "", titulo: "Quitar la tabla scada.paro", nombre: false },
                { tag: "quitar tabla ajena a la lista", modo: "quitarTabla", tabla: "pi.e1", columna: "", titulo: "Quitar la tabla pi.e1", nombre: false },
                { tag: "quitar tabla marcada", modo: "quitarTabla", tabla: "scada.x", columna: "", titulo: "Quitar la tabla <b>x</b><img src=\"http://192.0.2.1/a.png\">", nombre: false },
                { tag: "conectar", modo: "conectar", tabla: "scada.paro", columna: "linea", titulo: "Crear relación de linea con otra tabla", nombre: false },
                { tag: "desconectar", modo: "desconectar", tabla: "scada.paro", columna: "linea", titulo: "Quitar la relación de linea", nombre: false },
                { tag: "otro modo", modo: "otro", tabla: "scada.paro", columna: "linea", titulo: "Quitar la relación de linea", nombre: false }
            ];
        }
        function test_titulos(fila) {
            const { d } = dialogo();
            abierto(d, fila.modo, fila.tabla, fila.columna);
            compare(d.title, fila.titulo);
            const titulo = enVentana("tituloDialogo");
            compare(titulo.text, fila.titulo);
            compare(titulo.textFormat, Text.PlainText);
            // The name acted on is never lost to an ellipsis.
            verify(!titulo.truncated);
            verify(titulo.contentWidth <= titulo.width);
            compare(enVentana("nombreEstructura").visible, fila.nombre);
            compare(enVentana("etiquetaNombreEstructura").visible, fila.nombre);
            if (fila.nombre)
                compare(enVentana("etiquetaNombreEstructura").text, fila.etiqueta);
            compare(enVentana("nombreEstructura").text, fila.modo === "renombrar" ? fila.columna : "");
            compare(enVentana("llaveEstructura").visible, fila.modo === "crear");
            compare(enVentana("tablaDestinoEstructura").visible, fila.modo === "conectar");
            compare(enVentana("hacerEstructura").text, "Aceptar");
            verify(!enVentana("avisoEstructura").visible);
            compare(d.background.border.color, Tema.gris);
            compare(d.leftPadding, Tema.rejilla * 5);
            compare(d.topPadding, Tema.rejilla * 5);
        }

        // The editor warns first; "Sí, seguir" repeats the call confirmed.
        function test_avisoYConfirmacion_data() {
            return [
                { tag: "quitar tabla", modo: "quitarTabla", tabla: "scada.paro", columna: "",
                  llamada: ["quitarTabla", "scada.paro"],
                  aviso: "Las Raspberry pi_e1, pi_e2 escriben en esta tabla y dejarían de escribir. ¿Quitarla de todos modos?" },
                { tag: "renombrar", modo: "renombrar", tabla: "scada.trabajador", columna: "nombre", nuevo: "nombre_completo",
                  llamada: ["renombrarColumna", "scada.trabajador", "nombre", "nombre_completo"],
                  aviso: "La TV usa scada.trabajador.nombre para el nombre de la tarjeta. ¿Renombrarla de todos modos?" },
                { tag: "quitar columna", modo: "quitarColumna", tabla: "ulmavera.estacion", columna: "ultimo_latido",
                  llamada: ["quitarColumna", "ulmavera.estacion", "ultimo_latido"], aviso: "Aviso" },
                { tag: "desconectar", modo: "desconectar", tabla: "scada.paro", columna: "linea",
                  llamada: ["desconectar", "scada.paro", "linea"], aviso: "Aviso" }
            ];
        }
        function test_avisoYConfirmacion(fila) {
            const { d, e } = dialogo([{ ok: false, pide: true, mensaje: fila.aviso }, { ok: true, mensaje: "Hecho" }]);
            abierto(d, fila.modo, fila.tabla, fila.columna);
            if (fila.nuevo)
                enVentana("nombreEstructura").text = fila.nuevo;
            const hacer = enVentana("hacerEstructura");
            mouseClick(hacer);
            compare(e.llamadas, [fila.llamada.concat([false])]);
            verify(d.esperandoConfirmar);
            compare(d.background.border.color, Tema.ambar);
            compare(hacer.text, "Sí, seguir");
            const aviso = enVentana("avisoEstructura");
            verify(aviso.visible);
            compare(aviso.text, fila.aviso);
            compare(aviso.color, Tema.ambar);
            verify(d.opened);
            revisarEnTemas(d, "dialogoEstructura_aviso_" + fila.modo);
            mouseClick(hacer);
            compare(e.llamadas, [fila.llamada.concat([false]), fila.llamada.concat([true])]);
            tryCompare(d, "visible", false);
        }

        // A refusal after confirming leaves the dialog open with the message,
        // grey again and asking for a fresh "Aceptar".
        function test_fallaTrasConfirmar() {
            const { d, e } = dialogo([
                { ok: false, pide: true, mensaje: "La Raspberry pi_e1 escribe en esta tabla y dejaría de escribir. ¿Quitarla de todos modos?" },
                { ok: false, pide: false, mensaje: "Sin conexión a la base" }
            ]);
            abierto(d, "quitarTabla", "scada.paro", "");
            const hacer = enVentana("hacerEstructura");
            mouseClick(hacer);
            mouseClick(hacer);
            compare(e.llamadas[1], ["quitarTabla", "scada.paro", true]);
            verify(d.opened);
            verify(!d.esperandoConfirmar);
            compare(d.background.border.color, Tema.gris);
            compare(hacer.text, "Aceptar");
            compare(enVentana("avisoEstructura").text, "Sin conexión a la base");
        }

        function test_cancelarTrasAvisoYReabrir() {
            const { d, e } = dialogo([{ ok: false, pide: true, mensaje: "¿Quitarla de todos modos?" }]);
            abierto(d, "quitarColumna", "scada.paro", "motivo");
            mouseClick(enVentana("hacerEstructura"));
            verify(d.esperandoConfirmar);
            mouseClick(enVentana("cancelarEstructura"));
            tryCompare(d, "visible", false);
            compare(e.llamadas.length, 1);
            abierto(d, "quitarColumna", "scada.paro", "motivo");
            verify(!d.esperandoConfirmar);
            compare(enVentana("hacerEstructura").text, "Aceptar");
            compare(d.background.border.color, Tema.gris);
            verify(!enVentana("avisoEstructura").visible);
        }

        // A refusal without a warning stays in the line, the button unchanged.
        function test_rechazoSinAviso() {
            const { d, e } = dialogo([{ ok: false, pide: false, mensaje: "Usa minúsculas, números y _" }]);
            abierto(d, "crear", "", "");
            enVentana("nombreEstructura").text = "Ventas";
            mouseClick(enVentana("hacerEstructura"));
            compare(e.llamadas, [["crearTabla", "Ventas", "id", "serial"]]);
            verify(d.opened);
            compare(enVentana("avisoEstructura").text, "Usa minúsculas, números y _");
            compare(enVentana("hacerEstructura").text, "Aceptar");
        }

        // The key type chosen stays for the next opening; the rest starts over.
        function test_tipoDeLlaveSeQueda() {
            const { d, e } = dialogo([{ ok: true }, { ok: true }]);
            abierto(d, "crear", "", "");
            const tipo = enVentana("tipoLlaveEstructura");
            compare(tipo.currentText, "Número que sube solo");
            compare(tipo.count, 3);
            compare(enVentana("llaveEstructura").text, "id");
            enVentana("nombreEstructura").text = "pedidos";
            enVentana("llaveEstructura").text = "folio";
            tipo.currentIndex = 2;
            mouseClick(enVentana("hacerEstructura"));
            compare(e.llamadas[0], ["crearTabla", "pedidos", "folio", "texto"]);
            tryCompare(d, "visible", false);
            abierto(d, "crear", "", "");
            compare(enVentana("nombreEstructura").text, "");
            compare(enVentana("llaveEstructura").text, "id");
            compare(enVentana("tipoLlaveEstructura").currentText, "Texto");
            enVentana("nombreEstructura").text = "ventas";
            mouseClick(enVentana("hacerEstructura"));
            compare(e.llamadas[1], ["crearTabla", "ventas", "id", "texto"]);
        }

        function test_conectar() {
            const { d, e } = dialogo([{ ok: true }]);
            abierto(d, "conectar", "scada.paro", "linea");
            const tabla = enVentana("tablaDestinoEstructura");
            const columna = enVentana("columnaDestinoEstructura");
            compare(tabla.count, 3);
            compare(tabla.currentIndex, 0);
            compare(tabla.currentText, "Líneas");
            compare(tabla.currentValue, "scada.linea");
            compare(d.columnasDestino(), ["id", "nombre"]);
            compare(columna.count, 2);
            tabla.currentIndex = 1;
            compare(tabla.currentText, "scada.paro");
            compare(d.columnasDestino(), ["id", "motivo", "inicio"]);
            compare(columna.count, 3);
            // A name with markup reads as typed, never rendered.
            tabla.currentIndex = 2;
            compare(tabla.currentText, "<b>x</b><img src=\"http://192.0.2.1/a.png\">");
            // Shown by the box as plain text, which never renders markup.
            compare(tabla.contentItem.text, tabla.currentText);
            compare(tabla.contentItem.textFormat, Text.PlainText);
            compare(columna.count, 0);
            tabla.currentIndex = 1;
            columna.currentIndex = 1;
            revisarEnTemas(d, "dialogoEstructura_conectar");
            mouseClick(enVentana("hacerEstructura"));
            compare(e.llamadas, [["conectar", "scada.paro", "linea", "scada.paro", "motivo"]]);
            tryCompare(d, "visible", false);
        }

        function test_conectarSinTablas() {
            const e = createTemporaryObject(fabricaEditor, caso, {
                respuestas: [{ ok: false, mensaje: "Usa minúsculas, números y _" }]
            });
            const d = createTemporaryObject(fabricaDialogo, raiz, { editor: e, tablas: [] });
            abierto(d, "conectar", "scada.paro", "linea");
            compare(enVentana("tablaDestinoEstructura").count, 0);
            compare(enVentana("columnaDestinoEstructura").count, 0);
            compare(d.columnasDestino(), []);
            mouseClick(enVentana("hacerEstructura"));
            compare(e.llamadas, [["conectar", "scada.paro", "linea", "", ""]]);
            compare(enVentana("avisoEstructura").text, "Usa minúsculas, números y _");
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const { d } = dialogo();
            abierto(d, "crear", "", "");
            Revision.revisar(caso, revision, Tema, d.contentItem.parent, "dialogoEstructura_crear", fila.tema);
        }

        // "Agregar columna": the name starts empty each time, the type stays,
        // the sheet's error shows at once and after a refusal.
        function test_columna() {
            const hoja = createTemporaryObject(fabricaHoja, caso, { mensaje: "Guarda los cambios antes de filtrar", mensajeEsError: true });
            const d = createTemporaryObject(fabricaColumna, raiz, { hoja: hoja });
            d.open();
            tryCompare(d, "opened", true);
            compare(d.title, "Agregar columna");
            compare(d.width, 320);
            const nombre = enVentana("nombreColumnaNueva");
            const tipo = enVentana("tipoColumnaNueva");
            const aviso = enVentana("avisoColumna");
            verify(nombre.activeFocus);
            compare(tipo.currentText, "Texto");
            compare(tipo.count, 5);
            verify(aviso.visible);
            compare(aviso.text, "Guarda los cambios antes de filtrar");
            revisarEnTemas(d, "dialogoColumna");
            nombre.text = "Peso";
            tipo.currentIndex = 2;
            mouseClick(enVentana("agregarColumna"));
            compare(hoja.llamadas, [["Peso", "flotante"]]);
            verify(d.opened);
            compare(aviso.text, "Usa minúsculas, números y _");
            hoja.acepta = true;
            nombre.text = "peso";
            mouseClick(enVentana("agregarColumna"));
            compare(hoja.llamadas[1], ["peso", "flotante"]);
            tryCompare(d, "visible", false);
            // A success is no error: the line stays empty.
            verify(!aviso.visible);
            d.open();
            tryCompare(d, "opened", true);
            compare(nombre.text, "");
            compare(tipo.currentText, "Flotante");
            // The standard Cancel closes without a call.
            d.footer.standardButton(Dialog.Cancel).clicked();
            tryCompare(d, "visible", false);
            compare(hoja.llamadas.length, 2);
        }
    }
}
