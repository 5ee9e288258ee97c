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
        id: fabricaTarjeta
        GraficaTarjeta {}
    }
    // What a bold number of the card measures at a given size.
    Component {
        id: fabricaMedida
        Text {
            visible: false
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.bold: true
        }
    }

    TestCase {
        id: caso
        name: "GraficaTarjeta"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function tarjeta(propiedades) {
            return createTemporaryObject(fabricaTarjeta, raiz, propiedades);
        }

        function ancho(texto, tam) {
            const medida = createTemporaryObject(fabricaMedida, raiz, { text: texto });
            medida.font.pixelSize = tam;
            return medida.implicitWidth;
        }

        function partes(t) {
            return {
                mensaje: findChild(t, "mensajeGrafica"), titulo: findChild(t, "tituloTarjeta"),
                numero: findChild(t, "numeroTarjeta"), unidad: findChild(t, "unidadTarjeta"),
                aviso: findChild(t, "avisoTarjeta"), fila: findChild(t, "filaNumero")
            };
        }

        function test_medidas_data() {
            return [
                { tag: "240 × 140", ancho: 240, alto: 140, escala: 1, margen: 12, hueco: 4, titulo: 16, numero: 34, unidad: 18, aviso: 16 },
                { tag: "120 × 70, más chica", ancho: 120, alto: 70, escala: 1, margen: 12, hueco: 4, titulo: 16, numero: 34, unidad: 18, aviso: 16 },
                { tag: "360 × 210", ancho: 360, alto: 210, escala: 1.5, margen: 18, hueco: 6, titulo: 24, numero: 51, unidad: 27, aviso: 24 },
                { tag: "480 × 280", ancho: 480, alto: 280, escala: 1.8, margen: 22, hueco: 7, titulo: 29, numero: 51, unidad: 32, aviso: 29 },
                { tag: "480 × 140", ancho: 480, alto: 140, escala: 1, margen: 12, hueco: 4, titulo: 16, numero: 34, unidad: 18, aviso: 16 }
            ];
        }

        function test_medidas(fila) {
            const t = tarjeta({ width: fila.ancho, height: fila.alto, titulo: "Piezas buenas",
                                vista: { tipo: "tarjeta", valor: 12, texto: "12", unidad: "pzas", aviso: "Revisa el turno" } });
            waitForRendering(t);
            const p = partes(t);
            fuzzyCompare(t.escala, fila.escala, 1e-9);
            compare(t.margen, fila.margen);
            verify(!p.mensaje.visible);
            compare([p.titulo.x + p.titulo.parent.x, p.titulo.y + p.titulo.parent.y], [fila.margen, fila.margen]);
            compare(p.titulo.width, fila.ancho - 2 * fila.margen);
            compare(p.fila.y, p.titulo.y + p.titulo.height + fila.hueco);
            compare(p.aviso.y, p.fila.y + p.fila.height + fila.hueco);
            compare(p.titulo.font.pixelSize, fila.titulo);
            compare(p.numero.font.pixelSize, fila.numero);
            compare(p.unidad.font.pixelSize, fila.unidad);
            compare(p.aviso.font.pixelSize, fila.aviso);
            compare(p.titulo.color, Tema.textoTenue);
            compare(p.numero.color, Tema.textoFuerte);
            verify(p.numero.font.bold);
            compare(p.unidad.color, Tema.textoTenue);
            compare(p.aviso.color, Tema.ambar);
            compare(p.aviso.wrapMode, Text.WordWrap);
            compare(p.titulo.elide, Text.ElideRight);
            // A short number keeps its nominal size and width.
            fuzzyCompare(p.numero.width, ancho("12", fila.numero), 0.01);
            fuzzyCompare(p.numero.contentWidth, p.numero.width, 1);
            compare(p.unidad.x, p.numero.width + Tema.rejilla * 2);
            // The unit sits on the number's bottom, not its top.
            compare(p.unidad.height, p.numero.height);
            compare(p.unidad.verticalAlignment, Text.AlignBottom);
        }

        function test_sinTitulo() {
            const t = tarjeta({ width: 240, height: 140, vista: Registros.tarjeta });
            waitForRendering(t);
            const p = partes(t);
            verify(!p.titulo.visible);
            compare(p.fila.y + p.fila.parent.y, 12);
            compare(p.numero.text, "1,234.50");
            compare(p.unidad.text, "pzas");
            verify(!p.aviso.visible);
        }

        // With no number the unit stands alone, the gap after the empty number.
        function test_unidadSola() {
            const t = tarjeta({ width: 240, height: 140, vista: { tipo: "tarjeta", valor: null, texto: "", unidad: "pzas" } });
            const p = partes(t);
            compare(p.numero.width, 0);
            verify(p.unidad.visible);
            compare(p.unidad.x, 8);
            compare(p.unidad.mapToItem(t, 0, 0).x, 20);
        }

        function test_numeroLargo_data() {
            return [
                { tag: "se achica y cabe", ancho: 240, texto: "1,234,567.89", unidad: "pzas", a16: false },
                { tag: "a 16 px no cabe: sigue de largo", ancho: 160, texto: "123,456,789,012,345.00", unidad: "pzas", a16: true },
                { tag: "sin unidad, a 16 px", ancho: 120, texto: "123,456,789,012,345.00", unidad: "", a16: true }
            ];
        }

        function test_numeroLargo(fila) {
            const t = tarjeta({ width: fila.ancho, height: 140, vista: { tipo: "tarjeta", valor: 1, texto: fila.texto, unidad: fila.unidad } });
            waitForRendering(t);
            const p = partes(t);
            const espacio = fila.unidad !== "" ? p.unidad.width + 8 : 0;
            compare(p.numero.width, fila.ancho - 24 - espacio);
            verify(ancho(fila.texto, 34) > p.numero.width);
            // Never cut, never wrapped.
            compare(p.numero.elide, Text.ElideNone);
            compare(p.numero.wrapMode, Text.NoWrap);
            compare(p.numero.lineCount, 1);
            if (fila.a16) {
                fuzzyCompare(p.numero.contentWidth, ancho(fila.texto, 16), 1);
                verify(p.numero.contentWidth > p.numero.width);
            } else {
                verify(p.numero.contentWidth <= p.numero.width);
                verify(p.numero.contentWidth > ancho(fila.texto, 16));
            }
            if (fila.unidad !== "") {
                // The unit keeps its room and its whole text.
                compare(p.unidad.x, p.numero.width + 8);
                fuzzyCompare(p.unidad.width, p.unidad.implicitWidth, 0.01);
                compare(p.unidad.x + p.unidad.width, fila.ancho - 24);
            }
        }

        function test_mensajes_data() {
            return [
                { tag: "falta", vista: { tipo: "tarjeta", falta: "Sin datos" }, texto: "Sin datos", color: "textoTenue" },
                { tag: "error con número", vista: { tipo: "tarjeta", texto: "12", unidad: "pzas", error: "Ya no existe la columna piezas." },
                  texto: "Ya no existe la columna piezas.", color: "rojo" },
                { tag: "el error gana", vista: { tipo: "tarjeta", falta: "Sin datos", error: "Falló" }, texto: "Falló", color: "rojo" },
                { tag: "marcado", vista: { tipo: "tarjeta", falta: Registros.marcado }, texto: Registros.marcado, color: "textoTenue" }
            ];
        }

        function test_mensajes(fila) {
            const t = tarjeta({ width: 480, height: 280, titulo: "Piezas", vista: fila.vista });
            const p = partes(t);
            verify(p.mensaje.visible);
            compare(p.mensaje.text, fila.texto);
            compare(p.mensaje.color, Tema[fila.color]);
            compare(p.mensaje.textFormat, Text.PlainText);
            compare(p.mensaje.font.pixelSize, 32);
            compare([p.mensaje.x, p.mensaje.y], [22, 22]);
            verify(!p.titulo.parent.visible);
            compare(t.numero, "");
            compare(t.unidad, "");
            compare(t.aviso, "");
        }

        function test_raros_data() {
            return [
                { tag: "sin registro", vista: undefined },
                { tag: "nulo", vista: null },
                { tag: "vacío", vista: {} },
                { tag: "un texto", vista: "1,234" },
                { tag: "campos nulos", vista: { tipo: "tarjeta", texto: null, unidad: null, aviso: null } }
            ];
        }

        function test_raros(fila) {
            const t = tarjeta({ width: 240, height: 140, titulo: "Piezas", vista: fila.vista });
            const p = partes(t);
            verify(!p.mensaje.visible);
            verify(p.titulo.visible);
            compare(p.numero.text, "");
            verify(!p.unidad.visible);
            verify(!p.aviso.visible);
        }

        function test_tiposAjenos() {
            const t = tarjeta({ width: 240, height: 140, vista: { tipo: "tarjeta", texto: 12.5, unidad: 3, aviso: true } });
            const p = partes(t);
            compare(p.numero.text, "12.5");
            compare(p.unidad.text, "3");
            compare(p.aviso.text, "true");
        }

        // A long notice wraps under the number and leaves it as it was.
        function test_avisoLargo() {
            const vista = Object.assign({}, Registros.tarjetaPorcentaje, { aviso: "3 renglones no tienen pareja en el catálogo. ".repeat(4) });
            const t = tarjeta({ width: 240, height: 140, titulo: "OEE", vista: vista });
            waitForRendering(t);
            const p = partes(t);
            verify(p.aviso.lineCount > 1);
            verify(p.aviso.y >= p.fila.y + p.fila.height);
            compare(p.numero.font.pixelSize, 34);
            fuzzyCompare(p.numero.width, ancho("87.25 %", 34), 0.01);
        }
    }
}
