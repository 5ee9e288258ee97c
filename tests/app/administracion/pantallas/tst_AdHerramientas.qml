import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The tool bar and the content of Administración with the real models: the
// tabs, save and undo of the open tab's pending work, the base chooser, and
// the ties between the people sheet and the accounts.
Rectangle {
    id: raiz
    width: 1100
    height: 700
    color: Tema.fondo

    Component {
        id: fabricaEstado
        EstadoAd {}
    }
    Component {
        id: fabricaBarra
        AdHerramientas {
            width: 1000
        }
    }
    Component {
        id: fabricaContenido
        AdContenido {
            width: 1000
            height: 600
        }
    }

    TestCase {
        id: caso
        name: "AdHerramientas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            verify(entorno.reiniciar(), entorno.error);
        }

        function armar(propiedades) {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const p = Object.assign({ estado: estado, personas: entorno.personas, permisos: entorno.permisos,
                                      adminEmpresa: true, hayLocal: false, hayProduccion: true }, propiedades ?? {});
            return { b: createTemporaryObject(fabricaBarra, raiz, p), estado: estado };
        }
        function hallar(o, nombre) {
            const h = findChild(o, nombre);
            verify(h, nombre);
            return h;
        }
        // One pending change in the people sheet: Ana's name.
        function cambiarHoja() {
            const h = entorno.personas;
            for (let f = 0; f < h.rowCount(); ++f) {
                if (String(h.data(h.index(f, 0), ModeloHoja.RolValor)) === "1")
                    return h.fijar(f, 1, "Ana María");
            }
            return false;
        }

        function test_pestanas() {
            const a = armar();
            for (const id of ["departamentos", "raspberry", "personas"]) {
                mouseClick(hallar(a.b, "pestana_" + id));
                compare(a.estado.pestana, id);
                for (const otra of ["personas", "departamentos", "raspberry"])
                    compare(hallar(a.b, "pestana_" + otra).checked, otra === id);
            }
        }

        function test_guardar_deshacer_data() {
            return [
                { tag: "personas, sin cambios", pestana: "personas", cambio: "", visible: true, activos: false },
                { tag: "personas, hoja cambiada", pestana: "personas", cambio: "hoja", visible: true, activos: true },
                { tag: "personas, permisos cambiados", pestana: "personas", cambio: "permisos", visible: true, activos: false },
                { tag: "departamentos, permisos cambiados", pestana: "departamentos", cambio: "permisos", visible: true,
                  activos: true },
                { tag: "departamentos, hoja cambiada", pestana: "departamentos", cambio: "hoja", visible: true,
                  activos: false },
                { tag: "raspberry", pestana: "raspberry", cambio: "hoja", visible: false, activos: false }
            ];
        }
        function test_guardar_deshacer(fila) {
            const a = armar();
            a.estado.pestana = fila.pestana;
            if (fila.cambio === "hoja")
                verify(cambiarHoja());
            else if (fila.cambio === "permisos")
                entorno.permisos.fijarCreaTablas("Producción", !entorno.permisos.creaTablas("Producción"));
            const guardar = hallar(a.b, "guardarAd");
            const deshacer = hallar(a.b, "deshacerAd");
            compare(guardar.visible, fila.visible);
            compare(deshacer.visible, fila.visible);
            compare(guardar.enabled, fila.activos);
            compare(deshacer.enabled, fila.activos);
            if (fila.activos) {
                mouseClick(deshacer);
                // The sheet is read again apart from the window.
                tryVerify(() => !guardar.enabled);
            }
        }

        function test_sin_modelos() {
            const a = armar({ personas: null, permisos: null });
            verify(!hallar(a.b, "guardarAd").enabled);
            a.estado.pestana = "departamentos";
            verify(!hallar(a.b, "deshacerAd").enabled);
        }

        function test_guardar_hoja() {
            const a = armar();
            verify(cambiarHoja());
            mouseClick(hallar(a.b, "guardarAd"));
            // The save runs apart from the window, which says so meanwhile.
            verify(entorno.personas.guardando);
            compare(hallar(a.b, "guardarAd").text, "Guardando…");
            verify(!hallar(a.b, "deshacerAd").enabled);
            tryCompare(entorno.personas, "guardando", false);
            compare(hallar(a.b, "guardarAd").text, "Guardar");
            compare(entorno.consultar("SELECT nombre FROM scada.trabajador WHERE id = 1"), "Ana María");
            verify(!entorno.personas.hayCambios);
            entorno.consultar("UPDATE scada.trabajador SET nombre = 'Ana' WHERE id = 1 RETURNING 1");
        }

        function test_selector_data() {
            return [
                { tag: "admin con base local", admin: true, local: true, visible: true, cambio: "", bloqueado: false },
                { tag: "admin sin base local", admin: true, local: false, visible: false, cambio: "", bloqueado: false },
                { tag: "no admin con base local", admin: false, local: true, visible: false, cambio: "", bloqueado: false },
                { tag: "hoja con cambios", admin: true, local: true, visible: true, cambio: "hoja", bloqueado: true },
                { tag: "permisos con cambios, en Raspberry", admin: true, local: true, visible: true, cambio: "permisos",
                  bloqueado: true }
            ];
        }
        function test_selector(fila) {
            const a = armar({ adminEmpresa: fila.admin, hayLocal: fila.local });
            a.estado.pestana = "raspberry";
            if (fila.cambio === "hoja")
                verify(cambiarHoja());
            else if (fila.cambio === "permisos")
                entorno.permisos.fijarCreaTablas("Producción", !entorno.permisos.creaTablas("Producción"));
            const s = hallar(a.b, "selectorBaseAd");
            compare(s.visible, fila.visible);
            compare(s.bloqueado, fila.bloqueado);
        }

        // The content: the tab of the state, each with the same state.
        function test_contenido_pestanas_data() {
            return [
                { tag: "personas", pestana: "personas", objeto: "pestanaPersonas" },
                { tag: "departamentos", pestana: "departamentos", objeto: "pestanaDepartamentos" },
                { tag: "raspberry", pestana: "raspberry", objeto: "pestanaRaspberry" }
            ];
        }
        function test_contenido_pestanas(fila) {
            const estado = createTemporaryObject(fabricaEstado, caso, { pestana: fila.pestana });
            const c = createTemporaryObject(fabricaContenido, raiz, {
                estado: estado, personas: entorno.personas, cuentas: entorno.cuentas,
                permisos: entorno.permisos, raspberry: entorno.raspberry });
            const t = c.pestanaCargada;
            compare(t.objectName, fila.objeto);
            verify(t.estado === estado);
            // Each tab works on the models the content was handed.
            if (fila.pestana === "departamentos")
                verify(t.permisos === entorno.permisos);
            else if (fila.pestana === "raspberry")
                verify(t.modelo === entorno.raspberry);
            verify(!hallar(c, "bordeAd").enabled);
        }

        // An account action reopens a sheet without pending typing, and
        // leaves alone one that holds it; a save re-reads the accounts.
        function test_contenido_ata_hoja_y_cuentas_data() {
            return [
                { tag: "hoja sin cambios", cambio: false },
                { tag: "hoja con cambios", cambio: true }
            ];
        }
        function test_contenido_ata_hoja_y_cuentas(fila) {
            const estado = createTemporaryObject(fabricaEstado, caso);
            createTemporaryObject(fabricaContenido, raiz, {
                estado: estado, personas: entorno.personas, cuentas: entorno.cuentas });
            if (fila.cambio)
                verify(cambiarHoja());
            // Changed behind the sheet's back: only a reopening shows it.
            entorno.consultar("UPDATE scada.trabajador SET nombre = 'Oto B' WHERE id = 7 RETURNING 1");
            const abiertas = [];
            entorno.personas.tablaChanged.connect(() => abiertas.push(1));
            verify(entorno.cuentas.fijarMantenimiento(7, false), entorno.cuentas.mensaje);
            // The reopening reads apart from the window.
            if (fila.cambio)
                compare(abiertas.length, 0);
            else
                tryVerify(() => abiertas.length > 0);
            compare(entorno.personas.hayCambios, fila.cambio);
            if (fila.cambio) {
                // Saving the sheet re-reads the accounts: Ana's new name comes.
                verify(entorno.personas.guardar(), entorno.personas.mensaje);
                tryCompare(entorno.personas, "guardando", false);
                const nombreDeAna = () => Array.from(entorno.cuentas.personas).filter(p => p.id === 1)[0].nombre;
                tryCompare(entorno.cuentas, "leyendo", false, 20000);
                tryVerify(() => nombreDeAna() === "Ana María", 20000, nombreDeAna());
                entorno.consultar("UPDATE scada.trabajador SET nombre = 'Ana' WHERE id = 1 RETURNING 1");
            }
            entorno.consultar("UPDATE scada.trabajador SET nombre = 'Oto' WHERE id = 7 RETURNING 1");
            entorno.cuentas.fijarMantenimiento(7, true);
        }
    }
}
