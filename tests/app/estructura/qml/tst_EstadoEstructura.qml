import QtQuick
import QtTest
import UlmaveraSuite

// The section's shared state: what a change of base clears, the schema filter
// checked against a new catalogue, and what a change of account resets.
Item {
    id: raiz

    property string baseSesion: "produccion"

    Component {
        id: fabricaLigada
        EstadoEstructura {
            base: raiz.baseSesion
        }
    }
    Component {
        id: fabrica
        EstadoEstructura {}
    }

    TestCase {
        name: "EstadoEstructura"

        function init() {
            failOnWarning(/.?/);
            raiz.baseSesion = "produccion";
        }

        function test_valoresIniciales() {
            const e = createTemporaryObject(fabrica, raiz);
            compare(e.filtroEsquema, "");
            compare(e.busqueda, "");
            compare(e.cambiandoConexion, false);
            compare(Object.keys(e.posiciones).length, 0);
            compare(e.version, 0);
            compare(e.yaAjustado, false);
            compare(e.base, "");
            compare(e.vista, "nodos");
            compare(e.reacomodado, 0);
        }

        // The owner's binding gives the first value at creation: that change
        // already counts.
        function test_primeraBaseLimpia() {
            const e = createTemporaryObject(fabricaLigada, raiz);
            compare(e.base, "produccion");
            compare(e.version, 1);
            e.posiciones["scada.linea"] = { x: 10, y: 20 };
            e.yaAjustado = true;
            const anterior = e.posiciones;
            raiz.baseSesion = "local";
            compare(e.version, 2);
            verify(e.posiciones !== anterior, "un mapa nuevo, que avisa a quien lo lee");
            compare(Object.keys(e.posiciones).length, 0);
            compare(e.yaAjustado, false);
            // Back again: still nothing of either base in memory.
            e.posiciones["scada.linea"] = { x: 1, y: 2 };
            raiz.baseSesion = "produccion";
            compare(e.version, 3);
            compare(Object.keys(e.posiciones).length, 0);
        }

        function test_revisarFiltro_data() {
            return [
                { tag: "sin filtro", filtro: "", esquemas: ["scada"], queda: "" },
                { tag: "esquema presente", filtro: "pi", esquemas: ["scada", "pi"], queda: "pi" },
                { tag: "esquema ausente", filtro: "lab", esquemas: ["scada", "pi"], queda: "" },
                { tag: "catálogo vacío", filtro: "scada", esquemas: [], queda: "" },
                { tag: "mayúsculas distintas", filtro: "Scada", esquemas: ["scada"], queda: "" }
            ];
        }
        function test_revisarFiltro(fila) {
            const e = createTemporaryObject(fabrica, raiz, { filtroEsquema: fila.filtro });
            e.revisarFiltro(fila.esquemas);
            compare(e.filtroEsquema, fila.queda);
        }

        function test_reiniciar() {
            const e = createTemporaryObject(fabricaLigada, raiz);
            e.filtroEsquema = "scada";
            e.busqueda = "turno";
            e.posiciones = { "scada.turno": { x: 5, y: 6 } };
            e.vista = "hoja";
            e.yaAjustado = true;
            e.cambiandoConexion = true;
            e.version = 7;
            e.reacomodado = 3;
            e.reiniciar();
            compare(e.filtroEsquema, "");
            compare(e.busqueda, "");
            compare(Object.keys(e.posiciones).length, 0);
            compare(e.vista, "nodos");
            compare(e.yaAjustado, false);
            // A connection form that was open stays open.
            compare(e.cambiandoConexion, true);
            compare(e.version, 7);
            compare(e.reacomodado, 3);
            compare(e.base, "produccion");
        }
    }
}
