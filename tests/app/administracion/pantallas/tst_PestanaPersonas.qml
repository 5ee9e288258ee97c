import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The people tab with the real people sheet and accounts model, opened by a
// real administrator: headers, the chosen person in both halves, range copy,
// the editor, the "+" row and the maintenance box.
Rectangle {
    id: raiz
    width: 1400
    height: 700
    color: Tema.fondo

    Component {
        id: fabricaEstado
        EstadoAd {}
    }
    Component {
        id: fabricaPestana
        PestanaPersonas {
            width: 1360
            height: 640
        }
    }
    // What the clipboard holds, read by pasting it.
    TextEdit {
        id: lector
        visible: false
        textFormat: TextEdit.PlainText
    }

    TestCase {
        id: caso
        name: "PestanaPersonas"
        when: windowShown

        function init() {
            raiz.width = 1400;
            raiz.height = 700;
            failOnWarning(/.?/);
            verify(entorno.reiniciar(), entorno.error);
        }

        function armar(propiedades) {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const p = Object.assign({ estado: estado, hoja: entorno.personas, cuentas: entorno.cuentas }, propiedades ?? {});
            const t = createTemporaryObject(fabricaPestana, raiz, p);
            Revision.dibujado(caso, revision, t);
            return { t: t, estado: estado };
        }
        function teclear(texto) {
            for (const letra of texto)
                keyClick(letra);
        }
        function hallar(o, nombre) {
            const h = findChild(o, nombre);
            verify(h, nombre);
            return h;
        }
        function filaDe(t, id) {
            for (let f = 0; f < t.hoja.rowCount(); ++f) {
                if (t.idDeFila(f) === String(id))
                    return f;
            }
            return -1;
        }
        function columnaDe(t, nombre) {
            return t.columnasHoja.findIndex(c => c.nombre === nombre);
        }
        function celda(t, fila, columna) {
            return hallar(t, "celda_" + fila + "_" + columna);
        }
        function portapapeles() {
            lector.text = "";
            lector.paste();
            return lector.text;
        }
        function ponerEnPortapapeles(texto) {
            lector.text = texto;
            lector.selectAll();
            lector.copy();
        }

        function test_subtitulos_data() {
            return [
                { tag: "id", columna: "id", texto: "No. empleado · obligatoria" },
                { tag: "nombre", columna: "nombre", texto: "obligatoria" },
                { tag: "departamento", columna: "departamento", texto: "obligatoria · solo Ad" },
                { tag: "usuario", columna: "usuario", texto: "solo Ad" },
                { tag: "foto", columna: "foto", texto: "" },
                { tag: "mantenimiento", columna: "Mantenimiento", texto: "solo Ad" }
            ];
        }
        function test_subtitulos(fila) {
            const a = armar();
            compare(hallar(a.t, "subEncabezado_" + fila.columna).text, fila.texto);
        }

        function test_subtitulo_data() {
            return [
                { tag: "solo lectura", c: { nombre: "x", editable: false, soloAd: false }, texto: "solo lectura" },
                { tag: "obligatoria y solo lectura", c: { nombre: "nombre", editable: false }, texto: "obligatoria · solo lectura" },
                { tag: "solo Ad gana", c: { nombre: "x", editable: false, soloAd: true }, texto: "solo Ad" },
                { tag: "nada", c: { nombre: "x", editable: true }, texto: "" }
            ];
        }
        function test_subtitulo(fila) {
            const a = armar();
            compare(a.t.subtitulo(fila.c), fila.texto);
            compare(a.t.columna(-1), {});
            compare(a.t.columna(999), {});
        }

        // Without rows the table has no content width: the headers still
        // show, each at its width.
        function test_directorio_vacio() {
            const vacia = entorno.hojaVacia();
            verify(vacia);
            compare(vacia.rowCount(), 0);
            const a = armar({ hoja: vacia });
            const anchos = { id: 150, nombre: 150, foto: 56, foto_tipo: 76, rol: 84 };
            let suma = 0;
            for (let i = 0; i < a.t.columnasHoja.length; ++i) {
                const nombre = a.t.columnasHoja[i].nombre;
                compare(a.t.anchoColumna(i), anchos[nombre] ?? 112, nombre);
                const sub = hallar(a.t, "subEncabezado_" + nombre);
                verify(sub.visible);
                compare(sub.parent.parent.width, anchos[nombre] ?? 112);
                suma += anchos[nombre] ?? 112;
            }
            compare(a.t.anchoDeLasColumnas(), suma);
            compare(a.t.tabla.width, suma);
            verify(hallar(a.t, "subEncabezado_Mantenimiento").visible);
            compare(hallar(a.t, "encabezadoPersonas").width, suma);
        }

        // A directory longer than the tab: the first drawing makes the cells
        // of ten rows, not of the whole tab, and the rest follow in the turns
        // after, until the tab is full.
        function test_filasEnPasos() {
            entorno.consultar("INSERT INTO scada.trabajador (id, nombre) "
                              + "SELECT 80000 + i, format('Paso %s', i) FROM generate_series(1, 30) i");
            try {
                verify(entorno.reiniciar(), entorno.error);
                const estado = createTemporaryObject(fabricaEstado, caso);
                const t = createTemporaryObject(fabricaPestana, raiz, { estado: estado, hoja: entorno.personas,
                                                                        cuentas: entorno.cuentas });
                verify(t.hoja.rowCount() > 30);
                compare(t.altoTabla, 10 * 30 + 2);
                tryCompare(t, "altoTabla", t.height - 200);
                tryVerify(() => t.tablaLlena());
                verify(t.tabla.bottomRow >= 13);
            } finally {
                entorno.consultar("DELETE FROM scada.trabajador WHERE id > 80000");
            }
        }

        // In a tab too narrow for every column the header scrolls sideways
        // with the table, so each name stays over its cells.
        function test_encabezado_sigue_a_la_tabla() {
            const a = armar({ width: 700 });
            const tabla = a.t.tabla;
            verify(tabla.contentWidth > tabla.width);
            const encabezado = hallar(a.t, "encabezadoPersonas");
            const sub = hallar(a.t, "subEncabezado_nombre");
            const x0 = sub.mapToItem(a.t, 0, 0).x;
            tabla.contentX = 100;
            compare(encabezado.contentX, 100);
            compare(sub.mapToItem(a.t, 0, 0).x, x0 - 100);
            const celdaNombre = celda(a.t, 0, columnaDe(a.t, "nombre"));
            compare(celdaNombre.mapToItem(a.t, 0, 0).x, sub.parent.parent.mapToItem(a.t, 0, 0).x);
        }

        // A read of the directory held up by another session's lock says why
        // on the tab, whether it was opened during the hold (nothing to show)
        // or before it (its rows stay): without a word, an empty table read
        // as a plant without people. The next read that goes through takes
        // the words away.
        function test_tablaOcupada_data() {
            return [{ tag: "abierta durante", antes: false }, { tag: "abierta antes", antes: true }];
        }
        function test_tablaOcupada(fila) {
            const hoja = fila.antes ? entorno.personas : entorno.hojaSinAbrir();
            const filas = hoja.rowCount();
            verify(fila.antes ? filas > 0 : filas === 0);
            verify(entorno.ocupar("scada.trabajador"));
            const cuentas = entorno.cuentasAparte();
            // At the plant's smallest screen, where the layout check sees the whole tab.
            raiz.width = 1280;
            raiz.height = 760;
            const a = armar({ hoja: hoja, cuentas: cuentas });
            a.t.width = 1280 - 20;
            a.t.height = 760 - 20;
            const mensaje = hallar(a.t, "mensajePersonas");
            const avisoCuentas = hallar(a.t, "avisoCuentas");
            tryVerify(() => !cuentas.leyendo && !hoja.cargando && (fila.antes || hoja.mensaje !== "" || hoja.tabla !== ""),
                      40000);
            const ocupada = "La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de nuevo "
                          + "en un momento";
            if (fila.antes) {
                compare(mensaje.visible, false);
                compare(avisoCuentas.visible, true);
                compare(avisoCuentas.text, ocupada);
            } else {
                compare(mensaje.visible, true);
                compare(mensaje.text, ocupada);
                compare(mensaje.color, Tema.ambar);
            }
            compare(hoja.rowCount(), filas);
            for (const f of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, a.t, "ad_personas_ocupada_" + (fila.antes ? "antes" : "durante"),
                                 f.tema);
            entorno.desocupar();
            // Going back to the tab, or the next account action, reads both again.
            cuentas.actualizar();
            if (!fila.antes)
                hoja.abrir("scada.trabajador");
            tryVerify(() => !cuentas.leyendo && !hoja.cargando, 40000);
            compare(mensaje.visible, false);
            compare(avisoCuentas.visible, false);
            verify(hoja.rowCount() > 0);
        }

        // While the first read of an accounts model made as the session makes
        // it waits for another session's lock, no row is said to lack an
        // account, in any theme; the read that comes puts each one's text.
        function test_leyendo() {
            verify(entorno.ocupar("ulmavera.departamento"));
            const cuentas = entorno.cuentasAparte();
            const a = armar({ cuentas: cuentas });
            verify(cuentas.leyendo);
            const texto = hallar(hallar(a.t, "cuenta_1"), "textoCuenta");
            compare(texto.text, "leyendo…");
            compare(texto.color, Tema.textoTenue);
            compare(hallar(a.t, "mantenimiento_7").enabled, false);
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, a.t, "ad_personas_leyendo", fila.tema);
            entorno.desocupar();
            tryCompare(cuentas, "leyendo", false, 20000);
            compare(texto.text, "sin cuenta");
            compare(hallar(hallar(a.t, "cuenta_6"), "textoCuenta").text, "por estrenar");
            compare(hallar(a.t, "mantenimiento_7").checked, true);
        }

        function test_textos_de_cuenta_data() {
            return [
                { tag: "sin cuenta", id: 1, texto: "sin cuenta", tenue: true, activa: false, marcada: false },
                // The accent background of the chosen row leaves the dimmest text unreadable.
                { tag: "sin cuenta, elegida", id: 1, elegida: true, texto: "sin cuenta", color: "texto", activa: false,
                  marcada: false },
                { tag: "por estrenar", id: 6, texto: "por estrenar", tenue: false, activa: true, marcada: false },
                { tag: "con cuenta", id: 7, texto: "oto · Producción", tenue: false, activa: true, marcada: true }
            ];
        }
        function test_textos_de_cuenta(fila) {
            const a = armar();
            if (fila.elegida)
                a.estado.personaId = fila.id;
            const cuenta = hallar(a.t, "cuenta_" + fila.id);
            const texto = hallar(cuenta, "textoCuenta");
            const esperado = fila.id === 7
                ? entorno.consultar("SELECT usuario || ' · ' || departamento FROM scada.trabajador WHERE id = 7")
                : fila.texto;
            compare(texto.text, esperado);
            compare(texto.color, Tema[fila.color ?? (fila.tenue ? "textoTenue" : "textoFuerte")]);
            const caja = hallar(cuenta, "mantenimiento_" + fila.id);
            compare(caja.enabled, fila.activa);
            compare(caja.checked, fila.marcada);
        }

        // Names with markup stay text in the cells and the account list.
        function test_marcado_como_texto() {
            const a = armar();
            const f = filaDe(a.t, 2);
            verify(f >= 0);
            const t = hallar(celda(a.t, f, columnaDe(a.t, "nombre")).parent, "textoCelda");
            compare(t.textFormat, Text.PlainText);
            compare(t.text, "<b>Negrita</b><img src=\"http://127.0.0.1:9/x.png\">");
        }

        function test_elegir_data() {
            return [
                { tag: "celda", donde: "celda", id: 6 },
                { tag: "texto de cuenta", donde: "cuenta", id: 6 },
                { tag: "cuenta con Enter", donde: "tecla", id: 7 }
            ];
        }
        function test_elegir(fila) {
            const a = armar();
            const f = filaDe(a.t, fila.id);
            if (fila.donde === "celda") {
                mouseClick(celda(a.t, f, columnaDe(a.t, "nombre")));
            } else if (fila.donde === "cuenta") {
                mouseClick(hallar(a.t, "cuenta_" + fila.id), 30, 15);
            } else {
                hallar(a.t, "cuenta_" + fila.id).forceActiveFocus();
                keyClick(Qt.Key_Return);
            }
            compare(a.estado.personaId, fila.id);
            // Marked in both halves, and nowhere else.
            for (let c = 0; c < a.t.columnasHoja.length; ++c)
                verify(celda(a.t, f, c).elegida);
            verify(hallar(a.t, "cuenta_" + fila.id).elegida);
            verify(!hallar(a.t, "cuenta_1").elegida);
            verify(!celda(a.t, filaDe(a.t, 1), 0).elegida);
            // A read-only column steps up a shade on the tinted chosen row, to stay readable.
            const soloLectura = columnaDe(a.t, "departamento");
            compare(hallar(celda(a.t, f, soloLectura).parent, "textoCelda").color, Tema.texto);
            compare(hallar(celda(a.t, filaDe(a.t, 1), soloLectura).parent, "textoCelda").color, Tema.textoTenue);
        }

        function test_copiar_rango() {
            const a = armar();
            const c0 = columnaDe(a.t, "id");
            const desde = celda(a.t, 0, c0);
            const hasta = celda(a.t, 2, c0 + 1);
            const inicio = desde.mapToItem(a.t, desde.width / 2, desde.height / 2);
            const fin = hasta.mapToItem(a.t, hasta.width / 2, hasta.height / 2);
            mousePress(a.t, inicio.x, inicio.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(a.t, inicio.x + (fin.x - inicio.x) * i / 10, inicio.y + (fin.y - inicio.y) * i / 10);
            mouseRelease(a.t, fin.x, fin.y);
            compare([a.t.anclaFila, a.t.anclaColumna, a.t.finFila, a.t.finColumna], [0, c0, 2, c0 + 1]);
            ponerEnPortapapeles("antes");
            keyClick("c", Qt.ControlModifier);
            const esperado = a.t.hoja.copiarRango(0, c0, 2, c0 + 1);
            compare(esperado.split("\n").filter(l => l !== "").length, 3);
            compare(portapapeles(), esperado);

            // With an editor open, Ctrl+C is the editor's own.
            ponerEnPortapapeles("antes");
            mouseDoubleClickSequence(celda(a.t, 1, columnaDe(a.t, "nombre")));
            verify(a.t.enEdicion);
            keyClick("c", Qt.ControlModifier);
            verify(portapapeles() !== esperado);
            keyClick(Qt.Key_Escape);
            verify(!a.t.enEdicion);
            verify(!a.t.hoja.hayCambios);
        }

        function test_doble_clic_data() {
            return [
                { tag: "nombre", columna: "nombre", edita: true },
                { tag: "departamento", columna: "departamento", edita: false },
                { tag: "usuario", columna: "usuario", edita: false },
                { tag: "foto", columna: "foto", edita: false }
            ];
        }
        function test_doble_clic(fila) {
            const a = armar();
            const c = celda(a.t, filaDe(a.t, 1), columnaDe(a.t, fila.columna));
            mouseDoubleClickSequence(c);
            compare(a.t.enEdicion, fila.edita);
            compare(c.editando, fila.edita);
            if (fila.edita)
                keyClick(Qt.Key_Escape);
        }

        // Enter hands the text over; a refused value keeps the editor open.
        function test_editor_data() {
            return [
                { tag: "nombre", columna: "nombre", texto: "Ana Luisa", abierto: false },
                { tag: "id no numérico", columna: "id", texto: "uno", abierto: true }
            ];
        }
        function test_editor(fila) {
            const a = armar();
            const f = filaDe(a.t, 1);
            const c = celda(a.t, f, columnaDe(a.t, fila.columna));
            mouseDoubleClickSequence(c);
            verify(a.t.enEdicion);
            keySequence("ctrl+a");
            teclear(fila.texto);
            keyClick(Qt.Key_Return);
            compare(a.t.enEdicion, fila.abierto);
            if (fila.abierto) {
                const m = hallar(a.t, "mensajePersonas");
                verify(m.visible);
                compare(m.color, Tema.ambar);
                keyClick(Qt.Key_Escape);
            } else {
                verify(a.t.hoja.hayCambios);
                a.t.hoja.deshacer();
            }
        }

        function test_renglon_nuevo() {
            const a = armar({ height: 330 });
            const t = a.t.tabla;
            verify(t.height < t.contentHeight, "la tabla cabe entera");
            const filas = a.t.hoja.rowCount();
            const mas = hallar(a.t, "renglonNuevoPersona");
            verify(mas.visible);
            mouseClick(mas, 40, 15);
            compare(a.t.hoja.rowCount(), filas + 1);
            tryCompare(t, "contentY", Math.max(0, t.contentHeight - t.height));
            // The new row has no employee number: no person, no account.
            compare(a.t.idDeFila(filas), "");
            tryVerify(() => findChild(a.t, "cuenta_") !== null);
            const nueva = findChild(a.t, "cuenta_");
            compare(hallar(nueva, "textoCuenta").text, "sin cuenta");
            verify(!hallar(nueva, "mantenimiento_").enabled);
            mouseClick(nueva, 30, 15);
            compare(a.estado.personaId, -1);
            a.t.hoja.deshacer();
        }

        // Only an id that is exactly a whole number chooses a person.
        function test_elegirPorId_data() {
            return [
                { tag: "id", texto: "4", elegida: 4 },
                { tag: "con blancos", texto: " 4 ", elegida: 4 },
                { tag: "letras detrás", texto: "4abc", elegida: -1 },
                { tag: "exponente", texto: "4e0", elegida: -1 },
                { tag: "decimal", texto: "4.0", elegida: -1 },
                { tag: "vacío", texto: "", elegida: -1 }
            ];
        }
        function test_elegirPorId(fila) {
            const a = armar();
            a.estado.personaId = -1;
            a.t.elegir(fila.texto);
            compare(a.estado.personaId, fila.elegida);
        }

        // The administrator's own login was made at a terminal: the box
        // falls back and the reason is the accounts model's.
        function test_mantenimiento_de_admin() {
            const a = armar();
            const caja = hallar(a.t, "mantenimiento_4");
            verify(caja.enabled);
            verify(!caja.checked);
            mouseClick(caja);
            compare(caja.checked, false);
            compare(entorno.cuentas.mensaje, "Esta cuenta se creó por terminal: cámbiala desde la terminal");
            verify(entorno.cuentas.mensajeEsError);
        }

        function test_mantenimiento_sigue_a_la_base() {
            const a = armar();
            const caja = hallar(a.t, "mantenimiento_7");
            verify(caja.checked);
            mouseClick(caja);
            compare(caja.checked, false);
            compare(entorno.consultar("SELECT pg_has_role(usuario, 'ulmavera_mantenimiento', 'MEMBER') "
                                      + "FROM scada.trabajador WHERE id = 7"), "false");
            mouseClick(caja);
            compare(caja.checked, true);
        }
    }
}
