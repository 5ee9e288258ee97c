import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

Item {
    id: raiz
    width: 1200
    height: 800

    Rectangle {
        anchors.fill: parent
        color: Tema.fondo
    }

    // A stand-in for the manuals model: `subir` and `cancelar` are written
    // down; `respuesta`, when set, is answered at once as the real model
    // answers a request it refuses.
    component ModeloFalso: QtObject {
        property var ocupado: false
        property string accion: ""
        property real avance: 0
        property var maquinas: []
        property var llamadas: []
        property var respuesta: null

        signal resultadoSubida(bool bien, string texto)

        function subir(archivo, titulo, maquina): void {
            llamadas = llamadas.concat(["subir:" + archivo + "|" + titulo + "|" + maquina]);
            if (respuesta !== null)
                resultadoSubida(false, respuesta);
        }
        function cancelar(): void {
            llamadas = llamadas.concat(["cancelar"]);
        }
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaDialogo
        DialogoSubirManual {
            anchors.centerIn: parent
        }
    }

    readonly property string pdf: "file:///tmp/manuales/Manual%20de%20corte.PDF"

    TestCase {
        id: caso
        name: "DialogoSubirManual"
        when: windowShown

        // A URL's text as QML gives it (spaces and letters decoded).
        property url comoUrl
        function textoUrl(t) {
            caso.comoUrl = t;
            return String(caso.comoUrl);
        }

        function init() {
            failOnWarning(/.?/);
        }

        function dialogo(datosModelo) {
            const m = datosModelo === null ? null : createTemporaryObject(fabricaModelo, raiz, datosModelo || {});
            const d = createTemporaryObject(fabricaDialogo, raiz, { modelo: m });
            verify(d);
            d.abrirLimpio();
            tryCompare(d, "opened", true);
            return d;
        }

        function hijo(d, nombre) {
            const h = findChild(d.contentItem, nombre);
            verify(h, nombre);
            return h;
        }

        // Ready to send: a file and a title.
        function listo(datosModelo) {
            const d = dialogo(datosModelo);
            d.archivo = raiz.pdf;
            d.titulo = "Corte";
            verify(d.listo);
            return d;
        }

        function test_abrirLimpio() {
            const d = dialogo({});
            d.archivo = raiz.pdf;
            d.titulo = "Viejo";
            d.maquina = "Prensa";
            d.esperando = true;
            d.cancelando = true;
            d.error = "Falló";
            d.close();
            tryCompare(d, "visible", false);
            d.abrirLimpio();
            tryCompare(d, "opened", true);
            compare(String(d.archivo), "");
            compare(d.titulo, "");
            compare(d.maquina, "");
            verify(!d.esperando);
            verify(!d.cancelando);
            compare(d.error, "");
            verify(!d.listo);
            verify(hijo(d, "campoTituloManual").activeFocus);
            const nombre = hijo(d, "archivoElegidoManual");
            compare(nombre.text, "Ningún archivo elegido");
            compare(nombre.color, Tema.textoTenue);
            verify(!hijo(d, "confirmarSubirManual").enabled);
            verify(!hijo(d, "avanceSubirManual").visible);
            verify(!hijo(d, "errorSubirManual").visible);
            compare(d.closePolicy, Popup.NoAutoClose);
        }

        function test_nombreDe_data() {
            return [
                { tag: "escapes", url: raiz.pdf, nombre: "Manual de corte.PDF" },
                { tag: "UTF-8", url: "file:///tmp/%C3%B1and%C3%BA.pdf", nombre: "ñandú.pdf" },
                { tag: "escape que no es UTF-8", url: "%FF", nombre: "%FF" },
                { tag: "escape roto en la carpeta", url: "file:///tmp/%FF/guía.pdf", nombre: "guía.pdf" },
                { tag: "escape roto en el nombre", url: "file:///tmp/a%FFb.pdf", nombre: "a%FFb.pdf" },
                { tag: "sin barra", url: "manual.pdf", nombre: "manual.pdf" },
                { tag: "barra escapada", url: "file:///tmp/a%2Fb.pdf", nombre: "b.pdf" },
                { tag: "vacío", url: "", nombre: "" }
            ];
        }

        function test_nombreDe(fila) {
            const d = dialogo({});
            compare(d.nombreDe(fila.url), fila.nombre);
        }

        function test_tituloPropuesto_data() {
            return [
                { tag: "mayúsculas", url: raiz.pdf, titulo: "Manual de corte" },
                { tag: "mezcla", url: "file:///tmp/Informe.Pdf", titulo: "Informe" },
                { tag: "solo el último .pdf", url: "file:///tmp/a.pdf.pdf", titulo: "a.pdf" },
                { tag: "otra extensión", url: "file:///tmp/notas.txt", titulo: "notas.txt" },
                { tag: "no UTF-8", url: "file:///tmp/a%FF.pdf", titulo: "a%FF" }
            ];
        }

        function test_tituloPropuesto(fila) {
            const d = dialogo({});
            d.titulo = "   ";
            d.archivoElegido(fila.url);
            compare(String(d.archivo), textoUrl(fila.url));
            compare(d.titulo, fila.titulo);
            const nombre = hijo(d, "archivoElegidoManual");
            compare(nombre.text, d.nombreDe(fila.url));
            compare(nombre.color, Tema.textoFuerte);
            compare(nombre.textFormat, Text.PlainText);
        }

        function test_segundoArchivo() {
            const d = dialogo({});
            d.archivoElegido(raiz.pdf);
            d.archivoElegido("file:///tmp/otro.pdf");
            compare(String(d.archivo), "file:///tmp/otro.pdf");
            compare(d.titulo, "Manual de corte");
        }

        function test_filtroDelElegidor() {
            const d = dialogo({});
            const elegidor = findChild(d, "elegirArchivoManual");
            verify(elegidor);
            compare(elegidor.title, "Elige el manual en PDF");
            compare(elegidor.nameFilters, ["PDF (*.pdf *.PDF)"]);
        }

        function test_noListo_data() {
            return [
                { tag: "título en blanco", archivo: raiz.pdf, titulo: "  \t " },
                { tag: "sin archivo", archivo: "", titulo: "Corte" }
            ];
        }

        function test_noListo(fila) {
            const d = dialogo({});
            d.archivo = fila.archivo;
            d.titulo = fila.titulo;
            verify(!d.listo);
            verify(!hijo(d, "confirmarSubirManual").enabled);
            for (const campo of ["campoTituloManual", "campoMaquinaManual"]) {
                hijo(d, campo).forceActiveFocus();
                keyClick(Qt.Key_Return);
            }
            d.subir();
            compare(d.modelo.llamadas, []);
            verify(!d.esperando);
        }

        function test_subir_data() {
            return [
                { tag: "botón", como: "boton", maquina: "", enviado: "subir:" + textoUrl(raiz.pdf) + "| Corte |" },
                { tag: "Enter en el título", como: "campoTituloManual", maquina: "Prensa 2 ",
                  enviado: "subir:" + textoUrl(raiz.pdf) + "| Corte |Prensa 2 " },
                { tag: "Enter en la máquina", como: "campoMaquinaManual", maquina: "x",
                  enviado: "subir:" + textoUrl(raiz.pdf) + "| Corte |x" }
            ];
        }

        function test_subir(fila) {
            const d = dialogo({});
            d.archivo = raiz.pdf;
            d.titulo = " Corte ";
            d.maquina = fila.maquina;
            d.error = "La vez anterior";
            waitForRendering(d.contentItem);
            if (fila.como === "boton") {
                mouseClick(hijo(d, "confirmarSubirManual"));
            } else {
                hijo(d, fila.como).forceActiveFocus();
                keyClick(Qt.Key_Return);
            }
            // Sent as typed, once; a second Enter while waiting sends nothing.
            compare(d.modelo.llamadas, [fila.enviado]);
            verify(d.esperando);
            compare(d.error, "");
            verify(!d.listo);
            verify(!hijo(d, "confirmarSubirManual").enabled);
            keyClick(Qt.Key_Return);
            compare(d.modelo.llamadas.length, 1);
            verify(hijo(d, "avanceSubirManual").visible);
        }

        // The model refuses before it returns: the answer finds the dialog waiting.
        function test_rechazoInmediato() {
            const d = listo({ respuesta: "Manuales no está listo. Intenta de nuevo." });
            d.subir();
            verify(d.opened);
            verify(!d.esperando);
            compare(d.error, "Manuales no está listo. Intenta de nuevo.");
            const e = hijo(d, "errorSubirManual");
            verify(e.visible);
            compare(e.color, Tema.rojo);
            compare(d.titulo, "Corte");
            compare(String(d.archivo), textoUrl(raiz.pdf));
        }

        function test_resultado_data() {
            return [
                { tag: "bien", bien: true, texto: "Manual subido.", cerrado: true, error: "" },
                { tag: "falla", bien: false, texto: "El archivo no es un PDF.", cerrado: false,
                  error: "El archivo no es un PDF." },
                { tag: "falla con marcas", bien: false, texto: "<b>x</b> no es un PDF.", cerrado: false,
                  error: "<b>x</b> no es un PDF." },
                { tag: "cancelado desde la barra", bien: false, texto: "Se canceló.", cerrado: false,
                  error: "Se canceló." },
                { tag: "cancelado por el diálogo", propio: true, bien: false, texto: "Se canceló.", cerrado: true,
                  error: "" },
                { tag: "cancelado por el diálogo pero subido", propio: true, bien: true, texto: "Manual subido.",
                  cerrado: true, error: "" }
            ];
        }

        function test_resultado(fila) {
            const d = listo({ maquinas: ["Prensa"] });
            d.maquina = "Prensa";
            d.subir();
            d.modelo.ocupado = true;
            d.modelo.accion = "subiendo";
            if (fila.propio) {
                mouseClick(hijo(d, "cancelarSubirManual"));
                compare(d.modelo.llamadas.slice(1), ["cancelar"]);
                verify(d.cancelando);
                verify(d.opened);
            }
            d.modelo.resultadoSubida(fila.bien, fila.texto);
            verify(!d.esperando);
            verify(!d.cancelando);
            if (fila.cerrado) {
                tryCompare(d, "visible", false);
            } else {
                verify(d.opened);
                compare(d.titulo, "Corte");
                compare(d.maquina, "Prensa");
                verify(d.listo);
            }
            compare(d.error, fila.error);
            compare(hijo(d, "errorSubirManual").textFormat, Text.PlainText);
        }

        function test_cancelarSinTrabajo_data() {
            return [
                { tag: "sin esperar", esperar: false, ocupado: true },
                { tag: "esperando, modelo libre", esperar: true, ocupado: false },
                { tag: "ocupado que no es true", esperar: true, ocupado: 1 }
            ];
        }

        function test_cancelarSinTrabajo(fila) {
            const d = listo({});
            if (fila.esperar)
                d.subir();
            d.modelo.ocupado = fila.ocupado;
            mouseClick(hijo(d, "cancelarSubirManual"));
            tryCompare(d, "visible", false);
            verify(!d.esperando);
            verify(!d.cancelando);
            compare(d.modelo.llamadas.indexOf("cancelar"), -1);
            // A result that comes later is not this dialog's.
            d.modelo.resultadoSubida(false, "Tarde");
            compare(d.error, "");
        }

        function test_resultadoAjeno() {
            const d = listo({});
            d.modelo.resultadoSubida(false, "De otro");
            verify(d.opened);
            compare(d.error, "");
        }

        function test_sinModelo() {
            const d = dialogo(null);
            d.archivo = raiz.pdf;
            d.titulo = "Corte";
            d.subir();
            verify(!d.esperando);
            compare(d.accion, "");
            compare(hijo(d, "maquinasSugeridas").visible, false);
        }

        function test_noSeCierraSolo() {
            const d = listo({});
            keyClick(Qt.Key_Escape);
            hijo(d, "campoTituloManual").forceActiveFocus();
            keyClick(Qt.Key_Escape);
            mouseClick(raiz, 5, 5);
            wait(50);
            verify(d.opened);
            verify(d.visible);
        }

        function test_avance_data() {
            return [
                { tag: "antes del primer aviso", accion: "", avance: 0, texto: "Subiendo…", cancelar: true },
                { tag: "bajando", accion: "bajando", avance: 0.5, texto: "Subiendo…", cancelar: true },
                { tag: "subiendo", accion: "subiendo", avance: 0.426, texto: "Subiendo… 43 %", cancelar: true },
                { tag: "media unidad", accion: "subiendo", avance: 0.005, texto: "Subiendo… 1 %", cancelar: true },
                { tag: "terminando", accion: "terminando", avance: 1, texto: "Terminando…", cancelar: false }
            ];
        }

        function test_avance(fila) {
            const d = listo({});
            d.subir();
            d.modelo.ocupado = true;
            d.modelo.accion = fila.accion;
            d.modelo.avance = fila.avance;
            const t = hijo(d, "avanceSubirManual");
            verify(t.visible);
            compare(t.text, fila.texto);
            compare(t.textFormat, Text.PlainText);
            compare(hijo(d, "cancelarSubirManual").visible, fila.cancelar);
        }

        function test_maquinas() {
            const d = dialogo({ maquinas: ["Torno", "<b>Prensa</b>", "Cortadora 1"] });
            waitForRendering(d.contentItem);
            const fila = hijo(d, "maquinasSugeridas");
            verify(fila.visible);
            const torno = hijo(d, "maquinaSugerida_Torno");
            const prensa = hijo(d, "maquinaSugerida_<b>Prensa</b>");
            const cortadora = hijo(d, "maquinaSugerida_Cortadora 1");
            verify(torno.x < prensa.x || torno.y < prensa.y);
            verify(prensa.x < cortadora.x || prensa.y < cortadora.y);
            compare(prensa.contentItem.text, "<b>Prensa</b>");
            compare(prensa.contentItem.textFormat, Text.PlainText);
            compare(prensa.Accessible.name, "<b>Prensa</b>");
            compare(torno.height, Tema.altoBoton);
            verify(!torno.elegida);
            mouseClick(torno);
            compare(d.maquina, "Torno");
            verify(torno.elegida);
            compare(torno.background.color, Tema.acentoFondo);
            compare(torno.contentItem.color, Tema.textoFuerte);
            // Letter case counts.
            d.maquina = "torno";
            verify(!torno.elegida);
            compare(torno.contentItem.color, Tema.texto);
            // Space on the focused choice.
            cortadora.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            compare(d.maquina, "Cortadora 1");
        }

        function test_sinMaquinas_data() {
            return [
                { tag: "lista vacía", maquinas: [] },
                { tag: "no es una lista", maquinas: 3 }
            ];
        }

        function test_sinMaquinas(fila) {
            const d = dialogo({ maquinas: fila.maquinas });
            verify(!hijo(d, "maquinasSugeridas").visible);
        }

        // The dialog empty, with a file and an error, and uploading, in the
        // four themes: texts fit, do not overlap and read well.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            Tema.nombre = fila.tema;
            const limpio = dialogo({ maquinas: ["Torno", "Prensa hidráulica", "Cortadora 1", "<b>Horno</b>"] });
            const fallo = "El archivo no es un PDF: «Manual de corte.PDF» no empieza por %PDF-.";
            const lleno = listo({ maquinas: ["Torno", "Prensa hidráulica"] });
            lleno.archivoElegido("file:///tmp/carpeta%20muy%20larga/otra%20carpeta/Manual%20de%20corte%20de%20la%20prensa%20hidr%C3%A1ulica%20grande%20de%20la%20l%C3%ADnea%202.PDF");
            lleno.maquina = "Torno";
            lleno.error = fallo;
            lleno.close();
            tryCompare(lleno, "visible", false);
            limpio.open();
            tryCompare(limpio, "opened", true);
            Revision.revisar(caso, revision, Tema, limpio.contentItem.parent, "manuales_subir", fila.tema);
            limpio.close();
            tryCompare(limpio, "visible", false);
            lleno.open();
            tryCompare(lleno, "opened", true);
            Revision.revisar(caso, revision, Tema, lleno.contentItem.parent, "manuales_subir_error", fila.tema);
            lleno.subir();
            lleno.modelo.ocupado = true;
            lleno.modelo.accion = "subiendo";
            lleno.modelo.avance = 0.426;
            Revision.revisar(caso, revision, Tema, lleno.contentItem.parent, "manuales_subir_avance", fila.tema);
            lleno.modelo.ocupado = false;
            lleno.modelo.accion = "";
            lleno.modelo.resultadoSubida(false, fallo);
            lleno.close();
            tryCompare(lleno, "visible", false);
        }
    }
}
