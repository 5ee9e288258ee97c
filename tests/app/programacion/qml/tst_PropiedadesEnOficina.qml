import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The properties panel over the session's real model on the test server, as
// an account that may edit dashboards and read the plant's tables: a table
// chosen in a Tabla block offers its columns in the Agrupar block it feeds.
Item {
    id: raiz
    width: 1280
    height: 900

    Component {
        id: fabrica
        MarcoOficina {
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso
        name: "PropiedadesEnOficina"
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

        function test_columnasDeLaTablaElegida() {
            const m = createTemporaryObject(fabrica, raiz);
            m.iconoActivo = "logistica";
            tryVerify(() => Sesion.editorTablero !== null && buscar(m, "editorDashboards") !== null, 10000);
            const modelo = Sesion.editorTablero;
            const editor = buscar(m, "editorDashboards");
            modelo.abrir(entorno.dashboardId);
            tryVerify(() => buscar(m, "nodo_tabla_1") !== null, 10000);
            tryVerify(() => modelo.tablasCargadas, 10000);
            const tabla = modelo.tablas.find(t => t.columnas.length > 1);
            verify(tabla, "ninguna tabla legible con columnas");
            const nombres = tabla.columnas.map(c => c.nombre);

            const agrupar = modelo.agregar("agrupar", -400, 600);
            verify(agrupar !== "");
            compare(modelo.conectar("tabla_1", "tabla", agrupar, "tabla"), "");
            tryVerify(() => buscar(m, "nodo_" + agrupar) !== null);

            // The table, chosen in the Tabla block's panel.
            editor.elegir("tabla_1");
            const panel = buscar(m, "propiedadesTablero");
            tryCompare(panel, "nodoId", "tabla_1");
            const combo = buscar(panel, "comboParam_tabla");
            verify(combo.visible);
            const k = panel.opcionesTabla.findIndex(e => !e.cabecera && e.valor === tabla.nombre);
            verify(k >= 0);
            combo.popup.open();
            tryCompare(combo.popup, "opened", true);
            const lista = combo.popup.contentItem;
            lista.positionViewAtIndex(k, ListView.Contain);
            waitForRendering(lista);
            mouseClick(lista.itemAtIndex(k));
            tryCompare(combo, "displayText", tabla.nombre);
            compare(modelo.nodo("tabla_1").params.tabla, tabla.nombre);

            // The Agrupar block offers every column of that table.
            editor.elegir(agrupar);
            tryCompare(panel, "nodoId", agrupar);
            tryCompare(panel, "columnas", nombres, 5000);
            for (const n of nombres)
                verify(buscar(panel, "columna_por_" + n), n);
            verify(!buscar(panel, "pistaColumnas_por").visible);
            compare(buscar(panel, "conexionEntrada_tabla").text, "Tabla: Lecturas → Tabla");
            mouseClick(buscar(panel, "columna_por_" + nombres[1]));
            tryCompare(buscar(panel, "columna_por_" + nombres[1]), "checked", true);
            compare(modelo.nodo(agrupar).params.por, [nombres[1]]);
            revisarEnTemas(editor, "propiedades_oficina");
            modelo.descartar();
            tryVerify(() => !modelo.hayCambios, 10000);
            modelo.cerrar();
        }
    }
}
