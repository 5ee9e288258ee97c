import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// The new value-stream-map wizard over the model's recording double: the
// order of the chosen tables, the column lists, the option map sent, the
// model's refusal, the keyboard and the reset on every opening.
Item {
    id: raiz
    width: 1280
    height: 900

    Component {
        id: fabricaModelo
        ModeloTableroPrueba {}
    }
    Component {
        id: fabricaAsistente
        AsistenteVsm {
            anchors.centerIn: parent
        }
    }
    Component {
        id: fabricaCaja
        Item {}
    }
    // A plant PC's window, larger than the test's.
    Component {
        id: fabricaVentana
        Window {
            visible: true
            color: Tema.fondo
        }
    }

    TestCase {
        id: caso
        name: "AsistenteVsm"
        when: windowShown

        readonly property var numeros: [{ nombre: "piezas_buenas", tipo: "numero" },
                                        { nombre: "piezas_malas", tipo: "numero" },
                                        { nombre: "estado_plc", tipo: "texto" }]
        readonly property var propuestas: ({ colBuenas: "piezas_buenas", colMalas: "piezas_malas",
                                             colEstado: "estado_plc" })

        function practica(n, estacion) {
            return { tabla: "practica.estacion_" + n, titulo: estacion, estacion: estacion, practica: true, orden: n,
                     columnas: caso.numeros, propuestas: caso.propuestas };
        }
        function estacionesPrueba() {
            return [practica(1, "Corte"), practica(2, "Doblado"), practica(3, "Pintura"),
                    { tabla: "pi.horno", titulo: "", estacion: "Horno", practica: false, orden: -1,
                      columnas: [{ nombre: "<b>x</b>", tipo: "numero" }, { nombre: "(ninguna)", tipo: "numero" },
                                 { nombre: "modo", tipo: "texto" }],
                      propuestas: { colBuenas: "", colMalas: "", colEstado: "" } },
                    { tabla: "public.avisos", titulo: "", estacion: "", practica: false, orden: -1,
                      columnas: [{ nombre: "t1", tipo: "texto" }, { nombre: "t2", tipo: "texto" }] }];
        }
        function modeloCon(estaciones, catalogos) {
            const m = createTemporaryObject(fabricaModelo, caso);
            verify(m);
            m.tablasCargadas = true;
            m.estaciones = estaciones === undefined ? estacionesPrueba() : estaciones;
            m.catalogosPractica = catalogos === undefined ? { estados: "practica.estados", maquinas: "", demanda: "" }
                                                          : catalogos;
            return m;
        }
        function abierto(m, padre) {
            const a = createTemporaryObject(fabricaAsistente, padre || raiz, { modelo: m });
            verify(a);
            a.open();
            tryVerify(() => a.opened);
            return a;
        }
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
        function en(a, nombre) {
            return buscar(a.contentItem, nombre);
        }
        // To step 3 with these tables marked.
        function hastaPaso3(a, nombre, tablas) {
            en(a, "campoNombreVsm").text = nombre;
            a.siguiente();
            tablas.forEach(t => a.alternar(t));
            a.siguiente();
            compare(a.paso, 3);
            waitForRendering(a.contentItem);
        }
        function corto(t) {
            return "practica.estacion_" + t;
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_alternar_data() {
            return [
                { tag: "3, 1, 2", marcar: [corto(3), corto(1), corto(2)], queda: [corto(1), corto(2), corto(3)] },
                { tag: "A, luego 3 y 1", marcar: ["public.avisos", corto(3), corto(1)],
                  queda: ["public.avisos", corto(1), corto(3)] },
                { tag: "3, 1 a mano y luego 2", marcar: [corto(1), corto(3)], subir: corto(3), luego: corto(2),
                  queda: [corto(2), corto(3), corto(1)] },
                { tag: "otras al final, en el orden marcado", marcar: ["pi.horno", corto(2), "public.avisos", corto(1)],
                  queda: ["pi.horno", corto(1), corto(2), "public.avisos"] }
            ];
        }
        function test_alternar(fila) {
            const a = abierto(modeloCon());
            fila.marcar.forEach(t => a.alternar(t));
            if (fila.subir) {
                a.mover(fila.subir, -1);
                a.alternar(fila.luego);
            }
            compare(a.elegidas, fila.queda);
        }

        // The candidate rows exist only while the wizard is open, whatever
        // the model lists meanwhile.
        function test_filasSoloAbierto() {
            const m = modeloCon();
            const a = createTemporaryObject(fabricaAsistente, raiz, { modelo: m });
            verify(a);
            verify(en(a, "casilla_" + corto(1)) === null);
            verify(en(a, "casilla_public.avisos") === null);
            m.estaciones = estacionesPrueba().concat([practica(4, "Empaque")]);
            verify(en(a, "casilla_" + corto(4)) === null);
            a.open();
            tryVerify(() => a.opened);
            verify(en(a, "casilla_" + corto(1)) !== null);
            verify(en(a, "casilla_" + corto(4)) !== null);
            verify(en(a, "casilla_public.avisos") !== null);
            a.close();
            tryVerify(() => !a.visible);
            tryVerify(() => en(a, "casilla_" + corto(1)) === null && en(a, "casilla_public.avisos") === null);
        }

        // A table may bear a name every object has: it is found only when listed.
        function test_tablaConNombreDeObjeto_data() {
            return [{ tag: "constructor" }, { tag: "__proto__" }, { tag: "toString" }];
        }
        function test_tablaConNombreDeObjeto(fila) {
            const m = modeloCon();
            const a = abierto(m);
            compare(a.infoDe(fila.tag), null);
            compare(a.tituloDe(fila.tag), fila.tag);
            compare(a.ordenDe(fila.tag), -1);
            m.estaciones = estacionesPrueba().concat([{ tabla: fila.tag, titulo: "Prensa", estacion: "Prensa",
                                                       orden: 7, columnas: [] }]);
            compare(a.tituloDe(fila.tag), "Prensa");
            compare(a.ordenDe(fila.tag), 7);
            compare(a.infoDe(corto(2)).titulo, "Doblado");
        }

        function test_moverEnLosBordes() {
            const a = abierto(modeloCon());
            a.alternar(corto(1));
            a.alternar(corto(2));
            a.mover(corto(1), -1);
            a.mover(corto(2), 1);
            a.mover("pi.horno", 1);
            compare(a.elegidas, [corto(1), corto(2)]);
        }

        function test_desmarcarGuardaColumnas() {
            const a = abierto(modeloCon());
            a.alternar(corto(1));
            compare(a.columnasDe[corto(1)], caso.propuestas);
            a.fijarColumna(corto(1), "colMalas", "");
            a.alternar(corto(1));
            compare(a.elegidas, []);
            a.alternar(corto(1));
            compare(a.columnasDe[corto(1)].colMalas, "");
            compare(a.columnasDe[corto(1)].colBuenas, "piezas_buenas");
        }

        // Never unmarks, never touches the other tables; twice is once.
        function test_todasLasEstaciones() {
            const a = abierto(modeloCon());
            a.siguiente();
            en(a, "campoNombreVsm").text = "VSM";
            a.siguiente();
            compare(a.paso, 2);
            a.alternar(corto(2));
            const boton = en(a, "botonTodasEstaciones");
            tryVerify(() => boton.visible);
            waitForRendering(a.contentItem);
            mouseClick(boton);
            const todas = [corto(1), corto(2), corto(3), "pi.horno"];
            compare(a.elegidas, todas);
            mouseClick(boton);
            compare(a.elegidas, todas);
            verify(!a.estaElegida("public.avisos"));
            verify(!a.verOtras);
        }

        function test_entradas_data() {
            return [
                { tag: "buenas: solo números", tabla: corto(1), combo: "buenas_",
                  entradas: ["piezas_buenas", "piezas_malas"], texto: "piezas_buenas" },
                { tag: "malas: ninguna y números", tabla: corto(1), combo: "malas_",
                  entradas: ["(ninguna)", "piezas_buenas", "piezas_malas"], texto: "piezas_malas" },
                { tag: "estado: ninguna y todas", tabla: corto(1), combo: "estado_",
                  entradas: ["(ninguna)", "piezas_buenas", "piezas_malas", "estado_plc"], texto: "estado_plc" },
                { tag: "sin números: todas", tabla: "public.avisos", combo: "buenas_", entradas: ["t1", "t2"],
                  texto: "Elegir…" },
                { tag: "malas sin números: ninguna y todas", tabla: "public.avisos", combo: "malas_",
                  entradas: ["(ninguna)", "t1", "t2"], texto: "(ninguna)" },
                { tag: "valor que ya no está, al final", tabla: corto(1), combo: "buenas_", fijar: "vieja",
                  entradas: ["piezas_buenas", "piezas_malas", "vieja"], texto: "vieja" },
                { tag: "columna llamada (ninguna)", tabla: "pi.horno", combo: "malas_", fijar: "(ninguna)",
                  entradas: ["(ninguna)", "<b>x</b>", "(ninguna)"], texto: "(ninguna)", indice: 2 }
            ];
        }
        function test_entradas(fila) {
            const a = abierto(modeloCon());
            hastaPaso3(a, "VSM", [fila.tabla]);
            const combo = en(a, fila.combo + fila.tabla);
            verify(combo);
            if (fila.fijar !== undefined) {
                const clave = { buenas_: "colBuenas", malas_: "colMalas", estado_: "colEstado" }[fila.combo];
                a.fijarColumna(fila.tabla, clave, fila.fijar);
            }
            compare(combo.model, fila.entradas);
            compare(combo.displayText, fila.texto);
            if (fila.indice !== undefined)
                compare(combo.currentIndex, fila.indice);
            if (fila.texto === "Elegir…")
                compare(combo.currentIndex, -1);
        }

        // Mapped by position: the real column "(ninguna)" is sent as itself,
        // the first entry as none.
        function test_columnaLlamadaNinguna() {
            const m = modeloCon();
            const a = abierto(m);
            hastaPaso3(a, "Horno", ["pi.horno"]);
            const buenas = en(a, "buenas_pi.horno");
            compare(buenas.model, ["<b>x</b>", "(ninguna)"]);
            buenas.activated(1);
            compare(a.columnasDe["pi.horno"].colBuenas, "(ninguna)");
            compare(buenas.currentIndex, 1);
            const malas = en(a, "malas_pi.horno");
            malas.activated(2);
            compare(a.columnasDe["pi.horno"].colMalas, "(ninguna)");
            compare(malas.currentIndex, 2);
            malas.activated(0);
            compare(a.columnasDe["pi.horno"].colMalas, "");
            compare(malas.currentIndex, 0);
            malas.activated(2);
            a.crear();
            const enviado = m.llamadasA("crearVsm")[0][0].estaciones[0];
            compare(enviado.colBuenas, "(ninguna)");
            compare(enviado.colMalas, "(ninguna)");
            compare(enviado.colEstado, "");
        }

        // Names from the base are plain text everywhere.
        function test_nombresPlanos() {
            const antes = entorno.pedidos;
            const estaciones = estacionesPrueba();
            estaciones[3].titulo = "<i>Horno</i><img src=\"http://127.0.0.1:9/h\">";
            const a = abierto(modeloCon(estaciones));
            a.siguiente();
            en(a, "campoNombreVsm").text = "VSM";
            a.siguiente();
            waitForRendering(a.contentItem);
            const nombre = en(a, "nombre_pi.horno");
            compare(nombre.text, estaciones[3].titulo);
            compare(nombre.textFormat, Text.PlainText);
            compare(en(a, "casilla_pi.horno").Accessible.name, estaciones[3].titulo + ", pi.horno");
            a.alternar("pi.horno");
            a.fijarColumna("pi.horno", "colBuenas", "<b>x</b>");
            a.siguiente();
            waitForRendering(a.contentItem);
            const combo = en(a, "buenas_pi.horno");
            compare(combo.displayText, "<b>x</b>");
            compare(combo.contentItem.text, "<b>x</b>");
            compare(combo.Accessible.name, "Piezas buenas de " + estaciones[3].titulo);
            compare(en(a, "tituloColumnas_pi.horno").textFormat, Text.PlainText);
            combo.popup.open();
            tryVerify(() => combo.popup.opened);
            waitForRendering(combo.popup.contentItem);
            const lista = combo.popup.contentItem;
            const opcion = lista.itemAtIndex(0);
            compare(opcion.contentItem.textFormat, Text.PlainText);
            compare(opcion.contentItem.text, "<b>x</b>");
            combo.popup.close();
            wait(50);
            compare(entorno.pedidos, antes);
        }

        function test_catalogos_data() {
            const conUno = { estados: "practica.estados", maquinas: "", demanda: "" };
            return [
                { tag: "todas de práctica", tablas: [corto(1), corto(2)], cat: conUno, ve: true, tilde: true, envia: true },
                { tag: "todas de práctica, sin tilde", tablas: [corto(1)], cat: conUno, ve: true, tilde: false,
                  envia: false },
                { tag: "una que no es de práctica", tablas: [corto(1), "pi.horno"], cat: conUno, ve: false, tilde: true,
                  envia: false },
                { tag: "sin catálogos", tablas: [corto(1)], cat: { estados: "", maquinas: "", demanda: "" }, ve: false,
                  tilde: true, envia: false }
            ];
        }
        function test_catalogos(fila) {
            const m = modeloCon(undefined, fila.cat);
            const a = abierto(m);
            hastaPaso3(a, "VSM", fila.tablas);
            a.fijarColumna("pi.horno", "colBuenas", "<b>x</b>");
            const caja = en(a, "casillaCatalogos");
            compare(caja.visible, fila.ve);
            verify(caja.checked);
            caja.checked = fila.tilde;
            a.crear();
            compare(m.llamadasA("crearVsm")[0][0].catalogos, fila.envia);
        }

        function test_creaConElMapaExacto() {
            const m = modeloCon();
            const a = abierto(m);
            let creados = 0;
            a.creado.connect(() => ++creados);
            hastaPaso3(a, "  VSM de la línea 1  ", [corto(2), "pi.horno", corto(1)]);
            a.fijarColumna("pi.horno", "colBuenas", "<b>x</b>");
            en(a, "casillaClasico").checked = false;
            mouseClick(en(a, "botonCrearVsm"));
            compare(m.llamadasA("crearVsm"), [[{
                nombre: "VSM de la línea 1",
                estaciones: [
                    { tabla: corto(1), titulo: "Corte", colBuenas: "piezas_buenas", colMalas: "piezas_malas",
                      colEstado: "estado_plc" },
                    { tabla: corto(2), titulo: "Doblado", colBuenas: "piezas_buenas", colMalas: "piezas_malas",
                      colEstado: "estado_plc" },
                    { tabla: "pi.horno", titulo: "pi.horno", colBuenas: "<b>x</b>", colMalas: "", colEstado: "" }],
                catalogos: false,
                clasico: false }]]);
            compare(creados, 1);
            tryVerify(() => !a.visible);
        }

        function test_sinBuenasNoCrea() {
            const m = modeloCon();
            const a = abierto(m);
            hastaPaso3(a, "VSM", ["public.avisos"]);
            compare(en(a, "buenas_public.avisos").displayText, "Elegir…");
            verify(en(a, "faltaBuenas_public.avisos").visible);
            verify(!en(a, "botonCrearVsm").enabled);
            a.crear();
            compare(m.llamadasA("crearVsm"), []);
            en(a, "buenas_public.avisos").activated(1);
            verify(!en(a, "faltaBuenas_public.avisos").visible);
            verify(en(a, "botonCrearVsm").enabled);
        }

        // The refusal stays in red on step 3 until the next change.
        function test_rechazo_data() {
            return [
                { tag: "elegir una columna", cambio: a => en(a, "estado_" + corto(1)).activated(0), paso: 3 },
                { tag: "Atrás", cambio: a => mouseClick(en(a, "botonAtras")), paso: 2 },
                { tag: "marcar", cambio: a => a.alternar(corto(2)), paso: 3 }
            ];
        }
        function test_rechazo(fila) {
            const m = modeloCon();
            m.respuestas = { crearVsm: "Ya no existe la columna piezas_malas." };
            const a = abierto(m);
            let creados = 0;
            a.creado.connect(() => ++creados);
            hastaPaso3(a, "VSM", [corto(1)]);
            mouseClick(en(a, "botonCrearVsm"));
            compare(m.llamadasA("crearVsm").length, 1);
            const error = en(a, "errorAsistente");
            verify(error.visible);
            compare(error.text, "Ya no existe la columna piezas_malas.");
            compare(error.color, Tema.rojo);
            compare(error.textFormat, Text.PlainText);
            verify(a.opened);
            compare(a.paso, 3);
            compare(creados, 0);
            fila.cambio(a);
            compare(a.paso, fila.paso);
            compare(a.error, "");
            verify(!error.visible);
        }

        // Return goes to the step's action, unless a column list's popup is
        // open: then it only chooses.
        function test_return_data() {
            return [{ tag: "lista cerrada", abierta: false }, { tag: "lista abierta", abierta: true }];
        }
        function test_return(fila) {
            const m = modeloCon();
            const a = abierto(m);
            keyClick("V");
            keyClick(Qt.Key_Return);
            compare(a.paso, 2);
            tryVerify(() => en(a, "casilla_" + corto(1)).activeFocus);
            keyClick(Qt.Key_Space);
            compare(a.elegidas, [corto(1)]);
            keyClick(Qt.Key_Return);
            compare(a.paso, 3);
            tryVerify(() => en(a, "botonCrearVsm").activeFocus);
            const combo = en(a, "malas_" + corto(1));
            combo.forceActiveFocus();
            if (fila.abierta) {
                combo.popup.open();
                tryVerify(() => combo.popup.opened);
                keyClick(Qt.Key_Up);
                keyClick(Qt.Key_Return);
                tryVerify(() => !combo.popup.visible);
                compare(m.llamadasA("crearVsm"), []);
                compare(a.columnasDe[corto(1)].colMalas, "piezas_buenas");
                verify(a.opened);
            } else {
                keyClick(Qt.Key_Return);
                compare(m.llamadasA("crearVsm").length, 1);
                tryVerify(() => !a.visible);
            }
        }

        // Return on "Cancelar" or "Atrás" does what the button says, never
        // the step's action.
        function test_returnEnBotones_data() {
            return [
                { tag: "Cancelar en el paso 3", boton: "botonCancelarVsm", desde: 3, cerrado: true },
                { tag: "Cancelar en el paso 2", boton: "botonCancelarVsm", desde: 2, cerrado: true },
                { tag: "Atrás en el paso 3", boton: "botonAtras", desde: 3, paso: 2 },
                { tag: "Atrás en el paso 2", boton: "botonAtras", desde: 2, paso: 1 }
            ];
        }
        function test_returnEnBotones(fila) {
            const m = modeloCon();
            const a = abierto(m);
            hastaPaso3(a, "VSM", [corto(1)]);
            if (fila.desde === 2)
                a.atras();
            compare(a.paso, fila.desde);
            const boton = en(a, fila.boton);
            boton.forceActiveFocus();
            tryVerify(() => boton.activeFocus);
            keyClick(Qt.Key_Return);
            compare(m.llamadasA("crearVsm"), []);
            if (fila.cerrado) {
                tryVerify(() => !a.visible);
            } else {
                verify(a.opened);
                compare(a.paso, fila.paso);
            }
        }

        function test_returnSinNombre_data() {
            return [{ tag: "vacío", nombre: "" }, { tag: "blancos", nombre: "   " }];
        }
        function test_returnSinNombre(fila) {
            const a = abierto(modeloCon());
            en(a, "campoNombreVsm").text = fila.nombre;
            verify(!en(a, "botonSiguiente").enabled);
            keyClick(Qt.Key_Return);
            compare(a.paso, 1);
        }

        // Return in the name field moves on once, even with tables chosen.
        function test_returnEnElNombreUnaVez() {
            const a = abierto(modeloCon());
            en(a, "campoNombreVsm").text = "VSM";
            a.siguiente();
            a.alternar(corto(1));
            a.atras();
            tryVerify(() => en(a, "campoNombreVsm").activeFocus);
            keyClick(Qt.Key_Return);
            compare(a.paso, 2);
        }

        function test_enfocar_data() {
            return [
                { tag: "con estaciones", estaciones: undefined, foco: "casilla_" + "practica.estacion_1" },
                { tag: "solo otras", estaciones: [{ tabla: "public.avisos", estacion: "", columnas: [] }],
                  foco: "casilla_public.avisos", verOtras: true },
                { tag: "otras ocultas", estaciones: [{ tabla: "public.avisos", estacion: "", columnas: [] }],
                  foco: "botonSiguiente", verOtras: true, ocultar: true }
            ];
        }
        function test_enfocar(fila) {
            const a = abierto(modeloCon(fila.estaciones));
            compare(a.verOtras, !!fila.verOtras);
            tryVerify(() => en(a, "campoNombreVsm").activeFocus);
            en(a, "campoNombreVsm").text = "VSM";
            a.siguiente();
            if (fila.ocultar) {
                // With the only group folded, the focus goes to "Siguiente".
                a.alternar("public.avisos");
                a.verOtras = false;
                a.atras();
                a.siguiente();
            }
            tryVerify(() => en(a, fila.foco).activeFocus);
        }

        function test_reinicioTrasCancelar() {
            const m = modeloCon();
            const a = abierto(m);
            hastaPaso3(a, "VSM", [corto(1)]);
            en(a, "casillaCatalogos").checked = false;
            en(a, "casillaClasico").checked = false;
            a.verOtras = true;
            mouseClick(en(a, "botonCancelarVsm"));
            tryVerify(() => !a.visible);
            compare(m.llamadasA("crearVsm"), []);
            a.open();
            tryVerify(() => a.opened);
            compare(a.paso, 1);
            compare(en(a, "campoNombreVsm").text, "");
            compare(a.elegidas, []);
            compare(a.columnasDe, {});
            verify(!a.verOtras);
            compare(a.error, "");
            verify(en(a, "casillaCatalogos").checked);
            verify(en(a, "casillaClasico").checked);
            tryVerify(() => en(a, "campoNombreVsm").activeFocus);
        }

        function test_pasosYFilasDelPaso3() {
            const a = abierto(modeloCon());
            compare(en(a, "pasoAsistente").text, "Paso 1 de 3");
            compare(en(a, "tituloPasoAsistente").text, "Ponle nombre a tu VSM.");
            verify(!en(a, "botonAtras").enabled);
            en(a, "campoNombreVsm").text = "VSM";
            a.siguiente();
            compare(en(a, "tituloPasoAsistente").text, "Elige las estaciones, en el orden de la línea.");
            verify(en(a, "avisoEligeEstacion").visible);
            verify(!en(a, "botonSiguiente").enabled);
            a.alternar(corto(3));
            a.alternar(corto(1));
            compare(en(a, "numeroElegida_" + corto(1)).text, "1");
            compare(en(a, "numeroElegida_" + corto(3)).text, "2");
            verify(!en(a, "subir_" + corto(1)).enabled);
            verify(!en(a, "bajar_" + corto(3)).enabled);
            compare(en(a, "subir_" + corto(3)).Accessible.name, "Subir Pintura");
            verify(en(a, "etiquetaPractica_" + corto(1)).visible);
            verify(!en(a, "etiquetaPractica_pi.horno").visible);
            compare(en(a, "buenas_" + corto(1)), null);
            a.siguiente();
            compare(en(a, "tituloPasoAsistente").text, "Revisa las columnas de cada estación.");
            verify(en(a, "buenas_" + corto(1)));
            verify(en(a, "botonCrearVsm").visible);
            verify(!en(a, "botonSiguiente").visible);
            a.atras();
            compare(a.paso, 2);
            tryVerify(() => en(a, "buenas_" + corto(1)) === null);
            compare(a.elegidas, [corto(1), corto(3)]);
        }

        // "Todas las estaciones" with a station still without its good-parts
        // column at the end of a long line, of each kind: a new Pi station
        // with no counter columns yet, a practice station with no proposal,
        // another table of text columns. At a plant PC's sizes every row and
        // its reason can be seen, the step's list takes the window's room,
        // and the disabled "Crear VSM" says why beside it.
        function test_faltaBuenasALaVista_data() {
            const filas = [];
            const tipos = [
                { tag: "Pi nueva", tabla: "pi.l9_prensa", estacion: "L9-PRENSA", titulo: "Prensa nueva",
                  columnas: [] },
                { tag: "práctica sin propuesta", tabla: "practica.estacion_9", estacion: "Rebarbado",
                  titulo: "Rebarbado", practica: true, orden: 9, columnas: caso.numeros, propuestas: {} },
                { tag: "otra tabla", tabla: "public.avisos", estacion: "", titulo: "",
                  columnas: [{ nombre: "t1", tipo: "texto" }] }
            ];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const t of tipos)
                    filas.push(Object.assign({}, t, { tag: t.tag + " " + ancho + "x" + alto, ancho: ancho, alto: alto }));
            }
            return filas;
        }
        function test_faltaBuenasALaVista(fila) {
            const estaciones = [];
            for (let n = 1; n <= 8; ++n)
                estaciones.push(practica(n, "Estación " + n));
            estaciones.push({ tabla: fila.tabla, titulo: fila.titulo, estacion: fila.estacion,
                              practica: fila.practica === true, orden: fila.orden ?? -1, columnas: fila.columnas,
                              propuestas: fila.propuestas ?? {} });
            const ventana = createTemporaryObject(fabricaVentana, raiz, { width: fila.ancho, height: fila.alto });
            const a = abierto(modeloCon(estaciones), ventana.contentItem);
            en(a, "campoNombreVsm").text = "VSM de la línea";
            a.siguiente();
            if (fila.estacion === "")
                a.alternar(fila.tabla);
            en(a, "botonTodasEstaciones").clicked();
            compare(a.elegidas.length, 9);
            a.siguiente();
            compare(a.paso, 3);
            waitForRendering(a.contentItem);
            const mostrado = a.tituloDe(fila.tabla);
            const motivo = en(a, "motivoCrearVsm");
            const crear = en(a, "botonCrearVsm");
            verify(!crear.enabled);
            verify(motivo.visible);
            compare(motivo.text, "Elige la columna de piezas buenas de " + mostrado + ".");
            compare(crear.Accessible.description, motivo.text);
            // The dialog fits its window: nothing of it needs its own scroll.
            const cuerpo = en(a.contentItem.parent, "desplazaDialogo") ?? a.contentItem;
            tryVerify(() => cuerpo.contentHeight <= cuerpo.height + 0.5, 3000,
                      cuerpo.contentHeight + " > " + cuerpo.height);
            const dentro = (item, marco) => {
                const p = item.mapToItem(marco, 0, 0);
                return p.x >= -0.5 && p.y >= -0.5 && p.x + item.width <= marco.width + 0.5
                       && p.y + item.height <= marco.height + 0.5;
            };
            const lista = en(a, "listaColumnasVsm");
            for (const nombre of ["buenas_" + fila.tabla, "faltaBuenas_" + fila.tabla]) {
                const item = en(a, nombre);
                verify(item.visible, nombre);
                tryVerify(() => dentro(item, lista), 3000, nombre + " fuera de la lista");
                verify(dentro(item, ventana.contentItem), nombre + " fuera de la ventana");
            }
            for (const item of [motivo, crear])
                verify(dentro(item, ventana.contentItem), item.objectName + " fuera de la ventana");
            // The list uses the room the window gives it.
            if (fila.alto >= 1080)
                verify(lista.contentHeight <= lista.height + 0.5, lista.contentHeight + " > " + lista.height);
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, a.contentItem.parent,
                                 "asistente_falta_" + fila.ancho + "x" + fila.alto, tema);
            Tema.nombre = "negro";
            a.close();
        }

        function test_ancho_data() {
            return [
                { tag: "estrecho", w: 400, ancho: 560 },
                { tag: "medio", w: 800, ancho: 736 },
                { tag: "ancho", w: 1400, ancho: 1040 }
            ];
        }
        function test_ancho(fila) {
            const caja = createTemporaryObject(fabricaCaja, raiz, { width: fila.w, height: 800 });
            const a = abierto(modeloCon(), caja);
            compare(a.width, fila.ancho);
        }

        // The three steps with a long station name and the model's refusal,
        // in every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const estaciones = estacionesPrueba();
            estaciones.push({ tabla: "pi.linea_de_pintura_con_un_nombre_largo_de_tabla", estacion: "Cabina",
                              titulo: "Cabina de pintura con un nombre de estación muy largo que se parte en varias líneas",
                              practica: false, orden: -1, columnas: caso.numeros, propuestas: caso.propuestas });
            const m = modeloCon(estaciones);
            const a = abierto(m);
            keyClick("V");
            Revision.revisar(caso, revision, Tema, a.contentItem.parent, "asistente_1", fila.tema);
            a.siguiente();
            a.alternar(corto(2));
            a.alternar("pi.horno");
            a.alternar("pi.linea_de_pintura_con_un_nombre_largo_de_tabla");
            a.verOtras = true;
            Revision.revisar(caso, revision, Tema, a.contentItem.parent, "asistente_2", fila.tema);
            a.siguiente();
            // The model's refusal, as it shows after "Crear VSM".
            a.error = "Ya hay un dashboard con ese nombre.";
            Revision.revisar(caso, revision, Tema, a.contentItem.parent, "asistente_3", fila.tema);
            a.close();
        }
    }
}
