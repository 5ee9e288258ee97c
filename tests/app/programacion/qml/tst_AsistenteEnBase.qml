import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The wizard over the real model on the test server, as an account that may
// edit dashboards and read two collector tables of schema pi: the map is
// created, announced, and opens on its first page.
Item {
    id: raiz
    width: 1280
    height: 900

    Component {
        id: fabricaEditor
        EditorDashboards {
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso
        name: "AsistenteEnBase"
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

        function test_creaUnMapa() {
            const m = entorno.modeloDeCuenta("lista");
            verify(m);
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            verify(e);
            tryVerify(() => m.tablasCargadas && m.estaciones.some(x => x.tabla === "pi.prueba_prensa"), 15000);
            tryVerify(() => buscar(e, "listaDashboards") !== null);
            const l = buscar(e, "listaDashboards");
            waitForRendering(e);
            const boton = buscar(l, "botonNuevoVsm");
            compare(buscar(boton, "explicaBoton").text, "Elige tus estaciones y queda armado.");
            mouseClick(boton);
            const a = l.asistente;
            tryVerify(() => a.opened);
            const en = nombre => buscar(a.contentItem, nombre);
            tryVerify(() => en("campoNombreVsm").activeFocus);
            en("campoNombreVsm").text = "Mapa del recorrido";
            keyClick(Qt.Key_Return);
            compare(a.paso, 2);
            waitForRendering(a.contentItem);
            mouseClick(en("casilla_pi.prueba_prensa"));
            mouseClick(en("casilla_pi.prueba_horno"));
            compare(a.elegidas, ["pi.prueba_prensa", "pi.prueba_horno"]);
            mouseClick(en("botonSiguiente"));
            waitForRendering(a.contentItem);
            // The collector's usual columns are proposed; the other table's
            // column called "(ninguna)" is a column like any other.
            compare(en("buenas_pi.prueba_prensa").displayText, "piezas_buenas");
            compare(en("buenas_pi.prueba_horno").displayText, "Elegir…");
            en("buenas_pi.prueba_horno").activated(1);
            compare(en("buenas_pi.prueba_horno").displayText, "(ninguna)");
            mouseClick(en("botonCrearVsm"));
            tryVerify(() => !a.visible);
            tryVerify(() => m.abiertoId > 0, 20000);
            compare(m.nombre, "Mapa del recorrido");
            tryCompare(buscar(e, "textoAvisoEditor"), "text", "VSM creado. Revisa y da Publicar.", 10000);
            verify(buscar(e, "avisoEditor").visible);
            // Framed on its first page.
            tryVerify(() => e.marcos.length > 0 && !e.encuadrePendiente, 10000);
            const pagina = e.marcos[0];
            verify(e.enVista(pagina.xModelo, pagina.yModelo, 1, 1));
            verify(e.enVista(pagina.xModelo + pagina.width - 1, pagina.yModelo + pagina.height - 1, 1, 1));
            const id = m.abiertoId;
            m.cerrar();
            tryVerify(() => buscar(e, "dashboardEditable_" + id) !== null, 15000);
            m.borrarDashboard(id);
            tryVerify(() => buscar(e, "dashboardEditable_" + id) === null, 15000);
        }
    }
}
