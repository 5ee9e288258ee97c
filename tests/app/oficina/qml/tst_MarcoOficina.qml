import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The office frame: which screen each area shows per state, the section
// switches, and the unsaved-changes guard driven by a stand-in editor and
// canvas that record what they were asked.
Item {
    id: lienzo
    width: 1280
    height: 760

    Component {
        id: fabrica
        MarcoOficina {
            anchors.fill: parent
        }
    }
    Component {
        id: fabricaEditor
        QtObject {
            property bool hayCambios: true
            property bool ocupado: false
            property int guardados: 0
            property int descartados: 0
            signal aviso(string texto, bool bien)
            function guardar() { guardados++; }
            function descartar() { descartados++; hayCambios = false; }
        }
    }
    Component {
        id: fabricaLienzo
        QtObject {
            property bool hayCambios: true
            property bool guardaBien: true
            property int planeacionId: 7
            property var abiertas: []
            property string mensaje: ""
            property string aplicadaEn: ""
            property string errorTv: ""
            function guardar() { if (guardaBien) hayCambios = false; return guardaBien; }
            function abrirPlaneacion(id) { abiertas = abiertas.concat([id]); hayCambios = false; return true; }
        }
    }

    // A stand-in canvas with folders, for the frame's wiring of Asignaciones.
    Component {
        id: fabricaCarpetas
        QtObject {
            property bool hayCambios: false
            property bool editable: true
            property bool sinDatos: false
            property int planeacionId: 7
            property string tipo: "turno"
            property string turno: ""
            property string planeacionNombre: ""
            property string mensaje: ""
            property string aplicadaEn: ""
            property string errorTv: ""
            property bool abreBien: true
            property var abiertas: []
            property var planeaciones: [{ id: 7, nombre: "Abierta", tipo: "turno", turno: "A", enProduccion: false, publicada: false },
                                        { id: 8, nombre: "Vieja", tipo: "turno", turno: "", enProduccion: false, publicada: false },
                                        { id: 9, nombre: "Calidad", tipo: "otra", turno: "", enProduccion: false, publicada: true }]
            property string avisoApertura: ""
            signal planeacionAbierta(var id)
            // As the model's: the plan opens in a later turn, or the folders
            // are told why not.
            function abrirAparte(id) {
                abiertas = abiertas.concat([id]);
                Qt.callLater(() => {
                    if (abreBien) {
                        planeacionId = id;
                        planeacionAbierta(id);
                    } else {
                        avisoApertura = "La tabla está ocupada";
                    }
                });
            }
            function turnos() { return ["A", "B"]; }
            function guardar() { return true; }
        }
    }

    TestCase {
        id: caso
        name: "MarcoOficina"
        when: windowShown

        function buscar(item, nombre) {
            if (!item)
                return null;
            if (item.objectName === nombre)
                return item;
            const hijos = item.children || [];
            for (let i = 0; i < hijos.length; ++i) {
                const r = buscar(hijos[i], nombre);
                if (r)
                    return r;
            }
            return null;
        }
        function enVentana(nombre) {
            return buscar(lienzo.Window.window.contentItem, nombre);
        }
        function marco() {
            const m = createTemporaryObject(fabrica, lienzo);
            verify(m);
            return m;
        }
        function conEditor(m) {
            const e = createTemporaryObject(fabricaEditor, caso);
            m.editor = e;
            return e;
        }

        function initTestCase() {
            compare(entorno.error, "");
        }
        function init() {
            failOnWarning(/\.qml|QML/);
            entorno.olvidarAjustes();
        }
        // A failed check must not leave the next test in another theme or size.
        function cleanup() {
            Tema.nombre = "negro";
            lienzo.width = 1280;
            lienzo.height = 760;
        }
        // The whole frame as it is now in the four themes: texts fit, do not
        // overlap and read well.
        function revisarEnTemas(m, nombre) {
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, m, nombre, fila.tema);
            Tema.nombre = "negro";
        }

        function test_areas_data() {
            return [
                { tag: "inicio", icono: "tablero", c: "dashboards", o: "", h: "dashboards" },
                { tag: "tarjetas", icono: "tablero", tablero: "tarjetas", c: "tarjetas", o: "tarjetas", h: "dashboards" },
                { tag: "programación", icono: "logistica", c: "editor", o: "", h: "programacion" },
                { tag: "asignaciones sin empresa", icono: "logistica", logistica: "asignaciones", c: "logisticaAviso", o: "ayudaAsignaciones", h: "programacion" },
                { tag: "carpetas", empresa: true, icono: "logistica", logistica: "asignaciones", c: "carpetas", o: "ayudaAsignaciones", h: "programacion" },
                { tag: "solicitudes", empresa: true, icono: "logistica", logistica: "asignaciones", lienzo: "solicitudes", c: "solicitudes", o: "ayudaAsignaciones", h: "programacion" },
                { tag: "lienzo", empresa: true, icono: "logistica", logistica: "asignaciones", lienzo: "lienzo", c: "lienzo", o: "lienzo", h: "programacion" },
                { tag: "laboratorio", icono: "laboratorio", c: "laboratorio", o: "laboratorio", h: "laboratorio" },
                { tag: "estructura", icono: "estructura", c: "estructura", o: "estructura", h: "estructura" },
                { tag: "hoja", icono: "estructura", estructura: "hoja", c: "hoja", o: "estructura", h: "hoja" },
                { tag: "hoja fuera de estructura no cuenta", icono: "tablero", estructura: "hoja", c: "dashboards", o: "", h: "dashboards" },
                { tag: "administración", icono: "administracion", c: "administracion", o: "administracion", h: "administracion" },
                { tag: "manuales", icono: "manuales", c: "manuales", o: "", h: "manuales" }
            ];
        }
        function test_areas(fila) {
            if (fila.empresa)
                entorno.arrancarCon(entorno.host, entorno.puerto, entorno.usuario, "preferir", entorno.clave);
            const m = marco();
            m.seccionLogistica = fila.logistica || "dashboards";
            m.seccionTablero = fila.tablero || "publicados";
            m.vistaEstructura = fila.estructura || "nodos";
            m.vistaLienzo = fila.lienzo || "carpetas";
            m.iconoActivo = fila.icono;
            compare(m.areaContenido, fila.c);
            compare(m.areaOpciones, fila.o);
            compare(m.areaHerramientas, fila.h);
            compare(m.baseLocal, fila.icono === "laboratorio" || (fila.icono === "estructura" && Sesion.baseE === "local"));
            // The canvas of Asignaciones: the screen, its palette and the plan's tool bar, sharing the frame's state.
            if (fila.c === "lienzo") {
                tryVerify(() => buscar(m, "lienzoContenido") !== null);
                compare(buscar(m, "lienzoContenido").estado, m.estadoLienzo);
                tryVerify(() => buscar(m, "paleta") !== null);
                tryVerify(() => buscar(m, "encuadrarLienzo") !== null);
                verify(!buscar(m, "seccionPendiente"));
            }
        }

        // Administración's tab, person and department live in the frame's one
        // state, under the frame's own names, and outlive a change of icon.
        function test_estadoAd() {
            const m = marco();
            const estado = buscar(m, "estadoAd") ?? m.estadoAd;
            compare(m.pestanaAd, "personas");
            compare(m.personaAd, -1);
            m.iconoActivo = "administracion";
            m.pestanaAd = "raspberry";
            m.personaAd = 7;
            m.departamentoAd = "Calidad";
            m.iconoActivo = "manuales";
            m.iconoActivo = "administracion";
            compare(estado.pestana, "raspberry");
            compare(estado.personaId, 7);
            compare(estado.departamento, "Calidad");
            verify(m.estadoAd === estado);
        }

        // Without a model the notice stands in its place: the session's
        // Logística notice, or the company state.
        function test_avisosSinModelo_data() {
            return [
                { tag: "dashboards", icono: "tablero", nombre: "dashboardsSinBase" },
                { tag: "programación", icono: "logistica", nombre: "programacionSinBase" },
                { tag: "manuales", icono: "manuales", nombre: "manualesSinBase" }
            ];
        }
        function test_avisosSinModelo(fila) {
            const m = marco();
            m.iconoActivo = fila.icono;
            const aviso = buscar(m, fila.nombre);
            verify(aviso);
            verify(aviso.visible);
            compare(aviso.texto, Sesion.logisticaAviso !== "" ? Sesion.logisticaAviso : Sesion.estadoEmpresa);
            verify(aviso.texto !== "");
        }

        function test_conmutadores() {
            const m = marco();
            const tarjetas = buscar(m, "conmutadorTablero_tarjetas");
            verify(tarjetas);
            compare(buscar(m, "conmutadorTablero_publicados").estado, "elegido");
            tarjetas.clicked();
            compare(m.seccionTablero, "tarjetas");
            compare(tarjetas.estado, "elegido");
            verify(m.enTarjetas);
            m.iconoActivo = "logistica";
            const asignaciones = buscar(m, "conmutadorProgramacion_asignaciones");
            verify(asignaciones);
            asignaciones.clicked();
            compare(m.seccionLogistica, "asignaciones");
            verify(m.enAsignaciones);
            // What was chosen under another icon waits for it.
            m.iconoActivo = "tablero";
            compare(m.seccionTablero, "tarjetas");
        }

        function test_iconoTerminaElTableroMaximizado() {
            const m = marco();
            m.tableroMaximizado = true;
            verify(buscar(m, "tableroMaximizado").visible);
            keyClick(Qt.Key_Escape);
            compare(m.tableroMaximizado, false);
            m.tableroMaximizado = true;
            m.iconoActivo = "estructura";
            compare(m.tableroMaximizado, false);
        }

        // Tarjetas: the board in the content, its options and its bar beside
        // the switch; the bar's Maximizar covers the frame with a second board
        // that leaves with the maximised state.
        function test_tableroEnSusAreas() {
            const m = marco();
            m.elegirSeccionTablero("tarjetas");
            verify(m.enTarjetas);
            verify(buscar(m, "tableroView"));
            verify(buscar(m, "tableroOpciones"));
            const herramientas = buscar(m, "tableroHerramientas");
            verify(herramientas);
            const barra = buscar(m, "conmutadorTablero_barra");
            verify(barra.width >= herramientas.implicitWidth);
            compare(buscar(buscar(m, "tableroMaximizado"), "tableroView"), null);
            herramientas.maximizar();
            verify(m.tableroMaximizado);
            const maximizado = buscar(m, "tableroMaximizado");
            verify(maximizado.visible);
            verify(buscar(maximizado, "tableroView"));
            keyClick(Qt.Key_Escape);
            verify(!m.tableroMaximizado);
            compare(buscar(maximizado, "tableroView"), null);
            m.elegirSeccionTablero("publicados");
            compare(buscar(m, "tableroView"), null);
            compare(buscar(m, "tableroHerramientas"), null);
        }

        // Dashboards: the published dashboards in the content (not even made
        // while the session has no viewer model, its notice in its place) and
        // their bar beside the switch; Tarjetas takes both places.
        function test_publicadosEnSusAreas() {
            const m = marco();
            verify(!m.enTarjetas);
            const vista = buscar(m, "vistaDashboards");
            compare(vista !== null, Sesion.vistaTablero !== null);
            if (vista) {
                compare(vista.modelo, Sesion.vistaTablero);
                compare(vista.flujoAnimado, false);
            }
            verify(!buscar(m, "seccionPendiente"));
            verify(buscar(m, "dashboardsSinBase"));
            const herramientas = buscar(m, "dashboardsHerramientas");
            verify(herramientas);
            compare(herramientas.base, Sesion.baseDashboards);
            compare(herramientas.bases.length, Sesion.basesDisponibles.length);
            const barra = buscar(m, "conmutadorTablero_barra");
            verify(barra.width >= herramientas.implicitWidth);
            m.elegirSeccionTablero("tarjetas");
            compare(buscar(m, "vistaDashboards"), null);
            compare(buscar(m, "dashboardsHerramientas"), null);
        }

        function test_advertencias() {
            Sesion.configurarHora("base");
            const m = marco();
            verify(Sesion.reloj.sinBase);
            // Before a login the PC-time warning never shows.
            compare(m.advertencias.length, Sesion.advertencias.length);
            entorno.arrancarCon(entorno.host, entorno.puerto, entorno.usuario, "preferir", entorno.clave);
            verify(Sesion.autenticado);
            const ultima = m.advertencias[m.advertencias.length - 1];
            if (Sesion.reloj.sinBase)
                compare(ultima.corto, "Hora de la PC");
            Sesion.configurarHora("pc");
            compare(m.advertencias.length, Sesion.advertencias.length + (Sesion.turnosDeEjemplo ? 1 : 0));
        }

        function test_sinCambiosNoPregunta_data() {
            return [{ tag: "sin editor", editor: false }, { tag: "editor sin cambios", editor: true }];
        }
        function test_sinCambiosNoPregunta(fila) {
            const m = marco();
            if (fila.editor)
                conEditor(m).hayCambios = false;
            let corrio = 0;
            verify(m.conAvisoDeCambios(function () { corrio++; }, true));
            compare(corrio, 1);
            verify(!m.preguntaEditor);
        }

        // The answers to the editor's question, for an action that does not
        // release the editor and for one that does.
        function test_respuestas_data() {
            return [
                { tag: "cancelar", boton: "botonCancelarCambiosEditor", esperar: true, corre: 0, guardados: 0, descartados: 0, esperando: false },
                { tag: "descartar", boton: "botonDescartarCambiosEditor", esperar: true, corre: 1, guardados: 0, descartados: 1, esperando: false },
                { tag: "guardar sin esperar", boton: "botonGuardarCambiosEditor", esperar: false, corre: 1, guardados: 1, descartados: 0, esperando: false },
                { tag: "guardar esperando", boton: "botonGuardarCambiosEditor", esperar: true, corre: 0, guardados: 1, descartados: 0, esperando: true },
                { tag: "esperar solo con true", boton: "botonGuardarCambiosEditor", esperar: "sí", corre: 1, guardados: 1, descartados: 0, esperando: false }
            ];
        }
        function test_respuestas(fila) {
            const m = marco();
            const e = conEditor(m);
            let corrio = 0;
            verify(!m.conAvisoDeCambios(function () { corrio++; }, fila.esperar));
            tryCompare(m.preguntaEditor, "opened", true);
            enVentana(fila.boton).clicked();
            compare(corrio, fila.corre);
            compare(e.guardados, fila.guardados);
            compare(e.descartados, fila.descartados);
            tryCompare(m.preguntaEditor, "visible", false);
            compare(m.esperandoGuardado, fila.esperando);
            compare(m.esperaGuardado.running, fila.esperando);
            if (fila.esperando) {
                e.hayCambios = false;
                compare(corrio, 1);
                compare(m.esperandoGuardado, false);
                verify(!m.esperaGuardado.running);
            }
            compare(m.seguirTrasAviso, null);
        }

        function test_guardadoFallido() {
            const m = marco();
            const e = conEditor(m);
            let corrio = 0;
            m.conAvisoDeCambios(function () { corrio++; }, true);
            tryCompare(m.preguntaEditor, "opened", true);
            enVentana("botonGuardarCambiosEditor").clicked();
            verify(m.esperandoGuardado);
            e.aviso("Otro lo cambió antes", false);
            verify(!m.esperandoGuardado);
            compare(m.errorGuardado, "Otro lo cambió antes");
            tryVerify(() => enVentana("errorCambiosEditor") && enVentana("errorCambiosEditor").visible);
            compare(enVentana("errorCambiosEditor").text, "No se guardó: Otro lo cambió antes");
            compare(corrio, 0);
            // The same action is still held: now it is discarded.
            enVentana("botonDescartarCambiosEditor").clicked();
            compare(corrio, 1);
        }

        // Saved with edits made meanwhile still unsaved: the question again,
        // without an error, the action still held; none while another save
        // is on its way.
        function test_guardadoConCambiosNuevos() {
            const m = marco();
            const e = conEditor(m);
            let corrio = 0;
            m.conAvisoDeCambios(function () { corrio++; }, true);
            tryCompare(m.preguntaEditor, "opened", true);
            enVentana("botonGuardarCambiosEditor").clicked();
            tryCompare(m.preguntaEditor, "visible", false);
            e.ocupado = true;
            e.aviso("Guardado.", true);
            verify(m.esperandoGuardado);
            verify(m.esperaGuardado.running);
            e.ocupado = false;
            e.aviso("Guardado.", true);
            verify(!m.esperandoGuardado);
            verify(!m.esperaGuardado.running);
            tryCompare(m.preguntaEditor, "opened", true);
            compare(m.errorGuardado, "");
            verify(!enVentana("errorCambiosEditor").visible);
            compare(corrio, 0);
            enVentana("botonGuardarCambiosEditor").clicked();
            compare(e.guardados, 2);
            e.hayCambios = false;
            compare(corrio, 1);
        }

        function test_sinRespuesta() {
            const m = marco();
            conEditor(m);
            m.esperaGuardado.interval = 50;
            let corrio = 0;
            m.conAvisoDeCambios(function () { corrio++; }, true);
            tryVerify(() => enVentana("botonGuardarCambiosEditor") !== null);
            enVentana("botonGuardarCambiosEditor").clicked();
            tryCompare(m, "errorGuardado", "No llegó la respuesta de la base.");
            verify(!m.esperandoGuardado);
            tryVerify(() => enVentana("errorCambiosEditor") && enVentana("errorCambiosEditor").visible);
            enVentana("botonCancelarCambiosEditor").clicked();
            compare(corrio, 0);
            compare(m.seguirTrasAviso, null);
        }

        function test_editorSoltadoMientrasEspera() {
            const m = marco();
            conEditor(m);
            let corrio = 0;
            m.conAvisoDeCambios(function () { corrio++; }, true);
            tryVerify(() => enVentana("botonGuardarCambiosEditor") !== null);
            enVentana("botonGuardarCambiosEditor").clicked();
            verify(m.esperandoGuardado);
            m.editor = null;
            compare(corrio, 1);
        }

        function test_salirDeProgramacion() {
            const m = marco();
            m.iconoActivo = "logistica";
            const e = conEditor(m);
            const l = createTemporaryObject(fabricaLienzo, caso);
            m.lienzoModelo = l;
            // Pressing the open icon only toggles its panel: no question.
            verify(m.puedeAbrir.call(null, "logistica"));
            verify(!m.puedeAbrir.call(null, "estructura"));
            compare(m.iconoActivo, "logistica");
            tryVerify(() => enVentana("botonGuardarCambiosEditor") !== null);
            enVentana("botonGuardarCambiosEditor").clicked();
            compare(e.guardados, 1);
            // Then the canvas asks its own question.
            compare(m.iconoActivo, "logistica");
            compare(m.iconoPendiente, "estructura");
            const pregunta = m.preguntaLienzo;
            tryCompare(pregunta, "opened", true);
            l.guardaBien = false;
            pregunta.accept();
            compare(m.iconoActivo, "logistica");
            m.lienzoDejaSalir("estructura");
            tryCompare(pregunta, "opened", true);
            pregunta.discarded();
            compare(l.abiertas, [7]);
            compare(m.iconoActivo, "estructura");
        }

        function entrarCon(cuenta) {
            entorno.arrancarCon(entorno.host, entorno.puerto, cuenta, "preferir", entorno.clave);
            verify(Sesion.hayProduccion);
        }

        // A captain is put on the TV board, without the switch; the frame
        // takes it back when someone else logs in, but never undoes a choice
        // the person made.
        function test_capitan() {
            const m = marco();
            entrarCon(entorno.capitan);
            verify(Sesion.esCapitan);
            compare(m.seccionTablero, "tarjetas");
            verify(m.tarjetasPorCapitan);
            const boton = buscar(m, "conmutadorTablero_tarjetas");
            verify(boton);
            verify(!boton.parent.visible);
            entrarCon(entorno.usuario);
            compare(m.seccionTablero, "publicados");
            verify(!m.tarjetasPorCapitan);
            verify(buscar(m, "conmutadorTablero_tarjetas").parent.visible);
            m.elegirSeccionTablero("tarjetas");
            entrarCon(entorno.usuario);
            compare(m.seccionTablero, "tarjetas");
        }

        function test_cambioDeCuentaReiniciaEstructura() {
            entrarCon(entorno.usuario);
            const m = marco();
            const estado = m.estadoEstructura;
            compare(m.ultimoUsuarioProduccion, entorno.usuario);
            m.vistaEstructura = "hoja";
            estado.filtroEsquema = "scada";
            estado.busqueda = "turno";
            estado.cambiandoConexion = true;
            // The same account again changes nothing.
            Sesion.reintentarEmpresa();
            compare(m.vistaEstructura, "hoja");
            compare(estado.filtroEsquema, "scada");
            entrarCon(entorno.capitan);
            compare(m.vistaEstructura, "nodos");
            compare(estado.filtroEsquema, "");
            compare(estado.busqueda, "");
            // An open connection form stays open.
            verify(estado.cambiandoConexion);
            compare(m.ultimoUsuarioProduccion, entorno.capitan);
            m.vistaEstructura = "hoja";
            Sesion.desconectarEmpresa();
            compare(m.vistaEstructura, "nodos");
            compare(m.ultimoUsuarioProduccion, "");
        }

        // One state for the frame's whole life, on the session's base; the
        // frame's view of Estructura is that state's.
        function test_estadoEstructura() {
            const m = marco();
            const estado = m.estadoEstructura;
            verify(estado);
            compare(estado.objectName, "estadoEstructura");
            compare(estado.base, Sesion.baseE);
            compare(estado.version, 1);
            m.vistaEstructura = "hoja";
            compare(estado.vista, "hoja");
            estado.vista = "nodos";
            compare(m.vistaEstructura, "nodos");
            m.iconoActivo = "estructura";
            m.iconoActivo = "tablero";
            verify(m.estadoEstructura === estado);
        }

        // With the company base the section's bar and panel replace the
        // placeholders; the content stays one for now.
        function test_estructuraEnSusAreas() {
            entrarCon(entorno.usuario);
            const m = marco();
            m.iconoActivo = "estructura";
            tryVerify(() => Sesion.estructura !== null);
            tryVerify(() => buscar(m, "acomodarEstructura") !== null);
            verify(buscar(m, "chico_tituloEstructura"));
            verify(buscar(m, "cambiarConexion").visible);
            buscar(m, "ajustarEstructura").clicked();
            buscar(m, "cambiarConexion").clicked();
            verify(m.estadoEstructura.cambiandoConexion);
            m.estadoEstructura.cambiandoConexion = false;
            // The sheet view has a bar of its own; the panel stays.
            m.vistaEstructura = "hoja";
            compare(buscar(m, "acomodarEstructura"), null);
            verify(buscar(m, "chico_tituloEstructura"));
            // The sheet's bar, on the frame's state: "Nodos" goes back.
            tryVerify(() => buscar(m, "guardarHoja") !== null);
            verify(!buscar(m, "guardarHoja").enabled);
            buscar(m, "nodosHoja").clicked();
            compare(m.vistaEstructura, "nodos");
            m.vistaEstructura = "nodos";
        }

        // Whether an item of the tool bar is wholly in view while the bar
        // has not been scrolled: within the lane, clear of its arrows.
        function aLaVista(m, nombre) {
            const item = buscar(m, nombre);
            if (!item || !item.visible)
                return nombre + " no está";
            const carril = buscar(m, "carrilHerramientas");
            if (carril.contentX > 0.5)
                return "la barra se desplazó";
            const despues = buscar(m, "herramientasDespues");
            const derecha = carril.width - (despues.visible ? despues.width : 0);
            const p = item.mapToItem(carril, 0, 0);
            return p.x >= 0 && p.x + item.width <= derecha + 0.5 ? ""
                 : nombre + " queda en " + p.x + "…" + (p.x + item.width) + " de " + derecha;
        }
        // At 1280 px, a common plant PC, and wider, each section's main
        // actions show without scrolling the bar.
        function test_barraConSusAcciones_data() {
            const filas = [];
            for (const ancho of [1280, 1920]) {
                filas.push({ tag: "estructura " + ancho, ancho: ancho, icono: "estructura", asignaciones: false,
                             nombres: ["acomodarEstructura", "cambiarConexion", "ajustarEstructura"] });
                // At 1280 the canvas's secondary actions fold into "Más ▾".
                filas.push({ tag: "asignaciones " + ancho, ancho: ancho, icono: "logistica", asignaciones: true,
                             nombres: ["aplicarProduccion", "guardarLienzo", ancho < 1920 ? "masLienzo" : "acomodarLienzo"] });
            }
            return filas;
        }
        function test_barraConSusAcciones(fila) {
            entrarCon(entorno.usuario);
            lienzo.width = fila.ancho;
            const m = marco();
            if (fila.asignaciones) {
                m.seccionLogistica = "asignaciones";
                m.vistaLienzo = "lienzo";
            }
            m.iconoActivo = fila.icono;
            tryVerify(() => buscar(m, fila.nombres[0]) !== null, 10000);
            Revision.dibujado(caso, revision, m);
            revisarEnTemas(m, "barra_" + fila.tag.replace(" ", "_"));
            for (const nombre of fila.nombres)
                compare(aLaVista(m, nombre), "");
            // With room to spare the base's label is whole.
            if (fila.icono === "estructura" && fila.ancho >= 1920)
                verify(!buscar(m, "baseProduccion").contentItem.truncated);
            lienzo.width = 1280;
        }

        // The texts of the tips shown now, anywhere in the window.
        function ayudasVisibles() {
            const textos = [];
            const textosDe = item => {
                if (!item || !item.visible)
                    return;
                if (typeof item.text === "string" && item.text !== "")
                    textos.push(item.text);
                for (const hijo of Array.from(item.children || []))
                    textosDe(hijo);
            };
            const ver = item => {
                if (!item || !item.visible)
                    return;
                if (String(item).startsWith("QQuickPopupItem")) {
                    if (item.opacity > 0)
                        textosDe(item);
                    return;
                }
                for (const hijo of Array.from(item.children || []))
                    ver(hijo);
            };
            ver(lienzo.Window.window.contentItem);
            return textos;
        }
        // No tip outlives its tool: the pointer held on a tool of a section's
        // bar until its tip shows, then the section changed under it, as a
        // click elsewhere or a shortcut does: the tool is gone or hidden and
        // its tip with it. (The Laboratorio's bar, which needs a local base,
        // is tried so in its own screens' test.)
        function test_ayudaNoQuedaAlCambiar_data() {
            const otraSeccion = m => { m.seccionLogistica = "dashboards"; };
            const otroIcono = m => { m.iconoActivo = "estructura"; };
            const volverACarpetas = m => { m.vistaLienzo = "carpetas"; };
            return [
                { tag: "asignaciones ← a dashboards", icono: "logistica", asignaciones: true,
                  herramienta: "volverCarpetasCorto", ayuda: "Carpetas", cambiar: otraSeccion },
                { tag: "asignaciones ← a estructura", icono: "logistica", asignaciones: true,
                  herramienta: "volverCarpetasCorto", ayuda: "Carpetas", cambiar: otroIcono },
                { tag: "asignaciones ← a carpetas", icono: "logistica", asignaciones: true,
                  herramienta: "volverCarpetasCorto", ayuda: "Carpetas", cambiar: volverACarpetas }
            ];
        }
        function test_ayudaNoQuedaAlCambiar(fila) {
            entrarCon(entorno.usuario);
            const m = marco();
            if (fila.asignaciones) {
                m.seccionLogistica = "asignaciones";
                m.vistaLienzo = "lienzo";
            }
            m.iconoActivo = fila.icono;
            tryVerify(() => buscar(m, fila.herramienta) !== null && buscar(m, fila.herramienta).visible, 20000,
                      "no se ve " + fila.herramienta);
            const herramienta = buscar(m, fila.herramienta);
            Revision.dibujado(caso, revision, m);
            compare(ayudasVisibles(), []);
            mouseMove(herramienta, herramienta.width / 2, herramienta.height / 2);
            tryVerify(() => ayudasVisibles().indexOf(fila.ayuda) >= 0, 5000, "no sale la ayuda de " + fila.herramienta);
            fila.cambiar(m);
            Revision.dibujado(caso, revision, m);
            tryVerify(() => ayudasVisibles().length === 0, 3000, "sigue la ayuda " + ayudasVisibles().join(" | "));
            mouseMove(m, 1, m.height - 1);
        }

        // The diagram's first fit, in the frame as it settles at 1280 × 760
        // and wider: every table inside the visible background.
        function test_diagramaCabeAlAbrir_data() {
            return [{ tag: "1280", ancho: 1280, alto: 760 }, { tag: "1920", ancho: 1920, alto: 1080 }];
        }
        function test_diagramaCabeAlAbrir(fila) {
            entrarCon(entorno.usuario);
            lienzo.width = fila.ancho;
            lienzo.height = fila.alto;
            const m = marco();
            m.estadoEstructura.reiniciar();
            m.iconoActivo = "estructura";
            tryVerify(() => Sesion.estructura !== null && Sesion.estructura.tablas.length > 0, 10000);
            tryVerify(() => buscar(m, "fondoEstructura") !== null && buscar(m, "fondoEstructura").visible, 10000);
            // Its nodes are made a part per turn.
            tryVerify(() => buscar(m, "estructuraContenido").armado, 10000);
            const fondo = buscar(m, "fondoEstructura");
            const capa = buscar(m, "lienzoEstructura");
            Revision.dibujado(caso, revision, m);
            wait(50);
            revisarEnTemas(m, "diagrama_" + fila.tag);
            let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
            for (const t of Sesion.estructura.tablas) {
                const nodo = buscar(capa, "nodo_" + t.clave);
                if (!nodo || !nodo.visible)
                    continue;
                const a = nodo.mapToItem(fondo, 0, 0);
                const b = nodo.mapToItem(fondo, nodo.width, nodo.height);
                verify(a.x >= 0 && a.y >= 0 && b.x <= fondo.width && b.y <= fondo.height,
                       t.clave + ": " + a.x + "," + a.y + " → " + b.x + "," + b.y + " en " + fondo.width + " × " + fondo.height);
                x0 = Math.min(x0, a.x);
                y0 = Math.min(y0, a.y);
                x1 = Math.max(x1, b.x);
                y1 = Math.max(y1, b.y);
            }
            verify(x0 < Infinity);
            // Centred in the background as it is now, not as it was.
            fuzzyCompare(x0, fondo.width - x1, 2);
            fuzzyCompare(y0, fondo.height - y1, 2);
            lienzo.width = 1280;
            lienzo.height = 760;
        }

        function test_conmutarAAsignacionesPregunta() {
            const m = marco();
            m.iconoActivo = "logistica";
            const e = conEditor(m);
            m.elegirSeccionLogistica("asignaciones");
            compare(m.seccionLogistica, "dashboards");
            tryVerify(() => enVentana("botonGuardarCambiosEditor") !== null);
            enVentana("botonGuardarCambiosEditor").clicked();
            // Switching does not release the editor: no wait.
            compare(m.seccionLogistica, "asignaciones");
            compare(m.esperandoGuardado, false);
            m.elegirSeccionLogistica("dashboards");
            compare(m.seccionLogistica, "dashboards");
        }

        // The folders of Asignaciones in the frame: a double click opens the
        // programme unless it is the open one, a failed opening keeps the
        // folders, and a shift programme without shift asks for it on top of
        // the canvas; the tile opens the wizard, whose creation shows the canvas.
        function test_carpetasAbren_data() {
            return [
                { tag: "otra", id: 9, abreBien: true, abiertas: [9], vista: "lienzo", soloTurno: false },
                { tag: "turno sin turno", id: 8, abreBien: true, abiertas: [8], vista: "lienzo", soloTurno: true },
                { tag: "la abierta no se lee otra vez", id: 7, abreBien: true, abiertas: [], vista: "lienzo", soloTurno: false },
                { tag: "no se pudo abrir", id: 9, abreBien: false, abiertas: [9], vista: "carpetas", soloTurno: false }
            ];
        }
        function test_carpetasAbren(fila) {
            entrarCon(entorno.usuario);
            const m = marco();
            const l = createTemporaryObject(fabricaCarpetas, caso, { abreBien: fila.abreBien });
            m.lienzoModelo = l;
            m.seccionLogistica = "asignaciones";
            m.vistaLienzo = "carpetas";
            m.iconoActivo = "logistica";
            tryVerify(() => buscar(m, "carpeta_" + fila.id) !== null);
            verify(!buscar(m, "seccionPendiente"));
            verify(buscar(m, "volverCarpetas"));
            const carpeta = buscar(m, "carpeta_" + fila.id);
            Revision.dibujado(caso, revision, carpeta);
            mouseDoubleClickSequence(carpeta);
            compare(l.abiertas, fila.abiertas);
            tryCompare(m, "vistaLienzo", fila.vista);
            if (!fila.abreBien) {
                const aviso = buscar(m, "avisoAperturaCarpeta");
                tryVerify(() => aviso.visible);
                compare(aviso.text, "La tabla está ocupada");
                compare(m.vistaLienzo, "carpetas");
            }
            const asistente = m.asistenteProgramacion;
            if (fila.soloTurno) {
                tryCompare(asistente, "opened", true);
                verify(asistente.soloTurno);
                compare(asistente.title, "¿A qué turno pertenece?");
                asistente.close();
                tryCompare(asistente, "opened", false);
            } else {
                verify(!asistente.opened);
            }
        }

        function test_nuevaCarpetaLlevaAlLienzo() {
            entrarCon(entorno.usuario);
            const m = marco();
            const l = createTemporaryObject(fabricaCarpetas, caso);
            m.lienzoModelo = l;
            m.seccionLogistica = "asignaciones";
            m.vistaLienzo = "carpetas";
            m.iconoActivo = "logistica";
            tryVerify(() => buscar(m, "nuevaProgramacion") !== null);
            const nueva = buscar(m, "nuevaProgramacion");
            Revision.dibujado(caso, revision, nueva);
            mouseClick(nueva);
            const asistente = m.asistenteProgramacion;
            tryCompare(asistente, "opened", true);
            verify(!asistente.soloTurno);
            compare(asistente.paso, 1);
            asistente.close();
            tryCompare(asistente, "opened", false);
            asistente.creada();
            compare(m.vistaLienzo, "lienzo");
        }

        // A model let go takes its diagram out of sight at once, and out of
        // the window only as it is destroyed, a part per turn: leaving the
        // window whole would free the nodes of all its cards in one turn.
        function test_diagramaSoltadoSigueEnLaVentana() {
            entrarCon(entorno.usuario);
            const m = marco();
            m.vistaEstructura = "nodos";
            m.iconoActivo = "estructura";
            tryVerify(() => buscar(m, "estructuraContenido") !== null && buscar(m, "estructuraContenido").armado, 10000);
            const diagrama = buscar(m, "estructuraContenido");
            const arriba = diagrama.parent;
            Sesion.salir();
            // Out of sight under its own cover, which takes the pointer.
            const tapa = buscar(diagrama, "tapaDesarme");
            verify(tapa && tapa.visible);
            compare(Qt.size(tapa.width, tapa.height), Qt.size(diagrama.width, diagrama.height));
            verify(diagrama.parent === arriba);
            compare(buscar(m, "estructuraContenido"), null);
            tryVerify(() => diagrama.objectName === undefined);
        }

        // The diagram is made once for its model: leaving Estructura takes it
        // out of the window without destroying it, coming back puts the same
        // one in place, and a logout, which lets the model go, takes it.
        function test_diagramaSobreviveAlIcono() {
            entrarCon(entorno.usuario);
            const m = marco();
            m.vistaEstructura = "nodos";
            m.iconoActivo = "estructura";
            tryVerify(() => buscar(m, "estructuraContenido") !== null, 10000);
            const diagrama = buscar(m, "estructuraContenido");
            m.iconoActivo = "tablero";
            tryVerify(() => buscar(m, "estructuraContenido") === null);
            wait(0);
            // A destroyed object reads undefined.
            compare(diagrama.objectName, "estructuraContenido");
            compare(diagrama.parent, null);
            m.iconoActivo = "estructura";
            tryVerify(() => buscar(m, "estructuraContenido") !== null);
            verify(buscar(m, "estructuraContenido") === diagrama);
            verify(diagrama.width > 0 && diagrama.height > 0);
            Sesion.salir();
            tryVerify(() => diagrama.objectName !== "estructuraContenido");
        }
    }
}
