pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The columns of the open table for the chosen department: per-column V, A
// and C, which the grid's cell cannot show.
Rectangle {
    id: raiz
    objectName: "panelColumnas"

    required property var pestana

    readonly property var estado: raiz.pestana.estado
    readonly property string tabla: raiz.estado ? raiz.estado.tablaColumnas : ""
    readonly property string rol: raiz.pestana.rolElegido
    readonly property var permisos: raiz.pestana.permisos
    readonly property var filas: raiz.pestana.version >= 0 && raiz.permisos && raiz.tabla !== "" && raiz.rol !== ""
                                 ? Array.from(raiz.permisos.columnas(raiz.tabla, raiz.rol) ?? []) : []
    // The rows follow the column names only: a click rebuilds no row, so the
    // keyboard focus stays on the letter that was pressed.
    property var nombres: []
    readonly property var porNombre: {
        const mapa = {};
        for (const f of raiz.filas)
            mapa[String(f.columna)] = f;
        return mapa;
    }
    readonly property var letrasColumna: raiz.pestana.letras.filter(l => l.clave !== "")
    readonly property real altoContenido: contenido.height + 16
    readonly property alias desplazable: desplazable

    function tomarNombres(): void {
        const nombres = raiz.filas.map(f => String(f.columna));
        if (nombres.join("\n") !== raiz.nombres.join("\n"))
            raiz.nombres = nombres;
    }

    onFilasChanged: raiz.tomarNombres()
    Component.onCompleted: raiz.tomarNombres()
    visible: raiz.tabla !== "" && raiz.rol !== ""
    color: Tema.panel
    radius: Tema.radio
    border.width: Tema.borde
    border.color: Tema.gris

    Flickable {
        id: desplazable
        anchors.fill: parent
        anchors.margins: Tema.espacio2
        contentWidth: width
        contentHeight: contenido.height
        flickableDirection: Flickable.VerticalFlick
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: contenido
            width: desplazable.width
            spacing: Tema.espacioMinimo

            Text {
                width: parent.width
                // The raw key and the department's name, both from the base.
                text: "Columnas de " + raiz.tabla + " para " + (raiz.estado ? raiz.estado.departamento : "")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                font.bold: true
            }
            Repeater {
                model: raiz.nombres
                delegate: Row {
                    id: fila
                    required property string modelData
                    readonly property string columna: fila.modelData
                    readonly property var derechos: raiz.porNombre[fila.modelData] ?? {}
                    spacing: Tema.espacio1

                    TapHandler {
                        id: toqueColumna
                        onTapped: {
                            const letra = fila.childAt(toqueColumna.point.position.x,
                                                       toqueColumna.point.position.y) as LetraPermisoAd;
                            if (letra)
                                letra.pulsar();
                        }
                    }

                    Text {
                        width: 190
                        height: 24
                        verticalAlignment: Text.AlignVCenter
                        text: fila.columna
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Tema.texto
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamAtajo
                    }
                    Repeater {
                        model: raiz.letrasColumna
                        delegate: LetraPermisoAd {
                            id: letraColumna
                            required property var modelData
                            objectName: "col_" + fila.columna + "_" + letraColumna.letra.l
                            height: 24
                            letra: letraColumna.modelData
                            tiene: fila.derechos[letraColumna.letra.clave] === true
                            onPulsada: raiz.permisos.alternarColumna(raiz.tabla, raiz.rol, fila.columna,
                                                                     letraColumna.letra.permiso)
                        }
                    }
                }
            }
        }
    }
}
