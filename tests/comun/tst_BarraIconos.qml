import QtQuick
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 400
    height: 900

    TestCase {
        id: caso
        name: "BarraIconos"
        when: windowShown

        Component {
            id: fabrica
            BarraIconos {
                height: 600
            }
        }
        SignalSpy {
            id: espia
            signalName: "pulsado"
        }

        function init() {
            failOnWarning(/.?/);
            espia.clear();
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function registros(n, prefijo) {
            const lista = [];
            for (let i = 0; i < n; ++i)
                lista.push({ id: prefijo + i, letra: "I" + i, archivo: "01-tablero", nombre: "Icono " + i });
            return lista;
        }
        function crear(props) {
            const barra = createTemporaryObject(fabrica, lienzo, props);
            espia.target = barra;
            return barra;
        }

        function test_registros_data() {
            return [
                { tag: "completo", r: { id: "a", letra: "A", archivo: "01-tablero", nombre: "A", disponible: false, candado: true },
                  archivo: "01-tablero", disponible: false, candado: true },
                { tag: "sin claves opcionales", r: { id: "a", letra: "A", nombre: "A" }, archivo: "", disponible: true, candado: false },
                { tag: "nulos", r: { id: "a", letra: "A", archivo: null, nombre: "A", disponible: null, candado: null },
                  archivo: "", disponible: true, candado: false },
                { tag: "falso y vacío cuentan", r: { id: "a", letra: "A", archivo: "", nombre: "A", disponible: false, candado: false },
                  archivo: "", disponible: false, candado: false }
            ];
        }
        function test_registros(fila) {
            const barra = crear({ iconos: [fila.r] });
            const b = findChild(barra, "icono_a");
            verify(b);
            compare(b.letra, "A");
            compare(b.archivo, fila.archivo);
            compare(b.disponible, fila.disponible);
            compare(b.candado, fila.candado);
            compare(findChild(b, "candado").visible, fila.candado);
        }

        function test_compacto_data() {
            return [
                { tag: "normal", compacto: false, ancho: 92, lado: 64, margen: 14 },
                { tag: "compacto", compacto: true, ancho: 64, lado: 48, margen: 8 }
            ];
        }
        function test_compacto(fila) {
            const barra = crear({ iconos: registros(2, "s"), iconoActivo: "s1", compacto: fila.compacto });
            compare(barra.implicitWidth, fila.ancho);
            compare(barra.width, fila.ancho);
            const b = findChild(barra, "icono_s1");
            compare(b.width, fila.lado);
            compare(b.mapToItem(barra, 0, 0).x, fila.margen);
            compare(b.mapToItem(barra, 0, 0).y, 12 + fila.lado + 6);
            // The accent bar of the open icon touches the bar's left edge.
            const marca = findChild(b, "barraActiva");
            verify(marca.visible);
            compare(marca.mapToItem(barra, 0, 0).x, 0);
            verify(!findChild(findChild(barra, "icono_s0"), "barraActiva").visible);
        }

        function test_abajo() {
            const barra = crear({ iconos: registros(2, "s"), iconosAbajo: [{ id: "s0", letra: "Cu", nombre: "Cuenta" }],
                                  iconoActivo: "s0" });
            const abajo = findChild(findChild(barra, "iconosAbajo"), "icono_s0");
            verify(!abajo.activo);
            verify(findChild(findChild(barra, "iconosArriba"), "icono_s0").activo);
            // While everything fits, the lower column sits at the bottom.
            compare(abajo.mapToItem(barra, 0, 0).y, 600 - 12 - 64);
            mouseClick(abajo);
            mouseClick(findChild(findChild(barra, "iconosArriba"), "icono_s0"));
            compare(espia.count, 2);
            compare(espia.signalArguments[0][0], "s0");
            compare(espia.signalArguments[0][1], true);
            compare(espia.signalArguments[1][0], "s0");
            compare(espia.signalArguments[1][1], false);
        }

        function test_desborde() {
            const barra = crear({ iconos: registros(9, "s"), iconosAbajo: [{ id: "cuenta", letra: "Cu", nombre: "Cuenta" }],
                                  height: 300 });
            const desplaza = findChild(barra, "desplazaIconos");
            const arriba = 9 * 64 + 8 * 6;
            compare(desplaza.contentHeight, arriba + 64 + 2 * 12 + 6);
            const cuenta = findChild(barra, "icono_cuenta");
            compare(cuenta.mapToItem(desplaza.contentItem, 0, 0).y, 12 + arriba + 6);
            compare(desplaza.contentY, 0);

            // Tabbing onto a square out of view brings it in with 12 px to spare.
            const sexto = findChild(barra, "icono_s5");
            sexto.forceActiveFocus(Qt.TabFocusReason);
            const y = sexto.mapToItem(desplaza.contentItem, 0, 0).y;
            compare(desplaza.contentY, y + 64 + 12 - 300);
            cuenta.forceActiveFocus(Qt.TabFocusReason);
            compare(desplaza.contentY, desplaza.contentHeight - 300);
            // Back to the first square: never above the top.
            findChild(barra, "icono_s0").forceActiveFocus(Qt.TabFocusReason);
            compare(desplaza.contentY, 0);
            // A square already in view moves nothing.
            findChild(barra, "icono_s1").forceActiveFocus(Qt.TabFocusReason);
            compare(desplaza.contentY, 0);
        }

        function test_tema_sin_reconstruir() {
            const barra = crear({ iconos: registros(3, "s") });
            const b = findChild(barra, "icono_s2");
            const imagen = findChild(b, "imagenIcono");
            tryCompare(imagen, "status", Image.Ready);
            Tema.nombre = "blanco";
            compare(findChild(barra, "icono_s2"), b);
            verify(String(imagen.source).indexOf("/fondo-claro/") >= 0);
            tryCompare(imagen, "status", Image.Ready);
            compare(barra.color, Tema.panel);
        }
    }
}
