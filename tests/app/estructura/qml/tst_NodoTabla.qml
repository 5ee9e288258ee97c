import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The table node: its size, its key marks, the look of a new table, the drag
// that only the handle starts, and its gestures as signals.
Rectangle {
    id: raiz
    width: 760
    height: 420
    color: Tema.panel

    readonly property var columnasMuestra: [
        { nombre: "id", tipo: "integer", pk: true, fk: "scada.linea", nula: false, cambiada: false },
        { nombre: "linea", tipo: "integer", pk: false, fk: "scada.linea", nula: true, cambiada: false },
        { nombre: "nota", tipo: "text", pk: false, fk: "", nula: true, cambiada: true },
        { nombre: "inicio", tipo: "timestamp with time zone", pk: false, fk: "", nula: false, cambiada: false }
    ]

    Component {
        id: fabrica
        NodoTabla {
            x: 60
            y: 60
        }
    }
    SignalSpy {
        id: espiaSoltado
        signalName: "soltado"
    }
    SignalSpy {
        id: espiaDoble
        signalName: "dobleClic"
    }
    SignalSpy {
        id: espiaTabla
        signalName: "menuTabla"
    }
    SignalSpy {
        id: espiaColumna
        signalName: "menuColumna"
    }

    TestCase {
        id: caso
        name: "NodoTabla"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function crear(propiedades: var): var {
            const n = createTemporaryObject(fabrica, raiz, propiedades);
            for (const espia of [espiaSoltado, espiaDoble, espiaTabla, espiaColumna]) {
                espia.clear();
                espia.target = n;
            }
            return n;
        }

        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_altura_data() {
            return [
                { tag: "sin columnas", columnas: [], alto: 34 },
                { tag: "una columna", columnas: [raiz.columnasMuestra[0]], alto: 54 },
                { tag: "cuatro columnas", columnas: raiz.columnasMuestra, alto: 114 }
            ];
        }
        function test_altura(fila) {
            const n = crear({ titulo: "scada.t", columnas: fila.columnas });
            compare(n.width, 200);
            compare(n.height, fila.alto);
            compare(n.radius, Tema.radio);
            compare(n.color, Tema.tarjeta);
        }

        // PK wins over FK; a nullable FK still reads FK; only a plain column
        // reads nulo, and a plain non-null one nothing.
        function test_marcas_data() {
            return [
                { tag: "pk y fk", columna: 0, marca: "PK", color: "ambar", negrita: true },
                { tag: "fk nula", columna: 1, marca: "FK", color: "cian", negrita: true },
                { tag: "nula", columna: 2, marca: "nulo", color: "gris", negrita: false },
                { tag: "ninguna", columna: 3, marca: "", color: "gris", negrita: false }
            ];
        }
        function test_marcas(fila) {
            const n = crear({ titulo: "scada.paro", columnas: raiz.columnasMuestra });
            const c = raiz.columnasMuestra[fila.columna];
            const renglon = findChild(n, "columna_scada.paro_" + c.nombre);
            verify(renglon);
            compare(renglon.y, 28 + fila.columna * 20);
            compare(renglon.height, 20);
            compare(renglon.width, 200);
            // Every text of the card keeps one line per row.
            const marcas = findChild(n, "marcasNodo");
            const nombres = findChild(n, "nombresNodo");
            const tipos = findChild(n, "tiposNodo");
            for (const t of [marcas, nombres, tipos]) {
                compare(t.lineHeightMode, Text.FixedHeight);
                compare(t.lineHeight, 20);
                compare(t.y, nombres.y);
                compare(t.font.pixelSize, Tema.tamLetraIcono);
            }
            verify(nombres.y > 28 && nombres.y < 28 + 20 - nombres.font.pixelSize);
            const marca = marcas.text.split("<br>")[fila.columna];
            compare(marca.replace(/<[^>]*>/g, ""), fila.marca);
            compare(marca.indexOf("<b>") >= 0, fila.negrita);
            if (fila.negrita)
                verify(marca.indexOf(String(Tema[fila.color])) >= 0, marca);
            else
                compare(marcas.color, Tema[fila.color]);
            compare(marcas.horizontalAlignment, Text.AlignRight);
            compare(marcas.x + marcas.width, 200 - Tema.espacio2);
            compare(nombres.x, Tema.espacio2);
            compare(nombres.width, 78);
            compare(tipos.x, 90);
            compare(tipos.width, 64);
            compare(tipos.color, Tema.textoTenue);
            compare(tipos.text.split("\n")[fila.columna], c.tipo.length > 12 ? "timestamp…" : c.tipo);
            compare(nombres.color, Tema.texto);
            // A changed column's name stands apart, in cyan, on its row's line.
            const cambiado = findChild(n, "nombreCambiado_scada.paro_" + c.nombre);
            compare(nombres.text.split("\n")[fila.columna], c.cambiada ? "" : c.nombre);
            compare(!!cambiado, c.cambiada);
            if (cambiado) {
                compare(cambiado.text, c.nombre);
                compare(cambiado.color, Tema.cian);
                compare(cambiado.y, nombres.y + fila.columna * 20);
                compare(cambiado.x, nombres.x);
            }
            compare(renglon.color, c.cambiada ? Qt.rgba(Tema.cian.r, Tema.cian.g, Tema.cian.b, 0.18) : Qt.rgba(0, 0, 0, 0));
        }

        // A card is a few items and one more per column: a plant's diagram
        // holds thousands of them, and every click and frame walks them all.
        function test_pocosItems_data() {
            return [
                { tag: "sin columnas", columnas: 0 },
                { tag: "doce columnas", columnas: 12 },
                { tag: "cuarenta columnas", columnas: 40 }
            ];
        }
        function test_pocosItems(fila) {
            const columnas = [];
            for (let i = 0; i < fila.columnas; ++i)
                columnas.push({ nombre: "c" + i, tipo: "integer", pk: i === 0, fk: i === 1 ? "scada.x" : "", nula: i > 1, cambiada: false });
            const n = crear({ titulo: "scada.ancha", columnas: columnas });
            const contar = item => Array.from(item.children).reduce((suma, hijo) => suma + 1 + contar(hijo), 0);
            verify(contar(n) <= 14 + fila.columnas, "" + contar(n) + " items");
        }

        function test_aspecto_data() {
            return [
                { tag: "normal", nueva: false, atenuada: false, borde: Tema.borde, colorBorde: "gris", encabezado: "gris", texto: "texto", opacidad: 1 },
                { tag: "nueva", nueva: true, atenuada: false, borde: Tema.bordeFuerte, colorBorde: "cian", encabezado: "cian", texto: "fondo", opacidad: 1 },
                { tag: "atenuada", nueva: false, atenuada: true, borde: Tema.borde, colorBorde: "gris", encabezado: "gris", texto: "texto", opacidad: 0.3 }
            ];
        }
        function test_aspecto(fila) {
            const n = crear({ titulo: "scada.linea", columnas: [], nueva: fila.nueva, atenuada: fila.atenuada });
            compare(n.border.width, fila.borde);
            compare(n.border.color, Tema[fila.colorBorde]);
            compare(findChild(n, "bordeNodo").border.width, fila.borde);
            compare(findChild(n, "encabezado_scada.linea").color, Tema[fila.encabezado]);
            const rotulo = findChild(n, "rotulo_scada.linea");
            compare(rotulo.color, Tema[fila.texto]);
            compare(rotulo.font.bold, true);
            compare(rotulo.font.pixelSize, Tema.tamAtajo);
            compare(n.opacity, fila.opacidad);
        }

        // The label shown is the rotulo, else the key; names from the base
        // are never markup, and a long one ends in an ellipsis.
        function test_textosDeLaBase_data() {
            return [
                { tag: "rótulo", titulo: "scada.linea", rotulo: "Líneas", visto: "Líneas" },
                { tag: "sin rótulo", titulo: "scada.linea", rotulo: "", visto: "scada.linea" },
                { tag: "marcado", titulo: "scada.x", rotulo: "<b>x</b><img src=\"http://192.0.2.1/a.png\">",
                  visto: "<b>x</b><img src=\"http://192.0.2.1/a.png\">" }
            ];
        }
        function test_textosDeLaBase(fila) {
            const columnas = [{ nombre: "<i>n</i><img src=\"http://192.0.2.1/b.png\">", tipo: "<u>text</u>", pk: false, fk: "", nula: false, cambiada: false }];
            const n = crear({ titulo: fila.titulo, rotulo: fila.rotulo, columnas: columnas });
            const rotulo = findChild(n, "rotulo_" + fila.titulo);
            compare(rotulo.text, fila.visto);
            compare(rotulo.textFormat, Text.PlainText);
            verify(findChild(n, "columna_" + fila.titulo + "_" + columnas[0].nombre));
            for (const nombre of ["nombresNodo", "tiposNodo"])
                compare(findChild(n, nombre).textFormat, Text.PlainText);
            // Cut to its width, but never read as markup.
            for (const [nombre, entero] of [["nombresNodo", columnas[0].nombre], ["tiposNodo", columnas[0].tipo]]) {
                const visto = findChild(n, nombre).text;
                verify(visto.length > 4 && entero.startsWith(visto.replace(/…$/, "")), visto);
            }
            // The marks are the card's own words: none comes from the base.
            compare(findChild(n, "marcasNodo").text, "");
        }

        function test_elipsis() {
            const largo = "un_nombre_de_columna_muy_largo_que_no_cabe";
            const n = crear({ titulo: "scada.tabla_con_un_nombre_larguisimo_que_no_cabe_en_el_encabezado",
                              columnas: [{ nombre: largo, tipo: "timestamp without time zone", pk: false, fk: "", nula: false, cambiada: false }] });
            const rotulo = findChild(n, "rotulo_" + n.titulo);
            verify(rotulo.truncated);
            verify(findChild(n, "columna_" + n.titulo + "_" + largo));
            const nombre = findChild(n, "nombresNodo");
            const tipo = findChild(n, "tiposNodo");
            verify(nombre.text.endsWith("…"), nombre.text);
            verify(tipo.text.endsWith("…"), tipo.text);
            verify(nombre.text.length > 6, nombre.text);
            verify(nombre.contentWidth <= 78, nombre.contentWidth);
            verify(tipo.contentWidth <= 64, tipo.contentWidth);
            verify(nombre.x + nombre.width < tipo.x);
        }

        function test_agarradera() {
            const n = crear({ titulo: "scada.linea", columnas: raiz.columnasMuestra });
            const a = findChild(n, "agarradera_scada.linea");
            compare(a.width, 44);
            compare(a.height, 12);
            compare(a.x, (200 - 44) / 2);
            compare(a.y, -4);
            compare(a.z, 2);
            const barra = findChild(a, "barraAgarradera");
            compare(barra.width, 30);
            compare(barra.height, 6);
            compare(barra.color, Tema.gris);
            verify(!n.enAgarradera);
        }

        // Only the handle moves the node; the drop is reported once.
        function test_arrastre_data() {
            return [
                { tag: "por la agarradera", desde: "agarradera", mueve: true },
                { tag: "por el encabezado", desde: "encabezado", mueve: false },
                { tag: "por una columna", desde: "columna", mueve: false }
            ];
        }
        function test_arrastre(fila) {
            const n = crear({ titulo: "scada.linea", columnas: raiz.columnasMuestra });
            const origen = fila.desde === "agarradera" ? findChild(n, "agarradera_scada.linea")
                         : fila.desde === "encabezado" ? findChild(n, "encabezado_scada.linea")
                         : findChild(n, "columna_scada.linea_nota");
            const px = origen.width / 2, py = origen.height / 2;
            mousePress(origen, px, py);
            for (let i = 1; i <= 10; ++i)
                mouseMove(origen, px + 12 * i, py + 8 * i);
            if (fila.mueve) {
                verify(n.enAgarradera);
                compare(n.border.color, Tema.cian);
                compare(n.border.width, Tema.bordeFuerte);
            }
            mouseRelease(origen, px + 120, py + 80);
            if (fila.mueve) {
                verify(n.x > 60 + 60, "x " + n.x);
                verify(n.y > 60 + 40, "y " + n.y);
                compare(espiaSoltado.count, 1);
            } else {
                compare(n.x, 60);
                compare(n.y, 60);
                compare(espiaSoltado.count, 0);
            }
            tryCompare(n, "enAgarradera", false);
        }

        function test_gestos() {
            const n = crear({ titulo: "scada.linea", columnas: raiz.columnasMuestra });
            entorno.dobleClic(n, 100, 60);
            compare(espiaDoble.count, 1);
            mouseClick(findChild(n, "encabezado_scada.linea"), 50, 10, Qt.RightButton);
            compare(espiaTabla.count, 1);
            compare(espiaColumna.count, 0);
            mouseClick(findChild(n, "columna_scada.linea_linea"), 50, 10, Qt.RightButton);
            compare(espiaColumna.count, 1);
            compare(espiaColumna.signalArguments[0][0], "linea");
            compare(espiaTabla.count, 1);
            // A single left click is no double click.
            mouseClick(n, 100, 60);
            compare(espiaDoble.count, 1);
            // Anywhere on the node: the header too.
            entorno.dobleClic(findChild(n, "encabezado_scada.linea"), 50, 10);
            compare(espiaDoble.count, 2);
            compare(espiaTabla.count, 1);
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            crear({ titulo: "scada.paro", rotulo: "Paros", columnas: raiz.columnasMuestra });
            createTemporaryObject(fabrica, raiz, { x: 300, titulo: "scada.linea", nueva: true,
                columnas: [{ nombre: "id", tipo: "integer", pk: true, fk: "", nula: false, cambiada: true }] });
            createTemporaryObject(fabrica, raiz, { x: 540, titulo: "pi.vacia", columnas: [] });
            createTemporaryObject(fabrica, raiz, { x: 300, y: 240, titulo: "scada.<b>x</b>", atenuada: true,
                columnas: [{ nombre: "un_nombre_de_columna_muy_largo", tipo: "timestamp with time zone", pk: false, fk: "", nula: true, cambiada: false }] });
            Revision.revisar(caso, revision, Tema, raiz, "nodoTabla", fila.tema);
        }
    }
}
