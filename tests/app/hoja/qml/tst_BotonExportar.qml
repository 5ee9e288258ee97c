import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The export control against stand-ins of the sheet and of the exporter,
// and one real CSV export of a sheet on the test server.
Rectangle {
    id: raiz
    width: 900
    height: 600
    color: Tema.fondo

    component HojaFalsa: QtObject {
        property string tabla: "scada.maquina"
        property bool puedeExportar: true
        property bool hayCambios: false
        property bool guardaBien: true
        property int guardados: 0
        function guardar(): bool {
            ++guardados;
            if (guardaBien)
                hayCambios = false;
            return guardaBien;
        }
    }
    component ExportadorFalso: QtObject {
        property bool trabajando: false
        property real avance: 0
        property string mensaje: ""
        property var hojaMensaje: null
        property string tablaMensaje: ""
        property var pedidos: []
        property int cancelados: 0
        signal demasiadosParaExcel(real renglones)
        function exportar(h: var, destino: url, formato: string): void {
            pedidos = pedidos.concat([{ hoja: h, destino: String(destino), formato: formato }]);
        }
        function cancelar(): void {
            ++cancelados;
        }
        function nombreSugeridoHoy(t: string, f: string): string {
            return t + "_2026-01-05." + f;
        }
        function carpetaParaGuardar(): url {
            return entorno.archivo("");
        }
    }

    Component {
        id: fabricaHoja
        HojaFalsa {}
    }
    Component {
        id: fabricaExportador
        ExportadorFalso {}
    }
    Component {
        id: fabricaBoton
        BotonExportar {
            x: 400
            y: 20
        }
    }

    TestCase {
        id: caso
        name: "BotonExportar"
        when: windowShown

        property var hechos: []

        function init() {
            failOnWarning(/.?/);
            hechos = [];
        }
        // The save dialog outlives its control: one left open would cover
        // the next test.
        function cleanup() {
            Tema.nombre = "negro";
            for (const b of hechos)
                if (b && b.dialogoGuardar.visible)
                    b.dialogoGuardar.close();
        }
        // What the platform's dialog does when the person accepts a file.
        function aceptar(dialogo, archivo) {
            dialogo.selectedFile = archivo;
            dialogo.accepted();
            dialogo.close();
        }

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
        function enVentana(nombre) {
            return buscar(raiz.Window.window.contentItem, nombre);
        }
        // The exporter's message is about this sheet unless told otherwise.
        function armar(extraHoja, extraExportador) {
            const hoja = createTemporaryObject(fabricaHoja, caso, extraHoja ?? {});
            const propio = { hojaMensaje: hoja, tablaMensaje: hoja.tabla };
            const exportador = createTemporaryObject(fabricaExportador, caso,
                                                     Object.assign(propio, extraExportador ?? {}));
            const b = createTemporaryObject(fabricaBoton, raiz, { hoja: hoja, exportador: exportador });
            hechos.push(b);
            return { b: b, hoja: hoja, exportador: exportador };
        }
        // `item` as it stands (a popup: its contentItem.parent), checked in every theme.
        function revisarEnTemas(item, nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, item, nombre, tema);
            Tema.nombre = "negro";
        }
        function test_menu() {
            const { b, exportador } = armar();
            const boton = findChild(b, "botonExportar");
            verify(boton.visible);
            compare(boton.text, "Exportar ▾");
            mouseClick(boton);
            const menu = b.menu;
            tryCompare(menu, "opened", true);
            compare(menu.objectName, "menuExportar");
            compare(menu.count, 2);
            compare(menu.itemAt(0).text, "Excel (.xlsx)");
            compare(menu.itemAt(1).text, "CSV");
            // Just below the button, at its left edge.
            const p = menu.parent.mapToItem(boton, menu.x, menu.y);
            compare(p.x, 0);
            compare(p.y, boton.height);
            // A theme is chosen with every menu closed: the menu opens in it.
            menu.close();
            tryCompare(menu, "visible", false);
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                mouseClick(boton);
                tryCompare(menu, "opened", true);
                Revision.revisar(caso, revision, Tema, menu.contentItem.parent, "menuExportar", tema);
                menu.close();
                tryCompare(menu, "visible", false);
            }
            Tema.nombre = "negro";
            mouseClick(boton);
            tryCompare(menu, "opened", true);
            mouseClick(menu.itemAt(0));
            const dialogo = b.dialogoGuardar;
            tryCompare(dialogo, "visible", true);
            compare(dialogo.formato, "xlsx");
            compare(dialogo.title, "Guardar como");
            compare(dialogo.nameFilters, ["Excel (*.xlsx)"]);
            compare(dialogo.defaultSuffix, "xlsx");
            verify(String(dialogo.selectedFile).endsWith("/scada.maquina_2026-01-05.xlsx"));
            compare(String(dialogo.selectedFile), String(dialogo.currentFolder) + "/scada.maquina_2026-01-05.xlsx");
            verify(String(dialogo.currentFolder).startsWith("file:///"));
            aceptar(dialogo, entorno.archivo("m.xlsx"));
            compare(exportador.pedidos.length, 1);
            compare(exportador.pedidos[0].formato, "xlsx");
            compare(exportador.pedidos[0].destino, String(entorno.archivo("m.xlsx")));
        }

        // Cancelling the save dialog leaves everything as it was.
        function test_cancelarDialogo() {
            const { b, exportador } = armar({}, { mensaje: "Listo: 3 renglones en a.csv" });
            b.elegir("csv");
            const dialogo = b.dialogoGuardar;
            tryCompare(dialogo, "visible", true);
            compare(dialogo.nameFilters, ["CSV (*.csv)"]);
            dialogo.reject();
            compare(exportador.pedidos.length, 0);
            compare(exportador.mensaje, "Listo: 3 renglones en a.csv");
        }

        // Without permission the button is gone, yet an export started from
        // another sheet shows here while it runs, and can be cancelled; its
        // last line stays with the sheet it was about.
        function test_sinPermiso() {
            const otra = createTemporaryObject(fabricaHoja, caso, { tabla: "scada.lectura" });
            const { b, exportador } = armar({ puedeExportar: false }, { hojaMensaje: otra, tablaMensaje: otra.tabla });
            const boton = findChild(b, "botonExportar");
            verify(!boton.visible);
            exportador.mensaje = "Exportando…";
            exportador.trabajando = true;
            verify(findChild(b, "avanceExportar").visible);
            verify(findChild(b, "cancelarExportar").visible);
            verify(!findChild(b, "mensajeExportar").visible);
            mouseClick(findChild(b, "cancelarExportar"));
            compare(exportador.cancelados, 1);
            exportador.trabajando = false;
            exportador.mensaje = "Exportación cancelada";
            verify(!findChild(b, "mensajeExportar").visible);
            verify(!findChild(b, "avanceExportar").visible);
            // The same sheet on another table, and then the one it was about.
            exportador.hojaMensaje = b.hoja;
            verify(!findChild(b, "mensajeExportar").visible);
            exportador.tablaMensaje = b.hoja.tabla;
            verify(findChild(b, "mensajeExportar").visible);
            compare(findChild(b, "mensajeExportar").text, "Exportación cancelada");
            b.hoja = null;
            b.elegir("csv");
            verify(!b.dialogoGuardar.visible);
        }

        function test_trabajando() {
            const { b, exportador } = armar();
            exportador.mensaje = "Exportando…";
            exportador.trabajando = true;
            const boton = findChild(b, "botonExportar");
            verify(boton.visible);
            verify(!boton.enabled);
            const barra = findChild(b, "avanceExportar");
            compare(barra.width, 140);
            // Under 1000 rows no report comes: the bar stays indeterminate.
            verify(barra.indeterminate);
            revisarEnTemas(raiz, "exportando");
            exportador.avance = 0.4;
            verify(!barra.indeterminate);
            compare(barra.value, 0.4);
            exportador.avance = 1;
            exportador.trabajando = false;
            exportador.mensaje = "Listo: 1200 renglones en scada.maquina_2026-01-05.csv";
            verify(boton.enabled);
            verify(!barra.visible);
            revisarEnTemas(raiz, "exportado");
        }

        // A message is read whole, a failure's reason above all: it wraps
        // within its 320 px, even inside a path, and loses nothing.
        function test_mensajeLargo_data() {
            return [
                { tag: "listo", mensaje: "Listo: 1200 renglones en " + "una_tabla_con_un_nombre_muy_largo_".repeat(4) + "fin.csv" },
                { tag: "fallo", mensaje: "No se pudo exportar: no se puede escribir /home/ana/Documentos/Planta norte/"
                                         + "scada.maquina_2026-01-05.csv: No existe el archivo o el directorio" }
            ];
        }
        function test_mensajeLargo(fila) {
            const { b } = armar({}, { mensaje: fila.mensaje });
            const m = findChild(b, "mensajeExportar");
            compare(m.width, 320);
            compare(m.text, fila.mensaje);
            compare(m.elide, Text.ElideNone);
            verify(m.wrapMode !== Text.NoWrap);
            verify(!m.truncated);
            verify(m.lineCount > 1);
            compare(m.textFormat, Text.PlainText);
            compare(m.color, Tema.textoTenue);
            compare(m.font.pixelSize, Tema.tamAtajo);
            revisarEnTemas(raiz, "mensajeLargo_" + fila.tag);
        }

        // Every text of an item and its children, popups' included.
        function textos(item, lista) {
            if (!item)
                return lista;
            if (item.visible !== false && typeof item.text === "string" && item.text !== "")
                lista.push(item.text);
            const hijos = item.children || [];
            for (let i = 0; i < hijos.length; ++i)
                textos(hijos[i], lista);
            if (item.contentItem && item.contentItem !== item)
                textos(item.contentItem, lista);
            return lista;
        }
        // The save dialog in Spanish, in every theme: "Guardar", never "Abrir",
        // "File name" or "Filter"; the folder readable; the name typed gets
        // its ending; a file already there is replaced only at the second
        // "Guardar".
        function test_dialogoGuardar_data() {
            return Tema.nombres.map(n => ({ tag: n }));
        }
        function test_dialogoGuardar(fila) {
            Tema.nombre = fila.tag;
            const { b, exportador } = armar();
            verify(entorno.escribirArchivo(entorno.archivo("ya.xlsx"), "x"));
            b.elegir("xlsx");
            const dialogo = b.dialogoGuardar;
            tryCompare(dialogo, "opened", true);
            compare(String(dialogo.currentFolder), String(entorno.archivo("")));
            const vistos = textos(dialogo.header, textos(dialogo.contentItem, []));
            verify(vistos.indexOf("Guardar como") >= 0, vistos);
            verify(vistos.indexOf("Guardar") >= 0, vistos);
            verify(vistos.indexOf("Nombre del archivo") >= 0, vistos);
            for (const t of vistos)
                verify(!/Abrir|Open|File name|Filter|Cancel$/.test(t), t);
            const carpeta = enVentana("carpetaGuardar");
            compare(carpeta.color, Tema.textoFuerte);
            verify(carpeta.text.length > 0);
            const campo = enVentana("nombreGuardar");
            compare(campo.text, "scada.maquina_2026-01-05.xlsx");
            verify(campo.activeFocus);
            tryVerify(() => textos(enVentana("listaGuardar"), []).indexOf("ya.xlsx") >= 0);
            Revision.revisar(caso, revision, Tema, dialogo.contentItem.parent, "dialogoGuardar", fila.tag);

            // Up one folder and back into it.
            const subir = enVentana("subirCarpetaGuardar");
            verify(subir.enabled);
            const antes = String(dialogo.currentFolder);
            const lista = enVentana("listaGuardar");
            mouseClick(subir);
            compare(String(dialogo.currentFolder), antes.substring(0, antes.lastIndexOf("/")));
            // The listing is read on a thread: the folder above (which holds
            // this one and more) is shown before the next move.
            tryVerify(() => lista.model.status === FolderListModel.Ready && lista.count > 1);
            dialogo.currentFolder = antes;
            tryVerify(() => lista.model.status === FolderListModel.Ready && lista.count === 1
                            && textos(lista, []).indexOf("ya.xlsx") >= 0);

            // A name without its ending gets it.
            mouseClick(campo);
            campo.selectAll();
            keyClick(Qt.Key_Delete);
            keyClick("y");
            keyClick("a");
            mouseClick(enVentana("aceptarGuardar"));
            // Taken: said, and nothing exported yet.
            verify(dialogo.opened);
            compare(enVentana("errorGuardar").text,
                    "Ya existe «ya.xlsx» en esta carpeta. Presiona Guardar otra vez para reemplazarlo.");
            compare(exportador.pedidos.length, 0);
            mouseClick(enVentana("aceptarGuardar"));
            tryCompare(dialogo, "visible", false);
            compare(exportador.pedidos.length, 1);
            compare(exportador.pedidos[0].destino, String(entorno.archivo("ya.xlsx")));
            compare(exportador.pedidos[0].formato, "xlsx");
        }

        function test_cambiosSinGuardar_data() {
            return [
                { tag: "guardar y exportar", boton: "guardarYExportar", guardaBien: true, guardados: 1, dialogo: true },
                { tag: "guardado fallido", boton: "guardarYExportar", guardaBien: false, guardados: 1, dialogo: false },
                { tag: "exportar sin guardar", boton: "sinGuardarExportar", guardaBien: true, guardados: 0, dialogo: true },
                { tag: "cancelar", boton: "cancelarCambiosExportar", guardaBien: true, guardados: 0, dialogo: false }
            ];
        }
        function test_cambiosSinGuardar(fila) {
            const { b, hoja } = armar({ hayCambios: true, guardaBien: fila.guardaBien });
            b.elegir("xlsx");
            const aviso = b.avisoCambios;
            tryCompare(aviso, "opened", true);
            compare(aviso.objectName, "avisoCambiosExportar");
            compare(aviso.title, "Exportar");
            compare(aviso.formato, "xlsx");
            verify(!b.dialogoGuardar.visible);
            if (fila.tag === "guardar y exportar")
                revisarEnTemas(aviso.contentItem.parent, "avisoCambiosExportar");
            mouseClick(enVentana(fila.boton));
            tryCompare(aviso, "visible", false);
            compare(hoja.guardados, fila.guardados);
            compare(b.dialogoGuardar.visible, fila.dialogo);
            if (fila.dialogo)
                compare(b.dialogoGuardar.formato, "xlsx");
            // Exporting without saving keeps the edits pending.
            if (fila.boton === "sinGuardarExportar")
                verify(hoja.hayCambios);
        }

        function test_demasiados_data() {
            return [
                { tag: "1,200,000", renglones: 1200000, cifra: "1,200,000" },
                { tag: "1,048,576", renglones: 1048576, cifra: "1,048,576" }
            ];
        }
        function test_demasiados(fila) {
            const { b, exportador } = armar();
            exportador.demasiadosParaExcel(fila.renglones);
            const aviso = b.avisoDemasiados;
            tryCompare(aviso, "opened", true);
            compare(aviso.objectName, "avisoDemasiadosExcel");
            compare(aviso.texto, "Excel acepta hasta 1 048 576 renglones y aquí hay " + fila.cifra
                                 + ". ¿Exportar como CSV?");
            compare(aviso.width, 360 + aviso.leftPadding + aviso.rightPadding);
            if (fila.renglones === 1200000)
                revisarEnTemas(aviso.contentItem.parent, "avisoDemasiadosExcel");
            mouseClick(enVentana("comoCsvExportar"));
            tryCompare(aviso, "visible", false);
            tryCompare(b.dialogoGuardar, "visible", true);
            compare(b.dialogoGuardar.formato, "csv");
            verify(String(b.dialogoGuardar.selectedFile).endsWith("/scada.maquina_2026-01-05.csv"));
        }

        // Of two controls on the one exporter only the visible one warns.
        function test_soloElVisible() {
            const { b, exportador } = armar();
            const oculto = createTemporaryObject(fabricaBoton, raiz, { hoja: b.hoja, exportador: exportador, visible: false });
            exportador.demasiadosParaExcel(2000000);
            tryCompare(b.avisoDemasiados, "opened", true);
            verify(!oculto.avisoDemasiados.visible);
            b.avisoDemasiados.close();
            tryCompare(b.avisoDemasiados, "visible", false);
            b.visible = false;
            oculto.visible = true;
            exportador.demasiadosParaExcel(2000000);
            tryCompare(oculto.avisoDemasiados, "opened", true);
            verify(!b.avisoDemasiados.visible);
        }

        // The real exporter writes the stored rows of a real sheet.
        function test_csvReal() {
            const hoja = entorno.hojaReal("prueba.anchos");
            verify(hoja !== null, entorno.error);
            verify(hoja.puedeExportar);
            const b = createTemporaryObject(fabricaBoton, raiz, { hoja: hoja });
            hechos.push(b);
            compare(b.exportador, Sesion.exportador);
            b.elegir("csv");
            const dialogo = b.dialogoGuardar;
            tryCompare(dialogo, "visible", true);
            verify(String(dialogo.selectedFile).endsWith("/prueba.anchos_" + Qt.formatDate(new Date(), "yyyy-MM-dd") + ".csv"));
            aceptar(dialogo, entorno.archivo("anchos.csv"));
            tryCompare(Sesion.exportador, "trabajando", false, 20000);
            compare(Sesion.exportador.mensaje, "Listo: 2 renglones en anchos.csv");
            verify(findChild(b, "mensajeExportar").visible);
            const texto = entorno.leerArchivo(entorno.archivo("anchos.csv"));
            verify(texto.indexOf("id") >= 0, texto);
            verify(texto.indexOf("\"uno, \"\"dos\"\"\"") > 0, texto);
        }
    }
}
