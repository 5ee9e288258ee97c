pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The Manuales tool bar: which base the manuals come from (its name, or a
// choice when there are several), the list refresh, upload and delete for
// those allowed, the system's PDF program, and the running transfer. It talks
// only to `modelo`, read through texto() so that a missing member reads empty.
Item {
    id: raiz
    objectName: "manualesHerramientas"

    property var modelo: null
    property var bases: []
    property string base: ""

    signal elegirBase(string id)

    // While a manual comes or goes the base cannot change: it shows by its
    // name. While the model is busy nothing else can be uploaded or deleted:
    // those buttons give their room to the progress and "Cancelar" (or
    // "Trabajando…"), which at 1280 px went past the bar's edge behind its
    // arrow.
    readonly property bool conSelector: selector.varias && !raiz.transfiriendo
    readonly property bool puedeSubir: raiz.modelo ? raiz.modelo.puedeSubir === true : false
    readonly property bool hayAbierto: {
        if (!raiz.modelo)
            return false;
        const id = Number(raiz.modelo.abiertoId);
        return !isNaN(id) && id !== 0 && raiz.texto(raiz.modelo.archivoAbierto) !== "";
    }
    readonly property bool ocupado: raiz.modelo ? raiz.modelo.ocupado === true : false
    readonly property string accion: raiz.texto(raiz.modelo ? raiz.modelo.accion : undefined)
    readonly property real avance: {
        const n = Number(raiz.modelo ? raiz.modelo.avance : 0);
        return isNaN(n) ? 0 : n;
    }
    readonly property bool transfiriendo: raiz.ocupado && raiz.accion !== ""
    readonly property string textoAvance: raiz.accion === "terminando" ? "Terminando…"
        : (raiz.accion === "bajando" ? "Bajando… " : "Subiendo… ") + Math.round(raiz.avance * 100) + " %"

    property alias dialogoSubir: subirDialogo
    property alias dialogoBorrar: borrarDialogo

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
            id: grupoBase
            Layout.alignment: Qt.AlignVCenter
            spacing: Tema.rejilla * 2

            Text {
                objectName: "etiquetaBaseManuales"
                visible: !raiz.conSelector
                anchors.baseline: nombreBase.baseline
                text: "Base"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            Text {
                objectName: "etiquetaSelectorManuales"
                visible: raiz.conSelector
                anchors.verticalCenter: selector.verticalCenter
                text: "Base"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            SelectorBases {
                id: selector
                prefijo: "Manuales"
                visible: raiz.conSelector
                bases: raiz.bases
                base: raiz.base
                bloqueado: raiz.transfiriendo
                onElegirBase: id => raiz.elegirBase(id)
            }
            Text {
                id: nombreBase
                objectName: "nombreBaseHerramientasManuales"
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
            objectName: "actualizarManuales"
            Layout.alignment: Qt.AlignVCenter
            text: "Actualizar lista"
            enabled: raiz.modelo !== null && raiz.modelo !== undefined
            onClicked: raiz.modelo.refrescar()
        }
        BotonHerramienta {
            objectName: "subirManual"
            Layout.alignment: Qt.AlignVCenter
            tipo: "primario"
            text: "Subir manual"
            visible: raiz.puedeSubir && !raiz.ocupado
            enabled: !raiz.ocupado
            onClicked: subirDialogo.abrirLimpio()
        }
        BotonHerramienta {
            objectName: "borrarManual"
            Layout.alignment: Qt.AlignVCenter
            tipo: "peligro"
            text: "Borrar"
            visible: raiz.puedeSubir && raiz.hayAbierto && !raiz.ocupado
            enabled: !raiz.ocupado
            onClicked: {
                const id = Number(raiz.modelo ? raiz.modelo.abiertoId : 0);
                borrarDialogo.manualId = isNaN(id) ? 0 : id;
                borrarDialogo.titulo = raiz.texto(raiz.modelo ? raiz.modelo.tituloAbierto : undefined);
                borrarDialogo.open();
            }
        }
        // At rest the holder of the system program's button takes the free
        // width itself: an empty item after it would cost the row's spacing,
        // which the bar at 1280 px with both bases does not have. Busy, it
        // gives that width to what shows at the right end.
        Item {
            id: sitioAbrir

            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: !raiz.ocupado
            Layout.minimumWidth: abrir.anchoCorto
            Layout.preferredWidth: raiz.ocupado ? abrir.anchoLargo : abrir.anchoCorto
            implicitHeight: abrir.implicitHeight
            visible: raiz.hayAbierto

            BotonHerramienta {
                id: abrir
                objectName: "abrirConSistema"

                // A bar too short for the whole label (at 1280 px with both
                // bases to choose from) gets the shorter one, whole, rather
                // than losing the button's end past the bar's edge.
                readonly property string largo: "Abrir con el programa del sistema"
                readonly property string corto: "Abrir con el sistema"
                readonly property real anchoLargo: medidaLargo.ancho + abrir.leftPadding + abrir.rightPadding
                readonly property real anchoCorto: medidaCorto.ancho + abrir.leftPadding + abrir.rightPadding

                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(sitioAbrir.width, abrir.anchoLargo)
                text: abrir.width + 0.5 >= abrir.anchoLargo ? abrir.largo : abrir.corto
                Accessible.name: abrir.largo
                // The model checks the cached copy before the system gets it.
                onClicked: raiz.modelo.abrirConSistema()
            }
        }

        // Takes the free width when the button above does not: with nothing
        // open, or busy, so that what follows sits at the right end.
        Item {
            visible: raiz.ocupado || !raiz.hayAbierto
            Layout.fillWidth: true
        }

        Row {
            objectName: "avanceManuales"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.transfiriendo
            spacing: Tema.rejilla * 3

            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: Tema.rejilla

                Text {
                    objectName: "textoAvanceManuales"
                    text: raiz.textoAvance
                    textFormat: Text.PlainText
                    color: Tema.texto
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
                Rectangle {
                    id: pista
                    objectName: "barraAvanceManuales"
                    width: Tema.rejilla * 50
                    height: Tema.rejilla * 2
                    radius: height / 2
                    color: Tema.panel2

                    Rectangle {
                        objectName: "rellenoAvanceManuales"
                        height: pista.height
                        radius: pista.radius
                        width: pista.width * Math.max(0, Math.min(1, raiz.avance))
                        color: Tema.cian
                    }
                }
            }
            BotonHerramienta {
                objectName: "cancelarTransferencia"
                anchors.verticalCenter: parent.verticalCenter
                text: "Cancelar"
                visible: raiz.accion !== "terminando"
                onClicked: raiz.modelo.cancelar()
            }
        }

        Text {
            objectName: "ocupadoManuales"
            Layout.alignment: Qt.AlignVCenter
            visible: raiz.ocupado && !raiz.transfiriendo
            text: "Trabajando…"
            textFormat: Text.PlainText
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }

    // Each label of the system program's button as the button draws it.
    MedidaTexto {
        id: medidaLargo
        text: abrir.largo
        font: abrir.font
    }
    MedidaTexto {
        id: medidaCorto
        text: abrir.corto
        font: abrir.font
    }

    DialogoSubirManual {
        id: subirDialogo
        parent: Overlay.overlay
        anchors.centerIn: parent
        modelo: raiz.modelo
    }

    DialogoUlmavera {
        id: borrarDialogo
        objectName: "dialogoBorrarManual"

        property real manualId: 0
        property string titulo: ""

        parent: Overlay.overlay
        anchors.centerIn: parent
        aviso: true
        title: "Borrar manual"
        // Given, not left to the kit's dialog, whose own natural width loops
        // through the width it hands back to the body.
        width: 420 + leftPadding + rightPadding + 2 * Tema.aroFoco

        Column {
            width: parent.width
            spacing: Tema.rejilla * 4

            Text {
                objectName: "textoBorrarManual"
                width: parent.width
                // The title comes from the base: never markup.
                text: "¿Borrar «" + borrarDialogo.titulo + "»? Nadie lo podrá ver otra vez."
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Row {
                id: botonesBorrar
                anchors.right: parent.right
                spacing: Tema.rejilla * 2

                BotonHerramienta {
                    objectName: "cancelarBorrarManual"
                    text: "Cancelar"
                    onClicked: borrarDialogo.close()
                }
                BotonHerramienta {
                    objectName: "confirmarBorrarManual"
                    tipo: "peligro"
                    text: "Borrar"
                    onClicked: {
                        borrarDialogo.close();
                        if (raiz.modelo && borrarDialogo.manualId > 0)
                            raiz.modelo.borrar(borrarDialogo.manualId);
                    }
                }
            }
        }
    }
}
