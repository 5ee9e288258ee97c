import QtQuick
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 640
    height: 640

    TestCase {
        id: caso
        when: windowShown
        name: "Alerta"

        Component {
            id: fabrica
            Alerta {
                width: 348
            }
        }

        function init() {
            failOnWarning(/.?/);
        }

        function hijo(raiz, nombre) {
            return findChild(raiz, nombre);
        }
        // The bars of the mark that are drawn, as [x, y, ancho, alto, giro].
        function barras(alerta) {
            const marca = hijo(alerta, "marca");
            const lista = [];
            for (let i = 0; i < marca.children.length; ++i) {
                const b = marca.children[i];
                if (b.width > 0)
                    lista.push([b.x, b.y, b.width, b.height, b.rotation]);
            }
            return lista;
        }

        function test_tipos_data() {
            return [
                { tag: "error", tipo: "error", color: "rojo", fondo: "rojoFondo",
                  barras: [[7, 12, 12, 2, 45], [7, 12, 12, 2, -45]] },
                { tag: "aviso", tipo: "aviso", color: "ambar", fondo: "ambarFondo",
                  barras: [[12, 5, 2, 10, 0], [12, 17, 2, 3, 0]] },
                { tag: "pista", tipo: "pista", color: "cian", fondo: "panel2",
                  barras: [[12, 6, 2, 3, 0], [12, 11, 2, 9, 0]] },
                { tag: "otro texto", tipo: "fallo", color: "ambar", fondo: "ambarFondo", barras: [] },
                { tag: "vacío", tipo: "", color: "ambar", fondo: "ambarFondo", barras: [] }
            ];
        }
        function test_tipos(fila) {
            for (const tema of ["negro", "vainilla"]) {
                Tema.nombre = tema;
                const alerta = createTemporaryObject(fabrica, lienzo, { tipo: fila.tipo, titulo: "Sin conexión" });
                compare(alerta.colorTipo, Tema[fila.color]);
                compare(alerta.color, Tema[fila.fondo]);
                compare(alerta.border.color, Tema[fila.color]);
                compare(hijo(alerta, "bordeIzquierdo").color, Tema[fila.color]);
                compare(hijo(alerta, "marca").border.color, Tema[fila.color]);
                compare(barras(alerta), fila.barras);
            }
            Tema.nombre = "negro";
        }

        function test_alto_data() {
            return [
                { tag: "una línea", titulo: "Listo", texto: "", hora: "", minimo: 54, maximo: 60 },
                { tag: "con hora", titulo: "Listo", texto: "", hora: "12:04", minimo: 54, maximo: 60 },
                { tag: "con cuerpo", titulo: "Listo", texto: "Se guardó el tablero.", hora: "", minimo: 70, maximo: 100 },
                { tag: "título largo", titulo: "No se pudo guardar el tablero porque la base cerró la conexión a mitad del envío",
                  texto: "", hora: "09:15", minimo: 80, maximo: 200 }
            ];
        }
        function test_alto(fila) {
            const alerta = createTemporaryObject(fabrica, lienzo, { titulo: fila.titulo, texto: fila.texto, hora: fila.hora });
            verify(alerta.implicitHeight >= fila.minimo, "alto " + alerta.implicitHeight);
            verify(alerta.implicitHeight <= fila.maximo, "alto " + alerta.implicitHeight);
            const titulo = hijo(alerta, "alertaTitulo");
            const cuerpo = hijo(alerta, "alertaTexto");
            compare(cuerpo.visible, fila.texto !== "");
            // The edge follows the card as it grows.
            compare(hijo(alerta, "bordeIzquierdo").height, alerta.height - 2);
            verify(titulo.lineCount >= 1);
        }

        function test_titulo_llena_la_fila_sin_hora() {
            const sinHora = createTemporaryObject(fabrica, lienzo, { titulo: "Aviso" });
            const conHora = createTemporaryObject(fabrica, lienzo, { titulo: "Aviso", hora: "10:30" });
            const ancho = hijo(sinHora, "alertaTitulo").width;
            // 348 − 22 − 14 (margins) − 26 − 12 (mark and gap)
            compare(ancho, 274);
            verify(hijo(conHora, "alertaTitulo").width < ancho);
        }

        function test_texto_sin_formato_data() {
            return [
                { tag: "negrita", texto: "<b>Tablero</b>" },
                { tag: "imagen", texto: "<img src=\"http://ejemplo.invalid/x.png\">" }
            ];
        }
        function test_texto_sin_formato(fila) {
            const alerta = createTemporaryObject(fabrica, lienzo, { titulo: fila.texto, texto: fila.texto });
            compare(hijo(alerta, "alertaTitulo").textFormat, Text.PlainText);
            compare(hijo(alerta, "alertaTexto").textFormat, Text.PlainText);
            compare(hijo(alerta, "alertaTitulo").text, fila.texto);
        }

        function test_colores_siguen_al_tema() {
            Tema.nombre = "negro";
            const alerta = createTemporaryObject(fabrica, lienzo, { tipo: "error", titulo: "Fallo" });
            compare(String(alerta.color), "#49322c");
            Tema.nombre = "blanco";
            compare(String(alerta.color), "#ebdcd7");
            compare(String(hijo(alerta, "marca").border.color), "#b03914");
            Tema.nombre = "negro";
        }
    }
}
