import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo"
import "../../../apoyo/revision.js" as Revision

Item {
    id: raiz
    width: 1100
    height: 400

    // A stand-in for the canvas model, as far as the apply button reads it.
    component ModeloFalso: QtObject {
        property string tipo: "produccion"
        property string errorTv: ""
        property int aplicados: 0
        property int publicados: 0

        function aplicar(): bool {
            ++aplicados;
            return false;
        }
        function publicar(): bool {
            ++publicados;
            return false;
        }
    }

    // A stand-in for the whole model the bar drives.
    component LienzoFalso: ModeloFalso {
        property bool hayCambios: false
        property string turno: ""
        property string planeacionNombre: ""
        property int planeacionId: 1
        property string mensaje: ""
        property string aplicadaEn: ""
        property var llamadas: []

        function guardar(): void { llamadas = llamadas.concat(["guardar"]); }
        function deshacer(): void { llamadas = llamadas.concat(["deshacer"]); }
        function acomodar(): void { llamadas = llamadas.concat(["acomodar"]); }
        function borrarVarios(ids: var): void { llamadas = llamadas.concat(["borrar " + ids.join(",")]); }
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaLienzo
        LienzoFalso {}
    }
    Component {
        id: fabricaBoton
        BotonAplicar {}
    }
    Component {
        id: fabricaEstado
        EstadoLienzo {}
    }
    Component {
        id: fabricaBarra
        LienzoHerramientas {
            width: 1100
        }
    }

    // The section's bar on an open programme in the window's top band, as
    // the office frame lays it out.
    Component {
        id: fabricaVentana
        BarraOficina {
            id: ventana
            property EstadoLienzo estado: null
            property var lienzo: null
            actual: "asignaciones"
            seccion: Component {
                LogisticaHerramientas {
                    estado: ventana.estado
                    lienzo: ventana.lienzo
                }
            }
        }
    }

    SignalSpy {
        id: espiaEncuadrar
        signalName: "encuadrarPedido"
    }

    TestCase {
        id: caso
        name: "LienzoHerramientas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            espiaEncuadrar.clear();
        }
        // A failed check must not leave the next test in another theme or size.
        function cleanup() {
            Tema.nombre = "negro";
            raiz.width = 1100;
        }

        function test_etiqueta_y_accion_data() {
            return [
                { tag: "produccion", tipo: "produccion", texto: "Aplicar a producción", aplicados: 1, publicados: 0 },
                { tag: "otra", tipo: "otra", texto: "Publicar al Tablero", aplicados: 0, publicados: 1 }
            ];
        }

        function test_etiqueta_y_accion(dato) {
            const modelo = createTemporaryObject(fabricaModelo, raiz, { tipo: dato.tipo });
            const boton = createTemporaryObject(fabricaBoton, raiz, { lienzo: modelo, x: 100, y: 100 });
            compare(boton.text, dato.texto);
            compare(boton.Accessible.name, dato.texto);
            compare(boton.width, boton.contentItem.implicitWidth + Tema.espacio5);
            compare(boton.height, Tema.altoBoton);
            verify(boton.contentItem.font.bold);
            compare(boton.background.color, Tema.acento);
            compare(boton.contentItem.color, Tema.sobreAcento);
            mouseMove(boton, 10, 10);
            wait(50);
            verify(!findChild(boton, "ayudaAplicar").visible, "sin error no hay globo");
            mouseClick(boton);
            boton.forceActiveFocus(Qt.TabFocusReason);
            verify(findChild(boton, "aroFoco").visible);
            keyClick(Qt.Key_Return);
            compare(modelo.aplicados, 2 * dato.aplicados);
            compare(modelo.publicados, 2 * dato.publicados);
        }

        function test_en_error_rechaza_y_explica() {
            const modelo = createTemporaryObject(fabricaModelo, raiz, { errorTv: "Falta el turno" });
            const boton = createTemporaryObject(fabricaBoton, raiz, { lienzo: modelo, x: 100, y: 100 });
            verify(boton.enError);
            compare(boton.background.color, Tema.panel);
            compare(boton.background.border.color, Tema.ambar);
            compare(boton.contentItem.color, Tema.ambar);
            mouseMove(boton, 10, 10);
            const ayuda = findChild(boton, "ayudaAplicar");
            tryCompare(ayuda, "visible", true);
            compare(ayuda.text, "Falta el turno");
            // Names from the base: never read as markup.
            compare(ayuda.contentItem.textFormat, Text.PlainText);
            mouseClick(boton);
            boton.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            compare(modelo.aplicados, 0);
            compare(modelo.publicados, 0);
            modelo.errorTv = "";
            verify(!boton.enError);
            mouseClick(boton);
            compare(modelo.aplicados, 1);
        }

        function test_barra_con_modelo() {
            const estado = createTemporaryObject(fabricaEstado, raiz);
            const modelo = createTemporaryObject(fabricaLienzo, raiz, { aplicadaEn: "Aplicada a las 07:00" });
            const barra = createTemporaryObject(fabricaBarra, raiz, { estado: estado, lienzo: modelo });
            espiaEncuadrar.target = estado;
            const guardar = findChild(barra, "guardarLienzo");
            const textoEstado = findChild(barra, "estadoLienzo");
            verify(!guardar.enabled);
            compare(textoEstado.text, "Aplicada a las 07:00");
            modelo.hayCambios = true;
            verify(guardar.enabled);
            mouseClick(guardar);
            mouseClick(findChild(barra, "deshacerLienzo"));
            estado.elegirTodos(["n1", "n3"]);
            mouseClick(findChild(barra, "borrarLienzo"));
            compare(modelo.llamadas, ["guardar", "deshacer", "borrar n1,n3"]);
            // The model's message wins over the applied time, and stays plain text.
            modelo.mensaje = "<b>Guardado</b>";
            compare(textoEstado.text, "<b>Guardado</b>");
            compare(textoEstado.textFormat, Text.PlainText);
            mouseClick(findChild(barra, "acomodarLienzo"));
            const dialogo = findChild(barra, "confirmarAcomodo");
            tryCompare(dialogo, "opened", true);
            mouseClick(findChild(dialogo.contentItem, "acomodarSi"));
            tryCompare(dialogo, "visible", false);
            compare(modelo.llamadas[modelo.llamadas.length - 1], "acomodar");
            compare(espiaEncuadrar.count, 1);
            compare(findChild(barra, "aplicarProduccion").text, "Aplicar a producción");
        }

        function test_barra_sin_modelo() {
            const estado = createTemporaryObject(fabricaEstado, raiz);
            const barra = createTemporaryObject(fabricaBarra, raiz, { estado: estado, lienzo: null });
            espiaEncuadrar.target = estado;
            verify(!findChild(barra, "guardarLienzo").enabled);
            verify(!findChild(barra, "deshacerLienzo").enabled);
            verify(!findChild(barra, "acomodarLienzo").enabled);
            const encuadrar = findChild(barra, "encuadrarLienzo");
            verify(encuadrar.enabled);
            mouseClick(encuadrar);
            compare(espiaEncuadrar.count, 1);
            compare(findChild(barra, "aplicarProduccion").text, "Aplicar a producción");
        }

        // Short of room, Deshacer, Encuadrar todo and Acomodar fold into
        // "Más ▾", which still does each; the bar says what it needs whole
        // and what folding saves, whichever form shows.
        function test_compacta() {
            const estado = createTemporaryObject(fabricaEstado, raiz);
            const barra = createTemporaryObject(fabricaBarra, raiz, { estado: estado, lienzo: null });
            espiaEncuadrar.target = estado;
            const entera = barra.implicitWidth;
            // The layout rounds each button up to a whole pixel.
            fuzzyCompare(barra.anchoCompleto, entera, 7);
            verify(!findChild(barra, "masLienzo").visible);
            barra.compacto = true;
            fuzzyCompare(barra.anchoCompleto, entera, 7);
            tryVerify(() => Math.abs(barra.implicitWidth - (entera - barra.ahorro)) <= 4);
            verify(barra.ahorro > 200);
            for (const nombre of ["deshacerLienzo", "borrarLienzo", "encuadrarLienzo", "acomodarLienzo"])
                verify(!findChild(barra, nombre).visible, nombre);
            const mas = findChild(barra, "masLienzo");
            verify(mas.visible);
            mouseClick(mas);
            const menu = findChild(barra, "menuMasLienzo");
            tryCompare(menu, "opened", true);
            compare(menu.count, 4);
            compare([0, 1, 2, 3].map(i => menu.itemAt(i).text), ["Deshacer", "Borrar", "Encuadrar todo", "Acomodar"]);
            // Borrar follows the selection there too.
            verify(!menu.itemAt(1).enabled);
            mouseClick(menu.itemAt(2));
            compare(espiaEncuadrar.count, 1);
            estado.elegirTodos(["n2"]);
            mouseClick(mas);
            tryCompare(menu, "opened", true);
            verify(menu.itemAt(1).enabled);
        }

        // At the window's own width, 1280 px, and wider, the demo plant's
        // programme just applied: the status says so whole, or on two lines
        // in its own room, over no button, and the main actions stay in view.
        function test_aplicadaEnLaVentana_data() {
            const filas = [];
            for (const ancho of [1280, 1920]) {
                filas.push({ tag: "aplicada " + ancho, ancho: ancho, mensaje: "Aplicada al turno Vespertino" });
                filas.push({ tag: "con cambios del capitán " + ancho, ancho: ancho,
                             mensaje: "Aplicada al turno Vespertino · Se conservaron 2 cambios del capitán" });
                filas.push({ tag: "hora " + ancho, ancho: ancho, mensaje: "", aplicadaEn: "Aplicada a las 14:02" });
                // A failure under a long plan name: the server's reason takes
                // its own room, and the name still reads whole.
                filas.push({ tag: "tabla ocupada " + ancho, ancho: ancho, nombre: "Programa vespertino de la línea norte",
                             mensaje: "La tabla está ocupada por otro trabajo y no se pudo esperar más. "
                                      + "Inténtalo de nuevo en un momento" });
                filas.push({ tag: "sin conexión " + ancho, ancho: ancho, nombre: "Programa vespertino de la línea norte",
                             mensaje: "Sin conexión a la base · última copia de las 14:02" });
            }
            return filas;
        }
        function test_aplicadaEnLaVentana(fila) {
            const estado = createTemporaryObject(fabricaEstado, raiz, { vista: "lienzo" });
            const modelo = createTemporaryObject(fabricaLienzo, raiz, {
                tipo: "turno", mensaje: fila.mensaje, aplicadaEn: fila.aplicadaEn || "Aplicada a las 14:02"
            });
            modelo.turno = "Vespertino";
            modelo.planeacionNombre = fila.nombre || "Programa vespertino";
            raiz.width = fila.ancho;
            const v = createTemporaryObject(fabricaVentana, raiz, { width: fila.ancho, estado: estado, lienzo: modelo });
            tryVerify(() => v.buscar(v, "estadoLienzo") !== null);
            waitForRendering(v);
            const texto = v.buscar(v, "estadoLienzo");
            compare(texto.text, fila.mensaje !== "" ? fila.mensaje : fila.aplicadaEn);
            verify(!texto.truncated, texto.text + " en " + texto.width + " px");
            // Its lines lie inside its own box, clear of every button.
            const caja = texto.mapToItem(v, 0, 0);
            const nombres = ["volverCarpetas", "volverCarpetasCorto", "guardarLienzo", "borrarLienzo", "masLienzo", "deshacerLienzo",
                             "encuadrarLienzo", "acomodarLienzo", "aplicarProduccion"];
            for (const nombre of nombres) {
                const b = v.buscar(v, nombre);
                if (!b || !b.visible)
                    continue;
                const p = b.mapToItem(v, 0, 0);
                const lejos = p.x >= caja.x + texto.width || p.x + b.width <= caja.x;
                verify(lejos, nombre + " en " + p.x + "…" + (p.x + b.width) + " bajo el estado en " + caja.x + "…"
                       + (caja.x + texto.width));
            }
            verify(texto.contentWidth <= texto.width + 1, texto.contentWidth + " en " + texto.width);
            // Each piece in the form the bar shows at this width.
            const pieza = (nombres) => nombres.map(n => v.buscar(v, n)).find(p => p && p.visible) ?? null;
            const piezas = {
                "Aplicar a producción": pieza(["aplicarProduccion"]),
                "Guardar": pieza(["guardarLienzo"]),
                "Borrar": pieza(["borrarLienzo", "masLienzo"]),
                "Carpetas": pieza(["volverCarpetas", "volverCarpetasCorto"]),
                "estado": texto,
                "programación y turno": pieza(["programacionYTurno"])
            };
            for (const nombre in piezas)
                compare(v.aLaVista(piezas[nombre], nombre), "");
            verify(!v.buscar(v, "programacionTurno").truncated);
            // The plan's name reads whole: on screen, or on hover where the
            // status leaves it too little room.
            const nombre = v.buscar(v, "programacionNombre");
            Revision.enteroOAlPasar(caso, nombre, nombre, findChild(nombre, "programacionNombreEntero"),
                                    "Programación: " + modelo.planeacionNombre + " · ");
            mouseMove(v, 1, 1);
            for (const t of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, v, "ventana_asignaciones_" + fila.tag.replace(/ /g, "_"), t.tema,
                                 { principales: ["aplicarProduccion", "guardarLienzo"], esenciales: ["estadoLienzo"] });
            Tema.nombre = "negro";
        }

        function test_borrar_sigue_la_seleccion() {
            const estado = createTemporaryObject(fabricaEstado, raiz);
            const barra = createTemporaryObject(fabricaBarra, raiz, { estado: estado, lienzo: null });
            const borrar = findChild(barra, "borrarLienzo");
            verify(!borrar.enabled);
            estado.elegirTodos(["a", "b", "c"]);
            verify(borrar.enabled);
            mouseClick(borrar);
            compare(estado.seleccion, []);
            verify(!borrar.enabled);
        }
    }
}
