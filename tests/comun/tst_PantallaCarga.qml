import QtQuick
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 720
    height: 405

    TestCase {
        id: caso
        name: "PantallaCarga"
        when: windowShown

        Component {
            id: fabrica
            PantallaCarga {
                anchors.fill: parent
                mensaje: "Abriendo tu base local…"
                producto: "Suite 0.7.0"
            }
        }
        SignalSpy {
            id: espia
            signalName: "terminado"
        }

        function init() {
            failOnWarning(/.?/);
            espia.clear();
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function crear(props) {
            const p = createTemporaryObject(fabrica, lienzo, props);
            espia.target = p;
            return p;
        }
        function respiro(p, variante) {
            return findChild(findChild(p, "carga" + variante), "cableRespira");
        }

        function test_variante_data() {
            return [
                { tag: "A", variante: "A", fija: true },
                { tag: "B", variante: "B", fija: true },
                { tag: "a minúscula", variante: "a", fija: false },
                { tag: "C", variante: "C", fija: false },
                { tag: "vacía", variante: "", fija: false },
                { tag: "A con blanco", variante: "A ", fija: false }
            ];
        }
        function test_variante(fila) {
            for (const alAzar of ["A", "B"]) {
                const p = crear({ variante: fila.variante, alAzar: alAzar });
                const vista = fila.fija ? fila.variante : alAzar;
                compare(p.varianteVista, vista);
                compare(findChild(p, "cargaA").visible, vista === "A");
                compare(findChild(p, "cargaB").visible, vista === "B");
            }
        }

        function test_azar_una_sola_vez() {
            const p = crear({});
            const azar = p.alAzar;
            verify(azar === "A" || azar === "B");
            const otra = azar === "A" ? "B" : "A";
            // Fixed after creation, then cleared: back to the same draw.
            p.variante = otra;
            compare(p.varianteVista, otra);
            p.variante = "";
            compare(p.varianteVista, azar);
            compare(p.alAzar, azar);
        }

        function test_terminar_dos_veces_data() {
            return [
                { tag: "durante el llenado", cuando: "llenando" },
                { tag: "ya listo", cuando: "listo" },
                { tag: "después de terminado", cuando: "terminado" }
            ];
        }
        function test_terminar_dos_veces(fila) {
            const p = crear({});
            p.terminar();
            compare(p.estado, "llenando");
            verify(!findChild(findChild(p, "cargaA"), "cableRespira").visible);
            if (fila.cuando !== "llenando")
                tryCompare(p, "estado", "listo");
            if (fila.cuando === "terminado")
                tryCompare(espia, "count", 1);
            p.terminar();
            compare(p.estado, fila.cuando === "llenando" ? "llenando" : "listo");
            tryCompare(espia, "count", 1);
            wait(800);
            compare(espia.count, 1);
            compare(p.lleno, 1);
        }

        function test_tiempos() {
            const p = crear({});
            const inicio = Date.now();
            p.terminar();
            tryCompare(p, "estado", "listo");
            compare(espia.count, 0);
            compare(p.lleno, 1);
            tryCompare(espia, "count", 1);
            // 320 ms of filling and 320 ms of green before the screen may go.
            verify(Date.now() - inicio >= 640 - 20, Date.now() - inicio);
        }

        function test_quieto_data() {
            return [
                { tag: "A", variante: "A" },
                { tag: "B", variante: "B" }
            ];
        }
        function test_quieto(fila) {
            const p = crear({ quieto: true, variante: fila.variante });
            const cable = respiro(p, fila.variante);
            compare(cable.opacity, 0.625);
            wait(300);
            compare(cable.opacity, 0.625);
            verify(!findChild(findChild(p, "carga" + fila.variante), "respiro").running);
            let dentro = -1;
            espia.target = null;
            p.terminado.connect(() => { dentro = espia.count; });
            p.terminar();
            // Finished within the call, full and green.
            compare(dentro, 0);
            compare(p.estado, "listo");
            compare(p.lleno, 1);
            const lleno = findChild(findChild(p, "carga" + fila.variante), "cableLleno");
            verify(lleno.visible);
            compare(lleno.width, p.width);
            compare(lleno.children[0].tinta, Tema.verde);
            compare(findChild(p, "mensajeCarga" + fila.variante).text, "Listo");
        }

        function test_respira_solo_a_la_vista() {
            const p = crear({ variante: "A" });
            const animA = findChild(findChild(p, "cargaA"), "respiro");
            const animB = findChild(findChild(p, "cargaB"), "respiro");
            verify(animA.running);
            // The hidden layout does not breathe.
            verify(!animB.running);
            p.visible = false;
            verify(!animA.running);
            compare(respiro(p, "A").opacity, 0.625);
            p.visible = true;
            verify(animA.running);
            p.terminar();
            verify(!animA.running);
        }

        function test_mensaje_data() {
            return [
                { tag: "con mensaje", mensaje: "Abriendo tu base local…" },
                { tag: "sin mensaje", mensaje: "" },
                { tag: "marcas como texto", mensaje: "<b>hola</b>" }
            ];
        }
        function test_mensaje(fila) {
            for (const v of ["A", "B"]) {
                const p = crear({ variante: v, mensaje: fila.mensaje });
                const texto = findChild(p, "mensajeCarga" + v);
                compare(texto.text, fila.mensaje);
                compare(texto.textFormat, Text.PlainText);
                compare(p.Accessible.name, fila.mensaje === "" ? "Cargando" : fila.mensaje);
                p.quieto = true;
                p.terminar();
                compare(p.Accessible.name, "Listo");
            }
        }

        function test_escala() {
            const p = crear({ variante: "A" });
            compare(p.u, 0.75);
            compare(findChild(p, "mensajeCargaA").x, 36);
            compare(findChild(p, "mensajeCargaA").y, 351);
            compare(findChild(p, "mensajeCargaA").width, 360);
            const producto = findChild(p, "productoCargaA");
            compare(producto.x + producto.width, 720 - 36);
            compare(findChild(p, "logoCargaA").height, 33);
            const cable = respiro(p, "A");
            compare(cable.y, 204 * 0.75 - 36);
            compare(cable.height, 72);
            p.variante = "B";
            compare(findChild(p, "logoCargaB").y, 112.5);
            compare(findChild(p, "mensajeCargaB").y, 187.5);
            compare(respiro(p, "B").y + respiro(p, "B").height / 2, 300);
        }
    }
}
