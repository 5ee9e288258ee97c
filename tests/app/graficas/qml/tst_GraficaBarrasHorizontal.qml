import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registrosBarras.js" as RB
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1400
    height: 1000

    Component {
        id: fabricaBarras
        GraficaBarras {}
    }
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
        name: "GraficaBarrasHorizontal"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        // A chart whose row zone is `alto` px high.
        function conZona(vista, alto, ancho) {
            const g = createTemporaryObject(fabricaBarras, raiz, { width: ancho || 640, height: 400, vista: vista });
            const zona = findChild(g, "zonaHorizontal");
            g.height = zona.y + alto + g.margen;
            compare(zona.height, alto);
            return g;
        }

        function ancho(texto, tam, negrita) {
            const m = createTemporaryObject(fabricaMedida, raiz, { text: texto });
            m.font.pixelSize = tam;
            if (negrita)
                m.font.weight = Font.DemiBold;
            return m.implicitWidth;
        }

        function barraDe(g) {
            return findChild(g, "barraBarras");
        }

        function test_cinco_data() {
            return [
                { tag: "una serie", series: 1, grueso: 26 },
                { tag: "dos series", series: 2, grueso: 21 }
            ];
        }

        // Five rows share a 300 px zone: no scrolling, full width.
        function test_cinco(fila) {
            const g = conZona(RB.horizontal(5, fila.series), 300);
            const zona = findChild(g, "zonaHorizontal");
            verify(zona.visible);
            compare(g.altoFilaH, 60);
            verify(!g.desplazaH);
            compare(barraDe(g).policy, ScrollBar.AlwaysOff);
            compare(g.anchoUtilH, zona.width);
            compare(findChild(g, "fila_0").width, zona.width);
            compare(findChild(g, "fila_4").y, 240);
            compare(g.tamFilaH, 18);
            compare(findChild(g, "nombreFila_0").font.pixelSize, 18);
            compare(findChild(g, "valorFila_0_0").font.pixelSize, 18);
            compare(g.altoBarraH, fila.grueso);
            compare(findChild(g, "barraFila_0_0").height, fila.grueso);
            // The series' bars touch and stand centred on the row.
            const s0 = findChild(g, "barraFila_0_0").parent;
            compare(s0.y, (60 - fila.series * fila.grueso) / 2);
            if (fila.series > 1)
                compare(findChild(g, "barraFila_0_1").parent.y, s0.y + fila.grueso);
            compare(findChild(g, "barrasDesplazable").contentHeight, 300);
        }

        function test_veinte_data() {
            return [
                { tag: "una serie", series: 1, grueso: 18 },
                { tag: "dos series", series: 2, grueso: 9 },
                { tag: "tres series", series: 3, grueso: 6 },
                { tag: "cinco series: no baja de 6", series: 5, grueso: 6 }
            ];
        }

        // Twenty rows do not fit 300 px at 26 px: they keep 26 and scroll.
        function test_veinte(fila) {
            const g = conZona(RB.horizontal(20, fila.series), 300);
            const zona = findChild(g, "zonaHorizontal");
            const f = findChild(g, "barrasDesplazable");
            compare(g.altoFilaH, 26);
            verify(g.desplazaH);
            compare(f.contentHeight, 520);
            compare(f.contentWidth, zona.width);
            verify(f.clip);
            compare(f.boundsBehavior, Flickable.StopAtBounds);
            compare(f.flickableDirection, Flickable.VerticalFlick);
            compare(barraDe(g).policy, ScrollBar.AlwaysOn);
            compare(g.anchoUtilH, zona.width - 12);
            compare(findChild(g, "fila_0").width, zona.width - 12);
            compare(g.tamFilaH, 16);
            compare(g.altoBarraH, fila.grueso);
            // A group taller than its row stays centred on it.
            compare(findChild(g, "barraFila_3_0").parent.y, (26 - fila.series * fila.grueso) / 2);
            // It scrolls, and not past its end.
            f.contentY = 1000;
            f.returnToBounds();
            tryCompare(f, "contentY", 220);
        }

        function test_umbral_data() {
            return [
                { tag: "n × 26 − 2 desplaza", n: 8, resta: 2, desplaza: true, alto: 26 },
                { tag: "n × 26 − 1 no desplaza: 1 px de más", n: 8, resta: 1, desplaza: false, alto: 26 },
                { tag: "n × 26 llena justo", n: 8, resta: 0, desplaza: false, alto: 26 },
                { tag: "20 categorías, n × 26 − 1", n: 20, resta: 1, desplaza: false, alto: 26 },
                { tag: "20 categorías, n × 26 − 2", n: 20, resta: 2, desplaza: true, alto: 26 }
            ];
        }

        function test_umbral(fila) {
            const h = fila.n * 26 - fila.resta;
            const g = conZona(RB.horizontal(fila.n, 1), h);
            compare(g.desplazaH, fila.desplaza);
            compare(barraDe(g).policy, fila.desplaza ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff);
            compare(g.altoFilaH, fila.alto);
            compare(findChild(g, "barrasDesplazable").contentHeight, fila.n * 26);
            compare(findChild(g, "barrasDesplazable").contentHeight - h, fila.resta);
        }

        function test_letra_data() {
            return [
                { tag: "28 px", fila: 28, tam: 16 },
                { tag: "29 px", fila: 29, tam: 17 },
                { tag: "30 px", fila: 30, tam: 18 },
                { tag: "100 px", fila: 100, tam: 18 }
            ];
        }

        function test_letra(fila) {
            const g = conZona(RB.horizontal(5, 1), 5 * fila.fila);
            compare(g.altoFilaH, fila.fila);
            compare(g.tamFilaH, fila.tam);
            compare(findChild(g, "nombreFila_2").font.pixelSize, fila.tam);
            compare(findChild(g, "valorFila_2_0").font.pixelSize, fila.tam);
            compare(findChild(g, "valorFila_2_0").font.weight, Font.DemiBold);
        }

        // The longest bar leaves room for its figure; small, zero, negative
        // and missing values.
        function test_largos() {
            const vista = RB.horizontalCon(["Corte", "Doblez", "Pintura", "Ensamble", "Empaque"], [[1000, 0.001, 0, -3, null]]);
            const g = conZona(vista, 300);
            const fila0 = findChild(g, "fila_0");
            const mayor = findChild(g, "barraFila_0_0");
            const cifraMayor = findChild(g, "valorFila_0_0");
            compare(g.maximo, 1000);
            compare(mayor.width, g.largoMaximoH);
            const fin = mayor.mapToItem(fila0, mayor.width, 0).x;
            compare(fin, fila0.width - 12 - g.anchoCifrasH);
            verify(cifraMayor.mapToItem(fila0, cifraMayor.width, 0).x <= fila0.width);
            compare(cifraMayor.text, "1,000");
            // A tiny positive value still shows.
            compare(findChild(g, "barraFila_1_0").width, 2);
            verify(findChild(g, "barraFila_1_0").visible);
            compare(findChild(g, "valorFila_1_0").text, "0.0");
            const base = findChild(g, "lineaBaseFilas");
            compare(base.x, g.anchoNombresH + 11);
            compare(base.width, 1);
            compare(base.height, 300);
            compare(base.color, Tema.gris);
            const esperado = [["0", Tema.textoFuerte], ["-3", Tema.textoFuerte], ["—", Tema.textoTenue]];
            for (let i = 2; i < 5; ++i) {
                const b = findChild(g, "barraFila_" + i + "_0");
                compare(b.width, 0);
                verify(!b.visible);
                const c = findChild(g, "valorFila_" + i + "_0");
                compare(c.text, esperado[i - 2][0]);
                compare(c.color, esperado[i - 2][1]);
                // 12 px after the empty bar, which starts right after the base line.
                compare(c.mapToItem(fila0, 0, 0).x, base.x + 1 + 12);
            }
            // The figure column is the widest figure, rounded up, plus 1.
            compare(g.anchoCifrasH, Math.ceil(ancho("1,000", 18, true)) + 1);
            // No animation: the bars stand at once.
            g.vista = RB.horizontalCon(["Corte", "Doblez", "Pintura", "Ensamble", "Empaque"], [[500, 1000, 0, -3, null]]);
            compare(findChild(g, "barraFila_0_0").width, g.largoMaximoH / 2);
            compare(findChild(g, "barraFila_1_0").width, g.largoMaximoH);
        }

        // Every value missing or not positive: no bar, every figure written.
        function test_nadaPositivo() {
            const g = conZona(RB.horizontalCon(["a", "b", "c"], [[0, -1, null]]), 300);
            compare(g.maximo, 0);
            for (let i = 0; i < 3; ++i)
                compare(findChild(g, "barraFila_" + i + "_0").width, 0);
            compare(findChild(g, "valorFila_1_0").text, "-1");
        }

        function test_nombres() {
            const nombres = ["Corte", "Doblez de lámina", "Pintura"];
            const g = conZona(RB.horizontalCon(nombres, [[1, 2, 3]]), 300);
            const ancho18 = ancho("Doblez de lámina", 18);
            compare(g.anchoNombresH, Math.ceil(ancho18) + 1);
            verify(g.anchoNombresH < Math.floor(g.anchoUtilH * 0.38));
            const x0 = findChild(g, "barraFila_0_0").mapToItem(g, 0, 0).x;
            for (let i = 0; i < 3; ++i) {
                const n = findChild(g, "nombreFila_" + i);
                compare(n.width, g.anchoNombresH);
                compare(n.x, 0);
                verify(!n.truncated);
                compare(n.color, Tema.texto);
                compare(findChild(g, "barraFila_" + i + "_0").mapToItem(g, 0, 0).x, x0);
            }
            compare(findChild(g, "barraFila_0_0").parent.x, g.anchoNombresH + 12);
        }

        function test_nombreLargo() {
            const largo = "Línea de ensamble final de tableros eléctricos de la planta norte";
            const g = conZona(RB.horizontalCon(["Corte", largo], [[1, 2]]), 300);
            compare(g.anchoNombresH, Math.floor(g.anchoUtilH * 0.38));
            const n = findChild(g, "nombreFila_1");
            compare(n.text, largo);
            verify(n.truncated);
            compare(n.elide, Text.ElideRight);
            compare(n.lineCount, 1);
            compare(findChild(g, "fila_1").Accessible.name, largo + ": 2");
            compare(findChild(g, "fila_1").Accessible.role, Accessible.ListItem);
        }

        function test_moneda() {
            const vista = {
                tipo: "barras", orientacion: "horizontal",
                categorias: ["Enero", "Febrero", "Marzo", "Abril"],
                series: [{ nombre: "Ventas", valores: [2430000, 1250.5, 7, null], textos: ["2,430,000.00", "1,250.50", "", null] }]
            };
            const g = conZona(vista, 300);
            compare(findChild(g, "valorFila_0_0").text, "2,430,000.00");
            compare(findChild(g, "valorFila_1_0").text, "1,250.50");
            compare(findChild(g, "valorFila_2_0").text, "7");
            compare(findChild(g, "valorFila_3_0").text, "—");
            compare(findChild(g, "valorFila_3_0").color, Tema.textoTenue);
            compare(g.anchoCifrasH, Math.ceil(ancho("2,430,000.00", 18, true)) + 1);
            compare(findChild(g, "fila_0").Accessible.name, "Enero: 2,430,000.00");
            compare(findChild(g, "fila_2").Accessible.name, "Marzo: 7");
        }

        function test_textosRaros_data() {
            return [
                { tag: "sin textos", serie: { nombre: "A", valores: [12.5] }, cifra: "12.5" },
                { tag: "textos que no son lista", serie: { nombre: "A", valores: [12.5], textos: "12.50" }, cifra: "12.5" },
                { tag: "textos cortos", serie: { nombre: "A", valores: [12.5], textos: [] }, cifra: "12.5" },
                { tag: "un texto no textual", serie: { nombre: "A", valores: [12.5], textos: [13] }, cifra: "13" },
                { tag: "texto con valor faltante", serie: { nombre: "A", valores: [null], textos: ["n/d"] }, cifra: "n/d", tenue: true },
                { tag: "serie nula", serie: null, cifra: "—", tenue: true }
            ];
        }

        function test_textosRaros(fila) {
            const g = conZona({ tipo: "barras", orientacion: "horizontal", categorias: ["a"], series: [fila.serie] }, 300);
            const c = findChild(g, "valorFila_0_0");
            compare(g.textoCifra(0, 0), fila.cifra);
            compare(c.text, fila.cifra);
            compare(c.color, fila.tenue ? Tema.textoTenue : Tema.textoFuerte);
        }

        function test_accesible_data() {
            return [
                { tag: "una serie", series: [{ nombre: "Buenas", valores: [12, 3] }], nombre: "Corte: 12" },
                { tag: "dos series", series: [{ nombre: "Buenas", valores: [12, 3] }, { nombre: "Malas", valores: [null, 1] }],
                  nombre: "Corte: Buenas 12; Malas —" },
                { tag: "categoría vacía", series: [{ nombre: "Buenas", valores: [12, 3] }], i: 1, nombre: "—: 3" }
            ];
        }

        function test_accesible(fila) {
            const g = conZona({ tipo: "barras", orientacion: "horizontal", categorias: ["Corte", ""], series: fila.series }, 300);
            compare(findChild(g, "fila_" + (fila.i || 0)).Accessible.name, fila.nombre);
        }

        // A record with the same counts keeps every row and bar.
        function test_mismoConteo() {
            const g = conZona(RB.horizontal(6, 2), 300);
            const antes = [];
            for (let i = 0; i < 6; ++i)
                antes.push(findChild(g, "fila_" + i), findChild(g, "barraFila_" + i + "_0"), findChild(g, "barraFila_" + i + "_1"),
                           findChild(g, "valorFila_" + i + "_1"), findChild(g, "nombreFila_" + i));
            const otro = RB.horizontal(6, 2);
            otro.series[0].valores = otro.series[0].valores.map(v => v * 3);
            g.vista = otro;
            let k = 0;
            for (let i = 0; i < 6; ++i) {
                for (const nombre of ["fila_" + i, "barraFila_" + i + "_0", "barraFila_" + i + "_1", "valorFila_" + i + "_1", "nombreFila_" + i])
                    verify(antes[k++] === findChild(g, nombre), nombre);
            }
            // The new lengths at once.
            compare(findChild(g, "barraFila_5_0").width, g.largoMaximoH);
            // One more category makes the rows anew.
            const mas = RB.horizontal(7, 2);
            g.vista = mas;
            verify(findChild(g, "fila_0") !== antes[0]);
        }

        function test_orientacion_data() {
            return [
                { tag: "horizontal", orientacion: "horizontal", horizontal: true },
                { tag: "vertical", orientacion: "vertical", horizontal: false },
                { tag: "sin orientación", orientacion: undefined, horizontal: false },
                { tag: "con mayúscula", orientacion: "Horizontal", horizontal: false },
                { tag: "un número", orientacion: 1, horizontal: false }
            ];
        }

        function test_orientacion(fila) {
            const vista = RB.horizontal(3, 2);
            vista.orientacion = fila.orientacion;
            const g = createTemporaryObject(fabricaBarras, raiz, { width: 640, height: 360, titulo: "Piezas", vista: vista });
            compare(g.horizontal, fila.horizontal);
            compare(findChild(g, "zonaHorizontal").visible, fila.horizontal);
            compare(findChild(g, "lineaBase").parent.visible, !fila.horizontal);
            compare(findChild(g, "categoria_0").visible, !fila.horizontal);
            compare(findChild(g, "fila_0") !== null, fila.horizontal);
            verify(findChild(g, "tituloBarras").visible);
            verify(findChild(g, "leyendaBarras").visible);
            if (fila.horizontal) {
                // The rows start where the vertical bars would and go down to
                // the margin: no room kept for names below.
                const zona = findChild(g, "zonaHorizontal");
                compare(zona.y, findChild(g, "lineaBase").parent.y);
                compare(zona.height, 360 - zona.y - 12);
            }
        }

        // The rows' right corners round and the left stay square.
        function test_esquinas() {
            const g = conZona(RB.horizontalCon(["a", "b"], [[100, 0.001]]), 300);
            for (const nombre of ["barraFila_0_0", "barraFila_1_0"]) {
                const b = findChild(g, nombre);
                const r = findChild(b, "relleno");
                verify(b.clip);
                compare(r.radius, 4);
                compare(r.x, -8);
                compare(r.x + r.width, b.width);
                verify(r.width >= 2 * r.radius);
            }
        }

        function test_textoPlano() {
            const antes = entorno.pedidos;
            const vista = { tipo: "barras", orientacion: "horizontal", categorias: [RB.marcado, "b"],
                            series: [{ nombre: RB.marcado, valores: [1, 2], textos: [RB.marcado, ""] }, { nombre: "B", valores: [3, 4] }] };
            const g = conZona(vista, 300);
            waitForRendering(g);
            compare(findChild(g, "nombreFila_0").text, RB.marcado);
            compare(findChild(g, "valorFila_0_0").text, RB.marcado);
            compare(findChild(g, "fila_0").Accessible.name, RB.marcado + ": " + RB.marcado + " " + RB.marcado + "; B 3");
            for (const t of Ayuda.textos(g))
                compare(t.textFormat, Text.PlainText, t.objectName + " «" + t.text + "»");
            wait(50);
            compare(entorno.pedidos, antes);
        }
    }
}
