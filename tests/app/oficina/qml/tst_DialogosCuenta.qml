import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The two start-up account dialogs against a real session: the local base that
// needs its account once, and the company account with a provisional password.
TestCase {
    id: caso
    name: "DialogosCuenta"
    when: windowShown
    width: 900
    height: 800

    Component {
        id: fabricaLocal
        DialogoCuentaLocal {}
    }
    Component {
        id: fabricaCambio
        DialogoCambiarContrasena {}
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
    function campo(d, nombre) {
        const c = buscar(d.contentItem, nombre);
        verify(c, nombre);
        return c;
    }
    function abrirLocal() {
        entorno.arrancarSinCuentaLocal();
        verify(Sesion.pideCuentaLocal);
        const d = createTemporaryObject(fabricaLocal, caso);
        d.open();
        tryCompare(d, "opened", true);
        verify(campo(d, "cuentaLocalUsuario").activeFocus);
        return d;
    }

    function initTestCase() {
        compare(entorno.error, "");
    }
    function init() {
        failOnWarning(/\.qml|QML/);
        entorno.olvidarAjustes();
    }

    function test_enterLocal_data() {
        return [
            { tag: "usuario sin contraseña pasa a la contraseña", usuario: "x", contrasena: "", en: "cuentaLocalUsuario", foco: "cuentaLocalContrasena", error: "" },
            { tag: "contraseña sin usuario pregunta igual", usuario: "", contrasena: "y", en: "cuentaLocalContrasena", foco: "", error: "Escribe tu usuario" },
            { tag: "usuario con los dos llenos guarda", usuario: "nadie", contrasena: "y", en: "cuentaLocalUsuario", foco: "", error: "Contraseña incorrecta" }
        ];
    }
    function test_enterLocal(fila) {
        const d = abrirLocal();
        campo(d, "cuentaLocalUsuario").text = fila.usuario;
        campo(d, "cuentaLocalContrasena").text = fila.contrasena;
        campo(d, fila.en).forceActiveFocus();
        keyClick(Qt.Key_Return);
        if (fila.foco !== "") {
            verify(campo(d, fila.foco).activeFocus);
            verify(!d.guardando);
            compare(Sesion.errorEntrada, "");
            return;
        }
        compare(d.guardando, true);
        compare(campo(d, "cuentaLocalGuardar").text, "Guardando…");
        verify(!campo(d, "cuentaLocalAhoraNo").enabled);
        verify(!campo(d, "cuentaLocalError").visible);
        tryCompare(d, "guardando", false);
        compare(Sesion.errorEntrada, fila.error);
        verify(d.opened);
        compare(campo(d, "cuentaLocalUsuario").text, fila.usuario);
        compare(campo(d, "cuentaLocalContrasena").text, "");
        verify(campo(d, "cuentaLocalContrasena").error);
        compare(campo(d, "cuentaLocalError").texto, fila.error);
    }

    function test_localBien() {
        const d = abrirLocal();
        campo(d, "cuentaLocalUsuario").text = entorno.usuarioLocal;
        campo(d, "cuentaLocalContrasena").text = entorno.claveLocal;
        campo(d, "cuentaLocalGuardar").clicked();
        campo(d, "cuentaLocalGuardar").clicked();  // a second press while saving is ignored
        tryCompare(d, "visible", false);
        verify(!Sesion.pideCuentaLocal);
        verify(Sesion.hayLocal);
        compare(campo(d, "cuentaLocalContrasena").text, "");
    }

    function test_ahoraNoYEsc_data() {
        return [{ tag: "Ahora no", esc: false, descartado: true }, { tag: "Esc", esc: true, descartado: false }];
    }
    function test_ahoraNoYEsc(fila) {
        const d = abrirLocal();
        campo(d, "cuentaLocalContrasena").text = "escrita";
        if (fila.esc)
            keyClick(Qt.Key_Escape);
        else
            campo(d, "cuentaLocalAhoraNo").clicked();
        tryCompare(d, "visible", false);
        compare(d.descartado, fila.descartado);
        compare(campo(d, "cuentaLocalContrasena").text, "");
        verify(Sesion.pideCuentaLocal);
    }

    function abrirCambio() {
        verify(entorno.marcarProvisional());
        entorno.arrancarCon(entorno.host, entorno.puerto, entorno.provisional, "preferir", entorno.clave);
        verify(Sesion.debeCambiarContrasena);
        const d = createTemporaryObject(fabricaCambio, caso);
        tryCompare(d, "opened", true);
        verify(campo(d, "cambiarNueva").activeFocus);
        return d;
    }

    function test_cambioNoSeCierraSolo() {
        const d = abrirCambio();
        keyClick(Qt.Key_Escape);
        mouseClick(caso, 5, 5);
        wait(50);
        verify(d.opened);
    }

    function test_cambio_data() {
        return [
            { tag: "siete caracteres", nueva: "1234567", repetida: "1234567", error: "Usa al menos 8 caracteres" },
            { tag: "distintas", nueva: "una-clave-larga", repetida: "otra-clave-larga", error: "Las dos contraseñas no son iguales" }
        ];
    }
    function test_cambio(fila) {
        const d = abrirCambio();
        campo(d, "cambiarNueva").text = fila.nueva;
        campo(d, "cambiarRepetida").text = fila.repetida;
        campo(d, "cambiarNueva").forceActiveFocus();
        keyClick(Qt.Key_Return);
        compare(d.guardando, true);
        verify(!campo(d, "cambiarGuardar").enabled);
        verify(!campo(d, "cambiarDesconectar").enabled);
        verify(!campo(d, "cambiarNueva").enabled);
        tryCompare(d, "guardando", false);
        compare(Sesion.errorCambio, fila.error);
        compare(campo(d, "cambiarError").texto, fila.error);
        verify(campo(d, "cambiarNueva").error && campo(d, "cambiarRepetida").error);
        compare(campo(d, "cambiarNueva").text, "");
        compare(campo(d, "cambiarRepetida").text, "");
        verify(d.opened);
    }

    function test_enterCambioVaALaRepetida() {
        const d = abrirCambio();
        campo(d, "cambiarNueva").text = "algo";
        keyClick(Qt.Key_Return);
        verify(campo(d, "cambiarRepetida").activeFocus);
        verify(!d.guardando);
    }

    function test_desconectarLoEsconde() {
        const d = abrirCambio();
        campo(d, "cambiarNueva").text = "a medias";
        campo(d, "cambiarDesconectar").clicked();
        verify(!Sesion.debeCambiarContrasena);
        tryCompare(d, "visible", false);
        compare(campo(d, "cambiarNueva").text, "");
    }
}
