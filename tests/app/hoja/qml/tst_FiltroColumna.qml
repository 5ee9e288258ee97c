import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The column filter popup against a stand-in sheet that records what it is
// asked and refuses when told to.
Rectangle {
    id: raiz
    width: 600
    height: 560
    color: Tema.fondo

    component HojaFalsa: QtObject {
        property var filtros: ({})
        property var listaTurnos: ["Matutino", "Vespertino", "Nocturno"]
        property bool acepta: true
        property string mensaje: ""
        property var pedidos: []
        // As the sheet: the shifts come in a later turn, or, with responde
        // false, when the test gives them.
        property var turnos: []
        property bool responde: true
        property int respuestas: 0
        function leerTurnos(): void {
            if (responde)
                Qt.callLater(() => {
                    turnos = Array.from(listaTurnos);
                    ++respuestas;
                });
        }
        function fijarFiltro(c: int, t: string, v: var): bool {
            pedidos = pedidos.concat([{ que: "fijar", columna: c, tipo: t, valores: Array.from(v) }]);
            if (!acepta)
                mensaje = "Guarda los cambios antes de filtrar";
            return acepta;
        }
        function quitarFiltro(c: int): bool {
            pedidos = pedidos.concat([{ que: "quitar", columna: c }]);
            if (!acepta)
                mensaje = "Guarda los cambios antes de filtrar";
            return acepta;
        }
    }

    Component {
        id: fabricaHoja
        HojaFalsa {}
    }
    Component {
        id: fabricaFiltro
        FiltroColumna {
            x: 120
            y: 90
        }
    }

    TestCase {
        id: caso
        name: "FiltroColumna"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }
        // The popup as it stands, checked in every theme.
        function revisarEnTemas(f, nombre) {
            for (const tema of Tema.nombres)
                Revision.revisar(caso, revision, Tema, f.contentItem.parent, nombre, tema);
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
        function abrir(tipoColumna, extraHoja, col) {
            const hoja = createTemporaryObject(fabricaHoja, caso, extraHoja ?? {});
            const f = createTemporaryObject(fabricaFiltro, raiz);
            const info = tipoColumna === undefined ? { nombre: "valor" } : { nombre: "valor", tipo: tipoColumna };
            f.abrir(hoja, col ?? 3, info);
            tryCompare(f, "opened", true);
            if (hoja.responde)
                tryVerify(() => hoja.respuestas > 0);
            return { f: f, hoja: hoja, campo: nombre => buscar(f.contentItem, nombre) };
        }
        function elegirTipo(f, campo, v) {
            const i = f.opciones.findIndex(o => o.v === v);
            verify(i >= 0, v);
            campo("tipoFiltro").currentIndex = i;
            compare(f.tipo, v);
        }
        function hoy() {
            const d = new Date();
            return d.getFullYear() + "-" + String(d.getMonth() + 1).padStart(2, "0") + "-"
                   + String(d.getDate()).padStart(2, "0");
        }

        function test_tipos_data() {
            return [
                { tag: "fechahora", tipo: "fechahora", primero: "Por hora",
                  t: ["Por hora", "Por turno", "Por turno y día", "Últimos días", "Último mes", "Entre dos fechas"] },
                { tag: "entero", tipo: "entero", primero: "Entre", t: ["Entre", "Mayor que", "Menor que", "Vacío"] },
                { tag: "flotante", tipo: "flotante", primero: "Entre", t: ["Entre", "Mayor que", "Menor que", "Vacío"] },
                { tag: "sino", tipo: "sino", primero: "Sí", t: ["Sí", "No", "Vacío"] },
                { tag: "texto", tipo: "texto", primero: "Contiene", t: ["Contiene", "Es igual a", "Vacío"] },
                { tag: "hora", tipo: "hora", primero: "Contiene", t: ["Contiene", "Es igual a", "Vacío"] },
                { tag: "json", tipo: "json", primero: "Contiene", t: ["Contiene", "Es igual a", "Vacío"] },
                { tag: "sin tipo", tipo: undefined, primero: "Contiene", t: ["Contiene", "Es igual a", "Vacío"] }
            ];
        }
        function test_tipos(fila) {
            const { f, campo } = abrir(fila.tipo);
            compare(f.opciones.map(o => o.t), fila.t);
            compare(campo("tipoFiltro").currentText, fila.primero);
            compare(campo("tipoFiltro").width, 240);
            // Every opening starts clean: dates at today's date, the rest empty.
            compare(campo("fecha1Filtro").text, hoy());
            compare(campo("fecha2Filtro").text, hoy());
            compare(campo("textoFiltro").text, "");
            compare(campo("numeroFiltro").text, "");
            compare(campo("numeroBFiltro").text, "");
            compare(campo("avisoFiltro").visible, false);
        }

        // At 23:30 in Mexico City the UTC date is already tomorrow's.
        function test_fechaLocal() {
            const instante = new Date(Date.UTC(2026, 0, 15, 5, 30));
            compare(instante.getTimezoneOffset(), 360, "la prueba corre en America/Mexico_City");
            compare(instante.toISOString().substring(0, 10), "2026-01-15");
            const { f } = abrir("fechahora");
            compare(f.fechaLocal(instante), "2026-01-14");
            compare(f.fechaLocal(new Date(Date.UTC(2026, 0, 15, 6, 0))), "2026-01-15");
        }

        function test_titulo() {
            const { f, campo } = abrir("texto");
            f.c = { nombre: "<b>precio</b>", tipo: "texto" };
            const titulo = campo("tituloFiltro");
            compare(titulo.text, "Filtrar <b>precio</b>");
            compare(titulo.textFormat, Text.PlainText);
            compare(titulo.color, Tema.textoFuerte);
            compare(titulo.font.pixelSize, Tema.tamSeccion);
        }

        function test_valores_data() {
            return [
                { tag: "hora", col: "fechahora", tipo: "hora", a: "6", b: "14", valores: ["6", "14"],
                  placeA: "Desde (0–23)", placeB: "Hasta (1–24)", anchoA: 117 },
                { tag: "hora vacía", col: "fechahora", tipo: "hora", a: "", b: "x", valores: ["", "x"],
                  placeA: "Desde (0–23)", placeB: "Hasta (1–24)", anchoA: 117 },
                { tag: "turno", col: "fechahora", tipo: "turno", turno: 1, valores: ["Vespertino"] },
                { tag: "turno y día", col: "fechahora", tipo: "turno_dia", turno: 2, f1: "2026-03-01",
                  valores: ["Nocturno", "2026-03-01"] },
                { tag: "últimos días", col: "fechahora", tipo: "ultimos_dias", a: "7", valores: ["7"],
                  placeA: "Días", anchoA: 240 },
                { tag: "último mes", col: "fechahora", tipo: "ultimo_mes", valores: [] },
                { tag: "entre fechas", col: "fechahora", tipo: "entre", f1: "2026-01-01", f2: "2026-13-45",
                  valores: ["2026-01-01", "2026-13-45"] },
                { tag: "entre números", col: "flotante", tipo: "entre_num", a: "1.5", b: "2", valores: ["1.5", "2"],
                  placeA: "Valor", placeB: "Hasta", anchoA: 117 },
                { tag: "mayor", col: "entero", tipo: "mayor", a: "10", valores: ["10"], placeA: "Valor", anchoA: 240 },
                { tag: "menor", col: "entero", tipo: "menor", a: "-3", valores: ["-3"], placeA: "Valor", anchoA: 240 },
                { tag: "vacío", col: "entero", tipo: "vacio", valores: [] },
                { tag: "sí", col: "sino", tipo: "si", valores: [] },
                { tag: "no", col: "sino", tipo: "no", valores: [] },
                { tag: "contiene", col: "texto", tipo: "contiene", texto: "ab c", valores: ["ab c"] },
                { tag: "igual", col: "texto", tipo: "igual", texto: "", valores: [""] }
            ];
        }
        function test_valores(fila) {
            const { f, hoja, campo } = abrir(fila.col);
            elegirTipo(f, campo, fila.tipo);
            if (fila.a !== undefined)
                campo("numeroFiltro").text = fila.a;
            if (fila.b !== undefined)
                campo("numeroBFiltro").text = fila.b;
            if (fila.turno !== undefined)
                campo("turnoFiltro").currentIndex = fila.turno;
            if (fila.f1 !== undefined)
                campo("fecha1Filtro").text = fila.f1;
            if (fila.f2 !== undefined)
                campo("fecha2Filtro").text = fila.f2;
            if (fila.texto !== undefined)
                campo("textoFiltro").text = fila.texto;
            const v = f.valores();
            compare(v.length, fila.valores.length);
            for (let i = 0; i < v.length; ++i) {
                if (Number.isNaN(fila.valores[i]))
                    verify(Number.isNaN(v[i]));
                else
                    compare(v[i], fila.valores[i]);
            }
            compare(campo("numeroFiltro").parent.visible, fila.placeA !== undefined);
            if (fila.placeA !== undefined) {
                compare(campo("numeroFiltro").placeholderText, fila.placeA);
                compare(campo("numeroFiltro").width, fila.anchoA);
            }
            compare(campo("numeroBFiltro").visible, fila.placeB !== undefined);
            if (fila.placeB !== undefined)
                compare(campo("numeroBFiltro").placeholderText, fila.placeB);
            compare(campo("turnoFiltro").visible, fila.tipo === "turno" || fila.tipo === "turno_dia");
            compare(campo("fecha1Filtro").visible, fila.tipo === "turno_dia" || fila.tipo === "entre");
            compare(campo("fecha2Filtro").visible, fila.tipo === "entre");
            compare(campo("textoFiltro").visible, fila.tipo === "contiene" || fila.tipo === "igual");
            mouseClick(campo("aplicarFiltro"));
            compare(hoja.pedidos.length, 1);
            compare(hoja.pedidos[0].columna, 3);
            compare(hoja.pedidos[0].tipo, fila.tipo);
            tryCompare(f, "visible", false);
        }

        // A reopening restores the kind and the values last applied.
        function test_reabrir_data() {
            return [
                { tag: "últimos días", col: "fechahora", filtro: { tipo: "ultimos_dias", valores: [7] },
                  tipoTexto: "Últimos días", campos: { numeroFiltro: "7" } },
                { tag: "hora", col: "fechahora", filtro: { tipo: "hora", valores: [6, 14] },
                  tipoTexto: "Por hora", campos: { numeroFiltro: "6", numeroBFiltro: "14" } },
                { tag: "turno y día", col: "fechahora", filtro: { tipo: "turno_dia", valores: ["Vespertino", "2026-02-03"] },
                  tipoTexto: "Por turno y día", campos: { fecha1Filtro: "2026-02-03" }, turno: "Turno Vespertino" },
                { tag: "turno que ya no está", col: "fechahora", filtro: { tipo: "turno", valores: ["Mixto"] },
                  tipoTexto: "Por turno", campos: {}, turno: "Turno…" },
                { tag: "entre", col: "fechahora", filtro: { tipo: "entre", valores: ["2026-01-01", "2026-01-31"] },
                  tipoTexto: "Entre dos fechas", campos: { fecha1Filtro: "2026-01-01", fecha2Filtro: "2026-01-31" } },
                { tag: "contiene", col: "texto", filtro: { tipo: "contiene", valores: ["tor"] },
                  tipoTexto: "Contiene", campos: { textoFiltro: "tor" } },
                { tag: "mayor", col: "entero", filtro: { tipo: "mayor", valores: [2.5] },
                  tipoTexto: "Mayor que", campos: { numeroFiltro: "2.5" } },
                { tag: "tipo que la columna ya no toma", col: "entero", filtro: { tipo: "contiene", valores: ["x"] },
                  tipoTexto: "Entre", campos: { textoFiltro: "" } }
            ];
        }
        function test_reabrir(fila) {
            const { f, campo } = abrir(fila.col, { filtros: { "3": fila.filtro } });
            compare(campo("tipoFiltro").currentText, fila.tipoTexto);
            for (const nombre in fila.campos)
                compare(campo(nombre).text, fila.campos[nombre], nombre);
            if (fila.turno !== undefined)
                compare(campo("turnoFiltro").displayText, fila.turno);
        }

        // Nothing typed in an earlier opening survives the next one; another
        // column's filter is not this one's.
        function test_reabrirLimpio() {
            const { f, hoja, campo } = abrir("entero", { filtros: { "1": { tipo: "mayor", valores: [5] } } });
            compare(campo("tipoFiltro").currentText, "Entre");
            campo("numeroFiltro").text = "99";
            f.close();
            tryCompare(f, "visible", false);
            f.abrir(hoja, 3, { nombre: "valor", tipo: "entero" });
            compare(campo("numeroFiltro").text, "");
        }

        // Choosing "Últimos días" leaves the field empty: the empty text goes
        // to the sheet, which asks for the number instead of reading 0.
        function test_ultimosDiasVacio() {
            const { f, hoja, campo } = abrir("fechahora");
            elegirTipo(f, campo, "ultimos_dias");
            compare(campo("numeroFiltro").text, "");
            mouseClick(campo("aplicarFiltro"));
            compare(hoja.pedidos[0].valores, [""]);
        }

        // Changing the kind only changes which fields show.
        function test_cambiarTipoConserva() {
            const { f, campo } = abrir("fechahora");
            elegirTipo(f, campo, "hora");
            campo("numeroFiltro").text = "8";
            elegirTipo(f, campo, "ultimo_mes");
            elegirTipo(f, campo, "ultimos_dias");
            compare(campo("numeroFiltro").text, "8");
        }

        function test_sinTurnos() {
            const { f, hoja, campo } = abrir("fechahora", { listaTurnos: [] });
            elegirTipo(f, campo, "turno");
            compare(campo("turnoFiltro").displayText, "Turno…");
            compare(campo("turnoFiltro").count, 0);
            mouseClick(campo("aplicarFiltro"));
            compare(hoja.pedidos[0].valores, [""]);
        }

        // The shifts come after the popup opened: the list is taken then,
        // with the shift of the filter the column has chosen again.
        function test_turnosTardios_data() {
            return [
                { tag: "sin filtro", filtros: {}, turno: "Turno Matutino" },
                { tag: "filtro por turno", filtros: { "3": { tipo: "turno", valores: ["Nocturno"] } },
                  turno: "Turno Nocturno" }
            ];
        }
        function test_turnosTardios(fila) {
            const { f, hoja, campo } = abrir("fechahora", { responde: false, filtros: fila.filtros });
            elegirTipo(f, campo, "turno");
            compare(campo("turnoFiltro").count, 0);
            hoja.turnos = Array.from(hoja.listaTurnos);
            compare(campo("turnoFiltro").count, 3);
            compare(campo("turnoFiltro").displayText, fila.turno);
            // The list that came late, laid out as one there from the start.
            revisarEnTemas(f, "filtroTurnoTardio_" + fila.tag.replace(/ /g, "_"));
        }

        function test_turnoElegido() {
            const { f, campo } = abrir("fechahora");
            elegirTipo(f, campo, "turno");
            compare(campo("turnoFiltro").displayText, "Turno Matutino");
        }

        // A refusal keeps the popup open with the model's words.
        function test_rechazo() {
            const { f, hoja, campo } = abrir("texto", { acepta: false });
            campo("textoFiltro").text = "x";
            mouseClick(campo("aplicarFiltro"));
            compare(hoja.pedidos.length, 1);
            verify(f.opened);
            const aviso = campo("avisoFiltro");
            verify(aviso.visible);
            compare(aviso.text, "Guarda los cambios antes de filtrar");
            compare(aviso.textFormat, Text.PlainText);
            compare(aviso.color, Tema.ambar);
            revisarEnTemas(f, "filtroRechazo");
        }

        // "Quitar" always closes; a refusal shows on the sheet.
        function test_quitar_data() {
            return [{ tag: "aceptado", acepta: true }, { tag: "rechazado", acepta: false }];
        }
        function test_quitar(fila) {
            const { f, hoja, campo } = abrir("texto", { acepta: fila.acepta });
            mouseClick(campo("quitarFiltro"));
            compare(hoja.pedidos, [{ que: "quitar", columna: 3 }]);
            tryCompare(f, "visible", false);
            compare(f.aviso, "");
        }

        function test_escape() {
            const { f, hoja } = abrir("texto");
            keyClick(Qt.Key_Escape);
            tryCompare(f, "visible", false);
            compare(hoja.pedidos.length, 0);
        }

        // On a real sheet an empty number is 0, and a point is the decimal
        // point: "Mayor que" with nothing typed keeps the positive values.
        function test_numeroReal_data() {
            return [{ tag: "vacío", texto: "", total: 2 }, { tag: "dos y un octavo", texto: "2.125", total: 1 },
                    { tag: "como se muestra", texto: "1.23456789012e+12", total: 0 }];
        }
        function test_numeroReal(fila) {
            const real = entorno.hojaReal("prueba.todo");
            verify(real !== null, entorno.error);
            const g = createTemporaryObject(fabricaFiltro, raiz);
            g.abrir(real, 3, real.columnas[3]);
            tryCompare(g, "opened", true);
            const campoG = nombre => buscar(g.contentItem, nombre);
            elegirTipo(g, campoG, "mayor");
            campoG("numeroFiltro").text = fila.texto;
            mouseClick(campoG("aplicarFiltro"));
            compare(real.mensaje, "");
            tryCompare(g, "visible", false);
            // The rows are read apart from the window: the filter counts once they are in.
            tryVerify(() => real.filtros["3"] !== undefined);
            compare(real.filtros["3"].valores, [fila.texto]);
            compare(real.total, fila.total);
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const { f, campo } = abrir("fechahora");
            elegirTipo(f, campo, "turno_dia");
            Revision.revisar(caso, revision, Tema, f.contentItem.parent, "filtroColumna", fila.tema);
            elegirTipo(f, campo, "hora");
            Revision.revisar(caso, revision, Tema, f.contentItem.parent, "filtroHora", fila.tema);
            // The longest refusal of a typed number, under the fields.
            f.close();
            tryCompare(f, "visible", false);
            const real = entorno.hojaReal("prueba.todo");
            verify(real !== null, entorno.error);
            const g = createTemporaryObject(fabricaFiltro, raiz);
            g.abrir(real, 3, real.columnas[3]);
            tryCompare(g, "opened", true);
            const campoG = nombre => buscar(g.contentItem, nombre);
            elegirTipo(g, campoG, "mayor");
            campoG("numeroFiltro").text = "1,000";
            mouseClick(campoG("aplicarFiltro"));
            compare(real.mensaje, "flotante: «1,000» puede leerse como 1000 o como 1.000: escribe 1000 sin la coma, o 1.000 con punto decimal.");
            verify(g.opened);
            Revision.revisar(caso, revision, Tema, g.contentItem.parent, "filtroNumeroRechazado", fila.tema);
        }
    }
}
