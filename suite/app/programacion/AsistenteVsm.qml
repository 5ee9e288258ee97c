pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import UlmaveraSuite
import Ulmavera.Comun

// "Nuevo VSM": a name, the stations in the order of the line, and the columns
// of each, handed to the model as one map. The wizard reads no database: the
// candidate tables, their columns and the proposals come from the model.
DialogoUlmavera {
    id: raiz
    objectName: "asistenteVsm"

    property var modelo: null

    property int paso: 1
    property var elegidas: []
    property var columnasDe: ({})
    property bool verOtras: false
    property string error: ""
    // Step 3 keeps the first station that lacks its column in sight while its
    // rows are laid out, until the person scrolls the list.
    property bool mostrarPendiente: false

    readonly property var estaciones: raiz.modelo && raiz.modelo.estaciones ? raiz.modelo.estaciones : []
    readonly property var conEstacion: raiz.estaciones.filter(e => !!e && String(e.estacion ?? "") !== "")
    readonly property var otras: raiz.estaciones.filter(e => !!e && String(e.estacion ?? "") === "")
    readonly property var catalogos: raiz.modelo && raiz.modelo.catalogosPractica ? raiz.modelo.catalogosPractica : ({})
    readonly property bool hayCatalogos: {
        const claves = ["estados", "maquinas", "demanda"];
        for (let i = 0; i < claves.length; ++i) {
            const tabla = raiz.catalogos[claves[i]];
            if (typeof tabla === "string" && tabla !== "")
                return true;
        }
        return false;
    }
    readonly property bool todasDePractica: raiz.elegidas.length > 0 && raiz.elegidas.every(t => {
        const info = raiz.infoDe(t);
        return info !== null && info.practica === true;
    })
    readonly property bool ofreceCatalogos: raiz.todasDePractica && raiz.hayCatalogos
    readonly property bool nombreListo: campoNombre.text.trim() !== ""
    readonly property var sinBuenas: raiz.elegidas.filter(t => {
        const c = raiz.columnasDe[t];
        return !c || !c.colBuenas;
    })
    // Why "Crear VSM" waits, beside it: the row that says so may lie out of
    // sight in a long list.
    readonly property string motivoCrear: raiz.paso === 3 && raiz.sinBuenas.length > 0
                                          ? "Elige la columna de piezas buenas de "
                                            + raiz.sinBuenas.map(t => raiz.tituloDe(t)).join(", ") + "."
                                          : ""
    // What step 3 shows besides its list of stations, so that the list takes
    // the rest of the window and the buttons, the options and the reason
    // always show.
    readonly property real altoFueraDeLista: (raiz.header ? raiz.header.implicitHeight : 0) + raiz.topPadding
                                             + raiz.bottomPadding + 2 * Tema.aroFoco + filaPaso.implicitHeight
                                             + (casillaCatalogos.visible ? casillaCatalogos.implicitHeight + pasoTres.spacing : 0)
                                             + casillaClasico.implicitHeight + pasoTres.spacing
                                             + (textoError.visible ? textoError.implicitHeight + cuerpo.spacing : 0)
                                             + (textoMotivo.visible ? textoMotivo.implicitHeight + cuerpo.spacing : 0)
                                             + botones.implicitHeight + 2 * cuerpo.spacing
    readonly property real altoListaColumnas: Math.max(160, raiz.altoVentana - Tema.rejilla * 8 - raiz.altoFueraDeLista)
    readonly property bool puedeSeguir: raiz.paso === 1 ? raiz.nombreListo
                                      : raiz.paso === 2 ? raiz.elegidas.length > 0
                                      : raiz.nombreListo && raiz.elegidas.length > 0 && raiz.sinBuenas.length === 0
    readonly property var titulosPaso: ["Ponle nombre a tu VSM.", "Elige las estaciones, en el orden de la línea.",
        "Revisa las columnas de cada estación."]
    readonly property string ninguna: "(ninguna)"

    // Looked up by many bindings and once per table marked: one pass per
    // list of tables, not one per question. The first entry of a name wins.
    readonly property var porTabla: {
        // No prototype: a table may be called anything.
        const mapa = Object.create(null);
        for (let i = 0; i < raiz.estaciones.length; ++i) {
            const e = raiz.estaciones[i];
            if (!e)
                continue;
            const clave = String(e.tabla);
            if (!(clave in mapa))
                mapa[clave] = e;
        }
        return mapa;
    }

    signal creado

    function infoDe(tabla: string): var {
        return tabla in raiz.porTabla ? raiz.porTabla[tabla] : null;
    }
    function ordenDe(tabla: string): int {
        const info = raiz.infoDe(tabla);
        const orden = info ? Number(info.orden ?? -1) : -1;
        return isNaN(orden) ? -1 : orden;
    }
    function tituloDe(tabla: string): string {
        const info = raiz.infoDe(tabla);
        const titulo = info ? String(info.titulo ?? "") : "";
        return titulo !== "" ? titulo : tabla;
    }
    function columnasDeTabla(tabla: string, soloNumeros: bool): var {
        const info = raiz.infoDe(tabla);
        const columnas = info && info.columnas ? info.columnas : [];
        const todas = [];
        const numeros = [];
        for (let i = 0; i < columnas.length; ++i) {
            const c = columnas[i];
            if (!c)
                continue;
            todas.push(String(c.nombre ?? ""));
            if (c.tipo === "numero")
                numeros.push(String(c.nombre ?? ""));
        }
        return soloNumeros && numeros.length > 0 ? numeros : todas;
    }
    function estaElegida(tabla: string): bool {
        return raiz.elegidas.indexOf(tabla) >= 0;
    }
    function reiniciar(): void {
        raiz.paso = 1;
        raiz.mostrarPendiente = false;
        raiz.elegidas = [];
        raiz.columnasDe = {};
        raiz.verOtras = raiz.conEstacion.length === 0;
        raiz.error = "";
        campoNombre.text = "";
        casillaCatalogos.checked = true;
        casillaClasico.checked = true;
    }
    // Tables of the practice line fall into line order whatever the order
    // they are marked in; others go to the end. Unmarking keeps the columns.
    function alternar(tabla: string): void {
        raiz.error = "";
        const nuevas = raiz.elegidas.slice();
        const donde = nuevas.indexOf(tabla);
        if (donde >= 0) {
            nuevas.splice(donde, 1);
            raiz.elegidas = nuevas;
            return;
        }
        const orden = raiz.ordenDe(tabla);
        let lugar = nuevas.length;
        if (orden >= 0) {
            for (let i = 0; i < nuevas.length; ++i) {
                const otro = raiz.ordenDe(nuevas[i]);
                if (otro >= 0 && otro > orden) {
                    lugar = i;
                    break;
                }
            }
        }
        nuevas.splice(lugar, 0, tabla);
        if (!Object.prototype.hasOwnProperty.call(raiz.columnasDe, tabla)) {
            const info = raiz.infoDe(tabla);
            const p = info && info.propuestas ? info.propuestas : {};
            const columnas = Object.assign({}, raiz.columnasDe);
            columnas[tabla] = { colBuenas: String(p.colBuenas ?? ""), colMalas: String(p.colMalas ?? ""),
                                colEstado: String(p.colEstado ?? "") };
            raiz.columnasDe = columnas;
        }
        raiz.elegidas = nuevas;
    }
    function todasLasEstaciones(): void {
        const lista = raiz.conEstacion;
        for (let i = 0; i < lista.length; ++i) {
            const tabla = String(lista[i].tabla);
            if (!raiz.estaElegida(tabla))
                raiz.alternar(tabla);
        }
    }
    function mover(tabla: string, cuanto: int): void {
        const i = raiz.elegidas.indexOf(tabla);
        const j = i + cuanto;
        if (i < 0 || j < 0 || j >= raiz.elegidas.length)
            return;
        const nuevas = raiz.elegidas.slice();
        nuevas[i] = nuevas[j];
        nuevas[j] = tabla;
        raiz.elegidas = nuevas;
    }
    function fijarColumna(tabla: string, clave: string, valor: string): void {
        const columnas = Object.assign({}, raiz.columnasDe);
        const deTabla = Object.assign({}, columnas[tabla] || {});
        deTabla[clave] = valor;
        columnas[tabla] = deTabla;
        raiz.columnasDe = columnas;
        raiz.error = "";
    }
    function siguiente(): void {
        if (!raiz.puedeSeguir || raiz.paso >= 3)
            return;
        raiz.error = "";
        raiz.paso += 1;
    }
    function atras(): void {
        if (raiz.paso > 1)
            raiz.paso -= 1;
        raiz.error = "";
    }
    function opciones(): var {
        const estaciones = raiz.elegidas.map(tabla => {
            const c = raiz.columnasDe[tabla] || {};
            return { tabla: tabla, titulo: raiz.tituloDe(tabla), colBuenas: String(c.colBuenas ?? ""),
                     colMalas: String(c.colMalas ?? ""), colEstado: String(c.colEstado ?? "") };
        });
        return { nombre: campoNombre.text.trim(), estaciones: estaciones,
                 catalogos: raiz.ofreceCatalogos && casillaCatalogos.checked, clasico: casillaClasico.checked };
    }
    function crear(): void {
        if (raiz.paso !== 3 || !raiz.puedeSeguir || !raiz.modelo)
            return;
        const respuesta = raiz.modelo.crearVsm(raiz.opciones());
        if (respuesta !== undefined && respuesta !== null && String(respuesta) !== "") {
            raiz.error = String(respuesta);
            return;
        }
        raiz.error = "";
        raiz.close();
        raiz.creado();
    }
    // The first station still without its good-parts column, scrolled into
    // sight with its reason.
    function mostrarFaltante(): void {
        if (!raiz.mostrarPendiente || raiz.paso !== 3 || raiz.sinBuenas.length === 0)
            return;
        const fila = filasColumnas.itemAt(raiz.elegidas.indexOf(raiz.sinBuenas[0]));
        if (!fila)
            return;
        // With the column names above it when it is near the top.
        const arriba = Math.max(0, fila.y - titulosColumnas.height - columnasTablas.spacing);
        const abajo = fila.y + fila.height;
        if (abajo > listaColumnas.contentY + listaColumnas.height)
            listaColumnas.contentY = Math.min(abajo - listaColumnas.height,
                                              listaColumnas.contentHeight - listaColumnas.height);
        if (arriba < listaColumnas.contentY)
            listaColumnas.contentY = arriba;
    }
    function enfocar(): void {
        if (!raiz.visible)
            return;
        if (raiz.paso === 1) {
            campoNombre.forceActiveFocus();
        } else if (raiz.paso === 2) {
            const casilla = raiz.conEstacion.length > 0 ? listaIzquierda.primera : listaIzquierda.primeraOtra;
            if (casilla && casilla.visible)
                casilla.forceActiveFocus();
            else
                botonSiguiente.forceActiveFocus();
        } else {
            botonCrear.forceActiveFocus();
            raiz.mostrarPendiente = true;
            raiz.mostrarFaltante();
        }
    }
    function aceptar(): void {
        if (raiz.paso === 3)
            raiz.crear();
        else
            raiz.siguiente();
    }

    title: "Nuevo VSM"
    width: Math.min(1040, Math.max(560, (parent ? parent.width : 1104) - 64))
    onAboutToShow: raiz.reiniciar()
    onOpened: campoNombre.forceActiveFocus()
    // qmllint disable type
    onPasoChanged: Qt.callLater(raiz.enfocar)
    // qmllint enable type

    ColumnLayout {
        id: cuerpo
        width: parent.width
        spacing: Tema.rejilla * 4
        // What no control used: check boxes and buttons leave Return alone.
        Keys.onReturnPressed: raiz.aceptar()
        Keys.onEnterPressed: raiz.aceptar()

        RowLayout {
            id: filaPaso
            Layout.fillWidth: true
            spacing: Tema.rejilla * 3

            Text {
                objectName: "pasoAsistente"
                text: "Paso " + raiz.paso + " de 3"
                color: Tema.acento
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
                font.bold: true
            }
            Text {
                objectName: "tituloPasoAsistente"
                Layout.fillWidth: true
                text: raiz.titulosPaso[raiz.paso - 1] ?? ""
                wrapMode: Text.WordWrap
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
        }

        // Step 1: the name.
        ColumnLayout {
            Layout.fillWidth: true
            visible: raiz.paso === 1
            spacing: Tema.rejilla * 2

            Etiqueta {
                Layout.fillWidth: true
                text: "Nombre del VSM"
            }
            CampoUlmavera {
                id: campoNombre
                objectName: "campoNombreVsm"
                Layout.fillWidth: true
                Layout.maximumWidth: 520
                placeholderText: "Por ejemplo, VSM de la línea 1"
                Accessible.name: "Nombre del VSM"
                // Taken here: the body would move on a second time.
                Keys.onReturnPressed: raiz.siguiente()
                Keys.onEnterPressed: raiz.siguiente()
            }
        }

        // Step 2: the stations, in the order of the line.
        RowLayout {
            Layout.fillWidth: true
            visible: raiz.paso === 2
            spacing: Tema.rejilla * 6

            Flickable {
                id: listaIzquierda

                property Item primera: null
                property Item primeraOtra: null

                Layout.fillWidth: true
                Layout.preferredWidth: 3
                Layout.alignment: Qt.AlignTop
                Layout.preferredHeight: Math.min(contentHeight, 540)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width
                contentHeight: izquierda.implicitHeight
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: izquierda
                    width: listaIzquierda.width - 16
                    spacing: Tema.rejilla * 2

                    RowLayout {
                        width: izquierda.width
                        spacing: Tema.rejilla * 2

                        Text {
                            Layout.fillWidth: true
                            text: "Estaciones"
                            color: Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamTexto
                            font.bold: true
                        }
                        BotonHerramienta {
                            objectName: "botonTodasEstaciones"
                            visible: raiz.conEstacion.length > 0
                            text: "Todas las estaciones"
                            onClicked: raiz.todasLasEstaciones()
                        }
                    }
                    Etiqueta {
                        width: izquierda.width
                        visible: raiz.conEstacion.length === 0
                        text: "No hay tablas de estación. Puedes usar una de Otras tablas."
                    }
                    Repeater {
                        // Built while the wizard is open only: the list can be
                        // long and changes with every refresh of the tables.
                        model: raiz.visible ? raiz.conEstacion : []

                        RenglonTabla {
                            required property int index

                            width: izquierda.width
                            asistente: raiz
                            Component.onCompleted: {
                                if (index === 0)
                                    listaIzquierda.primera = casilla;
                            }
                        }
                    }
                    Item {
                        width: 1
                        height: Tema.rejilla * 2
                        visible: raiz.otras.length > 0
                    }
                    RowLayout {
                        width: izquierda.width
                        visible: raiz.otras.length > 0
                        spacing: Tema.rejilla * 2

                        Text {
                            Layout.fillWidth: true
                            text: "Otras tablas (" + raiz.otras.length + ")"
                            color: Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamTexto
                            font.bold: true
                        }
                        BotonHerramienta {
                            objectName: "botonOtrasTablas"
                            text: raiz.verOtras ? "Ocultar" : "Mostrar"
                            Accessible.name: text + " otras tablas"
                            onClicked: raiz.verOtras = !raiz.verOtras
                        }
                    }
                    Repeater {
                        model: raiz.visible ? raiz.otras : []

                        RenglonTabla {
                            required property int index

                            width: izquierda.width
                            visible: raiz.verOtras
                            asistente: raiz
                            Component.onCompleted: {
                                if (index === 0)
                                    listaIzquierda.primeraOtra = casilla;
                            }
                        }
                    }
                }
            }

            Column {
                Layout.fillWidth: true
                Layout.preferredWidth: 2
                Layout.alignment: Qt.AlignTop
                spacing: Tema.rejilla * 2

                Text {
                    text: "En este orden"
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTexto
                    font.bold: true
                }
                Etiqueta {
                    objectName: "avisoEligeEstacion"
                    width: parent.width
                    visible: raiz.elegidas.length === 0
                    text: "Elige al menos una estación."
                    color: Tema.ambar
                }
                Repeater {
                    model: raiz.elegidas

                    RowLayout {
                        id: elegida
                        required property string modelData
                        required property int index

                        width: parent ? parent.width : 0
                        spacing: Tema.rejilla * 2

                        Text {
                            objectName: "numeroElegida_" + elegida.modelData
                            Layout.preferredWidth: 28
                            horizontalAlignment: Text.AlignRight
                            text: String(elegida.index + 1)
                            color: Tema.acento
                            font.family: Tema.letraMono
                            font.pixelSize: Tema.tamTexto
                            font.bold: true
                        }
                        TextoBase {
                            Layout.fillWidth: true
                            text: raiz.tituloDe(elegida.modelData)
                        }
                        BotonHerramienta {
                            objectName: "subir_" + elegida.modelData
                            enabled: elegida.index > 0
                            text: "Subir"
                            Accessible.name: "Subir " + raiz.tituloDe(elegida.modelData)
                            onClicked: raiz.mover(elegida.modelData, -1)
                        }
                        BotonHerramienta {
                            objectName: "bajar_" + elegida.modelData
                            enabled: elegida.index < raiz.elegidas.length - 1
                            text: "Bajar"
                            Accessible.name: "Bajar " + raiz.tituloDe(elegida.modelData)
                            onClicked: raiz.mover(elegida.modelData, 1)
                        }
                    }
                }
            }
        }

        // Step 3: the columns of each station, and the two options.
        ColumnLayout {
            id: pasoTres
            Layout.fillWidth: true
            visible: raiz.paso === 3
            spacing: Tema.rejilla * 3

            Flickable {
                id: listaColumnas
                objectName: "listaColumnasVsm"
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentHeight, raiz.altoListaColumnas)
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width
                contentHeight: columnasTablas.implicitHeight
                ScrollBar.vertical: ScrollBar {}
                onContentHeightChanged: raiz.mostrarFaltante()
                onHeightChanged: raiz.mostrarFaltante()
                onMovementStarted: raiz.mostrarPendiente = false

                Column {
                    id: columnasTablas
                    width: listaColumnas.width - 16
                    spacing: Tema.rejilla * 3

                    RowLayout {
                        id: titulosColumnas
                        width: columnasTablas.width
                        spacing: Tema.rejilla * 3

                        Item {
                            Layout.preferredWidth: 220
                            Layout.preferredHeight: 1
                        }
                        Etiqueta {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Piezas buenas"
                        }
                        Etiqueta {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Piezas malas"
                        }
                        Etiqueta {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "Estado"
                        }
                    }
                    Repeater {
                        id: filasColumnas
                        // Built on entering the step, dropped on leaving it.
                        model: raiz.paso === 3 ? raiz.elegidas : []

                        Column {
                            id: estacion
                            required property string modelData
                            readonly property string mostrado: raiz.tituloDe(estacion.modelData)

                            width: columnasTablas.width
                            spacing: Tema.rejilla

                            RowLayout {
                                width: estacion.width
                                spacing: Tema.rejilla * 3

                                TextoBase {
                                    objectName: "tituloColumnas_" + estacion.modelData
                                    Layout.preferredWidth: 220
                                    Layout.minimumWidth: 220
                                    Layout.maximumWidth: 220
                                    text: estacion.mostrado
                                    font.bold: true
                                    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                    maximumLineCount: 4
                                }
                                ComboColumna {
                                    objectName: "buenas_" + estacion.modelData
                                    asistente: raiz
                                    tabla: estacion.modelData
                                    clave: "colBuenas"
                                    Accessible.name: "Piezas buenas de " + estacion.mostrado
                                }
                                ComboColumna {
                                    objectName: "malas_" + estacion.modelData
                                    asistente: raiz
                                    tabla: estacion.modelData
                                    clave: "colMalas"
                                    conNinguna: true
                                    Accessible.name: "Piezas malas de " + estacion.mostrado
                                }
                                ComboColumna {
                                    objectName: "estado_" + estacion.modelData
                                    asistente: raiz
                                    tabla: estacion.modelData
                                    clave: "colEstado"
                                    conNinguna: true
                                    soloNumeros: false
                                    Accessible.name: "Estado de " + estacion.mostrado
                                }
                            }
                            Etiqueta {
                                objectName: "faltaBuenas_" + estacion.modelData
                                x: 232
                                width: estacion.width - 232
                                visible: raiz.sinBuenas.indexOf(estacion.modelData) >= 0
                                text: "Elige la columna de piezas buenas."
                                color: Tema.ambar
                            }
                        }
                    }
                }
            }
            Casilla {
                id: casillaCatalogos
                objectName: "casillaCatalogos"
                Layout.fillWidth: true
                visible: raiz.ofreceCatalogos
                text: "Usar los catálogos de práctica (estados, máquinas y demanda)"
            }
            Casilla {
                id: casillaClasico
                objectName: "casillaClasico"
                Layout.fillWidth: true
                text: "Agregar proveedor, cliente, control de producción y línea de tiempo"
            }
        }

        Text {
            id: textoError
            objectName: "errorAsistente"
            Layout.fillWidth: true
            visible: raiz.error !== ""
            text: raiz.error
            // It can carry names from the base.
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.rojo
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }

        Text {
            id: textoMotivo
            objectName: "motivoCrearVsm"
            property bool textoEsencial: true
            Layout.fillWidth: true
            visible: raiz.motivoCrear !== ""
            text: raiz.motivoCrear
            // Station names come from the base.
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignRight
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }

        RowLayout {
            id: botones
            Layout.fillWidth: true
            spacing: Tema.rejilla * 2

            BotonHerramienta {
                objectName: "botonCancelarVsm"
                text: "Cancelar"
                onClicked: raiz.close()
                // Taken here: left to the body, it would create or move on.
                Keys.onReturnPressed: raiz.close()
                Keys.onEnterPressed: raiz.close()
            }
            Item {
                Layout.fillWidth: true
            }
            BotonHerramienta {
                objectName: "botonAtras"
                enabled: raiz.paso > 1
                text: "Atrás"
                onClicked: raiz.atras()
                Keys.onReturnPressed: raiz.atras()
                Keys.onEnterPressed: raiz.atras()
            }
            BotonHerramienta {
                id: botonSiguiente
                objectName: "botonSiguiente"
                visible: raiz.paso < 3
                enabled: raiz.puedeSeguir
                tipo: "primario"
                text: "Siguiente"
                onClicked: raiz.siguiente()
            }
            BotonHerramienta {
                id: botonCrear
                objectName: "botonCrearVsm"
                visible: raiz.paso === 3
                enabled: raiz.puedeSeguir
                tipo: "primario"
                text: "Crear VSM"
                Accessible.description: raiz.motivoCrear
                onClicked: raiz.crear()
            }
        }
    }

    // A name from the base: plain text, cut at the right.
    component TextoBase: Text {
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }

    component Etiqueta: Text {
        wrapMode: Text.WordWrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    // The control used most: a large indicator with a clear tick.
    component Casilla: T.CheckBox {
        id: casilla

        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding,
                                implicitIndicatorWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding,
                                 implicitIndicatorHeight + topPadding + bottomPadding)
        padding: Tema.espacio1
        spacing: Tema.espacio2
        hoverEnabled: true
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo

        indicator: Rectangle {
            implicitWidth: 24
            implicitHeight: 24
            x: casilla.leftPadding
            y: casilla.topPadding + (casilla.availableHeight - height) / 2
            radius: Tema.radioChico
            color: casilla.checked ? Tema.acentoFondo : Tema.panel2
            border.width: casilla.activeFocus ? Tema.aroFoco : Tema.bordeFuerte
            border.color: casilla.activeFocus ? Tema.cian : casilla.checked ? Tema.acento : Tema.gris

            Rectangle {
                anchors.centerIn: parent
                width: 12
                height: 12
                visible: casilla.checked
                radius: Tema.radioMinimo
                color: Tema.acento
            }
        }
        contentItem: Text {
            leftPadding: casilla.text !== "" ? casilla.indicator.width + casilla.spacing : 0
            visible: casilla.text !== ""
            text: casilla.text
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            verticalAlignment: Text.AlignVCenter
            color: casilla.enabled ? Tema.texto : Tema.textoApagado
            font: casilla.font
        }
    }

    // One candidate table: its box, its names and, for the practice line,
    // a tag. The box shows the choice and only asks for a change.
    component RenglonTabla: RowLayout {
        id: renglon

        required property var modelData
        required property var asistente
        readonly property string tabla: String(renglon.modelData.tabla ?? "")
        readonly property string mostrado: renglon.asistente ? renglon.asistente.tituloDe(renglon.tabla) : renglon.tabla
        readonly property alias casilla: caja

        spacing: Tema.rejilla * 3

        Casilla {
            id: caja
            objectName: "casilla_" + renglon.tabla
            checkable: false
            checked: !!renglon.asistente && renglon.asistente.estaElegida(renglon.tabla)
            Accessible.name: renglon.mostrado + ", " + renglon.tabla
            onClicked: renglon.asistente.alternar(renglon.tabla)
        }
        Column {
            Layout.fillWidth: true

            TextoBase {
                objectName: "nombre_" + renglon.tabla
                width: parent.width
                text: renglon.mostrado
                font.bold: true
            }
            TextoBase {
                objectName: "tabla_" + renglon.tabla
                width: parent.width
                visible: renglon.tabla !== renglon.mostrado
                text: renglon.tabla
                color: Tema.textoTenue
                font.pixelSize: Tema.tamMinimo
            }
            TapHandler {
                onTapped: renglon.asistente.alternar(renglon.tabla)
            }
        }
        Rectangle {
            objectName: "etiquetaPractica_" + renglon.tabla
            visible: renglon.modelData.practica === true
            implicitWidth: textoPractica.implicitWidth + 16
            implicitHeight: textoPractica.implicitHeight + 4
            radius: Tema.radio
            color: Tema.ambarFondo
            border.width: Tema.borde
            border.color: Tema.ambar

            Text {
                id: textoPractica
                anchors.centerIn: parent
                text: "práctica"
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
        }
    }

    // One column choice of one table. Entries are mapped by position, so a
    // real column called "(ninguna)" is still that column.
    component ComboColumna: ComboBox {
        id: combo

        required property var asistente
        required property string tabla
        required property string clave
        property bool conNinguna: false
        property bool soloNumeros: true
        readonly property string valor: {
            const c = combo.asistente ? combo.asistente.columnasDe[combo.tabla] : undefined;
            return c && c[combo.clave] !== undefined && c[combo.clave] !== null ? String(c[combo.clave]) : "";
        }
        readonly property var columnas: combo.asistente ? combo.asistente.columnasDeTabla(combo.tabla, combo.soloNumeros)
                                                        : []
        readonly property var entradas: {
            const ninguna = combo.conNinguna && combo.asistente ? [combo.asistente.ninguna] : [];
            const lista = ninguna.concat(combo.columnas);
            // What will be sent always shows, even a column no longer listed.
            if (combo.valor !== "" && combo.columnas.indexOf(combo.valor) < 0)
                lista.push(combo.valor);
            return lista;
        }
        readonly property int actual: combo.valor === "" ? (combo.conNinguna ? 0 : -1)
                                                         : combo.entradas.indexOf(combo.valor, combo.conNinguna ? 1 : 0)

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        palette: Tema.paleta
        model: combo.entradas
        // Set, not bound: a new model puts the combo box back on its first
        // entry, whichever of the two changes first.
        onModelChanged: combo.currentIndex = combo.actual
        onActualChanged: combo.currentIndex = combo.actual
        Component.onCompleted: combo.currentIndex = combo.actual
        displayText: combo.currentIndex < 0 ? "Elegir…" : combo.currentText
        // An open list keeps Return to choose; a closed one hands it to the
        // step, which the combo box itself would swallow.
        Keys.onReturnPressed: evento => combo.tecleoRetorno(evento)
        Keys.onEnterPressed: evento => combo.tecleoRetorno(evento)
        function tecleoRetorno(evento: var): void {
            if (combo.popup.visible)
                evento.accepted = false;
            else
                combo.asistente.aceptar();
        }
        onActivated: indice => {
            combo.asistente.fijarColumna(combo.tabla, combo.clave,
                                         combo.conNinguna && indice === 0 ? "" : String(combo.entradas[indice]));
            combo.currentIndex = combo.actual;
        }
    }
}
