import QtQuick
import QtQuick.Layouts
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 640
    height: 480

    TestCase {
        id: caso
        name: "MensajeError"
        when: windowShown

        Component {
            id: columna
            ColumnLayout {
                width: 300
                spacing: 0

                property alias mensaje: mensaje
                property alias debajo: debajo

                CampoUlmavera {
                    Layout.fillWidth: true
                }
                MensajeError {
                    id: mensaje
                    Layout.fillWidth: true
                }
                Item {
                    id: debajo
                    Layout.preferredHeight: 10
                }
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function medir(texto) {
            const m = createTemporaryQmlObject("import QtQuick; TextMetrics { font.family: \"Inter\"; font.pixelSize: 16 }", caso);
            m.text = texto;
            return m.advanceWidth;
        }

        function test_vacio_no_ocupa() {
            const c = createTemporaryObject(columna, lienzo);
            verify(!c.mensaje.visible);
            waitForRendering(c);
            compare(c.debajo.y, 52);
            c.mensaje.texto = "Contraseña incorrecta";
            waitForRendering(c);
            verify(c.mensaje.visible);
            verify(c.debajo.y > 52);
        }

        function test_lineas_data() {
            return [
                { tag: "corto", texto: "Contraseña incorrecta", varias: false },
                { tag: "largo", texto: "El servidor de la empresa rechazó la conexión porque el certificado no es válido", varias: true },
                { tag: "marcas como texto", texto: "<b>no</b> existe", varias: false }
            ];
        }
        function test_lineas(fila) {
            for (const tema of ["negro", "blanco"]) {
                Tema.nombre = tema;
                const c = createTemporaryObject(columna, lienzo);
                c.mensaje.texto = fila.texto;
                waitForRendering(c);
                const marca = findChild(c.mensaje, "marcaMensajeError");
                const texto = findChild(c.mensaje, "mensajeErrorTexto");
                compare(texto.lineCount > 1, fila.varias);
                // The cross stays level with the first line.
                compare(marca.y, 1);
                compare(texto.y, 0);
                compare(marca.width, 22);
                compare(texto.x, 22 + 8);
                compare(marca.border.color, Tema.rojo);
                compare(texto.color, Tema.rojo);
                compare(texto.font.pixelSize, 16);
                // What the server or a person wrote shows as written, never as markup.
                if (!fila.varias)
                    compare(texto.contentWidth, medir(fila.texto));
            }
        }

        function test_palabra_larga_no_se_parte() {
            const c = createTemporaryObject(columna, lienzo);
            c.mensaje.texto = "Ñ".repeat(60);
            waitForRendering(c);
            const texto = findChild(c.mensaje, "mensajeErrorTexto");
            compare(texto.lineCount, 1);
            verify(texto.contentWidth > texto.width);
        }

        function test_cruz_dibujada() {
            const c = createTemporaryObject(columna, lienzo);
            c.mensaje.texto = "Error";
            const marca = findChild(c.mensaje, "marcaMensajeError");
            compare(marca.radius, 11);
            compare(marca.border.width, 2);
            const barras = [];
            for (let i = 0; i < marca.children.length; ++i)
                if (marca.children[i].width === 10)
                    barras.push(marca.children[i]);
            compare(barras.length, 2);
            compare(barras.map(b => b.rotation).sort(), [-45, 45]);
            for (const b of barras) {
                compare(b.height, 2);
                compare(b.x + b.width / 2, 11);
                compare(b.y + b.height / 2, 11);
            }
        }
    }
}
