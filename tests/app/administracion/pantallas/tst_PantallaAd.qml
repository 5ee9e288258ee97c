import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// Administración as a whole section in the office frame, at the plant PC's
// size and at full HD, in the four themes: the people tab with a person
// chosen, each dialog open, the departments tab with its columns open and
// scrolled, the Raspberry tab with a key shown and on the local base. Every
// text fits, stands clear of the others and reads well, and "Guardar" and
// "Deshacer" show whole without scrolling the bar.
Item {
    id: raiz
    width: 1920
    height: 1080

    Component {
        id: fabricaEstado
        EstadoAd {}
    }
    Component {
        id: fabricaMarco
        MarcoA {
            id: marco

            required property EstadoAd estadoAd

            nombreProducto: "Ulmavera Suite"
            iconos: [{ id: "administracion", letra: "Ad", archivo: "08-administracion", nombre: "Administración" }]
            iconoActivo: "administracion"
            herramientas: Component {
                AdHerramientas {
                    estado: marco.estadoAd
                    personas: entorno.personas
                    permisos: entorno.permisos
                    adminEmpresa: true
                    hayLocal: true
                    hayProduccion: true
                    baseE: "empresa"
                    destinoProduccion: "planta.local:5432 · ulmavera"
                }
            }
            // The office's right-hand pieces, which take their room from the bar.
            herramientasDerecha: Component {
                Row {
                    spacing: Tema.espacioMinimo
                    BotonAjustes {}
                    BotonHora {}
                }
            }
            opciones: Component {
                AdOpciones {
                    objectName: "opcionesAd"
                    estado: marco.estadoAd
                    cuentas: entorno.cuentas
                    permisos: entorno.permisos
                    iconos: [{ id: "tablero", nombre: "Tablero", disponible: true },
                             { id: "estructura", nombre: "Estructura de la base", disponible: true }]
                }
            }
            contenido: Component {
                AdContenido {
                    estado: marco.estadoAd
                    personas: entorno.personas
                    cuentas: entorno.cuentas
                    permisos: entorno.permisos
                    raspberry: entorno.raspberry
                    base: "empresa"
                }
            }
        }
    }

    TestCase {
        id: caso
        name: "PantallaAd"
        when: windowShown

        // This case's station, taken away after it: its table would otherwise
        // stay in the permission grid of the cases that come later.
        property string estacion: ""

        function init() {
            failOnWarning(/.?/);
            verify(entorno.reiniciar(), entorno.error);
        }
        function cleanup() {
            Tema.nombre = "negro";
            // A case that failed under another session's hold lets it go.
            entorno.desocupar();
            if (caso.estacion !== "") {
                entorno.consultar("DO $$ BEGIN EXECUTE format('DROP TABLE pi.%I', ulmavera.tabla_de_estacion("
                                  + "ulmavera.normalizar_estacion('" + caso.estacion + "'))); END $$;"
                                  + "DELETE FROM ulmavera.estacion");
                caso.estacion = "";
            }
        }

        // One station with two columns, its key kept only by this case's
        // models: one station per row.
        function crearEstacion(fila) {
            const pi = "ATL-" + fila.tema.toUpperCase() + "-" + fila.ancho + "-" + entorno.sufijo().toUpperCase();
            entorno.consultar("DELETE FROM ulmavera.estacion");
            entorno.apuntarRol("pi_" + pi.toLowerCase().replace(/-/g, "_"));
            caso.estacion = pi;
            verify(entorno.raspberry.crearPi(pi), entorno.raspberry.mensaje);
            verify(entorno.raspberry.agregarColumna(pi, "temperatura", "decimal"), entorno.raspberry.mensaje);
            verify(entorno.raspberry.agregarColumna(pi, "piezas", "entero"), entorno.raspberry.mensaje);
            return pi;
        }

        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            const estado = createTemporaryObject(fabricaEstado, caso, { personaId: 6 });
            const m = createTemporaryObject(fabricaMarco, raiz, { estadoAd: estado, width: fila.ancho,
                                                                 height: fila.alto });
            const tam = "_" + fila.ancho + "x" + fila.alto;
            const revisar = (item, nombre, marcas) => Revision.revisar(caso, revision, Tema, item,
                                                                       "ad_" + nombre + tam, fila.tema, marcas);
            // The base selector's labels: whole at full HD; at 1280 px they
            // take a shorter whole form and read whole on hover.
            const acciones = { principales: ["guardarAd", "deshacerAd"],
                               esenciales: fila.ancho >= 1920 ? ["textoBase*"] : [] };
            const opciones = findChild(m, "opcionesAd");
            const contenido = findChild(m, "contenidoAd");
            verify(opciones && contenido);
            revisar(m, "personas", acciones);
            for (const [boton, entero, corto] of [["Local", "Laboratorio · base local", "Laboratorio"],
                                                  ["Produccion", "Producción · servidor (planta.local:5432 · ulmavera)",
                                                   "Producción"]])
                Revision.formaOAlPasar(caso, findChild(m, "base" + boton), findChild(m, "textoBase" + boton),
                                       findChild(m, "enteroBase" + boton), entero, corto);
            mouseMove(m, m.width / 2, m.height - 1);
            opciones.confirmacion.abrir("¿Dar una contraseña provisional nueva?", [
                { etiqueta: "Persona", valor: "Fausto" }, { etiqueta: "Usuario", valor: "fausto" },
                { etiqueta: "Departamento", valor: "Producción" }], "Dar contraseña", null,
                "La persona se queda en la lista, sin cuenta.");
            tryCompare(opciones.confirmacion, "opened", true);
            revisar(opciones.confirmacion.contentItem.parent, "confirmar");
            opciones.confirmacion.close();
            tryCompare(opciones.confirmacion, "visible", false);
            opciones.claveUnaVez.mostrar("Contraseña provisional de Fausto", "Díctala ahora: no se vuelve a mostrar",
                                         "abcd-efgh-jkmn", "La primera vez que entre, la Suite le pide cambiarla.");
            tryCompare(opciones.claveUnaVez, "opened", true);
            revisar(opciones.claveUnaVez.contentItem.parent, "clave");
            opciones.claveUnaVez.close();
            tryCompare(opciones.claveUnaVez, "visible", false);
            estado.personaId = 1;
            revisar(m, "sincuenta", acciones);
            estado.pestana = "departamentos";
            // The grid makes its cells over a few turns: judged once whole.
            tryVerify(() => {
                const pestana = findChild(contenido, "pestanaDepartamentos");
                return pestana !== null && pestana.completa;
            });
            revisar(m, "departamentos", acciones);
            // A pending letter, a table's columns open.
            const permisos = entorno.permisos;
            permisos.alternar("scada.orden", "depto_sistemas", "DELETE");
            estado.tablaColumnas = "scada.orden";
            revisar(m, "departamentos_columnas", acciones);
            permisos.deshacer();
            // Scrolled to the far corner: the rows and cells in view are the
            // slots made at first, now showing other tables and roles.
            estado.tablaColumnas = "";
            const area = findChild(contenido, "areaPermisos");
            area.contentY = Math.max(0, area.contentHeight - area.height);
            area.contentX = Math.max(0, area.contentWidth - area.width);
            revisar(m, "departamentos_desplazada");
            area.contentY = 0;
            area.contentX = 0;
            // The Raspberry tab with a key shown, then on the local base.
            const pi = crearEstacion(fila);
            estado.pestana = "raspberry";
            Revision.dibujado(caso, revision, m);
            const tab = contenido.pestanaCargada;
            tab.verClave(pi);
            verify(tab.claveMostrada !== "");
            revisar(m, "raspberry");
            contenido.base = "local";
            revisar(m, "raspberry_local");
            // Opened to the network: the restart ended the stations' connection,
            // and the tab reads again on a new one.
            entorno.cortarAlReiniciar();
            Sesion.fijarPiPuedeConectarse(true);
            tab.releer();
            compare(entorno.raspberry.mensaje, "");
            // Drawn once the switch's knob has slid over.
            const interruptor = findChild(m, "interruptorPi");
            const perilla = interruptor.indicator.children[0];
            tryVerify(() => interruptor.checked && perilla.x === interruptor.indicator.width - perilla.width - Tema.rejilla);
            revisar(m, "raspberry_red");
            Sesion.fijarPiPuedeConectarse(false);
        }

        // A later read of each tab that another session's hold made fail:
        // what the tab showed stays, and the reason reads whole beside it, at
        // the plant PC's size and at full HD, in the four themes. One hold
        // per tab; the section is checked in every size and theme under it.
        function test_lecturasFallidas() {
            // The hold's own words, or, on a machine so busy that the
            // statement's bound comes first, the server's slowness.
            const esperas = ["La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de nuevo "
                             + "en un momento",
                             "El servidor tardó demasiado y se dejó de esperar. Inténtalo de nuevo en un momento"];
            const estado = createTemporaryObject(fabricaEstado, caso, { personaId: 6 });
            const m = createTemporaryObject(fabricaMarco, raiz, { estadoAd: estado, width: 1280, height: 760 });
            const contenido = findChild(m, "contenidoAd");
            verify(contenido);
            const revisarTodo = (nombre, marcas) => {
                for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                    m.width = ancho;
                    m.height = alto;
                    for (const fila of Revision.filasDeTemas(Tema))
                        Revision.revisar(caso, revision, Tema, m, "ad_" + nombre + "_" + ancho + "x" + alto, fila.tema,
                                         marcas);
                }
                m.width = 1280;
                m.height = 760;
            };

            // Personas: the accounts beside the rows could not be read again.
            const cuentas = entorno.cuentas;
            const personas = cuentas.personas.length;
            verify(personas > 0);
            verify(entorno.ocupar("scada.trabajador"));
            cuentas.actualizar();
            tryVerify(() => !cuentas.leyendo && cuentas.avisoLectura !== "", 40000);
            verify(esperas.includes(cuentas.avisoLectura), cuentas.avisoLectura);
            compare(cuentas.personas.length, personas);
            verify(entorno.personas.rowCount() > 0);
            compare(findChild(contenido, "avisoCuentas").text, cuentas.avisoLectura);
            verify(findChild(contenido, "avisoCuentas").visible);
            verify(findChild(m, "mensajeCuentas").visible);
            const acciones = ["guardarAd", "deshacerAd"];
            revisarTodo("personas_lectura", { principales: acciones, esenciales: ["avisoCuentas", "mensajeCuentas"] });
            entorno.desocupar();

            // Departamentos: the grid read before stays under the reason.
            estado.pestana = "departamentos";
            tryVerify(() => {
                const pestana = findChild(contenido, "pestanaDepartamentos");
                return pestana !== null && pestana.completa;
            });
            const permisos = entorno.permisos;
            const tablas = permisos.tablas.length;
            verify(tablas > 0);
            verify(entorno.ocupar("ulmavera.icono_rol"));
            permisos.actualizar();
            tryVerify(() => !permisos.leyendo && permisos.mensaje !== "", 40000);
            verify(esperas.includes(permisos.mensaje), permisos.mensaje);
            compare(permisos.tablas.length, tablas);
            verify(findChild(contenido, "mensajePermisos").visible);
            verify(findChild(contenido, "tabla_scada.orden").visible);
            revisarTodo("departamentos_lectura", { principales: acciones, esenciales: ["mensajePermisos"] });
            entorno.desocupar();

            // Raspberry: the station read before keeps its card.
            const pi = crearEstacion({ tema: "lectura", ancho: 1280 });
            estado.pestana = "raspberry";
            const raspberry = entorno.raspberry;
            raspberry.actualizar();
            verify(entorno.esperarRaspberry());
            verify(!raspberry.mensajeEsError, raspberry.mensaje);
            verify(entorno.ocupar("ulmavera.estacion"));
            raspberry.actualizar();
            verify(entorno.esperarRaspberry());
            verify(esperas.includes(raspberry.mensaje), raspberry.mensaje);
            compare(raspberry.pis.length, 1);
            Revision.dibujado(caso, revision, m);
            verify(findChild(contenido, "pi_" + pi).visible);
            verify(findChild(contenido, "mensajeRaspberry").visible);
            revisarTodo("raspberry_lectura", { esenciales: ["mensajeRaspberry"] });
            entorno.desocupar();
        }
    }
}
