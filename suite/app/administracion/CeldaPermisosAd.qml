pragma ComponentBehavior: Bound

import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// What one department (or Raspberry) may do with one table. The model is
// asked once per cell for the letters held and whether anything is pending;
// each letter asks only whether it can change.
Rectangle {
    id: raiz

    required property var pestana
    required property string tabla
    // One entry of the model's roles: rol, nombre, tipo.
    required property var modelData
    // The department that owns the table; empty when none does.
    property string duena: ""

    readonly property string rol: String(raiz.modelData.rol)
    readonly property bool esDuena: raiz.duena !== "" && raiz.duena === String(raiz.modelData.nombre)
    readonly property var permisos: raiz.pestana.permisos
    readonly property string textoCelda: raiz.pestana.version >= 0 && raiz.permisos
                                         ? raiz.permisos.celda(raiz.tabla, raiz.rol) : ""
    readonly property bool pendiente: raiz.pestana.version >= 0 && !!raiz.permisos
                                      && raiz.permisos.pendiente(raiz.tabla, raiz.rol)
    // Rights on some columns only are not the same as none: the empty cell
    // says so.
    readonly property bool porColumna: {
        if (raiz.pestana.version < 0 || !raiz.permisos || raiz.textoCelda !== "")
            return false;
        for (const c of Array.from(raiz.permisos.columnas(raiz.tabla, raiz.rol) ?? [])) {
            if (c.ver || c.agregar || c.cambiar)
                return true;
        }
        return false;
    }

    objectName: "celda_" + raiz.tabla + "_" + raiz.rol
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
        text: "dueño"
        textFormat: Text.PlainText
        color: Tema.acento
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
        font.bold: true
    }
    Row {
        anchors.centerIn: parent
        visible: !raiz.esDuena

        Repeater {
            model: raiz.esDuena ? [] : raiz.pestana.letras
            delegate: LetraPermisoAd {
                id: letra
                objectName: "letra_" + raiz.tabla + "_" + raiz.rol + "_" + letra.letra.l
                letra: letra.modelData
                required property var modelData
                disponible: raiz.pestana.version >= 0 && !!raiz.permisos
                            && raiz.permisos.disponible(raiz.tabla, raiz.rol, letra.letra.permiso)
                tiene: raiz.textoCelda.indexOf(letra.letra.l) >= 0
                onPulsada: raiz.permisos.alternar(raiz.tabla, raiz.rol, letra.letra.permiso)
            }
        }
    }
    Text {
        objectName: "marcaColumnas_" + raiz.tabla + "_" + raiz.rol
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Tema.espacioMinimo
        visible: raiz.porColumna
        text: "por columna"
        textFormat: Text.PlainText
        color: Tema.cian
        font.family: Tema.letra
        font.pixelSize: Tema.tamLetraIcono
    }
}
