import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The Laboratorio's screens together as the frame shows them, in the four
// themes; pictures only when ULMAVERA_CAPTURAS names a folder.
Rectangle {
    id: raiz
    width: 1400
    height: 860
    color: Tema.fondo

    ModeloSimulacionFalso {
        id: modelo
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

    LaboratorioHerramientas {
        id: barra
        x: 8
        y: 8
        width: raiz.width - 16
        modelo: modelo
    }
    LaboratorioContenido {
        id: contenido
        y: 70
        width: raiz.width
        height: raiz.height - 70
        modelo: null
        estado: EstadoLienzo {}
        practica: control
        lineaPracticaAbierta: true
    }
    TablaVista {
        x: 40
        y: 160
        modelo: modelo
        idNodo: "v1"
    }
    HistorialSimulacion {
        id: historial
        x: 420
        y: 160
        width: 560
        height: 300
        modelo: modelo
    }

    TestCase {
        name: "CapturasLaboratorio"
        when: windowShown

        function test_capturas() {
            if (entorno.capturas === "")
                skip("sin ULMAVERA_CAPTURAS");
            historial.abrir("v1");
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                wait(30);
                grabImage(raiz).save(entorno.capturas + "/laboratorio_" + tema + ".png");
            }
            Tema.nombre = "negro";
        }

        // The new-simulation dialog after the model refused the name: the
        // name as typed and the model's reason under it.
        function test_capturaNuevaRehusada() {
            if (entorno.capturas === "")
                skip("sin ULMAVERA_CAPTURAS");
            const antes = modelo.mensaje;
            modelo.aceptaNueva = false;
            modelo.mensaje = "Ya existe una simulación con el nombre «Línea de corte, turno de la mañana»";
            barra.abrirNueva();
            const dialogo = findChild(barra, "dialogoNuevaSimulacion");
            tryVerify(() => dialogo.opened);
            findChild(dialogo, "nombreSimulacion").text = "Línea de corte, turno de la mañana";
            mouseClick(findChild(dialogo, "crearSimulacion"));
            verify(dialogo.opened);
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                wait(30);
                grabImage(raiz.parent).save(entorno.capturas + "/nueva_simulacion_rehusada_" + tema + ".png");
            }
            Tema.nombre = "negro";
            dialogo.close();
            tryVerify(() => findChild(barra, "dialogoNuevaSimulacion") === null);
            modelo.aceptaNueva = true;
            modelo.mensaje = antes;
        }
    }
}
