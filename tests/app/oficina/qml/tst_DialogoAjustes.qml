import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/entradasNumeros.js" as Entradas
import "../../../apoyo/revision.js" as Revision

// The settings dialog against a real session: what each opening shows, where
// Enter goes, and what a real connection attempt leaves in the fields.
TestCase {
    id: caso
    name: "DialogoAjustes"
    when: windowShown
    width: 900
    height: 900

    Component {
        id: fabrica
        BotonAjustes {}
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

    function abrir() {
        const boton = createTemporaryObject(fabrica, caso);
        verify(!boton.dialogo);
        boton.abrirDialogo();
        const dialogo = boton.dialogo;
        tryCompare(dialogo, "opened", true);
        return dialogo;
    }

    function campo(dialogo, nombre) {
        const c = buscar(dialogo.contentItem, nombre) ?? buscar(dialogo.footer, nombre);
        verify(c, nombre);
        return c;
    }

    function initTestCase() {
        compare(entorno.error, "");
    }

    function init() {
        failOnWarning(/\.qml|QML/);
        entorno.olvidarAjustes();
    }
    function cleanup() {
        caso.width = 900;
        caso.height = 900;
    }

    function test_puerto_data() {
        return [
            { tag: "vacío", texto: "", puerto: 5432 },
            { tag: "letras", texto: "abc", puerto: 5432 },
            { tag: "cero", texto: "0", puerto: 5432 },
            { tag: "número y letras", texto: "54x", puerto: 5432, rechazado: true },
            { tag: "negativo", texto: "-5", puerto: 5432, rechazado: true },
            { tag: "con blancos", texto: " 5433 ", puerto: 5433 },
            { tag: "escrito", texto: "6543", puerto: 6543 }
        ];
    }
    function test_puerto(fila) {
        const d = abrir();
        const p = campo(d, "ajustesPuerto");
        p.text = fila.texto;
        compare(d.puertoElegido, fila.puerto);
        compare(d.puertoRechazado, fila.rechazado === true);
        compare(p.placeholderText, "5432");
    }

    // The shared table of typed numbers: each text connects to the port it
    // means, falls back to 5432 (empty, 0, no digit at all), or is refused
    // under the field and no attempt starts. A port is never another number.
    function test_puertoEscrito_data() {
        const esperado = {
            "1,000": 0, "1.000": 0, "1 000": 0, "1,5": 0, "1.5": 0, "-0": 5432, "": 5432, " 12 ": 12,
            "12abc": 0, "0x10": 0, "1e3": 0, "999999": 0, "1000000": 0, "\u0663": 5432, "2.125": 0, "12.500": 0,
            "0.125": 0, "1.500": 0, "3.142": 0, "2,125": 0, "65535": 65535, "65536": 0
        };
        return Entradas.entradas.concat(["65535", "65536"]).map(t => {
            verify(esperado[t] !== undefined, t);
            return { tag: "«" + t + "»", texto: t, puerto: esperado[t] };
        });
    }
    function test_puertoEscrito(fila) {
        const d = abrir();
        campo(d, "ajustesServidor").text = "planta.local";
        campo(d, "ajustesBase").text = "base";
        campo(d, "ajustesUsuario").text = "ana";
        const p = campo(d, "ajustesPuerto");
        p.text = fila.texto;
        const aviso = campo(d, "ajustesErrorPuerto");
        if (fila.puerto === 0) {
            verify(d.puertoRechazado);
            verify(p.error);
            verify(aviso.visible);
            verify(aviso.texto !== "");
            mouseClick(campo(d, "ajustesConectar"));
            verify(!d.conectando, "no se intenta conectar");
            verify(p.activeFocus);
        } else {
            verify(!d.puertoRechazado);
            verify(!aviso.visible);
            compare(d.puertoElegido, fila.puerto);
        }
    }

    // The port read from the field is the one the session is asked for.
    function test_puertoLlegaALaSesion() {
        const d = abrir();
        campo(d, "ajustesServidor").text = entorno.host;
        campo(d, "ajustesPuerto").text = String(entorno.puerto);
        campo(d, "ajustesBase").text = entorno.base;
        campo(d, "ajustesUsuario").text = entorno.usuario;
        campo(d, "ajustesCifrado").currentIndex = 0;
        campo(d, "ajustesContrasena").text = entorno.clave;
        d.conectar();
        tryCompare(d, "conectando", false);
        verify(Sesion.hayProduccion);
        compare(Sesion.datosEmpresa.puerto, entorno.puerto);
    }

    // A settings file that names the company's server shows its own
    // encryption, whether this PC has connected with it yet or not: the demo's
    // file said preferir and the dialog offered "Exigir", with which the
    // first connection failed.
    function test_cifrado_data() {
        return [
            { tag: "sin conectar aún, el ini dice verificar", tls: "verificar", arrancar: false, indice: 2 },
            { tag: "sin conectar aún, el ini dice preferir", tls: "preferir", arrancar: false, indice: 0 },
            { tag: "guardada con verificar", tls: "verificar", arrancar: true, indice: 2 },
            { tag: "guardada con preferir", tls: "preferir", arrancar: true, indice: 0 },
            { tag: "guardada con exigir", tls: "exigir", arrancar: true, indice: 1 }
        ];
    }
    function test_cifrado(fila) {
        // A server nobody listens on: the connection stays configured, without answer.
        if (fila.arrancar)
            entorno.arrancarCon("127.0.0.1", 1, entorno.usuario, fila.tls, "x");
        else
            entorno.arrancarCon("127.0.0.1", 1, entorno.usuario, fila.tls, "");
        compare(Sesion.empresaConfigurada, fila.arrancar);
        const d = abrir();
        compare(campo(d, "ajustesCifrado").currentIndex, fila.indice);
        compare(campo(d, "ajustesServidor").text, "127.0.0.1");
        compare(campo(d, "ajustesPuerto").text, "1");
        compare(campo(d, "ajustesUsuario").text, entorno.usuario);
        // With a user the focus waits in the password.
        verify(campo(d, "ajustesContrasena").activeFocus);
    }

    // A stored text the dialog does not know shows the first choice.
    function test_cifradoDesconocido() {
        entorno.arrancarCon("127.0.0.1", 1, entorno.usuario, "preferir", "x");
        const d = abrir();
        d.llenarCon({ host: "h", puerto: 0, base: "b", usuario: "u", tls: "raro" });
        compare(campo(d, "ajustesCifrado").currentText, "Preferir");
        compare(campo(d, "ajustesPuerto").text, "");
    }

    function test_sinServidorOfreceReintentar() {
        entorno.arrancarCon("127.0.0.1", 1, entorno.usuario, "preferir", "x");
        const d = abrir();
        compare(Sesion.estadoEmpresa, "Sin conexión con el servidor de la empresa");
        verify(campo(d, "ajustesReintentar").visible);
        verify(campo(d, "ajustesDesconectar").visible);
        compare(campo(d, "ajustesEstado").color, Tema.ambar);
    }

    // Each state of the settings in a window of 1280 × 760, the plant's small
    // size, in the four themes: every text whole and readable, and the themes
    // and "Cerrar" in view without scrolling.
    function test_enVentanaChica_data() {
        return [
            { tag: "instalación nueva", estado: "nueva" },
            { tag: "sin servidor", estado: "sinServidor" },
            { tag: "rechazada", estado: "rechazada" },
            { tag: "conectada", estado: "conectada" },
            { tag: "intento fallido", estado: "fallo" },
            // Scrolled to its foot (the refusal read, the password at the
            // bottom), closed, and opened again later: it must not open
            // where it was left, its heading cut at the top.
            { tag: "reabierta tras bajar al fondo", estado: "fallo", reabrir: true },
            { tag: "reabierta sin servidor tras un intento", estado: "sinServidor", intentar: true, reabrir: true }
        ];
    }
    function test_enVentanaChica(fila) {
        caso.width = 1280;
        caso.height = 760;
        tryCompare(caso.Window.window, "height", 760);
        if (fila.estado === "sinServidor")
            entorno.arrancarCon("127.0.0.1", 1, entorno.usuario, "preferir", "x");
        else if (fila.estado === "rechazada")
            entorno.arrancarCon(entorno.host, entorno.puerto, entorno.usuario, "preferir", "no-es-la-clave");
        else if (fila.estado === "conectada")
            entorno.arrancarCon(entorno.host, entorno.puerto, entorno.usuario, "preferir", entorno.clave);
        const d = abrir();
        if (fila.intentar) {
            // The server still silent: the refusal joins Reintentar and
            // Desconectar, and the body no longer fits, open or closed.
            campo(d, "ajustesContrasena").text = "x";
            d.conectar();
            tryCompare(d, "conectando", false);
            verify(campo(d, "ajustesError").visible);
        }
        if (fila.estado === "fallo") {
            campo(d, "ajustesServidor").text = entorno.host;
            campo(d, "ajustesPuerto").text = String(entorno.puerto);
            campo(d, "ajustesBase").text = entorno.base;
            campo(d, "ajustesUsuario").text = entorno.usuario;
            campo(d, "ajustesCifrado").currentIndex = 0;
            campo(d, "ajustesContrasena").text = "no-es-la-clave";
            d.conectar();
            tryCompare(d, "conectando", false);
            verify(campo(d, "ajustesError").visible);
        }
        tryCompare(d, "opened", true);
        const vista = d.cuerpoDesplazable;
        if (fila.reabrir) {
            tryVerify(() => vista.contentHeight > vista.height, 5000, "el cuerpo no se desplaza a 1280 × 760");
            vista.contentY = vista.contentHeight - vista.height;
            d.close();
            tryCompare(d, "visible", false);
            d.open();
            tryCompare(d, "opened", true);
        }
        verify(d.height <= 760);
        // Opened, it reads from its heading, or, where the focused field
        // lies below the fold, it is scrolled just enough to show that field
        // whole: never further.
        if (fila.estado !== "fallo" || fila.reabrir) {
            const foco = campo(d, "ajustesContrasena").activeFocus ? campo(d, "ajustesContrasena")
                                                                    : campo(d, "ajustesUsuario");
            verify(foco.activeFocus);
            const pieDelFoco = foco.mapToItem(vista.contentItem, 0, foco.height).y + Tema.aroFoco;
            verify(pieDelFoco - vista.contentY <= vista.height, "el campo con el foco se corta abajo");
            const titulo = campo(d, "chico_ajustesBase");
            if (pieDelFoco <= vista.height)
                verify(titulo.mapToItem(vista, 0, 0).y >= 0, "el encabezado se corta arriba");
            else
                fuzzyCompare(vista.contentY, pieDelFoco - vista.height, 1);
        }
        const ventanaDialogo = d.background.parent;
        for (const tema of Tema.nombres)
            Revision.revisar(caso, revision, Tema, ventanaDialogo, "ajustes_" + (fila.reabrir ? "reabierta_" : "") + fila.estado, tema,
                             { principales: ["ajustesCerrar", "ajustesTema_negro", "ajustesTema_gris",
                                             "ajustesTema_blanco", "ajustesTema_vainilla"] });
        Tema.nombre = "negro";
        Sesion.tema = "negro";
        d.close();
    }

    function test_instalacionNueva() {
        const d = abrir();
        compare(campo(d, "ajustesServidor").text, "");
        compare(campo(d, "ajustesCifrado").currentText, "Exigir (recomendado)");
        verify(campo(d, "ajustesUsuario").activeFocus);
        verify(!campo(d, "ajustesConectar").enabled);
        verify(!campo(d, "ajustesDesconectar").visible);
        verify(!campo(d, "ajustesReintentar").visible);
        compare(campo(d, "ajustesEstado").color, Tema.textoTenue);
    }

    // Which fields hold text before Enter, where Enter is pressed, where the focus goes.
    function test_enter_data() {
        return [
            { tag: "servidor con puerto vacío va al puerto", llenos: ["ajustesServidor"], en: "ajustesServidor", foco: "ajustesPuerto" },
            { tag: "puerto vacío salta a la base", llenos: ["ajustesServidor", "ajustesPuerto"], en: "ajustesPuerto", foco: "ajustesBase" },
            { tag: "base llena salta al usuario", llenos: ["ajustesServidor", "ajustesBase"], en: "ajustesPuerto", foco: "ajustesUsuario" },
            { tag: "usuario va a la contraseña", llenos: ["ajustesServidor", "ajustesBase", "ajustesUsuario"], en: "ajustesUsuario", foco: "ajustesContrasena" },
            { tag: "solo lo que sigue cuenta", llenos: ["ajustesBase", "ajustesUsuario"], en: "ajustesBase", foco: "ajustesContrasena" }
        ];
    }
    function test_enter(fila) {
        const d = abrir();
        for (const n of fila.llenos)
            campo(d, n).text = n === "ajustesPuerto" ? "5432" : "algo";
        campo(d, fila.en).forceActiveFocus();
        keyClick(Qt.Key_Return);
        verify(campo(d, fila.foco).activeFocus, fila.foco);
        verify(!d.conectando);
        compare(Sesion.errorEmpresa, "");
    }

    function test_servidorEnBlanco() {
        const d = abrir();
        campo(d, "ajustesServidor").text = "   ";
        campo(d, "ajustesBase").text = entorno.base;
        campo(d, "ajustesUsuario").text = entorno.usuario;
        verify(!campo(d, "ajustesConectar").enabled);
        const c = campo(d, "ajustesContrasena");
        c.text = "algo";
        c.forceActiveFocus();
        keyClick(Qt.Key_Return);
        wait(60);
        verify(!d.conectando);
        compare(Sesion.errorEmpresa, "");
        compare(c.text, "algo");
    }

    function test_fallaYLuegoEntra() {
        const d = abrir();
        campo(d, "ajustesServidor").text = entorno.host;
        campo(d, "ajustesPuerto").text = String(entorno.puerto);
        campo(d, "ajustesBase").text = entorno.base;
        campo(d, "ajustesUsuario").text = entorno.usuario;
        campo(d, "ajustesCifrado").currentIndex = 0;
        const c = campo(d, "ajustesContrasena");
        c.text = "no-es-la-clave";
        c.forceActiveFocus();
        keyClick(Qt.Key_Return);
        compare(d.conectando, true);
        compare(campo(d, "ajustesConectar").text, "Conectando…");
        verify(!campo(d, "ajustesServidor").enabled);
        tryCompare(d, "conectando", false);
        compare(c.text, "");
        verify(Sesion.errorEmpresa !== "");
        verify(c.error);
        verify(campo(d, "ajustesError").visible);
        compare(campo(d, "ajustesError").texto, Sesion.errorEmpresa);
        verify(!Sesion.hayProduccion);

        c.text = entorno.clave;
        c.forceActiveFocus();
        keyClick(Qt.Key_Enter);
        tryCompare(d, "conectando", false);
        compare(c.text, "");
        verify(Sesion.hayProduccion);
        compare(Sesion.errorEmpresa, "");
        verify(!campo(d, "ajustesError").visible);
        verify(!c.error);
        compare(campo(d, "ajustesEstado").color, Tema.verde);
        compare(Sesion.datosEmpresa.tls, "preferir");
    }

    function test_cerrarVaciaLaContrasena() {
        const d = abrir();
        const c = campo(d, "ajustesContrasena");
        c.text = "secreta";
        campo(d, "ajustesCerrar").clicked();
        tryCompare(d, "visible", false);
        compare(c.text, "");
        d.open();
        tryCompare(d, "opened", true);
        compare(c.text, "");
    }

    function test_antesDeCambiarBaseSostieneLaAccion() {
        const boton = createTemporaryObject(fabrica, caso);
        let retenida = null;
        boton.antesDeCambiarBase = function (accion) { retenida = accion; };
        boton.abrirDialogo();
        const d = boton.dialogo;
        tryCompare(d, "opened", true);
        campo(d, "ajustesServidor").text = entorno.host;
        campo(d, "ajustesPuerto").text = String(entorno.puerto);
        campo(d, "ajustesBase").text = entorno.base;
        campo(d, "ajustesUsuario").text = entorno.usuario;
        campo(d, "ajustesCifrado").currentIndex = 0;
        campo(d, "ajustesContrasena").text = entorno.clave;
        campo(d, "ajustesConectar").clicked();
        verify(retenida !== null);
        verify(!d.conectando);
        retenida();
        tryCompare(d, "conectando", false);
        verify(Sesion.hayProduccion);

        retenida = null;
        campo(d, "ajustesDesconectar").clicked();
        const si = buscarEnVentana("ajustesDesconectarSi");
        verify(si);
        si.clicked();
        verify(retenida !== null);
        verify(Sesion.hayProduccion);
        retenida();
        verify(!Sesion.empresaConfigurada);
        verify(d.opened);
    }

    function buscarEnVentana(nombre) {
        return buscar(caso.Window.window.contentItem, nombre);
    }

    function test_tema() {
        const d = abrir();
        const blanco = campo(d, "ajustesTema_blanco");
        compare(blanco.text, "Blanco");
        blanco.clicked();
        compare(Sesion.tema, "blanco");
        verify(blanco.checked);
        verify(!campo(d, "ajustesTema_negro").checked);
        blanco.clicked();
        compare(Sesion.tema, "blanco");
        verify(blanco.checked);
        campo(d, "ajustesTema_negro").clicked();
        compare(Sesion.tema, "negro");
        verify(!blanco.checked);
    }

    function test_engraneAmbarConCuentaRechazada() {
        entorno.arrancarCon(entorno.host, entorno.puerto, entorno.usuario, "preferir", "no-es-la-clave");
        compare(Sesion.estadoEmpresa, "La empresa rechazó tu usuario o contraseña: vuelve a conectar en Ajustes");
        const boton = createTemporaryObject(fabrica, caso);
        compare(boton.tinta, Tema.ambar);
        boton.abrirDialogo();
        tryCompare(boton.dialogo, "opened", true);
        compare(campo(boton.dialogo, "ajustesEstado").color, Tema.ambar);
        verify(!campo(boton.dialogo, "ajustesReintentar").visible);
        Sesion.desconectarEmpresa();
        compare(boton.tinta, Tema.texto);
    }
}
