import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The office frame: the family frame filled for the Suite. It decides which
// content, options and tool bar each icon shows, asks the session for a
// section's objects as it comes into view, keeps the view state that must
// outlive the section screens, and guards the unsaved work of Programación.
MarcoA {
    id: oficina
    objectName: "marco"

    property string seccionLogistica: "dashboards"
    property string seccionTablero: "publicados"
    readonly property bool enTablero: iconoActivo === "tablero"
    readonly property bool enLogistica: iconoActivo === "logistica"
    readonly property bool enAsignaciones: enLogistica && seccionLogistica === "asignaciones"
    readonly property bool enTarjetas: enTablero && seccionTablero === "tarjetas"
    readonly property bool enLaboratorio: iconoActivo === "laboratorio"
    readonly property bool enManuales: iconoActivo === "manuales"
    readonly property bool enAd: iconoActivo === "administracion"
    readonly property bool enHoja: iconoActivo === "estructura" && vistaEstructura === "hoja"
    property bool lineaPracticaAbierta: false
    property bool tarjetasPorCapitan: false
    property bool tableroMaximizado: false
    // A plain stored value, set once at start and then only when the account changes.
    property string ultimoUsuarioProduccion: ""

    // The view state shared by the screens of Estructura, Administración and
    // Asignaciones; it lives here so that it survives a change of icon.
    readonly property EstadoEstructura estadoEstructura: EstadoEstructura {
        id: estadoEstructura
        objectName: "estadoEstructura"
        base: Sesion.baseE
    }
    property alias vistaEstructura: estadoEstructura.vista
    // Administración's tab, person and department outlive its screens.
    readonly property EstadoAd estadoAd: EstadoAd {
        id: estadoAd
        objectName: "estadoAd"
    }
    property alias pestanaAd: estadoAd.pestana
    property alias personaAd: estadoAd.personaId
    property alias departamentoAd: estadoAd.departamento
    property alias vistaLienzo: estadoLienzo.vista
    readonly property alias estadoLienzo: estadoLienzo

    // The models the guard watches: the session's, unless a test hands its own.
    property var editor: Sesion.editorTablero
    property var lienzoModelo: Sesion.lienzo
    readonly property alias asistenteProgramacion: asistenteProgramacion

    // The unsaved-changes guard.
    readonly property bool editorConCambios: oficina.editor !== null && oficina.editor !== undefined
                                             && oficina.editor.hayCambios === true
    property var seguirTrasAviso: null
    property bool esperarGuardado: false
    property bool esperandoGuardado: false
    property string errorGuardado: ""
    property string iconoPendiente: ""
    readonly property alias esperaGuardado: espera
    property DialogoCambiosEditor preguntaEditor: null
    property DialogoCambiosLienzo preguntaLienzo: null

    // Which screen each area shows: the first rule that holds.
    readonly property string areaContenido: enAd ? "administracion"
        : enManuales ? "manuales"
        : enLaboratorio ? "laboratorio"
        : enAsignaciones && Sesion.logisticaAviso !== "" ? "logisticaAviso"
        : enAsignaciones && vistaLienzo === "solicitudes" ? "solicitudes"
        : enAsignaciones && vistaLienzo === "carpetas" ? "carpetas"
        : enAsignaciones ? "lienzo"
        : enLogistica ? "editor"
        : enHoja ? "hoja"
        : iconoActivo === "estructura" ? "estructura"
        : enTarjetas ? "tarjetas"
        : "dashboards"
    readonly property string areaOpciones: enAd ? "administracion"
        : enManuales ? ""
        : enLaboratorio ? "laboratorio"
        : enAsignaciones && vistaLienzo === "lienzo" ? "lienzo"
        : enAsignaciones ? "ayudaAsignaciones"
        : enLogistica ? ""
        : iconoActivo === "estructura" ? "estructura"
        : enTarjetas ? "tarjetas"
        : ""
    readonly property string areaHerramientas: enAd ? "administracion"
        : enManuales ? "manuales"
        : enLaboratorio ? "laboratorio"
        : enLogistica ? "programacion"
        : enHoja ? "hoja"
        : iconoActivo === "estructura" ? "estructura"
        : "dashboards"

    readonly property var advertenciasOficina: {
        const lista = Sesion.advertencias.slice();
        if (Sesion.turnosDeEjemplo)
            lista.push({ texto: "Turnos de ejemplo: revísalos en Estructura de la base", corto: "Turnos de ejemplo" });
        if (Sesion.autenticado && Sesion.reloj.sinBase)
            lista.push({ texto: "Sin hora de la base: se usa la de la PC", corto: "Hora de la PC" });
        return lista;
    }

    function abrirLoQueSeVe(): void {
        if (Sesion.esCapitan) {
            oficina.tarjetasPorCapitan = true;
            oficina.seccionTablero = "tarjetas";
        } else if (oficina.tarjetasPorCapitan) {
            oficina.tarjetasPorCapitan = false;
            oficina.seccionTablero = "publicados";
        }
        Sesion.abrir(oficina.iconoActivo);
        if (oficina.iconoActivo === "logistica" && oficina.seccionLogistica === "asignaciones")
            Sesion.abrir("logistica.asignaciones");
        if (oficina.iconoActivo === "tablero" && oficina.seccionTablero === "tarjetas")
            Sesion.abrir("tablero.tarjetas");
    }

    function elegirSeccionLogistica(seccion: string): void {
        if (seccion === oficina.seccionLogistica)
            return;
        if (oficina.seccionLogistica === "dashboards")
            oficina.conAvisoDeCambios(function () {
                oficina.seccionLogistica = seccion;
            }, false);
        else
            oficina.seccionLogistica = seccion;
    }

    function elegirSeccionTablero(seccion: string): void {
        oficina.seccionTablero = seccion;
    }

    function elegirBaseProgramacion(id: string): void {
        oficina.conAvisoDeCambios(function () {
            Sesion.elegirBaseProgramacion(id);
        }, true);
    }

    // Runs `seguir` at once when the dashboard editor has nothing unsaved;
    // otherwise holds it and asks. `esperar` says that the action releases
    // the editor, so that Guardar must wait for the save's outcome.
    function conAvisoDeCambios(seguir, esperar): bool {
        if (!oficina.editorConCambios) {
            seguir();
            return true;
        }
        oficina.seguirTrasAviso = seguir;
        oficina.esperarGuardado = esperar === true;
        oficina.errorGuardado = "";
        oficina.abrirPreguntaEditor();
        return false;
    }

    function abrirPreguntaEditor(): void {
        if (!oficina.preguntaEditor) {
            const d = fabricaPreguntaEditor.createObject(oficina, {
                error: Qt.binding(() => oficina.errorGuardado)
            }) as DialogoCambiosEditor;
            d.cancelar.connect(oficina.avisoCancelar);
            d.descartar.connect(oficina.avisoDescartar);
            d.guardar.connect(oficina.avisoGuardar);
            oficina.preguntaEditor = d;
        }
        oficina.preguntaEditor.open();
    }

    function cerrarPreguntaEditor(): void {
        if (oficina.preguntaEditor)
            oficina.preguntaEditor.close();
    }

    function abrirPreguntaLienzo(): void {
        if (!oficina.preguntaLienzo) {
            const d = fabricaPreguntaLienzo.createObject(oficina) as DialogoCambiosLienzo;
            d.accepted.connect(oficina.lienzoGuardar);
            d.discarded.connect(oficina.lienzoDescartar);
            oficina.preguntaLienzo = d;
        }
        oficina.preguntaLienzo.open();
    }

    function lienzoGuardar(): void {
        if (oficina.lienzoModelo && oficina.lienzoModelo.guardar())
            oficina.iconoActivo = oficina.iconoPendiente;
    }

    function lienzoDescartar(): void {
        const l = oficina.lienzoModelo;
        if (l)
            l.abrirPlaneacion(l.planeacionId);
        oficina.preguntaLienzo.close();
        oficina.iconoActivo = oficina.iconoPendiente;
    }

    function seguirAhora(): void {
        const accion = oficina.seguirTrasAviso;
        oficina.seguirTrasAviso = null;
        oficina.esperandoGuardado = false;
        espera.stop();
        if (accion)
            accion();
    }

    function avisoGuardar(): void {
        oficina.cerrarPreguntaEditor();
        const e = oficina.editor;
        if (e)
            e.guardar();
        if (!e || !oficina.esperarGuardado || !e.hayCambios) {
            oficina.seguirAhora();
            return;
        }
        oficina.esperandoGuardado = true;
        espera.restart();
    }

    function avisoDescartar(): void {
        oficina.cerrarPreguntaEditor();
        if (oficina.editor)
            oficina.editor.descartar();
        oficina.seguirAhora();
    }

    function avisoCancelar(): void {
        oficina.cerrarPreguntaEditor();
        oficina.seguirTrasAviso = null;
        oficina.esperandoGuardado = false;
        espera.stop();
    }

    // Saved, with edits made meanwhile still unsaved (and none on their
    // way): the question again, the action still held.
    function guardadoConCambios(): void {
        const e = oficina.editor;
        if (!e || !e.hayCambios || e.ocupado === true)
            return;
        oficina.esperandoGuardado = false;
        espera.stop();
        oficina.errorGuardado = "";
        oficina.abrirPreguntaEditor();
    }

    function fallaGuardado(texto: string): void {
        oficina.esperandoGuardado = false;
        espera.stop();
        oficina.errorGuardado = texto;
        oficina.abrirPreguntaEditor();
    }

    // A folder asked from the folders screen: read apart unless it is the
    // one already open, and shown once it opened; a shift programme without
    // shift asks for it first. One that does not open leaves the folders,
    // which say why.
    property var programacionPedida: null

    function abrirProgramacion(programacion: var): void {
        const l = oficina.lienzoModelo;
        if (!l || !programacion)
            return;
        if (Number(l.planeacionId) === Number(programacion.id)) {
            oficina.programacionPedida = null;
            oficina.mostrarProgramacion(programacion);
            return;
        }
        oficina.programacionPedida = programacion;
        l.abrirAparte(programacion.id);
    }

    function mostrarProgramacion(programacion: var): void {
        oficina.vistaLienzo = "lienzo";
        if (String(programacion.tipo) !== "otra" && String(programacion.turno ?? "") === "")
            asistenteProgramacion.abrirSoloTurno();
    }

    Connections {
        target: oficina.lienzoModelo
        ignoreUnknownSignals: true

        function onPlaneacionAbierta(id: var): void {
            const pedida = oficina.programacionPedida;
            if (!pedida || Number(pedida.id) !== Number(id))
                return;
            oficina.programacionPedida = null;
            // Only while the folders are still what is shown.
            if (oficina.vistaLienzo === "carpetas")
                oficina.mostrarProgramacion(pedida);
        }
    }

    function lienzoDejaSalir(id: string): bool {
        const l = oficina.lienzoModelo;
        if (oficina.iconoActivo === "logistica" && id !== "logistica" && l && l.hayCambios === true) {
            oficina.iconoPendiente = id;
            oficina.abrirPreguntaLienzo();
            return false;
        }
        return true;
    }

    // The screens of each section other than the first come from a file of
    // their own, compiled and made the first time the section is shown: the
    // first frame needs only the frame and the first section.
    property var piezas: ({})

    function pieza(seccion: string, nombre: string): Component {
        let piezas = oficina.piezas[seccion];
        if (!piezas) {
            const fabrica = Qt.createComponent("Piezas" + seccion + ".qml");
            if (fabrica.status !== Component.Ready) {
                console.warn(fabrica.errorString());
                return null;
            }
            piezas = fabrica.createObject(oficina, { marco: oficina });
            oficina.piezas[seccion] = piezas;
        }
        return piezas[nombre];
    }

    nombreProducto: "Ulmavera: Suite"
    version: Sesion.version
    iconos: Sesion.iconos
    iconoActivo: "tablero"
    alertasFijadas: false
    avisos: Sesion.avisos
    advertencias: oficina.advertenciasOficina
    baseLocal: enLaboratorio || (iconoActivo === "estructura" && Sesion.baseE === "local")
    puedeAbrir: function (id) {
        if (oficina.iconoActivo === "logistica" && id !== "logistica" && oficina.editorConCambios) {
            oficina.conAvisoDeCambios(function () {
                if (oficina.lienzoDejaSalir(id))
                    oficina.iconoActivo = id;
            }, false);
            return false;
        }
        return oficina.lienzoDejaSalir(id);
    }

    contenido: oficina.areaContenido === "administracion" ? oficina.pieza("Administracion", "contenido")
        : oficina.areaContenido === "manuales" ? oficina.pieza("Manuales", "contenido")
        : oficina.areaContenido === "laboratorio" ? oficina.pieza("Laboratorio", "contenido")
        : oficina.areaContenido === "logisticaAviso" ? oficina.propias.avisoLogistica
        : oficina.areaContenido === "solicitudes" ? oficina.pieza("Asignaciones", "solicitudes")
        : oficina.areaContenido === "carpetas" ? oficina.pieza("Asignaciones", "carpetas")
        : oficina.areaContenido === "lienzo" ? oficina.pieza("Asignaciones", "lienzo")
        : oficina.areaContenido === "editor" ? oficina.pieza("Programacion", "contenido")
        : oficina.areaContenido === "hoja" ? oficina.pieza("Estructura", "hoja")
        : oficina.areaContenido === "estructura" ? oficina.pieza("Estructura", "contenido")
        : oficina.areaContenido === "tarjetas" ? oficina.pieza("Tarjetas", "contenido")
        : oficina.propias.contenidoDashboards
    opciones: oficina.areaOpciones === "ayudaAsignaciones" ? oficina.propias.ayudaAsignaciones
        : oficina.areaOpciones === "tarjetas" ? oficina.pieza("Tarjetas", "opciones")
        : oficina.areaOpciones === "administracion" && Sesion.cuentas ? oficina.pieza("Administracion", "opciones")
        : oficina.areaOpciones === "laboratorio" && Sesion.simulacion ? oficina.pieza("Laboratorio", "opciones")
        : oficina.areaOpciones === "lienzo" && Sesion.lienzo ? oficina.pieza("Asignaciones", "opciones")
        : oficina.areaOpciones === "estructura" && Sesion.estructura ? oficina.pieza("Estructura", "opciones")
        : null
    herramientas: oficina.areaHerramientas === "programacion" ? oficina.propias.barraProgramacion
        : oficina.areaHerramientas === "dashboards" ? oficina.propias.barraDashboards
        : oficina.areaHerramientas === "estructura" && Sesion.estructura ? oficina.pieza("Estructura", "herramientas")
        : oficina.areaHerramientas === "manuales" ? oficina.pieza("Manuales", "herramientas")
        : oficina.areaHerramientas === "hoja" ? oficina.pieza("Estructura", "herramientasHoja")
        : oficina.areaHerramientas === "administracion" && Sesion.cuentas ? oficina.pieza("Administracion", "herramientas")
        : oficina.areaHerramientas === "laboratorio" && Sesion.simulacion ? oficina.pieza("Laboratorio", "herramientas")
        : null
    herramientasDerecha: oficina.propias.derecha

    Component.onCompleted: {
        oficina.ultimoUsuarioProduccion = Sesion.usuarioProduccion;
        oficina.abrirLoQueSeVe();
    }
    onIconoActivoChanged: {
        oficina.tableroMaximizado = false;
        oficina.abrirLoQueSeVe();
    }
    onSeccionLogisticaChanged: {
        if (oficina.seccionLogistica === "asignaciones" && oficina.enLogistica)
            Sesion.abrir("logistica.asignaciones");
    }
    onSeccionTableroChanged: {
        if (oficina.seccionTablero === "tarjetas" && oficina.enTablero)
            Sesion.abrir("tablero.tarjetas");
    }
    onEditorChanged: {
        // The session released the editor while its save was awaited: nothing left to wait for.
        if (oficina.esperandoGuardado && !oficina.editor)
            oficina.seguirAhora();
    }

    Connections {
        target: Sesion

        function onAutenticadoChanged(): void {
            if (Sesion.usuarioProduccion !== oficina.ultimoUsuarioProduccion) {
                oficina.ultimoUsuarioProduccion = Sesion.usuarioProduccion;
                estadoEstructura.reiniciar();
            }
            if (Sesion.autenticado)
                oficina.abrirLoQueSeVe();
        }
    }

    // While a save is awaited, and only then, the frame listens to the editor.
    Connections {
        target: oficina.esperandoGuardado ? oficina.editor : null
        ignoreUnknownSignals: true

        function onHayCambiosChanged(): void {
            if (!oficina.editor || !oficina.editor.hayCambios)
                oficina.seguirAhora();
        }
        function onAviso(texto: string, bien: bool): void {
            if (!bien)
                oficina.fallaGuardado(texto);
            else
                oficina.guardadoConCambios();
        }
    }

    Timer {
        id: espera
        interval: 10000
        onTriggered: oficina.fallaGuardado("No llegó la respuesta de la base.")
    }

    // The screens of the first section and the section tool bars.
    readonly property PiezasOficina propias: PiezasOficina {
        marco: oficina
    }

    // The canvas state of Asignaciones: it outlives the canvas screens, so the
    // selection and the middle of the view survive a change of icon.
    EstadoLienzo {
        id: estadoLienzo
    }
    // The Laboratorio's canvas state, apart from that of Asignaciones.
    readonly property EstadoLienzo estadoLaboratorio: EstadoLienzo {
        objectName: "estadoLaboratorio"
    }

    // The new-folder wizard of Asignaciones, kept for the frame's whole life.
    AsistenteProgramacion {
        id: asistenteProgramacion
        lienzo: oficina.lienzoModelo
        onCreada: oficina.vistaLienzo = "lienzo"
    }

    // The maximised TV board covers the whole frame.
    TableroMaximizado {
        marco: oficina
    }

    // The two questions are made the first time they are needed.
    Component {
        id: fabricaPreguntaEditor
        DialogoCambiosEditor {}
    }
    Component {
        id: fabricaPreguntaLienzo
        DialogoCambiosLienzo {}
    }
}
