pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The table view of a block: a header row pinned to the top, one row per data
// row, every column as wide as its header and its longest cells ask, and the
// text columns giving way first when the block is too narrow. A block may send
// a million rows, so only the rows in view exist and they are reused as the
// grid scrolls; the column widths come from one pass over the cells.
// Sizes are fixed: a larger block shows more, not larger.
Item {
    id: raiz

    property var vista
    property string titulo: ""

    readonly property string mensajeError: raiz.texto(raiz.campo("error"))
    readonly property string mensaje: raiz.mensajeDe(raiz.vista)
    // Everything a record holds, read in one binding that follows `vista`
    // alone: the pass over the cells then runs once per record, not once for
    // each list that changes with it.
    readonly property var datos: raiz.leer(raiz.vista)
    readonly property var columnas: raiz.datos.columnas
    readonly property var renglones: raiz.datos.renglones
    readonly property var formatos: raiz.datos.formatos
    readonly property var titulos: raiz.datos.titulos
    readonly property string aviso: raiz.datos.aviso
    readonly property int nColumnas: raiz.columnas.length
    readonly property int nRenglones: raiz.renglones.length
    readonly property real altoRenglon: Math.ceil(Tema.tamMinimo * 1.3) + Tema.rejilla * 2
    readonly property int rellenoCelda: Tema.rejilla * 2
    readonly property int minimoTexto: Tema.rejilla * 25

    // The header and the three longest cells of each column.
    readonly property var porMedir: {
        const entradas = [];
        for (let i = 0; i < raiz.nColumnas; ++i) {
            entradas.push({ col: i, texto: raiz.tituloDe(i), negrita: true });
            for (const t of raiz.datos.largas[i])
                entradas.push({ col: i, texto: t, negrita: false });
        }
        return entradas;
    }

    readonly property var anchosNaturales: {
        const anchos = [];
        for (let i = 0; i < raiz.nColumnas; ++i)
            anchos.push(Tema.rejilla * 10);
        const cuantas = medidas.count;
        for (let k = 0; k < cuantas && k < raiz.porMedir.length; ++k) {
            const medida = medidas.itemAt(k) as Text;
            const col = raiz.porMedir[k].col;
            if (medida === null || col < 0 || col >= raiz.nColumnas)
                continue;
            anchos[col] = Math.max(anchos[col], Math.ceil(medida.implicitWidth) + 2 * raiz.rellenoCelda + 2);
        }
        return anchos;
    }

    readonly property var anchosColumna: raiz.repartir(raiz.anchosNaturales, Math.max(0, raiz.width), raiz.datos.numericas)

    readonly property real anchoTabla: {
        let suma = 0;
        for (let i = 0; i < raiz.nColumnas; ++i)
            suma += raiz.anchoDe(i);
        return suma;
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

    // Plain numbers without grouping, so that a year or an id reads as stored;
    // fractions to two decimals at most.
    function celda(x: var): string {
        if (x === null || x === undefined)
            return "";
        if (typeof x === "number") {
            if (!isFinite(x))
                return "";
            if (Number.isInteger(x))
                return String(x);
            return String(Math.round(x * 100) / 100);
        }
        return String(x);
    }

    // What a record shows instead of its table: its error, else what it lacks.
    // Takes the record rather than reading `mensaje`, so that `datos` keeps
    // following `vista` alone.
    function mensajeDe(v: var): string {
        const registro = v !== null && typeof v === "object" ? v : {};
        const error = raiz.texto(registro.error);
        return error !== "" ? error : raiz.texto(registro.falta);
    }

    function leer(v: var): var {
        const registro = v !== null && typeof v === "object" ? v : {};
        const conMensaje = raiz.mensajeDe(registro) !== "";
        const columnas = conMensaje ? [] : raiz.lista(registro.columnas);
        const renglones = conMensaje ? [] : raiz.lista(registro.renglones);
        const formatos = conMensaje ? [] : raiz.lista(registro.formatos);
        const numericas = [];
        for (let i = 0; i < columnas.length; ++i)
            numericas.push(raiz.numericaEn(formatos, renglones, i));
        return {
            columnas: columnas,
            renglones: renglones,
            formatos: formatos,
            numericas: numericas,
            titulos: conMensaje ? [] : raiz.lista(registro.titulos),
            aviso: conMensaje ? "" : raiz.texto(registro.aviso),
            largas: raiz.masLargas(renglones, columnas.length)
        };
    }

    // The three longest cell texts of each column by characters, found in
    // one pass over the rows: a sort per column would cost more than the
    // whole table is worth on every refresh of a large block. Equal lengths
    // keep the earlier cell.
    function masLargas(filas: var, n: int): var {
        const celda = raiz.celda;
        const mejores = [];
        for (let i = 0; i < n; ++i)
            mejores.push([]);
        for (let r = 0; r < filas.length; ++r) {
            const f = filas[r];
            // raiz.lista() written out: a call per row costs on large blocks.
            const fila = f !== null && typeof f === "object" && typeof f.length === "number" ? f : [];
            for (let i = 0; i < n; ++i) {
                const t = celda(fila[i]);
                const m = mejores[i];
                if (m.length === 3 && t.length <= m[2].length)
                    continue;
                let k = m.length < 3 ? m.length : 2;
                while (k > 0 && m[k - 1].length < t.length) {
                    m[k] = m[k - 1];
                    --k;
                }
                m[k] = t;
            }
        }
        return mejores;
    }

    function tituloDe(i: int): string {
        const t = raiz.texto(raiz.titulos[i]);
        return t !== "" ? t : raiz.texto(raiz.columnas[i]);
    }

    function formatoNumerico(f: var): bool {
        return f === "moneda" || f === "porcentaje" || f === "numero";
    }

    function columnaNumerica(i: int): bool {
        return raiz.formatoNumerico(raiz.formatos[i]);
    }

    // Only the first rows decide, so that a long table costs no more here.
    function numericaEn(formatos: var, filas: var, i: int): bool {
        if (raiz.formatoNumerico(formatos[i]))
            return true;
        const hasta = Math.min(filas.length, 20);
        for (let r = 0; r < hasta; ++r) {
            const x = raiz.lista(filas[r])[i];
            if (x !== null && x !== undefined)
                return typeof x === "number";
        }
        return false;
    }

    function esNumerica(i: int): bool {
        return raiz.datos.numericas[i] === true;
    }

    // The drawn widths from the natural ones: a table that fits grows in
    // proportion; one that does not keeps its figure columns whole and
    // shrinks its text columns, none below the smaller of its natural width
    // and `minimoTexto`. Figures never shrink: a cut figure reads as another.
    function repartir(naturales: var, disponible: real, numericas: var): var {
        let total = 0;
        for (const n of naturales)
            total += n;
        if (total <= 0)
            return naturales;
        if (total <= disponible)
            return naturales.map(n => n + (disponible - total) * n / total);
        let fijos = 0;
        let textos = 0;
        for (let i = 0; i < naturales.length; ++i) {
            if (numericas[i])
                fijos += naturales[i];
            else
                textos += naturales[i];
        }
        const paraTextos = Math.max(0, disponible - fijos);
        const factor = textos > 0 ? Math.min(1, paraTextos / textos) : 1;
        return naturales.map((n, i) => numericas[i] ? n
                                                    : Math.max(Math.min(n, raiz.minimoTexto), Math.floor(n * factor)));
    }

    function anchoDe(i: int): real {
        const anchos = raiz.anchosColumna;
        return i >= 0 && i < anchos.length ? anchos[i] : 0;
    }

    // A new row count gives the list a new model, which would send the view
    // back to the top: the position is kept, within the new bounds.
    function ponerModelo(): void {
        const y = area.contentY;
        const x = area.contentX;
        area.model = raiz.nColumnas > 0 ? raiz.nRenglones + 1 : 0;
        area.contentY = Math.max(0, Math.min(y, (raiz.nRenglones + 1) * raiz.altoRenglon - area.height));
        area.contentX = Math.max(0, Math.min(x, area.contentWidth - area.width));
    }

    onNRenglonesChanged: raiz.ponerModelo()
    onNColumnasChanged: raiz.ponerModelo()
    Component.onCompleted: raiz.ponerModelo()

    implicitWidth: 640
    implicitHeight: 320

    // The measures, never drawn: the same family, size and weight as the
    // texts whose widths they stand for.
    Repeater {
        id: medidas
        model: raiz.porMedir.length
        delegate: Text {
            required property int index
            readonly property var entrada: raiz.porMedir[index] ?? { texto: "", negrita: false }
            visible: false
            text: entrada.texto
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: entrada.negrita
        }
    }

    MensajeGrafica {
        anchors.fill: parent
        anchors.margins: Tema.rejilla * 3
        mensaje: raiz.mensaje
        esError: raiz.mensajeError !== ""
    }

    Text {
        objectName: "tablaVacia"
        anchors.fill: parent
        anchors.margins: Tema.rejilla * 3
        visible: raiz.mensaje === "" && raiz.nColumnas > 0 && raiz.nRenglones === 0
        text: "Sin renglones"
        textFormat: Text.PlainText
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamTexto
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
    }

    Item {
        id: cuerpo
        objectName: "cuerpoTabla"
        anchors.fill: parent
        visible: raiz.mensaje === "" && raiz.nColumnas > 0

        // The first slot of the list stays blank under the pinned header, so
        // that row r sits at (r + 1) row heights and the scroll position
        // starts at 0.
        ListView {
            id: area
            objectName: "tablaDesplazable"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: avisoTabla.top
            clip: true
            reuseItems: true
            cacheBuffer: 0
            currentIndex: -1
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            contentWidth: Math.max(area.width, raiz.anchoTabla)
            flickableDirection: Flickable.AutoFlickIfNeeded
            boundsBehavior: Flickable.StopAtBounds
            boundsMovement: Flickable.StopAtBounds
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: raiz.titulo !== "" ? raiz.titulo : "Tabla"

            Keys.onDownPressed: area.contentY = Math.min(Math.max(0, area.contentHeight - area.height),
                                                         area.contentY + raiz.altoRenglon)
            Keys.onUpPressed: area.contentY = Math.max(0, area.contentY - raiz.altoRenglon)

            delegate: Item {
                id: renglon
                required property int index
                // A pooled row keeps no names, so that only rows in view can
                // be found by them.
                property bool enUso: true
                readonly property int r: renglon.index - 1
                readonly property var celdas: renglon.r >= 0 ? raiz.lista(raiz.renglones[renglon.r]) : []
                width: raiz.anchoTabla
                height: raiz.altoRenglon
                visible: renglon.r >= 0

                ListView.onPooled: renglon.enUso = false
                ListView.onReused: renglon.enUso = true

                Row {
                    Repeater {
                        model: renglon.r >= 0 ? raiz.nColumnas : 0
                        delegate: Rectangle {
                            id: casilla
                            required property int index
                            readonly property var valor: renglon.celdas[casilla.index]
                            width: raiz.anchoDe(casilla.index)
                            height: raiz.altoRenglon
                            color: renglon.r % 2 === 0 ? Tema.panel : Tema.fondo
                            border.width: Tema.borde
                            border.color: Tema.bordeSuave

                            Text {
                                objectName: renglon.enUso ? "celda_" + renglon.r + "_" + casilla.index : ""
                                anchors.fill: parent
                                anchors.margins: raiz.rellenoCelda
                                text: raiz.celda(casilla.valor)
                                textFormat: Text.PlainText
                                color: Tema.texto
                                font.family: Tema.letra
                                font.pixelSize: Tema.tamMinimo
                                horizontalAlignment: typeof casilla.valor === "number" || raiz.columnaNumerica(casilla.index)
                                                     ? Text.AlignRight : Text.AlignLeft
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }
                    }
                }
            }

            Row {
                objectName: "encabezadoTabla"
                parent: area.contentItem
                y: area.contentY
                z: 2

                Repeater {
                    model: raiz.nColumnas
                    delegate: Rectangle {
                        id: cabeza
                        required property int index
                        width: raiz.anchoDe(cabeza.index)
                        height: raiz.altoRenglon
                        color: Tema.panel2
                        border.width: Tema.borde
                        border.color: Tema.bordeSuave

                        Text {
                            objectName: "encabezado_" + cabeza.index
                            anchors.fill: parent
                            anchors.margins: raiz.rellenoCelda
                            text: raiz.tituloDe(cabeza.index)
                            textFormat: Text.PlainText
                            color: Tema.textoFuerte
                            font.family: Tema.letra
                            font.pixelSize: Tema.tamMinimo
                            font.bold: true
                            horizontalAlignment: raiz.datos.numericas[cabeza.index] ? Text.AlignRight : Text.AlignLeft
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }

        Text {
            id: avisoTabla
            objectName: "avisoTabla"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: raiz.aviso !== "" ? avisoTabla.implicitHeight + Tema.rejilla * 2 : 0
            visible: raiz.aviso !== ""
            topPadding: Tema.rejilla
            text: raiz.aviso
            textFormat: Text.PlainText
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
