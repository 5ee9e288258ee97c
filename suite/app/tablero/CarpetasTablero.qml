pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The board's folders: the shift running now, each applied shift plan and
// each published folder. Offline it shows the list it has, dimmed and closed
// to the hand, with where the list comes from.
Item {
    id: raiz
    objectName: "carpetasTablero"

    readonly property bool sinConexion: Sesion.carpetasAviso !== ""

    Component.onCompleted: Sesion.refrescarCarpetasTablero()

    Text {
        id: ayuda
        objectName: "ayudaCarpetas"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Tema.espacio3
        wrapMode: Text.WordWrap
        text: raiz.sinConexion ? Sesion.carpetasAviso : "Elige una carpeta (doble clic)"
        textFormat: Text.PlainText
        color: raiz.sinConexion ? Tema.ambar : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    Flow {
        objectName: "flujoCarpetas"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: ayuda.bottom
        anchors.margins: Tema.espacio3
        spacing: Tema.espacio3
        opacity: raiz.sinConexion ? 0.45 : 1
        enabled: !raiz.sinConexion

        Repeater {
            model: Sesion.carpetasTablero

            Rectangle {
                id: carpeta
                required property var modelData

                readonly property string clave: String(carpeta.modelData.clave)
                readonly property string tipo: String(carpeta.modelData.tipo)
                readonly property string segunda: carpeta.tipo === "actual" ? "Lo que corre ahora"
                    : carpeta.tipo === "otra" ? "Carpeta publicada"
                    : String(carpeta.modelData.programacion ?? "")

                function abrir(): void {
                    Sesion.abrirCarpetaTablero(carpeta.clave);
                }

                objectName: "carpeta_" + carpeta.clave
                width: 250
                height: 110
                radius: Tema.radioGrande
                color: Tema.panel
                border.color: carpeta.activeFocus || zona.containsMouse ? Tema.cian : Tema.gris
                activeFocusOnTab: true

                Accessible.role: Accessible.ListItem
                Accessible.name: String(carpeta.modelData.nombre)
                Accessible.onPressAction: carpeta.abrir()

                Keys.onReturnPressed: carpeta.abrir()
                Keys.onEnterPressed: carpeta.abrir()
                Keys.onSpacePressed: carpeta.abrir()

                Rectangle {
                    objectName: "aroCarpeta"
                    anchors.fill: parent
                    anchors.margins: -Tema.aroFoco
                    visible: carpeta.activeFocus
                    color: "transparent"
                    radius: Tema.radioGrande + Tema.aroFoco
                    border.width: Tema.aroFoco
                    border.color: Tema.cian
                }

                Column {
                    anchors.fill: parent
                    anchors.margins: Tema.espacio3
                    spacing: Tema.espacio2

                    Text {
                        objectName: "nombreCarpeta"
                        width: parent.width
                        elide: Text.ElideRight
                        text: String(carpeta.modelData.nombre)
                        textFormat: Text.PlainText
                        color: Tema.textoFuerte
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamTexto
                        font.bold: true
                    }
                    Text {
                        objectName: "detalleCarpeta"
                        width: parent.width
                        visible: carpeta.segunda !== ""
                        elide: Text.ElideRight
                        text: carpeta.segunda
                        textFormat: Text.PlainText
                        color: Tema.texto
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamAtajo
                    }
                    Text {
                        objectName: "fueraDeCurso"
                        width: parent.width
                        visible: carpeta.tipo === "turno" && carpeta.modelData.enCurso === false
                        elide: Text.ElideRight
                        text: "No está en curso"
                        color: Tema.textoTenue
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamAtajo
                    }
                }

                MouseArea {
                    id: zona
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: carpeta.forceActiveFocus(Qt.MouseFocusReason)
                    onDoubleClicked: carpeta.abrir()
                }
            }
        }
    }
}
