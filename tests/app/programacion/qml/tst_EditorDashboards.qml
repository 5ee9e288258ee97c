import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// The dashboard editor over the model's recording double: the opening view,
// zoom and pan, taps and the Delete key, the registry, and the notice, which
// shows above the list as well as above the canvas.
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
    // The whole section at a plant screen's size, larger than the test's window.
    Component {
        id: fabricaVentana
        Window {
            visible: true
            color: Tema.fondo
        }
    }
    // A holder whose size the test sets, for an editor sized late.
    Component {
        id: fabricaCaja
        Item {}
    }
    // A second delegate for an id already registered.
    Component {
        id: fabricaDelegado
        Item {
            property string nodoId: "a"
            property string titulo: "Otro"
            property string tipo: "tabla"
            property bool esMarco: false
            property real xModelo: 0
            property real yModelo: 0
        }
    }

    TestCase {
        id: caso
        name: "EditorDashboards"
        when: windowShown

        // The canvas: 1280 less the palette, the panel and two separators.
        readonly property real anchoLienzo: 1280 - 230 - 320 - 2
        readonly property real altoLienzo: 760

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
        function modelo() {
            const m = createTemporaryObject(fabricaModelo, caso);
            verify(m);
            return m;
        }
        function editorCon(m, padre) {
            const e = createTemporaryObject(fabricaEditor, padre || raiz, { modelo: m });
            verify(e);
            return e;
        }
        function capa(e) {
            return buscar(e, "capaDashboards");
        }
        function fondo(e) {
            return buscar(e, "fondoDashboards");
        }
        function bloque(id, x, y, w, h, extra) {
            const b = { nodoId: id, tipo: "tabla", titulo: id, x: x, y: y, w: w || 240, h: h || 100 };
            for (const k in extra || {})
                b[k] = extra[k];
            return b;
        }
        function marco(id, x, y, w, h) {
            return { nodoId: id, tipo: "marco", titulo: "Página " + id, x: x, y: y, w: w, h: h, esMarco: true,
                     categoria: "Página" };
        }
        // Opens a dashboard and waits for its first framing.
        function abrir(e, m, id, filas) {
            m.abrirCon(id, filas, "Prueba");
            tryVerify(() => !e.encuadrePendiente);
        }
        // What encuadrar leaves on a canvas of the test's size.
        function esperado(x, y, w, h) {
            const s = Math.max(0.12, Math.min(1.2, (anchoLienzo - 96) / Math.max(1, w), (altoLienzo - 144) / Math.max(1, h)));
            return { s: s, x: (anchoLienzo - w * s) / 2 - x * s, y: (altoLienzo - h * s) / 2 - y * s };
        }
        function compararVista(e, v) {
            fuzzyCompare(e.escala, v.s, 1e-6);
            fuzzyCompare(capa(e).x, v.x, 1e-6);
            fuzzyCompare(capa(e).y, v.y, 1e-6);
        }
        // A point of the canvas, in the background's coordinates.
        function enFondo(e, cx, cy) {
            const c = capa(e);
            return Qt.point(c.x + cx * c.scale, c.y + cy * c.scale);
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_lienzoMide() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            compare(fondo(e).width, anchoLienzo);
            compare(fondo(e).height, altoLienzo);
        }

        function test_vistaInicial_data() {
            return [
                { tag: "cabe: todo, a lo más 1.2", filas: [bloque("a", 0, 0)], caja: [0, 0, 240, 100] },
                { tag: "cabe con marco: todo", filas: [marco("m", 0, 0, 600, 400), bloque("a", 700, 0)],
                  caja: [0, 0, 940, 400] },
                { tag: "marcos y < 0.5: el primer marco", filas: [bloque("a", -500, 0), marco("m", 0, 0, 1920, 1080),
                                                                  marco("n", 9000, 0, 600, 400)],
                  caja: [0, 0, 1920, 1080] },
                { tag: "sin marcos: hasta 0.12", filas: [bloque("a", 0, 0), bloque("b", 3000, 500)],
                  caja: [0, 0, 3240, 600] },
                { tag: "demasiado grande: 0.12 y centrado", filas: [bloque("a", 0, 0), bloque("b", 100000, 0)],
                  caja: [0, 0, 100240, 100] },
                { tag: "marco de tamaño automático", filas: [marco("m", 10, 20, 0, 0), bloque("a", 20000, 0)],
                  caja: [10, 20, 1920, 1080] }
            ];
        }
        function test_vistaInicial(fila) {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, fila.filas);
            compararVista(e, esperado(fila.caja[0], fila.caja[1], fila.caja[2], fila.caja[3]));
            verify(e.escala <= 1.2);
        }

        function test_vacioEnElOrigen() {
            const m = modelo();
            const e = editorCon(m);
            capa(e).scale = 0.5;
            capa(e).x = 33;
            abrir(e, m, 1, []);
            compararVista(e, { s: 1, x: 0, y: 0 });
            verify(buscar(e, "lienzoVacio").visible);
            mouseClick(buscar(e, "botonVerTodo"));
            compararVista(e, { s: 1, x: 0, y: 0 });
            verify(!buscar(e, "botonIrA_m"));
        }

        function test_vsmUnaVezAlMarco() {
            const m = modelo();
            const e = editorCon(m);
            const filas = [marco("m", 0, 0, 600, 400), bloque("a", 700, 0)];
            m.abrirCon(5, filas, "VSM");
            m.emitirVsmAbierto();
            tryVerify(() => !e.encuadrePendiente);
            wait(20);
            compararVista(e, esperado(0, 0, 600, 400));
            verify(!e.irAlMarcoAlAbrir);
            // The next dashboard follows the normal rule: everything fits.
            abrir(e, m, 6, filas);
            compararVista(e, esperado(0, 0, 940, 400));
        }

        function test_otroDashboardLimpiaYEncuadra() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            e.elegir("a");
            compare(e.elegido, "a");
            abrir(e, m, 2, [bloque("b", 500, 500)]);
            compare(e.elegido, "");
            compararVista(e, esperado(500, 500, 240, 100));
        }

        function test_tamanoTardio() {
            const caja = createTemporaryObject(fabricaCaja, raiz, { width: 0, height: 0 });
            const m = modelo();
            const e = editorCon(m, caja);
            m.abrirCon(1, [bloque("a", 0, 0), bloque("b", 3000, 500)], "Tarde");
            wait(50);
            verify(e.encuadrePendiente);
            caja.width = 1280;
            caja.height = 760;
            tryVerify(() => !e.encuadrePendiente);
            compararVista(e, esperado(0, 0, 3240, 600));
        }

        // An editor deleted at once drops its pending opening view quietly.
        function test_vistaInicialTrasBorrar() {
            const m = modelo();
            const e = fabricaEditor.createObject(raiz, { modelo: m });
            m.abrirCon(1, [bloque("a", 0, 0)], "Se va");
            verify(e.encuadrePendiente);
            entorno.destruirYa(e);
            wait(50);
            m.cerrar();
            wait(20);
        }

        // The deferred opening view may arrive after the editor is gone:
        // another section took its place (the loader let it go) and the
        // dashboard was closed. It still runs, and leaves nothing pending.
        // Closing the dashboard before its deferred opening view runs: the
        // view still runs, finds nothing open and leaves the canvas where it was.
        function test_cerrarConVistaPendiente() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            const c = capa(e);
            c.scale = 0.5;
            c.x = 40;
            c.y = -30;
            // A page and a block far from it: the opening view would go to the page.
            m.abrirCon(2, [marco("p", 0, 0, 1280, 720), bloque("b", 5000, 3000)], "Se va");
            verify(e.encuadrePendiente);
            m.cerrar();
            tryVerify(() => !e.encuadrePendiente, 1000, "la vista inicial no llegó a correr");
            compare(c.scale, 0.5);
            compare(c.x, 40);
            compare(c.y, -30);
        }

        function test_zoom_data() {
            return [
                { tag: "acerca", s: 1, dy: 120, dx: 0, nueva: 1.1 },
                { tag: "aleja", s: 1, dy: -120, dx: 0, nueva: 1 / 1.1 },
                { tag: "un paso por evento", s: 1, dy: 960, dx: 0, nueva: 1.1 },
                { tag: "tope 2", s: 2, dy: 120, dx: 0, nueva: 2 },
                { tag: "cerca del tope 2", s: 1.9, dy: 120, dx: 0, nueva: 2 },
                { tag: "tope 0.12", s: 0.12, dy: -120, dx: 0, nueva: 0.12 },
                { tag: "de lado aleja", s: 1, dy: 0, dx: 120, nueva: 1 / 1.1 },
                { tag: "de lado al otro lado aleja", s: 1, dy: 0, dx: -120, nueva: 1 / 1.1 }
            ];
        }
        function test_zoom(fila) {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            const c = capa(e);
            c.scale = fila.s;
            c.x = 40;
            c.y = -30;
            const p = Qt.point(300, 200);
            const antes = Qt.point((p.x - c.x) / c.scale, (p.y - c.y) / c.scale);
            mouseWheel(fondo(e), p.x, p.y, fila.dx, fila.dy);
            fuzzyCompare(e.escala, fila.nueva, 1e-9);
            // The canvas point under the pointer stays under it.
            fuzzyCompare((p.x - c.x) / c.scale, antes.x, 1e-6);
            fuzzyCompare((p.y - c.y) / c.scale, antes.y, 1e-6);
            if (fila.nueva === fila.s) {
                compare(c.x, 40);
                compare(c.y, -30);
            }
        }

        function test_paneoSigueAlPuntero_data() {
            return [
                { tag: "derecho", boton: Qt.RightButton, dx: 90, dy: -40 },
                { tag: "central", boton: Qt.MiddleButton, dx: -120, dy: 75 }
            ];
        }
        function test_paneoSigueAlPuntero(fila) {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            const c = capa(e);
            c.scale = 0.8;
            const f = fondo(e);
            const desde = Qt.point(300, 300);
            const bajo = e.aCapa(f.mapToItem(null, desde.x, desde.y));
            mousePress(f, desde.x, desde.y, fila.boton);
            for (let i = 1; i <= 10; ++i)
                mouseMove(f, desde.x + fila.dx * i / 10, desde.y + fila.dy * i / 10, -1, fila.boton);
            const ahora = e.aCapa(f.mapToItem(null, desde.x + fila.dx, desde.y + fila.dy));
            fuzzyCompare(ahora.x, bajo.x, 1e-6);
            fuzzyCompare(ahora.y, bajo.y, 1e-6);
            mouseRelease(f, desde.x + fila.dx, desde.y + fila.dy, fila.boton);
            compare(e.escala, 0.8);
        }

        // The dot grid moves with the pan and is painted only when its step,
        // its size or the theme's lightness changes.
        function test_rejillaNoSePintaAlPanear() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            const r = buscar(e, "rejillaDashboards");
            tryVerify(() => r.pintadas > 0);
            wait(50);
            const pintadas = r.pintadas;
            const c = capa(e);
            for (let i = 0; i < 20; ++i) {
                c.x += 7;
                c.y -= 5;
                wait(5);
            }
            compare(r.pintadas, pintadas);
            verify(r.x < 0 && r.x >= -r.paso);
            const resto = ((r.x - c.x) % r.paso + r.paso) % r.paso;
            fuzzyCompare(Math.min(resto, r.paso - resto), 0, 1e-6);
            c.scale = 0.3;
            fuzzyCompare(r.paso, 26 * 0.3 * 2, 1e-9);
            tryVerify(() => r.pintadas > pintadas);
        }

        function test_toques_data() {
            return [
                { tag: "sobre el bloque", cx: 150, cy: 50, queda: "a" },
                { tag: "11 a la izquierda", cx: 89, cy: 50, queda: "a" },
                { tag: "11 a la derecha", cx: 351, cy: 30, queda: "a" },
                { tag: "13 a la izquierda", cx: 87, cy: 50, queda: "" },
                { tag: "bajo el bloque", cx: 150, cy: 160, queda: "" },
                { tag: "cuerpo del marco", cx: 700, cy: 500, queda: "" },
                { tag: "franja del marco", cx: 700, cy: 420, queda: "m" }
            ];
        }
        function test_toques(fila) {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [marco("m", 400, 400, 600, 300), bloque("a", 100, 0, 240, 100)]);
            e.elegir("a");
            const p = enFondo(e, fila.cx, fila.cy);
            mouseClick(fondo(e), p.x, p.y);
            compare(e.elegido, fila.queda);
        }

        function test_suprimir_data() {
            return [
                { tag: "elegido", elegir: "a", editable: true, borrados: [["a"]] },
                { tag: "nada elegido", elegir: "", editable: true, borrados: [] },
                { tag: "solo lectura", elegir: "a", editable: false, borrados: [] }
            ];
        }
        function test_suprimir(fila) {
            const m = modelo();
            m.editable = fila.editable;
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0), bloque("b", 400, 0)]);
            if (fila.elegir)
                e.elegir(fila.elegir);
            else
                mouseClick(fondo(e), 5, 5);
            keyClick(Qt.Key_Delete);
            compare(m.llamadasA("borrar"), fila.borrados);
            if (fila.borrados.length > 0) {
                compare(e.elegido, "");
                tryVerify(() => !buscar(e, "nodo_a"));
                verify(buscar(e, "nodo_b"));
            } else {
                compare(e.elegido, fila.elegir);
            }
        }

        // The canvas by keyboard alone: Tab from the palette reaches the
        // canvas, then walks frames and blocks in the node list's order,
        // bringing one out of view into it; Space, Return or Enter chooses
        // the focused one and Supr deletes it; Shift+Tab from the first goes
        // back to the canvas, Tab past the last leaves it.
        function test_teclado_data() {
            return [
                { tag: "espacio", tecla: Qt.Key_Space },
                { tag: "intro", tecla: Qt.Key_Return },
                { tag: "intro del teclado numérico", tecla: Qt.Key_Enter }
            ];
        }
        function test_teclado(fila) {
            const m = modelo();
            m.catalogo = [{ id: "tabla", nombre: "Tabla", categoria: "Datos", esMarco: false }];
            const e = editorCon(m);
            // The first frame fills the view; "lejos" is out of it.
            abrir(e, m, 1, [marco("m", 0, 0, 1920, 1080), bloque("a", 100, 200), bloque("lejos", 9000, 0)]);
            const lienzo = fondo(e).parent;
            const boton = buscar(e, "paleta_tabla");
            tryVerify(() => boton !== null && boton.visible);
            boton.forceActiveFocus();
            for (let i = 0; i < 40 && !lienzo.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(lienzo.activeFocus);
            verify(buscar(e, "aroLienzo").visible);
            compare(e.elegido, "");

            keyClick(Qt.Key_Tab);
            const marcoM = buscar(e, "nodo_m");
            verify(marcoM.activeFocus);
            verify(buscar(e, "aroFoco_m").visible);
            keyClick(Qt.Key_Tab);
            verify(buscar(e, "nodo_a").activeFocus);
            verify(!buscar(e, "nodo_lejos").visible);
            // The focus rings, drawn once per theme; the one in use last, as
            // the screen drawn again in it unchanged gives no new frame.
            if (fila.tecla === Qt.Key_Space) {
                for (const tema of Tema.nombres.filter(t => t !== Tema.nombre).concat([Tema.nombre]))
                    Revision.revisar(caso, revision, Tema, e, "editor_teclado", tema);
                Tema.nombre = "negro";
            }
            keyClick(Qt.Key_Tab);
            const lejos = buscar(e, "nodo_lejos");
            verify(lejos.visible);
            verify(lejos.activeFocus);
            verify(e.enVista(lejos.x, lejos.y, lejos.width, lejos.height));

            keyClick(fila.tecla);
            compare(e.elegido, "lejos");
            verify(lejos.activeFocus);
            keyClick(Qt.Key_Delete);
            compare(m.llamadasA("borrar"), [["lejos"]]);
            compare(e.elegido, "");
            verify(lienzo.activeFocus);

            // Back and forth across the ends.
            keyClick(Qt.Key_Tab);
            verify(marcoM.activeFocus);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(lienzo.activeFocus);
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Return);
            compare(e.elegido, "a");
            // Past the last block, the buttons over the canvas; their Tab
            // goes on along the window, not back into the blocks.
            keyClick(Qt.Key_Tab);
            verify(buscar(e, "botonIrA_m").activeFocus);
            keyClick(Qt.Key_Tab);
            verify(buscar(e, "botonVerTodo").activeFocus);
        }

        // Blocks and frames are not controls: they say what they are.
        function test_accesibles() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [marco("m", 0, 0, 900, 500), bloque("a", 100, 100, 240, 100, { titulo: "Lecturas" })]);
            const b = buscar(e, "nodo_a");
            compare(b.Accessible.role, Accessible.Button);
            compare(b.Accessible.name, "Bloque Lecturas");
            const f = buscar(e, "nodo_m");
            compare(f.Accessible.role, Accessible.Button);
            compare(f.Accessible.name, "Página Página m");
            b.Accessible.pressAction();
            compare(e.elegido, "a");
            compare(b.Accessible.description, "Elegido");
        }

        // Another delegate registered under the same id: removing the old one
        // leaves the new one, but the choice of that id goes.
        function test_quitarReemplazado() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            const viejo = e.bloques["a"];
            const otro = fabricaDelegado.createObject(caso);
            e.registrar("a", otro);
            e.elegir("a");
            const version = e.versionBloques;
            e.quitar("a", viejo);
            compare(e.bloques["a"], otro);
            compare(e.versionBloques, version);
            compare(e.elegido, "");
            e.quitar("a", otro);
            compare(e.bloques["a"], undefined);
            compare(e.versionBloques, version + 1);
            otro.destroy();
        }

        function test_registroYMarcos() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [marco("p2", 0, 0, 600, 400), bloque("a", 0, 0), marco("p1", 900, 0, 600, 400)]);
            compare(e.marcos.map(x => x.nodoId), ["p2", "p1"]);
            verify(buscar(e, "botonIrA_p2"));
            verify(buscar(e, "botonIrA_p1"));
            compare(buscar(e, "botonIrA_p1").text, "Ir a Página p1");
            mouseClick(buscar(e, "botonIrA_p1"));
            compararVista(e, esperado(900, 0, 600, 400));
            e.elegir("a");
            compare(e.bloqueElegido, e.bloques["a"]);
            m.cerrar();
            tryVerify(() => buscar(e, "listaDashboards") !== null);
            compare(e.marcos.length, 0);
            compare(e.bloqueElegido, null);
        }

        // A block coming or going leaves the list of frames as it was; only
        // frames count it up.
        function test_versionMarcos() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [marco("p", 0, 0, 600, 400), bloque("a", 0, 0)]);
            const version = e.versionMarcos;
            const otro = fabricaDelegado.createObject(caso, { nodoId: "b" });
            e.registrar("b", otro);
            compare(e.versionMarcos, version);
            compare(e.marcos.map(x => x.nodoId), ["p"]);
            e.quitar("b", otro);
            compare(e.versionMarcos, version);
            const pagina = fabricaDelegado.createObject(caso, { nodoId: "q", esMarco: true });
            e.registrar("q", pagina);
            compare(e.versionMarcos, version + 1);
            compare(e.marcos.map(x => x.nodoId), ["p", "q"]);
            e.quitar("q", pagina);
            compare(e.versionMarcos, version + 2);
            compare(e.marcos.map(x => x.nodoId), ["p"]);
            otro.destroy();
            pagina.destroy();
        }

        function test_colores() {
            const e = editorCon(modelo());
            compare(e.colorTipo("tabla"), Tema.cian);
            compare(e.colorTipo("info"), Tema.cian);
            compare(e.colorTipo("columna"), Tema.violeta);
            compare(e.colorTipo("valor"), Tema.ambar);
            compare(e.colorTipo("numero"), Tema.ambar);
            compare(e.colorTipo("flujo"), Tema.verde);
            compare(e.colorTipo("otro"), Tema.gris);
            compare(e.colorTabla, Tema.cian);
            compare(e.colorColumna, Tema.violeta);
            compare(e.colorValor, Tema.ambar);
            compare(e.colorFlujo, Tema.verde);
        }

        function test_sinModelo() {
            const e = editorCon(null);
            verify(!e.abierto);
            verify(!e.puedeEditar);
            tryVerify(() => buscar(e, "listaDashboards") !== null);
            verify(!buscar(e, "lienzoDashboards").visible);
            compare(e.idAbierto, 0);
            e.borrarElegido();
        }

        // The notice lies above the list too: a refusal of the list's own
        // call is seen.
        function test_crearRechazadoDesdeLaLista() {
            const m = modelo();
            m.respuestas = { crear: "Ya hay un dashboard con ese nombre." };
            const e = editorCon(m);
            tryVerify(() => buscar(e, "botonNuevoDashboard") !== null);
            waitForRendering(e);
            // The name is asked for in a dialog on the window's overlay.
            mouseClick(buscar(e, "botonNuevoDashboard"));
            const campo = buscar(raiz.Window.window.contentItem, "campoNombreDashboard");
            tryVerify(() => campo !== null && campo.activeFocus);
            campo.text = "Turno A";
            mouseClick(buscar(raiz.Window.window.contentItem, "botonCrearDashboard"));
            compare(m.llamadasA("crear"), [["Turno A"]]);
            const aviso = buscar(e, "avisoEditor");
            verify(aviso.visible);
            compare(buscar(e, "textoAvisoEditor").text, "Ya hay un dashboard con ese nombre.");
            compare(aviso.color, Tema.ambarFondo);
            compare(aviso.border.color, Tema.ambar);
            compare(buscar(e, "textoAvisoEditor").color, Tema.ambar);
            // Centred at the top of the list, inside it.
            verify(aviso.x > 0 && aviso.x + aviso.width < e.width);
            fuzzyCompare(aviso.x + aviso.width / 2, e.width / 2, 1);
        }

        function test_avisoColores_data() {
            return [
                { tag: "guardado", texto: "Guardado.", bien: true },
                { tag: "conflicto", texto: "Alguien más cambió este dashboard. Vuelve a abrirlo.", bien: false }
            ];
        }
        function test_avisoColores(fila) {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            m.emitirAviso(fila.texto, fila.bien);
            const aviso = buscar(e, "avisoEditor");
            verify(aviso.visible);
            compare(aviso.color, fila.bien ? Tema.acentoFondo : Tema.ambarFondo);
            compare(aviso.border.color, fila.bien ? Tema.acento : Tema.ambar);
            compare(buscar(e, "textoAvisoEditor").color, fila.bien ? Tema.textoFuerte : Tema.ambar);
            // Over the canvas: centred on it, clear of the side panels.
            fuzzyCompare(aviso.x + aviso.width / 2, 231 + anchoLienzo / 2, 1);
            compare(aviso.y, Tema.rejilla * 4);
            verify(aviso.width <= anchoLienzo - Tema.rejilla * 12);
            mouseClick(aviso);
            verify(!aviso.visible);
        }

        function test_avisoVacioNoSeMuestra() {
            const m = modelo();
            const e = editorCon(m);
            m.emitirAviso("", false);
            verify(!buscar(e, "avisoEditor").visible);
        }

        function test_avisoReemplazaAlOtro() {
            const m = modelo();
            const e = editorCon(m);
            abrir(e, m, 1, [bloque("a", 0, 0)]);
            const aviso = buscar(e, "avisoEditor");
            m.emitirAviso("Primero.", false);
            wait(3000);
            const segundo = Date.now();
            m.emitirAviso("Guardado.", true);
            compare(buscar(e, "textoAvisoEditor").text, "Guardado.");
            compare(aviso.color, Tema.acentoFondo);
            // Past the first one's 4500 ms, the second is still there: it goes
            // its own 4500 ms after it came (a coarse timer may end 5 % early),
            // not 1500 ms after as the first would. A busy machine only makes
            // it later.
            tryVerify(() => !aviso.visible, 60000);
            const duro = Date.now() - segundo;
            verify(duro >= 4000, "el segundo aviso duró " + duro + " ms");
        }

        // The software renderer draws a shape outside the clip unclipped:
        // blocks panned far under the side panels must leave them clean.
        function test_panelesLimpiosTrasPanear() {
            const m = modelo();
            const e = editorCon(m);
            const filas = [];
            for (let i = 0; i < 6; ++i)
                filas.push(bloque("b" + i, i * 300, 0, 260, 700, { visual: true, categoria: "Gráficas" }));
            abrir(e, m, 1, filas);
            const c = capa(e);
            c.scale = 1;
            // The blocks now lie left of the canvas, under the palette, and
            // right of it, under the panel.
            c.x = -1500;
            c.y = 20;
            waitForRendering(e);
            let imagen = grabImage(e);
            const panel = Tema.panel;
            for (let y = 600; y < 740; y += 20) {
                for (const x of [4, 100, 226, 1060, 1200, 1276])
                    verify(Qt.colorEqual(imagen.pixel(x, y), panel), "(" + x + ", " + y + ")");
            }
            verify(!buscar(e, "nodo_b0").visible);
            verify(!buscar(e, "nodo_b4").visible);
            verify(buscar(e, "nodo_b5").visible);
            c.x = anchoLienzo + 200;
            waitForRendering(e);
            imagen = grabImage(e);
            for (let y = 600; y < 740; y += 20) {
                for (const x of [1060, 1200, 1276])
                    verify(Qt.colorEqual(imagen.pixel(x, y), panel), "(" + x + ", " + y + ")");
            }
        }

        // The whole section, the list with a refused name and then a
        // dashboard open, at the two sizes of a plant's screens in every theme.
        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            const tam = "_" + fila.ancho + "x" + fila.alto;
            const ventana = createTemporaryObject(fabricaVentana, caso, { width: fila.ancho, height: fila.alto });
            // Clicks and keys go to the window that is active.
            ventana.requestActivate();
            tryVerify(() => ventana.active);
            const m = modelo();
            m.dashboards = [{ id: 1, nombre: "Turno matutino", borradorVersion: 2, publicadoVersion: 1, publicadoDeBorrador: 1 },
                            { id: 2, nombre: "Overall", borradorVersion: 1, publicadoVersion: 0, publicadoDeBorrador: 0 }];
            m.respuestas = { crear: "Ya hay un dashboard con ese nombre." };
            const e = editorCon(m, ventana.contentItem);
            tryVerify(() => buscar(e, "botonNuevoDashboard") !== null);
            waitForRendering(e);
            mouseClick(buscar(e, "botonNuevoDashboard"));
            const campo = buscar(ventana.contentItem, "campoNombreDashboard");
            tryVerify(() => campo !== null && campo.activeFocus);
            campo.text = "Overall";
            mouseClick(buscar(ventana.contentItem, "botonCrearDashboard"));
            // The refusal shows on the list once the dialog is gone.
            tryVerify(() => !campo.visible);
            Revision.revisar(caso, revision, Tema, e, "editor_lista" + tam, fila.tema);
            const pines = [{ id: "tabla", nombre: "Tabla", tipo: "tabla", varias: false },
                           { id: "col:piezas", nombre: "piezas", tipo: "columna", varias: false }];
            m.abrirCon(1, [marco("m", 0, 0, 900, 520),
                           bloque("tarjeta", 60, 80, 320, 220, { tipo: "tarjeta", titulo: "Piezas buenas", visual: true,
                                                                 categoria: "Gráficas",
                                                                 entradas: [{ id: "valor", nombre: "Valor", tipo: "numero", varias: false }] }),
                           bloque("t", -300, 60, 0, 0, { titulo: "Lecturas de la estación con un nombre largo", categoria: "Datos",
                                                        salidas: pines }),
                           bloque("c", -300, 260, 0, 0, { tipo: "calcular", titulo: "Calcular", categoria: "Cálculos",
                                                         entradas: [pines[0]], salidas: [{ id: "v", nombre: "Resultado", tipo: "valor" }],
                                                         vista: { formula: "buenas / total" } })], "Turno matutino");
            tryVerify(() => !e.encuadrePendiente);
            e.elegir("tarjeta");
            m.emitirAviso("Guardado.", true);
            Revision.revisar(caso, revision, Tema, e, "editor_lienzo" + tam, fila.tema);
        }
    }
}
