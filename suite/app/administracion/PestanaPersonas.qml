pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import UlmaveraSuite
import Ulmavera.Comun

// The Personas tab: the whole directory as an editable sheet, and beside it
// each person's account and maintenance box. A row is tied to its person by
// its employee number; the account actions live in the options panel.
Rectangle {
    id: raiz
    objectName: "pestanaPersonas"

    required property EstadoAd estado
    // The session's, unless a test hands its own.
    property var hoja: Sesion.personas
    property var cuentas: Sesion.cuentas
    property bool enEdicion: false
    readonly property int anchoCuenta: 190
    readonly property int anchoMantenimiento: 120
    readonly property var obligatorias: ["nombre", "departamento"]
    property int anclaFila: -1
    property int anclaColumna: -1
    property int finFila: -1
    property int finColumna: -1
    readonly property bool hayRango: raiz.anclaFila >= 0
    readonly property int anchoMinimo: 40
    // Widths set by dragging or fitting a column border, by column index.
    // Qt 6.4's TableView keeps no widths of its own: this map is read by
    // its column-width provider.
    property var anchos: ({})
    readonly property var columnasHoja: raiz.hoja ? Array.from(raiz.hoja.columnas ?? []) : []
    // The table's size comes from the sheet, never from what the table has
    // made so far: a table sized by its own first cells, made while the
    // window drew, kept the one row it had room for.
    readonly property real anchoTabla: Math.max(0, Math.min(raiz.anchoDeLasColumnas(),
                                                            raiz.width - 24 - 40 - raiz.anchoCuenta
                                                            - raiz.anchoMantenimiento - 4))
    readonly property real altoTabla: Math.max(0, Math.min(lista.count * 30, raiz.filasPermitidas * 30,
                                                            raiz.height - 202) + 2)
    // The rows the sheet may show so far. A screen of cells made in one
    // drawing held the window too long: they come a few rows a turn.
    property int filasPermitidas: 10
    readonly property alias tabla: tabla
    readonly property alias listaCuenta: lista
    readonly property alias portapapeles: portapapeles

    function subtitulo(c: var): string {
        if (!c)
            return "";
        if (c.nombre === "id")
            return "No. empleado · obligatoria";
        const partes = [];
        if (raiz.obligatorias.indexOf(c.nombre) >= 0)
            partes.push("obligatoria");
        if (c.soloAd === true)
            partes.push("solo Ad");
        else if (c.editable === false)
            partes.push("solo lectura");
        return partes.join(" · ");
    }
    function columna(i: int): var {
        return i >= 0 && i < raiz.columnasHoja.length ? raiz.columnasHoja[i] : ({});
    }
    function anchoColumna(i: int): real {
        const puesto = raiz.anchos[i];
        if (puesto !== undefined)
            return Math.max(raiz.anchoMinimo, puesto);
        switch (raiz.columna(i).nombre) {
        case "id":
        case "nombre":
            return 150;
        case "foto":
            return 56;
        case "foto_tipo":
            return 76;
        case "rol":
            return 84;
        default:
            return 112;
        }
    }
    function anchoDeLasColumnas(): real {
        let suma = 0;
        for (let i = 0; i < raiz.columnasHoja.length; ++i)
            suma += raiz.anchoColumna(i);
        return suma;
    }
    // The directory by employee number, made once per read of the accounts:
    // three look-ups per row over the whole list grew with the square of the
    // people.
    readonly property var porId: {
        const mapa = new Map();
        if (raiz.cuentas) {
            for (const p of Array.from(raiz.cuentas.personas ?? []))
                mapa.set(String(p.id), p);
        }
        return mapa;
    }
    function personaDe(idTexto: string): var {
        if (idTexto === "")
            return null;
        return raiz.porId.get(idTexto) ?? null;
    }
    // Until the first read of the accounts comes, no row is said to lack one.
    readonly property bool leyendoCuentas: !!raiz.cuentas && raiz.cuentas.leyendo === true && raiz.porId.size === 0
    function textoCuenta(idTexto: string): string {
        const p = raiz.personaDe(idTexto);
        return p ? raiz.cuentas.textoCuenta(p) : raiz.leyendoCuentas ? "leyendo…" : "sin cuenta";
    }
    function conMantenimiento(idTexto: string): bool {
        const p = raiz.personaDe(idTexto);
        return !!p && p.mantenimiento === true;
    }
    function tieneCuenta(idTexto: string): bool {
        const p = raiz.personaDe(idTexto);
        return !!p && String(p.usuario ?? "") !== "";
    }
    // The id as its cell holds it: "12abc" or "1e3" in a row being typed is
    // no person, never person 12 or 1000.
    function elegir(idTexto: string): void {
        const id = Numeros.entero(idTexto, -Infinity, Infinity);
        if (id.estado !== "valido" || !raiz.estado)
            return;
        raiz.estado.personaId = id.valor;
    }
    function idDeFila(fila: int): string {
        return lista.idDe(fila);
    }
    function desdeSeleccion(indices: var): void {
        const lista = Array.from(indices ?? []);
        if (lista.length === 0)
            return;
        let f0 = lista[0].row, f1 = f0, c0 = lista[0].column, c1 = c0;
        for (const i of lista) {
            f0 = Math.min(f0, i.row);
            f1 = Math.max(f1, i.row);
            c0 = Math.min(c0, i.column);
            c1 = Math.max(c1, i.column);
        }
        raiz.anclaFila = f0;
        raiz.anclaColumna = c0;
        raiz.finFila = f1;
        raiz.finColumna = c1;
        raiz.forceActiveFocus();
    }
    function copiarRango(): void {
        if (!raiz.hayRango || !raiz.hoja || !raiz.hoja.puedeExportar)
            return;
        portapapeles.text = raiz.hoja.copiarRango(raiz.anclaFila, raiz.anclaColumna, raiz.finFila, raiz.finColumna);
        portapapeles.selectAll();
        portapapeles.copy();
        portapapeles.text = "";
    }
    // Whether every row and column in view has its cells.
    function tablaLlena(): bool {
        if (tabla.rows <= 0 || tabla.columns <= 0 || tabla.height <= 2 || tabla.width <= 0)
            return true;
        const ultimaFila = Math.min(tabla.rows, Math.ceil((tabla.contentY + tabla.height) / 30)) - 1;
        let ultimaColumna = -1;
        for (let x = 0; ultimaColumna + 1 < tabla.columns && x < tabla.contentX + tabla.width;)
            x += raiz.anchoColumna(++ultimaColumna);
        return tabla.bottomRow >= ultimaFila && tabla.rightColumn >= ultimaColumna;
    }
    function rellenar(): void {
        relleno.intentos = 0;
        relleno.huella = "";
        relleno.restart();
    }
    function agregar(): void {
        if (!raiz.hoja || raiz.hoja.soloLectura)
            return;
        raiz.hoja.agregarRenglon();
        tabla.forceLayout();
        tabla.contentY = Math.max(0, tabla.contentHeight - tabla.height);
    }

    color: Tema.fondo
    Component.onCompleted: {
        raiz.rellenar();
        aLaHoja.start();
    }

    // The sheet is read once the tab is up, in a turn of its own: the two
    // made in one turn held the window too long. A sheet already open is
    // left as it is. A QML Timer of 0 ms never fires in this Qt.
    Timer {
        id: aLaHoja
        interval: 1
        onTriggered: {
            if (raiz.hoja && raiz.hoja.tabla === "")
                raiz.hoja.abrir("scada.trabajador");
        }
    }

    Timer {
        id: masFilas
        interval: 1
        repeat: true
        running: raiz.filasPermitidas < lista.count && raiz.filasPermitidas * 30 < raiz.height - 202
        onTriggered: raiz.filasPermitidas += 10
    }

    // The table is made over the frames that follow the opening of the
    // section, and a size or rows that reached it while a frame was drawn
    // could stay unmade until the window was resized. While rows in view
    // lack their cells and the table has stopped making them, it is made to
    // lay them out, whatever the window does meanwhile.
    Timer {
        id: relleno

        property int intentos: 0
        property string huella: ""

        interval: 100
        repeat: true
        onTriggered: {
            if (raiz.tablaLlena() || ++relleno.intentos > 50) {
                relleno.stop();
                return;
            }
            const huella = tabla.bottomRow + "," + tabla.rightColumn;
            if (huella === relleno.huella)
                tabla.forceLayout();
            relleno.huella = huella;
        }
    }

    Shortcut {
        // qmllint disable unqualified
        sequences: [StandardKey.Copy]
        // qmllint enable unqualified
        enabled: raiz.visible && raiz.hayRango && !raiz.enEdicion && !!raiz.hoja && raiz.hoja.puedeExportar
        onActivated: raiz.copiarRango()
    }
    // The clipboard is reached through a text editor that is never shown.
    TextEdit {
        id: portapapeles
        visible: false
        textFormat: TextEdit.PlainText
    }
    // What the column grips see of the table.
    QtObject {
        id: vistaAnchos
        function columnWidth(c: int): real {
            return raiz.anchoColumna(c);
        }
        function setColumnWidth(c: int, w: real): void {
            const copia = Object.assign({}, raiz.anchos);
            copia[c] = w;
            raiz.anchos = copia;
        }
        function forceLayout(): void {
            tabla.forceLayout();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Tema.espacio3
        spacing: Tema.espacio2

        RowLayout {
            Layout.fillWidth: true
            spacing: Tema.espacio2

            Text {
                objectName: "chico_ayudaPersonas"
                Layout.fillWidth: true
                text: "Todos están aquí, operadores incluidos. Solo quienes entran a la Suite tienen cuenta."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            BotonExportar {
                visible: !!raiz.hoja && raiz.hoja.puedeExportar
                hoja: raiz.hoja
            }
        }

        GridLayout {
            columns: 3
            rowSpacing: 0
            columnSpacing: 0

            Item {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
            }
            // A view of its own that follows the table's sideways scroll: the
            // names at its edges are cut by scrolling, as the cells below are.
            Flickable {
                objectName: "encabezadoPersonas"
                Layout.preferredWidth: raiz.anchoTabla
                Layout.preferredHeight: 40
                interactive: false
                contentWidth: filaEncabezado.width
                contentHeight: 40
                contentX: tabla.contentX
                clip: true

                Row {
                    id: filaEncabezado
                    Repeater {
                        model: raiz.columnasHoja.length
                        delegate: Rectangle {
                            id: encabezado
                            required property int index
                            readonly property var datos: raiz.columna(encabezado.index)
                            width: raiz.anchoColumna(encabezado.index)
                            height: 40
                            color: Tema.panel2
                            border.width: Tema.borde
                            border.color: Tema.gris

                            Column {
                                x: 10
                                width: parent.width - 18
                                anchors.verticalCenter: parent.verticalCenter
                                Text {
                                    width: parent.width
                                    // Column names come from the base.
                                    text: encabezado.datos.nombre ?? ""
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Tema.textoFuerte
                                    font.family: Tema.letra
                                    font.pixelSize: Tema.tamAtajo
                                    font.bold: true
                                }
                                Text {
                                    objectName: "subEncabezado_" + (encabezado.datos.nombre ?? "")
                                    width: parent.width
                                    text: raiz.subtitulo(encabezado.datos)
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Tema.textoTenue
                                    font.family: Tema.letra
                                    font.pixelSize: Tema.tamLetraIcono
                                }
                            }
                            BordeColumna {
                                tabla: vistaAnchos
                                columna: encabezado.index
                                hoja: raiz.hoja
                                anchoMinimo: raiz.anchoMinimo
                            }
                        }
                    }
                }
            }
            Row {
                Rectangle {
                    width: raiz.anchoCuenta
                    height: 40
                    color: Tema.panel2
                    border.width: Tema.borde
                    border.color: Tema.gris
                    Text {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Cuenta"
                        textFormat: Text.PlainText
                        color: Tema.textoFuerte
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamAtajo
                        font.bold: true
                    }
                }
                Rectangle {
                    width: raiz.anchoMantenimiento
                    height: 40
                    color: Tema.panel2
                    border.width: Tema.borde
                    border.color: Tema.gris
                    Column {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        Text {
                            text: "Mantenimiento"
                            textFormat: Text.PlainText
                            color: Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamAtajo
                            font.bold: true
                        }
                        Text {
                            objectName: "subEncabezado_Mantenimiento"
                            text: "solo Ad"
                            textFormat: Text.PlainText
                            color: Tema.textoTenue
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamLetraIcono
                        }
                    }
                }
            }

            ListView {
                objectName: "numerosPersonas"
                Layout.preferredWidth: 40
                Layout.preferredHeight: raiz.altoTabla
                model: raiz.hoja
                interactive: false
                clip: true
                contentY: tabla.contentY
                delegate: Rectangle {
                    required property int index
                    width: 40
                    height: 30
                    color: Tema.panel2
                    border.width: Tema.borde
                    border.color: Tema.bordeSuave
                    Text {
                        anchors.fill: parent
                        anchors.rightMargin: Tema.espacio2
                        horizontalAlignment: Text.AlignRight
                        verticalAlignment: Text.AlignVCenter
                        text: String(parent.index + 1)
                        textFormat: Text.PlainText
                        color: Tema.textoTenue
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamAtajo
                    }
                }
            }
            TableView {
                id: tabla
                objectName: "tablaPersonas"
                Layout.preferredWidth: raiz.anchoTabla
                Layout.preferredHeight: raiz.altoTabla
                model: raiz.hoja
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // A tap would make a cell current and take the focus from an
                // open editor: taps and keys belong to the cells.
                pointerNavigationEnabled: false
                keyNavigationEnabled: false
                columnWidthProvider: c => raiz.anchoColumna(c)
                rowHeightProvider: () => 30
                ScrollBar.vertical: ScrollBar {}
                ScrollBar.horizontal: ScrollBar {}
                selectionModel: ItemSelectionModel {
                    id: seleccion
                    model: raiz.hoja
                    // qmllint disable type
                    onSelectionChanged: raiz.desdeSeleccion(seleccion.selectedIndexes)
                    // qmllint enable type
                }
                delegate: CeldaPersona {
                    pestana: raiz
                }
                onWidthChanged: raiz.rellenar()
                onHeightChanged: raiz.rellenar()
                onRowsChanged: raiz.rellenar()
            }
            ListView {
                id: lista
                objectName: "listaCuenta"
                Layout.preferredWidth: raiz.anchoCuenta + raiz.anchoMantenimiento
                Layout.preferredHeight: raiz.altoTabla
                model: raiz.hoja
                interactive: false
                clip: true
                contentY: tabla.contentY
                delegate: FilaCuentaPersona {
                    pestana: raiz
                }

                // The row's employee number, as text; empty for a new row.
                function idDe(fila: int): string {
                    if (!raiz.hoja || fila < 0 || fila >= raiz.hoja.rowCount())
                        return "";
                    const indice = raiz.hoja.index(fila, 0);
                    const valor = raiz.hoja.data(indice, ModeloHoja.RolValor);
                    if (valor !== undefined && valor !== null)
                        return String(valor);
                    const texto = raiz.hoja.data(indice, Qt.DisplayRole);
                    return texto !== undefined && texto !== null ? String(texto) : "";
                }
            }

            Item {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 30
            }
            Rectangle {
                objectName: "renglonNuevoPersona"
                Layout.columnSpan: 2
                Layout.preferredWidth: raiz.anchoTabla + raiz.anchoCuenta + raiz.anchoMantenimiento
                Layout.preferredHeight: 30
                visible: !!raiz.hoja && !raiz.hoja.soloLectura
                color: "transparent"
                border.width: Tema.borde
                border.color: Tema.bordeSuave
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: "Agregar persona"
                Accessible.onPressAction: raiz.agregar()
                Keys.onReturnPressed: raiz.agregar()
                Keys.onEnterPressed: raiz.agregar()
                Keys.onSpacePressed: raiz.agregar()

                TapHandler {
                    onTapped: raiz.agregar()
                }
                Text {
                    x: Tema.espacio2
                    anchors.verticalCenter: parent.verticalCenter
                    text: "+  Agregar persona…"
                    textFormat: Text.PlainText
                    color: Tema.acento
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamAtajo
                    font.italic: true
                }
                Rectangle {
                    anchors.fill: parent
                    visible: parent.activeFocus
                    color: "transparent"
                    border.width: Tema.aroFoco
                    border.color: Tema.cian
                }
            }
        }

        Item {
            Layout.fillHeight: true
        }
        Text {
            objectName: "mensajePersonas"
            Layout.fillWidth: true
            visible: !!raiz.hoja && raiz.hoja.mensaje !== ""
            // The base's reasons may quote what was typed.
            text: raiz.hoja ? raiz.hoja.mensaje : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: raiz.hoja && raiz.hoja.mensajeEsError ? Tema.ambar : Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        // The accounts beside the rows come from a read of their own: when it
        // failed, the account column may be old, and the tab says why even
        // with no person chosen.
        Text {
            objectName: "avisoCuentas"
            readonly property string aviso: raiz.cuentas ? String(raiz.cuentas.avisoLectura ?? "") : ""
            Layout.fillWidth: true
            visible: aviso !== "" && !(raiz.hoja && raiz.hoja.mensaje === aviso)
            text: aviso
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
    }

    SelectionRectangle {
        target: tabla
        // qmllint disable type
        selectionMode: SelectionRectangle.Drag
        // qmllint enable type
    }
}
