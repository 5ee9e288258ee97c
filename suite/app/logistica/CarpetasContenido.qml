pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Asignaciones as folders: the requests first, one card per programme of the
// canvas model, and the tile that starts a new one. It only tells the frame
// what was asked; the frame opens, creates and switches the view.
Item {
    id: raiz
    objectName: "carpetasContenido"

    required property EstadoLienzo estado
    // The session's canvas model; a test hands a stand-in.
    property var lienzo: Sesion.lienzo
    // While the model shows its last offline copy nothing can be opened or made.
    readonly property bool cerrada: !!raiz.lienzo && raiz.lienzo.editable === false

    signal pedirNueva()
    signal abrir(var programacion)

    function detalleDe(registro: var): string {
        if (String(registro.tipo) === "otra")
            return "Otra (sin turno)";
        const turno = String(registro.turno ?? "");
        return turno !== "" ? "Turno " + turno : "Sin turno";
    }

    function conEstado(registro: var): bool {
        return String(registro.tipo) === "otra" ? registro.publicada === true : registro.enProduccion === true;
    }

    component IconoCarpeta: Item {
        id: icono
        property color tono: Tema.ambar

        implicitWidth: 64
        implicitHeight: 48

        Rectangle {
            width: 26
            height: 12
            radius: Tema.radioChico
            color: icono.tono
        }
        Rectangle {
            y: 7
            width: 64
            height: 41
            radius: Tema.radioChico
            color: icono.tono
        }
    }

    component Tarjeta: Rectangle {
        id: tarjeta
        property color tono: Tema.ambar
        property string nombre: ""
        property string detalle: ""
        property bool enProduccion: false
        property string etiquetaEstado: "● En producción"

        signal dobleClic()

        width: 200
        height: 160
        radius: Tema.radioGrande
        color: Tema.panel2
        border.width: Tema.borde
        border.color: zonaTarjeta.containsMouse ? Tema.cian : Tema.bordeSuave
        activeFocusOnTab: true

        Accessible.role: Accessible.Button
        Accessible.name: tarjeta.nombre
        Accessible.onPressAction: tarjeta.dobleClic()
        Keys.onReturnPressed: tarjeta.dobleClic()
        Keys.onEnterPressed: tarjeta.dobleClic()
        Keys.onSpacePressed: tarjeta.dobleClic()

        AroFocoCarpeta {
            visible: tarjeta.activeFocus
            radio: tarjeta.radius
        }
        IconoCarpeta {
            anchors.horizontalCenter: parent.horizontalCenter
            y: 18
            tono: tarjeta.tono
        }
        Column {
            x: Tema.espacio2
            y: 18 + 48 + Tema.espacio3
            width: parent.width - 2 * Tema.espacio2
            spacing: Tema.espacioMinimo

            Text {
                objectName: "nombreTarjeta"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: tarjeta.nombre
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                font.bold: true
            }
            Text {
                objectName: "detalleTarjeta"
                width: parent.width
                visible: tarjeta.detalle !== ""
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: tarjeta.detalle
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Text {
                objectName: "estadoTarjeta"
                width: parent.width
                visible: tarjeta.enProduccion
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: tarjeta.etiquetaEstado
                textFormat: Text.PlainText
                color: Tema.verde
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
        }
        MouseArea {
            id: zonaTarjeta
            anchors.fill: parent
            hoverEnabled: true
            onClicked: tarjeta.forceActiveFocus(Qt.MouseFocusReason)
            onDoubleClicked: tarjeta.dobleClic()
        }
    }

    // The ring of the keyboard focus, along the edge of its parent.
    component AroFocoCarpeta: Rectangle {
        property real radio: Tema.radioGrande

        objectName: "aroFoco"
        anchors.fill: parent
        color: "transparent"
        radius: radio
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }

    opacity: raiz.cerrada ? 0.45 : 1
    enabled: !raiz.cerrada

    Flickable {
        id: desplazar
        objectName: "desplazaCarpetas"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: flujo.height + 2 * Tema.rejilla * 5
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Flow {
            id: flujo
            objectName: "flujoProgramaciones"
            x: Tema.rejilla * 5
            y: Tema.rejilla * 5
            width: desplazar.width - 2 * Tema.rejilla * 5
            spacing: Tema.espacio4

            // A folder asked for that did not open says why, above the
            // folders it left as they were.
            Text {
                objectName: "avisoAperturaCarpeta"
                readonly property string aviso: raiz.lienzo ? String(raiz.lienzo.avisoApertura ?? "") : ""
                visible: aviso !== ""
                width: flujo.width
                wrapMode: Text.Wrap
                text: aviso
                textFormat: Text.PlainText
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Tarjeta {
                objectName: "carpetaSolicitudes"
                tono: Tema.cian
                nombre: "Solicitudes fuera de programación"
                detalle: "Pieza, cantidad y línea"
                onDobleClic: raiz.estado.vista = "solicitudes"
            }
            Text {
                objectName: "carpetasSinDatos"
                visible: !!raiz.lienzo && raiz.lienzo.sinDatos === true
                height: 160
                verticalAlignment: Text.AlignVCenter
                text: "Sin datos"
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            // A list that could not be read says why, beside the folders it
            // kept: without it a held table read as a plant with no plans.
            Text {
                objectName: "carpetasAviso"
                readonly property string aviso: raiz.lienzo ? String(raiz.lienzo.avisoLista ?? "") : ""
                visible: aviso !== ""
                width: Math.min(implicitWidth, flujo.width, 360)
                height: Math.max(160, implicitHeight)
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.Wrap
                text: aviso
                textFormat: Text.PlainText
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Repeater {
                model: raiz.lienzo ? raiz.lienzo.planeaciones : []

                Tarjeta {
                    id: carpeta
                    required property var modelData

                    objectName: "carpeta_" + carpeta.modelData.id
                    nombre: String(carpeta.modelData.nombre ?? "")
                    detalle: raiz.detalleDe(carpeta.modelData)
                    enProduccion: raiz.conEstado(carpeta.modelData)
                    etiquetaEstado: String(carpeta.modelData.tipo) === "otra" ? "● Publicada" : "● En producción"
                    onDobleClic: raiz.abrir(carpeta.modelData)
                }
            }
            Rectangle {
                id: nueva
                objectName: "nuevaProgramacion"
                width: 200
                height: 160
                radius: Tema.radioGrande
                color: "transparent"
                border.width: Tema.borde
                border.color: zonaNueva.containsMouse || nueva.activeFocus ? Tema.acento : Tema.gris
                activeFocusOnTab: true

                Accessible.role: Accessible.Button
                Accessible.name: "Nueva carpeta"
                Accessible.onPressAction: raiz.pedirNueva()
                Keys.onReturnPressed: raiz.pedirNueva()
                Keys.onEnterPressed: raiz.pedirNueva()
                Keys.onSpacePressed: raiz.pedirNueva()

                AroFocoCarpeta {
                    visible: nueva.activeFocus
                    radio: nueva.radius
                }
                Text {
                    anchors.centerIn: parent
                    text: "+ Nueva carpeta"
                    color: zonaNueva.containsMouse ? Tema.textoFuerte : Tema.texto
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamSeccion
                }
                MouseArea {
                    id: zonaNueva
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: raiz.pedirNueva()
                }
            }
        }
    }
}
