import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

Item {
    id: raiz
    // Room for the whole screen at 1920 × 1080; most cases draw it at 1280 × 800.
    width: 1920
    height: 1080

    readonly property string marcado: "<b>x</b><img src=\"http://127.0.0.1:9/x.png\">"
    // The longest reason a list read gives, and the session's texts for a
    // person with Programación working on the other base.
    readonly property string tablaOcupada: "La tabla está ocupada por otro trabajo y no se pudo esperar más. "
                                           + "Inténtalo de nuevo en un momento"
    readonly property string sinPublicados: "Todavía no hay dashboards publicados. Publica uno desde Programación."
    readonly property string dosBases: "Programación publica en «Laboratorio · local» y aquí se ven los de "
                                       + "«Producción · servidor»: elige «Laboratorio · local» arriba para ver lo que "
                                       + "publicaste."

    Component {
        id: fabricaModelo
        ModeloFalsoDashboards {}
    }
    Component {
        id: fabricaVista
        VistaDashboards {
            width: 1280
            height: 800
        }
    }

    TestCase {
        id: caso
        name: "VistaDashboards"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        // A failed capture must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function vista(propiedades, deLaVista) {
            const m = createTemporaryObject(fabricaModelo, raiz, propiedades || {});
            return createTemporaryObject(fabricaVista, raiz, Object.assign({ modelo: m }, deLaVista || {}));
        }

        function dosTableros() {
            return [{ id: 7, nombre: "Línea 1" }, { id: 8, nombre: "Overall" }];
        }

        function paginas(n) {
            const p = [];
            for (let i = 0; i < n; ++i)
                p.push({ marcoId: "m" + i, titulo: "", x: 0, y: i * 2000, w: 1920, h: 1080, nodos: [] });
            return p;
        }

        // With nothing open the list shows whatever `listaAbierta` says, and
        // the header, tabs and page are hidden.
        function test_listaSinAbierto() {
            const v = vista({ dashboards: dosTableros(), abiertoId: 0 });
            v.listaAbierta = false;
            verify(findChild(v, "listaDashboards").visible);
            verify(v.listaVisible);
            verify(!findChild(v, "encabezadoDashboard").visible);
            verify(!findChild(v, "pestanas").visible);
            verify(!findChild(v, "paginaDashboard").visible);
            // Once one is open, the toggle hides it.
            v.modelo.abiertoId = 7;
            v.modelo.paginas = paginas(1);
            verify(!findChild(v, "listaDashboards").visible);
            verify(findChild(v, "encabezadoDashboard").visible);
            verify(findChild(v, "paginaDashboard").visible);
            const alternar = findChild(v, "alternarLista");
            compare(alternar.Accessible.name, "Mostrar la lista");
            mouseClick(alternar);
            verify(v.listaAbierta);
            verify(findChild(v, "listaDashboards").visible);
            compare(alternar.Accessible.name, "Esconder la lista");
        }

        function test_entradas() {
            const v = vista({ dashboards: dosTableros(), abiertoId: "8" });
            // At 1280 px the list gives way to the open dashboard; shown
            // again, it lies over the page.
            verify(!v.listaAbierta);
            v.listaAbierta = true;
            waitForRendering(v);
            verify(v.listaEncima);
            compare(findChild(v, "paginaDashboard").width, v.width - 2 * Tema.rejilla * 5);
            const uno = findChild(v, "dashboard_7");
            const dos = findChild(v, "dashboard_8");
            verify(uno && dos);
            verify(!uno.elegido);
            // Compared as numbers: the model's id may come as text.
            verify(dos.elegido);
            verify(findChild(dos, "barraElegido").visible);
            compare(uno.Accessible.name, "Línea 1");
            verify(uno.height >= Tema.altoRenglon + Tema.rejilla * 2);
            mouseClick(uno);
            compare(v.modelo.abiertos, [7]);
        }

        function test_avisoEstado_data() {
            return [
                { tag: "sin estado todavía", estado: "", mensaje: "", visible: false },
                { tag: "ok", estado: "ok", mensaje: "", visible: false },
                { tag: "sin conexión, sin mensaje", estado: "sin_conexion", mensaje: "", visible: true,
                  texto: "No se pudo leer la base." },
                { tag: "con mensaje", estado: "sin_permiso", mensaje: "Sin permiso para leer los dashboards.",
                  visible: true, texto: "Sin permiso para leer los dashboards." }
            ];
        }

        function test_avisoEstado(fila) {
            const v = vista({ dashboards: dosTableros(), abiertoId: 7, paginas: paginas(1), estado: fila.estado,
                              mensaje: fila.mensaje });
            const franja = findChild(v, "avisoEstado");
            compare(franja.visible, fila.visible);
            const encabezado = findChild(v, "encabezadoDashboard");
            if (fila.visible) {
                compare(findChild(v, "avisoEstadoTexto").text, fila.texto);
                compare(encabezado.y, franja.height + Tema.rejilla * 3);
                // The page keeps its last data below the strip.
                verify(findChild(v, "paginaDashboard").visible);
            } else {
                compare(encabezado.y, 0);
            }
        }

        function test_estadosVacios_data() {
            return [
                { tag: "sin dashboards", p: { dashboards: [] }, visible: "sinDashboards" },
                { tag: "lista no leída", p: { dashboards: [], listaFallo: true }, visible: "listaNoLeida" },
                { tag: "base fallando: lo dice la franja", p: { dashboards: [], listaFallo: true, estado: "sin_conexion" },
                  visible: "" },
                { tag: "sin estado todavía", p: { dashboards: [], estado: "" }, visible: "" },
                { tag: "elegir uno", p: { dashboards: dosTableros() }, visible: "elegirDashboard" },
                { tag: "elegir uno con la base fallando", p: { dashboards: dosTableros(), estado: "sin_conexion" },
                  visible: "elegirDashboard" },
                { tag: "sin páginas", p: { dashboards: dosTableros(), abiertoId: 7 }, visible: "sinPaginas" },
                { tag: "sin páginas, base fallando", p: { dashboards: dosTableros(), abiertoId: 7, estado: "sin_conexion" },
                  visible: "" },
                { tag: "con páginas", p: { dashboards: dosTableros(), abiertoId: 7, paginas: paginas(1) }, visible: "" }
            ];
        }

        function test_estadosVacios(fila) {
            const v = vista(fila.p);
            for (const nombre of ["sinDashboards", "listaNoLeida", "elegirDashboard", "sinPaginas"])
                compare(findChild(v, nombre).visible, nombre === fila.visible, nombre);
            const boton = findChild(v, "intentarDeNuevo");
            compare(boton.visible, fila.visible === "listaNoLeida");
            if (boton.visible) {
                const area = findChild(v, "listaNoLeida").parent;
                compare(boton.y, Math.round(area.height / 2) + Tema.espacio7);
                compare(boton.x + boton.width / 2, Math.round(area.width / 2), 1);
                mouseClick(boton);
                compare(v.modelo.refrescos, 1);
            }
        }

        function test_sinModelo() {
            const v = createTemporaryObject(fabricaVista, raiz, {});
            for (const nombre of ["sinDashboards", "listaNoLeida", "sinPaginas", "avisoEstado"])
                verify(!findChild(v, nombre).visible, nombre);
            verify(v.listaVisible);
            compare(v.indicePagina, -1);
        }

        function test_pestanas() {
            const p = paginas(3);
            p[1].titulo = "B";
            const v = vista({ dashboards: dosTableros(), abiertoId: 7, nombre: "Línea 1", paginas: p });
            waitForRendering(v);
            compare(findChild(v, "pestana_0").text, "Página 1");
            compare(findChild(v, "pestana_1").text, "B");
            compare(findChild(v, "pestana_2").text, "Página 3");
            compare(findChild(v, "pestana_1").Accessible.role, Accessible.PageTab);
            verify(findChild(v, "pestana_0").elegida);
            mouseClick(findChild(v, "pestana_2"));
            compare(v.paginaElegida, 2);
            verify(findChild(v, "pestana_2").elegida);
            compare(findChild(v, "paginaDashboard").marcoId, "m2");
            // A list that shrinks keeps the choice within range.
            v.modelo.paginas = paginas(2);
            compare(v.indicePagina, 1);
            compare(findChild(v, "paginaDashboard").marcoId, "m1");
            // Another dashboard brings back the first tab.
            v.modelo.paginas = paginas(3);
            v.paginaElegida = 2;
            v.modelo.abiertoId = 8;
            v.modelo.paginas = paginas(2);
            compare(v.paginaElegida, 0);
            compare(findChild(v, "paginaDashboard").marcoId, "m0");
            verify(findChild(v, "pestana_0").elegida);
            // One page: no tabs.
            v.modelo.paginas = paginas(1);
            verify(!findChild(v, "pestanas").visible);
        }

        // The tabs go up on the header line when everything fits, else on a
        // line of their own; the page starts 16 px under the head.
        function test_lugarPestanas_data() {
            return [
                { tag: "caben arriba", ancho: 1280, nombre: "Línea 1", arriba: true },
                { tag: "nombre largo en poco ancho", ancho: 900,
                  nombre: "Tablero de la línea de ensamble principal del turno", arriba: false }
            ];
        }

        function test_lugarPestanas(fila) {
            const v = vista({ dashboards: dosTableros(), abiertoId: 7, nombre: fila.nombre, paginas: paginas(2),
                              horaDato: "10:42:07" });
            v.width = fila.ancho;
            v.listaAbierta = false;
            waitForRendering(v);
            const encabezado = findChild(v, "encabezadoDashboard");
            const pestanas = findChild(v, "pestanas");
            const pagina = findChild(v, "paginaDashboard");
            compare(encabezado.pestanasArriba, fila.arriba);
            if (fila.arriba) {
                compare(pestanas.x + pestanas.width, encabezado.width);
                compare(pagina.y, encabezado.height + Tema.rejilla * 4);
            } else {
                compare(pestanas.x, 0);
                compare(pestanas.y, encabezado.height + Tema.rejilla * 3);
                compare(pagina.y, pestanas.y + pestanas.height + Tema.rejilla * 4);
            }
            // The name and details never run under the tabs.
            const detalles = findChild(v, "detallesDashboard");
            verify(detalles.x + detalles.width <= (fila.arriba ? pestanas.x - Tema.rejilla * 4 : encabezado.width));
        }

        function test_horaDato() {
            const v = vista({ dashboards: dosTableros(), abiertoId: 7, paginas: paginas(1), nombreBase: "Base A" });
            const hora = findChild(v, "horaDato");
            const caja = findChild(v, "cajaHora");
            verify(!hora.visible);
            v.modelo.horaDato = "11:11:11";
            verify(hora.visible);
            compare(hora.text, "11:11:11");
            const ancho = caja.width;
            // The box is as wide for any clock time: the line does not shift.
            v.modelo.horaDato = "08:08:08";
            compare(caja.width, ancho);
            v.modelo.horaDato = "";
            verify(!hora.visible);
            compare(findChild(v, "nombreBase").text, "Base A");
        }

        function test_letrero() {
            const v = vista({ dashboards: dosTableros(), abiertoId: 7, paginas: paginas(1) });
            const letrero = findChild(v, "letreroPractica");
            verify(!letrero.visible);
            v.modelo.practica = true;
            verify(letrero.visible);
            const encabezado = findChild(v, "encabezadoDashboard");
            compare(letrero.x + letrero.width, encabezado.width);
        }

        // Names, messages and titles come from the base: shown as they are,
        // never as markup that could fetch a picture.
        function test_textoPlano() {
            const p = paginas(2);
            p[0].titulo = raiz.marcado;
            const v = vista({ dashboards: [{ id: 7, nombre: raiz.marcado }], abiertoId: 7, nombre: raiz.marcado,
                              nombreBase: raiz.marcado, estado: "sin_conexion", mensaje: raiz.marcado,
                              paginas: p, horaDato: raiz.marcado });
            waitForRendering(v);
            const textos = [findChild(v, "dashboard_7").contentItem, findChild(v, "nombreDashboard"),
                            findChild(v, "nombreBase"), findChild(v, "avisoEstadoTexto"),
                            findChild(v, "pestana_0").contentItem, findChild(v, "horaDato")];
            for (const t of textos) {
                compare(t.textFormat, Text.PlainText);
                compare(t.text, raiz.marcado);
            }
        }

        // A published two-page dashboard with a value-stream map, and the
        // list with a failing base.
        function pantallasDeMuestra() {
            const filas = [
                { nodoId: "marco1", tipo: "marco", titulo: "Flujo", x: 0, y: 0, w: 1920, h: 1080 },
                { nodoId: "prov", tipo: "proveedor", titulo: "Acero Norte", x: 40, y: 60, w: 220, h: 200 },
                { nodoId: "ctl", tipo: "control_produccion", titulo: "Control", x: 820, y: 40, w: 280, h: 150 },
                { nodoId: "cli", tipo: "cliente", titulo: "Cliente", x: 1660, y: 60, w: 220, h: 200 },
                { nodoId: "p1", tipo: "proceso", titulo: "Corte", x: 120, y: 420, w: 260, h: 300 },
                { nodoId: "i1", tipo: "inventario", titulo: "Stock 1", x: 440, y: 440, w: 140, h: 280 },
                { nodoId: "p2", tipo: "proceso", titulo: "Doblado", x: 640, y: 420, w: 260, h: 300 },
                { nodoId: "i2", tipo: "inventario", titulo: "Súper", x: 960, y: 440, w: 140, h: 280,
                  vista: { tipo: "inventario", simbolo: "supermercado" } },
                { nodoId: "p3", tipo: "proceso", titulo: "Soldadura", x: 1160, y: 420, w: 260, h: 300 },
                { nodoId: "lt", tipo: "linea_tiempo", titulo: "Tiempos", x: 120, y: 820, w: 1300, h: 200 },
                { nodoId: "marco2", tipo: "marco", titulo: "Indicadores", x: 0, y: 2000, w: 1920, h: 1080 },
                { nodoId: "oee", tipo: "oee", titulo: "OEE de la línea", x: 60, y: 2060, w: 860, h: 460 },
                { nodoId: "barras", tipo: "barras", titulo: "Piezas por hora", x: 980, y: 2060, w: 880, h: 460,
                  error: "Ya no existe la columna piezas." },
                { nodoId: "texto", tipo: "texto", titulo: "Notas", x: 60, y: 2580, w: 1800, h: 440 }
            ];
            // Every block but the failing one has a record, so that each draws.
            for (const f of filas) {
                if (f.tipo !== "marco" && !f.vista && !f.error)
                    f.vista = { tipo: f.tipo };
            }
            const nodos = entorno.nodos(filas);
            const cables = [
                { de: "prov", pinDe: "flujo", a: "p1", tipo: "flujo" },
                { de: "p1", pinDe: "flujo", a: "i1", tipo: "flujo" },
                { de: "i1", pinDe: "flujo", a: "p2", tipo: "flujo" },
                { de: "p2", pinDe: "flujo", a: "i2", tipo: "flujo" },
                { de: "i2", pinDe: "flujo", a: "p3", tipo: "flujo" },
                { de: "p3", pinDe: "flujo", a: "cli", tipo: "flujo" },
                { de: "ctl", pinDe: "info", a: "p1", tipo: "info" },
                { de: "ctl", pinDe: "infoManual", a: "p3", tipo: "info" },
                { de: "cli", pinDe: "info", a: "ctl", tipo: "info" }
            ];
            const paginasVsm = [
                { marcoId: "marco1", titulo: "Flujo", x: 0, y: 0, w: 1920, h: 1080,
                  nodos: ["prov", "ctl", "cli", "p1", "i1", "p2", "i2", "p3", "lt"] },
                { marcoId: "marco2", titulo: "", x: 0, y: 2000, w: 1920, h: 1080, nodos: ["oee", "barras", "texto"] }
            ];
            const lista = [{ id: 7, nombre: "Línea de estampado · mapa de flujo" }, { id: 8, nombre: "Overall de planta" },
                           { id: 9, nombre: "Calidad por turno con un nombre largo que pasa a dos líneas" }];
            const v = vista({ dashboards: lista, abiertoId: 7, nombre: "Línea de estampado", nodos: nodos,
                              cables: cables, paginas: paginasVsm, horaDato: "10:42:07", practica: true,
                              nombreBase: "Laboratorio · local" });
            const fallando = vista({ dashboards: lista, abiertoId: 0, estado: "sin_conexion",
                                     mensaje: "Sin conexión con la base. Se reintenta en 8 s." });
            // The base answers, but the last list read did not come: the
            // rows kept, the reason beside them, and, for a person whose
            // Programación publishes on the other base, where to look.
            const bases = { textoSinDashboards: raiz.sinPublicados, avisoBases: raiz.dosBases };
            const listaVieja = vista({ dashboards: lista, abiertoId: 0, avisoLista: raiz.tablaOcupada }, bases);
            const sinPublicados = vista({ dashboards: [] }, bases);
            for (const item of [fallando, listaVieja, sinPublicados])
                item.visible = false;
            return { v: v, fallando: fallando, listaVieja: listaVieja, sinPublicados: sinPublicados };
        }

        // At 1280 px the list gives way to the open dashboard: a list read
        // that failed says why under the header, whole and in the page's
        // sight, and the list keeps its rows for when it is shown again.
        function test_avisoListaPlegada_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_avisoListaPlegada(fila) {
            const p = pantallasDeMuestra();
            p.v.width = 1280;
            p.v.height = 760;
            tryCompare(findChild(p.v, "paginaDashboard"), "mediciones", 1);
            p.v.modelo.avisoLista = raiz.tablaOcupada;
            verify(!p.v.listaVisible);
            const aviso = findChild(p.v, "avisoListaPlegada");
            verify(aviso !== null && aviso.visible, "the reason shows with the list given way");
            compare(aviso.text, "No se pudo actualizar la lista de dashboards: " + raiz.tablaOcupada);
            const pagina = findChild(p.v, "paginaDashboard");
            verify(aviso.y + aviso.height <= pagina.y, "the page starts under the reason");
            Revision.revisar(caso, revision, Tema, p.v, "dashboards_lista_plegada_aviso_1280x760", fila.tema,
                             { esenciales: ["avisoListaPlegada", "horaDato"] });
            // Shown again, the list says it under its title; the line goes.
            p.v.listaAbierta = true;
            verify(findChild(p.v, "avisoListaDashboards").visible);
            verify(!aviso.visible);
            verify(findChild(p.v, "dashboard_9").visible);
            // A read that goes through takes the reason away.
            p.v.listaAbierta = false;
            p.v.modelo.avisoLista = "";
            verify(!aviso.visible);
        }

        // The screen at the plant PC's size and at full HD, in the four
        // themes: texts fit, do not overlap and read well.
        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            const p = pantallasDeMuestra();
            for (const item of [p.v, p.fallando, p.listaVieja, p.sinPublicados]) {
                item.width = fila.ancho;
                item.height = fila.alto;
            }
            const tam = "_" + fila.ancho + "x" + fila.alto;
            tryCompare(findChild(p.v, "paginaDashboard"), "mediciones", 1);
            p.v.paginaElegida = 0;
            Revision.revisar(caso, revision, Tema, p.v, "dashboards" + tam, fila.tema);
            p.v.paginaElegida = 1;
            Revision.revisar(caso, revision, Tema, p.v, "dashboards_pagina2" + tam, fila.tema);
            // The list shown again over the open dashboard (beside it at full
            // HD) after a list read that failed: its reason under the title.
            p.v.modelo.avisoLista = raiz.tablaOcupada;
            p.v.listaAbierta = true;
            const avisoAbierto = findChild(p.v, "avisoListaDashboards");
            verify(avisoAbierto.visible);
            verify(findChild(p.v, "dashboard_9").visible);
            Revision.revisar(caso, revision, Tema, p.v, "dashboards_lista_aviso_abierto" + tam, fila.tema,
                             { esenciales: ["avisoListaDashboards"] });
            p.v.visible = false;
            p.fallando.visible = true;
            Revision.revisar(caso, revision, Tema, p.fallando, "dashboards_sin_base" + tam, fila.tema);
            p.fallando.visible = false;
            p.listaVieja.visible = true;
            const aviso = findChild(p.listaVieja, "avisoListaDashboards");
            verify(aviso.visible);
            compare(aviso.text, raiz.tablaOcupada);
            const elegir = findChild(p.listaVieja, "elegirDashboard");
            verify(elegir.visible);
            compare(elegir.text, "Elige un dashboard de la lista.\n" + raiz.dosBases);
            for (const id of [7, 8, 9])
                verify(findChild(p.listaVieja, "dashboard_" + id).visible, id);
            Revision.revisar(caso, revision, Tema, p.listaVieja, "dashboards_lista_aviso" + tam, fila.tema,
                             { esenciales: ["avisoListaDashboards", "elegirDashboard"] });
            p.listaVieja.visible = false;
            p.sinPublicados.visible = true;
            compare(findChild(p.sinPublicados, "sinDashboards").text, raiz.sinPublicados + "\n" + raiz.dosBases);
            Revision.revisar(caso, revision, Tema, p.sinPublicados, "dashboards_dos_bases" + tam, fila.tema,
                             { esenciales: ["sinDashboards"] });
        }
    }
}
