import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The list of dashboards over the real model on the test server, as
// accounts that are not superusers: one that may edit dashboards creates,
// meets a name in use and deletes; one that may not sees why, and no empty
// note.
Item {
    id: raiz
    width: 1280
    height: 760

    Component {
        id: fabricaEditor
        EditorDashboards {
            anchors.fill: parent
        }
    }
    Component {
        id: fabricaLista
        ListaDashboards {
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso
        name: "ListaEnBase"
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
        function idDe(m, nombre) {
            const d = (m.dashboards || []).find(x => x.nombre === nombre);
            return d ? d.id : 0;
        }
        function crearDesdeLaLista(e, nombre) {
            const l = buscar(e, "listaDashboards");
            mouseClick(buscar(l, "botonNuevoDashboard"));
            tryVerify(() => l.dialogoNuevo.opened);
            enVentana("campoNombreDashboard").text = nombre;
            mouseClick(enVentana("botonCrearDashboard"));
            tryVerify(() => !l.dialogoNuevo.visible);
        }

        function initTestCase() {
            compare(entorno.prepararEmpresa(), "");
        }
        function init() {
            failOnWarning(/\.qml|QML/);
        }

        function test_creaRechazaYBorra() {
            const m = entorno.modeloDeCuenta("lista");
            verify(m);
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            verify(e);
            tryCompare(m, "estado", "ok", 15000);
            tryVerify(() => buscar(e, "listaDashboards") !== null);
            waitForRendering(e);
            crearDesdeLaLista(e, "Lista del recorrido");
            // Created, it opens on the canvas; closed, its row says it was
            // never published.
            tryVerify(() => m.abiertoId > 0, 15000);
            const id = m.abiertoId;
            m.cerrar();
            tryVerify(() => buscar(e, "dashboardEditable_" + id) !== null, 15000);
            waitForRendering(e);
            compare(buscar(buscar(e, "dashboardEditable_" + id), "estadoFilaDashboard").text, "Sin publicar");
            // The same name, however written, is refused, and the notice says so.
            crearDesdeLaLista(e, "  lista del RECORRIDO ");
            tryVerify(() => buscar(e, "avisoEditor").visible);
            compare(buscar(e, "textoAvisoEditor").text, "Ya hay un dashboard con ese nombre.");
            compare(m.abiertoId, 0);
            mouseClick(buscar(e, "botonBorrarDashboard_" + id));
            const l = buscar(e, "listaDashboards");
            tryVerify(() => l.dialogoBorrar.opened);
            compare(enVentana("textoBorrarDashboard").text,
                    "¿Borrar «Lista del recorrido»? Lo publicado también se quita.");
            mouseClick(enVentana("botonConfirmarBorrar"));
            tryVerify(() => buscar(e, "dashboardEditable_" + id) === null, 15000);
            compare(idDe(m, "Lista del recorrido"), 0);
        }

        function test_sinPermiso() {
            const m = entorno.modeloDeCuenta("mira");
            verify(m);
            const l = createTemporaryObject(fabricaLista, raiz, { modelo: m });
            tryCompare(m, "estado", "sin_permiso", 15000);
            const mensaje = buscar(l, "mensajeListaDashboards");
            tryVerify(() => mensaje.visible);
            compare(mensaje.text, "No tienes permiso para usar esta sección.");
            verify(!buscar(l, "listaVaciaDashboards").visible);
            compare(buscar(l, "botonNuevoVsm").Accessible.description, "Sin conexión con la base.");
        }
    }
}
