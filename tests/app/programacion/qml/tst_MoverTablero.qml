import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// Moving, resizing and adding blocks, read from the double's call log:
// nothing reaches the model before the release, a frame carries the charts
// its page listed, cancelled drags leave nothing behind, and new blocks find
// a free place next to their anchor.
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
        name: "MoverTablero"
        when: windowShown

        readonly property real anchoLienzo: 1280 - 230 - 320 - 2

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
        function bloque(id, x, y, w, h, extra) {
            const b = { nodoId: id, tipo: "barras", titulo: id, x: x, y: y, w: w, h: h, visual: true, categoria: "Gráficas" };
            for (const k in extra || {})
                b[k] = extra[k];
            return b;
        }
        function datos(id, x, y) {
            return { nodoId: id, tipo: "tabla", titulo: id, x: x, y: y, w: 240, h: 100, categoria: "Datos" };
        }
        function marco(id, x, y, w, h) {
            return { nodoId: id, tipo: "marco", titulo: "Página " + id, x: x, y: y, w: w, h: h, esMarco: true,
                     categoria: "Página" };
        }
        function pagina(id, x, y, w, h, nodos) {
            return { marcoId: id, titulo: "Página " + id, x: x, y: y, w: w, h: h, nodos: nodos };
        }
        // An editor at scale s with the canvas origin at the canvas area's corner.
        function preparar(filas, s, paginas) {
            const m = createTemporaryObject(fabricaModelo, caso);
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            if (paginas)
                m.paginas = paginas;
            m.abrirCon(1, filas, "Prueba");
            tryVerify(() => !e.encuadrePendiente);
            e.ponerCapa(0, 0, s || 1);
            m.olvidarLlamadas();
            waitForRendering(e);
            return { m: m, e: e };
        }
        // A scene point of the canvas point (cx, cy).
        function escena(e, cx, cy) {
            const c = buscar(e, "capaDashboards");
            return c.mapToItem(null, cx, cy);
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_moverRedondea_data() {
            return [
                { tag: "escala 1", s: 1, d: [10.4, -3.6], llamadas: [["a", 110, 96]] },
                { tag: "escala 0.5", s: 0.5, d: [5.2, -1.8], llamadas: [["a", 110, 96]] },
                { tag: "menos de medio", s: 1, d: [0.4, -0.45], llamadas: [] },
                { tag: "medio justo", s: 1, d: [0.5, 0], llamadas: [["a", 101, 100]] }
            ];
        }
        function test_moverRedondea(fila) {
            const p = preparar([bloque("a", 100, 100, 300, 200)], fila.s);
            const e = p.e;
            const desde = Qt.point(500, 400);
            e.empezarMover("a", false);
            compare(e.grupoIds, ["a"]);
            e.seguirMover(desde, Qt.point(desde.x + fila.d[0], desde.y + fila.d[1]));
            fuzzyCompare(e.grupoDx, fila.d[0] / fila.s, 1e-9);
            fuzzyCompare(e.grupoDy, fila.d[1] / fila.s, 1e-9);
            compare(p.m.llamadasA("mover"), []);
            e.terminarMover();
            compare(p.m.llamadasA("mover"), fila.llamadas);
            compare(e.grupoIds, []);
            compare(e.grupoDx, 0);
            compare(e.grupoDy, 0);
        }

        // A frame holding two charts whole, a chart half in, a data block
        // and a smaller frame with its own chart: three calls, frame first.
        function test_marcoLlevaSuPagina() {
            const filas = [marco("M", 0, 0, 1000, 600), bloque("c1", 40, 60, 300, 200), bloque("c2", 700, 300, 300, 300),
                           bloque("c3", 900, 100, 300, 200), datos("d", 400, 60), marco("m2", 40, 300, 400, 280),
                           bloque("c4", 60, 360, 200, 150)];
            const p = preparar(filas, 0.5, [pagina("M", 0, 0, 1000, 600, ["c1", "c2"]), pagina("m2", 40, 300, 400, 280, ["c4"])]);
            const e = p.e;
            const tira = buscar(e, "encabezado_M");
            verify(tira);
            // The page follows the pointer, up and to the left, at scale 0.5.
            // Positions are the window's: the strip moves under the pointer.
            const m0 = tira.mapToItem(raiz, 200, 10);
            const p0 = Qt.point(Math.round(m0.x), Math.round(m0.y));
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(raiz, p0.x - 3 * i, p0.y - 2 * i, -1, Qt.LeftButton);
            compare(e.grupoIds, ["M", "c1", "c2"]);
            verify(buscar(e, "nodo_c1").enGrupo);
            verify(!buscar(e, "nodo_c3").enGrupo);
            compare(p.m.llamadasA("mover"), []);
            mouseRelease(raiz, p0.x - 30, p0.y - 20);
            compare(p.m.llamadasA("mover"), [["M", -60, -40], ["c1", -20, 20], ["c2", 640, 260]]);
            compare(e.elegido, "M");
            compare(e.grupoIds, []);
        }

        function test_arrastreCortoNoEscribe() {
            const p = preparar([bloque("a", 100, 100, 300, 200)], 1);
            const p0 = buscar(p.e, "encabezado_a").mapToItem(raiz, 50, 10);
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 8; ++i)
                mouseMove(raiz, p0.x + 4 * i, p0.y, -1, Qt.LeftButton);
            for (let i = 1; i <= 8; ++i)
                mouseMove(raiz, p0.x + 32 - 4 * i, p0.y + 0.3, -1, Qt.LeftButton);
            mouseRelease(raiz, p0.x, p0.y + 0.3);
            compare(p.m.llamadasA("mover"), []);
            compare(p.e.elegido, "a");
        }

        function test_tamanoMinimos_data() {
            const pines = [{ id: "a", nombre: "A", tipo: "tabla" }, { id: "b", nombre: "B", tipo: "numero" },
                           { id: "c", nombre: "C", tipo: "valor" }];
            return [
                { tag: "marco", fila: marco("n", 0, 0, 1000, 600), w: 320, h: 200 },
                { tag: "gráfica de tres filas", fila: bloque("n", 0, 0, 400, 300, { entradas: pines }), w: 160, h: 184 },
                { tag: "gráfica sin pines", fila: bloque("n", 0, 0, 400, 300), w: 160, h: 100 }
            ];
        }
        function test_tamanoMinimos(fila) {
            const p = preparar([fila.fila], 1);
            const e = p.e;
            const n = e.bloques["n"];
            e.empezarTamano("n", n.width, n.height);
            e.seguirTamano(Qt.point(600, 600), Qt.point(-2000, -2000));
            compare(e.tamanoW, fila.w);
            compare(e.tamanoH, fila.h);
            compare(n.width, fila.w);
            compare(p.m.llamadasA("cambiarTamano"), []);
            e.terminarTamano();
            compare(p.m.llamadasA("cambiarTamano"), [["n", fila.w, fila.h]]);
            compare(e.tamanoId, "");
        }

        function test_tamanoSinCambio() {
            const p = preparar([bloque("n", 0, 0, 400, 300)], 1);
            const e = p.e;
            e.empezarTamano("n", 400, 300);
            e.seguirTamano(Qt.point(600, 600), Qt.point(640, 580));
            e.seguirTamano(Qt.point(600, 600), Qt.point(600.3, 599.7));
            e.terminarTamano();
            compare(p.m.llamadasA("cambiarTamano"), []);
            e.terminarTamano();
            compare(p.m.llamadasA("cambiarTamano"), []);
        }

        // Up and to the left by hand: the frame stops at its minimum and its
        // label says so.
        function test_esquinaDelMarco() {
            const p = preparar([marco("M", 0, 0, 600, 400)], 1);
            const esquina = buscar(p.e, "esquina_M");
            mousePress(esquina, 16, 16);
            for (let i = 1; i <= 20; ++i)
                mouseMove(esquina, 16 - 20 * i, 16 - 15 * i, -1, Qt.LeftButton);
            compare(buscar(p.e, "medidaMarco_M").text, "320 × 200");
            mouseRelease(esquina, 16 - 400, 16 - 300);
            compare(p.m.llamadasA("cambiarTamano"), [["M", 320, 200]]);
            tryCompare(buscar(p.e, "nodo_M"), "width", 320);
        }

        function test_soloLectura() {
            const m = createTemporaryObject(fabricaModelo, caso);
            m.editable = false;
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            m.abrirCon(1, [marco("M", 0, 0, 600, 400)], "Ver");
            tryVerify(() => !e.encuadrePendiente);
            e.ponerCapa(0, 0, 1);
            waitForRendering(e);
            const tira = buscar(e, "encabezado_M");
            mouseClick(tira, 100, 10);
            compare(e.elegido, "M");
            mousePress(tira, 100, 10);
            for (let i = 1; i <= 10; ++i)
                mouseMove(tira, 100 + 5 * i, 10 + 5 * i, -1, Qt.LeftButton);
            mouseRelease(tira, 150, 60);
            compare(m.llamadasA("mover"), []);
            verify(buscar(e, "esquina_M").visible);
            e.agregarAlCentro("tabla");
            compare(m.llamadasA("agregar"), []);
        }

        // Grab lost midway: no call, offsets back to rest.
        function test_arrastreCancelado_data() {
            return [
                { tag: "mover", parte: "encabezado_c", mira: "grupo" },
                { tag: "tamaño", parte: "esquina_c", mira: "tamano" }
            ];
        }
        function test_arrastreCancelado(fila) {
            const p = preparar([bloque("c", 100, 100, 300, 200)], 1);
            const e = p.e;
            const parte = buscar(e, fila.parte);
            const p0 = parte.mapToItem(raiz, 10, 10);
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 6; ++i)
                mouseMove(raiz, p0.x + 6 * i, p0.y + 4 * i, -1, Qt.LeftButton);
            verify(fila.mira === "grupo" ? e.grupoIds.length === 1 : e.tamanoId === "c");
            entorno.desactivarVentana(parte);
            compare(e.grupoIds, []);
            compare(e.grupoDx, 0);
            compare(e.grupoDy, 0);
            compare(e.tamanoId, "");
            // Whatever the handler makes of the release, the drag is over.
            mouseRelease(raiz, p0.x, p0.y);
            compare(p.m.llamadasA("mover"), []);
            compare(p.m.llamadasA("cambiarTamano"), []);
            const n = buscar(e, "nodo_c");
            compare(n.x, 100);
            compare(n.width, 300);
            // The block is culled again once out of view.
            e.ponerCapa(-5000, 0, 1);
            verify(!n.visible);
        }

        function test_lugarLibre() {
            const filas = [datos("b1", 300, 0), datos("b2", 300, 140), datos("b3", 900, 0), marco("M", 250, -50, 800, 800)];
            const p = preparar(filas, 1);
            const e = p.e;
            const id = p.m.agregar("tabla", 300, 0);
            compare(e.bloques[id].height, 48);
            compare(e.lugarLibre(id, 300, 0), { x: 300, y: 266 });
            compare(e.lugarLibre(id, 650, 0), { x: 650, y: 126 });
            compare(e.lugarLibre(id, 2000, 0), { x: 2000, y: 0 });
        }

        function test_anclas_data() {
            return [
                { tag: "elegido", elegir: "a", previo: "", tipo: "tabla", agregar: ["tabla", 366, 100] },
                { tag: "último agregado", elegir: "M", previo: "b", tipo: "tabla", agregar: ["tabla", 1192, 0] },
                { tag: "centro de la vista", elegir: "", previo: "", tipo: "tabla", agregar: ["tabla", 364, 380] },
                { tag: "marco junto al elegido", elegir: "a", previo: "", tipo: "marco", agregar: ["marco", 74, 34] },
                { tag: "en cascada", elegir: "", previo: "", tipo: "marco", agregar: ["marco", 244 + 24 * 3, 300 + 24 * 3] }
            ];
        }
        function test_anclas(fila) {
            const p = preparar([datos("a", 100, 100), marco("M", 2000, 2000, 600, 400), datos("b", 660, 0)], 1);
            const e = p.e;
            if (fila.previo) {
                e.elegir(fila.previo);
                e.agregarAlCentro("tabla");
                compare(e.ultimoAgregado, "tabla_1");
                p.m.olvidarLlamadas();
                compare(e.bloques["tabla_1"].x, 926);
            }
            if (fila.elegir)
                e.elegir(fila.elegir);
            else
                e.elegido = "";
            const ultimo = e.ultimoAgregado;
            e.agregarAlCentro(fila.tipo);
            compare(p.m.llamadasA("agregar")[0], fila.agregar);
            verify(e.elegido !== "" && e.elegido !== fila.elegir);
            if (fila.tipo === "marco")
                compare(e.ultimoAgregado, ultimo);
            else
                compare(e.ultimoAgregado, e.elegido);
        }

        // Frames with nothing to anchor them step 24 further each time, the
        // sixth on the first.
        function test_marcosEnCascada() {
            const p = preparar([], 1);
            const e = p.e;
            const esperados = [];
            for (let n = 0; n < 6; ++n)
                esperados.push(["marco", 244 + 24 * (n % 5), 300 + 24 * (n % 5)]);
            for (let n = 0; n < 6; ++n)
                e.agregarAlCentro("marco");
            compare(p.m.llamadasA("agregar"), esperados);
            compare(e.ultimoAgregado, "");
        }

        function test_seVeLoNuevo_data() {
            return [
                { tag: "ya a la vista", a: [100, 100], mueve: false },
                { tag: "fuera de la vista", a: [600, 100], mueve: true }
            ];
        }
        function test_seVeLoNuevo(fila) {
            const p = preparar([datos("a", fila.a[0], fila.a[1])], 1);
            const e = p.e;
            const capa = buscar(e, "capaDashboards");
            e.elegir("a");
            e.agregarAlCentro("tabla");
            const b = e.bloques[e.elegido];
            compare(capa.scale, 1);
            if (fila.mueve) {
                fuzzyCompare(capa.x, anchoLienzo / 2 - (b.x + b.width / 2), 1e-6);
                fuzzyCompare(capa.y, 760 / 2 - (b.y + b.height / 2), 1e-6);
            } else {
                compare(capa.x, 0);
                compare(capa.y, 0);
            }
            verify(e.enVista(b.x, b.y, b.width, b.height));
        }

        function test_agregarSinId() {
            const p = preparar([datos("a", 100, 100)], 1);
            const e = p.e;
            p.m.respuestas = { agregar: "" };
            e.elegir("a");
            e.agregarAlCentro("tabla");
            compare(e.elegido, "a");
            compare(e.ultimoAgregado, "");
            compare(p.m.llamadasA("mover"), []);
        }

        function test_aMedias() {
            const filas = [marco("M", 0, 0, 600, 400), bloque("dentro", 20, 60, 200, 150), bloque("medio", 500, 60, 200, 150),
                           bloque("fuera", 900, 60, 200, 150), bloque("borde", 600, 60, 200, 150)];
            const p = preparar(filas, 1, [pagina("M", 0, 0, 600, 400, ["dentro"])]);
            const e = p.e;
            verify(!buscar(e, "nodo_dentro").aMedias);
            verify(buscar(e, "nodo_medio").aMedias);
            verify(!buscar(e, "nodo_fuera").aMedias);
            verify(!buscar(e, "nodo_borde").aMedias);
            compare(buscar(e, "nodo_medio").border.color, Tema.ambar);
        }

        // A frame chosen with a block half inside it, in every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const filas = [marco("M", 0, 0, 700, 460), bloque("c1", 40, 80, 300, 200), bloque("medio", 560, 80, 300, 200)];
            const p = preparar(filas, 0.8, [pagina("M", 0, 0, 700, 460, ["c1"])]);
            // All in view: a block cut by the canvas's edge is panned to, not mended.
            p.e.ponerCapa(20, 60, 0.7);
            p.e.elegir("M");
            Revision.revisar(caso, revision, Tema, p.e, "editor_marco", fila.tema);
        }
    }
}
