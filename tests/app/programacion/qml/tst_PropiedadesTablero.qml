import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/entradasNumeros.js" as Entradas
import "../../../apoyo/revision.js" as Revision

// The properties panel and its parameter controls over the model's recording
// double, with small stand-ins for the canvas items and the editor: what it
// offers, what each control sends, the edit memory across a change of the
// chosen block, and nothing sent while the model cannot edit.
Item {
    id: raiz
    width: 420
    height: 1400

    // What the panel reads of a canvas block.
    component Bloque: Item {
        property string nodoId: ""
        property string tipo: "tabla"
        property string titulo: ""
        property string categoria: "Datos"
        property bool esMarco: false
        property var params: ({})
        property var vista: ({})
        property string error: ""
        property var listaEntradas: []
        property var listaSalidas: []
    }
    // What the panel reads of the editor.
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
        name: "PropiedadesTablero"
        when: windowShown

        readonly property var defsTabla: [
            { id: "tabla", nombre: "Tabla", clase: "tabla" },
            { id: "periodo", nombre: "Periodo", clase: "opcion", opciones: ["todo", "rango", "ultimas", "ultimas_datos"],
              textos: ["Todo", "Entre dos fechas", "Últimas horas", "Últimas horas de los datos"],
              ayudas: ["", null, "", "Cuenta desde el dato más nuevo, no desde la hora actual."] },
            { id: "desde", nombre: "Desde", clase: "texto", segun: "periodo", cuando: ["rango"] },
            { id: "hasta", nombre: "Hasta", clase: "texto", segun: "periodo", cuando: ["rango"] },
            { id: "horas", nombre: "Horas", clase: "numero", segun: "periodo", cuando: ["ultimas", "ultimas_datos"] },
            { id: "estilo", nombre: "Formatos", clase: "formatos" },
            { id: "raro", nombre: "Algo nuevo", clase: "desconocida" }
        ]
        readonly property var defsAgrupar: [
            { id: "por", nombre: "Agrupar por", clase: "columnas" },
            { id: "col", nombre: "Columna", clase: "columna" }
        ]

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
        function todos(item, prefijo, lista) {
            lista = lista || [];
            if (!item)
                return lista;
            if (String(item.objectName).startsWith(prefijo))
                lista.push(item);
            const hijos = item.children || [];
            for (let i = 0; i < hijos.length; ++i)
                todos(hijos[i], prefijo, lista);
            return lista;
        }

        // A model with the given rows open, an editor, and a panel on them.
        function armar(filas, editable) {
            const m = createTemporaryObject(fabricaModelo, caso);
            m.editable = editable !== false;
            m.abrirCon(1, filas);
            const e = createTemporaryObject(fabricaEditor, raiz);
            const p = createTemporaryObject(fabricaPanel, raiz, { modelo: m, editor: e });
            return { m: m, e: e, p: p };
        }
        function bloque(e, datos) {
            const b = createTemporaryObject(fabricaBloque, caso, datos);
            e.poner(b);
            return b;
        }
        function tablaAbierta(editable) {
            const a = armar([{ nodoId: "tabla_1", tipo: "tabla", paramDefs: caso.defsTabla },
                             { nodoId: "tabla_2", tipo: "tabla", paramDefs: caso.defsTabla }], editable);
            a.b1 = bloque(a.e, { nodoId: "tabla_1", titulo: "Lecturas", params: { periodo: "todo", desde: "ayer", horas: 8, estilo: { a: 1 } } });
            a.b2 = bloque(a.e, { nodoId: "tabla_2", titulo: "Paros", params: { periodo: "rango", desde: "lunes", horas: 4 } });
            a.p.bloque = a.b1;
            waitForRendering(a.p);
            return a;
        }
        function escribir(campo, texto) {
            campo.forceActiveFocus();
            campo.selectAll();
            if (texto === "")
                keyClick(Qt.Key_Backspace);
            for (const c of texto)
                keyClick(c);
        }
        function elegirEnCombo(combo, k) {
            combo.popup.open();
            tryCompare(combo.popup, "opened", true);
            const lista = combo.popup.contentItem;
            lista.positionViewAtIndex(k, ListView.Contain);
            waitForRendering(lista);
            const d = lista.itemAtIndex(k);
            verify(d);
            mouseClick(d);
            return d;
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_ayudaSinBloque() {
            const a = armar([]);
            verify(buscar(a.p, "ayudaPropiedades").visible);
            verify(!buscar(a.p, "bloquePropiedades").visible);
            const b = bloque(a.e, { nodoId: "x" });
            a.p.bloque = b;
            verify(!buscar(a.p, "ayudaPropiedades").visible);
            compare(a.p.nombreTipo, "Tabla");
            b.tipo = "desconocido";
            compare(a.p.nombreTipo, "desconocido");
        }

        function test_opcionesTabla_data() {
            return [
                { tag: "sin tablas", tablas: [], esperadas: [] },
                { tag: "sin estaciones", tablas: [{ nombre: "scada.a" }, { nombre: "scada.b", estacion: "" }],
                  esperadas: [["scada.a", "scada.a", false], ["scada.b", "scada.b", false]] },
                { tag: "solo estaciones", tablas: [{ nombre: "pi.e1", estacion: "Prensa" }, { nombre: "pi.e2", estacion: "Horno" }],
                  esperadas: [["Estaciones", "", true], ["Prensa · pi.e1", "pi.e1", false], ["Horno · pi.e2", "pi.e2", false]] },
                { tag: "mezcladas", tablas: [{ nombre: "scada.a", estacion: null }, { nombre: "pi.e1", estacion: "Prensa" }],
                  esperadas: [["Estaciones", "", true], ["Prensa · pi.e1", "pi.e1", false], ["Otras tablas", "", true],
                              ["scada.a", "scada.a", false]] }
            ];
        }
        function test_opcionesTabla(fila) {
            const a = armar([]);
            a.m.tablas = fila.tablas;
            compare(a.p.opcionesTabla.map(e => [e.texto, e.valor, e.cabecera]), fila.esperadas);
        }

        // A header cannot be chosen; a station's table is stored by its bare
        // name, and the closed box shows that name.
        function test_elegirTabla() {
            const a = tablaAbierta();
            a.m.tablas = [{ nombre: "pi.e1", estacion: "Prensa" }, { nombre: "scada.a" }];
            const combo = buscar(a.p, "comboParam_tabla");
            compare(combo.displayText, "Elegir…");
            compare(combo.currentIndex, -1);
            const cabecera = elegirEnCombo(combo, 0);
            verify(!cabecera.enabled);
            compare(a.m.llamadasA("fijarParam").length, 0);
            combo.popup.close();
            elegirEnCombo(combo, 1);
            compare(a.m.llamadasA("fijarParam"), [["tabla_1", "tabla", "pi.e1"]]);
            a.b1.params = Object.assign({}, a.b1.params, { tabla: "pi.e1" });
            compare(combo.displayText, "pi.e1");
            compare(combo.currentIndex, 1);
        }

        // Names from the database are text, never markup: nothing is fetched.
        function test_nombresComoTexto() {
            const raro = "<b>x</b><img src=\"http://127.0.0.1:9/x\">";
            const a = armar([{ nodoId: "agrupar_1", tipo: "agrupar", paramDefs: caso.defsAgrupar },
                             { nodoId: "tabla_9", tipo: "tabla", paramDefs: caso.defsTabla }]);
            a.m.tablas = [{ nombre: raro, estacion: raro }];
            const fuente = bloque(a.e, { nodoId: raro, titulo: raro, listaSalidas: [{ id: "col:" + raro, nombre: raro }] });
            const b = bloque(a.e, { nodoId: "agrupar_1", tipo: "agrupar", titulo: raro,
                                     listaEntradas: [{ id: "datos", nombre: "Datos", tipo: "tabla" }], params: { col: raro } });
            a.m.cables = [{ de: raro, pinDe: "col:" + raro, a: "agrupar_1", pinA: "datos", tipo: "tabla" }];
            a.p.bloque = b;
            waitForRendering(a.p);
            const conexion = buscar(a.p, "conexionEntrada_datos");
            compare(conexion.textFormat, Text.PlainText);
            compare(conexion.text, "Datos: " + raro + " → " + raro);
            const casilla = buscar(a.p, "columna_por_" + raro);
            verify(casilla);
            compare(casilla.contentItem.textFormat, Text.PlainText);
            compare(buscar(a.p, "campoTituloBloque").text, raro);
            // The table chooser's own delegate.
            a.p.bloque = bloque(a.e, { nodoId: "tabla_9", params: {} });
            waitForRendering(a.p);
            const combo = buscar(a.p, "comboParam_tabla");
            const d = elegirEnCombo(combo, 1);
            compare(d.contentItem.textFormat, Text.PlainText);
            compare(d.contentItem.text, raro + " · " + raro);
            compare(d.Accessible.name, raro + " · " + raro);
            const cab = combo.popup.contentItem.itemAtIndex(0);
            compare(cab.contentItem.textFormat, Text.PlainText);
            compare(a.m.llamadasA("fijarParam"), [["tabla_9", "tabla", raro]]);
        }

        // Every col: output of each source, once, in line order; a source
        // without an item, and a line of another kind, give nothing.
        function test_columnas() {
            const a = armar([{ nodoId: "combinar_1", tipo: "combinar" }]);
            bloque(a.e, { nodoId: "t1", titulo: "A", listaSalidas: [{ id: "tabla", nombre: "Tabla" }, { id: "col:hora", nombre: "hora" }, { id: "col:piezas", nombre: "piezas" }] });
            bloque(a.e, { nodoId: "t2", titulo: "B", listaSalidas: [{ id: "col:piezas", nombre: "piezas" }, { id: "col:estado", nombre: "estado" }] });
            const b = bloque(a.e, { nodoId: "combinar_1", tipo: "combinar" });
            a.m.cables = [{ de: "t2", pinDe: "tabla", a: "combinar_1", pinA: "a", tipo: "tabla" },
                          { de: "t1", pinDe: "col:hora", a: "combinar_1", pinA: "b", tipo: "tabla" },
                          { de: "t1", pinDe: "tabla", a: "combinar_1", pinA: "c", tipo: "tabla" },
                          { de: "fantasma", pinDe: "tabla", a: "combinar_1", pinA: "d", tipo: "tabla" },
                          { de: "t1", pinDe: "col:hora", a: "combinar_1", pinA: "e", tipo: "columna" },
                          { de: "t1", pinDe: "tabla", a: "otro", pinA: "a", tipo: "tabla" }];
            compare(a.p.columnas, []);
            a.p.bloque = b;
            compare(a.p.columnas, ["piezas", "estado", "hora"]);
            // Follows the registrations and the source's pins.
            a.e.bloques["fantasma"] = createTemporaryObject(fabricaBloque, caso, { nodoId: "fantasma", listaSalidas: [{ id: "col:turno" }] });
            a.e.versionBloques++;
            compare(a.p.columnas, ["piezas", "estado", "hora", "turno"]);
            a.e.bloques["t2"].listaSalidas = [];
            compare(a.p.columnas, ["hora", "piezas", "turno"]);
        }

        function test_textoConexiones() {
            const a = armar([{ nodoId: "n", tipo: "barras" }]);
            bloque(a.e, { nodoId: "t1", titulo: "Lecturas", listaSalidas: [{ id: "col:piezas", nombre: "piezas" }] });
            bloque(a.e, { nodoId: "t2", titulo: "Paros", listaSalidas: [] });
            const b = bloque(a.e, { nodoId: "n", tipo: "barras", listaEntradas: [{ id: "y", nombre: "Valores", tipo: "columna", varias: true },
                                                                                    { id: "x", nombre: "Etiquetas", tipo: "columna" }] });
            a.m.cables = [{ de: "t1", pinDe: "col:piezas", a: "n", pinA: "y", tipo: "columna" },
                          { de: "t2", pinDe: "col:minutos", a: "n", pinA: "y", tipo: "columna" },
                          { de: "fuera", pinDe: "col:z", a: "n", pinA: "y", tipo: "columna" }];
            a.p.bloque = b;
            waitForRendering(a.p);
            compare(buscar(a.p, "conexionEntrada_y").text,
                    "Valores: Lecturas → piezas, Paros → col:minutos, fuera → col:z");
            compare(buscar(a.p, "conexionEntrada_y").color, Tema.texto);
            verify(buscar(a.p, "botonQuitarLinea_y").visible);
            compare(buscar(a.p, "conexionEntrada_x").text, "Etiquetas: sin conectar");
            compare(buscar(a.p, "conexionEntrada_x").color, Tema.textoTenue);
            verify(!buscar(a.p, "botonQuitarLinea_x").visible);
            mouseClick(buscar(a.p, "botonQuitarLinea_y"));
            compare(a.m.llamadasA("desconectar"), [["n", "y"]]);
            mouseClick(buscar(a.p, "botonBorrarBloque"));
            compare(a.m.llamadasA("borrar"), [["n"]]);
        }

        function test_marco() {
            const a = armar([{ nodoId: "marco_1", tipo: "marco" }]);
            a.p.bloque = bloque(a.e, { nodoId: "marco_1", tipo: "marco", categoria: "Página", esMarco: true, titulo: "Resumen" });
            waitForRendering(a.p);
            compare(buscar(a.p, "tipoBloqueElegido").text, "Marco");
            compare(buscar(a.p, "tipoBloqueElegido").color, Tema.colorCategoria("Página"));
            const textos = todos(a.p, "").filter(i => i.visible && i.text !== undefined).map(i => String(i.text));
            verify(textos.indexOf("Nombre de la página") >= 0);
            verify(textos.indexOf("Entradas") < 0);
            verify(buscar(a.p, "botonBorrarBloque").visible);
        }

        // Trimmed; a blank title and an unchanged one are not sent.
        function test_titulo_data() {
            return [
                { tag: "con blancos", escrito: "  Piezas  ", enviado: [["tabla_1", "Piezas"]] },
                { tag: "solo blancos", escrito: "   ", enviado: [] },
                { tag: "igual", escrito: "Lecturas", enviado: [] },
                { tag: "vacío", escrito: "", enviado: [] }
            ];
        }
        function test_titulo(fila) {
            const a = tablaAbierta();
            const campo = buscar(a.p, "campoTituloBloque");
            escribir(campo, fila.escrito);
            keyClick(Qt.Key_Return);
            compare(a.m.llamadasA("renombrar"), fila.enviado);
        }

        // Typed for one block, finished after another was chosen: the text
        // goes to the first, and the field shows the second's value.
        function test_memoriaTitulo() {
            const a = tablaAbierta();
            const campo = buscar(a.p, "campoTituloBloque");
            escribir(campo, "Nuevo");
            a.p.bloque = a.b2;
            compare(campo.text, "Paros");
            campo.focus = false;
            compare(a.m.llamadasA("renombrar"), [["tabla_1", "Nuevo"]]);
            compare(campo.text, "Paros");
            a.b2.titulo = "Paros 2";
            compare(campo.text, "Paros 2");
        }
        function test_memoriaTexto() {
            const a = tablaAbierta();
            a.b1.params = { periodo: "rango", desde: "ayer" };
            const campo = buscar(a.p, "campoParam_desde");
            verify(campo.visible);
            escribir(campo, " hoy ");
            a.p.bloque = a.b2;
            compare(campo.text, "lunes");
            keyClick(Qt.Key_Return);
            compare(a.m.llamadasA("fijarParam"), [["tabla_1", "desde", " hoy "]]);
            compare(campo.text, "lunes");
            // Finished again with nothing typed: the shown block's value is
            // already stored.
            keyClick(Qt.Key_Return);
            compare(a.m.llamadasA("fijarParam").length, 1);
            escribir(campo, "");
            keyClick(Qt.Key_Return);
            compare(a.m.llamadasA("fijarParam")[1], ["tabla_2", "desde", ""]);
        }

        // Tabla's Desde and Hasta only with "rango", Horas with the hour
        // periods; a hidden parameter keeps its value.
        function test_seUsa_data() {
            return [
                { tag: "todo", periodo: "todo", vistos: [] },
                { tag: "rango", periodo: "rango", vistos: ["desde", "hasta"] },
                { tag: "ultimas", periodo: "ultimas", vistos: ["horas"] },
                { tag: "ultimas_datos", periodo: "ultimas_datos", vistos: ["horas"] },
                { tag: "sin periodo", periodo: undefined, vistos: [] }
            ];
        }
        function test_seUsa(fila) {
            const a = tablaAbierta();
            a.b1.params = { periodo: fila.periodo, desde: "ayer", horas: 8 };
            for (const id of ["desde", "hasta", "horas"])
                compare(buscar(a.p, "param_" + id).visible, fila.vistos.indexOf(id) >= 0, id);
            verify(buscar(a.p, "param_tabla").visible);
            verify(buscar(a.p, "param_periodo").visible);
            // Formatos shows nothing, not even its label; an unknown class only its label.
            verify(!buscar(a.p, "param_estilo").visible);
            verify(buscar(a.p, "param_raro").visible);
            verify(!buscar(a.p, "comboParam_raro"));
            compare(a.m.llamadasA("fijarParam").length, 0);
        }

        // The refusal, checked in every theme.
        // The theme in use goes last: a screen drawn again in it unchanged
        // gives no new frame to wait for.
        function revisarEnTemas(item, nombre) {
            for (const tema of Tema.nombres.filter(t => t !== Tema.nombre).concat([Tema.nombre]))
                Revision.revisar(caso, revision, Tema, item, nombre, tema);
            Tema.nombre = "negro";
        }

        function test_numero_data() {
            const cifras = "Escribe un número solo con cifras del 0 al 9 y, si lleva decimales, una coma o un punto.";
            return [
                { tag: "coma", escrito: "1,5", enviado: [1.5] },
                { tag: "punto", escrito: "-2.25", enviado: [-2.25] },
                { tag: "solo menos", escrito: "-", enviado: [], aviso: cifras },
                { tag: "solo punto", escrito: ".", enviado: [], aviso: cifras },
                { tag: "sola coma", escrito: ",", enviado: [], aviso: cifras },
                { tag: "vacío", escrito: "", enviado: [] },
                { tag: "el guardado", escrito: "8", enviado: [] },
                { tag: "letras rechazadas", escrito: "1a2", enviado: [12] },
                { tag: "400 dígitos", escrito: "9".repeat(400), enviado: [], aviso: "El número tiene demasiadas cifras." },
                { tag: "coma de miles", escrito: "1,000", enviado: [],
                  aviso: "«1,000» puede leerse como 1000 o como 1.000: escribe 1000 sin la coma, o 1.000 con punto decimal." },
                { tag: "coma antes de tres cifras", escrito: "2,125", enviado: [],
                  aviso: "«2,125» puede leerse como 2125 o como 2.125: escribe 2125 sin la coma, o 2.125 con punto decimal." },
                { tag: "punto y tres ceros", escrito: "1.000", enviado: [1] },
                { tag: "dos y un octavo", escrito: "2.125", enviado: [2.125] },
                { tag: "doce y medio con ceros", escrito: "12.500", enviado: [12.5] },
                { tag: "uno y medio con ceros", escrito: "1.500", enviado: [1.5] },
                { tag: "pi con tres decimales", escrito: "3.142", enviado: [3.142] },
                { tag: "cero coma cinco", escrito: "0,500", enviado: [0.5] },
                { tag: "menos cero", escrito: "-0", enviado: [0] },
                { tag: "mil sin separar", escrito: "1000", enviado: [1000] }
            ];
        }
        function test_numero(fila) {
            const a = tablaAbierta();
            a.b1.params = { periodo: "ultimas", horas: 8 };
            const campo = buscar(a.p, "campoParam_horas");
            escribir(campo, fila.escrito);
            keyClick(Qt.Key_Return);
            compare(a.m.llamadasA("fijarParam").map(l => l[2]), fila.enviado);
            for (const l of a.m.llamadasA("fijarParam")) {
                compare(typeof l[2], "number");
                verify(1 / l[2] !== -Infinity, "sin cero negativo");
            }
            const aviso = buscar(a.p, "avisoParam_horas");
            compare(aviso.visible, fila.aviso !== undefined);
            compare(campo.error, fila.aviso !== undefined);
            if (fila.aviso !== undefined) {
                compare(aviso.texto, fila.aviso);
                if (fila.escrito === "1,000")
                    revisarEnTemas(a.p, "parametro_tablero_rechazado");
                keyClick(Qt.Key_Backspace);
                verify(!aviso.visible, "la siguiente tecla quita el aviso");
            }
        }

        // The shared table of typed numbers, as a paste would leave it: the
        // model gets exactly the number the text means, or nothing.
        function test_numeroPegado_data() {
            return Entradas.entradas.map(t => ({ tag: "«" + t + "»", texto: t }));
        }
        function test_numeroPegado(fila) {
            const a = tablaAbierta();
            a.b1.params = { periodo: "ultimas", horas: 8 };
            const campo = buscar(a.p, "campoParam_horas");
            campo.forceActiveFocus();
            campo.text = fila.texto;
            keyClick(Qt.Key_Return);
            const lectura = Numeros.decimal(fila.texto, -Infinity, Infinity);
            const enviado = campo.acceptableInput && lectura.estado === "valido" && fila.texto !== "8"
                ? [lectura.valor] : [];
            compare(a.m.llamadasA("fijarParam").map(l => l[2]), enviado);
        }

        // The id is stored; the text and the chosen entry's help are shown.
        function test_opcion() {
            const a = tablaAbierta();
            const combo = buscar(a.p, "comboParam_periodo");
            const ayuda = buscar(a.p, "ayudaOpcion_periodo");
            compare(combo.displayText, "Todo");
            compare(combo.currentIndex, 0);
            verify(!ayuda.visible);
            elegirEnCombo(combo, 3);
            compare(a.m.llamadasA("fijarParam"), [["tabla_1", "periodo", "ultimas_datos"]]);
            compare(combo.currentIndex, 0);
            a.b1.params = { periodo: "ultimas_datos" };
            compare(combo.displayText, "Últimas horas de los datos");
            verify(ayuda.visible);
            compare(ayuda.text, "Cuenta desde el dato más nuevo, no desde la hora actual.");
            a.b1.params = { periodo: "rango" };
            verify(!ayuda.visible);
            // Exactly one combo box per parameter carries its name.
            compare(todos(a.p, "comboParam_periodo").length, 1);
            compare(todos(a.p, "comboParam_tabla").length, 1);
        }

        function test_columnasMarcadas() {
            const a = armar([{ nodoId: "agrupar_1", tipo: "agrupar", paramDefs: caso.defsAgrupar }]);
            bloque(a.e, { nodoId: "t1", listaSalidas: [{ id: "col:A" }, { id: "col:B" }] });
            const b = bloque(a.e, { nodoId: "agrupar_1", tipo: "agrupar", params: { por: [] } });
            a.m.cables = [{ de: "t1", pinDe: "tabla", a: "agrupar_1", pinA: "datos", tipo: "tabla" }];
            a.p.bloque = b;
            waitForRendering(a.p);
            mouseClick(buscar(a.p, "columna_por_B"));
            compare(a.m.llamadasA("fijarParam")[0][2], ["B"]);
            verify(!buscar(a.p, "columna_por_B").checked);
            b.params = { por: ["B"] };
            verify(buscar(a.p, "columna_por_B").checked);
            mouseClick(buscar(a.p, "columna_por_A"));
            compare(a.m.llamadasA("fijarParam")[1][2], ["B", "A"]);
            b.params = { por: ["B", "A"] };
            mouseClick(buscar(a.p, "columna_por_B"));
            compare(a.m.llamadasA("fijarParam")[2][2], ["A"]);
            verify(!buscar(a.p, "pistaColumnas_por").visible);
        }

        // A column, an option or a table no longer offered stays chosen; a
        // stored column that does not arrive keeps its place in the list.
        function test_yaNoOfrecidos() {
            const a = armar([{ nodoId: "agrupar_1", tipo: "agrupar",
                               paramDefs: caso.defsAgrupar.concat([{ id: "modo", nombre: "Modo", clase: "opcion", opciones: ["a"], textos: ["A"] },
                                                                   { id: "tabla", nombre: "Tabla", clase: "tabla" }]) }]);
            a.m.tablas = [{ nombre: "scada.a" }];
            const b = bloque(a.e, { nodoId: "agrupar_1", tipo: "agrupar",
                                     params: { por: ["vieja"], col: "vieja", modo: "z", tabla: "scada.vieja" } });
            a.p.bloque = b;
            waitForRendering(a.p);
            const col = buscar(a.p, "comboParam_col");
            compare(col.model, ["vieja"]);
            compare(col.currentIndex, 0);
            compare(col.displayText, "vieja");
            verify(buscar(a.p, "pistaColumnas_col").visible);
            verify(buscar(a.p, "pistaColumnas_por").visible);
            verify(!buscar(a.p, "columna_por_vieja"));
            const modo = buscar(a.p, "comboParam_modo");
            compare(modo.model, ["A", "z"]);
            compare(modo.currentIndex, 1);
            compare(modo.displayText, "z");
            const tabla = buscar(a.p, "comboParam_tabla");
            compare(tabla.count, 2);
            compare(tabla.currentIndex, 1);
            compare(tabla.displayText, "scada.vieja");
            // The columns arrive: the stored one keeps its place, the new one ticks onto the end.
            bloque(a.e, { nodoId: "t1", listaSalidas: [{ id: "col:nueva" }] });
            a.m.cables = [{ de: "t1", pinDe: "tabla", a: "agrupar_1", pinA: "datos", tipo: "tabla" }];
            compare(col.model, ["nueva", "vieja"]);
            mouseClick(buscar(a.p, "columna_por_nueva"));
            compare(a.m.llamadasA("fijarParam"), [["agrupar_1", "por", ["vieja", "nueva"]]]);
        }

        // Every control disabled, every text still there, nothing sent.
        function test_soloLectura() {
            const a = tablaAbierta(false);
            a.b1.params = { periodo: "rango", desde: "ayer" };
            a.b1.listaEntradas = [{ id: "x", nombre: "Entrada" }];
            a.m.cables = [{ de: "z", pinDe: "p", a: "tabla_1", pinA: "x", tipo: "tabla" }];
            waitForRendering(a.p);
            for (const n of ["campoTituloBloque", "comboParam_tabla", "comboParam_periodo", "campoParam_desde",
                             "botonQuitarLinea_x", "botonBorrarBloque"]) {
                verify(buscar(a.p, n).visible, n);
                verify(!buscar(a.p, n).enabled, n);
            }
            compare(buscar(a.p, "campoTituloBloque").text, "Lecturas");
            verify(buscar(a.p, "conexionEntrada_x").visible);
            a.p.fijarParam("tabla_1", "desde", "x");
            mouseClick(buscar(a.p, "botonBorrarBloque"));
            compare(a.m.llamadas.length, 0);
        }

        function test_formulaYError() {
            const a = tablaAbierta();
            verify(!buscar(a.p, "formulaKanban").visible);
            verify(!buscar(a.p, "errorBloqueElegido").visible);
            a.b1.vista = { tipo: "kanban", formula: "N = 3" };
            a.b1.error = "Falta la tabla.";
            verify(buscar(a.p, "formulaKanban").visible);
            compare(buscar(a.p, "formulaKanban").text, "N = 3");
            compare(buscar(a.p, "errorBloqueElegido").text, "Falta la tabla.");
            compare(buscar(a.p, "errorBloqueElegido").color, Tema.ambar);
        }

        function test_aLista_data() {
            return [
                { tag: "arreglo", v: [1, "a"], r: [1, "a"] },
                { tag: "texto", v: "abc", r: [] },
                { tag: "número", v: 3, r: [] },
                { tag: "mapa", v: { a: 1 }, r: [] },
                { tag: "nulo", v: null, r: [] },
                { tag: "indefinido", v: undefined, r: [] }
            ];
        }
        function test_aLista(fila) {
            const a = armar([]);
            compare(a.p.aLista(fila.v), fila.r);
        }

        // A block with its error and a table list, the list open, and the help
        // with no block chosen, in every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const a = tablaAbierta();
            a.m.tablas = [{ nombre: "pi.prensa", estacion: "Prensa" }, { nombre: "scada.lectura" }];
            a.b1.params = { tabla: "pi.prensa", periodo: "ultimas_datos", horas: 8 };
            a.b1.error = "Falta un dato de un bloque anterior.";
            a.b1.listaEntradas = [{ id: "datos", nombre: "Datos" }];
            a.p.bloque = a.b1;
            Revision.revisar(caso, revision, Tema, a.p, "propiedades_bloque", fila.tema);
            const combo = buscar(a.p, "comboParam_tabla");
            combo.popup.open();
            tryCompare(combo.popup, "opened", true);
            Revision.revisar(caso, revision, Tema, combo.popup.contentItem.parent, "propiedades_tablas", fila.tema);
            combo.popup.close();
            tryCompare(combo.popup, "visible", false);
            a.p.bloque = null;
            Revision.revisar(caso, revision, Tema, a.p, "propiedades_ayuda", fila.tema);
        }
    }
}
