import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The sheet's tool bar against a stand-in sheet that records what it is asked.
Rectangle {
    id: raiz
    width: 1920
    height: 176
    color: Tema.fondo

    component HojaFalsa: QtObject {
        property string tabla: "scada.maquina"
        property bool hayCambios: false
        property bool soloLectura: false
        property bool guardando: false
        property var pedidos: []
        function agregarRenglon(): void {
            pedidos = pedidos.concat(["agregarRenglon"]);
        }
        function guardar(): bool {
            pedidos = pedidos.concat(["guardar"]);
            return true;
        }
        function deshacer(): void {
            pedidos = pedidos.concat(["deshacer"]);
        }
        function abrir(t: string): bool {
            pedidos = pedidos.concat(["abrir " + t]);
            return true;
        }
    }

    Component {
        id: fabricaHoja
        HojaFalsa {}
    }
    Component {
        id: fabricaEstado
        EstadoEstructura {}
    }
    Component {
        id: fabricaBarra
        HojaHerramientas {
            x: 8
            y: 8
            width: 1184
        }
    }

    // The bar in the office frame's top bar at a plant PC's width (or
    // another), with the right-hand pieces that take their room from it.
    Component {
        id: fabricaMarco
        BarraHerramientas {
            id: marco

            required property EstadoEstructura estado
            required property var hoja

            width: 1280
            nombreProducto: "Ulmavera: Suite"
            version: "1.0"
            herramientas: Component {
                HojaHerramientas {
                    estado: marco.estado
                    hoja: marco.hoja
                    hayLocal: true
                    hayProduccion: true
                    destinoProduccion: "planta.local:5432 · ulmavera"
                }
            }
            derecha: Component {
                Row {
                    spacing: Tema.espacioMinimo
                    BotonAjustes {}
                    BotonHora {}
                }
            }
        }
    }

    TestCase {
        id: caso
        name: "HojaHerramientas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function barra(hoja, extra) {
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const propiedades = { estado: estado, hoja: hoja, hayLocal: true, hayProduccion: true };
            for (const clave in extra ?? {})
                propiedades[clave] = extra[clave];
            return { b: createTemporaryObject(fabricaBarra, raiz, propiedades), estado: estado };
        }
        function habilitados(b) {
            const r = {};
            for (const n of ["renglonHoja", "guardarHoja", "deshacerHoja", "actualizarHoja", "nodosHoja", "vistaHoja"])
                r[n] = findChild(b, n).enabled;
            r.produccion = findChild(b, "baseProduccion").enabled;
            r.local = findChild(b, "baseLocal").enabled;
            return r;
        }

        function test_estados_data() {
            return [
                { tag: "sin hoja", hoja: null,
                  r: { renglonHoja: false, guardarHoja: false, deshacerHoja: false, actualizarHoja: false,
                       nodosHoja: true, vistaHoja: false, produccion: true, local: true } },
                { tag: "sin cambios", hoja: { hayCambios: false },
                  r: { renglonHoja: true, guardarHoja: false, deshacerHoja: false, actualizarHoja: true,
                       nodosHoja: true, vistaHoja: false, produccion: true, local: true } },
                { tag: "con cambios", hoja: { hayCambios: true },
                  r: { renglonHoja: true, guardarHoja: true, deshacerHoja: true, actualizarHoja: false,
                       nodosHoja: true, vistaHoja: false, produccion: false, local: false } },
                { tag: "solo lectura", hoja: { soloLectura: true },
                  r: { renglonHoja: false, guardarHoja: false, deshacerHoja: false, actualizarHoja: true,
                       nodosHoja: true, vistaHoja: false, produccion: true, local: true } },
                { tag: "solo lectura con cambios", hoja: { soloLectura: true, hayCambios: true },
                  r: { renglonHoja: false, guardarHoja: true, deshacerHoja: true, actualizarHoja: false,
                       nodosHoja: true, vistaHoja: false, produccion: false, local: false } },
                // The save runs apart from the window: the bar says so and
                // offers nothing that would touch the rows being written.
                { tag: "guardando", hoja: { hayCambios: true, guardando: true },
                  r: { renglonHoja: false, guardarHoja: false, deshacerHoja: false, actualizarHoja: false,
                       nodosHoja: true, vistaHoja: false, produccion: false, local: false } }
            ];
        }
        function test_estados(fila) {
            const hoja = fila.hoja === null ? null : createTemporaryObject(fabricaHoja, caso, fila.hoja);
            const { b, estado } = barra(hoja);
            compare(JSON.stringify(habilitados(b)), JSON.stringify(fila.r));
            compare(findChild(b, "selectorBaseE").bloqueado, !!hoja && hoja.hayCambios);
            // "Guardar" is filled only while it can be pressed.
            compare(findChild(b, "guardarHoja").lleno, fila.r.guardarHoja);
            compare(findChild(b, "guardarHoja").text, !!hoja && hoja.guardando ? "Guardando…" : "Guardar");
            // "Nodos" always goes back to the diagram.
            mouseClick(findChild(b, "nodosHoja"));
            compare(estado.vista, "nodos");
        }

        // The enabled states follow the model as it changes.
        function test_sigueAlModelo() {
            const hoja = createTemporaryObject(fabricaHoja, caso);
            const { b } = barra(hoja);
            verify(findChild(b, "actualizarHoja").enabled);
            hoja.hayCambios = true;
            verify(!findChild(b, "actualizarHoja").enabled);
            verify(findChild(b, "guardarHoja").enabled);
            verify(!findChild(b, "baseProduccion").enabled);
            hoja.hayCambios = false;
            verify(findChild(b, "baseProduccion").enabled);
        }

        function test_acciones() {
            const hoja = createTemporaryObject(fabricaHoja, caso);
            const { b, estado } = barra(hoja);
            mouseClick(findChild(b, "renglonHoja"));
            mouseClick(findChild(b, "actualizarHoja"));
            hoja.hayCambios = true;
            mouseClick(findChild(b, "guardarHoja"));
            mouseClick(findChild(b, "deshacerHoja"));
            compare(hoja.pedidos, ["agregarRenglon", "abrir scada.maquina", "guardar", "deshacer"]);
            // "Hoja" marks the view and never reacts.
            const vista = findChild(b, "vistaHoja");
            verify(vista.checked);
            mouseClick(vista);
            verify(vista.checked);
            compare(estado.vista, "hoja");
            compare(hoja.pedidos.length, 4);
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const hoja = createTemporaryObject(fabricaHoja, caso);
            barra(hoja, { destinoProduccion: "planta.local:5432 · ulmavera" });
            const conCambios = createTemporaryObject(fabricaHoja, caso, { hayCambios: true });
            const segunda = barra(conCambios, { destinoProduccion: "planta.local:5432 · ulmavera" }).b;
            segunda.y = 64;
            const guardando = createTemporaryObject(fabricaHoja, caso, { hayCambios: true, guardando: true });
            const tercera = barra(guardando, { destinoProduccion: "planta.local:5432 · ulmavera" }).b;
            tercera.y = 120;
            Revision.revisar(caso, revision, Tema, raiz, "hojaHerramientas", fila.tema);
        }

        // At 1280 px "Guardar", "Deshacer" and "Actualizar" show whole without
        // scrolling the bar, with edits pending or not; the base selector's
        // labels take a shorter form there, whole, and read entire on hover,
        // and at 1920 px on screen.
        function test_barra1280_data() {
            const filas = [];
            for (const ancho of [1280, 1920]) {
                for (const fila of Revision.filasDeTemas(Tema)) {
                    for (const cambios of [false, true])
                        filas.push({ tag: ancho + " " + fila.tema + (cambios ? " con cambios" : ""), tema: fila.tema,
                                     cambios: cambios, ancho: ancho });
                }
            }
            return filas;
        }
        function test_barra1280(fila) {
            const hoja = createTemporaryObject(fabricaHoja, caso, { hayCambios: fila.cambios });
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const m = createTemporaryObject(fabricaMarco, raiz, { estado: estado, hoja: hoja, width: fila.ancho });
            verify(m.itemHerramientas);
            Revision.revisar(caso, revision, Tema, m, "hojaHerramientas_" + fila.ancho + (fila.cambios ? "_cambios" : ""),
                             fila.tema, { principales: ["guardarHoja", "deshacerHoja", "actualizarHoja"],
                                          esenciales: ["textoBase*"] });
            for (const [boton, entero, corto] of [["Local", "Laboratorio · base local", "Laboratorio"],
                                                  ["Produccion", "Producción · servidor (planta.local:5432 · ulmavera)",
                                                   "Producción"]])
                Revision.formaOAlPasar(caso, findChild(m, "base" + boton), findChild(m, "textoBase" + boton),
                                       findChild(m, "enteroBase" + boton), entero, corto);
            // The whole label over the window, where the bar leaves it.
            if (findChild(m, "enteroBaseProduccion").visible)
                Revision.revisar(caso, revision, Tema, raiz.parent, "hojaHerramientas_" + fila.ancho + "_entero"
                                 + (fila.cambios ? "_cambios" : ""), fila.tema);
            mouseMove(raiz, 1, raiz.height - 1);
        }
    }
}
