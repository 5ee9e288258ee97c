import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

Item {
    id: raiz
    // Room for the whole screen at 1920 × 1080; most cases draw it at 1200 × 700.
    width: 1920
    height: 1080

    // A stand-in for the manuals model, with the members the screen reads.
    component ModeloFalso: QtObject {
        property var manuales: []
        property var abiertoId: 0
        property url archivoAbierto
        property string tituloAbierto: ""
        property string estado: "ok"
        property string mensaje: ""
        property string avisoLista: ""
        property bool ocupado: false
        property string nombreBase: "Producción · servidor"
        property var pedidos: []

        signal aviso(string texto, bool bien)

        function abrir(id): void {
            pedidos = pedidos.concat([id]);
        }
        function abrirConSistema(): void {
            pedidos = pedidos.concat(["sistema"]);
        }
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaVista
        VistaManuales {
            width: 1200
            height: 700
        }
    }

    function entrada(id, titulo, maquina, nombreArchivo) {
        return { id: id, titulo: titulo, maquina: maquina, nombreArchivo: nombreArchivo || "manual.pdf",
                 tamano: 1000, sha256: "ab".repeat(32), fecha: new Date() };
    }

    TestCase {
        id: caso
        name: "VistaManuales"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function vista(propiedades) {
            const m = createTemporaryObject(fabricaModelo, raiz, propiedades || {});
            const v = createTemporaryObject(fabricaVista, raiz, { modelo: m });
            return v;
        }

        // The rows in short: "M:" and the header, or the manual's id.
        function resumen(filas) {
            return filas.map(f => f.tipo === "maquina" ? "M:" + f.texto : String(f.id));
        }

        function test_renglones_data() {
            const e = [
                raiz.entrada(1, "Guía de arranque", "Torno"),
                raiz.entrada(2, "Mantenimiento", "Torno", "cnc-2000.pdf"),
                raiz.entrada(3, "Prensa hidráulica", "Prensa"),
                raiz.entrada(4, "Sin título todavía", ""),
                raiz.entrada(5, "Seguridad", ""),
                raiz.entrada(6, "Lubricación", "Torno")
            ];
            return [
                { tag: "sin búsqueda: dos tramos de Torno, dos cabeceras", filtro: "", filas: ["M:Torno", "1", "2", "M:Prensa", "3", "M:Sin máquina", "4", "5", "M:Torno", "6"] },
                { tag: "mayúsculas con espacios", filtro: "  GUÍA DE ", filas: ["M:Torno", "1"] },
                { tag: "a no es á", filtro: "guia", filas: [] },
                { tag: "á sí es á", filtro: "guía", filas: ["M:Torno", "1"] },
                { tag: "solo el nombre del archivo", filtro: "CNC", filas: ["M:Torno", "2"] },
                { tag: "sin no es Sin máquina", filtro: "sin", filas: ["M:Sin máquina", "4"] },
                { tag: "la máquina guarda todos sus manuales", filtro: "prensa", filas: ["M:Prensa", "3"] },
                { tag: "lo que separaba los tramos no pasa: una cabecera", filtro: "torno", filas: ["M:Torno", "1", "2", "6"] },
                { tag: "solo espacios", filtro: "   ", filas: ["M:Torno", "1", "2", "M:Prensa", "3", "M:Sin máquina", "4", "5", "M:Torno", "6"] },
                { tag: "nada coincide", filtro: "zzz", filas: [] },
                { tag: "sin lista", filtro: "", filas: [], entradas: null },
                { tag: "no es una lista", filtro: "", filas: [], entradas: 42 },
                { tag: "entrada sin campos", filtro: "", filas: ["M:Sin máquina", "undefined"], entradas: [{}] }
            ].map(f => Object.assign({ entradas: e }, f));
        }

        function test_renglones(fila) {
            const v = vista({});
            compare(resumen(v.renglones(fila.entradas, fila.filtro)), fila.filas);
            // The screen's own rows follow the search field.
            v.modelo.manuales = fila.entradas;
            v.filtro = fila.filtro;
            compare(resumen(v.filas), fila.filas);
        }

        function test_cabeceras() {
            const v = vista({ manuales: [raiz.entrada(1, "Uno", "Torno"), raiz.entrada(2, "Dos", ""),
                                         raiz.entrada(3, "Tres", "Torno")] });
            waitForRendering(v);
            const sin = findChild(v, "maquina_Sin máquina");
            verify(sin);
            compare(sin.text, "Sin máquina");
            verify(sin.visible);
            compare(sin.color, Tema.textoTenue);
            const torno = findChild(v, "maquina_Torno");
            verify(torno);
            compare(torno.textFormat, Text.PlainText);
            verify(findChild(v, "manual_2"));
            verify(!findChild(v, "maquina_"));
        }

        // A notice lasts 6 s from its own arrival: a second one replaces the
        // first at once and starts the count again. The timer is read, not
        // waited for, so a loaded machine cannot stretch the pauses.
        function test_avisos() {
            const v = vista({});
            const aviso = findChild(v, "avisoManuales");
            const borrar = findChild(v, "borrarAviso");
            compare(borrar.interval, 6000);
            verify(!aviso.visible);
            v.modelo.aviso("Manual subido.", true);
            verify(aviso.visible);
            compare(aviso.text, "Manual subido.");
            compare(aviso.color, Tema.textoFuerte);
            verify(borrar.running);
            borrar.stop();
            v.modelo.aviso("No se pudo abrir el manual. Intenta de nuevo.", false);
            compare(aviso.text, "No se pudo abrir el manual. Intenta de nuevo.");
            compare(aviso.color, Tema.ambar);
            verify(borrar.running);
            verify(aviso.visible);
            compare(v.avisoTexto, "No se pudo abrir el manual. Intenta de nuevo.");
            borrar.interval = 50;
            tryCompare(aviso, "visible", false);
            borrar.interval = 6000;
            compare(v.avisoBien, false);
            v.modelo.aviso("Manual borrado.", true);
            compare(aviso.color, Tema.textoFuerte);
            v.modelo.aviso("", true);
            verify(!aviso.visible);
        }

        function test_queSeMuestra_data() {
            const dos = [raiz.entrada(1, "Uno", "Torno"), raiz.entrada(2, "Dos", "Prensa")];
            return [
                { tag: "sin manuales, base bien", m: { manuales: [] },
                  ve: ["sinManuales"], noVe: ["sinCoincidencias", "avisoEstadoManuales", "tituloManual", "visorPdf", "eligeManual"] },
                { tag: "sin manuales, base con problema",
                  m: { manuales: [], estado: "sin_permiso", mensaje: "No tienes permiso para usar esta sección." },
                  ve: ["avisoEstadoManuales"], noVe: ["sinManuales", "sinCoincidencias", "tituloManual", "visorPdf", "eligeManual"] },
                { tag: "ninguno pasa la búsqueda", m: { manuales: dos }, filtro: "zzz",
                  ve: ["sinCoincidencias", "eligeManual"], noVe: ["sinManuales", "avisoEstadoManuales", "visorPdf"] },
                { tag: "ninguno abierto", m: { manuales: dos },
                  ve: ["eligeManual", "manual_1", "manual_2"], noVe: ["sinManuales", "sinCoincidencias", "tituloManual", "visorPdf"] },
                { tag: "uno abierto",
                  m: { manuales: dos, abiertoId: 2, archivoAbierto: "file:///tmp/b.pdf", tituloAbierto: "Dos" },
                  ve: ["tituloManual", "visorPdf", "manual_2"], noVe: ["eligeManual", "sinManuales", "avisoEstadoManuales"] },
                { tag: "abierto y escondido por la búsqueda",
                  m: { manuales: dos, abiertoId: 2, archivoAbierto: "file:///tmp/b.pdf", tituloAbierto: "Dos" }, filtro: "zzz",
                  ve: ["tituloManual", "visorPdf", "sinCoincidencias"], noVe: ["eligeManual"] },
                { tag: "sin conexión con lista", m: { manuales: dos, estado: "sin_conexion", mensaje: "Sin conexión. Se reintenta." },
                  ve: ["avisoEstadoManuales", "eligeManual"], noVe: ["sinManuales"] }
            ];
        }

        function test_queSeMuestra(fila) {
            const v = vista(fila.m);
            v.filtro = fila.filtro || "";
            waitForRendering(v);
            for (const nombre of fila.ve) {
                const o = findChild(v, nombre);
                verify(o, nombre);
                verify(o.visible, nombre + " debería verse");
            }
            for (const nombre of fila.noVe) {
                const o = findChild(v, nombre);
                verify(!o || !o.visible, nombre + " no debería verse");
            }
            compare(findChild(v, "nombreBaseManuales").text, "Producción · servidor");
            if (fila.m.mensaje) {
                const panel = findChild(v, "avisoEstadoManuales");
                compare(panel.children[0].text, fila.m.mensaje);
            }
            if (fila.m.archivoAbierto) {
                compare(findChild(v, "visorPdf").fuente.toString(), fila.m.archivoAbierto);
                compare(findChild(v, "tituloManual").text, fila.m.tituloAbierto);
            }
        }

        // The viewer's button goes to the model, which checks the cached copy
        // before the system gets it; the screen opens nothing by itself.
        function test_abrirConSistemaPasaPorElModelo() {
            const v = vista({ manuales: [entrada(2, "Torno", "")], abiertoId: 2, tituloAbierto: "Torno",
                              archivoAbierto: "file:///tmp/cache/" + "ab".repeat(32) + ".pdf" });
            waitForRendering(v);
            mouseClick(findChild(v, "abrirConSistemaVisor"));
            compare(v.modelo.pedidos, ["sistema"]);
            compare(entorno.abiertas.length, 0);
        }

        function test_sinModelo() {
            const v = createTemporaryObject(fabricaVista, raiz);
            verify(findChild(v, "sinManuales").visible);
            compare(findChild(v, "nombreBaseManuales").text, "");
            for (const nombre of ["avisoEstadoManuales", "tituloManual", "visorPdf", "eligeManual"])
                verify(!findChild(v, nombre).visible, nombre);
            compare(v.manuales.length, 0);
            compare(v.abiertoId, 0);
            compare(v.ocupado, false);
        }

        function test_textoLiteral() {
            const titulo = "<b>Torno</b> & <i>Co</i>";
            const v = vista({ manuales: [raiz.entrada(7, titulo, "<u>Línea</u> & 1")], abiertoId: 7,
                              archivoAbierto: "file:///tmp/t.pdf", tituloAbierto: titulo });
            waitForRendering(v);
            const boton = findChild(v, "manual_7");
            compare(boton.contentItem.text, titulo);
            compare(boton.contentItem.textFormat, Text.PlainText);
            compare(boton.Accessible.name, titulo);
            const cabecera = findChild(v, "maquina_<u>Línea</u> & 1");
            verify(cabecera);
            compare(cabecera.textFormat, Text.PlainText);
            const arriba = findChild(v, "tituloManual");
            compare(arriba.text, titulo);
            compare(arriba.textFormat, Text.PlainText);
        }

        function test_tituloLargo() {
            const largo = "Manual de operación, mantenimiento preventivo y correctivo, lubricación y ajuste "
                          + "del torno de control numérico de la línea dos, con sus tablas de herramientas";
            const v = vista({ manuales: [raiz.entrada(1, largo, "Torno"), raiz.entrada(2, "Corto", "Torno")] });
            waitForRendering(v);
            const boton = findChild(v, "manual_1");
            const etiqueta = boton.contentItem;
            compare(etiqueta.lineCount, 2);
            verify(etiqueta.truncated);
            compare(boton.height, Math.max(Tema.altoRenglon, etiqueta.implicitHeight + Tema.rejilla * 4));
            verify(boton.height > Tema.altoRenglon);
            compare(findChild(v, "manual_2").height, Tema.altoRenglon);
        }

        function test_nadaMarcado_data() {
            return [
                { tag: "abiertoId 0", abierto: 0 },
                { tag: "abiertoId que no es número", abierto: "x" },
                { tag: "abiertoId nulo", abierto: null }
            ];
        }

        function test_nadaMarcado(fila) {
            const v = vista({ manuales: [raiz.entrada(0, "Cero", "Torno"), raiz.entrada(1, "Uno", "Torno")],
                              abiertoId: fila.abierto });
            waitForRendering(v);
            for (const nombre of ["manual_0", "manual_1"]) {
                const boton = findChild(v, nombre);
                verify(!boton.parent.elegido, nombre);
                verify(!findChild(boton.background, "barraElegido").visible, nombre);
            }
        }

        function test_clicEnElAbierto() {
            const v = vista({ manuales: [raiz.entrada(1, "Uno", "Torno"), raiz.entrada(2, "Dos", "Torno")],
                              abiertoId: 1, archivoAbierto: "file:///tmp/a.pdf", tituloAbierto: "Uno" });
            waitForRendering(v);
            const boton = findChild(v, "manual_1");
            verify(boton.parent.elegido);
            verify(findChild(boton.background, "barraElegido").visible);
            compare(boton.background.color, Tema.acentoFondo);
            compare(boton.contentItem.font.weight, Font.DemiBold);
            mouseClick(boton);
            compare(v.modelo.pedidos, [1]);
            mouseClick(boton);
            compare(v.modelo.pedidos, [1, 1]);
            // A click marks nothing by itself.
            mouseClick(findChild(v, "manual_2"));
            compare(v.modelo.pedidos, [1, 1, 2]);
            verify(!findChild(v, "manual_2").parent.elegido);
            verify(boton.parent.elegido);
        }

        // The screen in the four themes: a list with an open manual and a
        // notice, and a blocked base with no manuals.
        // A list with an open manual and a notice, and a blocked base with no
        // manuals, at 1280 × 760 and 1920 × 1080 in the four themes: texts
        // fit, do not overlap and read well.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            const lista = [
                raiz.entrada(3, "Guía rápida de arranque", "Corte láser"),
                raiz.entrada(4, "Mantenimiento preventivo del resonador y de la mesa de corte, con tablas de lubricación", "Corte láser"),
                raiz.entrada(1, "Cambio de herramental", "Dobladora CNC"),
                raiz.entrada(2, "Calibración del tope trasero", "Dobladora CNC"),
                raiz.entrada(5, "<b>Torno</b> & fresadora: seguridad", "Torno 2"),
                raiz.entrada(6, "Reglamento de la planta", "")
            ];
            const v = vista({ manuales: lista, abiertoId: 4, archivoAbierto: "file:///tmp/4.pdf",
                              tituloAbierto: lista[1].titulo, nombreBase: "Producción · servidor" });
            const bloqueada = vista({ manuales: [], estado: "sin_conexion", mensaje: "Sin conexión. Se reintenta.",
                                      nombreBase: "Laboratorio · local" });
            const tam = "_" + fila.ancho + "x" + fila.alto;
            for (const item of [v, bloqueada]) {
                item.width = fila.ancho;
                item.height = fila.alto;
            }
            bloqueada.visible = false;
            // The longest notice the screen shows.
            v.modelo.aviso("El sistema no pudo abrir el manual. Revisa que esta PC tenga un programa para ver PDF.", false);
            Revision.revisar(caso, revision, Tema, v, "manuales" + tam, fila.tema);
            // A list read that failed: the rows and the open manual kept, the
            // longest reason over the notice and the title.
            v.modelo.avisoLista = "La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de "
                                  + "nuevo en un momento";
            const razon = findChild(v, "avisoEstadoManuales");
            verify(razon.visible);
            compare(findChild(v, "textoAvisoEstadoManuales").text, v.modelo.avisoLista);
            for (const nombre of ["manual_1", "manual_6", "tituloManual", "visorPdf"])
                verify(findChild(v, nombre).visible, nombre);
            Revision.revisar(caso, revision, Tema, v, "manuales_lista_aviso" + tam, fila.tema,
                             { esenciales: ["textoAvisoEstadoManuales", "avisoManuales"] });
            v.visible = false;
            bloqueada.visible = true;
            bloqueada.filtro = "torno";
            Revision.revisar(caso, revision, Tema, bloqueada, "manuales_sin_base" + tam, fila.tema);
        }
    }
}
