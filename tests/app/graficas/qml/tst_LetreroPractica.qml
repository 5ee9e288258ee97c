import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: raiz
    width: 600
    height: 300

    Component {
        id: fabricaLetrero
        LetreroPractica {}
    }
    // A bigger container does not make a bigger banner.
    Component {
        id: fabricaEnCaja
        Item {
            width: 900
            height: 400
            property alias letrero: adentro
            LetreroPractica {
                id: adentro
                anchors.centerIn: parent
            }
        }
    }

    TestCase {
        id: caso
        name: "LetreroPractica"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_medidas() {
            const l = createTemporaryObject(fabricaLetrero, raiz);
            const texto = findChild(l, "letreroPracticaTexto");
            compare(l.objectName, "letreroPractica");
            compare(texto.text, "DATOS DE PRÁCTICA");
            compare(texto.font.pixelSize, Tema.tamTexto);
            compare(texto.font.family, Tema.letra);
            verify(texto.font.bold);
            compare(texto.font.letterSpacing, 1.5);
            compare(texto.elide, Text.ElideNone);
            fuzzyCompare(l.width, 10 + 8 + texto.implicitWidth + 32, 0.01);
            compare(l.height, Math.round(texto.implicitHeight + 12));
            compare(l.radius, Tema.radioPildora);
            compare(l.border.width, Tema.borde);
            // The words sit whole inside the pill.
            const caja = texto.mapToItem(l, 0, 0);
            compare(caja.x, 16 + 10 + 8);
            verify(caja.y >= 0 && caja.y + texto.height <= l.height);
        }

        function test_noCreceConLaCaja() {
            const suelto = createTemporaryObject(fabricaLetrero, raiz);
            const caja = createTemporaryObject(fabricaEnCaja, raiz);
            compare([caja.letrero.width, caja.letrero.height], [suelto.width, suelto.height]);
        }

        function test_colores_data() {
            return Tema.nombres.map(n => ({ tag: n, tema: n }));
        }

        function canal(v) {
            return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
        }
        function contraste(a, b) {
            const la = 0.2126 * canal(a.r) + 0.7152 * canal(a.g) + 0.0722 * canal(a.b);
            const lb = 0.2126 * canal(b.r) + 0.7152 * canal(b.g) + 0.0722 * canal(b.b);
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
        }

        // The words and the dot stand out from the pill as it is drawn in each
        // theme: 18 px bold is normal text (4.5:1), the dot a graphic (3:1).
        function test_colores(fila) {
            Tema.nombre = fila.tema;
            const l = createTemporaryObject(fabricaLetrero, raiz);
            const texto = findChild(l, "letreroPracticaTexto");
            const punto = findChild(l, "letreroPracticaPunto");
            waitForRendering(l);
            const imagen = grabImage(l);
            const fondo = imagen.pixel(8, Math.round(l.height / 2));
            const centro = punto.mapToItem(l, punto.width / 2, punto.height / 2);
            const dibujado = imagen.pixel(Math.round(centro.x), Math.round(centro.y));
            const rTexto = contraste(texto.color, fondo);
            verify(rTexto >= 4.5, `texto ${texto.color} sobre ${fondo}: ${rTexto.toFixed(2)}`);
            const rPunto = contraste(dibujado, fondo);
            verify(rPunto >= 3, `punto ${dibujado} sobre ${fondo}: ${rPunto.toFixed(2)}`);
            compare(punto.width, 10);
        }

        // The caller names it and shows it; the banner accepts a record and a
        // title like every drawing and shows neither.
        function test_llamador() {
            const l = createTemporaryObject(fabricaLetrero, raiz, { objectName: "letreroPracticaEditor", vista: { tipo: "texto", texto: "x" },
                                                                    titulo: "Algo", visible: false });
            compare(l.objectName, "letreroPracticaEditor");
            verify(findChild(raiz, "letreroPracticaEditor") === l);
            compare(findChild(l, "letreroPracticaTexto").text, "DATOS DE PRÁCTICA");
        }
    }
}
