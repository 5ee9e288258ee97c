import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// Lines over the session's real model, on the test server, as an account
// that may edit dashboards: a line dragged by the mouse from the table to a
// calculated column is made and drawn from the model's lines, and one that
// would close a circle is refused with the model's reason.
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
        name: "LineasEnOficina"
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
        function salidaTabla(b) {
            return b.listaSalidas.find(p => p.tipo === "tabla").id;
        }
        function arrastrar(desde, hasta) {
            const p0 = desde.mapToItem(raiz, desde.width / 2, desde.height / 2);
            const q = hasta.mapToItem(raiz, hasta.width / 2, hasta.height / 2);
            mousePress(raiz, p0.x, p0.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(raiz, p0.x + (q.x - p0.x) * i / 10, p0.y + (q.y - p0.y) * i / 10, -1, Qt.LeftButton);
            mouseRelease(raiz, q.x, q.y);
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

        function test_lineasDelModelo() {
            const m = createTemporaryObject(fabrica, raiz);
            m.iconoActivo = "logistica";
            tryVerify(() => buscar(m, "editorDashboards") !== null && Sesion.editorTablero !== null, 5000);
            const editor = buscar(m, "editorDashboards");
            const modelo = Sesion.editorTablero;
            modelo.abrir(entorno.dashboardId);
            tryVerify(() => buscar(m, "nodo_tabla_1") !== null, 10000);
            tryVerify(() => !editor.encuadrePendiente);
            compare(modelo.cables.length, 0);
            const a = modelo.agregar("calcular", -100, 380);
            const b = modelo.agregar("calcular", 300, 560);
            verify(a !== "" && b !== "");
            tryVerify(() => editor.bloques[a] !== undefined && editor.bloques[b] !== undefined);
            editor.verTodo();
            waitForRendering(m);

            // By the mouse: the table into the first calculated column.
            const tabla = editor.bloques["tabla_1"];
            const pinTabla = salidaTabla(tabla);
            arrastrar(buscar(m, "salida_tabla_1_" + pinTabla), buscar(m, "entrada_" + a + "_tabla"));
            tryCompare(modelo.cables, "length", 1);
            compare(modelo.cables[0].de, "tabla_1");
            compare(modelo.cables[0].a, a);
            const nombre = "linea_tabla_1_" + pinTabla + "_" + a + "_tabla";
            tryVerify(() => buscar(m, nombre) !== null);
            const l = buscar(m, nombre);
            verify(l.visible);
            compare(l.x2, editor.bloques[a].x);
            compare(l.x1, tabla.x + tabla.width);
            tryCompare(buscar(m, "entrada_" + a + "_tabla"), "relleno", Tema.cian);

            // The first into the second, then the second back into the
            // first: a circle, which the model refuses.
            const pinA = salidaTabla(editor.bloques[a]);
            const pinB = salidaTabla(editor.bloques[b]);
            const escena = (id, pin) => { const d = buscar(m, "entrada_" + id + "_" + pin); return d.mapToItem(null, d.width / 2, d.height / 2); };
            editor.empezarLinea(a, pinA, escena(a, "tabla"));
            editor.moverLinea(escena(b, "tabla"));
            editor.soltarLinea();
            tryCompare(modelo.cables, "length", 2);
            editor.empezarLinea(b, pinB, escena(b, "tabla"));
            editor.moverLinea(escena(a, "tabla"));
            editor.soltarLinea();
            compare(buscar(m, "textoAvisoEditor").text, "Esa conexión formaría un círculo sin fin.");
            verify(buscar(m, "avisoEditor").visible);
            compare(buscar(m, "avisoEditor").border.color, Tema.ambar);
            compare(modelo.cables.length, 2);
            verify(modelo.cables.every(c => !(c.de === b && c.a === a)));
            verify(buscar(m, nombre).visible);

            revisarEnTemas(editor, "editor_lineas_oficina");
            modelo.descartar();
            tryCompare(modelo.cables, "length", 0, 10000);
            modelo.cerrar();
        }
    }
}
