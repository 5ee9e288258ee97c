import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// One cell of the people sheet: shows the value, chooses its row's person on
// a tap and edits the value on a double tap.
Item {
    id: raiz

    required property int row
    required property int column
    required property var texto
    required property var display
    required property var pendiente
    required property var conError
    required property var imagen
    // The people tab: the sheet, the chosen person and the editor state.
    required property var pestana

    readonly property var columnaHoja: raiz.pestana.columna(raiz.column)
    readonly property bool esImagen: raiz.columnaHoja.tipo === "imagen"
    readonly property bool editable: raiz.columnaHoja.editable === true
    // Asked again when the row's pending state changes: a typed id moves it.
    readonly property string idTexto: raiz.pendiente === undefined ? "" : raiz.pestana.idDeFila(raiz.row)
    property bool editando: false
    property bool cancelado: false
    property real ultimoToque: 0
    readonly property alias celda: fondo

    function tocar(ahora: real): void {
        if (raiz.ultimoToque > 0 && ahora - raiz.ultimoToque <= Application.styleHints.mouseDoubleClickInterval) {
            raiz.ultimoToque = 0;
            raiz.abrirEditor();
        } else {
            raiz.ultimoToque = ahora;
            raiz.pestana.elegir(raiz.idTexto);
        }
    }

    function abrirEditor(): void {
        if (!raiz.editable || raiz.esImagen || !raiz.pestana.hoja || raiz.pestana.hoja.soloLectura)
            return;
        raiz.cancelado = false;
        raiz.editando = true;
        raiz.pestana.enEdicion = true;
    }

    function cerrarEditor(): void {
        raiz.editando = false;
        raiz.pestana.enEdicion = false;
    }

    implicitHeight: 30

    CeldaHoja {
        id: fondo
        objectName: "celda_" + raiz.row + "_" + raiz.column
        anchors.fill: parent
        editando: raiz.editando
        pendiente: raiz.pendiente === true
        conError: raiz.conError === true
        elegida: raiz.idTexto !== "" && raiz.idTexto === String(raiz.pestana.estado ? raiz.pestana.estado.personaId : "")
        mono: raiz.columnaHoja.tipo === "entero" || raiz.columnaHoja.tipo === "flotante" || raiz.columnaHoja.pk === true
    }
    Text {
        objectName: "textoCelda"
        anchors.fill: parent
        anchors.leftMargin: Tema.espacio2
        anchors.rightMargin: raiz.conError === true ? 28 : 6
        visible: !raiz.editando
        text: raiz.esImagen ? (raiz.imagen ? "foto" : "")
            : raiz.texto !== undefined && raiz.texto !== null ? String(raiz.texto)
            : raiz.display !== undefined && raiz.display !== null ? String(raiz.display) : ""
        // Whatever the directory holds, markup included.
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // A tinted cell (chosen, pending, failed) leaves textoTenue too faint
        // in the dark themes: read-only columns step up to texto there.
        color: raiz.editable ? fondo.colorTexto : fondo.estado === "normal" ? Tema.textoTenue : Tema.texto
        font.family: fondo.familia
        font.pixelSize: Tema.tamAtajo
    }
    // The selection's drag on the table keeps the tap recogniser from ever
    // counting a second tap, so the double tap is counted here by the clock.
    TapHandler {
        onTapped: raiz.tocar(Date.now())
    }
    Loader {
        anchors.fill: parent
        active: raiz.editando
        sourceComponent: TextField {
            id: editor
            objectName: "editorCelda"
            // The cell, through the loader.
            readonly property var celda: editor.parent ? editor.parent.parent : null
            font.pixelSize: Tema.tamAtajo
            Component.onCompleted: {
                editor.text = editor.celda.texto !== undefined && editor.celda.texto !== null
                              ? String(editor.celda.texto) : "";
                editor.forceActiveFocus();
                editor.selectAll();
            }
            Keys.onReturnPressed: editor.entregar()
            Keys.onEnterPressed: editor.entregar()
            Keys.onEscapePressed: {
                editor.celda.cancelado = true;
                editor.celda.cerrarEditor();
            }
            // A click on "Guardar" without Enter keeps what was typed.
            onActiveFocusChanged: {
                if (editor.activeFocus || !editor.celda.editando || editor.celda.cancelado)
                    return;
                if (editor.text !== (editor.celda.texto ?? ""))
                    editor.celda.pestana.hoja.fijar(editor.celda.row, editor.celda.column, editor.text);
                editor.celda.cerrarEditor();
            }

            // A refused value keeps the editor open.
            function entregar(): void {
                if (editor.celda.pestana.hoja.fijar(editor.celda.row, editor.celda.column, editor.text)) {
                    editor.celda.cancelado = true;
                    editor.celda.cerrarEditor();
                }
            }
        }
    }
}
