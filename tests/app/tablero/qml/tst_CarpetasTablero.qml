import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The board's folders: what each card says, the keyboard way in, and the
// dimmed list that opens nothing while the base cannot be read.
Rectangle {
    id: lienzo
    width: 1100
    height: 420
    color: Tema.fondo

    Component {
        id: fabrica
        CarpetasTablero {
            anchors.fill: parent
        }
    }
    Component {
        id: vista
        TableroView {
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso
        name: "CarpetasTablero"
        when: windowShown

        function initTestCase() {
            verify(entorno.entrar(), entorno.error);
        }
        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            entorno.cortarBase(false);
            Sesion.cerrarCarpetaTablero();
            Sesion.refrescarCarpetasTablero();
            Tema.nombre = "negro";
        }

        function capturar(pantalla, nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, pantalla, nombre, tema);
            Tema.nombre = "negro";
        }

        function test_tarjetas_data() {
            return [
                { tag: "actual", clave: "actual", nombre: "Turno actual", detalle: "Lo que corre ahora", fuera: false },
                { tag: "turno en curso", clave: "turno:Matutino", nombre: "Turno Matutino",
                  detalle: "Programa matutino", fuera: false },
                { tag: "turno que no corre", clave: "turno:Vespertino", nombre: "Turno Vespertino",
                  detalle: "Programa vespertino con un nombre largo que no cabe en la carpeta", fuera: true },
                { tag: "otra", clave: "otra:2", nombre: "Resumen", detalle: "Carpeta publicada", fuera: false }
            ];
        }
        function test_tarjetas(d) {
            const c = createTemporaryObject(fabrica, lienzo);
            verify(!c.sinConexion);
            compare(findChild(c, "ayudaCarpetas").text, "Elige una carpeta (doble clic)");
            const tarjeta = findChild(c, "carpeta_" + d.clave);
            verify(tarjeta, d.clave);
            compare(tarjeta.width, 250);
            compare(tarjeta.height, 110);
            compare(findChild(tarjeta, "nombreCarpeta").text, d.nombre);
            const detalle = findChild(tarjeta, "detalleCarpeta");
            compare(detalle.text, d.detalle);
            verify(detalle.visible);
            verify(detalle.x + detalle.width <= tarjeta.width - Tema.espacio3);
            compare(findChild(tarjeta, "fueraDeCurso").visible, d.fuera);
        }

        function test_ordenYCaptura() {
            const c = createTemporaryObject(fabrica, lienzo);
            const claves = Sesion.carpetasTablero.map(r => r.clave);
            compare(claves, ["actual", "turno:Matutino", "turno:Vespertino", "otra:2"]);
            verify(findChild(c, "carpeta_turno:Vespertino").children.length > 0);
            verify(findChild(findChild(c, "carpeta_turno:Vespertino"), "detalleCarpeta").truncated);
            capturar(lienzo, "carpetas_tablero");
        }

        // Tab moves the ring from card to card; Space opens the focused one.
        function test_teclado() {
            const c = createTemporaryObject(fabrica, lienzo);
            const actual = findChild(c, "carpeta_actual");
            mouseClick(actual);
            verify(actual.activeFocus);
            verify(findChild(actual, "aroCarpeta").visible);
            compare(Sesion.carpetaTablero, "");
            keyClick(Qt.Key_Tab);
            const matutino = findChild(c, "carpeta_turno:Matutino");
            verify(matutino.activeFocus);
            verify(findChild(matutino, "aroCarpeta").visible);
            verify(!findChild(actual, "aroCarpeta").visible);
            keyClick(Qt.Key_Space);
            compare(Sesion.carpetaTablero, "turno:Matutino");
        }

        function test_dobleClicAbre() {
            const v = createTemporaryObject(vista, lienzo);
            verify(findChild(v, "carpetasTablero"));
            mouseDoubleClickSequence(findChild(v, "carpeta_actual"));
            compare(Sesion.carpetaTablero, "actual");
            tryVerify(() => findChild(v, "tarjetasTablero") !== null);
            Sesion.cerrarCarpetaTablero();
            tryVerify(() => findChild(v, "carpetasTablero") !== null);
            Sesion.abrirCarpetaTablero("otra:2");
            tryVerify(() => findChild(v, "tarjetasOtra") !== null);
        }

        // The list comes from the local copy: dimmed, closed to the hand, with
        // the amber notice; the base back clears it.
        function test_sinConexion() {
            const c = createTemporaryObject(fabrica, lienzo);
            verify(entorno.cortarBase(true));
            Sesion.refrescarCarpetasTablero();
            tryVerify(() => c.sinConexion);
            const ayuda = findChild(c, "ayudaCarpetas");
            verify(ayuda.text.includes(" \u00b7 última copia de las "), ayuda.text);
            compare(ayuda.color, Tema.ambar);
            const flujo = findChild(c, "flujoCarpetas");
            fuzzyCompare(flujo.opacity, 0.45, 0.001);
            verify(!flujo.enabled);
            const actual = findChild(c, "carpeta_actual");
            mouseDoubleClickSequence(actual);
            compare(Sesion.carpetaTablero, "");
            verify(!actual.activeFocus);
            capturar(lienzo, "carpetas_sin_conexion");

            verify(entorno.cortarBase(false));
            Sesion.refrescarCarpetasTablero();
            tryVerify(() => !c.sinConexion);
            compare(flujo.opacity, 1);
            verify(flujo.enabled);
        }
    }
}
