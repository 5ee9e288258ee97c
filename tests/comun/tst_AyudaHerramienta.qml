import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 600
    height: 300

    Component {
        id: barra
        Item {
            id: marco
            objectName: "marco"
            width: 400
            height: 60

            Button {
                id: boton
                objectName: "boton"
                x: 20
                y: 10
                text: "Carpetas"
                AyudaHerramienta {
                    objectName: "ayudaBoton"
                    text: "Carpetas"
                }
            }
            Rectangle {
                id: marca
                objectName: "marca"
                x: 200
                y: 10
                width: 40
                height: 40
                HoverHandler {
                    id: sobreMarca
                }
                AyudaHerramienta {
                    objectName: "ayudaMarca"
                    encima: sobreMarca.hovered
                    text: "Hay avisos"
                }
            }
            Button {
                id: publicar
                objectName: "publicar"
                x: 300
                y: 10
                text: "Publicar"
                AyudaHerramienta {
                    objectName: "avisoPublicar"
                    encima: false
                    timeout: 60000
                }
            }
        }
    }

    TestCase {
        id: caso
        name: "AyudaHerramienta"
        when: windowShown

        function crear() {
            const b = createTemporaryObject(barra, lienzo);
            verify(b);
            return b;
        }

        // How the tool goes away: its own visibility, or a container's (a
        // section changed, a bar folded).
        function ocultar(b, herramienta, como) {
            if (como === "la herramienta")
                herramienta.visible = false;
            else
                b.visible = false;
        }

        // Every kind of tip goes with its tool, however it came up: the
        // pointer over a control, over a plain item, or code that opened it.
        function test_seVaConSuHerramienta_data() {
            const filas = [];
            for (const como of ["la herramienta", "su barra"]) {
                filas.push({ tag: "control bajo el puntero, " + como, herramienta: "boton", ayuda: "ayudaBoton", como: como });
                filas.push({ tag: "marca bajo el puntero, " + como, herramienta: "marca", ayuda: "ayudaMarca", como: como });
                filas.push({ tag: "aviso abierto por código, " + como, herramienta: "publicar", ayuda: "avisoPublicar", como: como, abrir: true });
            }
            return filas;
        }
        function test_seVaConSuHerramienta(fila) {
            const b = crear();
            const herramienta = findChild(b, fila.herramienta);
            const ayuda = findChild(b, fila.ayuda);
            if (fila.abrir) {
                ayuda.text = "Falta un marco";
                ayuda.open();
            } else {
                mouseMove(herramienta, herramienta.width / 2, herramienta.height / 2);
            }
            tryCompare(ayuda, "visible", true);
            ocultar(b, herramienta, fila.como);
            tryCompare(ayuda, "visible", false);
            // A notice closed with its tool does not come back with it.
            b.visible = true;
            herramienta.visible = true;
            if (fila.abrir)
                verify(!ayuda.visible, "un aviso cerrado no vuelve solo");
        }

        // A notice opened by code is not shown by the pointer.
        function test_avisoNoSaleConElPuntero() {
            const b = crear();
            const publicar = findChild(b, "publicar");
            const aviso = findChild(b, "avisoPublicar");
            aviso.text = "Falta un marco";
            mouseMove(publicar, publicar.width / 2, publicar.height / 2);
            tryCompare(publicar, "hovered", true);
            verify(!aviso.visible);
        }
    }
}
