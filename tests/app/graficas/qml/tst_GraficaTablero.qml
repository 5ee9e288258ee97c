import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1300
    height: 700

    Component {
        id: fabricaDespachador
        GraficaTablero {
            width: 320
            height: 240
        }
    }
    Component {
        id: fabricaModelo
        ModeloGrabador {}
    }
    Component {
        id: fabricaRica
        Text {
            textFormat: Text.RichText
            text: Registros.marcado
        }
    }

    // The drawing's type by the name the fixture gives it.
    readonly property var tipos: ({
        GraficaBarras: GraficaBarras, GraficaTabla: GraficaTabla, GraficaGaleria: GraficaGaleria,
        GraficaMedidor: GraficaMedidor, GraficaTarjeta: GraficaTarjeta, GraficaTexto: GraficaTexto,
        VsmProceso: VsmProceso, VsmInventario: VsmInventario, VsmFabrica: VsmFabrica, VsmControl: VsmControl,
        VsmTransporte: VsmTransporte, VsmLineaTiempo: VsmLineaTiempo
    })

    TestCase {
        id: caso
        name: "GraficaTablero"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function despachador(propiedades) {
            return createTemporaryObject(fabricaDespachador, raiz, propiedades || {});
        }

        function cargada(d) {
            return findChild(d, "graficaCargada");
        }

        // The harness itself: the program's fonts are in, and a text read as
        // markup does reach the refusing network, so a count of 0 below means
        // something.
        function test_entorno() {
            compare(entorno.letras, 7);
            compare(Qt.application.font.family, "Inter");
            const antes = entorno.pedidos;
            // The refusal comes back as the text's failed picture.
            // Once a loaded drawing brings in the controls, the text goes by its
            // native type name.
            ignoreWarning(/QML (Q?Quick)?Text: .*error/);
            createTemporaryObject(fabricaRica, raiz);
            tryVerify(() => entorno.pedidos > antes, 5000, "una imagen en marcado no llegó a la red");
            wait(100);
        }

        function test_registros_data() {
            return Registros.todas();
        }

        function test_registros(fila) {
            const antes = entorno.pedidos;
            const d = despachador({ vista: fila.vista, titulo: "Título <b>del</b> bloque" });
            waitForRendering(d);
            const texto = findChild(d, "mensajeGrafica");
            const item = cargada(d).item;
            compare(d.mensaje, fila.mensaje);
            compare(texto.visible, fila.mensaje !== "");
            if (fila.mensaje !== "") {
                compare(texto.text, fila.mensaje);
                compare(texto.color, fila.esError ? Tema.rojo : Tema.textoTenue);
                compare(d.tipo, "");
            }
            if (fila.carga === "") {
                compare(item, null);
            } else if (fila.carga === "formulaKanban") {
                verify(item);
                compare(item.objectName, "formulaKanban");
                compare(item.text, fila.formula);
                compare(item.color, Tema.texto);
                compare(item.horizontalAlignment, Text.AlignHCenter);
                compare(item.verticalAlignment, Text.AlignVCenter);
                compare(item.wrapMode, Text.WordWrap);
                compare(item.elide, Text.ElideNone);
            } else {
                for (const nombre in raiz.tipos)
                    compare(item instanceof raiz.tipos[nombre], nombre === fila.carga, nombre);
                // Exactly the record and the title, unchanged.
                verify(item.vista === d.vista);
                compare(item.titulo, "Título <b>del</b> bloque");
            }
            if (item) {
                compare([item.x, item.y, item.width, item.height], [0, 0, 320, 240]);
                verify(findChild(d, "formulaKanban") === (fila.carga === "formulaKanban" ? item : null));
            }
            for (const t of Ayuda.textos(d))
                compare(t.textFormat, Text.PlainText, t.objectName + " «" + t.text + "»");
            wait(50);
            compare(entorno.pedidos, antes);
        }

        // Moving from one record to the next: the same kind keeps the drawing,
        // anything else throws it away.
        function test_instancias_data() {
            const R = Registros;
            return [
                { tag: "tabla y tabla: la misma", pasos: [R.tabla, Object.assign({}, R.tabla, { renglones: [] })], iguales: [true] },
                { tag: "tarjeta con otro título", pasos: [R.tarjeta, R.tarjeta], titulos: ["Uno", "Dos"], iguales: [true] },
                { tag: "barras, falta, barras: otra", pasos: [R.barras, { tipo: "barras", falta: "Elige una opción" }, R.barras], iguales: [false, false] },
                { tag: "barras y tabla: otra", pasos: [R.barras, R.tabla], iguales: [false] },
                { tag: "tarjeta, nulo, tarjeta: otra", pasos: [R.tarjeta, null, R.tarjeta], iguales: [false, false] },
                { tag: "texto y un tipo desconocido: nada", pasos: [R.texto, { tipo: "marco" }], iguales: [false] }
            ];
        }

        function test_instancias(fila) {
            const d = despachador({});
            const cargador = cargada(d);
            let anterior = null;
            for (let i = 0; i < fila.pasos.length; ++i) {
                d.vista = fila.pasos[i];
                if (fila.titulos)
                    d.titulo = fila.titulos[i];
                const ahora = cargador.item;
                if (i > 0) {
                    compare(ahora === anterior && ahora !== null, fila.iguales[i - 1], "paso " + i);
                }
                if (ahora) {
                    verify(ahora.vista === fila.pasos[i]);
                    if (fila.titulos)
                        compare(ahora.titulo, fila.titulos[i]);
                }
                anterior = ahora;
            }
            // Never two drawings at once.
            verify(cargador.children.length <= 1);
        }

        // The formula is read straight off the record: leaving the kanban for
        // something that is no record, or for another kind, must throw the
        // formula away without a read of the gone record (any warning fails).
        function test_kanbanSeVa_data() {
            return [
                { tag: "nulo", despues: null },
                { tag: "indefinido", despues: undefined },
                { tag: "un texto suelto", despues: "kanban" },
                { tag: "tabla", despues: Registros.tabla, carga: true },
                { tag: "falta", despues: { tipo: "kanban", falta: "Sin datos" } }
            ];
        }

        function test_kanbanSeVa(fila) {
            const d = despachador({ vista: Registros.kanban });
            compare(cargada(d).item.text, "6 tarjetas × 5 = 30 piezas");
            d.vista = fila.despues;
            const despues = cargada(d).item;
            compare(despues !== null, fila.carga === true);
            if (despues)
                verify(despues.objectName !== "formulaKanban");
            d.vista = Registros.kanban;
            compare(cargada(d).item.text, "6 tarjetas × 5 = 30 piezas");
        }

        // The same record object replaced by an equal one of the same kind, a
        // hundred times: one drawing all along.
        function test_unaCreacion() {
            const d = despachador({ vista: Registros.tarjeta });
            const primera = cargada(d).item;
            for (let i = 0; i < 100; ++i)
                d.vista = { tipo: "tarjeta", texto: String(i), unidad: "pzas" };
            verify(cargada(d).item === primera);
            compare(findChild(primera, "numeroTarjeta").text, "99");
        }

        function test_elegir_data() {
            return [
                { tag: "con modelo y nodo", modelo: true, nodoId: "galeria1", llamadas: [["galeria1", "rojo"]] },
                { tag: "sin modelo", modelo: false, nodoId: "galeria1", llamadas: null },
                { tag: "nodo vacío", modelo: true, nodoId: "", llamadas: [] }
            ];
        }

        function test_elegir(fila) {
            const modelo = fila.modelo ? createTemporaryObject(fabricaModelo, raiz) : null;
            const d = despachador({ vista: Registros.galeria, modelo: modelo, nodoId: fila.nodoId });
            const vistas = [];
            // The model already holds the choice when the signal goes out.
            d.elegida.connect(llave => vistas.push([llave, modelo ? modelo.llamadas.length : -1]));
            const galeria = cargada(d).item;
            verify(galeria instanceof GraficaGaleria);
            galeria.elegida("rojo");
            compare(vistas, [["rojo", fila.llamadas ? fila.llamadas.length : -1]]);
            if (modelo)
                compare(modelo.llamadas, fila.llamadas);
        }

        function test_escala_data() {
            return [
                { tag: "160 × 120", ancho: 160, alto: 120, escala: 1, margen: 12, tam: 18 },
                { tag: "320 × 240", ancho: 320, alto: 240, escala: 1, margen: 12, tam: 18 },
                { tag: "480 × 240", ancho: 480, alto: 240, escala: 1, margen: 12, tam: 18 },
                { tag: "640 × 480", ancho: 640, alto: 480, escala: 1.6, margen: 19, tam: 29 },
                { tag: "800 × 600", ancho: 800, alto: 600, escala: 1.6, margen: 19, tam: 29 },
                { tag: "400 × 300", ancho: 400, alto: 300, escala: 1.25, margen: 15, tam: 23 },
                // A narrow symbol's message keeps the room a wide margin would take.
                { tag: "60 × 273", ancho: 60, alto: 273, escala: 1, margen: 5, tam: 18 },
                { tag: "114 × 273", ancho: 114, alto: 273, escala: 1, margen: 9, tam: 18 }
            ];
        }

        function test_escala(fila) {
            const d = despachador({ width: fila.ancho, height: fila.alto, vista: { tipo: "tarjeta", falta: "Sin datos" } });
            const texto = findChild(d, "mensajeGrafica");
            fuzzyCompare(d.escala, fila.escala, 1e-9);
            compare([texto.x, texto.y, texto.width, texto.height],
                    [fila.margen, fila.margen, fila.ancho - 2 * fila.margen, fila.alto - 2 * fila.margen]);
            compare(texto.font.pixelSize, fila.tam);
            compare(texto.font.family, Tema.letra);
            d.vista = Registros.kanban;
            compare(findChild(d, "formulaKanban").font.pixelSize, fila.tam);
        }

        // A message taller than its area is never cut with "…": it runs past
        // both edges, centred.
        function test_mensajeLargo() {
            const largo = "Falta un dato de un bloque anterior. ".repeat(20);
            const d = despachador({ width: 160, height: 120, vista: { tipo: "barras", falta: largo } });
            const texto = findChild(d, "mensajeGrafica");
            compare(texto.elide, Text.ElideNone);
            compare(texto.wrapMode, Text.WrapAtWordBoundaryOrAnywhere);
            verify(texto.contentHeight > texto.height);
            compare(texto.verticalAlignment, Text.AlignVCenter);
        }

        // A drawing much larger than the block fills exactly the block.
        function test_llena_data() {
            return [
                { tag: "línea de tiempo en 300 × 200", vista: Registros.lineaTiempo, ancho: 300, alto: 200 },
                { tag: "galería en 320 × 240", vista: Registros.galeria, ancho: 320, alto: 240 },
                { tag: "tarjeta en 900 × 500", vista: Registros.tarjeta, ancho: 900, alto: 500 }
            ];
        }

        function test_llena(fila) {
            const d = despachador({ vista: fila.vista, width: fila.ancho, height: fila.alto });
            const item = cargada(d).item;
            compare([item.x, item.y, item.width, item.height], [0, 0, fila.ancho, fila.alto]);
            d.width = 500;
            compare(item.width, 500);
        }

        // The records the dashboard engine itself gives, through the dispatcher.
        function test_extremoAExtremo() {
            const vistaTexto = entorno.vistaDeBloque("texto", { texto: Registros.marcado + "\nsegunda línea" });
            compare(vistaTexto.tipo, "texto");
            const d = despachador({ vista: vistaTexto });
            const item = cargada(d).item;
            verify(item instanceof GraficaTexto);
            compare(findChild(item, "textoGrafica").text, Registros.marcado + "\nsegunda línea");
            const vistaTarjeta = entorno.vistaDeBloque("tarjeta", {});
            d.vista = vistaTarjeta;
            compare(cargada(d).item, null);
            compare(findChild(d, "mensajeGrafica").text, "Falta conectar un valor");
            compare(findChild(d, "mensajeGrafica").color, Tema.textoTenue);
        }
    }
}
