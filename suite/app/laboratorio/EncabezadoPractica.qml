import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The practice panel's heading: its title, the practice banner and the
// sentence that says where the figures come from.
Column {
    id: raiz
    spacing: Tema.rejilla * 2

    Flow {
        width: raiz.width
        spacing: Tema.rejilla * 3

        Text {
            objectName: "tituloPractica"
            height: letrero.implicitHeight
            verticalAlignment: Text.AlignVCenter
            text: "Línea de práctica"
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo3
            font.bold: true
        }
        LetreroPractica {
            id: letrero
        }
    }
    Text {
        objectName: "explicacionPractica"
        width: raiz.width
        text: "Estos datos son de práctica. Sirven para ensayar; no vienen de la planta."
        wrapMode: Text.Wrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
}
