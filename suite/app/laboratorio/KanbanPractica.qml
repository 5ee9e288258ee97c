import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// Whether the simulated operators follow the kanban. The switch shows the
// line's value: a toggle asks the control and waits for its report.
Row {
    id: raiz

    required property var panel

    spacing: Tema.rejilla * 3

    Switch {
        id: interruptor
        objectName: "interruptorKanbanPractica"

        width: raiz.width - raiz.spacing - siNo.width
        implicitHeight: Math.max(Tema.altoBoton, contentItem.implicitHeight)
        leftInset: 0
        rightInset: 0
        leftPadding: 0
        rightPadding: 0
        spacing: Tema.rejilla * 3
        hoverEnabled: true
        text: "Los operadores siguen el kanban"
        enabled: raiz.panel.listo
        checked: raiz.panel.siguen
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto

        onToggled: {
            const querido = interruptor.checked;
            interruptor.checked = Qt.binding(function () { return raiz.panel.siguen; });
            raiz.panel.control.fijarSiguenKanban(querido);
        }

        indicator: Rectangle {
            objectName: "pildoraKanban"
            x: interruptor.leftPadding
            y: (interruptor.height - height) / 2
            implicitWidth: 52
            implicitHeight: 28
            radius: height / 2
            color: interruptor.enabled && interruptor.checked ? Tema.acento : Tema.panel2
            border.width: Tema.bordeFuerte
            border.color: !interruptor.enabled ? Tema.bordeSuave
                        : interruptor.checked ? Tema.acento
                        : interruptor.hovered ? Tema.textoTenue
                        : Tema.gris

            Rectangle {
                width: parent.height - 8
                height: width
                radius: width / 2
                y: (parent.height - height) / 2
                x: interruptor.checked ? parent.width - width - 4 : 4
                color: !interruptor.enabled ? Tema.textoApagado
                     : interruptor.checked ? Tema.sobreAcento
                     : Tema.textoTenue
            }
            Rectangle {
                objectName: "aroKanban"
                visible: interruptor.visualFocus
                anchors.fill: parent
                anchors.margins: -2 * Tema.aroFoco
                radius: parent.radius + Tema.aroFoco
                color: "transparent"
                border.width: Tema.aroFoco
                border.color: Tema.cian
            }
        }
        contentItem: Text {
            leftPadding: interruptor.indicator.width + interruptor.spacing
            verticalAlignment: Text.AlignVCenter
            text: interruptor.text
            wrapMode: Text.Wrap
            color: interruptor.enabled ? Tema.texto : Tema.textoApagado
            font: interruptor.font
        }
    }
    Text {
        id: siNo
        objectName: "kanbanSiNo"
        anchors.verticalCenter: interruptor.verticalCenter
        text: raiz.panel.siguen ? "Sí" : "No"
        color: !raiz.panel.listo ? Tema.textoApagado : raiz.panel.siguen ? Tema.textoFuerte : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        font.weight: Font.DemiBold
    }
}
