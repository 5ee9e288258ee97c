import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQml.Models
import QtQuick.Layouts
import QtQuick.Shapes
import UlmaveraSuite
import Ulmavera.Comun

// The cells reach the screen through its id, unbound: 6.4 refuses to let a
// cell's Loader make its editor from a bound component.
// qmllint disable unqualified

// The sheet of one table: its columns and rows over the sheet model, the
// chosen range, editing in place and the clipboard. Values are never checked
// here: every change goes through the model, whose message says what it
// refused. The screen lives only while the view is "hoja"; its range, menus
// and column widths start afresh each time.
Rectangle {
    id: pantalla
    objectName: "hojaContenido"

    required property EstadoEstructura estado
    // The session's, unless a test hands its own.
    property var hoja: Sesion.hoja
    property var estructura: Sesion.estructura
    property bool puedeCambiarEstructura: Sesion.puedeCambiarEstructura
    property string baseE: Sesion.baseE

    readonly property int anchoMinimo: 40
    property int columnaMenu: -1
    property int filaMenu: -1
    // The key of the row whose menu is open: a live refresh may slide the
    // rows under the menu, and the menu acts on the row that was clicked.
    property var claveMenu: undefined
    property int filaFoto: -1
    property int columnaFoto: -1

    // The range: the anchor is the cell clicked last without Shift, the end
    // the cell reached by Shift+click; the anchor row alone says whether a
    // range exists.
    property int anclaFila: -1
    property int anclaColumna: -1
    property int finFila: -1
    property int finColumna: -1
    property bool enEdicion: false
    // A cell editor has the keyboard focus: it keeps the copy and paste keys
    // for its own text. One left open on a refused text, without the focus,
    // leaves them to the sheet.
    property bool escribiendo: false
    readonly property bool hayRango: pantalla.anclaFila >= 0

    readonly property bool conHoja: pantalla.hayHoja()
    readonly property bool conCambios: pantalla.hayHoja() && pantalla.hoja.hayCambios === true
    readonly property bool soloLectura: !pantalla.hayHoja() || pantalla.hoja.soloLectura === true
    readonly property bool esTrabajador: pantalla.hayHoja() && pantalla.hoja.tabla === "scada.trabajador"
    readonly property int anchoNumeros: pantalla.esTrabajador ? 150 : 40
    readonly property bool hayFiltros: pantalla.hayHoja() && Object.keys(pantalla.hoja.filtros ?? {}).length > 0
    readonly property var entradaTabla: {
        const tablas = pantalla.estructura ? Array.from(pantalla.estructura.tablas ?? []) : [];
        const clave = pantalla.hayHoja() ? pantalla.hoja.tabla : "";
        return tablas.find(t => t.clave === clave) ?? null;
    }
    // Why no account changes this table here (the Suite's own, a base newer
    // than the Suite); empty otherwise.
    readonly property string motivo: pantalla.hayHoja() ? (pantalla.hoja.motivo ?? "") : ""
    readonly property bool puedeCambiar: pantalla.motivo === ""
                                         && (pantalla.puedeCambiarEstructura
                                             || (pantalla.entradaTabla !== null && pantalla.entradaTabla.propia === true))
    // The loaded rows, new ones included, as the model announces them.
    property int filas: 0

    // Every guard asks the sheet itself, never a property bound to it: while
    // the session hands over another sheet (or none), the bindings and
    // handlers that follow hoja run in no fixed order, and one on conHoja may
    // still answer for the sheet that was there before.
    function hayHoja(): bool {
        return pantalla.hoja !== null && pantalla.hoja !== undefined;
    }

    function contarFilas(): void {
        pantalla.filas = pantalla.hayHoja() ? pantalla.hoja.rowCount() : 0;
    }

    // Widths set by the header's grip; the view's width provider reads them.
    property var anchos: ({})
    // The widths columns start with where the usual one would cut their
    // values: a date and time is read whole, its time included.
    property var anchosIniciales: ({})
    // The table and its columns the widths and the range were made for.
    property string firmaColumnas: ""
    // A structure change committed while the structure dialog was open.
    property bool estructuraCambio: false
    property bool estructuraAbierta: false

    readonly property alias tabla: tablaHoja
    readonly property alias filtro: filtroColumna
    readonly property alias menuEncabezado: menuEncabezado
    readonly property alias menuRenglon: menuRenglon
    readonly property alias dialogoEstructura: dialogoEstructura
    readonly property alias dialogoColumna: dialogoColumna
    readonly property alias dialogoClave: dialogoClave
    readonly property alias preguntaCambios: preguntaCambios
    readonly property alias dialogoFoto: dialogoFoto
    readonly property alias portapapeles: portapapeles
    readonly property alias refresco: refrescoEnVivo

    // Every use of a column goes through here: a missing one has no name nor kind.
    function columna(i: int): var {
        if (!pantalla.hayHoja())
            return {};
        const lista = pantalla.hoja.columnas ?? [];
        return i >= 0 && i < lista.length ? lista[i] : {};
    }

    // What a column's values are shown as: a domain's are its base type's.
    function tipoValor(c: var): string {
        return c ? String(c.tipoValor ?? c.tipo ?? "") : "";
    }

    function tipoLegible(c: var): string {
        if (!c || c.tipo === undefined)
            return "";
        const etiquetas = { sino: "sí/no", fechahora: "fecha y hora" };
        return (etiquetas[c.tipo] ?? String(c.tipo)) + (c.pk ? " · llave" : "");
    }

    function rotuloDe(clave: string): string {
        const tablas = pantalla.estructura ? Array.from(pantalla.estructura.tablas ?? []) : [];
        const entrada = tablas.find(t => t.clave === clave);
        return entrada && entrada.rotulo ? entrada.rotulo : clave;
    }

    function filtrada(c: int): bool {
        return pantalla.hayHoja() && (pantalla.hoja.filtros ?? {})[String(c)] !== undefined;
    }

    function anchoColumna(c: int): real {
        const fijo = pantalla.anchos[c];
        if (fijo !== undefined)
            return Math.max(fijo, pantalla.anchoMinimo);
        const inicial = pantalla.anchosIniciales[c];
        if (inicial !== undefined)
            return inicial;
        return pantalla.tipoValor(pantalla.columna(c)) === "imagen" ? 70 : 120;
    }

    // The sheet's own fit (the widest of the name and the texts read) for
    // each date and time, in the letters its cells are drawn with.
    function medirIniciales(): void {
        const hoja = pantalla.hoja;
        const columnas = hoja ? Array.from(hoja.columnas ?? []) : [];
        const medidas = {};
        for (let i = 0; i < columnas.length; ++i) {
            if (pantalla.tipoValor(columnas[i]) !== "fechahora")
                continue;
            const familia = columnas[i].pk === true ? Tema.letraMono : Tema.letra;
            const ancho = hoja.anchoTexto(i, Qt.font({ family: familia, pixelSize: Tema.tamAtajo }));
            if (ancho > 120)
                medidas[i] = ancho;
        }
        pantalla.anchosIniciales = medidas;
    }

    function cifra(n: real): string {
        return Number(n).toLocaleString(Qt.locale("es_MX"), "f", 0);
    }

    readonly property string textoCuantos: {
        if (!pantalla.hayHoja())
            return "";
        const cargados = pantalla.hoja.cargados;
        const total = pantalla.hoja.total;
        return pantalla.hayFiltros ? pantalla.cifra(cargados) + " de " + pantalla.cifra(total) + " cargados"
                                   : "Mostrando los últimos " + cargados + " de " + total;
    }

    function elegir(f: int, c: int, extender: bool): void {
        if (extender && pantalla.hayRango) {
            pantalla.finFila = f;
            pantalla.finColumna = c;
        } else {
            pantalla.anclaFila = f;
            pantalla.anclaColumna = c;
            pantalla.finFila = f;
            pantalla.finColumna = c;
        }
        // An open editor loses the focus and stores its text.
        pantalla.forceActiveFocus();
    }

    function enRango(f: int, c: int): bool {
        return pantalla.hayRango
            && f >= Math.min(pantalla.anclaFila, pantalla.finFila) && f <= Math.max(pantalla.anclaFila, pantalla.finFila)
            && c >= Math.min(pantalla.anclaColumna, pantalla.finColumna)
            && c <= Math.max(pantalla.anclaColumna, pantalla.finColumna);
    }

    // A drag of two cells or more makes their bounding rectangle the range;
    // one cell is the tap's.
    function desdeSeleccion(): void {
        // qmllint disable type
        const indices = seleccion.selectedIndexes;
        // qmllint enable type
        if (indices.length < 2)
            return;
        let f0 = Infinity, c0 = Infinity, f1 = -1, c1 = -1;
        for (const i of indices) {
            f0 = Math.min(f0, i.row);
            c0 = Math.min(c0, i.column);
            f1 = Math.max(f1, i.row);
            c1 = Math.max(c1, i.column);
        }
        pantalla.anclaFila = f0;
        pantalla.anclaColumna = c0;
        pantalla.finFila = f1;
        pantalla.finColumna = c1;
        pantalla.forceActiveFocus();
    }

    // A table that may not be exported may not be copied either.
    function copiarRango(): void {
        if (!pantalla.hayRango || !pantalla.hayHoja() || !pantalla.hoja.puedeExportar)
            return;
        const texto = pantalla.hoja.copiarRango(pantalla.anclaFila, pantalla.anclaColumna,
                                                pantalla.finFila, pantalla.finColumna);
        if (texto === "")
            return;
        portapapeles.text = texto;
        portapapeles.selectAll();
        portapapeles.copy();
        portapapeles.text = "";
    }

    function pegar(): void {
        if (!pantalla.hayRango || !pantalla.hayHoja() || pantalla.hoja.soloLectura)
            return;
        portapapeles.text = "";
        portapapeles.paste();
        const texto = portapapeles.text;
        portapapeles.text = "";
        if (texto === "")
            return;
        pantalla.hoja.pegarTexto(Math.min(pantalla.anclaFila, pantalla.finFila),
                                 Math.min(pantalla.anclaColumna, pantalla.finColumna), texto);
    }

    // A collector's table gets rows while it is open: read it again, keep
    // the range on its anchor's row by key, and return to where the view was
    // once the rows, read apart from the window, are in.
    property var refrescoPendiente: null
    function refrescar(): void {
        if (!pantalla.hayHoja() || pantalla.hoja.hayCambios || pantalla.enEdicion
                || pantalla.hoja.rechazado.fila !== undefined)
            return;
        const clave = pantalla.hayRango ? pantalla.hoja.clavePrimaria(pantalla.anclaFila) : undefined;
        const y = tablaHoja.contentY;
        if (pantalla.hoja.recargar())
            pantalla.refrescoPendiente = { clave: clave, y: y };
    }
    function trasRefrescar(bien: bool): void {
        const refresco = pantalla.refrescoPendiente;
        pantalla.refrescoPendiente = null;
        if (!refresco || !bien || !pantalla.hayHoja())
            return;
        const clave = refresco.clave;
        const filas = pantalla.hoja.rowCount();
        if (pantalla.hayRango && clave !== undefined && clave !== null && clave !== "") {
            const nueva = pantalla.hoja.filaDeClave(clave);
            if (nueva >= 0) {
                const distancia = pantalla.finFila - pantalla.anclaFila;
                pantalla.anclaFila = nueva;
                pantalla.finFila = Math.max(0, Math.min(filas - 1, nueva + distancia));
            } else {
                pantalla.anclaFila = -1;
                pantalla.finFila = -1;
            }
        } else if (pantalla.anclaFila >= filas) {
            pantalla.anclaFila = -1;
            pantalla.finFila = -1;
        }
        tablaHoja.forceLayout();
        tablaHoja.contentY = Math.max(0, Math.min(refresco.y, tablaHoja.contentHeight - tablaHoja.height));
    }

    // The view's end in sight asks for the next page.
    function cargarSiAlFinal(): void {
        if (tablaHoja.atYEnd && pantalla.hayHoja() && pantalla.hoja.hayMas === true && pantalla.hoja.cargando !== true)
            pantalla.hoja.cargarMas();
    }

    function agregarRenglon(): void {
        if (!pantalla.hayHoja())
            return;
        pantalla.hoja.agregarRenglon();
        tablaHoja.forceLayout();
        const ultima = pantalla.hoja.rowCount() - 1;
        if (ultima >= 0)
            tablaHoja.positionViewAtRow(ultima, TableView.Contain);
    }

    // A committed structure change reads the table again: unsaved edits are
    // asked about before the dialog opens.
    function abrirEstructura(modo: string): void {
        if (!pantalla.hayHoja())
            return;
        const tabla = pantalla.hoja.tabla;
        const columna = pantalla.columna(pantalla.columnaMenu).nombre ?? "";
        preguntaCambios.conAviso(function () {
            pantalla.estructuraCambio = false;
            pantalla.estructuraAbierta = true;
            dialogoEstructura.abrir(modo, tabla, columna);
        });
    }

    function abrirAgregarColumna(): void {
        preguntaCambios.conAviso(function () {
            dialogoColumna.open();
        });
    }

    function abrirMenuRenglon(fila: int, item: Item, x: real, y: real): void {
        pantalla.filaMenu = fila;
        pantalla.claveMenu = pantalla.hayHoja() ? pantalla.hoja.clavePrimaria(fila) : undefined;
        menuRenglon.popup(item, x, y);
    }

    // The row the menu was opened on: where it was, while it still holds
    // that key, else wherever its key is now; -1 when it is gone. A row
    // without a key yet is new, and no refresh runs while one is pending.
    function filaDelMenu(): int {
        if (!pantalla.hayHoja())
            return -1;
        const clave = pantalla.claveMenu;
        if (clave === undefined || clave === null || clave === "")
            return pantalla.filaMenu;
        const ahi = pantalla.hoja.clavePrimaria(pantalla.filaMenu);
        if (ahi !== undefined && ahi !== null && String(ahi) === String(clave)
                && pantalla.filaMenu < pantalla.hoja.rowCount())
            return pantalla.filaMenu;
        return pantalla.hoja.filaDeClave(clave);
    }

    function quitarRenglonMenu(): void {
        const fila = pantalla.filaDelMenu();
        if (fila >= 0)
            pantalla.hoja.quitarRenglon(fila);
    }

    // Another table, or columns added, dropped or renamed: the widths and the
    // range were made for columns that are no longer where they were.
    function revisarColumnas(): void {
        const hoja = pantalla.hoja;
        const columnas = hoja ? Array.from(hoja.columnas ?? []) : [];
        const firma = hoja ? hoja.tabla + "\n" + columnas.map(c => c.nombre + ":" + c.tipo).join("\n") : "";
        if (firma === pantalla.firmaColumnas)
            return;
        pantalla.firmaColumnas = firma;
        pantalla.anchos = ({});
        pantalla.medirIniciales();
        pantalla.anclaFila = -1;
        pantalla.anclaColumna = -1;
        pantalla.finFila = -1;
        pantalla.finColumna = -1;
        pantalla.columnaMenu = -1;
        pantalla.filaMenu = -1;
        pantalla.claveMenu = undefined;
        // Unhooked first: 6.4's table view keeps a pointer to each view
        // synced to it, and would lay out one already destroyed.
        if (cargaEncabezado.item)
            (cargaEncabezado.item as HorizontalHeaderView).syncView = null;
        cargaEncabezado.active = false;
        cargaEncabezado.active = true;
        tablaHoja.forceLayout();
    }

    function abrirClave(fila: int): void {
        dialogoClave.abrir(fila);
    }

    color: Tema.fondo
    focus: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Tema.espacio3
        spacing: Tema.espacio2

        PestanasHoja {
            Layout.fillWidth: true
            hoja: pantalla.hoja
            rotuloTabla: pantalla.hayHoja() ? pantalla.rotuloDe(pantalla.hoja.tabla) : ""
            soloLectura: pantalla.hayHoja() && pantalla.hoja.soloLectura === true
            conCuantos: pantalla.hayHoja() && pantalla.hoja.total > pantalla.hoja.cargados && !pantalla.conCambios
            textoCuantos: pantalla.textoCuantos
            onVolver: pantalla.estado.vista = "nodos"
        }

        // Two columns without spacing: the row numbers and the data.
        Column {
            id: rejilla
            Layout.fillWidth: true
            Layout.preferredHeight: rejilla.implicitHeight

            readonly property real anchoDatos: rejilla.width - pantalla.anchoNumeros

            Row {
                Item {
                    width: pantalla.anchoNumeros
                    height: cargaEncabezado.height
                }
                // Made anew for each set of columns: 6.4's header view, over
                // a table already drawn that another table's reset replaces,
                // keeps the old table's cells beside the new ones.
                Loader {
                    id: cargaEncabezado
                    width: rejilla.anchoDatos
                    height: 40
                    sourceComponent: HorizontalHeaderView {
                        objectName: "encabezadoHoja"
                        syncView: tablaHoja
                        clip: true
                        delegate: EncabezadoHoja {
                            id: celdaEncabezado
                            // The table view gives the width; this is asked
                            // only before the new header has synced to it.
                            implicitWidth: pantalla.anchoMinimo
                            c: pantalla.columna(celdaEncabezado.column)
                            textoTipo: pantalla.tipoLegible(celdaEncabezado.c)
                            filtrado: pantalla.filtrada(celdaEncabezado.column)
                            ordenada: pantalla.hayHoja() && pantalla.hoja.ordenColumna === celdaEncabezado.column
                            tabla: tablaHoja
                            hoja: pantalla.hoja
                            anchoMinimo: pantalla.anchoMinimo
                            onPedirFiltro: filtroColumna.abrir(pantalla.hoja, celdaEncabezado.column, celdaEncabezado.c)
                            onPedirMenu: (x, y) => {
                                pantalla.columnaMenu = celdaEncabezado.column;
                                menuEncabezado.popup(celdaEncabezado, x, y);
                            }
                        }
                    }
                }
            }
            Row {
                VerticalHeaderView {
                    id: numeros
                    objectName: "numerosHoja"
                    width: pantalla.anchoNumeros
                    height: tablaHoja.height
                    syncView: tablaHoja
                    clip: true
                    delegate: NumeroHoja {
                        id: numero
                        // Asked again when the table or its rows are read anew.
                        capitan: pantalla.hayHoja() && pantalla.hoja.tabla === "scada.trabajador"
                                 && pantalla.hoja.hayCambios !== true && pantalla.hoja.total >= 0
                                 && pantalla.hoja.esCapitan(numero.row)
                        implicitWidth: pantalla.anchoNumeros
                        onPedirClave: pantalla.abrirClave(numero.row)
                    }
                }

                TableView {
                    id: tablaHoja
                    objectName: "tablaHoja"

                    // The explicit widths: 6.4's view keeps none of its own, so
                    // the grip writes this map and lays the view out again.
                    function setColumnWidth(c: int, w: real): void {
                        const copia = Object.assign({}, pantalla.anchos);
                        copia[c] = w;
                        pantalla.anchos = copia;
                    }

                    width: rejilla.anchoDatos
                    height: Math.max(2, Math.min(pantalla.filas * 30 + 2, pantalla.height - 170))
                    model: pantalla.hoja
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    // Dragging chooses cells; the wheel and the bars scroll.
                    interactive: false
                    keyNavigationEnabled: false
                    // A jump (the new row, a refresh) lands at once.
                    animate: false
                    pointerNavigationEnabled: false
                    columnWidthProvider: c => pantalla.anchoColumna(c)
                    rowHeightProvider: () => 30
                    selectionModel: ItemSelectionModel {
                        id: seleccion
                        model: pantalla.hoja
                        onSelectionChanged: pantalla.desdeSeleccion()
                    }
                    ScrollBar.vertical: ScrollBar {}
                    ScrollBar.horizontal: ScrollBar {}

                    onAtYEndChanged: pantalla.cargarSiAlFinal()
                    // Rows read anew under a view at their end (a save, an
                    // undo) leave it there: its end did not move.
                    onContentHeightChanged: pantalla.cargarSiAlFinal()
                    onColumnWidthProviderChanged: tablaHoja.forceLayout()

                    WheelHandler {
                        target: null
                        onWheel: evento => {
                            const paso = 90;
                            const dy = evento.angleDelta.y / 120 * paso;
                            const dx = evento.angleDelta.x / 120 * paso;
                            tablaHoja.contentY = Math.max(0, Math.min(tablaHoja.contentY - dy,
                                                                      tablaHoja.contentHeight - tablaHoja.height));
                            tablaHoja.contentX = Math.max(0, Math.min(tablaHoja.contentX - dx,
                                                                      tablaHoja.contentWidth - tablaHoja.width));
                        }
                    }

                    delegate: CeldaHoja {
                        id: celda

                        required property int row
                        required property int column
                        required property var model
                        readonly property string texto: celda.model.texto !== undefined ? String(celda.model.texto ?? "")
                                                      : celda.model.display !== undefined ? String(celda.model.display ?? "")
                                                      : ""
                        readonly property string imagen: celda.model.imagen !== undefined ? String(celda.model.imagen ?? "") : ""
                        readonly property var c: pantalla.columna(celda.column)
                        readonly property string tipoValor: pantalla.tipoValor(celda.c)
                        property bool cancelado: false

                        function editar(): void {
                            if (!celda.c.editable || pantalla.soloLectura)
                                return;
                            if (celda.c.tipo === "imagen") {
                                pantalla.filaFoto = celda.row;
                                pantalla.columnaFoto = celda.column;
                                dialogoFoto.open();
                                return;
                            }
                            celda.cancelado = false;
                            celda.editando = true;
                        }

                        objectName: "celda_" + celda.row + "_" + celda.column
                        implicitHeight: 30
                        pendiente: celda.model.pendiente === true
                        conError: celda.model.conError === true
                        elegida: pantalla.enRango(celda.row, celda.column)
                        mono: celda.tipoValor === "entero" || celda.tipoValor === "flotante" || celda.c.pk === true
                        onEditandoChanged: pantalla.enEdicion = celda.editando
                        TableView.onReused: celda.editando = false

                        Text {
                            anchors.fill: parent
                            anchors.leftMargin: Tema.espacio2
                            anchors.rightMargin: celda.conError ? 28 : 6
                            visible: !celda.editando && celda.tipoValor !== "imagen"
                            text: celda.texto
                            // Cell values come from the base.
                            textFormat: Text.PlainText
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            font.family: celda.familia
                            font.pixelSize: Tema.tamAtajo
                            color: celda.c.editable ? celda.colorTexto : Tema.textoTenue
                        }
                        Image {
                            // Only pictures the base holds, never a link to elsewhere.
                            readonly property bool valida: /^data:image\/(png|jpeg|webp);base64,/.test(celda.imagen)

                            anchors.centerIn: parent
                            width: 24
                            height: 24
                            visible: celda.tipoValor === "imagen" && valida
                            source: celda.tipoValor === "imagen" && valida ? celda.imagen : ""
                            asynchronous: true
                            sourceSize.width: 24
                            sourceSize.height: 24
                            fillMode: Image.PreserveAspectCrop
                        }
                        Loader {
                            anchors.fill: parent
                            active: celda.editando
                            sourceComponent: (celda.c.opciones ?? []).length > 0 ? editorLista : editorTexto
                        }

                        Component {
                            id: editorTexto
                            TextField {
                                id: campo
                                objectName: "editorTexto"
                                // No length of the editor's own decides what is stored:
                                // the default would cut a long text on leaving.
                                maximumLength: 2147483647
                                font.family: celda.familia
                                font.pixelSize: Tema.tamAtajo
                                Component.onCompleted: {
                                    campo.text = celda.texto;
                                    campo.forceActiveFocus();
                                    campo.selectAll();
                                }
                                Component.onDestruction: {
                                    pantalla.escribiendo = false;
                                    if (pantalla.hayHoja())
                                        pantalla.hoja.soltarRechazado(celda.row, celda.column);
                                }
                                // Stays open on a refusal: the model's message says why.
                                onAccepted: {
                                    if (pantalla.hoja.fijarDesdeEditor(celda.row, celda.column, campo.text))
                                        celda.editando = false;
                                }
                                Keys.onEscapePressed: {
                                    celda.cancelado = true;
                                    celda.editando = false;
                                }
                                // Leaving stores a changed text once. A text the model
                                // refuses stays here as typed, beside its message,
                                // until it is mended or Escape drops it: closing would
                                // lose what was typed. Meanwhile the sheet refuses to
                                // save and names this cell.
                                onActiveFocusChanged: {
                                    pantalla.escribiendo = campo.activeFocus;
                                    if (campo.activeFocus || !celda.editando)
                                        return;
                                    if (!celda.cancelado && campo.text !== celda.texto
                                            && !pantalla.hoja.fijarDesdeEditor(celda.row, celda.column, campo.text))
                                        return;
                                    celda.editando = false;
                                }
                                // A value the sheet took for this cell meanwhile (a
                                // paste) ends the refused text the editor kept.
                                Connections {
                                    target: pantalla.hoja
                                    ignoreUnknownSignals: true

                                    function onRechazadoChanged(): void {
                                        const r = pantalla.hoja.rechazado;
                                        if (!campo.activeFocus && (r.fila !== celda.row || r.columna !== celda.column))
                                            celda.editando = false;
                                    }
                                }
                            }
                        }
                        Component {
                            id: editorLista
                            ComboBox {
                                id: lista
                                objectName: "editorLista"

                                property bool elegido: false

                                font.pixelSize: Tema.tamAtajo
                                model: [""].concat(Array.from(celda.c.opciones ?? []).map(o => String(o.texto)))
                                onActiveFocusChanged: pantalla.escribiendo = lista.activeFocus
                                Component.onDestruction: pantalla.escribiendo = false
                                Component.onCompleted: {
                                    lista.currentIndex = Math.max(0, lista.model.indexOf(celda.texto));
                                    lista.forceActiveFocus();
                                    lista.popup.open();
                                }
                                onActivated: indice => {
                                    lista.elegido = true;
                                    // The empty entry stores NULL.
                                    pantalla.hoja.fijar(celda.row, celda.column, lista.model[indice]);
                                    celda.editando = false;
                                }
                                popup.onClosed: {
                                    if (!lista.elegido)
                                        celda.editando = false;
                                }
                            }
                        }

                        TapHandler {
                            id: toque
                            onTapped: pantalla.elegir(celda.row, celda.column,
                                                      (toque.point.modifiers & Qt.ShiftModifier) !== 0)
                            onDoubleTapped: celda.editar()
                        }
                        TapHandler {
                            id: toqueDerecho
                            acceptedButtons: Qt.RightButton
                            onTapped: pantalla.abrirMenuRenglon(celda.row, celda, toqueDerecho.point.position.x,
                                                                toqueDerecho.point.position.y)
                        }
                    }
                }

            }
            Row {
                Item {
                    width: pantalla.anchoNumeros
                    height: 30
                }
                RenglonNuevoHoja {
                    width: rejilla.anchoDatos
                    height: 30
                    visible: pantalla.hayHoja() && !pantalla.hoja.soloLectura
                    onAgregar: pantalla.agregarRenglon()
                }
            }
            Row {
                Item {
                    width: pantalla.anchoNumeros
                    height: cargando.visible ? 36 : 0
                }
                CargandoHoja {
                    id: cargando
                    width: rejilla.anchoDatos
                    visible: pantalla.hayHoja() && (pantalla.hoja.cargando === true || pantalla.hoja.hayMas === true)
                }
            }
        }

        Item {
            Layout.fillHeight: true
            Layout.fillWidth: true
        }

        Text {
            objectName: "mensajeHoja"
            Layout.fillWidth: true
            visible: text !== ""
            text: pantalla.hayHoja() ? pantalla.hoja.mensaje : ""
            // The base's own words may quote what someone typed.
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: pantalla.hayHoja() && pantalla.hoja.mensajeEsError ? Tema.ambar : Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
    }

    // The clipboard is reached through this hidden editor: plain text only.
    TextEdit {
        id: portapapeles
        objectName: "portapapeles"
        visible: false
        textFormat: TextEdit.PlainText
    }

    Shortcut {
        sequences: [StandardKey.Copy]
        context: Qt.WindowShortcut
        enabled: pantalla.visible && pantalla.hayRango && !pantalla.escribiendo && pantalla.hayHoja()
                 && pantalla.hoja.puedeExportar === true
        onActivated: pantalla.copiarRango()
    }
    Shortcut {
        sequences: [StandardKey.Paste]
        context: Qt.WindowShortcut
        enabled: pantalla.visible && pantalla.hayRango && !pantalla.escribiendo
        onActivated: pantalla.pegar()
    }

    // Dragging across cells selects them in the view's selection model; the
    // range follows from there.
    // On a view that does not flick it selects by dragging.
    SelectionRectangle {
        target: tablaHoja
    }

    Connections {
        target: pantalla.hoja
        ignoreUnknownSignals: true
        function onModelReset(): void {
            pantalla.contarFilas();
        }
        function onRowsInserted(): void {
            pantalla.contarFilas();
        }
        function onRowsRemoved(): void {
            pantalla.contarFilas();
        }
        function onTablaChanged(): void {
            pantalla.revisarColumnas();
        }
        function onLecturaTerminada(bien: bool): void {
            pantalla.trasRefrescar(bien);
        }
        // A page asked for while the save ran was not read.
        function onGuardarTerminado(): void {
            trasGuardar.restart();
        }
    }
    // Once the save's own reload has started, so its rows are counted.
    Timer {
        id: trasGuardar
        interval: 0
        onTriggered: pantalla.cargarSiAlFinal()
    }
    onHojaChanged: {
        pantalla.contarFilas();
        pantalla.revisarColumnas();
    }
    Component.onCompleted: {
        pantalla.contarFilas();
        pantalla.revisarColumnas();
    }

    Timer {
        id: refrescoEnVivo
        objectName: "refrescoEnVivo"
        interval: 5000
        repeat: true
        running: pantalla.visible && pantalla.hayHoja() && pantalla.hoja.enVivo === true
        onTriggered: pantalla.refrescar()
    }

    BordeBase {
        anchors.fill: parent
        z: 100
        base: pantalla.baseE
    }

    FiltroColumna {
        id: filtroColumna
        x: (pantalla.width - width) / 2
        y: 90
    }

    MenuEncabezadoHoja {
        id: menuEncabezado
        puedeCambiar: pantalla.puedeCambiar
        motivo: pantalla.motivo
        onPedirColumnaNueva: pantalla.abrirAgregarColumna()
        onPedirOrden: {
            if (pantalla.hayHoja())
                pantalla.hoja.ordenarPor(pantalla.columnaMenu);
        }
        onPedirEstructura: modo => pantalla.abrirEstructura(modo)
    }

    Menu {
        id: menuRenglon
        objectName: "menuRenglon"
        palette: Tema.paleta

        MenuItem {
            objectName: "menuQuitarRenglon"
            text: "Quitar renglón"
            enabled: pantalla.hayHoja() && !pantalla.hoja.soloLectura
            onTriggered: pantalla.quitarRenglonMenu()
        }
    }

    DialogoEstructura {
        id: dialogoEstructura
        tablas: pantalla.estructura ? pantalla.estructura.tablas : []
        // Only a committed change re-reads the table: a cancel keeps the
        // sheet and its unsaved edits as they were.
        onClosed: {
            pantalla.estructuraAbierta = false;
            if (pantalla.estructuraCambio && pantalla.hayHoja()) {
                pantalla.estructuraCambio = false;
                pantalla.hoja.abrir(pantalla.hoja.tabla);
            }
        }
    }
    Connections {
        target: dialogoEstructura.editor
        ignoreUnknownSignals: true
        function onEstructuraCambiada(): void {
            if (pantalla.estructuraAbierta)
                pantalla.estructuraCambio = true;
        }
    }

    DialogoColumna {
        id: dialogoColumna
        anchors.centerIn: parent
        hoja: pantalla.hoja
    }

    FileDialog {
        id: dialogoFoto
        objectName: "dialogoFoto"
        title: "Elegir foto"
        nameFilters: ["Fotos (*.jpg *.jpeg *.png)"]
        fileMode: FileDialog.OpenFile
        onAccepted: {
            if (pantalla.hayHoja())
                pantalla.hoja.fijarFoto(pantalla.filaFoto, pantalla.columnaFoto, dialogoFoto.selectedFile);
        }
    }

    DialogoClaveCapitan {
        id: dialogoClave
        hoja: pantalla.hoja
    }

    DialogoCambiosHoja {
        id: preguntaCambios
        hoja: pantalla.hoja
    }
}
