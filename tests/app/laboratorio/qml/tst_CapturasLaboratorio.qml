import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The Laboratorio's screens together as the frame shows them, at the plant
// PC's size and at full HD, in the four themes: texts fit, do not overlap and
// read well, and "Guardar", the time range and "Empezar simulación" show
// without scrolling the bar.
Item {
    id: raiz
    width: 1920
    height: 1080

    Rectangle {
        id: pantalla
        width: 1280
        height: 760
        color: Tema.fondo

        EstadoLienzo {
            id: estadoLaboratorio
        }
        ModeloSimulacionFalso {
            id: simulacion
            mensaje: "Elige las horas Desde y Hasta"
            total: 3
            filas: [
                { n: 41, hora: new Date(2026, 10, 16, 8, 40, 5), estacion: "CORTE", tipo: "buena" },
                { n: 42, hora: new Date(2026, 10, 16, 8, 41, 5), estacion: "CORTE", tipo: "rechazo" },
                { n: 43, hora: new Date(2026, 10, 16, 8, 42, 5), estacion: "<b>CORTE</b>", tipo: "buena" }
            ]
        }
        ControlGrabador {
            id: control
            corriendo: true
            relojTexto: "07:42"
        }

        // The bar in the frame's tools lane, which scrolls once the window is
        // narrower than the bar.
        BarraHerramientas {
            id: carril
            width: pantalla.width
            height: Tema.altoHerramientas
            nombreProducto: "Ulmavera: Laboratorio"
            version: "1.0"
            // As in the office frame: the local base's label and the
            // right-hand pieces take their room from the bar.
            baseLocal: true
            derecha: Component {
                Row {
                    spacing: Tema.espacioMinimo
                    BotonAjustes {}
                    BotonHora {}
                }
            }
            herramientas: Component {
                LaboratorioHerramientas {
                    modelo: simulacion
                    estado: estadoLaboratorio
                }
            }
        }
        LaboratorioContenido {
            id: contenido
            y: carril.height
            width: pantalla.width
            height: pantalla.height - carril.height
            modelo: simulacion
            estado: estadoLaboratorio
            practica: control
            lineaPracticaAbierta: true
        }
    }

    TestCase {
        id: caso
        name: "CapturasLaboratorio"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        // The texts of the tips shown now, anywhere in the window.
        function ayudasVisibles() {
            const textos = [];
            const textosDe = item => {
                if (!item || !item.visible)
                    return;
                if (typeof item.text === "string" && item.text !== "")
                    textos.push(item.text);
                for (const hijo of Array.from(item.children || []))
                    textosDe(hijo);
            };
            const ver = item => {
                if (!item || !item.visible)
                    return;
                if (String(item).startsWith("QQuickPopupItem")) {
                    if (item.opacity > 0)
                        textosDe(item);
                    return;
                }
                for (const hijo of Array.from(item.children || []))
                    ver(hijo);
            };
            ver(raiz.Window.window.contentItem);
            return textos;
        }
        // No tip outlives its tool: the pointer held on the range's fields or
        // the interval mode until its tip shows, then another section's bar
        // takes the lane, as the frame does when the section changes.
        Component {
            id: otraBarra
            Item {
                implicitWidth: 200
                implicitHeight: Tema.altoBoton
            }
        }
        function test_ayudaNoQuedaAlCambiar_data() {
            return [
                { tag: "desde", ancho: 1280, herramienta: "desdeSimulacion",
                  ayuda: "Desde (hora de la planta): 2026-11-16 08:00" },
                { tag: "hasta", ancho: 1280, herramienta: "hastaSimulacion",
                  ayuda: "Hasta (hora de la planta): 2026-11-16 16:00" },
                { tag: "intervalo", ancho: 1920, herramienta: "intervaloSimulacion", ayuda: "" }
            ];
        }
        function test_ayudaNoQuedaAlCambiar(fila) {
            const laboratorio = carril.herramientas;
            pantalla.width = fila.ancho;
            pantalla.height = fila.ancho === 1280 ? 760 : 1080;
            const barra = carril.itemHerramientas;
            verify(barra);
            const herramienta = findChild(barra, fila.herramienta);
            verify(herramienta);
            tryVerify(() => herramienta.visible);
            waitForRendering(pantalla);
            compare(ayudasVisibles(), []);
            mouseMove(herramienta, herramienta.width / 2, herramienta.height / 2);
            const ayuda = fila.ayuda !== "" ? fila.ayuda : barra.ayudaIntervalo;
            tryVerify(() => ayudasVisibles().indexOf(ayuda) >= 0, 5000, "no sale la ayuda de " + fila.herramienta);
            carril.herramientas = otraBarra;
            waitForRendering(pantalla);
            tryVerify(() => ayudasVisibles().length === 0, 3000, "sigue la ayuda " + ayudasVisibles().join(" | "));
            carril.herramientas = laboratorio;
            mouseMove(pantalla, 1, pantalla.height - 1);
            pantalla.width = 1280;
            pantalla.height = 760;
        }

        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        // The bar, the canvas with a view, the practice line and the
        // model's message; the message when it is long, the progress of a
        // run and the history of the view; then the new-simulation dialog
        // after the model refused the name: the name as typed and the
        // model's reason under it. At 1280 px the bar has room only for its
        // main actions, and the message reads whole under the canvas.
        function test_pantalla(fila) {
            const barra = carril.itemHerramientas;
            verify(barra);
            pantalla.width = fila.ancho;
            pantalla.height = fila.alto;
            const tam = "_" + fila.ancho + "x" + fila.alto;
            const marcas = { principales: ["guardarSimulacion", "desdeSimulacion", "hastaSimulacion",
                                           "empezarSimulacion"],
                             esenciales: ["mensajeSimulacion*"] };
            // Where the message shows: in the bar only whole, else under the canvas.
            const enBarra = findChild(barra, "mensajeSimulacion");
            const franja = findChild(contenido, "franjaMensajeSimulacion");
            const donde = () => [enBarra.visible, franja.visible, estadoLaboratorio.mensajeAparte];
            // Even at 1920 px the whole bar leaves too little for this one.
            compare(donde(), [false, true, true]);
            Revision.revisar(caso, revision, Tema, pantalla, "laboratorio" + tam, fila.tema, marcas);

            const mensaje = simulacion.mensaje;
            simulacion.mensaje = "No se pudo guardar la simulación: el servidor del Laboratorio no respondió a tiempo. "
                + "Revisa que la base local siga en marcha y vuelve a intentarlo; los cambios siguen en pantalla.";
            compare(donde(), [false, true, true]);
            Revision.revisar(caso, revision, Tema, pantalla, "laboratorio_mensaje_largo" + tam, fila.tema, marcas);
            simulacion.mensaje = mensaje;

            simulacion.corriendo = true;
            simulacion.progreso = 0.456;
            compare(donde(), fila.ancho === 1280 ? [false, true, true] : [true, false, false]);
            compare((enBarra.visible ? enBarra : findChild(contenido, "mensajeSimulacionAparte")).text, "46 %");
            const historial = findChild(contenido, "historialSimulacion");
            historial.abrir("v1");
            Revision.revisar(caso, revision, Tema, pantalla, "laboratorio_historial" + tam, fila.tema, marcas);
            historial.visible = false;
            simulacion.corriendo = false;
            simulacion.progreso = 0;

            // The interval mode's tip, on the box or, folded into "Más ▾",
            // on each of its two items.
            const ayuda = "Hora exacta de cada agente · o por horas, con el total de agentes de cada una";
            const alPasar = (item, tip) => {
                mouseMove(item, item.width / 2, item.height / 2);
                tryVerify(() => tip.visible, 2000, "sin ayuda sobre " + item.objectName);
                compare(tip.text, ayuda);
            };
            const menu = findChild(barra, "menuMasLaboratorio");
            if (fila.ancho === 1280) {
                mouseClick(findChild(barra, "masLaboratorio"));
                tryVerify(() => menu.opened);
                for (let i = 0; i < menu.count; ++i) {
                    const item = menu.itemAt(i);
                    if (/^(exacta|horas)MenuLaboratorio$/.test(item.objectName)) {
                        const nombre = item.objectName;
                        alPasar(item, findChild(item, "ayuda" + nombre[0].toUpperCase() + nombre.slice(1)));
                    }
                }
                menu.close();
                tryVerify(() => !menu.visible);
            } else {
                const caja = findChild(barra, "intervaloSimulacion");
                alPasar(caja, findChild(caja, "ayudaIntervaloSimulacion"));
            }
            mouseMove(pantalla, pantalla.width / 2, pantalla.height - 1);

            const antes = simulacion.mensaje;
            simulacion.aceptaNueva = false;
            simulacion.mensaje = "Ya existe una simulación con el nombre «Línea de corte, turno de la mañana»";
            barra.abrirNueva();
            const dialogo = findChild(barra, "dialogoNuevaSimulacion");
            tryVerify(() => dialogo.opened);
            findChild(dialogo, "nombreSimulacion").text = "Línea de corte, turno de la mañana";
            mouseClick(findChild(dialogo, "crearSimulacion"));
            verify(dialogo.opened);
            Revision.revisar(caso, revision, Tema, dialogo.contentItem.parent, "nueva_simulacion_rehusada" + tam, fila.tema);
            dialogo.close();
            tryVerify(() => findChild(barra, "dialogoNuevaSimulacion") === null);
            simulacion.aceptaNueva = true;
            simulacion.mensaje = antes;
        }
    }
}
