import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// Pictures of Administración in the four themes for a person to look at:
// the tool bar, the options panel and the people tab with a person chosen,
// then each dialog open. Only when ULMAVERA_CAPTURAS names a folder.
Rectangle {
    id: raiz
    width: 1400
    height: 720
    color: Tema.escenario

    Component {
        id: fabricaEstado
        EstadoAd {}
    }
    Component {
        id: fabricaEscena
        Item {
            id: escena
            required property EstadoAd estado
            readonly property alias opciones: opciones
            readonly property alias contenido: contenido
            anchors.fill: parent

            AdHerramientas {
                id: barra
                x: 12
                y: 8
                width: parent.width - 24
                height: 40
                estado: escena.estado
                personas: entorno.personas
                permisos: entorno.permisos
                adminEmpresa: true
                hayLocal: true
            }
            Rectangle {
                id: fondoOpciones
                x: 0
                y: 56
                width: 300
                height: parent.height - 56
                color: Tema.panel
                AdOpciones {
                    id: opciones
                    anchors.fill: parent
                    anchors.margins: 20
                    estado: escena.estado
                    cuentas: entorno.cuentas
                    permisos: entorno.permisos
                    iconos: [{ id: "tablero", nombre: "Tablero", disponible: true },
                             { id: "estructura", nombre: "Estructura de la base", disponible: true }]
                }
            }
            AdContenido {
                id: contenido
                x: 300
                y: 56
                width: parent.width - 300
                height: parent.height - 56
                estado: escena.estado
                personas: entorno.personas
                cuentas: entorno.cuentas
                permisos: entorno.permisos
                raspberry: entorno.raspberry
            }
        }
    }

    TestCase {
        id: caso
        name: "CapturasAd"
        when: windowShown

        // This case's station, taken away after it: its table would otherwise
        // stay in the permission grid of the cases that come later.
        property string estacion: ""

        function init() {
            failOnWarning(/.?/);
            if (entorno.capturas === "")
                skip("ULMAVERA_CAPTURAS no está puesta");
            verify(entorno.reiniciar(), entorno.error);
        }
        function cleanup() {
            Tema.nombre = "negro";
            if (caso.estacion !== "") {
                entorno.consultar("DO $$ BEGIN EXECUTE format('DROP TABLE pi.%I', ulmavera.tabla_de_estacion("
                                  + "ulmavera.normalizar_estacion('" + caso.estacion + "'))); END $$;"
                                  + "DELETE FROM ulmavera.estacion");
                caso.estacion = "";
            }
        }

        function guardar(nombre) {
            waitForRendering(raiz);
            wait(100);
            grabImage(raiz).save(entorno.capturas + "/ad_" + nombre + "_" + Tema.nombre + ".png");
        }

        function test_temas_data() {
            return Tema.nombres.map(n => ({ tag: n, tema: n }));
        }
        function test_temas(fila) {
            Tema.nombre = fila.tema;
            const estado = createTemporaryObject(fabricaEstado, caso, { personaId: 6 });
            const e = createTemporaryObject(fabricaEscena, raiz, { estado: estado });
            guardar("personas");
            e.opciones.confirmacion.abrir("¿Dar una contraseña provisional nueva?", [
                { etiqueta: "Persona", valor: "Fausto" }, { etiqueta: "Usuario", valor: "fausto" },
                { etiqueta: "Departamento", valor: "Producción" }], "Dar contraseña", null,
                "La persona se queda en la lista, sin cuenta.");
            tryCompare(e.opciones.confirmacion, "opened", true);
            guardar("confirmar");
            e.opciones.confirmacion.close();
            tryCompare(e.opciones.confirmacion, "visible", false);
            e.opciones.claveUnaVez.mostrar("Contraseña provisional de Fausto", "Díctala ahora: no se vuelve a mostrar",
                                           "abcd-efgh-jkmn", "La primera vez que entre, la Suite le pide cambiarla.");
            tryCompare(e.opciones.claveUnaVez, "opened", true);
            guardar("clave");
            e.opciones.claveUnaVez.close();
            tryCompare(e.opciones.claveUnaVez, "visible", false);
            estado.personaId = 1;
            guardar("sincuenta");
            estado.pestana = "departamentos";
            guardar("departamentos");
            // A pending letter, a table's columns open.
            const permisos = entorno.permisos;
            permisos.alternar("scada.orden", "depto_sistemas", "DELETE");
            estado.tablaColumnas = "scada.orden";
            guardar("departamentos_columnas");
            permisos.deshacer();
            // Scrolled to the far corner: the rows and cells in view are the
            // slots made at first, now showing other tables and roles.
            estado.tablaColumnas = "";
            const area = findChild(e.contenido, "areaPermisos");
            area.contentY = Math.max(0, area.contentHeight - area.height);
            area.contentX = Math.max(0, area.contentWidth - area.width);
            guardar("departamentos_desplazada");
            area.contentY = 0;
            area.contentX = 0;
            // The Raspberry tab with a key shown, then on the local base.
            // Its key is kept only by this case's models: one station per theme.
            const pi = "ATL-" + fila.tema.toUpperCase() + "-" + entorno.sufijo().toUpperCase();
            entorno.consultar("DELETE FROM ulmavera.estacion");
            entorno.apuntarRol("pi_" + pi.toLowerCase().replace(/-/g, "_"));
            caso.estacion = pi;
            verify(entorno.raspberry.crearPi(pi), entorno.raspberry.mensaje);
            verify(entorno.raspberry.agregarColumna(pi, "temperatura", "decimal"), entorno.raspberry.mensaje);
            verify(entorno.raspberry.agregarColumna(pi, "piezas", "entero"), entorno.raspberry.mensaje);
            estado.pestana = "raspberry";
            waitForRendering(raiz);
            const tab = e.contenido.pestanaCargada;
            tab.verClave(pi);
            verify(tab.claveMostrada !== "");
            guardar("raspberry");
            e.contenido.base = "local";
            guardar("raspberry_local");
        }
    }
}
