import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The sheet screen over real sheets of the test server: counts, the "+" row,
// the captain's buttons and dialog, the live refresh, the range, editing and
// the clipboard.
Rectangle {
    id: raiz
    width: 1100
    height: 720
    color: Tema.fondo

    component EditorFalso: QtObject {
        signal estructuraCambiada()
        property string mensaje: ""
        property bool pideConfirmar: false
        signal cambio()
        function renombrarColumna(t: string, de: string, a: string, confirmado: bool): bool {
            estructuraCambiada();
            return true;
        }
    }
    component EstructuraFalsa: QtObject {
        property var tablas: []
    }

    Component {
        id: fabricaEstado
        EstadoEstructura {}
    }
    Component {
        id: fabricaEditor
        EditorFalso {}
    }
    Component {
        id: fabricaEstructura
        EstructuraFalsa {}
    }
    Component {
        id: fabricaEspia
        SignalSpy {}
    }
    Component {
        id: fabricaPantalla
        HojaContenido {
            anchors.fill: parent
        }
    }
    // The sizes of a whole screen, beyond this window's.
    Component {
        id: fabricaPantallaFija
        HojaContenido {}
    }

    TestCase {
        id: caso
        name: "HojaContenido"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme or size.
        function cleanup() {
            Tema.nombre = "negro";
            raiz.width = 1100;
            raiz.height = 720;
        }

        function abrir(tabla, extra, exportar) {
            const hoja = entorno.hojaReal(tabla, exportar ?? true);
            verify(hoja !== null, entorno.error);
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const props = { estado: estado, hoja: hoja };
            for (const clave in extra ?? {})
                props[clave] = extra[clave];
            const p = createTemporaryObject(fabricaPantalla, raiz, props);
            Revision.dibujado(caso, revision, p);
            p.tabla.forceLayout();
            return { p: p, hoja: hoja, estado: estado };
        }
        // Runs what reads the sheet again and waits for its rows, as the
        // screen sees them arrive: true when they were read.
        function releer(hoja, accion) {
            const fin = createTemporaryObject(fabricaEspia, caso, { target: hoja, signalName: "lecturaTerminada" });
            if (accion() === false)
                return false;
            tryCompare(fin, "count", 1, 20000);
            return fin.signalArguments[0][0];
        }
        // The header cells the view shows now (a cell it keeps for reuse is hidden).
        function encabezadosVisibles(p) {
            const vista = findChild(p, "encabezadoHoja");
            const hijos = vista.contentItem.children;
            const vistos = [];
            for (let i = 0; i < hijos.length; ++i) {
                const h = hijos[i];
                if (h.visible && String(h.objectName).startsWith("encabezado_"))
                    vistos.push(h);
            }
            return vistos;
        }
        function celda(p, f, c) {
            p.tabla.positionViewAtCell(Qt.point(c, f), TableView.Contain);
            let item = null;
            tryVerify(() => (item = findChild(p.tabla, "celda_" + f + "_" + c)) !== null, 3000,
                      "celda_" + f + "_" + c);
            return item;
        }
        // The screen (or a popup: its contentItem.parent) as it stands, checked in every theme.
        function revisarEnTemas(nombre, item) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, item ?? raiz, nombre, tema);
            Tema.nombre = "negro";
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
        function alPortapapeles(p, texto) {
            p.portapapeles.text = texto;
            p.portapapeles.selectAll();
            p.portapapeles.copy();
            p.portapapeles.text = "";
        }
        function delPortapapeles(p) {
            p.portapapeles.text = "";
            p.portapapeles.paste();
            const texto = p.portapapeles.text;
            p.portapapeles.text = "";
            return texto;
        }

        // --- layout, count and rows ---

        function test_cuantosSinFiltros() {
            const { p, hoja } = abrir("prueba.muchos");
            const cuantos = findChild(p, "cuantosHoja");
            verify(cuantos.visible);
            compare(cuantos.text, "Mostrando los últimos 2000 de 2500");
            compare(cuantos.color, Tema.ambar);
            verify(!findChild(p, "cargandoHoja").visible);
            // A pending edit hides the count; undoing brings it back.
            verify(hoja.fijar(0, 1, "5"));
            verify(!cuantos.visible);
            verify(releer(hoja, () => hoja.deshacer()));
            verify(cuantos.visible);
        }

        function test_cuantosConFiltros() {
            const { p, hoja } = abrir("prueba.muchos");
            verify(releer(hoja, () => hoja.fijarFiltro(1, "entre_num", [0, 0])), hoja.mensaje);
            const cuantos = findChild(p, "cuantosHoja");
            compare(cuantos.text, "500 de 1,250 cargados");
            verify(findChild(p, "cargandoHoja").visible);
            verify(findChild(p, "cargandoMas").running);
            // The funnel of the filtered column takes the accent.
            verify(p.filtrada(1));
            verify(!p.filtrada(0));
            // The bottom of the view asks for the next page.
            revisarEnTemas("hojaFiltrada");
            p.tabla.contentY = p.tabla.contentHeight - p.tabla.height;
            tryVerify(() => hoja.cargados >= 1000);
            if (hoja.cargados < hoja.total)
                compare(cuantos.text, "1,000 de 1,250 cargados");
            else
                verify(!cuantos.visible);
        }

        // The column the rows are sorted by carries a mark, and a column
        // that filters stands out with its funnel filled; neither is left
        // on another column, and the headers read well in every theme.
        function test_marcasDeColumna() {
            const { p, hoja } = abrir("pi.prensa");
            verify(!findChild(p, "ordenColumna_1").visible);
            verify(!findChild(p, "marcaColumna_1").visible);
            hoja.ordenarPor(1);
            compare(hoja.ordenColumna, 1);
            tryVerify(() => findChild(p, "ordenColumna_1") && findChild(p, "ordenColumna_1").visible);
            compare(findChild(p, "ordenColumna_1").text, "▲");
            verify(!findChild(p, "ordenColumna_0").visible);
            verify(findChild(p, "marcaColumna_1").visible);
            verify(!findChild(p, "marcaColumna_0").visible);
            revisarEnTemas("hojaOrdenada");

            const otra = abrir("prueba.muchos");
            compare(otra.hoja.ordenColumna, -1);
            verify(releer(otra.hoja, () => otra.hoja.fijarFiltro(1, "entre_num", [0, 0])), otra.hoja.mensaje);
            tryVerify(() => findChild(otra.p, "marcaColumna_1").visible);
            verify(!findChild(otra.p, "marcaColumna_0").visible);
            verify(!findChild(otra.p, "ordenColumna_1").visible);
            revisarEnTemas("hojaFiltradaMarcada", otra.p);
        }

        function test_vacia() {
            const { p } = abrir("prueba.vacia");
            compare(p.tabla.height, 2);
            verify(!findChild(p, "cuantosHoja").visible);
            const mas = findChild(p, "renglonNuevo");
            verify(mas.visible);
            const encabezado = findChild(p, "encabezadoHoja");
            const abajo = encabezado.mapToItem(p, 0, encabezado.height).y;
            compare(mas.mapToItem(p, 0, 0).y, abajo + 2);
            compare(findChild(p, "nombreTablaHoja").text, "prueba.vacia");
            verify(!findChild(p, "soloLecturaHoja").visible);
        }

        // "+" adds a row at the end and brings it into view.
        function test_renglonNuevo() {
            const { p, hoja } = abrir("pi.prensa");
            compare(p.tabla.height, p.height - 170);
            compare(p.tabla.contentY, 0);
            const antes = hoja.rowCount();
            verify(antes > 20);
            mouseClick(findChild(p, "renglonNuevo"));
            compare(hoja.rowCount(), antes + 1);
            verify(hoja.hayCambios);
            tryVerify(() => p.tabla.contentY >= p.tabla.contentHeight - p.tabla.height - 1);
            verify(p.tabla.contentY > 0);
            const ultima = celda(p, antes, 0);
            verify(ultima.pendiente);
        }

        function test_columnas() {
            const { p } = abrir("prueba.todo");
            compare(p.tipoLegible(p.columna(0)), "entero · llave");
            compare(p.tipoLegible(p.columna(4)), "sí/no");
            compare(p.tipoLegible(p.columna(5)), "fecha y hora");
            compare(p.tipoLegible(p.columna(99)), "");
            // An image column starts 70 wide and has no funnel.
            compare(p.tabla.columnWidth(7), 70);
            compare(p.tabla.columnWidth(1), 120);
            const encabezadoFoto = findChild(p, "encabezado_7");
            verify(!findChild(encabezadoFoto, "embudo_7").visible);
            verify(findChild(findChild(p, "encabezado_1"), "embudo_1").visible);
            // The grip keeps a dragged column at the minimum.
            const borde = findChild(findChild(p, "encabezado_1"), "bordeColumna_1");
            mousePress(borde, 4, 20);
            for (let i = 1; i <= 10; ++i)
                mouseMove(borde, 4 - 20 * i, 20);
            mouseRelease(borde, -196, 20);
            compare(p.anchos[1], 40);
            compare(p.tabla.columnWidth(1), 40);
            // The photo shows from its data URL, decoded at 24 × 24.
            const foto = celda(p, 0, 7);
            let imagen = null;
            for (let i = 0; i < foto.children.length; ++i)
                if (foto.children[i].sourceSize !== undefined)
                    imagen = foto.children[i];
            verify(imagen.visible);
            verify(imagen.asynchronous);
            compare(imagen.sourceSize, Qt.size(24, 24));
            tryCompare(imagen, "status", Image.Ready);
            revisarEnTemas("hojaTodo");
        }

        // A domain's column is drawn as its base type's: a photo as a
        // picture without a funnel, a moment and a number with the filters
        // and the figures of their kinds; no one types into them.
        function test_dominios() {
            const { p } = abrir("prueba.dominios");
            compare(p.tipoValor(p.columna(1)), "imagen");
            compare(p.tipoValor(p.columna(2)), "fechahora");
            compare(p.tipoValor(p.columna(3)), "flotante");
            compare(p.columna(2).tipo, "otro");
            verify(!p.columna(2).editable);
            compare(p.tabla.columnWidth(1), 70);
            verify(!findChild(findChild(p, "encabezado_1"), "embudo_1").visible);
            verify(findChild(findChild(p, "encabezado_2"), "embudo_2").visible);
            const foto = celda(p, 0, 1);
            let imagen = null;
            for (let i = 0; i < foto.children.length; ++i)
                if (foto.children[i].sourceSize !== undefined)
                    imagen = foto.children[i];
            verify(imagen.visible);
            tryCompare(imagen, "status", Image.Ready);
            verify(celda(p, 0, 3).mono);
            compare(celda(p, 0, 3).texto, "1.23456789012e+19");
            revisarEnTemas("hojaDominios");
        }

        // A double click on a photo cell opens the chooser; a file accepted
        // there becomes the cell's pending picture, drawn from its data.
        function test_fotoElegida() {
            const { p, hoja } = abrir("prueba.todo");
            const archivo = entorno.archivo("elegida.png");
            // A real PNG to choose: the picture of another cell (the save throws when it fails).
            grabImage(celda(p, 0, 1)).save(decodeURIComponent(String(archivo).replace("file://", "")));
            const foto = celda(p, 0, 7);
            const antes = foto.imagen;
            entorno.dobleClic(foto, 20, 15);
            const dialogo = p.dialogoFoto;
            tryCompare(dialogo, "visible", true);
            // The chooser hands over its file and says so, as when a person
            // picks one and presses its button.
            dialogo.selectedFile = archivo;
            dialogo.accepted();
            tryVerify(() => hoja.hayCambios);
            tryVerify(() => celda(p, 0, 7).imagen.startsWith("data:image/png;base64,") && celda(p, 0, 7).imagen !== antes);
            verify(celda(p, 0, 7).pendiente);
        }

        function test_menuEncabezado_data() {
            return [
                { tag: "sin permiso", puede: false, info: true },
                { tag: "con permiso", puede: true, info: false },
                // The Suite's own table: the administrator neither adds rows
                // nor changes its structure here.
                { tag: "tabla de la Suite", tabla: "ulmavera.version", administra: true, puede: false, info: true,
                  texto: "Esta tabla no se cambia desde la hoja" },
                // The same screen, its menu already drawn for a table it
                // could change: the first line, shown now, is not cut.
                { tag: "tabla de la Suite tras otra", antes: "prueba.todo", tabla: "ulmavera.version",
                  administra: true, puede: false, info: true, texto: "Esta tabla no se cambia desde la hoja" }
            ];
        }
        function test_menuEncabezado(fila) {
            const abierta = abrir(fila.antes ?? fila.tabla ?? "prueba.todo",
                                  { puedeCambiarEstructura: fila.administra ?? fila.puede });
            const p = abierta.p;
            const hoja = abierta.hoja;
            if (fila.antes) {
                mouseClick(findChild(p, "encabezado_0"), 40, 20, Qt.RightButton);
                tryCompare(p.menuEncabezado, "opened", true);
                p.menuEncabezado.close();
                tryCompare(p.menuEncabezado, "visible", false);
                // As the session opens another table in the same sheet.
                verify(releer(hoja, () => hoja.abrir(fila.tabla)), hoja.mensaje);
                Revision.dibujado(caso, revision, p);
                p.tabla.forceLayout();
            }
            if (fila.texto) {
                verify(hoja.soloLectura);
                verify(findChild(p, "soloLecturaHoja").visible);
                verify(!findChild(p, "renglonNuevo").visible);
                compare(hoja.mensaje, "ulmavera.version es una tabla de la propia Suite: aquí solo se lee");
            }
            mouseClick(findChild(p, fila.tabla ? "encabezado_0" : "encabezado_2"), 40, 20, Qt.RightButton);
            const menu = p.menuEncabezado;
            tryCompare(menu, "opened", true);
            compare(p.columnaMenu, fila.tabla ? 0 : 2);
            const items = [];
            for (let i = 0; i < menu.count; ++i)
                items.push(menu.itemAt(i));
            compare(items[0].visible, fila.info);
            if (fila.texto)
                compare(items[0].text, fila.texto);
            compare(items[1].enabled, fila.puede);
            verify(items[2].enabled);
            compare(items[4].enabled, fila.puede);
            compare(items[7].enabled, fila.puede);
            menu.close();
            tryCompare(menu, "visible", false);
            if (!fila.info)
                return;
            // The line that says why is read whole, in every theme (chosen,
            // as a person does, with the menu closed).
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                mouseClick(findChild(p, fila.tabla ? "encabezado_0" : "encabezado_2"), 40, 20, Qt.RightButton);
                tryCompare(menu, "opened", true);
                Revision.revisar(caso, revision, Tema, menu.contentItem.parent, "hojaMenu " + fila.tag, tema);
                menu.close();
                tryCompare(menu, "visible", false);
            }
            Tema.nombre = "negro";
        }

        // --- the structure dialog: only a committed change re-reads ---

        function test_dialogoEstructura_data() {
            return [
                { tag: "cancelar", cambia: false },
                { tag: "renombrar", cambia: true }
            ];
        }
        function test_dialogoEstructura(fila) {
            const editor = createTemporaryObject(fabricaEditor, caso);
            const { p, hoja } = abrir("prueba.todo", { puedeCambiarEstructura: true });
            const leida = createTemporaryObject(fabricaEspia, caso, { target: hoja, signalName: "tablaChanged" });
            p.dialogoEstructura.editor = editor;
            p.columnaMenu = 1;
            p.abrirEstructura("renombrar");
            tryCompare(p.dialogoEstructura, "opened", true);
            compare(p.dialogoEstructura.columna, "texto");
            if (fila.cambia)
                editor.estructuraCambiada();
            p.dialogoEstructura.close();
            tryCompare(p.dialogoEstructura, "visible", false);
            if (fila.cambia)
                tryCompare(leida, "count", 1);
            else
                compare(leida.count, 0);
        }

        // Unsaved edits are asked about before anything that reads the table
        // again opens: the structure dialog and "Agregar columna…". Guardar
        // goes on only once the base took the edits.
        function test_preguntaCambios_data() {
            return [
                { tag: "estructura, cancelar", accion: "estructura", boton: "botonCancelarCambiosHoja", abre: false, cambios: true, base: "uno" },
                { tag: "estructura, descartar", accion: "estructura", boton: "botonDescartarCambiosHoja", abre: true, cambios: false, base: "uno" },
                { tag: "estructura, guardar", accion: "estructura", boton: "botonGuardarCambiosHoja", abre: true, cambios: false, base: "editado" },
                { tag: "columna, cancelar", accion: "columna", boton: "botonCancelarCambiosHoja", abre: false, cambios: true, base: "uno" },
                { tag: "columna, guardar", accion: "columna", boton: "botonGuardarCambiosHoja", abre: true, cambios: false, base: "editado" },
                { tag: "columna, guardar falla", accion: "columna", boton: "botonGuardarCambiosHoja", falla: true, abre: false, cambios: true, base: "uno" }
            ];
        }
        function test_preguntaCambios(fila) {
            entorno.consultar("UPDATE prueba.todo SET texto = 'uno' WHERE id = 1; SELECT 1");
            const { p, hoja } = abrir("prueba.todo", { puedeCambiarEstructura: true });
            verify(hoja.fijar(0, 1, "editado"));
            // A mark that points nowhere: the base refuses the save.
            if (fila.falla)
                verify(hoja.fijar(0, 10, "99"));
            p.columnaMenu = 1;
            mouseClick(findChild(p, "encabezado_1"), 40, 20, Qt.RightButton);
            tryCompare(p.menuEncabezado, "opened", true);
            const item = fila.accion === "columna" ? "menuAgregarColumna" : "menuRenombrar";
            let elegido = null;
            for (let i = 0; i < p.menuEncabezado.count; ++i)
                if (p.menuEncabezado.itemAt(i).objectName === item)
                    elegido = p.menuEncabezado.itemAt(i);
            elegido.triggered();
            p.menuEncabezado.close();
            const pregunta = p.preguntaCambios;
            tryCompare(pregunta, "opened", true);
            const dialogo = fila.accion === "columna" ? p.dialogoColumna : p.dialogoEstructura;
            verify(!dialogo.visible);
            buscar(pregunta.contentItem, fila.boton).clicked();
            // The save runs apart from the window; the question waits for it.
            tryCompare(hoja, "guardando", false);
            tryCompare(hoja, "cargando", false);
            compare(hoja.hayCambios, fila.cambios);
            compare(entorno.consultar("SELECT texto FROM prueba.todo WHERE id = 1"), fila.base);
            if (fila.falla) {
                verify(pregunta.visible);
                compare(buscar(pregunta.contentItem, "errorCambiosHoja").text,
                        "No se guardó: Un valor apunta a algo que no existe (1)");
                revisarEnTemas("hojaPreguntaCambios", pregunta.contentItem.parent);
                buscar(pregunta.contentItem, "botonCancelarCambiosHoja").clicked();
            }
            tryCompare(pregunta, "visible", false);
            if (fila.abre) {
                tryCompare(dialogo, "opened", true);
                dialogo.close();
                tryCompare(dialogo, "visible", false);
            } else {
                verify(!dialogo.visible);
            }
            entorno.consultar("UPDATE prueba.todo SET texto = 'uno' WHERE id = 1; SELECT 1");
        }

        // The row menu acts on the row that was clicked, by its key, though a
        // live refresh slid the rows while it was open.
        function test_quitarTrasRefresco_data() {
            return [
                { tag: "el renglón sigue cargado", fila: 10, queda: true },
                { tag: "el renglón salió de los cargados", fila: 2, queda: false }
            ];
        }
        function test_quitarTrasRefresco(fila) {
            entorno.consultar("TRUNCATE pi.horno; INSERT INTO pi.horno SELECT i, i FROM generate_series(1, 2010) i; SELECT 1");
            const { p, hoja } = abrir("pi.horno");
            compare(hoja.rowCount(), 2000);
            const clave = hoja.clavePrimaria(fila.fila);
            compare(clave, 11 + fila.fila);
            mouseClick(celda(p, fila.fila, 1), 20, 15, Qt.RightButton);
            tryCompare(p.menuRenglon, "opened", true);
            compare(p.filaMenu, fila.fila);
            entorno.consultar("INSERT INTO pi.horno SELECT i, i FROM generate_series(2011, 2015) i; SELECT 1");
            verify(releer(hoja, () => p.refrescar()));
            compare(hoja.clavePrimaria(0), 16);
            p.menuRenglon.itemAt(0).triggered();
            p.menuRenglon.close();
            compare(hoja.hayCambios, fila.queda);
            verify(hoja.guardar(), hoja.mensaje);
            tryCompare(hoja, "guardando", false);
            compare(entorno.consultar("SELECT count(*) FROM pi.horno WHERE id = " + clave), fila.queda ? "0" : "1");
            compare(entorno.consultar("SELECT count(*) FROM pi.horno"), fila.queda ? "2014" : "2015");
        }

        // A column dropped (or another table read) takes the widths and the
        // range with it; reading the same columns again keeps them.
        function test_columnasCambian() {
            entorno.consultar("DROP TABLE IF EXISTS prueba.anchas; "
                              + "CREATE TABLE prueba.anchas (id int PRIMARY KEY, a text, b text, c text); "
                              + "INSERT INTO prueba.anchas VALUES (1, 'a', 'b', 'c'); SELECT 1");
            const { p, hoja } = abrir("prueba.anchas");
            p.tabla.setColumnWidth(3, 300);
            p.tabla.forceLayout();
            p.elegir(0, 3, false);
            verify(releer(hoja, () => hoja.deshacer()));
            compare(p.tabla.columnWidth(3), 300);
            verify(p.hayRango);
            entorno.consultar("ALTER TABLE prueba.anchas DROP COLUMN b; SELECT 1");
            verify(releer(hoja, () => hoja.abrir(hoja.tabla)));
            compare(hoja.columnCount(), 3);
            compare(Object.keys(p.anchos).length, 0);
            verify(!p.hayRango);
            compare(p.tabla.columnWidth(2), 120);
        }

        // Back to the diagram and into a table with fewer columns: the
        // header shows the new table's columns only, and the line of an
        // export that ended stays with the table it wrote.
        function test_otraTablaConMenosColumnas_data() {
            return [{ tag: "1280 × 760", ancho: 1280, alto: 760 }, { tag: "1920 × 1080", ancho: 1920, alto: 1080 }];
        }
        function test_otraTablaConMenosColumnas(fila) {
            entorno.consultar("DROP TABLE IF EXISTS prueba.lectura; DROP TABLE IF EXISTS prueba.turno; "
                              + "CREATE TABLE prueba.lectura (id bigint PRIMARY KEY, estacion_id text, "
                              + "ts_muestra timestamptz, delta_ok int, delta_rechazos int, tipo text); "
                              + "INSERT INTO prueba.lectura SELECT i, 'E' || i % 6, "
                              + "'2026-12-15'::timestamptz + i * interval '1 minute', i % 7, i % 3, 'base' "
                              + "FROM generate_series(1, 2160) i; "
                              + "CREATE TABLE prueba.turno (nombre text PRIMARY KEY, inicio time, fin time); "
                              + "INSERT INTO prueba.turno VALUES ('Mañana', '06:00', '14:00'), "
                              + "('Tarde', '14:00', '22:00'), ('Noche', '22:00', '06:00'); SELECT 1");
            const hoja = entorno.hojaReal("prueba.lectura");
            verify(hoja !== null, entorno.error);
            const primerEstado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const primera = createTemporaryObject(fabricaPantallaFija, raiz, { estado: primerEstado, hoja: hoja,
                                                                             width: fila.ancho, height: fila.alto });
            Revision.dibujado(caso, revision, primera);
            tryCompare(Sesion.exportador, "trabajando", false);
            Sesion.exportador.exportar(hoja, entorno.archivo("lecturas prueba.xlsx"), "xlsx");
            tryCompare(Sesion.exportador, "trabajando", false, 20000);
            compare(Sesion.exportador.mensaje, "Listo: 2160 renglones en lecturas prueba.xlsx");
            tryVerify(() => findChild(primera, "mensajeExportar").visible);
            mouseClick(findChild(primera, "volverNodos"));
            compare(primerEstado.vista, "nodos");
            primera.destroy();
            wait(0);

            // The screen is made over the table still open, and the next
            // one is read before it is drawn, as the diagram does.
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const p = createTemporaryObject(fabricaPantallaFija, raiz, { estado: estado, hoja: hoja });
            verify(releer(hoja, () => hoja.abrir("prueba.turno")), hoja.mensaje);
            p.width = fila.ancho;
            p.height = fila.alto;
            Revision.dibujado(caso, revision, p);
            const nombres = encabezadosVisibles(p).map(e => e.column + ":" + (e.c.nombre ?? ""));
            nombres.sort();
            compare(nombres, ["0:nombre", "1:inicio", "2:fin"]);
            verify(!findChild(p, "mensajeExportar").visible);
            verify(releer(hoja, () => hoja.abrir("prueba.anchos")), hoja.mensaje);
            Revision.dibujado(caso, revision, p);
            verify(!findChild(p, "mensajeExportar").visible);
            revisarEnTemas("hojaOtraTabla");
            // The table it wrote shows it again.
            verify(releer(hoja, () => hoja.abrir("prueba.lectura")), hoja.mensaje);
            Revision.dibujado(caso, revision, p);
            verify(findChild(p, "mensajeExportar").visible);
        }

        // After a filter, the pages read to the end, an edit and a save, the
        // sheet is read again and reaches its end: the loading line goes.
        function test_cargaTrasGuardar_data() {
            return [{ tag: "1280 × 760", ancho: 1280, alto: 760 }, { tag: "1920 × 1080", ancho: 1920, alto: 1080 }];
        }
        function test_cargaTrasGuardar(fila) {
            entorno.consultar("DROP TABLE IF EXISTS prueba.lecturas; "
                              + "CREATE TABLE prueba.lecturas (id int PRIMARY KEY, g int, v text); "
                              + "INSERT INTO prueba.lecturas SELECT i, i % 2, 'v' || i FROM generate_series(1, 1044) i; "
                              + "SELECT 1");
            const hoja = entorno.hojaReal("prueba.lecturas");
            verify(hoja !== null, entorno.error);
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const p = createTemporaryObject(fabricaPantallaFija, raiz,
                                            { estado: estado, hoja: hoja, width: fila.ancho, height: fila.alto });
            Revision.dibujado(caso, revision, p);
            verify(releer(hoja, () => hoja.fijarFiltro(1, "entre_num", [0, 0])), hoja.mensaje);
            compare(hoja.cargados, 500);
            compare(hoja.total, 522);
            p.tabla.contentY = p.tabla.contentHeight - p.tabla.height;
            tryCompare(hoja, "cargados", 522);
            verify(!hoja.hayMas);
            verify(hoja.fijar(521, 2, "editado"), hoja.mensaje);
            verify(hoja.guardar(), hoja.mensaje);
            tryCompare(hoja, "guardando", false, 20000);
            compare(hoja.mensaje, "Guardado");
            tryCompare(hoja, "cargados", 522);
            verify(!hoja.hayMas);
            tryVerify(() => !findChild(p, "cargandoHoja").visible);
            compare(entorno.consultar("SELECT v FROM prueba.lecturas WHERE id = 1044"), "editado");
        }

        // A date and time shows whole in the width its column starts with.
        function test_fechaEntera() {
            const { p, hoja } = abrir("prueba.todo");
            const c = p.columna(5);
            compare(c.tipo, "fechahora");
            const cuando = celda(p, 0, 5);
            compare(cuando.texto.length, 16);
            let texto = null;
            for (let i = 0; i < cuando.children.length; ++i)
                if (cuando.children[i].text === cuando.texto)
                    texto = cuando.children[i];
            verify(texto !== null);
            verify(!texto.truncated, cuando.texto + " en " + p.tabla.columnWidth(5));
            // The other kinds keep the width they started with.
            compare(p.tabla.columnWidth(1), 120);
            revisarEnTemas("hojaFechaEntera");
        }

        // The funnels of the columns scrolled past the sheet's edges are cut
        // with their header cells, also where the window is drawn without a
        // graphics card: nothing of them shows beside the sheet.
        function test_embudosRecortados() {
            const hoja = entorno.hojaReal("prueba.todo", true);
            verify(hoja !== null, entorno.error);
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const p = createTemporaryObject(fabricaPantallaFija, raiz,
                                            { estado: estado, hoja: hoja, x: 400, width: 420, height: 400 });
            Revision.dibujado(caso, revision, p);
            p.tabla.forceLayout();
            p.tabla.contentX = 300;
            p.tabla.forceLayout();
            Revision.dibujado(caso, revision, p);
            const vista = findChild(p, "encabezadoHoja");
            const izquierda = vista.mapToItem(raiz, 0, 0);
            const derecha = vista.mapToItem(raiz, vista.width, 0);
            const vistos = encabezadosVisibles(p).map(e => [e.mapToItem(raiz, 0, 0).x, e.mapToItem(raiz, e.width, 0).x]);
            verify(vistos.some(([a, b]) => b > derecha.x + 40), JSON.stringify(vistos));
            verify(vistos.some(([a, b]) => a < izquierda.x - 40), JSON.stringify(vistos));
            const imagen = grabImage(raiz);
            for (let y = Math.ceil(izquierda.y); y < izquierda.y + vista.height; y += 2) {
                for (let x = 0; x < raiz.width; x += 2) {
                    if (x > p.x - 2 && x < derecha.x + 2)
                        continue;
                    verify(Qt.colorEqual(imagen.pixel(x, y), Tema.fondo), "en " + x + "," + y + ": " + imagen.pixel(x, y));
                }
            }
            revisarEnTemas("hojaDesplazada", p);
        }

        // --- captains ---

        function test_capitanes() {
            const { p, hoja } = abrir("scada.trabajador");
            compare(findChild(p, "numerosHoja").width, 150);
            const boton = f => findChild(p, "ponerContrasena_" + f);
            tryVerify(() => boton(0) !== null && boton(2) !== null);
            verify(boton(0).visible);
            verify(!boton(1).visible);
            verify(boton(2).visible);
            compare(boton(0).width, 112);
            revisarEnTemas("hojaCapitanes");
            verify(hoja.fijar(1, 1, "Roberto"));
            verify(!boton(0).visible);
            verify(!boton(2).visible);
            verify(releer(hoja, () => hoja.deshacer()));
            tryVerify(() => boton(0) !== null && boton(0).visible);
        }

        function test_dialogoClave_data() {
            return [
                { tag: "distintas", a: "Capitana-1", b: "Capitana-2", abierto: true,
                  aviso: "Las dos contraseñas no son iguales", mensaje: "" },
                { tag: "iguales", a: "Capitana-26", b: "Capitana-26", abierto: false, aviso: "",
                  mensaje: "Contraseña guardada para Ana" },
                { tag: "vacías", a: "", b: "", abierto: false, aviso: "", mensaje: "Escribe la contraseña del capitán" },
                { tag: "cortas", a: "abc", b: "abc", abierto: false, aviso: "",
                  mensaje: "La contraseña del capitán lleva al menos 6 caracteres" }
            ];
        }
        function test_dialogoClave(fila) {
            const { p, hoja } = abrir("scada.trabajador");
            tryVerify(() => findChild(p, "ponerContrasena_0") !== null);
            mouseClick(findChild(p, "ponerContrasena_0"));
            const d = p.dialogoClave;
            tryCompare(d, "opened", true);
            compare(d.title, "Contraseña del capitán");
            compare(d.fila, 0);
            const c1 = findChild(d.contentItem, "claveCapitan1");
            const c2 = findChild(d.contentItem, "claveCapitan2");
            compare(c1.echoMode, TextInput.Password);
            c1.text = fila.a;
            c2.text = fila.b;
            if (fila.tag === "distintas")
                revisarEnTemas("dialogoClave", d.contentItem.parent);
            d.accept();
            tryCompare(d, "visible", fila.abierto);
            compare(d.textoAviso, fila.aviso);
            if (fila.abierto) {
                compare(c1.text, fila.a);
                compare(c2.text, fila.b);
                verify(findChild(d.contentItem, "avisoClave").visible);
                d.reject();
                tryCompare(d, "visible", false);
            } else {
                compare(hoja.mensaje, fila.mensaje);
                compare(findChild(p, "mensajeHoja").text, fila.mensaje);
            }
            // Nothing typed outlives the dialog.
            compare(c1.text, "");
            compare(c2.text, "");
        }

        // --- live refresh ---

        function test_refresco() {
            entorno.consultar("DELETE FROM pi.prensa WHERE id > 60; INSERT INTO pi.prensa SELECT i, i FROM generate_series(1, 60) i ON CONFLICT DO NOTHING; SELECT 1");
            const { p, hoja } = abrir("pi.prensa");
            verify(p.refresco.running);
            compare(p.refresco.interval, 5000);
            p.elegir(20, 0, false);
            p.elegir(22, 1, true);
            p.tabla.contentY = 200;
            // Rows before the anchor go, others come: the range follows id 21.
            entorno.consultar("DELETE FROM pi.prensa WHERE id <= 5; INSERT INTO pi.prensa VALUES (61, 61), (62, 62); SELECT 1");
            verify(releer(hoja, () => p.refrescar()));
            compare(hoja.rowCount(), 57);
            compare(p.anclaFila, 15);
            compare(p.finFila, 17);
            compare(p.anclaColumna, 0);
            compare(p.finColumna, 1);
            compare(p.tabla.contentY, 200);
            // While editing or with pending changes nothing is read.
            entorno.consultar("INSERT INTO pi.prensa VALUES (63, 63); SELECT 1");
            p.enEdicion = true;
            p.refrescar();
            compare(hoja.rowCount(), 57);
            p.enEdicion = false;
            verify(hoja.fijar(0, 1, "7"));
            p.refrescar();
            compare(hoja.rowCount(), 57);
            verify(releer(hoja, () => hoja.deshacer()));
            compare(hoja.rowCount(), 58);
            // The anchor's row gone: the range goes.
            entorno.consultar("DELETE FROM pi.prensa WHERE id = 21; SELECT 1");
            verify(releer(hoja, () => p.refrescar()));
            compare(p.anclaFila, -1);
            verify(!p.hayRango);
        }

        // --- range ---

        function test_rango() {
            const { p } = abrir("prueba.todo");
            // Shift+click without a range chooses that one cell.
            mouseClick(celda(p, 1, 2), 10, 10, Qt.LeftButton, Qt.ShiftModifier);
            compare([p.anclaFila, p.anclaColumna, p.finFila, p.finColumna], [1, 2, 1, 2]);
            verify(celda(p, 1, 2).elegida);
            mouseClick(celda(p, 0, 1), 10, 10);
            compare([p.anclaFila, p.anclaColumna, p.finFila, p.finColumna], [0, 1, 0, 1]);
            mouseClick(celda(p, 2, 3), 10, 10, Qt.LeftButton, Qt.ShiftModifier);
            compare([p.anclaFila, p.anclaColumna, p.finFila, p.finColumna], [0, 1, 2, 3]);
            verify(celda(p, 1, 2).elegida);
            verify(!celda(p, 1, 4).elegida);
            verify(p.activeFocus);
        }

        function test_arrastre_data() {
            return [
                { tag: "hacia abajo", de: [0, 1], a: [2, 3] },
                { tag: "hacia arriba y a la izquierda", de: [2, 3], a: [0, 1] }
            ];
        }
        function test_arrastre(fila) {
            const { p } = abrir("prueba.todo");
            const inicio = celda(p, fila.de[0], fila.de[1]);
            const fin = celda(p, fila.a[0], fila.a[1]);
            const desde = inicio.mapToItem(p, 20, 15);
            const hasta = fin.mapToItem(p, 20, 15);
            mousePress(p, desde.x, desde.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(p, desde.x + (hasta.x - desde.x) * i / 10, desde.y + (hasta.y - desde.y) * i / 10);
            mouseRelease(p, hasta.x, hasta.y);
            compare([Math.min(p.anclaFila, p.finFila), Math.min(p.anclaColumna, p.finColumna),
                     Math.max(p.anclaFila, p.finFila), Math.max(p.anclaColumna, p.finColumna)], [0, 1, 2, 3]);
            compare([p.anclaFila, p.anclaColumna], [0, 1]);
        }

        // --- editing ---

        function test_editorTexto() {
            const { p, hoja } = abrir("prueba.todo");
            const c = celda(p, 0, 1);
            entorno.dobleClic(c, 20, 15);
            tryCompare(c, "editando", true);
            verify(p.enEdicion);
            const editor = findChild(c, "editorTexto");
            compare(editor.text, "uno");
            compare(editor.selectedText, "uno");
            verify(editor.activeFocus);
            revisarEnTemas("hojaEditando");
            keyClick(Qt.Key_U);
            keyClick(Qt.Key_Return);
            tryCompare(c, "editando", false);
            compare(c.texto, "u");
            verify(c.pendiente);
            // Escape stores nothing.
            entorno.dobleClic(c, 20, 15);
            tryCompare(c, "editando", true);
            keyClick(Qt.Key_X);
            keyClick(Qt.Key_Escape);
            tryCompare(c, "editando", false);
            compare(c.texto, "u");
            // Losing the focus stores a changed text.
            entorno.dobleClic(c, 20, 15);
            tryCompare(c, "editando", true);
            keyClick(Qt.Key_Z);
            mouseClick(celda(p, 1, 1), 10, 10);
            tryCompare(c, "editando", false);
            compare(c.texto, "z");
            verify(!p.enEdicion);
        }

        // The editor gives back the whole text it was opened on, whatever its
        // length or characters: neither leaving nor Return stores anything.
        function test_editorSinRecorte_data() {
            return [
                { tag: "40 000 caracteres, al salir", fila: 0, largo: 40000, tecla: false },
                { tag: "40 000 caracteres, con Intro", fila: 0, largo: 40000, tecla: true },
                { tag: "tabulador y salto, al salir", fila: 1, largo: 15, tecla: false },
                { tag: "tabulador y salto, con Intro", fila: 1, largo: 15, tecla: true },
                { tag: "blancos, con Intro", fila: 2, largo: 3, tecla: true },
                { tag: "vacío, con Intro", fila: 3, largo: 0, tecla: true }
            ];
        }
        function test_editorSinRecorte(fila) {
            const { p, hoja } = abrir("prueba.largos");
            const c = celda(p, fila.fila, 1);
            entorno.dobleClic(c, 20, 15);
            tryCompare(c, "editando", true);
            const editor = findChild(c, "editorTexto");
            compare(editor.text.length, fila.largo);
            if (fila.tecla) {
                keyClick(Qt.Key_Return);
            } else {
                mouseClick(celda(p, (fila.fila + 1) % 4, 0), 10, 10);
            }
            tryCompare(c, "editando", false);
            verify(!c.pendiente);
            verify(!hoja.hayCambios);
            compare(String(hoja.data(hoja.index(fila.fila, 1), 257)).length, fila.largo);
        }

        // A refused text keeps its editor open with what was typed and the
        // model's reason, whether Return or leaving the cell refused it;
        // mended, leaving stores it and closes; Escape drops it and keeps the
        // old value.
        function test_editorRechazo_data() {
            return [
                { tag: "con Intro, luego al salir; corregido", intro: true, final: "corregir" },
                { tag: "al salir; corregido", intro: false, final: "corregir" },
                { tag: "al salir; Escape", intro: false, final: "escape" }
            ];
        }
        function test_editorRechazo(fila) {
            // At the plant's smallest screen, where the layout check sees it.
            raiz.width = 1280;
            raiz.height = 760;
            const { p, hoja } = abrir("prueba.todo");
            const c = celda(p, 0, 2);
            entorno.dobleClic(c, 20, 15);
            tryCompare(c, "editando", true);
            keyClick(Qt.Key_A);
            if (fila.intro) {
                keyClick(Qt.Key_Return);
                verify(c.editando);
                compare(hoja.mensaje, "entero es un número entero");
            }
            // Leaving for another cell refuses it again: the editor stays,
            // with the typed text, and the sheet says why.
            mouseClick(celda(p, 1, 1), 10, 10);
            const editor = findChild(c, "editorTexto");
            verify(!editor.activeFocus);
            verify(c.editando);
            compare(editor.text, "a");
            compare(hoja.mensaje, "entero es un número entero");
            compare(findChild(p, "mensajeHoja").color, Tema.ambar);
            verify(findChild(p, "mensajeHoja").visible);
            compare(c.texto, "10");
            verify(!c.pendiente);
            verify(!hoja.hayCambios);
            revisarEnTemas("hojaEditorRechazado");
            // Meanwhile a save passes over nothing: the cell shows the typed
            // text while the row holds the old value, so the sheet saves
            // nothing and names the cell.
            verify(!hoja.guardar());
            verify(!hoja.guardando);
            compare(hoja.mensaje, "No se guardó nada: el renglón 1 tiene en «entero» un valor que no vale (entero es "
                                  + "un número entero). Corrígelo, o pulsa Escape en la celda para dejar el anterior");
            compare(hoja.rechazado.fila, 0);
            compare(hoja.rechazado.columna, 2);
            verify(c.editando);
            // Copy and paste are the sheet's again once the editor lost the focus.
            alPortapapeles(p, "antes");
            p.elegir(1, 1, false);
            keySequence(StandardKey.Copy);
            compare(delPortapapeles(p), "dos");
            verify(c.editando);
            mouseClick(editor, editor.width / 2, editor.height / 2);
            tryVerify(() => editor.activeFocus);
            if (fila.final === "escape") {
                keyClick(Qt.Key_Escape);
                tryCompare(c, "editando", false);
                compare(c.texto, "10");
                verify(!c.pendiente);
                verify(!hoja.hayCambios);
                // The cell shows what the row holds: the refusal's words go.
                compare(hoja.mensaje, "");
            } else {
                editor.selectAll();
                keyClick(Qt.Key_7);
                mouseClick(celda(p, 1, 1), 10, 10);
                tryCompare(c, "editando", false);
                compare(c.texto, "7");
                verify(c.pendiente);
                compare(hoja.mensaje, "");
            }
            verify(!p.enEdicion);
            compare(hoja.rechazado.fila, undefined);
        }

        function test_sinEditor_data() {
            return [
                { tag: "columna generada", tabla: "prueba.todo", columna: 11 },
                { tag: "json", tabla: "prueba.todo", columna: 9 }
            ];
        }
        function test_sinEditor(fila) {
            const { p } = abrir(fila.tabla);
            const c = celda(p, 0, fila.columna);
            entorno.dobleClic(c, 20, 15);
            wait(50);
            verify(!c.editando);
            verify(!p.enEdicion);
        }

        // The list editor of a foreign key: an empty first entry that stores NULL.
        function test_editorLista() {
            const { p, hoja } = abrir("prueba.todo");
            const c = celda(p, 0, 10);
            entorno.dobleClic(c, 20, 15);
            tryCompare(c, "editando", true);
            const lista = findChild(c, "editorLista");
            compare(lista.model, ["", "1", "2"]);
            compare(lista.currentIndex, 1);
            tryCompare(lista.popup, "opened", true);
            lista.activated(0);
            tryCompare(c, "editando", false);
            verify(c.pendiente);
            compare(c.texto, "");
            const valor = hoja.data(hoja.index(0, 10), 258);
            verify(valor === undefined || valor === null, String(valor));
        }

        // --- clipboard ---

        function test_copiar() {
            const { p } = abrir("prueba.todo");
            alPortapapeles(p, "antes");
            p.elegir(2, 3, false);
            p.elegir(0, 1, true);
            keySequence(StandardKey.Copy);
            compare(delPortapapeles(p), "uno\t10\t1.5\ndos\t20\t2.5\ntres con tab\t30\t");
        }

        function test_sinCopia_data() {
            return [
                { tag: "sin permiso de exportar", exportar: false, editor: false },
                { tag: "con un editor abierto", exportar: true, editor: true }
            ];
        }
        function test_sinCopia(fila) {
            const { p } = abrir("prueba.todo", {}, fila.exportar);
            compare(p.hoja.puedeExportar, fila.exportar);
            alPortapapeles(p, "antes");
            p.elegir(0, 1, false);
            p.elegir(1, 2, true);
            if (fila.editor) {
                const c = celda(p, 0, 1);
                entorno.dobleClic(c, 20, 15);
                tryCompare(c, "editando", true);
                keySequence(StandardKey.Copy);
                // The editor's own text went to the clipboard, not the range.
                compare(delPortapapeles(p), "uno");
                keyClick(Qt.Key_Escape);
            } else {
                keySequence(StandardKey.Copy);
                compare(delPortapapeles(p), "antes");
            }
        }

        function test_pegar_data() {
            return [
                { tag: "CR LF al final", texto: "a\t1\r\nb\t2\r\n", filas: 4, mensaje: "Se pegaron 4 celdas" },
                { tag: "CR suelto", texto: "a\t1\rb\t2", filas: 4, mensaje: "Se pegaron 4 celdas" }
            ];
        }
        function test_pegar(fila) {
            const { p, hoja } = abrir("prueba.todo");
            alPortapapeles(p, fila.texto);
            p.elegir(2, 1, false);
            keySequence(StandardKey.Paste);
            compare(hoja.rowCount(), fila.filas);
            compare(hoja.mensaje, fila.mensaje);
            compare(celda(p, 2, 1).texto, "a");
            compare(celda(p, 3, 2).texto, "2");
            // The range stays as it was.
            compare([p.anclaFila, p.anclaColumna, p.finFila, p.finColumna], [2, 1, 2, 1]);
        }

        function test_pegarConFiltros() {
            const { p, hoja } = abrir("prueba.todo");
            verify(releer(hoja, () => hoja.fijarFiltro(2, "mayor", [15])), hoja.mensaje);
            compare(hoja.rowCount(), 2);
            alPortapapeles(p, "x\ny");
            p.elegir(1, 1, false);
            keySequence(StandardKey.Paste);
            compare(hoja.rowCount(), 2);
            compare(hoja.mensaje, "Se pegaron 1 celdas; 1 no valieron (Quita los filtros para agregar renglones)");
            verify(hoja.mensajeEsError);
        }

        function test_pegarNoEditable() {
            const { p, hoja } = abrir("prueba.todo");
            alPortapapeles(p, "7\t99");
            p.elegir(0, 10, false);
            keySequence(StandardKey.Paste);
            compare(hoja.mensaje, "Se pegaron 1 celdas; 1 no valieron (Renglón 1: La columna doble no se puede editar aquí)");
            compare(celda(p, 0, 11).texto, "20");
        }

        function test_sinHoja() {
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: "hoja" });
            const p = createTemporaryObject(fabricaPantalla, raiz, { estado: estado, hoja: null });
            compare(findChild(p, "nombreTablaHoja").text, "");
            verify(!findChild(p, "soloLecturaHoja").visible);
            verify(!findChild(p, "cuantosHoja").visible);
            verify(!findChild(p, "renglonNuevo").visible);
            verify(!findChild(p, "cargandoHoja").visible);
            verify(!findChild(p, "mensajeHoja").visible);
            p.copiarRango();
            p.pegar();
            p.refrescar();
            mouseClick(findChild(p, "volverNodos"));
            compare(estado.vista, "nodos");
        }

        // The session hands the screen another sheet, or none, while it is shown.
        function test_hojaCambia() {
            const { p, hoja } = abrir("prueba.todo");
            compare(p.filas, 3);
            p.hoja = null;
            compare(p.filas, 0);
            p.hoja = hoja;
            compare(p.filas, 3);
        }

        function test_volverConTeclado() {
            const { p, estado } = abrir("prueba.vacia");
            const volver = findChild(p, "volverNodos");
            volver.forceActiveFocus();
            keyClick(Qt.Key_Space);
            compare(estado.vista, "nodos");
        }

        function test_rotulo() {
            const estructura = createTemporaryObject(fabricaEstructura, caso, {
                tablas: [{ clave: "prueba.vacia", rotulo: "Vacía <b>x</b>", propia: true }]
            });
            const { p } = abrir("prueba.vacia", { estructura: estructura });
            const nombre = findChild(p, "nombreTablaHoja");
            compare(nombre.text, "Vacía <b>x</b>");
            compare(nombre.textFormat, Text.PlainText);
            verify(p.puedeCambiar);
        }
    }
}
