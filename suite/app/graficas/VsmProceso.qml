pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The process box of a value-stream map: the name over a stripe in the colour
// of the machine's state, and under it the data: state, good pieces, cycle,
// the kanban signal, the OEE and the bottleneck banner. A box tall enough to
// hold every part at its height takes the full form (labels above the state
// and the signal, spare room shared out); a lower one the compact form, one
// row per datum. Every meaning is written in words; colour only goes with it.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property var local: Qt.locale("es_MX")
    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeError !== "" ? raiz.mensajeError : raiz.texto(raiz.campo("falta"))
    readonly property string nombre: raiz.titulo !== "" ? raiz.titulo
                                     : raiz.texto(raiz.campo("estacion")) !== "" ? raiz.texto(raiz.campo("estacion"))
                                     : "Proceso"
    readonly property string clase: raiz.texto(raiz.campo("estadoClase"))
    readonly property color colorEstado: raiz.clase === "operacion" ? Tema.verde
                                         : raiz.clase === "perdida" ? Tema.rojo
                                         : raiz.clase === "planeado" ? Tema.ambar
                                         : Tema.gris
    // A catalogue name written with underscores may then break between lines.
    readonly property string estado: {
        const nombreEstado = raiz.texto(raiz.campo("estadoNombre"));
        if (nombreEstado !== "")
            return nombreEstado.replace(/_/g, " ");
        const codigo = raiz.texto(raiz.campo("estadoCodigo"));
        return codigo !== "" ? "Código " + codigo : "—";
    }
    readonly property string piezas: {
        const n = raiz.numero(raiz.campo("buenas"));
        return isNaN(n) ? "—" : Number(Math.round(n)).toLocaleString(raiz.local, "f", 0);
    }
    readonly property string ciclo: {
        const n = raiz.numero(raiz.campo("cicloSeg"));
        return isNaN(n) ? "—" : raiz.decima(n) + " s";
    }
    readonly property string senal: raiz.texto(raiz.campo("senal"))
    readonly property real oee: raiz.numero(raiz.campo("oee"))
    readonly property bool tieneOee: !isNaN(raiz.oee)
    // Only the boolean the flow pass writes: a text "true" is not a bottleneck.
    readonly property bool cuello: raiz.campo("cuello") === true
    readonly property string textoOee: raiz.tieneOee ? raiz.decima(raiz.oee) + " %" : "—"

    readonly property real escala: Math.max(1, Math.min(raiz.width / 240, raiz.height / 320, 1.6))
    readonly property int relleno: Math.round(Tema.rejilla * 2 * raiz.escala)
    readonly property int borde: Math.max(2, Math.round(2 * raiz.escala))
    readonly property int tamNombre: Math.round(Tema.tamTitulo3 * raiz.escala)
    readonly property int tamEtiqueta: Math.max(Tema.tamMinimo, Math.round(Tema.tamMinimo * raiz.escala))
    readonly property int tamValor: Math.max(Tema.tamMinimo, Math.round(Tema.tamTitulo3 * raiz.escala))
    readonly property int tamSenal: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    readonly property int altoFranja: Math.round(Tema.rejilla * 2 * raiz.escala)
    readonly property int separacion: Math.round(Tema.rejilla * 1.5 * raiz.escala)
    readonly property int altoLineaNombre: Math.ceil(raiz.tamNombre * 1.25)
    readonly property int margenV: Math.round(Tema.rejilla * 1.5 * raiz.escala)
    readonly property int huecoEtiqueta: Math.round(Tema.rejilla * raiz.escala)
    readonly property int altoEtiqueta: Math.ceil(raiz.tamEtiqueta * 1.3)
    readonly property int altoLineaEstado: Math.ceil(raiz.tamValor * 1.2)
    // A state name that needs more lines even at 16 px gets 20 px a line, so
    // that it is read whole at any scale.
    readonly property int altoEstado: Math.max(2 * raiz.altoLineaEstado,
                                               medidaEstado.lineCount * Math.ceil(Tema.tamMinimo * 1.2))
    readonly property int altoFila: Math.max(raiz.altoEtiqueta, Math.ceil(raiz.tamValor * 1.3))
    readonly property int altoPildora: Math.ceil(raiz.tamSenal * 1.8)
    readonly property int xValores: raiz.relleno + Math.round(raiz.tamEtiqueta * 3.4)
    readonly property int ladoPunto: Math.round(raiz.tamValor * 0.6)
    readonly property int huecoPunto: Math.round(Tema.rejilla * 1.5 * raiz.escala)
    readonly property real anchoEstado: Math.max(0, raiz.width - 2 * raiz.relleno - raiz.ladoPunto - raiz.huecoPunto)
    readonly property real anchoValores: Math.max(0, raiz.width - raiz.xValores - raiz.relleno)

    // The name's longest word (a line breaks at blanks and after a hyphen)
    // sets its size: the size that fits the name's height alone would let a
    // long word end in "…". The narrow form keeps only the border's width of
    // padding beside the name.
    readonly property real xNombre: raiz.estrecha ? 2 * raiz.borde : raiz.relleno
    readonly property real anchoNombre: Math.max(0, raiz.width - 2 * raiz.xNombre)
    readonly property string palabraLarga: raiz.nombre.replace(/-/g, "- ").split(/\s+/)
                                               .reduce((a, b) => b.length > a.length ? b : a, "")
    readonly property int tamNombreCabe: Math.max(Tema.tamMinimo, Math.min(raiz.tamNombre,
        Math.floor(raiz.tamNombre * raiz.anchoNombre / Math.max(1, medidaPalabra.implicitWidth))))
    // Only a word wider than the line even at 16 px is broken inside.
    readonly property bool palabraCabe: medidaPalabra.implicitWidth * Tema.tamMinimo / Math.max(1, raiz.tamNombre)
                                        <= raiz.anchoNombre

    // The narrow form, for a box too narrow to hold its figures right of the
    // labels even at 16 px (a six-station map on a 1280 px window): every
    // datum goes under its label across the whole width, the name and the
    // state take lines of 16 px, and the bottleneck banner wraps. Only a
    // signal that fits stays beside its label.
    readonly property bool estrecha: medidaCifra.implicitWidth > raiz.anchoValores
    readonly property int altoLineaMinima: Math.ceil(Tema.tamMinimo * 1.25)
    // The mono figures stand taller than the labels at the same size.
    readonly property int altoCifra: Math.ceil(Tema.tamMinimo * 1.4)
    readonly property bool senalAlLado: raiz.estrecha && medidaSenal.implicitWidth + 2 * raiz.relleno <= raiz.anchoValores
    readonly property bool senalJunto: raiz.compacta || raiz.senalAlLado
    // The banner's words wrap where even 16 px do not hold them on one line.
    readonly property bool cuelloPartido: medidaCuello.lineCount > 1
    readonly property int altoCuello: raiz.cuelloPartido
                                      ? Math.max(raiz.altoPildora,
                                                 medidaCuello.lineCount * raiz.altoLineaMinima + 2 * Tema.rejilla)
                                      : raiz.altoPildora

    readonly property int parteOee: raiz.tieneOee ? 4 : -1
    readonly property int parteCuello: raiz.cuello ? (raiz.tieneOee ? 5 : 4) : -1
    // What each part needs without its margins, in drawing order.
    readonly property var contenidos: {
        if (raiz.estrecha) {
            const cifra = raiz.altoEtiqueta + raiz.altoCifra;
            const estrechos = [raiz.altoEtiqueta + Math.max(1, medidaEstado.lineCount) * raiz.altoLineaMinima, cifra,
                               cifra, raiz.senalAlLado ? raiz.altoFila
                                                       : raiz.altoEtiqueta + raiz.huecoEtiqueta + raiz.altoPildora];
            if (raiz.tieneOee)
                estrechos.push(cifra);
            if (raiz.cuello)
                estrechos.push(raiz.altoCuello);
            return estrechos;
        }
        const lista = [raiz.altoEtiqueta + raiz.huecoEtiqueta + raiz.altoEstado, raiz.altoFila, raiz.altoFila,
                       raiz.altoEtiqueta + raiz.huecoEtiqueta + raiz.altoPildora];
        if (raiz.tieneOee)
            lista.push(raiz.altoFila);
        if (raiz.cuello)
            lista.push(raiz.altoCuello);
        return lista;
    }
    readonly property int sumaContenidos: raiz.contenidos.reduce((suma, alto) => suma + alto, 0)
    readonly property bool compacta: !raiz.estrecha
                                     && raiz.height < raiz.altoCajaCon(2) + raiz.separacion + 2 * raiz.borde + raiz.sumaContenidos
    // The narrow form's name box: its lines at 16 px, half the padding.
    readonly property int altoCajaEstrecha: Math.max(1, Math.min(2, medidaNombre.lineCount)) * raiz.altoLineaMinima
                                            + raiz.relleno + raiz.altoFranja + 2 * raiz.borde
    // In the full form the name box gives back from its fifth of the height
    // what the parts would lack, down to its two-line height: every part then
    // ends inside the data box, whatever the state name needs.
    readonly property int altoCaja: raiz.compacta
                                    ? Math.round(Math.max(raiz.height * 0.2, raiz.altoCajaCon(1)))
                                    : Math.max(raiz.estrecha ? raiz.altoCajaEstrecha : raiz.altoCajaCon(2),
                                               Math.min(Math.round(raiz.height * 0.2),
                                                        Math.floor(raiz.height - raiz.separacion - 2 * raiz.borde - raiz.sumaContenidos)))
    readonly property real yDatos: raiz.altoCaja + raiz.separacion
    readonly property real altoDatos: Math.max(0, raiz.height - raiz.yDatos)
    readonly property real altoDentro: Math.max(0, raiz.altoDatos - 2 * raiz.borde)
    readonly property var partes: {
        const c = raiz.contenidos;
        const n = c.length;
        if (raiz.compacta)
            return c.map(() => raiz.altoDentro / n);
        if (raiz.estrecha) {
            if (raiz.altoDentro >= raiz.sumaContenidos)
                return c.map(alto => alto + (raiz.altoDentro - raiz.sumaContenidos) / n);
            return c.map(alto => alto * raiz.altoDentro / Math.max(1, raiz.sumaContenidos));
        }
        const conMargenes = raiz.sumaContenidos + 2 * raiz.margenV * n;
        if (raiz.altoDentro >= conMargenes)
            return c.map(alto => alto + 2 * raiz.margenV + (raiz.altoDentro - conMargenes) / n);
        // The margins go first; the parts never get less than their content.
        return c.map(alto => alto + Math.max(0, raiz.altoDentro - raiz.sumaContenidos) / n);
    }

    function campo(clave: string): var {
        return raiz.vista !== null && typeof raiz.vista === "object" ? raiz.vista[clave] : undefined;
    }

    function texto(x: var): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function numero(x: var): real {
        if (x === null || x === undefined || x === "" || typeof x === "boolean")
            return NaN;
        const n = Number(x);
        return isFinite(n) ? n : NaN;
    }

    // To a tenth, without a needless ".0": 12.34 is 12.3, 9.96 is 10.
    function decima(n: real): string {
        const r = Math.round(10 * n) / 10;
        return Number(r).toLocaleString(raiz.local, "f", Number.isInteger(r) ? 0 : 1);
    }

    function altoCajaCon(renglones: int): int {
        return renglones * raiz.altoLineaNombre + (renglones > 1 ? 2 * raiz.relleno : raiz.relleno)
                + raiz.altoFranja + 2 * raiz.borde;
    }

    // The height of part k; 0 for a part that is not there, as while a new
    // record adds the OEE row or the banner before the parts are shared anew.
    function altoParte(k: int): real {
        return k >= 0 && k < raiz.partes.length ? raiz.partes[k] : 0;
    }

    // The top of part k inside the data box.
    function inicio(k: int): real {
        let y = raiz.borde;
        for (let i = 0; i < k && i < raiz.partes.length; ++i)
            y += raiz.altoParte(i);
        return y;
    }

    // The top of a figure part's label: over its figure in the narrow form.
    function yEtiqueta(k: int): real {
        return raiz.inicio(k) + (raiz.estrecha && k >= 0 ? raiz.margenArriba(k, raiz.contenidos[k] ?? 0) : 0);
    }

    // The top margin that centres a content of that height in part k.
    function margenArriba(k: int, altoContenido: real): int {
        return Math.max(0, Math.round((raiz.altoParte(k) - altoContenido) / 2));
    }

    implicitWidth: 240
    implicitHeight: 320

    // A datum's name on the left of its row, or over it in the full form.
    component Etiqueta: Text {
        x: raiz.relleno
        width: cajaDatos.width - 2 * raiz.relleno
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: raiz.tamEtiqueta
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }

    // A figure, right-aligned on the values' column.
    component Valor: Text {
        property int parte: 0
        x: raiz.estrecha ? raiz.relleno : raiz.xValores
        y: raiz.estrecha ? raiz.yEtiqueta(parte) + raiz.altoEtiqueta : raiz.inicio(parte)
        width: raiz.estrecha ? cajaDatos.width - 2 * raiz.relleno : raiz.anchoValores
        height: raiz.estrecha ? raiz.altoCifra : raiz.altoParte(parte)
        textFormat: Text.PlainText
        color: Tema.textoFuerte
        font.family: Tema.letraMono
        font.weight: Font.DemiBold
        font.pixelSize: raiz.tamValor
        // Shrinks in width only in the full form, both ways in the compact
        // and narrow forms where the rows are low.
        fontSizeMode: raiz.compacta || raiz.estrecha ? Text.Fit : Text.HorizontalFit
        minimumPixelSize: Tema.tamMinimo
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
    }

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: raiz.relleno
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
        font.pixelSize: Math.max(Tema.tamMinimo, Math.round(Tema.tamTexto * raiz.escala))
    }

    // The state name at 16 px in the full form's width: how many lines it
    // needs whatever the form, so the measure never depends on the decision
    // it feeds.
    Text {
        id: medidaEstado
        visible: false
        width: raiz.anchoEstado
        text: raiz.estado
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
        lineHeight: 0.95
    }

    // The widest figure at the least size it may shrink to: a mono font, so
    // the longest text is the widest.
    Text {
        id: medidaCifra
        visible: false
        text: {
            const cifra = raiz.piezas.length >= raiz.ciclo.length ? raiz.piezas : raiz.ciclo;
            return raiz.tieneOee && raiz.textoOee.length > cifra.length ? raiz.textoOee : cifra;
        }
        textFormat: Text.PlainText
        font.family: Tema.letraMono
        font.weight: Font.DemiBold
        font.pixelSize: Tema.tamMinimo
    }

    Text {
        id: medidaNombre
        visible: false
        width: raiz.anchoNombre
        text: raiz.nombre
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.bold: true
        font.pixelSize: Tema.tamMinimo
        wrapMode: raiz.palabraCabe ? Text.WordWrap : Text.WrapAtWordBoundaryOrAnywhere
    }

    Text {
        id: medidaPalabra
        visible: false
        text: raiz.palabraLarga
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.bold: true
        font.pixelSize: raiz.tamNombre
    }

    Text {
        id: medidaCuello
        visible: false
        width: raiz.width - 2 * raiz.relleno - 2 * Tema.rejilla
        text: "Cuello de botella"
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.bold: true
        font.pixelSize: Tema.tamMinimo
        wrapMode: Text.WordWrap
    }

    Text {
        id: medidaSenal
        visible: false
        text: raiz.senal
        textFormat: Text.PlainText
        font.family: Tema.letra
        font.pixelSize: raiz.tamSenal
        font.bold: true
        font.letterSpacing: 0.5
    }

    Rectangle {
        id: cajaProceso
        objectName: "cajaProceso"
        width: raiz.width
        height: raiz.altoCaja
        visible: raiz.mensaje === ""
        color: Tema.panel
        border.width: raiz.borde
        border.color: Tema.texto
        radius: Tema.radioMinimo

        Text {
            objectName: "nombreProceso"
            x: raiz.xNombre
            y: raiz.borde
            width: raiz.anchoNombre
            height: cajaProceso.height - 2 * raiz.borde - raiz.altoFranja
            text: raiz.nombre
            textFormat: Text.PlainText
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.bold: true
            font.pixelSize: raiz.tamNombreCabe
            fontSizeMode: Text.Fit
            minimumPixelSize: Tema.tamMinimo
            wrapMode: raiz.palabraCabe ? Text.WordWrap : Text.WrapAtWordBoundaryOrAnywhere
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }

        Rectangle {
            objectName: "franjaEstado"
            x: raiz.borde
            y: cajaProceso.height - raiz.borde - raiz.altoFranja
            width: cajaProceso.width - 2 * raiz.borde
            height: raiz.altoFranja
            color: raiz.colorEstado

            // Only the stripe moves: seen from afar, a machine changing state
            // shows as a change, not a flicker.
            Behavior on color {
                ColorAnimation {
                    duration: 250
                }
            }
        }
    }

    Rectangle {
        id: cajaDatos
        objectName: "cajaDatos"
        y: raiz.yDatos
        width: raiz.width
        height: raiz.altoDatos
        visible: raiz.mensaje === ""
        color: Tema.panel
        border.width: raiz.borde
        border.color: Tema.texto
        radius: Tema.radioMinimo

        Repeater {
            model: raiz.contenidos.length - 1

            Rectangle {
                required property int index
                x: raiz.borde
                y: Math.round(raiz.inicio(index + 1))
                width: cajaDatos.width - 2 * raiz.borde
                height: 1
                color: Tema.bordeSuave
            }
        }

        Etiqueta {
            id: etiquetaEstado
            objectName: "etiquetaEstado"
            text: "Estado"
            y: raiz.inicio(0) + (raiz.compacta ? 0 : raiz.margenArriba(0, raiz.contenidos[0]))
            height: raiz.compacta ? raiz.altoParte(0) : raiz.altoEtiqueta
        }
        Etiqueta {
            objectName: "etiquetaPiezas"
            text: "Piezas"
            y: raiz.yEtiqueta(1)
            height: raiz.estrecha ? raiz.altoEtiqueta : raiz.altoParte(1)
        }
        Etiqueta {
            objectName: "etiquetaCiclo"
            text: "Ciclo"
            y: raiz.yEtiqueta(2)
            height: raiz.estrecha ? raiz.altoEtiqueta : raiz.altoParte(2)
        }
        Etiqueta {
            id: etiquetaSenal
            objectName: "etiquetaSenal"
            text: "Señal"
            y: raiz.inicio(3) + (raiz.senalJunto ? 0 : raiz.margenArriba(3, raiz.contenidos[3]))
            height: raiz.senalJunto ? raiz.altoParte(3) : raiz.altoEtiqueta
        }

        Item {
            id: renglonEstado
            x: raiz.compacta ? raiz.xValores : raiz.relleno
            // The full and narrow forms' state goes under its label.
            y: etiquetaEstado.y + (raiz.compacta ? 0 : raiz.altoEtiqueta + (raiz.estrecha ? 0 : raiz.huecoEtiqueta))
            width: Math.max(0, cajaDatos.width - renglonEstado.x - raiz.relleno)
            height: raiz.compacta ? raiz.altoParte(0)
                                  : raiz.estrecha ? raiz.contenidos[0] - raiz.altoEtiqueta : raiz.altoEstado

            // On the name's first line, whatever size the name shrank to.
            Rectangle {
                objectName: "puntoEstado"
                readonly property real arriba: raiz.compacta ? (valorEstado.height - valorEstado.contentHeight) / 2 : 0
                readonly property real primeraLinea: valorEstado.lineCount > 0
                                                     ? valorEstado.contentHeight / valorEstado.lineCount : raiz.tamValor
                y: Math.round(arriba + (primeraLinea - raiz.ladoPunto) / 2)
                width: raiz.ladoPunto
                height: raiz.ladoPunto
                radius: raiz.ladoPunto / 2
                color: raiz.colorEstado
            }

            // Never cut: a line limit would stop the shrinking and lose the
            // last line.
            Text {
                id: valorEstado
                objectName: "valorEstado"
                x: raiz.ladoPunto + raiz.huecoPunto
                width: Math.max(0, renglonEstado.width - valorEstado.x)
                height: renglonEstado.height
                text: raiz.estado
                textFormat: Text.PlainText
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.weight: Font.DemiBold
                font.pixelSize: raiz.tamValor
                fontSizeMode: Text.Fit
                minimumPixelSize: Tema.tamMinimo
                wrapMode: Text.WordWrap
                lineHeight: 0.95
                verticalAlignment: raiz.compacta ? Text.AlignVCenter : Text.AlignTop
            }
        }

        Valor {
            objectName: "valorPiezas"
            parte: 1
            text: raiz.piezas
            elide: Text.ElideLeft
        }
        Valor {
            objectName: "valorCiclo"
            parte: 2
            text: raiz.ciclo
            elide: Text.ElideLeft
        }

        Etiqueta {
            objectName: "etiquetaOee"
            visible: raiz.tieneOee
            text: "OEE"
            y: raiz.tieneOee ? raiz.yEtiqueta(raiz.parteOee) : 0
            height: !raiz.tieneOee ? 0 : raiz.estrecha ? raiz.altoEtiqueta : raiz.altoParte(raiz.parteOee)
        }
        Valor {
            objectName: "valorOee"
            visible: raiz.tieneOee
            parte: raiz.parteOee
            text: raiz.textoOee
        }

        Rectangle {
            id: letreroCuello
            readonly property real parte: raiz.cuello ? raiz.altoParte(raiz.parteCuello) : 0
            visible: raiz.cuello
            x: raiz.relleno
            width: cajaDatos.width - 2 * raiz.relleno
            height: Math.max(0, Math.min(raiz.altoCuello, letreroCuello.parte - 2))
            y: raiz.cuello ? raiz.inicio(raiz.parteCuello) + Math.max(0, (letreroCuello.parte - letreroCuello.height) / 2) : 0
            radius: Math.min(letreroCuello.height / 2, 8)
            color: Tema.ambarFondo
            border.width: raiz.borde
            border.color: Tema.ambar

            Text {
                objectName: "textoCuello"
                anchors.centerIn: parent
                width: letreroCuello.width - 2 * Tema.rejilla
                height: letreroCuello.height
                text: "Cuello de botella"
                textFormat: Text.PlainText
                color: Tema.ambar
                font.family: Tema.letra
                font.bold: true
                font.pixelSize: raiz.tamSenal
                fontSizeMode: raiz.cuelloPartido ? Text.Fit : Text.HorizontalFit
                minimumPixelSize: Tema.tamMinimo
                wrapMode: raiz.cuelloPartido ? Text.WordWrap : Text.NoWrap
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        // Full form: across the whole width under its label, so the signal is
        // always read whole. Compact: on the right of its label, as wide as
        // its text, never left of the values' edge.
        Item {
            id: renglonSenal
            readonly property real anchoNatural: medidaSenal.implicitWidth + 2 * raiz.relleno
            width: raiz.senalJunto ? Math.max(0, Math.min(renglonSenal.anchoNatural, raiz.anchoValores))
                                   : cajaDatos.width - 2 * raiz.relleno
            height: raiz.senalJunto ? Math.max(0, Math.min(raiz.altoPildora, raiz.altoParte(3) - 2)) : raiz.altoPildora
            x: raiz.senalJunto ? cajaDatos.width - raiz.relleno - renglonSenal.width : raiz.relleno
            y: raiz.senalJunto ? raiz.inicio(3) + (raiz.altoParte(3) - renglonSenal.height) / 2
                               : etiquetaSenal.y + raiz.altoEtiqueta + raiz.huecoEtiqueta

            Text {
                objectName: "sinSenal"
                anchors.fill: parent
                visible: raiz.senal === ""
                text: "—"
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font.family: Tema.letraMono
                font.pixelSize: raiz.tamValor
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            Rectangle {
                id: pildora
                readonly property color tinta: raiz.senal === "PRODUCE" ? Tema.verde
                                               : raiz.senal === "ESPERA" ? Tema.ambar
                                               : Tema.textoTenue
                anchors.fill: parent
                visible: raiz.senal !== ""
                radius: height / 2
                color: raiz.senal === "PRODUCE" ? Tema.verdeFondo
                       : raiz.senal === "ESPERA" ? Tema.ambarFondo
                       : Tema.panel2
                border.width: Math.max(1, Math.round(1.5 * raiz.escala))
                border.color: pildora.tinta

                Text {
                    objectName: "valorSenal"
                    anchors.centerIn: parent
                    width: pildora.width - 2 * raiz.relleno
                    height: pildora.height
                    text: raiz.senal
                    textFormat: Text.PlainText
                    color: pildora.tinta
                    font.family: Tema.letra
                    font.bold: true
                    font.pixelSize: raiz.tamSenal
                    font.letterSpacing: 0.5
                    fontSizeMode: raiz.senalJunto ? Text.Fit : Text.HorizontalFit
                    minimumPixelSize: Tema.tamMinimo
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
