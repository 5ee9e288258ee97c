pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The option gallery of a block: the rows of a table offered as cards, grouped
// by category, each group dropped into the shortest column so that the groups
// wrap and every option can be seen. Choosing a card only sends its key out
// through `elegida`; the chosen look comes with the next record. Sizes are
// fixed: a wider block gives more columns, not larger cards.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    signal elegida(string llave)

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property var grupos: raiz.mensaje === "" ? raiz.lista(raiz.campo("grupos")) : []
    readonly property var sinElegir: raiz.mensaje === "" ? Array.from(raiz.lista(raiz.campo("sinElegir")), x => raiz.texto(x)) : []
    readonly property string aviso: raiz.mensaje === "" ? raiz.texto(raiz.campo("aviso")) : ""
    readonly property string unidad: raiz.mensaje === "" ? raiz.texto(raiz.campo("unidad")) : ""
    readonly property int nGrupos: raiz.grupos.length
    readonly property var local: Qt.locale("es_MX")

    readonly property int margen: 2 * Tema.rejilla
    readonly property int espacio: 3 * Tema.rejilla
    readonly property int espacioOpciones: Math.round(1.5 * Tema.rejilla)
    readonly property int anchoBarra: 3 * Tema.rejilla
    readonly property int anchoMinimoGrupo: 58 * Tema.rejilla
    readonly property real anchoUtil: Math.max(0, raiz.width - 2 * raiz.margen - raiz.anchoBarra)
    readonly property int columnas: raiz.nGrupos === 0 ? 1
        : Math.max(1, Math.min(raiz.nGrupos, Math.floor((raiz.anchoUtil + raiz.espacio) / (raiz.anchoMinimoGrupo + raiz.espacio))))
    readonly property real anchoGrupo: Math.max(1, Math.floor((raiz.anchoUtil - raiz.espacio * (raiz.columnas - 1)) / raiz.columnas))
    readonly property int altoLinea: Math.ceil(1.3 * Tema.tamMinimo)
    readonly property int anchoFoto: 16 * Tema.rejilla
    readonly property int altoFoto: 11 * Tema.rejilla
    readonly property int relleno: Math.round(1.5 * Tema.rejilla)
    readonly property bool conDetalle: raiz.anchoGrupo >= 330
    readonly property int altoOpcion: 2 * raiz.relleno + Math.max(raiz.altoFoto, 2 * raiz.altoLinea) + Tema.rejilla / 2
                                      + raiz.altoLinea + (raiz.conDetalle ? raiz.altoLinea : 0)
    readonly property int altoNombre: Math.ceil(1.3 * Tema.tamTexto)
    // One name too wide for a line gives every group two, so that a group's
    // height follows from its number of options alone.
    readonly property int lineasNombre: {
        const cuantas = medidasNombre.count;
        for (let i = 0; i < cuantas; ++i) {
            const medida = medidasNombre.itemAt(i) as Text;
            if (medida !== null && medida.implicitWidth > raiz.anchoGrupo)
                return 2;
        }
        return 1;
    }
    // Placed by arithmetic, never read back from laid-out items: each group
    // goes to the shortest column, a tie to the leftmost.
    readonly property var disposicion: {
        const alturas = [];
        for (let c = 0; c < raiz.columnas; ++c)
            alturas.push(0);
        const pos = [];
        for (let i = 0; i < raiz.nGrupos; ++i) {
            let columna = 0;
            for (let c = 1; c < alturas.length; ++c) {
                if (alturas[c] < alturas[columna])
                    columna = c;
            }
            pos.push({ x: columna * (raiz.anchoGrupo + raiz.espacio), y: alturas[columna] });
            alturas[columna] += raiz.altoGrupo(raiz.opcionesDe(i).length) + raiz.espacio;
        }
        return { pos: pos, alto: Math.max(0, Math.max(...alturas) - raiz.espacio) };
    }

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function lista(x: var): var {
        return x !== null && typeof x === "object" && typeof x.length === "number" ? x : [];
    }

    function grupo(i: int): var {
        const g = raiz.grupos[i];
        return g ? g : {};
    }

    function opcionesDe(i: int): var {
        return raiz.lista(raiz.grupo(i).opciones);
    }

    function altoGrupo(n: int): int {
        return raiz.lineasNombre * raiz.altoNombre + raiz.altoLinea + 2 * Tema.rejilla + n * raiz.altoOpcion
               + Math.max(0, n - 1) * raiz.espacioOpciones;
    }

    // The unit right before the number, in front of a minus sign too.
    function textoValor(v: var): string {
        if (v === null || v === undefined || v === "" || typeof v === "boolean")
            return "";
        const n = Number(v);
        if (!isFinite(n))
            return "";
        const decimales = Math.abs(n - Math.round(n)) <= 1e-9 ? 0 : 2;
        return raiz.unidad + n.toLocaleString(raiz.local, "f", decimales);
    }

    // Only pictures carried inside the record itself: any other text would
    // make every viewer fetch a web address or read a file of the PC.
    function fuenteSegura(imagen: string): string {
        for (const prefijo of ["data:image/png;base64,", "data:image/jpeg;base64,", "data:image/webp;base64,"]) {
            if (imagen.startsWith(prefijo))
                return imagen;
        }
        return "";
    }

    // Brings an option that takes the focus into view, 8 px clear of the edge.
    function traer(opcion: Item): void {
        const p = opcion.mapToItem(area.contentItem, 0, 0).y;
        const h = area.height;
        if (p < area.contentY)
            area.contentY = Math.max(0, p - raiz.margen);
        else if (p + opcion.height > area.contentY + h)
            area.contentY = Math.min(Math.max(0, area.contentHeight - h), p + opcion.height - h + raiz.margen);
    }

    implicitWidth: 1200
    implicitHeight: 420

    // The group names as the headers draw them, on one line, never shown.
    Repeater {
        id: medidasNombre
        model: raiz.nGrupos
        delegate: Text {
            required property int index
            visible: false
            text: raiz.texto(raiz.grupo(index).nombre)
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: Tema.tamTexto
            font.bold: true
        }
    }

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: 3 * Tema.rejilla
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
    }

    Text {
        objectName: "galeriaVacia"
        anchors.fill: parent
        anchors.margins: 3 * Tema.rejilla
        visible: raiz.mensaje === "" && raiz.nGrupos === 0
        text: "Sin opciones"
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
    }

    Flickable {
        id: area
        objectName: "galeriaDesplazable"
        readonly property bool conBarra: area.contentHeight - area.height > 1
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: avisoGaleria.top
        visible: raiz.nGrupos > 0
        clip: true
        contentWidth: area.width
        contentHeight: raiz.disposicion.alto + 2 * raiz.margen
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        boundsMovement: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            objectName: "barraGaleria"
            visible: area.conBarra
            policy: area.conBarra ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        Item {
            x: raiz.margen
            y: raiz.margen
            width: raiz.anchoUtil
            height: raiz.disposicion.alto

            Repeater {
                model: raiz.nGrupos
                delegate: Item {
                    id: grupoItem
                    required property int index
                    readonly property string nombre: raiz.texto(raiz.grupo(grupoItem.index).nombre)
                    readonly property var opciones: raiz.opcionesDe(grupoItem.index)
                    readonly property var lugar: raiz.disposicion.pos[grupoItem.index] ?? { x: 0, y: 0 }
                    objectName: "grupo_" + grupoItem.index
                    x: grupoItem.lugar.x
                    y: grupoItem.lugar.y
                    width: raiz.anchoGrupo
                    height: raiz.altoGrupo(grupoItem.opciones.length)
                    Accessible.role: Accessible.Grouping
                    Accessible.name: grupoItem.nombre

                    Text {
                        objectName: "nombreGrupo_" + grupoItem.index
                        width: parent.width
                        height: raiz.lineasNombre * raiz.altoNombre
                        text: grupoItem.nombre
                        textFormat: Text.PlainText
                        color: Tema.textoFuerte
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamTexto
                        font.bold: true
                        wrapMode: Text.WordWrap
                        maximumLineCount: raiz.lineasNombre
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }

                    // Its line is kept when hidden, so that a choice never
                    // moves the cards.
                    Text {
                        objectName: "sinElegir_" + grupoItem.index
                        y: raiz.lineasNombre * raiz.altoNombre
                        width: parent.width
                        height: raiz.altoLinea
                        visible: raiz.sinElegir.includes(grupoItem.nombre)
                        text: "Elige una opción"
                        textFormat: Text.PlainText
                        color: Tema.ambar
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamMinimo
                        font.bold: true
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }

                    Column {
                        y: raiz.lineasNombre * raiz.altoNombre + raiz.altoLinea + 2 * Tema.rejilla
                        width: parent.width
                        spacing: raiz.espacioOpciones

                        Repeater {
                            model: grupoItem.opciones.length
                            delegate: Item {
                                id: opcion
                                required property int index
                                readonly property var registro: grupoItem.opciones[opcion.index] || {}
                                readonly property string llave: raiz.texto(opcion.registro.llave)
                                readonly property string tituloOpcion: raiz.texto(opcion.registro.titulo)
                                readonly property string detalle: raiz.texto(opcion.registro.detalle)
                                readonly property string precio: raiz.textoValor(opcion.registro.valor)
                                readonly property string fuente: raiz.fuenteSegura(raiz.texto(opcion.registro.imagen))
                                readonly property bool esElegida: opcion.registro.elegida === true
                                readonly property bool conFoto: opcion.fuente !== "" && foto.status !== Image.Error
                                readonly property int inset: raiz.relleno + (opcion.esElegida ? 2 : 0)

                                function elegir(): void {
                                    raiz.elegida(opcion.llave);
                                }

                                objectName: "opcion_" + opcion.llave
                                width: parent.width
                                height: raiz.altoOpcion
                                activeFocusOnTab: true
                                onActiveFocusChanged: {
                                    if (opcion.activeFocus)
                                        raiz.traer(opcion);
                                }

                                Accessible.role: Accessible.Button
                                Accessible.checkable: true
                                Accessible.checked: opcion.esElegida
                                Accessible.name: opcion.tituloOpcion + (opcion.precio !== "" ? ", " + opcion.precio : "")
                                                 + (opcion.esElegida ? ", elegida" : "")
                                Accessible.description: opcion.detalle
                                Accessible.onPressAction: opcion.elegir()

                                // A key held down chooses once.
                                Keys.onPressed: evento => {
                                    if (evento.key !== Qt.Key_Return && evento.key !== Qt.Key_Enter && evento.key !== Qt.Key_Space)
                                        return;
                                    evento.accepted = true;
                                    if (!evento.isAutoRepeat)
                                        opcion.elegir();
                                }

                                TapHandler {
                                    onTapped: {
                                        opcion.forceActiveFocus(Qt.MouseFocusReason);
                                        opcion.elegir();
                                    }
                                }

                                Rectangle {
                                    objectName: "foco_" + opcion.llave
                                    anchors.fill: parent
                                    anchors.margins: -2
                                    visible: opcion.activeFocus
                                    radius: Tema.radioGrande + 2
                                    color: "transparent"
                                    border.width: Tema.bordeFuerte
                                    border.color: Tema.cian
                                }

                                Rectangle {
                                    objectName: "tarjeta_" + opcion.llave
                                    anchors.fill: parent
                                    radius: Tema.radioGrande
                                    color: opcion.esElegida ? Tema.acentoFondo : Tema.panel
                                    border.width: opcion.esElegida ? Tema.aroFoco : Tema.borde
                                    border.color: opcion.esElegida ? Tema.acento : Tema.bordeSuave
                                }

                                Item {
                                    id: contenido
                                    objectName: "contenido_" + opcion.llave
                                    anchors.fill: parent
                                    anchors.margins: opcion.inset

                                    Image {
                                        id: foto
                                        objectName: "foto_" + opcion.llave
                                        width: raiz.anchoFoto
                                        height: raiz.altoFoto
                                        visible: opcion.conFoto
                                        source: opcion.fuente
                                        asynchronous: true
                                        sourceSize.width: 3 * raiz.anchoFoto
                                        sourceSize.height: 3 * raiz.altoFoto
                                        fillMode: Image.PreserveAspectFit
                                    }

                                    Rectangle {
                                        objectName: "sinFoto_" + opcion.llave
                                        width: raiz.anchoFoto
                                        height: raiz.altoFoto
                                        visible: !opcion.conFoto
                                        radius: Tema.radio
                                        color: Tema.panel2
                                        border.width: Tema.borde
                                        border.color: Tema.bordeSuave

                                        Text {
                                            objectName: "textoSinFoto_" + opcion.llave
                                            anchors.fill: parent
                                            anchors.margins: Tema.espacioMinimo
                                            text: "Sin foto"
                                            textFormat: Text.PlainText
                                            color: Tema.textoTenue
                                            font.family: Tema.letra
                                            font.pixelSize: Tema.tamMinimo
                                            horizontalAlignment: Text.AlignHCenter
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                    }

                                    Text {
                                        objectName: "titulo_" + opcion.llave
                                        x: raiz.anchoFoto + 2 * Tema.rejilla
                                        width: Math.max(0, contenido.width - x)
                                        height: raiz.altoFoto
                                        text: opcion.tituloOpcion
                                        textFormat: Text.PlainText
                                        color: Tema.textoFuerte
                                        font.family: Tema.letra
                                        font.pixelSize: Tema.tamMinimo
                                        font.bold: true
                                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        verticalAlignment: Text.AlignVCenter
                                    }

                                    Item {
                                        id: lineaPrecio
                                        y: Math.max(raiz.altoFoto, 2 * raiz.altoLinea) + Tema.rejilla / 2
                                        width: contenido.width
                                        height: raiz.altoLinea

                                        Text {
                                            objectName: "precio_" + opcion.llave
                                            width: Math.min(implicitWidth, Math.max(0, lineaPrecio.width
                                                            - (marca.visible ? marca.implicitWidth + 2 * Tema.rejilla : 0)))
                                            height: parent.height
                                            visible: opcion.precio !== ""
                                            text: opcion.precio
                                            textFormat: Text.PlainText
                                            color: Tema.texto
                                            font.family: Tema.letra
                                            font.pixelSize: Tema.tamMinimo
                                            elide: Text.ElideRight
                                            verticalAlignment: Text.AlignVCenter
                                        }

                                        Text {
                                            id: marca
                                            objectName: "marca_" + opcion.llave
                                            anchors.right: parent.right
                                            height: parent.height
                                            visible: opcion.esElegida
                                            text: "✓ Elegida"
                                            textFormat: Text.PlainText
                                            color: Tema.textoFuerte
                                            font.family: Tema.letra
                                            font.pixelSize: Tema.tamMinimo
                                            font.bold: true
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                    }

                                    Text {
                                        objectName: "detalle_" + opcion.llave
                                        y: lineaPrecio.y + raiz.altoLinea
                                        width: contenido.width
                                        height: raiz.altoLinea
                                        visible: raiz.conDetalle && opcion.detalle !== ""
                                        text: opcion.detalle
                                        textFormat: Text.PlainText
                                        color: Tema.textoTenue
                                        font.family: Tema.letra
                                        font.pixelSize: Tema.tamMinimo
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Text {
        id: avisoGaleria
        objectName: "avisoGaleria"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: raiz.margen
        height: raiz.aviso !== "" ? avisoGaleria.implicitHeight + 2 * Tema.rejilla : 0
        visible: raiz.aviso !== ""
        topPadding: Tema.rejilla
        text: raiz.aviso
        textFormat: Text.PlainText
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
