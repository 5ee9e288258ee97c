import QtQuick
import Ulmavera.Comun

// The options column of the open icon, between the icon bar and the content.
Rectangle {
    id: raiz

    property Component contenido: null

    implicitWidth: Tema.anchoOpciones
    color: Tema.panel

    Loader {
        anchors.fill: parent
        anchors.margins: Tema.rejilla * 5
        sourceComponent: raiz.contenido
    }
}
