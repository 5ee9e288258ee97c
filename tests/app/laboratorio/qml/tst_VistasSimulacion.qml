import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The table under a Vista de tabla block and the whole history of a block,
// over a stand-in model.
Item {
    id: raiz
    width: 900
    height: 700

    Component {
        id: fabricaModelo
        ModeloSimulacionFalso {}
    }
    Component {
        id: fabricaTabla
        TablaVista {
            idNodo: "v1"
        }
    }
    Component {
        id: fabricaHistorial
        HistorialSimulacion {
            width: 600
            height: 400
        }
    }

    TestCase {
        id: caso
        name: "VistasSimulacion"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        function modelo(valores) {
            return createTemporaryObject(fabricaModelo, caso, valores || {});
        }
        function piezas() {
            return [
                { n: 1, hora: new Date(2026, 10, 16, 8, 0, 5), estacion: "E1", tipo: "buena" },
                { n: 2, hora: new Date(2026, 10, 16, 8, 1, 5), estacion: "E1", tipo: "rechazo" },
                { n: 3, hora: new Date(2026, 10, 16, 8, 2, 5), estacion: "E1", tipo: "buena" }
            ];
        }
        function textos(item) {
            const lista = [];
            for (let i = 0; i < item.children.length; ++i) {
                const h = item.children[i];
                if (h.text !== undefined && h.visible)
                    lista.push(h);
            }
            return lista;
        }

        function test_alto_data() {
            return [{ tag: "3", filas: 3, alto: 118 }, { tag: "5", filas: 5, alto: 158 }, { tag: "7", filas: 7, alto: 198 },
                    { tag: "sin parámetro", filas: undefined, alto: 158 }];
        }
        function test_alto(fila) {
            const m = modelo({ nodos: [{ id: "v1", tipo: "vistaTabla", params: fila.filas === undefined ? {} : { filas: fila.filas } }] });
            const t = createTemporaryObject(fabricaTabla, raiz, { modelo: m });
            compare(t.height, fila.alto);
            compare(t.width, 330);
            const elegido = findChild(t, "filas_" + (fila.filas === undefined ? 5 : fila.filas));
            verify(Qt.colorEqual(elegido.color, Tema.violeta));
        }

        function test_vacia() {
            const t = createTemporaryObject(fabricaTabla, raiz, { modelo: modelo() });
            const vacia = findChild(t, "tablaVistaVacia");
            verify(vacia.visible);
            compare(vacia.y, 52);
            compare(t.height, 158);
        }

        function test_piezas() {
            const m = modelo({ filas: piezas() });
            const t = createTemporaryObject(fabricaTabla, raiz, { modelo: m });
            verify(!findChild(t, "tablaVistaVacia").visible);
            const columna = t.children[t.children.length - 2];
            compare(columna.children.length - 1, 3);
            const rechazo = textos(columna.children[1]);
            compare(rechazo[2].text, "#2 rechazo");
            verify(Qt.colorEqual(rechazo[2].color, Tema.rojo));
            compare(rechazo[0].text, "08:01:05");
            verify(!rechazo[0].font.bold);
            const ultima = textos(columna.children[2]);
            verify(ultima[0].font.bold);
            compare(ultima[2].text, "#3 buena");
        }

        function test_porHoras() {
            const m = modelo({ intervalo: "horas", filas: [
                { hora: new Date(2026, 10, 16, 8, 0), agentes: 12, buenas: 10, rechazos: 2, estacion: "E1" }] });
            const t = createTemporaryObject(fabricaTabla, raiz, { modelo: m });
            const columna = t.children[t.children.length - 2];
            const celdas = textos(columna.children[0]);
            compare(celdas[0].text, "08:00");
            compare(celdas[2].text, "10 · 2");
            compare(celdas[3].text, "12");
            verify(!Qt.colorEqual(celdas[2].color, Tema.rojo));
            const encabezados = textos(t.children[t.children.length - 3]);
            compare(encabezados[2].text, "Buenas · rechazos");
            compare(encabezados[3].text, "Agentes");
        }

        function test_selectorYDobleClic() {
            const m = modelo();
            const t = createTemporaryObject(fabricaTabla, raiz, { modelo: m });
            const espia = createTemporaryObject(fabricaEspia, caso, { target: t });
            mouseClick(findChild(t, "filas_7"));
            compare(m.llamadas.filter(l => l[0] === "fijarFilas"), [["fijarFilas", "v1", 7]]);
            mouseDoubleClickSequence(t, 200, 140);
            compare(espia.count, 1);
            compare(espia.signalArguments[0][0], "v1");
        }

        function test_historial() {
            const m = modelo();
            const h = createTemporaryObject(fabricaHistorial, raiz, { modelo: m });
            verify(!h.visible);
            h.abrir("v1");
            verify(h.visible);
            compare(findChild(h, "tituloHistorial").text, "Historial · 0 piezas");
            m.total = 2000000;
            m.version = 1;
            compare(findChild(h, "tituloHistorial").text, "Historial · 2000000 piezas");
            const lista = findChild(h, "listaHistorial");
            tryVerify(() => lista.count === 2000000);
            // Only the rows in view asked for their data.
            const pedidas = m.lecturas.filter(l => l[0] === "filaDe").length;
            verify(pedidas > 0 && pedidas < 60, pedidas);
            mouseClick(findChild(h, "cerrarHistorial"));
            verify(!h.visible);
        }
    }

    Component {
        id: fabricaEspia
        SignalSpy {
            signalName: "historialPedido"
        }
    }
}
