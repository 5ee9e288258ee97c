import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The options panel of Administración with the real accounts and permissions
// models, opened by a real administrator: the person panel and its three
// confirmations, the one-time password that really logs in, and the
// departments panel with its dialog.
Rectangle {
    id: raiz
    width: 900
    height: 700
    color: Tema.fondo

    readonly property var iconosMuestra: [
        { id: "tablero", nombre: "Tablero", disponible: true },
        { id: "administracion", nombre: "Administración", disponible: true },
        { id: "laboratorio", nombre: "Laboratorio — sin base local", disponible: false },
        { id: "manuales", nombre: "Manuales", disponible: false }
    ]

    Component {
        id: fabricaEstado
        EstadoAd {}
    }
    Component {
        id: fabricaOpciones
        AdOpciones {
            width: 300
            height: 600
            iconos: raiz.iconosMuestra
        }
    }

    TestCase {
        id: caso
        name: "AdOpciones"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            verify(entorno.reiniciar(), entorno.error);
        }

        function armar(persona, pestana) {
            const estado = createTemporaryObject(fabricaEstado, caso, { personaId: persona, pestana: pestana ?? "personas" });
            const o = createTemporaryObject(fabricaOpciones, raiz, {
                estado: estado, cuentas: entorno.cuentas, permisos: entorno.permisos });
            return { o: o, estado: estado };
        }
        function teclear(texto) {
            for (const letra of texto)
                keyClick(letra);
        }
        function hallar(o, nombre) {
            const h = findChild(o, nombre);
            verify(h, nombre);
            return h;
        }
        function textoConfirmacion(o) {
            return findChild(o.confirmacion.contentItem, "textoConfirmarAd").text;
        }

        function test_sin_persona() {
            const a = armar(-1);
            compare(hallar(a.o, "nombrePersona").text, "Elige a una persona en la tabla");
            verify(!hallar(a.o, "comboDepartamento").visible);
            verify(!hallar(a.o, "campoUsuario").visible);
            verify(!hallar(a.o, "nuevaProvisional").visible);
            // The accounts message still shows.
            entorno.cuentas.fijarMantenimiento(4, true);
            const m = hallar(a.o, "mensajeCuentas");
            verify(m.visible);
            compare(m.text, "Esta cuenta se creó por terminal: cámbiala desde la terminal");
            compare(m.color, Tema.ambar);
        }

        // A name with markup is shown as it is written.
        function test_nombre_con_marcado() {
            const a = armar(2);
            const n = hallar(a.o, "nombrePersona");
            compare(n.textFormat, Text.PlainText);
            compare(n.text, "<b>Negrita</b><img src=\"http://127.0.0.1:9/x.png\">");
        }

        function test_minusculas_data() {
            return [
                { tag: "al final", antes: "An", izquierda: 0, despues: "A", texto: "ana", cursor: 3 },
                { tag: "en medio", antes: "ab", izquierda: 1, despues: "C", texto: "acb", cursor: 2 },
                { tag: "al principio", antes: "x", izquierda: 1, despues: "Q", texto: "qx", cursor: 1 }
            ];
        }
        function test_minusculas(fila) {
            const a = armar(1);
            const campo = hallar(a.o, "campoUsuario");
            const dar = hallar(a.o, "darCuenta");
            verify(campo.visible);
            verify(!dar.enabled);
            mouseClick(campo);
            teclear(fila.antes);
            for (let i = 0; i < fila.izquierda; ++i)
                keyClick(Qt.Key_Left);
            teclear(fila.despues);
            compare(campo.text, fila.texto);
            compare(campo.cursorPosition, fila.cursor);
            verify(dar.enabled);
            compare(campo.inputMethodHints & Qt.ImhNoAutoUppercase, Qt.ImhNoAutoUppercase);
        }

        function test_combo_departamento_data() {
            return [
                { tag: "el mismo", eleccion: "Producción", pregunta: false },
                { tag: "otro, cancelado", eleccion: "Sistemas", pregunta: true }
            ];
        }
        function test_combo_departamento(fila) {
            const a = armar(6);
            const combo = hallar(a.o, "comboDepartamento");
            compare(combo.displayText, "Producción");
            const i = combo.model.indexOf(fila.eleccion);
            verify(i >= 0);
            combo.currentIndex = i;
            combo.activated(i);
            compare(combo.currentIndex, combo.model.indexOf("Producción"));
            compare(a.o.confirmacion.visible || a.o.confirmacion.opened, fila.pregunta);
            if (!fila.pregunta)
                return;
            tryCompare(a.o.confirmacion, "opened", true);
            compare(textoConfirmacion(a.o), "Persona: Fausto\nUsuario: " + entorno.consultar(
                        "SELECT usuario FROM scada.trabajador WHERE id = 6")
                    + "\nDepartamento ahora: Producción\nDepartamento nuevo: Sistemas");
            compare(findChild(a.o.confirmacion.contentItem, "aceptarConfirmarAd").text, "Cambiar");
            mouseClick(findChild(a.o.confirmacion.contentItem, "cancelarConfirmarAd"));
            tryCompare(a.o.confirmacion, "visible", false);
            compare(combo.displayText, "Producción");
            compare(entorno.consultar("SELECT departamento FROM scada.trabajador WHERE id = 6"), "Producción");
        }

        // After a pick the box still follows the base: the next person shows
        // their own department, and so does a confirmed change.
        function test_combo_sigue_a_la_base_data() {
            return [
                { tag: "otra persona tras cancelar", persona: 6, confirma: false, despues: 4,
                  deptoDespues: "Sistemas" },
                { tag: "otra persona tras un cambio confirmado", persona: 1, confirma: true, despues: 7,
                  deptoDespues: "Producción" }
            ];
        }
        function test_combo_sigue_a_la_base(fila) {
            const a = armar(fila.persona);
            const combo = hallar(a.o, "comboDepartamento");
            const i = combo.model.indexOf("Sistemas");
            verify(i >= 0);
            combo.currentIndex = i;
            combo.activated(i);
            tryCompare(a.o.confirmacion, "opened", true);
            const boton = fila.confirma ? "aceptarConfirmarAd" : "cancelarConfirmarAd";
            mouseClick(findChild(a.o.confirmacion.contentItem, boton));
            tryCompare(a.o.confirmacion, "visible", false);
            const guardado = fila.confirma ? "Sistemas" : "Producción";
            compare(entorno.consultar("SELECT departamento FROM scada.trabajador WHERE id = " + fila.persona), guardado);
            tryCompare(combo, "currentIndex", combo.model.indexOf(guardado));
            compare(combo.displayText, guardado);
            a.estado.personaId = fila.despues;
            compare(combo.displayText, fila.deptoDespues);
            compare(combo.currentIndex, combo.model.indexOf(fila.deptoDespues));
            // The pictures of the other screens show the directory as it was.
            if (fila.confirma)
                verify(entorno.cuentas.cambiarDepartamento(fila.persona, "Producción"));
        }

        // Typed for "Dar cuenta", stored for the other two.
        function test_usuario_en_la_confirmacion_data() {
            return [
                { tag: "dar cuenta", persona: 1, boton: "darCuenta", teclea: "ana.nueva",
                  pregunta: "¿Dar cuenta a esta persona?", usuario: "ana.nueva", aviso: "", acepta: "Dar cuenta" },
                { tag: "provisional", persona: 6, boton: "nuevaProvisional", teclea: "",
                  pregunta: "¿Dar una contraseña provisional nueva?", usuario: "guardado", aviso: "",
                  acepta: "Dar contraseña" },
                { tag: "quitar", persona: 7, boton: "quitarCuenta", teclea: "", pregunta: "¿Quitar la cuenta?",
                  usuario: "guardado", aviso: "\n\nLa persona se queda en la lista, sin cuenta.", acepta: "Quitar cuenta" }
            ];
        }
        function test_usuario_en_la_confirmacion(fila) {
            const a = armar(fila.persona);
            if (fila.teclea !== "") {
                mouseClick(hallar(a.o, "campoUsuario"));
                teclear(fila.teclea);
            }
            mouseClick(hallar(a.o, fila.boton));
            tryCompare(a.o.confirmacion, "opened", true);
            const fila6 = entorno.consultar("SELECT nombre || '|' || coalesce(usuario, '') || '|' || departamento "
                                            + "FROM scada.trabajador WHERE id = " + fila.persona).split("|");
            const usuario = fila.usuario === "guardado" ? fila6[1] : fila.usuario;
            compare(a.o.confirmacion.pregunta, fila.pregunta);
            compare(textoConfirmacion(a.o), "Persona: " + fila6[0] + "\nUsuario: " + usuario
                    + "\nDepartamento: " + fila6[2] + fila.aviso);
            compare(findChild(a.o.confirmacion.contentItem, "aceptarConfirmarAd").text, fila.acepta);
            keyClick(Qt.Key_Escape);
            tryCompare(a.o.confirmacion, "visible", false);
        }

        function test_usuario_guardado_data() {
            return [
                { tag: "provisional", persona: 6, cola: " (todavía no estrena su contraseña)" },
                { tag: "estrenada", persona: 7, cola: "" }
            ];
        }
        function test_usuario_guardado(fila) {
            const a = armar(fila.persona);
            const usuario = entorno.consultar("SELECT usuario FROM scada.trabajador WHERE id = " + fila.persona);
            compare(hallar(a.o, "chico_usuarioPersona").text, "Usuario: " + usuario + fila.cola);
            verify(!hallar(a.o, "campoUsuario").visible);
        }

        function test_cierre_al_cambiar_data() {
            return [
                { tag: "confirmación, otra persona", dialogo: "confirmar", cambio: "persona" },
                { tag: "confirmación, otra pestaña", dialogo: "confirmar", cambio: "pestana" },
                { tag: "contraseña, otra persona", dialogo: "clave", cambio: "persona" },
                { tag: "contraseña, otra pestaña", dialogo: "clave", cambio: "pestana" }
            ];
        }
        function test_cierre_al_cambiar(fila) {
            const a = armar(1);
            const campo = hallar(a.o, "campoUsuario");
            mouseClick(campo);
            teclear("ana");
            let corrio = false;
            const d = fila.dialogo === "confirmar" ? a.o.confirmacion : a.o.claveUnaVez;
            if (fila.dialogo === "confirmar")
                d.abrir("¿Dar cuenta a esta persona?", [], "Dar cuenta", function () { corrio = true; });
            else
                d.mostrar("Contraseña provisional de Ana", "Díctala", "abcd-efgh-jkmn");
            tryCompare(d, "opened", true);
            if (fila.cambio === "persona")
                a.estado.personaId = 6;
            else
                a.estado.pestana = "departamentos";
            tryCompare(d, "visible", false);
            verify(!corrio);
            if (fila.dialogo === "clave")
                compare(d.clave, "");
            if (fila.cambio === "persona") {
                // Back to a person without an account: the field was emptied.
                a.estado.personaId = 8;
                compare(hallar(a.o, "campoUsuario").text, "");
            }
        }

        // The password the dialog shows logs in for real, once; it never
        // reaches the message log or the notice history.
        function test_dar_cuenta_de_verdad() {
            const a = armar(8);
            const usuario = "rita_" + entorno.sufijo().toLowerCase().replace(/[^a-z0-9_]/g, "");
            entorno.apuntarRol(usuario);
            mouseClick(hallar(a.o, "campoUsuario"));
            teclear(usuario);
            entorno.empezarRegistro();
            mouseClick(hallar(a.o, "darCuenta"));
            tryCompare(a.o.confirmacion, "opened", true);
            mouseClick(findChild(a.o.confirmacion.contentItem, "aceptarConfirmarAd"));
            tryCompare(a.o.claveUnaVez, "opened", true);
            const d = a.o.claveUnaVez;
            const clave = d.clave;
            verify(clave.length >= 12, clave);
            compare(d.encabezado, "Contraseña provisional de Rita");
            compare(d.indicacion, "Díctala ahora: no se vuelve a mostrar");
            compare(d.nota, "La primera vez que entre, la Suite le pide cambiarla.");
            compare(findChild(d.contentItem, "claveUnaVez").text, clave);
            verify(entorno.entrar(usuario, clave));
            verify(!entorno.entrar(usuario, clave + "x"));
            mouseClick(findChild(d.contentItem, "cerrarClave"));
            tryCompare(d, "visible", false);
            compare(d.clave, "");
            const registro = entorno.terminarRegistro();
            verify(registro.indexOf(clave) < 0, "la contraseña llegó al registro");
            verify(entorno.avisos.join("\n").indexOf(clave) < 0, "la contraseña llegó al historial");
            verify(entorno.avisos.length > 0);
            // The panel now shows the new account, waiting for its first password.
            compare(hallar(a.o, "chico_usuarioPersona").text, "Usuario: " + usuario + " (todavía no estrena su contraseña)");
        }

        // A failed action shows no password dialog and says why in amber.
        function test_falla_sin_clave() {
            const a = armar(1);
            mouseClick(hallar(a.o, "campoUsuario"));
            teclear("pg_ana");
            mouseClick(hallar(a.o, "darCuenta"));
            tryCompare(a.o.confirmacion, "opened", true);
            mouseClick(findChild(a.o.confirmacion.contentItem, "aceptarConfirmarAd"));
            tryCompare(a.o.confirmacion, "visible", false);
            wait(50);
            verify(!a.o.claveUnaVez.visible);
            const m = hallar(a.o, "mensajeCuentas");
            verify(m.visible);
            compare(m.color, Tema.ambar);
        }

        function test_iconos_que_se_ofrecen() {
            const a = armar(-1, "departamentos");
            compare(a.o.iconosDepto.map(i => i.id), ["tablero", "laboratorio"]);
            verify(hallar(a.o, "iconoDepto_tablero"));
            verify(!findChild(a.o, "iconoDepto_administracion"));
            verify(!findChild(a.o, "iconoDepto_manuales"));
        }

        function test_departamento_por_omision_y_renombre() {
            const a = armar(-1, "departamentos");
            const lista = entorno.permisos.departamentos;
            compare(a.estado.departamento, lista[0]);
            const nombre = "Pruebas " + entorno.sufijo();
            entorno.apuntarRol("depto_pruebas_" + entorno.sufijo().toLowerCase());
            verify(entorno.permisos.crearDepartamento(nombre), entorno.permisos.mensaje);
            // The list is read again apart.
            tryVerify(() => !entorno.permisos.leyendo, 20000);
            Revision.dibujado(caso, revision, a.o);
            mouseClick(hallar(a.o, "depto_" + nombre));
            compare(a.estado.departamento, nombre);
            compare(hallar(a.o, "chico_iconosDe").text, "Íconos de " + nombre);
            verify(entorno.permisos.renombrarDepartamento(nombre, nombre + " b"), entorno.permisos.mensaje);
            tryVerify(() => !entorno.permisos.leyendo, 20000);
            compare(a.estado.departamento, entorno.permisos.departamentos[0]);
        }

        function test_iconos_y_crea_tablas_pendientes() {
            const a = armar(-1, "departamentos");
            a.estado.departamento = "Producción";
            const caja = hallar(a.o, "iconoDepto_tablero");
            const antes = caja.checked;
            mouseClick(caja);
            compare(caja.checked, !antes);
            verify(entorno.permisos.hayCambios);
            compare(entorno.permisos.iconosDe("Producción").indexOf("tablero") >= 0, !antes);
            const crea = hallar(a.o, "creaTablas");
            const creaAntes = crea.checked;
            mouseClick(crea);
            compare(entorno.permisos.creaTablas("Producción"), !creaAntes);
            entorno.permisos.deshacer();
            compare(caja.checked, antes);
            compare(crea.checked, creaAntes);
        }

        function test_dialogo_departamento_data() {
            return [
                { tag: "Escape", como: "escape", abierto: false },
                { tag: "clic afuera", como: "afuera", abierto: false },
                { tag: "Enter vacío", como: "enter", abierto: true }
            ];
        }
        function test_dialogo_departamento(fila) {
            const a = armar(-1, "departamentos");
            mouseClick(hallar(a.o, "nuevoDepartamento"));
            const d = a.o.panel.dialogo;
            tryCompare(d, "opened", true);
            const campo = d.campo;
            verify(campo.activeFocus);
            compare(campo.text, "");
            verify(!findChild(d.contentItem, "aceptarDepartamento").enabled);
            if (fila.como === "escape")
                keyClick(Qt.Key_Escape);
            else if (fila.como === "afuera")
                mouseClick(raiz, raiz.width - 10, raiz.height - 10);
            else
                keyClick(Qt.Key_Return);
            if (fila.abierto) {
                wait(50);
                verify(d.visible);
                verify(entorno.permisos.mensajeEsError);
                verify(entorno.permisos.mensaje !== "");
                d.close();
            }
            tryCompare(d, "visible", false);
        }
    }
}
