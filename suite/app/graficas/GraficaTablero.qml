import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The one way a container draws a block's view record: it picks the drawing
// by the record's `tipo`, hands it the record and the title unchanged and
// shows a record's message itself. The drawing is kept while the kind stays
// the same, so a data tick only moves bindings and never rebuilds an item
// tree; a message or another kind throws it away.
Item {
    id: raiz
    objectName: "graficaTablero"

    property var vista
    property string titulo: ""
    property var modelo: null
    property string nodoId: ""

    signal elegida(string llave)

    // The record when it is one, else null: read once per record, so that a
    // data tick costs the dispatcher a handful of lookups and no more.
    readonly property var registro: raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista : null
    readonly property string mensajeError: raiz.registro === null ? "" : raiz.texto(raiz.registro.error)
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError
                                      : raiz.registro === null ? "" : raiz.texto(raiz.registro.falta)
    // Emptied by any message, so a record with a message never has a drawing.
    readonly property string tipo: raiz.mensaje !== "" || raiz.registro === null ? "" : raiz.texto(raiz.registro.tipo)
    readonly property real escala: Math.max(1, Math.min(raiz.width / 320, raiz.height / 240, 1.6))
    // A narrow symbol (an inventory between two stations on a 1280 px window
    // is some 60 px wide) keeps for its message the room a wide margin would
    // take from it.
    readonly property int margenMensaje: Math.min(Math.round(Tema.rejilla * 3 * raiz.escala),
                                                  Math.max(Tema.rejilla, Math.round(raiz.width * 0.075)))

    // Exact, case-sensitive names; anything else draws nothing.
    readonly property Component componente: {
        switch (raiz.tipo) {
        case "barras":
            return fabricaBarras;
        case "proceso":
            return fabricaProceso;
        case "inventario":
            return fabricaInventario;
        case "kanban":
            return fabricaKanban;
        case "fabrica":
            return fabricaFabrica;
        case "control":
            return fabricaControl;
        case "transporte":
            return fabricaTransporte;
        case "lineaTiempo":
            return fabricaLineaTiempo;
        case "tarjeta":
            return fabricaTarjeta;
        case "tabla":
            return fabricaTabla;
        case "galeria":
            return fabricaGaleria;
        case "texto":
            return fabricaTexto;
        case "medidor":
            return fabricaMedidor;
        default:
            return null;
        }
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    // The model learns the choice first, so that a container listening to
    // `elegida` already finds it recorded.
    function alElegir(llave: string): void {
        if (raiz.modelo !== null && raiz.modelo !== undefined && raiz.nodoId !== "")
            raiz.modelo.elegir(raiz.nodoId, llave);
        raiz.elegida(llave);
    }

    implicitWidth: 320
    implicitHeight: 240

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margenMensaje
        // A word wider than that room breaks inside itself rather than run
        // past the block's sides, where the block beside it or the flow arrow
        // lies.
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    }

    Loader {
        objectName: "graficaCargada"
        anchors.fill: parent
        asynchronous: false
        sourceComponent: raiz.componente
    }

    // The drawings reach the dispatcher through its id, unbound: 6.4 refuses
    // to let a Loader make a bound component.
    // qmllint disable unqualified
    Component {
        id: fabricaBarras
        GraficaBarras {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaProceso
        VsmProceso {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaInventario
        VsmInventario {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaKanban
        Text {
            objectName: "formulaKanban"
            text: raiz.texto(raiz.registro.formula)
            textFormat: Text.PlainText
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    Component {
        id: fabricaFabrica
        VsmFabrica {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaControl
        VsmControl {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaTransporte
        VsmTransporte {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaLineaTiempo
        VsmLineaTiempo {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaTarjeta
        GraficaTarjeta {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaTabla
        GraficaTabla {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaGaleria
        GraficaGaleria {
            vista: raiz.vista
            titulo: raiz.titulo
            onElegida: llave => raiz.alElegir(llave)
        }
    }
    Component {
        id: fabricaTexto
        GraficaTexto {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    Component {
        id: fabricaMedidor
        GraficaMedidor {
            vista: raiz.vista
            titulo: raiz.titulo
        }
    }
    // qmllint enable unqualified
}
