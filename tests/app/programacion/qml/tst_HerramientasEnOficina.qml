import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The editor's tool bar in the office frame over the session's real model on
// the test server, as an account that may edit dashboards: a new dashboard
// is saved and published and reads "Publicado"; when another login saved it
// first, Guardar in the back dialog keeps it open and says why.
Item {
    id: raiz
    width: 1400
    height: 800

    Component {
        id: fabrica
        MarcoOficina {
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso
        name: "HerramientasEnOficina"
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
        // "Lista de dashboards" in the form the bar shows: short of room,
        // its arrow.
        function volverDe(barra) {
            return [buscar(barra, "botonVolverDashboards"), buscar(barra, "botonVolverDashboardsCorto")]
                .find(b => b && b.visible) ?? null;
        }
        function entradaDe(modelo, id) {
            return modelo.dashboards.find(d => Number(d.id) === Number(id));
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

        // At 1280 px, a common plant PC, and wider, Guardar and Publicar show
        // without scrolling the bar, even under a long dashboard name.
        function test_publicarALaVista_data() {
            return [{ tag: "1280", ancho: 1280 }, { tag: "1920", ancho: 1920 }];
        }
        function test_publicarALaVista(fila) {
            raiz.width = fila.ancho;
            const m = createTemporaryObject(fabrica, raiz);
            m.iconoActivo = "logistica";
            tryVerify(() => Sesion.editorTablero !== null && buscar(m, "programacionHerramientas") !== null, 10000);
            const modelo = Sesion.editorTablero;
            tryCompare(modelo, "estado", "ok", 10000);
            const nombre = "Tablero de la línea de ensamble norte, turno matutino " + Date.now();
            modelo.crear(nombre);
            tryVerify(() => Number(modelo.abiertoId) !== 0, 10000);
            verify(modelo.agregar("tarjeta", 100, 100) !== "");
            const barra = buscar(m, "programacionHerramientas");
            tryCompare(buscar(barra, "botonGuardarDashboard"), "estado", "pendiente");
            revisarEnTemas(barra, "barra_programacion_" + fila.tag);
            const carril = buscar(m, "carrilHerramientas");
            compare(carril.contentX, 0);
            const despues = buscar(m, "herramientasDespues");
            const derecha = carril.width - (despues.visible ? despues.width : 0);
            for (const nombreBoton of ["botonGuardarDashboard", "botonPublicarDashboard", "volver"]) {
                const boton = nombreBoton === "volver" ? volverDe(barra) : buscar(barra, nombreBoton);
                verify(boton && boton.visible, nombreBoton);
                const p = boton.mapToItem(carril, 0, 0);
                verify(p.x >= 0 && p.x + boton.width <= derecha + 0.5,
                       nombreBoton + " en " + p.x + "…" + (p.x + boton.width) + " de " + derecha);
            }
            modelo.descartar();
            modelo.cerrar();
            tryVerify(() => Number(modelo.abiertoId) === 0, 10000);
            raiz.width = 1400;
        }

        function test_guardarPublicarYConflicto() {
            const m = createTemporaryObject(fabrica, raiz);
            m.iconoActivo = "logistica";
            tryVerify(() => Sesion.editorTablero !== null && buscar(m, "programacionHerramientas") !== null, 10000);
            const modelo = Sesion.editorTablero;
            const barra = buscar(m, "programacionHerramientas");
            compare(barra.modelo, modelo);
            tryCompare(modelo, "estado", "ok", 10000);
            const nombre = "Herramientas " + Date.now();
            modelo.crear(nombre);
            tryVerify(() => Number(modelo.abiertoId) !== 0, 10000);
            const id = modelo.abiertoId;
            tryCompare(buscar(barra, "nombreDashboard"), "text", nombre);
            compare(barra.textoEstado, "Sin publicar");

            // Saved and published through the bar.
            // A page with a chart in it: what is published.
            verify(modelo.agregar("marco", 0, 0) !== "");
            verify(modelo.agregar("tarjeta", 100, 100) !== "");
            const guardar = buscar(barra, "botonGuardarDashboard");
            tryCompare(guardar, "estado", "pendiente");
            mouseClick(buscar(barra, "botonPublicarDashboard"));
            tryCompare(barra, "textoEstado", "Publicado", 10000);
            compare(buscar(barra, "estadoDashboard").color, Tema.textoFuerte);
            verify(!modelo.hayCambios);
            verify(!guardar.enabled);
            tryVerify(() => {
                const e = entradaDe(modelo, id);
                return e && e.publicadoVersion > 0 && e.publicadoDeBorrador === e.borradorVersion;
            }, 10000);
            revisarEnTemas(barra, "herramientas_oficina");
            revisarEnTemas(buscar(m, "editorDashboards"), "editor_publicado_oficina");

            // Another login saves first: Guardar in the back dialog reports
            // the conflict and the dashboard stays open with its edit.
            const nueva = modelo.agregar("tabla", 3000, 0);
            verify(nueva !== "");
            tryCompare(barra, "textoEstado", "Cambios sin publicar");
            compare(entorno.guardarComoOtraCuenta(id), "");
            mouseClick(volverDe(barra));
            const dialogo = barra.dialogoCambios;
            tryCompare(dialogo, "opened", true);
            mouseClick(buscar(dialogo.contentItem, "botonGuardarCambios"));
            tryVerify(() => barra.errorGuardado !== "", 12000);
            tryCompare(dialogo, "opened", true);
            compare(buscar(dialogo.contentItem, "errorCambiosDashboard").text,
                    "No se guardó: Alguien más cambió este dashboard. Vuelve a abrirlo.");
            compare(Number(modelo.abiertoId), Number(id));
            verify(modelo.hayCambios);
            verify(modelo.nodo(nueva).nodoId === nueva);
            revisarEnTemas(dialogo.contentItem.parent, "herramientas_oficina_conflicto");
            mouseClick(buscar(dialogo.contentItem, "botonDescartarCambios"));
            tryVerify(() => Number(modelo.abiertoId) === 0, 10000);
            tryVerify(() => buscar(m, "listaDashboards") !== null);
            verify(!volverDe(barra));
        }
    }
}
