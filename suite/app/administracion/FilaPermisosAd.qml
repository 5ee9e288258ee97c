pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One row slot of the permission grid: the table in view that falls to it,
// its name, what every role in view holds on it as a whole, and the letters
// PUBLIC holds, which no department can lose.
Item {
    id: raiz

    required property var pestana
    // The slot; the table it shows changes as the grid scrolls.
    required property int index

    readonly property int fila: raiz.pestana.enRanura(raiz.index, raiz.pestana.primeraFila, raiz.pestana.filasVistas)
    // The table key, "esquema.tabla".
    readonly property string tabla: raiz.fila < raiz.pestana.listaTablas.length ? raiz.pestana.listaTablas[raiz.fila] : ""
    readonly property var permisos: raiz.pestana.permisos
    readonly property bool abierta: raiz.pestana.estado && raiz.pestana.estado.tablaColumnas === raiz.tabla
    readonly property string publico: raiz.pestana.version >= 0 && raiz.permisos ? raiz.permisos.publico(raiz.tabla) : ""
    readonly property string duena: raiz.pestana.version >= 0 && raiz.permisos ? raiz.permisos.duena(raiz.tabla) : ""

    // Keyboard focus on the name (columna -1) or on a letter of a cell in view.
    function enfocar(columna: int, letra: int): void {
        if (columna < 0) {
            rotulo.forceActiveFocus(Qt.TabFocusReason);
            return;
        }
        for (let i = 0; i < celdas.count; ++i) {
            const c = celdas.itemAt(i) as CeldaPermisosAd;
            if (c && c.columna === columna) {
                c.enfocar(letra);
                return;
            }
        }
    }

    function alternarColumnas(): void {
        if (raiz.pestana.estado)
            raiz.pestana.estado.tablaColumnas = raiz.abierta ? "" : raiz.tabla;
    }

    y: raiz.pestana.altoCabecera + raiz.fila * raiz.pestana.altoCelda
    width: raiz.pestana.anchoTabla + raiz.pestana.listaRoles.length * raiz.pestana.anchoCelda
    height: raiz.pestana.altoCelda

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
                Keys.onTabPressed: event => event.accepted = raiz.pestana.tabular(raiz.fila, -1, -1, true)
                Keys.onBacktabPressed: event => event.accepted = raiz.pestana.tabular(raiz.fila, -1, -1, false)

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
        id: celdas
        model: raiz.index < raiz.pestana.filasHechas ? raiz.pestana.columnasVistas : 0
        delegate: CeldaPermisosAd {
            pestana: raiz.pestana
            tabla: raiz.tabla
            fila: raiz.fila
            duena: raiz.duena
        }
    }
}
