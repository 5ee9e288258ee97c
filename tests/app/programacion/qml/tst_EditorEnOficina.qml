import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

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
            if (entorno.capturas !== "") {
                waitForRendering(m);
                grabImage(raiz.Window.window.contentItem).save(entorno.capturas + "/editor_oficina.png");
            }
            keyClick(Qt.Key_Delete);
            tryVerify(() => buscar(m, "nodo_tarjeta_1") === null);
            verify(Sesion.editorTablero.hayCambios);
            verify(buscar(m, "nodo_tabla_1"));
            Sesion.editorTablero.descartar();
            tryVerify(() => buscar(m, "nodo_tarjeta_1") !== null, 10000);
            Sesion.editorTablero.cerrar();
            tryVerify(() => buscar(m, "listaDashboards") !== null);
        }
    }
}
