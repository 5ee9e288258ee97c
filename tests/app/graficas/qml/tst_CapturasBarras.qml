import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision
import "registrosBarras.js" as RB

// The bar charts as a viewer page shows them, each on a card, in the four
// themes; pictures only when ULMAVERA_CAPTURAS names a folder.
Item {
    id: raiz
    width: 1400
    height: 1780

    readonly property var muestras: [
        { titulo: "Piezas por estación", vista: Object.assign({}, RB.cincoPorDos, { aviso: "Se muestran 5 de 72 categorías." }), ancho: 640, alto: 360 },
        { titulo: "", vista: RB.unaSerie(["Corte", "Doblez", "Pintura", "Vacío", "Negativo"], [61, 40, 3.5, 0, -4]), ancho: 640, alto: 360 },
        { titulo: "Fugas por prueba", vista: RB.unaSerie(["PRUEBAS-FUGA", "Corte láser fino", "TERMOFORMADORAAUTOMATICA", "", "Ensamble final", "Empaque"], [12, 7, 9, 4, 11, 2]), ancho: 640, alto: 300 },
        { titulo: "Siete series", vista: RB.conSeries(["Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"]), ancho: 640, alto: 300 },
        { titulo: "Merma", vista: { tipo: "barras", categorias: [], series: [{ nombre: "Merma", valores: [] }] }, ancho: 320, alto: 160 },
        { titulo: "", vista: RB.conSeries(["Piezas buenas del turno matutino", "Piezas malas del turno matutino", "Retrabajo del turno"]), ancho: 420, alto: 300 },
        { titulo: "Ventas por mes", vista: { tipo: "barras", orientacion: "horizontal", categorias: ["Enero", "Febrero", "Marzo", "Abril", "Línea de ensamble final de tableros de la planta norte"],
                                             series: [{ nombre: "Ventas", valores: [2430000, 1250.5, 0, null, 812000], textos: ["2,430,000.00", "1,250.50", "0.00", "", "812,000.00"] }],
                                             aviso: "Se muestran 5 de 12 categorías." }, ancho: 640, alto: 300 },
        { titulo: "Piezas por estación", vista: Object.assign({}, RB.horizontal(20, 2), { series: [{ nombre: "Buenas", valores: RB.horizontal(20, 1).series[0].valores }, { nombre: "Malas", valores: [3, -2, null, 0, 5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15] }] }), ancho: 640, alto: 360 },
        { titulo: "", vista: RB.horizontal(4, 3), ancho: 420, alto: 200 }
    ]

    Rectangle {
        id: pagina
        anchors.fill: parent
        color: Tema.fondo

        Flow {
            x: Tema.rejilla * 5
            y: Tema.rejilla * 5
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
        name: "CapturasBarras"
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
            Revision.revisar(caso, revision, Tema, pagina, "barras", fila.tema);
        }
    }
}
