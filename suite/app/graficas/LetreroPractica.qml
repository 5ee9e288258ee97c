import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The amber banner saying that the figures come from the practice line; as
// large as its text, placed by whoever shows it.
Rectangle {
    id: letrero
    objectName: "letreroPractica"

    property var vista: undefined
    property string titulo: ""

    implicitWidth: leyenda.implicitWidth + Tema.rejilla * 6
    implicitHeight: leyenda.implicitHeight + Tema.rejilla * 2
    radius: Tema.radio
    color: Tema.ambarFondo
    border.width: Tema.borde
    border.color: Tema.ambar

    Text {
        id: leyenda
        anchors.centerIn: parent
        text: "Datos de la línea de práctica"
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.weight: Font.DemiBold
    }
}
