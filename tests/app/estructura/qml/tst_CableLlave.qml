import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The key cable: its bend, control points and arrowhead as a table of
// cases, and the picture it really paints offscreen.
Rectangle {
    id: raiz
    width: 640
    height: 420
    color: Tema.fondo

    Component {
        id: fabrica
        CableLlave {}
    }

    TestCase {
        id: caso
        name: "CableLlave"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_geometria_data() {
            return [
                { tag: "lejos: la mitad de la distancia", x1: 100, y1: 50, x2: 500, y2: 200, salida: 1, mismo: false,
                  d: 200, c1: [300, 50], c2: [300, 200], base: 110 },
                { tag: "cerca: 40", x1: 100, y1: 50, x2: 150, y2: 300, salida: 1, mismo: false,
                  d: 40, c1: [140, 50], c2: [110, 300], base: 110 },
                { tag: "justo 80 de distancia", x1: 100, y1: 50, x2: 180, y2: 50, salida: 1, mismo: false,
                  d: 40, c1: [140, 50], c2: [140, 50], base: 110 },
                { tag: "hacia la izquierda", x1: 500, y1: 80, x2: 100, y2: 20, salida: -1, mismo: false,
                  d: 200, c1: [300, 80], c2: [300, 20], base: 490 },
                { tag: "misma columna a la derecha", x1: 300, y1: 40, x2: 310, y2: 260, salida: 1, mismo: true,
                  d: 50, c1: [350, 40], c2: [360, 260], base: 310 },
                { tag: "misma columna a la izquierda", x1: 100, y1: 260, x2: 100, y2: 40, salida: -1, mismo: true,
                  d: 50, c1: [50, 260], c2: [50, 40], base: 90 }
            ];
        }
        function test_geometria(fila) {
            const c = createTemporaryObject(fabrica, raiz, {
                x1: fila.x1, y1: fila.y1, x2: fila.x2, y2: fila.y2, salida: fila.salida, mismoLado: fila.mismo
            });
            compare(c.d, fila.d);
            compare(c.c1x, fila.c1[0]);
            compare(c.c1y, fila.c1[1]);
            compare(c.c2x, fila.c2[0]);
            compare(c.c2y, fila.c2[1]);
            // The tip touches the key column's edge; the base lies 10 outside it.
            compare(c.flecha.length, 3);
            compare(c.flecha[0], Qt.point(fila.x1, fila.y1));
            compare(c.flecha[1], Qt.point(fila.base, fila.y1 - 5));
            compare(c.flecha[2], Qt.point(fila.base, fila.y1 + 5));
            // The cable has no size of its own: the layer's coordinates.
            compare(c.width, 0);
            compare(c.height, 0);
            compare(c.punto(0), Qt.point(fila.x1, fila.y1));
            compare(c.punto(1), Qt.point(fila.x2, fila.y2));
        }

        function colorCerca(a, b) {
            return Math.abs(a.r - b.r) < 0.2 && Math.abs(a.g - b.g) < 0.2 && Math.abs(a.b - b.b) < 0.2;
        }
        // A 2 px stroke at a slant covers the pixel at the exact point only
        // in part: one pixel around it must carry the full colour.
        function pintadoCerca(imagen, p, tinta) {
            for (let dx = -1; dx <= 1; ++dx) {
                for (let dy = -1; dy <= 1; ++dy) {
                    if (colorCerca(imagen.pixel(Math.round(p.x) + dx, Math.round(p.y) + dy), tinta))
                        return true;
                }
            }
            return false;
        }

        // The canvas paints the curve and the filled arrowhead where the
        // numbers say, on the side the cable leaves by.
        function test_dibujo_data() {
            return [
                { tag: "a la derecha", x1: 100, y1: 100, x2: 500, y2: 300, salida: 1, mismo: false, color: "#ff0000" },
                { tag: "a la izquierda", x1: 500, y1: 100, x2: 100, y2: 300, salida: -1, mismo: false, color: "#00ff00" },
                { tag: "misma columna", x1: 300, y1: 80, x2: 300, y2: 320, salida: 1, mismo: true, color: "#0000ff" },
                { tag: "ampliado", x1: 100, y1: 100, x2: 500, y2: 300, salida: 1, mismo: false, color: "#ffff00", escala: 2.5 }
            ];
        }
        function test_dibujo(fila) {
            const c = createTemporaryObject(fabrica, raiz, {
                x1: fila.x1, y1: fila.y1, x2: fila.x2, y2: fila.y2, salida: fila.salida, mismoLado: fila.mismo,
                color: fila.color, escalaDibujo: fila.escala ?? 1
            });
            const dibujo = findChild(c, "dibujoCable");
            tryVerify(() => dibujo.available);
            const fondo = Tema.fondo;
            const tinta = Qt.color(fila.color);
            const enLaCurva = [0.25, 0.5, 0.75].map(t => c.punto(t));
            const enLaFlecha = Qt.point(fila.x1 + fila.salida * 8, fila.y1);
            // Beyond the arrow's base, the far side of the tip and far from the curve: bare.
            const fuera = [Qt.point(fila.x1 - fila.salida * 6, fila.y1 + 4), Qt.point(fila.x1 + fila.salida * 8, fila.y1 + 9)];
            tryVerify(() => {
                const imagen = grabImage(raiz);
                for (const p of enLaCurva) {
                    if (!pintadoCerca(imagen, p, tinta))
                        return false;
                }
                return colorCerca(imagen.pixel(Math.round(enLaFlecha.x), Math.round(enLaFlecha.y)), tinta);
            }, 3000, "la curva y la punta con su color");
            const imagen = grabImage(raiz);
            for (const p of fuera)
                verify(colorCerca(imagen.pixel(p.x, p.y), fondo), "sin pintar en " + p.x + "," + p.y);
        }

        // Moving an end paints again: the old place is bare, the new one drawn.
        function test_repinta() {
            const c = createTemporaryObject(fabrica, raiz, { x1: 100, y1: 100, x2: 500, y2: 100, color: "#ff0000" });
            const tinta = Qt.color("#ff0000");
            tryVerify(() => colorCerca(grabImage(raiz).pixel(300, 100), tinta), 3000);
            c.y1 = 300;
            c.y2 = 300;
            tryVerify(() => colorCerca(grabImage(raiz).pixel(300, 300), tinta), 3000);
            verify(colorCerca(grabImage(raiz).pixel(300, 100), Tema.fondo));
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            createTemporaryObject(fabrica, raiz, { x1: 60, y1: 60, x2: 560, y2: 200, color: Tema.gris });
            createTemporaryObject(fabrica, raiz, { x1: 260, y1: 240, x2: 240, y2: 380, color: Tema.cian, mismoLado: true });
            createTemporaryObject(fabrica, raiz, { x1: 560, y1: 300, x2: 100, y2: 390, salida: -1, color: Tema.ambar });
            Revision.revisar(caso, revision, Tema, raiz, "cableLlave", fila.tema);
        }
    }
}
