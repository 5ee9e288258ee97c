import QtQuick
import QtTest
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1000
    height: 700

    Component {
        id: fabricaInventario
        VsmInventario {}
    }
    Component {
        id: fabricaDespachador
        GraficaTablero {
            width: 180
            height: 240
        }
    }

    TestCase {
        id: caso
        name: "VsmInventario"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function inventario(propiedades) {
            return createTemporaryObject(fabricaInventario, raiz, propiedades);
        }

        function partes(v) {
            return {
                mensaje: findChild(v, "mensajeGrafica"), triangulo: findChild(v, "trianguloInventario"),
                supermercado: findChild(v, "supermercadoInventario"), letra: findChild(v, "letraInventario"),
                cantidad: findChild(v, "cantidadInventario"), unidad: findChild(v, "unidadInventario"),
                tarjetas: findChild(v, "tarjetasInventario"), aviso: findChild(v, "avisoInventario"),
                maximo: findChild(v, "maximoKanban"), lleno: findChild(v, "llenoInventario")
            };
        }

        function cerca(a, b) {
            return Math.abs(a.r - b.r) < 0.04 && Math.abs(a.g - b.g) < 0.04 && Math.abs(a.b - b.b) < 0.04;
        }

        function test_nivel_data() {
            return [
                { tag: "lleno manda", vista: { tipo: "inventario", piezas: 3, maximo: 30, lleno: true }, nivel: 1, lleno: true },
                { tag: "45 de 30: tope", vista: { tipo: "inventario", piezas: 45, maximo: 30, lleno: false }, nivel: 1, lleno: false },
                { tag: "15 de 30", vista: { tipo: "inventario", piezas: 15, maximo: 30, lleno: false }, nivel: 0.5, lleno: false },
                { tag: "-5 de 30: vacío", vista: { tipo: "inventario", piezas: -5, maximo: 30, lleno: false }, nivel: 0, lleno: false },
                { tag: "sin máximo", vista: { tipo: "inventario", piezas: 15, maximo: null, lleno: false }, nivel: 0, lleno: false },
                { tag: "máximo 0", vista: { tipo: "inventario", piezas: 15, maximo: 0, lleno: false }, nivel: 0, lleno: false },
                { tag: "sin piezas", vista: { tipo: "inventario", piezas: null, maximo: 30, lleno: false, aviso: "Revisa el inventario inicial" }, nivel: 0, lleno: false },
                { tag: "lleno como texto no es lleno", vista: { tipo: "inventario", piezas: 3, maximo: 30, lleno: "true" }, nivel: 0.1, lleno: false },
                { tag: "lleno 1 no es lleno", vista: { tipo: "inventario", piezas: 3, maximo: 30, lleno: 1 }, nivel: 0.1, lleno: false },
                { tag: "piezas en texto", vista: { tipo: "inventario", piezas: "12", maximo: 24 }, nivel: 0.5, lleno: false },
                { tag: "sin registro", vista: undefined, nivel: 0, lleno: false }
            ];
        }

        function test_nivel(fila) {
            const v = inventario({ vista: fila.vista });
            const p = partes(v);
            fuzzyCompare(v.nivel, fila.nivel, 1e-12);
            // A new symbol draws its level at once.
            fuzzyCompare(v.nivelDibujado, fila.nivel, 1e-12);
            compare(v.lleno, fila.lleno);
            compare(v.colorTriangulo, fila.lleno ? Tema.ambar : Tema.texto);
            compare(v.colorRelleno, fila.lleno ? Tema.ambarFondo : Tema.cianFondo);
            const relleno = p.triangulo.data[1];
            compare(relleno.fillColor, fila.nivel > 0 ? v.colorRelleno : Qt.rgba(0, 0, 0, 0));
            compare(p.triangulo.data[2].strokeColor, v.colorTriangulo);
            compare(p.letra.color, fila.lleno ? Tema.ambar : Tema.textoFuerte);
            compare(p.cantidad.color, fila.lleno ? Tema.ambar : Tema.textoFuerte);
            compare(p.lleno.visible, fila.lleno);
            if (fila.lleno) {
                compare(p.lleno.text, "Lleno: espera");
                compare(p.lleno.color, Tema.ambar);
                const pildora = p.lleno.parent;
                compare(pildora.color, Tema.ambarFondo);
                compare(pildora.border.color, Tema.ambar);
                compare(pildora.border.width, 2);
                compare(pildora.width, p.lleno.width + 12);
                compare(pildora.height, p.lleno.height + 6);
                compare(pildora.radius, Math.min(pildora.height / 2, 12));
                // The pill comes last, under the maximum.
                verify(pildora.parent.y > p.maximo.y);
            }
        }

        // The fill at half: its top edge halfway up, as wide as the triangle there.
        function test_rellenoAMedias() {
            const v = inventario({ width: 160, height: 260, vista: { tipo: "inventario", piezas: 15, maximo: 30, lleno: false, tarjetas: 6 } });
            waitForRendering(v);
            const t = findChild(v, "trianguloInventario");
            const caja = t.parent;
            compare([caja.x, caja.y, caja.width], [20.2, 8, 119.6]);
            fuzzyCompare(caja.height, 103.5736, 1e-9);
            fuzzyCompare(t.nivelY, (t.baseY + t.puntaY) / 2, 1e-9);
            const imagen = grabImage(v);
            const lados = y => {
                const s = (t.baseY - y) / (t.baseY - t.puntaY);
                return [caja.x + t.izqX + s * (t.puntaX - t.izqX), caja.x + t.derX - s * (t.derX - t.puntaX)];
            };
            for (const dy of [4, 10]) {
                const abajo = t.nivelY + dy;
                const [izq, der] = lados(abajo);
                verify(cerca(imagen.pixel(izq + 5, caja.y + abajo), Tema.cianFondo), "relleno a la izquierda, " + dy);
                verify(cerca(imagen.pixel(der - 5, caja.y + abajo), Tema.cianFondo), "relleno a la derecha, " + dy);
                const arriba = t.nivelY - dy;
                const [izqA, derA] = lados(arriba);
                verify(cerca(imagen.pixel(izqA + 5, caja.y + arriba), Tema.panel), "fondo arriba a la izquierda, " + dy);
                verify(cerca(imagen.pixel(derA - 5, caja.y + arriba), Tema.panel), "fondo arriba a la derecha, " + dy);
            }
            // Outside the triangle nothing is painted.
            const fuera = imagen.pixel(caja.x + 2, caja.y + 10);
            verify(!cerca(fuera, Tema.panel) && !cerca(fuera, Tema.cianFondo));
        }

        function test_vertices() {
            const v = inventario({ width: 256, height: 416, vista: { tipo: "inventario", piezas: 30, maximo: 30, lleno: true } });
            const t = findChild(v, "trianguloInventario");
            compare(v.grosor, 5);
            fuzzyCompare(v.lado, 191.36, 1e-9);
            compare(v.margen, 13);
            compare(v.margenLado, 3);
            compare(v.tamTexto, 26);
            compare([t.puntaX, t.puntaY], [95.68, 5]);
            fuzzyCompare(t.baseY, 191.36 * 0.866 - 2.5, 1e-9);
            fuzzyCompare(t.izqX, 4.5, 1e-9);
            fuzzyCompare(t.derX, 191.36 - 4.5, 1e-9);
            // At level 1 the trapezoid's top corners meet at the apex.
            const arriba = t.data[1].pathElements;
            fuzzyCompare(arriba[1].x, t.puntaX, 1e-9);
            fuzzyCompare(arriba[2].x, t.puntaX, 1e-9);
            fuzzyCompare(arriba[1].y, t.puntaY, 1e-9);
            compare(t.data[2].joinStyle, ShapePath.RoundJoin);
            compare(t.data[2].strokeWidth, 5);
            compare(findChild(v, "llenoInventario").parent.width, findChild(v, "llenoInventario").width + 20);
        }

        function test_unidad_data() {
            return [
                { tag: "1", piezas: 1, cantidad: "1", unidad: "pieza" },
                { tag: "0.6 redondea a 1", piezas: 0.6, cantidad: "1", unidad: "pieza" },
                { tag: "1.5 redondea a 2", piezas: 1.5, cantidad: "2", unidad: "piezas" },
                { tag: "0", piezas: 0, cantidad: "0", unidad: "piezas" },
                { tag: "1234.6 con comas", piezas: 1234.6, cantidad: "1,235", unidad: "piezas" },
                { tag: "texto 12", piezas: "12", cantidad: "12", unidad: "piezas" },
                { tag: "nulo", piezas: null, cantidad: "—", unidad: "" },
                { tag: "booleano", piezas: true, cantidad: "—", unidad: "" }
            ];
        }

        function test_unidad(fila) {
            const v = inventario({ width: 160, height: 260, vista: { tipo: "inventario", piezas: fila.piezas, maximo: 2500 } });
            const p = partes(v);
            compare(p.cantidad.text, fila.cantidad);
            compare(p.unidad.visible, fila.unidad !== "");
            if (fila.unidad !== "") {
                compare(p.unidad.text, fila.unidad);
                compare(p.unidad.y, p.cantidad.height);
                compare(p.unidad.color, Tema.textoTenue);
                compare(p.unidad.font.pixelSize, 16);
                compare(p.unidad.x, Math.round((p.cantidad.parent.width - p.unidad.implicitWidth) / 2));
            }
            compare(p.cantidad.parent.height, p.cantidad.height + (fila.unidad !== "" ? p.unidad.height : 0));
            compare(p.maximo.text, "Máx. kanban: 2,500");
        }

        function test_tamCantidad_data() {
            return [
                { tag: "30 en 160 × 260", ancho: 160, alto: 260, piezas: 30, tam: 34 },
                { tag: "12345678 en 160 × 260", ancho: 160, alto: 260, piezas: 12345678, tam: 25 },
                { tag: "1234 en 100 de ancho", ancho: 100, alto: 260, piezas: 1234, tam: 30 },
                { tag: "nunca bajo 16", ancho: 100, alto: 260, piezas: 123456789012, tam: 16 },
                { tag: "2158 en 60 de ancho: cabe", ancho: 60, alto: 234, piezas: 2158, tam: 18 },
                { tag: "sin piezas", ancho: 160, alto: 260, piezas: null, tam: 34 },
                { tag: "30 en 256 × 416", ancho: 256, alto: 416, piezas: 30, tam: 54 }
            ];
        }

        function test_tamCantidad(fila) {
            const v = inventario({ width: fila.ancho, height: fila.alto, vista: { tipo: "inventario", piezas: fila.piezas } });
            const p = partes(v);
            compare(p.cantidad.font.pixelSize, fila.tam);
            compare(p.cantidad.font.family, Tema.letraMono);
            compare(p.cantidad.font.weight, Font.Bold);
            compare(p.cantidad.x, Math.round((p.cantidad.parent.width - p.cantidad.implicitWidth) / 2));
        }

        function test_columna() {
            const v = inventario({ width: 160, height: 260, vista: { tipo: "inventario", piezas: 30, maximo: 30, tarjetas: 6 } });
            const p = partes(v);
            const columna = p.cantidad.parent.parent;
            compare(columna.x, 2);
            fuzzyCompare(columna.y, 8 + 103.5736 + 8, 1e-9);
            compare(columna.width, 156);
            compare(columna.spacing, 4);
            compare(p.tarjetas.text, "Tarjetas: 6");
            compare(p.tarjetas.color, Tema.texto);
            compare(p.tarjetas.y, p.cantidad.parent.height + 4);
            compare(p.maximo.y, p.tarjetas.y + p.tarjetas.height + 4);
            compare(p.maximo.text, "Máx. kanban: 30");
            for (const t of [p.tarjetas, p.maximo]) {
                compare(t.width, 156);
                compare(t.wrapMode, Text.WrapAtWordBoundaryOrAnywhere);
                compare(t.horizontalAlignment, Text.AlignHCenter);
                compare(t.font.pixelSize, 16);
            }
            // The letter over the triangle, at 0.64 of its height.
            compare(p.letra.text, "I");
            compare(p.letra.font.pixelSize, 46);
            fuzzyCompare(p.letra.x + p.letra.width / 2, 119.6 / 2, 1e-9);
            fuzzyCompare(p.letra.y + p.letra.height / 2, 103.5736 * 0.64, 1e-9);
        }

        // A notice replaces the count; the cards, the notice and the maximum
        // keep their order.
        function test_aviso() {
            const v = inventario({ width: 160, height: 260, vista: { tipo: "inventario", piezas: null, maximo: 30, aviso: "Revisa el inventario inicial", tarjetas: 4 } });
            const p = partes(v);
            verify(!p.cantidad.parent.visible);
            verify(p.aviso.visible);
            compare(p.aviso.color, Tema.ambar);
            compare(p.aviso.font.weight, Font.DemiBold);
            compare(p.tarjetas.y, 0);
            compare(p.aviso.y, p.tarjetas.height + 4);
            compare(p.maximo.y, p.aviso.y + p.aviso.height + 4);
        }

        function test_maximo_data() {
            return [
                { tag: "sin kanban", ancho: 160, maximo: null, texto: "Sin kanban" },
                { tag: "cabe la etiqueta", ancho: 160, maximo: 2500, texto: "Máx. kanban: 2,500" },
                { tag: "columna angosta: forma corta", ancho: 80, maximo: 2500, texto: "Máx. 2,500" },
                { tag: "máximo 0 se escribe", ancho: 160, maximo: 0, texto: "Máx. kanban: 0" },
                { tag: "máximo negativo se escribe", ancho: 160, maximo: -3, texto: "Máx. kanban: -3" }
            ];
        }

        function test_maximo(fila) {
            const v = inventario({ width: fila.ancho, height: 260, vista: { tipo: "inventario", piezas: 5, maximo: fila.maximo } });
            compare(findChild(v, "maximoKanban").text, fila.texto);
        }

        function test_simbolo_data() {
            return [
                { tag: "supermercado", simbolo: "supermercado", super: true },
                { tag: "Supermercado con mayúscula", simbolo: "Supermercado", super: false },
                { tag: "triangulo", simbolo: "triangulo", super: false },
                { tag: "sin símbolo", simbolo: undefined, super: false }
            ];
        }

        function test_simbolo(fila) {
            const v = inventario({ width: 160, height: 260, vista: { tipo: "inventario", piezas: 10, maximo: 30, simbolo: fila.simbolo } });
            const p = partes(v);
            compare(p.supermercado.visible, fila.super);
            compare(p.triangulo.visible, !fila.super);
            compare(p.letra.visible, !fila.super);
            if (fila.super) {
                const s = p.supermercado;
                // Open on the left: three sides, then the two boards.
                const borde = s.data[2];
                compare(borde.startX, 1.5);
                compare(borde.pathElements.length, 3);
                compare(borde.pathElements[2].x, 1.5);
                compare(borde.joinStyle, ShapePath.MiterJoin);
                compare(borde.capStyle, ShapePath.FlatCap);
                fuzzyCompare(s.data[3].startY, 1.5 + (s.abajo - s.arriba) / 3, 1e-9);
                fuzzyCompare(s.data[4].startY, 1.5 + 2 * (s.abajo - s.arriba) / 3, 1e-9);
                fuzzyCompare(s.nivelY, s.abajo - (s.abajo - s.arriba) / 3, 1e-9);
            }
        }

        function test_diminuto() {
            const v = inventario({ width: 20, height: 20, vista: { tipo: "inventario", piezas: 1, maximo: 2 } });
            const t = findChild(v, "trianguloInventario");
            compare(v.lado, 24);
            compare(t.mapToItem(v, 0, 0).x, -2);
            compare(t.width, 24);
        }

        function test_mensaje_data() {
            return [
                { tag: "falta", vista: { tipo: "inventario", falta: "Conecta el flujo entre dos procesos" }, texto: "Conecta el flujo entre dos procesos", error: false },
                { tag: "error gana", vista: { tipo: "inventario", error: "Falta un dato de un bloque anterior.", falta: "Otra" }, texto: "Falta un dato de un bloque anterior.", error: true }
            ];
        }

        function test_mensaje(fila) {
            const v = inventario({ width: 160, height: 260, vista: fila.vista });
            const p = partes(v);
            verify(p.mensaje.visible);
            compare(p.mensaje.text, fila.texto);
            compare(p.mensaje.color, fila.error ? Tema.rojo : Tema.textoTenue);
            compare([p.mensaje.x, p.mensaje.y, p.mensaje.width, p.mensaje.height], [8, 8, 144, 244]);
            for (const nombre of ["triangulo", "letra", "cantidad", "maximo"])
                verify(!p[nombre].visible, nombre);
        }

        function test_vacio() {
            const v = inventario({ width: 160, height: 260 });
            const p = partes(v);
            verify(!p.mensaje.visible);
            verify(p.triangulo.visible);
            compare(p.cantidad.text, "—");
            verify(!p.unidad.visible);
            verify(!p.tarjetas.visible);
            verify(!p.aviso.visible);
            compare(p.maximo.text, "Sin kanban");
            verify(!p.lleno.visible);
            compare(p.triangulo.data[0].fillColor, Tema.panel);
        }

        function test_animacion() {
            const v = inventario({ vista: { tipo: "inventario", piezas: 6, maximo: 30 } });
            fuzzyCompare(v.nivelDibujado, 0.2, 1e-12);
            v.vista = { tipo: "inventario", piezas: 24, maximo: 30 };
            // The texts change at once, the level moves.
            compare(findChild(v, "cantidadInventario").text, "24");
            fuzzyCompare(v.nivelDibujado, 0.2, 1e-12);
            let enVuelo = false;
            const hasta = Date.now() + 2000;
            while (v.nivelDibujado !== 0.8 && Date.now() < hasta) {
                enVuelo = enVuelo || (v.nivelDibujado > 0.2 && v.nivelDibujado < 0.8);
                wait(5);
            }
            verify(enVuelo, "nunca a medio camino");
            fuzzyCompare(v.nivelDibujado, 0.8, 1e-12);
        }

        function test_textosPlanos() {
            const v = inventario({ vista: { tipo: "inventario", piezas: 1, maximo: 2, lleno: true, aviso: Registros.marcado, tarjetas: 3 } });
            for (const t of Ayuda.textos(v))
                compare(t.textFormat, Text.PlainText, t.objectName + " «" + t.text + "»");
            compare(findChild(v, "avisoInventario").text, Registros.marcado);
        }

        // A line process, inventory, process through the engine's flow pass:
        // the stock, the full mark and the notice it writes, as drawn.
        function test_lineaVsm_data() {
            return [
                { tag: "25 de 30", inicial: 10, maximo: 30, antes: 120, despues: [100, 5], cantidad: "25", nivel: 25 / 30, lleno: false, aviso: "", senal: "PRODUCE" },
                { tag: "25 de 20: lleno", inicial: 10, maximo: 20, antes: 120, despues: [100, 5], cantidad: "25", nivel: 1, lleno: true, aviso: "", senal: "ESPERA" },
                { tag: "justo el máximo: lleno", inicial: 0, maximo: 15, antes: 20, despues: [5, 0], cantidad: "15", nivel: 1, lleno: true, aviso: "", senal: "ESPERA" },
                { tag: "sin máximo", inicial: 10, maximo: null, antes: 12, despues: [2, 0], cantidad: "20", nivel: 0, lleno: false, aviso: "", senal: "" },
                { tag: "sin inventario inicial", inicial: null, maximo: 30, antes: 12, despues: [2, 0], cantidad: "—", nivel: 0, lleno: false, aviso: "Revisa el inventario inicial", senal: "" },
                { tag: "cuenta negativa", inicial: 0, maximo: 30, antes: 10, despues: [20, 1], cantidad: "—", nivel: 0, lleno: false, aviso: "Revisa el inventario inicial", senal: "" }
            ];
        }

        function test_lineaVsm(fila) {
            const vistas = entorno.lineaVsm({ buenas: fila.antes, malas: 0, cicloSeg: 30, cuello: false, senal: "" },
                                          { piezas: null, maximo: fila.maximo, lleno: false, aviso: "", simbolo: "triangulo", tarjetas: 6 },
                                          fila.inicial,
                                          { buenas: fila.despues[0], malas: fila.despues[1], cicloSeg: 45, cuello: false, senal: "" });
            compare(vistas.antes.senal, fila.senal);
            const d = createTemporaryObject(fabricaDespachador, raiz, { vista: vistas.inventario });
            const v = findChild(d, "graficaCargada").item;
            verify(v instanceof VsmInventario);
            const p = partes(v);
            fuzzyCompare(v.nivel, fila.nivel, 1e-12);
            compare(v.lleno, fila.lleno);
            compare(p.lleno.visible, fila.lleno);
            compare(p.cantidad.parent.visible, fila.aviso === "");
            if (fila.aviso === "")
                compare(p.cantidad.text, fila.cantidad);
            compare(p.aviso.visible, fila.aviso !== "");
            compare(p.aviso.text, fila.aviso);
            compare(p.tarjetas.text, "Tarjetas: 6");
        }

        // An inventory block with no flow around it, as the dashboard engine
        // leaves it: the dispatcher shows the flow pass's message.
        function test_extremoAExtremo() {
            const vista = entorno.vistaDeBloque("inventario", { simbolo: "supermercado" });
            compare(vista.simbolo, "supermercado");
            const d = createTemporaryObject(fabricaDespachador, raiz, { vista: vista });
            compare(findChild(d, "graficaCargada").item, null);
            compare(findChild(d, "mensajeGrafica").text, "Conecta el flujo entre dos procesos");
            // Without its message the record draws an empty shelf.
            const sinFalta = Object.assign({}, vista);
            delete sinFalta.falta;
            const v = inventario({ vista: sinFalta });
            verify(findChild(v, "supermercadoInventario").visible);
            compare(findChild(v, "cantidadInventario").text, "—");
            compare(findChild(v, "maximoKanban").text, "Sin kanban");
        }
    }
}
