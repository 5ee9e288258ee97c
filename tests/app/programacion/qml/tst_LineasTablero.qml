import QtQuick
import QtQuick.Shapes
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// The lines of the dashboard canvas, read from the double's call log: the
// curve and its box, the reach of a drop at each zoom, which input takes a
// dropped line, moving a line (made before the old one goes), the input's
// menu, cancelled drags, and line ends that follow a moving page.
Item {
    id: raiz
    width: 1280
    height: 760

    Component {
        id: fabricaModelo
        ModeloTableroPrueba {}
    }
    Component {
        id: fabricaEditor
        EditorDashboards {
            anchors.fill: parent
        }
    }
    Component {
        id: fabricaCable
        CableTablero {}
    }

    TestCase {
        id: caso
        name: "LineasTablero"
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
        // The input menu is a popup: among the editor's own objects.
        function menu(e) {
            for (let i = 0; i < e.data.length; ++i) {
                if (e.data[i].objectName === "menuEntrada")
                    return e.data[i];
            }
            return null;
        }
        function pin(id, tipo, varias) {
            return { id: id, nombre: id.toUpperCase(), tipo: tipo || "tabla", varias: !!varias };
        }
        function nodo(id, x, y, entradas, salidas, extra) {
            const n = { nodoId: id, tipo: "tabla", titulo: id, x: x, y: y, w: 200, h: 0, categoria: "Datos",
                        entradas: entradas || [], salidas: salidas || [] };
            for (const k in extra || {})
                n[k] = extra[k];
            return n;
        }
        function marco(id, x, y, w, h) {
            return { nodoId: id, tipo: "marco", titulo: "Página " + id, x: x, y: y, w: w, h: h, esMarco: true,
                     categoria: "Página" };
        }
        function linea(de, pinDe, a, pinA, tipo) {
            return { de: de, pinDe: pinDe, a: a, pinA: pinA, tipo: tipo || "tabla" };
        }
        // a → b, and a spare output a2 and a free input c:
        //   a.s (200, 54)   b.e (400, 54)   a2.s (200, 254)   c.e (400, 254)
        function tablero() {
            return [nodo("a", 0, 0, [], [pin("s")]), nodo("b", 400, 0, [pin("e")], []),
                    nodo("a2", 0, 200, [], [pin("s")]), nodo("c", 400, 200, [pin("e")], [])];
        }
        function preparar(filas, s, cables, paginas) {
            const m = createTemporaryObject(fabricaModelo, caso);
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            if (cables)
                m.cables = cables;
            if (paginas)
                m.paginas = paginas;
            m.abrirCon(1, filas, "Prueba");
            tryVerify(() => !e.encuadrePendiente);
            e.ponerCapa(0, 0, s || 1);
            m.olvidarLlamadas();
            waitForRendering(e);
            return { m: m, e: e };
        }
        function escena(e, cx, cy) {
            return buscar(e, "capaDashboards").mapToItem(null, cx, cy);
        }
        // The calls that change lines, in order.
        function cambiosDeLineas(m) {
            return m.llamadas.filter(l => l.metodo === "conectar" || l.metodo === "desconectar")
                             .map(l => [l.metodo].concat(l.argumentos));
        }
        // A left drag by the mouse from the centre of a dot, ending at the
        // scene point `hasta`, or cancelled there.
        function arrastrar(e, punto, hasta, cancelar) {
            const p0 = punto.mapToItem(raiz, punto.width / 2, punto.height / 2);
            const q = raiz.mapFromItem(null, hasta.x, hasta.y);
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(raiz, p0.x + (q.x - p0.x) * i / 10, p0.y + (q.y - p0.y) * i / 10, -1, Qt.LeftButton);
            if (cancelar) {
                entorno.desactivarVentana(punto);
                mouseRelease(raiz, q.x, q.y);
                return;
            }
            mouseRelease(raiz, q.x, q.y);
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_tiroYCaja_data() {
            return [
                { tag: "400 de distancia", p: [0, 0, 400, 0], tiro: 200, caja: [-4, -4, 408, 8] },
                { tag: "uno sobre otro", p: [100, 0, 100, 300], tiro: 30, caja: [66, -4, 68, 308] },
                { tag: "40 hacia atrás", p: [100, 10, 60, 10], tiro: 30, caja: [26, 6, 108, 8] },
                { tag: "hacia atrás y abajo", p: [0, 0, -100, 50], tiro: 50, caja: [-154, -4, 208, 58] }
            ];
        }
        function test_tiroYCaja(fila) {
            const c = createTemporaryObject(fabricaCable, raiz, { x1: fila.p[0], y1: fila.p[1], x2: fila.p[2], y2: fila.p[3] });
            compare(c.tiro, fila.tiro);
            compare([c.cajaX, c.cajaY, c.cajaW, c.cajaH], fila.caja);
            const trazo = c.data[0];
            const curva = trazo.pathElements[0];
            compare([curva.control1X, curva.control2X], [fila.p[0] + fila.tiro, fila.p[2] - fila.tiro]);
        }

        function test_trazo_data() {
            return [
                { tag: "flujo", flujo: true, info: false, punteada: false, ancho: 5, guiones: false },
                { tag: "información", flujo: false, info: true, punteada: false, ancho: 3.5, guiones: [6, 3] },
                { tag: "otra", flujo: false, info: false, punteada: false, ancho: 2.5, guiones: false },
                { tag: "arrastrada de flujo", flujo: true, info: false, punteada: true, ancho: 5, guiones: [4, 3] },
                { tag: "arrastrada de información", flujo: false, info: true, punteada: true, ancho: 3.5, guiones: [4, 3] }
            ];
        }
        function test_trazo(fila) {
            const c = createTemporaryObject(fabricaCable, raiz, { flujo: fila.flujo, info: fila.info, punteada: fila.punteada });
            const trazo = c.data[0];
            compare(trazo.strokeWidth, fila.ancho);
            compare(trazo.capStyle, ShapePath.RoundCap);
            compare(trazo.strokeStyle, fila.guiones ? ShapePath.DashLine : ShapePath.SolidLine);
            if (fila.guiones)
                compare(trazo.dashPattern, fila.guiones);
            compare(c.color, Tema.cian);
        }

        // The ends sit on the pins' rows; a pin the block lacks counts as row 0.
        function test_extremos() {
            const filas = [nodo("a", 0, 0, [], [pin("t"), pin("s", "columna")]),
                           nodo("b", 400, 100, [pin("x"), pin("y"), pin("e", "columna")], [])];
            const p = preparar(filas, 1, [linea("a", "s", "b", "e", "columna"), linea("a", "no", "b", "nada", "flujo")]);
            const l = buscar(p.e, "linea_a_s_b_e");
            verify(l.visible);
            compare([l.x1, l.y1, l.x2, l.y2], [200, 82, 400, 210]);
            compare(l.color, Tema.violeta);
            compare(l.opacity, 0.85);
            const f = buscar(p.e, "linea_a_no_b_nada");
            compare([f.x1, f.y1, f.x2, f.y2], [200, 54, 400, 154]);
            verify(f.flujo);
            compare(f.opacity, 1);
            compare(f.color, Tema.verde);
        }

        // Drawn only with both blocks registered and its box in view.
        function test_lineaRecortada() {
            const filas = [nodo("a", 0, 0, [], [pin("s")]), nodo("b", 400, 0, [pin("e")], [])];
            const p = preparar(filas, 1, [linea("a", "s", "b", "e"), linea("a", "s", "fantasma", "e")]);
            const l = buscar(p.e, "linea_a_s_b_e");
            verify(l.visible);
            verify(!buscar(p.e, "linea_a_s_fantasma_e").visible);
            // The box reaches 4 beyond the output's end at x 200 + tiro 100.
            p.e.ponerCapa(-(404 + 1), 0, 1);
            verify(!l.visible);
            p.e.ponerCapa(-404, 0, 1);
            verify(l.visible);
            // The dragged line is never left out.
            p.e.ponerCapa(-3000, 0, 1);
            p.e.empezarLinea("a", "s", Qt.point(10, 10));
            verify(buscar(p.e, "lineaNueva").visible);
            p.e.cancelarLinea();
            verify(!buscar(p.e, "lineaNueva").visible);
        }

        // 16 screen pixels: 32 canvas units at 0.5, 8 at 2.
        function test_alcance_data() {
            return [
                { tag: "0.5 a 30", s: 0.5, d: 30, conecta: true },
                { tag: "0.5 a 33", s: 0.5, d: 33, conecta: false },
                { tag: "2 a 8", s: 2, d: 8, conecta: true },
                { tag: "2 a 9", s: 2, d: 9, conecta: false },
                { tag: "1 a 16 en diagonal", s: 1, d: -1, conecta: false }
            ];
        }
        function test_alcance(fila) {
            const p = preparar(tablero(), fila.s);
            const e = p.e;
            e.empezarLinea("a2", "s", escena(e, 210, 254));
            if (fila.d < 0)
                e.moverLinea(escena(e, 400 - 12, 254 + 12));
            else
                e.moverLinea(escena(e, 400 - fila.d, 54));
            fuzzyCompare(e.lineaX, fila.d < 0 ? 388 : 400 - fila.d, 1e-6);
            e.soltarLinea();
            compare(cambiosDeLineas(p.m), fila.conecta ? [["conectar", "a2", "s", "b", "e"]] : []);
        }

        // A refusing input 5 px away loses to an accepting one 15 px away;
        // alone in reach, it is chosen and its refusal shown.
        function test_aceptaAntesQueCerca_data() {
            return [
                { tag: "las dos", rechazadas: ["r/e"], gana: "k" },
                { tag: "solo la que rechaza", rechazadas: ["r/e", "k/e"], gana: "r" }
            ];
        }
        function test_aceptaAntesQueCerca(fila) {
            const filas = [nodo("a", 0, 0, [], [pin("s")]), nodo("r", 400, 100, [pin("e")], []),
                           nodo("k", 400, 120, [pin("e")], [])];
            const p = preparar(filas, 1);
            p.m.entradasRechazadas = fila.rechazadas;
            p.e.empezarLinea("a", "s", escena(p.e, 200, 54));
            compare(p.e.entradaCerca(400, 159), { a: fila.gana, pinA: "e" });
            p.e.moverLinea(escena(p.e, 400, 159));
            p.e.soltarLinea();
            compare(cambiosDeLineas(p.m), [["conectar", "a", "s", fila.gana, "e"]]);
        }

        function test_soltar_data() {
            const rechazo = "Ese punto no acepta este tipo de dato.";
            return [
                { tag: "nueva al vacío", desde: ["a2", "s"], a: [300, 500], llamadas: [] },
                { tag: "despegada al vacío", despegar: ["b", "e"], a: [300, 500], llamadas: [["desconectar", "b", "e"]] },
                { tag: "despegada a su entrada", despegar: ["b", "e"], a: [402, 52], llamadas: [] },
                { tag: "nueva que se acepta", desde: ["a2", "s"], a: [400, 254], llamadas: [["conectar", "a2", "s", "c", "e"]] },
                { tag: "despegada a otra entrada", despegar: ["b", "e"], a: [398, 256],
                  llamadas: [["conectar", "a", "s", "c", "e"], ["desconectar", "b", "e"]] },
                { tag: "nueva rechazada", desde: ["a2", "s"], a: [400, 254], motivo: rechazo,
                  llamadas: [["conectar", "a2", "s", "c", "e"]] },
                { tag: "despegada rechazada", despegar: ["b", "e"], a: [400, 254], motivo: rechazo,
                  llamadas: [["conectar", "a", "s", "c", "e"]] },
                // The model replaces the line into an input that takes one.
                { tag: "nueva a una entrada ocupada", desde: ["a2", "s"], a: [400, 54],
                  llamadas: [["conectar", "a2", "s", "b", "e"]] }
            ];
        }
        function test_soltar(fila) {
            const p = preparar(tablero(), 1, [linea("a", "s", "b", "e")]);
            const e = p.e;
            if (fila.motivo)
                p.m.respuestas = { conectar: fila.motivo };
            if (fila.despegar) {
                e.despegarLinea(fila.despegar[0], fila.despegar[1], escena(e, 400, 54));
                compare(e.lineaDespegada, { a: "b", pinA: "e" });
                compare([e.lineaDe, e.lineaPinDe, e.lineaTipo], ["a", "s", "tabla"]);
                verify(!buscar(e, "linea_a_s_b_e").visible);
            } else {
                e.empezarLinea(fila.desde[0], fila.desde[1], escena(e, 200, 254));
                compare(e.lineaDespegada, null);
            }
            verify(e.lineaActiva);
            verify(buscar(e, "lineaNueva").visible);
            e.moverLinea(escena(e, fila.a[0], fila.a[1]));
            e.soltarLinea();
            compare(cambiosDeLineas(p.m), fila.llamadas);
            verify(!e.lineaActiva);
            compare(e.lineaDespegada, null);
            verify(!buscar(e, "lineaNueva").visible);
            verify(buscar(e, "linea_a_s_b_e").visible);
            const aviso = buscar(e, "avisoEditor");
            compare(aviso.visible, !!fila.motivo);
            if (fila.motivo) {
                compare(buscar(e, "textoAvisoEditor").text, fila.motivo);
                compare(aviso.border.color, Tema.ambar);
            }
            // A second release does nothing.
            e.soltarLinea();
            compare(cambiosDeLineas(p.m), fila.llamadas);
        }

        // The dragged line takes the output's kind; one not found draws grey.
        function test_lineaArrastrada() {
            const filas = [nodo("a", 0, 0, [], [pin("t"), pin("f", "flujo")]), nodo("b", 400, 0, [pin("e")], [])];
            const p = preparar(filas, 1);
            const e = p.e;
            const l = buscar(e, "lineaNueva");
            e.empezarLinea("a", "f", escena(e, 300, 300));
            compare([l.x1, l.y1, l.x2, l.y2], [200, 82, 300, 300]);
            verify(l.flujo && l.punteada);
            compare(l.color, Tema.verde);
            compare(l.z, 4);
            e.cancelarLinea();
            e.empezarLinea("a", "nada", escena(e, 300, 300));
            compare(e.lineaTipo, "");
            compare(l.color, Tema.gris);
            compare(l.data[0].strokeWidth, 2.5);
            compare(l.y1, 54);
            e.cancelarLinea();
            // Without a line into it, an input drag starts nothing.
            e.despegarLinea("b", "e", escena(e, 400, 54));
            verify(!e.lineaActiva);
        }

        // By the mouse: from an output to an input, and an input's lone line
        // moved to another input.
        function test_arrastreConRaton() {
            const p = preparar(tablero(), 1, [linea("a", "s", "b", "e")]);
            const e = p.e;
            arrastrar(e, buscar(e, "salida_a2_s"), escena(e, 403, 250));
            compare(cambiosDeLineas(p.m), [["conectar", "a2", "s", "c", "e"]]);
            p.m.olvidarLlamadas();
            // Not a double click, which a handler does not take as a new drag.
            wait(Qt.styleHints.mouseDoubleClickInterval + 100);
            arrastrar(e, buscar(e, "entrada_b_e"), escena(e, 400, 254));
            compare(cambiosDeLineas(p.m), [["conectar", "a", "s", "c", "e"], ["desconectar", "b", "e"]]);
            verify(!e.lineaActiva);
        }

        // A grab lost midway connects and removes nothing.
        function test_arrastreCancelado_data() {
            return [
                { tag: "desde una salida", punto: "salida_a2_s" },
                { tag: "desde una entrada", punto: "entrada_b_e" }
            ];
        }
        function test_arrastreCancelado(fila) {
            const p = preparar(tablero(), 1, [linea("a", "s", "b", "e")]);
            const e = p.e;
            const punto = buscar(e, fila.punto);
            const p0 = punto.mapToItem(raiz, 12, 14);
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 8; ++i)
                mouseMove(raiz, p0.x + 10 * i, p0.y + 8 * i, -1, Qt.LeftButton);
            verify(e.lineaActiva);
            entorno.desactivarVentana(punto);
            verify(!e.lineaActiva);
            compare(e.lineaDespegada, null);
            verify(buscar(e, "linea_a_s_b_e").visible);
            // Released on an input that would take it: still nothing.
            const q = raiz.mapFromItem(null, escena(e, 400, 254).x, escena(e, 400, 254).y);
            mouseMove(raiz, q.x, q.y, -1, Qt.LeftButton);
            mouseRelease(raiz, q.x, q.y);
            compare(cambiosDeLineas(p.m), []);
            verify(!e.lineaActiva);
        }

        // Only a lone line of an input that takes one is dragged off.
        function test_despegarPorRaton_data() {
            return [
                { tag: "una línea", entradas: [pin("e")], cables: 1, despega: true },
                { tag: "sin líneas", entradas: [pin("e")], cables: 0, despega: false },
                { tag: "dos líneas", entradas: [pin("e")], cables: 2, despega: false },
                { tag: "una línea en una que acepta varias", entradas: [pin("e", "tabla", true)], cables: 1, despega: false },
                { tag: "solo lectura", entradas: [pin("e")], cables: 1, despega: false, lectura: true }
            ];
        }
        function test_despegarPorRaton(fila) {
            const filas = [nodo("a", 0, 0, [], [pin("s")]), nodo("a2", 0, 200, [], [pin("s")]),
                           nodo("b", 400, 0, fila.entradas, [])];
            const cables = [linea("a", "s", "b", "e"), linea("a2", "s", "b", "e")].slice(0, fila.cables);
            const p = preparar(filas, 1, cables);
            if (fila.lectura)
                p.m.editable = false;
            const e = p.e;
            const punto = buscar(e, "entrada_b_e");
            const p0 = punto.mapToItem(raiz, 12, 14);
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 8; ++i)
                mouseMove(raiz, p0.x - 10 * i, p0.y + 20 * i, -1, Qt.LeftButton);
            compare(e.lineaActiva, fila.despega);
            compare(e.lineaDespegada, fila.despega ? { a: "b", pinA: "e" } : null);
            mouseRelease(raiz, p0.x - 80, p0.y + 160);
            compare(cambiosDeLineas(p.m), fila.despega ? [["desconectar", "b", "e"]] : []);
        }

        // "Quitar línea" removes every line into the input, and only while
        // there is one and the dashboard can be edited.
        function test_quitarLinea_data() {
            return [
                { tag: "varias líneas", cables: 2, activo: true },
                { tag: "sin líneas", cables: 0, activo: false },
                { tag: "solo lectura", cables: 1, activo: false, lectura: true }
            ];
        }
        function test_quitarLinea(fila) {
            const filas = [nodo("a", 0, 0, [], [pin("s")]), nodo("a2", 0, 200, [], [pin("s")]),
                           nodo("b", 400, 0, [pin("e", "tabla", true)], [])];
            const cables = [linea("a", "s", "b", "e"), linea("a2", "s", "b", "e")].slice(0, fila.cables);
            const p = preparar(filas, 1, cables);
            if (fila.lectura)
                p.m.editable = false;
            const e = p.e;
            compare(e.lineasHacia("b", "e"), fila.cables);
            const punto = buscar(e, "entrada_b_e");
            mouseClick(punto, 12, 14, Qt.RightButton);
            const mm = menu(e);
            tryVerify(() => mm.opened);
            compare([mm.nodoId, mm.pin], ["b", "e"]);
            const item = mm.itemAt(0);
            compare(item.objectName, "quitarLineaMenu");
            compare(item.text, "Quitar línea");
            compare(item.enabled, fila.activo);
            // The menu pops up at the pointer.
            const esquina = mm.contentItem.mapToItem(null, 0, 0);
            const clic = punto.mapToItem(null, 12, 14);
            verify(Math.abs(esquina.x - clic.x) < 20 && Math.abs(esquina.y - clic.y) < 20);
            if (fila.activo) {
                mouseClick(item);
                tryVerify(() => !mm.visible);
                compare(cambiosDeLineas(p.m), [["desconectar", "b", "e"]]);
            } else {
                mouseClick(item);
                compare(cambiosDeLineas(p.m), []);
                mm.close();
                tryVerify(() => !mm.visible);
            }
        }

        function test_lineasHaciaSinModelo() {
            const e = createTemporaryObject(fabricaEditor, raiz);
            compare(e.lineasHacia("b", "e"), 0);
            compare(e.entradaCerca(0, 0), null);
            e.soltarLinea();
        }

        // While a page and its charts move, the ends at the moved chart
        // follow and the other ends stay.
        function test_lineasSiguenAlMarco() {
            const filas = [marco("M", 0, 0, 800, 500), nodo("g", 300, 100, [pin("e")], [pin("s")], { visual: true, tipo: "barras", h: 200 }),
                           nodo("d", -400, 100, [], [pin("s")]), nodo("f", 1000, 100, [pin("e")], [])];
            const paginas = [{ marcoId: "M", x: 0, y: 0, w: 800, h: 500, nodos: ["g"] }];
            const p = preparar(filas, 1, [linea("d", "s", "g", "e"), linea("g", "s", "f", "e")], paginas);
            const e = p.e;
            const entra = buscar(e, "linea_d_s_g_e"), sale = buscar(e, "linea_g_s_f_e");
            compare([entra.x1, entra.y1, entra.x2, entra.y2], [-200, 154, 300, 154]);
            compare([sale.x1, sale.y1, sale.x2, sale.y2], [500, 154, 1000, 154]);
            const tira = buscar(e, "encabezado_M");
            const m0 = tira.mapToItem(raiz, 400, 10);
            mousePress(raiz, m0.x, m0.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(raiz, m0.x + 5 * i, m0.y + 3 * i, -1, Qt.LeftButton);
            compare(e.grupoIds, ["M", "g"]);
            compare([entra.x1, entra.y1, entra.x2, entra.y2], [-200, 154, 350, 184]);
            compare([sale.x1, sale.y1, sale.x2, sale.y2], [550, 184, 1000, 154]);
            mouseRelease(raiz, m0.x + 50, m0.y + 30);
            compare(p.m.llamadasA("mover"), [["M", 50, 30], ["g", 350, 130]]);
            compare(entra.x2, 350);
        }

        // Lines of every kind, refused inputs and a line being drawn, in
        // every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const filas = [nodo("t", 40, 60, [], [pin("tabla"), pin("col", "columna"), pin("v", "valor")], { titulo: "Lecturas" }),
                           nodo("f", 380, 40, [pin("tabla"), pin("sel", "filtro", true)], [pin("tabla")], { titulo: "Filtrar", tipo: "filtrar" }),
                           nodo("p", 380, 260, [pin("x", "columna"), pin("y", "numero")], [pin("flujo", "flujo"), pin("info", "info")],
                                { titulo: "Proceso", categoria: "VSM" }),
                           nodo("q", 720, 200, [pin("entra", "flujo"), pin("aviso", "info")], [], { titulo: "Inventario", categoria: "VSM" })];
            const cables = [linea("t", "tabla", "f", "tabla"), linea("t", "col", "p", "x", "columna"),
                            linea("p", "flujo", "q", "entra", "flujo"), linea("p", "info", "q", "aviso", "info")];
            const p = preparar(filas, 1, cables);
            p.e.ponerCapa(20, 20, 0.85);
            p.m.entradasRechazadas = ["p/y", "q/entra", "q/aviso"];
            p.e.empezarLinea("t", "v", escena(p.e, 330, 440));
            Revision.revisar(caso, revision, Tema, p.e, "editor_lineas", fila.tema);
            p.e.cancelarLinea();
        }
    }
}
