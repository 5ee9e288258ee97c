import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// One block of the dashboard canvas over the model's double: its size from
// its pins and note, the note's precedence, the dots, the chart, outside
// text kept plain, acceptance asked once per input and line drag, and the
// box it is culled by.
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

    TestCase {
        id: caso
        name: "NodoTablero"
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
        function pin(id, tipo, varias) {
            return { id: id, nombre: id.toUpperCase(), tipo: tipo || "tabla", varias: !!varias };
        }
        function nodo(id, x, y, entradas, salidas, extra) {
            const n = { nodoId: id, tipo: "tabla", titulo: id, x: x, y: y, categoria: "Datos",
                        entradas: entradas || [], salidas: salidas || [] };
            for (const k in extra || {})
                n[k] = extra[k];
            return n;
        }
        function preparar(filas, s, cables) {
            const m = createTemporaryObject(fabricaModelo, caso);
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            if (cables)
                m.cables = cables;
            m.abrirCon(1, filas, "Prueba");
            tryVerify(() => !e.encuadrePendiente);
            e.ponerCapa(0, 0, s || 1);
            m.olvidarLlamadas();
            waitForRendering(e);
            return { m: m, e: e };
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_geometria_data() {
            const tres = [pin("a"), pin("b", "columna"), pin("c", "numero")];
            return [
                { tag: "sin pines", entradas: [], salidas: [], yCuerpo: 40, alto: 48 },
                { tag: "tres entradas y una salida", entradas: tres, salidas: [pin("s")], yCuerpo: 124, alto: 132 },
                { tag: "dos salidas", entradas: [], salidas: [pin("s"), pin("t")], yCuerpo: 96, alto: 104 }
            ];
        }
        function test_geometria(fila) {
            const p = preparar([nodo("n", 10, 20, fila.entradas, fila.salidas)], 1);
            const n = buscar(p.e, "nodo_n");
            compare(n.width, 240);
            compare(n.yCuerpo, fila.yCuerpo);
            compare(n.height, fila.alto);
            compare(n.z, 2);
            for (let i = 0; i < fila.entradas.length; ++i) {
                const f = buscar(p.e, "filaEntrada_n_" + fila.entradas[i].id);
                compare(f.y, 40 + 28 * i);
                compare(f.width, i < fila.salidas.length ? 120 : 240);
                compare(n.indiceEntrada(fila.entradas[i].id), i);
            }
            compare(n.indiceEntrada("no"), 0);
            compare(n.indiceSalida("no"), 0);
            // The dots straddle the edges, centred on their rows.
            if (fila.entradas.length > 0) {
                const d = buscar(p.e, "entrada_n_" + fila.entradas[0].id);
                const c = d.mapToItem(n, d.width / 2, d.height / 2);
                compare([c.x, c.y], [0, 54]);
            }
            if (fila.salidas.length > 0) {
                const d = buscar(p.e, "salida_n_" + fila.salidas[fila.salidas.length - 1].id);
                const c = d.mapToItem(n, d.width / 2, d.height / 2);
                compare([c.x, c.y], [240, 40 + 28 * (fila.salidas.length - 1) + 14]);
            }
        }

        function test_nota_data() {
            return [
                { tag: "error, fórmula y falta", error: "Falta la tabla.", vista: { formula: "A + B", falta: "Sin datos" },
                  texto: "Falta la tabla.", color: Tema.ambar, tam: Tema.tamMinimo, negrita: false },
                { tag: "fórmula y falta", error: "", vista: { formula: "A + B", falta: "Sin datos" },
                  texto: "A + B", color: Tema.verde, tam: Tema.tamTexto, negrita: true },
                { tag: "falta", error: "", vista: { falta: "Sin datos" },
                  texto: "Sin datos", color: Tema.textoTenue, tam: Tema.tamMinimo, negrita: false },
                { tag: "nada", error: "", vista: {}, texto: "", visible: false }
            ];
        }
        function test_nota(fila) {
            const p = preparar([nodo("n", 0, 0, [], [], { error: fila.error, vista: fila.vista })], 1);
            const n = buscar(p.e, "nodo_n");
            const nota = buscar(p.e, "nota_n");
            compare(nota.visible, fila.visible !== false);
            if (fila.visible === false) {
                compare(n.height, 48);
                return;
            }
            compare(nota.text, fila.texto);
            compare(nota.textFormat, Text.PlainText);
            compare(nota.color, fila.color);
            compare(nota.font.pixelSize, fila.tam);
            compare(nota.font.bold, fila.negrita);
            compare(n.height, 40 + nota.implicitHeight + 12);
            compare(buscar(p.e, "titulo_n").color, fila.error ? Tema.ambar : Tema.textoFuerte);
            compare(n.border.color, fila.error ? Tema.ambar : Tema.gris);
        }

        // Titles, pin names and errors come from documents: shown as they are.
        function test_textoPlano() {
            const marca = "<b>x</b>";
            const filas = [nodo("n", 0, 0, [{ id: "e", nombre: marca, tipo: "tabla" }], [], { titulo: marca, error: marca }),
                           nodo("g", 300, 0, [], [], { titulo: marca, error: "<i>mal</i>", visual: true, tipo: "barras", w: 300, h: 240 })];
            const p = preparar(filas, 1);
            for (const nombre of ["titulo_n", "titulo_g", "nota_n", "errorGrafica_g"]) {
                const t = buscar(p.e, nombre);
                compare(t.textFormat, Text.PlainText, nombre);
            }
            compare(buscar(p.e, "titulo_n").text, marca);
            compare(buscar(p.e, "errorGrafica_g").text, "<i>mal</i>");
            const fila = buscar(p.e, "filaEntrada_n_e");
            let etiqueta = null;
            for (let i = 0; i < fila.children.length; ++i) {
                if (fila.children[i].text !== undefined)
                    etiqueta = fila.children[i];
            }
            compare(etiqueta.text, marca);
            compare(etiqueta.textFormat, Text.PlainText);
        }

        function test_grafica_data() {
            return [
                { tag: "con datos", error: "", h: 300, dibujo: true },
                { tag: "con error", error: "Falta la columna.", h: 300, dibujo: false },
                { tag: "sin alto guardado", error: "", h: 0, dibujo: true, areaCero: true }
            ];
        }
        function test_grafica(fila) {
            const vista = { tipo: "tarjeta", valor: 12, etiqueta: "Piezas" };
            const filas = [nodo("g", 0, 0, [pin("e")], [], { visual: true, tipo: "tarjeta", w: 320, h: fila.h, error: fila.error, vista: vista })];
            const p = preparar(filas, 1);
            const n = buscar(p.e, "nodo_g");
            const area = buscar(p.e, "areaGrafica_g");
            const grafica = buscar(p.e, "grafica_g");
            compare([area.x, area.y, area.width], [8, 72, 304]);
            compare(area.height, fila.areaCero ? 0 : fila.h - 72 - 8);
            verify(area.clip);
            compare(grafica.visible, fila.dibujo);
            compare(grafica.nodoId, "g");
            compare(grafica.modelo, p.m);
            compare(grafica.vista, vista);
            compare(buscar(p.e, "errorGrafica_g").visible, !fila.dibujo);
            verify(!buscar(p.e, "nota_g").visible);
            compare(n.border.color, fila.error ? Tema.ambar : Tema.gris);
            compare(buscar(p.e, "titulo_g").color, fila.error ? Tema.ambar : Tema.textoFuerte);
            verify(buscar(p.e, "esquina_g").visible);
            // Chosen: 3 px cyan over the amber, and on top of the others.
            p.e.elegir("g");
            compare(n.border.width, Tema.aroFoco);
            compare(n.border.color, Tema.cian);
            compare(n.z, 3);
        }

        // A ring without lines, a filled dot with one; outputs always filled.
        function test_puntos() {
            const filas = [nodo("a", 0, 0, [], [pin("s", "columna")]), nodo("b", 400, 0, [pin("x", "columna"), pin("y", "valor")], [])];
            const p = preparar(filas, 1, [{ de: "a", pinDe: "s", a: "b", pinA: "x", tipo: "columna" }]);
            const x = buscar(p.e, "entrada_b_x"), y = buscar(p.e, "entrada_b_y"), s = buscar(p.e, "salida_a_s");
            compare([x.relleno, x.aro], [Tema.violeta, Tema.fondo]);
            compare([y.relleno, y.aro], [Tema.fondo, Tema.ambar]);
            compare(s.relleno, Tema.violeta);
            p.m.cables = [];
            compare([x.relleno, x.aro], [Tema.fondo, Tema.violeta]);
            compare(s.relleno, Tema.violeta);
        }

        // Each input of every block asks once when the drag starts, not at
        // each pointer move; accepting inputs light up, the others fade,
        // outputs stay as they were.
        function test_aceptacionUnaVezPorArrastre() {
            const filas = [nodo("a", 0, 0, [pin("p")], [pin("s")]), nodo("b", 400, 0, [pin("e"), pin("f"), pin("g")], [pin("t")]),
                           nodo("c", 400, 250, [pin("e")], [])];
            const p = preparar(filas, 1);
            const e = p.e;
            p.m.entradasRechazadas = ["b/f", "a/p"];
            const d = buscar(e, "salida_a_s");
            const p0 = d.mapToItem(raiz, 12, 14);
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 20; ++i)
                mouseMove(raiz, p0.x + 9 * i, p0.y + 7 * i, -1, Qt.LeftButton);
            verify(e.lineaActiva);
            const preguntas = p.m.preguntasConectar;
            compare(preguntas.length, 5);
            compare(preguntas.map(q => q.a + "/" + q.pinA).sort(), ["a/p", "b/e", "b/f", "b/g", "c/e"]);
            verify(preguntas.every(q => q.de === "a" && q.pinDe === "s"));
            for (const [id, acepta] of [["b_e", true], ["b_f", false], ["b_g", true], ["c_e", true], ["a_p", false]]) {
                compare(buscar(e, "filaEntrada_" + id).opacity, acepta ? 1 : 0.3, id);
                compare(buscar(e, "resalte_" + id).visible, acepta, id);
            }
            compare(buscar(e, "salida_a_s").parent.opacity, 1);
            compare(buscar(e, "salida_b_t").parent.opacity, 1);
            mouseRelease(raiz, p0.x + 180, p0.y + 140);
            verify(!e.lineaActiva);
            compare(buscar(e, "filaEntrada_b_f").opacity, 1);
            verify(!buscar(e, "resalte_b_e").visible);
            // The next drag asks again, once.
            p.m.olvidarLlamadas();
            e.empezarLinea("b", "t", Qt.point(0, 0));
            e.moverLinea(Qt.point(50, 50));
            e.moverLinea(Qt.point(60, 50));
            compare(p.m.preguntasConectar.length, 5);
            e.cancelarLinea();
        }

        // Culled outside the view widened by 16 on both sides and 40 below,
        // keeping its size; drawn wherever it is while moved.
        function test_recorte_data() {
            return [
                { tag: "16 a la izquierda", capa: [-(240 + 16) - 100, 0], visible: true },
                { tag: "17 a la izquierda", capa: [-(240 + 17) - 100, 0], visible: false },
                { tag: "16 a la derecha", derecha: 16, visible: true },
                { tag: "17 a la derecha", derecha: 17, visible: false },
                { tag: "40 por abajo", capa: [0, -(48 + 40) - 100], visible: true },
                { tag: "41 por abajo", capa: [0, -(48 + 41) - 100], visible: false }
            ];
        }
        function test_recorte(fila) {
            const p = preparar([nodo("n", 100, 100, [], [])], 1);
            const n = buscar(p.e, "nodo_n");
            // To the right: the view ends that far left of the block.
            if (fila.derecha)
                p.e.ponerCapa(p.e.cajaVista.width - (100 - fila.derecha), 0, 1);
            else
                p.e.ponerCapa(fila.capa[0], fila.capa[1], 1);
            compare(n.visible, fila.visible);
            compare([n.width, n.height], [240, 48]);
        }
        function test_arrastradoFueraSeDibuja() {
            const p = preparar([nodo("n", 100, 100, [], [], { vista: { falta: "Elige una tabla para empezar a trabajar." } })], 1);
            const e = p.e;
            const n = buscar(e, "nodo_n");
            const alto = n.height;
            e.empezarMover("n", false);
            e.seguirMover(Qt.point(0, 0), Qt.point(-2000, 0));
            verify(n.visible);
            compare(n.z, 3);
            e.terminarMover();
            verify(!n.visible);
            compare(n.height, alto);
            compare(p.m.llamadasA("mover"), [["n", -1900, 100]]);
        }

        // Blocks of every kind, with errors, a missing choice and markup in a
        // title, in every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const filas = [nodo("t", 20, 40, [], [pin("tabla"), pin("turno", "columna"), pin("piezas", "numero")], { titulo: "Lecturas de la prensa" }),
                           nodo("c", 320, 40, [pin("tabla")], [pin("tabla")], { titulo: "Columna calculada", categoria: "Cálculos",
                                vista: { formula: "piezas × 60 / minutos" } }),
                           nodo("e", 320, 220, [pin("tabla"), pin("catalogo")], [pin("tabla")],
                                { titulo: "Buscar en catálogo", error: "Falta la llave del catálogo." }),
                           nodo("g", 20, 400, [pin("tabla"), pin("valor", "numero")], [],
                                { titulo: "Piezas por hora", visual: true, tipo: "tarjeta", categoria: "Gráficas", w: 300, h: 280,
                                  vista: { tipo: "tarjeta", texto: "1284", unidad: "piezas" } }),
                           nodo("h", 380, 420, [pin("tabla")], [],
                                { titulo: "Barras por turno", visual: true, tipo: "barras", categoria: "Gráficas", w: 300, h: 220,
                                  error: "Elige la columna de las barras." }),
                           nodo("x", 20, 260, [], [], { titulo: "<b>x</b>", vista: { falta: "Elige una tabla." } })];
            const cables = [{ de: "t", pinDe: "tabla", a: "c", pinA: "tabla", tipo: "tabla" },
                            { de: "c", pinDe: "tabla", a: "g", pinA: "tabla", tipo: "tabla" }];
            const p = preparar(filas, 1, cables);
            p.e.ponerCapa(10, 10, 1);
            p.e.elegir("c");
            Revision.revisar(caso, revision, Tema, p.e, "editor_bloques", fila.tema);
        }
    }
}
