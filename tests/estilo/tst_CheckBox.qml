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
        name: "CheckBox"
        when: windowShown

        Component {
            id: fabrica
            CheckBox {
                property bool espejo: false
                text: "Mostrar paros"
                LayoutMirroring.enabled: espejo
            }
        }
        Component {
            id: fabricaPar
            Column {
                property alias primero: primero
                property alias segundo: segundo
                CheckBox {
                    id: primero
                    text: "Uno"
                }
                CheckBox {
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
        function marca(c) {
            for (let i = 0; i < c.indicator.children.length; ++i)
                if (c.indicator.children[i].objectName === "tilde")
                    return c.indicator.children[i];
            return null;
        }
        function aro(c) {
            for (let i = 0; i < c.indicator.children.length; ++i)
                if (c.indicator.children[i].border !== undefined)
                    return c.indicator.children[i];
            return null;
        }
        // The mark as a polyline of three points; a single stroke repeats its end.
        function trazo(c) {
            const a = marca(c).children[0];
            const b = marca(c).children[1];
            if (!b.visible)
                return [a.x1, a.y1, a.x2, a.y2, a.x2, a.y2];
            compare([b.x1, b.y1], [a.x2, a.y2]);
            return [a.x1, a.y1, a.x2, a.y2, b.x2, b.y2];
        }

        function test_estados_data() {
            const marcaCheck = [5, 10.5, 8.5, 14, 15, 6.5];
            const raya = [5, 10, 15, 10, 15, 10];
            return [
                { tag: "sin marcar", estado: Qt.Unchecked, activo: true, fondo: "fondo", borde: "gris", trazo: null, texto: "texto" },
                { tag: "marcada", estado: Qt.Checked, activo: true, fondo: "acento", borde: "acento", trazo: marcaCheck, color: "sobreAcento", texto: "texto" },
                { tag: "parcial", estado: Qt.PartiallyChecked, activo: true, fondo: "acento", borde: "acento", trazo: raya, color: "sobreAcento", texto: "texto" },
                { tag: "apagada sin marcar", estado: Qt.Unchecked, activo: false, fondo: "", borde: "bordeSuave", trazo: null, texto: "textoApagado" },
                { tag: "apagada marcada", estado: Qt.Checked, activo: false, fondo: "", borde: "bordeSuave", trazo: marcaCheck, color: "textoApagado", texto: "textoApagado" },
                { tag: "apagada parcial", estado: Qt.PartiallyChecked, activo: false, fondo: "", borde: "bordeSuave", trazo: raya, color: "textoApagado", texto: "textoApagado" }
            ];
        }
        function test_estados(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const c = createTemporaryObject(fabrica, lienzo, { tristate: true, checkState: fila.estado, enabled: fila.activo });
                compare(c.indicator.color, fila.fondo === "" ? Qt.color("transparent") : Tema[fila.fondo], tema);
                compare(c.indicator.border.color, Tema[fila.borde], tema);
                compare(c.contentItem.color, Tema[fila.texto], tema);
                compare(marca(c).visible, fila.trazo !== null);
                if (fila.trazo !== null) {
                    compare(trazo(c), fila.trazo);
                    for (let i = 0; i < marca(c).children.length; ++i)
                        compare(marca(c).children[i].color, Tema[fila.color]);
                }
            }
        }

        function test_clic_en_el_texto() {
            const c = createTemporaryObject(fabrica, lienzo);
            mouseClick(c, c.width - 10, c.height / 2);
            verify(c.checked);
            mouseClick(c.indicator);
            verify(!c.checked);
        }

        function test_presionar_no_cambia_colores() {
            const c = createTemporaryObject(fabrica, lienzo);
            mousePress(c);
            verify(c.down);
            compare(c.indicator.color, Tema.fondo);
            compare(c.indicator.border.color, Tema.gris);
            mouseRelease(c);
        }

        function test_geometria_data() {
            return [
                { tag: "con texto", texto: "Mostrar paros", espejo: false },
                { tag: "con texto en espejo", texto: "Mostrar paros", espejo: true },
                { tag: "sin texto", texto: "", espejo: false }
            ];
        }
        function test_geometria(fila) {
            const c = createTemporaryObject(fabrica, lienzo, { text: fila.texto, espejo: fila.espejo });
            compare(c.mirrored, fila.espejo);
            compare(c.height, Tema.altoBoton);
            compare(c.indicator.width, 20);
            compare(c.indicator.y, (Tema.altoBoton - 20) / 2);
            if (fila.texto === "") {
                compare(c.implicitWidth, 20 + 8 + 8);
                compare(c.indicator.x, c.leftPadding + (c.availableWidth - 20) / 2);
            } else if (fila.espejo) {
                compare(c.indicator.x, c.width - 20 - c.rightPadding);
                compare(c.contentItem.rightPadding, 28);
                compare(c.contentItem.leftPadding, 0);
            } else {
                compare(c.indicator.x, c.leftPadding);
                compare(c.contentItem.leftPadding, 28);
                compare(c.contentItem.rightPadding, 0);
                compare(c.implicitWidth, c.contentItem.implicitWidth + 8);
            }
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
            const anillo = aro(par.segundo);
            compare(anillo.visible, fila.tab);
            compare(anillo.width, 20 + 2 * Tema.aroFoco);
            compare(anillo.radius, Tema.radioChico + Tema.aroFoco);
            compare(anillo.border.color, Tema.cian);
        }

        function test_texto_sin_formato() {
            const c = createTemporaryObject(fabrica, lienzo, { text: "<i>paros</i>", width: 80 });
            compare(c.contentItem.textFormat, Text.PlainText);
            compare(c.contentItem.elide, Text.ElideRight);
            verify(c.contentItem.truncated);
        }
    }
}
