import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: lienzo
    width: 800
    height: 600

    Component {
        id: fabrica
        QueHacerPanel {
            width: 600
        }
    }

    TestCase {
        id: caso
        name: "QueHacerPanel"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        // The lines shown, top to bottom, each as [text, colour name].
        function lineas(panel) {
            const columna = findChild(panel, "queHacerTitulo").parent;
            const vistas = [];
            for (let i = 0; i < columna.children.length; ++i) {
                const hijo = columna.children[i];
                if (hijo.visible && hijo.text !== undefined)
                    vistas.push(hijo);
            }
            vistas.sort((a, b) => a.y - b.y);
            const nombres = ["textoFuerte", "ambar", "verde", "rojo"];
            return vistas.map(t => [t.text, nombres.find(n => Qt.colorEqual(Tema[n], t.color)) || "?"]);
        }

        function test_lineas_data() {
            const titulo = ["¿Qué hay que hacer ahora?", "textoFuerte"];
            return [
                { tag: "todo en orden", props: { baseConectada: true, sinDatos: false, acciones: [] },
                  lineas: [titulo, ["Todo en orden", "verde"]] },
                { tag: "sin conexión con dos acciones",
                  props: { baseConectada: false, sinDatos: false, acciones: ["Revisar la prensa", "Llamar a calidad"] },
                  lineas: [titulo, ["Sin datos: no hay conexión a la base", "ambar"], ["Revisar la prensa", "rojo"],
                           ["Llamar a calidad", "rojo"]] },
                { tag: "sin datos", props: { baseConectada: true, sinDatos: true, acciones: [] },
                  lineas: [titulo, ["Sin datos", "ambar"]] },
                { tag: "sin conexión y sin datos", props: { baseConectada: false, sinDatos: true, acciones: [] },
                  lineas: [titulo, ["Sin datos: no hay conexión a la base", "ambar"]] },
                { tag: "sin datos con una acción", props: { baseConectada: true, sinDatos: true, acciones: ["Uno"] },
                  lineas: [titulo, ["Sin datos", "ambar"], ["Uno", "rojo"]] },
                { tag: "acciones en su orden", props: { baseConectada: true, sinDatos: false, acciones: ["B", "A", "C"] },
                  lineas: [titulo, ["B", "rojo"], ["A", "rojo"], ["C", "rojo"]] },
                { tag: "sin modelo", props: { baseConectada: false, sinDatos: false, acciones: [] },
                  lineas: [titulo, ["Sin datos: no hay conexión a la base", "ambar"]] }
            ];
        }
        function test_lineas(fila) {
            const panel = createTemporaryObject(fabrica, lienzo, fila.props);
            compare(lineas(panel), fila.lineas);
        }

        function test_siguenAlModelo() {
            const panel = createTemporaryObject(fabrica, lienzo);
            compare(lineas(panel).length, 2);
            panel.acciones = ["Cambiar de rollo"];
            compare(lineas(panel)[1][0], "Cambiar de rollo");
            panel.baseConectada = false;
            compare(lineas(panel)[1][0], "Sin datos: no hay conexión a la base");
        }

        function test_altoNatural() {
            const panel = createTemporaryObject(fabrica, lienzo, { acciones: ["Una", "Dos"] });
            const columna = findChild(panel, "queHacerTitulo").parent;
            compare(panel.implicitHeight, columna.implicitHeight + 24);
            compare(columna.y, Tema.espacio3);
        }

        function test_lineasQueNoCabenSeCortan() {
            const muchas = [];
            for (let i = 0; i < 12; ++i)
                muchas.push("Acción número " + (i + 1) + " que la línea debe atender");
            const panel = createTemporaryObject(fabrica, lienzo, { acciones: muchas, height: 90 });
            verify(panel.clip);
            verify(panel.implicitHeight > panel.height);
            compare(panel.height, 90);
        }

        function test_accionLargaSeParte() {
            const larga = "Revisar la alimentación de la prensa dos porque lleva varios minutos sin piezas buenas y "
                + "avisar al supervisor del turno si no vuelve a producir";
            const panel = createTemporaryObject(fabrica, lienzo, { acciones: [larga], width: 300 });
            const accion = findChild(panel, "queHacerAccion_0");
            verify(accion.lineCount > 1);
            compare(accion.textFormat, Text.PlainText);
            verify(accion.width <= 300 - 2 * Tema.espacio3);
        }
    }
}
