import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// The list of dashboards over the model's recording double: the rows and
// their state labels, opening, the delete question and the new-dashboard
// prompt, the message and the empty note, and, inside the editor, the
// notice that shows each refusal of the list's calls.
Item {
    id: raiz
    width: 1280
    height: 760

    Component {
        id: fabricaModelo
        ModeloTableroPrueba {}
    }
    Component {
        id: fabricaLista
        ListaDashboards {
            anchors.fill: parent
        }
    }
    Component {
        id: fabricaEditor
        EditorDashboards {
            anchors.fill: parent
        }
    }

    TestCase {
        id: caso
        name: "ListaDashboards"
        when: windowShown

        readonly property string marcado: "<b>x</b><img src=\"http://127.0.0.1:9/x\">"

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
        // The dialogs lie on the window's overlay, outside the list.
        function enVentana(nombre) {
            return buscar(raiz.Window.window.contentItem, nombre);
        }
        function entrada(id, nombre, borrador, publicado, deBorrador) {
            const d = { id: id, nombre: nombre, borradorVersion: borrador };
            if (publicado !== undefined)
                d.publicadoVersion = publicado;
            if (deBorrador !== undefined)
                d.publicadoDeBorrador = deBorrador;
            return d;
        }
        function modeloCon(dashboards) {
            const m = createTemporaryObject(fabricaModelo, caso);
            verify(m);
            m.dashboards = dashboards || [];
            return m;
        }
        function listaCon(m) {
            const l = createTemporaryObject(fabricaLista, raiz, { modelo: m });
            verify(l);
            waitForRendering(l);
            return l;
        }
        function cerrarDialogo(d) {
            if (d.visible)
                d.close();
            tryVerify(() => !d.visible);
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_etiqueta_data() {
            return [
                { tag: "publicación 0", d: entrada(1, "A", 3, 0, 0), texto: "Sin publicar", color: "textoTenue" },
                { tag: "sin publicación", d: entrada(1, "A", 1), texto: "Sin publicar", color: "textoTenue" },
                { tag: "publicado del mismo borrador", d: entrada(1, "A", 4, 2, 4), texto: "Publicado",
                  color: "textoFuerte" },
                { tag: "publicado sin borrador de origen", d: entrada(1, "A", 4, 2), texto: "Publicado",
                  color: "textoFuerte" },
                { tag: "borrador guardado después", d: entrada(1, "A", 5, 2, 4), texto: "Cambios sin publicar",
                  color: "ambar" }
            ];
        }
        function test_etiqueta(fila) {
            const l = listaCon(modeloCon([fila.d]));
            const etiqueta = buscar(buscar(l, "dashboardEditable_1"), "estadoFilaDashboard");
            verify(etiqueta);
            compare(etiqueta.text, fila.texto);
            compare(etiqueta.color, Tema[fila.color]);
            // The colour follows the theme.
            Tema.nombre = "blanco";
            compare(etiqueta.color, Tema[fila.color]);
        }

        function test_filasEnOrdenDelModelo() {
            const l = listaCon(modeloCon([entrada(7, "Zeta", 1), entrada(3, "Alfa", 1)]));
            const a = buscar(l, "dashboardEditable_7"), b = buscar(l, "dashboardEditable_3");
            verify(a.y < b.y);
            compare(a.height, 68);
            compare(a.width, Math.min(l.width - 64, 1040));
            compare(buscar(l, "baseListaDashboards").text, "Base: Producción · servidor");
        }

        // A name is typed by a person: it shows as typed and fetches nothing.
        function test_nombreConMarcado() {
            const antes = entorno.pedidos;
            const m = modeloCon([entrada(1, caso.marcado, 1)]);
            const l = listaCon(m);
            const fila = buscar(l, "dashboardEditable_1");
            const nombre = buscar(fila, "nombreFilaDashboard");
            compare(nombre.text, caso.marcado);
            compare(nombre.textFormat, Text.PlainText);
            compare(fila.Accessible.name, "Abrir " + caso.marcado);
            mouseClick(buscar(l, "botonBorrarDashboard_1"));
            const pregunta = enVentana("textoBorrarDashboard");
            tryVerify(() => pregunta !== null && pregunta.visible);
            compare(pregunta.text, "¿Borrar «" + caso.marcado + "»? Lo publicado también se quita.");
            compare(pregunta.textFormat, Text.PlainText);
            waitForRendering(l);
            wait(50);
            compare(entorno.pedidos, antes);
            cerrarDialogo(l.dialogoBorrar);
        }

        function test_abrirFila_data() {
            return [
                { tag: "clic" }, { tag: "Return", tecla: Qt.Key_Return }, { tag: "Enter", tecla: Qt.Key_Enter },
                { tag: "Espacio", tecla: Qt.Key_Space }
            ];
        }
        function test_abrirFila(fila) {
            const m = modeloCon([entrada(4, "Turno", 1), entrada(9, "Otro", 1)]);
            const l = listaCon(m);
            m.olvidarLlamadas();
            const f = buscar(l, "dashboardEditable_9");
            if (fila.tecla === undefined) {
                mouseClick(f, 40, 20);
            } else {
                f.forceActiveFocus();
                verify(buscar(f, "aroFocoFila").visible);
                keyClick(fila.tecla);
            }
            compare(m.llamadasA("abrir"), [[9]]);
            compare(m.llamadas.length, 1);
        }

        // Tab goes from the last start button to the first row, which shows
        // its focus ring; Return on it opens the dashboard.
        function test_tabulador() {
            const m = modeloCon([entrada(4, "Turno", 1), entrada(5, "Otro", 1)]);
            m.plantillasPractica = [{ nombre: "Overall", disponible: true }];
            const l = listaCon(m);
            const f = buscar(l, "dashboardEditable_4");
            verify(f.activeFocusOnTab);
            compare(f.Accessible.role, Accessible.Button);
            const aro = buscar(f, "aroFocoFila");
            verify(!aro.visible);
            const ultimo = buscar(l, "botonAbrirPlantilla");
            verify(ultimo);
            ultimo.forceActiveFocus();
            verify(ultimo.activeFocus);
            keyClick(Qt.Key_Tab);
            tryVerify(() => f.activeFocus);
            verify(aro.visible);
            compare(aro.border.color, Tema.cian);
            m.olvidarLlamadas();
            keyClick(Qt.Key_Return);
            compare(m.llamadasA("abrir"), [[4]]);
        }

        function test_refrescarAlMostrarse() {
            const m = modeloCon([]);
            const l = listaCon(m);
            compare(m.llamadasA("refrescarLista"), [[]]);
            // Inside the editor: each time it comes back, after a close.
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            tryVerify(() => buscar(e, "listaDashboards") !== null);
            compare(m.llamadasA("refrescarLista").length, 2);
            m.abrirCon(3, [], "Turno");
            tryVerify(() => buscar(e, "listaDashboards") === null);
            m.cerrar();
            tryVerify(() => buscar(e, "listaDashboards") !== null);
            compare(m.llamadasA("refrescarLista").length, 3);
        }

        function test_borrarNoAbre() {
            const m = modeloCon([entrada(4, "Turno", 1)]);
            const l = listaCon(m);
            m.olvidarLlamadas();
            mouseClick(buscar(l, "botonBorrarDashboard_4"));
            tryVerify(() => l.dialogoBorrar.opened);
            compare(m.llamadasA("abrir"), []);
            compare(l.dialogoBorrar.porBorrar.id, 4);
            compare(l.dialogoBorrar.title, "Borrar dashboard");
            verify(l.dialogoBorrar.aviso);
            mouseClick(enVentana("botonCancelarBorrar"));
            tryVerify(() => !l.dialogoBorrar.visible);
            compare(m.llamadas, []);
        }

        // The id is the one the question opened with, whatever the list
        // holds by the time it is confirmed.
        function test_confirmarBorraUnaVez() {
            const m = modeloCon([entrada(4, "Turno", 1), entrada(5, "Noche", 1)]);
            const l = listaCon(m);
            m.olvidarLlamadas();
            mouseClick(buscar(l, "botonBorrarDashboard_5"));
            tryVerify(() => l.dialogoBorrar.opened);
            m.dashboards = [entrada(4, "Turno", 1), entrada(8, "Tarde", 1)];
            compare(enVentana("textoBorrarDashboard").text, "¿Borrar «Noche»? Lo publicado también se quita.");
            mouseClick(enVentana("botonConfirmarBorrar"));
            tryVerify(() => !l.dialogoBorrar.visible);
            compare(m.llamadasA("borrarDashboard"), [[5]]);
            compare(m.llamadas.length, 1);
        }

        function test_borrarSinRecordar() {
            const m = modeloCon([]);
            const l = listaCon(m);
            m.olvidarLlamadas();
            l.dialogoBorrar.open();
            tryVerify(() => l.dialogoBorrar.opened);
            compare(enVentana("textoBorrarDashboard").text, "");
            mouseClick(enVentana("botonConfirmarBorrar"));
            tryVerify(() => !l.dialogoBorrar.visible);
            compare(m.llamadas, []);
        }

        function test_sinEditarNoHayBorrar() {
            const m = modeloCon([entrada(4, "Turno", 1)]);
            m.editable = false;
            const l = listaCon(m);
            verify(!buscar(l, "botonBorrarDashboard_4").visible);
        }

        function test_nuevoDashboard_data() {
            return [
                { tag: "nombre con blancos alrededor", nombre: "  Overall del turno  ", crea: ["Overall del turno"] },
                { tag: "solo blancos", nombre: "   ", crea: null },
                { tag: "vacío", nombre: "", crea: null }
            ];
        }
        function test_nuevoDashboard(fila) {
            const m = modeloCon([]);
            const l = listaCon(m);
            m.olvidarLlamadas();
            mouseClick(buscar(l, "botonNuevoDashboard"));
            tryVerify(() => l.dialogoNuevo.opened);
            const campo = enVentana("campoNombreDashboard");
            compare(campo.text, "");
            verify(campo.activeFocus);
            compare(campo.placeholderText, "Por ejemplo, Overall del turno");
            campo.text = fila.nombre;
            mouseClick(enVentana("botonCrearDashboard"));
            if (fila.crea) {
                compare(m.llamadasA("crear"), [fila.crea]);
                tryVerify(() => !l.dialogoNuevo.visible);
            } else {
                compare(m.llamadasA("crear"), []);
                wait(50);
                verify(l.dialogoNuevo.opened);
                cerrarDialogo(l.dialogoNuevo);
            }
        }

        // Return in the field creates; the next opening starts empty.
        function test_nuevoConReturnYOtraVezVacio() {
            const m = modeloCon([]);
            const l = listaCon(m);
            m.olvidarLlamadas();
            l.dialogoNuevo.open();
            tryVerify(() => l.dialogoNuevo.opened);
            keyClick("T");
            keyClick("1");
            keyClick(Qt.Key_Return);
            compare(m.llamadasA("crear"), [["T1"]]);
            tryVerify(() => !l.dialogoNuevo.visible);
            l.dialogoNuevo.open();
            tryVerify(() => l.dialogoNuevo.opened);
            compare(enVentana("campoNombreDashboard").text, "");
            mouseClick(enVentana("botonCancelarDashboard"));
            tryVerify(() => !l.dialogoNuevo.visible);
            compare(m.llamadasA("crear"), [["T1"]]);
        }

        function test_mensajeYNotaVacia_data() {
            return [
                { tag: "sin respuesta", estado: "", mensaje: "", filas: 0, verMensaje: false, verVacia: false },
                { tag: "ok y vacía", estado: "ok", mensaje: "", filas: 0, verMensaje: false, verVacia: true },
                { tag: "ok con filas", estado: "ok", mensaje: "", filas: 1, verMensaje: false, verVacia: false },
                { tag: "sin conexión, vacía", estado: "sin_conexion", mensaje: "Sin conexión con la base.", filas: 0,
                  verMensaje: true, verVacia: false },
                { tag: "sin permiso con filas", estado: "sin_permiso",
                  mensaje: "No tienes permiso para usar esta sección.", filas: 1, verMensaje: true, verVacia: false },
                { tag: "otro estado sin mensaje", estado: "sin_conexion", mensaje: "", filas: 0, verMensaje: false,
                  verVacia: false }
            ];
        }
        function test_mensajeYNotaVacia(fila) {
            const m = modeloCon(fila.filas ? [entrada(1, "Turno", 1)] : []);
            m.estado = fila.estado;
            m.mensaje = fila.mensaje;
            const l = listaCon(m);
            const mensaje = buscar(l, "mensajeListaDashboards");
            compare(mensaje.visible, fila.verMensaje);
            compare(buscar(l, "listaVaciaDashboards").visible, fila.verVacia);
            if (fila.verMensaje) {
                compare(mensaje.text, fila.mensaje);
                compare(mensaje.color, Tema.ambar);
            }
            // Rows a failed read left stay listed and open.
            if (fila.filas)
                verify(buscar(l, "dashboardEditable_1").visible);
        }

        function test_sinModelo() {
            const l = listaCon(null);
            verify(!buscar(l, "baseListaDashboards").visible);
            verify(!buscar(l, "mensajeListaDashboards").visible);
            verify(!buscar(l, "listaVaciaDashboards").visible);
            verify(!buscar(l, "botonNuevoVsm").enabled);
            verify(!buscar(l, "botonNuevoDashboard").enabled);
        }

        function test_plantillaLlamaAlModelo() {
            const m = modeloCon([]);
            m.plantillasPractica = [{ nombre: "Overall", explicacion: "El OEE.", disponible: true }];
            const l = listaCon(m);
            m.olvidarLlamadas();
            mouseClick(buscar(l, "botonAbrirPlantilla"));
            compare(m.llamadasA("abrirPlantilla"), [["Overall"]]);
        }

        function test_nuevoVsmAbreElAsistente() {
            const m = modeloCon([]);
            m.tablasCargadas = true;
            m.estaciones = [{ tabla: "pi.prensa", titulo: "Prensa", estacion: "Prensa", columnas: [] }];
            const l = listaCon(m);
            let creados = 0;
            l.vsmCreado.connect(() => ++creados);
            mouseClick(buscar(l, "botonNuevoVsm"));
            tryVerify(() => l.asistente.opened);
            l.asistente.creado();
            compare(creados, 1);
            cerrarDialogo(l.asistente);
        }

        function test_columnaCentradaYDesplazable() {
            const filas = [];
            for (let i = 1; i <= 20; ++i)
                filas.push(entrada(i, "Dashboard " + i, 1));
            const l = listaCon(modeloCon(filas));
            const f = buscar(l, "dashboardEditable_1");
            compare(f.width, 1040);
            const p = f.mapToItem(l, 0, 0);
            fuzzyCompare(p.x + f.width / 2, l.width / 2, 1);
            let desliz = f.parent;
            while (desliz.contentHeight === undefined)
                desliz = desliz.parent;
            verify(desliz.contentHeight > desliz.height);
            desliz.contentY = desliz.contentHeight - desliz.height;
            waitForRendering(l);
            verify(buscar(l, "dashboardEditable_20").mapToItem(l, 0, 0).y < l.height);
        }

        // Inside the editor the notice lies above the list: each refusal of
        // the list's own calls is seen.
        function test_rechazosSeVen_data() {
            return [
                { tag: "crear", metodo: "crear", texto: "Ya hay un dashboard con ese nombre." },
                { tag: "borrar", metodo: "borrarDashboard", texto: "Ese dashboard ya no existe." },
                { tag: "abrir", metodo: "abrir", texto: "Sin conexión. No se pudo abrir." },
                { tag: "plantilla", metodo: "abrirPlantilla",
                  texto: "Faltan las tablas de práctica. Inicia la línea de práctica en el Laboratorio." }
            ];
        }
        function test_rechazosSeVen(fila) {
            const m = modeloCon([entrada(4, "Turno", 1)]);
            m.plantillasPractica = [{ nombre: "Línea de práctica", explicacion: "Ya armada.", disponible: true }];
            const r = {};
            r[fila.metodo] = fila.texto;
            m.respuestas = r;
            const e = createTemporaryObject(fabricaEditor, raiz, { modelo: m });
            tryVerify(() => buscar(e, "listaDashboards") !== null);
            const l = buscar(e, "listaDashboards");
            waitForRendering(e);
            if (fila.metodo === "crear") {
                mouseClick(buscar(l, "botonNuevoDashboard"));
                tryVerify(() => l.dialogoNuevo.opened);
                enVentana("campoNombreDashboard").text = "Turno";
                mouseClick(enVentana("botonCrearDashboard"));
                tryVerify(() => !l.dialogoNuevo.visible);
            } else if (fila.metodo === "borrarDashboard") {
                mouseClick(buscar(l, "botonBorrarDashboard_4"));
                tryVerify(() => l.dialogoBorrar.opened);
                mouseClick(enVentana("botonConfirmarBorrar"));
                tryVerify(() => !l.dialogoBorrar.visible);
            } else if (fila.metodo === "abrir") {
                mouseClick(buscar(l, "dashboardEditable_4"), 40, 20);
            } else {
                mouseClick(buscar(l, "botonAbrirPlantilla"));
            }
            compare(m.llamadasA(fila.metodo).length, 1);
            const aviso = buscar(e, "avisoEditor");
            verify(aviso.visible);
            compare(buscar(e, "textoAvisoEditor").text, fila.texto);
            verify(aviso.z > buscar(e, "listaDashboards").z);
        }

        // The list with long names and markup, its two dialogs and the
        // refusal, in every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const m = modeloCon([entrada(1, "Turno matutino", 3, 2, 3), entrada(2, "Overall", 5, 1, 4),
                                 entrada(3, caso.marcado, 1, 0, 0),
                                 entrada(4, "Un dashboard con un nombre muy largo que no cabe en la fila de la lista de dashboards del editor", 1)]);
            m.tablasCargadas = true;
            m.estaciones = [{ tabla: "pi.prensa", titulo: "Prensa", estacion: "Prensa", columnas: [] }];
            m.plantillasPractica = [
                { nombre: "Línea de práctica", explicacion: "La línea de práctica ya armada, con datos que cambian solos.",
                  disponible: true },
                { nombre: "Overall", explicacion: "El OEE de la línea de práctica: disponibilidad, rendimiento y calidad, por estación.",
                  disponible: true }];
            const l = listaCon(m);
            Revision.revisar(caso, revision, Tema, l, "lista", fila.tema);
            mouseClick(buscar(l, "botonBorrarDashboard_3"));
            tryVerify(() => l.dialogoBorrar.opened);
            Revision.revisar(caso, revision, Tema, l.dialogoBorrar.contentItem.parent, "lista_borrar", fila.tema);
            cerrarDialogo(l.dialogoBorrar);
            l.dialogoNuevo.open();
            tryVerify(() => l.dialogoNuevo.opened);
            keyClick("O");
            Revision.revisar(caso, revision, Tema, l.dialogoNuevo.contentItem.parent, "lista_nuevo", fila.tema);
            cerrarDialogo(l.dialogoNuevo);
            m.dashboards = [];
            m.estado = "sin_permiso";
            m.mensaje = "No tienes permiso para usar esta sección.";
            m.tablasCargadas = false;
            Revision.revisar(caso, revision, Tema, l, "lista_sinpermiso", fila.tema);
        }
    }
}
