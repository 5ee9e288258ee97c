import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One row of a Vista de tabla: a piece, or an hour with its totals.
Row {
    id: renglonTabla

    property var fila: ({})
    property bool porHoras: false
    property bool actual: false
    readonly property bool rechazo: !renglonTabla.porHoras && renglonTabla.fila.tipo === "rechazo"
    readonly property color colorTexto: renglonTabla.actual ? Tema.textoFuerte : Tema.texto

    height: 20
    spacing: Tema.espacio2

    component Celda: Text {
        property bool actual: false
        height: 20
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.bold: actual
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }

    Celda {
        width: 70
        actual: renglonTabla.actual
        color: renglonTabla.colorTexto
        text: renglonTabla.fila.hora ? Qt.formatDateTime(renglonTabla.fila.hora, renglonTabla.porHoras ? "HH:mm" : "HH:mm:ss") : ""
    }
    Celda {
        width: 70
        actual: renglonTabla.actual
        color: renglonTabla.colorTexto
        text: renglonTabla.fila.estacion !== undefined ? String(renglonTabla.fila.estacion) : ""
    }
    Celda {
        width: 110
        actual: renglonTabla.actual
        text: renglonTabla.porHoras ? renglonTabla.fila.buenas + " · " + renglonTabla.fila.rechazos
                            : "#" + renglonTabla.fila.n + " " + (renglonTabla.rechazo ? "rechazo" : "buena")
        color: renglonTabla.rechazo ? Tema.rojo : renglonTabla.colorTexto
    }
    Celda {
        visible: renglonTabla.porHoras
        width: 50
        horizontalAlignment: Text.AlignRight
        text: renglonTabla.fila.agentes !== undefined ? String(renglonTabla.fila.agentes) : ""
        color: Tema.violeta
        font.bold: true
    }
}
