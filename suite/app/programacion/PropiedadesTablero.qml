pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The panel at the right of the canvas. Without a chosen block it explains
// the canvas; with one it shows and edits that block. It keeps no dashboard
// data: every change is one call of the model, whose answer comes back
// through the block item's roles.
Rectangle {
    id: panel
    objectName: "propiedadesTablero"

    property var modelo: null
    property var editor: null
    property var bloque: null

    readonly property string nodoId: panel.bloque ? panel.texto(panel.bloque.nodoId) : ""
    readonly property bool puedeEditar: panel.modelo !== null && panel.modelo !== undefined
                                        && panel.modelo.editable !== false
    readonly property var catalogo: panel.modelo ? panel.aLista(panel.modelo.catalogo) : []
    readonly property string nombreTipo: {
        if (!panel.bloque)
            return "";
        const tipo = panel.texto(panel.bloque.tipo);
        const entrada = panel.catalogo.find(e => e && panel.texto(e.id) === tipo);
        return entrada ? panel.texto(entrada.nombre) : tipo;
    }
    // Read again with every change of the block's parameters.
    readonly property var defs: {
        if (!panel.bloque || !panel.modelo)
            return [];
        panel.bloque.params;
        const n = panel.modelo.nodo(panel.nodoId);
        return n ? panel.aLista(n.paramDefs) : [];
    }
    readonly property var opcionesTabla: {
        const tablas = panel.modelo ? panel.aLista(panel.modelo.tablas) : [];
        const deEstacion = [], otras = [];
        for (const t of tablas) {
            if (!t)
                continue;
            if (panel.texto(t.estacion) !== "")
                deEstacion.push(t);
            else
                otras.push(t);
        }
        const sola = t => ({ texto: panel.texto(t.nombre), valor: panel.texto(t.nombre), cabecera: false });
        if (deEstacion.length === 0)
            return otras.map(sola);
        const lista = [{ texto: "Estaciones", valor: "", cabecera: true }];
        for (const t of deEstacion)
            lista.push({ texto: panel.texto(t.estacion) + " · " + panel.texto(t.nombre), valor: panel.texto(t.nombre),
                         cabecera: false });
        if (otras.length > 0) {
            lista.push({ texto: "Otras tablas", valor: "", cabecera: true });
            for (const t of otras)
                lista.push(sola(t));
        }
        return lista;
    }
    readonly property var lineas: panel.modelo ? panel.aLista(panel.modelo.cables) : []
    // Every column output of each block whose table reaches this one, once,
    // whichever of its outputs the line leaves from.
    readonly property var columnas: {
        const e = panel.editor;
        if (!panel.bloque || !e)
            return [];
        e.versionBloques;
        const lista = [];
        for (const c of panel.lineas) {
            if (!c || panel.texto(c.a) !== panel.nodoId || c.tipo !== "tabla")
                continue;
            const fuente = e.bloques[panel.texto(c.de)];
            if (!fuente)
                continue;
            for (const pin of panel.aLista(fuente.listaSalidas)) {
                const id = pin ? panel.texto(pin.id) : "";
                if (id.startsWith("col:") && lista.indexOf(id.substring(4)) < 0)
                    lista.push(id.substring(4));
            }
        }
        return lista;
    }
    readonly property string formula: panel.bloque && panel.bloque.vista ? panel.texto(panel.bloque.vista.formula) : ""
    readonly property var entradas: panel.bloque ? panel.aLista(panel.bloque.listaEntradas) : []

    function texto(x: var): string {
        return x === undefined || x === null ? "" : String(x);
    }
    // Lists reach the panel as script arrays, lists from the model or QML
    // lists: one plain array for all of them, and none from anything else.
    function aLista(v: var): var {
        if (v === undefined || v === null || typeof v === "string" || typeof v.length !== "number")
            return [];
        const r = [];
        for (let i = 0; i < v.length; ++i)
            r.push(v[i]);
        return r;
    }
    function lineasHacia(pin: string): var {
        return panel.lineas.filter(c => c && panel.texto(c.a) === panel.nodoId && panel.texto(c.pinA) === pin);
    }
    function textoConexiones(pin: var): string {
        const nombre = pin ? panel.texto(pin.nombre) : "";
        const e = panel.editor;
        if (e)
            e.versionBloques;
        const partes = panel.lineasHacia(pin ? panel.texto(pin.id) : "").map(c => {
            const fuente = e ? e.bloques[panel.texto(c.de)] : undefined;
            if (!fuente)
                return panel.texto(c.de) + " → " + panel.texto(c.pinDe);
            const salida = panel.aLista(fuente.listaSalidas).find(s => s && panel.texto(s.id) === panel.texto(c.pinDe));
            return panel.texto(fuente.titulo) + " → " + (salida ? panel.texto(salida.nombre) : panel.texto(c.pinDe));
        });
        return partes.length === 0 ? nombre + ": sin conectar" : nombre + ": " + partes.join(", ");
    }
    function terminarTitulo(id: string, escrito: string, mismo: bool): void {
        if (!mismo)
            campoTitulo.text = Qt.binding(() => panel.bloque ? panel.texto(panel.bloque.titulo) : "");
        const t = escrito.trim();
        if (t !== "" && panel.puedeEditar && (!mismo || t !== (panel.bloque ? panel.texto(panel.bloque.titulo) : "")))
            panel.modelo.renombrar(id, t);
    }
    function fijarParam(id: string, clave: string, nuevo: var): void {
        if (panel.puedeEditar)
            panel.modelo.fijarParam(id, clave, nuevo);
    }

    implicitWidth: Tema.anchoOpciones
    color: Tema.panel

    Flickable {
        anchors.fill: parent
        anchors.margins: 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: columna.implicitHeight

        Column {
            id: columna
            width: parent.width
            spacing: 12

            Column {
                objectName: "ayudaPropiedades"
                width: columna.width
                visible: panel.bloque === null
                spacing: 12

                Text {
                    width: columna.width
                    wrapMode: Text.WordWrap
                    text: "Cómo se usa"
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTitulo3
                    font.bold: true
                }
                Ayuda {
                    width: columna.width
                    text: "Elige un bloque para ver y cambiar sus opciones aquí."
                }
                Ayuda {
                    width: columna.width
                    text: "Conectar: arrastra desde un punto de la derecha hasta una entrada de otro bloque. Se iluminan las entradas que aceptan la línea."
                }
                Ayuda {
                    width: columna.width
                    text: "Quitar una línea: arrástrala desde su entrada y suéltala en un espacio vacío, o usa el botón derecho."
                }
                Ayuda {
                    width: columna.width
                    text: "Mover el lienzo: arrastra con el botón derecho o el central. La rueda acerca y aleja."
                }
                Ayuda {
                    width: columna.width
                    text: "Borrar: elige el bloque y presiona Supr."
                }
                Text {
                    width: columna.width
                    topPadding: 8
                    wrapMode: Text.WordWrap
                    text: "Qué lleva cada línea"
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                    font.bold: true
                }
                Leyenda {
                    punto: panel.editor ? panel.editor.colorTabla : Tema.cian
                    texto: "Una tabla"
                }
                Leyenda {
                    punto: panel.editor ? panel.editor.colorColumna : Tema.violeta
                    texto: "Una columna"
                }
                Leyenda {
                    punto: panel.editor ? panel.editor.colorValor : Tema.ambar
                    texto: "Un valor o un número"
                }
                Leyenda {
                    punto: panel.editor ? panel.editor.colorFlujo : Tema.verde
                    texto: "Flujo del VSM"
                }
            }

            Column {
                objectName: "bloquePropiedades"
                width: columna.width
                visible: panel.bloque !== null
                spacing: 12

                Text {
                    objectName: "tipoBloqueElegido"
                    width: columna.width
                    wrapMode: Text.WordWrap
                    text: panel.nombreTipo
                    textFormat: Text.PlainText
                    color: Tema.colorCategoria(panel.bloque ? panel.texto(panel.bloque.categoria) : "")
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                    font.bold: true
                }
                Column {
                    width: columna.width
                    spacing: 4

                    Text {
                        width: columna.width
                        wrapMode: Text.WordWrap
                        text: panel.bloque && panel.bloque.esMarco === true ? "Nombre de la página" : "Título"
                        color: Tema.textoTenue
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamMinimo
                    }
                    CampoDelBloque {
                        id: campoTitulo
                        objectName: "campoTituloBloque"
                        width: columna.width
                        nodoId: panel.nodoId
                        enabled: panel.puedeEditar
                        text: panel.bloque ? panel.texto(panel.bloque.titulo) : ""
                        Accessible.name: "Título del bloque"
                        onTerminado: (id, escrito, mismo) => panel.terminarTitulo(id, escrito, mismo)
                    }
                }
                Text {
                    objectName: "formulaKanban"
                    width: columna.width
                    visible: panel.formula !== ""
                    wrapMode: Text.WordWrap
                    text: panel.formula
                    textFormat: Text.PlainText
                    color: Tema.verde
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTitulo3
                    font.bold: true
                }
                Text {
                    objectName: "errorBloqueElegido"
                    width: columna.width
                    visible: text !== ""
                    wrapMode: Text.WordWrap
                    text: panel.bloque ? panel.texto(panel.bloque.error) : ""
                    textFormat: Text.PlainText
                    color: Tema.ambar
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
                Ayuda {
                    width: columna.width
                    visible: panel.bloque !== null && panel.bloque.esMarco === true
                    text: "Cada marco es una página de Dashboards. Al moverlo, se mueven con él las gráficas que tiene dentro."
                }

                Repeater {
                    model: panel.defs.length

                    ControlParametro {
                        id: parametro

                        required property int index
                        readonly property var definicion: panel.defs[parametro.index] ?? { id: "", nombre: "", clase: "texto" }

                        objectName: "param_" + panel.texto(parametro.definicion.id)
                        width: columna.width
                        def: parametro.definicion
                        valor: panel.bloque && panel.bloque.params ? panel.bloque.params[panel.texto(parametro.definicion.id)]
                                                                   : undefined
                        params: panel.bloque && panel.bloque.params ? panel.bloque.params : ({})
                        nodoId: panel.nodoId
                        columnas: panel.columnas
                        opcionesTabla: panel.opcionesTabla
                        puedeEditar: panel.puedeEditar
                        modelo: panel.modelo
                        onFijarEn: (id, nuevo) => panel.fijarParam(id, panel.texto(parametro.definicion.id), nuevo)
                    }
                }

                Text {
                    width: columna.width
                    topPadding: 8
                    visible: panel.entradas.length > 0
                    text: "Entradas"
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                    font.bold: true
                }
                Repeater {
                    model: panel.entradas

                    Item {
                        id: entrada

                        required property var modelData
                        readonly property string pinId: panel.texto(entrada.modelData ? entrada.modelData.id : undefined)
                        readonly property bool conectada: panel.lineasHacia(entrada.pinId).length > 0

                        width: columna.width
                        height: Math.max(conexion.implicitHeight, quitar.visible ? quitar.height : 0)

                        Text {
                            id: conexion
                            objectName: "conexionEntrada_" + entrada.pinId
                            anchors.verticalCenter: parent.verticalCenter
                            width: entrada.width - (quitar.visible ? quitar.width + 8 : 0)
                            wrapMode: Text.WordWrap
                            text: panel.textoConexiones(entrada.modelData)
                            textFormat: Text.PlainText
                            color: entrada.conectada ? Tema.texto : Tema.textoTenue
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamMinimo
                        }
                        BotonHerramienta {
                            id: quitar
                            objectName: "botonQuitarLinea_" + entrada.pinId
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            visible: entrada.conectada
                            enabled: panel.puedeEditar
                            text: "Quitar"
                            Accessible.name: "Quitar las líneas de " + panel.texto(entrada.modelData ? entrada.modelData.nombre : undefined)
                            onClicked: {
                                if (panel.puedeEditar)
                                    panel.modelo.desconectar(panel.nodoId, entrada.pinId);
                            }
                        }
                    }
                }

                BotonHerramienta {
                    objectName: "botonBorrarBloque"
                    width: columna.width
                    tipo: "peligro"
                    text: "Borrar bloque"
                    enabled: panel.puedeEditar
                    onClicked: {
                        if (panel.puedeEditar)
                            panel.modelo.borrar(panel.nodoId);
                    }
                }
            }
        }
    }

    component Ayuda: Text {
        wrapMode: Text.WordWrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    component Leyenda: Row {
        id: leyenda

        required property color punto
        required property string texto

        spacing: 12

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: Tema.radio
            color: leyenda.punto
        }
        Text {
            text: leyenda.texto
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }

    // A field that remembers, from its first typed key to its finish, which
    // block (and which row) the typing was for: a choice of another block
    // while it keeps the focus must not send the text to the new one.
    component CampoDelBloque: CampoUlmavera {
        id: campo

        required property string nodoId
        property string idEscrito: ""
        property string textoEscrito: ""
        property int indice: -1
        property int indiceEscrito: -1
        property int indiceTerminado: -1

        signal terminado(string id, string texto, bool mismo)

        implicitHeight: 52
        font.pixelSize: Tema.tamMinimo

        onTextEdited: {
            if (campo.idEscrito === "") {
                campo.idEscrito = campo.nodoId;
                campo.indiceEscrito = campo.indice;
            }
            campo.textoEscrito = campo.text;
        }
        onEditingFinished: {
            const escrito = campo.idEscrito !== "";
            const id = escrito ? campo.idEscrito : campo.nodoId;
            const hecho = escrito ? campo.textoEscrito : campo.text;
            campo.indiceTerminado = escrito ? campo.indiceEscrito : campo.indice;
            campo.idEscrito = "";
            campo.textoEscrito = "";
            campo.indiceEscrito = -1;
            if (id !== "")
                campo.terminado(id, hecho, id === campo.nodoId);
        }
    }

    // One parameter of the chosen block: its label and the controls of its
    // class. It sends values out (fijarEn) and never calls the model.
    component ControlParametro: Column {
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

        readonly property string idParam: control.texto(control.def ? control.def.id : undefined)
        readonly property string clase: control.def && control.texto(control.def.clase) !== "" ? String(control.def.clase)
                                                                                               : "texto"
        readonly property string textoValor: control.texto(control.valor)
        readonly property var opciones: control.aLista(control.def ? control.def.opciones : undefined).map(x => control.texto(x))
        readonly property var textos: control.aLista(control.def ? control.def.textos : undefined)
        readonly property var ayudas: control.aLista(control.def ? control.def.ayudas : undefined)
        readonly property string segun: control.texto(control.def ? control.def.segun : undefined)
        readonly property bool seUsa: {
            if (control.segun === "")
                return true;
            const v = control.texto(control.params ? control.params[control.segun] : undefined);
            return control.aLista(control.def ? control.def.cuando : undefined).some(c => control.texto(c) === v);
        }
        // A value no longer offered stays at the end, visible and chosen.
        readonly property var lista: {
            const base = control.clase === "columna" ? control.columnas.map(x => control.texto(x))
                       : control.clase === "opcion" ? control.opciones : [];
            return control.textoValor !== "" && base.indexOf(control.textoValor) < 0 ? base.concat([control.textoValor]) : base;
        }
        readonly property var elegidas: control.aLista(control.valor)
        // The rows of the two row classes, each with exactly its class's fields.
        readonly property var agregados: control.aLista(control.valor).map(e => ({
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
        function texto(x: var): string {
            return x === undefined || x === null ? "" : String(x);
        }
        function aLista(v: var): var {
            if (v === undefined || v === null || typeof v === "string" || typeof v.length !== "number")
                return [];
            const r = [];
            for (let i = 0; i < v.length; ++i)
                r.push(v[i]);
            return r;
        }
        function textoDe(id: var): string {
            const i = control.opciones.indexOf(control.texto(id));
            if (i >= 0 && i < control.textos.length && control.texto(control.textos[i]) !== "")
                return control.texto(control.textos[i]);
            return control.texto(id);
        }
        function ayudaDe(id: var): string {
            const i = control.opciones.indexOf(control.texto(id));
            return i >= 0 && i < control.ayudas.length ? control.texto(control.ayudas[i]) : "";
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
            return control.aLista(v).map(e => ({
                columna: e ? control.texto(e.columna) : "",
                op: e ? control.texto(e.op) : "",
                valor: e && e.valor !== undefined && e.valor !== null ? e.valor : ""
            }));
        }
        function columnasFila(columna: string): var {
            const base = control.columnas.map(x => control.texto(x));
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
        function terminarValor(campo: var, id: string, escrito: string, mismo: bool): void {
            const fila = campo.indiceTerminado;
            if (!mismo)
                campo.text = Qt.binding(() => control.texto(control.condiciones[campo.indice] ? control.condiciones[campo.indice].valor
                                                                                                : ""));
            const mostrada = control.condiciones[fila];
            if (!mismo || escrito !== (mostrada ? control.texto(mostrada.valor) : ""))
                control.cambiarCondicionEn(id, fila, "valor", escrito);
        }
        function indiceTabla(entradas: var): int {
            if (control.textoValor === "")
                return -1;
            return entradas.findIndex(e => !e.cabecera && e.valor === control.textoValor);
        }
        function entradasTabla(): var {
            const base = control.aLista(control.opcionesTabla);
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
            text: control.texto(control.def ? control.def.nombre : undefined)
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
            Accessible.name: control.texto(control.def ? control.def.nombre : undefined)
            onTerminado: (id, escrito, mismo) => control.terminarCampo(id, escrito, mismo)
        }
        MensajeError {
            objectName: campoParam.sirve ? "avisoParam_" + control.idParam : ""
            width: control.width
            texto: control.avisarNumero ? Numeros.decimal(campoParam.text, -Infinity, Infinity).mensaje : ""
        }

        ComboBox {
            id: comboTabla
            readonly property bool sirve: control.clase === "tabla"
            readonly property var entradas: comboTabla.sirve ? control.entradasTabla() : []

            objectName: comboTabla.sirve ? "comboParam_" + control.idParam : ""
            visible: comboTabla.sirve
            width: control.width
            enabled: control.puedeEditar
            model: comboTabla.entradas
            textRole: "texto"
            currentIndex: control.indiceTabla(comboTabla.entradas)
            displayText: control.textoValor !== "" ? control.textoValor : "Elegir…"
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            Accessible.name: control.texto(control.def ? control.def.nombre : undefined)
            onActivated: (k) => {
                const e = comboTabla.entradas[k];
                comboTabla.currentIndex = Qt.binding(() => control.indiceTabla(comboTabla.entradas));
                if (e && !e.cabecera)
                    control.fijar(e.valor);
            }

            delegate: ItemDelegate {
                id: entradaTabla

                required property var modelData
                required property int index
                readonly property bool cabecera: entradaTabla.modelData.cabecera === true
                readonly property bool elegida: comboTabla.currentIndex === entradaTabla.index

                width: ListView.view ? ListView.view.width : comboTabla.width
                implicitHeight: Tema.altoBoton
                leftPadding: Tema.espacio3
                rightPadding: Tema.espacio3
                enabled: !entradaTabla.cabecera
                highlighted: comboTabla.highlightedIndex === entradaTabla.index
                text: control.texto(entradaTabla.modelData.texto)
                Accessible.name: entradaTabla.text

                contentItem: Text {
                    text: entradaTabla.text
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                    color: entradaTabla.cabecera ? Tema.textoTenue : Tema.texto
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                    font.weight: entradaTabla.cabecera ? Font.Bold : entradaTabla.elegida ? Font.DemiBold : Font.Normal
                }
                // As in the style's own list: the chosen entry carries a bar, not colour alone.
                background: Rectangle {
                    color: entradaTabla.highlighted ? Tema.acentoFondo : "transparent"

                    Rectangle {
                        width: Tema.rejilla
                        height: parent.height
                        visible: entradaTabla.elegida
                        color: Tema.acento
                    }
                }
            }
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
            Accessible.name: control.texto(control.def ? control.def.nombre : undefined)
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
                readonly property string nombre: control.texto(casilla.modelData)
                readonly property bool elegida: control.elegidas.some(x => control.texto(x) === casilla.nombre)

                objectName: "columna_" + control.idParam + "_" + casilla.nombre
                width: control.width
                enabled: control.puedeEditar
                text: casilla.nombre
                checked: casilla.elegida
                onToggled: {
                    const antes = casilla.elegida;
                    casilla.checked = Qt.binding(() => casilla.elegida);
                    control.fijar(antes ? control.elegidas.filter(x => control.texto(x) !== casilla.nombre)
                                        : control.elegidas.concat([casilla.nombre]));
                }
            }
        }

        // Calculations: a card per row, then the add button.
        Column {
            width: control.width
            visible: control.clase === "agregados"
            spacing: 8

            Repeater {
                model: control.clase === "agregados" ? control.agregados.length : 0

                Rectangle {
                    id: tarjetaAgregado

                    required property int index
                    readonly property var fila: control.agregados[tarjetaAgregado.index] ?? { columna: "", funcion: "" }
                    readonly property var columnasFila: control.columnasFila(tarjetaAgregado.fila.columna)

                    objectName: "agregado_" + tarjetaAgregado.index
                    width: control.width
                    height: contenidoAgregado.implicitHeight + 16
                    radius: Tema.radio
                    color: Tema.panel2

                    Column {
                        id: contenidoAgregado
                        x: 8
                        y: 8
                        width: tarjetaAgregado.width - 16
                        spacing: 8

                        ComboBox {
                            id: columnaAgregado
                            objectName: "comboColumnaAgregado_" + tarjetaAgregado.index
                            width: contenidoAgregado.width
                            enabled: control.puedeEditar
                            model: tarjetaAgregado.columnasFila
                            currentIndex: tarjetaAgregado.columnasFila.indexOf(tarjetaAgregado.fila.columna)
                            displayText: tarjetaAgregado.fila.columna !== "" ? tarjetaAgregado.fila.columna : "Elegir columna…"
                            Accessible.name: "Columna del cálculo " + (tarjetaAgregado.index + 1)
                            onActivated: (k) => {
                                columnaAgregado.currentIndex = Qt.binding(() => tarjetaAgregado.columnasFila.indexOf(tarjetaAgregado.fila.columna));
                                control.cambiarAgregado(tarjetaAgregado.index, "columna", tarjetaAgregado.columnasFila[k]);
                            }
                        }
                        Item {
                            width: contenidoAgregado.width
                            height: Math.max(funcionAgregado.height, quitarAgregado.height)

                            ComboBox {
                                id: funcionAgregado
                                objectName: "comboFuncionAgregado_" + tarjetaAgregado.index
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - quitarAgregado.width - 8
                                enabled: control.puedeEditar
                                model: control.opciones.map(x => control.textoDe(x))
                                currentIndex: control.opciones.indexOf(tarjetaAgregado.fila.funcion)
                                displayText: tarjetaAgregado.fila.funcion !== "" ? control.textoDe(tarjetaAgregado.fila.funcion) : "Elegir…"
                                Accessible.name: "Función del cálculo " + (tarjetaAgregado.index + 1)
                                onActivated: (k) => {
                                    funcionAgregado.currentIndex = Qt.binding(() => control.opciones.indexOf(tarjetaAgregado.fila.funcion));
                                    control.cambiarAgregado(tarjetaAgregado.index, "funcion", control.opciones[k]);
                                }
                            }
                            BotonHerramienta {
                                id: quitarAgregado
                                objectName: "botonQuitarAgregado_" + tarjetaAgregado.index
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                enabled: control.puedeEditar
                                text: "Quitar"
                                Accessible.name: "Quitar el cálculo " + (tarjetaAgregado.index + 1)
                                onClicked: control.fijar(control.agregados.filter((r, j) => j !== tarjetaAgregado.index))
                            }
                        }
                    }
                }
            }
            BotonHerramienta {
                objectName: control.clase === "agregados" ? "botonAgregarCalculo" : ""
                enabled: control.puedeEditar
                text: "Agregar cálculo"
                onClicked: control.fijar(control.agregados.concat([{
                    columna: control.columnas.length > 0 ? control.texto(control.columnas[0]) : "",
                    funcion: control.opciones.length > 0 ? control.opciones[0] : ""
                }]))
            }
        }

        // Conditions: a card per row (all of them must hold), then the add button.
        Column {
            width: control.width
            visible: control.clase === "condiciones"
            spacing: 8

            Repeater {
                model: control.clase === "condiciones" ? control.condiciones.length : 0

                Rectangle {
                    id: tarjetaCondicion

                    required property int index
                    readonly property var fila: control.condiciones[tarjetaCondicion.index] ?? { columna: "", op: "", valor: "" }
                    readonly property var columnasFila: control.columnasFila(tarjetaCondicion.fila.columna)
                    // "vacío" and "no vacío" need no value; the row keeps it all the same.
                    readonly property bool pideValor: tarjetaCondicion.fila.op !== "vacío" && tarjetaCondicion.fila.op !== "no vacío"

                    objectName: "condicion_" + tarjetaCondicion.index
                    width: control.width
                    height: contenidoCondicion.implicitHeight + 16
                    radius: Tema.radio
                    color: Tema.panel2

                    Column {
                        id: contenidoCondicion
                        x: 8
                        y: 8
                        width: tarjetaCondicion.width - 16
                        spacing: 8

                        ComboBox {
                            id: columnaCondicion
                            objectName: "comboColumnaCondicion_" + tarjetaCondicion.index
                            width: contenidoCondicion.width
                            enabled: control.puedeEditar
                            model: tarjetaCondicion.columnasFila
                            currentIndex: tarjetaCondicion.columnasFila.indexOf(tarjetaCondicion.fila.columna)
                            displayText: tarjetaCondicion.fila.columna !== "" ? tarjetaCondicion.fila.columna : "Elegir columna…"
                            Accessible.name: "Columna de la condición " + (tarjetaCondicion.index + 1)
                            onActivated: (k) => {
                                columnaCondicion.currentIndex = Qt.binding(() => tarjetaCondicion.columnasFila.indexOf(tarjetaCondicion.fila.columna));
                                control.cambiarCondicion(tarjetaCondicion.index, "columna", tarjetaCondicion.columnasFila[k]);
                            }
                        }
                        ComboBox {
                            id: opCondicion
                            objectName: "comboOpCondicion_" + tarjetaCondicion.index
                            width: contenidoCondicion.width
                            enabled: control.puedeEditar
                            model: control.opciones
                            currentIndex: control.opciones.indexOf(tarjetaCondicion.fila.op)
                            displayText: tarjetaCondicion.fila.op !== "" ? tarjetaCondicion.fila.op : "Elegir…"
                            Accessible.name: "Operador de la condición " + (tarjetaCondicion.index + 1)
                            onActivated: (k) => {
                                opCondicion.currentIndex = Qt.binding(() => control.opciones.indexOf(tarjetaCondicion.fila.op));
                                control.cambiarCondicion(tarjetaCondicion.index, "op", control.opciones[k]);
                            }
                        }
                        CampoDelBloque {
                            id: valorCondicion
                            objectName: "campoValorCondicion_" + tarjetaCondicion.index
                            width: contenidoCondicion.width
                            visible: tarjetaCondicion.pideValor
                            enabled: control.puedeEditar
                            nodoId: control.nodoId
                            indice: tarjetaCondicion.index
                            placeholderText: "Valor"
                            text: control.texto(tarjetaCondicion.fila.valor)
                            Accessible.name: "Valor de la condición " + (tarjetaCondicion.index + 1)
                            onTerminado: (id, escrito, mismo) => control.terminarValor(valorCondicion, id, escrito, mismo)
                        }
                        BotonHerramienta {
                            objectName: "botonQuitarCondicion_" + tarjetaCondicion.index
                            enabled: control.puedeEditar
                            text: "Quitar"
                            Accessible.name: "Quitar la condición " + (tarjetaCondicion.index + 1)
                            onClicked: control.fijar(control.condiciones.filter((r, j) => j !== tarjetaCondicion.index))
                        }
                    }
                }
            }
            BotonHerramienta {
                objectName: control.clase === "condiciones" ? "botonAgregarCondicion" : ""
                enabled: control.puedeEditar
                text: "Agregar condición"
                onClicked: control.fijar(control.condiciones.concat([{
                    columna: control.columnas.length > 0 ? control.texto(control.columnas[0]) : "",
                    op: control.opciones.length > 0 ? control.opciones[0] : "",
                    valor: ""
                }]))
            }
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
}
