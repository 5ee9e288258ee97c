import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The confirmation before the practice line starts again from zero. Only
// Escape and its buttons close it.
Dialog {
    id: raiz
    objectName: "confirmarReiniciarPractica"

    signal confirmado()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.CloseOnEscape
    palette: Tema.paleta
    title: "¿Reiniciar la línea de práctica?"
    padding: Tema.rejilla * 4
    footer: null
    onOpened: cancelar.forceActiveFocus()

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.borde
        border.color: Tema.gris
    }
    header: Text {
        objectName: "tituloReiniciarPractica"
        topPadding: Tema.rejilla * 4
        leftPadding: Tema.rejilla * 4
        rightPadding: Tema.rejilla * 4
        text: raiz.title
        wrapMode: Text.Wrap
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        font.weight: Font.DemiBold
    }

    ColumnLayout {
        width: raiz.availableWidth
        spacing: Tema.rejilla * 4

        Text {
            objectName: "textoReiniciarPractica"
            Layout.fillWidth: true
            text: "Se borran las piezas y los paros de la simulación. Los dashboards empiezan de cero."
            wrapMode: Text.Wrap
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: Tema.rejilla * 3

            Item {
                Layout.fillWidth: true
            }
            BotonHerramienta {
                id: cancelar
                objectName: "botonCancelarReiniciarPractica"
                text: "Cancelar"
                onClicked: raiz.close()
            }
            BotonHerramienta {
                objectName: "botonConfirmarReiniciarPractica"
                tipo: "peligro"
                text: "Reiniciar"
                onClicked: {
                    raiz.close();
                    raiz.confirmado();
                }
            }
        }
    }
}
