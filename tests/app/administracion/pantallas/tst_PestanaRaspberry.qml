import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The Raspberry tab with the real stations model, opened by a real
// administrator, its keys in a store of this process only; the session's
// local base is a test one that opens to the network on request.
Rectangle {
    id: raiz
    width: 1200
    height: 800
    color: Tema.fondo

    Component {
        id: fabricaEstado
        EstadoAd {
            pestana: "raspberry"
        }
    }
    Component {
        id: fabricaPestana
        PestanaRaspberry {
            width: 1180
            height: 780
        }
    }
    Component {
        id: fabricaContenido
        AdContenido {
            width: 1180
            height: 780
        }
    }
    // Counts the refreshes the tab asks for.
    Component {
        id: fabricaContador
        QtObject {
            signal cambio
            property var pis: []
            property string mensaje: ""
            property bool mensajeEsError: false
            property int llamadas: 0
            function actualizar() { llamadas += 1; }
        }
    }

    TestCase {
        id: caso
        name: "PestanaRaspberry"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            // Each case sees only its own stations: the ones before it are
            // taken off the list (their roles and tables stay till the end).
            entorno.consultar("DELETE FROM ulmavera.estacion");
            verify(entorno.reiniciar(), entorno.error);
        }
        function cleanup() {
            // The session's local base back to closed, for the next case.
            if (Sesion.piPuedeConectarse)
                Sesion.fijarPiPuedeConectarse(false);
            Tema.nombre = "negro";
        }

        function armar(propiedades) {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const p = Object.assign({ estado: estado, modelo: entorno.raspberry, base: "produccion" }, propiedades ?? {});
            const t = createTemporaryObject(fabricaPestana, raiz, p);
            // The tab reads on showing; the cases look at what it read.
            if (p.modelo === entorno.raspberry)
                verify(entorno.esperarRaspberry());
            Revision.dibujado(caso, revision, t);
            return { t: t, estado: estado };
        }
        function hallar(o, nombre) {
            const h = findChild(o, nombre);
            verify(h, nombre);
            return h;
        }
        // A station of this run only: its role lives in the whole server.
        function estacion(prefijo) {
            const id = prefijo + "-" + entorno.sufijo().toUpperCase();
            entorno.apuntarRol("pi_" + id.toLowerCase().replace(/-/g, "_"));
            return id;
        }
        function crear(prefijo) {
            const id = estacion(prefijo);
            verify(entorno.raspberry.crearPi(id), entorno.raspberry.mensaje);
            return id;
        }
        // The tab's end in sight: earlier cases leave many cards above it.
        function alFinal(item) {
            let f = item.parent;
            while (f && f.contentY === undefined)
                f = f.parent;
            f.contentY = Math.max(0, f.contentHeight - f.height);
            Revision.dibujado(caso, revision, f);
        }
        function confirmar(t) {
            tryCompare(t.confirmacion, "opened", true);
            mouseClick(hallar(t.confirmacion.contentItem, "aceptarConfirmarAd"));
            tryCompare(t.confirmacion, "visible", false);
        }
        function cancelar(t) {
            tryCompare(t.confirmacion, "opened", true);
            mouseClick(hallar(t.confirmacion.contentItem, "cancelarConfirmarAd"));
            tryCompare(t.confirmacion, "visible", false);
        }
        // The session opens (or closes) its local base to the network, and
        // the restart holds it for five beats of the window's clock, at each
        // of which `latido` runs.
        function redReiniciando(abrir, latido) {
            entorno.retenerRed();
            let latidos = 0;
            const reloj = createTemporaryQmlObject("import QtQuick; Timer { interval: 30; repeat: true }", caso);
            reloj.triggered.connect(() => {
                latido();
                if (++latidos === 5)
                    entorno.soltarRed();
            });
            reloj.start();
            Sesion.fijarPiPuedeConectarse(abrir);
            reloj.stop();
            compare(Sesion.piPuedeConectarse, abrir);
            verify(latidos >= 5, "la ventana no siguió viva durante el reinicio: " + latidos);
        }
        // Every text shown in the item, with its own.
        function textosVisibles(item) {
            let textos = item.visible && typeof item.text === "string" && item.text !== "" ? [item.text] : [];
            const hijos = item.children ?? [];
            for (let i = 0; i < hijos.length; ++i)
                textos = textos.concat(textosVisibles(hijos[i]));
            return textos;
        }

        function test_a_vacio() {
            const a = armar();
            compare(a.t.pis.length, 0);
            const vacio = hallar(a.t, "vacioPi");
            verify(vacio.visible);
            const boton = hallar(a.t, "vacioCrearPi");
            mouseClick(boton);
            verify(hallar(a.t, "estacionNueva").activeFocus);
            compare(entorno.raspberry.pis.length, 0);
            // Without stations the column has nowhere to go.
            hallar(a.t, "campoColumna").text = "temperatura";
            compare(hallar(a.t, "agregarColumna").enabled, false);
            // Nor a model: no empty-state line either.
            const sin = armar({ modelo: null });
            compare(hallar(sin.t, "vacioPi").visible, false);
            compare(hallar(sin.t, "mensajeRaspberry").visible, false);
        }

        // While another session holds the stations, the first read waits on
        // its own thread: the tab says it reads, not that there is no Pi,
        // and the cards come when the lock is let go.
        function test_leyendo() {
            const id = crear("LEE");
            verify(entorno.ocupar("ulmavera.estacion"));
            const modelo = entorno.raspberryAparte();
            const a = armar({ modelo: modelo });
            const leyendo = hallar(a.t, "leyendoPi");
            verify(leyendo.visible);
            compare(leyendo.text, "leyendo…");
            compare(hallar(a.t, "vacioPi").visible, false);
            compare(hallar(a.t, "mensajeRaspberry").visible, false);
            a.t.width = 1280 - 20;
            a.t.height = 760 - 20;
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, a.t, "raspberry_leyendo", fila.tema);
            entorno.desocupar();
            verify(entorno.esperarRaspberry(modelo));
            Revision.dibujado(caso, revision, a.t);
            compare(leyendo.visible, false);
            verify(hallar(a.t, "pi_" + id).visible);
            compare(hallar(a.t, "vacioPi").visible, false);
        }

        // A later read that another session's hold made fail, with a plant's
        // few stations in the tab at the plant PC's size: the cards read
        // before stay, and why the list was not read again is in view, where
        // the tab opens, not past the forms at its end; the next read that
        // goes through takes it away.
        function test_lecturaFallidaConVariasPi() {
            const ids = [];
            for (let i = 0; i < 6; ++i)
                ids.push(crear("VAR" + i));
            const a = armar();
            a.t.width = 1280 - 20;
            a.t.height = 760 - 90;
            const modelo = entorno.raspberry;
            compare(modelo.pis.length, ids.length);
            verify(entorno.ocupar("ulmavera.estacion"));
            modelo.actualizar();
            verify(entorno.esperarRaspberry());
            const esperas = ["La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de nuevo "
                             + "en un momento",
                             "El servidor tardó demasiado y se dejó de esperar. Inténtalo de nuevo en un momento"];
            verify(esperas.includes(modelo.mensaje), modelo.mensaje);
            compare(modelo.pis.length, ids.length);
            Revision.dibujado(caso, revision, a.t);
            const aLaVista = [];
            const buscar = item => {
                if (!item.visible)
                    return;
                if (item.text === modelo.mensaje) {
                    const y = item.mapToItem(a.t, 0, 0).y;
                    if (y >= 0 && y + item.height <= a.t.height)
                        aLaVista.push(item.objectName);
                }
                const hijos = item.children ?? [];
                for (let i = 0; i < hijos.length; ++i)
                    buscar(hijos[i]);
            };
            buscar(a.t);
            verify(aLaVista.length > 0, "la razón no se ve: " + textosVisibles(a.t).join(" | "));
            verify(hallar(a.t, "pi_" + ids[0]).visible);
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, a.t, "raspberry_lectura_fallida", fila.tema,
                                 { esenciales: ["avisoLecturaRaspberry"] });
            entorno.desocupar();
            modelo.actualizar();
            verify(entorno.esperarRaspberry());
            compare(modelo.mensaje, "");
            compare(hallar(a.t, "avisoLecturaRaspberry").visible, false);
        }

        // As narrow as the tab gets at 1280 px with the notices pinned open:
        // the new column's controls go on to a second line instead of
        // running past the tab's edge.
        function test_angosta() {
            const a = armar({ width: 480 });
            for (const nombre of ["estacionNueva", "crearPi", "piColumna", "campoColumna", "tipoColumna",
                                  "agregarColumna"]) {
                const pieza = hallar(a.t, nombre);
                const izquierda = pieza.mapToItem(a.t, 0, 0).x;
                const derecha = pieza.mapToItem(a.t, pieza.width, 0).x;
                verify(izquierda >= 0 && derecha <= a.t.width, nombre + ": " + izquierda + "…" + derecha + " de " + a.t.width);
            }
            // Wrapped, the row still reads and fits in every theme.
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, a.t, "ad_raspberry_angosta", fila.tema);
        }

        function test_crearDesdeElCampo() {
            const a = armar();
            const campo = hallar(a.t, "estacionNueva");
            const boton = hallar(a.t, "crearPi");
            campo.text = "   ";
            compare(boton.enabled, false);
            const id = estacion("CAMPO");
            campo.text = " " + id.toLowerCase() + " ";
            verify(boton.enabled);
            mouseClick(boton);
            compare(campo.text, "");
            const tarjeta = hallar(a.t, "pi_" + id);
            compare(hallar(tarjeta, "tablaPi_" + id).text, "pi." + id.toLowerCase().replace(/-/g, "_"));
            compare(hallar(tarjeta, "columnasPi_" + id).text, "Sin columnas todavía");
            compare(hallar(tarjeta, "estadoPi_" + id).text, "Sin señal todavía");
            verify(Qt.colorEqual(hallar(tarjeta, "estadoPi_" + id).color, Tema.ambar));
            // The same one again: refused, the field kept for correcting.
            campo.text = id;
            mouseClick(boton);
            compare(campo.text, id);
            verify(hallar(a.t, "mensajeRaspberry").visible);
            verify(Qt.colorEqual(hallar(a.t, "mensajeRaspberry").color, Tema.ambar));
        }

        function test_estadoDe_data() {
            const ahora = new Date();
            return [
                { tag: "conectada", p: { conectada: true, ultimoLatido: ahora }, texto: "Conectada" },
                { tag: "hoy", p: { conectada: false, ultimoLatido: ahora },
                  texto: "Sin señal desde " + Qt.formatDateTime(ahora, "HH:mm") },
                { tag: "otro día", p: { conectada: false, ultimoLatido: new Date(2025, 0, 5, 7, 3) },
                  texto: "Sin señal desde 05/01 07:03" },
                { tag: "nunca", p: { conectada: false }, texto: "Sin señal todavía" },
                { tag: "nulo", p: { conectada: false, ultimoLatido: null }, texto: "Sin señal todavía" }
            ];
        }
        function test_estadoDe(fila) {
            const a = armar({ modelo: null });
            compare(a.t.estadoDe(fila.p), fila.texto);
        }

        function test_latidoDeLaBase() {
            const id = crear("LATIDO");
            entorno.consultar("UPDATE ulmavera.estacion SET ultimo_latido = now() - interval '3 days' WHERE id = '" + id + "'");
            const a = armar();
            const texto = hallar(a.t, "estadoPi_" + id).text;
            verify(/^Sin señal desde \d\d\/\d\d \d\d:\d\d$/.test(texto), texto);
        }

        // A heartbeat refresh updates the card in place: a new card would
        // lose the selection in the key shown and the keyboard focus.
        function test_latidoMismaTarjeta() {
            const id = crear("MISMA");
            entorno.consultar("UPDATE ulmavera.estacion SET ultimo_latido = now() - interval '3 days' WHERE id = '" + id + "'");
            const a = armar();
            const tarjeta = hallar(a.t, "pi_" + id);
            const antes = hallar(tarjeta, "estadoPi_" + id).text;
            entorno.consultar("UPDATE ulmavera.estacion SET ultimo_latido = now() - interval '2 days' WHERE id = '" + id + "'");
            entorno.raspberry.actualizar();
            verify(entorno.esperarRaspberry());
            verify(hallar(a.t, "pi_" + id) === tarjeta);
            const despues = hallar(tarjeta, "estadoPi_" + id).text;
            verify(despues !== antes, despues);
            verify(/^Sin señal desde \d\d\/\d\d \d\d:\d\d$/.test(despues), despues);
        }

        function test_cajaDeEstaciones() {
            const uno = crear("CAJA1");
            const dos = crear("CAJA2");
            const a = armar();
            const caja = hallar(a.t, "piColumna");
            verify(a.t.estaciones.indexOf(dos) >= 0);
            caja.currentIndex = a.t.estaciones.indexOf(dos);
            const antes = a.t.estaciones;
            entorno.consultar("UPDATE ulmavera.estacion SET ultimo_latido = now() - interval '1 day' WHERE id = '" + uno + "'");
            entorno.raspberry.actualizar();
            verify(entorno.esperarRaspberry());
            verify(a.t.estaciones === antes);
            compare(caja.currentText, dos);
            // A new station changes the list.
            const tres = crear("CAJA3");
            verify(a.t.estaciones.indexOf(tres) >= 0);
            // A column for the chosen station; station and kind stay.
            caja.currentIndex = a.t.estaciones.indexOf(dos);
            const tipo = hallar(a.t, "tipoColumna");
            tipo.currentIndex = 1;
            const nombre = hallar(a.t, "campoColumna");
            nombre.text = "  temperatura ";
            mouseClick(hallar(a.t, "agregarColumna"));
            compare(nombre.text, "");
            compare(caja.currentText, dos);
            compare(tipo.currentText, "decimal");
            verify(hallar(a.t, "columnasPi_" + dos).text.indexOf("temperatura (") === 0);
        }

        function test_clave() {
            const uno = crear("CLAVE1");
            const dos = crear("CLAVE2");
            entorno.empezarRegistro();
            const a = armar();
            const ver1 = hallar(a.t, "verClave_" + uno);
            mouseClick(ver1);
            const clave1 = a.t.claveMostrada;
            verify(clave1.length > 0);
            compare(a.t.estacionConClave, uno);
            const campo1 = hallar(a.t, "clavePi_" + uno);
            verify(campo1.visible);
            compare(campo1.text, clave1);
            compare(campo1.readOnly, true);
            compare(campo1.selectByMouse, true);
            compare(campo1.textFormat, TextEdit.PlainText);
            compare(ver1.text, "Ocultar");
            // A second key hides the first.
            mouseClick(hallar(a.t, "verClave_" + dos));
            compare(a.t.estacionConClave, dos);
            verify(a.t.claveMostrada !== clave1);
            compare(hallar(a.t, "clavePi_" + uno).visible, false);
            compare(hallar(a.t, "clavePi_" + uno).text, "");
            compare(ver1.text, "Ver clave");
            // Ocultar.
            mouseClick(hallar(a.t, "verClave_" + dos));
            compare(a.t.claveMostrada, "");
            compare(a.t.estacionConClave, "");
            // Hidden before a key change; the new one differs.
            mouseClick(ver1);
            mouseClick(hallar(a.t, "cambiarClave_" + uno));
            compare(hallar(a.t.confirmacion.contentItem, "textoConfirmarAd").text,
                    "La Pi deja de conectarse hasta que le pongas la clave nueva.\n\n"
                    + "La clave nueva queda en el llavero de esta PC: «Ver clave» la muestra.");
            confirmar(a.t);
            compare(a.t.claveMostrada, "");
            verify(!entorno.raspberry.mensajeEsError, entorno.raspberry.mensaje);
            mouseClick(ver1);
            verify(a.t.claveMostrada !== "" && a.t.claveMostrada !== clave1);
            // The tab hidden, then a change of tab: nothing shown or held.
            a.t.visible = false;
            compare(a.t.claveMostrada, "");
            a.t.visible = true;
            mouseClick(ver1);
            const otra = a.t.claveMostrada;
            a.estado.pestana = "personas";
            compare(a.t.claveMostrada, "");
            compare(a.t.estacionConClave, "");
            compare(hallar(a.t, "clavePi_" + uno).text, "");
            const registro = entorno.terminarRegistro();
            verify(registro.indexOf(clave1) < 0 && registro.indexOf(otra) < 0);
        }

        function test_cambioDePestana() {
            const id = crear("PESTANA");
            const estado = createTemporaryObject(fabricaEstado, caso);
            const c = createTemporaryObject(fabricaContenido, raiz, {
                estado: estado, personas: entorno.personas, cuentas: entorno.cuentas,
                permisos: entorno.permisos, raspberry: entorno.raspberry, base: "produccion" });
            let t = c.pestanaCargada;
            compare(t.objectName, "pestanaRaspberry");
            mouseClick(hallar(t, "verClave_" + id));
            verify(t.claveMostrada !== "");
            estado.pestana = "personas";
            tryVerify(() => c.pestanaCargada && c.pestanaCargada.objectName === "pestanaPersonas");
            estado.pestana = "raspberry";
            tryVerify(() => c.pestanaCargada && c.pestanaCargada.objectName === "pestanaRaspberry");
            t = c.pestanaCargada;
            compare(t.claveMostrada, "");
            compare(t.estacionConClave, "");
            compare(hallar(t, "clavePi_" + id).visible, false);
            compare(hallar(t, "verClave_" + id).text, "Ver clave");
            estado.pestana = "departamentos";
            tryVerify(() => c.pestanaCargada && c.pestanaCargada.objectName === "pestanaDepartamentos");
        }

        function test_temporizador() {
            const contador = createTemporaryObject(fabricaContador, caso);
            const a = armar({ modelo: contador });
            const reloj = hallar(a.t, "timerRaspberry");
            compare(reloj, a.t.temporizador);
            compare(reloj.interval, 5000);
            verify(reloj.running);
            // Read once when made.
            compare(contador.llamadas, 1);
            reloj.interval = 20;
            tryVerify(() => contador.llamadas >= 3);
            a.t.visible = false;
            compare(reloj.running, false);
            const quieto = contador.llamadas;
            wait(200);
            compare(contador.llamadas, quieto);
            a.t.visible = true;
            verify(reloj.running);
            // Read again on showing, then by the clock.
            compare(contador.llamadas, quieto + 1);
            tryVerify(() => contador.llamadas >= quieto + 3);
            a.t.modelo = null;
            compare(reloj.running, false);
        }

        function test_red_data() {
            return [{ tag: "base local", base: "local" }, { tag: "base de la empresa", base: "produccion" }];
        }
        function test_red(fila) {
            const a = armar({ base: fila.base });
            const interruptor = hallar(a.t, "interruptorPi");
            const aviso = hallar(a.t, "avisoRed");
            if (fila.base !== "local") {
                compare(interruptor.visible, false);
                compare(aviso.visible, false);
                return;
            }
            verify(interruptor.visible);
            compare(interruptor.checked, false);
            alFinal(interruptor);
            // Cancelled: the switch goes on showing the session.
            mouseClick(interruptor);
            compare(interruptor.checked, false);
            compare(a.t.confirmacion.pregunta, "¿Dejar que una Pi se conecte a esta PC?");
            cancelar(a.t);
            compare(interruptor.checked, false);
            compare(Sesion.piPuedeConectarse, false);
            // Confirmed: the session opens the base and the switch follows.
            mouseClick(interruptor);
            compare(interruptor.checked, false);
            compare(a.t.confirmacion.textoBoton, "Dejar entrar");
            confirmar(a.t);
            compare(Sesion.piPuedeConectarse, true);
            compare(interruptor.checked, true);
            verify(aviso.visible);
            compare(aviso.text, Sesion.avisoRed);
            // And closed again.
            mouseClick(interruptor);
            compare(interruptor.checked, true);
            compare(a.t.confirmacion.pregunta, "¿Cerrar la base local a la red?");
            confirmar(a.t);
            compare(interruptor.checked, false);
        }

        // While the session restarts the local base the server is away: the
        // tab's clock rests and nothing is read.
        function test_redSinLecturas() {
            const contador = createTemporaryObject(fabricaContador, caso);
            const a = armar({ modelo: contador, base: "local" });
            const reloj = a.t.temporizador;
            reloj.interval = 20;
            tryVerify(() => contador.llamadas >= 3);
            for (const abrir of [true, false]) {
                const antes = contador.llamadas;
                const leidas = [];
                redReiniciando(abrir, () => leidas.push(contador.llamadas - antes));
                verify(leidas.every(n => n === 0), "leyó durante el reinicio: " + leidas.join(", "));
                verify(reloj.running);
                tryVerify(() => contador.llamadas >= antes + 2);
            }
        }

        // The restart ends the stations model's connection on the server.
        // The tab's next reads go on a new one: no fault, and none of the
        // server's own English words, on opening nor on closing again.
        function test_redSinFallo() {
            const a = armar({ base: "local" });
            const modelo = entorno.raspberry;
            compare(modelo.mensaje, "");
            a.t.temporizador.interval = 20;
            const lecturas = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"triggered\" }", caso);
            lecturas.target = a.t.temporizador;
            entorno.cortarAlReiniciar();
            for (const abrir of [true, false]) {
                redReiniciando(abrir, () => {});
                lecturas.clear();
                tryVerify(() => lecturas.count >= 2);
                compare(modelo.mensaje, "");
                compare(modelo.mensajeEsError, false);
                compare(hallar(a.t, "mensajeRaspberry").visible, false);
                const textos = textosVisibles(a.t);
                verify(textos.includes("Dejar que una Pi se conecte a esta PC"), textos.join(" | "));
                compare(textos.filter(t => /terminating|connection|server|administrator/i.test(t)), []);
            }
        }
    }
}
