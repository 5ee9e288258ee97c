import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The three arrows of a value-stream page: their geometry at the sizes a page
// gives them, the stripes' motion, and the tiny squares where the withdrawal
// arrow has no circle left to draw.
Item {
    id: raiz
    width: 900
    height: 600

    Component {
        id: fabricaEmpuje
        VsmFlechaEmpuje {}
    }
    Component {
        id: fabricaInfo
        VsmFlechaInfo {}
    }
    Component {
        id: fabricaRetiro
        VsmFlechaRetiro {}
    }
    // A page that can hide its arrows.
    Component {
        id: fabricaCaja
        Item {
            width: 300
            height: 88
            property alias flecha: dentro
            VsmFlechaEmpuje {
                id: dentro
                anchors.fill: parent
            }
        }
    }

    TestCase {
        id: caso
        name: "FlechasVsm"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        function franjas(a) {
            let n = 0;
            while (findChild(a, "franja_" + n))
                ++n;
            return n;
        }

        // The points of the path inside a shape, as plain pairs.
        function puntosDe(forma) {
            const ruta = forma.data[0].pathElements[0].path;
            const lista = [];
            for (let i = 0; i < ruta.length; ++i)
                lista.push([ruta[i].x, ruta[i].y]);
            return lista;
        }

        function test_empuje_data() {
            return [
                { tag: "120 × 48", w: 120, h: 48, grueso: 24, largoPunta: 31.2, altoPunta: 48, paso: 29, grosor: 2,
                  cuerpoY: 12, cuerpoW: 90.8, franjas: 5, puntaX: 88.8, puntaY: 0 },
                { tag: "300 × 88, grueso al tope", w: 300, h: 88, grueso: 32, largoPunta: 41.6, altoPunta: 64, paso: 38, grosor: 3,
                  cuerpoY: 28, cuerpoW: 261.4, franjas: 8, puntaX: 258.4, puntaY: 12 },
                { tag: "200 × 10, grueso mínimo", w: 200, h: 10, grueso: 8, largoPunta: 10.4, altoPunta: 10, paso: 10, grosor: 2,
                  cuerpoY: 1, cuerpoW: 191.6, franjas: 21, puntaX: 189.6, puntaY: 0 },
                { tag: "40 × 48, punta al 45 %", w: 40, h: 48, grueso: 24, largoPunta: 18, altoPunta: 48, paso: 29, grosor: 2,
                  cuerpoY: 12, cuerpoW: 24, franjas: 2, puntaX: 22, puntaY: 0 }
            ];
        }

        function test_empuje(fila) {
            const a = createTemporaryObject(fabricaEmpuje, raiz, { width: fila.w, height: fila.h });
            fuzzyCompare(a.grueso, fila.grueso, 1e-9);
            fuzzyCompare(a.largoPunta, fila.largoPunta, 1e-9);
            fuzzyCompare(a.altoPunta, fila.altoPunta, 1e-9);
            compare(a.paso, fila.paso);
            compare(a.grosor, fila.grosor);
            compare(a.desfase, 0);
            const cuerpo = findChild(a, "cuerpoFlecha");
            compare(cuerpo.x, 0);
            fuzzyCompare(cuerpo.y, fila.cuerpoY, 1e-9);
            fuzzyCompare(cuerpo.width, fila.cuerpoW, 1e-9);
            fuzzyCompare(cuerpo.height, fila.grueso, 1e-9);
            verify(cuerpo.clip);
            compare(franjas(a), fila.franjas);
            for (let i = 0; i < fila.franjas; ++i) {
                const f = findChild(a, "franja_" + i);
                compare(f.parent.parent, cuerpo);
                fuzzyCompare(f.mapToItem(cuerpo, 0, 0).x, i * fila.paso - fila.paso / 2, 1e-9);
                fuzzyCompare(f.width, fila.paso / 2, 1e-9);
                compare(f.height, cuerpo.height);
                compare(f.color, Tema.texto);
            }
            const contorno = findChild(a, "contornoFlecha");
            compare(contorno.border.width, fila.grosor);
            compare(contorno.border.color, Tema.texto);
            compare(contorno.color, Qt.rgba(0, 0, 0, 0));
            const punta = findChild(a, "puntaFlecha");
            fuzzyCompare(punta.x, fila.puntaX, 1e-9);
            fuzzyCompare(punta.y, fila.puntaY, 1e-9);
            fuzzyCompare(punta.width, fila.largoPunta, 1e-9);
            fuzzyCompare(punta.height, fila.altoPunta, 1e-9);
            compare(punta.data[0].fillColor, Tema.texto);
            // The body reaches one outline width under the head.
            fuzzyCompare(cuerpo.width - punta.x, fila.grosor, 1e-9);
        }

        // Any offset from 0 to one period keeps the pattern over the whole
        // body: never more than one empty stripe at either end.
        function test_desfaseCubre_data() {
            return [{ tag: "0", parte: 0 }, { tag: "medio periodo", parte: 0.5 }, { tag: "un periodo", parte: 1 }];
        }

        function test_desfaseCubre(fila) {
            const a = createTemporaryObject(fabricaEmpuje, raiz, { width: 300, height: 88 });
            a.desfase = a.paso * fila.parte;
            const n = franjas(a);
            const primera = findChild(a, "franja_0");
            const ultima = findChild(a, "franja_" + (n - 1));
            const cuerpo = findChild(a, "cuerpoFlecha");
            const x0 = primera.mapToItem(cuerpo, 0, 0).x;
            const xn = ultima.mapToItem(cuerpo, 0, 0).x;
            fuzzyCompare(x0, a.desfase - a.paso / 2, 1e-9);
            fuzzyCompare(xn, (n - 1) * a.paso + a.desfase - a.paso / 2, 1e-9);
            verify(x0 <= a.paso / 2);
            verify(xn + ultima.width >= cuerpo.width - a.paso / 2);
        }

        function test_animacion() {
            const a = createTemporaryObject(fabricaEmpuje, raiz, { width: 300, height: 88 });
            verify(!a.moviendo);
            wait(50);
            compare(a.desfase, 0);
            a.animada = true;
            verify(a.moviendo);
            // One period in 1.4 s.
            const t0 = Date.now();
            tryVerify(() => a.desfase > a.paso / 2, 3000);
            verify(Date.now() - t0 >= 600);
            // Stopped, the stripes stay where they are.
            a.animada = false;
            verify(!a.moviendo);
            const quieta = a.desfase;
            wait(150);
            compare(a.desfase, quieta);
            // A new start begins again at 0.
            a.animada = true;
            tryVerify(() => a.desfase < a.paso / 4, 1000);
            // Hidden, it stops too.
            a.visible = false;
            verify(!a.moviendo);
            const oculta = a.desfase;
            wait(150);
            compare(a.desfase, oculta);
            a.visible = true;
            verify(a.moviendo);
        }

        // A page that hides its arrows costs no animation time.
        function test_padreOculto() {
            const caja = createTemporaryObject(fabricaCaja, raiz);
            const a = caja.flecha;
            a.animada = true;
            verify(a.moviendo);
            caja.visible = false;
            verify(!a.moviendo);
            const quieta = a.desfase;
            wait(150);
            compare(a.desfase, quieta);
            caja.visible = true;
            verify(a.moviendo);
        }

        // Moving creates nothing: the stripes and the head stay the same items.
        function test_moverNoCrea() {
            const a = createTemporaryObject(fabricaEmpuje, raiz, { width: 300, height: 88 });
            const antes = [];
            for (let i = 0; i < franjas(a); ++i)
                antes.push(findChild(a, "franja_" + i));
            const punta = findChild(a, "puntaFlecha");
            a.desfase = 17;
            a.desfase = 30;
            compare(franjas(a), antes.length);
            for (let i = 0; i < antes.length; ++i)
                compare(findChild(a, "franja_" + i), antes[i]);
            compare(findChild(a, "puntaFlecha"), punta);
        }

        function test_info_data() {
            return [
                { tag: "200 sin extremos", w: 200, largo: 200, punta: 14, ancho: 11.2, cuerpo: 186, amplitud: 10, quiebres: 7 },
                { tag: "600: nueve quiebres como mucho", w: 600, largo: 600, punta: 14, ancho: 11.2, cuerpo: 586, amplitud: 10, quiebres: 9 },
                { tag: "40", w: 40, largo: 40, punta: 14, ancho: 11.2, cuerpo: 26, amplitud: 3.25, quiebres: 3 },
                { tag: "20: la punta es media flecha", w: 20, largo: 20, punta: 10, ancho: 8, cuerpo: 10, amplitud: 3, quiebres: 3 }
            ];
        }

        function test_info(fila) {
            const a = createTemporaryObject(fabricaInfo, raiz, { width: fila.w, height: 48, electronica: true });
            compare([a.x1, a.y1, a.x2, a.y2], [0, 24, fila.w, 24]);
            compare(a.grosor, 3);
            fuzzyCompare(a.largo, fila.largo, 1e-9);
            compare([a.ux, a.uy], [1, 0]);
            fuzzyCompare(a.largoPunta, fila.punta, 1e-9);
            fuzzyCompare(a.anchoPunta, fila.ancho, 1e-9);
            fuzzyCompare(a.largoCuerpo, fila.cuerpo, 1e-9);
            fuzzyCompare(a.amplitud, fila.amplitud, 1e-9);
            compare(a.quiebres, fila.quiebres);
            // On the axis at both ends, alternating sides in between, the
            // first station below the axis of a rightward arrow.
            const p = a.puntos;
            compare(p.length, fila.quiebres + 2);
            compare([p[0].x, p[0].y], [0, 24]);
            fuzzyCompare(p[p.length - 1].x, fila.cuerpo, 1e-9);
            compare(p[p.length - 1].y, 24);
            const entre = fila.cuerpo / (fila.quiebres + 1);
            for (let k = 1; k <= fila.quiebres; ++k) {
                fuzzyCompare(p[k].x, entre * k, 1e-9);
                fuzzyCompare(p[k].y, 24 + (k % 2 === 1 ? fila.amplitud : -fila.amplitud), 1e-9);
            }
            const electronica = findChild(a, "infoElectronica");
            verify(electronica.visible);
            verify(!findChild(a, "infoManual").visible);
            compare(puntosDe(electronica).length, fila.quiebres + 2);
            compare(electronica.data[0].joinStyle, 0 /* ShapePath.MiterJoin */);
            compare(electronica.data[0].strokeWidth, 3);
            // The head's tip is the end point.
            fuzzyCompare(a.extremoPunta.x, fila.w, 1e-9);
            compare(a.extremoPunta.y, 24);
            fuzzyCompare(a.baseDerecha.y - a.baseIzquierda.y, fila.ancho, 1e-9);
        }

        function test_zigzagDe200() {
            const a = createTemporaryObject(fabricaInfo, raiz, { width: 200, height: 48, electronica: true });
            fuzzyCompare(a.puntos[2].x - a.puntos[1].x, 23.25, 1e-9);
        }

        // Switching the kind swaps the visible line; the head stays.
        function test_cambiarTipo() {
            const a = createTemporaryObject(fabricaInfo, raiz, { width: 200, height: 80, x1: 10, y1: 10, x2: 190, y2: 70 });
            const manual = findChild(a, "infoManual");
            const electronica = findChild(a, "infoElectronica");
            verify(manual.visible);
            verify(!electronica.visible);
            compare(puntosDe(manual).length, 2);
            compare(puntosDe(electronica).length, 0);
            const punta = [a.baseDerecha, a.extremoPunta, a.baseIzquierda].map(q => [q.x, q.y]);
            a.electronica = true;
            verify(!manual.visible);
            verify(electronica.visible);
            compare(puntosDe(manual).length, 0);
            compare(puntosDe(electronica).length, a.quiebres + 2);
            compare([a.baseDerecha, a.extremoPunta, a.baseIzquierda].map(q => [q.x, q.y]), punta);
            verify(findChild(a, "puntaInfo").visible);
        }

        // A diagonal arrow: `punto` moves to the right of travel.
        function test_diagonal() {
            const a = createTemporaryObject(fabricaInfo, raiz, { width: 300, height: 300, x1: 10, y1: 20, x2: 70, y2: 100 });
            fuzzyCompare(a.largo, 100, 1e-9);
            fuzzyCompare(a.ux, 0.6, 1e-9);
            fuzzyCompare(a.uy, 0.8, 1e-9);
            const q = a.punto(50, 10);
            fuzzyCompare(q.x, 10 + 30 - 8, 1e-9);
            fuzzyCompare(q.y, 20 + 40 + 6, 1e-9);
            fuzzyCompare(a.extremoPunta.x, 70, 1e-9);
            fuzzyCompare(a.extremoPunta.y, 100, 1e-9);
        }

        // Without a direction every point falls on the start and nothing shows.
        function test_extremosIguales() {
            const a = createTemporaryObject(fabricaInfo, raiz, { width: 200, height: 48, x1: 50, y1: 20, x2: 50, y2: 20, electronica: true });
            compare(a.largo, 1);
            compare([a.ux, a.uy], [0, 0]);
            for (const q of a.puntos.concat([a.baseDerecha, a.extremoPunta, a.baseIzquierda]))
                compare([q.x, q.y], [50, 20]);
        }

        // The defaults follow the size until they are set.
        function test_extremosSiguenTamano() {
            const a = createTemporaryObject(fabricaInfo, raiz, { width: 200, height: 48 });
            a.width = 400;
            a.height = 100;
            compare([a.x1, a.y1, a.x2, a.y2], [0, 50, 400, 50]);
            a.x2 = 120;
            a.width = 500;
            compare(a.x2, 120);
            compare(a.y2, 50);
        }

        function test_retiro_data() {
            return [
                { tag: "96 × 96", w: 96, h: 96, lado: 96, grosor: 7, radio: 34, cx: 48, cy: 48, largoPunta: 28.8, anchoPunta: 25.92,
                  puntaX: 26.15, puntaY: 21.95 },
                { tag: "200 × 100: el cuadro del medio", w: 200, h: 100, lado: 100, grosor: 7, radio: 36, cx: 100, cy: 50, largoPunta: 30,
                  anchoPunta: 27, puntaX: 100 - 36 * 0.6427876, puntaY: 50 - 36 * 0.7660444 }
            ];
        }

        function test_retiro(fila) {
            const a = createTemporaryObject(fabricaRetiro, raiz, { width: fila.w, height: fila.h });
            compare(a.lado, fila.lado);
            compare(a.grosor, fila.grosor);
            fuzzyCompare(a.radio, fila.radio, 1e-9);
            compare([a.centroX, a.centroY], [fila.cx, fila.cy]);
            fuzzyCompare(a.largoPunta, fila.largoPunta, 1e-9);
            fuzzyCompare(a.anchoPunta, fila.anchoPunta, 1e-9);
            fuzzyCompare(a.puntaX, fila.puntaX, 0.01);
            fuzzyCompare(a.puntaY, fila.puntaY, 0.01);
            // Pointing up and to the right, into the gap.
            verify(a.tx > 0 && a.ty < 0);
            const arco = findChild(a, "flechaRetiro");
            verify(arco.visible);
            const camino = arco.data[0];
            compare(camino.strokeWidth, fila.grosor);
            const e = camino.pathElements[0];
            compare([e.centerX, e.centerY, e.radiusX, e.radiusY, e.startAngle, e.sweepAngle],
                    [fila.cx, fila.cy, fila.radio, fila.radio, -60, 290]);
            const punta = findChild(a, "puntaRetiro");
            verify(punta.visible);
            const cabeza = punta.data[0];
            fuzzyCompare(cabeza.pathElements[0].x, a.puntaX + a.tx * fila.largoPunta, 1e-6);
            fuzzyCompare(cabeza.pathElements[0].y, a.puntaY + a.ty * fila.largoPunta, 1e-6);
        }

        // Up to a 12 px square the formula leaves no circle: nothing is drawn.
        function test_retiroDiminuto_data() {
            return [
                { tag: "lado 8", lado: 8, radio: -2, dibuja: false },
                { tag: "lado 12", lado: 12, radio: 0, dibuja: false },
                { tag: "lado 12.5", lado: 12.5, radio: 0.25, dibuja: true },
                { tag: "lado 4 cuenta como 8", lado: 4, radio: -2, dibuja: false }
            ];
        }

        function test_retiroDiminuto(fila) {
            const a = createTemporaryObject(fabricaRetiro, raiz, { width: fila.lado, height: fila.lado });
            fuzzyCompare(a.radio, fila.radio, 1e-9);
            compare(findChild(a, "flechaRetiro").visible, fila.dibuja);
            compare(findChild(a, "puntaRetiro").visible, fila.dibuja);
            waitForRendering(a);
        }

        // A theme change recolours every part of an arrow already drawn.
        function test_tema_data() {
            return [
                { tag: "empuje", fabrica: fabricaEmpuje, partes: ["puntaFlecha"], franja: true },
                { tag: "información", fabrica: fabricaInfo, partes: ["infoManual", "infoElectronica", "puntaInfo"], franja: false },
                { tag: "retiro", fabrica: fabricaRetiro, partes: ["flechaRetiro", "puntaRetiro"], franja: false }
            ];
        }

        function test_tema(fila) {
            const a = createTemporaryObject(fila.fabrica, raiz);
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                for (const nombre of fila.partes) {
                    const camino = findChild(a, nombre).data[0];
                    const color = camino.fillColor === Qt.rgba(0, 0, 0, 0) || String(camino.fillColor) === "#00000000"
                                  ? camino.strokeColor : camino.fillColor;
                    compare(color, Tema.texto, tema + " " + nombre);
                }
                if (fila.franja) {
                    for (let i = 0; i < franjas(a); ++i)
                        compare(findChild(a, "franja_" + i).color, Tema.texto, tema + " franja_" + i);
                    compare(findChild(a, "contornoFlecha").border.color, Tema.texto, tema + " contorno");
                }
            }
            Tema.nombre = "negro";
        }

        function test_tamanosImplicitos_data() {
            return [
                { tag: "empuje", fabrica: fabricaEmpuje, w: 120, h: 48 },
                { tag: "información", fabrica: fabricaInfo, w: 200, h: 48 },
                { tag: "retiro", fabrica: fabricaRetiro, w: 96, h: 96 }
            ];
        }

        function test_tamanosImplicitos(fila) {
            const a = createTemporaryObject(fila.fabrica, raiz);
            compare([a.width, a.height], [fila.w, fila.h]);
            compare(a.vista, undefined);
            compare(a.titulo, "");
        }
    }
}
