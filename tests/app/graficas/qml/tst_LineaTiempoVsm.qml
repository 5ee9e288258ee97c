import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "registrosVsm.js" as RegistrosVsm
import "Ayuda.js" as Ayuda

// The stair timeline: its budget of width at the sizes it is given, the steps
// only where the class changes, the numbers, and records of any shape.
Item {
    id: raiz
    width: 2000
    height: 800

    Component {
        id: fabricaLinea
        VsmLineaTiempo {}
    }
    Component {
        id: fabricaDespachador
        GraficaTablero {}
    }

    TestCase {
        id: caso
        name: "LineaTiempoVsm"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        function linea(propiedades) {
            return createTemporaryObject(fabricaLinea, raiz, propiedades || {});
        }

        function tramos(clases) {
            return clases.map((c, i) => ({ clase: c, titulo: "T" + i, valor: i + 1, unidad: c === "espera" ? "h" : "s" }));
        }

        function cuantosTramos(l) {
            let n = 0;
            while (findChild(l, "tramo_" + n))
                ++n;
            return n;
        }

        function test_medidas_data() {
            return [
                { tag: "1200 × 240", w: 1200, h: 240, escala: 1, margen: 8, grosor: 4, letra: 16, total: 24, separacion: 24, mensaje: 18,
                  totales: 250, escalera: 910 },
                { tag: "600 × 240", w: 600, h: 240, escala: 1, margen: 8, grosor: 4, letra: 16, total: 24, separacion: 24, mensaje: 18,
                  totales: 250, escalera: 310 },
                { tag: "400 × 240", w: 400, h: 240, escala: 1, margen: 8, grosor: 4, letra: 16, total: 24, separacion: 24, mensaje: 18,
                  totales: 180, escalera: 180 },
                { tag: "72 de ancho: escalera nula", w: 72, h: 240, escala: 1, margen: 8, grosor: 4, letra: 16, total: 24, separacion: 24, mensaje: 18,
                  totales: 32.4, escalera: 0 },
                { tag: "1920 × 384", w: 1920, h: 384, escala: 1.6, margen: 13, grosor: 6, letra: 26, total: 38, separacion: 38, mensaje: 29,
                  totales: 384, escalera: 1920 - 384 - 26 - 38 },
                { tag: "2400 × 240: el alto manda", w: 2400, h: 240, escala: 1, margen: 8, grosor: 4, letra: 16, total: 24, separacion: 24, mensaje: 18,
                  totales: 480, escalera: 2400 - 480 - 16 - 24 }
            ];
        }

        function test_medidas(fila) {
            const l = linea({ width: fila.w, height: fila.h, vista: { tipo: "lineaTiempo", tramos: tramos(["espera", "proceso", "espera", "proceso"]), totalEspera: 1, totalProceso: 2 } });
            waitForRendering(l);
            fuzzyCompare(l.escala, fila.escala, 1e-9);
            compare(l.margen, fila.margen);
            compare(l.grosor, fila.grosor);
            compare(l.tamTexto, fila.letra);
            compare(l.separacionTotales, fila.separacion);
            fuzzyCompare(l.anchoTotales, fila.totales, 1e-9);
            fuzzyCompare(l.anchoEscalera, fila.escalera, 1e-9);
            compare(l.cuantos, 4);
            fuzzyCompare(l.anchoTramo, fila.escalera / 4, 1e-9);
            compare(findChild(l, "tramoValor_0").font.pixelSize, fila.letra);
            compare(findChild(l, "tramoTitulo_0").font.pixelSize, fila.letra);
            compare(findChild(l, "etiquetaEsperaTotal").font.pixelSize, fila.letra);
            compare(findChild(l, "totalEspera").font.pixelSize, fila.total);
            compare(findChild(l, "totalProceso").font.pixelSize, fila.total);
            // Segments share the stair evenly from the left margin.
            for (let i = 0; i < 4; ++i) {
                const t = findChild(l, "tramo_" + i);
                fuzzyCompare(t.mapToItem(l, 0, 0).x, fila.margen + i * fila.escalera / 4, 1e-9);
                fuzzyCompare(t.width, fila.escalera / 4, 1e-9);
                compare(t.height, fila.grosor);
            }
            // The totals column at the right margin.
            const col = findChild(l, "totalesLinea");
            fuzzyCompare(col.x, fila.w - fila.totales - fila.margen, 1e-9);
            compare(col.y, fila.margen);
            fuzzyCompare(col.width, fila.totales, 1e-9);
            fuzzyCompare(findChild(l, "totalEspera").width, fila.totales, 1e-9);
            // The message size at this scale.
            const m = linea({ width: fila.w, height: fila.h, vista: { falta: "Falta la demanda" } });
            compare(findChild(m, "mensajeGrafica").font.pixelSize, fila.mensaje);
        }

        // One text row is as tall as the taller of the two letters really is.
        function test_niveles() {
            const l = linea({ width: 1200, height: 240, vista: RegistrosVsm.linea });
            verify(l.altoRenglon >= Math.ceil(16 * 1.3));
            compare(l.nivelArriba, 8 + 2 * l.altoRenglon);
            compare(l.nivelAbajo, 240 - 8 - 2 * l.altoRenglon);
            const g = l.grosor;
            const r = l.altoRenglon;
            // A wait: title, value, then its line on the upper level.
            compare(findChild(l, "tramo_0").y, l.nivelArriba - g / 2);
            compare(findChild(l, "tramoValor_0").y, l.nivelArriba - g - r);
            compare(findChild(l, "tramoTitulo_0").y, l.nivelArriba - g - 2 * r);
            compare(findChild(l, "tramoValor_0").color, Tema.ambar);
            // A process: its line on the lower level, value, then title.
            compare(findChild(l, "tramo_1").y, l.nivelAbajo - g / 2);
            compare(findChild(l, "tramoValor_1").y, l.nivelAbajo + g);
            compare(findChild(l, "tramoTitulo_1").y, l.nivelAbajo + g + r);
            compare(findChild(l, "tramoValor_1").color, Tema.textoFuerte);
            compare(findChild(l, "tramoTitulo_1").color, Tema.textoTenue);
            const v = findChild(l, "tramoValor_1");
            compare(v.font.family, Tema.letraMono);
            verify(v.font.bold);
            compare(v.horizontalAlignment, Text.AlignHCenter);
            compare(v.elide, Text.ElideRight);
            // A step spans both levels and their strokes.
            const e = findChild(l, "escalon_1");
            compare(e.x, -g / 2);
            compare(e.y, l.nivelArriba - g / 2);
            compare(e.width, g);
            compare(e.height, l.nivelAbajo - l.nivelArriba + g);
        }

        // A title wider than its segment takes the room the other level
        // leaves beside it, and stays centred on its segment while it can;
        // next to a segment on its own level it keeps to its own width.
        function test_tituloLargo_data() {
            const largo = "L1-SOLDADURA";
            return [
                { tag: "entre esperas", clases: ["espera", "proceso", "espera"], i: 1, entero: true, centrado: true },
                { tag: "el primero", clases: ["proceso", "espera", "proceso"], i: 0, entero: true, centrado: false },
                { tag: "el último", clases: ["proceso", "espera", "proceso"], i: 2, entero: true, centrado: false },
                { tag: "entre procesos", clases: ["proceso", "proceso", "proceso"], i: 1, entero: false, centrado: true }
            ].map(f => Object.assign(f, { titulo: largo }));
        }
        function test_tituloLargo(fila) {
            const t = tramos(fila.clases);
            t[fila.i].titulo = fila.titulo;
            const l = linea({ width: 560, height: 240, vista: { tipo: "lineaTiempo", tramos: t, totalEspera: 1,
                                                                totalProceso: 2 } });
            waitForRendering(l);
            const titulo = findChild(l, "tramoTitulo_" + fila.i);
            verify(titulo.implicitWidth > l.anchoTramo, "the title is wider than its segment");
            compare(titulo.truncated, !fila.entero);
            const tramo = findChild(l, "tramo_" + fila.i);
            // Inside the room: half of each neighbour on the other level.
            const x = titulo.mapToItem(tramo, 0, 0).x;
            verify(x >= (fila.i === 0 ? -l.margen : fila.clases[fila.i - 1] !== fila.clases[fila.i] ? -l.anchoTramo / 2 : 0) - 0.5);
            if (fila.centrado)
                fuzzyCompare(x + titulo.width / 2, l.anchoTramo / 2, 0.5);
            // No two titles of one level meet.
            for (let j = 0; j < fila.clases.length; ++j) {
                const otro = findChild(l, "tramoTitulo_" + j);
                if (j === fila.i || fila.clases[j] !== fila.clases[fila.i])
                    continue;
                const a = titulo.mapToItem(l, 0, 0).x;
                const b = otro.mapToItem(l, 0, 0).x;
                verify(a + titulo.width <= b + 0.5 || b + otro.width <= a + 0.5, "title " + j + " meets it");
            }
        }

        // A short drawing shrinks its totals toward the smallest letter, so
        // that both show whole inside it.
        function test_totalesBajos_data() {
            return [{ tag: "240", h: 240, letra: 24 }, { tag: "150", h: 150 }, { tag: "125", h: 125 }];
        }
        function test_totalesBajos(fila) {
            const l = linea({ width: 1200, height: fila.h, vista: { tipo: "lineaTiempo", tramos: tramos(["proceso"]),
                                                                    totalEspera: 1.5, totalProceso: 282.7 } });
            waitForRendering(l);
            const total = findChild(l, "totalProceso");
            if (fila.letra)
                compare(total.font.pixelSize, fila.letra);
            verify(total.font.pixelSize >= Tema.tamMinimo);
            verify(total.mapToItem(l, 0, 0).y + total.height <= fila.h - l.margen + 0.5,
                   "the last total ends at " + (total.mapToItem(l, 0, 0).y + total.height));
        }

        // Too short for both levels: the lower one stays two strokes below.
        function test_muyBaja() {
            const l = linea({ width: 1200, height: 60, vista: RegistrosVsm.linea });
            compare(l.nivelAbajo, l.nivelArriba + 2 * l.grosor);
        }

        function test_escalones_data() {
            return [
                { tag: "espera, proceso, espera, proceso", clases: ["espera", "proceso", "espera", "proceso"], escalones: [false, true, true, true] },
                { tag: "proceso, proceso", clases: ["proceso", "proceso"], escalones: [false, false] },
                { tag: "espera sola", clases: ["espera"], escalones: [false] },
                { tag: "proceso, espera, espera, proceso", clases: ["proceso", "espera", "espera", "proceso"], escalones: [false, true, false, true] },
                { tag: "otra clase cuenta como proceso pero es otra clase", clases: ["proceso", "transporte"], escalones: [false, true] }
            ];
        }

        function test_escalones(fila) {
            const l = linea({ width: 1200, height: 240, vista: { tramos: tramos(fila.clases) } });
            compare(cuantosTramos(l), fila.clases.length);
            for (let i = 0; i < fila.clases.length; ++i) {
                compare(findChild(l, "escalon_" + i).visible, fila.escalones[i], "escalón " + i);
                const nivel = fila.clases[i] === "espera" ? l.nivelArriba : l.nivelAbajo;
                compare(findChild(l, "tramo_" + i).y, nivel - l.grosor / 2);
            }
        }

        function test_numeros_data() {
            return [
                { tag: "0.25 sube a 0.3", valor: 0.25, unidad: "s", texto: "0.3 s" },
                { tag: "59.96 es 60 sin decimales", valor: 59.96, unidad: "s", texto: "60 s" },
                { tag: "-1.25 sube a -1.2", valor: -1.25, unidad: "h", texto: "-1.2 h" },
                { tag: "1234.5 con separador de miles", valor: 1234.5, unidad: "h", texto: "1,234.5 h" },
                { tag: "0", valor: 0, unidad: "s", texto: "0 s" },
                { tag: "unidad vacía deja el blanco", valor: 3, unidad: "", texto: "3 " },
                { tag: "nulo", valor: null, unidad: "s", texto: "—" },
                { tag: "falta", valor: undefined, unidad: "s", texto: "—" },
                { tag: "texto numérico", valor: "12.04", unidad: "s", texto: "12 s" },
                { tag: "texto no numérico", valor: "doce", unidad: "s", texto: "—" },
                { tag: "booleano", valor: true, unidad: "s", texto: "—" },
                { tag: "texto vacío", valor: "", unidad: "s", texto: "—" }
            ];
        }

        function test_numeros(fila) {
            const l = linea({ width: 1200, height: 240, vista: { tramos: [{ clase: "proceso", titulo: "Corte", valor: fila.valor, unidad: fila.unidad }] } });
            compare(findChild(l, "tramoValor_0").text, fila.texto);
            compare(l.formato(fila.valor, fila.unidad), fila.texto);
        }

        function test_totales_data() {
            return [
                { tag: "espera nula, proceso 383", espera: null, proceso: 383, textoEspera: "—", textoProceso: "383 s" },
                { tag: "unidades fijas", espera: 2.25, proceso: 0.04, textoEspera: "2.3 h", textoProceso: "0 s" },
                { tag: "textos", espera: "1.5 días", proceso: "42", textoEspera: "—", textoProceso: "42 s" }
            ];
        }

        function test_totales(fila) {
            const l = linea({ width: 1200, height: 240, vista: { tramos: [], totalEspera: fila.espera, totalProceso: fila.proceso } });
            compare(findChild(l, "totalEspera").text, fila.textoEspera);
            compare(findChild(l, "totalProceso").text, fila.textoProceso);
            compare(findChild(l, "etiquetaProcesoTotal").text, "Tiempo de proceso");
            compare(findChild(l, "totalEspera").color, Tema.ambar);
            compare(findChild(l, "totalProceso").color, Tema.textoFuerte);
            // Label and value 2 px apart, the groups one margin apart.
            const et = findChild(l, "etiquetaEsperaTotal");
            const te = findChild(l, "totalEspera");
            compare(te.y, et.y + et.height + 2);
            const ep = findChild(l, "etiquetaProcesoTotal");
            compare(ep.parent.y, te.parent.y + te.parent.height + 8);
        }

        function test_etiquetaEspera_data() {
            return [
                { tag: "falta", etiqueta: undefined, texto: "Espera entre procesos" },
                { tag: "vacía", etiqueta: "", texto: "Espera entre procesos" },
                { tag: "nula", etiqueta: null, texto: "Espera entre procesos" },
                { tag: "otra", etiqueta: "Inventario en días", texto: "Inventario en días" }
            ];
        }

        function test_etiquetaEspera(fila) {
            const l = linea({ vista: { tramos: [], etiquetaEspera: fila.etiqueta } });
            compare(findChild(l, "etiquetaEsperaTotal").text, fila.texto);
        }

        function test_raros_data() {
            return [
                { tag: "sin registro", vista: undefined },
                { tag: "nulo", vista: null },
                { tag: "vacío", vista: {} },
                { tag: "un texto", vista: "lineaTiempo" },
                { tag: "tramos texto", vista: { tramos: "espera" } },
                { tag: "tramos número", vista: { tramos: 5 } },
                { tag: "tramos objeto sin largo", vista: { tramos: { clase: "espera" } } },
                { tag: "tramos con largo no numérico", vista: { tramos: { length: "2" } } }
            ];
        }

        // No segments; the totals still show their labels and two dashes.
        function test_raros(fila) {
            const l = linea({ width: 1200, height: 240, vista: fila.vista });
            waitForRendering(l);
            verify(findChild(l, "escalera").visible);
            verify(!findChild(l, "mensajeGrafica").visible);
            compare(l.cuantos, 0);
            compare(l.anchoTramo, 0);
            compare(cuantosTramos(l), 0);
            compare(findChild(l, "etiquetaEsperaTotal").text, "Espera entre procesos");
            compare(findChild(l, "totalEspera").text, "—");
            compare(findChild(l, "totalProceso").text, "—");
        }

        // An object that counts like a list is drawn as one.
        function test_comoLista() {
            const l = linea({ width: 1200, height: 240, vista: { tramos: { length: 2, 0: { clase: "espera", valor: 1, unidad: "h" } } } });
            compare(l.cuantos, 2);
            compare(cuantosTramos(l), 2);
            compare(findChild(l, "tramoValor_0").text, "1 h");
            compare(findChild(l, "tramoValor_1").text, "—");
            verify(findChild(l, "escalon_1").visible);
        }

        // Segments that are not maps still draw, as processes with a dash.
        function test_tramosRaros() {
            const l = linea({ width: 1200, height: 240, vista: { tramos: [null, 7, { clase: "espera" }, { clase: 3, titulo: 4, valor: "x" }] } });
            compare(cuantosTramos(l), 4);
            for (let i = 0; i < 4; ++i)
                compare(findChild(l, "tramoValor_" + i).text, "—");
            compare(findChild(l, "tramoTitulo_0").text, "");
            compare(findChild(l, "tramoTitulo_3").text, "4");
            compare(findChild(l, "tramo_0").y, l.nivelAbajo - l.grosor / 2);
            compare(findChild(l, "tramo_2").y, l.nivelArriba - l.grosor / 2);
            verify(findChild(l, "escalon_2").visible);
            verify(findChild(l, "escalon_3").visible);
            verify(!findChild(l, "escalon_1").visible);
        }

        function test_mensajes_data() {
            return [
                { tag: "el error gana", vista: { tipo: "lineaTiempo", error: "Falta un dato de un bloque anterior.", falta: "Falta la demanda" },
                  texto: "Falta un dato de un bloque anterior.", color: "rojo" },
                { tag: "falta de flujo", vista: { tipo: "lineaTiempo", falta: "Conecta el flujo de la línea", tramos: [{ clase: "espera" }] },
                  texto: "Conecta el flujo de la línea", color: "textoTenue" },
                { tag: "falta de demanda", vista: { tipo: "lineaTiempo", falta: "Falta la demanda" }, texto: "Falta la demanda", color: "textoTenue" },
                { tag: "marcado", vista: { error: Registros.marcado }, texto: Registros.marcado, color: "rojo" }
            ];
        }

        function test_mensajes(fila) {
            const l = linea({ width: 1200, height: 240, vista: fila.vista });
            const m = findChild(l, "mensajeGrafica");
            verify(m.visible);
            verify(!findChild(l, "escalera").visible);
            compare(m.text, fila.texto);
            compare(m.color, Tema[fila.color]);
            compare(m.textFormat, Text.PlainText);
            compare(m.wrapMode, Text.WordWrap);
            compare([m.x, m.y, m.width, m.height], [8, 8, 1184, 224]);
        }

        // A new record, a resize or a theme redraws at once.
        function test_sigue() {
            const l = linea({ width: 1200, height: 240, vista: RegistrosVsm.linea });
            compare(cuantosTramos(l), 6);
            l.vista = { tramos: tramos(["proceso", "proceso"]), totalProceso: 5 };
            compare(cuantosTramos(l), 2);
            compare(findChild(l, "totalProceso").text, "5 s");
            l.width = 600;
            fuzzyCompare(findChild(l, "tramo_1").width, 310 / 2, 1e-9);
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                compare(findChild(l, "tramo_0").color, Tema.texto);
                compare(findChild(l, "totalEspera").color, Tema.ambar);
            }
        }

        // Titles and labels come from the document: plain text, no request.
        function test_marcado() {
            const antes = entorno.pedidos;
            const fila = Registros.conMarcado.filter(f => f.carga === "VsmLineaTiempo")[0];
            const l = linea({ width: 1200, height: 240, vista: fila.vista, titulo: Registros.marcado });
            waitForRendering(l);
            for (const t of Ayuda.textos(l))
                compare(t.textFormat, Text.PlainText, t.objectName);
            compare(findChild(l, "tramoTitulo_0").text, Registros.marcado);
            compare(findChild(l, "etiquetaEsperaTotal").text, Registros.marcado);
            wait(100);
            compare(entorno.pedidos, antes);
        }

        // The timeline block run alone through the engine: its message reaches
        // the screen through the dispatcher, and the drawing shows it the same.
        function test_motor() {
            const fila = RegistrosVsm.deMotor.filter(f => f.tipo === "linea_tiempo")[0];
            const vista = entorno.vistaDeBloque(fila.tipo, fila.params);
            compare(vista.tipo, fila.dibujo);
            compare(vista.etiquetaEspera, "Espera entre procesos");
            const d = createTemporaryObject(fabricaDespachador, raiz, { width: 1200, height: 240, vista: vista });
            compare(findChild(d, "graficaCargada").item, null);
            compare(findChild(d, "mensajeGrafica").text, fila.texto);
            const l = linea({ width: 1200, height: 240, vista: vista });
            compare(findChild(l, "mensajeGrafica").text, fila.texto);
            compare(findChild(l, "mensajeGrafica").color, Tema.textoTenue);
        }

        // A complete line through the dispatcher keeps its drawing across records.
        function test_despachador() {
            const d = createTemporaryObject(fabricaDespachador, raiz, { width: 1200, height: 240, vista: RegistrosVsm.linea });
            const l = findChild(d, "graficaCargada").item;
            verify(l);
            compare(findChild(l, "tramoValor_3").text, "58.5 s");
            compare(findChild(l, "totalEspera").text, "1,237.3 h");
            compare(findChild(l, "totalProceso").text, "—");
            d.vista = { tipo: "lineaTiempo", tramos: tramos(["espera"]), totalEspera: 1 };
            compare(findChild(d, "graficaCargada").item, l);
            compare(findChild(l, "totalEspera").text, "1 h");
        }
    }
}
