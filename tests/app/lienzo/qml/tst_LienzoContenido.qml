import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// Room for the whole screen at 1920 × 1080; most cases draw it at 800 × 600.
Item {
    id: raiz
    width: 1920
    height: 1080

    // A stand-in for the canvas model: the graph it publishes and every call.
    component ModeloFalso: QtObject {
        property var nodos: []
        property var cables: []
        property var catalogo: [{ id: "suma", nombre: "Suma", categoria: "Cálculo" }]
        property var resultados: ({})
        property bool editable: true
        property string respuestaAgregar: "n9"
        property string respuestaConectar: ""
        property var respuestaPegar: ({ ids: [], mensaje: "" })
        property var llamadas: []

        signal grafoChanged()

        function anotar(nombre: string, argumentos: var): void {
            llamadas = llamadas.concat([{ nombre: nombre, args: argumentos }]);
        }
        function de(nombre: string): var {
            return llamadas.filter(l => l.nombre === nombre).map(l => l.args);
        }
        function agregarNodo(tipo: string, x: real, y: real): string {
            anotar("agregarNodo", [tipo, x, y]);
            return respuestaAgregar;
        }
        function moverNodo(id: string, x: real, y: real): void {
            anotar("moverNodo", [id, x, y]);
        }
        function borrarVarios(ids: var): void {
            anotar("borrarVarios", [Array.from(ids)]);
        }
        function copiarAlPortapapeles(ids: var): bool {
            anotar("copiar", [Array.from(ids)]);
            return true;
        }
        function pegarDelPortapapeles(): var {
            anotar("pegar", []);
            return respuestaPegar;
        }
        function conectar(desde: string, salida: string, hacia: string, entrada: string): string {
            anotar("conectar", [desde, salida, hacia, entrada]);
            return respuestaConectar;
        }
        function desconectar(hacia: string, entrada: string): void {
            anotar("desconectar", [hacia, entrada]);
        }
        function puedeConectar(desde: string, salida: string, hacia: string, entrada: string): bool {
            return true;
        }
        function opciones(id: string, param: string): var {
            return [{ texto: "Línea 1", valor: 1 }, { texto: "Línea 2", valor: 2 }];
        }
        function fijarParam(id: string, param: string, valor: var): void {
        }
    }

    function nodo(id: string, x: real, y: real, campos: var): var {
        const base = { id: id, tipo: "suma", titulo: "Suma " + id, categoria: "Cálculo", esTv: false, x: x, y: y,
                       parametros: [], params: ({}), entradas: [{ id: "a", nombre: "A" }, { id: "b", nombre: "B" }],
                       salidas: [{ id: "s", nombre: "Total" }] };
        for (const clave in campos)
            base[clave] = campos[clave];
        return base;
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaEstado
        EstadoLienzo {}
    }
    // The keys the canvas lets through reach this item.
    Item {
        id: padre
        property var teclas: []
        width: 800
        height: 600
        Keys.onPressed: evento => {
            if ([Qt.Key_Control, Qt.Key_Shift, Qt.Key_Alt, Qt.Key_Meta].indexOf(evento.key) < 0)
                padre.teclas = padre.teclas.concat([evento.key]);
        }
    }
    Component {
        id: fabricaContenido
        LienzoContenido {
            width: 800
            height: 600
        }
    }

    SignalSpy {
        id: espiaHistorial
        signalName: "historialPedido"
    }

    TestCase {
        id: caso
        name: "LienzoContenido"
        when: windowShown

        property var modelo
        property var estado
        property var contenido

        function init() {
            failOnWarning(/.?/);
            padre.teclas = [];
        }

        // The screen goes before its state and its model, as in the frame.
        function cleanup() {
            if (contenido) {
                contenido.destroy();
                contenido = null;
                wait(0);
            }
        }

        function crear(nodos: var, cables: var, extra: var): var {
            modelo = createTemporaryObject(fabricaModelo, raiz, { nodos: nodos, cables: cables });
            estado = createTemporaryObject(fabricaEstado, raiz);
            const propiedades = { estado: estado, lienzo: modelo };
            for (const clave in extra)
                propiedades[clave] = extra[clave];
            contenido = createTemporaryObject(fabricaContenido, padre, propiedades);
            verify(contenido);
            // The first fit runs once the current event is over.
            tryVerify(() => contenido.encuadrado || nodos.length === 0);
            waitForRendering(contenido);
            return contenido;
        }

        function bloque(id: string): var {
            const b = findChild(contenido, "nodo_" + id);
            verify(b, "nodo_" + id);
            return b;
        }

        // The centre of a pin drawn by the block, in canvas coordinates.
        function centroDibujado(id: string, nombre: string): point {
            const circulo = findChild(contenido, nombre + "_" + id);
            verify(circulo, nombre);
            return circulo.mapToItem(contenido.capa, circulo.width / 2, circulo.height / 2);
        }

        function test_encuadre_data() {
            // width 800, height 600, margin 40 on each side, blocks 260 high.
            return [
                { tag: "un bloque", nodos: [[100, 50, false]], s: 1.2, x: (800 - 210 * 1.2) / 2 - 100 * 1.2,
                  y: (600 - 260 * 1.2) / 2 - 50 * 1.2 },
                { tag: "un bloque de TV", nodos: [[0, 0, true]], s: 1.2, x: (800 - 280 * 1.2) / 2, y: (600 - 312) / 2 },
                { tag: "dos bloques", nodos: [[-100, 0, false], [700, 400, false]],
                  s: Math.min(800 / 1090, 600 / 740), x: (800 - 1010 * Math.min(800 / 1090, 600 / 740)) / 2
                     + 100 * Math.min(800 / 1090, 600 / 740),
                  y: (600 - 660 * Math.min(800 / 1090, 600 / 740)) / 2 },
                { tag: "muy separados, no baja de 0.3", nodos: [[0, 0, false], [5000, 3000, false]], s: 0.3,
                  x: (800 - 5210 * 0.3) / 2, y: (600 - 3260 * 0.3) / 2 }
            ];
        }

        function test_encuadre(dato) {
            const nodos = dato.nodos.map((n, i) => raiz.nodo("n" + (i + 1), n[0], n[1], { esTv: n[2] }));
            crear(nodos, [], {});
            const capa = contenido.capa;
            fuzzyCompare(capa.scale, dato.s, 1e-9);
            fuzzyCompare(capa.x, dato.x, 1e-9);
            fuzzyCompare(capa.y, dato.y, 1e-9);
            fuzzyCompare(estado.centroX, (400 - capa.x) / capa.scale, 1e-9);
            fuzzyCompare(estado.centroY, (300 - capa.y) / capa.scale, 1e-9);
            // Fitting again from a moved view lands in the same place.
            capa.x = 5;
            capa.scale = 1.7;
            estado.encuadrarPedido();
            fuzzyCompare(capa.scale, dato.s, 1e-9);
            fuzzyCompare(capa.x, dato.x, 1e-9);
        }

        // One 210-wide block: min(1.2, width / 290, height / 340), never under 0.3.
        function test_encuadre_de_un_bloque_data() {
            return [
                { tag: "800 × 600", ancho: 800, alto: 600, s: 1.2 },
                { tag: "300 × 300", ancho: 300, alto: 300, s: 300 / 340 },
                { tag: "250 × 600", ancho: 250, alto: 600, s: 250 / 290 },
                { tag: "100 × 100", ancho: 100, alto: 100, s: 0.3 }
            ];
        }

        function test_encuadre_de_un_bloque(dato) {
            crear([raiz.nodo("n1", 30, -20, {})], [], {});
            contenido.width = dato.ancho;
            contenido.height = dato.alto;
            estado.encuadrarPedido();
            fuzzyCompare(contenido.capa.scale, dato.s, 1e-9);
            fuzzyCompare(contenido.capa.x, (dato.ancho - 210 * dato.s) / 2 - 30 * dato.s, 1e-9);
            fuzzyCompare(contenido.capa.y, (dato.alto - 260 * dato.s) / 2 + 20 * dato.s, 1e-9);
        }

        function test_plan_vacio_muestra_la_pista_y_no_se_mueve() {
            crear([], [], {});
            const pista = findChild(contenido, "pistaLienzoVacio");
            verify(pista.visible);
            compare(pista.text, "Agrega bloques desde el panel de la izquierda");
            contenido.capa.x = 12;
            contenido.capa.scale = 0.7;
            estado.encuadrarPedido();
            compare(contenido.capa.x, 12);
            compare(contenido.capa.scale, 0.7);
        }

        function test_zoom_data() {
            return [
                { tag: "acercar desde 1.9 se detiene en 2", desde: 1.9, delta: 120, escala: 2 },
                { tag: "alejar desde 0.32 se detiene en 0.3", desde: 0.32, delta: -120, escala: 0.3 },
                { tag: "un paso adentro", desde: 1, delta: 15, escala: 1.1 },
                { tag: "un paso afuera", desde: 1, delta: -960, escala: 1 / 1.1 },
                { tag: "de lado aleja", desde: 1, delta: 0, dx: 120, escala: 1 / 1.1 },
                { tag: "en el tope no se corre", desde: 2, delta: 120, escala: 2 },
                { tag: "en el piso no se corre", desde: 0.3, delta: -120, escala: 0.3 }
            ];
        }

        function test_zoom(dato) {
            crear([raiz.nodo("n1", 0, 0, {})], [], {});
            const capa = contenido.capa;
            capa.scale = dato.desde;
            capa.x = 37.25;
            capa.y = -12.5;
            const px = 310, py = 220;
            const antes = capa.mapFromItem(contenido.fondo, px, py);
            mouseWheel(findChild(contenido, "fondoLienzo"), px, py, dato.dx || 0, dato.delta);
            fuzzyCompare(capa.scale, dato.escala, 1e-9);
            if (dato.escala === dato.desde) {
                compare(capa.x, 37.25, "sin corrimiento");
                compare(capa.y, -12.5, "sin corrimiento");
            }
            // The point under the pointer stays under it.
            const despues = capa.mapFromItem(contenido.fondo, px, py);
            fuzzyCompare(despues.x, antes.x, 1e-6);
            fuzzyCompare(despues.y, antes.y, 1e-6);
            fuzzyCompare(estado.centroX, (400 - capa.x) / capa.scale, 1e-9);
        }

        function test_paneo_con_boton_derecho() {
            crear([raiz.nodo("n1", 0, 0, {})], [], {});
            const capa = contenido.capa;
            const x0 = capa.x, y0 = capa.y;
            const zona = findChild(contenido, "fondoLienzo");
            mousePress(zona, 700, 500, Qt.RightButton);
            for (let i = 1; i <= 10; ++i)
                mouseMove(zona, 700 - 6 * i, 500 - 3 * i, -1, Qt.RightButton);
            mouseRelease(zona, 640, 470, Qt.RightButton);
            fuzzyCompare(capa.x, x0 - 60, 0.5);
            fuzzyCompare(capa.y, y0 - 30, 0.5);
            fuzzyCompare(estado.centroX, (400 - capa.x) / capa.scale, 1e-9);
        }

        // Share of sampled pixels, every 4th in each direction, that differ
        // by more than a shade between two pictures of the same size.
        function distintos(a: var, b: var, ancho: int, alto: int): real {
            let muestras = 0, otros = 0;
            for (let y = 0; y < alto; y += 4) {
                for (let x = 0; x < ancho; x += 4) {
                    const p = a.pixel(x, y), q = b.pixel(x, y);
                    ++muestras;
                    if (Math.abs(p.r - q.r) > 0.16 || Math.abs(p.g - q.g) > 0.16 || Math.abs(p.b - q.b) > 0.16)
                        ++otros;
                }
            }
            return otros / muestras;
        }

        // While the view pans or zooms, the canvas is drawn from one picture
        // of itself made at the scale of the moment, and it shows what the
        // blocks show; a moment after the last move, the blocks draw again.
        // Fitting the view is no such move.
        function test_foto_al_moverse_data() {
            return [{ tag: "paneo", rueda: false }, { tag: "rueda", rueda: true }];
        }

        function test_foto_al_moverse(dato) {
            crear([raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 320, 140, {})],
                  [{ desde: "n1", salida: "s", hacia: "n2", entrada: "a" }], {});
            const capa = contenido.capa;
            verify(!capa.layer.enabled);
            const escala = capa.scale;
            const zona = findChild(contenido, "fondoLienzo");
            if (dato.rueda) {
                mouseWheel(zona, 400, 300, 0, 120);
            } else {
                mousePress(zona, 700, 500, Qt.RightButton);
                for (let i = 1; i <= 5; ++i)
                    mouseMove(zona, 700 - 6 * i, 500 - 3 * i, -1, Qt.RightButton);
                mouseRelease(zona, 670, 485, Qt.RightButton);
            }
            verify(capa.layer.enabled);
            const extension = capa.childrenRect;
            fuzzyCompare(capa.layer.textureSize.width, Math.ceil(extension.width * escala), 1);
            fuzzyCompare(capa.layer.textureSize.height, Math.ceil(extension.height * escala), 1);
            waitForRendering(contenido);
            const foto = grabImage(contenido);
            tryVerify(() => !capa.layer.enabled, 2000);
            waitForRendering(contenido);
            if (!dato.rueda)
                verify(distintos(foto, grabImage(contenido), contenido.width, contenido.height) < 0.01);
        }

        function test_no_editable_data() {
            return [{ tag: "rueda", rueda: true }, { tag: "arrastre derecho", rueda: false }];
        }

        function test_no_editable(dato) {
            crear([raiz.nodo("n1", 0, 0, {})], [], {});
            modelo.editable = false;
            compare(contenido.opacity, 0.45);
            verify(!contenido.enabled);
            const capa = contenido.capa;
            const x0 = capa.x, s0 = capa.scale;
            const zona = findChild(contenido, "fondoLienzo");
            if (dato.rueda) {
                mouseWheel(zona, 300, 300, 0, 120);
            } else {
                mousePress(zona, 700, 500, Qt.RightButton);
                for (let i = 1; i <= 10; ++i)
                    mouseMove(zona, 700 - 6 * i, 500, -1, Qt.RightButton);
                mouseRelease(zona, 640, 500, Qt.RightButton);
            }
            compare(capa.x, x0);
            compare(capa.scale, s0);
            modelo.editable = true;
            compare(contenido.opacity, 1);
        }

        // n1's output cable released around n2's input "a": its centre is at
        // (400 + 6, 100 + 34 + 12) in canvas coordinates.
        function test_enganche_data() {
            return [
                { tag: "a 15.9", dx: 15.9, dy: 0, conecta: true },
                { tag: "a 16.0", dx: 16, dy: 0, conecta: false },
                { tag: "en diagonal a 15", dx: -9, dy: -12, conecta: true },
                { tag: "encima", dx: 0, dy: 0, conecta: true }
            ];
        }

        function test_enganche(dato) {
            crear([raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 400, 100, {})], [], {});
            compare(centroDibujado("n2_a", "entrada"), Qt.point(406, 146));
            const n1 = bloque("n1");
            n1.empezarCable("s", 210, 46);
            compare(contenido.arrastre, { desde: "n1", salida: "s" });
            verify(findChild(contenido, "cableNuevo").visible);
            n1.moverCable(406 + dato.dx, 146 + dato.dy);
            // The release's own position is not used.
            n1.soltarCable(0, 0);
            compare(contenido.arrastre, null);
            verify(!findChild(contenido, "cableNuevo").visible);
            compare(modelo.de("conectar"), dato.conecta ? [["n1", "s", "n2", "a"]] : []);
        }

        function test_enganche_empates_data() {
            return [
                // n2's and n3's inputs "a" are 10 units either side.
                { tag: "gana el nodo anterior", x: 416, y: 146, hacia: "n2", entrada: "a" },
                // Between n2's "a" (y 146) and "b" (y 170), halfway.
                { tag: "gana la entrada anterior", x: 406, y: 158, hacia: "n2", entrada: "a" }
            ];
        }

        function test_enganche_empates(dato) {
            crear([raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 400, 100, {}), raiz.nodo("n3", 420, 100, {})], [], {});
            const n1 = bloque("n1");
            n1.empezarCable("s", 0, 0);
            n1.moverCable(dato.x, dato.y);
            n1.soltarCable(0, 0);
            compare(modelo.de("conectar"), [["n1", "s", dato.hacia, dato.entrada]]);
        }

        function test_cable_rechazado_muestra_el_motivo() {
            crear([raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 400, 100, {})], [], {});
            modelo.respuestaConectar = "Esa entrada espera un número";
            const n1 = bloque("n1");
            n1.empezarCable("s", 0, 0);
            n1.moverCable(406, 146);
            n1.soltarCable(0, 0);
            const aviso = findChild(contenido, "avisoLienzo");
            verify(aviso.visible);
            compare(aviso.texto, "Esa entrada espera un número");
            compare(aviso.width, aviso.children[0].implicitWidth + 28);
        }

        function test_cables_siguen_a_los_pines() {
            const nodos = [raiz.nodo("n1", 0, 0, { parametros: [{ id: "m", nombre: "Meta", clase: "numero" }] }),
                           raiz.nodo("n2", 400, 100, {}), raiz.nodo("n3", 400, 400, {})];
            const cables = [{ desde: "n1", salida: "s", hacia: "n2", entrada: "b" },
                            { desde: "n1", salida: "s", hacia: "n3", entrada: "no-existe" },
                            { desde: "n1", salida: "s", hacia: "n7", entrada: "a" }];
            crear(nodos, cables, {});
            const c1 = findChild(contenido, "cable_n2_b");
            const salida = centroDibujado("n1_s", "salida");
            const entrada = centroDibujado("n2_b", "entrada");
            compare(Qt.point(c1.x1, c1.y1), salida);
            compare(Qt.point(c1.x2, c1.y2), entrada);
            compare(salida, Qt.point(204, 30 + 32 + 4 + 12));
            // A pin the node does not have: its first row.
            const c2 = findChild(contenido, "cable_n3_no-existe");
            compare(Qt.point(c2.x2, c2.y2), centroDibujado("n3_a", "entrada"));
            verify(!findChild(contenido, "cable_n7_a").visible, "sin nodo no se dibuja");
            // The curve's controls pull at least 40 units.
            compare(c1.tirante, Math.max(40, Math.abs(entrada.x - salida.x) / 2));
        }

        function test_arrastre_de_bloque_llama_moverNodo_una_vez() {
            const nodos = [raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 400, 100, {})];
            crear(nodos, [{ desde: "n1", salida: "s", hacia: "n2", entrada: "a" }], {});
            const n2 = bloque("n2");
            const agarradera = findChild(n2, "agarradera_n2");
            const cable = findChild(contenido, "cable_n2_a");
            mousePress(agarradera, 22, 6);
            for (let i = 1; i <= 12; ++i) {
                mouseMove(agarradera, 22 + 7.3 * i, 6 + 3.1 * i);
                // During the drag the cable ends exactly at the moving pin.
                compare(Qt.point(cable.x2, cable.y2), centroDibujado("n2_a", "entrada"));
            }
            verify(n2.x !== 400);
            compare(modelo.de("moverNodo"), [], "el modelo no oye nada durante el arrastre");
            mouseRelease(agarradera, 22 + 7.3 * 12, 6 + 3.1 * 12);
            compare(modelo.de("moverNodo"), [["n2", n2.x, n2.y]]);
            compare(estado.seleccion, ["n2"]);
            verify(contenido.activeFocus);
            // The model's new lists rule again and the live positions go.
            modelo.nodos = [raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 10, 20, {})];
            modelo.grafoChanged();
            compare(contenido.vivas, {});
            compare(Qt.point(findChild(contenido, "cable_n2_a").x2, findChild(contenido, "cable_n2_a").y2),
                    Qt.point(16, 20 + 34 + 12));
        }

        function test_teclas_data() {
            return [
                { tag: "Supr con selección", tecla: Qt.Key_Delete, mod: Qt.NoModifier, seleccion: ["n2"],
                  llamada: "borrarVarios", args: [["n2"]], despues: [], pasa: false },
                { tag: "Supr sin selección pasa", tecla: Qt.Key_Delete, mod: Qt.NoModifier, seleccion: [],
                  llamada: "", despues: [], pasa: true },
                { tag: "Mayús+Supr", tecla: Qt.Key_Delete, mod: Qt.ShiftModifier, seleccion: ["n1", "n2"],
                  llamada: "borrarVarios", args: [["n1", "n2"]], despues: [], pasa: false },
                { tag: "Ctrl+A", tecla: Qt.Key_A, mod: Qt.ControlModifier, seleccion: ["n2"], llamada: "",
                  despues: ["n1", "n2"], pasa: false },
                { tag: "Ctrl+Mayús+A", tecla: Qt.Key_A, mod: Qt.ControlModifier | Qt.ShiftModifier, seleccion: [],
                  llamada: "", despues: ["n1", "n2"], pasa: false },
                { tag: "Ctrl+C sin selección", tecla: Qt.Key_C, mod: Qt.ControlModifier, seleccion: [],
                  llamada: "", despues: [], pasa: false },
                { tag: "Ctrl+C con selección", tecla: Qt.Key_C, mod: Qt.ControlModifier, seleccion: ["n1"],
                  llamada: "copiar", args: [["n1"]], despues: ["n1"], pasa: false },
                { tag: "Ctrl+V", tecla: Qt.Key_V, mod: Qt.ControlModifier, seleccion: ["n1"], llamada: "pegar",
                  args: [], despues: ["n1"], pasa: false },
                { tag: "A sola pasa", tecla: Qt.Key_A, mod: Qt.NoModifier, seleccion: ["n1"], llamada: "",
                  despues: ["n1"], pasa: true }
            ];
        }

        function test_teclas(dato) {
            crear([raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 400, 100, {})], [], {});
            estado.elegirTodos(dato.seleccion);
            contenido.forceActiveFocus();
            verify(contenido.activeFocus);
            keyClick(dato.tecla, dato.mod);
            compare(estado.seleccion, dato.despues);
            const llamadas = modelo.llamadas.filter(l => l.nombre !== "opciones");
            if (dato.llamada === "")
                compare(llamadas, []);
            else
                compare(llamadas, [{ nombre: dato.llamada, args: dato.args }]);
            compare(padre.teclas.length > 0, dato.pasa, "la tecla llega al padre solo si no se consume");
        }

        function test_ctrl_a_en_plan_vacio() {
            crear([], [], {});
            contenido.forceActiveFocus();
            keyClick(Qt.Key_A, Qt.ControlModifier);
            compare(estado.seleccion, []);
            compare(padre.teclas, []);
        }

        function test_pegar_data() {
            return [
                { tag: "trae bloques", respuesta: { ids: ["n5", "n6"], mensaje: "" }, seleccion: ["n5", "n6"],
                  aviso: "" },
                { tag: "no trae nada", respuesta: { ids: [], mensaje: "El portapapeles no tiene bloques" },
                  seleccion: ["n1"], aviso: "El portapapeles no tiene bloques" }
            ];
        }

        function test_pegar(dato) {
            crear([raiz.nodo("n1", 0, 0, {})], [], {});
            modelo.respuestaPegar = dato.respuesta;
            estado.elegir("n1");
            contenido.forceActiveFocus();
            keyClick(Qt.Key_V, Qt.ControlModifier);
            compare(estado.seleccion, dato.seleccion);
            const aviso = findChild(contenido, "avisoLienzo");
            compare(aviso.visible, dato.aviso !== "");
            if (dato.aviso !== "")
                compare(aviso.texto, dato.aviso);
        }

        function test_soltar_de_la_paleta_data() {
            return [
                { tag: "dentro", x: 300, y: 200, agrega: true },
                { tag: "en el borde izquierdo", x: 0, y: 200, agrega: true },
                { tag: "a la izquierda", x: -1, y: 200, agrega: false },
                { tag: "abajo", x: 300, y: 601, agrega: false },
                { tag: "id vacío", x: 300, y: 200, agrega: true, respuesta: "" }
            ];
        }

        function test_soltar_de_la_paleta(dato) {
            crear([raiz.nodo("n1", 0, 0, {})], [], {});
            if (dato.respuesta !== undefined)
                modelo.respuestaAgregar = dato.respuesta;
            estado.elegir("n1");
            const escena = contenido.mapToItem(null, dato.x, dato.y);
            estado.soltarBloque("suma", escena.x, escena.y);
            if (!dato.agrega) {
                compare(modelo.de("agregarNodo"), []);
                compare(estado.seleccion, ["n1"]);
                return;
            }
            const c = contenido.capa.mapFromItem(contenido, dato.x, dato.y);
            const agregado = modelo.de("agregarNodo");
            compare(agregado.length, 1);
            compare(agregado[0][0], "suma");
            fuzzyCompare(agregado[0][1], c.x - 30, 1e-9);
            fuzzyCompare(agregado[0][2], c.y - 14, 1e-9);
            compare(estado.seleccion, modelo.respuestaAgregar === "" ? [] : [modelo.respuestaAgregar]);
            verify(contenido.activeFocus);
        }

        function test_fantasma_del_bloque_arrastrado() {
            crear([raiz.nodo("n1", 0, 0, {})], [], {});
            const fantasma = findChild(contenido, "fantasmaBloque");
            verify(!fantasma.visible);
            const escena = contenido.mapToItem(null, 250, 120);
            estado.escenaX = escena.x;
            estado.escenaY = escena.y;
            estado.tipoArrastrado = "suma";
            verify(fantasma.visible);
            compare(Qt.point(fantasma.x, fantasma.y), Qt.point(220, 106));
            compare(fantasma.nombre, "Suma");
            const fuera = contenido.mapToItem(null, -5, 120);
            estado.escenaX = fuera.x;
            verify(!fantasma.visible, "a la izquierda del lienzo no se ve");
            estado.tipoArrastrado = "";
        }

        function test_clic_en_el_fondo_limpia_la_seleccion() {
            crear([raiz.nodo("n1", 0, 0, {})], [], {});
            estado.elegir("n1");
            const titulo = findChild(contenido, "titulo_n1");
            // A click on a block's title is not a click on the background.
            mouseClick(titulo, 100, 14);
            compare(estado.seleccion, ["n1"]);
            mouseClick(findChild(contenido, "fondoLienzo"), 790, 590);
            compare(estado.seleccion, []);
            verify(contenido.activeFocus);
        }

        function test_clic_derecho_en_entrada_desconecta() {
            crear([raiz.nodo("n1", 0, 0, {}), raiz.nodo("n2", 400, 100, {})], [], {});
            mouseClick(findChild(contenido, "entrada_n2_b"), 6, 6, Qt.RightButton);
            compare(modelo.de("desconectar"), [["n2", "b"]]);
        }

        function test_tabla_del_laboratorio_data() {
            return [{ tag: "Laboratorio", laboratorio: true }, { tag: "Asignaciones", laboratorio: false }];
        }

        function test_tabla_del_laboratorio(dato) {
            crear([raiz.nodo("n1", 0, 0, { tipo: "vistaTabla" }), raiz.nodo("n2", 400, 0, {})], [],
                  { laboratorio: dato.laboratorio });
            espiaHistorial.clear();
            espiaHistorial.target = contenido;
            const extra = findChild(contenido, "extra_n1");
            const tabla = extra && extra.item && extra.item.objectName === "tablaVista" ? extra.item : null;
            verify(!findChild(contenido, "extra_n2").item);
            if (!dato.laboratorio) {
                verify(!tabla);
                return;
            }
            verify(tabla);
            mouseDoubleClickSequence(tabla, 20, 20);
            compare(espiaHistorial.count, 1);
            compare(espiaHistorial.signalArguments[0][0], "n1");
        }

        function parecido(a: color, b: color): bool {
            return Math.abs(a.r - b.r) < 0.12 && Math.abs(a.g - b.g) < 0.12 && Math.abs(a.b - b.b) < 0.12;
        }

        // A small plan with cables, editable and read-only, at the plant PC's
        // size and at full HD, in the four themes: texts fit, do not overlap
        // and read well.
        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            padre.width = fila.ancho;
            padre.height = fila.alto;
            const nodos = [raiz.nodo("n1", 0, 0, { parametros: [{ id: "m", nombre: "Meta", clase: "numero" }] }),
                           raiz.nodo("n2", 360, 80, {}), raiz.nodo("n3", 360, 320, {})];
            crear(nodos, [{ desde: "n1", salida: "s", hacia: "n2", entrada: "b" },
                          { desde: "n2", salida: "s", hacia: "n3", entrada: "a" }],
                  { width: fila.ancho, height: fila.alto });
            const tam = "_" + fila.ancho + "x" + fila.alto;
            for (const editable of [true, false]) {
                modelo.editable = editable;
                Revision.revisar(caso, revision, Tema, contenido, "lienzo" + (editable ? "" : "_solo_lectura") + tam, fila.tema);
            }
        }

        // The software renderer of this Qt lost a Shapes node inside a layer
        // when a popup came and went; the cables carry no layer and must keep
        // painting across popups.
        function test_cables_tras_ventanas_emergentes() {
            const lista = { id: "linea", nombre: "Línea", clase: "linea", dependeDe: "" };
            const nodos = [raiz.nodo("n1", 0, 0, { parametros: [lista] }), raiz.nodo("n2", 400, 100, {})];
            crear(nodos, [{ desde: "n1", salida: "s", hacia: "n2", entrada: "a" }], {});
            const cable = findChild(contenido, "cable_n2_a");
            const combo = findChild(contenido, "param_n1_linea");
            verify(combo);
            for (let vuelta = 0; vuelta < 4; ++vuelta) {
                combo.popup.open();
                tryVerify(() => combo.popup.opened);
                waitForRendering(contenido);
                combo.popup.close();
                tryVerify(() => !combo.popup.visible);
                waitForRendering(contenido);
                const imagen = grabImage(contenido);
                // Halfway along the curve, in screen pixels.
                const medio = contenido.capa.mapToItem(contenido, (cable.x1 + cable.x2) / 2, (cable.y1 + cable.y2) / 2);
                let visto = false;
                for (let dy = -2; dy <= 2 && !visto; ++dy)
                    visto = caso.parecido(imagen.pixel(Math.round(medio.x), Math.round(medio.y) + dy), Tema.cian);
                verify(visto, "el cable se sigue viendo");
            }
        }
    }
}
