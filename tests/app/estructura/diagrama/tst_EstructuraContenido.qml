import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The diagram screen: its form, zoom, fit, search and filter, cable ends and
// menus against a stand-in catalogue that counts what it is asked; drags,
// double clicks and a refused refresh against the real catalogue model on
// the test server.
Rectangle {
    id: raiz
    width: 900
    height: 520
    color: Tema.fondo

    component ModeloFalso: QtObject {
        property var tablas: []
        property var llaves: []
        property var esquemas: ["scada", "ulmavera"]
        property var conexion: ({ host: "planta.local", puerto: 5432, base: "ulmavera", usuario: "ana" })
        property bool leyendo: false
        property string mensaje: ""
        property bool pideContrasena: false
        property var guardadas: ({})
        property var automatico: ({})
        property int acomodos: 0
        property var guardados: []
        property var conectados: []
        property var contrasenas: []
        // The view the last layout was asked for.
        property size vistaAcomodo
        signal catalogoChanged()
        // The layout of the last pass asked, as the real model keeps it.
        property var ultimoAcomodo: ({})
        property int ultimoPedido: 0
        signal acomodoListo(int pedido)
        function posicionesGuardadas(): var {
            return guardadas;
        }
        function pedirAcomodo(pedido: int, a: real, b: real, c: real, ancho: real, alto: real, puestas: var): void {
            ++acomodos;
            vistaAcomodo = Qt.size(ancho, alto);
            ultimoAcomodo = automatico;
            ultimoPedido = pedido;
            acomodoListo(pedido);
        }
        // State, then the file, then the layout; its cards never grow, so
        // nothing moves down.
        function colocacion(pedido: int, completo: bool, actuales: var, a: real, b: real, c: real): var {
            const nuevas = {};
            for (const clave in actuales)
                nuevas[clave] = { x: actuales[clave].x, y: actuales[clave].y };
            const automaticas = pedido !== 0 && pedido === ultimoPedido ? ultimoAcomodo : ({});
            for (const t of Array.from(tablas)) {
                const p = nuevas[t.clave] ?? (completo ? undefined : guardadas[t.clave]) ?? automaticas[t.clave];
                if (p !== undefined)
                    nuevas[t.clave] = { x: p.x, y: p.y };
            }
            if (completo)
                guardarPosiciones(nuevas);
            return nuevas;
        }
        property int escrituras: 0
        function guardarPosicion(clave: string, x: real, y: real): void {
            ++escrituras;
            guardados = guardados.concat([{ clave: clave, x: x, y: y }]);
        }
        function guardarPosiciones(posiciones: var): void {
            ++escrituras;
            for (const clave in posiciones)
                guardados = guardados.concat([{ clave: clave, x: posiciones[clave].x, y: posiciones[clave].y }]);
        }
        function conectar(h: string, p: int, b: string, u: string): void {
            conectados = conectados.concat([{ host: h, puerto: p, base: b, usuario: u }]);
        }
        function darContrasena(c: string): void {
            contrasenas = contrasenas.concat([c]);
        }
        function actualizar(): void {
        }
        property int revisiones: 0
        function revisar(): void {
            ++revisiones;
        }
    }
    component SesionFalsa: QtObject {
        property bool puedeCambiarEstructura: true
        property bool puedeCrearTablas: true
        property string baseE: "produccion"
        property var hojas: []
        property var hoja: null
        function abrirHoja(clave: string): void {
            hojas = hojas.concat([clave]);
        }
    }
    // The sheet with its unsaved edits, as far as the question uses it.
    component HojaFalsa: QtObject {
        property string tabla: "scada.otra"
        property bool hayCambios: true
        property bool guardaBien: true
        property string mensaje: ""
        property int guardados: 0
        property int deshechos: 0
        function guardar(): bool {
            guardados += 1;
            if (!guardaBien) {
                mensaje = "Un valor apunta a algo que no existe (1)";
                return false;
            }
            hayCambios = false;
            return true;
        }
        function deshacer(): void {
            deshechos += 1;
            hayCambios = false;
        }
    }
    Component {
        id: fabricaHoja
        HojaFalsa {}
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaSesion
        SesionFalsa {}
    }
    Component {
        id: fabricaEstado
        EstadoEstructura {}
    }
    Component {
        id: fabricaContenido
        EstructuraContenido {
            width: 900
            height: 520
        }
    }
    Component {
        id: espia
        SignalSpy {}
    }
    Component {
        id: fabricaCaja
        Item {}
    }
    // The whole section at a screen's size, larger than the test window.
    Component {
        id: fabricaVentana
        Window {
            visible: true
            color: Tema.fondo
        }
    }
    Component {
        id: fabricaOpciones
        EstructuraOpciones {
            x: 600
            width: 280
        }
    }

    TestCase {
        id: caso
        name: "EstructuraContenido"
        when: windowShown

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
        function enVentana(nombre) {
            return buscar(raiz.Window.window.contentItem, nombre);
        }
        // `item` (a popup: its contentItem.parent) as it stands, checked in every theme.
        function revisarEnTemas(item, nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, item, nombre, tema);
            Tema.nombre = "negro";
        }

        function col(nombre, extra) {
            const c = { nombre: nombre, tipo: "integer", pk: false, fk: "", nula: true, porDefecto: "", cambiada: false };
            for (const k in (extra ?? {}))
                c[k] = extra[k];
            return c;
        }
        function tabla(esquema, nombre, columnas, propia) {
            return { clave: esquema + "." + nombre, esquema: esquema, nombre: nombre, rotulo: nombre, nueva: false,
                      propia: propia ?? true, columnas: columnas };
        }
        // Shifts, orders that name a shift, pieces of an order, and a revision
        // in another schema that points at a column the piece lacks.
        function catalogo() {
            return [tabla("scada", "turno", [col("nombre", { pk: true, nula: false, tipo: "text" })]),
                    tabla("scada", "orden", [col("id", { pk: true, nula: false }),
                                             col("turno_nombre", { fk: "scada.turno", tipo: "text" })]),
                    tabla("scada", "pieza", [col("id", { pk: true, nula: false }), col("orden", { fk: "scada.orden" })]),
                    tabla("ulmavera", "revision", [col("id", { pk: true }), col("pieza", { fk: "scada.pieza" })], false)];
        }
        function llavesCatalogo() {
            return [{ desde: "scada.orden", columna: "turno_nombre", hacia: "scada.turno", columnaHacia: "nombre" },
                    { desde: "scada.pieza", columna: "orden", hacia: "scada.orden", columnaHacia: "id" },
                    { desde: "ulmavera.revision", columna: "pieza", hacia: "scada.pieza", columnaHacia: "falta" }];
        }
        function automatico() {
            return { "scada.turno": { x: 40, y: 24 }, "scada.orden": { x: 320, y: 24 },
                     "scada.pieza": { x: 600, y: 24 }, "ulmavera.revision": { x: 600, y: 200 } };
        }
        function pantalla(opciones) {
            const o = opciones ?? {};
            const modelo = o.modelo ?? createTemporaryObject(fabricaModelo, caso, {
                tablas: o.sinTablas ? [] : catalogo(), llaves: o.sinTablas ? [] : llavesCatalogo(),
                automatico: automatico(), guardadas: o.guardadas ?? {}
            });
            const estado = o.estado ?? createTemporaryObject(fabricaEstado, caso);
            const sesion = createTemporaryObject(fabricaSesion, caso, o.sesion ?? {});
            const padre = o.padre ?? raiz;
            const p = createTemporaryObject(fabricaContenido, padre, { modelo: modelo, estado: estado, sesion: sesion });
            verify(p);
            return { p: p, modelo: modelo, estado: estado, sesion: sesion };
        }

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_caras_data() {
            return [
                { tag: "sin tablas", sinTablas: true, cambiando: false, formulario: true, cancelar: false },
                { tag: "con tablas", sinTablas: false, cambiando: false, formulario: false, cancelar: true },
                { tag: "cambiando la conexión", sinTablas: false, cambiando: true, formulario: true, cancelar: true },
                { tag: "cambiando sin tablas", sinTablas: true, cambiando: true, formulario: true, cancelar: false }
            ];
        }
        function test_caras(fila) {
            const estado = createTemporaryObject(fabricaEstado, caso, { cambiandoConexion: fila.cambiando });
            const e = pantalla({ sinTablas: fila.sinTablas, estado: estado });
            compare(e.p.formulario.visible, fila.formulario);
            compare(buscar(e.p, "vistaDiagrama").visible, !fila.formulario);
            if (fila.formulario)
                compare(buscar(e.p, "cancelarConexion").visible, fila.cancelar);
            if (fila.formulario && fila.cancelar) {
                mouseClick(buscar(e.p, "cancelarConexion"));
                compare(estado.cambiandoConexion, false);
                verify(buscar(e.p, "vistaDiagrama").visible);
            }
        }

        // Enter walks to the first empty visible field after it; with none it sends.
        function test_enter() {
            const modelo = createTemporaryObject(fabricaModelo, caso, {
                conexion: { host: "planta.local", base: "ulmavera", usuario: "ana" }
            });
            const e = pantalla({ modelo: modelo });
            const servidor = buscar(e.p, "conexionServidor");
            const puerto = buscar(e.p, "conexionPuerto");
            const usuario = buscar(e.p, "conexionUsuario");
            compare(puerto.text, "");
            servidor.forceActiveFocus();
            keyClick(Qt.Key_Return);
            verify(puerto.activeFocus);
            compare(modelo.conectados.length, 0);
            puerto.text = "5433";
            usuario.forceActiveFocus();
            keyClick(Qt.Key_Return);
            compare(modelo.conectados.length, 1);
            compare(modelo.conectados[0].puerto, 5433);
            // While reading, nothing goes.
            modelo.leyendo = true;
            keyClick(Qt.Key_Return);
            compare(modelo.conectados.length, 1);
            modelo.leyendo = false;
            // With the password asked for, Enter goes to it and then enters.
            modelo.pideContrasena = true;
            usuario.forceActiveFocus();
            keyClick(Qt.Key_Return);
            const contrasena = buscar(e.p, "conexionContrasena");
            verify(contrasena.activeFocus);
            keyClick(Qt.Key_S);
            keyClick(Qt.Key_E);
            keyClick(Qt.Key_Return);
            compare(modelo.contrasenas, ["se"]);
            compare(contrasena.text, "");
            compare(modelo.conectados.length, 1);
        }

        function test_puerto_data() {
            return [
                { tag: "vacío", texto: "", puerto: 5432 },
                { tag: "cero", texto: "0", puerto: 5432 },
                { tag: "letras", texto: "abc", puerto: 5432 },
                { tag: "otro", texto: "6543", puerto: 6543 },
                { tag: "menos cero", texto: "-0", puerto: 5432 },
                { tag: "con blancos", texto: " 12 ", puerto: 12 },
                { tag: "el último", texto: "65535", puerto: 65535 }
            ];
        }

        // Grouped, decimal, foreign notations and past the last port: refused
        // under the field, nothing sent, the form still open.
        function test_puertoRechazado_data() {
            return ["1,000", "1.000", "1 000", "1,5", "1.5", "12abc", "0x10", "1e3", "999999", "1000000", "65536", "-1"]
                .map(t => ({ tag: "«" + t + "»", texto: t }));
        }
        function test_puertoRechazado(fila) {
            const estado = createTemporaryObject(fabricaEstado, caso, { cambiandoConexion: true });
            const e = pantalla({ estado: estado });
            const puerto = buscar(e.p, "conexionPuerto");
            puerto.text = fila.texto;
            verify(puerto.error);
            verify(buscar(e.p, "errorPuerto").visible);
            mouseClick(buscar(e.p, "conectarEstructura"));
            compare(e.modelo.conectados.length, 0);
            compare(estado.cambiandoConexion, true);
            if (fila.texto === "1,000")
                revisarEnTemas(raiz, "puerto_estructura_rechazado");
        }
        function test_puerto(fila) {
            const estado = createTemporaryObject(fabricaEstado, caso, { cambiandoConexion: true });
            const e = pantalla({ estado: estado });
            buscar(e.p, "conexionPuerto").text = fila.texto;
            mouseClick(buscar(e.p, "conectarEstructura"));
            compare(estado.cambiandoConexion, false);
            compare(e.modelo.conectados.length, 1);
            compare(e.modelo.conectados[0].puerto, fila.puerto);
            compare(e.modelo.conectados[0].host, "planta.local");
        }

        function test_botonesConContrasena() {
            const modelo = createTemporaryObject(fabricaModelo, caso, { pideContrasena: true, mensaje: "Falta la contraseña" });
            const e = pantalla({ modelo: modelo });
            verify(buscar(e.p, "conexionContrasena").visible);
            verify(buscar(e.p, "conexionContrasena").error);
            verify(buscar(e.p, "notaContrasena").visible);
            verify(buscar(e.p, "entrarEstructura").visible);
            compare(buscar(e.p, "conectarEstructura").tipo, "normal");
            compare(buscar(e.p, "errorConexion").texto, "Falta la contraseña");
            modelo.leyendo = true;
            compare(buscar(e.p, "conectarEstructura").text, "Leyendo…");
            verify(!buscar(e.p, "conectarEstructura").enabled);
            verify(!buscar(e.p, "entrarEstructura").enabled);
        }

        // The point under the pointer stays where it is; the scale stops at 2 and 0.25.
        function test_rueda() {
            const e = pantalla();
            const fondo = e.p.fondo;
            const lienzo = e.p.lienzo;
            const px = 300, py = 200;
            const enLienzo = () => Qt.point((px - lienzo.x) / lienzo.scale, (py - lienzo.y) / lienzo.scale);
            const antes = enLienzo();
            for (let i = 0; i < 20; ++i)
                mouseWheel(fondo, px, py, 0, 120);
            compare(lienzo.scale, 2);
            fuzzyCompare(enLienzo().x, antes.x, 1e-6);
            fuzzyCompare(enLienzo().y, antes.y, 1e-6);
            // No vertical delta zooms out.
            mouseWheel(fondo, px, py, 120, 0);
            fuzzyCompare(lienzo.scale, 2 / 1.1, 1e-9);
            for (let i = 0; i < 40; ++i)
                mouseWheel(fondo, px, py, 0, -120);
            compare(lienzo.scale, 0.25);
            fuzzyCompare(enLienzo().x, antes.x, 1e-6);
            fuzzyCompare(enLienzo().y, antes.y, 1e-6);
        }

        // A run of wheel steps scales the cables' pictures; each cable paints
        // again once, at the final zoom, when the wheel rests.
        function test_cablesTrasLaRueda() {
            const e = pantalla();
            const fondo = e.p.fondo;
            const cable = buscar(e.p, "cable_scada.orden_turno_nombre");
            const dibujo = buscar(cable, "dibujoCable");
            const pintadas = createTemporaryObject(espia, caso, { target: dibujo, signalName: "painted" });
            // The first picture, whenever the canvas gets to it.
            waitForRendering(e.p);
            wait(300);
            pintadas.clear();
            for (let i = 0; i < 5; ++i) {
                mouseWheel(fondo, 300, 200, 0, 120);
                wait(50);
            }
            compare(pintadas.count, 0);
            fuzzyCompare(cable.escalaDibujo, e.p.lienzo.scale / Math.pow(1.1, 5), 1e-9);
            tryCompare(cable, "escalaDibujo", e.p.lienzo.scale);
            tryVerify(() => pintadas.count === 1);
            wait(100);
            compare(pintadas.count, 1);
        }

        function test_ajustar_data() {
            return [
                { tag: "grande", lejos: 6000, escala: 0.25 },
                { tag: "mediano", lejos: 1400, escala: Math.min(900 / (1400 + 200 + 48), 520 / (78 + 48)) },
                { tag: "chico", lejos: 0, escala: 1 }
            ];
        }
        function test_ajustar(fila) {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const modelo = createTemporaryObject(fabricaModelo, caso, {
                tablas: [tabla("scada", "a", [col("id")]), tabla("scada", "b", [col("id")])],
                automatico: { "scada.a": { x: 100, y: 24 }, "scada.b": { x: 100 + fila.lejos, y: 48 } }
            });
            const e = pantalla({ modelo: modelo, estado: estado });
            estado.ajustarPedido();
            const lienzo = e.p.lienzo;
            fuzzyCompare(lienzo.scale, fila.escala, 1e-9);
            // The occupied rectangle is centred, not the canvas origin.
            const ancho = (fila.lejos + 200) * lienzo.scale;
            const alto = (48 + 20 + 34 - 24) * lienzo.scale;
            fuzzyCompare(lienzo.x + 100 * lienzo.scale, (900 - ancho) / 2, 1e-6);
            fuzzyCompare(lienzo.y + 24 * lienzo.scale, (520 - alto) / 2, 1e-6);
        }

        function test_ajustarSoloLoVisible() {
            const estado = createTemporaryObject(fabricaEstado, caso, { filtroEsquema: "ulmavera" });
            const e = pantalla({ estado: estado });
            estado.ajustarPedido();
            // Only the revision (at 600, 200, 74 high) is framed.
            compare(e.p.lienzo.scale, 1);
            fuzzyCompare(e.p.lienzo.x, (900 - 200) / 2 - 600, 1e-6);
            fuzzyCompare(e.p.lienzo.y, (520 - 74) / 2 - 200, 1e-6);
        }

        // A background of 0 × 0 gets no fit until it has a size, and then one.
        function test_primerAjuste() {
            const caja = createTemporaryObject(fabricaCaja, raiz, { width: 0, height: 0 });
            const estado = createTemporaryObject(fabricaEstado, caso, { yaAjustado: true });
            const modelo = createTemporaryObject(fabricaModelo, caso, {
                tablas: [tabla("scada", "a", [col("id")]), tabla("scada", "b", [col("id")])],
                automatico: { "scada.a": { x: 100, y: 24 }, "scada.b": { x: 6000, y: 48 } }
            });
            const sesion = createTemporaryObject(fabricaSesion, caso);
            const p = createTemporaryObject(fabricaContenido, caja, { modelo: modelo, estado: estado, sesion: sesion,
                                                                     width: 0, height: 0 });
            compare(estado.yaAjustado, false);
            compare(p.lienzo.scale, 1);
            p.width = 900;
            compare(estado.yaAjustado, false);
            compare(p.lienzo.scale, 1);
            p.height = 520;
            compare(estado.yaAjustado, true);
            compare(p.lienzo.scale, 0.25);
            // Until the person moves the view, a new size fits again; a
            // view they zoomed stays as they left it.
            const x = p.lienzo.x;
            p.width = 800;
            compare(p.lienzo.scale, 0.25);
            verify(p.lienzo.x !== x);
            p.zoomEn(Qt.point(0, 0), true);
            const escala = p.lienzo.scale;
            verify(escala > 0.25);
            p.width = 900;
            compare(p.lienzo.scale, escala);
        }

        // State, then the saved file, then the layout, asked once per pass.
        function test_colocacion() {
            const estado = createTemporaryObject(fabricaEstado, caso);
            estado.posiciones = { "scada.turno": { x: 5, y: 6 } };
            const e = pantalla({ estado: estado, guardadas: { "scada.orden": { x: 7, y: 8 } } });
            compare(e.modelo.acomodos, 1);
            compare(estado.posiciones["scada.turno"], { x: 5, y: 6 });
            compare(estado.posiciones["scada.orden"], { x: 7, y: 8 });
            compare(estado.posiciones["scada.pieza"], { x: 600, y: 24 });
            const nodo = buscar(e.p, "nodo_scada.orden");
            compare(nodo.x, 7);
            compare(nodo.y, 8);
            // A new catalogue with every table placed asks no layout.
            e.modelo.tablas = catalogo();
            e.modelo.catalogoChanged();
            compare(e.modelo.acomodos, 1);
            // "Acomodar": everything from the layout, saved and moved.
            estado.acomodarPedido();
            compare(e.modelo.acomodos, 2);
            compare(e.modelo.guardados.length, 4);
            // The file once for the whole diagram, not once per table.
            compare(e.modelo.escrituras, 1);
            compare(estado.reacomodado, 1);
            compare(buscar(e.p, "nodo_scada.orden").x, 320);
        }

        // "Acomodar" on a diagram bigger than a slice moves its cards over
        // several turns, each to the place the state holds when its turn
        // comes: a second "Acomodar" or another base meanwhile leaves no card
        // at a place of the first.
        function test_acomodoPorTramos_data() {
            return [{ tag: "segundo Acomodar", otraBase: false }, { tag: "otra base", otraBase: true }];
        }
        function test_acomodoPorTramos(fila) {
            const tablas = [];
            const primero = {};
            const segundo = {};
            for (let i = 0; i < 120; ++i) {
                const t = tabla("scada", "t" + i, [col("id", { pk: true, nula: false })]);
                tablas.push(t);
                primero[t.clave] = { x: 40 + i * 10, y: 24 };
                segundo[t.clave] = { x: 40, y: 400 + i * 10 };
            }
            const modelo = createTemporaryObject(fabricaModelo, caso, { tablas: tablas, llaves: [],
                                                                        automatico: primero });
            const e = pantalla({ modelo: modelo });
            tryVerify(() => e.p.armado, 10000);
            const nodos = tablas.map(t => buscar(e.p, "nodo_" + t.clave));
            const cuantosEn = lugares => tablas.filter((t, i) => nodos[i].x === lugares[t.clave].x
                                                                  && nodos[i].y === lugares[t.clave].y).length;
            compare(cuantosEn(primero), tablas.length);
            modelo.automatico = segundo;
            e.estado.acomodarPedido();
            const movidos = cuantosEn(segundo);
            verify(movidos > 0 && movidos < tablas.length, "movidas en el mismo turno: " + movidos);
            verify(!e.p.armado);
            if (fila.otraBase) {
                e.estado.base = "local";
                tryVerify(() => e.p.armado, 10000);
                compare(cuantosEn(segundo), movidos);
                compare(cuantosEn(primero), tablas.length - movidos);
            } else {
                modelo.automatico = primero;
                e.estado.acomodarPedido();
                tryVerify(() => e.p.armado, 10000);
                compare(cuantosEn(primero), tablas.length);
            }
        }

        // The cables follow their nodes: "Acomodar" moves the nodes a slice
        // per turn, and a cable is drawn anew only when one of its nodes has
        // moved, never all of them in the turn of the click.
        function test_cablesConSusNodos() {
            const tablas = [];
            const llaves = [];
            const primero = {};
            const segundo = {};
            for (let i = 0; i < 120; ++i) {
                const t = tabla("scada", "c" + i, [col("id", { pk: true, nula: false }), col("previa", { fk: "scada.c" + (i - 1) })]);
                tablas.push(t);
                primero[t.clave] = { x: 40 + (i % 12) * 260, y: 24 + Math.floor(i / 12) * 120 };
                segundo[t.clave] = { x: 40 + Math.floor(i / 12) * 260, y: 24 + (i % 12) * 120 };
                if (i > 0)
                    llaves.push({ desde: t.clave, columna: "previa", hacia: "scada.c" + (i - 1), columnaHacia: "id" });
            }
            const modelo = createTemporaryObject(fabricaModelo, caso, { tablas: tablas, llaves: llaves,
                                                                        automatico: primero });
            const e = pantalla({ modelo: modelo });
            tryVerify(() => e.p.armado, 10000);
            const cables = llaves.map(l => buscar(e.p, "cable_" + l.desde + "_previa"));
            verify(cables.every(c => c !== null && c.visible));
            const extremos = () => cables.map(c => [c.x1, c.y1, c.x2, c.y2].join(" "));
            const antes = extremos();
            modelo.automatico = segundo;
            e.estado.acomodarPedido();
            const ahora = extremos();
            const movidos = cables.filter((c, i) => ahora[i] !== antes[i]).length;
            verify(movidos > 0 && movidos < cables.length, "cables movidos en el turno del clic: " + movidos);
            tryVerify(() => e.p.armado, 10000);
            // Each cable at the key column of its node, and at the other.
            for (let i = 0; i < cables.length; ++i) {
                const c = cables[i];
                const desde = buscar(e.p, "nodo_" + llaves[i].desde);
                const hacia = buscar(e.p, "nodo_" + llaves[i].hacia);
                compare(Qt.point(desde.x, desde.y), Qt.point(segundo[llaves[i].desde].x, segundo[llaves[i].desde].y));
                verify(c.x1 === desde.x || c.x1 === desde.x + 200, llaves[i].desde);
                compare(c.y1, desde.y + 28 + 20 + 10);
                verify(c.x2 === hacia.x || c.x2 === hacia.x + 200, llaves[i].hacia);
                compare(c.y2, hacia.y + 28 + 10);
            }
        }

        // Whether `item` still hangs from the test's window.
        function enLaVentana(item) {
            let arriba = item;
            while (arriba.parent)
                arriba = arriba.parent;
            return arriba === raiz.Window.window.contentItem;
        }
        function tablasDePrueba(prefijo, y, lugares) {
            const tablas = [];
            for (let i = 0; i < 120; ++i) {
                const t = tabla("scada", prefijo + i, [col("id", { pk: true, nula: false }), col("nota")]);
                tablas.push(t);
                lugares[t.clave] = { x: 40 + i * 10, y: y };
            }
            return tablas;
        }

        // A new catalogue takes the old cards away a slice per turn: out of
        // sight at once, they stay in the window until each is destroyed, so
        // that no turn frees the nodes of the whole diagram; a catalogue that
        // comes while the one before is still being made leaves none of its
        // cards behind.
        function test_desarmePorTramos_data() {
            return [{ tag: "hecho", aMedias: false }, { tag: "a medio hacer", aMedias: true }];
        }
        function test_desarmePorTramos(fila) {
            const lugares = {};
            const tablas = tablasDePrueba("t", 24, lugares);
            const otras = tablasDePrueba("o", 300, lugares);
            const modelo = createTemporaryObject(fabricaModelo, caso, { tablas: tablas, llaves: [],
                                                                        automatico: lugares });
            const e = pantalla({ modelo: modelo });
            if (!fila.aMedias)
                tryVerify(() => e.p.armado, 10000);
            const viejos = tablas.map(t => buscar(e.p, "nodo_" + t.clave)).filter(n => n !== null);
            verify(viejos.length > 0 && viejos.length <= tablas.length);
            compare(viejos.length === tablas.length, !fila.aMedias);
            const vivos = () => viejos.filter(n => n.objectName !== undefined);
            // The most old cards that were out of the window and not yet destroyed.
            let sueltos = 0;
            const mirar = () => {
                sueltos = Math.max(sueltos, vivos().filter(n => !caso.enLaVentana(n)).length);
            };
            e.p.capaChanged.connect(mirar);
            e.p.viejasChanged.connect(mirar);
            modelo.tablas = otras;
            modelo.catalogoChanged();
            mirar();
            tryVerify(() => e.p.armado && e.p.viejas.length === 0, 10000);
            e.p.capaChanged.disconnect(mirar);
            e.p.viejasChanged.disconnect(mirar);
            compare(sueltos, 0);
            wait(0);
            compare(vivos().length, 0);
            for (const t of otras)
                verify(buscar(e.p, "nodo_" + t.clave).visible, t.clave);
            for (const t of tablas)
                compare(buscar(e.p, "nodo_" + t.clave), null, t.clave);
        }

        // Let go, the diagram lies at once under a cover of the panel's colour,
        // in every theme: no card nor cable shows through while it is taken
        // apart. No turn passes while the pictures are taken, so the diagram
        // is still whole beneath.
        function test_tapaAlDesarmar() {
            const e = pantalla();
            tryVerify(() => e.p.armado, 10000);
            const puntos = [];
            for (let i = 1; i < 8; ++i) {
                for (let j = 1; j < 8; ++j)
                    puntos.push(Qt.point(e.p.width * i / 8, e.p.height * j / 8));
            }
            const tapados = () => {
                const imagen = grabImage(e.p);
                return puntos.every(p => Qt.colorEqual(imagen.pixel(p.x, p.y), Tema.panel));
            };
            verify(!tapados(), "el diagrama ya se veía del color del panel");
            e.p.desarmar();
            for (const fila of Revision.filasDeTemas(Tema)) {
                Tema.nombre = fila.tema;
                verify(tapados(), "el diagrama soltado se ve en " + fila.tema);
            }
            Tema.nombre = "negro";
            tryVerify(() => e.p.viejas.length === 0, 10000);
        }

        function test_busqueda() {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ estado: estado });
            estado.busqueda = "  TURNO ";
            compare(buscar(e.p, "nodo_scada.turno").opacity, 1);
            compare(buscar(e.p, "nodo_scada.orden").opacity, 1);
            compare(buscar(e.p, "nodo_scada.pieza").opacity, 0.3);
            compare(buscar(e.p, "cable_scada.orden_turno_nombre").opacity, 1);
            compare(buscar(e.p, "cable_scada.pieza_orden").opacity, 0.2);
            // The schema is part of the key.
            estado.busqueda = "ulmavera";
            compare(buscar(e.p, "nodo_ulmavera.revision").opacity, 1);
            compare(buscar(e.p, "nodo_scada.turno").opacity, 0.3);
        }

        function test_filtroEsquema() {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ estado: estado });
            verify(buscar(e.p, "cable_ulmavera.revision_pieza").visible);
            estado.filtroEsquema = "scada";
            verify(!buscar(e.p, "nodo_ulmavera.revision").visible);
            verify(!buscar(e.p, "cable_ulmavera.revision_pieza").visible);
            verify(buscar(e.p, "cable_scada.pieza_orden").visible);
            // A filter the new catalogue lacks is emptied.
            estado.filtroEsquema = "pi";
            e.modelo.catalogoChanged();
            compare(estado.filtroEsquema, "");
        }

        function test_extremosCable() {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ estado: estado });
            // Referenced column missing: the middle of the header.
            const ajeno = buscar(e.p, "cable_ulmavera.revision_pieza");
            compare(ajeno.y2, 24 + 14);
            compare(ajeno.y1, 200 + 28 + 20 + 10);
            // Revision (600) and piece (600) stand in one column: right edges.
            verify(ajeno.mismoLado);
            compare(ajeno.x1, 800);
            compare(ajeno.x2, 800);
            // Order (320) points right at shift (40): leaves left, enters right.
            const turno = buscar(e.p, "cable_scada.orden_turno_nombre");
            compare(turno.salida, -1);
            compare(turno.x1, 320);
            compare(turno.x2, 240);
            compare(turno.y2, 24 + 28 + 10);
            // Nodes less than 100 apart count as one column; the cable
            // follows the node as it moves, and the state with it.
            const nodoTurno = buscar(e.p, "nodo_scada.turno");
            nodoTurno.x = 250;
            nodoTurno.y = 300;
            compare(estado.posiciones["scada.turno"], { x: 250, y: 300 });
            verify(turno.mismoLado);
            compare(turno.x1, 520);
            compare(turno.x2, 450);
        }

        function test_menus_data() {
            return [
                { tag: "ajena sin permiso", cambiar: false, crear: false, tablaClave: "ulmavera.revision", habilitado: false },
                { tag: "propia sin permiso", cambiar: false, crear: true, tablaClave: "scada.pieza", habilitado: true },
                { tag: "ajena con permiso", cambiar: true, crear: true, tablaClave: "ulmavera.revision", habilitado: true }
            ];
        }
        function test_menus(fila) {
            const e = pantalla({ sesion: { puedeCambiarEstructura: fila.cambiar, puedeCrearTablas: fila.crear } });
            const nodo = buscar(e.p, "nodo_" + fila.tablaClave);
            const fila0 = buscar(nodo, "columna_" + fila.tablaClave + "_id");
            mouseClick(fila0, 20, 10, Qt.RightButton);
            compare(e.p.tablaMenu, fila.tablaClave);
            compare(e.p.columnaMenu, "id");
            tryVerify(() => enVentana("menuQuitarColumna") !== null);
            compare(enVentana("avisoColumnaAjena").visible, !fila.habilitado);
            for (const nombre of ["menuRenombrarColumna", "menuQuitarColumna", "menuCrearRelacion", "menuQuitarRelacion"])
                compare(enVentana(nombre).enabled, fila.habilitado, nombre);
            keyClick(Qt.Key_Escape);
            // "Crear tabla…" follows the session's right to create tables alone.
            mouseClick(e.p.fondo, 880, 500, Qt.RightButton);
            tryVerify(() => enVentana("menuCrearTabla") !== null);
            compare(enVentana("menuCrearTabla").enabled, fila.crear);
            keyClick(Qt.Key_Escape);
        }

        // The real catalogue: a drag moves the cables with the node, the drop
        // is saved and a refresh leaves the node where it was dropped.
        function test_arrastreReal() {
            verify(entorno.leer(), entorno.error);
            entorno.olvidarPosiciones();
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ modelo: entorno.modelo, estado: estado });
            // The real model works out the layout apart from the window.
            tryVerify(() => e.p.armado);
            const nodo = buscar(e.p, "nodo_scada.orden");
            verify(nodo);
            const cable = buscar(e.p, "cable_scada.orden_turno_nombre");
            verify(cable.visible);
            const x0 = nodo.x, y0 = nodo.y;
            const cy = cable.y1;
            const agarradera = buscar(nodo, "agarradera_scada.orden");
            const s = e.p.lienzo.scale;
            mousePress(agarradera, 22, 6);
            for (let i = 1; i <= 10; ++i)
                mouseMove(agarradera, 22, 6 + 4 * i);
            // Live: the cable follows before the drop.
            verify(nodo.y > y0);
            compare(cable.y1, cy + (nodo.y - y0));
            mouseRelease(agarradera, 22, 6 + 40);
            const guardada = entorno.modelo.posicionesGuardadas()["scada.orden"];
            compare(guardada.x, nodo.x);
            compare(guardada.y, nodo.y);
            compare(estado.posiciones["scada.orden"].y, nodo.y);
            const y1 = nodo.y;
            void s;
            void x0;
            verify(entorno.leer());
            tryVerify(() => e.p.armado);
            const otro = buscar(e.p, "nodo_scada.orden");
            verify(otro);
            compare(otro.y, y1);
        }

        // Tables made in the base (one pointing at another, one on its own)
        // go where no card stands: in a diagram the layout placed, in one
        // whose cards were moved close together, and with the places saved
        // on this PC, which they keep; then a double click opens each.
        function test_tablaNuevaEnLugarLibre_data() {
            return [{ tag: "acomodado" }, { tag: "tarjetas juntas", juntas: true },
                    { tag: "posiciones guardadas", juntas: true, guardadas: true }];
        }
        function test_tablaNuevaEnLugarLibre(fila) {
            verify(entorno.ejecutar("DROP TABLE IF EXISTS scada.lote, scada.piezas_maquina"), entorno.error);
            verify(entorno.leer(), entorno.error);
            entorno.olvidarPosiciones();
            // Each table under the previous one, from the top left corner.
            const juntas = {};
            let y = 24;
            for (const t of Array.from(entorno.modelo.tablas)) {
                juntas[t.clave] = { x: 40, y: y };
                y += 28 + t.columnas.length * 20 + 6 + 24;
            }
            if (fila.guardadas)
                entorno.modelo.guardarPosiciones(juntas);
            const estado = createTemporaryObject(fabricaEstado, caso,
                                                 { posiciones: fila.juntas && !fila.guardadas ? juntas : ({}) });
            const e = pantalla({ modelo: entorno.modelo, estado: estado });
            tryVerify(() => e.p.armado);
            const solapes = () => {
                const cajas = Array.from(entorno.modelo.tablas).map(t => buscar(e.p, "nodo_" + t.clave));
                const encima = [];
                for (let i = 0; i < cajas.length; ++i) {
                    for (let j = i + 1; j < cajas.length; ++j) {
                        const a = cajas[i], b = cajas[j];
                        if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
                            encima.push(a.objectName + " / " + b.objectName);
                    }
                }
                return encima;
            };
            compare(solapes(), []);
            for (const nueva of ["CREATE TABLE scada.piezas_maquina (id int PRIMARY KEY, "
                                 + "turno text REFERENCES scada.turno (nombre), a int, b int, c int)",
                                 "CREATE TABLE scada.lote (id int PRIMARY KEY, nota text)"]) {
                verify(entorno.ejecutar(nueva), entorno.error);
                verify(entorno.leer(), entorno.error);
                tryVerify(() => e.p.armado);
                compare(solapes(), []);
            }
            if (fila.juntas) {
                for (const clave in juntas)
                    compare(estado.posiciones[clave], juntas[clave]);
            }
            for (const clave of ["scada.piezas_maquina", "scada.lote"]) {
                const nodo = buscar(e.p, "nodo_" + clave);
                e.p.ajustar();
                entorno.dobleClic(nodo, nodo.width / 2, 14);
                compare(e.sesion.hojas[e.sesion.hojas.length - 1], clave);
            }
            verify(entorno.ejecutar("DROP TABLE scada.lote, scada.piezas_maquina"), entorno.error);
            entorno.olvidarPosiciones();
        }

        // A column added from elsewhere (a terminal, a sheet) while the
        // diagram was out of sight reaches it when it is shown again, with
        // every card where it stood; shown again with nothing changed, the
        // catalogue is not read.
        SignalSpy {
            id: revisiones
            signalName: "revisado"
        }
        SignalSpy {
            id: catalogos
            signalName: "catalogoChanged"
        }
        function test_columnaAlVolver_data() {
            return [{ tag: "de otra sección", por: "padre" }, { tag: "tras el formulario", por: "formulario" }];
        }
        function test_columnaAlVolver(fila) {
            verify(entorno.ejecutar("ALTER TABLE scada.orden DROP COLUMN IF EXISTS lote"), entorno.error);
            verify(entorno.leer(), entorno.error);
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ modelo: entorno.modelo, estado: estado });
            tryVerify(() => e.p.armado);
            revisiones.target = entorno.modelo;
            catalogos.target = entorno.modelo;
            const ocultar = () => {
                if (fila.por === "padre")
                    e.p.parent = null;
                else
                    estado.cambiandoConexion = true;
            };
            const mostrar = () => {
                if (fila.por === "padre")
                    e.p.parent = raiz;
                else
                    estado.cambiandoConexion = false;
            };
            const donde = {};
            for (const t of Array.from(entorno.modelo.tablas))
                donde[t.clave] = { x: buscar(e.p, "nodo_" + t.clave).x, y: buscar(e.p, "nodo_" + t.clave).y };

            revisiones.clear();
            catalogos.clear();
            ocultar();
            mostrar();
            tryCompare(revisiones, "count", 1);
            compare(revisiones.signalArguments[0][0], false);
            compare(catalogos.count, 0);
            verify(!entorno.modelo.leyendo);

            revisiones.clear();
            ocultar();
            verify(entorno.ejecutar("ALTER TABLE scada.orden ADD COLUMN lote int"), entorno.error);
            verify(!buscar(e.p, "columna_scada.orden_lote"));
            mostrar();
            tryCompare(revisiones, "count", 1);
            compare(revisiones.signalArguments[0][0], true);
            tryVerify(() => !entorno.modelo.leyendo && e.p.armado && !!buscar(e.p, "columna_scada.orden_lote"), 10000);
            // Every card stands where it stood, but those under the grown one
            // in its column, which keep the layout's gap below it.
            const orden = donde["scada.orden"];
            for (const clave in donde) {
                const nodo = buscar(e.p, "nodo_" + clave);
                compare(nodo.x, donde[clave].x, clave);
                const debajo = clave !== "scada.orden" && Math.abs(donde[clave].x - orden.x) < nodo.width
                               && donde[clave].y > orden.y;
                if (!debajo || nodo.y === donde[clave].y)
                    compare(nodo.y, donde[clave].y, clave);
                else
                    compare(nodo.y, donde[clave].y + 20, clave);
            }
            verify(entorno.ejecutar("ALTER TABLE scada.orden DROP COLUMN lote"), entorno.error);
            verify(entorno.leer(), entorno.error);
        }

        // A card that grows (columns added from a terminal while the diagram
        // was away) never covers the card under it, nor comes closer to it
        // than the layout's gap: the cards under it move down, the others
        // stay where they stood, and the places are kept on this PC.
        function test_tarjetaQueCrece_data() {
            return [{ tag: "una columna", columnas: 1 }, { tag: "dos columnas", columnas: 2 },
                    { tag: "cinco columnas", columnas: 5 }];
        }
        function test_tarjetaQueCrece(fila) {
            verify(entorno.leer(), entorno.error);
            entorno.olvidarPosiciones();
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ modelo: entorno.modelo, estado: estado });
            tryVerify(() => e.p.armado);
            const cajas = () => Array.from(entorno.modelo.tablas).map(t => buscar(e.p, "nodo_" + t.clave));
            // The card with another right under it, the closest pair.
            let arriba = null;
            let hueco = Infinity;
            for (const a of cajas()) {
                for (const b of cajas()) {
                    const d = b.y - (a.y + a.height);
                    if (a !== b && Math.abs(a.x - b.x) < 1 && d >= 0 && d < hueco) {
                        arriba = a;
                        hueco = d;
                    }
                }
            }
            verify(arriba !== null, "ninguna tarjeta tiene otra debajo");
            const clave = arriba.objectName.slice("nodo_".length);
            const donde = {};
            for (const c of cajas())
                donde[c.objectName] = { x: c.x, y: c.y };
            const agregadas = [];
            for (let i = 0; i < fila.columnas; ++i)
                agregadas.push("ALTER TABLE " + clave + " ADD COLUMN crece_" + i + " int");
            for (const sql of agregadas)
                verify(entorno.ejecutar(sql), entorno.error);
            verify(entorno.leer(), entorno.error);
            tryVerify(() => e.p.armado && !!buscar(e.p, "columna_" + clave + "_crece_" + (fila.columnas - 1)), 10000);
            const ahora = cajas();
            const crecida = buscar(e.p, "nodo_" + clave);
            for (let i = 0; i < ahora.length; ++i) {
                const a = ahora[i];
                compare(a.x, donde[a.objectName].x, a.objectName);
                for (let j = 0; j < ahora.length; ++j) {
                    const b = ahora[j];
                    if (i === j || Math.abs(a.x - b.x) >= a.width || b.y < a.y)
                        continue;
                    verify(b.y >= a.y + a.height + 24 - 0.5 || b.y + b.height <= a.y,
                           b.objectName + " queda sobre " + a.objectName + " o a menos del hueco: " + a.y + "+"
                           + a.height + " y " + b.y);
                }
                // What is not under the grown card stays.
                const debajo = a !== crecida && Math.abs(a.x - crecida.x) < a.width && donde[a.objectName].y > crecida.y;
                if (!debajo)
                    compare(a.y, donde[a.objectName].y, a.objectName);
            }
            // The places moved are kept on this PC.
            const guardadas = entorno.modelo.posicionesGuardadas();
            for (const a of ahora) {
                if (a.y !== donde[a.objectName].y)
                    compare(guardadas[a.objectName.slice("nodo_".length)].y, a.y, a.objectName);
            }
            for (let i = 0; i < fila.columnas; ++i)
                verify(entorno.ejecutar("ALTER TABLE " + clave + " DROP COLUMN crece_" + i), entorno.error);
            verify(entorno.leer(), entorno.error);
            entorno.olvidarPosiciones();
        }

        // A card grows while the structure editor changes the base from the
        // diagram itself: columns added elsewhere to the card with another
        // right under it, then "Crear tabla…" from the diagram's own menu and
        // dialog. The editor's change reads the catalogue anew with the
        // diagram on screen, and the grown card and the new table land in the
        // same pass: no card covers another, nor another's title.
        function test_tarjetaCreceConElEditor_data() {
            return [{ tag: "dos columnas", columnas: 2 }, { tag: "cinco columnas", columnas: 5 },
                    { tag: "doce columnas", columnas: 12 }];
        }
        function test_tarjetaCreceConElEditor(fila) {
            // Nothing left by a row that failed half way.
            const clave = "scada.orden";
            const restos = ["DROP TABLE IF EXISTS scada.nueva_del_editor"];
            for (let i = 0; i < 12; ++i)
                restos.push("ALTER TABLE " + clave + " DROP COLUMN IF EXISTS crece_" + i);
            for (const sql of restos)
                verify(entorno.ejecutar(sql), entorno.error);
            verify(entorno.leer(), entorno.error);
            entorno.olvidarPosiciones();
            // Each table under the previous one at the layout's gap, from the
            // top left corner: the top card grows over all the others.
            const juntas = {};
            let y = 24;
            const apiladas = Array.from(entorno.modelo.tablas).sort((a, b) => (a.clave === clave ? -1 : 0)
                                                                            - (b.clave === clave ? -1 : 0));
            compare(apiladas[0].clave, clave);
            for (const t of apiladas) {
                juntas[t.clave] = { x: 40, y: y };
                y += 28 + t.columnas.length * 20 + 6 + 24;
            }
            const estado = createTemporaryObject(fabricaEstado, caso, { posiciones: juntas });
            const e = pantalla({ modelo: entorno.modelo, estado: estado });
            e.p.dialogo.editor = entorno.editor;
            tryVerify(() => e.p.armado);
            const cajas = () => Array.from(entorno.modelo.tablas).map(t => buscar(e.p, "nodo_" + t.clave));
            for (let i = 0; i < fila.columnas; ++i)
                verify(entorno.ejecutar("ALTER TABLE " + clave + " ADD COLUMN crece_" + i + " int"), entorno.error);

            // A free spot of the background, under no card.
            const fondo = e.p.fondo;
            let libre = null;
            for (let y = fondo.height - 12; y > 12 && libre === null; y -= 40) {
                for (let x = fondo.width - 12; x > 12 && libre === null; x -= 40) {
                    const encima = cajas().some(c => {
                        const r = c.mapToItem(fondo, 0, 0);
                        return x >= r.x - 4 && x <= r.x + c.width * c.scale + 4
                               && y >= r.y - 4 && y <= r.y + c.height * c.scale + 4;
                    });
                    if (!encima)
                        libre = Qt.point(x, y);
                }
            }
            verify(libre !== null, "el fondo no tiene un lugar libre");
            mouseClick(fondo, libre.x, libre.y, Qt.RightButton);
            const menu = findChild(e.p, "menuFondo");
            tryCompare(menu, "opened", true);
            const crear = findChild(menu, "menuCrearTabla");
            verify(crear && crear.enabled);
            mouseClick(crear, crear.width / 2, crear.height / 2);
            const dialogo = e.p.dialogo;
            tryCompare(dialogo, "opened", true);
            const nombre = findChild(dialogo.contentItem, "nombreEstructura");
            tryVerify(() => nombre.visible);
            mouseClick(nombre, nombre.width / 2, nombre.height / 2);
            tryVerify(() => nombre.activeFocus);
            for (const letra of "nueva_del_editor")
                keyClick(letra);
            compare(nombre.text, "nueva_del_editor");
            const hacer = findChild(dialogo.footer ?? dialogo.contentItem, "hacerEstructura")
                          ?? findChild(dialogo, "hacerEstructura");
            verify(hacer);
            mouseClick(hacer, hacer.width / 2, hacer.height / 2);
            tryCompare(dialogo, "visible", false, 10000);
            compare(entorno.editor.mensaje, "Tabla nueva_del_editor creada");

            tryVerify(() => !entorno.modelo.leyendo && e.p.armado && !!buscar(e.p, "nodo_scada.nueva_del_editor")
                            && !!buscar(e.p, "columna_" + clave + "_crece_" + (fila.columnas - 1)), 15000,
                      "el diagrama no muestra el cambio del editor");
            const ahora = cajas();
            compare(ahora.length, entorno.modelo.tablas.length);
            for (let i = 0; i < ahora.length; ++i) {
                const a = ahora[i];
                verify(a.visible, a.objectName);
                for (let j = 0; j < ahora.length; ++j) {
                    const b = ahora[j];
                    if (i === j)
                        continue;
                    // b's title strip, and the whole card: neither under a.
                    const tapaTitulo = a.x < b.x + b.width && b.x < a.x + a.width
                                       && a.y < b.y + e.p.altoEncabezado && b.y < a.y + a.height;
                    verify(!tapaTitulo, a.objectName + " tapa el título de " + b.objectName);
                    const encima = a.x < b.x + b.width && b.x < a.x + a.width
                                   && a.y < b.y + b.height && b.y < a.y + a.height;
                    verify(!encima, a.objectName + " (" + a.x + ", " + a.y + ", " + a.width + " × " + a.height
                           + ") cubre a " + b.objectName + " (" + b.x + ", " + b.y + ", " + b.width + " × "
                           + b.height + ")");
                }
            }
            verify(entorno.ejecutar("DROP TABLE scada.nueva_del_editor"), entorno.error);
            for (let i = 0; i < fila.columnas; ++i)
                verify(entorno.ejecutar("ALTER TABLE " + clave + " DROP COLUMN crece_" + i), entorno.error);
            verify(entorno.leer(), entorno.error);
            entorno.olvidarPosiciones();
        }

        function test_dobleClicReal() {
            verify(entorno.leer(), entorno.error);
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ modelo: entorno.modelo, estado: estado });
            tryVerify(() => e.p.armado);
            const nodo = buscar(e.p, "nodo_scada.pieza");
            entorno.dobleClic(nodo, 100, 40);
            compare(e.sesion.hojas, ["scada.pieza"]);
            compare(estado.vista, "hoja");
        }

        // Opening a table reads it anew: the sheet's unsaved edits are asked
        // about first, and only a successful save or a discard goes on.
        function test_abrirConCambios_data() {
            return [
                { tag: "sin cambios", cambios: false, tabla: "scada.otra", boton: "", abre: ["scada.pieza"], vista: "hoja", pregunta: false },
                { tag: "cancelar", cambios: true, tabla: "scada.otra", boton: "botonCancelarCambiosHoja", abre: [], vista: "nodos", pregunta: false },
                { tag: "descartar", cambios: true, tabla: "scada.otra", boton: "botonDescartarCambiosHoja", abre: ["scada.pieza"], vista: "hoja", pregunta: false, deshechos: 1 },
                { tag: "guardar", cambios: true, tabla: "scada.otra", boton: "botonGuardarCambiosHoja", abre: ["scada.pieza"], vista: "hoja", pregunta: false, guardados: 1 },
                { tag: "guardar falla", cambios: true, falla: true, tabla: "scada.otra", boton: "botonGuardarCambiosHoja", abre: [], vista: "nodos", pregunta: true, guardados: 1 },
                { tag: "la misma tabla", cambios: true, tabla: "scada.pieza", boton: "", abre: [], vista: "hoja", pregunta: false }
            ];
        }
        function test_abrirConCambios(fila) {
            const hoja = createTemporaryObject(fabricaHoja, caso, { tabla: fila.tabla, hayCambios: fila.cambios,
                                                                   guardaBien: fila.falla !== true });
            const e = pantalla({ sesion: { hoja: hoja } });
            e.estado.vista = "nodos";
            e.p.abrirHoja("scada.pieza");
            const pregunta = e.p.preguntaHoja;
            if (fila.boton !== "") {
                tryCompare(pregunta, "opened", true);
                buscar(pregunta.contentItem, fila.boton).clicked();
            }
            compare(e.sesion.hojas, fila.abre);
            compare(e.estado.vista, fila.vista);
            compare(hoja.guardados, fila.guardados ?? 0);
            compare(hoja.deshechos, fila.deshechos ?? 0);
            if (fila.pregunta) {
                verify(pregunta.visible);
                const error = buscar(pregunta.contentItem, "errorCambiosHoja");
                verify(error.visible);
                compare(error.text, "No se guardó: Un valor apunta a algo que no existe (1)");
                revisarEnTemas(pregunta.contentItem.parent, "preguntaCambiosHoja");
                buscar(pregunta.contentItem, "botonCancelarCambiosHoja").clicked();
            }
            tryCompare(pregunta, "visible", false);
        }

        // A refused password on a refresh keeps the diagram; the message goes
        // to the options panel only.
        function test_contrasenaRechazadaReal() {
            verify(entorno.leer(), entorno.error);
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ modelo: entorno.modelo, estado: estado });
            tryVerify(() => e.p.armado);
            const opciones = createTemporaryObject(fabricaOpciones, raiz, { modelo: entorno.modelo });
            const nodos = entorno.modelo.tablas.length;
            entorno.contrasenaErronea(true);
            verify(!entorno.leer());
            entorno.contrasenaErronea(false);
            verify(entorno.modelo.pideContrasena);
            verify(!e.p.formulario.visible);
            verify(buscar(e.p, "vistaDiagrama").visible);
            compare(entorno.modelo.tablas.length, nodos);
            verify(buscar(e.p, "nodo_scada.turno"));
            verify(buscar(opciones, "mensajeEstructura").visible);
            compare(buscar(opciones, "mensajeEstructura").text, entorno.modelo.mensaje);
            verify(entorno.leer());
        }

        // The real diagram with a search, then the connection form with a
        // refused password, at both screen sizes.
        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            verify(entorno.leer(), entorno.error);
            const ventana = createTemporaryObject(fabricaVentana, raiz, { width: fila.ancho, height: fila.alto });
            const medida = { width: fila.ancho, height: fila.alto };
            const estado = createTemporaryObject(fabricaEstado, caso);
            const e = pantalla({ modelo: entorno.modelo, estado: estado, padre: ventana.contentItem });
            Object.assign(e.p, medida);
            tryVerify(() => e.p.armado);
            estado.busqueda = "pieza";
            const tam = "_" + fila.ancho + "x" + fila.alto;
            Revision.revisar(caso, revision, Tema, ventana.contentItem, "estructura_diagrama" + tam, fila.tema);
            e.p.visible = false;
            const modelo = createTemporaryObject(fabricaModelo, caso, {
                pideContrasena: true, mensaje: "Usuario o contraseña incorrectos"
            });
            const estado2 = createTemporaryObject(fabricaEstado, caso, { cambiandoConexion: true });
            const f = pantalla({ modelo: modelo, estado: estado2, padre: ventana.contentItem });
            Object.assign(f.p, medida);
            Revision.revisar(caso, revision, Tema, ventana.contentItem, "estructura_formulario" + tam, fila.tema);
        }
    }
}
