import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/entradasNumeros.js" as Entradas
import "../../../apoyo/revision.js" as Revision

Item {
    id: raiz
    width: 900
    height: 700

    // A stand-in for the canvas model: the choices it gives and what it is told.
    component ModeloFalso: QtObject {
        property int pedidos: 0
        property var fijados: []
        property var preguntas: []

        function opciones(id: string, param: string): var {
            ++pedidos;
            return [{ texto: "Línea 1", valor: 1 }, { texto: "Línea 2", valor: 2 }];
        }
        function fijarParam(id: string, param: string, valor: var): void {
            fijados = fijados.concat([{ id: id, param: param, valor: valor }]);
        }
        function puedeConectar(desde: string, salida: string, hacia: string, entrada: string): bool {
            // In place: a change signal here would loop the row's binding.
            preguntas.push(entrada);
            return entrada === "a";
        }
    }

    readonly property var parametroLista: ({ id: "linea", nombre: "Línea", clase: "linea", dependeDe: "" })
    readonly property var parametroNumero: ({ id: "meta", nombre: "Meta", clase: "numero", dependeDe: "" })
    readonly property var parametroTexto: ({ id: "nota", nombre: "Nota", clase: "texto", dependeDe: "" })

    function nodo(campos: var): var {
        const base = { id: "n1", titulo: "Suma", categoria: "Cálculo", esTv: false, parametros: [], params: ({}),
                       entradas: [], salidas: [] };
        for (const clave in campos)
            base[clave] = campos[clave];
        return base;
    }
    function pines(n: int, prefijo: string): var {
        const lista = [];
        for (let i = 0; i < n; ++i)
            lista.push({ id: prefijo + i, nombre: "Pin " + i });
        return lista;
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Item {
        id: capa
        x: 100
        y: 100
        width: 700
        height: 600
    }
    Component {
        id: fabricaBloque
        NodoBloque {
            x: 40
            y: 40
        }
    }

    Component {
        id: fabricaExtra
        Rectangle {
            property string idNodo
            objectName: "tablaExtra"
            width: 100
            height: 20
        }
    }

    SignalSpy {
        id: espiaElegido
        signalName: "elegido"
    }
    SignalSpy {
        id: espiaMovido
        signalName: "movido"
    }
    SignalSpy {
        id: espiaQuitar
        signalName: "quitarCable"
    }
    SignalSpy {
        id: espiaEmpezar
        signalName: "empezarCable"
    }
    SignalSpy {
        id: espiaSoltar
        signalName: "soltarCable"
    }

    TestCase {
        id: caso
        name: "NodoBloque"
        when: windowShown

        property var modelo

        function init() {
            failOnWarning(/.?/);
            modelo = createTemporaryObject(fabricaModelo, raiz);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function crear(campos: var, resultado: var, extra: var): var {
            const propiedades = { nodo: raiz.nodo(campos), resultado: resultado, lienzo: modelo };
            for (const clave in extra)
                propiedades[clave] = extra[clave];
            const bloque = createTemporaryObject(fabricaBloque, capa, propiedades);
            for (const espia of [espiaElegido, espiaMovido, espiaQuitar, espiaEmpezar, espiaSoltar]) {
                espia.clear();
                espia.target = bloque;
            }
            return bloque;
        }

        function centro(bloque: var, nombre: string): point {
            const circulo = findChild(bloque, nombre);
            verify(circulo, nombre);
            return circulo.mapToItem(bloque, circulo.width / 2, circulo.height / 2);
        }

        function test_geometria_de_pines_data() {
            return [
                { tag: "sin parámetros", params: 0, tv: false, entradas: 1, salidas: 1, ancho: 210, yPines: 34 },
                { tag: "tres parámetros", params: 3, tv: false, entradas: 3, salidas: 1, ancho: 210, yPines: 130 },
                { tag: "TV", params: 1, tv: true, entradas: 2, salidas: 0, ancho: 280, yPines: 66 }
            ];
        }

        function test_geometria_de_pines(dato) {
            const parametros = [raiz.parametroNumero, raiz.parametroTexto, raiz.parametroLista].slice(0, dato.params);
            const bloque = crear({ esTv: dato.tv, parametros: parametros, entradas: raiz.pines(dato.entradas, "e"),
                                   salidas: raiz.pines(dato.salidas, "s") }, undefined, {});
            compare(bloque.width, dato.ancho);
            compare(bloque.yPines, dato.yPines);
            compare(bloque.filasPines, Math.max(dato.entradas, dato.salidas));
            for (let i = 0; i < dato.entradas; ++i)
                compare(centro(bloque, "entrada_n1_e" + i), Qt.point(6, dato.yPines + 24 * i + 12));
            for (let i = 0; i < dato.salidas; ++i)
                compare(centro(bloque, "salida_n1_s" + i), Qt.point(dato.ancho - 6, dato.yPines + 24 * i + 12));
            const pie = findChild(bloque, "pie_n1");
            compare(pie.y, dato.yPines + 24 * bloque.filasPines + 4);
            compare(findChild(bloque, "cuerpo_n1").height, pie.y - 4 + pie.height + 12);
            const agarradera = findChild(bloque, "agarradera_n1");
            compare(agarradera.y, -4);
            compare(agarradera.x + agarradera.width / 2, dato.ancho / 2);
        }

        function test_borde_data() {
            return [
                { tag: "normal", tv: false, elegido: false, error: "", color: Tema.gris, ancho: 1 },
                { tag: "elegido", tv: false, elegido: true, error: "", color: Tema.cian, ancho: 2 },
                { tag: "error elegido", tv: false, elegido: true, error: "Mal", color: Tema.ambar, ancho: 2 },
                { tag: "error", tv: false, elegido: false, error: "Mal", color: Tema.ambar, ancho: 1 },
                { tag: "TV elegido", tv: true, elegido: true, error: "", color: Tema.acento, ancho: 2 }
            ];
        }

        function test_borde(dato) {
            const bloque = crear({ esTv: dato.tv }, { texto: "3", error: dato.error }, { seleccionado: dato.elegido });
            const cuerpo = findChild(bloque, "cuerpo_n1");
            compare(cuerpo.border.color, dato.color);
            compare(cuerpo.border.width, dato.ancho);
            // Only the handle turns it cian, error or not.
            mouseMove(findChild(bloque, "agarradera_n1"));
            tryCompare(bloque, "enAgarradera", true);
            compare(cuerpo.border.color, Tema.cian);
            compare(cuerpo.border.width, 2);
            mouseMove(raiz, 5, 5);
            tryCompare(bloque, "enAgarradera", false);
        }

        function test_pie_data() {
            return [
                { tag: "error", tv: false, resultado: { texto: "3", error: "Falta la línea" }, texto: "Falta la línea", color: Tema.ambar },
                { tag: "sin resultado", tv: false, resultado: undefined, texto: "", color: Tema.verde },
                { tag: "sin valor", tv: false, resultado: { sinValor: true, texto: "3" }, texto: "Sin valor", color: Tema.verde },
                { tag: "sin valor TV", tv: true, resultado: { sinValor: true }, texto: "Sin valor", color: Tema.texto },
                { tag: "TV sin tarjetas", tv: true, resultado: { texto: "" }, texto: "Sin tarjetas todavía", color: Tema.texto },
                { tag: "TV con tarjetas", tv: true, resultado: { tarjetas: ["Ana: Corte", "Luis: Torno"] }, texto: "Ana: Corte\nLuis: Torno", color: Tema.texto },
                { tag: "texto", tv: false, resultado: { texto: "42" }, texto: "= 42", color: Tema.verde },
                { tag: "texto vacío", tv: false, resultado: { texto: "" }, texto: "", color: Tema.verde }
            ];
        }

        function test_pie(dato) {
            const bloque = crear({ esTv: dato.tv }, dato.resultado, {});
            const pie = findChild(bloque, "pie_n1");
            compare(pie.text, dato.texto);
            compare(pie.color, dato.color);
            compare(pie.font.pixelSize, dato.tv ? Tema.tamAtajo : Tema.tamLetraIcono);
        }

        function test_la_lista_pide_opciones_en_cada_pulsacion() {
            const bloque = crear({ parametros: [raiz.parametroLista], params: { linea: 2 } }, undefined, {});
            const lista = findChild(bloque, "param_n1_linea");
            verify(lista);
            compare(modelo.pedidos, 1, "al crearse la fila");
            compare(lista.displayText, "Línea 2");
            mouseClick(lista);
            compare(modelo.pedidos, 2);
            tryCompare(lista.popup, "opened", true);
            keyClick(Qt.Key_Escape);
            tryCompare(lista.popup, "visible", false);
            mouseClick(lista);
            compare(modelo.pedidos, 3);
            tryCompare(lista.popup, "opened", true);
            lista.activated(0);
            compare(modelo.fijados, [{ id: "n1", param: "linea", valor: 1 }]);
            lista.popup.close();
            tryCompare(lista.popup, "visible", false);
        }

        function test_texto_de_la_lista_data() {
            return [
                { tag: "coincide como texto", valor: "1", texto: "Línea 1" },
                { tag: "fuera de las opciones", valor: 7, texto: "7" },
                { tag: "vacío", valor: "", texto: "Elegir…" },
                { tag: "sin valor", valor: undefined, texto: "Elegir…" }
            ];
        }

        function test_texto_de_la_lista(dato) {
            const params = {};
            if (dato.valor !== undefined)
                params.linea = dato.valor;
            const bloque = crear({ parametros: [raiz.parametroLista], params: params }, undefined, {});
            compare(findChild(bloque, "param_n1_linea").displayText, dato.texto);
        }

        // The refusal as it looks in every theme: its words fit, do not
        // overlap and read well. A popup is looked at on its own, apart from
        // the screen it covers.
        function revisarEnTemas(items, nombre) {
            for (const fila of Revision.filasDeTemas(Tema)) {
                for (let i = 0; i < items.length; ++i)
                    Revision.revisar(caso, revision, Tema, items[i], nombre + (i > 0 ? "_" + i : ""), fila.tema);
            }
            Tema.nombre = "negro";
        }

        function test_campo_numerico() {
            const bloque = crear({ parametros: [raiz.parametroNumero], params: { meta: 5 } }, undefined, {});
            const campo = findChild(bloque, "param_n1_meta");
            compare(campo.text, "5");
            campo.forceActiveFocus();
            campo.selectAll();
            keyClick(Qt.Key_Minus);
            compare(campo.text, "-");
            keyClick(Qt.Key_Return);
            compare(modelo.fijados, [], "un número a medias no llega al modelo");
            verify(findChild(campo, "avisoParam").visible);
            campo.selectAll();
            keyClick(Qt.Key_2);
            verify(!findChild(campo, "avisoParam").visible, "la siguiente tecla quita el aviso");
            keyClick(Qt.Key_Period);
            keyClick(Qt.Key_5);
            keyClick(Qt.Key_Return);
            compare(modelo.fijados, [{ id: "n1", param: "meta", valor: 2.5 }]);
        }

        // The shared table of typed numbers, and a text too long for a double:
        // the model gets exactly the number the text means, or nothing, and
        // the refusal's words show beside the field.
        function test_numero_escrito_data() {
            return Entradas.entradas.concat(Entradas.mostradas, ["9".repeat(400), "-2,5", "1,000,000"])
                .map(t => ({ tag: "«" + t.slice(0, 12) + "»", texto: t }));
        }
        function test_numero_escrito(fila) {
            const bloque = crear({ parametros: [raiz.parametroNumero], params: { meta: 5 } }, undefined, {});
            const campo = findChild(bloque, "param_n1_meta");
            campo.forceActiveFocus();
            campo.text = fila.texto;
            keyClick(Qt.Key_Return);
            const lectura = Numeros.decimal(fila.texto, -Infinity, Infinity);
            if (lectura.estado === "valido") {
                compare(modelo.fijados, [{ id: "n1", param: "meta", valor: lectura.valor }]);
                verify(!findChild(campo, "avisoParam").visible);
            } else {
                compare(modelo.fijados, []);
                compare(findChild(campo, "avisoParam").visible, lectura.estado === "rechazado");
                compare(findChild(campo, "avisoParam").text, lectura.mensaje);
                if (fila.texto === "1,000")
                    revisarEnTemas([raiz, findChild(campo, "avisoParam").contentItem.parent], "parametro_bloque_rechazado");
            }
        }

        function test_numero_fijado_data() {
            return [
                { tag: "coma decimal", texto: "1,5", valor: 1.5 },
                { tag: "punto decimal", texto: "1.5", valor: 1.5 },
                { tag: "menos cero", texto: "-0", valor: 0 },
                { tag: "coma de miles", texto: "1,000", valor: undefined },
                { tag: "coma antes de tres cifras", texto: "2,125", valor: undefined },
                { tag: "punto y tres ceros", texto: "1.000", valor: 1 },
                { tag: "dos y un octavo", texto: "2.125", valor: 2.125 },
                { tag: "doce y medio con ceros", texto: "12.500", valor: 12.5 },
                { tag: "un octavo", texto: "0.125", valor: 0.125 },
                { tag: "uno y medio con ceros", texto: "1.500", valor: 1.5 },
                { tag: "pi con tres decimales", texto: "3.142", valor: 3.142 },
                { tag: "exponente", texto: "1e3", valor: 1000 },
                { tag: "como se muestra", texto: "1.23456789012e+12", valor: 1234567890120 },
                { tag: "dos grupos", texto: "1.000.000", valor: undefined },
                { tag: "hexadecimal", texto: "0x10", valor: undefined }
            ];
        }
        function test_numero_fijado(fila) {
            const bloque = crear({ parametros: [raiz.parametroNumero], params: { meta: 5 } }, undefined, {});
            const campo = findChild(bloque, "param_n1_meta");
            campo.forceActiveFocus();
            campo.text = fila.texto;
            keyClick(Qt.Key_Return);
            compare(modelo.fijados, fila.valor === undefined ? [] : [{ id: "n1", param: "meta", valor: fila.valor }]);
            if (fila.valor === 0)
                verify(1 / modelo.fijados[0].valor > 0, "sin cero negativo");
        }

        // A number the field shows in powers of ten is taken back as that
        // number: no refusal on a field nobody changed.
        function test_numero_mostrado_data() {
            return [{ tag: "muy grande", valor: 1e21 }, { tag: "muy pequeño", valor: 1e-7 }];
        }
        function test_numero_mostrado(fila) {
            const bloque = crear({ parametros: [raiz.parametroNumero], params: { meta: fila.valor } }, undefined, {});
            const campo = findChild(bloque, "param_n1_meta");
            compare(campo.text, String(fila.valor));
            campo.forceActiveFocus();
            keyClick(Qt.Key_Return);
            verify(!findChild(campo, "avisoParam").visible);
            compare(modelo.fijados, [{ id: "n1", param: "meta", valor: fila.valor }]);
        }

        function test_campo_de_texto() {
            const bloque = crear({ parametros: [raiz.parametroTexto] }, undefined, {});
            const campo = findChild(bloque, "param_n1_nota");
            compare(campo.text, "");
            campo.forceActiveFocus();
            keyClick(Qt.Key_O);
            keyClick(Qt.Key_K);
            keyClick(Qt.Key_Enter);
            compare(modelo.fijados, [{ id: "n1", param: "nota", valor: "ok" }]);
        }

        function test_clic_en_el_titulo() {
            const bloque = crear({}, undefined, {});
            const titulo = findChild(bloque, "titulo_n1");
            mouseClick(titulo, 100, 14);
            mouseClick(titulo, 100, 14, Qt.LeftButton, Qt.ShiftModifier);
            compare(espiaElegido.count, 2);
            compare(espiaElegido.signalArguments[0][0], false);
            compare(espiaElegido.signalArguments[1][0], true);
        }

        // By keyboard alone: Tab reaches the block, which says what it is,
        // and Space, Return or Enter choose it as a click on its title does.
        function test_teclado_data() {
            return [
                { tag: "espacio", tecla: Qt.Key_Space },
                { tag: "intro", tecla: Qt.Key_Return },
                { tag: "intro del teclado numérico", tecla: Qt.Key_Enter }
            ];
        }
        function test_teclado(dato) {
            const bloque = crear({ titulo: "Estaciones" }, undefined, {});
            compare(bloque.Accessible.role, Accessible.Button);
            compare(bloque.Accessible.name, "Bloque Estaciones");
            raiz.forceActiveFocus();
            for (let i = 0; i < 10 && !bloque.activeFocus; ++i)
                keyClick(Qt.Key_Tab);
            verify(bloque.activeFocus);
            verify(findChild(bloque, "aroFoco_n1").visible);
            keyClick(dato.tecla);
            compare(espiaElegido.count, 1);
            compare(espiaElegido.signalArguments[0][0], false);
            bloque.Accessible.pressAction();
            compare(espiaElegido.count, 2);
        }

        function test_mover_por_la_agarradera() {
            const bloque = crear({}, undefined, {});
            const agarradera = findChild(bloque, "agarradera_n1");
            mousePress(agarradera, 22, 6);
            for (let i = 1; i <= 6; ++i)
                mouseMove(agarradera, 22 + i * 10, 6 + i * 5);
            compare(espiaElegido.count, 1, "elegido al empezar, antes de moverse");
            verify(bloque.x > 40);
            mouseRelease(agarradera, 22 + 60, 6 + 30);
            compare(espiaElegido.count, 2);
            compare(espiaMovido.count, 1);
            compare(espiaMovido.signalArguments[0][0], bloque.x);
            compare(espiaMovido.signalArguments[0][1], bloque.y);
            verify(bloque.y > 40);
        }

        function test_quitar_cable_con_clic_derecho() {
            const bloque = crear({ entradas: raiz.pines(2, "e") }, undefined, {});
            mouseClick(findChild(bloque, "filaEntrada_n1_e1"), 60, 12, Qt.RightButton);
            compare(espiaQuitar.count, 1);
            compare(espiaQuitar.signalArguments[0][0], "e1");
        }

        function test_tirar_cable_de_una_salida() {
            const bloque = crear({ salidas: raiz.pines(1, "s") }, undefined, {});
            const circulo = findChild(bloque, "salida_n1_s0");
            mousePress(circulo, 6, 6);
            for (let i = 1; i <= 6; ++i)
                mouseMove(circulo, 6 + i * 10, 6);
            compare(espiaEmpezar.count, 1);
            compare(espiaEmpezar.signalArguments[0][0], "s0");
            mouseRelease(circulo, 66, 6);
            compare(espiaSoltar.count, 1);
            const enCapa = circulo.mapToItem(capa, 66, 6);
            compare(espiaSoltar.signalArguments[0][0], enCapa.x);
            compare(espiaSoltar.signalArguments[0][1], enCapa.y);
        }

        function test_extra_debajo_del_bloque() {
            const sinExtra = crear({ id: "n0" }, undefined, {});
            compare(findChild(sinExtra, "tablaExtra"), null);
            const bloque = crear({}, undefined, { extra: fabricaExtra });
            const extra = findChild(bloque, "tablaExtra");
            verify(extra);
            compare(extra.idNodo, "n1");
            compare(extra.mapToItem(bloque, 0, 0).y, findChild(bloque, "cuerpo_n1").height + 6);
        }

        function test_entradas_durante_un_cable() {
            const bloque = crear({ entradas: [{ id: "a", nombre: "A" }, { id: "b", nombre: "B" }] }, undefined, {});
            compare(modelo.preguntas, [], "sin cable no se pregunta");
            compare(findChild(bloque, "filaEntrada_n1_a").opacity, 1);
            compare(findChild(bloque, "filaEntrada_n1_b").opacity, 1);
            bloque.arrastre = { desde: "n2", salida: "s" };
            compare(findChild(bloque, "filaEntrada_n1_a").opacity, 1);
            compare(findChild(bloque, "filaEntrada_n1_b").opacity, 0.3);
            verify(modelo.preguntas.indexOf("b") >= 0);
        }
    }
}
