pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The special folder "Solicitudes fuera de programación": a form that sends a
// request to the TV board and the list of the latest requests, the pending
// ones with their edit and cancel buttons. Everything shown is the model's.
Item {
    id: raiz
    objectName: "solicitudesContenido"

    readonly property ModeloSolicitudes modelo: Sesion.solicitudes
    readonly property var solicitudes: raiz.modelo ? raiz.modelo.solicitudes : []
    readonly property var lineas: raiz.modelo ? raiz.modelo.lineas : []
    readonly property string mensaje: raiz.modelo ? raiz.modelo.mensaje : ""
    // The success texts of the model; everything else is a refusal.
    readonly property alias dialogoEditar: dialogo
    readonly property bool mensajeBueno: raiz.mensaje.startsWith("Se mandó") || raiz.mensaje.startsWith("Solicitud")

    function mandar(): void {
        if (!raiz.modelo)
            return;
        if (raiz.modelo.crear(formulario.pieza, formulario.cantidad, formulario.linea))
            formulario.vaciar();
    }

    function editar(solicitud: var): void {
        dialogo.abrir(solicitud);
    }

    Column {
        id: columna
        anchors.fill: parent
        anchors.margins: Tema.espacio4
        spacing: Tema.espacio3

        Text {
            text: "Solicitudes fuera de programación"
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo3
            font.bold: true
        }
        Text {
            width: columna.width
            wrapMode: Text.WordWrap
            text: "Para lo que hay que hacer ya, sin tocar la programación. La TV la muestra y el capitán le asigna un operador."
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Text {
            objectName: "solicitudesSinDatos"
            visible: raiz.modelo !== null && raiz.modelo.sinDatos
            text: "Sin datos"
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
        FormularioSolicitud {
            id: formulario
            width: columna.width
            lineas: raiz.lineas
            onMandar: raiz.mandar()
        }
        Text {
            id: lineaMensaje
            objectName: "mensajeSolicitudes"
            width: columna.width
            visible: raiz.mensaje !== ""
            text: raiz.mensaje
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: raiz.mensajeBueno ? Tema.textoFuerte : Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        ListView {
            id: lista
            objectName: "listaSolicitudes"
            width: columna.width
            height: Math.max(0, columna.height - y)
            clip: true
            spacing: Tema.espacio1
            model: raiz.solicitudes
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: FilaSolicitud {
                width: lista.width
                onEditar: (solicitud) => raiz.editar(solicitud)
                onCancelar: (id) => {
                    if (raiz.modelo)
                        raiz.modelo.cancelar(id);
                }
            }

            Column {
                anchors.centerIn: parent
                visible: lista.count === 0
                spacing: Tema.espacio2

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Todavía no hay solicitudes"
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                }
                BotonHerramienta {
                    objectName: "vacioEscribirSolicitud"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Escribir una solicitud"
                    onClicked: formulario.enfocarPieza()
                }
            }
        }
    }

    DialogoEditarSolicitud {
        id: dialogo
        lineas: raiz.lineas
        onGuardar: (id, pieza, cantidad, linea) => {
            if (raiz.modelo)
                raiz.modelo.editar(id, pieza, cantidad, linea);
        }
    }
}
