import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

Item {
    id: raiz
    width: 1800
    height: 700

    // The frame's tool area, behind the pictures.
    Rectangle {
        anchors.fill: parent
        color: Tema.panel
    }

    // A stand-in for the manuals model, with the members the tool bar reads
    // and the calls it makes, written down in `llamadas`.
    component ModeloFalso: QtObject {
        property var puedeSubir: true
        property var abiertoId: 0
        property url archivoAbierto
        property string tituloAbierto: ""
        property bool ocupado: false
        property string accion: ""
        property real avance: 0
        property string nombreBase: "Producción · servidor"
        property var maquinas: []
        property var llamadas: []

        signal resultadoSubida(bool bien, string texto)

        function refrescar(): void {
            llamadas = llamadas.concat(["refrescar"]);
        }
        function borrar(id): void {
            llamadas = llamadas.concat(["borrar:" + id]);
        }
        function cancelar(): void {
            llamadas = llamadas.concat(["cancelar"]);
        }
        function abrirConSistema(): void {
            llamadas = llamadas.concat(["abrirConSistema"]);
        }
        function subir(archivo, titulo, maquina): void {
            llamadas = llamadas.concat(["subir:" + titulo]);
        }
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaBarra
        ManualesHerramientas {
            width: 1400
        }
    }
    Component {
        id: espiaBase
        SignalSpy {
            signalName: "elegirBase"
        }
    }

    // The bar in the office frame's top bar, with stand-ins of the
    // right-hand pieces that take their room from it (the real ones read a
    // session this test has not).
    Component {
        id: fabricaMarco
        BarraHerramientas {
            id: marco

            required property var modelo
            property var bases: []

            nombreProducto: "Ulmavera: Suite"
            version: "1.0"
            herramientas: Component {
                ManualesHerramientas {
                    modelo: marco.modelo
                    bases: marco.bases
                    base: "empresa"
                }
            }
            derecha: Component {
                Row {
                    spacing: Tema.espacioMinimo
                    BotonSimbolo {
                        simbolo: "engrane"
                        nombre: "Ajustes"
                    }
                    BotonSimbolo {
                        simbolo: "reloj"
                        nombre: "Hora"
                    }
                }
            }
        }
    }

    readonly property var local: ({ id: "local", nombre: "Laboratorio · local", disponible: true, motivo: "" })
    readonly property var empresa: ({ id: "empresa", nombre: "Producción · servidor", disponible: true, motivo: "" })

    TestCase {
        id: caso
        name: "ManualesHerramientas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            entorno.olvidar();
        }

        function barra(datosModelo, propiedades) {
            const m = datosModelo === null ? null : createTemporaryObject(fabricaModelo, raiz, datosModelo || {});
            const b = createTemporaryObject(fabricaBarra, raiz, Object.assign({ modelo: m }, propiedades || {}));
            verify(b);
            return b;
        }

        function test_bases_data() {
            return [
                { tag: "ninguna", bases: [], selector: false },
                { tag: "una", bases: [raiz.empresa], selector: false },
                { tag: "dos", bases: [raiz.local, raiz.empresa], selector: true },
                { tag: "no es una lista", bases: 7, selector: false }
            ];
        }

        function test_bases(fila) {
            const b = barra({}, { bases: fila.bases, base: "empresa" });
            waitForRendering(b);
            const nombre = findChild(b, "nombreBaseHerramientasManuales");
            compare(nombre.visible, !fila.selector);
            compare(nombre.text, "Producción · servidor");
            compare(nombre.textFormat, Text.PlainText);
            compare(findChild(b, "etiquetaBaseManuales").visible, !fila.selector);
            compare(findChild(b, "etiquetaSelectorManuales").visible, fila.selector);
            compare(findChild(b, "selectorBaseManuales").visible, fila.selector);
            const botonLocal = findChild(b, "selectorBaseManuales_local");
            const botonEmpresa = findChild(b, "selectorBaseManuales_empresa");
            if (!fila.selector) {
                verify(!botonLocal);
                verify(!botonEmpresa);
                return;
            }
            // In list order, the chosen one marked.
            verify(botonLocal.mapToItem(b, 0, 0).x < botonEmpresa.mapToItem(b, 0, 0).x);
            compare(botonLocal.text, "Laboratorio · local");
            compare(botonLocal.estado, "normal");
            compare(botonEmpresa.estado, "elegido");
            verify(botonLocal.enabled);
        }

        // An equal new list, as the session hands at every change, keeps the
        // same buttons.
        function test_basesContadas() {
            const b = barra({}, { bases: [raiz.local, raiz.empresa], base: "local" });
            const antes = findChild(b, "selectorBaseManuales_empresa");
            b.bases = [Object.assign({}, raiz.local), Object.assign({}, raiz.empresa, { disponible: false })];
            compare(findChild(b, "selectorBaseManuales_empresa"), antes);
            verify(!antes.enabled);
        }

        function test_sinModelo() {
            const b = barra(null, { bases: [raiz.empresa], base: "empresa" });
            compare(findChild(b, "nombreBaseHerramientasManuales").text, "");
            verify(!findChild(b, "actualizarManuales").enabled);
            for (const n of ["subirManual", "borrarManual", "abrirConSistema", "avanceManuales", "ocupadoManuales"])
                verify(!findChild(b, n).visible, n);
        }

        function test_noDisponible_data() {
            return [
                { tag: "con motivo", motivo: "Falta actualizar la base" },
                { tag: "motivo con marcas", motivo: "<b>Falta</b> actualizar la base" },
                { tag: "sin motivo", motivo: "" }
            ];
        }

        function test_noDisponible(fila) {
            const empresa = Object.assign({}, raiz.empresa, { disponible: false, motivo: fila.motivo });
            const b = barra({}, { bases: [raiz.local, empresa], base: "local" });
            waitForRendering(b);
            const boton = findChild(b, "selectorBaseManuales_empresa");
            verify(!boton.enabled);
            compare(boton.Accessible.description, fila.motivo);
            const opcion = findChild(b, "opcionBaseManuales_empresa");
            const aviso = opcion.aviso;
            compare(aviso.objectName, "motivoBaseManuales_empresa");
            compare(aviso.text, fila.motivo);
            compare(aviso.palette.toolTipBase, Tema.paleta.toolTipBase);
            compare(aviso.palette.toolTipText, Tema.paleta.toolTipText);
            compare(aviso.contentItem.textFormat, Text.PlainText);
            verify(!aviso.visible);
            // Over the disabled button, the box still sees the pointer.
            mouseMove(opcion, opcion.width / 2, opcion.height / 2);
            tryCompare(aviso, "visible", fila.motivo !== "");
            if (aviso.visible)
                compare(aviso.contentItem.text, fila.motivo);
            mouseMove(raiz, 1, raiz.height - 1);
            tryCompare(aviso, "visible", false);
            // A click on a disabled base chooses nothing.
            const espia = createTemporaryObject(espiaBase, caso, { target: b });
            mouseClick(boton);
            compare(espia.count, 0);
        }

        function test_elegir_data() {
            return [
                { tag: "la otra", pulsar: "local", senales: ["local"] },
                { tag: "la elegida", pulsar: "empresa", senales: [] }
            ];
        }

        function test_elegir(fila) {
            const b = barra({}, { bases: [raiz.local, raiz.empresa], base: "empresa" });
            waitForRendering(b);
            const espia = createTemporaryObject(espiaBase, caso, { target: b });
            mouseClick(findChild(b, "selectorBaseManuales_" + fila.pulsar));
            compare(espia.signalArguments.map(a => a[0]), fila.senales);
            // The bar never changes its base itself.
            compare(b.base, "empresa");
        }

        function test_basesEnTransferencia_data() {
            return [
                { tag: "libre", ocupado: false, accion: "", habilitadas: true },
                { tag: "borrando", ocupado: true, accion: "", habilitadas: true },
                { tag: "subiendo", ocupado: true, accion: "subiendo", habilitadas: false },
                { tag: "bajando", ocupado: true, accion: "bajando", habilitadas: false },
                { tag: "terminando", ocupado: true, accion: "terminando", habilitadas: false }
            ];
        }

        // While a manual comes or goes the base cannot change: its buttons
        // are disabled, and the base shows by its name in their place.
        function test_basesEnTransferencia(fila) {
            const b = barra({ ocupado: fila.ocupado, accion: fila.accion },
                            { bases: [raiz.local, raiz.empresa], base: "empresa" });
            compare(findChild(b, "selectorBaseManuales_local").enabled, fila.habilitadas);
            compare(findChild(b, "selectorBaseManuales_empresa").enabled, fila.habilitadas);
            compare(findChild(b, "selectorBaseManuales").visible, fila.habilitadas);
            compare(findChild(b, "etiquetaSelectorManuales").visible, fila.habilitadas);
            compare(findChild(b, "etiquetaBaseManuales").visible, !fila.habilitadas);
            const nombre = findChild(b, "nombreBaseHerramientasManuales");
            compare(nombre.visible, !fila.habilitadas);
            compare(nombre.text, "Producción · servidor");
            verify(findChild(b, "actualizarManuales").enabled);
        }

        function test_avance_data() {
            return [
                { tag: "42,6 %", accion: "subiendo", avance: 0.426, texto: "Subiendo… 43 %", cancelar: true },
                { tag: "media unidad sube", accion: "subiendo", avance: 0.005, texto: "Subiendo… 1 %", cancelar: true },
                { tag: "menos de media baja", accion: "subiendo", avance: 0.004, texto: "Subiendo… 0 %", cancelar: true },
                { tag: "bajando", accion: "bajando", avance: 0.5, texto: "Bajando… 50 %", cancelar: true },
                { tag: "otra acción", accion: "rara", avance: 1, texto: "Subiendo… 100 %", cancelar: true },
                { tag: "terminando", accion: "terminando", avance: 1, texto: "Terminando…", cancelar: false }
            ];
        }

        function test_avance(fila) {
            const b = barra({ ocupado: true, accion: fila.accion, avance: fila.avance });
            waitForRendering(b);
            verify(findChild(b, "avanceManuales").visible);
            verify(!findChild(b, "ocupadoManuales").visible);
            const t = findChild(b, "textoAvanceManuales");
            compare(t.text, fila.texto);
            compare(t.textFormat, Text.PlainText);
            const relleno = findChild(b, "rellenoAvanceManuales");
            fuzzyCompare(relleno.width, findChild(b, "barraAvanceManuales").width * fila.avance, 0.01);
            const cancelar = findChild(b, "cancelarTransferencia");
            compare(cancelar.visible, fila.cancelar);
            // Nothing else can be uploaded or deleted meanwhile: those buttons
            // give their room to the progress.
            verify(!findChild(b, "subirManual").enabled);
            verify(!findChild(b, "subirManual").visible);
            verify(!findChild(b, "borrarManual").visible);
            if (fila.cancelar) {
                mouseClick(cancelar);
                compare(b.modelo.llamadas, ["cancelar"]);
            }
        }

        function test_ocupadoSinTransferencia() {
            const b = barra({ ocupado: true, accion: "", abiertoId: 3, archivoAbierto: "file:///tmp/a.pdf" });
            verify(findChild(b, "ocupadoManuales").visible);
            compare(findChild(b, "ocupadoManuales").text, "Trabajando…");
            verify(!findChild(b, "avanceManuales").visible);
            verify(!findChild(b, "subirManual").enabled);
            verify(!findChild(b, "borrarManual").enabled);
            // Busy, they give their room to what shows at the right end.
            verify(!findChild(b, "subirManual").visible);
            verify(!findChild(b, "borrarManual").visible);
            verify(findChild(b, "abrirConSistema").enabled);
        }

        function test_botones_data() {
            return [
                { tag: "sin permiso ni abierto", puede: false, id: 0, archivo: "", subir: false, borrar: false, abrir: false },
                { tag: "sin permiso, abierto", puede: false, id: 4, archivo: "file:///tmp/a.pdf", subir: false, borrar: false, abrir: true },
                { tag: "con permiso, nada abierto", puede: true, id: 0, archivo: "", subir: true, borrar: false, abrir: false },
                { tag: "con permiso, id sin archivo", puede: true, id: 4, archivo: "", subir: true, borrar: false, abrir: false },
                { tag: "con permiso, archivo sin id", puede: true, id: 0, archivo: "file:///tmp/a.pdf", subir: true, borrar: false, abrir: false },
                { tag: "con permiso, abierto", puede: true, id: 4, archivo: "file:///tmp/a.pdf", subir: true, borrar: true, abrir: true },
                { tag: "permiso que no es true", puede: 1, id: 4, archivo: "file:///tmp/a.pdf", subir: false, borrar: false, abrir: true }
            ];
        }

        function test_botones(fila) {
            const b = barra({ puedeSubir: fila.puede, abiertoId: fila.id, archivoAbierto: fila.archivo });
            compare(findChild(b, "subirManual").visible, fila.subir);
            compare(findChild(b, "borrarManual").visible, fila.borrar);
            compare(findChild(b, "abrirConSistema").visible, fila.abrir);
            verify(findChild(b, "actualizarManuales").enabled);
            verify(!findChild(b, "ocupadoManuales").visible);
            verify(!findChild(b, "avanceManuales").visible);
        }

        function test_actualizarYAbrir() {
            const b = barra({ abiertoId: 4, archivoAbierto: "file:///tmp/cache/ab.pdf" });
            waitForRendering(b);
            mouseClick(findChild(b, "actualizarManuales"));
            compare(b.modelo.llamadas, ["refrescar"]);
            // The model checks the cached copy and hands it over itself.
            mouseClick(findChild(b, "abrirConSistema"));
            compare(b.modelo.llamadas, ["refrescar", "abrirConSistema"]);
            compare(entorno.abiertas.length, 0);
        }

        function test_subirAbreLimpio() {
            const b = barra({});
            waitForRendering(b);
            const d = b.dialogoSubir;
            d.titulo = "viejo";
            d.error = "Falló";
            mouseClick(findChild(b, "subirManual"));
            tryCompare(d, "opened", true);
            compare(d.titulo, "");
            compare(d.error, "");
            compare(d.modelo, b.modelo);
            d.close();
            tryCompare(d, "visible", false);
        }

        function abrirConfirmacion(b) {
            waitForRendering(b);
            mouseClick(findChild(b, "borrarManual"));
            const d = b.dialogoBorrar;
            tryCompare(d, "opened", true);
            return d;
        }

        function test_confirmacion_data() {
            return [
                { tag: "borrar", pulsar: "confirmarBorrarManual", llamadas: ["borrar:7"] },
                { tag: "cancelar", pulsar: "cancelarBorrarManual", llamadas: [] }
            ];
        }

        function test_confirmacion(fila) {
            const b = barra({ abiertoId: 7, archivoAbierto: "file:///tmp/a.pdf", tituloAbierto: "<b>Prensa</b> & co" });
            const d = abrirConfirmacion(b);
            compare(d.manualId, 7);
            const pregunta = findChild(d.contentItem, "textoBorrarManual");
            compare(pregunta.text, "¿Borrar «<b>Prensa</b> & co»? Nadie lo podrá ver otra vez.");
            compare(pregunta.textFormat, Text.PlainText);
            // What the model does meanwhile does not change the question.
            b.modelo.tituloAbierto = "Otro";
            compare(pregunta.text, "¿Borrar «<b>Prensa</b> & co»? Nadie lo podrá ver otra vez.");
            mouseClick(findChild(d.contentItem, fila.pulsar));
            tryCompare(d, "visible", false);
            compare(b.modelo.llamadas, fila.llamadas);
        }

        function test_confirmacionEscape() {
            const b = barra({ abiertoId: 7, archivoAbierto: "file:///tmp/a.pdf" });
            const d = abrirConfirmacion(b);
            keyClick(Qt.Key_Escape);
            tryCompare(d, "visible", false);
            compare(b.modelo.llamadas, []);
        }

        function test_confirmacionSinId_data() {
            return [
                { tag: "cero", id: 0 },
                { tag: "negativo", id: -3 }
            ];
        }

        function test_confirmacionSinId(fila) {
            const b = barra({ abiertoId: 7, archivoAbierto: "file:///tmp/a.pdf" });
            const d = abrirConfirmacion(b);
            d.manualId = fila.id;
            mouseClick(findChild(d.contentItem, "confirmarBorrarManual"));
            tryCompare(d, "visible", false);
            compare(b.modelo.llamadas, []);
        }

        // The bar busy and at rest, and the delete question, in the four
        // themes: texts fit, do not overlap and read well.
        function cleanup() {
            Tema.nombre = "negro";
        }

        // A manual open, both bases to choose from, in the window's top bar
        // at the plant's two widths: every tool shows whole without scrolling
        // the bar; "Abrir con el programa del sistema" takes its shorter
        // label, on one line, where the whole one does not fit. While another
        // manual comes down, its progress and "Cancelar" show whole too, and
        // so does "Trabajando…" with both bases still to choose from.
        function test_barraEnLaVentana_data() {
            const filas = [];
            for (const ancho of [1280, 1920]) {
                for (const fila of Revision.filasDeTemas(Tema)) {
                    filas.push({ tag: ancho + " " + fila.tema, tema: fila.tema, ancho: ancho, accion: "" });
                    filas.push({ tag: ancho + " " + fila.tema + " bajando", tema: fila.tema, ancho: ancho,
                                 accion: "bajando" });
                    filas.push({ tag: ancho + " " + fila.tema + " trabajando", tema: fila.tema, ancho: ancho,
                                 accion: "", ocupado: true });
                }
            }
            return filas;
        }
        function test_barraEnLaVentana(fila) {
            const modelo = createTemporaryObject(fabricaModelo, raiz, {
                puedeSubir: true, abiertoId: 7, archivoAbierto: "file:///tmp/a.pdf", tituloAbierto: "Corte de lámina",
                ocupado: fila.accion !== "" || fila.ocupado === true, accion: fila.accion, avance: 0.426 });
            const m = createTemporaryObject(fabricaMarco, raiz, { modelo: modelo, bases: [raiz.local, raiz.empresa],
                                                                   width: fila.ancho });
            verify(m.itemHerramientas);
            const marcas = fila.accion !== ""
                ? { principales: ["actualizarManuales", "abrirConSistema", "cancelarTransferencia"],
                    esenciales: ["textoAvanceManuales", "nombreBaseHerramientasManuales"] }
                : fila.ocupado ? { principales: ["actualizarManuales", "abrirConSistema", "selectorBaseManuales_*"],
                                   esenciales: ["ocupadoManuales"] }
                : { principales: ["actualizarManuales", "subirManual", "borrarManual", "abrirConSistema"] };
            const estado = fila.accion !== "" ? "_" + fila.accion : fila.ocupado ? "_trabajando" : "";
            Revision.revisar(caso, revision, Tema, m, "manualesHerramientas_" + fila.ancho + estado, fila.tema, marcas);
            const abrir = findChild(m, "abrirConSistema");
            verify(["Abrir con el programa del sistema", "Abrir con el sistema"].includes(abrir.text), abrir.text);
            compare(findChild(abrir, "chico_texto").lineCount, 1, "«" + abrir.text + "» en dos renglones");
            if (fila.ancho >= 1920)
                compare(abrir.text, "Abrir con el programa del sistema");
            mouseClick(abrir);
            compare(modelo.llamadas, ["abrirConSistema"]);
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const b = barra({ ocupado: true, accion: "subiendo", avance: 0.426, puedeSubir: true, abiertoId: 7,
                              archivoAbierto: "file:///tmp/a.pdf", tituloAbierto: "Manual de <b>corte</b>" },
                            { bases: [raiz.local, Object.assign({}, raiz.empresa, { disponible: false,
                                                                 motivo: "Falta actualizar la base" })],
                              base: "local" });
            const quieta = barra({ puedeSubir: true, abiertoId: 7, archivoAbierto: "file:///tmp/a.pdf",
                                   tituloAbierto: "Manual de <b>corte</b> de la prensa hidráulica grande" },
                                 { bases: [raiz.empresa], base: "empresa", y: 100 });
            b.width = Qt.binding(() => b.implicitWidth);
            Revision.revisar(caso, revision, Tema, b, "manuales_barra", fila.tema);
            Revision.revisar(caso, revision, Tema, quieta, "manuales_barra_quieta", fila.tema);
            mouseClick(findChild(quieta, "borrarManual"));
            tryCompare(quieta.dialogoBorrar, "opened", true);
            Revision.revisar(caso, revision, Tema, quieta.dialogoBorrar.contentItem.parent, "manuales_borrar", fila.tema);
            quieta.dialogoBorrar.close();
            tryCompare(quieta.dialogoBorrar, "visible", false);
        }
    }
}
