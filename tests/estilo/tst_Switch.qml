import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 640
    height: 480

    TestCase {
        id: caso
        name: "Switch"
        when: windowShown

        Component {
            id: fabrica
            Switch {
                property bool espejo: false
                text: "Línea activa"
                LayoutMirroring.enabled: espejo
            }
        }
        Component {
            id: fabricaPar
            Column {
                property alias primero: primero
                property alias segundo: segundo
                Switch {
                    id: primero
                    text: "Uno"
                }
                Switch {
                    id: segundo
                    text: "Dos"
                }
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function perilla(s) {
            return s.indicator.children[0];
        }

        function test_estados_data() {
            return [
                { tag: "apagado", marcado: false, activo: true, fondo: "fondo", borde: "gris", perilla: "gris", x: 4 },
                { tag: "encendido", marcado: true, activo: true, fondo: "acento", borde: "acento", perilla: "sobreAcento", x: 24 },
                { tag: "inactivo apagado", marcado: false, activo: false, fondo: "", borde: "bordeSuave", perilla: "textoApagado", x: 4 },
                { tag: "inactivo encendido", marcado: true, activo: false, fondo: "", borde: "bordeSuave", perilla: "textoApagado", x: 24 },
                { tag: "encendido en espejo", marcado: true, activo: true, espejo: true, fondo: "acento", borde: "acento", perilla: "sobreAcento", x: 4 },
                { tag: "apagado en espejo", marcado: false, activo: true, espejo: true, fondo: "fondo", borde: "gris", perilla: "gris", x: 24 }
            ];
        }
        function test_estados(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const s = createTemporaryObject(fabrica, lienzo, { checked: fila.marcado, enabled: fila.activo, espejo: !!fila.espejo });
                compare(s.indicator.color, fila.fondo === "" ? Qt.color("transparent") : Tema[fila.fondo], tema);
                compare(s.indicator.border.color, Tema[fila.borde], tema);
                compare(perilla(s).color, Tema[fila.perilla], tema);
                // Created already on: the knob is at its end from the first frame.
                compare(perilla(s).x, fila.x);
            }
        }

        function test_deslizamiento() {
            const s = createTemporaryObject(fabrica, lienzo);
            const p = perilla(s);
            mouseClick(s.indicator);
            verify(s.checked);
            // Colours change at once, the knob slides.
            compare(s.indicator.color, Tema.acento);
            compare(p.color, Tema.sobreAcento);
            verify(p.x < 24);
            tryCompare(p, "x", 24, 1000);
            s.checked = false;
            verify(p.x > 4);
            tryCompare(p, "x", 4, 1000);
        }

        function test_geometria() {
            const s = createTemporaryObject(fabrica, lienzo, { text: "" });
            compare(s.implicitWidth, 64);
            compare(s.implicitHeight, 44);
            compare(s.indicator.width, 48);
            compare(s.indicator.height, 28);
            compare(perilla(s).width, 20);
            compare(s.indicator.x, s.leftPadding + (s.availableWidth - 48) / 2);
        }

        function test_espejo_con_texto() {
            const s = createTemporaryObject(fabrica, lienzo, { espejo: true });
            compare(s.indicator.x, s.width - 48 - s.rightPadding);
            compare(s.contentItem.rightPadding, 56);
            compare(s.contentItem.leftPadding, 0);
        }

        function test_arrastre_data() {
            return [
                { tag: "más allá del final", hasta: 200, x: 24 },
                { tag: "antes del inicio", hasta: -100, x: 4 }
            ];
        }
        function test_arrastre(fila) {
            const s = createTemporaryObject(fabrica, lienzo);
            const p = perilla(s);
            const pista = s.indicator;
            mousePress(pista, 10, pista.height / 2);
            for (let paso = 1; paso <= 10; ++paso)
                mouseMove(pista, 10 + (fila.hasta - 10) * paso / 10, pista.height / 2);
            verify(s.down);
            // No slide while dragged: the knob is already where the pointer put it.
            compare(p.x, fila.x);
            mouseRelease(pista, fila.hasta, pista.height / 2);
            tryCompare(p, "x", s.checked ? 24 : 4, 1000);
        }

        function test_pista_alta() {
            const s = createTemporaryObject(fabrica, lienzo);
            s.indicator.height = 40;
            compare(perilla(s).width, 32);
            compare(perilla(s).y, 4);
        }

        function test_aro_de_foco_data() {
            return [
                { tag: "tabulador", tab: true },
                { tag: "clic", tab: false }
            ];
        }
        function test_aro_de_foco(fila) {
            const par = createTemporaryObject(fabricaPar, lienzo);
            if (fila.tab) {
                par.primero.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Tab);
            } else {
                mouseClick(par.segundo);
            }
            verify(par.segundo.activeFocus);
            const anillo = par.segundo.indicator.children[1];
            compare(anillo.visible, fila.tab);
            compare(anillo.width, 54);
            compare(anillo.height, 34);
            compare(anillo.radius, 17);
            compare(anillo.border.color, Tema.cian);
        }

        function test_cambio_de_tema_no_mueve_la_perilla() {
            const s = createTemporaryObject(fabrica, lienzo, { checked: true });
            Tema.nombre = "vainilla";
            compare(perilla(s).x, 24);
            compare(s.indicator.color, Tema.acento);
            compare(String(s.indicator.color), "#15171a");
        }
    }
}
