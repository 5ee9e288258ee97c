import QtQuick
import QtTest
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "registrosVsm.js" as RegistrosVsm
import "Ayuda.js" as Ayuda

// The supplier/customer factory, the production-control box and the lorry:
// records of any shape, the customer's demand, the scale, and their layout.
Item {
    id: raiz
    width: 1000
    height: 800

    Component {
        id: fabricaFabrica
        VsmFabrica {}
    }
    Component {
        id: fabricaControl
        VsmControl {}
    }
    Component {
        id: fabricaTransporte
        VsmTransporte {}
    }
    Component {
        id: fabricaMedida
        Text {
            visible: false
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.family: Tema.letra
            font.bold: true
        }
    }
    Component {
        id: fabricaDespachador
        GraficaTablero {}
    }

    TestCase {
        id: caso
        name: "SimbolosVsm"
        when: windowShown

        readonly property var fabricas: ({ fabrica: fabricaFabrica, control: fabricaControl, transporte: fabricaTransporte })
        // The drawing that is hidden behind a message, by component.
        readonly property var dibujos: ({ fabrica: "dibujoFabrica", control: "cajaControl", transporte: "dibujoTransporte" })

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        function simbolo(tipo, propiedades) {
            return createTemporaryObject(fabricas[tipo], raiz, propiedades || {});
        }

        function test_raros_data() {
            const filas = [];
            for (const v of [{ tag: "sin registro", vista: undefined }, { tag: "nulo", vista: null },
                             { tag: "vacío", vista: {} }, { tag: "un texto", vista: "cliente" }, { tag: "un número", vista: 7 }]) {
                filas.push({ tag: v.tag + ", con título", vista: v.vista, titulo: "Aceros Sol", fabrica: "Aceros Sol", control: "Aceros Sol" });
                filas.push({ tag: v.tag + ", sin título", vista: v.vista, titulo: "", fabrica: "Proveedor", control: "Control de producción" });
            }
            return filas;
        }

        // Any value reads as a record without fields: default names, the
        // supplier's form, a lorry without frequency using the whole height.
        function test_raros(fila) {
            const f = simbolo("fabrica", { vista: fila.vista, titulo: fila.titulo });
            verify(!findChild(f, "mensajeGrafica").visible);
            compare(findChild(f, "nombreFabrica").text, fila.fabrica);
            verify(!findChild(f, "demandaFabrica").visible);
            verify(!f.esCliente);
            const c = simbolo("control", { vista: fila.vista, titulo: fila.titulo });
            verify(!findChild(c, "mensajeGrafica").visible);
            compare(findChild(c, "nombreControl").text, fila.control);
            const t = simbolo("transporte", { vista: fila.vista, titulo: fila.titulo });
            verify(!findChild(t, "mensajeGrafica").visible);
            verify(!findChild(t, "frecuenciaTransporte").visible);
            compare(t.cuadroAlto, 160 - 2 * 8);
            verify(findChild(t, "camion").visible);
        }

        function test_mensajes_data() {
            const filas = [];
            for (const tipo of ["fabrica", "control", "transporte"]) {
                filas.push({ tag: tipo + ": el error gana", tipo: tipo, vista: { tipo: tipo, error: "Esa conexión formaría un círculo sin fin.", falta: "Falta algo" },
                             texto: "Esa conexión formaría un círculo sin fin.", color: "rojo" });
                filas.push({ tag: tipo + ": falta", tipo: tipo, vista: { tipo: tipo, falta: "Falta un dato" }, texto: "Falta un dato", color: "textoTenue" });
                filas.push({ tag: tipo + ": marcado", tipo: tipo, vista: { tipo: tipo, error: Registros.marcado }, texto: Registros.marcado, color: "rojo" });
                filas.push({ tag: tipo + ": error vacío y falta", tipo: tipo, vista: { tipo: tipo, error: "", falta: 0 }, texto: "0", color: "textoTenue" });
            }
            return filas;
        }

        function test_mensajes(fila) {
            const antes = entorno.pedidos;
            const s = simbolo(fila.tipo, { width: 352, height: 352, vista: fila.vista, titulo: "Título" });
            waitForRendering(s);
            const m = findChild(s, "mensajeGrafica");
            verify(m.visible);
            compare(m.text, fila.texto);
            compare(m.color, Tema[fila.color]);
            compare(m.textFormat, Text.PlainText);
            compare(m.wrapMode, Text.WordWrap);
            compare(m.horizontalAlignment, Text.AlignHCenter);
            compare(m.verticalAlignment, Text.AlignVCenter);
            compare([m.x, m.y, m.width, m.height], [s.margen, s.margen, s.width - 2 * s.margen, s.height - 2 * s.margen]);
            compare(m.font.pixelSize, Math.max(16, Math.round(18 * s.escala)));
            verify(!findChild(s, dibujos[fila.tipo]).visible);
            wait(50);
            compare(entorno.pedidos, antes);
        }

        function test_rol_data() {
            return [
                { tag: "cliente", rol: "cliente", cliente: true, nombre: "Cliente" },
                { tag: "proveedor", rol: "proveedor", cliente: false, nombre: "Proveedor" },
                { tag: "sin rol", rol: undefined, cliente: false, nombre: "Proveedor" },
                { tag: "Cliente con mayúscula", rol: "Cliente", cliente: false, nombre: "Proveedor" },
                { tag: "cliente con espacio", rol: "cliente ", cliente: false, nombre: "Proveedor" },
                { tag: "rol nulo", rol: null, cliente: false, nombre: "Proveedor" }
            ];
        }

        function test_rol(fila) {
            const f = simbolo("fabrica", { vista: { tipo: "fabrica", rol: fila.rol, demanda: 5 } });
            compare(f.esCliente, fila.cliente);
            compare(findChild(f, "nombreFabrica").text, fila.nombre);
            compare(findChild(f, "demandaFabrica").visible, fila.cliente);
        }

        function test_nombre_data() {
            return [
                { tag: "el nombre gana al título", nombre: "Aceros Sol", titulo: "Bloque", rol: "cliente", esperado: "Aceros Sol" },
                { tag: "nombre vacío: el título", nombre: "", titulo: "Bloque", rol: "cliente", esperado: "Bloque" },
                { tag: "nombre nulo: el título", nombre: null, titulo: "Bloque", rol: "proveedor", esperado: "Bloque" },
                { tag: "sin nada, cliente", nombre: "", titulo: "", rol: "cliente", esperado: "Cliente" },
                { tag: "sin nada, proveedor", nombre: "", titulo: "", rol: "proveedor", esperado: "Proveedor" },
                { tag: "nombre numérico", nombre: 3, titulo: "Bloque", rol: "cliente", esperado: "3" }
            ];
        }

        function test_nombre(fila) {
            const f = simbolo("fabrica", { titulo: fila.titulo, vista: { tipo: "fabrica", rol: fila.rol, nombre: fila.nombre } });
            compare(findChild(f, "nombreFabrica").text, fila.esperado);
            const c = simbolo("control", { titulo: fila.titulo, vista: { tipo: "control", nombre: fila.nombre } });
            const esperadoControl = fila.esperado === "Cliente" || fila.esperado === "Proveedor" ? "Control de producción" : fila.esperado;
            compare(findChild(c, "nombreControl").text, esperadoControl);
        }

        function test_demanda_data() {
            return [
                { tag: "120 entero", demanda: 120, unidad: undefined, texto: "Demanda: 120 pzas/h" },
                { tag: "12.46 con un decimal", demanda: 12.46, unidad: "", texto: "Demanda: 12.5 pzas/h" },
                { tag: "119.96 redondea a entero", demanda: 119.96, unidad: "pzas/h", texto: "Demanda: 120 pzas/h" },
                { tag: "nulo", demanda: null, unidad: "pzas/h", texto: "Demanda: —" },
                { tag: "texto numérico", demanda: "12", unidad: "pzas/h", texto: "Demanda: 12 pzas/h" },
                { tag: "booleano", demanda: true, unidad: "pzas/h", texto: "Demanda: —" },
                { tag: "texto vacío", demanda: "", unidad: "pzas/h", texto: "Demanda: —" },
                { tag: "texto que no es número", demanda: "doce", unidad: "pzas/h", texto: "Demanda: —" },
                { tag: "infinito", demanda: Infinity, unidad: "pzas/h", texto: "Demanda: —" },
                { tag: "falta", demanda: undefined, unidad: "pzas/h", texto: "Demanda: —" },
                { tag: "miles con separador", demanda: 1234.56, unidad: "pzas/día", texto: "Demanda: 1,234.6 pzas/día" },
                { tag: "media negativa sube", demanda: -1.25, unidad: "pzas/h", texto: "Demanda: -1.2 pzas/h" }
            ];
        }

        function test_demanda(fila) {
            const f = simbolo("fabrica", { vista: { tipo: "fabrica", rol: "cliente", nombre: "Cliente", demanda: fila.demanda, unidad: fila.unidad } });
            const d = findChild(f, "demandaFabrica");
            verify(d.visible);
            compare(d.text, fila.texto);
            compare(d.textFormat, Text.PlainText);
        }

        function test_escala_data() {
            const filas = [];
            const refs = { fabrica: [220, 220], control: [260, 160], transporte: [200, 160] };
            for (const tipo in refs) {
                const [w, h] = refs[tipo];
                filas.push({ tag: tipo + " al tamaño implícito", tipo: tipo, w: 0, h: 0, escala: 1, margen: 8, trazo: 3, texto: 18, nombre: 20 });
                filas.push({ tag: tipo + " a 1.25", tipo: tipo, w: w * 1.25, h: h * 1.25, escala: 1.25, margen: 10, trazo: 4, texto: 23, nombre: 25 });
                filas.push({ tag: tipo + " al doble", tipo: tipo, w: w * 2, h: h * 2, escala: 1.6, margen: 13, trazo: 5, texto: 29, nombre: 32 });
                filas.push({ tag: tipo + " doble ancho solo", tipo: tipo, w: w * 2, h: h, escala: 1, margen: 8, trazo: 3, texto: 18, nombre: 20 });
                filas.push({ tag: tipo + " más chico", tipo: tipo, w: w / 2, h: h / 2, escala: 1, margen: 8, trazo: 3, texto: 18, nombre: 20 });
            }
            return filas;
        }

        function test_escala(fila) {
            const props = { vista: { tipo: "x", rol: "cliente", nombre: "Nombre", demanda: 1, frecuencia: "Diario" } };
            if (fila.w > 0) {
                props.width = fila.w;
                props.height = fila.h;
            }
            const s = simbolo(fila.tipo, props);
            fuzzyCompare(s.escala, fila.escala, 1e-9);
            compare(s.margen, fila.margen);
            if (fila.tipo === "fabrica") {
                compare(s.grosor, fila.trazo);
                compare(s.tamTexto, fila.texto);
                compare(findChild(s, "nombreFabrica").font.pixelSize, fila.nombre);
                compare(findChild(s, "demandaFabrica").font.pixelSize, fila.texto);
                compare(findChild(s, "techoFabrica").data[0].strokeWidth, fila.trazo);
            } else if (fila.tipo === "control") {
                compare(s.borde, fila.trazo);
                compare(findChild(s, "cajaControl").border.width, fila.trazo);
                compare(findChild(s, "nombreControl").font.pixelSize, fila.nombre);
            } else {
                compare(s.grosor, fila.trazo);
                compare(s.tamTexto, fila.texto);
                compare(findChild(s, "frecuenciaTransporte").font.pixelSize, fila.texto);
                compare(findChild(s, "cajaCamion").border.width, fila.trazo);
            }
        }

        // The roof at 42 % of the shape, three equal teeth across the width,
        // the whole outline inside the shape.
        function test_techo() {
            const f = simbolo("fabrica", { width: 220, height: 220, vista: { tipo: "fabrica", rol: "proveedor", nombre: "Aceros" } });
            const techo = findChild(f, "techoFabrica");
            const g = f.grosor;
            compare([techo.x, techo.y, techo.width], [8, 8, 204]);
            const camino = techo.data[0];
            const e = camino.pathElements;
            compare(e.length, 9);
            compare([camino.startX, camino.startY], [g / 2, techo.height - g / 2]);
            fuzzyCompare(e[0].y, 0.42 * techo.height, 1e-9);
            const anchos = [e[2].x - e[1].x, e[4].x - e[3].x, e[6].x - e[5].x];
            for (const a of anchos)
                fuzzyCompare(a, (204 - g) / 3, 1e-9);
            for (const k of [1, 3, 5]) {
                compare(e[k].y, g);
                fuzzyCompare(e[k + 1].y, 0.42 * techo.height, 1e-9);
                // Each tooth rises straight on its left.
                compare(e[k].x, e[k - 1].x);
            }
            compare([e[7].x, e[7].y], [204 - g / 2, techo.height - g / 2]);
            compare([e[8].x, e[8].y], [g / 2, techo.height - g / 2]);
            compare(camino.fillColor, Tema.panel);
            compare(camino.strokeColor, Tema.texto);
            compare(camino.joinStyle, ShapePath.MiterJoin);
        }

        // The supplier's factory takes the demand line's height and spacing.
        function test_alturaFabrica() {
            const p = simbolo("fabrica", { width: 220, height: 220, vista: { rol: "proveedor" } });
            const c = simbolo("fabrica", { width: 220, height: 220, vista: { rol: "cliente", demanda: 10 } });
            const nombreP = findChild(p, "nombreFabrica");
            const demanda = findChild(c, "demandaFabrica");
            const techoP = findChild(p, "techoFabrica");
            const techoC = findChild(c, "techoFabrica");
            fuzzyCompare(techoP.height - techoC.height, demanda.height + 4, 1e-9);
            // The name sits at the bottom margin for the supplier.
            const abajo = nombreP.mapToItem(p, 0, nombreP.height).y;
            fuzzyCompare(abajo, 220 - 8, 1e-9);
            fuzzyCompare(techoP.height, 220 - 16 - nombreP.height - 8, 1e-9);
            compare(nombreP.elide, Text.ElideRight);
            verify(nombreP.font.bold);
            compare(nombreP.color, Tema.textoFuerte);
            compare(demanda.color, Tema.texto);
        }

        // Too small, the factory keeps 24 px.
        function test_fabricaDiminuta() {
            const f = simbolo("fabrica", { width: 40, height: 40, vista: { rol: "cliente" } });
            compare(findChild(f, "techoFabrica").height, 24);
        }

        // A long name shrinks to the smallest letter, two lines at most, the
        // second elided; nothing is written above the rule.
        function test_nombreControlLargo_data() {
            return [
                { tag: "corto", nombre: "MRP", w: 260, h: 160, tam: 20, cortado: false },
                { tag: "tres renglones a 20: se achica", nombre: "Planeación de la producción semanal (MRP)", w: 260, h: 160, tam: -1, cortado: false },
                { tag: "no cabe ni a 16: se corta", nombre: "Planeación y control de la producción de la planta norte con el sistema de pedidos y su programa semanal de entregas", w: 260, h: 160, tam: 16, cortado: true },
                { tag: "a escala 1.6", nombre: "Planeación de la producción semanal (MRP)", w: 416, h: 256, tam: -1, cortado: false },
                { tag: "una palabra más ancha que la caja: se achica", nombre: "Electroplanificaciónmaestra", w: 260, h: 160, tam: -1, cortado: false }
            ];
        }

        function test_nombreControlLargo(fila) {
            const c = simbolo("control", { width: fila.w, height: fila.h, vista: { tipo: "control", nombre: fila.nombre } });
            waitForRendering(c);
            const n = findChild(c, "nombreControl");
            const caja = findChild(c, "cajaControl");
            const raya = findChild(c, "rayaControl");
            const b = c.borde;
            const base = Math.round(20 * c.escala);
            if (fila.tam > 0) {
                compare(n.font.pixelSize, fila.tam);
            } else {
                // Smaller than the title size, and one size larger would need a third line.
                verify(n.font.pixelSize < base);
                verify(n.font.pixelSize >= 16);
            }
            compare(n.maximumLineCount, 2);
            compare(n.elide, Text.ElideRight);
            compare(n.wrapMode, Text.WordWrap);
            verify(n.lineCount <= 2);
            compare(n.truncated, fila.cortado);
            if (!fila.cortado)
                verify(n.contentWidth <= n.width);
            compare(n.textFormat, Text.PlainText);
            compare(n.color, Tema.textoFuerte);
            verify(n.font.bold);
            compare([caja.x, caja.y, caja.width, caja.height], [b, b, fila.w - 2 * b, fila.h - 2 * b]);
            const bh = fila.h - 2 * b;
            compare(raya.y, Math.round(0.22 * bh));
            compare([raya.x, raya.width, raya.height], [b, fila.w - 4 * b, b]);
            compare(n.y, raya.y + b);
            compare([n.x, n.width], [c.margen, fila.w - 2 * b - 2 * c.margen]);
            compare(n.height, bh - n.y - c.margen);
            // Nothing above the rule.
            verify(n.y >= raya.y + raya.height);
        }

        // The chosen size is the largest that fits: one more needs a third line.
        function test_nombreControlMayor() {
            const c = simbolo("control", { width: 260, height: 160, vista: { nombre: "Planeación de la producción semanal (MRP)" } });
            const n = findChild(c, "nombreControl");
            const otro = createTemporaryObject(fabricaMedida, raiz, { width: n.width, text: n.text });
            otro.font.pixelSize = n.font.pixelSize + 1;
            verify(otro.lineCount > 2);
            otro.font.pixelSize = n.font.pixelSize;
            verify(otro.lineCount <= 2);
        }

        function test_frecuencia_data() {
            return [
                { tag: "texto", frecuencia: "2 veces por turno", texto: "2 veces por turno" },
                { tag: "número", frecuencia: 3, texto: "3" },
                { tag: "vacía", frecuencia: "", texto: "" },
                { tag: "nula", frecuencia: null, texto: "" },
                { tag: "marcado", frecuencia: Registros.marcado, texto: Registros.marcado }
            ];
        }

        function test_frecuencia(fila) {
            const t = simbolo("transporte", { width: 200, height: 160, vista: { tipo: "transporte", frecuencia: fila.frecuencia } });
            const l = findChild(t, "frecuenciaTransporte");
            compare(l.visible, fila.texto !== "");
            compare(l.text, fila.texto);
            compare(l.textFormat, Text.PlainText);
            if (fila.texto !== "") {
                compare(l.y + l.height, 160 - 8);
                compare(t.cuadroAlto, 160 - 16 - l.height - 8);
            } else {
                compare(t.cuadroAlto, 160 - 16);
            }
        }

        // An empty frequency gives its room to the lorry.
        function test_camionCrece() {
            const con = simbolo("transporte", { width: 400, height: 160, vista: { frecuencia: "Diario" } });
            const sin = simbolo("transporte", { width: 400, height: 160, vista: { frecuencia: "" } });
            verify(findChild(sin, "camion").height > findChild(con, "camion").height);
        }

        function test_frecuenciaLarga() {
            const t = simbolo("transporte", { width: 200, height: 160, vista: { frecuencia: "Una vez cada turno de la mañana y otra por la tarde" } });
            waitForRendering(t);
            const l = findChild(t, "frecuenciaTransporte");
            compare(l.elide, Text.ElideRight);
            verify(l.truncated);
            compare(l.lineCount, 1);
        }

        function test_camion_data() {
            return [
                { tag: "ancho: lo limita la altura", w: 800, h: 160, frecuencia: "", largo: 1.9 * 144 },
                { tag: "angosto: lo limita el ancho", w: 100, h: 300, frecuencia: "", largo: 100 - 16 },
                { tag: "implícito con frecuencia", w: 200, h: 160, frecuencia: "Diario", largo: -1 }
            ];
        }

        function test_camion(fila) {
            const t = simbolo("transporte", { width: fila.w, height: fila.h, vista: { frecuencia: fila.frecuencia } });
            const c = findChild(t, "camion");
            const m = t.margen;
            const L = fila.largo >= 0 ? fila.largo : Math.max(1, Math.min(fila.w - 2 * m, 1.9 * t.cuadroAlto));
            fuzzyCompare(c.width, L, 1e-9);
            fuzzyCompare(c.height, L / 1.9, 1e-9);
            fuzzyCompare(c.x, (fila.w - L) / 2, 1e-9);
            fuzzyCompare(c.y, m + (t.cuadroAlto - L / 1.9) / 2, 1e-9);
            const Lh = L / 1.9;
            const rueda = 0.3 * Lh;
            const cuerpoH = Lh - rueda / 2;
            const caja = findChild(t, "cajaCamion");
            fuzzyCompare(caja.width, 0.64 * L, 1e-9);
            fuzzyCompare(caja.height, cuerpoH, 1e-9);
            compare(caja.color, Tema.panel);
            const cabina = findChild(t, "cabinaCamion");
            fuzzyCompare(cabina.x, 0.68 * L, 1e-9);
            fuzzyCompare(cabina.y, 0.28 * cuerpoH, 1e-9);
            fuzzyCompare(cabina.width, 0.32 * L, 1e-9);
            fuzzyCompare(cabina.height, 0.72 * cuerpoH, 1e-9);
            // The cargo box and the cab stand on the same base line.
            fuzzyCompare(cabina.y + cabina.height, caja.height, 1e-9);
            compare(cabina.radius, Tema.radioChico);
            const ventana = findChild(t, "ventanaCamion");
            fuzzyCompare(ventana.x, 0.22 * cabina.width, 1e-9);
            fuzzyCompare(ventana.width, 0.5 * cabina.width, 1e-9);
            compare(ventana.color, Tema.cianFondo);
            compare(ventana.border.width, Math.max(1, t.grosor - 1));
            for (const [nombre, donde] of [["ruedaTrasera", 0.16], ["ruedaDelantera", 0.8]]) {
                const r = findChild(t, nombre);
                fuzzyCompare(r.x + rueda / 2, donde * L, 1e-9);
                fuzzyCompare(r.y, Lh - rueda, 1e-9);
                fuzzyCompare(r.width, rueda, 1e-9);
                fuzzyCompare(r.radius, rueda / 2, 1e-9);
                compare(r.color, Tema.textoFuerte);
                compare(r.border.color, Tema.panel);
                // The wheel's centre lies on the body's bottom.
                fuzzyCompare(r.y + rueda / 2, cuerpoH, 1e-9);
            }
        }

        // Theme switches recolour at once.
        function test_tema() {
            const f = simbolo("fabrica", { vista: { rol: "cliente", demanda: 3 } });
            const c = simbolo("control", { vista: {} });
            const t = simbolo("transporte", { vista: { frecuencia: "Diario" } });
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                compare(findChild(f, "techoFabrica").data[0].fillColor, Tema.panel);
                compare(findChild(f, "techoFabrica").data[0].strokeColor, Tema.texto);
                compare(findChild(f, "nombreFabrica").color, Tema.textoFuerte);
                compare(findChild(c, "cajaControl").color, Tema.panel);
                compare(findChild(c, "cajaControl").border.color, Tema.texto);
                compare(findChild(c, "rayaControl").color, Tema.texto);
                compare(findChild(t, "ventanaCamion").color, Tema.cianFondo);
                compare(findChild(t, "frecuenciaTransporte").color, Tema.texto);
            }
        }

        // Outside text is never markup: every text is plain and nothing is fetched.
        function test_marcado() {
            const antes = entorno.pedidos;
            const m = Registros.marcado;
            const hechos = [
                simbolo("fabrica", { titulo: m, vista: { rol: "cliente", nombre: m, demanda: 1, unidad: m } }),
                simbolo("fabrica", { titulo: m, vista: { rol: "proveedor" } }),
                simbolo("control", { titulo: m, vista: { nombre: m } }),
                simbolo("transporte", { titulo: m, vista: { frecuencia: m } })
            ];
            waitForRendering(hechos[3]);
            for (const s of hechos) {
                for (const t of Ayuda.textos(s))
                    compare(t.textFormat, Text.PlainText, t.objectName);
            }
            compare(findChild(hechos[0], "nombreFabrica").text, m);
            compare(findChild(hechos[0], "demandaFabrica").text, "Demanda: 1 " + m);
            wait(100);
            compare(entorno.pedidos, antes);
        }

        // Each kind's record as the dashboard engine writes it for a lone
        // block, through the dispatcher.
        function test_motor_data() {
            return RegistrosVsm.deMotor.filter(f => f.tipo !== "linea_tiempo");
        }

        function test_motor(fila) {
            const vista = entorno.vistaDeBloque(fila.tipo, fila.params);
            compare(vista.tipo, fila.dibujo);
            const d = createTemporaryObject(fabricaDespachador, raiz, { width: 320, height: 240, vista: vista, titulo: fila.titulo });
            const cargada = findChild(d, "graficaCargada").item;
            verify(cargada);
            compare(cargada.vista, vista);
            const texto = findChild(cargada, fila.parte);
            verify(texto.visible);
            compare(texto.text, fila.texto);
            if (fila.demanda !== undefined)
                compare(findChild(cargada, "demandaFabrica").text, fila.demanda);
        }
    }
}
