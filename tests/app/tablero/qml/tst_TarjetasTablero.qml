import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The cards of a shift folder: the square of cards at each width, the sign of
// a shift that is not running, what the captain's dialog is handed and the
// empty board.
Rectangle {
    id: lienzo
    width: 1300
    height: 1100
    color: Tema.fondo

    Component {
        id: fabrica
        TarjetasTablero {}
    }

    TestCase {
        id: caso
        name: "TarjetasTablero"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Sesion.cerrarCarpetaTablero();
            Tema.nombre = "negro";
        }

        function capturar(pantalla, nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, pantalla, nombre, tema);
            Tema.nombre = "negro";
        }

        function crear(ancho, alto) {
            const t = createTemporaryObject(fabrica, lienzo, { width: ancho, height: alto });
            verify(t);
            return t;
        }

        function test_columnas_data() {
            return [
                { tag: "1200 px: tres", ancho: 1200, columnas: 3 },
                { tag: "1199 px: dos", ancho: 1199, columnas: 2 },
                { tag: "angosta: dos", ancho: 700, columnas: 2 },
                { tag: "ancha: tres", ancho: 1300, columnas: 3 }
            ];
        }
        function test_columnas(d) {
            const t = crear(d.ancho, 1000);
            const area = findChild(t, "areaTarjetas");
            const vista = findChild(t, "vistaTarjetas");
            compare(area.width, d.ancho);
            compare(area.columns, d.columnas);
            compare(area.rows, d.columnas);
            compare(findChild(t, "cuadriculaTarjetas").columns, d.columnas);
            compare(vista.width, d.ancho - 16);
            fuzzyCompare(area.cellWidth, (vista.width - 8 * (d.columnas - 1)) / d.columnas, 0.001);
        }

        // A viewport of 600 px with three rows would give cards under 300 px:
        // they keep 300 and the grid scrolls. A taller one divides its height.
        function test_altoDeTarjetas_data() {
            return [
                { tag: "600 px", vista: 600, alto: 300 },
                { tag: "1000 px", vista: 1000, alto: (1000 - 16) / 3 },
                { tag: "400 px", vista: 400, alto: 300 }
            ];
        }
        function test_altoDeTarjetas(d) {
            const t = crear(1200, 1000);
            const panel = findChild(t, "queHacerPanel");
            t.height = d.vista + 16 + 8 + panel.height;
            const area = findChild(t, "areaTarjetas");
            compare(findChild(t, "vistaTarjetas").height, d.vista);
            fuzzyCompare(area.cellHeight, d.alto, 0.001);
        }

        // The panel takes what its lines need, never more than max(90, 40 %).
        function test_altoDelPanel_data() {
            return [
                { tag: "1000 px", alto: 1000, tope: 400 },
                { tag: "200 px", alto: 200, tope: 90 }
            ];
        }
        function test_altoDelPanel(d) {
            const t = crear(1200, d.alto);
            const panel = findChild(t, "queHacerPanel");
            compare(panel.height, Math.min(panel.implicitHeight, d.tope));
            verify(panel.height <= d.tope);
        }

        function test_numeroLinea_data() {
            return [
                { tag: "Línea 3", nombre: "Línea 3", numero: 3 },
                { tag: "Línea 12", nombre: "Línea 12", numero: 12 },
                { tag: "Línea 140", nombre: "Línea 140", numero: 140 },
                { tag: "sin número", nombre: "Línea ", numero: 0 },
                { tag: "con letras", nombre: "Línea 12b", numero: 0 },
                { tag: "con miles", nombre: "Línea 1,000", numero: 0 }
            ];
        }
        function test_numeroLinea(d) {
            compare(crear(1200, 800).numeroLinea(d.nombre), d.numero);
        }

        function test_textosDelDialogo() {
            const t = crear(1200, 800);
            compare(t.textoReasignar("Línea 1", "Corte", "Omar Ibáñez"), "Línea 1 \u00b7 Corte \u2014 ahora: Omar Ibáñez");
            compare(t.textoReasignar("Línea 1", "Corte", ""), "Línea 1 \u00b7 Corte \u2014 ahora: ");
            compare(t.textoSolicitud("Eje", 40, "Línea 3"), "Eje \u00b7 40 piezas \u00b7 Línea 3");
        }

        // Without a board model: no sign, no captain, the panel says there is no base.
        function test_sinModelo() {
            const t = crear(1200, 800);
            compare(Sesion.tablero, null);
            const letrero = findChild(t, "letreroFueraDeTurno");
            verify(!letrero.visible);
            compare(letrero.height, 0);
            compare(findChild(t, "areaTarjetas").y, 0);
            const vacio = findChild(t, "tarjetasVacias");
            verify(vacio.visible);
            compare(vacio.text, "No hay asignaciones activas");
            verify(!t.conCapitan);
            verify(findChild(t, "queHacerSinConexion").visible);
        }

        // A folder whose shift is not running shows the sign and turns the
        // captain off; the running shift takes the sign away and gives the
        // 38 px back to the grid.
        function test_fueraDeTurno() {
            verify(entorno.entrar(), entorno.error);
            const t = crear(1200, 900);
            Sesion.abrirCarpetaTablero("turno:Vespertino");
            verify(Sesion.tablero !== null);
            // The model learns it with its first read.
            tryVerify(() => !Sesion.tablero.turnoEnCurso, 20000);
            const letrero = findChild(t, "letreroFueraDeTurno");
            tryVerify(() => letrero.visible);
            compare(letrero.height, 30);
            compare(findChild(t, "textoFueraDeTurno").text, "Turno Vespertino \u00b7 no está en curso");
            compare(findChild(t, "areaTarjetas").y, 38);
            verify(!t.conCapitan);
            capturar(t, "tarjetas_fuera_de_turno");

            Sesion.abrirCarpetaTablero("actual");
            tryVerify(() => Sesion.tablero.turnoEnCurso, 20000);
            verify(!letrero.visible);
            compare(letrero.height, 0);
            compare(findChild(t, "areaTarjetas").y, 0);
            // The administrator works the board as a captain once it runs.
            verify(Sesion.capitan !== null);
            verify(t.conCapitan);
            // The plan in production assigns nobody: the plant has its tables
            // but no assignment, which is not the same as no data.
            verify(!Sesion.tablero.sinDatos);
            const vacio = findChild(t, "tarjetasVacias");
            verify(vacio.visible);
            compare(vacio.text, "No hay asignaciones activas");
        }
    }
}
