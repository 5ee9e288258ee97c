import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The editor in the office frame over the session's real model, on the test
// server, as an account that may edit dashboards: the stored dashboard is
// listed, opens from its row, and its blocks and page reach the canvas.
Item {
    id: raiz
    width: 1280
    height: 760

    Component {
        id: fabrica
        MarcoOficina {
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso
        name: "EditorEnOficina"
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

        function initTestCase() {
            compare(entorno.prepararEmpresa(), "");
        }
        function init() {
            failOnWarning(/\.qml|QML/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }
        // The theme in use goes last: a screen drawn again in it unchanged
        // gives no new frame to wait for.
        function revisarEnTemas(item, nombre) {
            for (const tema of Tema.nombres.filter(t => t !== Tema.nombre).concat([Tema.nombre]))
                Revision.revisar(caso, revision, Tema, item, nombre, tema);
            Tema.nombre = "negro";
        }

        function test_abreUnDashboardGuardado() {
            const m = createTemporaryObject(fabrica, raiz);
            verify(m);
            m.iconoActivo = "logistica";
            tryVerify(() => Sesion.editorTablero !== null, 5000);
            tryVerify(() => buscar(m, "editorDashboards") !== null);
            const editor = buscar(m, "editorDashboards");
            compare(editor.modelo, Sesion.editorTablero);
            verify(!buscar(m, "seccionPendiente"));
            const fila = "dashboardEditable_" + entorno.dashboardId;
            tryVerify(() => buscar(m, fila) !== null, 10000);
            waitForRendering(m);
            mouseClick(buscar(m, fila));
            tryCompare(Sesion.editorTablero, "abiertoId", entorno.dashboardId, 10000);
            tryVerify(() => buscar(m, "nodo_tarjeta_1") !== null && buscar(m, "nodo_tabla_1") !== null);
            verify(buscar(m, "nodo_marco_1").esMarco);
            verify(!buscar(m, "nodo_tarjeta_1").esMarco);
            tryVerify(() => !editor.encuadrePendiente);
            compare(buscar(m, "botonIrA_marco_1").text, "Ir a Resumen");
            // Framed on opening: everything when it fits at half size or
            // more, else the page.
            const todo = editor.cajaDeTodo();
            compare(todo.x, -400);
            const caja = editor.escalaParaVer(todo.w, todo.h) >= 0.5 ? todo : { x: 0, y: 0, w: 900, h: 500 };
            verify(editor.enVista(caja.x, caja.y, 1, 1));
            verify(editor.enVista(caja.x + caja.w - 1, caja.y + caja.h - 1, 1, 1));
            verify(editor.escala <= 1.2);
            // A tap on the card chooses it; the Delete key deletes it in the
            // real model, which leaves the rest.
            mouseClick(buscar(m, "nodo_tarjeta_1"));
            compare(editor.elegido, "tarjeta_1");
            revisarEnTemas(editor, "editor_oficina");
            keyClick(Qt.Key_Delete);
            tryVerify(() => buscar(m, "nodo_tarjeta_1") === null);
            verify(Sesion.editorTablero.hayCambios);
            verify(buscar(m, "nodo_tabla_1"));
            Sesion.editorTablero.descartar();
            tryVerify(() => buscar(m, "nodo_tarjeta_1") !== null, 10000);
            Sesion.editorTablero.cerrar();
            tryVerify(() => buscar(m, "listaDashboards") !== null);
        }

        // Dragging the page by its title strip carries its card: one move
        // each, and the model's pages agree afterwards.
        function test_moverMarcoLlevaSusGraficas() {
            const m = createTemporaryObject(fabrica, raiz);
            m.iconoActivo = "logistica";
            tryVerify(() => buscar(m, "editorDashboards") !== null && Sesion.editorTablero !== null, 5000);
            const editor = buscar(m, "editorDashboards");
            Sesion.editorTablero.abrir(entorno.dashboardId);
            tryVerify(() => buscar(m, "nodo_tarjeta_1") !== null, 10000);
            tryVerify(() => !editor.encuadrePendiente);
            waitForRendering(m);
            const antes = Sesion.editorTablero.paginas;
            compare(antes.length, 1);
            compare(antes[0].nodos, ["tarjeta_1"]);
            const tarjeta = buscar(m, "nodo_tarjeta_1");
            const x0 = tarjeta.xModelo, y0 = tarjeta.yModelo;
            const m0 = buscar(m, "encabezado_marco_1").mapToItem(raiz, 150, 12);
            const p0 = Qt.point(Math.round(m0.x), Math.round(m0.y));
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(raiz, p0.x + 6 * i, p0.y + 4 * i, -1, Qt.LeftButton);
            compare(editor.grupoIds, ["marco_1", "tarjeta_1"]);
            mouseRelease(raiz, p0.x + 60, p0.y + 40);
            const dx = Math.round(60 / editor.escala), dy = Math.round(40 / editor.escala);
            tryVerify(() => Sesion.editorTablero.paginas[0].x === dx);
            const despues = Sesion.editorTablero.paginas[0];
            compare(despues.y, dy);
            compare(despues.nodos, ["tarjeta_1"]);
            compare(tarjeta.xModelo, x0 + dx);
            compare(tarjeta.yModelo, y0 + dy);
            verify(Sesion.editorTablero.hayCambios);
            Sesion.editorTablero.descartar();
            tryVerify(() => !Sesion.editorTablero.hayCambios, 10000);
            Sesion.editorTablero.cerrar();
        }
    }
}
