pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The palette of the options panel: the model's blocks by category, and the
// rename of the open plan below them. The Laboratorio passes its own model.
Item {
    id: opciones

    required property EstadoLienzo estado
    property var lienzo: Sesion.lienzo
    readonly property var categorias: opciones.lienzo ? opciones.lienzo.categorias : []
    readonly property var catalogo: opciones.lienzo ? opciones.lienzo.catalogo : []

    Flickable {
        id: desplazable
        objectName: "paleta"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: columna.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: columna
            width: desplazable.width
            spacing: Tema.espacio2

            Repeater {
                model: opciones.categorias

                Column {
                    id: grupo

                    required property string modelData
                    readonly property var bloques: opciones.catalogo.filter(b => b.categoria === grupo.modelData)

                    objectName: "grupo_" + modelData
                    width: columna.width
                    spacing: Tema.espacio1
                    // An empty category takes no room, not even the column's gap.
                    visible: bloques.length > 0

                    Text {
                        objectName: "categoria_" + grupo.modelData
                        width: parent.width
                        topPadding: Tema.espacio2
                        text: grupo.modelData.toUpperCase()
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Tema.colorCategoria(grupo.modelData)
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamLetraIcono
                        font.letterSpacing: 0.6
                    }

                    Flow {
                        width: parent.width
                        spacing: Tema.espacio1

                        Repeater {
                            model: grupo.bloques

                            BotonBloque {
                                required property var modelData
                                bloque: modelData
                                estado: opciones.estado
                                lienzo: opciones.lienzo
                            }
                        }
                    }
                }
            }

            // The column's gap plus this makes the 12 px above the button.
            Item {
                width: columna.width
                height: botonRenombrar.height + Tema.espacio3 - Tema.espacio2

                BotonHerramienta {
                    id: botonRenombrar
                    objectName: "renombrarProgramacion"
                    y: Tema.espacio3 - Tema.espacio2
                    text: "Renombrar programación"
                    onClicked: dialogoRenombrar.open()
                }
            }
        }
    }

    DialogoUlmavera {
        id: dialogoRenombrar
        objectName: "dialogoRenombrar"

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 260 + leftPadding + rightPadding + 2 * Tema.aroFoco
        palette: Tema.paleta
        title: "Renombrar programación"

        // The field always starts from the model's name, never from what was
        // typed and cancelled before.
        onAboutToShow: {
            campoNombre.text = opciones.lienzo ? opciones.lienzo.planeacionNombre : "";
            campoNombre.forceActiveFocus();
        }
        onOpened: campoNombre.forceActiveFocus()
        onAccepted: {
            if (opciones.lienzo)
                opciones.lienzo.renombrar(campoNombre.text);
        }

        Column {
            spacing: Tema.espacio2

            CampoUlmavera {
                id: campoNombre
                objectName: "campoNombrePlan"
                width: 260
                placeholderText: "Nombre"
                onAccepted: dialogoRenombrar.accept()
            }
            Row {
                spacing: Tema.espacio2

                BotonHerramienta {
                    objectName: "aceptarRenombrar"
                    tipo: "primario"
                    text: "Aceptar"
                    onClicked: dialogoRenombrar.accept()
                }
                BotonHerramienta {
                    objectName: "cancelarRenombrar"
                    text: "Cancelar"
                    onClicked: dialogoRenombrar.reject()
                }
            }
        }
    }
}
