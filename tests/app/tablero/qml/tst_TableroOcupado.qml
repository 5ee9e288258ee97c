pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// A busy board as the shop floor sees it: every state of a line card, a
// station on a request, a request still without operator and the actions
// panel, at the card size of a 3 × 3 board.
Rectangle {
    id: lienzo
    width: 1280
    height: 1060
    color: Tema.fondo

    readonly property var filas: [
        { lineName: "Línea 1", processName: "Corte", shift: "Matutino", orderName: "OP-2025-0311", partName: "Brida 4 in",
          partGoal: 400, workerName: "Omar Ibáñez", partNumberAccept: 212, partNumberReject: 9, estado: "produccion",
          piezasAnteriores: 0 },
        { lineName: "Línea 1", processName: "Doblez", shift: "Matutino", orderName: "OP-2025-0311", partName: "Brida 4 in",
          partGoal: 400, workerName: "Olga Ruiz", partNumberAccept: 95, partNumberReject: 31, estado: "detenida",
          segundosDetenida: 3725, piezasAnteriores: 140, metaPersonal: 260 },
        { lineName: "Línea 2", processName: "Soldadura por puntos", shift: "Matutino", orderName: "OP-2025-0320",
          partName: "Soporte trasero reforzado con pestaña", partGoal: 120, workerName: "Maximiliano de la Fuente Ortega",
          partNumberAccept: 0, partNumberReject: 0, estado: "sindatos", ultimaLectura: "08:15:02", piezasAnteriores: 0 },
        { lineName: "Línea 2", processName: "Pintura", shift: "Matutino", orderName: "OP-2025-0330", partName: "Tapa",
          partGoal: 0, workerName: "Ana Solís", partNumberAccept: 14, partNumberReject: 2, estado: "produccion",
          piezasAnteriores: 0 },
        { lineName: "Línea 3", processName: "Torno", shift: "Matutino", orderName: "SOL-7", partName: "Eje", partGoal: 40,
          workerName: "Luis Peña", partNumberAccept: 18, partNumberReject: 1, estado: "produccion", esSolicitud: true,
          piezasAnteriores: 0 },
        { lineName: "Línea 3", processName: "Fresado", shift: "Matutino", orderName: "OP-2025-0340", partName: "Cople",
          partGoal: 80, workerName: "Rita Mora", partNumberAccept: 60, partNumberReject: 0, estado: "sindatos",
          ultimaLectura: "—", piezasAnteriores: 30, metaPersonal: 50 }
    ]

    Grid {
        id: rejilla
        x: Tema.espacio2
        y: Tema.espacio2
        columns: 3
        spacing: Tema.espacio2

        Repeater {
            model: lienzo.filas

            LineCard {
                required property var modelData

                width: 415
                height: 300
                conCapitan: true
                lineName: modelData.lineName
                processName: modelData.processName
                shift: modelData.shift
                orderName: modelData.orderName
                partName: modelData.partName
                partGoal: modelData.partGoal
                workerName: modelData.workerName
                partNumberAccept: modelData.partNumberAccept
                partNumberReject: modelData.partNumberReject
                estado: modelData.estado
                segundosDetenida: modelData.segundosDetenida || 0
                ultimaLectura: modelData.ultimaLectura || "—"
                piezasAnteriores: modelData.piezasAnteriores
                metaPersonal: modelData.metaPersonal || modelData.partGoal
                esSolicitud: modelData.esSolicitud || false
            }
        }
        SolicitudCard {
            width: 415
            height: 300
            conCapitan: true
            solicitudId: 3000000000
            lineName: "Línea 4"
            orderName: "OP-2025-0400"
            partName: "Buje de bronce"
            partGoal: 250
            shift: "Matutino"
        }
        SolicitudCard {
            width: 415
            height: 300
            solicitudId: 12
            lineName: "Línea 4"
            orderName: "OP-2025-0401 con una nota larga que no cabe en la tarjeta"
            partName: "Placa de montaje del tablero de control principal"
            partGoal: 1200
        }
    }
    QueHacerPanel {
        id: panel
        objectName: "panelOcupado"
        x: Tema.espacio2
        y: rejilla.y + rejilla.height + Tema.espacio2
        width: lienzo.width - 2 * Tema.espacio2
        height: Math.min(implicitHeight, 140)
        acciones: ["Línea 1 · Doblez: detenida hace 62:05, revisa la alimentación",
                   "Línea 2 · Soldadura por puntos: sin datos desde las 08:15:02",
                   "Línea 3 · Fresado: sin datos, revisa el colector",
                   "Línea 4: solicitud sin operador"]
    }

    TestCase {
        id: caso
        name: "TableroOcupado"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        // On a card of the usual height everything stays inside the card.
        function test_todoCabe() {
            let vistas = 0;
            for (let i = 0; i < rejilla.children.length; ++i) {
                const tarjeta = rejilla.children[i];
                if (tarjeta.processName === undefined)
                    continue;
                ++vistas;
                const meta = findChild(tarjeta, "metaPersonal");
                const rechazos = findChild(tarjeta, "barraRechazos");
                const fondo = meta.visible ? meta.mapToItem(tarjeta, 0, meta.height).y
                                           : rechazos.mapToItem(tarjeta, 0, rechazos.height).y;
                verify(fondo <= tarjeta.height, tarjeta.lineName + " " + tarjeta.processName);
                const caja = findChild(tarjeta, "cajaDatos");
                verify(caja.x + caja.width <= findChild(tarjeta, "columnaTrabajador").x);
            }
            compare(vistas, lienzo.filas.length);
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            Revision.revisar(caso, revision, Tema, lienzo, "tablero_ocupado", fila.tema);
        }
    }
}
