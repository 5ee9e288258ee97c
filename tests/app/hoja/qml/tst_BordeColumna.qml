import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The column grip against a stand-in view that records the widths it is
// given, with a stand-in sheet and with a real one on the test server.
Rectangle {
    id: raiz
    width: 400
    height: 100
    color: Tema.fondo

    component VistaFalsa: Item {
        property var anchos: ({})
        property int maquetados: 0
        function columnWidth(c: int): real {
            return anchos[c] ?? 100;
        }
        function setColumnWidth(c: int, w: real): void {
            const copia = Object.assign({}, anchos);
            copia[c] = w;
            anchos = copia;
        }
        function forceLayout(): void {
            ++maquetados;
        }
    }
    component HojaFalsa: QtObject {
        property int ancho: 230
        property var pedidos: []
        function anchoTexto(c: int, fuente: font): int {
            pedidos = pedidos.concat([{ columna: c, familia: fuente.family, tam: fuente.pixelSize }]);
            return ancho;
        }
    }

    Component {
        id: fabricaVista
        VistaFalsa {}
    }
    Component {
        id: fabricaHoja
        HojaFalsa {}
    }
    Component {
        id: fabricaEncabezado
        Rectangle {
            id: encabezado
            property alias borde: grip
            required property var vista
            required property var modelo
            x: 20
            y: 20
            width: 100
            height: 32
            color: Tema.panel2
            BordeColumna {
                id: grip
                tabla: encabezado.vista
                columna: 2
                hoja: encabezado.modelo
            }
        }
    }

    TestCase {
        id: caso
        name: "BordeColumna"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function armar(hoja) {
            const vista = createTemporaryObject(fabricaVista, caso);
            const modelo = hoja === undefined ? createTemporaryObject(fabricaHoja, caso) : hoja;
            const e = createTemporaryObject(fabricaEncabezado, raiz, { vista: vista, modelo: modelo });
            return { b: e.borde, vista: vista, modelo: modelo };
        }

        function test_geometria() {
            const { b } = armar();
            compare(b.objectName, "bordeColumna_2");
            compare(b.width, 8);
            compare(b.x, 92);
            compare(b.height, 32);
            compare(b.anchoMinimo, 40);
        }

        function test_arrastre_data() {
            return [
                { tag: "a la derecha", dx: 60, ancho: 160 },
                { tag: "poco a la izquierda", dx: -30, ancho: 70 },
                { tag: "muy a la izquierda", dx: -90, ancho: 40 }
            ];
        }
        function test_arrastre(fila) {
            const { b, vista } = armar();
            mousePress(b, 4, 16);
            for (let i = 1; i <= 10; ++i)
                mouseMove(b, 4 + fila.dx * i / 10, 16);
            mouseRelease(b, 4 + fila.dx, 16);
            compare(b.anchoInicio, 100);
            compare(vista.anchos[2], fila.ancho);
            verify(vista.maquetados > 0);
            // The grip itself stays where it is.
            compare(b.x, 92);
        }

        function test_dosToques() {
            const { b, vista, modelo } = armar();
            mouseClick(b, 4, 16);
            verify(b.ultimoToque > 0);
            compare(modelo.pedidos.length, 0);
            mouseClick(b, 4, 16);
            compare(b.ultimoToque, 0);
            compare(modelo.pedidos.length, 1);
            compare(modelo.pedidos[0].columna, 2);
            compare(modelo.pedidos[0].tam, Tema.tamAtajo);
            compare(modelo.pedidos[0].familia, Qt.application.font.family);
            compare(vista.anchos[2], 230);
            compare(vista.maquetados, 1);
        }

        // Taps further apart than the platform's interval only arm the next.
        function test_toquesLentos() {
            const { b, vista, modelo } = armar();
            b.ultimoToque = Date.now() - Application.styleHints.mouseDoubleClickInterval - 200;
            const antes = Date.now();
            mouseClick(b, 4, 16);
            verify(b.ultimoToque >= antes);
            compare(modelo.pedidos.length, 0);
            compare(vista.anchos[2], undefined);
        }

        function test_tercerToque() {
            const { b, modelo } = armar();
            b.tocar(1000);
            b.tocar(1100);
            compare(modelo.pedidos.length, 1);
            b.tocar(1200);
            compare(modelo.pedidos.length, 1);
            compare(b.ultimoToque, 1200);
            b.tocar(1300);
            compare(modelo.pedidos.length, 2);
        }

        function test_sinHoja() {
            const { b, vista } = armar(null);
            b.ajustar();
            b.tocar(1000);
            b.tocar(1100);
            compare(vista.maquetados, 0);
        }

        function test_ajusteNegativo() {
            const { b, vista } = armar();
            b.hoja.ancho = -1;
            b.ajustar();
            compare(vista.anchos[2], undefined);
            compare(vista.maquetados, 0);
        }

        // The real model keeps the fit within 40 and 600 and answers -1 for a
        // column it lacks.
        function test_ajusteReal_data() {
            return [
                { tag: "corta", columna: 0, ancho: 40 },
                { tag: "larga", columna: 2, ancho: 600 },
                { tag: "fuera", columna: 9, ancho: undefined }
            ];
        }
        function test_ajusteReal(fila) {
            const hoja = entorno.hojaReal("prueba.anchos");
            verify(hoja !== null, entorno.error);
            const { b, vista } = armar(hoja);
            b.columna = fila.columna;
            b.ajustar();
            compare(vista.anchos[fila.columna], fila.ancho);
        }
    }
}
