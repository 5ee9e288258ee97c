import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

Rectangle {
    id: lienzo
    width: 300
    height: 400
    color: Tema.panel

    Component {
        id: fabrica
        TableroOpciones {
            width: 220
            tablero: Sesion.tablero
        }
    }

    TestCase {
        id: caso
        name: "TableroOpciones"
        when: windowShown

        function initTestCase() {
            verify(entorno.entrar(), entorno.error);
        }
        // With ULMAVERA_CAPTURAS set, the screen as it stands in each theme.
        function capturar(nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, lienzo, nombre, tema);
            Tema.nombre = "negro";
        }

        function init() {
            failOnWarning(/.?/);
            Sesion.cerrarCarpetaTablero();
        }
        function cleanupTestCase() {
            Sesion.cerrarCarpetaTablero();
        }

        function test_sinCarpeta() {
            const o = createTemporaryObject(fabrica, lienzo);
            compare(o.tablero, null);
            compare(findChild(o, "ayudaTablero").text, "Elige una carpeta para ver sus tarjetas");
        }

        function test_carpetaDeTurno() {
            const o = createTemporaryObject(fabrica, lienzo);
            Sesion.abrirCarpetaTablero("actual");
            verify(o.tablero !== null);
            const ayuda = findChild(o, "ayudaTablero");
            compare(ayuda.text, "Paro después de 30 s · lo pondrá el Lienzo de bloques");
            Sesion.tablero.umbralParoS = 45;
            compare(ayuda.text, "Paro después de 45 s · lo pondrá el Lienzo de bloques");
            verify(ayuda.lineCount > 1);
            verify(ayuda.width <= 220);
            capturar("opciones");
        }

        function test_carpetaOtra() {
            const o = createTemporaryObject(fabrica, lienzo);
            Sesion.abrirCarpetaTablero("otra:2");
            compare(Sesion.carpetaTablero, "otra:2");
            compare(o.tablero, null);
            compare(findChild(o, "ayudaTablero").text,
                    "Carpeta «Otra»: muestra lo que se publicó con Mostrar en Tablero");
            Sesion.cerrarCarpetaTablero();
            compare(findChild(o, "ayudaTablero").text, "Elige una carpeta para ver sus tarjetas");
        }
    }
}
