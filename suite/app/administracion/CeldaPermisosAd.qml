pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// What one department (or Raspberry) may do with one table. After every
// change of the model each cell asks it once for everything it shows (the
// letters held, which can be clicked, pending, per-column rights) and its
// letters read their bits. The cell is a slot of the columns in view: the
// role it shows changes as the grid scrolls sideways.
Rectangle {
    id: raiz

    required property var pestana
    // Held as script values: read at every refresh, they are not copied.
    required property var tabla
    // The table's row in the grid.
    property int fila: -1
    // The slot among the role columns in view.
    required property int index
    readonly property int columna: raiz.pestana.enRanura(raiz.index, raiz.pestana.primeraColumna,
                                                         raiz.pestana.columnasVistas)
    // One entry of the model's roles: rol, nombre, tipo.
    readonly property var modelData: raiz.columna < raiz.pestana.listaRoles.length
                                     ? raiz.pestana.listaRoles[raiz.columna] : ({})
    // The department that owns the table; empty when none does.
    property string duena: ""

    readonly property var rol: raiz.modelData.rol
    readonly property bool esDuena: raiz.duena !== "" && raiz.duena === String(raiz.modelData.nombre)
    readonly property var permisos: raiz.pestana.permisos
    readonly property int estado: raiz.pestana.version >= 0 && raiz.permisos
                                  ? raiz.permisos.estadoCelda(raiz.tabla, raiz.rol) : 0
    readonly property bool pendiente: (raiz.estado & ModeloPermisos.CeldaPendiente) !== 0
    // Rights on some columns only are not the same as none: the empty cell
    // says so.
    readonly property bool porColumna: (raiz.estado & ModeloPermisos.CeldaPorColumna) !== 0

    objectName: "celda_" + raiz.tabla + "_" + raiz.rol
    x: raiz.pestana.anchoTabla + raiz.columna * raiz.pestana.anchoCelda
    width: raiz.pestana.anchoCelda
    height: raiz.pestana.altoCelda
    color: Tema.panel
    border.width: raiz.pendiente ? Tema.bordeFuerte : Tema.borde
    border.color: raiz.pendiente ? Tema.acento : Tema.bordeSuave

    // The owner holds every right, the structure included: letters would
    // only suggest that some could be taken away.
    Text {
        objectName: "dueno_" + raiz.tabla + "_" + raiz.rol
        anchors.centerIn: parent
        visible: raiz.esDuena
        text: raiz.esDuena ? "dueño" : ""
        textFormat: Text.PlainText
        color: Tema.acento
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
        font.bold: true
    }
    function enfocar(letra: int): void {
        const l = repetidorLetras.itemAt(letra);
        if (l)
            l.forceActiveFocus(Qt.TabFocusReason);
    }

    // One handler for the five letters: the letter under the tap takes it.
    TapHandler {
        id: toque
        enabled: !raiz.esDuena
        onTapped: {
            const p = raiz.mapToItem(letras, toque.point.position);
            const letra = letras.childAt(p.x, p.y) as LetraPermisoAd;
            if (letra)
                letra.pulsar();
        }
    }
    Row {
        id: letras
        anchors.centerIn: parent
        visible: !raiz.esDuena

        Repeater {
            id: repetidorLetras
            model: raiz.esDuena ? [] : raiz.pestana.letras
            delegate: LetraPermisoAd {
                id: letra
                required property var modelData
                required property int index
                objectName: "letra_" + raiz.tabla + "_" + raiz.rol + "_" + letra.letra.l
                letra: letra.modelData
                disponible: (raiz.estado & (1 << (ModeloPermisos.BitsLetras + letra.index))) !== 0
                tiene: (raiz.estado & (1 << letra.index)) !== 0
                onPulsada: raiz.permisos.alternar(raiz.tabla, raiz.rol, letra.letra.permiso)
                Keys.onTabPressed: event => event.accepted = raiz.pestana.tabular(raiz.fila, raiz.columna, letra.index, true)
                Keys.onBacktabPressed: event => event.accepted = raiz.pestana.tabular(raiz.fila, raiz.columna, letra.index,
                                                                                        false)
            }
        }
    }
    Text {
        objectName: "marcaColumnas_" + raiz.tabla + "_" + raiz.rol
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Tema.espacioMinimo
        visible: raiz.porColumna
        text: raiz.porColumna ? "por columna" : ""
        textFormat: Text.PlainText
        color: Tema.cian
        font.family: Tema.letra
        font.pixelSize: Tema.tamLetraIcono
    }
}
