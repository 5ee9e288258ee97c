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
        return raiz.altoEncabezado + Array.from(t.columnas ?? []).length * raiz.altoFila + 6;
    }

    function puedeCambiar(clave: string): bool {
        if (raiz.sesion.puedeCambiarEstructura)
            return true;
        const t = raiz.tablaPorClave(clave);
        return !!t && t.propia === true;
    }

    // The state may go before the screen when both are torn down.
    function coincide(t: var): bool {
        if (!raiz.estado)
            return true;
        const q = raiz.estado.busqueda.trim().toLowerCase();
        if (q === "" || String(t.clave).toLowerCase().indexOf(q) >= 0)
            return true;
        for (const c of Array.from(t.columnas ?? [])) {
            if (String(c.nombre).toLowerCase().indexOf(q) >= 0)
                return true;
        }
        return false;
    }

    function visibleTabla(t: var): bool {
        return !raiz.estado || raiz.estado.filtroEsquema === "" || raiz.estado.filtroEsquema === t.esquema;
    }

    // State first, then the file of this PC, then the automatic layout, which
    // is asked at most once per pass. Entries of tables gone from the
    // catalogue stay: the table may come back with the next read.
    function acomodar(completo: bool): void {
        if (!raiz.estado || !raiz.modelo)
            return;
        const nuevas = {};
        if (!completo) {
            const actuales = raiz.estado.posiciones;
            for (const clave in actuales)
                nuevas[clave] = actuales[clave];
        }
        const guardadas = completo ? ({}) : raiz.modelo.posicionesGuardadas();
        let automatico = null;
        for (const t of Array.from(raiz.tablas)) {
            if (nuevas[t.clave] !== undefined)
                continue;
            const guardada = guardadas[t.clave];
            if (guardada !== undefined) {
                nuevas[t.clave] = { x: guardada.x, y: guardada.y };
                continue;
            }
            if (automatico === null)
                automatico = raiz.modelo.acomodo(raiz.anchoNodo, raiz.altoEncabezado, raiz.altoFila);
            const p = automatico[t.clave];
            if (p !== undefined)
                nuevas[t.clave] = { x: p.x, y: p.y };
        }
        raiz.estado.posiciones = nuevas;
        raiz.estado.version += 1;
        if (completo) {
            raiz.modelo.guardarPosiciones(nuevas);
            raiz.estado.reacomodado += 1;
        }
    }

    function posicionDe(clave: string): var {
        if (!raiz.estado)
            return undefined;
        if (raiz.estado.posiciones[clave] === undefined)
            raiz.acomodar(false);
        return raiz.estado.posiciones[clave];
    }

    // Frames the tables the schema filter shows, never beyond scale 1 and
    // never below 0.25, centring what they occupy.
    function ajustar(): void {
        const posiciones = raiz.estado.posiciones;
        let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
        for (const t of Array.from(raiz.tablas)) {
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

    // A background of 0 × 0 would give scale 0.25 with the tables out of view.
    function ajustarPrimeraVez(): void {
        if (!raiz.estado || raiz.estado.yaAjustado || !raiz.hayTablas || fondo.width <= 0 || fondo.height <= 0)
            return;
        raiz.estado.yaAjustado = true;
        raiz.ajustar();
        raiz.vistaAutomatica = true;
    }
    // The frame settles after the first fit (the side panel and the bar take
    // their room later): a fit nobody has moved since follows the new size,
    // or the diagram would stay centred on a screen that is no longer there.
    function alCambiarTamano(): void {
        if (raiz.vistaAutomatica && raiz.estado && raiz.hayTablas && fondo.width > 0 && fondo.height > 0)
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

    Component.onCompleted: {
        if (!raiz.estado)
            return;
        raiz.acomodar(false);
        if (raiz.hayTablas && fondo.width > 0 && fondo.height > 0) {
            raiz.ajustar();
            raiz.vistaAutomatica = true;
        } else
            raiz.estado.yaAjustado = false;
    }

    Connections {
        target: raiz.modelo
        function onCatalogoChanged(): void {
            raiz.estado.revisarFiltro(raiz.modelo.esquemas);
            raiz.acomodar(false);
            raiz.ajustarPrimeraVez();
        }
    }
    Connections {
        target: raiz.estado
        function onAjustarPedido(): void {
            raiz.ajustar();
        }
        function onAcomodarPedido(): void {
            raiz.acomodar(true);
            raiz.ajustar();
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

                Repeater {
                    model: raiz.llaves

                    CableLlave {
                        id: cable

                        required property var modelData
                        readonly property var origen: {
                            if (!raiz.estado)
                                return undefined;
                            void raiz.estado.version;
                            return raiz.estado.posiciones[cable.modelData.desde];
                        }
                        readonly property var destino: {
                            if (!raiz.estado)
                                return undefined;
                            void raiz.estado.version;
                            return raiz.estado.posiciones[cable.modelData.hacia];
                        }
                        readonly property var tOrigen: raiz.tablaPorClave(cable.modelData.desde)
                        readonly property var tDestino: raiz.tablaPorClave(cable.modelData.hacia)
                        readonly property int idx: cable.tOrigen
                            ? Math.max(0, Array.from(cable.tOrigen.columnas).findIndex(c => c.nombre === cable.modelData.columna))
                            : 0
                        readonly property int idxDestino: cable.tDestino
                            ? Array.from(cable.tDestino.columnas).findIndex(c => c.nombre === cable.modelData.columnaHacia)
                            : -1
                        readonly property bool valido: !!cable.origen && !!cable.destino && !!cable.tOrigen
                                                       && !!cable.tDestino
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

                Repeater {
                    model: raiz.tablas

                    NodoTabla {
                        id: nodo

                        required property var modelData
                        property bool colocado: false

                        function seguir(): void {
                            if (!nodo.colocado)
                                return;
                            const p = raiz.estado.posiciones[nodo.modelData.clave];
                            if (p === undefined || (p.x === nodo.x && p.y === nodo.y))
                                return;
                            raiz.estado.posiciones[nodo.modelData.clave] = { x: nodo.x, y: nodo.y };
                            raiz.estado.version += 1;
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

                        Component.onCompleted: {
                            const p = raiz.posicionDe(nodo.modelData.clave);
                            if (p !== undefined) {
                                nodo.x = p.x;
                                nodo.y = p.y;
                            }
                            nodo.colocado = true;
                        }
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

                        Connections {
                            target: raiz.estado
                            function onReacomodadoChanged(): void {
                                const p = raiz.estado.posiciones[nodo.modelData.clave];
                                if (p !== undefined) {
                                    nodo.x = p.x;
                                    nodo.y = p.y;
                                }
                            }
                        }
                    }
                }
            }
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
