import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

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

    SignalSpy {
        id: espiaEncuadrar
        signalName: "encuadrarPedido"
    }

    TestCase {
        name: "LienzoHerramientas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            espiaEncuadrar.clear();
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
            for (const nombre of ["deshacerLienzo", "encuadrarLienzo", "acomodarLienzo"])
                verify(!findChild(barra, nombre).visible, nombre);
            const mas = findChild(barra, "masLienzo");
            verify(mas.visible);
            mouseClick(mas);
            const menu = findChild(barra, "menuMasLienzo");
            tryCompare(menu, "opened", true);
            compare(menu.count, 3);
            compare([0, 1, 2].map(i => menu.itemAt(i).text), ["Deshacer", "Encuadrar todo", "Acomodar"]);
            mouseClick(menu.itemAt(1));
            compare(espiaEncuadrar.count, 1);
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
