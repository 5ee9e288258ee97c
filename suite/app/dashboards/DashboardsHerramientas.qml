pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The published dashboards' part of the tool bar: which base they come from
// (its name, or a choice when there are several) and the list refresh. It
// talks only to `modelo`; the practice banner sits in the page header, which
// does not scroll.
Item {
    id: raiz
    objectName: "dashboardsHerramientas"

    property var modelo: null
    property var bases: []
    property string base: ""

    signal elegirBase(string id)

    readonly property bool conSelector: selector.varias

    function texto(x): string {
        return x === null || x === undefined ? "" : String(x);
    }

    implicitWidth: fila.implicitWidth
    implicitHeight: Tema.altoHerramientas

    RowLayout {
        id: fila
        anchors.fill: parent
        spacing: Tema.rejilla * 4

        Row {
            Layout.alignment: Qt.AlignVCenter
            spacing: Tema.rejilla * 2

            Text {
                objectName: "etiquetaBaseDashboards"
                visible: !raiz.conSelector
                anchors.baseline: nombreBase.baseline
                text: "Base"
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            Text {
                objectName: "etiquetaSelectorDashboards"
                visible: raiz.conSelector
                anchors.verticalCenter: selector.verticalCenter
                text: "Base"
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            SelectorBases {
                id: selector
                prefijo: "Dashboards"
                visible: raiz.conSelector
                bases: raiz.bases
                base: raiz.base
                onElegirBase: id => raiz.elegirBase(id)
            }
            Text {
                id: nombreBase
                objectName: "nombreBaseHerramientas"
                visible: !raiz.conSelector
                text: raiz.texto(raiz.modelo ? raiz.modelo.nombreBase : undefined)
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
                font.weight: Font.DemiBold
            }
        }

        BotonHerramienta {
            objectName: "actualizarLista"
            Layout.alignment: Qt.AlignVCenter
            text: "Actualizar lista"
            enabled: raiz.modelo !== null && raiz.modelo !== undefined
            onClicked: raiz.modelo.refrescarLista()
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
