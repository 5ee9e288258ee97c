import QtQuick
import QtQuick.Controls
import Ulmavera.Comun

// The standard buttons of a family dialog (its `standardButtons`), for a
// `DialogoUlmavera` that wants them: set as its footer, they sit at the right
// under the body, on the panel, drawn as the family's own buttons, with the
// texts the platform gives them.
DialogButtonBox {
    id: raiz

    // The dialog's `margen`, kept at the sides and below; the body's own
    // bottom margin already lies above.
    property real margen: Tema.rejilla * 6

    alignment: Qt.AlignRight
    spacing: Tema.rejilla * 2
    leftPadding: raiz.margen
    rightPadding: raiz.margen
    bottomPadding: raiz.margen
    topPadding: 0
    background: Item {}
    delegate: BotonHerramienta {}
}
