import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros

Item {
    id: raiz
    width: 1000
    height: 700

    Component {
        id: fabricaTexto
        GraficaTexto {}
    }

    TestCase {
        id: caso
        name: "GraficaTexto"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function bloque(propiedades) {
            const b = createTemporaryObject(fabricaTexto, raiz, propiedades);
            return { raiz: b, texto: findChild(b, "textoGrafica") };
        }

        function test_medidas_data() {
            return [
                { tag: "320 × 80", ancho: 320, alto: 80, escala: 1, margen: 8, tam: 18 },
                { tag: "640 × 160, el tope", ancho: 640, alto: 160, escala: 1.6, margen: 13, tam: 29 },
                { tag: "480 × 80, manda el alto", ancho: 480, alto: 80, escala: 1, margen: 8, tam: 18 },
                { tag: "200 × 60, más chico", ancho: 200, alto: 60, escala: 1, margen: 8, tam: 18 },
                { tag: "400 × 120", ancho: 400, alto: 120, escala: 1.25, margen: 10, tam: 23 }
            ];
        }

        function test_medidas(fila) {
            const b = bloque({ width: fila.ancho, height: fila.alto, vista: Registros.texto });
            fuzzyCompare(b.raiz.escala, fila.escala, 1e-9);
            compare([b.texto.x, b.texto.y, b.texto.width, b.texto.height],
                    [fila.margen, fila.margen, fila.ancho - 2 * fila.margen, fila.alto - 2 * fila.margen]);
            compare(b.texto.font.pixelSize, fila.tam);
            compare(b.texto.font.family, Tema.letra);
            compare(b.texto.font.weight, Font.Normal);
            compare(b.texto.horizontalAlignment, Text.AlignLeft);
            compare(b.texto.verticalAlignment, Text.AlignVCenter);
            compare(b.texto.color, Tema.texto);
            compare(b.texto.textFormat, Text.PlainText);
        }

        function test_saltoDeLinea() {
            const b = bloque({ width: 640, height: 160, vista: { tipo: "texto", texto: "Uno\nDos" } });
            compare(b.texto.lineCount, 2);
            verify(!b.texto.truncated);
        }

        function test_largo_data() {
            return [
                { tag: "200 × 60", ancho: 200, alto: 60 },
                { tag: "320 × 80", ancho: 320, alto: 80 },
                { tag: "640 × 160", ancho: 640, alto: 160 }
            ];
        }

        // Wrapped at word boundaries; what does not fit ends in "…".
        function test_largo(fila) {
            const largo = "La línea de corte para el martes por mantenimiento del resonador. ".repeat(6);
            const b = bloque({ width: fila.ancho, height: fila.alto, vista: { tipo: "texto", texto: largo } });
            waitForRendering(b.raiz);
            compare(b.texto.wrapMode, Text.WordWrap);
            compare(b.texto.elide, Text.ElideRight);
            verify(b.texto.truncated);
            verify(b.texto.lineCount >= 1);
            verify(b.texto.contentHeight <= b.texto.height + 1);
        }

        function test_contenido_data() {
            return [
                { tag: "marcado, tal cual", vista: { tipo: "texto", texto: Registros.marcado }, texto: Registros.marcado, color: "texto", centro: false },
                { tag: "Markdown, tal cual", vista: { tipo: "texto", texto: "# Título\n**negrita**" }, texto: "# Título\n**negrita**", color: "texto", centro: false },
                { tag: "falta", vista: { tipo: "texto", texto: "hola", falta: "Elige una opción" }, texto: "Elige una opción", color: "textoTenue", centro: true },
                { tag: "error", vista: { tipo: "texto", error: "Falta un dato de un bloque anterior." }, texto: "Falta un dato de un bloque anterior.", color: "rojo", centro: true },
                { tag: "el error gana", vista: { tipo: "texto", error: "Falló", falta: "Sin datos" }, texto: "Falló", color: "rojo", centro: true },
                { tag: "un número", vista: { tipo: "texto", texto: 12 }, texto: "12", color: "texto", centro: false },
                { tag: "un booleano", vista: { tipo: "texto", texto: false }, texto: "false", color: "texto", centro: false },
                { tag: "sin texto", vista: { tipo: "texto" }, texto: "", color: "texto", centro: false },
                { tag: "nulo", vista: null, texto: "", color: "texto", centro: false },
                { tag: "sin registro", vista: undefined, texto: "", color: "texto", centro: false },
                { tag: "no es un objeto", vista: "hola", texto: "", color: "texto", centro: false }
            ];
        }

        function test_contenido(fila) {
            const antes = entorno.pedidos;
            const b = bloque({ width: 320, height: 80, titulo: "no se dibuja", vista: fila.vista });
            waitForRendering(b.raiz);
            compare(b.texto.text, fila.texto);
            compare(b.texto.color, Tema[fila.color]);
            compare(b.texto.horizontalAlignment, fila.centro ? Text.AlignHCenter : Text.AlignLeft);
            compare(b.texto.verticalAlignment, Text.AlignVCenter);
            compare(b.texto.textFormat, Text.PlainText);
            // One text item, whatever it shows.
            verify(!findChild(b.raiz, "mensajeGrafica"));
            wait(50);
            compare(entorno.pedidos, antes);
        }
    }
}
