pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import UlmaveraSuite
import Ulmavera.Comun

// The Departamentos tab: tables by departments, each cell the letters of what
// the department may do with the table. Every click stays pending in the
// permissions model, outlined, until Guardar in the tool bar; the tab keeps
// nothing of its own beyond the shared state.
Rectangle {
    id: raiz
    objectName: "pestanaDepartamentos"

    required property EstadoAd estado
    // The session's, unless a test hands its own.
    property var permisos: Sesion.permisos
    // Raised at every change of the model: the bindings that ask it through
    // functions read it, so they are asked again. Pending changes move the
    // letters' availability too (X as soon as V is given).
    property int version: 0
    readonly property var letras: [
        { l: "V", permiso: "SELECT", nombre: "ver", clave: "ver" },
        { l: "A", permiso: "INSERT", nombre: "agregar", clave: "agregar" },
        { l: "C", permiso: "UPDATE", nombre: "cambiar", clave: "cambiar" },
        { l: "B", permiso: "DELETE", nombre: "borrar", clave: "" },
        { l: "X", permiso: "EXPORTAR", nombre: "exportar", clave: "" }
    ]
    property int anchoTabla: 230
    property int anchoCelda: 150
    property int altoCelda: 46
    // The rows and columns change only when the model's lists do: a click
    // must not rebuild the whole grid.
    property var listaTablas: []
    property var listaRoles: []
    readonly property string rolElegido: {
        if (!raiz.permisos || !raiz.estado)
            return "";
        for (const r of raiz.listaRoles) {
            if (r.tipo === "depto" && r.nombre === raiz.estado.departamento)
                return String(r.rol);
        }
        return "";
    }
    readonly property alias rejilla: rejilla

    function tomarListas(): void {
        const tablas = raiz.permisos ? Array.from(raiz.permisos.tablas ?? []) : [];
        if (tablas.join("\n") !== raiz.listaTablas.join("\n"))
            raiz.listaTablas = tablas;
        const roles = raiz.permisos ? Array.from(raiz.permisos.roles ?? []) : [];
        const firma = l => l.map(r => r.rol + "\t" + r.nombre + "\t" + r.tipo).join("\n");
        if (firma(roles) !== firma(raiz.listaRoles))
            raiz.listaRoles = roles;
    }

    color: Tema.fondo
    onPermisosChanged: {
        raiz.tomarListas();
        raiz.version += 1;
    }
    Component.onCompleted: raiz.tomarListas()

    Connections {
        target: raiz.permisos
        ignoreUnknownSignals: true

        function onCambio(): void {
            raiz.tomarListas();
            raiz.version += 1;
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Tema.espacio3
        spacing: Tema.espacio2

        Text {
            objectName: "ayudaLetras"
            Layout.fillWidth: true
            text: "V ver · A agregar · C cambiar · B borrar · X exportar (solo con V). Clic en una letra para cambiarla; lo cambiado queda resaltado hasta Guardar."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Flickable {
            id: area
            objectName: "areaPermisos"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: rejilla.width
            contentHeight: rejilla.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            ScrollBar.horizontal: ScrollBar {}

            Column {
                id: rejilla

                Row {
                    Rectangle {
                        width: raiz.anchoTabla
                        height: 40
                        color: Tema.panel2
                        border.width: Tema.borde
                        border.color: Tema.gris

                        Text {
                            x: 10
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Tabla"
                            textFormat: Text.PlainText
                            color: Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamAtajo
                            font.bold: true
                        }
                    }
                    Repeater {
                        model: raiz.listaRoles
                        delegate: CabeceraRolAd {
                            pestana: raiz
                        }
                    }
                }
                Repeater {
                    model: raiz.listaTablas
                    delegate: FilaPermisosAd {
                        pestana: raiz
                    }
                }
            }
        }
        PanelColumnasAd {
            id: columnas
            Layout.fillWidth: true
            Layout.preferredHeight: columnas.visible ? Math.min(columnas.altoContenido, 200) : 0
            pestana: raiz
        }
        Text {
            objectName: "mensajePermisos"
            Layout.fillWidth: true
            visible: !!raiz.permisos && raiz.permisos.mensaje !== ""
            // The base's refusals may quote names.
            text: raiz.permisos ? raiz.permisos.mensaje : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: raiz.permisos && raiz.permisos.mensajeEsError ? Tema.ambar : Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
    }
}
