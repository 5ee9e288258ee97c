pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The Manuales section's content: the manuals grouped by machine under a
// search field, and the open manual beside them. It talks only to `modelo`,
// read through lista() and texto(), so that a missing member reads as empty.
// Every title, machine and message comes from the base: all plain text.
Rectangle {
    id: raiz
    objectName: "vistaManuales"

    property var modelo: null
    property alias filtro: buscar.text
    property string avisoTexto: ""
    property bool avisoBien: true

    readonly property var manuales: raiz.lista(raiz.modelo ? raiz.modelo.manuales : undefined)
    readonly property real abiertoId: {
        const n = Number(raiz.modelo ? raiz.modelo.abiertoId : 0);
        return isNaN(n) ? 0 : n;
    }
    readonly property string archivo: raiz.texto(raiz.modelo ? raiz.modelo.archivoAbierto : undefined)
    readonly property string estado: raiz.texto(raiz.modelo ? raiz.modelo.estado : undefined)
    readonly property bool hayProblema: raiz.estado !== "" && raiz.estado !== "ok"
    // The list shown is the last one read: why a newer read did not come.
    readonly property string avisoLista: raiz.texto(raiz.modelo ? raiz.modelo.avisoLista : undefined)
    readonly property bool ocupado: raiz.modelo ? raiz.modelo.ocupado === true : false
    readonly property var filas: raiz.renglones(raiz.manuales, buscar.text)

    // What each entry of the last list gives, made once per list: its
    // lower-cased texts, its machine and its row, and one header per machine.
    // A keystroke then lower-cases only what was typed and makes no row
    // anew, so the collector has no more to do with 5000 entries than the
    // walk itself. Changed in place, so no binding notices it.
    readonly property var porEntrada: ({ fuente: null, textos: [], maquinas: [], filas: [], cabeceras: new Map() })

    function lista(x): var {
        return x !== null && typeof x === "object" && typeof x.length === "number" ? x : [];
    }

    function texto(x): string {
        return x === null || x === undefined ? "" : String(x);
    }

    // One pass over the entries in the model's order (machine, title, id): a
    // header for each run of one machine, then its manuals that match.
    function renglones(todos, busqueda): var {
        // texto() as a local function: each call through raiz would fetch
        // the method anew, three times per entry.
        const comoTexto = x => x === null || x === undefined ? "" : String(x);
        const buscado = comoTexto(busqueda).trim().toLowerCase();
        const entradas = raiz.lista(todos);
        // The texts are joined by NUL, which no text of the base holds
        // (PostgreSQL refuses it in text); a search with one finds nothing.
        const conNul = buscado.indexOf("\u0000") >= 0;
        const cache = raiz.porEntrada;
        if (cache.fuente !== entradas || cache.filas.length !== entradas.length) {
            const textos = [], maquinas = [], filas = [], cabeceras = new Map();
            for (let i = 0; i < entradas.length; ++i) {
                const e = entradas[i] ?? {};
                const maquina = comoTexto(e.maquina);
                const titulo = comoTexto(e.titulo);
                const nombreArchivo = comoTexto(e.nombreArchivo);
                textos.push(titulo.toLowerCase() + "\u0000" + maquina.toLowerCase() + "\u0000"
                            + nombreArchivo.toLowerCase());
                maquinas.push(maquina);
                filas.push({ tipo: "manual", id: e.id, titulo: titulo, nombreArchivo: nombreArchivo });
                if (!cabeceras.has(maquina))
                    cabeceras.set(maquina, { tipo: "maquina", texto: maquina !== "" ? maquina : "Sin máquina" });
            }
            cache.fuente = entradas;
            cache.textos = textos;
            cache.maquinas = maquinas;
            cache.filas = filas;
            cache.cabeceras = cabeceras;
        }
        const bajas = buscado !== "" ? cache.textos : null;
        const salida = [];
        let previa = null;
        for (let i = 0; i < entradas.length; ++i) {
            if (bajas !== null && (conNul || bajas[i].indexOf(buscado) < 0))
                continue;
            const maquina = cache.maquinas[i];
            if (maquina !== previa) {
                salida.push(cache.cabeceras.get(maquina));
                previa = maquina;
            }
            salida.push(cache.filas[i]);
        }
        return salida;
    }

    color: Tema.fondo

    Connections {
        target: raiz.modelo
        ignoreUnknownSignals: true

        function onAviso(texto: string, bien: bool): void {
            raiz.avisoTexto = texto;
            raiz.avisoBien = bien;
            borrarAviso.restart();
        }
    }

    Timer {
        id: borrarAviso
        objectName: "borrarAviso"
        interval: 6000
        onTriggered: raiz.avisoTexto = ""
    }

    Rectangle {
        id: columna
        objectName: "listaManuales"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Tema.rejilla * 80
        color: Tema.panel

        Text {
            id: titulo
            x: Tema.rejilla * 5
            y: Tema.rejilla * 5
            width: columna.width - Tema.rejilla * 10
            text: "Manuales"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo3
            font.bold: true
        }
        Text {
            id: nombreBase
            objectName: "nombreBaseManuales"
            anchors.top: titulo.bottom
            anchors.topMargin: Tema.rejilla
            x: titulo.x
            width: titulo.width
            text: raiz.texto(raiz.modelo ? raiz.modelo.nombreBase : undefined)
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
        CampoUlmavera {
            id: buscar
            objectName: "buscarManual"
            anchors.top: nombreBase.bottom
            anchors.topMargin: Tema.rejilla * 4
            x: titulo.x
            width: titulo.width
            placeholderText: "Buscar manual"
        }
        Text {
            objectName: "sinManuales"
            anchors.top: buscar.bottom
            anchors.topMargin: Tema.rejilla * 6
            x: titulo.x
            width: titulo.width
            visible: raiz.manuales.length === 0 && !raiz.hayProblema && raiz.avisoLista === ""
            text: "Todavía no hay manuales."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
        Text {
            objectName: "sinCoincidencias"
            anchors.top: buscar.bottom
            anchors.topMargin: Tema.rejilla * 6
            x: titulo.x
            width: titulo.width
            visible: raiz.manuales.length > 0 && raiz.filas.length === 0
            text: "Ningún manual coincide con la búsqueda."
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }

        ListView {
            id: renglonesVista
            anchors.top: buscar.bottom
            anchors.topMargin: Tema.rejilla * 4
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Tema.rejilla * 4
            width: columna.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            currentIndex: -1
            model: raiz.filas
            delegate: FilaManual {
                width: renglonesVista.width
                abiertoId: raiz.abiertoId
                onAbrir: (id) => {
                    if (raiz.modelo)
                        raiz.modelo.abrir(id);
                }
            }
        }

        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: Tema.bordeSuave
        }
    }

    Item {
        id: derecha
        anchors.left: columna.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Column {
            id: cabeza
            x: Tema.rejilla * 4
            y: Tema.rejilla * 4
            width: derecha.width - Tema.rejilla * 8
            spacing: Tema.rejilla * 3

            Rectangle {
                objectName: "avisoEstadoManuales"
                visible: raiz.hayProblema || raiz.avisoLista !== ""
                width: cabeza.width
                height: textoEstado.implicitHeight + Tema.rejilla * 4
                radius: Tema.radio
                color: Tema.rojoFondo
                border.width: Tema.borde
                border.color: Tema.rojo

                Text {
                    id: textoEstado
                    objectName: "textoAvisoEstadoManuales"
                    x: Tema.rejilla * 4
                    width: parent.width - Tema.rejilla * 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: raiz.hayProblema ? raiz.texto(raiz.modelo ? raiz.modelo.mensaje : undefined)
                                           : raiz.avisoLista
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
            }
            Text {
                objectName: "avisoManuales"
                visible: raiz.avisoTexto !== ""
                width: cabeza.width
                text: raiz.avisoTexto
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: raiz.avisoBien ? Tema.textoFuerte : Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
            Text {
                objectName: "tituloManual"
                visible: raiz.archivo !== ""
                width: cabeza.width
                text: raiz.texto(raiz.modelo ? raiz.modelo.tituloAbierto : undefined)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
                font.bold: true
            }
        }

        VisorPdf {
            anchors.left: parent.left
            anchors.right: parent.right
            y: cabeza.y + cabeza.height + Tema.rejilla * 3
            height: derecha.height - y
            visible: raiz.archivo !== ""
            fuente: raiz.archivo
            onAbrirConSistema: {
                if (raiz.modelo)
                    raiz.modelo.abrirConSistema();
            }
        }

        Text {
            objectName: "eligeManual"
            anchors.centerIn: parent
            width: Math.min(derecha.width - Tema.rejilla * 16, Tema.rejilla * 140)
            visible: raiz.archivo === "" && raiz.manuales.length > 0
            text: "Elige un manual de la lista."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
        }
    }
}
