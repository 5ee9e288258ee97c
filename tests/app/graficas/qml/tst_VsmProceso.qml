import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "procesos.js" as Procesos
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1000
    height: 1000

    Component {
        id: fabricaProceso
        VsmProceso {}
    }
    Component {
        id: fabricaDespachador
        GraficaTablero {
            width: 260
            height: 300
        }
    }
    // The state name as the box measures it: 16 px, demi-bold, wrapped.
    Component {
        id: fabricaMedida
        Text {
            visible: false
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.weight: Font.DemiBold
            wrapMode: Text.WordWrap
            lineHeight: 0.95
        }
    }

    TestCase {
        id: caso
        name: "VsmProceso"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function proceso(propiedades) {
            return createTemporaryObject(fabricaProceso, raiz, propiedades);
        }

        function registro(campos) {
            return Object.assign({ tipo: "proceso", estacion: "E1", estadoNombre: "", estadoCodigo: null, estadoClase: "",
                                   buenas: 10, malas: 0, cicloSeg: 30, oee: null, cuello: false, senal: "" }, campos || {});
        }

        function partes(p) {
            const nombres = ["mensajeGrafica", "cajaProceso", "nombreProceso", "franjaEstado", "cajaDatos", "etiquetaEstado",
                             "etiquetaPiezas", "etiquetaCiclo", "etiquetaSenal", "puntoEstado", "valorEstado", "valorPiezas",
                             "valorCiclo", "etiquetaOee", "valorOee", "textoCuello", "sinSenal", "valorSenal"];
            const r = {};
            for (const n of nombres)
                r[n] = findChild(p, n);
            return r;
        }

        // The separators are the data box's one-pixel lines.
        function separadores(caja) {
            const lista = [];
            for (let i = 0; i < caja.children.length; ++i) {
                const c = caja.children[i];
                if (c.height === 1 && c.objectName === "" && c.color !== undefined && c.visible)
                    lista.push(c.y);
            }
            return lista;
        }

        function test_tamanos_data() {
            const oeeYCuello = { oee: 80, cuello: true };
            return [
                { tag: "240 × 320 completa", ancho: 240, alto: 320, compacta: false, escala: 1, caja: 78, datos: [84, 236, 232], partes: [85.25, 38.25, 38.25, 70.25] },
                { tag: "240 × 271 completa sin márgenes", ancho: 240, alto: 271, compacta: false, escala: 1, caja: 78, datos: [84, 187, 183], partes: [73, 26, 26, 58] },
                { tag: "240 × 270 compacta", ancho: 240, alto: 270, compacta: true, escala: 1, caja: 54, datos: [60, 210, 206], partes: [51.5, 51.5, 51.5, 51.5] },
                { tag: "240 × 200 compacta", ancho: 240, alto: 200, compacta: true, escala: 1, caja: 45, datos: [51, 149, 145], partes: [36.25, 36.25, 36.25, 36.25] },
                { tag: "240 × 320 con OEE y cuello: compacta", ancho: 240, alto: 320, campos: oeeYCuello, compacta: true, escala: 1, caja: 64, datos: [70, 250, 246], partes: [41, 41, 41, 41, 41, 41] },
                { tag: "240 × 330 con OEE y cuello: completa", ancho: 240, alto: 330, campos: oeeYCuello, compacta: false, escala: 1, caja: 78, datos: [84, 246, 242], partes: [73, 26, 26, 58, 26, 33] },
                { tag: "480 × 640 escala 1.6", ancho: 480, alto: 640, compacta: false, escala: 1.6, caja: 128, datos: [138, 502, 496], partes: [168.25, 92.25, 92.25, 143.25] },
                { tag: "384 × 512 ya en 1.6", ancho: 384, alto: 512, compacta: false, escala: 1.6, caja: 125, datos: [135, 377, 371], partes: [137, 61, 61, 112] },
                { tag: "800 × 1000 no pasa de 1.6", ancho: 800, alto: 1000, compacta: false, escala: 1.6, caja: 200, datos: [210, 790, 784], partes: [240.25, 164.25, 164.25, 215.25] }
            ];
        }

        function test_tamanos(fila) {
            const p = proceso({ width: fila.ancho, height: fila.alto, vista: registro(fila.campos) });
            const q = partes(p);
            fuzzyCompare(p.escala, fila.escala, 1e-9);
            compare(p.compacta, fila.compacta);
            compare(p.altoCaja, fila.caja);
            compare(q.cajaProceso.height, fila.caja);
            compare([q.cajaDatos.y, q.cajaDatos.height, p.altoDentro], fila.datos);
            compare(p.partes.length, fila.partes.length);
            for (let k = 0; k < fila.partes.length; ++k)
                fuzzyCompare(p.partes[k], fila.partes[k], 1e-9);
            // One separator between each two parts, at the rounded tops.
            const esperados = [];
            for (let k = 1; k < fila.partes.length; ++k)
                esperados.push(Math.round(p.inicio(k)));
            compare(separadores(q.cajaDatos), esperados);
            // Every part ends inside the data box.
            verify(p.inicio(fila.partes.length) <= p.borde + p.altoDentro + 1e-9);
            compare(q.etiquetaPiezas.y, p.inicio(1));
            compare(q.valorCiclo.y, p.inicio(2));
            compare(q.valorPiezas.height, p.partes[1]);
        }

        function test_medidas_data() {
            return [
                { tag: "escala 1", ancho: 240, alto: 320, m: [8, 2, 20, 16, 20, 18, 8, 6, 25, 6, 4, 21, 24, 48, 26, 33, 62, 12, 6, 206] },
                { tag: "escala 1.6", ancho: 384, alto: 512, m: [13, 3, 32, 26, 32, 29, 13, 10, 40, 10, 6, 34, 39, 78, 42, 53, 101, 19, 10, 329] }
            ];
        }

        function test_medidas(fila) {
            const p = proceso({ width: fila.ancho, height: fila.alto, vista: registro({ estadoNombre: "PARO" }) });
            compare([p.relleno, p.borde, p.tamNombre, p.tamEtiqueta, p.tamValor, p.tamSenal, p.altoFranja, p.separacion,
                     p.altoLineaNombre, p.margenV, p.huecoEtiqueta, p.altoEtiqueta, p.altoLineaEstado, p.altoEstado,
                     p.altoFila, p.altoPildora, p.xValores, p.ladoPunto, p.huecoPunto, p.anchoEstado], fila.m);
            const q = partes(p);
            compare(q.nombreProceso.font.pixelSize, p.tamNombre);
            compare(q.etiquetaEstado.font.pixelSize, p.tamEtiqueta);
            compare(q.valorPiezas.font.pixelSize, p.tamValor);
            compare(q.cajaProceso.border.width, p.borde);
            compare(q.cajaDatos.border.width, p.borde);
            compare(q.cajaProceso.border.color, Tema.texto);
            const franja = q.franjaEstado;
            compare([franja.x, franja.y + franja.height, franja.width, franja.height],
                    [p.borde, q.cajaProceso.height - p.borde, fila.ancho - 2 * p.borde, p.altoFranja]);
            compare([q.nombreProceso.x, q.nombreProceso.y, q.nombreProceso.width, q.nombreProceso.height],
                    [p.relleno, p.borde, fila.ancho - 2 * p.relleno, q.cajaProceso.height - 2 * p.borde - p.altoFranja]);
            compare(q.nombreProceso.maximumLineCount, 2);
            compare(q.nombreProceso.elide, Text.ElideRight);
            compare(q.nombreProceso.fontSizeMode, Text.Fit);
        }

        // The full form: labels over the state and the signal, the pill
        // across the whole width; the compact form: one row per datum.
        function test_formas() {
            const p = proceso({ width: 240, height: 320, vista: registro({ senal: "PRODUCE", estadoNombre: "PARO" }) });
            const q = partes(p);
            const renglon = q.valorEstado.parent;
            const contenido0 = p.altoEtiqueta + p.huecoEtiqueta + p.altoEstado;
            compare(q.etiquetaEstado.y, p.inicio(0) + p.margenArriba(0, contenido0));
            compare(q.etiquetaEstado.height, 21);
            compare(renglon.y, q.etiquetaEstado.y + 21 + 4);
            compare([renglon.x, renglon.width, renglon.height], [8, 224, 48]);
            compare(q.valorEstado.verticalAlignment, Text.AlignTop);
            compare(q.valorPiezas.fontSizeMode, Text.HorizontalFit);
            const pildora = q.valorSenal.parent;
            const lugar = pildora.parent;
            compare([lugar.x, lugar.width, lugar.height], [8, 224, 33]);
            compare(lugar.y, p.inicio(3) + p.margenArriba(3, 21 + 4 + 33) + 25);
            compare(q.valorSenal.fontSizeMode, Text.HorizontalFit);
            // Lower: compact.
            p.height = 240;
            verify(p.compacta);
            compare(q.etiquetaEstado.y, p.inicio(0));
            compare(q.etiquetaEstado.height, p.partes[0]);
            compare(q.etiquetaSenal.height, p.partes[3]);
            compare([renglon.x, renglon.y, renglon.height], [62, p.inicio(0), p.partes[0]]);
            compare(q.valorEstado.verticalAlignment, Text.AlignVCenter);
            compare(q.valorPiezas.fontSizeMode, Text.Fit);
            compare(q.valorSenal.fontSizeMode, Text.Fit);
            compare(lugar.height, Math.min(33, p.partes[3] - 2));
            fuzzyCompare(lugar.y, p.inicio(3) + (p.partes[3] - lugar.height) / 2, 1e-9);
        }

        function test_letrero_data() {
            return [
                { tag: "sin OEE: parte 4", oee: null, cuello: true, parte: 4, banner: true },
                { tag: "con OEE: parte 5", oee: 80, cuello: true, parte: 5, banner: true },
                { tag: "cuello como texto", oee: 80, cuello: "true", parte: -1, banner: false },
                { tag: "cuello 1", oee: null, cuello: 1, parte: -1, banner: false },
                { tag: "sin cuello", oee: 80, cuello: false, parte: -1, banner: false }
            ];
        }

        function test_letrero(fila) {
            const p = proceso({ width: 240, height: 400, vista: registro({ oee: fila.oee, cuello: fila.cuello }) });
            const q = partes(p);
            compare(p.cuello, fila.banner);
            compare(p.parteCuello, fila.parte);
            compare(q.textoCuello.visible, fila.banner);
            compare(q.etiquetaOee.visible, fila.oee !== null);
            compare(p.partes.length, 4 + (fila.oee !== null ? 1 : 0) + (fila.banner ? 1 : 0));
            if (fila.oee !== null) {
                compare(q.etiquetaOee.y, p.inicio(4));
                compare(q.etiquetaOee.text, "OEE");
                compare(q.valorOee.text, "80 %");
                compare(q.valorOee.elide, Text.ElideNone);
            }
            if (fila.banner) {
                const letrero = q.textoCuello.parent;
                const parte = p.partes[fila.parte];
                compare(letrero.height, Math.min(33, parte - 2));
                fuzzyCompare(letrero.y, p.inicio(fila.parte) + (parte - letrero.height) / 2, 1e-9);
                compare([letrero.x, letrero.width], [8, 224]);
                compare(letrero.color, Tema.ambarFondo);
                compare(letrero.border.color, Tema.ambar);
                compare(letrero.border.width, 2);
                compare(letrero.radius, Math.min(letrero.height / 2, 8));
                compare(q.textoCuello.text, "Cuello de botella");
                compare(q.textoCuello.color, Tema.ambar);
                compare(q.textoCuello.width, 224 - 8);
                verify(q.textoCuello.font.bold);
            }
        }

        function test_formatos_data() {
            return [
                { tag: "buenas con redondeo y comas", campos: { buenas: 1234567.5 }, piezas: "1,234,568" },
                { tag: "buenas en texto", campos: { buenas: "12" }, piezas: "12" },
                { tag: "buenas booleano", campos: { buenas: true }, piezas: "—" },
                { tag: "buenas nulo", campos: { buenas: null }, piezas: "—" },
                { tag: "buenas no numérico", campos: { buenas: "doce" }, piezas: "—" },
                { tag: "ciclo 42", campos: { cicloSeg: 42 }, ciclo: "42 s" },
                { tag: "ciclo 12.34", campos: { cicloSeg: 12.34 }, ciclo: "12.3 s" },
                { tag: "ciclo 9.96", campos: { cicloSeg: 9.96 }, ciclo: "10 s" },
                { tag: "ciclo 1234.56", campos: { cicloSeg: 1234.56 }, ciclo: "1,234.6 s" },
                { tag: "ciclo 0.04", campos: { cicloSeg: 0.04 }, ciclo: "0 s" },
                { tag: "ciclo nulo", campos: { cicloSeg: null }, ciclo: "—" },
                { tag: "oee 72.46", campos: { oee: 72.46 }, oee: "72.5 %" },
                { tag: "oee 85", campos: { oee: 85 }, oee: "85 %" },
                { tag: "oee vacío: sin renglón", campos: { oee: "" }, oee: "" }
            ];
        }

        function test_formatos(fila) {
            const p = proceso({ width: 240, height: 320, vista: registro(fila.campos) });
            const q = partes(p);
            if (fila.piezas !== undefined)
                compare(q.valorPiezas.text, fila.piezas);
            if (fila.ciclo !== undefined)
                compare(q.valorCiclo.text, fila.ciclo);
            if (fila.oee !== undefined) {
                compare(p.tieneOee, fila.oee !== "");
                compare(q.valorOee.visible, fila.oee !== "");
                if (fila.oee !== "")
                    compare(q.valorOee.text, fila.oee);
            }
            for (const valor of [q.valorPiezas, q.valorCiclo]) {
                compare(valor.elide, Text.ElideLeft);
                compare(valor.horizontalAlignment, Text.AlignRight);
                compare(valor.font.family, Tema.letraMono);
                compare(valor.x, 62);
                compare(valor.width, 240 - 62 - 8);
            }
        }

        function test_estado_data() {
            return [
                { tag: "guiones bajos", campos: { estadoNombre: "PAUSA_PROGRAMADA", estadoCodigo: 4 }, estado: "PAUSA PROGRAMADA" },
                { tag: "solo código", campos: { estadoNombre: "", estadoCodigo: 7 }, estado: "Código 7" },
                { tag: "código en texto", campos: { estadoNombre: null, estadoCodigo: "X1" }, estado: "Código X1" },
                { tag: "ni nombre ni código", campos: { estadoNombre: "", estadoCodigo: null }, estado: "—" },
                { tag: "sin registro", vista: undefined, estado: "—" }
            ];
        }

        function test_estado(fila) {
            const p = proceso({ width: 240, height: 320, vista: fila.vista === undefined && !fila.campos ? undefined : registro(fila.campos) });
            const q = partes(p);
            compare(q.valorEstado.text, fila.estado);
            compare(q.valorEstado.elide, Text.ElideNone);
            compare(q.valorEstado.maximumLineCount, 2147483647);
            compare(q.valorEstado.wrapMode, Text.WordWrap);
            compare(q.valorEstado.fontSizeMode, Text.Fit);
            compare(q.valorEstado.minimumPixelSize, 16);
        }

        function test_clases_data() {
            return [
                { tag: "operación", clase: "operacion", color: "verde" },
                { tag: "pérdida", clase: "perdida", color: "rojo" },
                { tag: "planeado", clase: "planeado", color: "ambar" },
                { tag: "otra clase", clase: "mantenimiento", color: "gris" },
                { tag: "mayúscula no cuenta", clase: "Operacion", color: "gris" },
                { tag: "vacía", clase: "", color: "gris" }
            ];
        }

        function test_clases(fila) {
            const p = proceso({ width: 240, height: 320, vista: registro({ estadoClase: fila.clase }) });
            const q = partes(p);
            compare(q.franjaEstado.color, Tema[fila.color]);
            compare(q.puntoEstado.color, Tema[fila.color]);
        }

        // A name that needs three lines even at 16 px gets 20 px a line.
        function test_nombreDeEstadoLargo() {
            const nombreEstado = Procesos.nombreLargo(3);
            const medida = createTemporaryObject(fabricaMedida, raiz, { width: 206, text: nombreEstado.replace(/_/g, " ") });
            compare(medida.lineCount, 3);
            const p = proceso({ width: 240, height: 320, vista: registro({ estadoNombre: nombreEstado }) });
            compare(p.altoEstado, 60);
            compare(p.contenidos[0], 21 + 4 + 60);
            // 78 + 6 + 4 + 85 + 26 + 26 + 58 = 283: still full at 320, compact under it.
            verify(!p.compacta);
            p.height = 282;
            verify(p.compacta);
            p.height = 283;
            verify(!p.compacta);
        }

        // The dot sits on the state name's first line, in both forms.
        function test_punto_data() {
            return [
                { tag: "completa, una línea", alto: 320, nombre: "PARO" },
                { tag: "completa, dos líneas", alto: 320, nombre: "PAUSA_PROGRAMADA_LARGA" },
                { tag: "compacta, una línea", alto: 240, nombre: "PARO" }
            ];
        }

        function test_punto(fila) {
            const p = proceso({ width: 240, height: fila.alto, vista: registro({ estadoNombre: fila.nombre, estadoClase: "operacion" }) });
            const q = partes(p);
            const nombreEstado = q.valorEstado;
            const arriba = p.compacta ? (nombreEstado.height - nombreEstado.contentHeight) / 2 : 0;
            const linea = nombreEstado.contentHeight / nombreEstado.lineCount;
            compare(q.puntoEstado.y, Math.round(arriba + (linea - 12) / 2));
            compare([q.puntoEstado.x, q.puntoEstado.width, q.puntoEstado.radius], [0, 12, 6]);
            compare(nombreEstado.x, 18);
        }

        function test_senal_data() {
            return [
                { tag: "produce", senal: "PRODUCE", fondo: "verdeFondo", tinta: "verde" },
                { tag: "espera", senal: "ESPERA", fondo: "ambarFondo", tinta: "ambar" },
                { tag: "otra", senal: "REVISAR", fondo: "panel2", tinta: "textoTenue" },
                { tag: "minúsculas son otra", senal: "produce", fondo: "panel2", tinta: "textoTenue" },
                { tag: "vacía", senal: "", fondo: "", tinta: "" }
            ];
        }

        function test_senal(fila) {
            for (const alto of [320, 240]) {
                const p = proceso({ width: 240, height: alto, vista: registro({ senal: fila.senal }) });
                const q = partes(p);
                const pildora = q.valorSenal.parent;
                const lugar = pildora.parent;
                compare(q.sinSenal.visible, fila.senal === "");
                compare(pildora.visible, fila.senal !== "");
                if (fila.senal === "") {
                    compare(q.sinSenal.text, "—");
                    compare(q.sinSenal.color, Tema.textoTenue);
                } else {
                    compare(q.valorSenal.text, fila.senal);
                    compare(pildora.color, Tema[fila.fondo]);
                    compare(pildora.border.color, Tema[fila.tinta]);
                    compare(q.valorSenal.color, Tema[fila.tinta]);
                    compare(pildora.radius, pildora.height / 2);
                    compare(q.valorSenal.font.letterSpacing, 0.5);
                    compare(q.valorSenal.elide, Text.ElideNone);
                }
                if (p.compacta) {
                    // Hugs its text at the right edge.
                    const natural = q.valorSenal.implicitWidth + 16;
                    fuzzyCompare(lugar.width, fila.senal === "" ? 16 : natural, 1);
                    fuzzyCompare(lugar.x + lugar.width, 240 - 8, 1e-9);
                }
            }
        }

        // A signal wider than the room: the place stops at the values' edge.
        function test_senalLarga() {
            const p = proceso({ width: 240, height: 240, vista: registro({ senal: "ESPERA POR MATERIAL DEL PROVEEDOR" }) });
            const lugar = findChild(p, "valorSenal").parent.parent;
            verify(p.compacta);
            compare(lugar.x, 62);
            compare(lugar.width, 240 - 62 - 8);
        }

        function test_nombre_data() {
            return [
                { tag: "el título", titulo: "Corte láser", estacion: "E1", nombre: "Corte láser" },
                { tag: "la estación", titulo: "", estacion: "E1", nombre: "E1" },
                { tag: "ninguno", titulo: "", estacion: "", nombre: "Proceso" },
                { tag: "estación nula", titulo: "", estacion: null, nombre: "Proceso" }
            ];
        }

        function test_nombre(fila) {
            const p = proceso({ width: 240, height: 320, titulo: fila.titulo, vista: registro({ estacion: fila.estacion }) });
            compare(findChild(p, "nombreProceso").text, fila.nombre);
        }

        // The stripe moves over 250 ms, the dot changes at once.
        function test_cambioDeClase() {
            const p = proceso({ width: 240, height: 320, vista: registro({ estadoClase: "operacion" }) });
            const q = partes(p);
            compare(q.franjaEstado.color, Tema.verde);
            const antes = Date.now();
            p.vista = registro({ estadoClase: "perdida" });
            compare(q.puntoEstado.color, Tema.rojo);
            // Sampled every few milliseconds until it arrives.
            let intermedios = 0;
            while (!Qt.colorEqual(q.franjaEstado.color, Tema.rojo) && Date.now() - antes < 2000) {
                if (!Qt.colorEqual(q.franjaEstado.color, Tema.verde))
                    ++intermedios;
                wait(5);
            }
            verify(Qt.colorEqual(q.franjaEstado.color, Tema.rojo));
            verify(intermedios > 0, "ningún color intermedio");
            verify(Date.now() - antes >= 200, "tardó " + (Date.now() - antes) + " ms");
        }

        // A tall box with a long state name takes the full form; its name box
        // gives back from its fifth of the height so that every part still
        // ends inside the data box.
        // A box too narrow for its figures beside the labels (a six-station
        // map on a 1280 px window) puts each datum under its label: nothing
        // ends in "…", every text stays inside its part, the parts inside
        // the box. A box with room keeps the figures on the right.
        function test_estrecha_data() {
            return [
                { tag: "114 × 273 con cuello", ancho: 114, alto: 273, estrecha: true,
                  campos: { estacion: "L1-SOLDADURA", estadoCodigo: "1", buenas: 15872, cicloSeg: 58.3, cuello: true } },
                { tag: "114 × 273 sin cuello", ancho: 114, alto: 273, estrecha: true,
                  campos: { estacion: "L2-ENSAMBLE", estadoCodigo: "2", buenas: 12034, cicloSeg: 47.1 } },
                { tag: "120 × 290 con OEE y señal", ancho: 120, alto: 330, estrecha: true,
                  campos: { estacion: "L1-CORTE", buenas: 9876, cicloSeg: 41.7, oee: 72.46, senal: "PRODUCE" } },
                { tag: "155 × 373 con cuello: cifras a la derecha", ancho: 155, alto: 373, estrecha: false,
                  campos: { estacion: "L1-SOLDADURA", estadoCodigo: "1", buenas: 15872, cicloSeg: 58.3, cuello: true } },
                { tag: "240 × 320", ancho: 240, alto: 320, estrecha: false, campos: { buenas: 1234567 } }
            ];
        }

        function test_estrecha(fila) {
            const p = proceso({ width: fila.ancho, height: fila.alto, vista: registro(fila.campos) });
            const q = partes(p);
            const fondo = q.cajaDatos.height - p.borde;
            verify(p.inicio(p.partes.length) <= fondo + 1e-9, "las partes acaban en " + p.inicio(p.partes.length)
                                                               + ", la caja en " + fondo);
            for (const t of [q.nombreProceso, q.valorPiezas, q.valorCiclo, q.valorEstado, q.textoCuello, q.valorOee,
                             q.valorSenal, q.etiquetaEstado, q.etiquetaPiezas, q.etiquetaCiclo, q.etiquetaSenal]) {
                if (!t.visible || (t.parent && !t.parent.visible))
                    continue;
                verify(!t.truncated, t.objectName + ": «" + t.text + "» cortado");
                verify(t.contentWidth <= t.width + 0.5, t.objectName + ": " + t.contentWidth + " en " + t.width);
                verify(t.contentHeight <= t.height + 0.5, t.objectName + ": " + t.contentHeight + " de alto en " + t.height);
                verify(t.fontInfo.pixelSize >= Tema.tamMinimo, t.objectName + " a " + t.fontInfo.pixelSize + " px");
            }
            compare(p.estrecha, fila.estrecha);
            for (const [k, valor, etiqueta] of [[1, q.valorPiezas, q.etiquetaPiezas], [2, q.valorCiclo, q.etiquetaCiclo]]) {
                verify(valor.y >= p.inicio(k) - 1e-9 && valor.y + valor.height <= p.inicio(k + 1) + 1e-9, valor.objectName);
                if (fila.estrecha) {
                    compare([valor.x, valor.width], [p.relleno, fila.ancho - 2 * p.relleno]);
                    verify(valor.y >= etiqueta.y + etiqueta.height, valor.objectName + " bajo su etiqueta");
                } else {
                    compare(valor.x, p.xValores);
                }
            }
        }

        function test_nombreLargoEnCajaAlta_data() {
            return [
                { tag: "240 × 425, diez líneas", ancho: 240, alto: 425, lineas: 10, caja: 80 },
                { tag: "240 × 500, diez líneas", ancho: 240, alto: 500, lineas: 10, caja: 100 },
                { tag: "240 × 424, diez líneas", ancho: 240, alto: 424, lineas: 10, caja: 79 },
                { tag: "240 × 423, diez líneas: justo", ancho: 240, alto: 423, lineas: 10, caja: 78 },
                { tag: "240 × 600, seis líneas y todo", ancho: 240, alto: 600, lineas: 6, caja: 120, campos: { oee: 90, cuello: true, senal: "ESPERA" } }
            ];
        }

        function test_nombreLargoEnCajaAlta(fila) {
            const p = proceso({ width: fila.ancho, height: fila.alto,
                                vista: registro(Object.assign({ estadoNombre: Procesos.nombreLargo(fila.lineas) }, fila.campos || {})) });
            const q = partes(p);
            compare(p.altoEstado, fila.lineas * 20);
            verify(!p.compacta);
            compare(p.altoCaja, fila.caja);
            const fondo = q.cajaDatos.height - p.borde;
            verify(p.inicio(p.partes.length) <= fondo + 1e-9, "las partes acaban en " + p.inicio(p.partes.length) + ", la caja en " + fondo);
            for (let k = 0; k < p.partes.length; ++k)
                verify(p.partes[k] >= p.contenidos[k] - 1e-9, "parte " + k);
            const renglon = q.valorEstado.parent;
            verify(renglon.y + renglon.height <= fondo + 1e-9);
            const lugar = q.valorSenal.parent.parent;
            verify(lugar.y + lugar.height <= fondo + 1e-9);
            // The name box never goes under its two lines.
            verify(p.altoCaja >= p.altoCajaCon(2));
        }

        function test_mensaje_data() {
            return [
                { tag: "falta", vista: { tipo: "proceso", falta: "Conecta la tabla de una máquina", oee: null, cuello: false }, texto: "Conecta la tabla de una máquina", error: false },
                { tag: "error gana", vista: { tipo: "proceso", error: "Elige las columnas del proceso.", falta: "Otra" }, texto: "Elige las columnas del proceso.", error: true }
            ];
        }

        function test_mensaje(fila) {
            const p = proceso({ width: 240, height: 320, vista: fila.vista });
            const q = partes(p);
            verify(q.mensajeGrafica.visible);
            compare(q.mensajeGrafica.text, fila.texto);
            compare(q.mensajeGrafica.color, fila.error ? Tema.rojo : Tema.textoTenue);
            compare([q.mensajeGrafica.x, q.mensajeGrafica.y, q.mensajeGrafica.width, q.mensajeGrafica.height], [8, 8, 224, 304]);
            compare(q.mensajeGrafica.font.pixelSize, 18);
            verify(!q.cajaProceso.visible);
            verify(!q.cajaDatos.visible);
            p.vista = Procesos.marchando;
            verify(!q.mensajeGrafica.visible);
            verify(q.cajaProceso.visible);
        }

        function test_vacio() {
            const p = proceso({ width: 240, height: 320, titulo: "" });
            const q = partes(p);
            compare(q.nombreProceso.text, "Proceso");
            compare(q.franjaEstado.color, Tema.gris);
            compare(q.valorEstado.text, "—");
            compare(q.valorPiezas.text, "—");
            compare(q.valorCiclo.text, "—");
            verify(q.sinSenal.visible);
            verify(!q.etiquetaOee.visible);
            verify(!q.textoCuello.visible);
        }

        function test_textosPlanos() {
            const p = proceso({ width: 240, height: 320, titulo: Registros.marcado,
                                vista: registro({ estadoNombre: Registros.marcado, senal: Registros.marcado, oee: 50, cuello: true }) });
            for (const t of Ayuda.textos(p))
                compare(t.textFormat, Text.PlainText, t.objectName + " «" + t.text + "»");
            compare(findChild(p, "valorSenal").text, Registros.marcado);
        }

        // The same box takes records that add and drop the OEE row and the
        // banner: the parts are shared anew each time, without a warning.
        function test_cambioDePartes() {
            const p = proceso({ width: 240, height: 400, vista: registro() });
            const pasos = [{ oee: 70, cuello: true }, { oee: null, cuello: true }, { oee: 70, cuello: false }, {}];
            for (const campos of pasos) {
                p.vista = registro(campos);
                compare(p.partes.length, 4 + (campos.oee ? 1 : 0) + (campos.cuello ? 1 : 0));
                compare(separadores(findChild(p, "cajaDatos")).length, p.partes.length - 1);
                compare(findChild(p, "textoCuello").visible, campos.cuello === true);
            }
        }

        // A line process, inventory, process through the engine's flow pass:
        // the full inventory tells the process before it to wait, and the
        // slower process is the bottleneck.
        function test_lineaVsm() {
            const vistas = entorno.lineaVsm(Object.assign(registro({ estadoNombre: "OPERANDO", estadoClase: "operacion", buenas: 120, cicloSeg: 30 }), { _interno: 1 }),
                                          { piezas: null, maximo: 20, lleno: false, aviso: "", simbolo: "triangulo", tarjetas: null },
                                          10,
                                          registro({ buenas: 100, malas: 5, cicloSeg: 45 }));
            compare(vistas.antes.senal, "ESPERA");
            compare(vistas.antes.cuello, false);
            compare(vistas.despues.senal, "");
            compare(vistas.despues.cuello, true);
            verify(!("_interno" in vistas.antes));
            const d = createTemporaryObject(fabricaDespachador, raiz, { vista: vistas.antes, titulo: "Corte" });
            let p = findChild(d, "graficaCargada").item;
            verify(p instanceof VsmProceso);
            compare(findChild(p, "valorSenal").text, "ESPERA");
            compare(findChild(p, "valorSenal").parent.color, Tema.ambarFondo);
            verify(!findChild(p, "textoCuello").visible);
            d.vista = vistas.despues;
            verify(findChild(d, "graficaCargada").item === p);
            verify(findChild(p, "sinSenal").visible);
            verify(findChild(p, "textoCuello").visible);
            compare(findChild(p, "valorCiclo").text, "45 s");
        }

        // A process block with no machine table, as the dashboard engine
        // leaves it: the dispatcher shows its message; a full record draws.
        function test_extremoAExtremo() {
            const vista = entorno.vistaDeBloque("proceso", {});
            const d = createTemporaryObject(fabricaDespachador, raiz, { vista: vista });
            compare(findChild(d, "graficaCargada").item, null);
            compare(findChild(d, "mensajeGrafica").text, "Conecta la tabla de una máquina");
            d.vista = Procesos.cuelloConOee;
            d.titulo = "Soldadura";
            const item = findChild(d, "graficaCargada").item;
            verify(item instanceof VsmProceso);
            compare(findChild(item, "nombreProceso").text, "Soldadura");
            compare(findChild(item, "valorOee").text, "72.5 %");
            verify(findChild(item, "textoCuello").visible);
        }
    }
}
