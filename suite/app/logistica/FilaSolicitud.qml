import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One request of the list: its state in colour, its order, what it asks for,
// who makes it or when it was asked, and for a pending one Editar and Cancelar.
Rectangle {
    id: raiz
    objectName: "solicitud_" + raiz.modelData.id

    required property var modelData
    readonly property string estado: raiz.modelData.estado
    readonly property bool enMarcha: raiz.estado === "asignada" || raiz.estado === "terminada"

    signal editar(var solicitud)
    signal cancelar(var id)

    function textoDe(estado: string): string {
        return estado === "pendiente" ? "Pendiente"
             : estado === "asignada" ? "Asignada"
             : estado === "terminada" ? "Terminada"
             : "Cancelada";
    }

    function colorDe(estado: string): color {
        return estado === "pendiente" ? Tema.ambar
             : estado === "asignada" ? Tema.cian
             : estado === "terminada" ? Tema.textoFuerte
             : Tema.textoTenue;
    }

    // Three forms, the widest that fits: one line as wide rows have it; the
    // description over the detail beside the buttons, in the same 44 px; on a
    // narrow list the state, order and buttons on top and the two texts
    // under them, each on a line of its own.
    readonly property real anchoDetalle: 200
    readonly property real anchoEnLinea: fila.anchoFijo + descripcion.implicitWidth + raiz.anchoDetalle + fila.spacing
    readonly property real anchoEnColumna: fila.anchoFijo + Math.max(descripcion.implicitWidth, detalle.implicitWidth)
    readonly property string forma: raiz.width >= raiz.anchoEnLinea ? "linea"
                                  : raiz.width >= raiz.anchoEnColumna ? "columna"
                                  : "angosta"

    height: raiz.forma === "angosta" ? 44 + textos.height + Tema.espacio2 : 44
    radius: Tema.radio
    color: Tema.panel2
    opacity: raiz.estado === "cancelada" ? 0.55 : 1

    Item {
        id: fila
        anchors.fill: parent
        anchors.leftMargin: Tema.espacio3
        anchors.rightMargin: Tema.espacio2

        readonly property real spacing: Tema.espacio3
        // The pill, the order, the buttons' room, the gaps and the margins.
        readonly property real anchoFijo: pildora.width + orden.width + acciones.width + 3 * fila.spacing
                                          + Tema.espacio3 + Tema.espacio2
        // Where the texts start and how wide they may be in each form.
        readonly property real xTextos: raiz.forma === "angosta" ? 0 : orden.x + orden.width + fila.spacing
        readonly property real anchoTextos: raiz.forma === "angosta" ? fila.width
                                            : Math.max(0, acciones.x - fila.spacing - fila.xTextos)

        Rectangle {
            id: pildora
            objectName: "pildoraEstado"
            y: (44 - height) / 2
            width: 92
            height: 24
            radius: Tema.radioGrande
            color: "transparent"
            border.width: Tema.borde
            border.color: raiz.colorDe(raiz.estado)

            Text {
                objectName: "textoEstado"
                anchors.centerIn: parent
                text: raiz.textoDe(raiz.estado)
                color: raiz.colorDe(raiz.estado)
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                font.bold: true
            }
        }
        Text {
            id: orden
            x: pildora.width + fila.spacing
            y: (44 - height) / 2
            width: 80
            text: raiz.modelData.orden
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Item {
            id: textos
            x: fila.xTextos
            y: raiz.forma === "angosta" ? 44 : raiz.forma === "columna" ? (44 - height) / 2 : 0
            width: fila.anchoTextos
            height: raiz.forma === "linea" ? 44 : descripcion.height + Tema.espacioMinimo + detalle.height

            Text {
                id: descripcion
                objectName: "descripcion"
                property bool textoEsencial: true
                y: raiz.forma === "linea" ? (44 - height) / 2 : 0
                width: raiz.forma === "linea" ? Math.max(0, textos.width - raiz.anchoDetalle - fila.spacing)
                                              : textos.width
                text: raiz.modelData.pieza + " · " + raiz.modelData.cantidad + " piezas · Línea " + raiz.modelData.linea
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Text {
                id: detalle
                objectName: "detalle"
                x: raiz.forma === "linea" ? textos.width - width : 0
                y: raiz.forma === "linea" ? (44 - height) / 2 : descripcion.height + Tema.espacioMinimo
                width: raiz.forma === "linea" ? raiz.anchoDetalle : textos.width
                text: raiz.enMarcha
                      ? raiz.modelData.operador + " en " + raiz.modelData.estacion + " · " + raiz.modelData.avance
                        + " de " + raiz.modelData.cantidad
                      : "Turno " + raiz.modelData.turno + " · " + raiz.modelData.fecha
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
        }
        // The buttons' room stays in every row, so the texts line up.
        Item {
            id: acciones
            x: fila.width - width
            width: botones.implicitWidth
            height: 44

            Row {
                id: botones
                anchors.verticalCenter: parent.verticalCenter
                visible: raiz.estado === "pendiente"

                BotonFila {
                    objectName: "editarSolicitud_" + raiz.modelData.id
                    text: "Editar"
                    onClicked: raiz.editar(raiz.modelData)
                }
                BotonFila {
                    objectName: "cancelarSolicitud_" + raiz.modelData.id
                    text: "Cancelar"
                    onClicked: raiz.cancelar(raiz.modelData.id)
                }
            }
        }
    }
}
