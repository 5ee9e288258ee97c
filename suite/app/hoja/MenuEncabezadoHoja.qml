import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The menu of a column's header in the sheet: add a column, sort, and the
// structure changes. An account that may not change the table reads why on
// the first line, and only sorting stays open to it. The sheet and the
// dialogs belong to the screen: the menu only asks.
Menu {
    id: raiz
    objectName: "menuEncabezado"

    property bool puedeCambiar: false
    // Why no account changes this table here (the sheet's message says it
    // whole): the first line then says only that.
    property string motivo: ""

    signal pedirColumnaNueva()
    signal pedirOrden()
    // One of the structure dialog's modes.
    signal pedirEstructura(string modo)

    palette: Tema.paleta
    // The first line is read whole: the menu widens to it rather than cut it.
    width: Math.max(implicitWidth, sinPermiso.visible ? Math.ceil(raiz.medida.advanceWidth) + sinPermiso.leftPadding
                                                        + sinPermiso.rightPadding + leftPadding + rightPadding : 0)
    readonly property TextMetrics medida: TextMetrics {
        font: sinPermiso.font
        text: sinPermiso.text
    }

    MenuItem {
        id: sinPermiso
        objectName: "menuSinPermiso"
        text: raiz.motivo !== "" ? "Esta tabla no se cambia desde la hoja"
                                 : "Solo el administrador o el departamento dueño puede cambiar esta tabla"
        enabled: false
        visible: !raiz.puedeCambiar
        height: visible ? implicitHeight : 0
    }
    MenuItem {
        objectName: "menuAgregarColumna"
        text: "Agregar columna…"
        enabled: raiz.puedeCambiar
        onTriggered: raiz.pedirColumnaNueva()
    }
    MenuItem {
        objectName: "menuOrdenar"
        text: "Ordenar A → Z"
        onTriggered: raiz.pedirOrden()
    }
    MenuSeparator {}
    MenuItem {
        objectName: "menuRenombrar"
        text: "Renombrar…"
        enabled: raiz.puedeCambiar
        onTriggered: raiz.pedirEstructura("renombrar")
    }
    MenuItem {
        objectName: "menuQuitarColumna"
        text: "Quitar"
        enabled: raiz.puedeCambiar
        onTriggered: raiz.pedirEstructura("quitarColumna")
    }
    MenuItem {
        objectName: "menuCrearRelacion"
        text: "Crear relación…"
        enabled: raiz.puedeCambiar
        onTriggered: raiz.pedirEstructura("conectar")
    }
    MenuItem {
        objectName: "menuQuitarRelacion"
        text: "Quitar relación"
        enabled: raiz.puedeCambiar
        onTriggered: raiz.pedirEstructura("desconectar")
    }
}
