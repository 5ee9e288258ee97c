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

    height: 44
    radius: Tema.radio
    color: Tema.panel2
    opacity: raiz.estado === "cancelada" ? 0.55 : 1

    Row {
        id: fila
        anchors.fill: parent
        anchors.leftMargin: Tema.espacio3
        anchors.rightMargin: Tema.espacio2
        spacing: Tema.espacio3

        Rectangle {
            objectName: "pildoraEstado"
            anchors.verticalCenter: parent.verticalCenter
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
            anchors.verticalCenter: parent.verticalCenter
            width: 80
            text: raiz.modelData.orden
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Text {
            objectName: "descripcion"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, fila.width - x - detalle.width - acciones.width - 2 * fila.spacing)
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
            anchors.verticalCenter: parent.verticalCenter
            width: 200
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
        // The buttons' room stays in every row, so the details line up.
        Item {
            id: acciones
            width: botones.implicitWidth
            height: parent.height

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
