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
    readonly property int altoCabecera: 40
    // The part of the grid in view, in rows and role columns, plus one for
    // the one half shown at each edge. The slots are counted on the whole tab,
    // not on the grid's area, so that opening the columns panel under it
    // makes no cell again.
    readonly property int primeraFila: Math.max(0, Math.floor((area.contentY - raiz.altoCabecera) / raiz.altoCelda))
    readonly property int filasVistas: Math.min(raiz.listaTablas.length, Math.ceil(raiz.height / raiz.altoCelda) + 1)
    readonly property int primeraColumna: Math.max(0, Math.floor((area.contentX - raiz.anchoTabla) / raiz.anchoCelda))
    readonly property int columnasVistas: Math.min(raiz.listaRoles.length, Math.ceil(raiz.width / raiz.anchoCelda) + 1)
    // The row slots whose cells are made. A first view of a plant-size grid
    // is hundreds of cells, and making them in one go kept the window from
    // drawing for a quarter of a second: they are made a few rows per turn
    // of the event loop, from the top, until every row in view has them. A
    // row still waiting shows its table and no letters, never wrong ones.
    property int filasHechas: 0
    readonly property bool completa: raiz.filasHechas >= raiz.filasVistas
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

    // The slot that shows a row or column in view: each keeps its index
    // modulo the slots, so scrolling by one re-binds one slot, not all.
    function enRanura(ranura: int, primera: int, ranuras: int): int {
        return primera + ((ranura - primera) % ranuras + ranuras) % ranuras;
    }
    // Tab walks the grid as it reads: a table's name, then the letters that
    // can change, cell by cell, then the next table. The slots in view are
    // not in that order once the grid scrolled, and most cells are not made
    // at all, so the next place is worked out here and brought into view.
    // False when the grid ends there, for Tab to leave it.
    function tabular(fila: int, columna: int, letra: int, adelante: bool): bool {
        const roles = raiz.listaRoles.length;
        let f = fila, c = columna, l = letra;
        for (;;) {
            if (adelante) {
                if (c < 0) {
                    c = 0;
                    l = 0;
                } else if (++l >= raiz.letras.length) {
                    ++c;
                    l = 0;
                }
                if (c >= roles) {
                    if (++f >= raiz.listaTablas.length)
                        return false;
                    c = -1;
                }
            } else {
                if (c < 0) {
                    if (--f < 0)
                        return false;
                    c = roles - 1;
                    l = raiz.letras.length - 1;
                } else if (--l < 0) {
                    --c;
                    l = raiz.letras.length - 1;
                }
            }
            if (c < 0 || raiz.disponibleEn(f, c, l))
                break;
        }
        raiz.enfocar(f, c, l);
        return true;
    }
    function disponibleEn(fila: int, columna: int, letra: int): bool {
        if (!raiz.permisos)
            return false;
        const tabla = raiz.listaTablas[fila];
        const r = raiz.listaRoles[columna];
        const duena = raiz.permisos.duena(tabla);
        if (duena !== "" && duena === String(r.nombre))
            return false;
        return (raiz.permisos.estadoCelda(tabla, r.rol) & (1 << (ModeloPermisos.BitsLetras + letra))) !== 0;
    }
    // What the keyboard reaches must exist: the rows still waiting are made now.
    function completar(): void {
        if (!raiz.completa)
            raiz.filasHechas = raiz.filasVistas;
    }
    function enfocar(fila: int, columna: int, letra: int): void {
        raiz.completar();
        const y = raiz.altoCabecera + fila * raiz.altoCelda;
        if (y < area.contentY)
            area.contentY = y;
        else if (y + raiz.altoCelda > area.contentY + area.height)
            area.contentY = Math.min(area.contentHeight - area.height, y + raiz.altoCelda - area.height);
        const x = columna < 0 ? 0 : raiz.anchoTabla + columna * raiz.anchoCelda;
        const ancho = columna < 0 ? raiz.anchoTabla : raiz.anchoCelda;
        if (x < area.contentX)
            area.contentX = x;
        else if (x + ancho > area.contentX + area.width)
            area.contentX = Math.min(area.contentWidth - area.width, x + ancho - area.width);
        for (let i = 0; i < filas.count; ++i) {
            const r = filas.itemAt(i) as FilaPermisosAd;
            if (r && r.fila === fila) {
                r.enfocar(columna, letra);
                return;
            }
        }
    }
    // A letter reached with Tab beyond the view is brought into it.
    function mostrar(item: Item): void {
        if (!item || !area.contentItem || item === area.contentItem)
            return;
        if (!Foco.dentroDe(item, rejilla))
            return;
        const p = item.mapToItem(rejilla, 0, 0);
        if (p.x < area.contentX)
            area.contentX = Math.max(0, p.x);
        else if (p.x + item.width > area.contentX + area.width)
            area.contentX = Math.min(area.contentWidth - area.width, p.x + item.width - area.width);
        if (p.y < area.contentY)
            area.contentY = Math.max(0, p.y);
        else if (p.y + item.height > area.contentY + area.height)
            area.contentY = Math.min(area.contentHeight - area.height, p.y + item.height - area.height);
    }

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

    // A turn's share: rows until about a frame's time is spent, at least one.
    // A QML Timer of 0 ms never fires in this Qt.
    Timer {
        id: obra
        interval: 1
        repeat: true
        running: !raiz.completa
        onTriggered: {
            const inicio = Date.now();
            do
                raiz.filasHechas += 1;
            while (!raiz.completa && Date.now() - inicio < 12);
        }
    }

    Connections {
        target: raiz.Window.window
        ignoreUnknownSignals: true

        function onActiveFocusItemChanged(): void {
            raiz.mostrar(raiz.Window.activeFocusItem);
        }
    }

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

            // As large as the whole grid, but only the rows and cells in view
            // are made: a plant base has thousands of cells, and making them
            // all stopped the window for many seconds. The slots in view are
            // kept and given other tables and roles as the view moves.
            Item {
                id: rejilla
                width: raiz.anchoTabla + raiz.listaRoles.length * raiz.anchoCelda
                height: raiz.altoCabecera + raiz.listaTablas.length * raiz.altoCelda

                Row {
                    height: raiz.altoCabecera

                    Rectangle {
                        width: raiz.anchoTabla
                        height: raiz.altoCabecera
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
                    id: filas
                    model: raiz.filasVistas
                    delegate: FilaPermisosAd {
                        pestana: raiz
                    }
                }
            }
            // The first read comes from another thread: until it does, the
            // empty grid says why it is empty.
            Text {
                objectName: "leyendoPermisos"
                x: 10
                y: raiz.altoCabecera + Tema.espacio2
                visible: !!raiz.permisos && raiz.permisos.leyendo === true
                text: "Leyendo los permisos de la base…"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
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
