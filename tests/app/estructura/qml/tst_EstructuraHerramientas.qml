import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The diagram's tool bar and the options panel against a stand-in catalogue
// model that records what it is asked.
Rectangle {
    id: raiz
    width: 1920
    height: 560
    color: Tema.fondo

    component ModeloFalso: QtObject {
        property var esquemas: ["scada", "pi", "ulmavera"]
        property bool leyendo: false
        property var conexion: ({ host: "planta.local", puerto: 5432, base: "ulmavera", usuario: "ana" })
        property string mensaje: ""
        property int actualizados: 0
        function actualizar(): void {
            ++actualizados;
        }
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaEstado
        EstadoEstructura {}
    }
    Component {
        id: fabricaBarra
        EstructuraHerramientas {
            x: 0
            y: 0
            width: 1400
        }
    }
    Component {
        id: fabricaPanel
        Rectangle {
            property alias panel: panel
            property alias modelo: panel.modelo
            x: 0
            y: 60
            width: Tema.anchoOpciones
            height: 480
            color: Tema.panel
            EstructuraOpciones {
                id: panel
                x: Tema.rejilla * 5
                y: Tema.rejilla * 5
                width: parent.width - 2 * x
                modelo: null
            }
        }
    }
    // The bar in the office frame's top bar, with the right-hand pieces that
    // take their room from it.
    Component {
        id: fabricaMarco
        BarraHerramientas {
            id: marco

            required property var modelo
            required property EstadoEstructura estado

            nombreProducto: "Ulmavera: Suite"
            version: "1.0"
            herramientas: Component {
                EstructuraHerramientas {
                    modelo: marco.modelo
                    estado: marco.estado
                    hayLocal: true
                    hayProduccion: true
                    baseE: "produccion"
                    destinoProduccion: "planta.local:5432 · ulmavera"
                }
            }
            derecha: Component {
                Row {
                    spacing: Tema.espacioMinimo
                    BotonAjustes {}
                    BotonHora {}
                }
            }
        }
    }
    SignalSpy {
        id: espiaAjustar
        signalName: "ajustarPedido"
    }
    SignalSpy {
        id: espiaAcomodar
        signalName: "acomodarPedido"
    }

    TestCase {
        id: caso
        name: "EstructuraHerramientas"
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
        function enVentana(nombre) {
            return buscar(raiz.Window.window.contentItem, nombre);
        }
        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function barra(extra) {
            const modelo = createTemporaryObject(fabricaModelo, caso);
            const estado = createTemporaryObject(fabricaEstado, caso);
            const propiedades = { modelo: modelo, estado: estado };
            for (const clave in extra ?? {})
                propiedades[clave] = extra[clave];
            const b = createTemporaryObject(fabricaBarra, raiz, propiedades);
            espiaAjustar.clear();
            espiaAjustar.target = estado;
            espiaAcomodar.clear();
            espiaAcomodar.target = estado;
            return { b: b, modelo: modelo, estado: estado };
        }

        function test_cambiarConexion_data() {
            return [
                { tag: "producción", base: "produccion", visible: true },
                { tag: "local", base: "local", visible: false }
            ];
        }
        function test_cambiarConexion(fila) {
            const { b, estado } = barra({ baseE: fila.base, hayLocal: true });
            const boton = findChild(b, "cambiarConexion");
            compare(boton.visible, fila.visible);
            compare(findChild(b, "selectorBaseE").baseE, fila.base);
            if (fila.visible) {
                mouseClick(boton);
                verify(estado.cambiandoConexion);
            }
        }

        // While the model reads only "Actualizar" waits; the others stay.
        function test_leyendo() {
            const { b, modelo } = barra();
            const actualizar = findChild(b, "actualizarEstructura");
            const indicador = findChild(b, "leyendoEstructura");
            verify(actualizar.enabled);
            compare(indicador.text, "");
            mouseClick(actualizar);
            compare(modelo.actualizados, 1);
            modelo.leyendo = true;
            verify(!actualizar.enabled);
            compare(indicador.text, "Leyendo…");
            compare(indicador.color, Tema.ambar);
            verify(findChild(b, "ajustarEstructura").enabled);
            verify(findChild(b, "acomodarEstructura").enabled);
            mouseClick(actualizar);
            compare(modelo.actualizados, 1);
            mouseClick(findChild(b, "ajustarEstructura"));
            compare(espiaAjustar.count, 1);
        }

        function test_esquemas() {
            const { b, modelo, estado } = barra();
            const caja = findChild(b, "esquemaEstructura");
            compare(caja.count, 4);
            compare(caja.currentText, "Todos");
            compare(caja.textAt(1), "scada");
            caja.activated(2);
            compare(estado.filtroEsquema, "pi");
            compare(caja.currentText, "pi");
            caja.activated(0);
            compare(estado.filtroEsquema, "");
            compare(caja.currentText, "Todos");
            // The diagram empties a filter the new catalogue lacks: the box follows.
            estado.filtroEsquema = "ulmavera";
            compare(caja.currentText, "ulmavera");
            modelo.esquemas = ["scada", "pi"];
            compare(caja.currentText, "Todos");
            estado.revisarFiltro(modelo.esquemas);
            compare(estado.filtroEsquema, "");
            compare(caja.currentText, "Todos");
        }

        function test_busqueda() {
            const { b, estado } = barra();
            const campo = findChild(b, "buscarEstructura");
            compare(campo.placeholderText, "Buscar");
            campo.forceActiveFocus();
            keyClick(Qt.Key_T);
            compare(estado.busqueda, "t");
            keyClick(Qt.Key_U);
            compare(estado.busqueda, "tu");
            estado.busqueda = "";
            compare(campo.text, "");
        }

        function test_acomodar_data() {
            return [
                { tag: "cancelar", boton: "acomodarNo", pedidos: 0 },
                { tag: "acomodar", boton: "acomodarSi", pedidos: 1 }
            ];
        }
        function test_acomodar(fila) {
            const { b } = barra();
            mouseClick(findChild(b, "acomodarEstructura"));
            const dialogo = b.confirmacion;
            tryCompare(dialogo, "opened", true);
            compare(dialogo.objectName, "confirmarAcomodoDialogo");
            compare(dialogo.title, "Acomodar todas las tablas");
            verify(!buscar(dialogo.header, "tituloDialogo").truncated);
            verify(dialogo.modal);
            compare(espiaAcomodar.count, 0);
            const si = enVentana("acomodarSi");
            compare(si.text, "Acomodar");
            compare(si.tipo, "primario");
            compare(enVentana("acomodarNo").text, "Cancelar");
            if (fila.pedidos === 1) {
                for (const tema of Tema.nombres)
                    Revision.revisar(caso, revision, Tema, dialogo.contentItem.parent, "confirmarAcomodo", tema);
                Tema.nombre = "negro";
            }
            mouseClick(enVentana(fila.boton));
            tryCompare(dialogo, "visible", false);
            compare(espiaAcomodar.count, fila.pedidos);
        }

        function test_opciones_data() {
            return [
                { tag: "producción", conexion: { host: "planta.local", puerto: 5432, base: "ulmavera", usuario: "ana" }, mensaje: "",
                  texto: "Servidor: planta.local:5432\nBase: ulmavera\nUsuario: ana" },
                { tag: "local con mensaje", conexion: { host: "127.0.0.1", puerto: 5440, base: "ulmavera_lab", usuario: "ana_lab" },
                  mensaje: "Sin conexión a la base",
                  texto: "Servidor: 127.0.0.1:5440\nBase: ulmavera_lab\nUsuario: ana_lab" },
                { tag: "marcado", conexion: { host: "<img src=\"http://192.0.2.1/a.png\">", puerto: 5432, base: "<b>b</b>", usuario: "u" },
                  mensaje: "<i>no</i>",
                  texto: "Servidor: <img src=\"http://192.0.2.1/a.png\">:5432\nBase: <b>b</b>\nUsuario: u" }
            ];
        }
        function test_opciones(fila) {
            const modelo = createTemporaryObject(fabricaModelo, caso, { conexion: fila.conexion, mensaje: fila.mensaje });
            const marco = createTemporaryObject(fabricaPanel, raiz, { modelo: modelo });
            const p = marco.panel;
            compare(findChild(p, "chico_tituloEstructura").text, "Estructura de la base");
            compare(findChild(p, "chico_tituloConexion").text, "Conexión");
            const conexion = findChild(p, "conexionEstructura");
            compare(conexion.text, fila.texto);
            compare(conexion.textFormat, Text.PlainText);
            compare(conexion.wrapMode, Text.WrapAnywhere);
            verify(conexion.text.indexOf("ontrase") < 0);
            const mensaje = findChild(p, "mensajeEstructura");
            compare(mensaje.visible, fila.mensaje !== "");
            compare(mensaje.text, fila.mensaje);
            compare(mensaje.textFormat, Text.PlainText);
            compare(mensaje.color, Tema.ambar);
            const leyenda = findChild(p, "leyendaEstructura");
            verify(leyenda.text.indexOf("PK</font></b> identifica cada fila de su tabla.") > 0);
            verify(leyenda.text.indexOf(" toma sus valores de la PK de otra tabla (la flecha lleva hacia la FK).") > 0);
        }

        // A user name longer than the panel breaks anywhere and stays inside.
        function test_nombreLargo() {
            const modelo = createTemporaryObject(fabricaModelo, caso, {
                conexion: { host: "h", puerto: 1, base: "una_base_con_un_nombre_larguisimo_sin_espacios", usuario: "usuario_larguisimo_sin_espacios_de_ninguna_clase" }
            });
            const marco = createTemporaryObject(fabricaPanel, raiz, { modelo: modelo });
            const conexion = findChild(marco.panel, "conexionEstructura");
            verify(conexion.lineCount > 3);
            verify(conexion.contentWidth <= marco.panel.width);
        }

        // At 1280 px the base selector's labels take a shorter form, whole,
        // so that the bar's actions stay on screen, and read entire on hover;
        // at 1920 px they show entire. No label is ever cut.
        function test_barraEnLaVentana_data() {
            const filas = [];
            for (const ancho of [1280, 1920]) {
                for (const fila of Revision.filasDeTemas(Tema))
                    filas.push({ tag: ancho + " " + fila.tema, tema: fila.tema, ancho: ancho });
            }
            return filas;
        }
        function test_barraEnLaVentana(fila) {
            const modelo = createTemporaryObject(fabricaModelo, caso);
            const estado = createTemporaryObject(fabricaEstado, caso);
            const m = createTemporaryObject(fabricaMarco, raiz, { modelo: modelo, estado: estado, width: fila.ancho });
            verify(m.itemHerramientas);
            Revision.revisar(caso, revision, Tema, m, "estructuraHerramientas_" + fila.ancho, fila.tema,
                             { principales: ["acomodarEstructura", "cambiarConexion", "ajustarEstructura"],
                               esenciales: ["textoBase*"] });
            for (const [boton, entero, corto] of [["Local", "Laboratorio · base local", "Laboratorio"],
                                                  ["Produccion", "Producción · servidor (planta.local:5432 · ulmavera)",
                                                   "Producción"]])
                Revision.formaOAlPasar(caso, findChild(m, "base" + boton), findChild(m, "textoBase" + boton),
                                       findChild(m, "enteroBase" + boton), entero, corto);
            if (findChild(m, "enteroBaseProduccion").visible)
                Revision.revisar(caso, revision, Tema, raiz.parent, "estructuraHerramientas_" + fila.ancho + "_entero",
                                 fila.tema);
            mouseMove(raiz, 1, raiz.height - 1);
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const { b } = barra({ destinoProduccion: "planta.local:5432 · ulmavera", hayLocal: true });
            const modelo = createTemporaryObject(fabricaModelo, caso, { mensaje: "No se pudo leer la estructura: sin conexión" });
            createTemporaryObject(fabricaPanel, raiz, { modelo: modelo });
            b.modelo.leyendo = true;
            Revision.revisar(caso, revision, Tema, raiz, "estructuraHerramientas", fila.tema);
        }
    }
}
