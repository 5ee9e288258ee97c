import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: raiz
    width: 400
    height: 300

    Component {
        id: fabricaEmpuje
        VsmFlechaEmpuje {
            width: 120
            height: 40
        }
    }
    Component {
        id: fabricaInfo
        VsmFlechaInfo {
            width: 200
            height: 100
            x1: 10
            y1: 10
            x2: 190
            y2: 90
            electronica: true
        }
    }
    Component {
        id: fabricaRetiro
        VsmFlechaRetiro {
            width: 60
            height: 60
        }
    }
    Component {
        id: espiaPintado
        SignalSpy {
            signalName: "painted"
        }
    }

    TestCase {
        id: caso
        name: "VsmFlechas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_temaRepinta_data() {
            return [
                { tag: "empuje", fabrica: fabricaEmpuje, lienzo: "puntaEmpuje" },
                { tag: "información", fabrica: fabricaInfo, lienzo: "trazoInfo" },
                { tag: "retiro", fabrica: fabricaRetiro, lienzo: "trazoRetiro" }
            ];
        }

        // A theme changed while the arrow is shown draws it in the new colour.
        function test_temaRepinta(fila) {
            Tema.nombre = "negro";
            const flecha = createTemporaryObject(fila.fabrica, raiz);
            const lienzo = findChild(flecha, fila.lienzo);
            verify(lienzo);
            waitForRendering(flecha);
            const espia = createTemporaryObject(espiaPintado, caso, { target: lienzo });
            const antes = lienzo.firma;
            Tema.nombre = "blanco";
            verify(Tema.texto !== undefined);
            verify(lienzo.firma !== antes);
            verify(lienzo.firma.indexOf(String(Tema.texto)) >= 0);
            espia.wait();
            verify(espia.count >= 1);
        }
    }
}
