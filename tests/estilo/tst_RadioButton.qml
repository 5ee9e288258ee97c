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
        name: "RadioButton"
        when: windowShown

        Component {
            id: fabrica
            RadioButton {
                property bool espejo: false
                text: "Turno de noche"
                LayoutMirroring.enabled: espejo
            }
        }
        Component {
            id: fabricaPar
            Column {
                property alias primero: primero
                property alias segundo: segundo
                RadioButton {
                    id: primero
                    text: "Mañana"
                }
                RadioButton {
                    id: segundo
                    text: "Tarde"
                }
            }
        }
        Component {
            id: indicadorAncho
            Rectangle {
                implicitWidth: 40
                implicitHeight: 20
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_estados_data() {
            return [
                { tag: "sin elegir", marcado: false, activo: true, fondo: "fondo", borde: "gris", punto: "", texto: "texto" },
                { tag: "elegido", marcado: true, activo: true, fondo: "fondo", borde: "acento", punto: "acento", texto: "texto" },
                { tag: "apagado", marcado: false, activo: false, fondo: "", borde: "bordeSuave", punto: "", texto: "textoApagado" },
                { tag: "apagado elegido", marcado: true, activo: false, fondo: "", borde: "bordeSuave", punto: "textoApagado", texto: "textoApagado" }
            ];
        }
        function test_estados(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const r = createTemporaryObject(fabrica, lienzo, { checked: fila.marcado, enabled: fila.activo });
                const punto = r.indicator.children[0];
                compare(r.indicator.color, fila.fondo === "" ? Qt.color("transparent") : Tema[fila.fondo], tema);
                compare(r.indicator.border.color, Tema[fila.borde], tema);
                compare(punto.visible, fila.punto !== "");
                if (fila.punto !== "")
                    compare(punto.color, Tema[fila.punto]);
                compare(r.contentItem.color, Tema[fila.texto]);
                // The circle never takes the accent fill.
                verify(!Qt.colorEqual(r.indicator.color, Tema.acento));
            }
        }

        function test_punto() {
            const r = createTemporaryObject(fabrica, lienzo, { checked: true });
            const punto = r.indicator.children[0];
            compare(punto.width, 10);
            compare(punto.radius, 5);
            compare(punto.x, 5);
            compare(punto.y, 5);
        }

        function test_geometria_data() {
            return [
                { tag: "sin texto", texto: "", espejo: false },
                { tag: "espejo", texto: "Turno de noche", espejo: true },
                { tag: "letra chica", texto: "Turno", espejo: false, letra: 10 }
            ];
        }
        function test_geometria(fila) {
            const props = { text: fila.texto, espejo: fila.espejo };
            if (fila.letra)
                props["font.pixelSize"] = fila.letra;
            const r = createTemporaryObject(fabrica, lienzo, props);
            compare(r.implicitHeight, Tema.altoBoton);
            if (fila.texto === "") {
                compare(r.implicitWidth, 36);
                compare(r.indicator.x, r.leftPadding + (r.availableWidth - 20) / 2);
            } else if (fila.espejo) {
                compare(r.indicator.x, r.width - 20 - r.rightPadding);
                compare(r.contentItem.rightPadding, 28);
                compare(r.contentItem.leftPadding, 0);
            }
        }

        function test_otro_indicador_data() {
            return [
                { tag: "sin indicador", nulo: true, margen: 0 },
                { tag: "indicador más ancho", nulo: false, margen: 48 }
            ];
        }
        function test_otro_indicador(fila) {
            const r = createTemporaryObject(fabrica, lienzo);
            r.indicator = fila.nulo ? null : indicadorAncho.createObject(r);
            compare(r.contentItem.leftPadding, fila.margen);
            compare(r.contentItem.rightPadding, 0);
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
            compare(anillo.width, 26);
            compare(anillo.radius, 13);
            compare(anillo.border.width, 3);
            compare(anillo.border.color, Tema.cian);
        }

        function test_presionar_no_cambia_colores() {
            const r = createTemporaryObject(fabrica, lienzo);
            mousePress(r);
            verify(r.down);
            compare(r.indicator.border.color, Tema.gris);
            compare(r.indicator.color, Tema.fondo);
            mouseRelease(r);
            verify(r.checked);
        }
    }
}
