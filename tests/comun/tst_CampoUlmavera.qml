import QtQuick
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 640
    height: 480

    TestCase {
        id: caso
        name: "CampoUlmavera"
        when: windowShown

        Component {
            id: fabrica
            CampoUlmavera {
                x: 20
                y: 20
                width: 300
                placeholderText: "Usuario"
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_borde_data() {
            return [
                { tag: "sin foco", error: false, foco: false, borde: "gris" },
                { tag: "con foco", error: false, foco: true, borde: "gris" },
                { tag: "error", error: true, foco: false, borde: "rojo" },
                { tag: "error con foco", error: true, foco: true, borde: "rojo" }
            ];
        }
        function test_borde(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const campo = createTemporaryObject(fabrica, lienzo, { error: fila.error });
                if (fila.foco)
                    mouseClick(campo);
                const aro = findChild(campo, "aroFocoCampo");
                compare(campo.activeFocus, fila.foco, tema);
                compare(campo.background.border.width, 2);
                // The ring is drawn outside; the border keeps its own colour under it.
                compare(campo.background.border.color, Tema[fila.borde], tema);
                compare(aro.visible, fila.foco);
                compare(aro.border.color, Tema.cian);
                compare(aro.border.width, 3);
                compare(aro.mapToItem(campo, 0, 0).x, -3);
                compare(aro.width, campo.width + 6);
                compare(aro.radius, 11);
            }
        }

        function test_apagado_igual_que_encendido() {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const encendido = createTemporaryObject(fabrica, lienzo, { text: "ana" });
                const apagado = createTemporaryObject(fabrica, lienzo, { text: "ana", enabled: false });
                compare(apagado.color, encendido.color, tema);
                compare(apagado.color, Tema.textoFuerte, tema);
                compare(apagado.background.color, encendido.background.color, tema);
                compare(apagado.background.color, Tema.fondo, tema);
                compare(apagado.background.border.color, encendido.background.border.color, tema);
                mouseClick(apagado);
                verify(!apagado.activeFocus);
            }
        }

        function test_medidas() {
            const campo = createTemporaryObject(fabrica, lienzo);
            compare(campo.height, 52);
            compare(campo.leftPadding, 12);
            compare(campo.rightPadding, 12);
            compare(campo.topPadding, 4);
            compare(campo.font.pixelSize, 18);
            compare(campo.font.family, "Inter");
            compare(campo.placeholderTextColor, Tema.textoTenue);
            compare(campo.background.radius, 8);
        }

        function test_intro_acepta() {
            const campo = createTemporaryObject(fabrica, lienzo);
            const espia = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"accepted\" }", caso);
            espia.target = campo;
            mouseClick(campo);
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_Return);
            compare(campo.text, "a");
            compare(espia.count, 1);
        }
    }
}
