import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision
import "registros.js" as Registros

// The drawings as a viewer page shows them, each on a card, in the four
// themes; pictures only when ULMAVERA_CAPTURAS names a folder.
Item {
    id: raiz
    width: 1240
    height: 960

    readonly property var muestras: [
        { titulo: "Piezas buenas", vista: Registros.tarjeta, ancho: 300, alto: 170 },
        { titulo: "OEE de la línea", vista: Registros.tarjetaPorcentaje, ancho: 300, alto: 170 },
        { titulo: "Costo acumulado", vista: { tipo: "tarjeta", valor: 1, texto: "123,456,789,012.00", unidad: "MXN" }, ancho: 200, alto: 170 },
        { titulo: "Sin número", vista: { tipo: "tarjeta", texto: "", unidad: "pzas/h" }, ancho: 300, alto: 170 },
        { titulo: "Ventas", vista: { tipo: "tarjeta", valor: 2430000, texto: "2,430,000.00", unidad: "MXN" }, ancho: 480, alto: 280 },
        { titulo: "", vista: Registros.texto, ancho: 360, alto: 120 },
        { titulo: "", vista: { tipo: "texto", texto: Registros.marcado + "\n" + "Una nota larga que no cabe en el bloque y se corta al final. ".repeat(3) }, ancho: 360, alto: 120 },
        { titulo: "Kanban", vista: Registros.kanban, ancho: 320, alto: 140 },
        { titulo: "Barras", vista: { tipo: "barras", falta: "Elige una opción" }, ancho: 320, alto: 140 },
        { titulo: "Barras", vista: { tipo: "barras", error: "Estas columnas vienen de bloques distintos. Primero únelas, por ejemplo con Combinar." }, ancho: 320, alto: 160 },
        { titulo: "Texto", vista: { tipo: "texto", error: "Falta un dato de un bloque anterior." }, ancho: 320, alto: 100 },
        { titulo: "Tarjeta", vista: { tipo: "tarjeta", falta: "Falta conectar un valor" }, ancho: 240, alto: 140 }
    ]

    Rectangle {
        id: pagina
        anchors.fill: parent
        color: Tema.fondo

        LetreroPractica {
            objectName: "letreroCaptura"
            x: Tema.rejilla * 5
            y: Tema.rejilla * 4
        }

        Flow {
            x: Tema.rejilla * 5
            y: Tema.rejilla * 16
            width: parent.width - 2 * x
            spacing: Tema.rejilla * 4

            Repeater {
                model: raiz.muestras.length
                delegate: Rectangle {
                    id: tarjetaPagina
                    required property int index
                    readonly property var muestra: raiz.muestras[index]
                    width: muestra.ancho
                    height: muestra.alto
                    radius: Tema.radio
                    color: Tema.panel
                    border.width: Tema.borde
                    border.color: Tema.bordeSuave
                    clip: true

                    GraficaTablero {
                        anchors.fill: parent
                        anchors.margins: Tema.rejilla
                        vista: tarjetaPagina.muestra.vista
                        titulo: tarjetaPagina.muestra.titulo
                    }
                }
            }
        }
    }

    TestCase {
        id: caso
        name: "CapturasGraficas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            Revision.revisar(caso, revision, Tema, pagina, "graficas", fila.tema);
        }
    }
}
