import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Changes the piece, quantity and line of a pending request. It closes
// whatever the model answers, and the outcome shows in the screen's message
// line; a quantity the field refuses keeps it open with the words under the
// field, and nothing is sent.
DialogoUlmavera {
    id: dialogo
    objectName: "dialogoEditarSolicitud"

    property var lineas: []
    property var solicitudId: 0
    property int lineaElegida: -1
    readonly property int cantidad: campoCantidad.lectura.estado === "valido" ? campoCantidad.lectura.valor : 0

    signal guardar(var id, string pieza, int cantidad, int linea)

    function pedirGuardar(): void {
        if (campoCantidad.rechazado) {
            campoCantidad.forceActiveFocus();
            return;
        }
        dialogo.accept();
    }

    function abrir(solicitud: var): void {
        dialogo.solicitudId = solicitud.id;
        campoPieza.text = solicitud.pieza;
        campoCantidad.text = String(solicitud.cantidad);
        dialogo.lineaElegida = solicitud.linea;
        dialogo.open();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    // A fixed width: the kit's dialog would otherwise measure its body,
    // whose fields measure the dialog.
    width: 260 + leftPadding + rightPadding + 2 * Tema.aroFoco
    palette: Tema.paleta
    title: "Editar solicitud"

    onAccepted: {
        const linea = dialogo.lineas.indexOf(dialogo.lineaElegida) >= 0 ? dialogo.lineaElegida : 0;
        dialogo.guardar(dialogo.solicitudId, campoPieza.text, dialogo.cantidad, linea);
    }

    Column {
        spacing: Tema.espacio2

        CampoUlmavera {
            id: campoPieza
            objectName: "editarPieza"
            width: 260
            placeholderText: "Pieza"
        }
        CampoNumero {
            id: campoCantidad
            objectName: "editarCantidad"
            width: 260
            placeholderText: "Cantidad"
            minimo: 0
            maximo: 999999
            fueraDeRango: "La cantidad va de 0 a 999999, sin decimales."
        }
        MensajeError {
            objectName: "mensajeEditarCantidad"
            width: 260
            texto: campoCantidad.mensaje
        }
        ComboBox {
            objectName: "editarLinea"
            width: 260
            model: dialogo.lineas
            currentIndex: dialogo.lineas.indexOf(dialogo.lineaElegida)
            displayText: currentIndex < 0 ? "Línea…" : "Línea " + dialogo.lineas[currentIndex]
            onActivated: (indice) => dialogo.lineaElegida = dialogo.lineas[indice]
        }
        Row {
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "guardarSolicitud"
                tipo: "primario"
                text: "Guardar"
                onClicked: dialogo.pedirGuardar()
            }
            BotonHerramienta {
                objectName: "cancelarEdicion"
                text: "Cancelar"
                onClicked: dialogo.reject()
            }
        }
    }
}
