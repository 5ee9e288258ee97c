import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision
import "registros.js" as Registros
import "procesos.js" as Procesos

// Gauges, inventories and process boxes as a viewer page shows them, each on a
// card, in the four themes; pictures only when ULMAVERA_CAPTURAS names a folder.
Item {
    id: raiz
    width: 1280
    height: 2100

    readonly property var muestras: [
        { titulo: "OEE de la línea", vista: Registros.medidor, ancho: 320, alto: 240 },
        { titulo: "Piezas por hora", vista: { tipo: "medidor", valor: 1320, meta: 1500, minimo: 0, maximo: 1500, texto: "1320", unidad: "pzas/h" }, ancho: 320, alto: 240 },
        { titulo: "", vista: { tipo: "medidor", valor: 130, meta: 120, minimo: 0, maximo: 100, texto: "130.0", unidad: "%" }, ancho: 240, alto: 200 },
        { titulo: "Rango al revés", vista: { tipo: "medidor", valor: 3, meta: 4, minimo: 10, maximo: 0, texto: "3" }, ancho: 240, alto: 200 },
        { titulo: "Disponibilidad", vista: { tipo: "medidor", valor: 0.5, meta: 0.8, minimo: 0, maximo: 1, texto: "0.500000000000000", unidad: "fracción" }, ancho: 560, alto: 440 },
        { titulo: "Prensa", vista: Procesos.cuelloConOee, ancho: 488, alto: 648 },
        { titulo: "", vista: { tipo: "inventario", piezas: 15, maximo: 30, lleno: false, aviso: "", simbolo: "triangulo", tarjetas: 6 }, ancho: 180, alto: 300 },
        { titulo: "", vista: { tipo: "inventario", piezas: 35, maximo: 30, lleno: true, aviso: "", simbolo: "triangulo", tarjetas: null }, ancho: 180, alto: 300 },
        { titulo: "", vista: Registros.inventario, ancho: 180, alto: 300 },
        { titulo: "", vista: { tipo: "inventario", piezas: 12345678, maximo: 2500, lleno: false, aviso: "", simbolo: "supermercado", tarjetas: 4 }, ancho: 180, alto: 300 },
        { titulo: "", vista: { tipo: "inventario", piezas: null, maximo: 30, lleno: false, aviso: "Revisa el inventario inicial", simbolo: "triangulo", tarjetas: 4 }, ancho: 180, alto: 300 },
        { titulo: "", vista: { tipo: "inventario", piezas: 1, maximo: null, lleno: false, aviso: "", simbolo: "triangulo", tarjetas: null }, ancho: 100, alto: 300 },
        { titulo: "Corte láser", vista: Procesos.marchando, ancho: 248, alto: 328 },
        { titulo: "", vista: Procesos.cuelloConOee, ancho: 248, alto: 328 },
        { titulo: "Soldadura", vista: Procesos.cuelloConOee, ancho: 248, alto: 348 },
        { titulo: "", vista: Procesos.parado, ancho: 248, alto: 208 },
        { titulo: "Ensamble final de la línea dos con nombre largo", vista: Procesos.sinCatalogo, ancho: 248, alto: 278 },
        { titulo: "Pintura", vista: Object.assign({}, Procesos.marchando, { estadoNombre: Procesos.nombreLargo(10), estadoClase: "perdida", senal: "ESPERA" }), ancho: 248, alto: 433 }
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
        name: "CapturasMedidorVsm"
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
            // A theme change animates some colours: let them arrive.
            Tema.nombre = fila.tema;
            wait(300);
            Revision.revisar(caso, revision, Tema, pagina, "medidor_vsm", fila.tema);
        }
    }
}
