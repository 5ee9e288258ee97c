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
        name: "ComboBox"
        when: windowShown

        Component {
            id: fabrica
            ComboBox {
                property bool espejo: false
                model: ["Línea 1", "Línea 2", "Línea 3"]
                LayoutMirroring.enabled: espejo
            }
        }
        Component {
            id: fabricaRegistros
            ComboBox {
                textRole: "nombre"
                valueRole: "id"
                model: [{ id: 1, nombre: "Prensa" }, { id: 2, nombre: "Horno" }]
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function filas(combo) {
            const vista = combo.popup.contentItem;
            const lista = [];
            for (let i = 0; i < vista.count; ++i)
                lista.push(vista.itemAtIndex(i));
            return lista;
        }

        function test_caja_data() {
            return [
                { tag: "en reposo", props: {}, presionar: false, fondo: "panel2", borde: "bordeSuave" },
                { tag: "presionada", props: {}, presionar: true, fondo: "acentoFondo", borde: "gris" },
                { tag: "apagada", props: { enabled: false }, presionar: false, fondo: "", borde: "bordeSuave" },
                { tag: "plana en reposo", props: { flat: true }, presionar: false, fondo: "", borde: "" },
                { tag: "plana presionada", props: { flat: true }, presionar: true, fondo: "acentoFondo", borde: "gris" }
            ];
        }
        function test_caja(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const combo = createTemporaryObject(fabrica, lienzo, fila.props);
                if (fila.presionar)
                    mousePress(combo);
                compare(combo.background.color, fila.fondo === "" ? Qt.color("transparent") : Tema[fila.fondo], tema);
                compare(combo.background.border.color, fila.borde === "" ? Qt.color("transparent") : Tema[fila.borde], tema);
                compare(combo.contentItem.color, combo.enabled ? Tema.textoFuerte : Tema.textoApagado);
                compare(combo.indicator.opacity, combo.enabled ? 1 : Tema.opacidadApagado);
                if (fila.presionar)
                    mouseRelease(combo);
            }
        }

        function test_tamano() {
            const combo = createTemporaryObject(fabrica, lienzo);
            compare(combo.implicitWidth, 140);
            compare(combo.implicitHeight, Tema.altoBoton);
            compare(combo.rightPadding, 12 + 12 + 8);
            compare(combo.leftPadding, 12);
            compare(combo.indicator.x, combo.width - 12 - 12);
        }

        function test_espejo() {
            const combo = createTemporaryObject(fabrica, lienzo, { espejo: true });
            compare(combo.indicator.x, 12);
            compare(combo.leftPadding, 12 + 12 + 8);
            compare(combo.rightPadding, 12);
        }

        function test_sin_flecha_data() {
            return [
                { tag: "nula", nula: true },
                { tag: "oculta", nula: false }
            ];
        }
        function test_sin_flecha(fila) {
            const combo = createTemporaryObject(fabrica, lienzo);
            if (fila.nula)
                combo.indicator = null;
            else
                combo.indicator.visible = false;
            compare(combo.leftPadding, 12);
            compare(combo.rightPadding, 12);
        }

        function test_filas_data() {
            return [
                { tag: "elegida resaltada", actual: 1, resaltada: 1 },
                { tag: "elegida sin resaltar", actual: 1, resaltada: 2 },
                { tag: "sin elegir", actual: -1, resaltada: 0 }
            ];
        }
        function test_filas(fila) {
            const combo = createTemporaryObject(fabrica, lienzo, { currentIndex: fila.actual });
            combo.forceActiveFocus();
            combo.popup.open();
            tryVerify(() => combo.popup.opened);
            while (combo.highlightedIndex < fila.resaltada)
                keyClick(Qt.Key_Down);
            while (combo.highlightedIndex > fila.resaltada)
                keyClick(Qt.Key_Up);
            compare(combo.highlightedIndex, fila.resaltada);
            const lista = filas(combo);
            compare(lista.length, 3);
            for (let i = 0; i < lista.length; ++i) {
                const opcion = lista[i];
                const barra = opcion.background.children[0];
                compare(opcion.elegida, i === fila.actual);
                compare(barra.visible, i === fila.actual);
                compare(opcion.font.weight, i === fila.actual ? Font.DemiBold : Font.Normal);
                compare(opcion.background.color, i === fila.resaltada ? Tema.acentoFondo : Qt.color("transparent"));
                compare(opcion.contentItem.color, Tema.textoFuerte);
                verify(opcion.height >= Tema.altoBoton);
                compare(barra.x, 0);
                compare(barra.width, Tema.rejilla);
            }
            // While open the box keeps its pressed look.
            compare(combo.background.color, Tema.acentoFondo);
            compare(combo.campo.readOnly, true);
            combo.popup.close();
        }

        function test_registros() {
            const combo = createTemporaryObject(fabricaRegistros, lienzo);
            combo.popup.open();
            tryVerify(() => combo.popup.opened);
            const lista = filas(combo);
            compare(lista[0].text, "Prensa");
            compare(lista[1].text, "Horno");
            compare(combo.displayText, "Prensa");
            combo.popup.close();
        }

        function test_lista_vacia() {
            const combo = createTemporaryObject(fabrica, lienzo, { model: [] });
            combo.popup.open();
            tryVerify(() => combo.popup.opened);
            compare(combo.popup.height, 2 * Tema.borde);
            compare(combo.popup.width, combo.width);
            compare(combo.popup.y, combo.height + Tema.espacio1);
            combo.popup.close();
        }

        function test_lista_larga() {
            const opciones = [];
            for (let i = 0; i < 40; ++i)
                opciones.push("Estación " + (i + 1));
            const combo = createTemporaryObject(fabrica, lienzo, { model: opciones });
            combo.popup.open();
            tryVerify(() => combo.popup.opened);
            compare(combo.popup.height, lienzo.height - 2 * Tema.espacio2);
            combo.popup.close();
        }

        function test_mas_ancha() {
            const combo = createTemporaryObject(fabrica, lienzo, {
                implicitContentWidthPolicy: ComboBox.WidestText,
                model: ["A", "Estación de ensamble final con nombre largo"] });
            verify(combo.implicitWidth > 140);
            compare(combo.implicitWidth, Math.ceil(combo.implicitContentWidth) + combo.leftPadding + combo.rightPadding);
        }

        function test_aro_de_foco() {
            const combo = createTemporaryObject(fabrica, lienzo);
            combo.forceActiveFocus(Qt.TabFocusReason);
            verify(combo.background.children[0].visible);
            compare(combo.background.children[0].border.color, Tema.cian);
            combo.focus = false;
            mouseClick(combo);
            verify(!combo.background.children[0].visible);
            combo.popup.close();
        }

        function test_editable() {
            const combo = createTemporaryObject(fabrica, lienzo, { editable: true });
            verify(combo.contentItem.enabled);
            verify(combo.contentItem.autoScroll);
            combo.editText = "Línea 9";
            compare(combo.contentItem.text, "Línea 9");
            const cerrada = createTemporaryObject(fabrica, lienzo);
            compare(cerrada.contentItem, cerrada.rotulo);
            compare(cerrada.contentItem.text, "Línea 1");
            compare(cerrada.contentItem.color, Tema.textoFuerte);
            // Made editable later, the box types into its field.
            cerrada.editable = true;
            compare(cerrada.contentItem, cerrada.campo);
            verify(cerrada.contentItem.enabled);
            cerrada.editText = "Línea 7";
            compare(cerrada.contentItem.text, "Línea 7");
            verify(!cerrada.rotulo.visible);
        }

        // A name longer than the box elides before the arrow instead of
        // running on under it; an editable box scrolls its field instead, and
        // one as wide as its widest option measures through the field.
        function test_nombre_largo_data() {
            return [
                { tag: "cerrada", props: {}, elide: true },
                { tag: "espejo", props: { espejo: true }, elide: true },
                { tag: "editable", props: { editable: true }, elide: false },
                { tag: "tan ancha como la más ancha", props: { implicitContentWidthPolicy: ComboBox.WidestText },
                  elide: false }
            ];
        }
        function test_nombre_largo(fila) {
            const props = Object.assign({ width: 200, model: ["ATL-VAINILLA-1920-09A7E3F393EA", "B"] }, fila.props);
            const combo = createTemporaryObject(fabrica, lienzo, props);
            waitForRendering(combo);
            const texto = combo.contentItem;
            compare(texto === combo.rotulo, fila.elide);
            if (fila.elide) {
                verify(texto.truncated);
                compare(texto.textFormat, Text.PlainText);
                const flecha = combo.indicator;
                if (fila.props.espejo)
                    verify(texto.x >= flecha.x + flecha.width, texto.x);
                else
                    verify(texto.x + texto.width <= flecha.x, texto.x + texto.width);
            } else if (fila.props.implicitContentWidthPolicy === ComboBox.WidestText) {
                verify(combo.implicitWidth > 200);
            } else {
                verify(texto.autoScroll);
            }
        }

        function test_texto_sin_formato() {
            const combo = createTemporaryObject(fabrica, lienzo, { model: ["<b>Prensa</b>"] });
            combo.popup.open();
            tryVerify(() => combo.popup.opened);
            compare(filas(combo)[0].contentItem.textFormat, Text.PlainText);
            combo.popup.close();
        }
    }
}
