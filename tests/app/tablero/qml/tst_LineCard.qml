import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

Item {
    id: lienzo
    width: 800
    height: 600

    // Takes the left clicks the card must let through.
    MouseArea {
        id: debajo
        anchors.fill: parent
        property int clics: 0
        onClicked: debajo.clics++
    }

    Component {
        id: fabrica
        LineCard {
            width: 420
            height: 300
            lineName: "Línea 2"
            processName: "Prensa"
            shift: "Matutino"
            orderName: "OP-118"
            partName: "Brida"
            workerName: "Omar Ibáñez"
        }
    }
    Component {
        id: espia
        SignalSpy {
            signalName: "cambiarOperador"
        }
    }

    // A 1×1 PNG: a photo the test can show without the photo provider.
    readonly property string fotoPrueba: "data:image/png;base64,"
        + "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="

    TestCase {
        id: caso
        name: "LineCard"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            debajo.clics = 0;
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        function tarjeta(props) {
            const t = createTemporaryObject(fabrica, lienzo, props || {});
            verify(t);
            return t;
        }

        function test_formatoMinSeg_data() {
            return [
                { tag: "un minuto y cinco", seg: 65, texto: "1:05" },
                { tag: "segundos sueltos", seg: 9, texto: "0:09" },
                { tag: "minutos justos", seg: 600, texto: "10:00" },
                { tag: "más de una hora sin horas", seg: 3725, texto: "62:05" },
                { tag: "cero", seg: 0, texto: "0:00" },
                { tag: "un segundo antes del minuto", seg: 59, texto: "0:59" },
                { tag: "negativo no da basura", seg: -5, texto: "0:00" }
            ];
        }
        function test_formatoMinSeg(fila) {
            const t = tarjeta({ estado: "detenida", segundosDetenida: fila.seg });
            compare(t.formatoMinSeg(fila.seg), fila.texto);
            compare(findChild(t, "textoEstado").text, "Detenida hace " + fila.texto);
        }

        function test_estado_data() {
            return [
                { tag: "produccion", estado: "produccion", ultima: "—", color: "verde", texto: "En producción",
                  opacidad: 1 },
                { tag: "detenida", estado: "detenida", ultima: "—", color: "rojo", texto: "Detenida hace 0:30",
                  opacidad: 1 },
                { tag: "sin datos sin lectura", estado: "sindatos", ultima: "—", color: "gris",
                  texto: "Sin datos · última lectura —", opacidad: 0.6 },
                { tag: "sin datos con hora", estado: "sindatos", ultima: "08:15:02", color: "gris",
                  texto: "Sin datos · última lectura 08:15:02", opacidad: 0.6 },
                { tag: "estado desconocido", estado: "Produccion", ultima: "—", color: "gris",
                  texto: "Sin datos · última lectura —", opacidad: 1 }
            ];
        }
        function test_estado(fila) {
            const t = tarjeta({ estado: fila.estado, ultimaLectura: fila.ultima, segundosDetenida: 30 });
            compare(findChild(t, "barraEstado").color, Tema[fila.color]);
            compare(findChild(t, "textoEstado").text, fila.texto);
            compare(findChild(t, "textoEstado").color, Tema.sobreColor);
            compare(t.opacity, fila.opacidad);
        }

        function test_barraOrden_data() {
            return [
                { tag: "antes y ahora", meta: 100, antes: 40, ahora: 80, fAntes: 0.4, fAhora: 0.6 },
                { tag: "antes pasa la meta", meta: 100, antes: 120, ahora: 10, fAntes: 1, fAhora: 0 },
                { tag: "ahora pasa la meta", meta: 100, antes: 0, ahora: 250, fAntes: 0, fAhora: 1 },
                { tag: "a medias", meta: 200, antes: 50, ahora: 30, fAntes: 0.25, fAhora: 0.15 },
                { tag: "meta cero", meta: 0, antes: 40, ahora: 80, fAntes: 0, fAhora: 0 },
                { tag: "meta negativa", meta: -3, antes: 40, ahora: 80, fAntes: 0, fAhora: 0 }
            ];
        }
        function test_barraOrden(fila) {
            const t = tarjeta({ partGoal: fila.meta, piezasAnteriores: fila.antes, partNumberAccept: fila.ahora });
            const pista = findChild(t, "barraOrden");
            const anterior = findChild(t, "tramoAnterior");
            const actual = findChild(t, "tramoActual");
            verify(pista.width > 100);
            fuzzyCompare(pista.fAntes, fila.fAntes, 1e-9);
            fuzzyCompare(pista.fAhora, fila.fAhora, 1e-9);
            fuzzyCompare(anterior.width, pista.width * fila.fAntes, 1e-6);
            fuzzyCompare(actual.x, pista.width * fila.fAntes, 1e-6);
            fuzzyCompare(actual.width, pista.width * fila.fAhora, 1e-6);
            verify(actual.x + actual.width <= pista.width + 1e-6);
            compare(anterior.color, Tema.gris);
            compare(actual.color, Tema.verde);
            compare(pista.color, Tema.bordeSuave);
            compare(findChild(t, "metaLinea").text, "Meta: " + fila.meta);
        }

        function test_rechazos_data() {
            return [
                { tag: "justo en el umbral", meta: 100, rechazos: 20, fraccion: 0.2, color: "verde" },
                { tag: "pasa el umbral", meta: 100, rechazos: 21, fraccion: 0.21, color: "ambar" },
                { tag: "más que la meta", meta: 100, rechazos: 150, fraccion: 1, color: "ambar" },
                { tag: "sin rechazos", meta: 100, rechazos: 0, fraccion: 0, color: "verde" },
                { tag: "meta cero", meta: 0, rechazos: 5, fraccion: 0, color: "verde" }
            ];
        }
        function test_rechazos(fila) {
            const t = tarjeta({ partGoal: fila.meta, partNumberReject: fila.rechazos });
            const barra = findChild(t, "barraRechazos");
            const ancho = findChild(t, "barraOrden").width;
            fuzzyCompare(t.partReject, fila.fraccion, 1e-9);
            fuzzyCompare(barra.width, ancho * fila.fraccion, 1e-6);
            compare(barra.color, Tema[fila.color]);
            compare(findChild(t, "rechazosLinea").text, "Rechazos: " + fila.rechazos);
        }

        function test_metaPersonal_data() {
            return [
                { tag: "sin piezas de otros", antes: 0, ahora: 35, meta: 60, visible: false },
                { tag: "con piezas de otros", antes: 40, ahora: 35, meta: 60, visible: true }
            ];
        }
        function test_metaPersonal(fila) {
            const t = tarjeta({ partGoal: 100, piezasAnteriores: fila.antes, partNumberAccept: fila.ahora,
                                metaPersonal: fila.meta });
            const linea = findChild(t, "metaPersonal");
            compare(linea.visible, fila.visible);
            // The figures never part: they are joined by no-break spaces.
            compare(linea.text.replace(/\u00a0/g, " "), "Omar Ibáñez: 35 de 60");
        }

        // The demo plant's evening shift on cards as wide as the grid makes
        // them in the window at 1280 × 760 (two columns beside the icons,
        // the board's options and the alerts strip) and at 1920 × 1080
        // (three): each person's goal reads whole, inside the card.
        function test_metaEnLaVentana_data() {
            const filas = [];
            const turno = [["Línea 1", "Corte", "OP-2401", "Soporte de motor", "Andrés Vega", 2400],
                           ["Línea 1", "Doblez", "OP-2402", "Brida de 4 pulgadas", "Paola Ríos", 2000],
                           ["Línea 1", "Soldadura", "OP-2403", "Bastidor", "Tomás Herrera", 1500],
                           ["Línea 2", "Torneado", "OP-2404", "Eje de 25 mm", "Daniela Luna", 2200],
                           ["Línea 2", "Fresado", "OP-2405", "Carcasa de bomba", "Héctor Salas", 1800],
                           ["Línea 2", "Ensamble", "OP-2406", "Bomba completa", "Irene Campos", 600]];
            for (const ancho of [1280, 1920]) {
                const contenido = ancho - Tema.anchoBarra - Tema.anchoOpciones - Tema.anchoTira - 3 * Tema.espacioMinimo;
                const columnas = contenido >= 1200 ? 3 : 2;
                const celda = (contenido - 2 * Tema.espacio2 - Tema.espacio2 * (columnas - 1)) / columnas;
                for (const [linea, proceso, orden, pieza, persona, meta] of turno)
                    filas.push({ tag: ancho + " " + persona, ancho: celda, lineName: linea, processName: proceso,
                                 orderName: orden, partName: pieza, workerName: persona, partGoal: meta,
                                 metaPersonal: meta - 131, piezasAnteriores: 131, partNumberAccept: 369 });
            }
            return filas;
        }
        function test_metaEnLaVentana(fila) {
            const t = tarjeta({ width: fila.ancho, height: 300, shift: "Vespertino", estado: "produccion",
                                lineName: fila.lineName, processName: fila.processName, orderName: fila.orderName,
                                partName: fila.partName, workerName: fila.workerName, partGoal: fila.partGoal,
                                metaPersonal: fila.metaPersonal, piezasAnteriores: fila.piezasAnteriores,
                                partNumberAccept: fila.partNumberAccept, partNumberReject: 12 });
            const meta = findChild(t, "metaPersonal");
            verify(meta.visible);
            verify(!meta.truncated, meta.text + " en " + meta.width + " px");
            verify(meta.mapToItem(t, 0, meta.height).y <= t.height, "la meta sale de la tarjeta");
            for (const n of ["ordenLinea", "piezaLinea", "nombreTrabajador"])
                verify(!findChild(t, n).truncated, n + ": " + findChild(t, n).text);
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, t, "tarjeta_" + fila.tag.replace(/ /g, "_"), tema,
                                 { esenciales: ["metaPersonal"] });
        }

        function test_metaPersonalSigueLaMeta() {
            const t = tarjeta({ partGoal: 80, piezasAnteriores: 5 });
            compare(findChild(t, "metaPersonal").text.replace(/\u00a0/g, " "), "Omar Ibáñez: 0 de 80");
            t.partNumberAccept = 12;
            compare(t.piezasOrden, 12);
        }

        function test_titulo_data() {
            return [
                { tag: "estación", props: {}, titulo: "Línea 2 ⋅ Prensa", turno: "Turno Matutino" },
                { tag: "solicitud", props: { esSolicitud: true }, titulo: "Solicitud ⋅ Línea 2 ⋅ Prensa",
                  turno: "Turno Matutino" },
                { tag: "sin proceso", props: { processName: "" }, titulo: "Línea 2 ⋅ ", turno: "Turno Matutino" },
                { tag: "sin turno", props: { shift: "" }, titulo: "Línea 2 ⋅ Prensa", turno: "Turno " },
                { tag: "marcado", props: { processName: "<b>Prensa</b>" }, titulo: "Línea 2 ⋅ <b>Prensa</b>",
                  turno: "Turno Matutino" }
            ];
        }
        function test_titulo(fila) {
            const t = tarjeta(fila.props);
            const titulo = findChild(t, "tituloLinea");
            compare(titulo.text, fila.titulo);
            compare(titulo.textFormat, Text.PlainText);
            compare(findChild(t, "turnoLinea").text, fila.turno);
        }

        function test_tituloLargoSeRecorta() {
            const t = tarjeta({ width: 260, processName: "Soldadura por puntos de la carrocería trasera" });
            const titulo = findChild(t, "tituloLinea");
            verify(titulo.truncated);
            const turno = findChild(t, "turnoLinea");
            verify(titulo.x + titulo.width <= turno.x);
            compare(turno.text, "Turno Matutino");
        }

        function test_cuentasYDatos() {
            const t = tarjeta({ partNumberAccept: 35, partNumberReject: 4, partGoal: 60 });
            compare(findChild(t, "piezasLinea").text, "Piezas: 35");
            compare(findChild(t, "rechazosLinea").text, "Rechazos: 4");
            compare(findChild(t, "metaLinea").text, "Meta: 60");
            compare(findChild(t, "ordenLinea").text, "Orden: OP-118");
            compare(findChild(t, "piezaLinea").text, "Pieza: Brida");
            // The data box leaves room for the worker column.
            const caja = findChild(t, "cajaDatos");
            const columna = findChild(t, "columnaTrabajador");
            compare(columna.y, 76);
            compare(columna.x + columna.width, t.width - Tema.espacio2);
            compare(caja.x + caja.width, columna.x - Tema.espacio2);
        }

        function test_zonaCapitan_data() {
            return [
                { tag: "línea con número", linea: "Línea 12", proceso: "Soldadura", nombre: "zonaCapitan_L12_Soldadura" },
                { tag: "línea dos", linea: "Línea 2", proceso: "Prensa", nombre: "zonaCapitan_L2_Prensa" },
                { tag: "sin la palabra Línea", linea: "Ensamble", proceso: "Pintura", nombre: "zonaCapitan_Ensamble_Pintura" },
                { tag: "solo la primera", linea: "Línea Línea 3", proceso: "Corte", nombre: "zonaCapitan_LLínea 3_Corte" }
            ];
        }
        function test_zonaCapitan(fila) {
            const t = tarjeta({ lineName: fila.linea, processName: fila.proceso });
            verify(findChild(t, fila.nombre));
        }

        function test_clicDerecho_data() {
            return [
                { tag: "capitán", conCapitan: true, esSolicitud: false, abre: true },
                { tag: "sin capitán", conCapitan: false, esSolicitud: false, abre: false },
                { tag: "solicitud con capitán", conCapitan: true, esSolicitud: true, abre: false },
                { tag: "solicitud sin capitán", conCapitan: false, esSolicitud: true, abre: false }
            ];
        }
        function test_clicDerecho(fila) {
            const t = tarjeta({ conCapitan: fila.conCapitan, esSolicitud: fila.esSolicitud });
            const senal = createTemporaryObject(espia, caso, { target: t });
            const menu = findChild(t, "menuCapitan");
            verify(menu);
            mouseClick(t, 200, 200, Qt.RightButton);
            if (!fila.abre) {
                wait(50);
                verify(!menu.visible);
                compare(senal.count, 0);
                return;
            }
            tryCompare(menu, "opened", true);
            const item = menu.itemAt(0);
            compare(item.objectName, "menuCambiarOperador");
            compare(item.text, "Cambiar operador");
            mouseClick(item);
            tryCompare(menu, "visible", false);
            compare(senal.count, 1);
        }

        function test_menuSeCierraSinSenal() {
            const t = tarjeta({ conCapitan: true });
            const senal = createTemporaryObject(espia, caso, { target: t });
            const menu = findChild(t, "menuCapitan");
            mouseClick(t, 100, 150, Qt.RightButton);
            tryCompare(menu, "opened", true);
            mouseClick(lienzo, 700, 550);
            tryCompare(menu, "visible", false);
            compare(senal.count, 0);
        }

        function test_capitanSeApaga() {
            const t = tarjeta({ conCapitan: true });
            const menu = findChild(t, "menuCapitan");
            t.conCapitan = false;
            mouseClick(t, 200, 200, Qt.RightButton);
            wait(50);
            verify(!menu.visible);
        }

        function test_clicIzquierdoPasa_data() {
            return [
                { tag: "con capitán", conCapitan: true },
                { tag: "sin capitán", conCapitan: false }
            ];
        }
        function test_clicIzquierdoPasa(fila) {
            const t = tarjeta({ conCapitan: fila.conCapitan });
            mouseClick(t, 200, 200, Qt.LeftButton);
            compare(debajo.clics, 1);
            verify(!findChild(t, "menuCapitan").visible);
        }

        function test_foto_data() {
            return [
                { tag: "sin foto", alto: 300, foto: "", visible: false },
                { tag: "con foto", alto: 300, foto: lienzo.fotoPrueba, visible: true },
                { tag: "tarjeta baja", alto: 150, foto: lienzo.fotoPrueba, visible: false }
            ];
        }
        function test_foto(fila) {
            const t = tarjeta({ height: fila.alto, workerPhoto: fila.foto });
            const foto = findChild(t, "fotoTrabajador");
            const nombre = findChild(t, "nombreTrabajador");
            compare(foto.visible, fila.visible);
            compare(nombre.text, "Omar Ibáñez");
            if (fila.visible) {
                compare(foto.width, 90);
                compare(foto.height, 90);
                compare(foto.sourceSize.width, 300);
                tryCompare(nombre, "y", 90 + Tema.espacio2);
            } else {
                // The column places its items when it is next polished.
                tryCompare(nombre, "y", 0);
            }
        }

        function test_temas() {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const t = tarjeta({ estado: "detenida", segundosDetenida: 95, partGoal: 100, piezasAnteriores: 30,
                                    partNumberAccept: 20, partNumberReject: 25 });
                compare(t.color, Tema.tarjeta, tema);
                compare(findChild(t, "barraRechazos").color, Tema.ambar, tema);
                compare(findChild(t, "barraEstado").color, Tema.rojo, tema);
            }
        }
    }
}
