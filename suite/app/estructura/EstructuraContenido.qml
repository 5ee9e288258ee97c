pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The diagram of the tables of the chosen base, or the connection form until
// a catalogue has arrived. Positions live in the section's state, which
// outlives this screen: they are changed in place and announced through
// estado.version, so that a drag does not make every reader compare maps. The
// diagram never changes the base itself; the structure dialog does.
// The frame makes one for each model and keeps it while the model lives: a
// plant's nodes and cables are made a part per turn (CapaDiagrama), the
// layout of tables without a place is worked out off the window's thread for
// the size the diagram is shown at, and the first fit waits for that showing.
Item {
    id: raiz
    objectName: "estructuraContenido"

    required property var modelo
    required property EstadoEstructura estado
    // The session, unless a test hands a recording stand-in.
    property var sesion: Sesion

    readonly property real anchoNodo: 200
    readonly property real altoEncabezado: 28
    readonly property real altoFila: 20
    readonly property var tablas: raiz.modelo ? raiz.modelo.tablas : []
    readonly property var llaves: raiz.modelo ? raiz.modelo.llaves : []
    readonly property bool hayTablas: raiz.tablas.length > 0
    readonly property bool conFormulario: !raiz.hayTablas || !raiz.estado || raiz.estado.cambiandoConexion
    property string tablaMenu: ""
    // The view is a fit the person has not moved since.
    property bool vistaAutomatica: false
    property string columnaMenu: ""
    readonly property string avisoAjena: "Solo el administrador o el departamento dueño puede cambiar esta tabla"
    // Tables by key: every cable looks its two ends up here.
    readonly property var indice: {
        const mapa = {};
        for (const t of Array.from(raiz.tablas))
            mapa[t.clave] = t;
        return mapa;
    }
    readonly property alias lienzo: lienzo

    // What the nodes and cables read of the state, held still once the
    // diagram is being taken apart: a reset of the state (a logout, another
    // base) would otherwise make every cable on its way out work again.
    property string busquedaVista: ""
    property string filtroVisto: ""

    // The nodes and cables on the canvas: the layer shown, the one being made
    // for a newer catalogue, and those being taken apart.
    property CapaDiagrama capa: null
    property CapaDiagrama capaNueva: null
    property var viejas: []
    // A placement that waits for the automatic layout: its number, whether it
    // places every table anew, and what runs once the tables are placed.
    property int pedidoAcomodo: 0
    property bool esperandoAcomodo: false
    property bool acomodoCompleto: false
    property var trasAcomodo: []
    // A full placement moves the cards a slice per turn, reading their places
    // from the state as it is then: the layers whose cards wait, and how many
    // of the first one's are done.
    property var porColocar: []
    property int colocados: 0
    readonly property int tramoColocar: 50
    // The layout takes the view's shape: it is asked for once the diagram is
    // shown, and so is the first fit.
    readonly property bool seVe: raiz.Window.window !== null && fondo.width > 0 && fondo.height > 0
    // Every table placed and every node and cable of the catalogue made.
    readonly property bool armado: !raiz.esperandoAcomodo && raiz.capaNueva === null && raiz.porColocar.length === 0
                                   && (raiz.capa !== null || !raiz.hayTablas)
    // Taken apart a part per turn once its model is let go; desarmado says
    // when nothing is left of it.
    property bool desarmando: false
    signal desarmado()
    // The zoom the cables draw their pictures at: it follows a fit at once and
    // the wheel only once the wheel has rested, so that a run of wheel steps
    // scales the pictures already made instead of painting every cable again
    // at every step.
    property real escalaCables: 1
    readonly property alias fondo: fondo
    readonly property alias formulario: formulario
    readonly property alias dialogo: dialogo
    readonly property alias preguntaHoja: preguntaHoja
    readonly property bool puedeCambiarMenu: raiz.puedeCambiar(raiz.tablaMenu)

    // Opening a table reads it anew: the sheet's unsaved edits are asked
    // about first. The table they belong to is shown as it was left.
    function abrirHoja(clave: string): void {
        const hoja = raiz.sesion.hoja;
        if (hoja && hoja.hayCambios === true && hoja.tabla === clave) {
            raiz.estado.vista = "hoja";
            return;
        }
        preguntaHoja.conAviso(function () {
            raiz.estado.vista = "hoja";
            raiz.sesion.abrirHoja(clave);
        });
    }

    function tablaPorClave(clave: string): var {
        return raiz.indice[clave];
    }

    function altoDe(t: var): real {
        return raiz.altoEncabezado + (t.columnas ? t.columnas.length : 0) * raiz.altoFila + 6;
    }

    function puedeCambiar(clave: string): bool {
        if (raiz.sesion.puedeCambiarEstructura)
            return true;
        const t = raiz.tablaPorClave(clave);
        return !!t && t.propia === true;
    }

    function coincide(t: var): bool {
        const q = raiz.busquedaVista.trim().toLowerCase();
        if (q === "" || String(t.clave).toLowerCase().indexOf(q) >= 0)
            return true;
        for (const c of Array.from(t.columnas ?? [])) {
            if (String(c.nombre).toLowerCase().indexOf(q) >= 0)
                return true;
        }
        return false;
    }

    function visibleTabla(t: var): bool {
        return raiz.filtroVisto === "" || raiz.filtroVisto === t.esquema;
    }

    function tienePuesto(t: var, guardadas: var): bool {
        return raiz.estado.posiciones[t.clave] !== undefined || guardadas[t.clave] !== undefined;
    }

    // A placement pass: state first, then the file of this PC, then the
    // automatic layout, asked (off the window's thread) only when some table
    // has neither; `completo` places every table anew by the layout. `luego`
    // runs once the tables are placed.
    function acomodar(completo: bool, luego: var): void {
        if (!raiz.estado || !raiz.modelo || raiz.desarmando)
            return;
        if (luego)
            raiz.trasAcomodo.push(luego);
        // The saved places are read only when they may spare the layout.
        if (!completo && !raiz.esperandoAcomodo) {
            const guardadas = raiz.modelo.posicionesGuardadas();
            if (Array.from(raiz.tablas).every(t => raiz.tienePuesto(t, guardadas))) {
                raiz.colocar(false, 0);
                return;
            }
        }
        raiz.acomodoCompleto = raiz.acomodoCompleto || completo;
        raiz.esperandoAcomodo = true;
        raiz.pedirAcomodo();
    }
    function pedirAcomodo(): void {
        if (!raiz.esperandoAcomodo || !raiz.seVe)
            return;
        raiz.pedidoAcomodo += 1;
        // The tables already standing somewhere keep their places, and the
        // layout puts the others where none of them is.
        const puestas = raiz.acomodoCompleto ? ({})
                                             : Object.assign({}, raiz.modelo.posicionesGuardadas(), raiz.estado.posiciones);
        raiz.modelo.pedirAcomodo(raiz.pedidoAcomodo, raiz.anchoNodo, raiz.altoEncabezado, raiz.altoFila, fondo.width,
                                 fondo.height, puestas);
    }
    // The model works the places out (state, file, the layout of `pedido`),
    // saves what it must and hands the whole map once: a plant's places
    // built here a key at a time, with the copies to hand them back, were
    // enough script garbage to bring the collector into the click's turn.
    function colocar(completo: bool, pedido: int): void {
        raiz.estado.posiciones = raiz.modelo.colocacion(pedido, completo, completo ? ({}) : raiz.estado.posiciones,
                                                        raiz.anchoNodo, raiz.altoEncabezado, raiz.altoFila);
        raiz.estado.version += 1;
        if (completo) {
            raiz.estado.reacomodado += 1;
            raiz.colocarTarjetas();
        }
        raiz.esperandoAcomodo = false;
        raiz.acomodoCompleto = false;
        const luegos = raiz.trasAcomodo;
        raiz.trasAcomodo = [];
        for (const f of luegos)
            f();
    }

    // The cards already made move to their new places; those made later read
    // them when they are made. The first slice moves at once.
    function colocarTarjetas(): void {
        const capas = [];
        for (const c of [raiz.capa, raiz.capaNueva]) {
            if (c !== null)
                capas.push(c);
        }
        raiz.porColocar = capas;
        raiz.colocados = 0;
        raiz.colocarTramo();
    }
    // Up to a slice of cards; a layer no longer on the canvas is passed over.
    function colocarTramo(): void {
        let hechas = 0;
        while (raiz.porColocar.length > 0 && hechas < raiz.tramoColocar) {
            const c = raiz.porColocar[0];
            const vigente = c === raiz.capa || c === raiz.capaNueva;
            if (!vigente || raiz.colocados >= Math.min(c.hechos, c.tablas.length)) {
                raiz.porColocar = raiz.porColocar.slice(1);
                raiz.colocados = 0;
                continue;
            }
            const nodo = c.objetos[raiz.colocados];
            raiz.colocados += 1;
            nodo.ponerEn(raiz.estado.posiciones[nodo.modelData.clave]);
            ++hechas;
        }
    }

    // Where a node stands once it has been placed.
    function lugarDe(nodo: var): var {
        return nodo && nodo.colocado ? Qt.point(nodo.x, nodo.y) : undefined;
    }

    function posicionDe(clave: string): var {
        return raiz.estado ? raiz.estado.posiciones[clave] : undefined;
    }

    // A new catalogue: placed, then made on the canvas a part per turn, and
    // fitted the first time the diagram is shown.
    function alLlegarCatalogo(): void {
        raiz.estado.revisarFiltro(raiz.modelo.esquemas);
        raiz.acomodar(false, function () {
            raiz.armar();
            raiz.ajustarPrimeraVez();
        });
    }

    // The layer for the catalogue now: the one shown stays until the new one
    // is whole. The first part is made at once, so that a small diagram is
    // there in the same turn.
    function armar(): void {
        const ultima = raiz.capaNueva ?? raiz.capa;
        if (raiz.desarmando || (ultima && ultima.tablas === raiz.tablas && ultima.llaves === raiz.llaves))
            return;
        if (raiz.capaNueva)
            raiz.dejar(raiz.capaNueva);
        // The catalogue's lists are given after the layer is made: what
        // createObject takes is copied through C++ values, a whole plant's
        // catalogue a third of a second; an assignment hands the same lists.
        const nueva = fabricaCapa.createObject(lienzo, {
            fabricaNodo: fabricaNodo, fabricaCable: fabricaCable, visible: raiz.capa === null
        }) as CapaDiagrama;
        nueva.tablas = raiz.tablas;
        nueva.llaves = raiz.llaves;
        raiz.capaNueva = nueva;
        raiz.trabajar();
    }
    // Out of sight at once, taken apart in later turns. It stays in the
    // window: leaving it would free every node of its cards in one turn.
    // Untyped: this Qt's compiler of QML crashes on a typed item's parent set.
    function dejar(vieja: var): void {
        vieja.parent = desarme;
        raiz.viejas = raiz.viejas.concat([vieja]);
    }
    // One part of what is pending: the cards that wait for their places, the
    // new layer, then the old ones.
    function trabajar(): void {
        if (raiz.porColocar.length > 0) {
            raiz.colocarTramo();
            return;
        }
        const nueva = raiz.capaNueva;
        if (nueva) {
            if (!nueva.hacer(8, Date.now() + 10))
                return;
            raiz.capaNueva = null;
            if (raiz.capa)
                raiz.dejar(raiz.capa);
            nueva.visible = true;
            raiz.capa = nueva;
            return;
        }
        if (raiz.viejas.length > 0) {
            const vieja = raiz.viejas[0];
            if (!vieja.deshacer(40))
                return;
            raiz.viejas = raiz.viejas.slice(1);
            vieja.destroy();
        }
        if (raiz.desarmando && raiz.viejas.length === 0)
            raiz.desarmado();
    }

    // Its model let go: the diagram follows nothing any more and its nodes
    // and cables go a part per turn; desarmado follows.
    function desarmar(): void {
        raiz.desarmando = true;
        raiz.esperandoAcomodo = false;
        raiz.trasAcomodo = [];
        raiz.porColocar = [];
        const quedan = raiz.viejas.slice();
        for (const c of [raiz.capaNueva, raiz.capa]) {
            if (c)
                quedan.push(c);
        }
        raiz.capaNueva = null;
        raiz.capa = null;
        raiz.viejas = quedan;
        if (raiz.viejas.length === 0)
            Qt.callLater(raiz.desarmado);
    }

    // Frames the tables the schema filter shows, never beyond scale 1 and
    // never below 0.25, centring what they occupy.
    function ajustar(): void {
        const posiciones = raiz.estado.posiciones;
        let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
        // By index: a copy of a plant's list is garbage for the collector.
        const tablas = raiz.tablas;
        for (let i = 0; i < tablas.length; ++i) {
            const t = tablas[i];
            const p = posiciones[t.clave];
            if (p === undefined || !raiz.visibleTabla(t))
                continue;
            minX = Math.min(minX, p.x);
            minY = Math.min(minY, p.y);
            maxX = Math.max(maxX, p.x + raiz.anchoNodo);
            maxY = Math.max(maxY, p.y + raiz.altoDe(t));
        }
        if (minX === Infinity)
            return;
        const w = maxX - minX + 48;
        const h = maxY - minY + 48;
        const s = Math.max(0.25, Math.min(1, fondo.width / w, fondo.height / h));
        lienzo.scale = s;
        zoomQuieto.stop();
        raiz.escalaCables = s;
        lienzo.x = (fondo.width - (maxX - minX) * s) / 2 - minX * s;
        lienzo.y = (fondo.height - (maxY - minY) * s) / 2 - minY * s;
    }

    // At the size the diagram is first shown at, once its tables are
    // placed: a background of 0 × 0 would give scale 0.25 with the tables out
    // of view.
    function ajustarPrimeraVez(): void {
        if (!raiz.estado || raiz.desarmando || raiz.estado.yaAjustado || !raiz.hayTablas || !raiz.seVe
            || raiz.esperandoAcomodo)
            return;
        raiz.estado.yaAjustado = true;
        raiz.ajustar();
        raiz.vistaAutomatica = true;
    }
    // The frame settles after the first fit (the side panel and the bar take
    // their room later): a fit nobody has moved since follows the new size,
    // or the diagram would stay centred on a screen that is no longer there.
    function alCambiarTamano(): void {
        if (raiz.desarmando)
            return;
        raiz.pedirAcomodo();
        if (raiz.vistaAutomatica && raiz.estado && raiz.hayTablas && raiz.seVe)
            raiz.ajustar();
        else
            raiz.ajustarPrimeraVez();
    }

    // About the point p of the background, which stays where it is.
    function zoomEn(p: point, acercar: bool): void {
        raiz.vistaAutomatica = false;
        const antes = lienzo.scale;
        const nueva = Math.max(0.25, Math.min(2, acercar ? antes * 1.1 : antes / 1.1));
        lienzo.x = p.x - (p.x - lienzo.x) * nueva / antes;
        lienzo.y = p.y - (p.y - lienzo.y) * nueva / antes;
        lienzo.scale = nueva;
        zoomQuieto.restart();
    }

    Timer {
        id: zoomQuieto
        interval: 200
        onTriggered: raiz.escalaCables = lienzo.scale
    }

    // The frame makes the diagram once for its model, maybe before it shows
    // it: the first fit waits for the showing.
    Component.onCompleted: {
        if (!raiz.estado)
            return;
        raiz.seguirEstado();
        raiz.estado.yaAjustado = false;
        if (raiz.hayTablas)
            raiz.alLlegarCatalogo();
    }
    onSeVeChanged: raiz.alCambiarTamano()

    // Shown again (back from a sheet, from another icon or another window):
    // a column added meanwhile from a sheet or a terminal reaches the
    // diagram. The model only reads when the catalogue's print changed.
    readonly property bool diagramaALaVista: raiz.seVe && !raiz.conFormulario && !raiz.desarmando
    onDiagramaALaVistaChanged: raiz.revisarCatalogo()
    function revisarCatalogo(): void {
        if (raiz.diagramaALaVista && raiz.modelo)
            raiz.modelo.revisar();
    }
    Connections {
        target: raiz.Window.window
        function onActiveChanged(): void {
            if (raiz.Window.window && raiz.Window.window.active)
                raiz.revisarCatalogo();
        }
    }

    function seguirEstado(): void {
        raiz.busquedaVista = raiz.estado.busqueda;
        raiz.filtroVisto = raiz.estado.filtroEsquema;
    }

    // A part per turn. A timer of 0 ms does not repeat in this Qt.
    Timer {
        id: obrero
        interval: 1
        repeat: true
        running: raiz.capaNueva !== null || raiz.viejas.length > 0 || raiz.porColocar.length > 0
        onTriggered: raiz.trabajar()
    }

    Connections {
        target: raiz.modelo
        enabled: !raiz.desarmando
        function onCatalogoChanged(): void {
            raiz.alLlegarCatalogo();
        }
        function onAcomodoListo(pedido: int): void {
            if (!raiz.esperandoAcomodo || pedido !== raiz.pedidoAcomodo)
                return;
            raiz.colocar(raiz.acomodoCompleto, pedido);
        }
    }
    Connections {
        target: raiz.estado
        enabled: !raiz.desarmando
        function onAjustarPedido(): void {
            raiz.ajustar();
        }
        function onAcomodarPedido(): void {
            raiz.acomodar(true, raiz.ajustar);
        }
        function onBusquedaChanged(): void {
            raiz.busquedaVista = raiz.estado.busqueda;
        }
        function onFiltroEsquemaChanged(): void {
            raiz.filtroVisto = raiz.estado.filtroEsquema;
        }
    }

    ConexionEstructura {
        id: formulario
        objectName: "conexionEstructura"
        anchors.centerIn: parent
        visible: raiz.conFormulario
        modelo: raiz.modelo
        estado: raiz.estado
        hayTablas: raiz.hayTablas
    }

    Item {
        id: vista
        objectName: "vistaDiagrama"
        anchors.fill: parent
        visible: !raiz.conFormulario

        Rectangle {
            id: fondo
            objectName: "fondoEstructura"
            anchors.fill: parent
            color: Tema.fondo
            clip: true

            onWidthChanged: raiz.alCambiarTamano()
            onHeightChanged: raiz.alCambiarTamano()

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: evento => menuDeFondo.popup(fondo, evento.position.x, evento.position.y)
            }
            DragHandler {
                id: paneo
                property point inicio
                target: null
                acceptedButtons: Qt.RightButton | Qt.MiddleButton
                cursorShape: paneo.active ? Qt.ClosedHandCursor : Qt.ArrowCursor
                onActiveChanged: {
                    if (paneo.active) {
                        raiz.vistaAutomatica = false;
                        paneo.inicio = Qt.point(lienzo.x, lienzo.y);
                    }
                }
                onTranslationChanged: {
                    if (!paneo.active)
                        return;
                    lienzo.x = paneo.inicio.x + paneo.translation.x;
                    lienzo.y = paneo.inicio.y + paneo.translation.y;
                }
            }
            WheelHandler {
                target: null
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: evento => raiz.zoomEn(Qt.point(evento.x, evento.y), evento.angleDelta.y > 0)
            }

            Item {
                id: lienzo
                objectName: "lienzoEstructura"
                transformOrigin: Item.TopLeft
            }
        }
    }

    // Where the layers being taken apart wait, hidden, after the canvas.
    Item {
        id: desarme
        visible: false
    }

    Component {
        id: fabricaCapa
        CapaDiagrama {}
    }
    Component {
        id: fabricaCable

        CableLlave {
            id: cable

            required property var modelData
            // The catalogue of the layer the cable belongs to and its nodes
            // by key, given once the cable is made (see CapaDiagrama).
            property var indice: ({})
            property var nodos: ({})
            // The ends follow the nodes, not the state: a diagram placed anew
            // moves its nodes a slice per turn, and only their cables are
            // drawn again in each.
            readonly property var nodoOrigen: cable.nodos[cable.modelData.desde]
            readonly property var nodoDestino: cable.nodos[cable.modelData.hacia]
            readonly property var origen: raiz.lugarDe(cable.nodoOrigen)
            readonly property var destino: raiz.lugarDe(cable.nodoDestino)
            readonly property var tOrigen: cable.indice[cable.modelData.desde]
            readonly property var tDestino: cable.indice[cable.modelData.hacia]
            readonly property int idx: cable.tOrigen
                ? Math.max(0, Array.from(cable.tOrigen.columnas).findIndex(c => c.nombre === cable.modelData.columna))
                : 0
            readonly property int idxDestino: cable.tDestino
                ? Array.from(cable.tDestino.columnas).findIndex(c => c.nombre === cable.modelData.columnaHacia)
                : -1
            readonly property bool valido: !!cable.origen && !!cable.destino && !!cable.tOrigen && !!cable.tDestino
            readonly property bool aDerecha: cable.valido && cable.destino.x + 100 >= cable.origen.x + 100

            objectName: "cable_" + cable.modelData.desde + "_" + cable.modelData.columna
            escalaDibujo: raiz.escalaCables
            visible: cable.valido && raiz.visibleTabla(cable.tOrigen) && raiz.visibleTabla(cable.tDestino)
            opacity: cable.valido && raiz.coincide(cable.tOrigen) && raiz.coincide(cable.tDestino) ? 1 : 0.2
            mismoLado: cable.valido && Math.abs(cable.destino.x - cable.origen.x) < 100
            salida: cable.mismoLado || cable.aDerecha ? 1 : -1
            x1: !cable.valido ? 0 : cable.salida === 1 ? cable.origen.x + raiz.anchoNodo : cable.origen.x
            y1: !cable.valido ? 0 : cable.origen.y + raiz.altoEncabezado + cable.idx * raiz.altoFila + 10
            x2: !cable.valido ? 0 : cable.mismoLado ? cable.destino.x + raiz.anchoNodo
                                    : cable.aDerecha ? cable.destino.x : cable.destino.x + raiz.anchoNodo
            y2: !cable.valido ? 0 : cable.idxDestino >= 0
                                    ? cable.destino.y + raiz.altoEncabezado + cable.idxDestino * raiz.altoFila + 10
                                    : cable.destino.y + raiz.altoEncabezado / 2
        }
    }
    Component {
        id: fabricaNodo

        NodoTabla {
            id: nodo

            required property var modelData
            property bool colocado: false

            function seguir(): void {
                if (!nodo.colocado || raiz.desarmando)
                    return;
                const p = raiz.estado.posiciones[nodo.modelData.clave];
                if (p === undefined || (p.x === nodo.x && p.y === nodo.y))
                    return;
                raiz.estado.posiciones[nodo.modelData.clave] = { x: nodo.x, y: nodo.y };
                raiz.estado.version += 1;
            }
            // Both coordinates before the state hears of the move: one at a
            // time would write a half-moved place and tell every cable twice.
            function ponerEn(p: var): void {
                if (p === undefined)
                    return;
                nodo.colocado = false;
                nodo.x = p.x;
                nodo.y = p.y;
                nodo.colocado = true;
            }

            titulo: nodo.modelData.clave
            rotulo: nodo.modelData.rotulo !== "" ? nodo.modelData.rotulo : nodo.modelData.nombre
            columnas: nodo.modelData.columnas
            nueva: nodo.modelData.nueva
            atenuada: !raiz.coincide(nodo.modelData)
            anchoNodo: raiz.anchoNodo
            altoEncabezado: raiz.altoEncabezado
            altoFila: raiz.altoFila
            visible: raiz.visibleTabla(nodo.modelData)

            Component.onCompleted: nodo.ponerEn(raiz.posicionDe(nodo.modelData.clave))
            onXChanged: nodo.seguir()
            onYChanged: nodo.seguir()
            onSoltado: raiz.modelo.guardarPosicion(nodo.modelData.clave, nodo.x, nodo.y)
            onDobleClic: raiz.abrirHoja(nodo.modelData.clave)
            onMenuTabla: {
                raiz.tablaMenu = nodo.modelData.clave;
                menuDeTabla.popup();
            }
            onMenuColumna: columna => {
                raiz.tablaMenu = nodo.modelData.clave;
                raiz.columnaMenu = columna;
                menuDeColumna.popup();
            }
        }
    }

    // Lies over the diagram while it is taken apart and takes every pointer
    // event: hiding the diagram itself rebuilt the drawing of all its cards
    // and cables in one frame.
    Rectangle {
        objectName: "tapaDesarme"
        anchors.fill: parent
        z: 1000
        visible: raiz.desarmando
        color: Tema.panel

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: rueda => rueda.accepted = true
        }
    }

    Menu {
        id: menuDeFondo
        objectName: "menuFondo"
        palette: Tema.paleta

        MenuItem {
            objectName: "menuCrearTabla"
            text: "Crear tabla…"
            enabled: raiz.sesion.puedeCrearTablas
            onTriggered: dialogo.abrir("crear", "", "")
        }
    }
    Menu {
        id: menuDeTabla
        objectName: "menuTabla"
        palette: Tema.paleta

        // Present only when the table may not be changed, so that the
        // person reads why before the disabled actions.
        MenuItem {
            objectName: "avisoTablaAjena"
            text: raiz.avisoAjena
            enabled: false
            visible: !raiz.puedeCambiarMenu
            height: visible ? implicitHeight : 0
        }
        MenuItem {
            objectName: "menuQuitarTabla"
            text: "Quitar tabla"
            enabled: raiz.puedeCambiarMenu
            onTriggered: dialogo.abrir("quitarTabla", raiz.tablaMenu, "")
        }
    }
    Menu {
        id: menuDeColumna
        objectName: "menuColumna"
        palette: Tema.paleta

        // Present only when the table may not be changed, so that the
        // person reads why before the disabled actions.
        MenuItem {
            objectName: "avisoColumnaAjena"
            text: raiz.avisoAjena
            enabled: false
            visible: !raiz.puedeCambiarMenu
            height: visible ? implicitHeight : 0
        }
        MenuItem {
            objectName: "menuRenombrarColumna"
            text: "Renombrar…"
            enabled: raiz.puedeCambiarMenu
            onTriggered: dialogo.abrir("renombrar", raiz.tablaMenu, raiz.columnaMenu)
        }
        MenuItem {
            objectName: "menuQuitarColumna"
            text: "Quitar"
            enabled: raiz.puedeCambiarMenu
            onTriggered: dialogo.abrir("quitarColumna", raiz.tablaMenu, raiz.columnaMenu)
        }
        MenuItem {
            objectName: "menuCrearRelacion"
            text: "Crear relación…"
            enabled: raiz.puedeCambiarMenu
            onTriggered: dialogo.abrir("conectar", raiz.tablaMenu, raiz.columnaMenu)
        }
        MenuItem {
            objectName: "menuQuitarRelacion"
            text: "Quitar relación"
            enabled: raiz.puedeCambiarMenu
            onTriggered: dialogo.abrir("desconectar", raiz.tablaMenu, raiz.columnaMenu)
        }
    }

    DialogoEstructura {
        id: dialogo
        tablas: raiz.tablas
    }

    DialogoCambiosHoja {
        id: preguntaHoja
        hoja: raiz.sesion.hoja ?? null
    }

    BordeBase {
        objectName: "bordeEstructura"
        anchors.fill: parent
        z: 100
        base: raiz.sesion.baseE
    }
}
