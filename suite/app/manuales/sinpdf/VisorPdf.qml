pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// Where the open manual is shown. The program carries no PDF renderer, so this
// viewer draws no pages: it keeps a page viewer's members with fixed values
// and hands the file to the system's own PDF program.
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
            // The cache file itself, unchanged: the system opens it with the
            // program registered for PDF files.
            onClicked: Qt.openUrlExternally(raiz.fuente)
        }
    }
}
