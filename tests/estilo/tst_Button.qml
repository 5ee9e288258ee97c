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
        name: "Button"
        when: windowShown

        Component {
            id: fabrica
            Button {
                text: "Aceptar"
            }
        }
        Component {
            id: fabricaPar
            Row {
                property alias primero: primero
                property alias segundo: segundo
                Button {
                    id: primero
                    text: "Uno"
                }
                Button {
                    id: segundo
                    text: "Dos"
                    flat: true
                }
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function aro(boton) {
            return boton.background.children[0];
        }

        function test_colores_data() {
            return [
                { tag: "en reposo", props: {}, presionar: false, texto: "textoFuerte", fondo: "panel2", borde: "bordeSuave", lleno: false },
                { tag: "resaltado", props: { highlighted: true }, presionar: false, texto: "sobreAcento", fondo: "acento", borde: "acento", lleno: true },
                { tag: "resaltado presionado", props: { highlighted: true }, presionar: true, texto: "sobreAcento", fondo: "acento", borde: "acento", lleno: true },
                { tag: "resaltado apagado", props: { highlighted: true, enabled: false }, presionar: false,
                  texto: "textoApagado", fondo: "", borde: "bordeSuave", lleno: false },
                { tag: "marcado sin ser marcable", props: { checked: true }, presionar: false,
                  texto: "textoFuerte", fondo: "panel2", borde: "bordeSuave", lleno: false },
                { tag: "marcable y marcado", props: { checkable: true, checked: true }, presionar: false,
                  texto: "sobreAcento", fondo: "acento", borde: "acento", lleno: true },
                // Offscreen reports no hover: a press reads as one with the pointer elsewhere.
                { tag: "presionado", props: {}, presionar: true, texto: "textoFuerte", fondo: "acentoFondo", borde: "bordeSuave", lleno: false },
                { tag: "plano presionado", props: { flat: true }, presionar: true, texto: "textoFuerte", fondo: "acentoFondo", borde: "bordeSuave", lleno: false },
                { tag: "plano en reposo", props: { flat: true }, presionar: false, texto: "textoFuerte", fondo: "", borde: "", lleno: false }
            ];
        }
        function test_colores(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const boton = createTemporaryObject(fabrica, lienzo, fila.props);
                if (fila.presionar)
                    mousePress(boton);
                compare(boton.lleno, fila.lleno);
                compare(boton.contentItem.color, Tema[fila.texto], tema);
                compare(boton.background.color, fila.fondo === "" ? Qt.color("transparent") : Tema[fila.fondo], tema);
                compare(boton.background.border.color, fila.borde === "" ? Qt.color("transparent") : Tema[fila.borde], tema);
                if (fila.presionar)
                    mouseRelease(boton);
            }
        }

        function test_desmarcar_devuelve_el_reposo() {
            const boton = createTemporaryObject(fabrica, lienzo, { checkable: true });
            mouseClick(boton);
            verify(boton.lleno);
            mouseClick(boton);
            verify(!boton.lleno);
            compare(boton.background.color, Tema.panel2);
        }

        function test_tamano_data() {
            return [
                { tag: "vacío", texto: "" },
                { tag: "una letra", texto: "A" }
            ];
        }
        function test_tamano(fila) {
            const boton = createTemporaryObject(fabrica, lienzo, { text: fila.texto });
            compare(boton.implicitWidth, Tema.altoBoton);
            compare(boton.implicitHeight, Tema.altoBoton);
        }

        function test_texto_largo() {
            const boton = createTemporaryObject(fabrica, lienzo, { text: "<b>Guardar</b> todos los cambios del tablero", width: 120 });
            compare(boton.contentItem.textFormat, Text.PlainText);
            verify(boton.contentItem.truncated);
            compare(boton.implicitWidth, boton.contentItem.implicitWidth + 24);
        }

        function test_aro_de_foco_data() {
            return [
                { tag: "tabulador a un botón plano", tab: true },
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
            compare(anillo.border.color, Tema.cian);
            compare(anillo.border.width, Tema.aroFoco);
            compare(anillo.radius, Tema.radio + Tema.aroFoco);
            compare(anillo.mapToItem(par.segundo, 0, 0).x, -Tema.aroFoco);
            compare(anillo.width, par.segundo.width + 2 * Tema.aroFoco);
        }

        Component {
            id: fabricaContenidoPropio
            Button {
                text: "Propio"
                contentItem: Item {
                    implicitWidth: 80
                    implicitHeight: 20
                }
            }
        }
        function test_contenido_propio_conserva_el_fondo() {
            const boton = createTemporaryObject(fabricaContenidoPropio, lienzo, { highlighted: true });
            compare(boton.background.color, Tema.acento);
            compare(boton.implicitWidth, 80 + 24);
            compare(boton.implicitHeight, Tema.altoBoton);
        }
    }
}
