pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The cards of an open shift folder: a sign when its shift is not running,
// one card per board row as a square of cards that scrolls, and what to do
// now. It only shows; every change goes through the captain's dialog.
Item {
    id: raiz
    objectName: "tarjetasTablero"

    readonly property TableroModel tablero: Sesion.tablero
    readonly property bool fueraDeTurno: raiz.tablero !== null && !raiz.tablero.turnoEnCurso
    // The captain still proves who they are in the dialog, for each change.
    readonly property bool conCapitan: Sesion.capitan !== null && raiz.tablero !== null && raiz.tablero.turnoEnCurso

    // The model names its lines "Línea %1"; what follows the first "Línea "
    // is the number, so "Línea 12" is 12 and not 1. Anything that is not
    // exactly a whole number there ("12b", "1,000") is no line: 0.
    function numeroLinea(nombre: string): int {
        const numero = Numeros.entero(nombre.replace("Línea ", ""), -Infinity, Infinity);
        return numero.estado === "valido" ? numero.valor : 0;
    }

    function textoReasignar(lineName: string, processName: string, workerName: string): string {
        return lineName + " · " + processName + " — ahora: " + workerName;
    }

    function textoSolicitud(partName: string, partGoal: int, lineName: string): string {
        return partName + " · " + partGoal + " piezas · " + lineName;
    }

    Rectangle {
        id: letrero
        objectName: "letreroFueraDeTurno"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: raiz.fueraDeTurno ? 30 : 0
        visible: raiz.fueraDeTurno
        color: Tema.panel
        radius: Tema.radio

        Text {
            objectName: "textoFueraDeTurno"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Tema.espacio2)
            elide: Text.ElideRight
            text: raiz.tablero ? raiz.tablero.carpeta + " · no está en curso" : ""
            textFormat: Text.PlainText
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamSeccion
        }
    }

    Item {
        id: area
        objectName: "areaTarjetas"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: letrero.bottom
        anchors.topMargin: raiz.fueraDeTurno ? Tema.espacio2 : 0
        anchors.bottom: panel.top
        anchors.bottomMargin: Tema.espacio2

        readonly property real espacio: Tema.espacio2
        readonly property int columns: area.width >= 1200 ? 3 : 2
        readonly property int rows: area.columns
        // What a card needs for every line it shows (the photo gives way
        // first), measured on a card as wide as the cells. A view too low for
        // the square of cards shows as many whole rows as fit, filling it: a
        // row cut at the view's edge would hide the lines read from across
        // the floor, and the rest scroll in.
        readonly property real altoTarjeta: Math.max(sonda.altoNecesario, 150)
        readonly property int filasNecesarias: Math.ceil(rejilla.count / area.columns)
        // Cards lie beyond the view: the sign on the panel's title line says
        // how many and where.
        readonly property bool hayMas: area.filasNecesarias > area.filasALaVista
        readonly property int filasALaVista: Math.max(1, Math.min(area.rows,
            Math.floor((vista.height + area.espacio) / (area.altoTarjeta + area.espacio))))
        readonly property real cellWidth: (vista.width - area.espacio * (area.columns - 1)) / area.columns
        readonly property real cellHeight: Math.max(area.altoTarjeta,
            (vista.height - area.espacio * (area.filasALaVista - 1)) / area.filasALaVista)
        readonly property real paso: area.cellHeight + area.espacio

        // Counted by rows, as the grid lays them: the cells wholly under the
        // view's lower edge and over its upper one. The sign names stations,
        // so a request that has no operator yet is counted apart, and so are
        // the stopped stations below (the panel names them).
        readonly property var fuera: {
            const n = rejilla.count;
            const primeraAbajo = Math.min(n, Math.max(0, Math.ceil((vista.contentY + vista.height - 1) / area.paso))
                                             * area.columns);
            const finArriba = Math.min(n, Math.max(0, Math.floor((vista.contentY + 1 - area.cellHeight) / area.paso) + 1)
                                          * area.columns);
            const cuenta = { abajo: 0, solicitudesAbajo: 0, detenidasAbajo: 0, arriba: 0, solicitudesArriba: 0 };
            for (let i = 0; i < n; ++i) {
                if (i >= finArriba && i < primeraAbajo)
                    continue;
                const celda = rejilla.itemAt(i);
                // The cell's own roles, which an Item does not declare.
                const solicitud = !celda || celda["sinAsignar"] === true;
                if (i < finArriba) {
                    if (solicitud)
                        ++cuenta.solicitudesArriba;
                    else
                        ++cuenta.arriba;
                } else if (solicitud) {
                    ++cuenta.solicitudesAbajo;
                } else {
                    ++cuenta.abajo;
                    if (celda["estado"] === "detenida")
                        ++cuenta.detenidasAbajo;
                }
            }
            return cuenta;
        }

        // The card that measures what a card needs: filled with the longest
        // lines a card has, never seen.
        LineCard {
            id: sonda
            width: area.cellWidth
            height: 400
            opacity: 0
            enabled: false
            workerName: "Nombre Apellido"
            orderName: "Orden"
            partName: "Pieza"
            partGoal: 8888
            partNumberAccept: 8888
            partNumberReject: 888
            piezasAnteriores: 1
            metaPersonal: 8888
            estado: "produccion"
        }

        Text {
            objectName: "tarjetasVacias"
            anchors.centerIn: parent
            visible: !raiz.tablero || rejilla.count === 0
            text: raiz.tablero && raiz.tablero.sinDatos ? "Sin datos" : "No hay asignaciones activas"
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }

        Flickable {
            id: vista
            objectName: "vistaTarjetas"
            anchors.fill: parent
            anchors.margins: area.espacio
            clip: true
            contentWidth: width
            contentHeight: cuadricula.height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {
                policy: area.hayMas ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            // A row at a time, so that the cards in view stay whole.
            function bajarUnaFila(): void {
                const fin = Math.max(0, vista.contentHeight - vista.height);
                vista.contentY = vista.contentY >= fin - 1 ? 0 : Math.min(fin, vista.contentY + area.paso);
            }

            Grid {
                id: cuadricula
                objectName: "cuadriculaTarjetas"
                width: vista.width
                columns: area.columns
                spacing: area.espacio

                Repeater {
                    id: rejilla
                    model: raiz.tablero

                    Item {
                        id: celda
                        required property int index
                        required property string estacionId
                        required property string lineName
                        required property string processName
                        required property string shift
                        required property string orderName
                        required property string partName
                        required property int partGoal
                        required property string workerName
                        required property string workerPhoto
                        required property int partNumberAccept
                        required property int partNumberReject
                        required property string estado
                        required property int segundosDetenida
                        required property string ultimaLectura
                        required property int piezasOrden
                        required property int piezasAnteriores
                        required property int metaPersonal
                        required property bool esSolicitud
                        required property bool sinAsignar
                        // 64-bit in the base: a JavaScript number keeps it whole, an int would not.
                        required property double solicitudId

                        objectName: "celdaTablero_" + celda.index
                        width: area.cellWidth
                        height: area.cellHeight

                        LineCard {
                            anchors.fill: parent
                            visible: !celda.sinAsignar
                            conCapitan: raiz.conCapitan
                            lineName: celda.lineName
                            processName: celda.processName
                            shift: celda.shift
                            orderName: celda.orderName
                            partName: celda.partName
                            partGoal: celda.partGoal
                            workerName: celda.workerName
                            workerPhoto: celda.workerPhoto
                            partNumberAccept: celda.partNumberAccept
                            partNumberReject: celda.partNumberReject
                            estado: celda.estado
                            segundosDetenida: celda.segundosDetenida
                            ultimaLectura: celda.ultimaLectura
                            piezasOrden: celda.piezasOrden
                            piezasAnteriores: celda.piezasAnteriores
                            metaPersonal: celda.metaPersonal
                            esSolicitud: celda.esSolicitud
                            lecturaDe: raiz.tablero ? raiz.tablero.horaDatos : ""
                            onCambiarOperador: dialogo.abrirReasignar(
                                celda.estacionId, raiz.textoReasignar(celda.lineName, celda.processName, celda.workerName))
                        }
                        SolicitudCard {
                            anchors.fill: parent
                            visible: celda.sinAsignar
                            conCapitan: raiz.conCapitan
                            solicitudId: celda.solicitudId
                            lineName: celda.lineName
                            orderName: celda.orderName
                            partName: celda.partName
                            partGoal: celda.partGoal
                            shift: celda.shift
                            onPedirAsignar: id => dialogo.abrirSolicitud(
                                id, raiz.numeroLinea(celda.lineName),
                                raiz.textoSolicitud(celda.partName, celda.partGoal, celda.lineName))
                        }
                    }
                }
            }
        }
    }

    // More stations than the view holds: said at the right of the panel's
    // title, right under the cards, with how many lie below (and how many of
    // them are stopped), or above once the view has scrolled to its end. A
    // press moves the view a row on, and from the last row back to the first.
    BotonHerramienta {
        id: senal
        objectName: "masTarjetas"
        z: 1
        anchors.right: panel.right
        anchors.rightMargin: Tema.espacio3
        anchors.verticalCenter: panel.top
        anchors.verticalCenterOffset: Tema.espacio3 + panel.altoTitulo / 2
        visible: area.hayMas
        text: {
            const f = area.fuera;
            const solicitudes = n => n === 0 ? "" : n === 1 ? "1 solicitud" : n + " solicitudes";
            const estaciones = n => n === 1 ? "1 estación" : n + " estaciones";
            const que = (n, s) => n === 0 ? solicitudes(s) : s === 0 ? estaciones(n)
                                                                   : estaciones(n) + " y " + solicitudes(s);
            if (f.abajo + f.solicitudesAbajo > 0)
                return "▼ " + que(f.abajo, f.solicitudesAbajo) + " más abajo"
                    + (f.detenidasAbajo === 0 ? "" : f.detenidasAbajo === 1 ? " · 1 detenida"
                                                                              : " · " + f.detenidasAbajo + " detenidas");
            if (f.arriba + f.solicitudesArriba > 0)
                return "▲ " + que(f.arriba, f.solicitudesArriba) + " más arriba";
            return "▼ Más estaciones";
        }
        onClicked: vista.bajarUnaFila()
    }

    QueHacerPanel {
        id: panel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // What its lines need, at most 40 % of the screen, never under 90 px,
        // and never so tall that the cards lose the room of their first two
        // rows (of all of them, when they are fewer): the stations the panel
        // names must stay in view. Lines that do not fit scroll in the panel.
        readonly property int filasGuardadas: Math.min(2, area.filasNecesarias)
        readonly property real altoGuardado: panel.filasGuardadas === 0 ? 0
            : panel.filasGuardadas * area.altoTarjeta + (panel.filasGuardadas + 2) * area.espacio
              + letrero.height + area.anchors.topMargin
        height: Math.min(implicitHeight, Math.max(90, Math.min(0.4 * raiz.height, raiz.height - panel.altoGuardado)))
        acciones: raiz.tablero ? raiz.tablero.acciones : []
        baseConectada: raiz.tablero ? raiz.tablero.baseConectada : false
        sinDatos: raiz.tablero ? raiz.tablero.sinDatos : false
        avisoBase: raiz.tablero ? raiz.tablero.avisoBase : ""
        reservaTitulo: senal.visible ? senal.width + Tema.espacio3 : 0
        horaDatos: raiz.tablero ? raiz.tablero.horaDatos : ""
    }

    DialogoCapitan {
        id: dialogo
    }
}
