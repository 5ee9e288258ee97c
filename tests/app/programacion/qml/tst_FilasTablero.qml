import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// The calculation and condition rows of the properties panel over the
// model's recording double: each change sends the whole list rebuilt with
// exactly its class's fields, values typed as text stay text and stored
// numbers stay numbers, and a value finished after another block was chosen
// lands in its own block and row.
Item {
    id: raiz
    width: 420
    height: 1400

    component Bloque: Item {
        property string nodoId: ""
        property string tipo: "agrupar"
        property string titulo: ""
        property string categoria: "Datos"
        property bool esMarco: false
        property var params: ({})
        property var vista: ({})
        property string error: ""
        property var listaEntradas: []
        property var listaSalidas: []
    }
    component EditorDePrueba: Item {
        property var bloques: ({})
        property int versionBloques: 0
        readonly property color colorTabla: Tema.cian
        readonly property color colorColumna: Tema.violeta
        readonly property color colorValor: Tema.ambar
        readonly property color colorFlujo: Tema.verde

        function poner(b) {
            bloques[b.nodoId] = b;
            versionBloques++;
        }
    }

    Component {
        id: fabricaModelo
        ModeloTableroPrueba {}
    }
    Component {
        id: fabricaBloque
        Bloque {}
    }
    Component {
        id: fabricaEditor
        EditorDePrueba {}
    }
    Component {
        id: fabricaPanel
        PropiedadesTablero {
            width: 320
            height: raiz.height
        }
    }

    TestCase {
        id: caso
        name: "FilasTablero"
        when: windowShown

        readonly property var defAgregados: ({ id: "agregados", nombre: "Calcular", clase: "agregados",
                                               opciones: ["suma", "conteo", "promedio", "minimo", "maximo", "primero", "ultimo"],
                                               textos: ["Suma", "Conteo", "Promedio", "Mínimo", "Máximo", "Primero", "Último"] })
        readonly property var defCondiciones: ({ id: "condiciones", nombre: "Condiciones", clase: "condiciones",
                                                 opciones: ["=", "≠", ">", "≥", "<", "≤", "contiene", "vacío", "no vacío"] })

        function buscar(item, nombre) {
            if (!item)
                return null;
            if (item.objectName === nombre)
                return item;
            const hijos = item.children || [];
            for (let i = 0; i < hijos.length; ++i) {
                const r = buscar(hijos[i], nombre);
                if (r)
                    return r;
            }
            return null;
        }
        // A block of the given kind holding `valor` as its only parameter,
        // fed by a table with the given columns.
        // `tipos`: the kinds of the arriving columns the model knows.
        function armar(def, valor, columnas, editable, tipos) {
            const m = createTemporaryObject(fabricaModelo, caso);
            m.editable = editable !== false;
            const params = {};
            params[def.id] = valor;
            m.abrirCon(1, [{ nodoId: "b1", tipo: "agrupar", params: params, paramDefs: [def], tiposEntrada: tipos || {} },
                           { nodoId: "b2", tipo: "agrupar", params: {}, paramDefs: [def], tiposEntrada: tipos || {} }]);
            const e = createTemporaryObject(fabricaEditor, raiz);
            const fuente = createTemporaryObject(fabricaBloque, caso, { nodoId: "t", listaSalidas: (columnas || []).map(c => ({ id: "col:" + c })) });
            e.poner(fuente);
            const b = createTemporaryObject(fabricaBloque, caso, { nodoId: "b1", params: params });
            e.poner(b);
            m.cables = [{ de: "t", pinDe: "tabla", a: "b1", pinA: "tabla", tipo: "tabla" },
                        { de: "t", pinDe: "tabla", a: "b2", pinA: "tabla", tipo: "tabla" }];
            const p = createTemporaryObject(fabricaPanel, raiz, { modelo: m, editor: e, bloque: b });
            waitForRendering(p);
            return { m: m, e: e, b: b, p: p };
        }
        function elegirEnCombo(combo, k) {
            combo.popup.open();
            tryCompare(combo.popup, "opened", true);
            const lista = combo.popup.contentItem;
            lista.positionViewAtIndex(k, ListView.Contain);
            waitForRendering(lista);
            mouseClick(lista.itemAtIndex(k));
        }
        function enviado(a) {
            const l = a.m.llamadasA("fijarParam");
            return l.length > 0 ? l[l.length - 1] : null;
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        // Fields other than the class's are not sent, for any row.
        function test_filaCompleta_data() {
            return [
                { tag: "función", accion: "funcion",
                  esperado: [{ columna: "a", funcion: "suma" }, { columna: "", funcion: "promedio" }] },
                { tag: "columna", accion: "columna",
                  esperado: [{ columna: "a", funcion: "suma" }, { columna: "b", funcion: "maximo" }] }
            ];
        }
        function test_filaCompleta(fila) {
            const a = armar(caso.defAgregados, [{ columna: "a", funcion: "suma", extra: 1 }, { columna: 0, funcion: "maximo", orden: 2 }], ["a", "b"]);
            if (fila.accion === "funcion")
                elegirEnCombo(buscar(a.p, "comboFuncionAgregado_1"), 2);
            else
                elegirEnCombo(buscar(a.p, "comboColumnaAgregado_1"), 1);
            compare(enviado(a), ["b1", "agregados", fila.esperado]);
        }

        function test_quitarPrimeraDeTres() {
            const filas = [{ columna: "x", op: "=", valor: 1 }, { columna: "y", op: ">", valor: "2" }, { columna: "z", op: "vacío", valor: "keep" }];
            const a = armar(caso.defCondiciones, filas, ["x", "y", "z"]);
            mouseClick(buscar(a.p, "botonQuitarCondicion_0"));
            compare(enviado(a), ["b1", "condiciones", [{ columna: "y", op: ">", valor: "2" }, { columna: "z", op: "vacío", valor: "keep" }]]);
            const b = armar(caso.defAgregados, [{ columna: "x", funcion: "suma" }, { columna: "y", funcion: "conteo" }, { columna: "z", funcion: "ultimo" }], ["x"]);
            mouseClick(buscar(b.p, "botonQuitarAgregado_0"));
            compare(enviado(b), ["b1", "agregados", [{ columna: "y", funcion: "conteo" }, { columna: "z", funcion: "ultimo" }]]);
        }

        function test_agregar_data() {
            return [
                { tag: "cálculo con columnas", def: "agregados", columnas: ["hora", "piezas"], boton: "botonAgregarCalculo",
                  nueva: { columna: "hora", funcion: "suma" } },
                { tag: "cálculo sin columnas", def: "agregados", columnas: [], boton: "botonAgregarCalculo",
                  nueva: { columna: "", funcion: "suma" } },
                { tag: "condición con columnas", def: "condiciones", columnas: ["hora"], boton: "botonAgregarCondicion",
                  nueva: { columna: "hora", op: "=", valor: "" } },
                { tag: "condición sin columnas", def: "condiciones", columnas: [], boton: "botonAgregarCondicion",
                  nueva: { columna: "", op: "=", valor: "" } }
            ];
        }
        function test_agregar(fila) {
            const def = fila.def === "agregados" ? caso.defAgregados : caso.defCondiciones;
            const a = armar(def, [], fila.columnas);
            compare(buscar(a.p, "pistaColumnas_" + def.id).visible, fila.columnas.length === 0);
            // Only the control of its class carries the button's name.
            verify(!buscar(a.p, fila.def === "agregados" ? "botonAgregarCondicion" : "botonAgregarCalculo"));
            mouseClick(buscar(a.p, fila.boton));
            compare(enviado(a), ["b1", def.id, [fila.nueva]]);
            a.b.params = { agregados: [fila.nueva], condiciones: [fila.nueva] };
            const combo = buscar(a.p, fila.def === "agregados" ? "comboColumnaAgregado_0" : "comboColumnaCondicion_0");
            compare(combo.displayText, fila.columnas.length > 0 ? fila.columnas[0] : "Elegir columna…");
            compare(combo.count, fila.columnas.length);
        }

        // "5" typed goes as text; another row's stored number stays a number.
        function test_valorComoTexto() {
            const a = armar(caso.defCondiciones, [{ columna: "a", op: "=", valor: 7 }, { columna: "b", op: "≥", valor: "" }], ["a", "b"]);
            compare(buscar(a.p, "campoValorCondicion_0").text, "7");
            const campo = buscar(a.p, "campoValorCondicion_1");
            campo.forceActiveFocus();
            keyClick("5");
            keyClick(Qt.Key_Return);
            const l = enviado(a);
            compare(l, ["b1", "condiciones", [{ columna: "a", op: "=", valor: 7 }, { columna: "b", op: "≥", valor: "5" }]]);
            compare(typeof l[2][0].valor, "number");
            compare(typeof l[2][1].valor, "string");
            // Finishing again without a change sends nothing more.
            a.b.params = { condiciones: l[2] };
            keyClick(Qt.Key_Return);
            compare(a.m.llamadasA("fijarParam").length, 1);
        }

        // A value compared with a number column is stored with a point, so
        // the saved dashboard means what was typed; one that reads two ways is
        // refused under the field and nothing is sent. Text columns, "contiene"
        // and columns of unknown kind keep the value as typed.
        function test_valorNumerico_data() {
            const ambiguo = "«2,125» puede leerse como 2125 o como 2.125: escribe 2125 sin la coma, o 2.125 con punto decimal.";
            return [
                { tag: "coma decimal", columna: "n", op: "=", escrito: "2,5", valor: "2.5" },
                { tag: "punto y tres cifras", columna: "n", op: ">", escrito: "2.125", valor: "2.125" },
                { tag: "ceros detrás", columna: "n", op: "≤", escrito: "12.500", valor: "12.500" },
                { tag: "exponente", columna: "n", op: "=", escrito: "1e3", valor: "1000" },
                { tag: "vacío", columna: "n", op: "=", escrito: "", valor: "" },
                { tag: "coma antes de tres cifras", columna: "n", op: "=", escrito: "2,125", aviso: ambiguo },
                { tag: "palabra", columna: "n", op: "≠", escrito: "abc",
                  aviso: "Escribe un número solo con cifras del 0 al 9 y, si lleva decimales, una coma o un punto." },
                { tag: "contiene", columna: "n", op: "contiene", escrito: "2,5", valor: "2,5" },
                { tag: "columna de texto", columna: "t", op: "=", escrito: "2,125", valor: "2,125" },
                { tag: "columna sin tipo", columna: "x", op: "=", escrito: "2,5", valor: "2,5" }
            ];
        }
        function test_valorNumerico(fila) {
            const a = armar(caso.defCondiciones, [{ columna: fila.columna, op: fila.op, valor: "1" }], ["n", "t", "x"], true,
                            { n: "numero", t: "texto" });
            const campo = buscar(a.p, "campoValorCondicion_0");
            const aviso = buscar(a.p, "avisoValorCondicion_0");
            campo.forceActiveFocus();
            campo.selectAll();
            keyClick(Qt.Key_Backspace);
            for (const c of fila.escrito)
                keyClick(c);
            keyClick(Qt.Key_Return);
            if (fila.aviso === undefined) {
                compare(enviado(a), ["b1", "condiciones", [{ columna: fila.columna, op: fila.op, valor: fila.valor }]]);
                verify(!aviso.visible);
                verify(!campo.error);
                // The field shows what was stored once the block has it.
                a.b.params = { condiciones: enviado(a)[2] };
                compare(campo.text, fila.valor);
                return;
            }
            compare(a.m.llamadasA("fijarParam").length, 0);
            verify(aviso.visible);
            compare(aviso.texto, fila.aviso);
            verify(campo.error);
            compare(campo.text, fila.escrito);
            // The refusal in every theme, the theme in use last.
            if (fila.escrito === "2,125") {
                for (const tema of Tema.nombres.filter(t => t !== Tema.nombre).concat([Tema.nombre]))
                    Revision.revisar(caso, revision, Tema, a.p, "condicion_valor_rechazado", tema);
                Tema.nombre = "negro";
                campo.forceActiveFocus();
            }
            keyClick(Qt.Key_Backspace);
            verify(!aviso.visible, "la siguiente tecla quita el aviso");
        }

        // Listed neither by the definition nor by the arriving columns: shown
        // as they are, with no entry chosen.
        function test_noListados() {
            const a = armar(caso.defAgregados, [{ columna: "vieja", funcion: "mediana" }], ["a"]);
            const funcion = buscar(a.p, "comboFuncionAgregado_0");
            compare(funcion.displayText, "mediana");
            compare(funcion.currentIndex, -1);
            compare(buscar(a.p, "comboFuncionAgregado_0").model[0], "Suma");
            const columna = buscar(a.p, "comboColumnaAgregado_0");
            compare(columna.model, ["a", "vieja"]);
            compare(columna.currentIndex, 1);
            compare(columna.displayText, "vieja");
            const b = armar(caso.defCondiciones, [{ columna: "a", op: "entre", valor: "1" }], ["a"]);
            compare(buscar(b.p, "comboOpCondicion_0").displayText, "entre");
            compare(buscar(b.p, "comboOpCondicion_0").currentIndex, -1);
            elegirEnCombo(buscar(b.p, "comboOpCondicion_0"), 1);
            compare(enviado(b), ["b1", "condiciones", [{ columna: "a", op: "≠", valor: "1" }]]);
        }

        // "vacío" and "no vacío" hide the value and keep it.
        function test_vacio() {
            const a = armar(caso.defCondiciones, [{ columna: "a", op: "=", valor: "9" }], ["a"]);
            const campo = buscar(a.p, "campoValorCondicion_0");
            verify(campo.visible);
            elegirEnCombo(buscar(a.p, "comboOpCondicion_0"), 7);
            compare(enviado(a), ["b1", "condiciones", [{ columna: "a", op: "vacío", valor: "9" }]]);
            a.b.params = { condiciones: enviado(a)[2] };
            verify(!campo.visible);
            a.b.params = { condiciones: [{ columna: "a", op: "no vacío", valor: "9" }] };
            verify(!campo.visible);
            a.b.params = { condiciones: [{ columna: "a", op: "=", valor: "9" }] };
            verify(campo.visible);
            compare(campo.text, "9");
        }

        // Typed in the second row of b1, finished once b2 is shown: b1's own
        // rows, read from the model, get it in that row.
        function test_valorTrasCambiarDeBloque() {
            const filas = [{ columna: "a", op: "=", valor: 3 }, { columna: "b", op: "<", valor: "x" }];
            const a = armar(caso.defCondiciones, filas, ["a", "b"]);
            const otro = createTemporaryObject(fabricaBloque, caso, { nodoId: "b2", params: { condiciones: [{ columna: "q", op: "=", valor: "z" }, { columna: "r", op: "=", valor: "w" }] } });
            a.e.poner(otro);
            const campo = buscar(a.p, "campoValorCondicion_1");
            campo.forceActiveFocus();
            campo.selectAll();
            keyClick("4");
            keyClick("2");
            a.p.bloque = otro;
            compare(campo.text, "w");
            keyClick(Qt.Key_Return);
            compare(a.m.llamadasA("fijarParam"), [["b1", "condiciones", [{ columna: "a", op: "=", valor: 3 }, { columna: "b", op: "<", valor: "42" }]]]);
            compare(campo.text, "w");
        }

        function test_soloLectura() {
            const a = armar(caso.defCondiciones, [{ columna: "a", op: "=", valor: "1" }], ["a"], false);
            for (const n of ["comboColumnaCondicion_0", "comboOpCondicion_0", "campoValorCondicion_0", "botonQuitarCondicion_0", "botonAgregarCondicion"])
                verify(!buscar(a.p, n).enabled, n);
            mouseClick(buscar(a.p, "botonAgregarCondicion"));
            compare(a.m.llamadas.length, 0);
        }

        // The condition rows and the calculation rows, one with nothing chosen,
        // in every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const a = armar(caso.defCondiciones, [{ columna: "piezas", op: "≥", valor: "10" }, { columna: "estado", op: "vacío", valor: "" }], ["piezas", "estado"]);
            const b = armar(caso.defAgregados, [{ columna: "piezas", funcion: "suma" }, { columna: "", funcion: "" }], []);
            b.p.visible = false;
            Revision.revisar(caso, revision, Tema, a.p, "filas_condiciones", fila.tema);
            a.p.visible = false;
            b.p.visible = true;
            Revision.revisar(caso, revision, Tema, b.p, "filas_calculos", fila.tema);
        }
    }
}
