pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// One parameter of the chosen block: its label and the controls of its
// class. It sends values out (fijarEn) and never calls the model.
Column {
    id: control

    required property var def
    required property var valor
    required property string nodoId
    property var params: ({})
    property var columnas: []
    property var opcionesTabla: []
    property bool puedeEditar: true
    // A number typed in the field was refused when editing ended.
    property bool avisarNumero: false
    // Read only for a row edit that finishes after another block was chosen.
    property var modelo: null

    readonly property string idParam: ValoresTablero.texto(control.def ? control.def.id : undefined)
    readonly property string clase: control.def && ValoresTablero.texto(control.def.clase) !== "" ? String(control.def.clase)
                                                                                           : "texto"
    readonly property string textoValor: ValoresTablero.texto(control.valor)
    readonly property var opciones: ValoresTablero.aLista(control.def ? control.def.opciones : undefined).map(x => ValoresTablero.texto(x))
    readonly property var textos: ValoresTablero.aLista(control.def ? control.def.textos : undefined)
    readonly property var ayudas: ValoresTablero.aLista(control.def ? control.def.ayudas : undefined)
    readonly property string segun: ValoresTablero.texto(control.def ? control.def.segun : undefined)
    readonly property bool seUsa: {
        if (control.segun === "")
            return true;
        const v = ValoresTablero.texto(control.params ? control.params[control.segun] : undefined);
        return ValoresTablero.aLista(control.def ? control.def.cuando : undefined).some(c => ValoresTablero.texto(c) === v);
    }
    // A value no longer offered stays at the end, visible and chosen.
    readonly property var lista: {
        const base = control.clase === "columna" ? control.columnas.map(x => ValoresTablero.texto(x))
                   : control.clase === "opcion" ? control.opciones : [];
        return control.textoValor !== "" && base.indexOf(control.textoValor) < 0 ? base.concat([control.textoValor]) : base;
    }
    readonly property var elegidas: ValoresTablero.aLista(control.valor)
    // The rows of the two row classes, each with exactly its class's fields.
    readonly property var agregados: ValoresTablero.aLista(control.valor).map(e => ({
        columna: e && e.columna ? String(e.columna) : "",
        funcion: e && e.funcion ? String(e.funcion) : ""
    }))
    readonly property var condiciones: control.filasCondicion(control.valor)
    readonly property bool pideColumnas: control.clase === "columna" || control.clase === "columnas"
                                          || control.clase === "agregados" || control.clase === "condiciones"

    signal fijarEn(string id, var nuevo)

    function fijar(nuevo: var): void {
        control.fijarEn(control.nodoId, nuevo);
    }
    function textoDe(id: var): string {
        const i = control.opciones.indexOf(ValoresTablero.texto(id));
        if (i >= 0 && i < control.textos.length && ValoresTablero.texto(control.textos[i]) !== "")
            return ValoresTablero.texto(control.textos[i]);
        return ValoresTablero.texto(id);
    }
    function ayudaDe(id: var): string {
        const i = control.opciones.indexOf(ValoresTablero.texto(id));
        return i >= 0 && i < control.ayudas.length ? ValoresTablero.texto(control.ayudas[i]) : "";
    }
    function terminarCampo(id: string, escrito: string, mismo: bool): void {
        if (!mismo)
            campoParam.text = Qt.binding(() => control.textoValor);
        if (control.clase !== "numero") {
            if (!mismo || escrito !== control.textoValor)
                control.fijarEn(id, escrito);
            return;
        }
        if (escrito.trim() === "")
            return;
        // The one rule of typed numbers: "1,5" is 1.5; "1,000" (a
        // thousand or one), a lone sign and four hundred digits are
        // refused in words under the field and nothing is sent.
        const lectura = Numeros.decimal(escrito, -Infinity, Infinity);
        if (lectura.estado !== "valido") {
            control.avisarNumero = mismo;
            return;
        }
        control.avisarNumero = false;
        if (mismo && escrito === control.textoValor)
            return;
        control.fijarEn(id, lectura.valor);
    }
    function filasCondicion(v: var): var {
        // A value of another type than text stays as the document holds it.
        return ValoresTablero.aLista(v).map(e => ({
            columna: e ? ValoresTablero.texto(e.columna) : "",
            op: e ? ValoresTablero.texto(e.op) : "",
            valor: e && e.valor !== undefined && e.valor !== null ? e.valor : ""
        }));
    }
    function columnasFila(columna: string): var {
        const base = control.columnas.map(x => ValoresTablero.texto(x));
        return columna !== "" && base.indexOf(columna) < 0 ? base.concat([columna]) : base;
    }
    function cambiarAgregado(i: int, clave: string, nuevo: var): void {
        if (i < 0 || i >= control.agregados.length)
            return;
        const copia = control.agregados.map(r => ({ columna: r.columna, funcion: r.funcion }));
        copia[i][clave] = nuevo;
        control.fijar(copia);
    }
    function cambiarCondicion(i: int, clave: string, nuevo: var): void {
        control.cambiarCondicionEn(control.nodoId, i, clave, nuevo);
    }
    // The block may no longer be the one shown: its rows are read from
    // the model, so that the edit lands in the rows it was typed for.
    function cambiarCondicionEn(id: string, i: int, clave: string, nuevo: var): void {
        let base = control.condiciones;
        if (id !== control.nodoId) {
            const n = control.modelo ? control.modelo.nodo(id) : null;
            base = control.filasCondicion(n && n.params ? n.params[control.idParam] : undefined);
        }
        if (i < 0 || i >= base.length)
            return;
        const copia = base.map(r => ({ columna: r.columna, op: r.op, valor: r.valor }));
        copia[i][clave] = nuevo;
        control.fijarEn(id, copia);
    }
    // The rows of the block a condition value was typed for, which may no
    // longer be the block shown.
    function condicionesDe(id: string): var {
        if (id === control.nodoId)
            return control.condiciones;
        const n = control.modelo ? control.modelo.nodo(id) : null;
        return control.filasCondicion(n && n.params ? n.params[control.idParam] : undefined);
    }
    // A value compared with a number column is read by the one rule of typed
    // numbers and stored with a point ("2,5" as "2.5"), so that the saved
    // document means what was typed; "2,125" is refused. Other values, and
    // an empty one, are stored as typed.
    function valorCondicion(id: string, fila: var, escrito: string): var {
        const n = control.modelo ? control.modelo.nodo(id) : null;
        const tipos = n && n.tiposEntrada ? n.tiposEntrada : ({});
        const compara = ["=", "≠", ">", "≥", "<", "≤"].indexOf(fila ? fila.op : "") >= 0;
        if (!fila || !compara || tipos[fila.columna] !== "numero")
            return { estado: "valido", texto: escrito };
        const lectura = Numeros.decimal(escrito, -Infinity, Infinity);
        return lectura.estado === "vacio" ? { estado: "valido", texto: escrito } : lectura;
    }
    // Answers the refusal to show under the field, or "".
    function terminarValor(campo: var, id: string, escrito: string, mismo: bool): string {
        const fila = campo.indiceTerminado;
        const lectura = control.valorCondicion(id, control.condicionesDe(id)[fila], escrito);
        // The field shows the stored value again, also when the one typed was
        // stored in another form ("2.5" for "2,5").
        if (!mismo || (lectura.estado === "valido" && lectura.texto !== escrito))
            campo.text = Qt.binding(() => ValoresTablero.texto(control.condiciones[campo.indice] ? control.condiciones[campo.indice].valor
                                                                                                : ""));
        if (lectura.estado !== "valido")
            return mismo ? lectura.mensaje : "";
        const mostrada = control.condiciones[fila];
        if (!mismo || lectura.texto !== (mostrada ? ValoresTablero.texto(mostrada.valor) : ""))
            control.cambiarCondicionEn(id, fila, "valor", lectura.texto);
        return "";
    }
    function indiceTabla(entradas: var): int {
        if (control.textoValor === "")
            return -1;
        return entradas.findIndex(e => !e.cabecera && e.valor === control.textoValor);
    }
    function entradasTabla(): var {
        const base = ValoresTablero.aLista(control.opcionesTabla);
        if (control.textoValor === "" || base.some(e => e && !e.cabecera && e.valor === control.textoValor))
            return base;
        return base.concat([{ texto: control.textoValor, valor: control.textoValor, cabecera: false }]);
    }

    visible: control.clase !== "formatos" && control.seUsa
    spacing: 4

    RegularExpressionValidator {
        id: soloNumero
        regularExpression: /^-?[0-9]*([.,][0-9]*)?$/
    }
    // Set when editing ends on a refused number, cleared by the next key.
    Connections {
        target: campoParam
        function onTextEdited(): void {
            control.avisarNumero = false;
        }
    }

    Text {
        width: control.width
        wrapMode: Text.WordWrap
        text: ValoresTablero.texto(control.def ? control.def.nombre : undefined)
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    CampoDelBloque {
        id: campoParam
        readonly property bool sirve: control.clase === "texto" || control.clase === "numero"

        objectName: campoParam.sirve ? "campoParam_" + control.idParam : ""
        visible: campoParam.sirve
        width: control.width
        nodoId: control.nodoId
        enabled: control.puedeEditar
        text: control.textoValor
        validator: control.clase === "numero" ? soloNumero : null
        inputMethodHints: control.clase === "numero" ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        error: control.avisarNumero
        Accessible.name: ValoresTablero.texto(control.def ? control.def.nombre : undefined)
        onTerminado: (id, escrito, mismo) => control.terminarCampo(id, escrito, mismo)
    }
    MensajeError {
        objectName: campoParam.sirve ? "avisoParam_" + control.idParam : ""
        width: control.width
        texto: control.avisarNumero ? Numeros.decimal(campoParam.text, -Infinity, Infinity).mensaje : ""
    }

    ComboTablaParam {
        parametro: control
    }

    ComboBox {
        id: comboLista
        readonly property bool sirve: control.clase === "columna" || control.clase === "opcion"

        objectName: comboLista.sirve ? "comboParam_" + control.idParam : ""
        visible: comboLista.sirve
        width: control.width
        enabled: control.puedeEditar
        model: control.clase === "opcion" ? control.lista.map(x => control.textoDe(x)) : control.lista
        currentIndex: control.lista.indexOf(control.textoValor)
        displayText: control.textoValor === "" ? "Elegir…"
                   : control.clase === "opcion" ? control.textoDe(control.textoValor) : control.textoValor
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        Accessible.name: ValoresTablero.texto(control.def ? control.def.nombre : undefined)
        onActivated: (k) => {
            comboLista.currentIndex = Qt.binding(() => control.lista.indexOf(control.textoValor));
            if (k >= 0 && k < control.lista.length)
                control.fijar(control.lista[k]);
        }
    }
    Text {
        objectName: "ayudaOpcion_" + control.idParam
        width: control.width
        visible: control.clase === "opcion" && text !== ""
        wrapMode: Text.WordWrap
        text: control.clase === "opcion" ? control.ayudaDe(control.textoValor) : ""
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    Repeater {
        model: control.clase === "columnas" ? control.columnas : []

        CheckBox {
            id: casilla

            required property var modelData
            readonly property string nombre: ValoresTablero.texto(casilla.modelData)
            readonly property bool elegida: control.elegidas.some(x => ValoresTablero.texto(x) === casilla.nombre)

            objectName: "columna_" + control.idParam + "_" + casilla.nombre
            width: control.width
            enabled: control.puedeEditar
            text: casilla.nombre
            checked: casilla.elegida
            onToggled: {
                const antes = casilla.elegida;
                casilla.checked = Qt.binding(() => casilla.elegida);
                control.fijar(antes ? control.elegidas.filter(x => ValoresTablero.texto(x) !== casilla.nombre)
                                    : control.elegidas.concat([casilla.nombre]));
            }
        }
    }

    FilasAgregados {
        parametro: control
    }
    FilasCondiciones {
        parametro: control
    }

    Text {
        objectName: "pistaColumnas_" + control.idParam
        width: control.width
        visible: control.pideColumnas && control.columnas.length === 0
        wrapMode: Text.WordWrap
        text: "Conecta una tabla a este bloque para elegir sus columnas."
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
}
