pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The published dashboards, read-only: the list on the left; on the right
// the open dashboard's header (name, base, data time, practice banner), a
// tab per page and the page itself. It talks only to `modelo`, read through
// lista() and texto(), so that a missing member reads as empty. Every name
// and message comes from the base: all plain text.
Rectangle {
    id: raiz
    objectName: "vistaDashboards"

    property var modelo: null
    property bool flujoAnimado: false
    // Given by whoever shows the viewer: what to say with no dashboards, and
    // why one published from Programación may be missing here.
    property string textoSinDashboards: "Todavía no hay dashboards publicados. Publica uno desde Programación."
    property string avisoBases: ""
    property bool listaAbierta: true
    property int paginaElegida: 0

    readonly property var dashboards: raiz.lista(raiz.modelo ? raiz.modelo.dashboards : undefined)
    readonly property bool listaFallo: raiz.modelo ? raiz.modelo.listaFallo === true : false
    // Why the list shown is the last one read.
    readonly property string avisoLista: raiz.texto(raiz.modelo ? raiz.modelo.avisoLista : undefined)
    readonly property var paginas: raiz.lista(raiz.modelo ? raiz.modelo.paginas : undefined)
    // As a number, so that only a real change of dashboard brings back the first tab.
    readonly property real abiertoId: {
        const n = Number(raiz.modelo ? raiz.modelo.abiertoId : 0);
        return isFinite(n) ? n : 0;
    }
    readonly property bool hayAbierto: raiz.abiertoId !== 0
    readonly property string estado: raiz.texto(raiz.modelo ? raiz.modelo.estado : undefined)
    readonly property bool hayProblema: raiz.estado !== "" && raiz.estado !== "ok"
    readonly property int indicePagina: raiz.paginas.length === 0 ? -1
        : Math.max(0, Math.min(raiz.paginaElegida, raiz.paginas.length - 1))
    readonly property bool listaVisible: raiz.listaAbierta || !raiz.hayAbierto
    // Below this width an open dashboard keeps the whole width: beside the
    // list a 1920-wide page would be drawn too small to read at 1280 px. The
    // list then gives way when a dashboard opens, and shown again it lies over
    // the page, under the header with its toggle.
    readonly property int anchoListaAlLado: Tema.rejilla * 400
    readonly property bool listaEncima: raiz.hayAbierto && raiz.width < raiz.anchoListaAlLado
    readonly property string horaDato: raiz.texto(raiz.modelo ? raiz.modelo.horaDato : undefined)
    readonly property bool practica: raiz.modelo ? raiz.modelo.practica === true : false
    readonly property string marcoElegido: raiz.indicePagina >= 0 && raiz.paginas[raiz.indicePagina]
        ? raiz.texto(raiz.paginas[raiz.indicePagina].marcoId) : ""
    readonly property bool conPestanas: raiz.hayAbierto && raiz.paginas.length > 1
    // Nothing open and the list read empty, or not read at all.
    readonly property bool listaVacia: raiz.modelo !== null && raiz.estado === "ok" && !raiz.hayAbierto
                                       && raiz.dashboards.length === 0

    function lista(x): var {
        return x !== null && typeof x === "object" && typeof x.length === "number" ? x : [];
    }

    function texto(x): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function tituloPagina(i: int): string {
        const p = raiz.paginas[i];
        const t = p !== null && typeof p === "object" ? raiz.texto(p.titulo) : "";
        return t !== "" ? t : "Página " + (i + 1);
    }

    // Read from the model itself: a change of dashboard reaches this before
    // the derived values.
    function cederLista(): void {
        const abierto = Number(raiz.modelo ? raiz.modelo.abiertoId : 0);
        if (isFinite(abierto) && abierto !== 0 && raiz.width < raiz.anchoListaAlLado)
            raiz.listaAbierta = false;
    }

    color: Tema.fondo
    onAbiertoIdChanged: {
        raiz.paginaElegida = 0;
        raiz.cederLista();
    }
    onListaEncimaChanged: raiz.cederLista()
    Component.onCompleted: raiz.cederLista()

    // The list of published dashboards.
    Rectangle {
        id: columnaLista
        anchors.left: parent.left
        y: raiz.listaEncima ? area.y + pagina.y : 0
        z: raiz.listaEncima ? 1 : 0
        width: raiz.listaVisible ? Tema.rejilla * 72 : 0
        height: raiz.height - columnaLista.y
        visible: raiz.listaVisible
        color: Tema.panel

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Tema.bordeSuave
        }

        // The title, and under it why the list shown is the last one read.
        // A column, so that the reason takes room only while it shows: a
        // height bound to the wrapped text's own ran a loop through its
        // layout when the list came back into view.
        Column {
            id: cabezaLista
            x: Tema.rejilla * 5
            y: Tema.rejilla * 6
            width: columnaLista.width - 2 * x
            spacing: Tema.rejilla * 2

            Text {
                id: tituloLista
                width: cabezaLista.width
                text: "Publicados"
                elide: Text.ElideRight
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTitulo3
                font.bold: true
            }

            Text {
                id: avisoListaDashboards
                objectName: "avisoListaDashboards"
                width: cabezaLista.width
                visible: raiz.avisoLista !== "" && raiz.dashboards.length > 0
                text: raiz.avisoLista
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
        }

        ListView {
            id: listaDashboards
            objectName: "listaDashboards"
            anchors.top: cabezaLista.bottom
            anchors.topMargin: Tema.rejilla * 4
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Tema.rejilla * 4
            width: parent.width
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            spacing: Tema.rejilla
            model: raiz.dashboards

            delegate: EntradaDashboard {
                id: entrada

                required property var modelData
                readonly property var datos: entrada.modelData !== null && typeof entrada.modelData === "object"
                                             ? entrada.modelData : ({})

                objectName: "dashboard_" + raiz.texto(entrada.datos.id)
                width: ListView.view.width
                text: raiz.texto(entrada.datos.nombre)
                elegido: raiz.hayAbierto && Number(entrada.datos.id) === raiz.abiertoId
                onClicked: raiz.modelo.abrir(entrada.datos.id)
            }
        }
    }

    // The page area: the head (warning strip, header, tabs) and the page.
    Item {
        id: area
        anchors.left: raiz.listaEncima ? raiz.left : columnaLista.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: Tema.rejilla * 5

        Rectangle {
            id: franjaAviso
            objectName: "avisoEstado"
            visible: raiz.hayProblema
            width: area.width
            height: textoAviso.height + Tema.rejilla * 4
            radius: Tema.radio
            color: Tema.rojoFondo
            border.width: 1
            border.color: Tema.rojo

            Rectangle {
                id: puntoAviso
                x: Tema.rejilla * 4
                anchors.verticalCenter: parent.verticalCenter
                width: Tema.rejilla * 3
                height: width
                radius: width / 2
                color: Tema.rojo
            }
            Text {
                id: textoAviso
                objectName: "avisoEstadoTexto"
                anchors.left: puntoAviso.right
                anchors.leftMargin: Tema.rejilla * 3
                anchors.right: parent.right
                anchors.rightMargin: Tema.rejilla * 4
                anchors.verticalCenter: parent.verticalCenter
                text: {
                    const m = raiz.texto(raiz.modelo ? raiz.modelo.mensaje : undefined);
                    return m !== "" ? m : "No se pudo leer la base.";
                }
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
                font.weight: Font.DemiBold
            }
        }

        EncabezadoDashboard {
            id: encabezado
            objectName: "encabezadoDashboard"
            y: raiz.hayProblema ? franjaAviso.height + Tema.rejilla * 3 : 0
            width: area.width
            visible: raiz.hayAbierto
            modelo: raiz.modelo
            listaAbierta: raiz.listaAbierta
            horaDato: raiz.horaDato
            practica: raiz.practica
            anchoPestanas: raiz.conPestanas ? pestanas.implicitWidth : -1
            onAlternarLista: raiz.listaAbierta = !raiz.listaAbierta
        }

        Row {
            id: pestanas
            objectName: "pestanas"
            visible: raiz.conPestanas
            spacing: Tema.rejilla * 2
            x: encabezado.pestanasArriba ? encabezado.limiteDerecho - pestanas.implicitWidth : 0
            y: encabezado.pestanasArriba ? encabezado.y + (encabezado.height - pestanas.implicitHeight) / 2
                                         : encabezado.y + encabezado.height + Tema.rejilla * 3

            // Counted, not the list itself: the model hands a new list at
            // every change, and the buttons must stay put.
            Repeater {
                model: raiz.conPestanas ? raiz.paginas.length : 0

                PestanaDashboard {
                    id: pestana

                    required property int index

                    objectName: "pestana_" + pestana.index
                    text: raiz.tituloPagina(pestana.index)
                    elegida: pestana.index === raiz.indicePagina
                    onClicked: raiz.paginaElegida = pestana.index
                }
            }
        }

        // With the list given way to the open dashboard, why the list is the
        // last one read goes where the person looks: under the header, the
        // list itself kept as it was.
        Text {
            id: avisoListaPlegada
            objectName: "avisoListaPlegada"
            y: cabeza.altoEncabezado + Tema.rejilla * 2
            width: area.width
            visible: raiz.hayAbierto && !raiz.listaVisible && raiz.avisoLista !== ""
            text: "No se pudo actualizar la lista de dashboards: " + raiz.avisoLista
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.weight: Font.DemiBold
        }

        Item {
            id: cabeza
            readonly property real altoEncabezado: raiz.conPestanas && !encabezado.pestanasArriba
                ? pestanas.y + pestanas.height
                : encabezado.visible ? encabezado.y + encabezado.height
                : franjaAviso.visible ? franjaAviso.height
                : 0
            readonly property real alto: avisoListaPlegada.visible ? avisoListaPlegada.y + avisoListaPlegada.height
                                                                   : cabeza.altoEncabezado
        }

        PaginaDashboard {
            id: pagina
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.top: parent.top
            anchors.topMargin: cabeza.alto > 0 ? cabeza.alto + Tema.rejilla * 4 : 0
            visible: raiz.hayAbierto && raiz.indicePagina >= 0
            modelo: raiz.modelo
            marcoId: raiz.marcoElegido
            flujoAnimado: raiz.flujoAnimado
            pegadoArriba: true
        }

        EstadoVacio {
            objectName: "sinDashboards"
            visible: raiz.listaVacia && !raiz.listaFallo
            text: raiz.textoSinDashboards + (raiz.avisoBases === "" ? "" : "\n" + raiz.avisoBases)
        }
        EstadoVacio {
            objectName: "listaNoLeida"
            visible: raiz.listaVacia && raiz.listaFallo
            text: raiz.avisoLista !== ""
                  ? "No se pudo leer la lista de dashboards: " + raiz.avisoLista
                  : "No se pudo leer la lista de dashboards. Usa «Actualizar lista» para intentar de nuevo."
        }
        BotonHerramienta {
            objectName: "intentarDeNuevo"
            visible: raiz.listaVacia && raiz.listaFallo
            x: Math.round((area.width - width) / 2)
            y: Math.round(area.height / 2) + Tema.espacio7
            text: "Intentar de nuevo"
            onClicked: raiz.modelo.refrescarLista()
        }
        EstadoVacio {
            objectName: "elegirDashboard"
            visible: !raiz.hayAbierto && raiz.dashboards.length > 0
            text: "Elige un dashboard de la lista." + (raiz.avisoBases === "" ? "" : "\n" + raiz.avisoBases)
        }
        EstadoVacio {
            objectName: "sinPaginas"
            visible: raiz.hayAbierto && raiz.paginas.length === 0 && !raiz.hayProblema
            text: "Este dashboard no tiene páginas."
        }
    }

    component EstadoVacio: Text {
        x: Tema.rejilla * 8
        y: Tema.rejilla * 8
        width: parent ? parent.width - 2 * x : 0
        height: parent ? parent.height - 2 * y : 0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
    }
}
