import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The request form: piece, quantity, line and "Mandar a la TV". It keeps what
// was typed; the screen empties it only when the model took the request. A
// quantity the field refuses ("1,000", "12abc") is never sent: its words show
// under the form instead.
Rectangle {
    id: raiz

    property var lineas: []
    // The chosen line survives every refresh of the list of lines.
    property int lineaElegida: -1
    readonly property string pieza: campoPieza.text
    // An empty quantity goes as 0, which the model refuses in its own words.
    readonly property int cantidad: campoCantidad.lectura.estado === "valido" ? campoCantidad.lectura.valor : 0
    readonly property int linea: raiz.lineas.indexOf(raiz.lineaElegida) >= 0 ? raiz.lineaElegida : -1

    signal mandar()

    function pedirMandar(): void {
        if (campoCantidad.rechazado) {
            campoCantidad.forceActiveFocus();
            return;
        }
        raiz.mandar();
    }

    function vaciar(): void {
        campoPieza.text = "";
        campoCantidad.text = "";
    }

    function enfocarPieza(): void {
        campoPieza.forceActiveFocus();
    }

    height: cuerpo.implicitHeight + Tema.espacio5
    radius: Tema.radio
    color: Tema.panel2

    Column {
        id: cuerpo
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Tema.espacio3
        anchors.rightMargin: Tema.espacio3
        spacing: Tema.espacio2

        // The piece takes what the other controls leave on their line, but
        // never less than its hint needs: on a narrower form it takes a line
        // of its own and the others wrap below it, "Mandar a la TV" last.
        Flow {
            id: fila
            width: cuerpo.width
            spacing: Tema.espacio2

            readonly property real anchoResto: campoCantidad.width + campoLinea.width + mandarTv.width
                                               + 3 * fila.spacing
            readonly property real anchoPiezaMinimo: Math.ceil(medidaPista.advanceWidth) + campoPieza.leftPadding
                                                     + campoPieza.rightPadding
            readonly property bool piezaSola: fila.width - fila.anchoResto < fila.anchoPiezaMinimo

            TextMetrics {
                id: medidaPista
                text: campoPieza.placeholderText
                font: campoPieza.font
            }
            CampoUlmavera {
                id: campoPieza
                objectName: "campoPieza"
                width: fila.piezaSola ? fila.width : fila.width - fila.anchoResto
                placeholderText: "Pieza (p. ej. Brida especial)"
                onAccepted: raiz.pedirMandar()
            }
            CampoNumero {
                id: campoCantidad
                objectName: "campoCantidad"
                width: 140
                placeholderText: "Cantidad"
                minimo: 0
                maximo: 999999
                fueraDeRango: "La cantidad va de 0 a 999999, sin decimales."
                onAccepted: raiz.pedirMandar()
            }
            ComboBox {
                id: campoLinea
                objectName: "campoLinea"
                width: 160
                height: campoPieza.height
                model: raiz.lineas
                currentIndex: raiz.lineas.indexOf(raiz.lineaElegida)
                displayText: currentIndex < 0 ? "Línea…" : "Línea " + raiz.lineas[currentIndex]
                onActivated: (indice) => raiz.lineaElegida = raiz.lineas[indice]
            }
            Button {
                id: mandarTv
                objectName: "mandarTv"
                property bool accionPrincipal: true
                height: campoPieza.height
                highlighted: true
                text: "Mandar a la TV"
                onClicked: raiz.pedirMandar()
            }
        }
        MensajeError {
            objectName: "mensajeCantidad"
            width: cuerpo.width
            texto: campoCantidad.mensaje
        }
    }
}
