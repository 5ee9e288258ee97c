import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The folders of Asignaciones over a stand-in canvas model: what each card
// says, the order of the flow, what a double click, a key or the tile asks
// for, and the whole screen dimmed and closed while the model is read-only.
Item {
    id: raiz
    // Room for the whole screen at 1920 × 1080; most cases draw it at 1180 × 640.
    width: 1920
    height: 1080

    Rectangle {
        id: marco
        width: 1180
        height: 640
        color: Tema.fondo
    }

    Component {
        id: fabricaModelo
        QtObject {
            property bool editable: true
            property bool sinDatos: false
            property var planeaciones: []
            property string avisoLista: ""
        }
    }
    Component {
        id: fabricaEstado
        EstadoLienzo {}
    }
    Component {
        id: fabrica
        CarpetasContenido {
            anchors.fill: parent
        }
    }
    SignalSpy {
        id: espiaAbrir
        signalName: "abrir"
    }
    SignalSpy {
        id: espiaNueva
        signalName: "pedirNueva"
    }

    TestCase {
        id: caso
        name: "CarpetasContenido"
        when: windowShown

        function buscar(item, nombre) {
            if (!item)
                return null;
            if (item.objectName === nombre)
                return item;
            const hijos = item.children || [];
            for (let i = 0; i < hijos.length; ++i) {
                const r = buscar(hijos[i], nombre);
                if (r)
                    return r;
            }
            return null;
        }
        function registro(id, nombre, tipo, turno, enProduccion, publicada) {
            return { id: id, nombre: nombre, tipo: tipo, turno: turno, enProduccion: enProduccion, publicada: publicada };
        }
        function pantalla(planes, cambios) {
            const modelo = createTemporaryObject(fabricaModelo, caso, Object.assign({ planeaciones: planes }, cambios || {}));
            const estado = createTemporaryObject(fabricaEstado, caso);
            const p = createTemporaryObject(fabrica, marco, { estado: estado, lienzo: modelo });
            verify(p);
            espiaAbrir.clear();
            espiaAbrir.target = p;
            espiaNueva.clear();
            espiaNueva.target = p;
            waitForRendering(p);
            return p;
        }
        // The names of the flow's shown items, in their order on screen.
        function orden(p) {
            const flujo = buscar(p, "flujoProgramaciones");
            const hijos = flujo.children;
            const nombres = [];
            for (let i = 0; i < hijos.length; ++i) {
                if (hijos[i].visible && hijos[i].objectName !== "")
                    nombres.push(hijos[i].objectName);
            }
            return nombres;
        }

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme or size.
        function cleanup() {
            Tema.nombre = "negro";
            marco.width = 1180;
            marco.height = 640;
        }

        function test_texto_de_tarjeta_data() {
            return [
                { tag: "otra publicada", r: registro(3, "Tablero de calidad", "otra", "", false, true),
                  detalle: "Otra (sin turno)", estado: "● Publicada" },
                { tag: "otra sin publicar aunque en producción", r: registro(3, "Análisis", "otra", "", true, false),
                  detalle: "Otra (sin turno)", estado: "" },
                { tag: "turno B en producción", r: registro(3, "Turno B normal", "turno", "B", true, false),
                  detalle: "Turno B", estado: "● En producción" },
                { tag: "turno publicado no cuenta", r: registro(3, "Turno B", "turno", "B", false, true),
                  detalle: "Turno B", estado: "" },
                { tag: "sin turno", r: registro(3, "Plan viejo", "turno", "", false, false),
                  detalle: "Sin turno", estado: "" },
                { tag: "nombre con marcas", r: registro(3, "<b>Plan</b> & más", "turno", "Noche", false, false),
                  detalle: "Turno Noche", estado: "" }
            ];
        }
        function test_texto_de_tarjeta(fila) {
            const p = pantalla([fila.r]);
            const tarjeta = buscar(p, "carpeta_3");
            verify(tarjeta);
            const nombre = buscar(tarjeta, "nombreTarjeta");
            compare(nombre.text, fila.r.nombre);
            compare(nombre.textFormat, Text.PlainText);
            compare(buscar(tarjeta, "detalleTarjeta").text, fila.detalle);
            const estado = buscar(tarjeta, "estadoTarjeta");
            compare(estado.visible, fila.estado !== "");
            if (fila.estado !== "") {
                compare(estado.text, fila.estado);
                compare(estado.color, Tema.verde);
            }
            compare(tarjeta.width, 200);
            compare(tarjeta.height, 160);
            compare(tarjeta.color, Tema.panel2);
            compare(tarjeta.Accessible.name, fila.r.nombre);
        }

        function test_orden_data() {
            return [
                { tag: "sin programaciones", planes: [], sinDatos: false,
                  orden: ["carpetaSolicitudes", "nuevaProgramacion"] },
                { tag: "sin datos", planes: [], sinDatos: true,
                  orden: ["carpetaSolicitudes", "carpetasSinDatos", "nuevaProgramacion"] },
                { tag: "dos programaciones", sinDatos: false,
                  planes: [registro(2, "A", "turno", "A", false, false), registro(5, "B", "otra", "", false, false)],
                  orden: ["carpetaSolicitudes", "carpeta_2", "carpeta_5", "nuevaProgramacion"] }
            ];
        }
        function test_orden(fila) {
            const p = pantalla(fila.planes, { sinDatos: fila.sinDatos });
            compare(orden(p), fila.orden);
            const solicitudes = buscar(p, "carpetaSolicitudes");
            compare(buscar(solicitudes, "detalleTarjeta").text, "Pieza, cantidad y línea");
            verify(!buscar(solicitudes, "estadoTarjeta").visible);
            compare(buscar(p, "carpetasSinDatos").text, "Sin datos");
            compare(p.opacity, 1);
        }

        function test_doble_clic_y_mosaico() {
            const r = registro(4, "Turno A", "turno", "A", true, false);
            const p = pantalla([r]);
            mouseDoubleClickSequence(buscar(p, "carpeta_4"));
            compare(espiaAbrir.count, 1);
            compare(espiaAbrir.signalArguments[0][0].id, 4);
            compare(espiaAbrir.signalArguments[0][0].turno, "A");
            // One click on a card only takes the focus.
            mouseClick(buscar(p, "carpeta_4"));
            compare(espiaAbrir.count, 1);
            mouseClick(buscar(p, "nuevaProgramacion"));
            compare(espiaNueva.count, 1);
            mouseDoubleClickSequence(buscar(p, "carpetaSolicitudes"));
            compare(p.estado.vista, "solicitudes");
            compare(espiaAbrir.count, 1);
        }

        function test_teclado_data() {
            return [{ tag: "intro", tecla: Qt.Key_Return }, { tag: "enter", tecla: Qt.Key_Enter },
                    { tag: "espacio", tecla: Qt.Key_Space }];
        }
        function test_teclado(fila) {
            const p = pantalla([registro(4, "Turno A", "turno", "A", false, false)]);
            const tarjeta = buscar(p, "carpeta_4");
            tarjeta.forceActiveFocus(Qt.TabFocusReason);
            const aro = buscar(tarjeta, "aroFoco");
            verify(aro.visible);
            compare(aro.border.width, Tema.aroFoco);
            compare(aro.border.color, Tema.cian);
            keyClick(fila.tecla);
            compare(espiaAbrir.count, 1);
            compare(espiaAbrir.signalArguments[0][0].id, 4);
            const nueva = buscar(p, "nuevaProgramacion");
            nueva.forceActiveFocus(Qt.TabFocusReason);
            compare(nueva.border.color, Tema.acento);
            keyClick(fila.tecla);
            compare(espiaNueva.count, 1);
        }

        // Tab walks the cards and the tile in their order.
        function test_tabulador() {
            const p = pantalla([registro(4, "Turno A", "turno", "A", false, false)]);
            buscar(p, "carpetaSolicitudes").forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Tab);
            verify(buscar(p, "carpeta_4").activeFocus);
            keyClick(Qt.Key_Tab);
            verify(buscar(p, "nuevaProgramacion").activeFocus);
        }

        function test_no_editable() {
            const p = pantalla([registro(4, "Turno A", "turno", "A", true, false)], { editable: false });
            compare(p.opacity, 0.45);
            mouseDoubleClickSequence(buscar(p, "carpeta_4"));
            mouseClick(buscar(p, "nuevaProgramacion"));
            mouseDoubleClickSequence(buscar(p, "carpetaSolicitudes"));
            compare(espiaAbrir.count, 0);
            compare(espiaNueva.count, 0);
            compare(p.estado.vista, "carpetas");
            // Back within reach of the base, everything answers again.
            p.lienzo.editable = true;
            compare(p.opacity, 1);
            mouseClick(buscar(p, "nuevaProgramacion"));
            compare(espiaNueva.count, 1);
        }

        // A plan list the base could not give, through the real canvas model
        // made as the session makes it on entering Asignaciones: with the
        // plan table held by another session, and with the server stopped.
        // The folders say why beside the requests card, in every theme at
        // the plant PC's size, instead of looking like a plant without
        // plans; once the base answers, the plans come and the words go.
        function test_lecturaFallida_data() {
            return [
                { tag: "tabla ocupada", sinServidor: false,
                  aviso: "La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de nuevo en un momento" },
                { tag: "servidor detenido", sinServidor: true, aviso: "Sin conexión a la base" }
            ];
        }
        function test_lecturaFallida(fila) {
            marco.width = 1280;
            marco.height = 760;
            if (!fila.sinServidor)
                verify(entorno.ocupar("scada.planeacion"));
            const modelo = entorno.lienzoNuevo(fila.sinServidor);
            const estado = createTemporaryObject(fabricaEstado, caso);
            const p = createTemporaryObject(fabrica, marco, { estado: estado, lienzo: modelo });
            verify(p);
            const aviso = buscar(p, "carpetasAviso");
            verify(aviso);
            tryCompare(aviso, "visible", true, 40000);
            compare(aviso.text, fila.aviso);
            compare(modelo.planeaciones.length, 0);
            for (const f of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, marco,
                                 "carpetas_" + (fila.sinServidor ? "sin_servidor" : "ocupada"), f.tema);
            if (fila.sinServidor)
                entorno.servidorDeVuelta();
            else
                entorno.desocupar();
            // The model asks again on its own within its 10 s.
            tryCompare(aviso, "visible", false, 60000);
            verify(modelo.planeaciones.length > 0);
            verify(buscar(p, "carpeta_" + modelo.planeaciones[0].id));
        }

        // The folders at the plant PC's size and at full HD, in the four
        // themes: texts fit, do not overlap and read well.
        function test_pantalla_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + "x" + alto + " " + fila.tema, ancho: ancho, alto: alto, tema: fila.tema });
            }
            return filas;
        }
        function test_pantalla(fila) {
            marco.width = fila.ancho;
            marco.height = fila.alto;
            const p = pantalla([registro(1, "Turno A normal", "turno", "Matutino", true, false),
                                registro(2, "Plan sin turno de hace tiempo con nombre largo", "turno", "", false, false),
                                registro(3, "Tablero de calidad", "otra", "", false, true)]);
            buscar(p, "carpeta_1").forceActiveFocus(Qt.TabFocusReason);
            Revision.revisar(caso, revision, Tema, marco, "carpetas_" + fila.ancho + "x" + fila.alto, fila.tema);
            // A later read of the list that failed: the plans kept, the
            // longest reason among them.
            p.lienzo.avisoLista = "La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de "
                                  + "nuevo en un momento";
            verify(buscar(p, "carpetasAviso").visible);
            compare(orden(p), ["carpetaSolicitudes", "carpetasAviso", "carpeta_1", "carpeta_2", "carpeta_3",
                               "nuevaProgramacion"]);
            Revision.revisar(caso, revision, Tema, marco, "carpetas_lista_aviso_" + fila.ancho + "x" + fila.alto,
                             fila.tema, { esenciales: ["carpetasAviso"] });
        }
    }
}
