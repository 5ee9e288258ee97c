import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: raiz
    width: 1000
    height: 200

    readonly property string marcado: "<b>x</b><img src=\"http://127.0.0.1:9/x.png\">"
    readonly property var local: ({ id: "local", nombre: "Laboratorio · local", disponible: true, motivo: "" })
    readonly property var empresa: ({ id: "empresa", nombre: "Producción · servidor", disponible: true, motivo: "" })

    Component {
        id: fabricaModelo
        ModeloFalsoDashboards {}
    }
    Component {
        id: fabricaBarra
        DashboardsHerramientas {
            width: 1000
        }
    }
    Component {
        id: espiaBase
        SignalSpy {
            signalName: "elegirBase"
        }
    }

    TestCase {
        id: caso
        name: "DashboardsHerramientas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function barra(datosModelo, propiedades) {
            const m = datosModelo === null ? null : createTemporaryObject(fabricaModelo, raiz, datosModelo || {});
            const b = createTemporaryObject(fabricaBarra, raiz, Object.assign({ modelo: m }, propiedades || {}));
            verify(b);
            return b;
        }

        function test_bases_data() {
            return [
                { tag: "ninguna", bases: [], selector: false },
                { tag: "una", bases: [raiz.empresa], selector: false },
                { tag: "dos", bases: [raiz.local, raiz.empresa], selector: true },
                { tag: "no es una lista", bases: 7, selector: false }
            ];
        }

        function test_bases(fila) {
            const b = barra({}, { bases: fila.bases, base: "empresa" });
            waitForRendering(b);
            compare(b.implicitHeight, Tema.altoHerramientas);
            const nombre = findChild(b, "nombreBaseHerramientas");
            compare(nombre.visible, !fila.selector);
            compare(nombre.text, "Producción · servidor");
            compare(findChild(b, "etiquetaBaseDashboards").visible, !fila.selector);
            compare(findChild(b, "etiquetaSelectorDashboards").visible, fila.selector);
            compare(findChild(b, "selectorBaseDashboards").visible, fila.selector);
            const botonLocal = findChild(b, "selectorBaseDashboards_local");
            const botonEmpresa = findChild(b, "selectorBaseDashboards_empresa");
            if (!fila.selector) {
                verify(!botonLocal);
                verify(!botonEmpresa);
                // The label stands on the name's baseline.
                const etiqueta = findChild(b, "etiquetaBaseDashboards");
                compare(etiqueta.y + etiqueta.baselineOffset, nombre.y + nombre.baselineOffset);
                return;
            }
            verify(botonLocal.mapToItem(b, 0, 0).x < botonEmpresa.mapToItem(b, 0, 0).x);
            compare(botonLocal.text, "Laboratorio · local");
            compare(botonLocal.estado, "normal");
            compare(botonEmpresa.estado, "elegido");
        }

        // An equal new list, as the session hands at every change, keeps the
        // same buttons.
        function test_basesContadas() {
            const b = barra({}, { bases: [raiz.local, raiz.empresa], base: "local" });
            const antes = findChild(b, "selectorBaseDashboards_empresa");
            b.bases = [Object.assign({}, raiz.local), Object.assign({}, raiz.empresa, { disponible: false })];
            compare(findChild(b, "selectorBaseDashboards_empresa"), antes);
            verify(!antes.enabled);
        }

        function test_noDisponible_data() {
            return [
                { tag: "con motivo", motivo: "Falta actualizar la base" },
                { tag: "motivo con marcas", motivo: raiz.marcado },
                { tag: "sin motivo", motivo: "" }
            ];
        }

        function test_noDisponible(fila) {
            const empresa = Object.assign({}, raiz.empresa, { disponible: false, motivo: fila.motivo });
            const b = barra({}, { bases: [raiz.local, empresa], base: "local" });
            waitForRendering(b);
            const boton = findChild(b, "selectorBaseDashboards_empresa");
            verify(!boton.enabled);
            compare(boton.Accessible.description, fila.motivo);
            const opcion = findChild(b, "opcionBaseDashboards_empresa");
            const aviso = opcion.aviso;
            compare(aviso.objectName, "motivoBaseDashboards_empresa");
            compare(aviso.text, fila.motivo);
            compare(aviso.palette.toolTipBase, Tema.paleta.toolTipBase);
            compare(aviso.contentItem.textFormat, Text.PlainText);
            verify(!aviso.visible);
            // Over the disabled button, the box still sees the pointer.
            mouseMove(opcion, opcion.width / 2, opcion.height / 2);
            tryCompare(aviso, "visible", fila.motivo !== "");
            if (aviso.visible)
                compare(aviso.contentItem.text, fila.motivo);
            mouseMove(raiz, 1, raiz.height - 1);
            tryCompare(aviso, "visible", false);
            const espia = createTemporaryObject(espiaBase, caso, { target: b });
            mouseClick(boton);
            compare(espia.count, 0);
        }

        function test_elegir_data() {
            return [
                { tag: "la otra", pulsar: "local", senales: ["local"] },
                { tag: "la elegida", pulsar: "empresa", senales: [] }
            ];
        }

        function test_elegir(fila) {
            const b = barra({}, { bases: [raiz.local, raiz.empresa], base: "empresa" });
            waitForRendering(b);
            const espia = createTemporaryObject(espiaBase, caso, { target: b });
            mouseClick(findChild(b, "selectorBaseDashboards_" + fila.pulsar));
            compare(espia.signalArguments.map(a => a[0]), fila.senales);
            compare(b.base, "empresa");
        }

        function test_actualizar() {
            const b = barra({}, { bases: [raiz.empresa], base: "empresa" });
            const boton = findChild(b, "actualizarLista");
            verify(boton.enabled);
            mouseClick(boton);
            compare(b.modelo.refrescos, 1);
            const sinModelo = barra(null, { bases: [raiz.empresa], base: "empresa" });
            verify(!findChild(sinModelo, "actualizarLista").enabled);
            compare(findChild(sinModelo, "nombreBaseHerramientas").text, "");
        }

        function test_nombreBasePlano() {
            const b = barra({ nombreBase: raiz.marcado }, { bases: [raiz.empresa], base: "empresa" });
            const nombre = findChild(b, "nombreBaseHerramientas");
            compare(nombre.textFormat, Text.PlainText);
            compare(nombre.text, raiz.marcado);
        }
    }
}
