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
                { tag: "empuje", fabrica: fabricaEmpuje, forma: "puntaFlecha" },
                { tag: "información", fabrica: fabricaInfo, forma: "puntaInfo" },
                { tag: "retiro", fabrica: fabricaRetiro, forma: "puntaRetiro" }
            ];
        }

        // A theme changed while the arrow is shown draws it in the new colour.
        function test_temaRepinta(fila) {
            Tema.nombre = "negro";
            const flecha = createTemporaryObject(fila.fabrica, raiz);
            const forma = findChild(flecha, fila.forma);
            verify(forma);
            waitForRendering(flecha);
            const antes = String(forma.data[0].fillColor);
            Tema.nombre = "blanco";
            verify(Tema.texto !== undefined);
            verify(String(forma.data[0].fillColor) !== antes);
            compare(forma.data[0].fillColor, Tema.texto);
            waitForRendering(flecha);
        }
    }
}
