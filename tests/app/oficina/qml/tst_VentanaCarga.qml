import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The splash: asked to finish early, it still stays its least time, and then
// closes itself once its loading screen has finished.
TestCase {
    id: caso
    name: "VentanaCarga"
    when: windowShown

    Component {
        id: fabrica
        VentanaCarga {}
    }

    function init() {
        failOnWarning(/\.qml|QML/);
    }

    function carga(v) {
        const c = findChild(v.contentItem, "pantallaCarga");
        verify(c);
        return c;
    }

    function test_terminarTemprano() {
        const inicio = Date.now();
        const v = createTemporaryObject(fabrica, caso);
        compare(carga(v).producto, "Suite " + Qt.application.version);
        compare(carga(v).mensaje, "Abriendo tu base local…");
        wait(100);
        v.terminar();
        verify(v.pedidoTerminar);
        compare(carga(v).estado, "cargando");
        tryVerify(() => carga(v).estado !== "cargando", 3000);
        verify(Date.now() - inicio >= Tema.cargaMinimaMs);
        tryCompare(v, "visible", false, 3000);
        verify(Date.now() - inicio >= Tema.cargaMinimaMs + 2 * Tema.movLento);
    }

    function test_terminarTarde() {
        const v = createTemporaryObject(fabrica, caso);
        // On a busy machine its timer fires when it can, not at a set time.
        tryVerify(() => v.minimoCumplido, Tema.cargaMinimaMs + 30000);
        compare(carga(v).estado, "cargando");
        verify(v.visible);
        v.terminar();
        verify(carga(v).estado !== "cargando");
        tryCompare(v, "visible", false, 3000);
    }

    function test_varianteFija() {
        const v = createTemporaryObject(fabrica, caso, { variante: "B" });
        compare(carga(v).varianteVista, "B");
    }
}
