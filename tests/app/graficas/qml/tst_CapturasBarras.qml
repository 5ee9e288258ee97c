import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registrosBarras.js" as RB

// The bar charts as a viewer page shows them, each on a card, in the four
// themes; pictures only when ULMAVERA_CAPTURAS names a folder.
Item {
    id: raiz
    width: 1400
    height: 1020

    readonly property var muestras: [
        { titulo: "Piezas por estación", vista: Object.assign({}, RB.cincoPorDos, { aviso: "Se muestran 5 de 72 categorías." }), ancho: 640, alto: 360 },
        { titulo: "", vista: RB.unaSerie(["Corte", "Doblez", "Pintura", "Vacío", "Negativo"], [61, 40, 3.5, 0, -4]), ancho: 640, alto: 360 },
        { titulo: "Fugas por prueba", vista: RB.unaSerie(["PRUEBAS-FUGA", "Corte láser fino", "TERMOFORMADORAAUTOMATICA", "", "Ensamble final", "Empaque"], [12, 7, 9, 4, 11, 2]), ancho: 640, alto: 300 },
        { titulo: "Siete series", vista: RB.conSeries(["Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"]), ancho: 640, alto: 300 },
        { titulo: "Merma", vista: { tipo: "barras", categorias: [], series: [{ nombre: "Merma", valores: [] }] }, ancho: 320, alto: 160 },
        { titulo: "", vista: RB.conSeries(["Piezas buenas del turno matutino", "Piezas malas del turno matutino", "Retrabajo del turno"]), ancho: 420, alto: 300 }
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

        function test_capturas() {
            if (entorno.capturas === "")
                skip("Sin ULMAVERA_CAPTURAS no se guardan imágenes");
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                waitForRendering(pagina);
                grabImage(pagina).save(entorno.capturas + "/barras_" + tema + ".png");
            }
            Tema.nombre = "negro";
        }
    }
}
