pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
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

    readonly property var listaBases: raiz.bases !== null && typeof raiz.bases === "object"
                                      && typeof raiz.bases.length === "number" ? raiz.bases : []
    readonly property bool conSelector: raiz.listaBases.length > 1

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
            Row {
                id: selector
                objectName: "selectorBaseDashboards"
                visible: raiz.conSelector
                spacing: Tema.rejilla

                // Counted, not the list itself: the session hands an equal new
                // list at every change, and the buttons (and the focus on
                // them) must stay put.
                Repeater {
                    model: raiz.conSelector ? raiz.listaBases.length : 0

                    Item {
                        id: opcion

                        required property int index
                        readonly property var datos: {
                            const e = raiz.listaBases[opcion.index];
                            return e !== null && typeof e === "object" ? e : ({});
                        }
                        readonly property string idBase: raiz.texto(opcion.datos.id)
                        readonly property string motivo: raiz.texto(opcion.datos.motivo)
                        property alias aviso: motivoBase

                        objectName: "opcionBaseDashboards_" + opcion.idBase
                        implicitWidth: boton.implicitWidth
                        implicitHeight: boton.implicitHeight
                        width: implicitWidth
                        height: implicitHeight

                        BotonHerramienta {
                            id: boton
                            objectName: "selectorBaseDashboards_" + opcion.idBase
                            anchors.fill: parent
                            text: raiz.texto(opcion.datos.nombre)
                            enabled: opcion.datos.disponible === true
                            estado: raiz.base === opcion.idBase ? "elegido" : "normal"
                            Accessible.description: opcion.motivo
                            onClicked: {
                                if (raiz.base !== opcion.idBase)
                                    raiz.elegirBase(opcion.idBase);
                            }
                        }
                        // On the box: a disabled button takes no hover, and
                        // the disabled base is the one that must say why.
                        HoverHandler {
                            id: encima
                        }
                        ToolTip {
                            id: motivoBase
                            objectName: "motivoBaseDashboards_" + opcion.idBase
                            palette: Tema.paleta
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamMinimo
                            text: opcion.motivo
                            visible: encima.hovered && opcion.motivo !== ""

                            contentItem: Text {
                                text: motivoBase.text
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: motivoBase.font
                                color: motivoBase.palette.toolTipText
                            }
                        }
                    }
                }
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
