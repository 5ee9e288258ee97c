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
            lienzo.width = 1300;
            lienzo.height = 1100;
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

        // A viewport of 600 px with three rows would give cards under what a
        // card needs (270 px): it shows the two whole rows that fit, filling
        // it, and the grid scrolls to the third; one of 400 px fits one row.
        // A taller one divides its height among the square's rows.
        function test_altoDeTarjetas_data() {
            return [
                { tag: "600 px", vista: 600, alto: (600 - 8) / 2 },
                { tag: "1000 px", vista: 1000, alto: (1000 - 16) / 3 },
                { tag: "400 px", vista: 400, alto: 400 }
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

        // Six stations of the morning shift, read a moment before the plant
        // clock's 09:00 (the plant's zone UTC for the while): four producing, two stopped for three minutes. Each
        // changed operator within its order, so its card shows the person's
        // own goal ("Operador 7: 88 de 1004"). The clock is read again from
        // the base first, so that the board reads them as fresh.
        SignalSpy {
            id: horaLeida
            signalName: "cambio"
        }
        function sembrarPlanta(detenidas, conSolicitud) {
            const paradas = (detenidas ?? ["E2", "E5"]).map(e => "'" + e + "'").join(", ");
            const sql = [
                "DELETE FROM scada.lectura", "DELETE FROM scada.asignacion", "DELETE FROM scada.solicitud",
                "DELETE FROM scada.trabajador", "DELETE FROM scada.orden",
                "DELETE FROM scada.estacion WHERE id <> 'E1'",
                // The plant's hours and the clock's the same, whatever this PC's zone.
                "UPDATE scada.ajuste SET valor = 'UTC' WHERE clave = 'zona_horaria'",
                "INSERT INTO scada.estacion VALUES ('E2', 'Doblez', 1, 'Doblez'), ('E3', 'Soldadura', 1, 'Soldadura'), "
                    + "('E4', 'Pintura', 2, 'Pintura'), ('E5', 'Ensamble', 2, 'Ensamble'), ('E6', 'Empaque', 2, 'Empaque')",
                "INSERT INTO scada.orden (orden, pieza, meta) SELECT 'OP-' || id, 'Brida de ' || proceso, 1100 "
                    + "FROM scada.estacion",
                "INSERT INTO scada.trabajador (id, nombre, rol, turno) SELECT g, 'Operador ' || g, 'operador', "
                    + "'Matutino' FROM generate_series(1, 12) g",
                "INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, fin, planeacion_id, "
                    + "origen) SELECT e.id, 'OP-' || e.id, n, 'Matutino', '2025-03-07 06:00+00', '2025-03-07 07:00+00', "
                    + "1, 'programacion' FROM (SELECT id, row_number() OVER (ORDER BY id) n FROM scada.estacion) e",
                "INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, fin, planeacion_id, "
                    + "origen) SELECT e.id, 'OP-' || e.id, n + 6, 'Matutino', '2025-03-07 07:00+00', NULL, 1, "
                    + "'capitan' FROM (SELECT id, row_number() OVER (ORDER BY id) n FROM scada.estacion) e",
                "INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo) "
                    + "SELECT id, '2025-03-07 06:30+00', 96, 0, 'base' FROM scada.estacion",
                "INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo) "
                    + "SELECT id, CASE WHEN id IN (" + paradas + ") THEN timestamptz '2025-03-07 08:57+00' "
                    + "ELSE timestamptz '2025-03-07 08:59:58+00' END, 88, 2, 'base' FROM scada.estacion",
                "INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo) "
                    + "SELECT id, '2025-03-07 08:59:59+00', 0, 0, 'base' FROM scada.estacion WHERE id IN (" + paradas + ")"
            ];
            // A request of the shift that no station took yet: its card
            // follows the stations'.
            if (conSolicitud) {
                sql.push("INSERT INTO scada.orden (orden, pieza, meta, linea, proceso) "
                         + "VALUES ('SOL-1', 'Tapa de registro', 25, 2, 'Solicitud')");
                sql.push("INSERT INTO scada.solicitud (orden, cantidad, linea, fecha, turno) "
                         + "VALUES ('SOL-1', 25, 2, '2025-03-07', 'Matutino')");
            }
            for (const linea of sql)
                verify(entorno.ejecutar(linea), entorno.error);
            horaLeida.target = Sesion.reloj;
            horaLeida.clear();
            Sesion.sincronizarHora();
            tryVerify(() => horaLeida.count > 0, 10000, "no se leyó la hora de la planta");
        }
        function limpiarPlanta() {
            for (const linea of ["DELETE FROM scada.lectura", "DELETE FROM scada.asignacion", "DELETE FROM scada.solicitud",
                                 "DELETE FROM scada.trabajador", "DELETE FROM scada.orden",
                                 "DELETE FROM scada.estacion WHERE id <> 'E1'",
                                 "UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria'"])
                verify(entorno.ejecutar(linea), entorno.error);
        }
        function tarjetas(t, cuantas) {
            const lista = [];
            for (let i = 0; i < (cuantas ?? 6); ++i) {
                const celda = findChild(t, "celdaTablero_" + i);
                verify(celda, "celda " + i);
                lista.push(celda.children[0]);
            }
            return lista;
        }

        // The area the office frame leaves the cards in a window of that
        // size: the icon bar, the board's options and the alerts strip beside
        // them, the tool bar above.
        function areaDelMarco(ancho, alto) {
            return { ancho: ancho - Tema.anchoBarra - Tema.anchoOpciones - Tema.anchoTira - 3 * Tema.espacioMinimo,
                     alto: alto - Tema.altoHerramientas - Tema.espacioMinimo };
        }

        // Which cells lie wholly inside the view, and how many stations and
        // requests wholly below it.
        function enVista(t, cuantas) {
            const vista = findChild(t, "vistaTarjetas");
            const dentro = [];
            let abajo = 0;
            let solicitudesAbajo = 0;
            for (let i = 0; i < (cuantas ?? 6); ++i) {
                const celda = findChild(t, "celdaTablero_" + i);
                const y = celda.mapToItem(vista, 0, 0).y;
                if (y >= -1 && y + celda.height <= vista.height + 1)
                    dentro.push(i);
                else if (y >= vista.height - 1 && celda.sinAsignar)
                    ++solicitudesAbajo;
                else if (y >= vista.height - 1)
                    ++abajo;
            }
            return { dentro, abajo, solicitudesAbajo };
        }

        // The board of a captain at the plant's two window sizes, in the area
        // the office frame leaves it, with its panel grown by two stops, by
        // six (taller than the panel may be) and by a failed read: every
        // station is in view, or the sign under the cards says how many lie
        // below and a press on it brings them in, a row at a time; every card
        // in view is whole, its lines readable, in the four themes.
        function test_todasLasEstaciones_data() {
            const filas = [];
            for (const [ventana, ancho, alto] of [["1280 × 760", 1280, 760], ["1920 × 1080", 1920, 1080]]) {
                for (const panel of ["dos alertas", "seis alertas", "lectura fallida"])
                    filas.push({ tag: ventana + " " + panel, ancho: ancho, alto: alto, panel: panel, solicitud: false });
                // A request's card is no station: the sign counts it apart.
                filas.push({ tag: ventana + " con una solicitud", ancho: ancho, alto: alto, panel: "dos alertas",
                             solicitud: true });
            }
            return filas;
        }
        function test_todasLasEstaciones(fila) {
            verify(entorno.entrar(), entorno.error);
            const a = areaDelMarco(fila.ancho, fila.alto);
            lienzo.width = Math.max(1300, a.ancho);
            lienzo.height = Math.max(1100, a.alto);
            const paradas = fila.panel === "seis alertas" ? ["E1", "E2", "E3", "E4", "E5", "E6"] : ["E2", "E5"];
            sembrarPlanta(paradas, fila.solicitud);
            const cuantas = fila.solicitud ? 7 : 6;
            const t = crear(a.ancho, a.alto);
            Sesion.abrirCarpetaTablero("actual");
            tryVerify(() => Sesion.tablero && Sesion.tablero.rowCount() === cuantas, 20000);
            tryVerify(() => Sesion.tablero.acciones.length === paradas.length, 10000,
                      tarjetas(t).map(c => c.lineName + " " + c.processName + " " + c.estado + " " + c.segundosDetenida
                                           + " " + c.ultimaLectura).join(" | ") + " a las " + Sesion.reloj.horaTexto);
            const lista = tarjetas(t, cuantas);
            if (fila.solicitud)
                verify(findChild(t, "celdaTablero_6").sinAsignar, "la última tarjeta no es la solicitud");
            tryVerify(() => lista.filter(c => c.estado === "detenida").length === paradas.length);
            if (fila.panel === "lectura fallida") {
                Sesion.tablero.setBaseConectada(false, "La tabla está ocupada por otro trabajo y no se pudo esperar "
                                                + "más. Inténtalo de nuevo en un momento");
                tryVerify(() => findChild(t, "queHacerAvisoBase").visible);
            }
            const panel = findChild(t, "queHacerPanel");
            // Whatever the panel holds, it leaves the cards their first two rows.
            const area = findChild(t, "areaTarjetas");
            verify(area.filasALaVista >= 2, "filas a la vista: " + area.filasALaVista);
            const senal = findChild(t, "masTarjetas");
            const vista = findChild(t, "vistaTarjetas");
            const vistas = {};
            const nombre = "tarjetas_" + fila.ancho + "_" + fila.panel.replace(/ /g, "_");
            for (let vuelta = 0; vuelta < 6; ++vuelta) {
                waitForRendering(t);
                const ahora = enVista(t, cuantas);
                verify(ahora.dentro.length > 0);
                for (const i of ahora.dentro)
                    vistas[i] = true;
                if (ahora.abajo + ahora.solicitudesAbajo === 0)
                    break;
                // What lies below is said, stations and requests apart, with
                // how many of the stations are stopped.
                verify(senal.visible, "hay " + (ahora.abajo + ahora.solicitudesAbajo) + " tarjetas abajo y nada lo dice");
                const detenidasAbajo = lista.filter((c, i) => c.estado === "detenida"
                                                    && findChild(t, "celdaTablero_" + i).mapToItem(vista, 0, 0).y
                                                       >= vista.height - 1).length;
                const estaciones = ahora.abajo === 0 ? "" : ahora.abajo + (ahora.abajo === 1 ? " estación" : " estaciones");
                const solicitudes = ahora.solicitudesAbajo === 0 ? ""
                    : ahora.solicitudesAbajo + (ahora.solicitudesAbajo === 1 ? " solicitud" : " solicitudes");
                compare(senal.text, "▼ " + [estaciones, solicitudes].filter(x => x !== "").join(" y ")
                        + " más abajo" + (detenidasAbajo === 0 ? "" : detenidasAbajo === 1 ? " · 1 detenida"
                                                                      : " · " + detenidasAbajo + " detenidas"));
                capturar(t, nombre + "_" + vuelta);
                const antes = vista.contentY;
                mouseClick(senal);
                tryVerify(() => vista.contentY > antes);
            }
            compare(Object.keys(vistas).length, cuantas, "tarjetas vistas: " + Object.keys(vistas));
            capturar(t, nombre);
            Sesion.cerrarCarpetaTablero();
            limpiarPlanta();
        }

        // A read that failed on a table held elsewhere: the panel says so in
        // the words every section uses, the cards keep what was read, marked
        // old, and no stop, alarm or action is drawn from them.
        function test_lecturaFallida_data() {
            return [{ tag: "1280 × 760", ancho: 1280, alto: 760 }, { tag: "1920 × 1080", ancho: 1920, alto: 1080 }];
        }
        function test_lecturaFallida(fila) {
            verify(entorno.entrar(), entorno.error);
            const a = areaDelMarco(fila.ancho, fila.alto);
            lienzo.width = Math.max(1300, a.ancho);
            lienzo.height = Math.max(1100, a.alto);
            sembrarPlanta();
            const t = crear(a.ancho, a.alto);
            Sesion.abrirCarpetaTablero("actual");
            tryVerify(() => Sesion.tablero && Sesion.tablero.rowCount() === 6, 20000);
            tryVerify(() => Sesion.tablero.acciones.length === 2, 10000,
                      tarjetas(t).map(c => c.lineName + " " + c.processName + " " + c.estado + " " + c.segundosDetenida
                                           + " " + c.ultimaLectura).join(" | ") + " a las " + Sesion.reloj.horaTexto);
            const ocupada = "La tabla está ocupada por otro trabajo y no se pudo esperar más. "
                + "Inténtalo de nuevo en un momento";
            Sesion.tablero.setBaseConectada(false, ocupada);
            const aviso = findChild(t, "queHacerAvisoBase");
            tryVerify(() => aviso.visible);
            compare(aviso.text, ocupada);
            compare(aviso.textFormat, Text.PlainText);
            verify(!findChild(t, "queHacerSinConexion").visible);
            verify(!findChild(t, "queHacerEnOrden").visible);
            verify(!findChild(t, "queHacerAccion_0"));
            const hora = Sesion.tablero.horaDatos;
            verify(/^\d\d:\d\d:\d\d$/.test(hora), hora);
            compare(findChild(t, "queHacerDatosViejos").text, "Las tarjetas muestran lo leído a las " + hora + ".");
            for (const tarjeta of tarjetas(t)) {
                compare(findChild(tarjeta, "textoEstado").text, "Sin lectura nueva · datos de las " + hora);
                verify(Qt.colorEqual(findChild(tarjeta, "barraEstado").color, Tema.gris));
                // The figures read stay.
                compare(findChild(tarjeta, "metaPersonal").text, tarjeta.workerName + ": 88\u00a0de\u00a01004");
            }
            waitForRendering(t);
            capturar(t, "tarjetas_lectura_fallida_" + fila.ancho);
            Sesion.cerrarCarpetaTablero();
            limpiarPlanta();
        }
    }
}
