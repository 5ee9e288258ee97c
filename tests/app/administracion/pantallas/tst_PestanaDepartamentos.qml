import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The permission grid with the real permissions model, opened by a real
// administrator, over a few tables of its own: one owned by a department,
// one with column rights only, one PUBLIC can read and one with many columns.
Rectangle {
    id: raiz
    width: 1200
    height: 760
    color: Tema.fondo

    Component {
        id: fabricaEstado
        EstadoAd {}
    }
    Component {
        id: fabricaPestana
        PestanaDepartamentos {
            width: 1180
            height: 740
        }
    }
    // A model with tables and no department at all: the test base always has
    // its two, which the directory refers to.
    Component {
        id: fabricaSinDeptos
        QtObject {
            signal cambio
            property var tablas: ["scada.uno", "scada.dos"]
            property var roles: []
            property string mensaje: ""
            property bool mensajeEsError: false
            function rotulo(t) { return t; }
            function publico(t) { return ""; }
            function duena(t) { return ""; }
            function columnas(t, r) { return []; }
            function estadoCelda(t, r) { return 0; }
            function alternar(t, r, p) {}
            function alternarColumna(t, r, c, p) {}
        }
    }

    // A plant-size model: 500 tables and 20 departments, every letter
    // available, V held everywhere.
    Component {
        id: fabricaGrande
        QtObject {
            signal cambio
            property var tablas: Array.from({ length: 500 }, (_, i) => "scada.t" + String(i).padStart(3, "0"))
            property var roles: Array.from({ length: 20 }, (_, i) => ({ rol: "depto_" + i, nombre: "Depto " + i,
                                                                        tipo: "depto" }))
            property string mensaje: ""
            property bool mensajeEsError: false
            function rotulo(t) { return t; }
            function publico(t) { return ""; }
            function duena(t) { return ""; }
            function columnas(t, r) { return []; }
            function estadoCelda(t, r) { return (31 << ModeloPermisos.BitsLetras) | 1; }
            function alternar(t, r, p) {}
            function alternarColumna(t, r, c, p) {}
        }
    }

    TestCase {
        id: caso
        name: "PestanaDepartamentos"
        when: windowShown

        readonly property string kColumnas: "scada.grilla_columnas"
        readonly property string kPropia: "scada.grilla_propia"
        readonly property string kPublica: "scada.grilla_publica"
        readonly property string kAncha: "scada.grilla_ancha"
        readonly property string kProduccion: "depto_produccion"
        readonly property string kSistemas: "depto_sistemas"

        function initTestCase() {
            const ancha = [];
            for (let i = 1; i <= 20; ++i)
                ancha.push("c" + i + " int");
            entorno.consultar(
                "CREATE TABLE IF NOT EXISTS scada.grilla_propia (id int);"
                + "ALTER TABLE scada.grilla_propia OWNER TO depto_sistemas;"
                + "CREATE TABLE IF NOT EXISTS scada.grilla_columnas (id int, nombre text, cantidad int);"
                + "ALTER TABLE scada.grilla_columnas OWNER TO scada_owner;"
                + "CREATE TABLE IF NOT EXISTS scada.grilla_publica (id int, nota text);"
                + "ALTER TABLE scada.grilla_publica OWNER TO scada_owner;"
                + "CREATE TABLE IF NOT EXISTS scada.grilla_ancha (" + ancha.join(", ") + ");"
                + "ALTER TABLE scada.grilla_ancha OWNER TO scada_owner;");
        }

        function init() {
            failOnWarning(/.?/);
            // What every case starts from: column rights only for Producción,
            // nothing for Sistemas, SELECT for everyone on the public table.
            entorno.consultar(
                "REVOKE ALL ON scada.grilla_columnas, scada.grilla_publica, scada.grilla_ancha"
                + " FROM depto_produccion, depto_sistemas, PUBLIC;"
                + "REVOKE ALL (id, nombre, cantidad) ON scada.grilla_columnas FROM depto_produccion, depto_sistemas;"
                + "DELETE FROM ulmavera.permiso_exportar WHERE tabla::text LIKE '%grilla%';"
                + "GRANT INSERT (cantidad) ON scada.grilla_columnas TO depto_produccion;"
                + "GRANT SELECT ON scada.grilla_publica TO PUBLIC;");
            verify(entorno.reiniciar(), entorno.error);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function armar(propiedades) {
            const estado = createTemporaryObject(fabricaEstado, caso);
            const p = Object.assign({ estado: estado, permisos: entorno.permisos }, propiedades ?? {});
            const t = createTemporaryObject(fabricaPestana, raiz, p);
            tryVerify(() => t.completa);
            Revision.dibujado(caso, revision, t);
            return { t: t, estado: estado };
        }
        function hallar(o, nombre) {
            const h = findChild(o, nombre);
            verify(h, nombre);
            return h;
        }
        function letra(t, tabla, rol, l) {
            return hallar(t, "letra_" + tabla + "_" + rol + "_" + l);
        }
        function celda(t, tabla, rol) {
            return hallar(t, "celda_" + tabla + "_" + rol);
        }
        // Where the grid ends: hidden parts under it take no space.
        function abajoDelArea(t) {
            const area = hallar(t, "areaPermisos");
            return area.y + area.height + Tema.espacio3;
        }
        function resaltada(c) {
            return Qt.colorEqual(c.border.color, Tema.acento) && c.border.width === Tema.bordeFuerte;
        }
        function pulsar(o) {
            o.forceActiveFocus();
            mouseClick(o);
        }

        // While the first read of a model made as the session makes it waits
        // for another session's lock, the empty grid says it is reading; the
        // read that comes fills it and the words go.
        function test_leyendo() {
            verify(entorno.ocupar("ulmavera.icono_rol"));
            const a = armar({ permisos: entorno.permisosAparte() });
            const aviso = hallar(a.t, "leyendoPermisos");
            compare(aviso.visible, true);
            compare(aviso.text, "Leyendo los permisos de la base…");
            compare(a.t.listaTablas.length, 0);
            // The words fit and read in every theme while the grid is empty.
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, a.t, "ad_departamentos_leyendo", fila.tema);
            entorno.desocupar();
            tryCompare(aviso, "visible", false, 20000);
            verify(a.t.listaTablas.length > 0);
        }

        function test_sinDepartamentos_data() {
            return [{ tag: "sin departamentos", modelo: true }, { tag: "sin modelo", modelo: false }];
        }
        function test_sinDepartamentos(fila) {
            const modelo = fila.modelo ? createTemporaryObject(fabricaSinDeptos, caso) : null;
            const a = armar({ permisos: modelo });
            a.estado.departamento = "Producción";
            a.estado.tablaColumnas = "scada.uno";
            Revision.dibujado(caso, revision, a.t);
            // Header and rows alike are only the table column wide.
            const filas = [];
            for (let i = 0; i < a.t.rejilla.children.length; ++i) {
                if (a.t.rejilla.children[i].height > 0)
                    filas.push(a.t.rejilla.children[i]);
            }
            compare(filas.length, fila.modelo ? 3 : 1);
            for (const f of filas)
                compare(f.width, a.t.anchoTabla);
            compare(a.t.rolElegido, "");
            compare(hallar(a.t, "panelColumnas").visible, false);
            compare(hallar(a.t, "mensajePermisos").visible, false);
            compare(abajoDelArea(a.t), a.t.height - Tema.espacio3);
            if (fila.modelo)
                compare(hallar(a.t, "tabla_scada.dos").text, "scada.dos");
        }

        function test_duena() {
            const a = armar();
            const dueno = hallar(a.t, "dueno_" + kPropia + "_" + kSistemas);
            verify(dueno.visible);
            compare(dueno.text, "dueño");
            compare(findChild(celda(a.t, kPropia, kSistemas), "letra_" + kPropia + "_" + kSistemas + "_V"), null);
            // The other department sees letters.
            verify(!hallar(a.t, "dueno_" + kPropia + "_" + kProduccion).visible);
            verify(letra(a.t, kPropia, kProduccion, "V").visible);
        }

        function test_porColumna_data() {
            return [
                { tag: "solo columnas", tabla: "scada.grilla_columnas", rol: "depto_produccion", marca: true },
                { tag: "nada", tabla: "scada.grilla_columnas", rol: "depto_sistemas", marca: false },
                { tag: "PUBLIC no cuenta", tabla: "scada.grilla_publica", rol: "depto_produccion", marca: false }
            ];
        }
        function test_porColumna(fila) {
            const a = armar();
            compare(a.t.permisos.celda(fila.tabla, fila.rol), "");
            const marca = hallar(a.t, "marcaColumnas_" + fila.tabla + "_" + fila.rol);
            compare(marca.visible, fila.marca);
            if (fila.marca)
                compare(marca.text, "por columna");
        }

        function test_publico() {
            const a = armar();
            const nota = hallar(a.t, "publico_" + kPublica);
            verify(nota.visible);
            compare(nota.text, "Todos los roles tienen: V");
            // Only under the name: the cells show what the department itself holds.
            compare(letra(a.t, kPublica, kProduccion, "V").tiene, false);
            const sinNota = hallar(a.t, "publico_" + kColumnas);
            compare(sinNota.visible, false);
            compare(sinNota.height, 0);
        }

        function test_pendiente_data() {
            return [
                { tag: "vuelta a lo leído", fin: "volver" },
                { tag: "guardar", fin: "guardar" },
                { tag: "deshacer", fin: "deshacer" }
            ];
        }
        function test_pendiente(fila) {
            const a = armar();
            const c = celda(a.t, kColumnas, kSistemas);
            verify(!resaltada(c));
            pulsar(letra(a.t, kColumnas, kSistemas, "V"));
            verify(resaltada(c));
            compare(letra(a.t, kColumnas, kSistemas, "V").tiene, true);
            pulsar(letra(a.t, kColumnas, kSistemas, "B"));
            verify(resaltada(c));
            // Another cell stays as it was.
            verify(!resaltada(celda(a.t, kColumnas, kProduccion)));
            if (fila.fin === "volver") {
                pulsar(letra(a.t, kColumnas, kSistemas, "V"));
                verify(resaltada(c));
                pulsar(letra(a.t, kColumnas, kSistemas, "B"));
                verify(!resaltada(c));
                compare(letra(a.t, kColumnas, kSistemas, "V").tiene, false);
            } else if (fila.fin === "guardar") {
                verify(a.t.permisos.guardar());
                verify(!resaltada(c));
                compare(letra(a.t, kColumnas, kSistemas, "V").tiene, true);
                compare(letra(a.t, kColumnas, kSistemas, "B").tiene, true);
                compare(entorno.consultar("SELECT has_table_privilege('depto_sistemas', 'scada.grilla_columnas', 'DELETE')"),
                        "true");
            } else {
                a.t.permisos.deshacer();
                verify(!resaltada(c));
                compare(letra(a.t, kColumnas, kSistemas, "V").tiene, false);
            }
        }

        function test_pendientePorColumna() {
            const a = armar();
            a.estado.departamento = "Producción";
            pulsar(hallar(a.t, "tabla_" + kColumnas));
            const c = celda(a.t, kColumnas, kProduccion);
            const v = hallar(a.t, "col_nombre_V");
            verify(!resaltada(c));
            Revision.dibujado(caso, revision, a.t);
            pulsar(v);
            compare(v.tiene, true);
            verify(resaltada(c));
            // The same letter, still focused, by keyboard.
            verify(v.activeFocus);
            keyClick(Qt.Key_Space);
            compare(v.tiene, false);
            verify(!resaltada(c));
        }

        function test_exportar() {
            const a = armar();
            const x = letra(a.t, kColumnas, kSistemas, "X");
            compare(x.disponible, false);
            compare(x.font.strikeout, true);
            compare(x.activeFocusOnTab, false);
            verify(Qt.colorEqual(x.color, Tema.textoApagado));
            mouseClick(x);
            compare(a.t.permisos.hayCambios, false);
            x.Accessible.pressAction();
            compare(a.t.permisos.hayCambios, false);
            // V given, not yet saved: X is there at once.
            pulsar(letra(a.t, kColumnas, kSistemas, "V"));
            compare(x.disponible, true);
            compare(x.font.strikeout, false);
            compare(x.activeFocusOnTab, true);
            pulsar(x);
            compare(x.tiene, true);
            verify(Qt.colorEqual(x.color, Tema.acento));
            verify(Qt.colorEqual(hallar(x, "marcoLetra").color, Tema.acentoFondo));
        }

        function test_colores() {
            const a = armar();
            const b = letra(a.t, kColumnas, kSistemas, "B");
            verify(Qt.colorEqual(b.color, Tema.textoTenue));
            compare(hallar(b, "marcoLetra").border.width, Tema.borde);
            pulsar(b);
            verify(Qt.colorEqual(b.color, Tema.rojo));
            const marco = hallar(b, "marcoLetra");
            verify(Qt.colorEqual(marco.color, Tema.rojoFondo));
            // Focused: the frame is the ring, over the whole letter.
            compare(marco.border.width, Tema.aroFoco);
            verify(Qt.colorEqual(marco.border.color, Tema.cian));
            compare(marco.width, b.width);
            b.focus = false;
            compare(marco.border.width, Tema.bordeFuerte);
            verify(Qt.colorEqual(marco.border.color, Tema.rojo));
            compare(marco.width, b.width - 2 * Tema.borde);
        }

        function test_panelColumnas() {
            const a = armar();
            const panel = hallar(a.t, "panelColumnas");
            // No department chosen: the panel waits.
            pulsar(hallar(a.t, "tabla_" + kColumnas));
            compare(a.estado.tablaColumnas, kColumnas);
            compare(panel.visible, false);
            a.estado.departamento = "Producción";
            tryCompare(panel, "visible", true);
            verify(Qt.colorEqual(hallar(a.t, "rol_" + kProduccion).color, Tema.acentoFondo));
            verify(Qt.colorEqual(hallar(a.t, "rol_" + kSistemas).color, Tema.panel2));
            compare(hallar(a.t, "col_cantidad_A").tiene, true);
            compare(hallar(a.t, "col_cantidad_V").tiene, false);
            Revision.dibujado(caso, revision, a.t);
            compare(panel.height, panel.altoContenido);
            verify(panel.height < 200);
            // A department's header chooses it; the panel follows.
            pulsar(hallar(a.t, "rol_" + kSistemas));
            compare(a.estado.departamento, "Sistemas");
            compare(hallar(a.t, "col_cantidad_A").tiene, false);
            // Another table switches, the open one closes.
            pulsar(hallar(a.t, "tabla_" + kAncha));
            compare(a.estado.tablaColumnas, kAncha);
            verify(Qt.colorEqual(hallar(a.t, "tabla_" + kAncha).parent.parent.border.color, Tema.acento));
            Revision.dibujado(caso, revision, a.t);
            compare(panel.height, 200);
            verify(panel.desplazable.contentHeight > panel.desplazable.height);
            pulsar(hallar(a.t, "tabla_" + kAncha));
            compare(a.estado.tablaColumnas, "");
            compare(panel.visible, false);
            Revision.dibujado(caso, revision, a.t);
            compare(abajoDelArea(a.t), a.t.height - Tema.espacio3);
        }

        function test_mensaje() {
            const a = armar();
            const m = hallar(a.t, "mensajePermisos");
            compare(m.visible, false);
            compare(abajoDelArea(a.t), a.t.height - Tema.espacio3);
            a.t.permisos.alternar(kColumnas, "depto_que_no_existe", "SELECT");
            compare(m.text, "Ad no maneja el rol depto_que_no_existe");
            verify(m.visible);
            verify(Qt.colorEqual(m.color, Tema.ambar));
            pulsar(letra(a.t, kColumnas, kSistemas, "C"));
            verify(a.t.permisos.guardar());
            compare(m.text, "Guardado");
            verify(Qt.colorEqual(m.color, Tema.textoTenue));
        }

        function test_teclado_data() {
            return [
                { tag: "espacio", tecla: Qt.Key_Space },
                { tag: "intro", tecla: Qt.Key_Return },
                { tag: "enter", tecla: Qt.Key_Enter }
            ];
        }
        function test_teclado(fila) {
            const a = armar();
            const v = letra(a.t, kColumnas, kSistemas, "V");
            compare(v.Accessible.role, Accessible.Button);
            compare(v.Accessible.name, "ver, sin permiso");
            v.forceActiveFocus();
            keyClick(fila.tecla);
            compare(v.Accessible.name, "ver, con permiso");
            verify(resaltada(celda(a.t, kColumnas, kSistemas)));
            v.Accessible.pressAction();
            compare(v.Accessible.name, "ver, sin permiso");
            // Tab runs along the letters and skips the struck-out X.
            const b = letra(a.t, kColumnas, kSistemas, "B");
            const x = letra(a.t, kColumnas, kSistemas, "X");
            b.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            verify(!x.activeFocus);
            verify(!b.activeFocus);
            // The table name and a department header by keyboard too.
            const nombre = hallar(a.t, "tabla_" + kColumnas);
            compare(nombre.Accessible.role, Accessible.Button);
            nombre.forceActiveFocus();
            keyClick(fila.tecla);
            compare(a.estado.tablaColumnas, kColumnas);
            const cabecera = hallar(a.t, "rol_" + kSistemas);
            compare(cabecera.Accessible.name, "Sistemas");
            cabecera.forceActiveFocus();
            keyClick(fila.tecla);
            compare(a.estado.departamento, "Sistemas");
        }

        // Only what is in view is made, and scrolling shows any table; Tab
        // walks on past the view, which follows it.
        function test_soloLoQueSeVe() {
            const modelo = createTemporaryObject(fabricaGrande, caso);
            const a = armar({ permisos: modelo });
            const contar = () => {
                let celdas = 0;
                const filas = a.t.rejilla.children;
                for (let i = 0; i < filas.length; ++i) {
                    const hijos = filas[i].children;
                    for (let j = 0; j < hijos.length; ++j)
                        if (String(hijos[j].objectName).startsWith("celda_"))
                            ++celdas;
                }
                return celdas;
            };
            const hechas = contar();
            verify(hechas > 0);
            verify(hechas <= (Math.ceil(a.t.height / a.t.altoCelda) + 1) * (Math.ceil(a.t.width / a.t.anchoCelda) + 1),
                   hechas);
            const area = hallar(a.t, "areaPermisos");
            compare(area.contentHeight, 40 + 500 * a.t.altoCelda);
            compare(area.contentWidth, a.t.anchoTabla + 20 * a.t.anchoCelda);
            area.contentY = area.contentHeight - area.height;
            area.contentX = area.contentWidth - area.width;
            Revision.dibujado(caso, revision, a.t);
            compare(contar(), hechas);
            verify(hallar(a.t, "tabla_scada.t499").visible);
            verify(hallar(a.t, "letra_scada.t499_depto_19_X").visible);
            compare(findChild(a.t, "tabla_scada.t000"), null);
            // The far corner of a plant-size grid reads well in every theme.
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, a.t, "ad_departamentos_planta", fila.tema);
            // From the last letter of a row at the bottom of the view, Tab
            // goes to the next table's name, scrolled into view.
            area.contentY = 0;
            area.contentX = 0;
            const abajo = Math.floor((area.height - 40) / a.t.altoCelda) - 1;
            const tabla = "scada.t" + String(abajo).padStart(3, "0");
            const siguiente = "scada.t" + String(abajo + 1).padStart(3, "0");
            area.contentX = area.contentWidth - area.width;
            const x = letra(a.t, tabla, "depto_19", "X");
            x.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            const nombre = hallar(a.t, "tabla_" + siguiente);
            verify(nombre.activeFocus);
            compare(area.contentX, 0);
            const y = nombre.mapToItem(area, 0, 0).y;
            verify(y >= 0 && y + nombre.height <= area.height, y);
            // And back.
            keyClick(Qt.Key_Backtab);
            verify(letra(a.t, tabla, "depto_19", "X").activeFocus);
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Tab);
            verify(letra(a.t, siguiente, "depto_0", "V").activeFocus);
        }

        // A plant-size grid is not made in the call that creates the tab:
        // its cells come in later turns of the event loop, a row at a time
        // from the top, until every row in view has them; a letter reached
        // by the keyboard before that is made at once.
        function test_celdasEnPasos_data() {
            return [{ tag: "solo esperar", teclado: false }, { tag: "teclado antes", teclado: true }];
        }
        function test_celdasEnPasos(fila) {
            const modelo = createTemporaryObject(fabricaGrande, caso);
            const estado = createTemporaryObject(fabricaEstado, caso);
            const t = createTemporaryObject(fabricaPestana, raiz, { estado: estado, permisos: modelo });
            const celdasDe = f => {
                let n = 0;
                for (let j = 0; j < f.children.length; ++j)
                    if (String(f.children[j].objectName).startsWith("celda_"))
                        ++n;
                return n;
            };
            const filas = () => {
                const lista = [];
                for (let i = 0; i < t.rejilla.children.length; ++i)
                    if (t.rejilla.children[i].fila !== undefined)
                        lista.push(t.rejilla.children[i]);
                return lista;
            };
            verify(t.filasVistas > 1);
            verify(!t.completa);
            compare(filas().length, t.filasVistas);
            for (const f of filas())
                compare(celdasDe(f), 0, f.tabla);
            const ultima = "scada.t" + String(t.filasVistas - 2).padStart(3, "0");
            if (fila.teclado) {
                t.enfocar(t.filasVistas - 2, 0, 0);
                verify(letra(t, ultima, "depto_0", "V").activeFocus);
                verify(t.completa);
            }
            tryVerify(() => t.completa);
            for (const f of filas())
                compare(celdasDe(f), t.columnasVistas, f.tabla);
            verify(letra(t, ultima, "depto_0", "V").visible);
        }

        function test_textoPlano() {
            const a = armar();
            compare(hallar(a.t, "tabla_" + kColumnas).textFormat, Text.PlainText);
            compare(hallar(a.t, "dueno_" + kPropia + "_" + kSistemas).textFormat, Text.PlainText);
        }
    }
}
