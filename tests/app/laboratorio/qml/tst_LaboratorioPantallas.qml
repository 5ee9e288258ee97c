import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The Laboratorio's tool bar and content over stand-ins.
Item {
    id: raiz
    width: 1400
    height: 800

    Component {
        id: fabricaModelo
        ModeloSimulacionFalso {}
    }
    Component {
        id: fabricaControl
        ControlGrabador {}
    }
    Component {
        id: fabricaBarra
        LaboratorioHerramientas {
            width: 1400
        }
    }
    Component {
        id: fabricaContenido
        LaboratorioContenido {
            width: 1200
            height: 700
            estado: EstadoLienzo {}
        }
    }

    TestCase {
        id: caso
        name: "LaboratorioPantallas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function test_barraCorriendo_data() {
            return [{ tag: "libre", corriendo: false }, { tag: "corriendo", corriendo: true }];
        }
        function test_barraCorriendo(fila) {
            const m = createTemporaryObject(fabricaModelo, caso, { corriendo: fila.corriendo, progreso: 0.426, hayCambios: true });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            compare(findChild(b, "simulaciones").enabled, !fila.corriendo);
            compare(findChild(b, "nuevaSimulacion").enabled, !fila.corriendo);
            verify(findChild(b, "guardarSimulacion").enabled);
            compare(findChild(b, "deshacerSimulacion").enabled, !fila.corriendo);
            verify(findChild(b, "intervaloSimulacion").enabled);
            compare(findChild(b, "desdeSimulacion").enabled, !fila.corriendo);
            compare(findChild(b, "hastaSimulacion").enabled, !fila.corriendo);
            compare(findChild(b, "otraCorrida").enabled, !fila.corriendo);
            compare(findChild(b, "empezarSimulacion").text, fila.corriendo ? "Detener" : "Empezar simulación");
            compare(findChild(b, "mensajeSimulacion").text, fila.corriendo ? "43 %" : "120 piezas simuladas");
            mouseClick(findChild(b, "empezarSimulacion"));
            compare(m.llamadas, [[fila.corriendo ? "detener" : "empezar"]]);
        }

        // The dialog is made for each request and gone once closed.
        function test_nuevaSimulacion() {
            const m = createTemporaryObject(fabricaModelo, caso);
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            for (const nombre of ["Línea A", "Línea B"]) {
                mouseClick(findChild(b, "nuevaSimulacion"));
                const d = findChild(b, "dialogoNuevaSimulacion");
                verify(d);
                tryVerify(() => d.opened);
                findChild(d, "nombreSimulacion").text = nombre;
                d.accept();
                tryVerify(() => findChild(b, "dialogoNuevaSimulacion") === null);
            }
            compare(m.llamadas, [["nueva", "Línea A"], ["nueva", "Línea B"]]);
        }

        function test_listaSinNombre() {
            const m = createTemporaryObject(fabricaModelo, caso, { nombre: "Otra" });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            compare(findChild(b, "simulaciones").currentIndex, -1);
            m.nombre = "Primera";
            compare(findChild(b, "simulaciones").currentIndex, 0);
            const sin = createTemporaryObject(fabricaBarra, raiz, { modelo: null });
            compare(findChild(sin, "simulaciones").currentIndex, -1);
        }

        function test_barraAngosta() {
            const m = createTemporaryObject(fabricaModelo, caso, { mensaje: "Elige las horas Desde y Hasta antes de empezar" });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            const texto = findChild(b, "mensajeSimulacion");
            const otra = findChild(b, "otraCorrida");
            // Room for every control and a little of the message.
            b.width = b.implicitWidth + 40;
            waitForRendering(b);
            verify(texto.truncated);
            verify(otra.x + otra.width <= b.width + 0.5);
        }

        function test_panel() {
            const c = createTemporaryObject(fabricaContenido, raiz, { modelo: null,
                                                                      practica: createTemporaryObject(fabricaControl, caso) });
            const panel = findChild(c, "panelLineaPractica");
            const boton = findChild(c, "botonLineaPractica");
            const lienzo = findChild(c, "cargaLienzoLaboratorio");
            verify(!panel.visible);
            compare(lienzo.width, 1200);
            compare(boton.x + boton.width, 1200 - 12);
            verify(boton.enabled);
            const espia = createTemporaryObject(fabricaEspia, caso, { target: c });
            mouseClick(boton);
            compare(espia.count, 1);
            c.lineaPracticaAbierta = true;
            verify(panel.visible);
            compare(lienzo.width, 1200 - 320);
            compare(boton.x + boton.width, 1200 - 320 - 12);
            compare(boton.estado, "elegido");
            // The banner takes no input.
            verify(!findChild(c, "marcoLaboratorio").enabled);
            c.practica = null;
            verify(!boton.enabled);
            verify(panel.visible);
        }
    }

    Component {
        id: fabricaEspia
        SignalSpy {
            signalName: "alternarLineaPractica"
        }
    }
}
