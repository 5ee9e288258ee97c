import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision
import "registros.js" as Registros
import "registrosTabla.js" as RegistrosTabla
import "registrosGaleria.js" as RegistrosGaleria

// The table view and the option gallery as a viewer page shows them, each on
// a card, in the four themes; pictures only when ULMAVERA_CAPTURAS names a
// folder.
Item {
    id: raiz
    width: 1240
    height: 1280

    readonly property var muestras: [
        { titulo: "Producción", vista: Registros.tabla, ancho: 600, alto: 170 },
        { titulo: "Angosta", vista: Object.assign({}, RegistrosTabla.larga(400, 6), { aviso: "Se muestran 400 de 12000 renglones." }), ancho: 380, alto: 250 },
        { titulo: "Vacía", vista: { tipo: "tabla", columnas: ["estacion", "buenas"], titulos: ["Estación", "Buenas"], formatos: ["", "numero"], renglones: [] }, ancho: 360, alto: 140 },
        { titulo: "Falta", vista: { tipo: "tabla", falta: "Falta conectar una tabla" }, ancho: 300, alto: 140 },
        { titulo: "Presupuesto", vista: RegistrosGaleria.presupuesto, ancho: 1180, alto: 380 },
        { titulo: "Angosta", vista: RegistrosGaleria.presupuesto, ancho: 380, alto: 300 },
        { titulo: "Sin opciones", vista: { tipo: "galeria", grupos: [], sinElegir: [], unidad: "$" }, ancho: 300, alto: 140 }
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
                        anchors.margins: Tema.rejilla * 3
                        vista: tarjetaPagina.muestra.vista
                        titulo: tarjetaPagina.muestra.titulo
                    }
                }
            }
        }
    }

    TestCase {
        id: caso
        name: "CapturasTablaGaleria"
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
            Revision.revisar(caso, revision, Tema, pagina, "tabla_galeria", fila.tema);
        }
    }
}
