import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasGraficas
import "registros.js" as Registros
import "registrosGaleria.js" as RG
import "Ayuda.js" as Ayuda

Item {
    id: raiz
    width: 1300
    height: 900

    Component {
        id: fabricaGaleria
        GraficaGaleria {
            width: 1200
            height: 420
        }
    }
    Component {
        id: fabricaDespachador
        GraficaTablero {
            width: 800
            height: 400
        }
    }
    Component {
        id: fabricaModelo
        ModeloGrabador {}
    }

    TestCase {
        id: caso
        name: "GraficaGaleria"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function galeria(propiedades) {
            const g = createTemporaryObject(fabricaGaleria, raiz, propiedades || {});
            waitForRendering(g);
            return g;
        }

        function hijo(g, nombre) {
            const h = findChild(g, nombre);
            verify(h, nombre);
            return h;
        }

        // Where an item stands in the scroll area's content.
        function enContenido(g, item) {
            return item.mapToItem(hijo(g, "galeriaDesplazable").contentItem, 0, 0);
        }

        function test_columnas_data() {
            return [
                { tag: "1200, cinco grupos", ancho: 1200, cuentas: [1, 1, 1, 1, 1], columnas: 4, grupo: 284, detalle: false, alto: 79 },
                { tag: "1200, tres grupos", ancho: 1200, cuentas: [1, 1, 1], columnas: 3, grupo: 382, detalle: true, alto: 100 },
                { tag: "1200, un grupo", ancho: 1200, cuentas: [1], columnas: 1, grupo: 1172, detalle: true, alto: 100 },
                { tag: "503, una columna", ancho: 503, cuentas: [1, 1, 1], columnas: 1, grupo: 475, detalle: true, alto: 100 },
                { tag: "504, dos de 232", ancho: 504, cuentas: [1, 1, 1], columnas: 2, grupo: 232, detalle: false, alto: 79 },
                { tag: "357 sin detalle", ancho: 357, cuentas: [1], columnas: 1, grupo: 329, detalle: false, alto: 79 },
                { tag: "358 con detalle", ancho: 358, cuentas: [1], columnas: 1, grupo: 330, detalle: true, alto: 100 },
                { tag: "más angosta que el mínimo", ancho: 100, cuentas: [1, 1], columnas: 1, grupo: 72, detalle: false, alto: 79 }
            ];
        }

        function test_columnas(fila) {
            const g = galeria({ width: fila.ancho, vista: RG.galeria(fila.cuentas) });
            compare(g.anchoUtil, Math.max(0, fila.ancho - 28));
            compare(g.columnas, fila.columnas);
            compare(g.anchoGrupo, fila.grupo);
            compare(g.conDetalle, fila.detalle);
            compare(g.altoOpcion, fila.alto);
            const opcion = hijo(g, "opcion_g0o0");
            compare([opcion.width, opcion.height], [fila.grupo, fila.alto]);
            compare(hijo(g, "detalle_g0o0").visible, fila.detalle);
            compare(hijo(g, "grupo_0").width, fila.grupo);
            if (fila.cuentas.length > 1 && fila.columnas > 1)
                compare(hijo(g, "grupo_1").x, fila.grupo + 12);
        }

        function test_sinGrupos() {
            const g = galeria({ vista: { tipo: "galeria", grupos: [], sinElegir: [], unidad: "" } });
            compare(g.columnas, 1);
            const vacia = hijo(g, "galeriaVacia");
            verify(vacia.visible);
            compare(vacia.text, "Sin opciones");
            compare(vacia.color, Tema.textoTenue);
            compare(vacia.font.pixelSize, 18);
            compare([vacia.x, vacia.y, vacia.width, vacia.height], [12, 12, 1176, 396]);
            verify(!hijo(g, "galeriaDesplazable").visible);
        }

        function test_disposicion_data() {
            return [
                { tag: "tres columnas, cinco grupos", ancho: 800, cuentas: [3, 1, 1, 1, 2], altos: [302, 132, 132, 132, 217],
                  pos: [[0, 0], [261, 0], [522, 0], [261, 144], [522, 144]], alto: 361 },
                { tag: "dos columnas, los dos primeros iguales", ancho: 600, cuentas: [2, 2, 1], altos: [217, 217, 132],
                  pos: [[0, 0], [292, 0], [0, 229]], alto: 361 },
                { tag: "una columna", ancho: 300, cuentas: [1, 0, 2], altos: [132, 53, 217],
                  pos: [[0, 0], [0, 144], [0, 209]], alto: 426 }
            ];
        }

        function test_disposicion(fila) {
            const g = galeria({ width: fila.ancho, height: 600, vista: RG.galeria(fila.cuentas) });
            compare(g.disposicion.alto, fila.alto);
            compare(g.disposicion.pos.map(p => [p.x, p.y]), fila.pos);
            for (let i = 0; i < fila.cuentas.length; ++i) {
                const grupo = hijo(g, "grupo_" + i);
                compare([grupo.x, grupo.y, grupo.height], fila.pos[i].concat([fila.altos[i]]), "grupo " + i);
            }
            const area = hijo(g, "galeriaDesplazable");
            compare(area.contentHeight, fila.alto + 16);
            compare(area.contentWidth, area.width);
            // The groups start 8 px in and leave the bar's 20 px at the right.
            const primero = hijo(g, "grupo_0").mapToItem(g, 0, 0);
            compare([primero.x, primero.y], [8, 8]);
        }

        function test_nombres_data() {
            return [
                { tag: "vacío, una línea", nombres: ["Pintura", "Motor"], lineas: 1, alto: 53 },
                { tag: "uno largo da dos líneas a todos", nombres: ["Pintura", "Iluminación de la nave principal"], lineas: 2, alto: 77 },
                { tag: "más de dos líneas se corta", nombres: ["Iluminación y ventilación de la nave principal de ensamble final, con su cuarto de compresores y la caseta de vigilancia"], lineas: 2, alto: 77, cortado: 0 }
            ];
        }

        function test_nombres(fila) {
            const vista = { tipo: "galeria", grupos: fila.nombres.map(n => ({ nombre: n, opciones: [] })), sinElegir: [], unidad: "" };
            const g = galeria({ width: 504, vista: vista });
            compare(g.lineasNombre, fila.lineas);
            for (let i = 0; i < fila.nombres.length; ++i) {
                const nombre = hijo(g, "nombreGrupo_" + i);
                compare(nombre.height, 24 * fila.lineas);
                compare(hijo(g, "grupo_" + i).height, fila.alto);
                compare(nombre.maximumLineCount, fila.lineas);
                compare(nombre.font.pixelSize, 18);
                verify(nombre.font.bold);
                compare(nombre.color, Tema.textoFuerte);
                compare(nombre.truncated, fila.cortado === i);
            }
        }

        function test_precios_data() {
            return [
                { tag: "1234.5", valor: 1234.5, unidad: "$", texto: "$1,234.50" },
                { tag: "1234", valor: 1234, unidad: "$", texto: "$1,234" },
                { tag: "casi entero", valor: 2.0000000001, unidad: "$", texto: "$2" },
                { tag: "0.5", valor: 0.5, unidad: "$", texto: "$0.50" },
                { tag: "negativo, la unidad primero", valor: -5, unidad: "$", texto: "$-5" },
                { tag: "millones", valor: 2430000, unidad: "$", texto: "$2,430,000" },
                { tag: "nulo", valor: null, unidad: "$", texto: "" },
                { tag: "texto numérico", valor: "12", unidad: "$", texto: "$12" },
                { tag: "texto que no es número", valor: "doce", unidad: "$", texto: "" },
                { tag: "texto vacío", valor: "", unidad: "$", texto: "" },
                { tag: "booleano", valor: true, unidad: "$", texto: "" },
                { tag: "NaN", valor: NaN, unidad: "$", texto: "" },
                { tag: "infinito", valor: Infinity, unidad: "$", texto: "" },
                { tag: "sin unidad", valor: 1234.5, unidad: "", texto: "1,234.50" },
                { tag: "unidad con marcado", valor: 1, unidad: Registros.marcado, texto: Registros.marcado + "1" }
            ];
        }

        function test_precios(fila) {
            const vista = RG.galeria([1], fila.unidad);
            vista.grupos[0].opciones[0].valor = fila.valor;
            const g = galeria({ vista: vista });
            const precio = hijo(g, "precio_g0o0");
            compare(g.textoValor(fila.valor), fila.texto);
            compare(precio.visible, fila.texto !== "");
            if (fila.texto !== "")
                compare(precio.text, fila.texto);
            compare(precio.font.pixelSize, 16);
            compare(precio.color, Tema.texto);
        }

        function test_elegida_data() {
            return [
                { tag: "elegida", elegida: true, borde: 3, inset: 8 },
                { tag: "no elegida", elegida: false, borde: 1, inset: 6 },
                { tag: "el texto true no elige", elegida: "true", borde: 1, inset: 6 },
                { tag: "el número 1 no elige", elegida: 1, borde: 1, inset: 6 }
            ];
        }

        function test_elegida(fila) {
            const vista = RG.galeria([1]);
            vista.grupos[0].opciones[0].elegida = fila.elegida;
            vista.grupos[0].opciones[0].valor = 98765432109876543210;
            const g = galeria({ width: 320, vista: vista });
            const tarjeta = hijo(g, "tarjeta_g0o0");
            const contenido = hijo(g, "contenido_g0o0");
            const marca = hijo(g, "marca_g0o0");
            const precio = hijo(g, "precio_g0o0");
            const si = fila.borde === 3;
            compare(tarjeta.border.width, fila.borde);
            compare(tarjeta.border.color, si ? Tema.acento : Tema.bordeSuave);
            compare(tarjeta.color, si ? Tema.acentoFondo : Tema.panel);
            compare(tarjeta.radius, Tema.radioGrande);
            compare([contenido.x, contenido.y, contenido.width], [fila.inset, fila.inset, 292 - 2 * fila.inset]);
            compare(marca.visible, si);
            compare(marca.text, "✓ Elegida");
            verify(marca.font.bold);
            compare(marca.x + marca.width, contenido.width);
            compare(hijo(g, "titulo_g0o0").x, 72);
            compare(precio.y + precio.parent.y, 46);
            if (si) {
                // A long price stops 8 px before the mark.
                verify(precio.truncated);
                compare(precio.x + precio.width, marca.x - 8);
            } else {
                verify(!precio.truncated);
            }
        }

        function test_sinElegir() {
            const vista = RG.galeria([2, 2]);
            vista.grupos[0].opciones[1].elegida = true;
            vista.sinElegir = ["Grupo 1", "Otro grupo", 7];
            const g = galeria({ vista: vista });
            const linea = hijo(g, "sinElegir_1");
            verify(linea.visible);
            verify(!hijo(g, "sinElegir_0").visible);
            compare(linea.text, "Elige una opción");
            compare(linea.color, Tema.ambar);
            verify(linea.font.bold);
            compare(linea.font.pixelSize, 16);
            compare(enContenido(g, hijo(g, "opcion_g0o0")).y, enContenido(g, hijo(g, "opcion_g1o0")).y);
            compare(hijo(g, "grupo_0").height, hijo(g, "grupo_1").height);
            compare(hijo(g, "opcion_g0o0").y + hijo(g, "opcion_g0o0").parent.y, 24 + 21 + 8);
        }

        function test_teclaSostenida_data() {
            return [
                { tag: "Return", tecla: Qt.Key_Return },
                { tag: "Enter", tecla: Qt.Key_Enter },
                { tag: "espacio", tecla: Qt.Key_Space }
            ];
        }

        function test_teclaSostenida(fila) {
            const g = galeria({ vista: RG.galeria([2]) });
            const elegidas = [];
            g.elegida.connect(llave => elegidas.push(llave));
            const opcion = hijo(g, "opcion_g0o1");
            opcion.forceActiveFocus();
            TeclasRepetidas.mantener(opcion, fila.tecla, 6);
            compare(elegidas, ["g0o1"]);
            keyClick(fila.tecla);
            compare(elegidas, ["g0o1", "g0o1"]);
        }

        // Tab goes by groups, not by the columns on screen; the arrows are not
        // the gallery's.
        function test_tabulador() {
            const g = galeria({ width: 800, vista: RG.galeria([2, 1, 1]) });
            const elegidas = [];
            g.elegida.connect(llave => elegidas.push(llave));
            hijo(g, "opcion_g0o1").forceActiveFocus();
            verify(hijo(g, "foco_g0o1").visible);
            keyClick(Qt.Key_Tab);
            verify(hijo(g, "opcion_g1o0").activeFocus);
            verify(!hijo(g, "foco_g0o1").visible);
            const foco = hijo(g, "foco_g1o0");
            verify(foco.visible);
            compare([foco.x, foco.y], [-2, -2]);
            compare(foco.border.width, 2);
            compare(foco.border.color, Tema.cian);
            compare(foco.radius, Tema.radioGrande + 2);
            keyClick(Qt.Key_Tab);
            verify(hijo(g, "opcion_g2o0").activeFocus);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            keyClick(Qt.Key_Tab, Qt.ShiftModifier);
            verify(hijo(g, "opcion_g0o1").activeFocus);
            keyClick(Qt.Key_Down);
            keyClick(Qt.Key_Up);
            verify(hijo(g, "opcion_g0o1").activeFocus);
            compare(elegidas, []);
        }

        // An option that takes the focus comes into view 8 px clear of the
        // edge, or the content stops at its end.
        function test_traer() {
            const g = galeria({ width: 400, height: 300, vista: RG.galeria([10]) });
            const area = hijo(g, "galeriaDesplazable");
            compare(area.contentY, 0);
            hijo(g, "opcion_g0o0").forceActiveFocus();
            for (let j = 1; j <= 4; ++j)
                keyClick(Qt.Key_Tab);
            const quinta = hijo(g, "opcion_g0o4");
            verify(quinta.activeFocus);
            const abajo = enContenido(g, quinta).y + quinta.height;
            compare(abajo - area.contentY, area.height - 8);
            // Up again, onto one above the view.
            hijo(g, "opcion_g0o1").forceActiveFocus();
            compare(enContenido(g, hijo(g, "opcion_g0o1")).y - area.contentY, 8);
            // One already in view moves nothing.
            const antes = area.contentY;
            hijo(g, "opcion_g0o2").forceActiveFocus();
            compare(area.contentY, antes);
            // The last one: the end of the content.
            hijo(g, "opcion_g0o9").forceActiveFocus();
            compare(area.contentY, area.contentHeight - area.height);
            hijo(g, "opcion_g0o0").forceActiveFocus();
            compare(area.contentY, 8 + 53 - 8);
        }

        function test_barra_data() {
            return [
                { tag: "cabe justo", alto: 233, barra: false },
                { tag: "1 px de más", alto: 232, barra: false },
                { tag: "2 px de más", alto: 231, barra: true }
            ];
        }

        function test_barra(fila) {
            const g = galeria({ width: 300, height: fila.alto, vista: RG.galeria([2]) });
            const area = hijo(g, "galeriaDesplazable");
            compare(area.contentHeight, 233);
            compare(hijo(g, "barraGaleria").visible, fila.barra);
        }

        function test_fotos_data() {
            return [
                { tag: "png válido", imagen: RG.png, fuente: true, foto: true },
                { tag: "datos corruptos", imagen: "data:image/png;base64,QUJDRA==", fuente: true, foto: false, aviso: true },
                { tag: "dirección web", imagen: "http://127.0.0.1:9/foto.png", fuente: false, foto: false },
                { tag: "archivo", imagen: "file:///etc/hosts", fuente: false, foto: false },
                { tag: "ruta suelta", imagen: "/etc/hosts", fuente: false, foto: false },
                { tag: "svg en datos", imagen: "data:image/svg+xml;base64,PHN2Zy8+", fuente: false, foto: false },
                { tag: "proveedor de imágenes", imagen: "image://fotos/1", fuente: false, foto: false },
                { tag: "vacía", imagen: "", fuente: false, foto: false }
            ];
        }

        function test_fotos(fila) {
            const antes = entorno.pedidos;
            if (fila.aviso)
                ignoreWarning(/Error decoding: data:image\/png;base64,QUJDRA==/);
            const vista = RG.galeria([1]);
            vista.grupos[0].opciones[0].imagen = fila.imagen;
            const g = galeria({ vista: vista });
            const foto = hijo(g, "foto_g0o0");
            const sinFoto = hijo(g, "sinFoto_g0o0");
            compare(String(foto.source) !== "", fila.fuente);
            compare(foto.asynchronous, true);
            compare([foto.sourceSize.width, foto.sourceSize.height], [192, 132]);
            compare([foto.width, foto.height], [64, 44]);
            if (fila.fuente)
                tryVerify(() => foto.status === Image.Ready || foto.status === Image.Error, 5000);
            compare(foto.visible, fila.foto);
            compare(sinFoto.visible, !fila.foto);
            if (!fila.foto) {
                const texto = hijo(g, "textoSinFoto_g0o0");
                compare(texto.text, "Sin foto");
                compare(texto.color, Tema.textoTenue);
                compare(sinFoto.radius, Tema.radio);
                compare(sinFoto.color, Tema.panel2);
            }
            compare(hijo(g, "avisoGaleria").visible, false);
            wait(50);
            compare(entorno.pedidos, antes);
        }

        function test_accesible_data() {
            return [
                { tag: "elegida con precio", llave: "p1", nombre: "Epóxica gris industrial, $1,234.50, elegida", descripcion: "Dos capas, secado de 24 h", marcada: true },
                { tag: "sin precio ni elección", llave: "t2", nombre: "Cadena", descripcion: "", marcada: false },
                { tag: "con precio", llave: "p2", nombre: "Esmalte, $890", descripcion: "Una capa", marcada: false }
            ];
        }

        function test_accesible(fila) {
            const g = galeria({ vista: RG.presupuesto });
            const opcion = hijo(g, "opcion_" + fila.llave);
            compare(opcion.Accessible.name, fila.nombre);
            compare(opcion.Accessible.description, fila.descripcion);
            compare(opcion.Accessible.checked, fila.marcada);
            compare(opcion.Accessible.checkable, true);
            compare(opcion.Accessible.role, Accessible.Button);
            compare(hijo(g, "grupo_1").Accessible.role, Accessible.Grouping);
            compare(hijo(g, "grupo_1").Accessible.name, "Transportador");
        }

        function test_casos_data() {
            return [
                { tag: "falta", vista: { tipo: "galeria", falta: "Falta conectar una tabla", aviso: "1 foto no se pudo mostrar." }, mensaje: "Falta conectar una tabla", error: false, vacia: false, aviso: false },
                { tag: "error", vista: { tipo: "galeria", error: "Ya no existe la columna precio.", grupos: [{ nombre: "A", opciones: [] }] }, mensaje: "Ya no existe la columna precio.", error: true, vacia: false, aviso: false },
                { tag: "no es un registro", vista: "galeria", mensaje: "", vacia: true, aviso: false },
                { tag: "grupos que no son lista, con aviso", vista: { tipo: "galeria", grupos: "nada", aviso: "2 fotos no se pudieron mostrar." }, mensaje: "", vacia: true, aviso: true },
                { tag: "con grupos y aviso", vista: RG.presupuesto, mensaje: "", vacia: false, aviso: true }
            ];
        }

        function test_casos(fila) {
            const g = galeria({ vista: fila.vista });
            const mensaje = hijo(g, "mensajeGrafica");
            const aviso = hijo(g, "avisoGaleria");
            compare(mensaje.visible, fila.mensaje !== "");
            if (fila.mensaje !== "") {
                compare(mensaje.text, fila.mensaje);
                compare(mensaje.color, fila.error ? Tema.rojo : Tema.textoTenue);
                compare([mensaje.x, mensaje.y, mensaje.font.pixelSize], [12, 12, 18]);
            }
            compare(hijo(g, "galeriaVacia").visible, fila.vacia);
            compare(aviso.visible, fila.aviso);
            compare(hijo(g, "galeriaDesplazable").visible, !fila.vacia && fila.mensaje === "");
            if (fila.aviso) {
                compare(aviso.text, fila.vista.aviso);
                compare(aviso.color, Tema.ambar);
                compare(aviso.x, 8);
                compare(aviso.topPadding, 4);
                compare(aviso.height, aviso.implicitHeight + 8);
                compare(aviso.y + aviso.height, 420);
                compare(aviso.elide, Text.ElideRight);
            } else {
                compare(aviso.height, 0);
            }
        }

        // False entries draw as empty groups and options.
        function test_entradasFalsas() {
            const vista = { tipo: "galeria", grupos: [null, { nombre: "B", opciones: [0, { llave: "k", titulo: "T", elegida: true }] }, { nombre: "C", opciones: "x" }], sinElegir: [], unidad: "$" };
            const g = galeria({ vista: vista });
            compare(hijo(g, "nombreGrupo_0").text, "");
            compare(hijo(g, "grupo_0").height, 53);
            compare(hijo(g, "grupo_2").height, 53);
            const vacia = hijo(g, "opcion_");
            compare(vacia.Accessible.name, "");
            verify(hijo(g, "sinFoto_").visible);
            verify(!hijo(g, "marca_").visible);
            verify(!hijo(g, "precio_").visible);
            verify(hijo(g, "marca_k").visible);
        }

        // A record of the same shape keeps the items, and the focus with them.
        function test_mismaForma() {
            const g = galeria({ vista: RG.galeria([2, 1]) });
            const opcion = hijo(g, "opcion_g0o1");
            opcion.forceActiveFocus();
            const nueva = RG.galeria([2, 1]);
            nueva.grupos[0].opciones[1].titulo = "Cambiada";
            nueva.grupos[0].opciones[1].elegida = true;
            g.vista = nueva;
            verify(hijo(g, "opcion_g0o1") === opcion);
            verify(opcion.activeFocus);
            compare(hijo(g, "titulo_g0o1").text, "Cambiada");
            verify(hijo(g, "marca_g0o1").visible);
            // The choice itself changes nothing until the next record.
            g.elegida("g0o0");
            verify(!hijo(g, "marca_g0o0").visible);
        }

        function test_textosPlanos() {
            const antes = entorno.pedidos;
            const vista = RG.galeria([1]);
            vista.grupos[0].nombre = Registros.marcado;
            vista.grupos[0].opciones[0].titulo = Registros.marcado;
            vista.grupos[0].opciones[0].detalle = Registros.marcado;
            vista.sinElegir = [Registros.marcado];
            vista.aviso = Registros.marcado;
            const g = galeria({ vista: vista });
            for (const t of Ayuda.textos(g))
                compare(t.textFormat, Text.PlainText, t.objectName);
            compare(hijo(g, "titulo_g0o0").text, Registros.marcado);
            verify(hijo(g, "sinElegir_0").visible);
            wait(50);
            compare(entorno.pedidos, antes);
        }

        // A tap on a card through the dispatcher: the focus first, then the
        // model hears the block's id and the key.
        function test_elegirPorElDespachador() {
            const modelo = createTemporaryObject(fabricaModelo, raiz);
            const d = createTemporaryObject(fabricaDespachador, raiz, { vista: RG.presupuesto, modelo: modelo, nodoId: "galeria7" });
            const vistas = [];
            d.elegida.connect(llave => vistas.push(llave));
            waitForRendering(d);
            const opcion = findChild(d, "opcion_t2");
            verify(opcion);
            mouseClick(opcion);
            compare(modelo.llamadas, [["galeria7", "t2"]]);
            compare(vistas, ["t2"]);
            verify(opcion.activeFocus);
            verify(findChild(d, "foco_t2").visible);
            // The accessible press chooses too.
            findChild(d, "opcion_p2").Accessible.pressAction();
            compare(modelo.llamadas, [["galeria7", "t2"], ["galeria7", "p2"]]);
        }

        // The record the dashboard engine gives an unconnected gallery.
        function test_extremoAExtremo() {
            const vista = entorno.vistaDeBloque("galeria", {});
            compare(vista.tipo, "galeria");
            const g = galeria({ vista: vista });
            compare(hijo(g, "mensajeGrafica").text, "Falta conectar una tabla");
            verify(!hijo(g, "galeriaDesplazable").visible);
        }
    }
}
