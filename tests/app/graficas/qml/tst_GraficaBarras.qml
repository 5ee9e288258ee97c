import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registrosBarras.js" as RB
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1400
    height: 800

    Component {
        id: fabricaBarras
        GraficaBarras {}
    }
    // A text as a name of the chart draws it, to measure pieces with.
    Component {
        id: fabricaMedida
        Text {
            visible: false
            textFormat: Text.PlainText
            font.family: Tema.letra
        }
    }

    TestCase {
        id: caso
        name: "GraficaBarras"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function barras(propiedades) {
            return createTemporaryObject(fabricaBarras, raiz, Object.assign({ width: 640, height: 360 }, propiedades));
        }

        function ancho(texto, tam) {
            const m = createTemporaryObject(fabricaMedida, raiz, { text: texto });
            m.font.pixelSize = tam;
            return m.implicitWidth;
        }

        function zonaDe(g) {
            return findChild(g, "lineaBase").parent;
        }

        function test_tope_data() {
            return [
                { tag: "7", valores: [7], tope: 8 },
                { tag: "12", valores: [12], tope: 12 },
                { tag: "13", valores: [13], tope: 15 },
                { tag: "61", valores: [61], tope: 80 },
                { tag: "101", valores: [101], tope: 120 },
                { tag: "0.07", valores: [0.07], tope: 0.08 },
                { tag: "1000: el cociente de logaritmos queda bajo 3", valores: [1000], tope: 1000 },
                { tag: "0.3 en doble precisión", valores: [0.3], tope: 0.30000000000000004 },
                { tag: "el mayor de varios", valores: [3, 61, null, -200], tope: 80 },
                { tag: "nada positivo", valores: [0, -5, null, "x"], tope: 1 }
            ];
        }

        function test_tope(fila) {
            const cats = fila.valores.map((v, i) => "c" + i);
            const g = barras({ vista: RB.unaSerie(cats, fila.valores) });
            verify(g.tope === fila.tope, g.tope + " ≠ " + fila.tope);
        }

        function test_textoValor_data() {
            return [
                { tag: "2.04", v: 2.04, texto: "2.0" },
                { tag: "3.0000000001", v: 3.0000000001, texto: "3" },
                { tag: "miles", v: 12345, texto: "12,345" },
                { tag: "61.5", v: 61.5, texto: "61.5" },
                { tag: "negativo entero", v: -42, texto: "-42" },
                { tag: "cero", v: 0, texto: "0" },
                { tag: "NaN", v: NaN, texto: "—" }
            ];
        }

        function test_textoValor(fila) {
            const g = barras({});
            compare(g.textoValor(fila.v), fila.texto);
        }

        function test_medidas_data() {
            return [
                { tag: "640 × 360", ancho: 640, alto: 360, escala: 1, margen: 12, titulo: 20, leyenda: 16, texto: 18, lado: 14, hueco: 2 },
                { tag: "1280 × 720", ancho: 1280, alto: 720, escala: 1.6, margen: 19, titulo: 32, leyenda: 26, texto: 29, lado: 22, hueco: 3 },
                { tag: "320 × 180: nada se achica", ancho: 320, alto: 180, escala: 1, margen: 12, titulo: 20, leyenda: 16, texto: 18, lado: 14, hueco: 2 },
                { tag: "1280 × 360", ancho: 1280, alto: 360, escala: 1, margen: 12, titulo: 20, leyenda: 16, texto: 18, lado: 14, hueco: 2 }
            ];
        }

        function test_medidas(fila) {
            const g = barras({ width: fila.ancho, height: fila.alto, titulo: "Piezas", vista: RB.dosSeries });
            waitForRendering(g);
            fuzzyCompare(g.escala, fila.escala, 1e-9);
            compare(g.margen, fila.margen);
            const titulo = findChild(g, "tituloBarras");
            compare(titulo.font.pixelSize, fila.titulo);
            compare(titulo.font.weight, Font.DemiBold);
            compare(titulo.mapToItem(g, 0, 0), Qt.point(fila.margen, fila.margen));
            compare(findChild(g, "leyenda_0").font.pixelSize, fila.leyenda);
            compare(findChild(g, "leyenda_0").parent.children[0].width, fila.lado);
            compare(findChild(g, "valor_0_0").font.pixelSize, fila.texto);
            verify(findChild(g, "categoria_0").font.pixelSize <= fila.texto);
            verify(findChild(g, "categoria_0").font.pixelSize >= Tema.tamMinimo);
            compare(g.hueco, fila.hueco);
            compare(findChild(g, "avisoBarras").font.pixelSize, Tema.tamMinimo);
            compare(zonaDe(g).x, fila.margen);
            compare(zonaDe(g).width, fila.ancho - 2 * fila.margen);
        }

        // The widths of a 640 × 360 block with five categories and two series.
        function test_cincoPorDos() {
            const g = barras({ vista: RB.cincoPorDos });
            compare(zonaDe(g).width, 616);
            fuzzyCompare(g.anchoGrupo, 123.2, 1e-9);
            fuzzyCompare(g.anchoBarra, 42.12, 1e-9);
            compare(g.hueco, 2);
            const b0 = findChild(g, "barra_0_0");
            const b1 = findChild(g, "barra_0_1");
            fuzzyCompare(b0.parent.x, 18.48, 1e-9);
            fuzzyCompare(b0.width, 42.12, 1e-9);
            fuzzyCompare(b1.parent.x - b0.parent.x - b0.width, 2, 1e-9);
            fuzzyCompare(findChild(g, "barra_4_0").mapToItem(zonaDe(g), 0, 0).x, 4 * 123.2 + 18.48, 1e-6);
        }

        // Heights by value against the top of the scale, labels on the bars.
        function test_alturas() {
            const g = barras({ vista: RB.unaSerie(["a", "b", "c", "d", "e"], [61, 40, 0, -3, null]) });
            compare(g.tope, 80);
            const zona = zonaDe(g);
            compare(g.altoUtil, zona.height - 27);
            fuzzyCompare(findChild(g, "barra_1_0").height, g.altoUtil / 2, 1e-9);
            fuzzyCompare(findChild(g, "barra_0_0").height, g.altoUtil * 61 / 80, 1e-9);
            compare(findChild(g, "barra_1_0").valor, 40);
            for (let i = 2; i < 5; ++i) {
                const b = findChild(g, "barra_" + i + "_0");
                compare(b.height, 0);
                verify(!b.visible);
                const v = findChild(g, "valor_" + i + "_0");
                compare(v.y + v.height + 2, zona.height);
            }
            compare(findChild(g, "valor_2_0").text, "0");
            compare(findChild(g, "valor_3_0").text, "-3");
            compare(findChild(g, "valor_4_0").text, "—");
            compare(findChild(g, "valor_4_0").color, Tema.textoTenue);
            compare(findChild(g, "valor_0_0").color, Tema.textoFuerte);
            const v1 = findChild(g, "valor_1_0");
            const b1 = findChild(g, "barra_1_0");
            compare(v1.y, b1.y - v1.height - 2);
            fuzzyCompare(v1.x + v1.width / 2, b1.parent.width / 2, 1e-9);
            // The base line sits over the bars' feet.
            const base = findChild(g, "lineaBase");
            compare([base.y, base.height, base.width], [zona.height - 1, 1, zona.width]);
            compare(base.color, Tema.gris);
        }

        // Top corners round and the bottom stays square, even on a bar lower
        // than the radius; a 4 px bar rounds by 2.
        function test_esquinas_data() {
            return [
                { tag: "alta", valores: [100, 50], i: 1, categorias: 2, radio: 4 },
                { tag: "más baja que el radio", valores: [1000, 1], i: 1, categorias: 2, radio: 4 },
                { tag: "barra de 4 px", valores: Array(300).fill(5), i: 0, categorias: 300, radio: 2 }
            ];
        }

        function test_esquinas(fila) {
            const cats = fila.valores.map((v, i) => "c" + i);
            const g = barras({ vista: RB.unaSerie(cats, fila.valores) });
            const b = findChild(g, "barra_" + fila.i + "_0");
            const relleno = findChild(b, "relleno");
            verify(b.clip);
            verify(b.height > 0);
            compare(relleno.radius, fila.radio);
            compare(relleno.y, 0);
            // Its own radius is never shrunk by a low bar, and its bottom
            // corners hang below the clip.
            verify(relleno.height >= 2 * relleno.radius);
            verify(relleno.height - relleno.radius >= b.height);
        }

        function test_leyenda_data() {
            return [
                { tag: "al lado del título", titulo: "Piezas", nombres: ["Buenas", "Malas"], alLado: true, renglones: 1 },
                { tag: "debajo pasado el 60 %", titulo: "Piezas", nombres: ["Piezas buenas del turno", "Piezas malas del turno"], alLado: false, renglones: 1 },
                { tag: "debajo y en dos renglones", titulo: "Piezas",
                  nombres: ["Piezas buenas del turno matutino", "Piezas malas del turno matutino", "Piezas retrabajadas del turno"], alLado: false, renglones: 2 },
                { tag: "sin título", titulo: "", nombres: ["Buenas", "Malas", "Retrabajo"], alLado: true, renglones: 1 },
                { tag: "sin título y larga", titulo: "", nombres: ["Piezas buenas del turno", "Piezas malas del turno"], alLado: true, renglones: 1 }
            ];
        }

        function test_leyenda(fila) {
            const g = barras({ titulo: fila.titulo, vista: RB.conSeries(fila.nombres) });
            waitForRendering(g);
            const titulo = findChild(g, "tituloBarras");
            const leyenda = findChild(g, "leyendaBarras");
            const cabeza = leyenda.parent;
            verify(leyenda.visible);
            compare(titulo.visible, fila.titulo !== "");
            // One row's width, from the entries' own widths.
            let suma = 0;
            for (let j = 0; j < fila.nombres.length; ++j)
                suma += 14 + 8 + findChild(g, "leyenda_" + j).implicitWidth;
            compare(g.anchoLeyenda, Math.ceil(suma + (fila.nombres.length - 1) * 18));
            compare(leyenda.width, Math.min(g.anchoLeyenda, 616));
            compare(cabeza.leyendaAlLado, fila.alLado);
            const fin = findChild(g, "leyenda_" + (fila.nombres.length - 1)).parent;
            compare(fin.y > 0, fila.renglones > 1);
            if (fila.alLado) {
                compare(leyenda.x + leyenda.width, 616);
                if (titulo.visible) {
                    compare(leyenda.y, (titulo.implicitHeight - leyenda.height) / 2);
                    compare(titulo.width, 616 - leyenda.width - 24);
                    compare(cabeza.height, Math.max(titulo.implicitHeight, leyenda.height));
                } else {
                    compare(leyenda.y, 0);
                    compare(cabeza.height, leyenda.height);
                }
            } else {
                compare(leyenda.x, 0);
                compare(leyenda.y, titulo.implicitHeight + 6);
                compare(titulo.width, 616);
                compare(cabeza.height, titulo.implicitHeight + 6 + leyenda.height);
            }
            // The notice and the zone come below the header.
            compare(findChild(g, "avisoBarras").y, 12 + cabeza.height + 6);
        }

        function test_unaSerie_data() {
            return [
                { tag: "la serie da el título", titulo: "", esperado: "Buenas" },
                { tag: "el título gana", titulo: "Piezas del turno", esperado: "Piezas del turno" },
                { tag: "nombre largo", titulo: "", esperado: "Piezas buenas del turno matutino de la línea de corte" }
            ];
        }

        function test_unaSerie(fila) {
            const nombre = fila.tag === "nombre largo" ? fila.esperado : "Buenas";
            const g = barras({ titulo: fila.titulo, vista: RB.conSeries([nombre]) });
            const titulo = findChild(g, "tituloBarras");
            verify(!findChild(g, "leyendaBarras").visible);
            verify(titulo.visible);
            compare(titulo.text, fila.esperado);
            compare(titulo.width, 616);
            compare(titulo.elide, Text.ElideRight);
            compare(titulo.color, Tema.textoFuerte);
            compare(findChild(g, "leyendaBarras").parent.height, titulo.implicitHeight);
            // The zone starts a margin below the header.
            compare(zonaDe(g).y, 12 + titulo.implicitHeight + 12);
        }

        function test_aviso() {
            const g = barras({ titulo: "Piezas", vista: Object.assign({}, RB.cincoPorDos, { aviso: "Se muestran 50 de 120 categorías." }) });
            const aviso = findChild(g, "avisoBarras");
            const cabeza = findChild(g, "leyendaBarras").parent;
            verify(aviso.visible);
            compare(aviso.color, Tema.ambar);
            compare(aviso.elide, Text.ElideRight);
            compare(aviso.width, 616);
            compare(zonaDe(g).y, aviso.y + aviso.implicitHeight + 12);
            compare(aviso.y, 12 + cabeza.height + 6);
        }

        // No header and no notice: the zone starts at the margin.
        function test_sinCabeza() {
            const g = barras({ vista: RB.unaSerie(["a", "b"], [1, 2]), titulo: "" });
            // One series with an empty name: no title to show.
            g.vista = { tipo: "barras", categorias: ["a", "b"], series: [{ nombre: "", valores: [1, 2] }] };
            compare(findChild(g, "leyendaBarras").parent.height, 0);
            compare(zonaDe(g).y, 12);
            compare(zonaDe(g).height, 360 - 12 - 12 - g.altoCategorias);
        }

        function test_nombres_data() {
            return [
                { tag: "con guion parte tras el guion", nombre: "PRUEBAS-FUGA", total: 6, cabe: true, renglones: 2, piezas: "PRUEBAS-" },
                { tag: "dos palabras", nombre: "Corte láser", total: 8, cabe: true, renglones: 2, piezas: "Corte" },
                { tag: "palabra sola que no cabe", nombre: "TERMOFORMADORAAUTOMATICA", total: 8, cabe: false, renglones: 1 }
            ];
        }

        function test_nombres(fila) {
            const cats = [fila.nombre, "A", "B", "C", "D", "E", "F", "G"].slice(0, fila.total);
            const g = barras({ vista: RB.unaSerie(cats, cats.map((c, i) => i + 1)) });
            waitForRendering(g);
            const anchoNombre = 616 / fila.total - 8;
            fuzzyCompare(g.anchoCategoria, anchoNombre, 1e-9);
            const n = findChild(g, "categoria_0");
            compare(g.pedazoCabe(0), fila.cabe);
            compare(n.lineCount, fila.renglones);
            compare(n.wrapMode, fila.cabe ? Text.WordWrap : Text.NoWrap);
            compare(n.maximumLineCount, fila.cabe ? 2 : 1);
            compare(n.horizontalAlignment, Text.AlignHCenter);
            fuzzyCompare(n.width, anchoNombre, 1e-9);
            compare(n.x, 12 + 4);
            compare(g.renglonesCategorias, fila.renglones);
            compare(g.altoCategorias, 6 + fila.renglones * Math.ceil(1.3 * g.tamCategoriaComun));
            compare(zonaDe(g).height, 360 - zonaDe(g).y - 12 - g.altoCategorias);
            compare(n.y, zonaDe(g).y + zonaDe(g).height + 6);
            // Every name at the one common size.
            for (let i = 1; i < cats.length; ++i)
                compare(findChild(g, "categoria_" + i).font.pixelSize, g.tamCategoriaComun);
            if (fila.cabe) {
                verify(!n.truncated);
                // Broken after the hyphen or between the words: the widest
                // line is the first piece.
                fuzzyCompare(n.contentWidth, ancho(fila.piezas, g.tamCategoriaComun), 0.5);
                verify(g.tamCategoriaComun > Tema.tamMinimo || ancho(fila.piezas, 16) <= anchoNombre + 0.5);
            } else {
                compare(g.tamCategoriaComun, Tema.tamMinimo);
                verify(n.truncated);
                compare(n.elide, Text.ElideRight);
            }
        }

        // Names that fit in one line keep the name size and one line.
        function test_nombresCortos() {
            const g = barras({ vista: RB.cincoPorDos });
            compare(g.tamCategoriaComun, 18);
            compare(g.renglonesCategorias, 1);
            compare(g.altoCategorias, 6 + 24);
        }

        function test_rarezas() {
            const g = barras({ vista: {
                tipo: "barras",
                categorias: ["", "Doblez", null, "Pintura", "A", "B", "C"],
                series: [null, { nombre: "Corta", valores: [5] }, "texto", { nombre: "4" }, { nombre: "5", valores: [1] },
                         { nombre: "6", valores: [1] }, { nombre: "7", valores: [true, "", "8", Infinity] }]
            } });
            compare(g.nSeries, 7);
            compare(g.nCategorias, 7);
            compare(findChild(g, "categoria_0").text, "—");
            compare(findChild(g, "categoria_2").text, "—");
            compare(findChild(g, "leyenda_0").text, "");
            compare(findChild(g, "valor_0_0").text, "—");
            compare(findChild(g, "valor_0_1").text, "5");
            // Past the end of a short list: missing.
            compare(findChild(g, "valor_1_1").text, "—");
            compare(findChild(g, "valor_1_1").color, Tema.textoTenue);
            compare(findChild(g, "valor_0_3").text, "—");
            // A boolean, an empty text and infinity are missing; a numeric text counts.
            compare([0, 1, 2, 3].map(i => findChild(g, "valor_" + i + "_6").text), ["—", "—", "8", "—"]);
            compare(g.maximo, 8);
            // The seventh series has no theme colour of its own.
            verify(Qt.colorEqual(findChild(findChild(g, "barra_2_6"), "relleno").color, Tema.textoTenue));
            verify(Qt.colorEqual(findChild(g, "leyenda_6").parent.children[0].color, Tema.textoTenue));
            verify(Qt.colorEqual(findChild(findChild(g, "barra_0_4"), "relleno").color, Tema.series[4]));
            verify(Qt.colorEqual(findChild(g, "leyenda_5").parent.children[0].color, Tema.series[5]));
        }

        function test_vacios_data() {
            return [
                { tag: "sin registro", vista: undefined, sinDatos: false },
                { tag: "nulo", vista: null, sinDatos: false },
                { tag: "vacío", vista: {}, sinDatos: false },
                { tag: "un texto", vista: "barras", sinDatos: false },
                { tag: "sin categorías", vista: { tipo: "barras", series: [{ nombre: "A", valores: [1] }] }, sinDatos: false },
                { tag: "tabla sin renglones", vista: { tipo: "barras", categorias: [], series: [{ nombre: "A", valores: [] }], aviso: "Se muestran 0 de 0 categorías." }, sinDatos: true },
                { tag: "categorías nulas", vista: { tipo: "barras", categorias: null, series: [] }, sinDatos: true },
                { tag: "categorías sin series", vista: { tipo: "barras", categorias: ["a"], series: [] }, sinDatos: true },
                { tag: "series que no son lista", vista: { tipo: "barras", categorias: ["a"], series: "A" }, sinDatos: true }
            ];
        }

        function test_vacios(fila) {
            for (const titulo of ["", "Piezas"]) {
                const g = barras({ vista: fila.vista, titulo: titulo });
                const sinDatos = findChild(g, "sinDatos");
                compare(sinDatos.visible, fila.sinDatos);
                compare(g.hayDatos, false);
                compare(findChild(g, "tituloBarras").visible, fila.sinDatos && titulo !== "");
                verify(!findChild(g, "leyendaBarras").visible);
                verify(!findChild(g, "avisoBarras").visible);
                verify(!findChild(g, "mensajeGrafica").visible);
                verify(!zonaDe(g).visible);
                compare(findChild(g, "barra_0_0"), null);
                if (fila.sinDatos) {
                    compare(sinDatos.text, "Sin datos");
                    compare(sinDatos.color, Tema.textoTenue);
                    compare(sinDatos.font.pixelSize, 20);
                    compare([sinDatos.x, sinDatos.y, sinDatos.width, sinDatos.height], [12, 12, 616, 336]);
                }
            }
        }

        function test_mensajes_data() {
            return [
                { tag: "falta", vista: { tipo: "barras", falta: "Falta conectar el Eje Y" }, texto: "Falta conectar el Eje Y", color: "textoTenue" },
                { tag: "el error gana", vista: Object.assign({}, RB.cincoPorDos, { error: "Falló", falta: "Falta conectar el Eje X" }), texto: "Falló", color: "rojo" }
            ];
        }

        function test_mensajes(fila) {
            const g = barras({ width: 1280, height: 720, titulo: "Piezas", vista: fila.vista });
            const m = findChild(g, "mensajeGrafica");
            verify(m.visible);
            compare(m.text, fila.texto);
            compare(m.color, Tema[fila.color]);
            compare(m.font.pixelSize, 32);
            compare([m.x, m.y], [19, 19]);
            compare([g.nCategorias, g.nSeries], [0, 0]);
            verify(!findChild(g, "tituloBarras").visible);
            verify(!findChild(g, "sinDatos").visible);
            compare(findChild(g, "barra_0_0"), null);
        }

        // Outside texts are drawn as they are, never as markup.
        function test_textoPlano() {
            const antes = entorno.pedidos;
            const g = barras({ titulo: RB.marcado, vista: RB.conMarcado });
            waitForRendering(g);
            compare(findChild(g, "tituloBarras").text, RB.marcado);
            compare(findChild(g, "leyenda_1").text, RB.marcado);
            compare(findChild(g, "categoria_0").text, RB.marcado);
            compare(findChild(g, "avisoBarras").text, RB.marcado);
            for (const t of Ayuda.textos(g))
                compare(t.textFormat, Text.PlainText, t.objectName + " «" + t.text + "»");
            wait(50);
            compare(entorno.pedidos, antes);
        }

        function objetos(g, n, m) {
            const lista = [];
            for (let i = 0; i < n; ++i) {
                lista.push(findChild(g, "categoria_" + i));
                for (let j = 0; j < m; ++j)
                    lista.push(findChild(g, "barra_" + i + "_" + j), findChild(g, "valor_" + i + "_" + j));
            }
            for (let j = 0; j < m; ++j)
                lista.push(findChild(g, "leyenda_" + j));
            return lista;
        }

        // A record with the same counts moves the bars and makes nothing; a
        // new bar takes its first height at once.
        function test_mismoConteo() {
            const g = barras({ vista: RB.unaSerieDos([10, 20, 30], [5, 5, 5]) });
            const b = findChild(g, "barra_0_0");
            // At once, before the first frame.
            fuzzyCompare(b.height, g.altoUtil * 10 / 30, 1e-9);
            waitForRendering(g);
            const antes = objetos(g, 3, 2);
            const inicio = b.height;
            g.vista = RB.unaSerieDos([25, 20, 30], [5, 5, 5]);
            const meta = g.altoUtil * 25 / 30;
            verify(meta > inicio + 20);
            // Not there at once, then on its way, then there.
            verify(b.height < meta - 1, "llegó sin deslizarse");
            tryVerify(() => b.height > inicio + 1, 1000, "no se movió");
            tryVerify(() => Math.abs(b.height - meta) < 1e-9, 1000);
            const despues = objetos(g, 3, 2);
            compare(despues.length, antes.length);
            for (let k = 0; k < antes.length; ++k)
                verify(antes[k] === despues[k], "renovado: " + antes[k].objectName);
            compare(findChild(g, "valor_0_0").text, "25");
            // The label rides on the bar.
            const v = findChild(g, "valor_0_0");
            compare(v.y, b.y - v.height - 2);
        }

        function test_otraCategoria() {
            const g = barras({ vista: RB.unaSerieDos([10, 20, 30], [5, 5, 5]) });
            waitForRendering(g);
            const antes = objetos(g, 3, 2);
            g.vista = RB.unaSerieDos([10, 20, 30, 40], [5, 5, 5, 5]);
            const despues = objetos(g, 3, 2);
            for (let k = 0; k < antes.length; ++k) {
                if (antes[k].objectName.startsWith("leyenda_"))
                    verify(antes[k] === despues[k], "la leyenda se queda");
                else
                    verify(antes[k] !== despues[k], "no se renovó: " + despues[k].objectName);
            }
            // The new bars stand at once at their height.
            fuzzyCompare(findChild(g, "barra_3_0").height, g.altoUtil, 1e-9);
            fuzzyCompare(findChild(g, "barra_2_0").height, g.altoUtil * 30 / 40, 1e-9);
        }

        function test_horizontalEsconde() {
            const g = barras({ titulo: "Piezas", vista: Object.assign({}, RB.cincoPorDos, { orientacion: "horizontal", aviso: "Aviso" }) });
            verify(g.horizontal);
            verify(!g.hayBarras);
            verify(!zonaDe(g).visible);
            verify(!findChild(g, "categoria_0").visible);
            verify(findChild(g, "tituloBarras").visible);
            verify(findChild(g, "leyendaBarras").visible);
            verify(findChild(g, "avisoBarras").visible);
        }

        // The hidden vertical bars of a horizontal chart take a new record's
        // heights at once: no glide runs where nothing shows.
        function test_horizontalSinDeslizar() {
            const g = barras({ vista: Object.assign(RB.unaSerieDos([10, 20, 30], [5, 5, 5]), { orientacion: "horizontal" }) });
            waitForRendering(g);
            // Past the turn the bars were made in.
            wait(50);
            const b = findChild(g, "barra_0_0");
            verify(b);
            const inicio = b.height;
            g.vista = Object.assign(RB.unaSerieDos([25, 20, 30], [5, 5, 5]), { orientacion: "horizontal" });
            const meta = g.altoUtil * 25 / 30;
            verify(meta > inicio + 20);
            fuzzyCompare(b.height, meta, 1e-9);
        }

        // What the bar block itself sends with nothing connected.
        function test_delBloque() {
            const g = barras({ vista: entorno.vistaDeBloque("barras", { orientacion: "horizontal" }) });
            const m = findChild(g, "mensajeGrafica");
            verify(m.visible);
            compare(m.text, "Falta conectar el Eje X");
            compare(m.color, Tema.textoTenue);
            verify(!g.hayDatos);
        }
    }
}
