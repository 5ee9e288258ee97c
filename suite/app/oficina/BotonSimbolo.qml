import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A square tool-bar button with a drawn symbol (the clock or the gear) that
// opens something of its own: a menu or a dialog. The owner says whether that
// is open, so the hover look and the tooltip follow it.
Item {
    id: raiz

    property string simbolo: "reloj"
    property color tinta: Tema.texto
    property string nombre: ""
    property int retardo: 0
    property bool abierto: false
    readonly property bool encima: sobre.hovered

    signal activado()

    implicitWidth: Tema.altoBoton
    implicitHeight: Tema.altoBoton
    activeFocusOnTab: true

    Accessible.role: Accessible.Button
    Accessible.name: raiz.nombre
    Accessible.onPressAction: raiz.activado()

    AyudaHerramienta {
        objectName: "ayudaSimbolo"
        encima: raiz.encima
        hace: !raiz.abierto
        delay: raiz.retardo
        text: raiz.nombre
    }

    Keys.onPressed: (evento) => {
        if (evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter || evento.key === Qt.Key_Space) {
            evento.accepted = true;
            raiz.activado();
        }
    }

    onTintaChanged: dibujo.requestPaint()

    Rectangle {
        anchors.fill: parent
        radius: Tema.radio
        color: raiz.encima || raiz.abierto ? Tema.fondo : "transparent"
    }
    Canvas {
        id: dibujo
        objectName: "dibujo"
        anchors.centerIn: parent
        width: 20
        height: 20
        onPaint: {
            const ctx = getContext("2d");
            ctx.reset();
            ctx.strokeStyle = raiz.tinta;
            ctx.lineWidth = 1.6;
            ctx.beginPath();
            if (raiz.simbolo === "reloj") {
                ctx.arc(10, 10, 8, 0, 2 * Math.PI);
                ctx.moveTo(10, 10);
                ctx.lineTo(10, 5);
                ctx.moveTo(10, 10);
                ctx.lineTo(14, 12);
            } else {
                ctx.moveTo(15.5, 10);
                ctx.arc(10, 10, 5.5, 0, 2 * Math.PI);
                for (let i = 0; i < 8; ++i) {
                    const a = i * Math.PI / 4;
                    ctx.moveTo(10 + 6.5 * Math.cos(a), 10 + 6.5 * Math.sin(a));
                    ctx.lineTo(10 + 9 * Math.cos(a), 10 + 9 * Math.sin(a));
                }
                // The axle starts on its own rim, so no line joins it to the teeth.
                ctx.moveTo(12, 10);
                ctx.arc(10, 10, 2, 0, 2 * Math.PI);
            }
            ctx.stroke();
        }
    }
    Rectangle {
        objectName: "aroFoco"
        anchors.fill: parent
        visible: raiz.activeFocus
        radius: Tema.radio
        color: "transparent"
        border.width: Tema.aroFoco
        border.color: Tema.cian
    }
    HoverHandler {
        id: sobre
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: raiz.activado()
    }
}
