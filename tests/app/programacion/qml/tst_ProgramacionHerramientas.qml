import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo"
import "../../../apoyo/revision.js" as Revision

// The dashboard editor's tool bar over the model's recording double: the
// publication state, its widths, the base selector, the publish refusal
// and the back dialog, which closes the dashboard only once its save is
// confirmed and otherwise says why it was not saved.
Item {
    id: raiz
    width: 1400
    height: 600

    readonly property var local: ({ id: "local", nombre: "Laboratorio · local", disponible: true, motivo: "" })
    readonly property var empresa: ({ id: "empresa", nombre: "Producción · servidor", disponible: true, motivo: "" })

    // The office frame's tool strip, which the bar lies on.
    Rectangle {
        anchors.fill: parent
        color: Tema.panel
    }

    Component {
        id: fabricaModelo
        ModeloTableroPrueba {}
    }
    Component {
        id: fabricaBarra
        ProgramacionHerramientas {
            width: implicitWidth
        }
    }
    // The bar in the window's top band, beside the section switch, as the
    // office frame lays it out.
    Component {
        id: fabricaVentana
        BarraOficina {
            id: ventana
            property var modelo: null
            property var bases: []
            property string base: "local"
            seccion: Component {
                ProgramacionHerramientas {
                    modelo: ventana.modelo
                    bases: ventana.bases
                    base: ventana.base
                }
            }
        }
    }
    Component {
        id: espiaBase
        SignalSpy {
            signalName: "elegirBase"
        }
    }

    TestCase {
        id: caso
        name: "ProgramacionHerramientas"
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
        // A model with a dashboard open (unless `abierto` is false) and a bar on it.
        function armar(estado, propiedades) {
            const m = createTemporaryObject(fabricaModelo, caso);
            estado = estado || {};
            if (estado.abierto !== false)
                m.abrirCon(7, [], estado.nombre ?? "Turno A");
            for (const k of ["hayCambios", "publicadoVersion", "cambiosSinPublicar", "practica", "horaDato", "estado", "mensaje", "editable"]) {
                if (estado[k] !== undefined)
                    m[k] = estado[k];
            }
            const b = createTemporaryObject(fabricaBarra, raiz, Object.assign({ modelo: m }, propiedades || {}));
            waitForRendering(b);
            return { m: m, b: b };
        }
        function metodos(m) {
            return m.llamadas.map(l => l.metodo);
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }
        // A failed check must not leave the next test in another theme or size.
        function cleanup() {
            Tema.nombre = "negro";
            raiz.width = 1400;
        }

        function test_estado_data() {
            return [
                { tag: "nunca publicado, con cambios", hayCambios: true, publicadoVersion: 0, cambiosSinPublicar: false,
                  texto: "Sin publicar", fuerte: false },
                { tag: "publicado con cambios", hayCambios: true, publicadoVersion: 3, cambiosSinPublicar: true,
                  texto: "Cambios sin publicar", fuerte: false },
                { tag: "borrador distinto del publicado", hayCambios: false, publicadoVersion: 3, cambiosSinPublicar: true,
                  texto: "Cambios sin publicar", fuerte: false },
                { tag: "publicado", hayCambios: false, publicadoVersion: 3, cambiosSinPublicar: false,
                  texto: "Publicado", fuerte: true }
            ];
        }
        function test_estado(fila) {
            const a = armar(fila);
            const estado = buscar(a.b, "estadoDashboard");
            compare(a.b.textoEstado, fila.texto);
            compare(estado.text, fila.texto);
            compare(estado.color, fila.fuerte ? Tema.textoFuerte : Tema.ambar);
            const guardar = buscar(a.b, "botonGuardarDashboard");
            compare(guardar.enabled, fila.hayCambios);
            compare(guardar.estado, fila.hayCambios ? "pendiente" : "normal");
            verify(buscar(a.b, "botonPublicarDashboard").enabled);
            compare(buscar(a.b, "botonPublicarDashboard").tipo, "primario");
        }

        function test_sinDashboard() {
            const a = armar({ abierto: false, estado: "sin_conexion", mensaje: "Sin conexión. Se muestra el último dato.", practica: true });
            for (const n of ["botonVolverDashboards", "nombreDashboard", "estadoYHoraDashboard", "botonGuardarDashboard", "botonPublicarDashboard"])
                verify(!buscar(a.b, n).visible, n);
            verify(buscar(a.b, "nombreBaseDashboard").visible);
            compare(buscar(a.b, "nombreBaseDashboard").text, "Producción · servidor");
            verify(buscar(a.b, "mensajeEstadoDashboard").visible);
            compare(buscar(a.b, "mensajeEstadoDashboard").color, Tema.ambar);
            verify(buscar(a.b, "letreroPracticaEditor").visible);
            compare(a.b.textoEstado, "");
            a.m.estado = "ok";
            verify(!buscar(a.b, "mensajeEstadoDashboard").visible);
            // Without a model: the empty base line alone.
            a.b.modelo = null;
            compare(buscar(a.b, "nombreBaseDashboard").text, "");
            verify(!buscar(a.b, "letreroPracticaEditor").visible);
        }

        function test_horaDato() {
            const a = armar({ publicadoVersion: 1 });
            const hora = buscar(a.b, "horaDatoDashboard");
            verify(!hora.visible);
            a.m.horaDato = "14:05:09";
            verify(hora.visible);
            compare(hora.text, "Dato de las 14:05:09");
            compare(hora.font.family, Tema.letraMono);
        }

        // A long name asks for 360; squeezed, the dashboard's name gives way
        // down to 120 (or its own width), never below the base's name, so
        // that Guardar and Publicar stay on screen and the base reads whole.
        function test_anchoMinimo_data() {
            return [
                { tag: "nombre largo", nombre: "Tablero de producción de la línea de prensas y hornos del turno de noche, versión dos" },
                { tag: "nombre corto", nombre: "Hornos" }
            ];
        }
        function test_anchoMinimo(fila) {
            const a = armar({ nombre: fila.nombre });
            const anchoNombre = buscar(a.b, "nombreDashboard").implicitWidth;
            const anchoBase = buscar(a.b, "nombreBaseDashboard").implicitWidth;
            // The base's name is wider than the name's floor: the case where
            // the two readings of the floor part.
            verify(anchoBase > a.b.anchoMinimoNombre && anchoBase < 360, anchoBase);
            const pedido = Math.max(anchoBase, Math.min(360, anchoNombre));
            const minimo = Math.max(anchoBase, Math.min(a.b.anchoMinimoNombre, anchoNombre));
            // Squeezed further, "← Lista" becomes its arrow.
            const flecha = buscar(a.b, "botonVolverDashboards").implicitWidth
                           - buscar(a.b, "botonVolverDashboardsCorto").implicitWidth;
            verify(flecha > 0);
            fuzzyCompare(a.b.anchoMinimo, a.b.implicitWidth - (pedido - minimo) - flecha, 4);
            if (anchoNombre > 360)
                compare(buscar(a.b, "nombresDashboard").width, 360);
            a.b.width = a.b.anchoMinimo;
            waitForRendering(a.b);
            fuzzyCompare(buscar(a.b, "nombresDashboard").width, minimo, 1);
            compare(buscar(a.b, "nombreDashboard").truncated, anchoNombre > minimo + 1);
            verify(!buscar(a.b, "nombreBaseDashboard").truncated);
        }

        // The name column's width for a cap on the dashboard name: the
        // base's line whole, the name up to the cap. The bar asks for it
        // with the cap 360 and may shrink it to the cap 120.
        function test_anchoColumnaNombres_data() {
            return [
                { tag: "nombre largo, base angosta", base: 100, nombre: 500, tope: 120, ancho: 120 },
                { tag: "nombre largo, base más ancha que el tope", base: 140, nombre: 500, tope: 120, ancho: 140 },
                { tag: "nombre corto, base ancha", base: 140, nombre: 100, tope: 120, ancho: 140 },
                { tag: "nombre y base más cortos que el tope", base: 50, nombre: 100, tope: 120, ancho: 100 },
                { tag: "sin línea de base (hay selector)", base: 0, nombre: 500, tope: 120, ancho: 120 },
                { tag: "ningún dashboard abierto", base: 140, nombre: 0, tope: 120, ancho: 140 },
                { tag: "nombre de 500, base de 140: pide 360", base: 140, nombre: 500, tope: 360, ancho: 360 },
                { tag: "nombre de 100, base de 140: pide 140", base: 140, nombre: 100, tope: 360, ancho: 140 },
                { tag: "base más ancha que el pedido", base: 400, nombre: 500, tope: 360, ancho: 400 }
            ];
        }
        function test_anchoColumnaNombres(fila) {
            const b = createTemporaryObject(fabricaBarra, raiz);
            compare(b.anchoColumnaNombres(fila.base, fila.nombre, fila.tope), fila.ancho);
        }

        function test_bases_data() {
            return [
                { tag: "ninguna", bases: [], selector: false },
                { tag: "una", bases: [raiz.empresa], selector: false },
                { tag: "dos", bases: [raiz.local, raiz.empresa], selector: true }
            ];
        }
        function test_bases(fila) {
            const a = armar({}, { bases: fila.bases, base: "empresa" });
            compare(a.b.conSelector, fila.selector);
            compare(buscar(a.b, "selectorBaseProgramacion").visible, fila.selector);
            compare(buscar(a.b, "nombreBaseDashboard").visible, !fila.selector);
            if (!fila.selector)
                return;
            compare(buscar(a.b, "selectorBaseProgramacion_empresa").estado, "elegido");
            compare(buscar(a.b, "selectorBaseProgramacion_local").estado, "normal");
            const espia = createTemporaryObject(espiaBase, caso, { target: a.b });
            mouseClick(buscar(a.b, "selectorBaseProgramacion_empresa"));
            compare(espia.count, 0);
            mouseClick(buscar(a.b, "selectorBaseProgramacion_local"));
            compare(espia.count, 1);
            compare(espia.signalArguments[0][0], "local");
            // An equal new list keeps the same buttons, and the focus on them.
            const boton = buscar(a.b, "selectorBaseProgramacion_local");
            boton.forceActiveFocus();
            a.b.bases = [Object.assign({}, raiz.local), Object.assign({}, raiz.empresa, { nombre: "Producción" })];
            compare(buscar(a.b, "selectorBaseProgramacion_local"), boton);
            verify(boton.activeFocus);
            compare(buscar(a.b, "selectorBaseProgramacion_empresa").text, "Producción");
        }

        // The box, not the disabled button, watches the pointer.
        function test_baseNoDisponible() {
            const empresa = Object.assign({}, raiz.empresa, { disponible: false, motivo: "Falta actualizar la base" });
            const a = armar({}, { bases: [raiz.local, empresa], base: "local" });
            const boton = buscar(a.b, "selectorBaseProgramacion_empresa");
            verify(!boton.enabled);
            compare(boton.Accessible.description, "Falta actualizar la base");
            const opcion = buscar(a.b, "opcionBaseProgramacion_empresa");
            compare(opcion.encima.parent, opcion);
            compare(opcion.aviso.objectName, "motivoBaseProgramacion_empresa");
            compare(opcion.aviso.text, "Falta actualizar la base");
            compare(opcion.aviso.contentItem.textFormat, Text.PlainText);
            verify(!opcion.aviso.visible);
            mouseMove(opcion, opcion.width / 2, opcion.height / 2);
            tryCompare(opcion.aviso, "visible", true);
            mouseMove(raiz, 1, raiz.height - 1);
            tryCompare(opcion.aviso, "visible", false);
            const espia = createTemporaryObject(espiaBase, caso, { target: a.b });
            mouseClick(boton);
            compare(espia.count, 0);
        }

        function test_publicar() {
            const a = armar({});
            const boton = buscar(a.b, "botonPublicarDashboard");
            const aviso = a.b.avisoPublicar;
            compare(aviso.objectName, "avisoPublicar");
            mouseClick(boton);
            compare(metodos(a.m), ["publicar"]);
            verify(!aviso.visible);
            a.m.respuestas = { publicar: "Falta un marco: es la página que se publica." };
            mouseClick(boton);
            tryCompare(aviso, "visible", true);
            compare(aviso.contentItem.text, "Falta un marco: es la página que se publica.");
            compare(aviso.timeout, 6000);
            compare(aviso.y, boton.height + 2 * Tema.rejilla);
            compare(aviso.x + aviso.width, boton.width);
            for (const t of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, aviso.contentItem.parent, "aviso_publicar", t.tema);
            Tema.nombre = "negro";
        }

        function test_volverSinCambios() {
            const a = armar({ hayCambios: false });
            mouseClick(buscar(a.b, "botonVolverDashboards"));
            compare(metodos(a.m), ["cerrar"]);
        }

        function abrirDialogo(a) {
            mouseClick(buscar(a.b, "botonVolverDashboards"));
            const d = a.b.dialogoCambios;
            compare(d.objectName, "dialogoCambiosDashboard");
            tryCompare(d, "opened", true);
            compare(d.title, "Hay cambios sin guardar");
            verify(d.aviso);
            return d;
        }
        function botonDe(d, nombre) {
            return buscar(d.contentItem, nombre);
        }

        function test_dialogo_data() {
            return [
                { tag: "Cancelar", boton: "botonCancelarCambios", llamadas: [] },
                { tag: "Descartar", boton: "botonDescartarCambios", llamadas: ["descartar", "cerrar"] }
            ];
        }
        function test_dialogo(fila) {
            const a = armar({ hayCambios: true });
            const d = abrirDialogo(a);
            compare(metodos(a.m), []);
            mouseClick(botonDe(d, fila.boton));
            tryCompare(d, "visible", false);
            compare(metodos(a.m), fila.llamadas);
        }
        function test_dialogoEscape() {
            const a = armar({ hayCambios: true });
            const d = abrirDialogo(a);
            keyClick(Qt.Key_Escape);
            tryCompare(d, "visible", false);
            compare(metodos(a.m), []);
        }

        // Guardar closes the dashboard once the save is confirmed, not before.
        function test_guardarEspera() {
            const a = armar({ hayCambios: true });
            const d = abrirDialogo(a);
            mouseClick(botonDe(d, "botonGuardarCambios"));
            tryCompare(d, "visible", false);
            compare(metodos(a.m), ["guardar"]);
            verify(a.b.esperandoGuardado);
            a.m.hayCambios = false;
            compare(metodos(a.m), ["guardar", "cerrar"]);
            verify(!a.b.esperandoGuardado);
        }

        // A refusal or no answer at all: the dialog again, saying why, and
        // the dashboard open with its edits.
        function test_guardarFalla_data() {
            return [
                { tag: "conflicto", aviso: "Alguien más cambió este dashboard. Vuelve a abrirlo." },
                { tag: "sin conexión", aviso: "Sin conexión. No se guardó." },
                { tag: "sin respuesta", aviso: "" }
            ];
        }
        function test_guardarFalla(fila) {
            const a = armar({ hayCambios: true });
            const d = abrirDialogo(a);
            mouseClick(botonDe(d, "botonGuardarCambios"));
            tryCompare(d, "visible", false);
            // A success notice while a save of these edits is still on its
            // way does not release it.
            a.m.ocupado = true;
            a.m.emitirAviso("Guardado.", true);
            verify(a.b.esperandoGuardado);
            const espera = a.b.esperaGuardado;
            compare(espera.interval, 10000);
            verify(espera.running);
            if (fila.aviso !== "")
                a.m.emitirAviso(fila.aviso, false);
            else
                espera.triggered();
            tryCompare(d, "opened", true);
            const error = botonDe(d, "errorCambiosDashboard");
            verify(error.visible);
            compare(error.text, "No se guardó: " + (fila.aviso !== "" ? fila.aviso : "No llegó la respuesta de la base."));
            compare(error.color, Tema.rojo);
            compare(metodos(a.m), ["guardar"]);
            verify(!espera.running);
            // Later notices no longer reach it; the edits are still there.
            a.m.hayCambios = false;
            compare(metodos(a.m), ["guardar"]);
            mouseClick(botonDe(d, "botonCancelarCambios"));
            tryCompare(d, "visible", false);
            a.m.hayCambios = true;
            abrirDialogo(a);
            verify(!botonDe(d, "errorCambiosDashboard").visible);
        }

        // The model released or replaced while its save is awaited: the
        // wait ends there, no late "no answer" and nothing asked of the new one.
        function test_modeloSeVa_data() {
            return [
                { tag: "soltado", otro: false },
                { tag: "reemplazado", otro: true }
            ];
        }
        function test_modeloSeVa(fila) {
            const a = armar({ hayCambios: true });
            const d = abrirDialogo(a);
            mouseClick(botonDe(d, "botonGuardarCambios"));
            tryCompare(d, "visible", false);
            verify(a.b.esperandoGuardado);
            const otro = fila.otro ? createTemporaryObject(fabricaModelo, caso) : null;
            if (otro)
                otro.hayCambios = true;
            a.b.modelo = otro;
            verify(!a.b.esperandoGuardado);
            verify(!a.b.esperaGuardado.running);
            a.m.hayCambios = false;
            a.m.emitirAviso("Sin conexión. No se guardó.", false);
            verify(!d.visible);
            compare(metodos(a.m), ["guardar"]);
            if (otro)
                compare(metodos(otro), []);
        }
        // The question open when the model goes: it closes, and its answers
        // reach no model.
        function test_dialogoSinModelo() {
            const a = armar({ hayCambios: true });
            const d = abrirDialogo(a);
            a.b.modelo = null;
            tryCompare(d, "visible", false);
            a.b.descartarCambios();
            a.b.guardarCambios();
            compare(metodos(a.m), []);
            verify(!a.b.esperandoGuardado);
        }

        // Saved, but an edit made meanwhile is still unsaved: the question
        // again without an error, the dashboard open; a save of those edits
        // still on its way is waited for first.
        function test_guardadoConCambiosNuevos() {
            const a = armar({ hayCambios: true });
            const d = abrirDialogo(a);
            mouseClick(botonDe(d, "botonGuardarCambios"));
            tryCompare(d, "visible", false);
            a.m.ocupado = true;
            a.m.emitirAviso("Guardado.", true);
            verify(a.b.esperandoGuardado);
            verify(a.b.esperaGuardado.running);
            a.m.ocupado = false;
            a.m.emitirAviso("Guardado.", true);
            verify(!a.b.esperandoGuardado);
            verify(!a.b.esperaGuardado.running);
            tryCompare(d, "opened", true);
            verify(!botonDe(d, "errorCambiosDashboard").visible);
            compare(metodos(a.m), ["guardar"]);
            // Saved again, nothing left: it closes.
            mouseClick(botonDe(d, "botonGuardarCambios"));
            tryCompare(d, "visible", false);
            verify(a.b.esperandoGuardado);
            a.m.hayCambios = false;
            compare(metodos(a.m), ["guardar", "guardar", "cerrar"]);
        }

        function test_soloLectura() {
            const a = armar({ editable: false, hayCambios: true });
            verify(!buscar(a.b, "botonGuardarDashboard").enabled);
            verify(!buscar(a.b, "botonPublicarDashboard").enabled);
        }

        // Folded under the name, the choice of base still works: a click
        // lists the bases, the chosen one marked, one that cannot be used
        // disabled with its reason, and only another base is reported.
        function test_baseEnColumna() {
            const empresa = Object.assign({}, raiz.empresa, { disponible: false, motivo: "Falta actualizar la base" });
            const a = armar({ practica: true, horaDato: "14:05:09" }, { bases: [raiz.local, empresa], base: "local" });
            a.b.width = a.b.anchoMinimo;
            waitForRendering(a.b);
            verify(a.b.compacto);
            verify(!buscar(a.b, "selectorBaseProgramacion").visible);
            const corta = buscar(a.b, "selectorBaseCortoProgramacion");
            verify(corta.visible);
            compare(corta.contentItem.text, "Laboratorio · local ▾");
            compare(corta.Accessible.name, "Base: Laboratorio · local");
            const espia = createTemporaryObject(espiaBase, caso, { target: a.b });
            mouseClick(corta);
            const menu = findChild(corta, "menuBasesCorto");
            tryCompare(menu, "opened", true);
            compare(menu.count, 2);
            compare(menu.itemAt(0).text, "✓ Laboratorio · local");
            compare(menu.itemAt(1).text, "Producción · servidor (Falta actualizar la base)");
            verify(!menu.itemAt(1).enabled);
            mouseClick(menu.itemAt(0));
            compare(espia.count, 0);
            a.b.bases = [raiz.local, raiz.empresa];
            mouseClick(corta);
            tryCompare(menu, "opened", true);
            verify(menu.itemAt(1).enabled);
            mouseClick(menu.itemAt(1));
            compare(espia.count, 1);
            compare(espia.signalArguments[0][0], "empresa");
            // The short forms of the banner and the data time say the whole on hover and to the reader.
            verify(buscar(a.b, "letreroPracticaEditorCorto").visible);
            verify(!buscar(a.b, "letreroPracticaEditor").visible);
            compare(buscar(a.b, "horaDatoDashboardCorta").text, "14:05:09");
            compare(buscar(a.b, "horaDatoDashboardCorta").Accessible.name, "Dato de las 14:05:09");
            compare(buscar(a.b, "botonVolverDashboardsCorto").Accessible.name, "Lista de dashboards");
        }

        // At the window's own width, 1280 px, and wider, with what the demo
        // plant shows (both bases, the practice banner, a dashboard never
        // published with the time of its data, and the model's state when
        // the connection is lost): Guardar and Publicar show without
        // scrolling the bar, ahead of the names, the state and the banner.
        function test_enLaVentana_data() {
            const filas = [];
            const demo = { nombre: "Mapa de flujo de valor · Línea 1 y Línea 2", hayCambios: true, publicadoVersion: 0,
                           practica: true, horaDato: "14:05:09" };
            const sinConexion = Object.assign({}, demo, { estado: "sin_conexion",
                                                         mensaje: "Sin conexión. Se muestra el último dato." });
            for (const ancho of [1280, 1920]) {
                filas.push({ tag: "demo " + ancho, ancho: ancho, estado: demo });
                filas.push({ tag: "sin conexión " + ancho, ancho: ancho, estado: sinConexion });
            }
            return filas;
        }
        function test_enLaVentana(fila) {
            const m = createTemporaryObject(fabricaModelo, caso);
            m.abrirCon(7, [], fila.estado.nombre);
            for (const k of ["hayCambios", "publicadoVersion", "practica", "horaDato", "estado", "mensaje"]) {
                if (fila.estado[k] !== undefined)
                    m[k] = fila.estado[k];
            }
            raiz.width = fila.ancho;
            const v = createTemporaryObject(fabricaVentana, raiz, { width: fila.ancho, modelo: m,
                                                                    bases: [raiz.local, raiz.empresa] });
            tryVerify(() => v.buscar(v, "programacionHerramientas") !== null);
            const barra = v.buscar(v, "programacionHerramientas");
            waitForRendering(v);
            // Each piece in the form the bar shows at this width.
            const pieza = (nombres) => nombres.map(n => v.buscar(barra, n)).find(p => p && p.visible) ?? null;
            const piezas = {
                "Guardar": pieza(["botonGuardarDashboard"]),
                "Publicar": pieza(["botonPublicarDashboard"]),
                "Lista de dashboards": pieza(["botonVolverDashboards", "botonVolverDashboardsCorto"]),
                "bases": pieza(["selectorBaseProgramacion", "selectorBaseCortoProgramacion"]),
                "estado": pieza(["estadoDashboard"]),
                "práctica": pieza(["letreroPracticaEditor", "letreroPracticaEditorCorto"])
            };
            for (const nombre in piezas)
                compare(v.aLaVista(piezas[nombre], nombre), "");
            compare(barra.compacto, fila.ancho < 1920);
            // What gives way still says what it is, whole.
            verify(!v.buscar(barra, "estadoDashboard").truncated);
            // The data time whole, with the model's message beside it or not;
            // the message, when cut, whole on hover.
            const hora = pieza(["horaDatoDashboard", "horaDatoDashboardCorta"]);
            verify(hora !== null, "no se ve la hora del dato");
            verify(!hora.truncated);
            if (fila.estado.mensaje) {
                const mensaje = pieza(["mensajeEstadoDashboard", "mensajeEstadoDashboardCorto"]);
                verify(mensaje !== null, "no se ve el mensaje");
                const ayuda = findChild(mensaje, mensaje.objectName === "mensajeEstadoDashboard"
                                                 ? "ayudaMensajeDashboard" : "ayudaMensajeDashboardCorto");
                Revision.enteroOAlPasar(caso, mensaje, mensaje, ayuda, fila.estado.mensaje);
                mouseMove(v, 1, v.height - 1);
            }
            const base = pieza(["selectorBaseCortoProgramacion"]);
            if (base)
                verify(base.implicitWidth <= base.width + 0.5, "la base no cabe: " + base.implicitWidth + " en " + base.width);
            for (const t of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, v, "ventana_programacion_" + fila.tag.replace(/ /g, "_"), t.tema,
                                 { principales: ["botonGuardarDashboard", "botonPublicarDashboard"],
                                   esenciales: ["estadoDashboard", "horaDatoDashboard*"] });
        }

        // The bar with all it may show, the one with a base selector, and the
        // back dialog with a failed save, in every theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const a = armar({ nombre: "Línea de prensas", hayCambios: true, publicadoVersion: 2, cambiosSinPublicar: true,
                              practica: true, horaDato: "14:05:09", estado: "sin_conexion",
                              mensaje: "Sin conexión. Se muestra el último dato." });
            const b = armar({ nombre: "Hornos", publicadoVersion: 2 }, { bases: [raiz.local, raiz.empresa], base: "empresa" });
            b.b.y = 80;
            Revision.revisar(caso, revision, Tema, raiz, "herramientas_programacion", fila.tema);
            const d = abrirDialogo(a);
            a.b.errorGuardado = "Alguien más cambió este dashboard. Vuelve a abrirlo.";
            Revision.revisar(caso, revision, Tema, d.contentItem.parent, "herramientas_programacion_dialogo", fila.tema);
        }
    }
}
