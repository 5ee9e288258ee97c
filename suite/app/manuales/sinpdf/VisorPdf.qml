pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Where the open manual is shown. The program carries no PDF renderer, so this
// viewer draws no pages: it keeps a page viewer's members with fixed values
// and asks, through `abrirConSistema`, for the file to go to the system's own
// PDF program (whoever made the viewer checks the file and hands it over).
Rectangle {
    id: raiz
    objectName: "visorPdf"

    property url fuente
    readonly property bool dibujaPaginas: false
    readonly property int paginas: 0
    readonly property int paginaActual: 0
    readonly property real zoom: 1
    readonly property int resultados: 0
    readonly property bool conError: false
    property string textoBuscado: ""

    signal abrirConSistema

    function acercar(): void {
    }
    function alejar(): void {
    }
    function ajustarAncho(): void {
    }
    function buscarSiguiente(): void {
    }
    function buscarAnterior(): void {
    }

    color: Tema.panel2

    Column {
        objectName: "columnaVisor"
        anchors.centerIn: parent
        width: Math.min(raiz.width - Tema.rejilla * 16, Tema.rejilla * 140)
        spacing: Tema.rejilla * 4

        Text {
            objectName: "sinVisorPdf"
            width: parent.width
            text: "Esta instalación no trae el visor de PDF."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
        BotonHerramienta {
            objectName: "abrirConSistemaVisor"
            anchors.horizontalCenter: parent.horizontalCenter
            tipo: "primario"
            text: "Abrir con el programa del sistema"
            enabled: String(raiz.fuente) !== ""
            onClicked: raiz.abrirConSistema()
        }
    }
}
