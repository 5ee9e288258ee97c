pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One page of a published dashboard: its frame scaled to fit, the blocks
// placed inside it and the value-stream arrows between them. The arrows are
// measured in frame units and only when the structure changes (cables, the
// page entry, the number of rows); a resize only multiplies them by `escala`,
// and a new datum only changes the `vista` of the charts already there.
Item {
    id: raiz
    objectName: "paginaDashboard"

    property var modelo: null
    property string marcoId: ""
    property bool flujoAnimado: false
    property bool pegadoArriba: false

    readonly property var pagina: {
        const paginas = raiz.lista(raiz.modelo ? raiz.modelo.paginas : undefined);
        for (let i = 0; i < paginas.length; ++i) {
            const p = paginas[i];
            if (p !== null && typeof p === "object" && raiz.texto(p.marcoId) === raiz.marcoId)
                return p;
        }
        return null;
    }
    // A frame without size is not drawn: scaling it would blow everything
    // up hundreds of times.
    readonly property bool marcoValido: raiz.pagina !== null && raiz.numero(raiz.pagina.w) > 1
                                        && raiz.numero(raiz.pagina.h) > 1
    readonly property var idsPagina: raiz.marcoValido ? raiz.lista(raiz.pagina.nodos) : []
    readonly property real marcoX: raiz.marcoValido ? raiz.numero(raiz.pagina.x) : 0
    readonly property real marcoY: raiz.marcoValido ? raiz.numero(raiz.pagina.y) : 0
    readonly property real marcoW: raiz.marcoValido ? raiz.numero(raiz.pagina.w) : 1
    readonly property real marcoH: raiz.marcoValido ? raiz.numero(raiz.pagina.h) : 1
    readonly property real escala: raiz.marcoValido
                                   ? Math.max(0, Math.min(raiz.width / raiz.marcoW, raiz.height / raiz.marcoH)) : 0

    // Arrow measures, in document units unless said.
    readonly property real huecoFlecha: Tema.rejilla
    readonly property real altoFlecha: Tema.rejilla * 11
    readonly property real altoFlechaMinimo: Tema.rejilla * 7
    readonly property real largoVisible: Tema.rejilla * 2
    readonly property real altoVisible: Tema.rejilla * 4
    readonly property real altoFranjaCadena: Tema.rejilla * 18
    readonly property real altoFlechaCadena: Tema.rejilla * 15
    readonly property var simbolosVsm: ["proceso", "inventario", "proveedor", "cliente", "control_produccion",
        "transporte", "linea_tiempo"]

    // Measured on structural changes only (medir()).
    property var flechas: []
    property var lineasInfo: []
    property var franjas: ({})
    // What the page entry last was, to tell a structural change from an equal copy.
    property string huellaPagina: ""
    // How many times the arrows were measured: they must not be on new data.
    property int mediciones: 0

    readonly property int filas: repetidor.count

    function lista(x): var {
        return x !== null && typeof x === "object" && typeof x.length === "number" ? x : [];
    }

    function texto(x): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function numero(x): real {
        const n = Number(x);
        return isFinite(n) ? n : 0;
    }

    // What of a page entry the arrows depend on: its corner and its blocks.
    function huellaDe(p): string {
        if (p === null || typeof p !== "object")
            return "";
        return JSON.stringify([raiz.numero(p.x), raiz.numero(p.y), raiz.numero(p.w) > 1 && raiz.numero(p.h) > 1,
                               raiz.lista(p.nodos)]);
    }

    function enPagina(id: string): bool {
        return raiz.idsPagina.indexOf(id) >= 0;
    }

    // A node as the model gives it, its geometry read as numbers.
    function nodoDe(id: string): var {
        const n = raiz.modelo.nodo(id);
        const m = n !== null && typeof n === "object" ? n : ({});
        return { id: id, tipo: raiz.texto(m.tipo), x: raiz.numero(m.x), y: raiz.numero(m.y),
                 w: raiz.numero(m.w), h: raiz.numero(m.h), vista: m.vista };
    }

    // The block delegate of each row id, read once per measuring: the arrows
    // keep its index and follow its records from there.
    function indicesBloques(): var {
        const indices = {};
        for (let k = 0; k < repetidor.count; ++k) {
            const b = repetidor.itemAt(k) as BloquePagina;
            if (b !== null && b.nodoId !== "")
                indices[b.nodoId] = k;
        }
        return indices;
    }

    // The arrows and information lines of the page, in frame units relative
    // to the frame's corner.
    function medir(): void {
        raiz.huellaPagina = raiz.huellaDe(raiz.pagina);
        raiz.mediciones += 1;
        const nuevas = [];
        const lineas = [];
        const conFranja = {};
        if (!raiz.modelo || typeof raiz.modelo.nodo !== "function" || !raiz.marcoValido || raiz.filas === 0) {
            raiz.flechas = nuevas;
            raiz.lineasInfo = lineas;
            raiz.franjas = conFranja;
            return;
        }
        const cables = raiz.lista(raiz.modelo.cables).filter(
            c => c !== null && typeof c === "object" && raiz.enPagina(raiz.texto(c.de))
                 && raiz.enPagina(raiz.texto(c.a)));
        const bloques = raiz.indicesBloques();
        const bloqueDe = id => id in bloques ? bloques[id] : -1;
        const nodos = {};
        const nodo = id => {
            if (!(id in nodos))
                nodos[id] = raiz.nodoDe(id);
            return nodos[id];
        };
        const flujo = cables.filter(c => c.tipo === "flujo");
        const salen = {};
        const entran = {};
        for (const c of flujo) {
            const de = raiz.texto(c.de);
            const a = raiz.texto(c.a);
            (salen[de] = salen[de] || []).push(c);
            (entran[a] = entran[a] || []).push(c);
        }
        // Chains first: process → inventory → process as one arrow under
        // the inventory, in the strip it leaves free at its foot.
        const usados = new Set();
        for (const c of flujo) {
            if (usados.has(c))
                continue;
            const o = nodo(raiz.texto(c.de));
            const i = nodo(raiz.texto(c.a));
            if (o.tipo !== "proceso" || i.tipo !== "inventario")
                continue;
            if ((entran[i.id] || []).length !== 1 || (salen[i.id] || []).length !== 1)
                continue;
            const sale = salen[i.id][0];
            const d = nodo(raiz.texto(sale.a));
            if (d.tipo !== "proceso" || d.id === o.id)
                continue;
            const desde = o.x + o.w + raiz.huecoFlecha;
            const hasta = d.x - raiz.huecoFlecha;
            const medio = i.x + i.w / 2;
            const centro = i.y + i.h - raiz.altoFranjaCadena / 2;
            if (hasta - desde <= 0 || medio < desde || medio > hasta)
                continue;
            if (centro < o.y || centro > o.y + o.h || centro < d.y || centro > d.y + d.h)
                continue;
            nuevas.push({ de: o.id, a: d.id, por: i.id, x: desde - raiz.marcoX, w: hasta - desde,
                          centro: centro - raiz.marcoY, alto: raiz.altoFlechaCadena, bloque: bloqueDe(i.id) });
            usados.add(c);
            usados.add(sale);
            conFranja[i.id] = true;
        }
        for (const c of flujo) {
            if (usados.has(c))
                continue;
            const o = nodo(raiz.texto(c.de));
            const d = nodo(raiz.texto(c.a));
            const desde = o.x + o.w - raiz.marcoX + raiz.huecoFlecha;
            const hasta = d.x - raiz.marcoX - raiz.huecoFlecha;
            const largo = hasta - desde;
            // A target to the left (a row of the map continuing below) gets none.
            if (largo <= 0)
                continue;
            const alto = Math.max(raiz.altoFlechaMinimo, Math.min(raiz.altoFlecha, Math.round(largo * 1.2)));
            let centro = (o.y + 0.15 * o.h + d.y + 0.15 * d.h) / 2;
            const arriba = Math.max(o.y, d.y) + alto / 2;
            const abajo = Math.min(o.y + o.h, d.y + d.h) - alto / 2;
            if (arriba <= abajo)
                centro = Math.min(abajo, Math.max(arriba, centro));
            nuevas.push({ de: o.id, a: d.id, por: "", x: desde, w: largo, centro: centro - raiz.marcoY, alto: alto,
                          bloque: bloqueDe(o.id) });
        }
        for (const c of cables) {
            if (c.tipo !== "info")
                continue;
            const o = nodo(raiz.texto(c.de));
            const d = nodo(raiz.texto(c.a));
            let p;
            if (d.y >= o.y + o.h)
                p = [o.x + o.w / 2, o.y + o.h, d.x + d.w / 2, d.y];
            else if (d.y + d.h <= o.y)
                p = [o.x + o.w / 2, o.y, d.x + d.w / 2, d.y + d.h];
            else if (d.x >= o.x)
                p = [o.x + o.w, o.y + o.h / 2, d.x, d.y + d.h / 2];
            else
                p = [o.x, o.y + o.h / 2, d.x + d.w, d.y + d.h / 2];
            lineas.push({ de: o.id, a: d.id, x1: p[0] - raiz.marcoX, y1: p[1] - raiz.marcoY,
                          x2: p[2] - raiz.marcoX, y2: p[3] - raiz.marcoY,
                          manual: raiz.texto(c.pinDe) === "infoManual" });
        }
        raiz.flechas = nuevas;
        raiz.lineasInfo = lineas;
        raiz.franjas = conFranja;
    }

    // Several changes come together when a dashboard opens (rows, cables,
    // pages): they are measured once, after the model has finished.
    onModeloChanged: aMedir.restart()
    onFilasChanged: aMedir.restart()
    onPaginaChanged: {
        // The model hands a new list at every change of the pages: only a
        // frame that moved or holds other blocks is measured again.
        if (raiz.huellaDe(raiz.pagina) !== raiz.huellaPagina)
            aMedir.restart();
    }
    Component.onCompleted: aMedir.restart()

    Timer {
        id: aMedir
        interval: 0
        onTriggered: raiz.medir()
    }

    Connections {
        target: raiz.modelo
        ignoreUnknownSignals: true

        function onCablesChanged(): void {
            aMedir.restart();
        }
    }

    Item {
        id: lienzo
        objectName: "lienzoPagina"
        visible: raiz.marcoValido
        width: raiz.marcoW * raiz.escala
        height: raiz.marcoH * raiz.escala
        x: Math.round((raiz.width - lienzo.width) / 2)
        y: raiz.pegadoArriba ? 0 : Math.round((raiz.height - lienzo.height) / 2)

        Repeater {
            model: raiz.flechas

            FlechaPagina {
                required property var modelData

                flecha: modelData
                escala: raiz.escala
                animada: raiz.flujoAnimado
                largoVisible: raiz.largoVisible
                altoVisible: raiz.altoVisible
                // Follows the block's records: the first results come after
                // the first measuring.
                retiro: {
                    const b = modelData.bloque >= 0 ? repetidor.itemAt(modelData.bloque) as BloquePagina : null;
                    return b !== null && b.supermercado;
                }
            }
        }

        Repeater {
            model: raiz.lineasInfo

            VsmFlechaInfo {
                required property var modelData

                objectName: "info_" + modelData.de + "_" + modelData.a
                width: lienzo.width
                height: lienzo.height
                x1: modelData.x1 * raiz.escala
                y1: modelData.y1 * raiz.escala
                x2: modelData.x2 * raiz.escala
                y2: modelData.y2 * raiz.escala
                electronica: !modelData.manual
            }
        }

        // One delegate per row of the whole dashboard: a new datum changes
        // only the `vista` role of the existing delegates.
        Repeater {
            id: repetidor
            model: raiz.modelo ? raiz.modelo.nodos : null

            BloquePagina {
                modelo: raiz.modelo
                escala: raiz.escala
                marcoX: raiz.marcoX
                marcoY: raiz.marcoY
                marcoValido: raiz.marcoValido
                idsPagina: raiz.idsPagina
                franjas: raiz.franjas
                simbolosVsm: raiz.simbolosVsm
                altoFranjaCadena: raiz.altoFranjaCadena
            }
        }
    }
}
