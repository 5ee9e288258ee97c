pragma ComponentBehavior: Bound
import QtQuick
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

    readonly property string nodoId: panel.bloque ? ValoresTablero.texto(panel.bloque.nodoId) : ""
    readonly property bool puedeEditar: panel.modelo !== null && panel.modelo !== undefined
                                        && panel.modelo.editable !== false
    readonly property var catalogo: panel.modelo ? ValoresTablero.aLista(panel.modelo.catalogo) : []
    readonly property string nombreTipo: {
        if (!panel.bloque)
            return "";
        const tipo = ValoresTablero.texto(panel.bloque.tipo);
        const entrada = panel.catalogo.find(e => e && ValoresTablero.texto(e.id) === tipo);
        return entrada ? ValoresTablero.texto(entrada.nombre) : tipo;
    }
    // Read again with every change of the block's parameters.
    readonly property var defs: {
        if (!panel.bloque || !panel.modelo)
            return [];
        panel.bloque.params;
        const n = panel.modelo.nodo(panel.nodoId);
        return n ? ValoresTablero.aLista(n.paramDefs) : [];
    }
    readonly property var opcionesTabla: {
        const tablas = panel.modelo ? ValoresTablero.aLista(panel.modelo.tablas) : [];
        const deEstacion = [], otras = [];
        for (const t of tablas) {
            if (!t)
                continue;
            if (ValoresTablero.texto(t.estacion) !== "")
                deEstacion.push(t);
            else
                otras.push(t);
        }
        const sola = t => ({ texto: ValoresTablero.texto(t.nombre), valor: ValoresTablero.texto(t.nombre), cabecera: false });
        if (deEstacion.length === 0)
            return otras.map(sola);
        const lista = [{ texto: "Estaciones", valor: "", cabecera: true }];
        for (const t of deEstacion)
            lista.push({ texto: ValoresTablero.texto(t.estacion) + " · " + ValoresTablero.texto(t.nombre), valor: ValoresTablero.texto(t.nombre),
                         cabecera: false });
        if (otras.length > 0) {
            lista.push({ texto: "Otras tablas", valor: "", cabecera: true });
            for (const t of otras)
                lista.push(sola(t));
        }
        return lista;
    }
    readonly property var lineas: panel.modelo ? ValoresTablero.aLista(panel.modelo.cables) : []
    // Every column output of each block whose table reaches this one, once,
    // whichever of its outputs the line leaves from.
    readonly property var columnas: {
        const e = panel.editor;
        if (!panel.bloque || !e)
            return [];
        e.versionBloques;
        const lista = [];
        for (const c of panel.lineas) {
            if (!c || ValoresTablero.texto(c.a) !== panel.nodoId || c.tipo !== "tabla")
                continue;
            const fuente = e.bloques[ValoresTablero.texto(c.de)];
            if (!fuente)
                continue;
            for (const pin of ValoresTablero.aLista(fuente.listaSalidas)) {
                const id = pin ? ValoresTablero.texto(pin.id) : "";
                if (id.startsWith("col:") && lista.indexOf(id.substring(4)) < 0)
                    lista.push(id.substring(4));
            }
        }
        return lista;
    }
    readonly property string formula: panel.bloque && panel.bloque.vista ? ValoresTablero.texto(panel.bloque.vista.formula) : ""
    readonly property var entradas: panel.bloque ? ValoresTablero.aLista(panel.bloque.listaEntradas) : []

    // The panel's own reading of lists, the one its callers see.
    function aLista(v: var): var {
        return ValoresTablero.aLista(v);
    }
    function lineasHacia(pin: string): var {
        return panel.lineas.filter(c => c && ValoresTablero.texto(c.a) === panel.nodoId && ValoresTablero.texto(c.pinA) === pin);
    }
    function textoConexiones(pin: var): string {
        const nombre = pin ? ValoresTablero.texto(pin.nombre) : "";
        const e = panel.editor;
        if (e)
            e.versionBloques;
        const partes = panel.lineasHacia(pin ? ValoresTablero.texto(pin.id) : "").map(c => {
            const fuente = e ? e.bloques[ValoresTablero.texto(c.de)] : undefined;
            if (!fuente)
                return ValoresTablero.texto(c.de) + " → " + ValoresTablero.texto(c.pinDe);
            const salida = ValoresTablero.aLista(fuente.listaSalidas).find(s => s && ValoresTablero.texto(s.id) === ValoresTablero.texto(c.pinDe));
            return ValoresTablero.texto(fuente.titulo) + " → " + (salida ? ValoresTablero.texto(salida.nombre) : ValoresTablero.texto(c.pinDe));
        });
        return partes.length === 0 ? nombre + ": sin conectar" : nombre + ": " + partes.join(", ");
    }
    function terminarTitulo(id: string, escrito: string, mismo: bool): void {
        if (!mismo)
            campoTitulo.text = Qt.binding(() => panel.bloque ? ValoresTablero.texto(panel.bloque.titulo) : "");
        const t = escrito.trim();
        if (t !== "" && panel.puedeEditar && (!mismo || t !== (panel.bloque ? ValoresTablero.texto(panel.bloque.titulo) : "")))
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

            AyudaPropiedades {
                width: columna.width
                visible: panel.bloque === null
                editor: panel.editor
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
                    color: Tema.colorCategoria(panel.bloque ? ValoresTablero.texto(panel.bloque.categoria) : "")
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
                        text: panel.bloque ? ValoresTablero.texto(panel.bloque.titulo) : ""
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
                    text: panel.bloque ? ValoresTablero.texto(panel.bloque.error) : ""
                    textFormat: Text.PlainText
                    color: Tema.ambar
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
                TextoAyuda {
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

                        objectName: "param_" + ValoresTablero.texto(parametro.definicion.id)
                        width: columna.width
                        def: parametro.definicion
                        valor: panel.bloque && panel.bloque.params ? panel.bloque.params[ValoresTablero.texto(parametro.definicion.id)]
                                                                   : undefined
                        params: panel.bloque && panel.bloque.params ? panel.bloque.params : ({})
                        nodoId: panel.nodoId
                        columnas: panel.columnas
                        opcionesTabla: panel.opcionesTabla
                        puedeEditar: panel.puedeEditar
                        modelo: panel.modelo
                        onFijarEn: (id, nuevo) => panel.fijarParam(id, ValoresTablero.texto(parametro.definicion.id), nuevo)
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

                    EntradaBloque {
                        panel: panel
                        width: columna.width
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
}
