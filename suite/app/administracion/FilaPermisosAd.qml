pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One table of the permission grid: its name, what every role holds on it
// as a whole, and the letters PUBLIC holds, which no department can lose.
Row {
    id: raiz

    required property var pestana
    // The table key, "esquema.tabla".
    required property string modelData

    readonly property string tabla: raiz.modelData
    readonly property var permisos: raiz.pestana.permisos
    readonly property bool abierta: raiz.pestana.estado && raiz.pestana.estado.tablaColumnas === raiz.tabla
    readonly property string publico: raiz.pestana.version >= 0 && raiz.permisos ? raiz.permisos.publico(raiz.tabla) : ""
    readonly property string duena: raiz.pestana.version >= 0 && raiz.permisos ? raiz.permisos.duena(raiz.tabla) : ""

    function alternarColumnas(): void {
        if (raiz.pestana.estado)
            raiz.pestana.estado.tablaColumnas = raiz.abierta ? "" : raiz.tabla;
    }

    Rectangle {
        width: raiz.pestana.anchoTabla
        height: raiz.pestana.altoCelda
        color: Tema.panel
        border.width: Tema.borde
        border.color: raiz.abierta ? Tema.acento : Tema.bordeSuave

        Column {
            x: 10
            width: parent.width - 20
            anchors.verticalCenter: parent.verticalCenter

            Text {
                id: rotulo
                objectName: "tabla_" + raiz.tabla
                width: Math.min(implicitWidth, parent.width)
                // Table names come from the base.
                text: raiz.permisos ? raiz.permisos.rotulo(raiz.tabla) : raiz.tabla
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: rotulo.text
                Accessible.onPressAction: raiz.alternarColumnas()
                Keys.onReturnPressed: raiz.alternarColumnas()
                Keys.onEnterPressed: raiz.alternarColumnas()
                Keys.onSpacePressed: raiz.alternarColumnas()

                TapHandler {
                    onTapped: raiz.alternarColumnas()
                }
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: -Tema.espacioMinimo
                    visible: rotulo.activeFocus
                    color: "transparent"
                    border.width: Tema.aroFoco
                    border.color: Tema.cian
                }
            }
            Text {
                objectName: "publico_" + raiz.tabla
                width: parent.width
                visible: raiz.publico !== ""
                height: visible ? implicitHeight : 0
                text: "Todos los roles tienen: " + raiz.publico
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamLetraIcono
            }
        }
    }
    Repeater {
        model: raiz.pestana.listaRoles
        delegate: CeldaPermisosAd {
            pestana: raiz.pestana
            tabla: raiz.tabla
            duena: raiz.duena
        }
    }
}
