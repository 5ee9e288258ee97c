import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "registrosVsm.js" as RegistrosVsm
import "../../../apoyo/revision.js" as Revision

// A value-stream page as the viewer lays it out (symbols straight on the page,
// arrows under them), a sheet of the symbols' odd cases and the largest
// timeline a page gives, in the four themes: texts fit, do not overlap and
// read well (pictures kept when ULMAVERA_CAPTURAS names a folder).
Item {
    id: raiz
    width: 1400
    height: 1100

    Rectangle {
        id: pagina
        anchors.fill: parent
        color: Tema.fondo

        // Information first, so the symbols are drawn over them.
        VsmFlechaInfo {
            anchors.fill: parent
            x1: 400; y1: 120; x2: 560; y2: 120
            electronica: true
        }
        VsmFlechaInfo {
            anchors.fill: parent
            x1: 840; y1: 120; x2: 1000; y2: 120
        }
        VsmFlechaInfo {
            anchors.fill: parent
            x1: 700; y1: 205; x2: 560; y2: 380
            electronica: true
        }
        VsmFlechaInfo {
            anchors.fill: parent
            x1: 720; y1: 205; x2: 900; y2: 380
        }

        GraficaTablero {
            x: 140; y: 20; width: 260; height: 220
            vista: RegistrosVsm.proveedor
        }
        GraficaTablero {
            x: 560; y: 40; width: 280; height: 165
            vista: RegistrosVsm.control
        }
        GraficaTablero {
            x: 1000; y: 20; width: 260; height: 220
            vista: RegistrosVsm.cliente
        }

        // A line of symbols joined by flow arrows.
        Repeater {
            model: [{ x: 40, titulo: "Corte" }, { x: 440, titulo: "Doblez" }, { x: 840, titulo: "Pintura" }]
            Rectangle {
                required property var modelData
                x: modelData.x; y: 400; width: 200; height: 180
                color: Tema.panel
                border.width: Tema.bordeFuerte
                border.color: Tema.texto
                Text {
                    anchors.centerIn: parent
                    text: parent.modelData.titulo
                    textFormat: Text.PlainText
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTitulo3
                }
            }
        }
        VsmFlechaEmpuje {
            x: 240; y: 446; width: 200; height: 88
        }
        VsmFlechaRetiro {
            x: 640 + (200 - 88) / 2; y: 446; width: 88; height: 88
        }
        VsmFlechaEmpuje {
            x: 1040; y: 466; width: 120; height: 48
        }
        GraficaTablero {
            x: 1160; y: 410; width: 200; height: 160
            vista: RegistrosVsm.transporte
        }
        // The smallest boxes a page can give: a head in 40 × 48, a 12.5 square.
        VsmFlechaEmpuje {
            x: 40; y: 610; width: 40; height: 48
        }
        VsmFlechaRetiro {
            x: 100; y: 620; width: 12.5; height: 12.5
        }
        VsmFlechaEmpuje {
            x: 140; y: 630; width: 200; height: 10
        }

        GraficaTablero {
            x: 40; y: 700; width: 1320; height: 240
            vista: RegistrosVsm.linea
        }
    }

    // The odd cases: messages, markup, tiny and large areas.
    Rectangle {
        id: hoja
        visible: false
        anchors.fill: parent
        color: Tema.fondo

        Flow {
            x: Tema.rejilla * 5
            y: Tema.rejilla * 5
            width: parent.width - 2 * x
            spacing: Tema.rejilla * 4

            Repeater {
                model: [
                    { vista: { tipo: "fabrica", rol: "cliente", nombre: "Cliente", demanda: null }, titulo: "", w: 220, h: 220 },
                    { vista: { tipo: "fabrica", rol: "cliente", nombre: "Distribuidora del Pacífico Norte y Sur", demanda: 1234.56, unidad: "pzas/día" }, titulo: "", w: 352, h: 352 },
                    { vista: { tipo: "control", nombre: "Planeación y control de la producción de la planta norte con el sistema de pedidos y su programa semanal" }, titulo: "", w: 260, h: 160 },
                    { vista: { tipo: "transporte", frecuencia: "Una vez cada turno de la mañana y otra por la tarde" }, titulo: "", w: 200, h: 160 },
                    { vista: { tipo: "transporte", frecuencia: "" }, titulo: "", w: 400, h: 160 },
                    { vista: { tipo: "control", nombre: Registros.marcado }, titulo: "", w: 260, h: 160 },
                    { vista: { tipo: "transporte", frecuencia: "Diario" }, titulo: "", w: 100, h: 300 }
                ]
                Rectangle {
                    id: celda
                    required property var modelData
                    width: celda.modelData.w
                    height: celda.modelData.h
                    color: Tema.panel
                    radius: Tema.radio
                    border.width: Tema.borde
                    border.color: Tema.bordeSuave
                    clip: true

                    GraficaTablero {
                        anchors.fill: parent
                        vista: celda.modelData.vista
                        titulo: celda.modelData.titulo
                    }
                }
            }

            // The drawings' own messages, as a page would show them bare.
            VsmFabrica {
                width: 220; height: 160
                vista: { "tipo": "fabrica", "error": "Esa conexión formaría un círculo sin fin.", "falta": "Falta algo" }
            }
            VsmLineaTiempo {
                width: 400; height: 160
                vista: { "tipo": "lineaTiempo", "falta": "Falta la demanda" }
            }
            VsmLineaTiempo {
                width: 400; height: 240
                vista: { "tipo": "lineaTiempo", "tramos": [
                    { "clase": "espera", "titulo": "Materia prima", "valor": 0.25, "unidad": "h" },
                    { "clase": "proceso", "titulo": "Corte con láser de fibra", "valor": 59.96, "unidad": "s" },
                    { "clase": "proceso", "titulo": "Doblez", "valor": -1.25, "unidad": "s" }
                ], "totalEspera": 0.25, "totalProceso": 383 }
            }
            VsmLineaTiempo {
                width: 1360; height: 120
                vista: RegistrosVsm.linea
            }
        }
    }

    TestCase {
        id: caso
        name: "CapturasVsm"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function cleanup() {
            Tema.nombre = "negro";
            pagina.visible = true;
            hoja.visible = false;
        }

        function test_pantalla_data() {
            const filas = [];
            for (const que of ["vsm", "vsm_casos", "vsm_linea1920"]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: que + " " + fila.tema, que: que, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            pagina.visible = fila.que === "vsm";
            hoja.visible = fila.que === "vsm_casos";
            // Wider than the test window: in a window of its own.
            const item = fila.que === "vsm" ? pagina : fila.que === "vsm_casos" ? hoja
                       : createTemporaryObject(grande, raiz).contentItem;
            Revision.revisar(caso, revision, Tema, item, fila.que, fila.tema);
        }
    }

    Component {
        id: grande
        Window {
            width: 1920
            height: 384
            visible: true
            color: Tema.fondo
            VsmLineaTiempo {
                anchors.fill: parent
                vista: RegistrosVsm.linea
            }
        }
    }
}
