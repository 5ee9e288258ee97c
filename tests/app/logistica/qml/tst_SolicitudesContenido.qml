import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/entradasNumeros.js" as Entradas
import "../../../apoyo/revision.js" as Revision

// The requests screen over the session's real model: the form sends what was
// typed and empties it only when the model took it, the message line shows
// successes in the strong colour and refusals in amber, and each row shows
// its state and offers its buttons only while pending.
Item {
    id: lienzo
    width: 1180
    height: 640

    Rectangle {
        anchors.fill: parent
        color: Tema.fondo
    }

    Component {
        id: fabrica
        SolicitudesContenido {
            anchors.fill: parent
        }
    }

    // The whole window on the requests folder of Asignaciones.
    Component {
        id: fabricaMarco
        MarcoOficina {
            anchors.fill: parent
            seccionLogistica: "asignaciones"
            vistaLienzo: "solicitudes"
        }
    }

    // Each refresh reads apart from the window: its rows come in a later turn.
    SignalSpy {
        id: leidas
        target: Sesion.solicitudes
        signalName: "solicitudesChanged"
    }

    TestCase {
        id: caso
        name: "SolicitudesContenido"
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
        function pantalla() {
            const p = createTemporaryObject(fabrica, lienzo);
            verify(p);
            // Clicks land where the laid-out screen puts its buttons.
            waitForRendering(p);
            return p;
        }
        function elegirLinea(p, linea) {
            const combo = buscar(p, "campoLinea");
            combo.activated(Sesion.solicitudes.lineas.indexOf(linea));
        }
        // Refreshes the requests and waits until their rows are in.
        function actualizarYEsperar() {
            leidas.clear();
            Sesion.solicitudes.actualizar();
            leidas.wait(15000);
        }
        // The requests read, n of them.
        function hay(n) {
            tryVerify(() => Sesion.solicitudes.solicitudes.length === n, 15000);
        }
        // A request made as the office makes it, then changed by the plant.
        function sembrar(pieza, cantidad, despues) {
            verify(Sesion.solicitudes.crear(pieza, cantidad, 1));
            if (despues)
                verify(entorno.ejecutar(despues));
            actualizarYEsperar();
        }

        // The refusal as it looks in every theme: its words fit, do not
        // overlap and read well. A popup is looked at on its own, apart from
        // the screen it covers.
        function revisarEnTemas(items, nombre) {
            for (const fila of Revision.filasDeTemas(Tema)) {
                for (let i = 0; i < items.length; ++i)
                    Revision.revisar(caso, revision, Tema, items[i], nombre + (i > 0 ? "_" + i : ""), fila.tema);
            }
            Tema.nombre = "negro";
        }

        function initTestCase() {
            compare(entorno.error, "");
        }
        // A failed check must not leave the next test in another theme or size.
        function cleanup() {
            Tema.nombre = "negro";
            lienzo.width = 1180;
            lienzo.height = 640;
        }
        function init() {
            failOnWarning(/.?/);
            verify(entorno.vaciar());
            actualizarYEsperar();
            compare(Sesion.solicitudes.solicitudes.length, 0);
        }

        function test_mandar_data() {
            return [
                { tag: "sin cantidad", pieza: "Brida", cantidad: "", linea: 1, mensaje: "La cantidad debe ser mayor que 0", bien: false },
                { tag: "sin línea", pieza: "Brida", cantidad: "5", linea: -1, mensaje: "Elige una línea que tenga estaciones", bien: false },
                { tag: "sin pieza", pieza: "   ", cantidad: "5", linea: 2, mensaje: "Escribe la pieza", bien: false },
                { tag: "mandada", pieza: "Brida especial", cantidad: "25", linea: 2, mensaje: "Se mandó a la TV: SOL-0001", bien: true }
            ];
        }
        function test_mandar(fila) {
            const p = pantalla();
            const pieza = buscar(p, "campoPieza");
            const cantidad = buscar(p, "campoCantidad");
            pieza.text = fila.pieza;
            cantidad.text = fila.cantidad;
            if (fila.linea >= 0)
                elegirLinea(p, fila.linea);
            mouseClick(buscar(p, "mandarTv"));

            const mensaje = buscar(p, "mensajeSolicitudes");
            compare(mensaje.text, fila.mensaje);
            verify(mensaje.visible);
            verify(Qt.colorEqual(mensaje.color, fila.bien ? Tema.textoFuerte : Tema.ambar));
            compare(pieza.text, fila.bien ? "" : fila.pieza);
            compare(cantidad.text, fila.bien ? "" : fila.cantidad);
            // The chosen line stays for the next request.
            compare(buscar(p, "campoLinea").displayText, fila.linea >= 0 ? "Línea " + fila.linea : "Línea…");
            hay(fila.bien ? 1 : 0);
        }

        // What was typed stays as typed: the field refuses it in words, it
        // does not drop keys.
        function test_cantidadTecleada() {
            const p = pantalla();
            const cantidad = buscar(p, "campoCantidad");
            cantidad.forceActiveFocus();
            keyClick(Qt.Key_Minus);
            keyClick(Qt.Key_4);
            keyClick(Qt.Key_A);
            keyClick(Qt.Key_2);
            compare(cantidad.text, "-4a2");
            verify(cantidad.error);
            compare(buscar(p, "mensajeCantidad").texto, "Escribe un número entero, solo con cifras del 0 al 9.");
        }

        // Every text of the shared table, and the values around the field's
        // limits: a number the text means is stored exactly; any other text is
        // refused under the field and nothing reaches the model.
        function test_cantidadEscrita_data() {
            const filas = Entradas.entradas.concat(["-1", "1000001", "0", "1,000,000"])
                .map(t => ({ tag: "«" + t + "»", texto: t }));
            return filas;
        }
        function test_cantidadEscrita(fila) {
            const p = pantalla();
            const cantidad = buscar(p, "campoCantidad");
            buscar(p, "campoPieza").text = "Brida";
            cantidad.text = fila.texto;
            elegirLinea(p, 2);
            const antes = Sesion.solicitudes.mensaje;
            mouseClick(buscar(p, "mandarTv"));

            const lectura = Numeros.entero(fila.texto, 0, 999999, "La cantidad va de 0 a 999999, sin decimales.");
            const mensaje = buscar(p, "mensajeSolicitudes");
            const debajo = buscar(p, "mensajeCantidad");
            const lista = Sesion.solicitudes.solicitudes;
            if (lectura.estado === "rechazado") {
                verify(cantidad.error);
                verify(debajo.visible);
                verify(debajo.texto.length > 0);
                compare(Sesion.solicitudes.mensaje, antes);
                compare(lista.length, 0);
                compare(cantidad.text, fila.texto);
                if (fila.texto === "1,000")
                    revisarEnTemas([lienzo], "solicitud_cantidad_rechazada");
                return;
            }
            verify(!debajo.visible);
            if (lectura.valor === 0) {
                compare(mensaje.text, "La cantidad debe ser mayor que 0");
                compare(lista.length, 0);
            } else {
                hay(1);
                compare(Sesion.solicitudes.solicitudes[0].cantidad, lectura.valor);
            }
        }

        // The rows that must never be read another way, pinned.
        function test_cantidadFijada_data() {
            return [
                { tag: "coma de miles", texto: "1,000", guardada: -1 },
                { tag: "punto de miles", texto: "1.000", guardada: -1 },
                { tag: "espacio de miles", texto: "1 000", guardada: -1 },
                { tag: "decimal", texto: "1,5", guardada: -1 },
                { tag: "letras", texto: "12abc", guardada: -1 },
                { tag: "hexadecimal", texto: "0x10", guardada: -1 },
                { tag: "exponente", texto: "1e3", guardada: -1 },
                { tag: "cifra árabe", texto: "\u0663", guardada: -1 },
                { tag: "pasado el máximo", texto: "1000000", guardada: -1 },
                { tag: "espacios alrededor", texto: " 12 ", guardada: 12 },
                { tag: "el máximo", texto: "999999", guardada: 999999 },
                { tag: "mil sin separar", texto: "1000", guardada: 1000 }
            ];
        }
        function test_cantidadFijada(fila) {
            const p = pantalla();
            buscar(p, "campoPieza").text = "Brida";
            buscar(p, "campoCantidad").text = fila.texto;
            elegirLinea(p, 2);
            // Enter in the quantity field sends as the button does.
            buscar(p, "campoCantidad").accepted();
            hay(fila.guardada < 0 ? 0 : 1);
            if (fila.guardada >= 0)
                compare(Sesion.solicitudes.solicitudes[0].cantidad, fila.guardada);
        }

        function test_filas_data() {
            return [
                { tag: "pendiente", despues: "", estado: "Pendiente", color: "ambar", detalle: "Turno Matutino · 07/03", botones: true, opacidad: 1 },
                { tag: "asignada", despues: "UPDATE scada.solicitud SET estacion_id = 'E2', trabajador_id = 4, asignada_en = now(); INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok) VALUES ('E2', now() + interval '1 minute', 3)",
                  estado: "Asignada", color: "cian", detalle: "Olga Ruiz en E2 · 3 de 10", botones: false, opacidad: 1 },
                { tag: "terminada", despues: "UPDATE scada.solicitud SET estacion_id = 'E2', trabajador_id = 4, asignada_en = now(); INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok) VALUES ('E2', now() + interval '1 minute', 14)",
                  estado: "Terminada", color: "textoFuerte", detalle: "Olga Ruiz en E2 · 10 de 10", botones: false, opacidad: 1 },
                { tag: "cancelada", despues: "UPDATE scada.solicitud SET cancelada_en = now()", estado: "Cancelada", color: "textoTenue", detalle: "Turno Matutino · 07/03", botones: false, opacidad: 0.55 }
            ];
        }
        function test_filas(fila) {
            sembrar("Tapa", 10, fila.despues);
            const p = pantalla();
            const renglon = buscar(p, "solicitud_1");
            verify(renglon);
            compare(renglon.opacity, fila.opacidad);
            const estado = buscar(renglon, "textoEstado");
            compare(estado.text, fila.estado);
            verify(Qt.colorEqual(estado.color, Tema[fila.color]));
            verify(Qt.colorEqual(buscar(renglon, "pildoraEstado").border.color, Tema[fila.color]));
            compare(buscar(renglon, "descripcion").text, "Tapa · 10 piezas · Línea 1");
            compare(buscar(renglon, "detalle").text, fila.detalle);
            compare(buscar(renglon, "editarSolicitud_1").visible, fila.botones);
            compare(buscar(renglon, "cancelarSolicitud_1").visible, fila.botones);
        }

        // No question first: the row's Cancelar acts at once.
        function test_cancelar() {
            sembrar("Tapa", 10, "");
            const p = pantalla();
            mouseClick(buscar(p, "cancelarSolicitud_1"));
            const mensaje = buscar(p, "mensajeSolicitudes");
            compare(mensaje.text, "Solicitud cancelada");
            verify(Qt.colorEqual(mensaje.color, Tema.textoFuerte));
            tryVerify(() => buscar(buscar(p, "solicitud_1"), "textoEstado").text === "Cancelada", 15000);
        }

        function test_editar_data() {
            return [
                { tag: "cambiada", pieza: "Tapa grande", cantidad: "12", linea: 2, mensaje: "Solicitud cambiada", bien: true },
                { tag: "sin línea elegida", pieza: "Tapa", cantidad: "12", linea: 0, mensaje: "Elige una línea que tenga estaciones", bien: false }
            ];
        }
        function test_editar(fila) {
            sembrar("Tapa", 10, "");
            const p = pantalla();
            mouseClick(buscar(p, "editarSolicitud_1"));
            const dialogo = p.dialogoEditar;
            tryCompare(dialogo, "opened", true);
            const contenido = dialogo.contentItem;
            compare(buscar(contenido, "editarPieza").text, "Tapa");
            compare(buscar(contenido, "editarCantidad").text, "10");
            compare(buscar(contenido, "editarLinea").displayText, "Línea 1");

            buscar(contenido, "editarPieza").text = fila.pieza;
            buscar(contenido, "editarCantidad").text = fila.cantidad;
            if (fila.linea > 0)
                buscar(contenido, "editarLinea").activated(Sesion.solicitudes.lineas.indexOf(fila.linea));
            else
                dialogo.lineaElegida = 99;  // a line the list no longer holds
            mouseClick(buscar(contenido, "guardarSolicitud"));
            tryCompare(dialogo, "visible", false);
            const mensaje = buscar(p, "mensajeSolicitudes");
            compare(mensaje.text, fila.mensaje);
            verify(Qt.colorEqual(mensaje.color, fila.bien ? Tema.textoFuerte : Tema.ambar));
            const esperada = fila.bien ? "Tapa grande · 12 piezas · Línea 2" : "Tapa · 10 piezas · Línea 1";
            tryVerify(() => buscar(buscar(p, "solicitud_1"), "descripcion").text === esperada, 15000);
        }

        function test_editarCantidad_data() {
            return Entradas.entradas.concat(["1000001", "-1"]).map(t => ({ tag: "«" + t + "»", texto: t }));
        }
        function test_editarCantidad(fila) {
            sembrar("Tapa", 10, "");
            const p = pantalla();
            mouseClick(buscar(p, "editarSolicitud_1"));
            const dialogo = p.dialogoEditar;
            tryCompare(dialogo, "opened", true);
            const contenido = dialogo.contentItem;
            buscar(contenido, "editarCantidad").text = fila.texto;
            const antes = Sesion.solicitudes.mensaje;
            mouseClick(buscar(contenido, "guardarSolicitud"));

            const lectura = Numeros.entero(fila.texto, 0, 999999, "La cantidad va de 0 a 999999, sin decimales.");
            const descripcion = buscar(buscar(p, "solicitud_1"), "descripcion");
            if (lectura.estado === "rechazado") {
                verify(dialogo.visible);
                verify(buscar(contenido, "mensajeEditarCantidad").visible);
                compare(buscar(contenido, "mensajeEditarCantidad").texto, lectura.mensaje);
                compare(Sesion.solicitudes.mensaje, antes);
                compare(descripcion.text, "Tapa · 10 piezas · Línea 1");
                if (fila.texto === "1,000")
                    revisarEnTemas([dialogo.contentItem.parent], "editar_solicitud_cantidad_rechazada");
                dialogo.reject();
                tryCompare(dialogo, "visible", false);
                return;
            }
            tryCompare(dialogo, "visible", false);
            if (lectura.valor === 0) {
                compare(buscar(p, "mensajeSolicitudes").text, "La cantidad debe ser mayor que 0");
                compare(descripcion.text, "Tapa · 10 piezas · Línea 1");
            } else {
                const esperada = "Tapa · " + lectura.valor + " piezas · Línea 1";
                tryVerify(() => buscar(buscar(p, "solicitud_1"), "descripcion").text === esperada, 15000);
            }
        }

        // The demo plant's requests in the window at 1280 × 760 and wider,
        // with the Alertas panel open and closed: the form keeps "Mandar a
        // la TV" on screen and the typed piece whole, and each row shows
        // what it asks for whole with its buttons whole beside it.
        function test_enLaVentana_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const alertas of [false, true])
                    filas.push({ tag: ancho + (alertas ? " con alertas" : ""), ancho: ancho, alto: alto, alertas: alertas });
            }
            return filas;
        }
        function test_enLaVentana(fila) {
            sembrar("Tapa de registro", 25, "");
            sembrar("Soporte de motor", 120, "UPDATE scada.solicitud SET estacion_id = 'E2', trabajador_id = 4, asignada_en = now() WHERE id = 2");
            sembrar("Bastidor", 60, "UPDATE scada.solicitud SET cancelada_en = now() WHERE id = 3");
            sembrar("Brida especial", 1000, "");
            lienzo.width = fila.ancho;
            lienzo.height = fila.alto;
            const m = createTemporaryObject(fabricaMarco, lienzo, { alertasFijadas: fila.alertas });
            m.iconoActivo = "logistica";
            tryVerify(() => buscar(m, "solicitud_4") !== null, 10000);
            const p = buscar(m, "solicitudesContenido");
            buscar(p, "campoPieza").text = "Brida especial";
            buscar(p, "campoCantidad").text = "1000";
            waitForRendering(m);
            const area = buscar(m, "contenidoMarco");
            // Whole inside the content area: the form's controls, and the
            // piece as typed, not scrolled.
            for (const nombre of ["campoPieza", "campoCantidad", "campoLinea", "mandarTv"]) {
                const c = buscar(p, nombre);
                const q = c.mapToItem(area, 0, 0);
                verify(q.x >= 0 && q.x + c.width <= area.width + 0.5, nombre + " en " + q.x + "…" + (q.x + c.width)
                       + " de " + area.width);
            }
            const pieza = buscar(p, "campoPieza");
            verify(pieza.contentWidth <= pieza.width - pieza.leftPadding - pieza.rightPadding,
                   pieza.contentWidth + " en " + pieza.width);
            const lista = buscar(p, "listaSolicitudes");
            for (let id = 1; id <= 4; ++id) {
                const renglon = buscar(p, "solicitud_" + id);
                for (const n of ["descripcion", "detalle"])
                    verify(!buscar(renglon, n).truncated, id + " " + n + ": " + buscar(renglon, n).text);
                for (const n of ["editarSolicitud_" + id, "cancelarSolicitud_" + id]) {
                    const b = buscar(renglon, n);
                    if (!b.visible)
                        continue;
                    const q = b.mapToItem(lista, 0, 0);
                    verify(q.x >= 0 && q.x + b.width <= lista.width + 0.5, n + " en " + q.x + "…" + (q.x + b.width)
                           + " de " + lista.width);
                    verify(b.contentItem.implicitWidth <= b.availableWidth + 0.5, n);
                }
            }
            for (const t of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, m, "ventana_solicitudes_" + fila.tag.replace(/ /g, "_"), t.tema,
                                 { principales: ["mandarTv"], esenciales: ["descripcion"] });
        }

        function test_vacia() {
            const p = pantalla();
            const boton = buscar(p, "vacioEscribirSolicitud");
            verify(boton.visible);
            mouseClick(boton);
            verify(buscar(p, "campoPieza").activeFocus);
            verify(!buscar(p, "solicitudesSinDatos").visible);
        }
    }
}
