import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: raiz
    width: 1920
    height: 1080

    Component {
        id: fabricaModelo
        ModeloFalsoDashboards {}
    }
    Component {
        id: fabricaPagina
        PaginaDashboard {}
    }

    TestCase {
        id: caso
        name: "PaginaDashboard"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function marco(x, y, w, h) {
            return { nodoId: "m", tipo: "marco", titulo: "", x: x, y: y, w: w, h: h };
        }

        function caja(id, tipo, x, y, w, h, extra) {
            return Object.assign({ nodoId: id, tipo: tipo, titulo: id, x: x, y: y, w: w, h: h }, extra || {});
        }

        function flujo(de, a) {
            return { de: de, pinDe: "flujo", a: a, tipo: "flujo" };
        }

        // A page of frame "m" over the rows; every other row is on it.
        function pagina(filas, cables, ancho, alto, propiedades, ids) {
            const m = filas[0];
            const modelo = createTemporaryObject(fabricaModelo, raiz, {
                nodos: entorno.nodos(filas), cables: cables || [],
                paginas: [{ marcoId: "m", titulo: "", x: m.x, y: m.y, w: m.w, h: m.h,
                            nodos: ids || filas.slice(1).map(f => f.nodoId) }]
            });
            const p = createTemporaryObject(fabricaPagina, raiz, Object.assign({
                modelo: modelo, marcoId: "m", width: ancho, height: alto }, propiedades || {}));
            tryCompare(p, "mediciones", 1);
            return p;
        }

        function test_escala_data() {
            return [
                { tag: "arriba", pegado: true, y: 0 },
                { tag: "al centro", pegado: false, y: 180 }
            ];
        }

        function test_escala(fila) {
            const p = pagina([marco(100, 50, 1920, 1080), caja("b", "barras", 500, 350, 400, 300)], [], 960, 900,
                             { pegadoArriba: fila.pegado });
            compare(p.escala, 0.5);
            const lienzo = findChild(p, "lienzoPagina");
            compare(lienzo.width, 960);
            compare(lienzo.height, 540);
            compare(lienzo.x, 0);
            compare(lienzo.y, fila.y);
            // A card of 400 × 300 at scale 0.5: its chart inset by max(4, round(6)).
            const bloque = findChild(p, "nodoPagina_b");
            compare(bloque.x, 200);
            compare(bloque.y, 150);
            compare(bloque.width, 200);
            compare(bloque.height, 150);
            verify(bloque.clip);
            verify(findChild(bloque, "tarjeta").visible);
            const grafica = bloque.grafica;
            compare(grafica.mapToItem(bloque, 0, 0), Qt.point(6, 6));
            compare(grafica.width, 188);
            compare(grafica.height, 138);
            compare(grafica.nodoId, "b");
            compare(grafica.titulo, "b");
        }

        function test_marcoSinTamano_data() {
            return [
                { tag: "ancho 1", w: 1, h: 1080 },
                { tag: "alto 0", w: 1920, h: 0 },
                { tag: "no numérico", w: "ancho", h: 1080 }
            ];
        }

        function test_marcoSinTamano(fila) {
            const p = pagina([marco(0, 0, fila.w, fila.h), caja("b", "barras", 10, 10, 400, 300)], [], 960, 900);
            verify(!p.marcoValido);
            compare(p.escala, 0);
            verify(!findChild(p, "lienzoPagina").visible);
            verify(!findChild(p, "nodoPagina_b"));
        }

        // Only the blocks of the page: frames and blocks of other pages keep
        // their (empty, hidden) delegate and make no chart.
        function test_soloLosDeLaPagina() {
            const filas = [marco(0, 0, 1920, 1080), caja("a", "barras", 10, 10, 400, 300),
                           caja("otro", "barras", 10, 3000, 400, 300)];
            const p = pagina(filas, [], 1920, 1080, {}, ["a"]);
            verify(findChild(p, "nodoPagina_a"));
            verify(!findChild(p, "nodoPagina_otro"));
            verify(!findChild(p, "nodoPagina_m"));
            let graficas = 0;
            const lienzo = findChild(p, "lienzoPagina");
            for (let i = 0; i < lienzo.children.length; ++i) {
                if (lienzo.children[i].grafica)
                    ++graficas;
            }
            compare(graficas, 1);
        }

        // Symbols are drawn straight on the page, without a card.
        function test_simbolo() {
            const p = pagina([marco(0, 0, 1920, 1080), caja("p", "proceso", 100, 100, 200, 200)], [], 1920, 1080);
            const bloque = findChild(p, "nodoPagina_p");
            verify(!findChild(bloque, "tarjeta").visible);
            compare(bloque.grafica.mapToItem(bloque, 0, 0), Qt.point(0, 0));
            compare(bloque.grafica.height, 200);
        }

        function test_soloError_data() {
            return [
                { tag: "sin registro", vista: {}, error: "Falta la tabla scada.piezas.", dado: "Falta la tabla scada.piezas." },
                { tag: "registro sin error", vista: { tipo: "barras", barras: [] }, error: "Falla el bloque.",
                  dado: "Falla el bloque." },
                { tag: "registro con su error", vista: { tipo: "barras", error: "El suyo." }, error: "Otro.", dado: "El suyo." },
                { tag: "sin error", vista: { tipo: "barras" }, error: "", dado: undefined }
            ];
        }

        function test_soloError(fila) {
            const p = pagina([marco(0, 0, 1920, 1080),
                              caja("b", "barras", 10, 10, 400, 300, { vista: fila.vista, error: fila.error })],
                             [], 1920, 1080);
            const grafica = findChild(p, "nodoPagina_b").grafica;
            compare(grafica.vista.error, fila.dado);
            if (fila.dado === fila.error && fila.error !== "")
                compare(Object.keys(grafica.vista), ["error"]);
        }

        // A new datum changes the record of the chart that is there; nothing
        // is made again and the arrows are not measured again.
        function test_nuevaVista() {
            const filas = [marco(0, 0, 1920, 1080), caja("b", "barras", 10, 10, 400, 300),
                           caja("p1", "proceso", 500, 100, 200, 200), caja("p2", "proceso", 900, 100, 200, 200)];
            const p = pagina(filas, [flujo("p1", "p2")], 1920, 1080);
            const bloque = findChild(p, "nodoPagina_b");
            const grafica = bloque.grafica;
            const flecha = findChild(p, "flecha_p1_p2");
            verify(flecha);
            entorno.resultados(p.modelo.nodos, { b: { tipo: "barras", total: 12 } }, {});
            compare(findChild(p, "nodoPagina_b"), bloque);
            verify(bloque.grafica === grafica);
            compare(grafica.vista.total, 12);
            entorno.resultados(p.modelo.nodos, { b: { tipo: "barras", total: 13 } }, {});
            verify(bloque.grafica === grafica);
            compare(grafica.vista.total, 13);
            wait(0);
            compare(p.mediciones, 1);
            compare(findChild(p, "flecha_p1_p2"), flecha);
            // A structural change measures again: a row more.
            entorno.reiniciar(p.modelo.nodos, filas.concat([caja("c", "texto", 10, 400, 200, 100)]));
            tryCompare(p, "mediciones", 2);
        }

        // Process → inventory → process with the inventory between them and
        // the strip at the height of both: one chain arrow under the triangle.
        function test_cadena() {
            const filas = [marco(0, 0, 1920, 1080), caja("o", "proceso", 100, 100, 200, 200),
                           caja("i", "inventario", 350, 150, 100, 150), caja("d", "proceso", 500, 100, 200, 200)];
            const p = pagina(filas, [flujo("o", "i"), flujo("i", "d")], 1920, 1080);
            compare(p.flechas.length, 1);
            const f = p.flechas[0];
            compare([f.de, f.a, f.por, f.x, f.w, f.centro, f.alto], ["o", "d", "i", 304, 192, 264, 60]);
            verify(findChild(p, "flecha_o_d"));
            verify(!findChild(p, "flecha_o_i"));
            verify(!findChild(p, "flecha_i_d"));
            // The inventory keeps its foot free for the arrow.
            const inventario = findChild(p, "nodoPagina_i");
            compare(inventario.grafica.height, 150 - 72);
            compare(findChild(p, "nodoPagina_o").grafica.height, 200);
        }

        // The second process to the left of the first (a row below): no
        // chain; the first cable gets its own arrow and the second none.
        function test_sinCadena() {
            const filas = [marco(0, 0, 1920, 1080), caja("o", "proceso", 100, 100, 200, 200),
                           caja("i", "inventario", 350, 150, 100, 150), caja("d", "proceso", 50, 500, 200, 200)];
            const p = pagina(filas, [flujo("o", "i"), flujo("i", "d")], 1920, 1080);
            compare(p.flechas.length, 1);
            const f = p.flechas[0];
            compare([f.de, f.a, f.por, f.x, f.w], ["o", "i", "", 304, 42]);
            // 42 × 1.2 rounds to 50, held to 44; the centre clamped into the
            // height both blocks share.
            compare(f.alto, 44);
            compare(f.centro, Math.max(150 + 22, (100 + 30 + 150 + 22.5) / 2));
            verify(!findChild(p, "flecha_i_d"));
            compare(findChild(p, "nodoPagina_i").grafica.height, 150);
        }

        // Arrows are kept relative to the frame's corner.
        function test_esquinaDelMarco() {
            const filas = [marco(1000, 500, 1920, 1080), caja("o", "proceso", 1100, 600, 200, 200),
                           caja("d", "proceso", 1500, 600, 200, 200)];
            const p = pagina(filas, [flujo("o", "d")], 1920, 1080);
            const f = p.flechas[0];
            compare(f.x, 304);
            compare(f.w, 192);
            compare(f.alto, 44);
            compare(f.centro, 600 + 0.15 * 200 - 500);
        }

        function test_largoEnPantalla_data() {
            return [
                { tag: "6 px: no se dibuja", largo: 24, visible: false },
                { tag: "18 px: solo la punta", largo: 72, visible: true, cuerpo: false },
                { tag: "20 px: el cuerpo", largo: 80, visible: true, cuerpo: true }
            ];
        }

        // At scale 0.25 every arrow is held to the least height of 16 px.
        function test_largoEnPantalla(fila) {
            const filas = [marco(0, 0, 1920, 1080), caja("o", "proceso", 100, 100, 200, 200),
                           caja("d", "proceso", 308 + fila.largo, 100, 200, 200)];
            const p = pagina(filas, [flujo("o", "d")], 480, 270);
            compare(p.escala, 0.25);
            const f = findChild(p, "flecha_o_d");
            compare(f.width, fila.largo / 4);
            compare(f.height, 16);
            compare(f.visible, fila.visible);
            if (!fila.visible)
                return;
            compare(findChild(f, "empuje").visible, fila.cuerpo);
            const punta = findChild(f, "puntaSola");
            compare(punta.visible, !fila.cuerpo);
            if (!fila.cuerpo) {
                compare(punta.width, 16 * 0.7);
                compare(punta.height, Math.min(16, 16 * 0.7 * 1.4));
                compare(punta.layer.samples, 4);
            }
        }

        function test_animada() {
            const filas = [marco(0, 0, 1920, 1080), caja("o", "proceso", 100, 100, 200, 200),
                           caja("d", "proceso", 600, 100, 200, 200)];
            const p = pagina(filas, [flujo("o", "d")], 1920, 1080);
            const empuje = findChild(findChild(p, "flecha_o_d"), "empuje");
            verify(!empuje.animada);
            p.flujoAnimado = true;
            verify(empuje.animada);
        }

        function test_retiro_data() {
            return [
                { tag: "desde un supermercado", vista: { simbolo: "supermercado" }, retiro: true },
                { tag: "desde un inventario", vista: { simbolo: "inventario" }, retiro: false },
                { tag: "sin registro", vista: {}, retiro: false }
            ];
        }

        function test_retiro(fila) {
            const filas = [marco(0, 0, 1920, 1080), caja("s", "inventario", 100, 100, 200, 200, { vista: fila.vista }),
                           caja("d", "proceso", 600, 100, 200, 200)];
            const p = pagina(filas, [flujo("s", "d")], 1920, 1080);
            const f = findChild(p, "flecha_s_d");
            const retiro = findChild(p, "retiro_s_d");
            compare(retiro.visible, fila.retiro);
            compare(findChild(f, "empuje").visible, !fila.retiro);
            if (fila.retiro) {
                compare(retiro.width, Math.min(f.width, f.height));
                compare(retiro.height, retiro.width);
            }
        }

        // The records come after the first measuring: the withdrawal flag
        // follows them without measuring the arrows again.
        function test_retiroSigueLosDatos() {
            const filas = [marco(0, 0, 1920, 1080), caja("o", "proceso", 100, 100, 200, 200),
                           caja("i", "inventario", 350, 150, 100, 150), caja("d", "proceso", 500, 100, 200, 200),
                           caja("s", "inventario", 800, 100, 200, 200), caja("e", "proceso", 1200, 100, 200, 200)];
            const p = pagina(filas, [flujo("o", "i"), flujo("i", "d"), flujo("s", "e")], 1920, 1080);
            verify(!findChild(p, "retiro_o_d").visible);
            verify(!findChild(p, "retiro_s_e").visible);
            entorno.resultados(p.modelo.nodos, { i: { simbolo: "supermercado" }, s: { simbolo: "supermercado" } }, {});
            tryVerify(() => findChild(p, "retiro_o_d").visible);
            verify(findChild(p, "retiro_s_e").visible);
            entorno.resultados(p.modelo.nodos, { i: { simbolo: "inventario" } }, {});
            tryVerify(() => !findChild(p, "retiro_o_d").visible);
            verify(!findChild(p, "retiro_s_e").visible);
            wait(0);
            compare(p.mediciones, 1);
        }

        function test_lineasInfo_data() {
            return [
                { tag: "abajo, electrónica", d: [100, 500, 200, 100], pin: "info", puntos: [200, 300, 200, 500], electronica: true },
                { tag: "arriba, manual", d: [100, -300, 200, 100], pin: "infoManual", puntos: [200, 100, 200, -200], electronica: false },
                { tag: "a la derecha", d: [600, 150, 200, 100], pin: "info", puntos: [300, 200, 600, 200], electronica: true },
                { tag: "a la izquierda", d: [-300, 150, 200, 100], pin: "infoManual", puntos: [100, 200, -100, 200], electronica: false }
            ];
        }

        function test_lineasInfo(fila) {
            const filas = [marco(-400, -400, 1920, 1080), caja("o", "control_produccion", 100, 100, 200, 200),
                           caja("d", "proceso", fila.d[0], fila.d[1], fila.d[2], fila.d[3])];
            const p = pagina(filas, [{ de: "o", pinDe: fila.pin, a: "d", tipo: "info" }], 1920, 1080);
            compare(p.flechas.length, 0);
            const linea = findChild(p, "info_o_d");
            verify(linea);
            compare(linea.electronica, fila.electronica);
            compare([linea.x1, linea.y1, linea.x2, linea.y2],
                    [fila.puntos[0] + 400, fila.puntos[1] + 400, fila.puntos[2] + 400, fila.puntos[3] + 400]);
            compare(linea.width, findChild(p, "lienzoPagina").width);
        }

        // Nothing is measured without rows, or from a model without `nodo`.
        function test_sinNodo() {
            const modelo = createTemporaryObject(fabricaModelo, raiz, { paginas: [], cables: [flujo("a", "b")] });
            const p = createTemporaryObject(fabricaPagina, raiz, { modelo: modelo, marcoId: "m", width: 100, height: 100 });
            tryCompare(p, "mediciones", 1);
            compare(p.flechas, []);
            compare(p.lineasInfo, []);
        }
    }
}
