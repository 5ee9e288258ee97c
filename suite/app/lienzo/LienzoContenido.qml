pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The content of a block canvas: the blocks of the open program and the
// cables between their pins on a surface moved with the right or middle
// button and zoomed with the wheel. It keeps no graph of its own: it draws
// the model's lists and edits only through the model's invokable methods.
// Asignaciones and the Laboratorio both use it, each with its own state.
Item {
    id: raiz
    objectName: "lienzoContenido"

    required property EstadoLienzo estado
    property var lienzo: Sesion.lienzo
    property bool laboratorio: false

    // Where each block stands while it is dragged; emptied by every change of
    // the graph, after which the model's positions rule again.
    property var vivas: ({})
    // Raised with every change of `vivas` and of the graph: the cable ends
    // read it, so they follow a dragged block without the model hearing of it.
    property int version: 0
    // The output a new cable is being drawn from, and its loose end.
    property var arrastre: null
    property real arrastreX: 0
    property real arrastreY: 0

    readonly property alias capa: capa
    readonly property alias fondo: fondo
    readonly property alias aviso: aviso
    readonly property bool editable: !raiz.lienzo || raiz.lienzo.editable !== false
    readonly property var nodos: raiz.lienzo && raiz.lienzo.nodos ? raiz.lienzo.nodos : []
    readonly property var cables: raiz.lienzo && raiz.lienzo.cables ? raiz.lienzo.cables : []
    readonly property var porId: {
        const mapa = {};
        for (const nodo of raiz.nodos)
            mapa[nodo.id] = nodo;
        return mapa;
    }
    property bool encuadrado: false

    signal historialPedido(string idNodo)

    // Blocks count this high when the view is fitted, whatever their size.
    readonly property real altoEncuadre: 260
    readonly property real margenEncuadre: 40
    readonly property real escalaMinima: 0.3
    readonly property real escalaMaxima: 2
    readonly property real pasoZoom: 1.1
    // A cable released closer than this to an input is offered to it.
    readonly property real radioEnganche: 16

    function anchoDe(nodo: var): real {
        return nodo.esTv ? 280 : 210;
    }

    // The pin centres, as NodoBloque draws them; a pin the node does not
    // have counts as the first row.
    function centroPin(nodo: var, pin: string, deEntrada: bool): point {
        const viva = raiz.vivas[nodo.id];
        const izquierda = viva ? viva.x : nodo.x;
        const arriba = viva ? viva.y : nodo.y;
        const parametros = nodo.parametros ? nodo.parametros.length : 0;
        const lista = (deEntrada ? nodo.entradas : nodo.salidas) || [];
        const fila = Math.max(0, lista.findIndex(p => p.id === pin));
        const y = arriba + 30 + 32 * parametros + 4 + 24 * fila + 12;
        return Qt.point(deEntrada ? izquierda + 6 : izquierda + raiz.anchoDe(nodo) - 6, y);
    }

    // Both ends of a model cable, or null when one of its nodes is missing.
    // `version` is passed so that the binding that calls this follows drags.
    function extremos(cable: var, version: int): var {
        const desde = raiz.porId[cable.desde];
        const hacia = raiz.porId[cable.hacia];
        if (!desde || !hacia || version < 0)
            return null;
        const a = raiz.centroPin(desde, cable.salida, false);
        const b = raiz.centroPin(hacia, cable.entrada, true);
        return { x1: a.x, y1: a.y, x2: b.x, y2: b.y };
    }

    function recentrar(): void {
        raiz.estado.centroX = (fondo.width / 2 - capa.x) / capa.scale;
        raiz.estado.centroY = (fondo.height / 2 - capa.y) / capa.scale;
    }

    // Fits the box of every block, at the model's positions, in the middle.
    function encuadrar(): void {
        const nodos = raiz.nodos;
        if (nodos.length === 0)
            return;
        let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
        for (const n of nodos) {
            minX = Math.min(minX, n.x);
            minY = Math.min(minY, n.y);
            maxX = Math.max(maxX, n.x + raiz.anchoDe(n));
            maxY = Math.max(maxY, n.y + raiz.altoEncuadre);
        }
        const margen = 2 * raiz.margenEncuadre;
        const s = Math.max(raiz.escalaMinima,
                           Math.min(1.2, fondo.width / (maxX - minX + margen), fondo.height / (maxY - minY + margen)));
        // One jump, not a move: the blocks keep drawing themselves (the
        // software renderer of this Qt loses a cable inside a layer when a
        // popup comes and goes, and a popup may follow a fit at once).
        capa.fijando = true;
        capa.scale = s;
        capa.x = (fondo.width - (maxX - minX) * s) / 2 - minX * s;
        capa.y = (fondo.height - (maxY - minY) * s) / 2 - minY * s;
        capa.fijando = false;
        raiz.recentrar();
    }

    // The first fit waits for the screen to have a size.
    function encuadrarAlEmpezar(): void {
        if (raiz.encuadrado || fondo.width <= 0 || fondo.height <= 0)
            return;
        raiz.encuadrado = true;
        raiz.encuadrar();
    }

    // One wheel step, in or out, keeping the background point (px, py) still.
    function zoom(px: real, py: real, acercar: bool): void {
        const antes = capa.scale;
        const nueva = Math.min(raiz.escalaMaxima, Math.max(raiz.escalaMinima,
                                                           acercar ? antes * raiz.pasoZoom : antes / raiz.pasoZoom));
        if (nueva !== antes) {
            capa.x = px - (px - capa.x) * nueva / antes;
            capa.y = py - (py - capa.y) * nueva / antes;
            capa.scale = nueva;
        }
        raiz.recentrar();
    }

    function moverViva(id: string, x: real, y: real): void {
        raiz.vivas[id] = { x: x, y: y };
        ++raiz.version;
    }

    // The input nearest to (px, py), closer than the snapping radius; on equal
    // distances the first found, in model order, stays.
    function entradaCercana(px: real, py: real): var {
        let mejor = null;
        let distancia = raiz.radioEnganche;
        for (const nodo of raiz.nodos) {
            for (const entrada of nodo.entradas || []) {
                const c = raiz.centroPin(nodo, entrada.id, true);
                const d = Math.hypot(c.x - px, c.y - py);
                if (d < distancia) {
                    distancia = d;
                    mejor = { hacia: nodo.id, entrada: entrada.id };
                }
            }
        }
        return mejor;
    }

    function empezarCable(desde: string, salida: string, px: real, py: real): void {
        raiz.arrastre = { desde: desde, salida: salida };
        raiz.arrastreX = px;
        raiz.arrastreY = py;
    }

    // The release's own position is not used: the loose end's last one is.
    function soltarCable(): void {
        const origen = raiz.arrastre;
        raiz.arrastre = null;
        if (!origen || !raiz.lienzo)
            return;
        const destino = raiz.entradaCercana(raiz.arrastreX, raiz.arrastreY);
        if (!destino)
            return;
        const motivo = raiz.lienzo.conectar(origen.desde, origen.salida, destino.hacia, destino.entrada);
        if (motivo)
            aviso.mostrar(motivo);
    }

    function soltarBloque(tipo: string, escenaX: real, escenaY: real): void {
        const p = fondo.mapFromItem(null, escenaX, escenaY);
        if (p.x < 0 || p.y < 0 || p.x > fondo.width || p.y > fondo.height || !raiz.lienzo)
            return;
        const c = capa.mapFromItem(fondo, p.x, p.y);
        const id = raiz.lienzo.agregarNodo(tipo, c.x - 30, c.y - 14);
        raiz.estado.elegir(id ? id : "");
        raiz.forceActiveFocus();
    }

    function pegar(): void {
        if (!raiz.lienzo)
            return;
        const respuesta = raiz.lienzo.pegarDelPortapapeles();
        if (!respuesta)
            return;
        if (respuesta.ids && respuesta.ids.length > 0)
            raiz.estado.elegirTodos(respuesta.ids);
        if (respuesta.mensaje)
            aviso.mostrar(respuesta.mensaje);
    }

    function nombreDeTipo(tipo: string): string {
        const catalogo = raiz.lienzo && raiz.lienzo.catalogo ? raiz.lienzo.catalogo : [];
        const entrada = catalogo.find(b => b.id === tipo);
        return entrada ? entrada.nombre : "";
    }

    focus: true
    enabled: raiz.editable
    opacity: raiz.editable ? 1 : 0.45
    onWidthChanged: primerEncuadre.restart()
    onHeightChanged: primerEncuadre.restart()
    Component.onCompleted: primerEncuadre.restart()

    // Ctrl+A, Ctrl+C and Ctrl+V are taken even when they do nothing; the
    // rest, and Delete with nothing selected, go on to the parents.
    Keys.onPressed: evento => {
        evento.accepted = false;
        const control = (evento.modifiers & Qt.ControlModifier) !== 0;
        const hay = raiz.estado.seleccion.length > 0;
        if (evento.key === Qt.Key_Delete) {
            if (!hay)
                return;
            evento.accepted = true;
            if (raiz.lienzo)
                raiz.lienzo.borrarVarios(raiz.estado.seleccion);
            raiz.estado.limpiar();
        } else if (control && evento.key === Qt.Key_A) {
            evento.accepted = true;
            raiz.estado.elegirTodos(raiz.nodos.map(n => n.id));
        } else if (control && evento.key === Qt.Key_C) {
            evento.accepted = true;
            if (hay && raiz.lienzo)
                raiz.lienzo.copiarAlPortapapeles(raiz.estado.seleccion);
        } else if (control && evento.key === Qt.Key_V) {
            evento.accepted = true;
            raiz.pegar();
        }
    }

    Connections {
        target: raiz.lienzo
        ignoreUnknownSignals: true

        function onGrafoChanged(): void {
            raiz.vivas = {};
            ++raiz.version;
        }
    }

    Connections {
        target: raiz.estado

        function onEncuadrarPedido(): void {
            raiz.encuadrar();
        }
        function onSoltarBloque(tipo: string, escenaX: real, escenaY: real): void {
            raiz.soltarBloque(tipo, escenaX, escenaY);
        }
    }

    Rectangle {
        id: fondo
        anchors.fill: parent
        color: Tema.fondo
        clip: true

        RejillaPuntos {
            anchors.fill: parent
        }

        Item {
            id: zonaFondo
            objectName: "fondoLienzo"
            anchors.fill: parent

            // Background moves are in screen pixels, not scaled.
            DragHandler {
                id: paneo
                property point origen

                target: null
                acceptedButtons: Qt.RightButton | Qt.MiddleButton
                cursorShape: Qt.ClosedHandCursor
                onActiveChanged: {
                    paneo.origen = Qt.point(capa.x, capa.y);
                    if (!active)
                        raiz.recentrar();
                }
                onTranslationChanged: {
                    if (!active)
                        return;
                    capa.x = paneo.origen.x + translation.x;
                    capa.y = paneo.origen.y + translation.y;
                }
            }
            // Every wheel event is one step, whatever its size; a sideways one
            // has no upward delta and so steps out. Each handler hears one
            // direction, so the second takes only the purely sideways events.
            WheelHandler {
                target: null
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: evento => raiz.zoom(point.position.x, point.position.y, evento.angleDelta.y > 0)
            }
            WheelHandler {
                target: null
                orientation: Qt.Horizontal
                acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                onWheel: evento => {
                    if (evento.angleDelta.y === 0)
                        raiz.zoom(point.position.x, point.position.y, false);
                }
            }
            // Blocks lie above and take their own clicks; a press that reached
            // this handler over a block is not a click on the background.
            TapHandler {
                acceptedButtons: Qt.LeftButton
                onTapped: {
                    const p = capa.mapFromItem(zonaFondo, point.position.x, point.position.y);
                    const debajo = capa.childAt(p.x, p.y);
                    if (debajo && debajo.objectName.startsWith("nodo_"))
                        return;
                    raiz.estado.limpiar();
                    raiz.forceActiveFocus();
                }
            }
        }

        Item {
            id: capa
            objectName: "capaLienzo"

            // While the view pans or zooms, the canvas is drawn from one
            // picture of itself, made at the scale of that moment, instead of
            // block by block: a plant PC without a graphics card keeps its
            // frame rate at 200 blocks. The blocks draw the picture as they
            // draw the screen, and take every click as before.
            property bool moviendo: false
            property bool fijando: false
            property real escalaFoto: 1
            readonly property rect extension: capa.childrenRect
            // The picture's side, in pixels, never larger than this.
            readonly property real ladoMaximo: 4096
            readonly property real escalaTextura: Math.min(capa.escalaFoto,
                                                           capa.ladoMaximo / Math.max(1, capa.extension.width),
                                                           capa.ladoMaximo / Math.max(1, capa.extension.height))

            function moverse(): void {
                if (capa.fijando)
                    return;
                if (!capa.moviendo) {
                    capa.escalaFoto = capa.scale;
                    capa.moviendo = true;
                }
                quieto.restart();
            }

            transformOrigin: Item.TopLeft
            layer.enabled: capa.moviendo && capa.extension.width > 0 && capa.extension.height > 0
            layer.sourceRect: capa.extension
            // Qt.size gives whole numbers here; qmllint sees only its real type.
            // qmllint disable type
            layer.textureSize: Qt.size(Math.ceil(capa.extension.width * capa.escalaTextura),
                                       Math.ceil(capa.extension.height * capa.escalaTextura))
            // qmllint enable type
            layer.smooth: true
            onXChanged: capa.moverse()
            onYChanged: capa.moverse()
            onScaleChanged: capa.moverse()

            Timer {
                id: quieto
                interval: 250
                onTriggered: capa.moviendo = false
            }

            Repeater {
                model: raiz.cables

                CableBloque {
                    required property var modelData
                    readonly property var puntas: raiz.extremos(modelData, raiz.version)

                    objectName: "cable_" + modelData.hacia + "_" + modelData.entrada
                    visible: puntas !== null
                    x1: puntas ? puntas.x1 : 0
                    y1: puntas ? puntas.y1 : 0
                    x2: puntas ? puntas.x2 : 0
                    y2: puntas ? puntas.y2 : 0
                }
            }

            CableBloque {
                id: cableNuevo
                readonly property var nodo: raiz.arrastre ? raiz.porId[raiz.arrastre.desde] : undefined
                readonly property point salida: cableNuevo.nodo ? raiz.centroPin(cableNuevo.nodo, raiz.arrastre.salida,
                                                                                   false)
                                                                : Qt.point(0, 0)

                objectName: "cableNuevo"
                visible: !!cableNuevo.nodo
                color: Tema.cian
                x1: cableNuevo.salida.x
                y1: cableNuevo.salida.y
                x2: raiz.arrastreX
                y2: raiz.arrastreY
            }

            Repeater {
                model: raiz.nodos

                NodoBloque {
                    id: bloque

                    required property var modelData
                    property bool hecho: false

                    objectName: "nodo_" + modelData.id
                    nodo: modelData
                    lienzo: raiz.lienzo
                    extra: raiz.laboratorio && modelData.tipo === "vistaTabla" ? fabricaTabla.tabla : null
                    resultado: raiz.lienzo && raiz.lienzo.resultados ? raiz.lienzo.resultados[modelData.id] : undefined
                    seleccionado: raiz.estado.seleccion.indexOf(modelData.id) >= 0
                    arrastre: raiz.arrastre
                    x: modelData.x
                    y: modelData.y

                    // Only moves after the block is made are a drag.
                    Component.onCompleted: bloque.hecho = true
                    onXChanged: {
                        if (bloque.hecho)
                            raiz.moverViva(bloque.modelData.id, bloque.x, bloque.y);
                    }
                    onYChanged: {
                        if (bloque.hecho)
                            raiz.moverViva(bloque.modelData.id, bloque.x, bloque.y);
                    }
                    onElegido: agregar => {
                        if (agregar)
                            raiz.estado.alternar(bloque.modelData.id);
                        else
                            raiz.estado.elegir(bloque.modelData.id);
                        raiz.forceActiveFocus();
                    }
                    onMovido: (x, y) => {
                        if (raiz.lienzo)
                            raiz.lienzo.moverNodo(bloque.modelData.id, x, y);
                    }
                    onEmpezarCable: (salida, px, py) => raiz.empezarCable(bloque.modelData.id, salida, px, py)
                    onMoverCable: (px, py) => {
                        raiz.arrastreX = px;
                        raiz.arrastreY = py;
                    }
                    onSoltarCable: raiz.soltarCable()
                    onQuitarCable: entrada => {
                        if (raiz.lienzo)
                            raiz.lienzo.desconectar(bloque.modelData.id, entrada);
                    }
                }
            }
        }
    }

    FabricaTablaVista {
        id: fabricaTabla
        pantalla: raiz
    }

    // The first fit, once the current event is over and the screen has a size.
    Timer {
        id: primerEncuadre
        interval: 0
        onTriggered: raiz.encuadrarAlEmpezar()
    }

    // Where the pointer is during a palette drag, in this screen.
    readonly property point puntero: raiz.mapFromItem(null, raiz.estado.escenaX, raiz.estado.escenaY)

    FantasmaBloque {
        objectName: "fantasmaBloque"
        visible: raiz.estado.tipoArrastrado !== "" && raiz.puntero.x >= 0
        x: raiz.puntero.x - 30
        y: raiz.puntero.y - 14
        nombre: raiz.nombreDeTipo(raiz.estado.tipoArrastrado)
    }

    AvisoLienzo {
        id: aviso
        objectName: "avisoLienzo"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Tema.espacio4
    }

    Text {
        objectName: "pistaLienzoVacio"
        anchors.centerIn: parent
        visible: !!raiz.lienzo && raiz.nodos.length === 0
        text: "Agrega bloques desde el panel de la izquierda"
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }
}
