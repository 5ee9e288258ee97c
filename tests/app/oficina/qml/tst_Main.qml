import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The main window over a real session: the start-up strip, the local-account
// question at most once per run, and closing with unsaved dashboard changes.
TestCase {
    id: caso
    name: "Main"
    when: windowShown

    Component {
        id: fabrica
        Main {}
    }
    Component {
        id: fabricaEditor
        QtObject {
            property bool hayCambios: true
            property int guardados: 0
            signal aviso(string texto, bool bien)
            function guardar() { guardados++; }
            function descartar() { hayCambios = false; }
        }
    }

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

    function initTestCase() {
        compare(entorno.error, "");
    }
    function init() {
        failOnWarning(/\.qml|QML/);
        entorno.olvidarAjustes();
    }

    function test_franjaOcultaSinEntrar() {
        entorno.arrancarCon("127.0.0.1", 1, entorno.usuario, "preferir", "x");
        Sesion.salir();
        verify(!Sesion.autenticado);
        const v = createTemporaryObject(fabrica, caso);
        const franja = buscar(v.contentItem, "avisoEntrada");
        verify(!franja.visible);
        compare(franja.height, 0);
        const marco = buscar(v.contentItem, "marco");
        compare(marco.y, 0);
    }

    function test_franjaConAviso() {
        // A company server that does not answer: its notice leads the strip.
        entorno.arrancarSinCuentaLocal();
        verify(Sesion.fijarCuentaLocal(entorno.usuarioLocal, entorno.claveLocal));
        entorno.arrancarCon("127.0.0.1", 1, entorno.usuario, "preferir", "x");
        verify(Sesion.autenticado);
        compare(Sesion.avisoEntrada, "Sin conexión con el servidor de la empresa");
        const v = createTemporaryObject(fabrica, caso);
        const franja = buscar(v.contentItem, "avisoEntrada");
        verify(franja.visible);
        compare(franja.aviso, Sesion.avisoEntrada);
        verify(franja.height >= 28);
        compare(buscar(v.contentItem, "marco").y, franja.height);
        verify(!buscar(v.contentItem, "actualizarBase").visible);
    }

    function test_cuentaLocalUnaVez() {
        entorno.arrancarSinCuentaLocal();
        verify(Sesion.pideCuentaLocal);
        const v = createTemporaryObject(fabrica, caso);
        const d = buscar(v.contentItem, "cuentaLocalAhoraNo");
        tryVerify(() => buscar(v.contentItem, "cuentaLocalAhoraNo") !== null);
        buscar(v.contentItem, "cuentaLocalAhoraNo").clicked();
        tryVerify(() => buscar(v.contentItem, "cuentaLocalAhoraNo") === null);
        // However often the session announces a change, it does not come back.
        entorno.arrancarSinCuentaLocal();
        entorno.arrancarSinCuentaLocal();
        wait(50);
        verify(buscar(v.contentItem, "cuentaLocalAhoraNo") === null);
    }

    function test_cerrar_data() {
        return [
            { tag: "sin editor", editor: false, cerrada: true },
            { tag: "editor sin cambios", editor: true, cambios: false, cerrada: true },
            { tag: "con cambios pregunta", editor: true, cambios: true, cerrada: false }
        ];
    }
    function test_cerrar(fila) {
        const v = createTemporaryObject(fabrica, caso);
        const marco = buscar(v.contentItem, "marco");
        let e = null;
        if (fila.editor) {
            e = createTemporaryObject(fabricaEditor, caso, { hayCambios: fila.cambios });
            marco.editor = e;
        }
        v.close();
        compare(v.visible, !fila.cerrada);
        if (fila.cerrada)
            return;
        tryCompare(marco.preguntaEditor, "opened", true);
        // Guardar closes only once the save is confirmed.
        buscar(v.contentItem, "botonGuardarCambiosEditor").clicked();
        compare(e.guardados, 1);
        verify(v.visible);
        verify(marco.esperandoGuardado);
        e.hayCambios = false;
        verify(!v.visible);
        verify(v.cerrarSinPreguntar);
    }

    function test_pantallaCompleta() {
        const v = createTemporaryObject(fabrica, caso);
        const marco = buscar(v.contentItem, "marco");
        marco.tableroMaximizado = true;
        compare(v.visibility, Window.FullScreen);
        marco.tableroMaximizado = false;
        compare(v.visibility, Window.Windowed);
    }

    function test_tema() {
        const v = createTemporaryObject(fabrica, caso);
        Sesion.tema = "vainilla";
        compare(Tema.nombre, "vainilla");
        compare(v.color, Tema.fondo);
        Sesion.tema = "negro";
        compare(Tema.nombre, "negro");
    }

    // Closing while a sheet's save is under way: the window stays, says so
    // over everything, whole and legible at the plant PCs' sizes in every
    // theme, and closes once the save is written.
    function test_avisoCierre_data() {
        const filas = [];
        for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
            for (const tema of ["negro", "blanco", "vainilla", "gris"])
                filas.push({ tag: tema + " " + ancho + "x" + alto, tema: tema, ancho: ancho, alto: alto });
        }
        return filas;
    }
    function test_avisoCierre(fila) {
        const v = createTemporaryObject(fabrica, caso, { width: fila.ancho, height: fila.alto });
        Sesion.tema = fila.tema;
        const aviso = buscar(v.contentItem, "trabajoLocal");
        verify(!aviso.visible);
        entorno.retenerGuardado();
        v.close();
        verify(v.visible, "la ventana se cerró con un guardado en curso");
        verify(aviso.visible);
        const texto = buscar(v.contentItem, "trabajoLocalTexto");
        compare(texto.text, "Guardando la hoja: la ventana se cierra en cuanto termine de guardarse.");
        waitForRendering(v.contentItem);
        const problemas = revision.revisar(v.contentItem, { apagados: [Tema.textoApagado],
                                                            nombre: "aviso_cierre_" + fila.tema + "_" + fila.ancho
                                                                    + "x" + fila.alto });
        entorno.soltarGuardado();
        tryCompare(v, "visible", false);
        Sesion.tema = "negro";
        verify(problemas.length === 0, "\n" + problemas.join("\n"));
        compare(Sesion.avisoCierre, "");
    }

    // While the local server restarts off the GUI thread, the window goes
    // on drawing and says what it waits for; afterwards the notice is gone.
    // The restart holds until the window has shown its notice three times, so
    // a slow machine only makes it wait longer.
    function test_trabajoLocal_data() {
        return [{ tag: "negro" }, { tag: "blanco" }, { tag: "vainilla" }, { tag: "gris" }];
    }
    function test_trabajoLocal(fila) {
        const v = createTemporaryObject(fabrica, caso);
        Sesion.tema = fila.tag;
        const aviso = buscar(v.contentItem, "trabajoLocal");
        verify(!aviso.visible);
        entorno.retenerRed();
        const vistos = [];
        // The window with the notice, looked at while it waits: its texts
        // fit, do not overlap and read well.
        let problemas = null;
        const latido = createTemporaryQmlObject("import QtQuick; Timer { interval: 50; repeat: true }", caso);
        latido.triggered.connect(() => {
            if (!aviso.visible)
                return;
            vistos.push(buscar(v.contentItem, "trabajoLocalTexto").text);
            if (vistos.length === 2)
                problemas = revision.revisar(v.contentItem, { apagados: [Tema.textoApagado],
                                                              nombre: "trabajo_local_" + fila.tag });
            if (vistos.length === 3)
                entorno.soltarRed();
        });
        latido.start();
        Sesion.fijarPiPuedeConectarse(true);
        latido.stop();
        Sesion.fijarPiPuedeConectarse(false);
        Sesion.tema = "negro";
        verify(entorno.redFueraDeLaVentana(), "el trabajo corrió en el hilo de la ventana");
        verify(vistos.length >= 3, "la ventana no siguió viva: " + vistos.length);
        verify(problemas !== null && problemas.length === 0, problemas ? "\n" + problemas.join("\n") : "sin revisar");
        compare(vistos[0], "Abriendo la base del Laboratorio a la red…");
        verify(!aviso.visible);
        compare(Sesion.trabajoLocal, "");
    }
}
