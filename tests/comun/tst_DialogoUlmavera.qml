import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 800
    height: 600

    // An item outside any window: no overlay to measure.
    Component {
        id: suelto
        Item {
            width: 400
            height: 20
        }
    }

    TestCase {
        id: caso
        name: "DialogoUlmavera"
        when: windowShown

        Component {
            id: fabrica
            DialogoUlmavera {
                id: dialogo
                width: 400
                title: "Borrar la tabla"

                property alias cuerpoAlto: bloque.height

                Rectangle {
                    id: bloque
                    width: parent.width
                    implicitWidth: 250
                    height: 100
                    color: "transparent"
                }
            }
        }

        // No width: the dialog takes its natural one from its title and from
        // children that fill the body's width, as the family's dialogs do.
        Component {
            id: fabricaSinAncho
            DialogoUlmavera {
                title: "Agregar columna"

                Text {
                    width: parent.width
                    text: "Un texto"
                    wrapMode: Text.WordWrap
                }
                Rectangle {
                    y: 40
                    width: parent.width
                    implicitWidth: 250
                    height: 30
                }
            }
        }

        // Standard buttons under the body, in the family's buttons.
        Component {
            id: fabricaBotones
            DialogoUlmavera {
                id: conBotones
                title: "Contraseña"
                standardButtons: Dialog.Ok | Dialog.Cancel
                footer: BotonesDialogo {
                    margen: conBotones.margen
                }

                Rectangle {
                    width: parent.width
                    implicitWidth: 250
                    height: 30
                }
            }
        }
        SignalSpy {
            id: espiaRechazo
            signalName: "rejected"
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function barraDe(desplaza) {
            for (let i = 0; i < desplaza.children.length; ++i)
                if (desplaza.children[i].policy !== undefined)
                    return desplaza.children[i];
            return null;
        }
        function abrir(d) {
            d.open();
            tryCompare(d, "opened", true);
            return d;
        }

        function test_tope_de_altura_data() {
            return [
                { tag: "cabe", alto: 100, tope: false },
                { tag: "justo", alto: 600 - 32 - 200, tope: false },
                { tag: "no cabe", alto: 2000, tope: true }
            ];
        }
        function test_tope_de_altura(fila) {
            const d = abrir(createTemporaryObject(fabrica, lienzo, { cuerpoAlto: fila.alto }));
            compare(d.altoVentana, 600);
            const desplaza = findChild(d, "desplazaDialogo");
            const interior = findChild(d, "interiorDialogo");
            compare(desplaza.implicitHeight, fila.alto + 6);
            if (fila.tope) {
                compare(d.height, 568);
                verify(d.implicitHeight > 568);
            } else {
                compare(d.height, d.implicitHeight);
            }
            // Scroll bar, its 12 px and dragging come only when the body does not fit.
            tryCompare(desplaza, "anchoBarra", fila.tope ? 12 : 0);
            compare(desplaza.interactive, fila.tope);
            compare(barraDe(desplaza).policy, fila.tope ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff);
            compare(interior.width, desplaza.width - 6 - (fila.tope ? 12 : 0));
            compare(interior.x, 3);
            compare(interior.y, 3);
        }

        function test_vuelve_a_caber() {
            const d = abrir(createTemporaryObject(fabrica, lienzo, { cuerpoAlto: 2000 }));
            const desplaza = findChild(d, "desplazaDialogo");
            tryCompare(desplaza, "anchoBarra", 12);
            d.cuerpoAlto = 100;
            tryCompare(desplaza, "anchoBarra", 0);
            verify(!desplaza.interactive);
            compare(d.height, d.implicitHeight);
            compare(findChild(d, "interiorDialogo").width, desplaza.width - 6);
        }

        // Opened again, the body starts at its top, wherever it was left:
        // a long body scrolled to its foot and reopened showed its first
        // lines cut.
        function test_reabre_arriba() {
            const d = abrir(createTemporaryObject(fabrica, lienzo, { cuerpoAlto: 2000 }));
            const desplaza = findChild(d, "desplazaDialogo");
            desplaza.contentY = desplaza.contentHeight - desplaza.height;
            verify(desplaza.contentY > 0);
            d.close();
            tryCompare(d, "visible", false);
            abrir(d);
            compare(desplaza.contentY, 0);
            // Flicked and closed while still moving: no leftover motion either.
            desplaza.flick(0, -4000);
            d.close();
            tryCompare(d, "visible", false);
            abrir(d);
            compare(desplaza.contentY, 0);
            verify(!desplaza.moving);
        }

        function test_sin_ventana_data() {
            return [
                // Not laid out yet: no cap at all.
                { tag: "padre de 20 px", padre: "bajito", altoVentana: 20, alto: "natural" },
                // Neither overlay nor parent: the family's smallest window.
                { tag: "sin padre", padre: null, altoVentana: 600, alto: 568 }
            ];
        }
        function test_sin_ventana(fila) {
            const d = createTemporaryObject(fabrica, null, { cuerpoAlto: 2000 });
            if (fila.padre === "bajito")
                d.parent = createTemporaryObject(suelto, null);
            compare(d.altoVentana, fila.altoVentana);
            compare(d.height, fila.alto === "natural" ? d.implicitHeight : fila.alto);
        }

        function test_titulo_y_borde_data() {
            return [
                { tag: "con título", title: "Borrar la tabla", aviso: false, cabecera: true, borde: "gris" },
                { tag: "sin título", title: "", aviso: false, cabecera: false, borde: "gris" },
                { tag: "aviso", title: "Borrar la tabla", aviso: true, cabecera: true, borde: "ambar" },
                { tag: "título con marcas", title: "<i>clientes</i>", aviso: false, cabecera: true, borde: "gris" }
            ];
        }
        function test_titulo_y_borde(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const d = abrir(createTemporaryObject(fabrica, lienzo, { title: fila.title, aviso: fila.aviso }));
                const titulo = findChild(d, "tituloDialogo");
                compare(titulo.visible, fila.cabecera);
                compare(d.background.border.color, Tema[fila.borde], tema);
                compare(d.background.border.width, 2);
                compare(d.background.color, Tema.panel);
                if (fila.cabecera) {
                    compare(titulo.text, fila.title);
                    compare(titulo.font.pixelSize, 28);
                    compare(titulo.textFormat, Text.PlainText);
                }
                // Body 24 px from the sides, 16 px below the header (or the top).
                const interior = findChild(d, "interiorDialogo");
                const p = interior.mapToItem(d.background, 0, 0);
                compare(p.x, 24);
                compare(p.y, (fila.cabecera ? titulo.height : 0) + 16);
                d.close();
            }
        }

        function test_ancho_natural() {
            const d = createTemporaryObject(fabrica, lienzo);
            const desplaza = findChild(d, "desplazaDialogo");
            compare(desplaza.implicitWidth, 250 + 6);
        }

        function test_sin_ancho_data() {
            return [
                { tag: "manda el cuerpo", title: "Agregar", cuerpo: true },
                { tag: "manda el título", title: "Contraseña del capitán de la línea", cuerpo: false },
                { tag: "sin título", title: "", cuerpo: true }
            ];
        }
        function test_sin_ancho(fila) {
            const d = abrir(createTemporaryObject(fabricaSinAncho, lienzo, { title: fila.title }));
            const desplaza = findChild(d, "desplazaDialogo");
            const titulo = findChild(d, "tituloDialogo");
            compare(desplaza.implicitWidth, 250 + 6);
            const cuerpo = desplaza.implicitWidth + d.leftPadding + d.rightPadding;
            if (fila.cuerpo)
                compare(d.width, cuerpo);
            else
                verify(d.width > cuerpo);
            verify(!titulo.truncated);
            compare(findChild(d, "interiorDialogo").width, d.width - d.leftPadding - d.rightPadding - 6);
        }

        // Title, body and buttons keep the dialog's margin; Cancel rejects.
        function test_botones_estandar_data() {
            return [
                { tag: "margen de la familia", margen: undefined, esperado: 24 },
                { tag: "margen estrecho", margen: 16, esperado: 16 }
            ];
        }
        function test_botones_estandar(fila) {
            const props = fila.margen === undefined ? {} : { margen: fila.margen };
            const d = abrir(createTemporaryObject(fabricaBotones, lienzo, props));
            compare(d.margen, fila.esperado);
            compare(findChild(d, "tituloDialogo").leftPadding, fila.esperado);
            const interior = findChild(d, "interiorDialogo");
            compare(interior.mapToItem(d.background, 0, 0).x, fila.esperado);
            const ok = d.footer.standardButton(Dialog.Ok);
            const cancelar = d.footer.standardButton(Dialog.Cancel);
            // The family's button, not the style's.
            compare(cancelar.tipo, "normal");
            const derecha = Math.max(ok.mapToItem(d.background, ok.width, 0).x,
                                     cancelar.mapToItem(d.background, cancelar.width, 0).x);
            compare(derecha, d.width - fila.esperado);
            compare(d.footer.mapToItem(d.background, 0, d.footer.height).y, d.height);
            compare(d.footer.bottomPadding, fila.esperado);
            espiaRechazo.target = d;
            espiaRechazo.clear();
            mouseClick(cancelar);
            compare(espiaRechazo.count, 1);
            tryCompare(d, "visible", false);
        }
    }
}
