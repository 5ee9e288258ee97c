pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar of the diagram view. It keeps nothing of its own: the filter
// and the search live in the section's state, the rest is read from the model.
RowLayout {
    id: barra

    required property var modelo
    required property EstadoEstructura estado
    // The session's, unless a test hands its own.
    property string baseE: Sesion.baseE
    property bool hayProduccion: Sesion.hayProduccion
    property bool hayLocal: Sesion.hayLocal
    property string destinoProduccion: Sesion.destinoProduccion

    readonly property var esquemas: barra.modelo ? barra.modelo.esquemas : []
    readonly property bool leyendo: !!barra.modelo && barra.modelo.leyendo
    readonly property var opcionesEsquema: {
        const lista = ["Todos"];
        for (const esquema of Array.from(barra.esquemas))
            lista.push(esquema);
        return lista;
    }
    readonly property alias confirmacion: confirmarAcomodo

    spacing: Tema.espacio2

    // The bar asks only for its shortest form: the selector's labels and
    // the search field give way first, so that "Acomodar" and "Cambiar
    // conexión" stay on screen at 1280 px.
    SelectorBaseE {
        id: selector
        objectName: "selectorBaseE"
        Layout.fillHeight: false
        Layout.fillWidth: true
        Layout.minimumWidth: selector.anchoMinimo
        Layout.preferredWidth: selector.anchoMinimo
        Layout.maximumWidth: selector.implicitWidth
        hayProduccion: barra.hayProduccion
        hayLocal: barra.hayLocal
        baseE: barra.baseE
        destinoProduccion: barra.destinoProduccion
        onElegida: cual => Sesion.elegirBaseE(cual)
    }

    ComboBox {
        id: esquema
        objectName: "esquemaEstructura"
        Layout.preferredWidth: 140
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        model: barra.opcionesEsquema
        // A filter the catalogue lacks reads as "Todos".
        currentIndex: !barra.estado || barra.estado.filtroEsquema === "" ? 0
                      : barra.esquemas.indexOf(barra.estado.filtroEsquema) + 1
        onActivated: indice => barra.estado.filtroEsquema = indice <= 0 ? "" : barra.esquemas[indice - 1]
    }

    TextField {
        objectName: "buscarEstructura"
        Layout.fillWidth: true
        Layout.minimumWidth: 100
        Layout.preferredWidth: 100
        Layout.maximumWidth: 180
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        placeholderText: "Buscar"
        text: barra.estado ? barra.estado.busqueda : ""
        // The diagram filters as the person types.
        onTextEdited: barra.estado.busqueda = text
    }

    BotonHerramienta {
        objectName: "actualizarEstructura"
        text: "Actualizar"
        enabled: !!barra.modelo && !barra.leyendo
        onClicked: barra.modelo.actualizar()
    }
    BotonHerramienta {
        objectName: "ajustarEstructura"
        text: "Ajustar"
        onClicked: barra.estado.ajustarPedido()
    }
    BotonHerramienta {
        objectName: "acomodarEstructura"
        text: "Acomodar"
        onClicked: confirmarAcomodo.open()
    }
    BotonHerramienta {
        objectName: "cambiarConexion"
        text: "Cambiar conexión"
        visible: barra.baseE !== "local"
        onClicked: barra.estado.cambiandoConexion = true
    }
    Text {
        objectName: "leyendoEstructura"
        // Asks for no room: it fills what is left once the selector and the
        // search field have their full width.
        Layout.fillWidth: true
        Layout.preferredWidth: 0
        Layout.alignment: Qt.AlignVCenter
        text: barra.leyendo ? "Leyendo…" : ""
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    DialogoUlmavera {
        id: confirmarAcomodo
        objectName: "confirmarAcomodoDialogo"

        parent: Overlay.overlay
        anchors.centerIn: parent
        // Wide enough for the body and for the whole title on one line.
        width: Math.max(300 + leftPadding + rightPadding + 2 * Tema.aroFoco,
                        Math.ceil(medidaTitulo.advanceWidth) + 2 * Tema.rejilla * 6 + Tema.rejilla)
        title: "Acomodar todas las tablas"

        TextMetrics {
            id: medidaTitulo
            text: confirmarAcomodo.title
            font.family: Tema.letra
            font.pixelSize: Tema.tamTituloDialogo
            font.bold: true
        }

        Column {
            width: parent.width
            spacing: Tema.espacio3

            Text {
                width: parent.width
                text: "Se pierde el acomodo que hiciste a mano. ¿Seguir?"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Row {
                anchors.right: parent.right
                spacing: Tema.espacio2

                BotonHerramienta {
                    objectName: "acomodarNo"
                    text: "Cancelar"
                    onClicked: confirmarAcomodo.close()
                }
                BotonHerramienta {
                    objectName: "acomodarSi"
                    tipo: "primario"
                    text: "Acomodar"
                    onClicked: {
                        confirmarAcomodo.close();
                        barra.estado.acomodarPedido();
                    }
                }
            }
        }
    }
}
