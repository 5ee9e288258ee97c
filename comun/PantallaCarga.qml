pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Ulmavera.Comun

// The family's loading screen: the cable pattern of the logo, the logo and two
// short lines. One row of the pattern breathes while the application loads;
// terminar() fills it from the left, turns it green and then says terminado().
// Every place is drawn on a 960 × 540 sketch and scaled by the width alone.
Rectangle {
    id: raiz

    property string variante: ""
    property string alAzar: Math.random() < 0.5 ? "A" : "B"
    readonly property string varianteVista: variante === "A" || variante === "B" ? variante : alAzar
    property string mensaje: ""
    property string producto: ""
    property string estado: "cargando"
    readonly property bool listo: estado === "listo"
    property bool quieto: false
    property real lleno: 0
    readonly property int cajaFigura: 256
    readonly property real u: width / 960
    readonly property string textoMensaje: listo ? "Listo" : mensaje
    readonly property real opacidadReposo: (1 + Tema.cargaOpacidadBaja) / 2

    // The cable: a band 33.5 units thick across the whole screen, threaded
    // through the rounded loop of the logo's knot inside the 256-unit box.
    // Every sub-path turns the same way as the loop's outside, the hole of the
    // loop the other way, so that with the winding rule the band shows through.
    readonly property string figura: "M-3000 111.25H3256V144.75H-3000Z"
        + "M81 47.25H175A40 40 0 0 1 215 87.25V168.75A40 40 0 0 1 175 208.75H81A40 40 0 0 1 41 168.75V87.25A40 40 0 0 1 81 47.25Z"
        + "M81 75.25A12 12 0 0 0 69 87.25V168.75A12 12 0 0 0 81 180.75H175A12 12 0 0 0 187 168.75V87.25A12 12 0 0 0 175 75.25Z"

    signal terminado

    function terminar(): void {
        if (raiz.estado !== "cargando")
            return;
        raiz.estado = "llenando";
        if (raiz.quieto) {
            raiz.lleno = 1;
            raiz.estado = "listo";
            raiz.terminado();
            return;
        }
        llenado.start();
    }

    color: Tema.fondo
    clip: true
    Accessible.role: Accessible.ProgressBar
    Accessible.name: listo ? "Listo" : mensaje !== "" ? mensaje : "Cargando"

    // The figure in one colour, centred on (cx, cy) at a side of `lado` px. The
    // item spans the screen's width so the band is not cut by its own layer,
    // which smooths the edges with multisampling.
    component Cable: Item {
        id: cable

        property color tinta: Tema.bordeSuave
        property real cx: 0
        property real cy: 0
        property real lado: 0

        x: 0
        y: cy - lado / 2
        width: raiz.width
        height: lado
        layer.enabled: true
        layer.samples: 4

        Shape {
            x: cable.cx - cable.lado / 2
            width: raiz.cajaFigura
            height: raiz.cajaFigura
            scale: cable.lado / raiz.cajaFigura
            transformOrigin: Item.TopLeft

            ShapePath {
                fillColor: cable.tinta
                fillRule: ShapePath.WindingFill
                strokeWidth: -1
                strokeColor: "transparent"
                PathSvg {
                    path: raiz.figura
                }
            }
        }
    }

    component Renglon: Cable {
        tinta: Tema.bordeSuave
    }

    // The loading row: still base, breathing cable, and the cable that fills.
    component RenglonVivo: Item {
        id: vivo

        property real cx: 0
        property real cy: 0
        property real lado: 0

        width: raiz.width
        height: raiz.height

        Cable {
            tinta: Tema.bordeSuave
            cx: vivo.cx
            cy: vivo.cy
            lado: vivo.lado
        }
        Cable {
            id: respira
            objectName: "cableRespira"
            tinta: Tema.acento
            cx: vivo.cx
            cy: vivo.cy
            lado: vivo.lado
            visible: raiz.estado === "cargando"
            opacity: raiz.opacidadReposo
        }
        // Opacity animators run on the render thread: the breath goes on while
        // the GUI thread is busy opening the base.
        SequentialAnimation {
            objectName: "respiro"
            loops: Animation.Infinite
            running: raiz.estado === "cargando" && !raiz.quieto && vivo.visible
            onRunningChanged: {
                if (!running)
                    respira.opacity = raiz.opacidadReposo;
            }

            OpacityAnimator {
                target: respira
                from: Tema.cargaOpacidadBaja
                to: 1
                duration: Tema.cargaPulsoMs
                easing.type: Easing.InOutSine
            }
            OpacityAnimator {
                target: respira
                from: 1
                to: Tema.cargaOpacidadBaja
                duration: Tema.cargaPulsoMs
                easing.type: Easing.InOutSine
            }
        }
        Item {
            objectName: "cableLleno"
            width: raiz.lleno * raiz.width
            height: raiz.height
            clip: true
            visible: raiz.estado !== "cargando"

            Cable {
                tinta: raiz.listo ? Tema.verde : Tema.acento
                cx: vivo.cx
                cy: vivo.cy
                lado: vivo.lado
            }
        }
    }

    component Leyenda: Text {
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        textFormat: Text.PlainText
        elide: Text.ElideRight
    }

    NumberAnimation {
        id: llenado
        target: raiz
        property: "lleno"
        from: 0
        to: 1
        duration: Tema.movLento
        easing.type: Easing.OutCubic
        onFinished: {
            raiz.estado = "listo";
            pausa.start();
        }
    }
    // The green cable stays a moment before the screen may go.
    Timer {
        id: pausa
        interval: Tema.movLento
        onTriggered: raiz.terminado()
    }

    Item {
        objectName: "cargaA"
        anchors.fill: parent
        visible: raiz.varianteVista === "A"

        Renglon {
            cx: 240 * raiz.u
            cy: 96 * raiz.u
            lado: 96 * raiz.u
        }
        RenglonVivo {
            cx: 480 * raiz.u
            cy: 204 * raiz.u
            lado: 96 * raiz.u
        }
        Renglon {
            cx: 720 * raiz.u
            cy: 312 * raiz.u
            lado: 96 * raiz.u
        }
        Image {
            objectName: "logoCargaA"
            x: 48 * raiz.u
            y: 404 * raiz.u
            height: 44 * raiz.u
            width: height * Tema.proporcionLogo
            sourceSize.width: width * 2
            sourceSize.height: height * 2
            source: Tema.logoHorizontal
        }
        Leyenda {
            objectName: "mensajeCargaA"
            x: 48 * raiz.u
            y: 468 * raiz.u
            width: raiz.width / 2
            text: raiz.textoMensaje
        }
        Leyenda {
            objectName: "productoCargaA"
            x: raiz.width - 48 * raiz.u - width
            y: 468 * raiz.u
            font.pixelSize: Tema.tamMinimo
            text: raiz.producto
        }
    }

    Item {
        objectName: "cargaB"
        anchors.fill: parent
        visible: raiz.varianteVista === "B"

        Image {
            objectName: "logoCargaB"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 150 * raiz.u
            height: 72 * raiz.u
            width: height * Tema.proporcionLogo
            sourceSize.width: width * 2
            sourceSize.height: height * 2
            source: Tema.logoHorizontal
        }
        Leyenda {
            objectName: "mensajeCargaB"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 250 * raiz.u
            width: Math.min(implicitWidth, raiz.width - 2 * Tema.espacio6)
            text: raiz.textoMensaje
        }
        RenglonVivo {
            cx: 480 * raiz.u
            cy: 400 * raiz.u
            lado: 72 * raiz.u
        }
        Leyenda {
            objectName: "productoCargaB"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 492 * raiz.u
            font.pixelSize: Tema.tamMinimo
            text: raiz.producto
        }
    }
}
