import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "registros.js" as Registros
import "registrosTabla.js" as RegistrosTabla
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1000
    height: 700

    Component {
        id: fabricaTabla
        GraficaTabla {
            width: 640
            height: 320
        }
    }
    Component {
        id: fabricaDespachador
        GraficaTablero {
            width: 640
            height: 320
        }
    }
    // What a cell or a header measures, as the table measures it.
    Component {
        id: fabricaMedida
        Text {
            visible: false
            textFormat: Text.PlainText
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }

    TestCase {
        id: caso
        name: "GraficaTabla"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function tabla(propiedades) {
            const t = createTemporaryObject(fabricaTabla, raiz, propiedades || {});
            waitForRendering(t);
            return t;
        }

        function natural(texto, negrita) {
            const m = createTemporaryObject(fabricaMedida, raiz, { text: texto });
            m.font.bold = negrita === true;
            return Math.max(40, Math.ceil(m.implicitWidth) + 18);
        }

        function area(t) {
            return findChild(t, "tablaDesplazable");
        }

        // The rows the list holds right now, in view or waiting to be reused.
        function renglonesCreados(t) {
            return area(t).contentItem.children.length;
        }

        function test_celda_data() {
            return [
                { tag: "7.999 redondea a 8", x: 7.999, texto: "8" },
                { tag: "2.5 queda", x: 2.5, texto: "2.5" },
                { tag: "3.14159 a dos decimales", x: 3.14159, texto: "3.14" },
                { tag: "media centésima sube", x: 0.125, texto: "0.13" },
                { tag: "negativo", x: -2.345, texto: "-2.35" },
                { tag: "un año sin separador", x: 2025, texto: "2025" },
                { tag: "entero largo con todas sus cifras", x: 9007199254740991, texto: "9007199254740991" },
                { tag: "cero", x: 0, texto: "0" },
                { tag: "NaN vacío", x: NaN, texto: "" },
                { tag: "infinito vacío", x: Infinity, texto: "" },
                { tag: "menos infinito vacío", x: -Infinity, texto: "" },
                { tag: "verdadero", x: true, texto: "true" },
                { tag: "falso", x: false, texto: "false" },
                { tag: "un texto", x: "2,430,000.00", texto: "2,430,000.00" },
                { tag: "nulo", x: null, texto: "" },
                { tag: "indefinido", x: undefined, texto: "" }
            ];
        }

        function test_celda(fila) {
            const t = tabla({ vista: { tipo: "tabla", columnas: ["a"], renglones: [[fila.x]] } });
            compare(t.celda(fila.x), fila.texto);
            compare(findChild(t, "celda_0_0").text, fila.texto);
        }

        // Header and cells aligned by the column's format and by each value.
        function test_alineacion_data() {
            const veinte = [];
            for (let i = 0; i < 20; ++i)
                veinte.push([null, "x"]);
            return [
                { tag: "numero con textos", vista: { tipo: "tabla", columnas: ["a"], formatos: ["numero"], renglones: [["uno"], ["dos"]] },
                  col: 0, encabezado: Text.AlignRight, celdas: [[0, Text.AlignRight], [1, Text.AlignRight]], numerica: true },
                { tag: "moneda escrita", vista: { tipo: "tabla", columnas: ["a"], formatos: ["moneda"], renglones: [["2,430,000.00"]] },
                  col: 0, encabezado: Text.AlignRight, celdas: [[0, Text.AlignRight]], numerica: true },
                { tag: "texto con números", vista: { tipo: "tabla", columnas: ["a"], formatos: ["texto"], renglones: [[12], ["b"]] },
                  col: 0, encabezado: Text.AlignRight, celdas: [[0, Text.AlignRight], [1, Text.AlignLeft]], numerica: true },
                { tag: "sin formato, manda el primer valor", vista: { tipo: "tabla", columnas: ["a"], renglones: [[null], ["b"], [3]] },
                  col: 0, encabezado: Text.AlignLeft, celdas: [[1, Text.AlignLeft], [2, Text.AlignRight]], numerica: false },
                { tag: "un número en el renglón 21 no cuenta", vista: { tipo: "tabla", columnas: ["a", "b"], renglones: veinte.concat([[5, "y"]]) },
                  col: 0, encabezado: Text.AlignLeft, celdas: [[20, Text.AlignRight]], numerica: false },
                { tag: "NaN a la derecha y vacío", vista: { tipo: "tabla", columnas: ["a"], renglones: [[NaN], ["b"]] },
                  col: 0, encabezado: Text.AlignRight, celdas: [[0, Text.AlignRight], [1, Text.AlignLeft]], numerica: true },
                { tag: "otro formato no es numérico", vista: { tipo: "tabla", columnas: ["a"], formatos: ["Numero"], renglones: [["1"]] },
                  col: 0, encabezado: Text.AlignLeft, celdas: [[0, Text.AlignLeft]], numerica: false }
            ];
        }

        function test_alineacion(fila) {
            const t = tabla({ vista: fila.vista, height: 800 });
            compare(t.esNumerica(fila.col), fila.numerica);
            compare(findChild(t, "encabezado_" + fila.col).horizontalAlignment, fila.encabezado);
            for (const [r, alineacion] of fila.celdas)
                compare(findChild(t, "celda_" + r + "_" + fila.col).horizontalAlignment, alineacion, "renglón " + r);
        }

        // A column whose number sits past the 20th row is a text column: it
        // gives way when the table does not fit.
        function test_renglon21CedeAncho() {
            const filas = [];
            for (let i = 0; i < 20; ++i)
                filas.push([null, 1]);
            filas.push([12345678, 2]);
            const t = tabla({ vista: { tipo: "tabla", columnas: ["una columna de títulos larga", "b"], renglones: filas }, width: 120 });
            verify(t.anchosNaturales[0] > 100);
            compare(t.anchoDe(0), 100);
            compare(t.anchoDe(1), t.anchosNaturales[1]);
        }

        // The spreading of widths itself, on worked examples of natural
        // widths: one that fits, ones that shrink text columns, one too narrow.
        function test_repartir_data() {
            return [
                { tag: "cabe en 800", naturales: [300, 100], numericas: [false, true], disponible: 800, anchos: [600, 200] },
                { tag: "250: factor 0.5", naturales: [300, 100], numericas: [false, true], disponible: 250, anchos: [150, 100] },
                { tag: "150: tope de 100", naturales: [300, 100], numericas: [false, true], disponible: 150, anchos: [100, 100] },
                { tag: "80: sigue en 100", naturales: [300, 100], numericas: [false, true], disponible: 80, anchos: [100, 100] },
                { tag: "columna de 60 nunca menos", naturales: [60, 100], numericas: [false, true], disponible: 10, anchos: [60, 100] },
                { tag: "justo cabe", naturales: [300, 100], numericas: [false, true], disponible: 400, anchos: [300, 100] },
                { tag: "sólo cifras", naturales: [300, 100], numericas: [true, true], disponible: 100, anchos: [300, 100] },
                { tag: "sólo textos, piso por columna", naturales: [301, 303], numericas: [false, false], disponible: 302, anchos: [150, 151] },
                { tag: "sin columnas", naturales: [], numericas: [], disponible: 300, anchos: [] }
            ];
        }

        function test_repartir(fila) {
            const t = tabla({});
            compare(t.repartir(fila.naturales, fila.disponible, fila.numericas), fila.anchos);
        }

        // The same rule on a drawn table: a text column and a figure column at
        // their measured widths, in a table wide enough, half and too narrow.
        function test_anchosDibujados_data() {
            return [
                { tag: "doble", veces: 2 },
                { tag: "justo", veces: 1 },
                { tag: "mitad del texto", veces: 0.5 },
                { tag: "angosta", veces: 0 }
            ];
        }

        function test_anchosDibujados(fila) {
            const vista = { tipo: "tabla", columnas: ["Nombre de la estación de trabajo", "n"], formatos: ["", "numero"],
                            renglones: [["Corte", 123456789], ["Doblez", 1]] };
            const t = tabla({ vista: vista });
            const texto = natural("Nombre de la estación de trabajo", true);
            const cifra = natural("123456789", false);
            compare(t.anchosNaturales, [texto, cifra]);
            const ancho = fila.veces >= 1 ? (texto + cifra) * fila.veces : Math.max(10, Math.floor(texto * fila.veces) + cifra);
            t.width = ancho;
            if (fila.veces >= 1) {
                fuzzyCompare(t.anchoDe(0), texto * fila.veces, 1e-6);
                fuzzyCompare(t.anchoDe(1), cifra * fila.veces, 1e-6);
            } else {
                compare(t.anchoDe(1), cifra);
                compare(t.anchoDe(0), Math.max(100, Math.floor(texto * Math.min(1, (ancho - cifra) / texto))));
            }
            const a = area(t);
            compare(a.contentWidth, Math.max(ancho, t.anchoTabla));
            // Sideways scrolling exactly as far as the grid passes the area.
            compare(a.contentWidth - a.width, Math.max(0, t.anchoTabla - ancho));
            compare(findChild(t, "encabezado_0").parent.width, t.anchoDe(0));
            compare(findChild(t, "celda_1_1").parent.width, t.anchoDe(1));
        }

        function test_encabezadoDaElAncho() {
            const t = tabla({ vista: { tipo: "tabla", columnas: ["Un encabezado muy ancho", "b"], renglones: [["x"], ["y"]] }, width: 10 });
            compare(t.anchosNaturales[0], natural("Un encabezado muy ancho", true));
            compare(t.anchoDe(0), 100);
            // Wide enough: the bold header is whole.
            t.width = 2000;
            verify(!findChild(t, "encabezado_0").truncated);
        }

        // Only the three longest cells by characters are measured: a shorter
        // cell of wide letters is cut.
        function test_letrasAnchas() {
            const filas = [["iiiiiii"], ["iiiiiii"], ["iiiiiii"], ["WWWWWW"]];
            const t = tabla({ vista: { tipo: "tabla", columnas: ["c"], renglones: filas }, width: 10 });
            const porMedir = t.porMedir.map(e => e.texto);
            compare(porMedir, ["c", "iiiiiii", "iiiiiii", "iiiiiii"]);
            compare(t.anchosNaturales[0], Math.max(natural("iiiiiii"), natural("c", true)));
            const ancha = findChild(t, "celda_3_0");
            verify(ancha.truncated);
            compare(ancha.elide, Text.ElideRight);
            verify(!findChild(t, "celda_0_0").truncated);
        }

        function test_tresMasLargas_data() {
            return [
                { tag: "en desorden", celdas: ["a", "bbbb", "cc", "ddd", "eeeee"], medidas: ["eeeee", "bbbb", "ddd"] },
                { tag: "empates, la primera", celdas: ["xx", "yy", "zz", "ww"], medidas: ["xx", "yy", "zz"] },
                { tag: "menos de tres", celdas: ["uno", "dos2"], medidas: ["dos2", "uno"] },
                { tag: "números convertidos", celdas: [3.14159, 1234567, null], medidas: ["1234567", "3.14", ""] }
            ];
        }

        function test_tresMasLargas(fila) {
            const t = tabla({ vista: { tipo: "tabla", columnas: ["h"], renglones: fila.celdas.map(c => [c]) } });
            compare(t.porMedir.map(e => e.texto), ["h"].concat(fila.medidas));
            compare(t.porMedir.map(e => e.negrita), [true].concat(fila.medidas.map(() => false)));
        }

        function test_encabezadoFijo() {
            const t = tabla({ vista: RegistrosTabla.larga(200, 12), width: 300, height: 200 });
            const a = area(t);
            const encabezado = findChild(t, "encabezadoTabla");
            a.contentY = 29 * 40;
            waitForRendering(t);
            compare(encabezado.mapToItem(a, 0, 0).y, 0);
            compare(encabezado.z, 2);
            // Sideways it moves with its columns.
            a.contentX = 30;
            compare(encabezado.mapToItem(a, 0, 0).x, -30);
            compare(findChild(t, "celda_40_0").mapToItem(a, 0, 0).x, -30 + 8);
        }

        function test_teclas_data() {
            return [
                { tag: "abajo desde arriba", desde: 0, tecla: Qt.Key_Down, hasta: 29 },
                { tag: "arriba en el tope", desde: 0, tecla: Qt.Key_Up, hasta: 0 },
                { tag: "arriba a medio renglón", desde: 10, tecla: Qt.Key_Up, hasta: 0 },
                { tag: "abajo al final", desde: -1, tecla: Qt.Key_Down, hasta: -1 },
                { tag: "abajo cerca del final", desde: -2, tecla: Qt.Key_Down, hasta: -1 },
                { tag: "izquierda no se maneja", desde: 58, tecla: Qt.Key_Left, hasta: 58 },
                { tag: "avance de página no se maneja", desde: 58, tecla: Qt.Key_PageDown, hasta: 58 }
            ];
        }

        function test_teclas(fila) {
            const t = tabla({ vista: RegistrosTabla.larga(30, 2), width: 300, height: 200 });
            const a = area(t);
            const fin = a.contentHeight - a.height;
            compare(a.contentHeight, 31 * 29);
            a.contentY = fila.desde === -1 ? fin : fila.desde === -2 ? fin - 5 : fila.desde;
            a.forceActiveFocus();
            keyClick(fila.tecla);
            compare(a.contentY, fila.hasta === -1 ? fin : fila.hasta);
        }

        // With a notice the area stops above it, and the last row can still be
        // brought fully into view.
        function test_avisoYUltimoRenglon() {
            const vista = RegistrosTabla.larga(50, 2);
            vista.aviso = "Se muestran 50 de 900 renglones.";
            const t = tabla({ vista: vista, width: 300, height: 200 });
            const a = area(t);
            const aviso = findChild(t, "avisoTabla");
            verify(aviso.visible);
            compare(aviso.color, Tema.ambar);
            compare(aviso.text, "Se muestran 50 de 900 renglones.");
            compare(aviso.height, aviso.implicitHeight + 8);
            compare(aviso.topPadding, 4);
            compare(a.height, 200 - aviso.height);
            compare(aviso.y, a.height);
            a.forceActiveFocus();
            for (let i = 0; i < 60; ++i)
                keyClick(Qt.Key_Down);
            waitForRendering(t);
            const ultima = findChild(t, "celda_49_0");
            verify(ultima);
            const abajo = ultima.parent.mapToItem(a, 0, ultima.parent.height).y;
            compare(abajo, a.height);
            // No notice: the area reaches the bottom.
            t.vista = RegistrosTabla.larga(50, 2);
            compare(aviso.height, 0);
            verify(!aviso.visible);
            compare(a.height, 200);
        }

        function test_casos_data() {
            return [
                { tag: "columnas sin renglones", vista: { tipo: "tabla", columnas: ["a", "b"], renglones: [] }, vacia: true, cuerpo: true, mensaje: "" },
                { tag: "renglones que no son lista", vista: { tipo: "tabla", columnas: ["a", "b"], renglones: "nada" }, vacia: true, cuerpo: true, mensaje: "" },
                { tag: "sin columnas", vista: { tipo: "tabla", columnas: [], renglones: [[1]], aviso: "x" }, vacia: false, cuerpo: false, mensaje: "" },
                { tag: "columnas que no son lista", vista: { tipo: "tabla", columnas: "a", renglones: [[1]] }, vacia: false, cuerpo: false, mensaje: "" },
                { tag: "sin registro", vista: undefined, vacia: false, cuerpo: false, mensaje: "" },
                { tag: "un texto", vista: "tabla", vacia: false, cuerpo: false, mensaje: "" },
                { tag: "falta", vista: { tipo: "tabla", falta: "Falta conectar una tabla", columnas: ["a"], renglones: [] }, vacia: false, cuerpo: false, mensaje: "Falta conectar una tabla", error: false },
                { tag: "error", vista: { tipo: "tabla", error: "Ya no existe la columna costo.", columnas: ["a"], renglones: [[1]], aviso: "x" }, vacia: false, cuerpo: false, mensaje: "Ya no existe la columna costo.", error: true }
            ];
        }

        function test_casos(fila) {
            const t = tabla({ vista: fila.vista });
            const vacia = findChild(t, "tablaVacia");
            const mensaje = findChild(t, "mensajeGrafica");
            compare(vacia.visible, fila.vacia);
            compare(findChild(t, "cuerpoTabla").visible, fila.cuerpo);
            compare(mensaje.visible, fila.mensaje !== "");
            if (fila.vacia) {
                compare(vacia.text, "Sin renglones");
                compare(vacia.color, Tema.textoTenue);
                compare(vacia.font.pixelSize, 18);
                compare(vacia.wrapMode, Text.NoWrap);
                compare([vacia.x, vacia.y, vacia.width, vacia.height], [12, 12, 616, 296]);
                verify(findChild(t, "encabezado_1").visible);
                compare(findChild(t, "encabezado_1").text, "b");
                compare(findChild(t, "celda_0_0"), null);
            }
            if (fila.mensaje !== "") {
                compare(mensaje.text, fila.mensaje);
                compare(mensaje.color, fila.error ? Tema.rojo : Tema.textoTenue);
                compare(mensaje.font.pixelSize, 18);
                compare([mensaje.x, mensaje.y], [12, 12]);
            }
        }

        function test_renglonesRaros() {
            const vista = { tipo: "tabla", columnas: ["a", "b", "c"], titulos: ["", "Be"], formatos: ["numero"],
                            renglones: ["no es lista", [1], null, [1, 2, 3, 4]] };
            const t = tabla({ vista: vista });
            for (let c = 0; c < 3; ++c) {
                compare(findChild(t, "celda_0_" + c).text, "");
                compare(findChild(t, "celda_2_" + c).text, "");
            }
            compare(findChild(t, "celda_1_0").text, "1");
            compare(findChild(t, "celda_1_1").text, "");
            // Cells past the last column are not shown.
            compare(findChild(t, "celda_3_3"), null);
            compare(findChild(t, "celda_3_2").text, "3");
            compare(["encabezado_0", "encabezado_1", "encabezado_2"].map(n => findChild(t, n).text), ["a", "Be", "c"]);
        }

        function test_aspecto() {
            const t = tabla({ vista: Registros.tabla });
            const celda = findChild(t, "celda_1_0");
            const caja = celda.parent;
            compare(t.altoRenglon, 29);
            compare([caja.width, caja.height], [t.anchoDe(0), 29]);
            compare(caja.border.width, 1);
            compare(caja.border.color, Tema.bordeSuave);
            compare(caja.color, Tema.fondo);
            compare(findChild(t, "celda_0_0").parent.color, Tema.panel);
            compare([celda.x, celda.y, celda.width], [8, 8, caja.width - 16]);
            compare(celda.color, Tema.texto);
            compare(celda.font.family, Tema.letra);
            compare(celda.font.pixelSize, 16);
            verify(!celda.font.bold);
            compare(celda.verticalAlignment, Text.AlignVCenter);
            const cabeza = findChild(t, "encabezado_0");
            compare(cabeza.parent.color, Tema.panel2);
            compare(cabeza.color, Tema.textoFuerte);
            verify(cabeza.font.bold);
            compare(cabeza.elide, Text.ElideRight);
            compare(findChild(t, "celda_0_2").text, "2,430,000.00");
            compare(findChild(t, "celda_0_3").text, "2025-03-07T09:00:00");
            compare(area(t).Accessible.role, Accessible.Table);
            compare(area(t).Accessible.name, "Tabla");
            verify(area(t).activeFocusOnTab);
            t.titulo = "Producción por estación";
            compare(area(t).Accessible.name, "Producción por estación");
            for (const texto of Ayuda.textos(t))
                compare(texto.textFormat, Text.PlainText, texto.objectName);
        }

        // Only the rows in view are made, whatever the table holds; their
        // names go with them.
        function test_muchosRenglones() {
            const chica = tabla({ vista: RegistrosTabla.larga(100, 4), width: 400, height: 300 });
            const grande = tabla({ vista: RegistrosTabla.larga(100000, 4), width: 400, height: 300 });
            compare(renglonesCreados(grande), renglonesCreados(chica));
            verify(renglonesCreados(grande) < 20);
            compare(area(grande).contentHeight, 100001 * 29);
            compare(findChild(grande, "celda_50_0"), null);
            const a = area(grande);
            a.contentY = a.contentHeight - a.height;
            waitForRendering(grande);
            const ultima = findChild(grande, "celda_99999_3");
            verify(ultima);
            verify(ultima.visible);
            compare(ultima.text, "99999");
            compare(ultima.parent.mapToItem(a, 0, ultima.parent.height).y, a.height);
            compare(findChild(grande, "celda_0_0"), null);
            verify(renglonesCreados(grande) < 40);
        }

        // A new record with as many rows keeps the rows; the cells show it.
        function test_mismaCuentaReusa() {
            const t = tabla({ vista: RegistrosTabla.larga(500, 3) });
            const antes = findChild(t, "celda_2_1");
            const vista = RegistrosTabla.larga(500, 3);
            vista.renglones[2][1] = "cambiado";
            t.vista = vista;
            verify(findChild(t, "celda_2_1") === antes);
            compare(antes.text, "cambiado");
        }

        // A record never resets the scroll position, whatever its row count;
        // fewer rows only bring it within the new end.
        function test_posicionSeConserva_data() {
            return [
                { tag: "mismos renglones", renglones: 100, y: 500 },
                { tag: "uno más", renglones: 101, y: 500 },
                { tag: "menos, aún cabe", renglones: 40, y: 500 },
                { tag: "menos, hasta el nuevo final", renglones: 10, y: 11 * 29 - 200 },
                { tag: "ninguno", renglones: 0, y: 0 }
            ];
        }

        function test_posicionSeConserva(fila) {
            const t = tabla({ vista: RegistrosTabla.larga(100, 8), width: 300, height: 200 });
            const a = area(t);
            a.contentY = 500;
            a.contentX = 40;
            t.vista = RegistrosTabla.larga(fila.renglones, 8);
            waitForRendering(t);
            compare(a.contentY, fila.y);
            compare(a.contentX, 40);
            if (fila.renglones > 20)
                verify(findChild(t, "celda_" + Math.floor(500 / 29) + "_0"));
        }

        // The records the dashboard engine gives, through the dispatcher.
        function test_extremoAExtremo() {
            const vista = entorno.vistaDeBloque("tablavista", {});
            compare(vista.tipo, "tabla");
            const d = createTemporaryObject(fabricaDespachador, raiz, { vista: Registros.tabla });
            waitForRendering(d);
            const t = findChild(d, "graficaCargada").item;
            verify(t instanceof GraficaTabla);
            compare(findChild(t, "celda_0_1").text, "120");
            d.vista = vista;
            compare(findChild(d, "mensajeGrafica").text, "Falta conectar una tabla");
            // Standing alone, the table applies the message rule itself.
            const sola = tabla({ vista: vista });
            compare(findChild(sola, "mensajeGrafica").text, "Falta conectar una tabla");
            verify(!findChild(sola, "cuerpoTabla").visible);
        }
    }
}
