import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The value-stream map the "Nuevo VSM" wizard makes on the demo plant (its
// six stations, with the classic symbols), published and opened in the viewer,
// drawn in the office's content area at the window's own size and wider: every
// name and figure reads whole, and no text of a symbol lies over another.
Item {
    id: raiz
    width: 1920
    height: 1080

    // The demo's stations as the wizard lists and orders them.
    readonly property var estaciones: ["L1-CORTE", "L1-DOBLEZ", "L1-SOLDADURA", "L2-ENSAMBLE", "L2-FRESADO",
        "L2-TORNO"].map(e => ({ tabla: "pi." + e.toLowerCase().replace("-", "_"), titulo: e,
                                colBuenas: "piezas_buenas", colMalas: "piezas_malas", colEstado: "estado_plc" }))

    // The names and figures the map exists to show: none may be shortened.
    readonly property var esenciales: ["nombreProceso", "valorEstado", "valorPiezas", "valorCiclo", "textoCuello",
        "sinSenal", "cantidadInventario", "unidadInventario", "avisoInventario", "maximoKanban", "nombreFabrica",
        "demandaFabrica", "nombreControl"]
    // And the time line's: its message, or once there is a demand its segments.
    readonly property var esencialesLinea: ["tramoValor_*", "tramoTitulo_*", "totalEspera", "totalProceso",
        "etiquetaEsperaTotal", "etiquetaProcesoTotal"]

    // Why a station's read fails, as its block says it.
    readonly property var motivos: ({
        "tabla retenida": "La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de nuevo en un momento",
        "sin servidor": "Sin conexión a la base: el servidor no responde. Vuelve a intentarlo."
    })

    // The records of one evaluation of that map over the demo's readings: no
    // catalogue, so the states are codes, and no kanban; the flow pass marks
    // the slowest process and distrusts a negative stock. With `demanda` (pieces
    // an hour) the customer asks for it and the time line has its segments.
    function registros(demanda: var, fallo: string): var {
        const buenas = [15872, 15431, 9876, 12034, 11875, 11790];
        const ciclos = [41.7, 43.25, 58.3, 47.1, 45.96, 46.4];
        const vistas = {};
        for (let i = 1; i <= 6; ++i) {
            vistas["p" + i] = { tipo: "proceso", estacion: raiz.estaciones[i - 1].titulo, estadoCodigo: i === 4 ? "2" : "1",
                                estadoNombre: "", estadoClase: "", buenas: buenas[i - 1], malas: 120 + i,
                                cicloSeg: ciclos[i - 1], senal: "", oee: null, cuello: i === 3, horaDato: "" };
        }
        const piezas = [441, null, 2158, 159, 85];
        for (let i = 1; i <= 5; ++i) {
            vistas["i" + i] = { tipo: "inventario", piezas: piezas[i - 1], maximo: null, lleno: false,
                                aviso: piezas[i - 1] === null ? "Revisa el inventario inicial" : "",
                                simbolo: "triangulo", tarjetas: null };
        }
        vistas.prov = { tipo: "fabrica", rol: "proveedor", nombre: "", demanda: null, unidad: "" };
        vistas.cli = { tipo: "fabrica", rol: "cliente", nombre: "", demanda: demanda ?? null,
                       unidad: demanda ? "pzas/h" : "" };
        vistas.ctl = { tipo: "control", nombre: "" };
        // The stations' tables held by another session, or the server gone:
        // every process fails, and every stock and the time line with it.
        if (fallo) {
            for (let i = 1; i <= 6; ++i)
                vistas["p" + i] = { tipo: "proceso", error: fallo };
            for (let i = 1; i <= 5; ++i)
                vistas["i" + i] = { tipo: "inventario", error: "Falta un dato de un bloque anterior." };
            vistas.lt = { tipo: "linea_tiempo", error: "Falta un dato de un bloque anterior." };
            return vistas;
        }
        if (!demanda) {
            vistas.lt = { tipo: "lineaTiempo", etiquetaEspera: "Espera entre procesos", falta: "Falta la demanda" };
            return vistas;
        }
        // Upstream first: a wait before each process but the first.
        const tramos = [];
        for (let i = 1; i <= 6; ++i) {
            if (i > 1) {
                const p = piezas[i - 2];
                tramos.push({ clase: "espera", titulo: "Inventario", valor: p === null ? null : p / demanda,
                              unidad: "h" });
            }
            tramos.push({ clase: "proceso", titulo: raiz.estaciones[i - 1].titulo, valor: ciclos[i - 1], unidad: "s" });
        }
        vistas.lt = { tipo: "lineaTiempo", etiquetaEspera: "Espera entre procesos", tramos: tramos,
                      totalEspera: null, totalProceso: ciclos.reduce((a, b) => a + b, 0) };
        return vistas;
    }

    Component {
        id: fabricaModelo
        ModeloFalsoDashboards {}
    }
    Component {
        id: fabricaVista
        VistaDashboards {}
    }

    TestCase {
        id: caso
        name: "MapaPublicado"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        // The map opened from the list, in the office's content area of a
        // window of that size: the icon bar, the alerts strip and the tool bar
        // take the rest (the published dashboards have no options panel).
        function vistaAbierta(ancho: int, alto: int, demanda: var, fallo: string): var {
            const mapa = entorno.mapaDelAsistente("Línea de la planta · flujo", raiz.estaciones);
            entorno.resultados(mapa.nodos, raiz.registros(demanda, fallo), {});
            const m = createTemporaryObject(fabricaModelo, raiz, {
                dashboards: [{ id: 7, nombre: "Línea de la planta · flujo" }, { id: 8, nombre: "Overall de planta" }],
                nombre: "Línea de la planta · flujo", nodos: mapa.nodos, cables: mapa.cables, paginas: mapa.paginas,
                horaDato: "10:42:07" });
            const v = createTemporaryObject(fabricaVista, raiz, {
                modelo: m, width: ancho - Tema.anchoBarra - Tema.anchoTira - 2 * Tema.espacioMinimo,
                height: alto - Tema.altoHerramientas - Tema.espacioMinimo });
            mouseClick(findChild(v, "dashboard_7"));
            m.abiertoId = 7;
            tryCompare(findChild(v, "paginaDashboard"), "mediciones", 1);
            return v;
        }

        // Every drawn text of the page's symbols, with its block.
        function textosDe(item: Item, bloque: Item, lista: var): var {
            for (let i = 0; i < item.children.length; ++i) {
                const hijo = item.children[i];
                if (!hijo.visible || hijo.opacity === 0)
                    continue;
                if (hijo instanceof Text && hijo.text !== "")
                    lista.push({ texto: hijo, bloque: bloque });
                caso.textosDe(hijo, bloque, lista);
            }
            return lista;
        }

        // The rectangle a text's glyphs cover, in the page's coordinates.
        function pintado(t: Text, lienzo: Item): rect {
            const dx = t.horizontalAlignment === Text.AlignRight ? t.width - t.contentWidth
                     : t.horizontalAlignment === Text.AlignHCenter ? (t.width - t.contentWidth) / 2 : 0;
            const dy = t.verticalAlignment === Text.AlignBottom ? t.height - t.contentHeight
                     : t.verticalAlignment === Text.AlignVCenter ? (t.height - t.contentHeight) / 2 : 0;
            const p = t.mapToItem(lienzo, dx, dy);
            return Qt.rect(p.x, p.y, t.contentWidth, t.contentHeight);
        }

        function dentro(a: rect, b: rect): bool {
            return a.x >= b.x - 0.5 && a.y >= b.y - 0.5 && a.x + a.width <= b.x + b.width + 0.5
                   && a.y + a.height <= b.y + b.height + 0.5;
        }

        function cruzan(a: rect, b: rect): bool {
            return a.x < b.x + b.width - 0.5 && b.x < a.x + a.width - 0.5 && a.y < b.y + b.height - 0.5
                   && b.y < a.y + a.height - 0.5;
        }

        function caja(item: Item, lienzo: Item): rect {
            const p = item.mapToItem(lienzo, 0, 0);
            return Qt.rect(p.x, p.y, item.width, item.height);
        }

        // Names and figures whole, each inside the room its block gives its
        // drawing, and none over another symbol or an arrow.
        function revisarSimbolos(v: var): void {
            const pagina = findChild(v, "paginaDashboard");
            const lienzo = findChild(pagina, "lienzoPagina");
            const ids = pagina.idsPagina;
            verify(ids.length === 15, "the map's symbols are on the page");
            const bloques = ids.map(id => findChild(pagina, "nodoPagina_" + id));
            const flechas = [];
            for (let i = 0; i < lienzo.children.length; ++i) {
                const f = lienzo.children[i];
                if (f.visible && f.objectName.startsWith("flecha_"))
                    flechas.push(caso.caja(f, lienzo));
            }
            const problemas = [];
            for (let b = 0; b < bloques.length; ++b) {
                const bloque = bloques[b];
                verify(bloque !== null, ids[b]);
                const grafica = bloque.grafica;
                verify(grafica !== null, ids[b] + " draws");
                const area = caso.caja(grafica, lienzo);
                for (const e of caso.textosDe(grafica, bloque, [])) {
                    const t = e.texto;
                    const nombre = ids[b] + "/" + (t.objectName || t.text);
                    if (t.truncated)
                        problemas.push(nombre + ": «" + t.text + "» is cut");
                    const r = caso.pintado(t, lienzo);
                    if (!caso.dentro(r, area))
                        problemas.push(nombre + ": «" + t.text + "» leaves its block's room");
                    for (let o = 0; o < bloques.length; ++o) {
                        if (o !== b && caso.cruzan(r, caso.caja(bloques[o], lienzo)))
                            problemas.push(nombre + ": «" + t.text + "» lies over " + ids[o]);
                    }
                    for (const f of flechas) {
                        if (caso.cruzan(r, f))
                            problemas.push(nombre + ": «" + t.text + "» lies over an arrow");
                    }
                }
            }
            verify(problemas.length === 0, "\n" + problemas.join("\n"));
        }

        function test_mapa_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1600, 900], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            // With a demand the time line has a segment per process and stock.
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " con demanda " + fila.tema, ancho: ancho, alto: alto,
                                 tema: fila.tema, demanda: 120 });
            }
            // Under a held table or a stopped server: each process says why,
            // and each stock that it lacks a datum, above the arrow at its foot.
            for (const [ancho, alto, fallo] of [[1280, 760, "tabla retenida"], [1920, 1080, "tabla retenida"],
                                                [1280, 760, "sin servidor"]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fallo + " " + fila.tema, ancho: ancho, alto: alto,
                                 tema: fila.tema, fallo: raiz.motivos[fallo], clave: fallo.replace(" ", "_") });
            }
            return filas;
        }

        function test_mapa(fila) {
            const v = vistaAbierta(fila.ancho, fila.alto, fila.demanda, fila.fallo || "");
            // The frame is drawn whole, at one scale across and down.
            const pagina = findChild(v, "paginaDashboard");
            const lienzo = findChild(pagina, "lienzoPagina");
            verify(lienzo.width <= pagina.width + 0.5 && lienzo.height <= pagina.height + 0.5);
            compare(lienzo.width / lienzo.height, 1920 / 1080, 0.001);
            Revision.revisar(caso, revision, Tema, v, "mapa_" + fila.ancho + "x" + fila.alto
                             + (fila.demanda ? "_demanda" : "") + (fila.fallo ? "_" + fila.clave : ""),
                             fila.tema,
                             { esenciales: fila.fallo ? ["mensajeGrafica"]
                                           : raiz.esenciales.concat(fila.demanda ? raiz.esencialesLinea
                                                                                 : ["mensajeGrafica"]) });
            revisarSimbolos(v);
        }
    }
}
