import QtQuick
import QtQuick.Layouts
import Ulmavera.Comun

// The frame of an application window: tool bar on top, icon bar at the left,
// the open icon's options and content, and the alerts strip at the right. The
// frame keeps no data; it lays the pieces out and turns icon clicks into the
// opening of an icon, under the host's veto.
Rectangle {
    id: raiz

    property string nombreProducto: ""
    property string version: ""
    property var iconos: []
    property var iconosAbajo: []
    property string iconoActivo: ""
    property bool panelVisible: true
    property int anchoOpciones: Tema.anchoOpciones
    property bool alertasFijadas: false
    property var avisos: []
    property var advertencias: []
    property var puedeAbrir: function (id) {
        return true;
    }
    property bool baseLocal: false
    readonly property bool compacto: width < 1280 || height < 720
    property Component contenido: null
    property Component opciones: null
    property Component herramientas: null
    property Component herramientasDerecha: null

    signal pulsadoSinAbrir(string id)

    // The icon bar's click: lower icons and refused ones only report back; the
    // open icon shows or hides its options; any other icon opens.
    function pulsar(id: string, abajo: bool): void {
        if (abajo || !raiz.puedeAbrir.call(null, id)) {
            raiz.pulsadoSinAbrir(id);
            return;
        }
        if (id === raiz.iconoActivo) {
            raiz.panelVisible = !raiz.panelVisible;
            return;
        }
        raiz.iconoActivo = id;
        raiz.panelVisible = true;
    }

    onIconoActivoChanged: panelVisible = true
    color: Tema.bordeSuave

    ColumnLayout {
        anchors.fill: parent
        spacing: Tema.espacioMinimo

        BarraHerramientas {
            objectName: "barraHerramientas"
            Layout.fillWidth: true
            Layout.preferredHeight: Tema.altoHerramientas
            nombreProducto: raiz.nombreProducto
            version: raiz.version
            herramientas: raiz.herramientas
            derecha: raiz.herramientasDerecha
            advertencias: raiz.advertencias
            baseLocal: raiz.baseLocal
        }

        RowLayout {
            id: fila
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Tema.espacioMinimo

            BarraIconos {
                objectName: "barraIconos"
                Layout.preferredWidth: implicitWidth
                Layout.fillHeight: true
                iconos: raiz.iconos
                iconosAbajo: raiz.iconosAbajo
                iconoActivo: raiz.iconoActivo
                compacto: raiz.compacto
                onPulsado: (id, abajo) => raiz.pulsar(id, abajo)
            }
            PanelOpciones {
                objectName: "panelOpciones"
                visible: raiz.panelVisible && raiz.opciones !== null
                Layout.preferredWidth: raiz.anchoOpciones
                Layout.fillHeight: true
                contenido: raiz.opciones
            }
            Rectangle {
                objectName: "contenidoMarco"
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: Tema.panel
                clip: true

                Loader {
                    anchors.fill: parent
                    sourceComponent: raiz.contenido
                }
                // Over the content, but it takes no input: clicks reach the content beneath.
                Rectangle {
                    objectName: "bordeBaseLocal"
                    anchors.fill: parent
                    visible: raiz.baseLocal
                    color: "transparent"
                    border.width: Tema.bordeFuerte
                    border.color: Tema.violeta
                }
            }
            // The strip's place in the row; the strip itself lies over the frame.
            Item {
                Layout.preferredWidth: tira.fijada && !raiz.compacto ? Tema.anchoAlertas : Tema.anchoTira
                Layout.fillHeight: true
            }
        }
    }

    TiraAlertas {
        id: tira
        objectName: "tiraAlertas"
        z: 10
        anchors.right: parent.right
        y: fila.y
        height: fila.height
        width: implicitWidth
        avisos: raiz.avisos
        conBorde: fijada && raiz.compacto
        onFijadaChanged: raiz.alertasFijadas = fijada
    }
    // One value with the strip's pin, in both directions.
    Binding {
        target: tira
        property: "fijada"
        value: raiz.alertasFijadas
    }
}
