import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The dashboard editor: the list while nothing is open; otherwise the palette,
// an endless canvas of blocks with frames as pages, and the properties panel.
// It talks to its model alone: each gesture becomes one call, and the model's
// answer comes back through its properties.
Item {
    id: raizEditor
    objectName: "editorDashboards"

    property var modelo: null
    property bool conPaleta: true

    readonly property bool abierto: raizEditor.modelo !== null && raizEditor.modelo !== undefined
                                    && Number(raizEditor.modelo.abiertoId) !== 0
    readonly property bool puedeEditar: raizEditor.abierto && raizEditor.modelo.editable !== false
    readonly property var idAbierto: raizEditor.modelo ? raizEditor.modelo.abiertoId : 0

    readonly property int altoEncabezado: 40
    readonly property int altoFila: 28
    readonly property int pasoRejilla: 26

    readonly property color colorTabla: Tema.cian
    readonly property color colorColumna: Tema.violeta
    readonly property color colorValor: Tema.ambar
    readonly property color colorFlujo: Tema.verde

    // The delegates by node id. Nobody hears a change of a plain map, so
    // every change also counts up, and every binding that reads the map reads
    // the counter first.
    property var bloques: ({})
    property int versionBloques: 0
    // The ids in registration order, which is the node list's order.
    property var ordenBloques: []
    // Counts only frames coming and going: the list of frames (and the "Ir a"
    // buttons made from it) is not walked again for every block that opens.
    property int versionMarcos: 0
    readonly property var marcos: {
        raizEditor.versionMarcos;
        const lista = [];
        for (const id of raizEditor.ordenBloques) {
            const b = raizEditor.bloques[id];
            if (b && b.esMarco)
                lista.push(b);
        }
        return lista;
    }

    property string elegido: ""
    // The canvas shows its focus ring only when the keyboard brought it there.
    property bool focoPorPuntero: false
    readonly property var bloqueElegido: {
        raizEditor.versionBloques;
        return raizEditor.elegido !== "" ? (raizEditor.bloques[raizEditor.elegido] ?? null) : null;
    }
    readonly property bool registroVacio: {
        raizEditor.versionBloques;
        return raizEditor.ordenBloques.length === 0;
    }
    // The block added last, next to which the following one goes.
    property string ultimoAgregado: ""

    readonly property real escala: lienzo.capa.scale
    property bool encuadrePendiente: true
    property bool irAlMarcoAlAbrir: false
    readonly property real escalaMinimaAlAbrir: 0.5
    readonly property int margenEncuadreX: 48
    readonly property int margenEncuadreY: 72

    // The box of the canvas in view, announced once per move of the view
    // (x, y and scale together): each delegate's culling reads it, so a pan
    // costs one evaluation per delegate, not one per coordinate.
    property rect cajaVista: Qt.rect(0, 0, 0, 0)
    property bool moviendoCapa: false

    // Moving and resizing, and the line being dragged: the delegates read
    // these; nothing is moved, resized or dragged until they are set.
    property var grupoIds: []
    property real grupoDx: 0
    property real grupoDy: 0
    property string tamanoId: ""
    property real tamanoW: 0
    property real tamanoH: 0
    property real tamanoW0: 0
    property real tamanoH0: 0
    property bool lineaActiva: false
    property string lineaDe: ""
    property string lineaPinDe: ""
    property string lineaTipo: ""
    property real lineaX: 0
    property real lineaY: 0
    // The saved line being moved off its input ({a, pinA}): hidden while
    // the dragged one stands in for it.
    property var lineaDespegada: null

    readonly property var cables: raizEditor.modelo && raizEditor.modelo.cables ? raizEditor.modelo.cables : []
    readonly property var paginas: raizEditor.modelo && raizEditor.modelo.paginas ? raizEditor.modelo.paginas : []

    function colorTipo(tipo: string): color {
        switch (tipo) {
        case "tabla":
        case "info":
            return Tema.cian;
        case "columna":
            return Tema.violeta;
        case "valor":
        case "numero":
            return Tema.ambar;
        case "flujo":
            return Tema.verde;
        }
        return Tema.gris;
    }

    function registrar(id: string, item: var): void {
        const antes = raizEditor.bloques[id];
        raizEditor.bloques[id] = item;
        raizEditor.ordenBloques = raizEditor.ordenBloques.filter(x => x !== id).concat([id]);
        raizEditor.versionBloques++;
        if (item.esMarco || (antes && antes.esMarco))
            raizEditor.versionMarcos++;
        if (raizEditor.encuadrePendiente)
            raizEditor.pedirVistaInicial();
    }
    function quitar(id: string, item: var): void {
        // Another delegate may have registered under the same id meanwhile.
        if (raizEditor.bloques[id] === item) {
            delete raizEditor.bloques[id];
            raizEditor.ordenBloques = raizEditor.ordenBloques.filter(x => x !== id);
            raizEditor.versionBloques++;
            if (item.esMarco)
                raizEditor.versionMarcos++;
        }
        if (raizEditor.elegido === id)
            raizEditor.elegido = "";
    }

    // The focus goes first: the panel's field that loses it stores what was
    // typed into the block chosen until now, not into the new one. A block
    // reached with Tab keeps it, so that Tab goes on from there.
    function elegir(id: string): void {
        if (!raizEditor.esBloque(raizEditor.Window.activeFocusItem)) {
            raizEditor.focoPorPuntero = true;
            lienzo.forceActiveFocus();
        }
        raizEditor.elegido = id;
    }
    function esBloque(item: var): bool {
        return !!item && item.nodoId !== undefined && raizEditor.bloques[item.nodoId] === item;
    }

    // Tab walks the blocks and frames in the node list's order, bringing the
    // next one into view first: a block out of view is not drawn and could
    // not take the focus. Past either end it leaves the canvas.
    function tabular(desde: string, adelante: bool): void {
        const orden = raizEditor.ordenBloques;
        if (desde === "") {
            if (!adelante) {
                raizEditor.salirDelLienzo(false);
                return;
            }
            // From the canvas itself, the chosen block first.
            const primero = Math.max(0, orden.indexOf(raizEditor.elegido));
            if (primero < orden.length)
                raizEditor.enfocarBloque(orden[primero]);
            else
                raizEditor.salirDelLienzo(true);
            return;
        }
        const i = orden.indexOf(desde) + (adelante ? 1 : -1);
        if (i < 0)
            lienzo.forceActiveFocus(Qt.BacktabFocusReason);
        else if (i >= orden.length)
            raizEditor.salirDelLienzo(true);
        else
            raizEditor.enfocarBloque(orden[i]);
    }
    function salirDelLienzo(adelante: bool): void {
        const siguiente = lienzo.nextItemInFocusChain(adelante);
        if (siguiente && siguiente !== lienzo)
            siguiente.forceActiveFocus(adelante ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }
    function enfocarBloque(id: string): void {
        const b = raizEditor.bloques[id];
        if (!b)
            return;
        const v = raizEditor.cajaVista;
        const dentro = b.x >= v.x && b.y >= v.y && b.x + b.width <= v.x + v.width && b.y + b.height <= v.y + v.height;
        if (!dentro) {
            // A frame larger than the view shows its title strip.
            const s = lienzo.capa.scale;
            const cy = b.esMarco ? b.y + Math.min(b.height, v.height) / 2 : b.y + b.height / 2;
            const cx = b.x + Math.min(b.width, v.width) / 2;
            raizEditor.ponerCapa(lienzo.fondo.width / 2 - cx * s, lienzo.fondo.height / 2 - cy * s, s);
        }
        b.forceActiveFocus(Qt.TabFocusReason);
    }

    function actualizarCajaVista(): void {
        const s = lienzo.capa.scale;
        raizEditor.cajaVista = Qt.rect(-lienzo.capa.x / s, -lienzo.capa.y / s, lienzo.fondo.width / s, lienzo.fondo.height / s);
    }
    function ponerCapa(x: real, y: real, s: real): void {
        raizEditor.moviendoCapa = true;
        lienzo.capa.scale = s;
        lienzo.capa.x = x;
        lienzo.capa.y = y;
        raizEditor.moviendoCapa = false;
        raizEditor.actualizarCajaVista();
    }
    function enVista(x: real, y: real, w: real, h: real): bool {
        const v = raizEditor.cajaVista;
        return x + w >= v.x && y + h >= v.y && x <= v.x + v.width && y <= v.y + v.height;
    }
    function aCapa(p: point): point {
        return lienzo.capa.mapFromItem(null, p.x, p.y);
    }

    // Only a block, with the band where its pins stick out, or a frame's
    // title strip, lies under a tap; a frame's body is canvas.
    function hayBloqueEn(p: point): bool {
        const q = raizEditor.aCapa(p);
        for (const id of raizEditor.ordenBloques) {
            const b = raizEditor.bloques[id];
            if (!b)
                continue;
            const m = b.esMarco ? 0 : 12;
            const h = b.esMarco ? raizEditor.altoEncabezado : b.height;
            if (b.x - m <= q.x && q.x <= b.x + b.width + m && b.y <= q.y && q.y <= b.y + h)
                return true;
        }
        return false;
    }
    function borrarElegido(): void {
        if (raizEditor.elegido === "" || !raizEditor.puedeEditar)
            return;
        const id = raizEditor.elegido;
        lienzo.forceActiveFocus();
        raizEditor.elegido = "";
        raizEditor.modelo.borrar(id);
    }

    // Moving: nothing is written until the release; the delegates of the
    // group draw at their model position plus the live offset. A frame's
    // group is its page's charts as the model listed them at the start.
    function empezarMover(id: string, esMarco: bool): void {
        const grupo = [id];
        if (esMarco) {
            for (const p of raizEditor.paginas) {
                if (p.marcoId !== id)
                    continue;
                for (const n of p.nodos || []) {
                    if (grupo.indexOf(n) < 0)
                        grupo.push(n);
                }
            }
        }
        raizEditor.grupoDx = 0;
        raizEditor.grupoDy = 0;
        raizEditor.grupoIds = grupo;
    }
    function seguirMover(desde: point, hasta: point): void {
        const a = raizEditor.aCapa(desde), b = raizEditor.aCapa(hasta);
        raizEditor.grupoDx = b.x - a.x;
        raizEditor.grupoDy = b.y - a.y;
    }
    function terminarMover(): void {
        const dx = raizEditor.grupoDx, dy = raizEditor.grupoDy;
        const destinos = [];
        for (const id of raizEditor.grupoIds) {
            const b = raizEditor.bloques[id];
            if (b)
                destinos.push({ id: id, x: Math.round(b.xModelo + dx), y: Math.round(b.yModelo + dy) });
        }
        raizEditor.grupoIds = [];
        raizEditor.grupoDx = 0;
        raizEditor.grupoDy = 0;
        if (Math.abs(dx) < 0.5 && Math.abs(dy) < 0.5)
            return;
        for (const d of destinos)
            raizEditor.modelo.mover(d.id, d.x, d.y);
    }
    // A drag that never ended (its grab was taken, the window went to the
    // background): back to rest, and nothing reaches the model.
    function cancelarMover(): void {
        raizEditor.grupoIds = [];
        raizEditor.grupoDx = 0;
        raizEditor.grupoDy = 0;
    }

    function empezarTamano(id: string, w: real, h: real): void {
        raizEditor.tamanoW0 = w;
        raizEditor.tamanoW = w;
        raizEditor.tamanoH0 = h;
        raizEditor.tamanoH = h;
        raizEditor.tamanoId = id;
    }
    function seguirTamano(desde: point, hasta: point): void {
        const a = raizEditor.aCapa(desde), b = raizEditor.aCapa(hasta);
        const n = raizEditor.bloques[raizEditor.tamanoId];
        const marco = !!n && n.esMarco;
        const minW = marco ? 320 : 160;
        const minH = marco ? 200 : (n ? n.yCuerpo : raizEditor.altoEncabezado) + 60;
        raizEditor.tamanoW = Math.max(minW, raizEditor.tamanoW0 + b.x - a.x);
        raizEditor.tamanoH = Math.max(minH, raizEditor.tamanoH0 + b.y - a.y);
    }
    function terminarTamano(): void {
        const id = raizEditor.tamanoId;
        const w = Math.round(raizEditor.tamanoW), h = Math.round(raizEditor.tamanoH);
        raizEditor.tamanoId = "";
        if (id !== "" && (w !== Math.round(raizEditor.tamanoW0) || h !== Math.round(raizEditor.tamanoH0)))
            raizEditor.modelo.cambiarTamano(id, w, h);
    }
    function cancelarTamano(): void {
        raizEditor.tamanoId = "";
        raizEditor.tamanoW = raizEditor.tamanoW0;
        raizEditor.tamanoH = raizEditor.tamanoH0;
    }

    function esTipoMarco(tipo: string): bool {
        const catalogo = raizEditor.modelo && raizEditor.modelo.catalogo ? raizEditor.modelo.catalogo : [];
        for (const e of catalogo) {
            if (e.id === tipo)
                return e.esMarco === true;
        }
        return false;
    }
    // The canvas point at the middle of what is on screen.
    function centroVista(): point {
        const s = lienzo.capa.scale;
        return Qt.point((lienzo.fondo.width / 2 - lienzo.capa.x) / s, (lienzo.fondo.height / 2 - lienzo.capa.y) / s);
    }
    function agregarAlCentro(tipo: string): void {
        if (!raizEditor.puedeEditar)
            return;
        const elegidoB = raizEditor.bloqueElegido;
        const ancla = elegidoB && !elegidoB.esMarco ? elegidoB
                    : raizEditor.bloques[raizEditor.ultimoAgregado] ?? null;
        if (raizEditor.esTipoMarco(tipo)) {
            raizEditor.agregarMarco(tipo, ancla);
            return;
        }
        let x, y;
        if (ancla) {
            x = Math.round(ancla.x + ancla.width + raizEditor.pasoRejilla);
            y = Math.round(ancla.y);
        } else {
            const c = raizEditor.centroVista();
            x = Math.round(c.x);
            y = Math.round(c.y);
        }
        const id = raizEditor.modelo.agregar(tipo, x, y);
        if (!id)
            return;
        raizEditor.ultimoAgregado = id;
        const libre = raizEditor.lugarLibre(id, x, y);
        if (libre.y !== y)
            raizEditor.modelo.mover(id, x, libre.y);
        const b = raizEditor.bloques[id];
        const v = raizEditor.cajaVista;
        if (b && !(b.x >= v.x && b.y >= v.y && b.x + b.width <= v.x + v.width && b.y + b.height <= v.y + v.height)) {
            const s = lienzo.capa.scale;
            raizEditor.ponerCapa(lienzo.fondo.width / 2 - (b.x + b.width / 2) * s, lienzo.fondo.height / 2 - (b.y + b.height / 2) * s, s);
        }
        raizEditor.elegir(id);
    }
    // A frame takes in its anchor block at the default size, or cascades
    // from the view's centre.
    function agregarMarco(tipo: string, ancla: var): void {
        let x, y;
        if (ancla) {
            x = ancla.x - raizEditor.pasoRejilla;
            y = ancla.y - raizEditor.altoEncabezado - raizEditor.pasoRejilla;
        } else {
            const n = raizEditor.ordenBloques.length % 5;
            const c = raizEditor.centroVista();
            x = c.x - 120 + 24 * n;
            y = c.y - 80 + 24 * n;
        }
        const id = raizEditor.modelo.agregar(tipo, Math.round(x), Math.round(y));
        if (id)
            raizEditor.elegir(id);
    }
    // Down below whatever block is in the way, one grid step apart; frames
    // are the pages' background and never in the way.
    function lugarLibre(id: string, x: real, y: real): var {
        const nuevo = raizEditor.bloques[id];
        const w = nuevo ? nuevo.width : 0, h = nuevo ? nuevo.height : 0;
        const otros = [];
        for (const k of raizEditor.ordenBloques) {
            const b = raizEditor.bloques[k];
            if (k !== id && b && !b.esMarco)
                otros.push(b);
        }
        const g = raizEditor.pasoRejilla;
        for (let pase = 0; pase <= otros.length; ++pase) {
            const b = otros.find(o => x < o.x + o.width + g && o.x < x + w + g && y < o.y + o.height + g && o.y < y + h + g);
            if (!b)
                break;
            y = Math.round(b.y + b.height + g);
        }
        return { x: x, y: y };
    }
    function estaAMedias(id: string, x: real, y: real, w: real, h: real): bool {
        let toca = false;
        for (const p of raizEditor.paginas) {
            if ((p.nodos || []).indexOf(id) >= 0)
                return false;
            if (x < p.x + p.w && x + w > p.x && y < p.y + p.h && y + h > p.y)
                toca = true;
        }
        return toca;
    }

    function lineasHacia(id: string, pin: string): int {
        let n = 0;
        for (const c of raizEditor.cables) {
            if (c.a === id && c.pinA === pin)
                ++n;
        }
        return n;
    }

    // Lines: the model judges every connection; the editor only finds the
    // input under the drop and says what the model answered.
    function empezarLinea(de: string, pinDe: string, p: point): void {
        if (!raizEditor.puedeEditar)
            return;
        const b = raizEditor.bloques[de];
        const salida = b ? b.listaSalidas.find(s => s.id === pinDe) : undefined;
        raizEditor.lineaDespegada = null;
        raizEditor.lineaDe = de;
        raizEditor.lineaPinDe = pinDe;
        raizEditor.lineaTipo = salida && salida.tipo ? String(salida.tipo) : "";
        raizEditor.moverLinea(p);
        raizEditor.lineaActiva = true;
    }
    function despegarLinea(a: string, pinA: string, p: point): void {
        if (!raizEditor.puedeEditar)
            return;
        const c = raizEditor.cables.find(l => l.a === a && l.pinA === pinA);
        if (!c)
            return;
        raizEditor.lineaDespegada = { a: a, pinA: pinA };
        raizEditor.lineaDe = c.de;
        raizEditor.lineaPinDe = c.pinDe;
        raizEditor.lineaTipo = c.tipo ? String(c.tipo) : "";
        raizEditor.moverLinea(p);
        raizEditor.lineaActiva = true;
    }
    function moverLinea(p: point): void {
        const q = raizEditor.aCapa(p);
        raizEditor.lineaX = q.x;
        raizEditor.lineaY = q.y;
    }
    // The rest state; the inputs stop asking once lineaActiva is false.
    function reposarLinea(): void {
        raizEditor.lineaActiva = false;
        raizEditor.lineaDespegada = null;
        raizEditor.lineaDe = "";
        raizEditor.lineaPinDe = "";
        raizEditor.lineaTipo = "";
    }
    // Within 16 screen pixels, whatever the zoom; an input that would
    // refuse the line wins only when no accepting one is in reach, so that
    // its reason can be shown.
    function entradaCerca(x: real, y: real): var {
        const alcance = 16 / lienzo.capa.scale;
        let mejor = null, puntos = Infinity;
        for (const id of raizEditor.ordenBloques) {
            const b = raizEditor.bloques[id];
            if (!b || b.esMarco)
                continue;
            const entradas = b.listaEntradas;
            for (let i = 0; i < entradas.length; ++i) {
                const d = Math.hypot(x - b.x, y - raizEditor.yPin(b, i));
                if (d > alcance)
                    continue;
                const acepta = !!raizEditor.modelo && raizEditor.modelo.puedeConectar(raizEditor.lineaDe, raizEditor.lineaPinDe, id, entradas[i].id);
                const p = d + (acepta ? 0 : 1000);
                if (p < puntos) {
                    puntos = p;
                    mejor = { a: id, pinA: String(entradas[i].id) };
                }
            }
        }
        return mejor;
    }
    function soltarLinea(): void {
        if (!raizEditor.lineaActiva)
            return;
        const de = raizEditor.lineaDe, pinDe = raizEditor.lineaPinDe;
        const despegada = raizEditor.lineaDespegada;
        const destino = raizEditor.entradaCerca(raizEditor.lineaX, raizEditor.lineaY);
        raizEditor.reposarLinea();
        if (despegada && destino && destino.a === despegada.a && destino.pinA === despegada.pinA)
            return;
        if (!destino) {
            if (despegada)
                raizEditor.modelo.desconectar(despegada.a, despegada.pinA);
            return;
        }
        const motivo = raizEditor.modelo.conectar(de, pinDe, destino.a, destino.pinA);
        if (motivo) {
            raizEditor.avisar(motivo, false);
            return;
        }
        // Made before the old one goes: a refusal above keeps the old line.
        if (despegada)
            raizEditor.modelo.desconectar(despegada.a, despegada.pinA);
    }
    // A line drag that never ended (its grab was taken, the window went to
    // the background): nothing is connected nor removed.
    function cancelarLinea(): void {
        raizEditor.reposarLinea();
    }
    function abrirMenuEntrada(id: string, pin: string, p: point): void {
        menuEntrada.nodoId = id;
        menuEntrada.pin = pin;
        const q = raizEditor.mapFromItem(null, p.x, p.y);
        menuEntrada.popup(q.x, q.y);
    }
    // Where a pin row of a registered block meets its edge, in canvas units.
    function yPin(b: var, fila: int): real {
        return b.y + raizEditor.altoEncabezado + fila * raizEditor.altoFila + raizEditor.altoFila / 2;
    }

    function hacerZoom(p: point, acercar: bool): void {
        const s = lienzo.capa.scale;
        const nueva = Math.max(0.12, Math.min(2, acercar ? s * 1.1 : s / 1.1));
        if (nueva === s)
            return;
        raizEditor.ponerCapa(p.x - (p.x - lienzo.capa.x) * nueva / s, p.y - (p.y - lienzo.capa.y) * nueva / s, nueva);
    }

    function escalaParaVer(w: real, h: real): real {
        return Math.min(1.2, (lienzo.fondo.width - 2 * raizEditor.margenEncuadreX) / Math.max(1, w),
                        (lienzo.fondo.height - 2 * raizEditor.margenEncuadreY) / Math.max(1, h));
    }
    function encuadrar(x: real, y: real, w: real, h: real): void {
        const s = Math.max(0.12, raizEditor.escalaParaVer(w, h));
        raizEditor.ponerCapa((lienzo.fondo.width - w * s) / 2 - x * s, (lienzo.fondo.height - h * s) / 2 - y * s, s);
    }
    function cajaDeTodo(): var {
        let caja = null;
        for (const id of raizEditor.ordenBloques) {
            const b = raizEditor.bloques[id];
            if (!b)
                continue;
            const x0 = b.xModelo, y0 = b.yModelo, x1 = b.xModelo + b.width, y1 = b.yModelo + b.height;
            if (!caja) {
                caja = { x0: x0, y0: y0, x1: x1, y1: y1 };
            } else {
                caja.x0 = Math.min(caja.x0, x0);
                caja.y0 = Math.min(caja.y0, y0);
                caja.x1 = Math.max(caja.x1, x1);
                caja.y1 = Math.max(caja.y1, y1);
            }
        }
        return caja ? { x: caja.x0, y: caja.y0, w: caja.x1 - caja.x0, h: caja.y1 - caja.y0 } : null;
    }
    function irAMarco(m: var): void {
        raizEditor.encuadrar(m.xModelo, m.yModelo, m.width, m.height);
    }
    function verTodo(): void {
        if (!raizEditor.abierto) {
            raizEditor.encuadrePendiente = false;
            return;
        }
        if (lienzo.fondo.width <= 0 || lienzo.fondo.height <= 0)
            return;
        raizEditor.encuadrePendiente = false;
        const caja = raizEditor.cajaDeTodo();
        if (!caja) {
            raizEditor.ponerCapa(0, 0, 1);
            return;
        }
        raizEditor.encuadrar(caja.x, caja.y, caja.w, caja.h);
    }
    function vistaInicial(): void {
        // Deferred, so the dashboard may have been closed meanwhile: with no
        // frames it ends in verTodo, which leaves a closed editor's view alone.
        if (lienzo.fondo.width <= 0 || lienzo.fondo.height <= 0)
            return;
        if (raizEditor.marcos.length === 0) {
            raizEditor.verTodo();
            return;
        }
        if (raizEditor.irAlMarcoAlAbrir) {
            raizEditor.irAlMarcoAlAbrir = false;
            raizEditor.encuadrePendiente = false;
            raizEditor.irAMarco(raizEditor.marcos[0]);
            return;
        }
        const caja = raizEditor.cajaDeTodo();
        if (caja && raizEditor.escalaParaVer(caja.w, caja.h) < raizEditor.escalaMinimaAlAbrir) {
            raizEditor.encuadrePendiente = false;
            raizEditor.irAMarco(raizEditor.marcos[0]);
            return;
        }
        raizEditor.verTodo();
    }
    function pedirVistaInicial(): void {
        // qmllint disable type
        Qt.callLater(raizEditor.vistaInicial);
        // qmllint enable type
    }

    function avisar(texto: string, bien: bool): void {
        aviso.avisar(texto, bien);
    }

    onIdAbiertoChanged: {
        raizEditor.elegido = "";
        raizEditor.ultimoAgregado = "";
        raizEditor.encuadrePendiente = true;
        raizEditor.pedirVistaInicial();
    }
    Component.onCompleted: raizEditor.pedirVistaInicial()

    Connections {
        target: raizEditor.modelo
        ignoreUnknownSignals: true

        function onAviso(texto: string, bien: bool): void {
            raizEditor.avisar(texto, bien);
        }
        // A map the wizard just made opens on its page, not on the data
        // blocks left around it.
        function onVsmAbierto(): void {
            raizEditor.irAlMarcoAlAbrir = true;
            raizEditor.encuadrePendiente = true;
            raizEditor.pedirVistaInicial();
        }
    }

    Loader {
        anchors.fill: parent
        active: !raizEditor.abierto
        // qmllint disable unqualified
        sourceComponent: ListaDashboards {
            modelo: raizEditor.modelo
        }
        // qmllint enable unqualified
    }

    RowLayout {
        id: fila
        objectName: "lienzoDashboards"
        anchors.fill: parent
        spacing: 0
        visible: raizEditor.abierto

        PaletaTablero {
            visible: raizEditor.conPaleta
            modelo: raizEditor.modelo
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            onAgregarPedido: tipo => raizEditor.agregarAlCentro(tipo)
        }
        Rectangle {
            visible: raizEditor.conPaleta
            color: Tema.bordeSuave
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }

        LienzoTablero {
            id: lienzo
            editor: raizEditor
            Layout.fillWidth: true
            Layout.fillHeight: true
        }

        Rectangle {
            color: Tema.bordeSuave
            Layout.fillHeight: true
            Layout.preferredWidth: 1
        }
        PropiedadesTablero {
            modelo: raizEditor.modelo
            editor: raizEditor
            bloque: raizEditor.bloqueElegido
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
        }
    }

    MenuEntradaTablero {
        id: menuEntrada
        editor: raizEditor
    }

    // Above the list as well as the canvas: a refusal of the list's own
    // calls (a name in use, a dashboard gone) must be seen there too.
    AvisoEditor {
        id: aviso
        area: raizEditor.abierto ? lienzo : raizEditor
        origenArea: {
            // The canvas sits inside the row, which fills the editor.
            fila.width;
            return raizEditor.abierto ? Qt.point(lienzo.x, lienzo.y) : Qt.point(0, 0);
        }
    }
}
