pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// A bar block: a group of bars per category, a bar per series, the value over
// each bar and the category's name under its group, with the title, a legend
// when there are several series and the block's notice. Every repeater counts
// by the record's numbers and never by its lists, so a record with the same
// counts only moves bindings and the bars glide to their new heights. A record
// that asks for the horizontal orientation gets one row per category instead,
// with the same header, legend, notice and messages.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property var categorias: raiz.mensaje === "" ? raiz.lista(raiz.campo("categorias")) : []
    readonly property var series: raiz.mensaje === "" ? raiz.lista(raiz.campo("series")) : []
    readonly property int nCategorias: raiz.series.length > 0 ? raiz.categorias.length : 0
    readonly property int nSeries: raiz.categorias.length > 0 ? raiz.series.length : 0
    readonly property bool hayDatos: raiz.nCategorias > 0 && raiz.nSeries > 0
    readonly property bool horizontal: raiz.texto(raiz.campo("orientacion")) === "horizontal"
    readonly property bool hayBarras: raiz.hayDatos && !raiz.horizontal
    // The block has a table but the table has no rows (null counts as there).
    readonly property bool sinRenglones: raiz.mensaje === "" && raiz.campo("categorias") !== undefined && !raiz.hayDatos
    readonly property string aviso: raiz.hayDatos ? raiz.texto(raiz.campo("aviso")) : ""
    // With one series and no title of its own the series names the chart,
    // since there is no legend to say what the colour means.
    readonly property string tituloVisible: raiz.titulo !== "" ? raiz.titulo
                                            : raiz.nSeries === 1 ? raiz.nombreSerie(0) : ""
    // Made once: a locale object per label would cost more than the label.
    readonly property var local: Qt.locale("es_MX")

    readonly property real maximo: {
        let m = 0;
        for (let j = 0; j < raiz.nSeries; ++j) {
            const s = raiz.serie(j);
            const valores = s === null ? [] : raiz.lista(s.valores);
            const n = Math.min(raiz.nCategorias, valores.length);
            for (let i = 0; i < n; ++i) {
                const v = raiz.numero(valores[i]);
                if (v > m)
                    m = v;
            }
        }
        return m;
    }
    // A round top for the scale, so that a new datum seldom moves the others.
    readonly property real tope: {
        if (!(raiz.maximo > 0))
            return 1;
        const p = Math.pow(10, Math.floor(Math.log(raiz.maximo) / Math.log(10)));
        const pasos = [1, 1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10];
        for (const s of pasos) {
            if (raiz.maximo <= s * p)
                return s * p;
        }
        return 10 * p;
    }

    readonly property real escala: Math.max(1, Math.min(raiz.width / 640, raiz.height / 360, 1.6))
    readonly property int margen: Math.round(3 * Tema.rejilla * raiz.escala)
    readonly property int tamTitulo: Math.round(Tema.tamTitulo3 * raiz.escala)
    readonly property int tamLeyenda: Math.max(Tema.tamMinimo, Math.round(Tema.tamMinimo * raiz.escala))
    readonly property int tamCategoria: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    readonly property int tamValor: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    readonly property int ladoMuestra: Math.round(14 * raiz.escala)
    readonly property int huecoMuestra: Math.round(2 * Tema.rejilla * raiz.escala)
    readonly property int huecoLeyenda: Math.round(1.5 * raiz.margen)
    // The legend in one row, from the entries' own widths: never from the
    // legend's width, which it decides.
    readonly property real anchoLeyenda: {
        const n = muestrasLeyenda.count;
        let suma = 0;
        let hay = 0;
        for (let j = 0; j < n; ++j) {
            const entrada = muestrasLeyenda.itemAt(j);
            if (entrada) {
                suma += entrada.implicitWidth;
                ++hay;
            }
        }
        return Math.ceil(suma + Math.max(0, hay - 1) * raiz.huecoLeyenda);
    }
    readonly property real anchoGrupo: raiz.nCategorias > 0 ? zona.width / raiz.nCategorias : 0
    readonly property real hueco: raiz.nSeries > 1 ? Math.round(2 * raiz.escala) : 0
    readonly property real anchoBarra: raiz.nSeries > 0
                                       ? Math.max(4, Math.min((0.7 * raiz.anchoGrupo - raiz.hueco * (raiz.nSeries - 1)) / raiz.nSeries,
                                                              120 * raiz.escala))
                                       : 0
    readonly property real anchoBarras: raiz.nSeries * raiz.anchoBarra + Math.max(0, raiz.nSeries - 1) * raiz.hueco
    readonly property real altoValor: Math.round(1.5 * raiz.tamValor)
    readonly property real altoUtil: Math.max(0, zona.height - raiz.altoValor)
    readonly property int huecoCategorias: Math.round(1.5 * Tema.rejilla * raiz.escala)
    readonly property int sangriaCategoria: Math.round(Tema.rejilla * raiz.escala)
    readonly property real anchoCategoria: Math.max(0, raiz.anchoGrupo - 2 * raiz.sangriaCategoria)
    // One size for every name: the largest at which, by proportion, each
    // name's widest piece fits in a line and the whole name in two.
    readonly property int tamCategoriaComun: {
        const n = medidasCategoria.count;
        let tam = raiz.tamCategoria;
        for (let i = 0; i < n; ++i) {
            const m = raiz.medida(i);
            if (m !== null && m.anchoPedazo > 0 && m.anchoCompleto > 0)
                tam = Math.min(tam, Math.floor(raiz.tamCategoria * raiz.anchoCategoria / m.anchoPedazo),
                               Math.floor(2 * raiz.tamCategoria * raiz.anchoCategoria / m.anchoCompleto));
        }
        return Math.max(Tema.tamMinimo, Math.min(raiz.tamCategoria, tam));
    }
    readonly property int renglonesCategorias: {
        const n = etiquetasCategoria.count;
        let mas = 1;
        for (let i = 0; i < n; ++i) {
            const e = etiquetasCategoria.itemAt(i) as Text;
            if (e)
                mas = Math.max(mas, e.lineCount);
        }
        return Math.min(2, mas);
    }
    readonly property int altoCategorias: raiz.huecoCategorias + raiz.renglonesCategorias * Math.ceil(1.3 * raiz.tamCategoriaComun)

    // The horizontal rows. Gaps stay 12 px whatever the block's size: the
    // rows grow in number, not in size.
    readonly property int separacionH: Tema.rejilla * 3
    readonly property real altoMinimoFilaH: Math.ceil(Tema.tamMinimo * 1.6)
    readonly property real altoFilaH: raiz.nCategorias === 0 ? 0 : Math.max(raiz.altoMinimoFilaH, zonaHorizontal.height / raiz.nCategorias)
    // Up to a pixel too many is borne without a scroll bar.
    readonly property bool desplazaH: raiz.nCategorias * raiz.altoMinimoFilaH > zonaHorizontal.height + 1
    readonly property real anchoUtilH: Math.max(0, zonaHorizontal.width - (raiz.desplazaH ? Tema.rejilla * 3 : 0))
    readonly property int tamFilaH: Math.max(Tema.tamMinimo, Math.min(Tema.tamTexto, Math.floor(raiz.altoFilaH * 0.6)))
    readonly property real altoBarraH: Math.max(6, Math.min(26, Math.floor((raiz.altoFilaH * 0.72) / Math.max(1, raiz.nSeries))))
    readonly property real anchoNombresH: Math.min(Math.ceil(raiz.anchoMayor(medidasNombreH)) + 1, Math.floor(raiz.anchoUtilH * 0.38))
    readonly property real anchoCifrasH: Math.ceil(medidaCifrasH.implicitWidth) + 1
    // Every figure on a line of its own, so that one text measures the widest
    // in a single layout per record: a text per figure would move the width,
    // and everything hung on it, once per figure.
    readonly property string textoCifrasH: {
        if (!raiz.horizontal)
            return "";
        const lineas = [];
        for (let i = 0; i < raiz.nCategorias; ++i) {
            for (let j = 0; j < raiz.nSeries; ++j)
                lineas.push(raiz.textoCifra(i, j));
        }
        return lineas.join("\n");
    }
    // What does not fit comes out of the bars: names are capped, figures not.
    readonly property real largoMaximoH: Math.max(0, raiz.anchoUtilH - raiz.anchoNombresH - 2 * raiz.separacionH - raiz.anchoCifrasH)

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function lista(x: var): var {
        return x !== null && typeof x === "object" && typeof x.length === "number" ? x : [];
    }

    function numero(x: var): real {
        if (x === null || x === undefined || x === "" || typeof x === "boolean")
            return NaN;
        const n = Number(x);
        return isFinite(n) ? n : NaN;
    }

    function serie(j: int): var {
        const s = raiz.series[j];
        return s !== null && typeof s === "object" ? s : null;
    }

    function valor(i: int, j: int): real {
        const s = raiz.serie(j);
        return s === null ? NaN : raiz.numero(raiz.lista(s.valores)[i]);
    }

    function nombreSerie(j: int): string {
        const s = raiz.serie(j);
        return s === null ? "" : raiz.texto(s.nombre);
    }

    // Counts show no decimals and everything else one.
    function textoValor(v: real): string {
        if (isNaN(v))
            return "—";
        const decimales = Math.abs(v - Math.round(v)) < 1e-9 ? 0 : 1;
        return v.toLocaleString(raiz.local, "f", decimales);
    }

    function colorSerie(j: int): color {
        return j < Tema.series.length ? Tema.series[j] : Tema.textoTenue;
    }

    function nombreCategoria(i: int): string {
        const t = raiz.texto(raiz.categorias[i]);
        return t === "" ? "—" : t;
    }

    // One unbreakable piece per line: a hyphen ends its piece and white space
    // separates pieces.
    function pedazosCategoria(i: int): string {
        return raiz.pedazosDe(raiz.nombreCategoria(i));
    }

    function pedazosDe(nombre: string): string {
        return nombre.replace(/-/g, "-\n").split(/\s+/).filter(p => p !== "").join("\n");
    }

    // The hidden measures of name i, or null while they do not exist.
    function medida(i: int): var {
        return i < medidasCategoria.count ? medidasCategoria.itemAt(i) : null;
    }

    // The widest of a repeater's hidden texts, 0 while none exists.
    function anchoMayor(medidas: Repeater): real {
        const n = medidas.count;
        let mas = 0;
        for (let k = 0; k < n; ++k) {
            const t = medidas.itemAt(k);
            if (t)
                mas = Math.max(mas, t.implicitWidth);
        }
        return mas;
    }

    // The figure of category i in series j: the block's own text when it
    // wrote one (money), else the number as the vertical bars write it.
    function textoCifra(i: int, j: int): string {
        const s = raiz.serie(j);
        const t = raiz.texto(raiz.lista(s === null ? undefined : s.textos)[i]);
        return t !== "" ? t : raiz.textoValor(raiz.valor(i, j));
    }

    // What a screen reader says of row i: the whole name, even when the
    // row shows it cut, and each series' figure.
    function nombreAccesibleFila(i: int): string {
        let t = raiz.nombreCategoria(i);
        for (let j = 0; j < raiz.nSeries; ++j) {
            t += j === 0 ? ": " : "; ";
            if (raiz.nSeries > 1)
                t += raiz.nombreSerie(j) + " ";
            t += raiz.textoCifra(i, j);
        }
        return t;
    }

    function largoH(v: real): real {
        if (isNaN(v) || v <= 0 || !(raiz.maximo > 0))
            return 0;
        return Math.max(2, raiz.largoMaximoH * v / raiz.maximo);
    }

    function pedazoCabe(i: int): bool {
        const m = raiz.medida(i);
        return m === null || m.anchoPedazoComun <= raiz.anchoCategoria + 0.5;
    }

    implicitWidth: 640
    implicitHeight: 360

    component MedidaCategoria: Item {
        id: medida
        required property int index
        // Held as texts, so that a record with the same names wakes nothing
        // past them.
        readonly property string nombre: raiz.nombreCategoria(medida.index)
        readonly property string textoPedazos: raiz.pedazosDe(medida.nombre)
        readonly property real anchoCompleto: completo.implicitWidth
        readonly property real anchoPedazo: pedazos.implicitWidth
        readonly property real anchoPedazoComun: pedazosComun.implicitWidth

        visible: false

        Text {
            id: completo
            text: medida.nombre
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: raiz.tamCategoria
        }
        Text {
            id: pedazos
            text: medida.textoPedazos
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: raiz.tamCategoria
        }
        Text {
            id: pedazosComun
            text: medida.textoPedazos
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: raiz.tamCategoriaComun
        }
    }

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.margen
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: raiz.tamTitulo
    }

    Text {
        objectName: "sinDatos"
        anchors.fill: parent
        anchors.margins: raiz.margen
        visible: raiz.sinRenglones
        text: "Sin datos"
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: raiz.tamTitulo
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
    }

    Item {
        id: cabeza

        readonly property bool leyendaAlLado: !tituloTexto.visible || raiz.anchoLeyenda <= 0.6 * cabeza.width

        x: raiz.margen
        y: raiz.margen
        width: Math.max(0, raiz.width - 2 * raiz.margen)
        height: {
            if (!tituloTexto.visible && !leyenda.visible)
                return 0;
            if (!leyenda.visible)
                return tituloTexto.implicitHeight;
            if (cabeza.leyendaAlLado)
                return Math.max(tituloTexto.visible ? tituloTexto.implicitHeight : 0, leyenda.height);
            return tituloTexto.implicitHeight + Math.round(raiz.margen / 2) + leyenda.height;
        }

        Text {
            id: tituloTexto
            objectName: "tituloBarras"
            width: Math.max(0, cabeza.width - (leyenda.visible && cabeza.leyendaAlLado ? leyenda.width + 2 * raiz.margen : 0))
            visible: (raiz.hayDatos || raiz.sinRenglones) && raiz.tituloVisible !== ""
            text: raiz.tituloVisible
            textFormat: Text.PlainText
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: raiz.tamTitulo
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }

        Flow {
            id: leyenda
            objectName: "leyendaBarras"
            x: cabeza.leyendaAlLado ? cabeza.width - leyenda.width : 0
            y: cabeza.leyendaAlLado ? (tituloTexto.visible ? (tituloTexto.implicitHeight - leyenda.height) / 2 : 0)
                                    : tituloTexto.implicitHeight + Math.round(raiz.margen / 2)
            width: Math.min(raiz.anchoLeyenda, cabeza.width)
            visible: raiz.hayDatos && raiz.nSeries > 1
            spacing: raiz.huecoLeyenda

            Repeater {
                id: muestrasLeyenda
                model: raiz.nSeries

                delegate: Row {
                    id: entrada
                    required property int index
                    spacing: raiz.huecoMuestra

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: raiz.ladoMuestra
                        height: raiz.ladoMuestra
                        radius: Tema.radioChico
                        color: raiz.colorSerie(entrada.index)
                    }
                    Text {
                        objectName: "leyenda_" + entrada.index
                        text: raiz.nombreSerie(entrada.index)
                        textFormat: Text.PlainText
                        color: Tema.texto
                        font.family: Tema.letra
                        font.pixelSize: raiz.tamLeyenda
                    }
                }
            }
        }
    }

    Text {
        id: avisoTexto
        objectName: "avisoBarras"
        x: raiz.margen
        y: cabeza.y + cabeza.height + (cabeza.height > 0 ? Math.round(raiz.margen / 2) : 0)
        width: Math.max(0, raiz.width - 2 * raiz.margen)
        visible: raiz.aviso !== ""
        text: raiz.aviso
        textFormat: Text.PlainText
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Item {
        id: zona
        x: raiz.margen
        y: avisoTexto.visible ? avisoTexto.y + avisoTexto.implicitHeight + raiz.margen
                              : cabeza.y + cabeza.height + (cabeza.height > 0 ? raiz.margen : 0)
        width: Math.max(0, raiz.width - 2 * raiz.margen)
        height: Math.max(0, raiz.height - zona.y - raiz.margen - raiz.altoCategorias)
        visible: raiz.hayBarras

        Repeater {
            model: raiz.nCategorias

            delegate: Item {
                id: grupo
                required property int index
                x: grupo.index * raiz.anchoGrupo
                width: raiz.anchoGrupo
                height: zona.height

                Repeater {
                    model: raiz.nSeries

                    delegate: Item {
                        id: celda
                        required property int index
                        readonly property real dato: raiz.valor(grupo.index, celda.index)
                        // Off until the turn the bar was made in is over, so
                        // that a new bar stands at once at its first height
                        // while the layout around it settles.
                        property bool animable: false

                        x: (grupo.width - raiz.anchoBarras) / 2 + celda.index * (raiz.anchoBarra + raiz.hueco)
                        width: raiz.anchoBarra
                        height: grupo.height

                        function hacerAnimable(): void {
                            celda.animable = true;
                        }

                        Component.onCompleted: {
                            // qmllint disable type
                            Qt.callLater(celda.hacerAnimable);
                            // qmllint enable type
                        }

                        // Only the top corners round: the rounded rectangle
                        // hangs below the clipping bar by more than its
                        // radius, so the bottom stays square at any height.
                        Item {
                            id: barra
                            objectName: "barra_" + grupo.index + "_" + celda.index
                            readonly property alias valor: celda.dato
                            readonly property real radio: Math.min(4, barra.width / 2)

                            // Anchored rather than bound: a data tick moves
                            // every bar, and anchors cost no script.
                            anchors.bottom: parent.bottom
                            width: celda.width
                            height: isNaN(celda.dato) || celda.dato <= 0 ? 0 : raiz.altoUtil * celda.dato / raiz.tope
                            clip: true
                            visible: barra.height > 0

                            // Not while the bars are hidden: a glide nobody
                            // sees would keep the window drawing.
                            Behavior on height {
                                enabled: celda.animable && raiz.hayBarras
                                NumberAnimation {
                                    duration: 250
                                    easing.type: Easing.OutCubic
                                }
                            }

                            // Taller than any bar by twice its radius, so the
                            // radius is never cut down by a low bar.
                            Rectangle {
                                objectName: "relleno"
                                width: barra.width
                                height: celda.height + 2 * barra.radio
                                radius: barra.radio
                                color: raiz.colorSerie(celda.index)
                            }
                        }

                        Text {
                            objectName: "valor_" + grupo.index + "_" + celda.index
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.alignWhenCentered: false
                            anchors.bottom: barra.top
                            anchors.bottomMargin: Math.round(2 * raiz.escala)
                            text: raiz.textoValor(celda.dato)
                            textFormat: Text.PlainText
                            color: isNaN(celda.dato) ? Tema.textoTenue : Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: raiz.tamValor
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "lineaBase"
            y: zona.height - 1
            width: zona.width
            height: 1
            color: Tema.gris
        }
    }

    // Measured with texts drawn like the rows' own, and only while the rows
    // exist, so the vertical bars pay nothing for them.
    Repeater {
        id: medidasNombreH
        model: raiz.horizontal ? raiz.nCategorias : 0

        delegate: Text {
            required property int index
            visible: false
            text: raiz.nombreCategoria(index)
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: raiz.tamFilaH
        }
    }

    Text {
        id: medidaCifrasH
        visible: false
        text: raiz.textoCifrasH
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: raiz.tamFilaH
        font.weight: Font.DemiBold
    }

    Item {
        id: zonaHorizontal
        objectName: "zonaHorizontal"
        x: zona.x
        y: zona.y
        width: zona.width
        height: Math.max(0, raiz.height - zonaHorizontal.y - raiz.margen)
        visible: raiz.hayDatos && raiz.horizontal

        Flickable {
            objectName: "barrasDesplazable"
            anchors.fill: parent
            clip: true
            contentWidth: width
            contentHeight: raiz.nCategorias * raiz.altoFilaH
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds

            ScrollBar.vertical: ScrollBar {
                objectName: "barraBarras"
                policy: raiz.desplazaH ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            Item {
                width: raiz.anchoUtilH
                height: raiz.nCategorias * raiz.altoFilaH

                Repeater {
                    model: raiz.horizontal ? raiz.nCategorias : 0

                    delegate: Item {
                        id: fila
                        required property int index

                        objectName: "fila_" + fila.index
                        y: fila.index * raiz.altoFilaH
                        width: raiz.anchoUtilH
                        height: raiz.altoFilaH
                        Accessible.role: Accessible.ListItem
                        Accessible.name: raiz.nombreAccesibleFila(fila.index)

                        Text {
                            objectName: "nombreFila_" + fila.index
                            anchors.verticalCenter: parent.verticalCenter
                            width: raiz.anchoNombresH
                            text: raiz.nombreCategoria(fila.index)
                            textFormat: Text.PlainText
                            color: Tema.texto
                            font.family: Tema.letra
                            font.pixelSize: raiz.tamFilaH
                            wrapMode: Text.NoWrap
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }

                        Repeater {
                            model: raiz.nSeries

                            delegate: Item {
                                id: ranura
                                required property int index
                                readonly property real dato: raiz.valor(fila.index, ranura.index)
                                readonly property real largo: raiz.largoH(ranura.dato)

                                x: raiz.anchoNombresH + raiz.separacionH
                                y: (fila.height - raiz.nSeries * raiz.altoBarraH) / 2 + ranura.index * raiz.altoBarraH
                                width: raiz.largoMaximoH + raiz.separacionH + raiz.anchoCifrasH
                                height: raiz.altoBarraH

                                // Only the right corners round: the rounded
                                // rectangle starts left of the clip by twice
                                // its radius, so its own radius is never cut
                                // down by a short bar.
                                Item {
                                    id: barraFila
                                    objectName: "barraFila_" + fila.index + "_" + ranura.index
                                    readonly property real radio: Math.min(4, ranura.height / 2)

                                    width: ranura.largo
                                    height: ranura.height
                                    clip: true
                                    visible: ranura.largo > 0

                                    Rectangle {
                                        objectName: "relleno"
                                        x: -2 * barraFila.radio
                                        width: barraFila.width + 2 * barraFila.radio
                                        height: barraFila.height
                                        radius: barraFila.radio
                                        color: raiz.colorSerie(ranura.index)
                                    }
                                }

                                Text {
                                    objectName: "valorFila_" + fila.index + "_" + ranura.index
                                    x: ranura.largo + raiz.separacionH
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: raiz.textoCifra(fila.index, ranura.index)
                                    textFormat: Text.PlainText
                                    color: isNaN(ranura.dato) ? Tema.textoTenue : Tema.textoFuerte
                                    font.family: Tema.letra
                                    font.pixelSize: raiz.tamFilaH
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    objectName: "lineaBaseFilas"
                    x: raiz.anchoNombresH + raiz.separacionH - 1
                    width: 1
                    height: parent.height
                    color: Tema.gris
                }
            }
        }
    }

    Repeater {
        id: medidasCategoria
        model: raiz.nCategorias
        delegate: MedidaCategoria {}
    }

    Repeater {
        id: etiquetasCategoria
        model: raiz.nCategorias

        delegate: Text {
            id: etiqueta
            required property int index
            readonly property bool cabe: raiz.pedazoCabe(etiqueta.index)

            objectName: "categoria_" + etiqueta.index
            x: zona.x + etiqueta.index * raiz.anchoGrupo + raiz.sangriaCategoria
            y: zona.y + zona.height + raiz.huecoCategorias
            width: raiz.anchoCategoria
            visible: raiz.hayBarras
            text: raiz.nombreCategoria(etiqueta.index)
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: raiz.tamCategoriaComun
            elide: Text.ElideRight
            wrapMode: etiqueta.cabe ? Text.WordWrap : Text.NoWrap
            maximumLineCount: etiqueta.cabe ? 2 : 1
        }
    }
}
