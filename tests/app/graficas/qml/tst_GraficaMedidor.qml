import QtQuick
import QtTest
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "medidores.js" as Medidores
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1000
    height: 700

    Component {
        id: fabricaMedidor
        GraficaMedidor {}
    }
    Component {
        id: fabricaDespachador
        GraficaTablero {
            width: 320
            height: 240
        }
    }

    TestCase {
        id: caso
        name: "GraficaMedidor"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        // Polls every few milliseconds, so that a moving value is caught
        // close to the moment it passes.
        function esperar(condicion) {
            const hasta = Date.now() + 2000;
            while (!condicion() && Date.now() < hasta)
                wait(5);
            verify(condicion(), "no se cumplió a tiempo");
        }

        function medidor(propiedades) {
            return createTemporaryObject(fabricaMedidor, raiz, propiedades);
        }

        function partes(m) {
            const meta = findChild(m, "metaMedidor");
            return {
                mensaje: findChild(m, "mensajeGrafica"), titulo: findChild(m, "tituloMedidor"),
                arco: findChild(m, "arcoValor"), marca: findChild(m, "marcaMeta"), cifra: findChild(m, "cifraMedidor"),
                unidad: findChild(m, "unidadMedidor"), meta: meta, minimo: findChild(m, "minimoMedidor"),
                maximo: findChild(m, "maximoMedidor"),
                // The arc area holds the goal's pivot and the centre column.
                zona: meta.parent.parent, columna: meta.parent, pivote: findChild(m, "marcaMeta").parent
            };
        }

        function test_cifraCorta_data() {
            return [
                { tag: "0.125 sube", n: 0.125, texto: "0.13" },
                { tag: "-0.125 sube hacia cero", n: -0.125, texto: "-0.12" },
                { tag: "1500 sin agrupar", n: 1500, texto: "1500" },
                { tag: "87.5", n: 87.5, texto: "87.5" },
                { tag: "100 sin ceros", n: 100, texto: "100" },
                { tag: "0", n: 0, texto: "0" },
                { tag: "87.456", n: 87.456, texto: "87.46" },
                { tag: "NaN", n: NaN, texto: "" }
            ];
        }

        function test_cifraCorta(fila) {
            const m = medidor({});
            compare(m.cifraCorta(fila.n), fila.texto);
        }

        function test_fraccion_data() {
            return [
                { tag: "a la mitad", minimo: 0, maximo: 100, n: 50, f: 0.5 },
                { tag: "bajo el mínimo", minimo: 0, maximo: 100, n: -10, f: 0 },
                { tag: "sobre el máximo", minimo: 0, maximo: 100, n: 120, f: 1 },
                { tag: "en el mínimo", minimo: 20, maximo: 40, n: 20, f: 0 },
                { tag: "rango con negativos", minimo: -50, maximo: 50, n: 0, f: 0.5 },
                { tag: "sin número", minimo: 0, maximo: 100, n: NaN, f: 0 },
                { tag: "rango al revés", minimo: 100, maximo: 0, n: 50, f: 0 },
                { tag: "rango vacío", minimo: 5, maximo: 5, n: 5, f: 0 },
                { tag: "sin máximo", minimo: 0, maximo: null, n: 50, f: 0 }
            ];
        }

        function test_fraccion(fila) {
            const m = medidor({ vista: { tipo: "medidor", minimo: fila.minimo, maximo: fila.maximo } });
            fuzzyCompare(m.fraccion(fila.n), fila.f, 1e-12);
        }

        // Everything the record decides at once: figure, goal, labels, arc.
        function test_registro_data() {
            return Medidores.registros;
        }

        function test_registro(fila) {
            const m = medidor({ width: 320, height: 240, vista: fila.vista, titulo: fila.titulo || "" });
            waitForRendering(m);
            const p = partes(m);
            compare(m.mensaje, "");
            verify(!p.mensaje.visible);
            compare(p.cifra.text, fila.cifra);
            compare(p.unidad.visible, fila.unidad !== "");
            compare(p.unidad.text, fila.unidad);
            compare(m.textoMeta, fila.meta);
            compare(p.meta.visible, fila.meta !== "");
            compare(p.meta.text, fila.meta);
            compare(p.pivote.visible, fila.meta !== "");
            if (fila.giro !== undefined)
                fuzzyCompare(p.pivote.rotation, fila.giro, 1e-9);
            compare(p.minimo.text, fila.minimo);
            compare(p.maximo.text, fila.maximo);
            // The first value of a new gauge is drawn at once.
            fuzzyCompare(m.fraccionDibujada, fila.fraccion, 1e-12);
            fuzzyCompare(p.arco.pathElements[0].sweepAngle, 180 * fila.fraccion, 1e-9);
            compare(p.arco.strokeColor, fila.fraccion > 0 ? Tema.cian : Qt.rgba(0, 0, 0, 0));
            // The figure rests on the centre line when there is no goal text.
            compare(p.columna.y + p.columna.height, p.zona.height);
            if (fila.meta === "")
                compare(p.cifra.parent.y + p.cifra.parent.height, p.columna.height);
            compare(m.Accessible.name, fila.accesible);
            for (const t of Ayuda.textos(m))
                compare(t.textFormat, Text.PlainText, t.objectName + " «" + t.text + "»");
        }

        function test_mensaje_data() {
            return [
                { tag: "falta", vista: { tipo: "medidor", falta: "Falta conectar un valor" }, texto: "Falta conectar un valor", error: false },
                { tag: "error", vista: { tipo: "medidor", error: "El máximo debe ser mayor que el mínimo." }, texto: "El máximo debe ser mayor que el mínimo.", error: true },
                { tag: "error y falta", vista: { tipo: "medidor", error: "Uno", falta: "Dos" }, texto: "Uno", error: true }
            ];
        }

        function test_mensaje(fila) {
            const m = medidor({ width: 320, height: 240, vista: fila.vista, titulo: "OEE" });
            const p = partes(m);
            verify(p.mensaje.visible);
            compare(p.mensaje.text, fila.texto);
            compare(p.mensaje.color, fila.error ? Tema.rojo : Tema.textoTenue);
            compare([p.mensaje.x, p.mensaje.y, p.mensaje.width, p.mensaje.height], [12, 12, 296, 216]);
            compare(p.mensaje.font.pixelSize, 18);
            compare(p.mensaje.wrapMode, Text.WordWrap);
            verify(!p.titulo.visible);
            verify(!p.cifra.visible);
            // The content comes back with the current values.
            m.vista = Registros.medidor;
            verify(!p.mensaje.visible);
            verify(p.cifra.visible);
            compare(p.cifra.text, "72");
        }

        function test_medidas_data() {
            return [
                { tag: "320 × 240", ancho: 320, alto: 240, escala: 1, margen: 12, textos: 16, cifra: 34, mensaje: 18, barra: 3, sobra: 4 },
                { tag: "200 × 300, más angosto", ancho: 200, alto: 300, escala: 1, margen: 12, textos: 16, cifra: 34, mensaje: 18, barra: 3, sobra: 4 },
                { tag: "560 × 440", ancho: 560, alto: 440, escala: 1.75, margen: 21, textos: 28, cifra: 60, mensaje: 32, barra: 4, sobra: 7 },
                { tag: "640 × 480", ancho: 640, alto: 480, escala: 2, margen: 24, textos: 32, cifra: 61, mensaje: 36, barra: 4, sobra: 8 },
                { tag: "900 × 700, el tope", ancho: 900, alto: 700, escala: 2, margen: 24, textos: 32, cifra: 61, mensaje: 36, barra: 4, sobra: 8 }
            ];
        }

        function test_medidas(fila) {
            const m = medidor({ width: fila.ancho, height: fila.alto, titulo: "OEE de la línea", vista: Registros.medidor });
            waitForRendering(m);
            const p = partes(m);
            fuzzyCompare(m.escala, fila.escala, 1e-9);
            compare(m.margen, fila.margen);
            compare(p.titulo.mapToItem(m, 0, 0), Qt.point(fila.margen, fila.margen));
            compare(p.titulo.width, fila.ancho - 2 * fila.margen);
            compare(p.titulo.height, p.titulo.implicitHeight);
            compare(p.titulo.font.pixelSize, fila.textos);
            compare(p.unidad.font.pixelSize, fila.textos);
            compare(p.meta.font.pixelSize, fila.textos);
            compare(p.minimo.font.pixelSize, fila.textos);
            compare(p.maximo.font.pixelSize, fila.textos);
            compare(p.cifra.font.pixelSize, fila.cifra);
            verify(p.cifra.font.bold);
            compare(p.marca.width, fila.barra);
            compare(p.marca.height, p.zona.grosor + 2 * fila.sobra);
            // The arc area: under the title and its gap, down to the labels.
            compare(p.zona.y, p.titulo.height + fila.sobra);
            compare(p.zona.width, fila.ancho - 2 * fila.margen);
            compare(p.zona.y + p.zona.height, p.minimo.parent.y);
            compare(p.minimo.parent.y + p.minimo.parent.height, fila.alto - 2 * fila.margen);
            compare(p.minimo.parent.height, p.minimo.implicitHeight);
            compare(p.zona.sobra, p.zona.grosor / 2 + fila.sobra);
            m.vista = { tipo: "medidor", falta: "Sin datos" };
            compare(p.mensaje.font.pixelSize, fila.mensaje);
            compare([p.mensaje.x, p.mensaje.y], [fila.margen, fila.margen]);
        }

        // The arc area of the worked example, 296 × 190 at scale 1.
        function test_zonaDeEjemplo() {
            const m = medidor({ width: 320, height: 240, vista: { tipo: "medidor", valor: 50, meta: 80, minimo: 0, maximo: 100 } });
            const p = partes(m);
            m.height = 24 + 190 + p.minimo.parent.height;
            fuzzyCompare(m.escala, 1, 1e-9);
            compare([p.zona.width, p.zona.height], [296, 190]);
            compare(p.zona.grosor, 30);
            compare(p.zona.sobra, 19);
            compare(p.zona.radio, 129);
            compare([p.zona.cx, p.zona.cy], [148, 190]);
            compare([p.marca.width, p.marca.height], [3, 38]);
            compare(p.columna.width, 198);
            // The pivot turns about the centre; unturned, the bar stands across
            // the ring from radius 110 to 148.
            compare([p.pivote.x, p.pivote.y], [148, 190]);
            compare(p.pivote.transformOrigin, Item.TopLeft);
            compare([p.marca.x, p.marca.y], [-1.5, -(129 + 19)]);
            compare(p.marca.color, Tema.textoFuerte);
            const arco = p.arco.pathElements[0];
            compare([arco.centerX, arco.centerY, arco.radiusX, arco.radiusY, arco.startAngle], [148, 190, 129, 129, 180]);
            compare(p.arco.strokeWidth, 30);
            compare(p.arco.capStyle, ShapePath.FlatCap);
            // The column rests on the centre line and is centred over it.
            compare(p.columna.x + p.columna.width / 2, 148);
        }

        function test_sinTitulo() {
            const m = medidor({ width: 320, height: 240, vista: Registros.medidor });
            const p = partes(m);
            verify(!p.titulo.visible);
            compare(p.titulo.height, 0);
            compare(p.zona.y, 0);
            m.titulo = "Con título";
            compare(p.zona.y, p.titulo.implicitHeight + 4);
        }

        function test_etiquetasEnLosBordes() {
            // A narrow, tall gauge: the ring's ends lie near the edges, and
            // the long labels are held inside.
            const m = medidor({ width: 200, height: 300, vista: { tipo: "medidor", valor: 1, minimo: -123456.78, maximo: 123456.78 } });
            const p = partes(m);
            compare(p.minimo.x, 0);
            compare(p.maximo.x + p.maximo.width, p.maximo.parent.width);
            // With short labels they centre under the ends of the ring's centre line.
            m.vista = { tipo: "medidor", valor: 1, minimo: 0, maximo: 5 };
            fuzzyCompare(p.minimo.x + p.minimo.width / 2, p.zona.cx - p.zona.radio, 1e-9);
            fuzzyCompare(p.maximo.x + p.maximo.width / 2, p.zona.cx + p.zona.radio, 1e-9);
        }

        // A figure wider than its box shrinks to 16 px and is never cut.
        function test_cifraLarga_data() {
            return [
                { tag: "se achica y cabe", texto: "1234567.89", unidad: "pzas", a16: false },
                { tag: "a 16 px no cabe", texto: "123456789012345678901234567890", unidad: "pzas", a16: true },
                { tag: "sin unidad ocupa toda la columna", texto: "12345678901234567", unidad: "", a16: false }
            ];
        }

        function test_cifraLarga(fila) {
            const m = medidor({ width: 320, height: 240, vista: { tipo: "medidor", valor: 1, minimo: 0, maximo: 2, texto: fila.texto, unidad: fila.unidad } });
            waitForRendering(m);
            const p = partes(m);
            const espacio = fila.unidad !== "" ? p.unidad.implicitWidth + 8 : 0;
            fuzzyCompare(p.cifra.width, p.columna.width - espacio, 1e-9);
            compare(p.cifra.elide, Text.ElideNone);
            compare(p.cifra.fontSizeMode, Text.HorizontalFit);
            compare(p.cifra.minimumPixelSize, 16);
            compare(p.cifra.lineCount, 1);
            if (fila.a16)
                verify(p.cifra.contentWidth > p.cifra.width);
            else
                verify(p.cifra.contentWidth <= p.cifra.width + 0.5);
            compare(p.cifra.text, fila.texto);
        }

        // The arc moves, the goal and the texts do not wait for it.
        function test_animacion() {
            const m = medidor({ width: 320, height: 240, vista: { tipo: "medidor", valor: 20, meta: 50, minimo: 0, maximo: 100, texto: "20" } });
            const p = partes(m);
            compare(m.fraccionDibujada, 0.2);
            const inicio = Date.now();
            m.vista = { tipo: "medidor", valor: 80, meta: 90, minimo: 0, maximo: 100, texto: "80" };
            compare(p.cifra.text, "80");
            fuzzyCompare(p.pivote.rotation, -90 + 180 * 0.9, 1e-9);
            compare(m.fraccionDibujada, 0.2);
            // Half way (some 80 ms into the 400), still in flight even when
            // a loaded machine lets a few hundred ms pass between two looks.
            esperar(() => m.fraccionDibujada > 0.5);
            const enVuelo = m.fraccionDibujada;
            verify(enVuelo < 0.8, "a medio camino: " + enVuelo);
            // A change during the flight starts again from the drawn point.
            m.vista = { tipo: "medidor", valor: 40, meta: 90, minimo: 0, maximo: 100, texto: "40" };
            fuzzyCompare(m.fraccionDibujada, enVuelo, 0.02);
            esperar(() => m.fraccionDibujada !== enVuelo);
            const intermedio = m.fraccionDibujada;
            verify(intermedio > 0.4 && intermedio < enVuelo, "un punto intermedio: " + intermedio);
            esperar(() => m.fraccionDibujada === 0.4);
            // The new flight lasts its whole 400 ms, not what was left of the
            // old one, which would have ended 400 ms after the first change.
            verify(Date.now() - inicio >= 450, "acabó a los " + (Date.now() - inicio) + " ms");
            compare(p.arco.pathElements[0].sweepAngle, 72);
        }

        // A value down to the minimum leaves no sliver once the arc arrives.
        function test_vuelveACero() {
            const m = medidor({ vista: { tipo: "medidor", valor: 60, minimo: 0, maximo: 100 } });
            const p = partes(m);
            m.vista = { tipo: "medidor", valor: 0, minimo: 0, maximo: 100 };
            compare(p.arco.strokeColor, Tema.cian);
            tryVerify(() => m.fraccionDibujada === 0, 2000);
            compare(p.arco.strokeColor, Qt.rgba(0, 0, 0, 0));
        }

        // The record the dashboard engine gives a gauge with nothing connected,
        // through the dispatcher: its message, no gauge.
        function test_extremoAExtremo() {
            const vista = entorno.vistaDeBloque("medidor", {});
            const d = createTemporaryObject(fabricaDespachador, raiz, { vista: vista });
            compare(findChild(d, "graficaCargada").item, null);
            compare(findChild(d, "mensajeGrafica").text, "Falta conectar un valor");
            const invalida = entorno.vistaDeBloque("medidor", { minimo: 10, maximo: 10 });
            d.vista = invalida;
            compare(findChild(d, "mensajeGrafica").text, "El máximo debe ser mayor que el mínimo.");
            d.vista = Registros.medidor;
            verify(findChild(d, "graficaCargada").item instanceof GraficaMedidor);
            compare(findChild(d, "cifraMedidor").text, "72");
        }
    }
}
