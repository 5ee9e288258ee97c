import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

Rectangle {
    id: lienzo
    width: 600
    height: 100
    color: Tema.panel

    Component {
        id: fabrica
        TableroHerramientas {
            tablero: Sesion.tablero
        }
    }
    Component {
        id: espia
        SignalSpy {
            signalName: "maximizar"
        }
    }

    TestCase {
        id: caso
        name: "TableroHerramientas"
        when: windowShown

        // With ULMAVERA_CAPTURAS set, the screen as it stands in each theme.
        function capturar(nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, lienzo, nombre, tema);
            Tema.nombre = "negro";
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanupTestCase() {
            Sesion.cerrarCarpetaTablero();
        }

        function entrar() {
            verify(entorno.entrar(), entorno.error);
            Sesion.cerrarCarpetaTablero();
        }

        function test_anchoNatural() {
            const h = createTemporaryObject(fabrica, lienzo);
            compare(h.implicitWidth, 400);
        }

        function test_carpetaDeTurno() {
            entrar();
            const h = createTemporaryObject(fabrica, lienzo);
            Sesion.abrirCarpetaTablero("actual");
            verify(h.conCarpeta);
            compare(h.origen, Sesion.tablero);
            const volver = findChild(h, "volverACarpetas");
            const estado = findChild(h, "estadoBaseTablero");
            verify(volver.visible);
            verify(findChild(h, "maximizarTablero").visible);
            verify(estado.visible);
            // The first read tells whether the base answers.
            tryCompare(estado, "text", "Base conectada");
            compare(estado.color, Tema.verde);
            compare(estado.x, volver.x + volver.width + Tema.espacio3);
            capturar("herramientas");
            // A failed read without a reason the reader could tell.
            Sesion.tablero.setBaseConectada(false, "");
            compare(estado.text, "Sin conexión a la base");
            compare(estado.color, Tema.rojo);
            // One it could tell is said in its words, whole on hover when the
            // bar cuts it.
            const ocupada = "La tabla está ocupada por otro trabajo y no se pudo esperar más. "
                + "Inténtalo de nuevo en un momento";
            Sesion.tablero.setBaseConectada(false, ocupada);
            compare(estado.text, ocupada);
            compare(estado.color, Tema.rojo);
            verify(estado.x + estado.width <= findChild(h, "maximizarTablero").x);
            Revision.enteroOAlPasar(caso, estado, estado, findChild(h, "estadoBaseTableroEntero"), ocupada);
            mouseMove(lienzo, 0, lienzo.height - 1);
            capturar("herramientas_tabla_ocupada");
        }

        function test_carpetaOtra() {
            entrar();
            const h = createTemporaryObject(fabrica, lienzo);
            Sesion.abrirCarpetaTablero("otra:2");
            verify(h.conCarpeta);
            compare(h.tablero, null);
            compare(h.origen, Sesion.otra);
            verify(findChild(h, "volverACarpetas").visible);
            verify(findChild(h, "maximizarTablero").visible);
            tryCompare(findChild(h, "estadoBaseTablero"), "text", "Base conectada");
        }

        function test_sinCarpeta() {
            entrar();
            const h = createTemporaryObject(fabrica, lienzo);
            verify(!h.conCarpeta);
            compare(h.origen, null);
            verify(!findChild(h, "volverACarpetas").visible);
            verify(!findChild(h, "maximizarTablero").visible);
            verify(!findChild(h, "estadoBaseTablero").visible);
        }

        function test_volverCierraLaCarpeta() {
            entrar();
            const h = createTemporaryObject(fabrica, lienzo);
            const senal = createTemporaryObject(espia, caso, { target: h });
            Sesion.abrirCarpetaTablero("actual");
            mouseClick(findChild(h, "volverACarpetas"));
            compare(Sesion.carpetaTablero, "");
            compare(Sesion.tablero, null);
            verify(!findChild(h, "volverACarpetas").visible);
            verify(!findChild(h, "estadoBaseTablero").visible);
            compare(senal.count, 0);
        }

        function test_maximizarSoloAvisa() {
            entrar();
            const h = createTemporaryObject(fabrica, lienzo);
            const senal = createTemporaryObject(espia, caso, { target: h });
            Sesion.abrirCarpetaTablero("actual");
            mouseClick(findChild(h, "maximizarTablero"));
            compare(senal.count, 1);
            compare(Sesion.carpetaTablero, "actual");
        }

        // Runs last (the functions run in name order): it leaves the session
        // without its company connection.
        function test_zzSinEmpresa() {
            Sesion.cerrarCarpetaTablero();
            if (Sesion.empresaConfigurada)
                Sesion.desconectarEmpresa();
            verify(!Sesion.empresaConfigurada);
            const suelto = entorno.modeloSuelto;
            const h = createTemporaryObject(fabrica, lienzo, { tablero: suelto });
            suelto.setBaseConectada(false, "");
            const estado = findChild(h, "estadoBaseTablero");
            verify(estado.visible);
            compare(estado.x, 0);
            compare(estado.text, "Conéctate a la empresa en Ajustes");
            compare(estado.color, Tema.rojo);
            verify(!findChild(h, "volverACarpetas").visible);
        }
    }
}
