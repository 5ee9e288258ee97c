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

        function test_colores(fila) {
            const l = createTemporaryObject(fabricaLetrero, raiz);
            Tema.nombre = fila.tema;
            compare(l.color, Tema.ambarFondo);
            compare(l.border.color, Tema.ambar);
            compare(findChild(l, "letreroPracticaPunto").color, Tema.ambar);
            compare(findChild(l, "letreroPracticaTexto").color, Tema.ambar);
            compare(findChild(l, "letreroPracticaPunto").width, 10);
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
