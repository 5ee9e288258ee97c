import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The frame's own screens, made with it: the first section's content and the
// tool bars that hold each icon's section switch.
QtObject {
    id: piezas

    // The frame that made them: the view state they share lives there.
    required property var marco

    // The frame's loaders build these components, and in this Qt a loader of
    // another file refuses a bound one: they stay unbound, and reach the frame
    // through this object's id, which resolves at run time but which qmllint
    // takes for an unqualified name.
    // qmllint disable unqualified

    readonly property Component contenidoDashboards: Component {
        Item {
            // Made only once there is a model to show: the first frame, before
            // any login, needs only the notice.
            Loader {
                anchors.fill: parent
                active: Sesion.vistaTablero !== null
                sourceComponent: VistaDashboards {
                    modelo: Sesion.vistaTablero
                    flujoAnimado: Sesion.practica !== null && Sesion.practica.corriendo
                    textoSinDashboards: Sesion.textoSinDashboards
                    avisoBases: Sesion.avisoBasesDashboards
                }
            }
            AvisoSeccion {
                objectName: "dashboardsSinBase"
                anchors.fill: parent
                visible: Sesion.vistaTablero === null
                texto: Sesion.logisticaAviso !== "" ? Sesion.logisticaAviso : Sesion.estadoEmpresa
            }
        }
    }
    readonly property Component avisoLogistica: Component {
        AvisoSeccion {
            objectName: "logisticaAviso"
            texto: Sesion.logisticaAviso
            tamano: Tema.tamRenglon
        }
    }
    readonly property Component ayudaAsignaciones: Component {
        Column {
            objectName: "ayudaAsignaciones"
            padding: Tema.espacio1
            spacing: Tema.espacio2

            Text {
                text: "Asignaciones"
                color: Tema.textoFuerte
                font.family: Tema.letra
                font.pixelSize: Tema.tamSeccion
                font.bold: true
            }
            Text {
                width: 220
                wrapMode: Text.WordWrap
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
                text: "Una carpeta es una programación de un turno (se aplica, y las tarjetas de ese turno en Dashboards muestran lo que decide; una en producción por turno) u \"Otra\" (tablero, análisis…; se publica en las tarjetas de Dashboards, y pueden estar varias)."
            }
        }
    }
    readonly property Component barraProgramacion: Component {
        BarraSeccion {
            prefijo: "conmutadorProgramacion"
            actual: piezas.marco.seccionLogistica
            opciones: [{ id: "dashboards", texto: "Dashboards" }, { id: "asignaciones", texto: "Asignaciones" }]
            seccion: piezas.marco.enAsignaciones && Sesion.lienzo && Sesion.logisticaAviso === ""
                     ? piezas.marco.pieza("Asignaciones", "herramientas")
                     : !piezas.marco.enAsignaciones ? piezas.marco.pieza("Programacion", "herramientas") : null
            onElegir: (id) => piezas.marco.elegirSeccionLogistica(id)
        }
    }
    readonly property Component barraDashboards: Component {
        BarraSeccion {
            conConmutador: !Sesion.esCapitan
            prefijo: "conmutadorTablero"
            actual: piezas.marco.seccionTablero
            opciones: [{ id: "publicados", texto: "Dashboards" }, { id: "tarjetas", texto: "Tarjetas" }]
            seccion: piezas.marco.enTarjetas ? piezas.marco.pieza("Tarjetas", "herramientas") : piezas.herramientasPublicados
            onElegir: (id) => piezas.marco.elegirSeccionTablero(id)
        }
    }
    readonly property Component herramientasPublicados: Component {
        DashboardsHerramientas {
            modelo: Sesion.vistaTablero
            bases: Sesion.basesDisponibles
            base: Sesion.baseDashboards
            onElegirBase: (id) => Sesion.elegirBaseDashboards(id)
        }
    }
    readonly property Component derecha: Component {
        Row {
            spacing: Tema.espacioMinimo

            BotonAjustes {
                objectName: "botonAjustes"
                antesDeCambiarBase: function (accion) {
                    if (Sesion.editorTableroLocal)
                        accion();
                    else
                        piezas.marco.conAvisoDeCambios(accion, true);
                }
            }
            BotonHora {
                objectName: "botonHora"
            }
        }
    }
}
