import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

// The six controls come from our style; every other control from Fusion.
Item {
    id: lienzo
    width: 640
    height: 480

    TestCase {
        id: caso
        name: "Respaldo"
        when: windowShown

        Component {
            id: boton
            Button {}
        }
        Component {
            id: casilla
            CheckBox {}
        }
        Component {
            id: combo
            ComboBox {}
        }
        Component {
            id: radio
            RadioButton {}
        }
        Component {
            id: interruptor
            Switch {}
        }
        Component {
            id: campo
            TextField {}
        }
        Component {
            id: deslizador
            Slider {}
        }
        Component {
            id: herramienta
            ToolButton {}
        }

        function init() {
            failOnWarning(/.?/);
        }

        function tipo(objeto) {
            return String(objeto).replace(/[_(].*$/, "");
        }

        // What Fusion would draw carries its own helper types; ours draws plain
        // rectangles in the theme's roles.
        function test_del_estilo_data() {
            return [
                { tag: "Button", fabrica: boton, parte: "background", color: "panel2" },
                { tag: "CheckBox", fabrica: casilla, parte: "indicator", color: "fondo" },
                { tag: "ComboBox", fabrica: combo, parte: "background", color: "panel2" },
                { tag: "RadioButton", fabrica: radio, parte: "indicator", color: "fondo" },
                { tag: "Switch", fabrica: interruptor, parte: "indicator", color: "fondo" },
                { tag: "TextField", fabrica: campo, parte: "background", color: "fondo" }
            ];
        }
        function test_del_estilo(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const control = createTemporaryObject(fila.fabrica, lienzo);
                compare(tipo(control[fila.parte]), "QQuickRectangle");
                compare(control[fila.parte].color, Tema[fila.color], tema);
                compare(control.font.family, Tema.letra);
                compare(control.font.pixelSize, Tema.tamMinimo);
                verify(control.hoverEnabled);
                verify(control.height >= Tema.altoBoton);
            }
            Tema.nombre = "negro";
        }

        function test_de_fusion_data() {
            return [
                { tag: "Slider", fabrica: deslizador, parte: "handle", tipo: "SliderHandle" },
                { tag: "ToolButton", fabrica: herramienta, parte: "background", tipo: "ButtonPanel" }
            ];
        }
        function test_de_fusion(fila) {
            const control = createTemporaryObject(fila.fabrica, lienzo);
            verify(control !== null);
            compare(tipo(control[fila.parte]), fila.tipo);
        }
    }
}
