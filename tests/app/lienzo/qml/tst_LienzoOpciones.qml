import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: raiz
    width: 320
    height: 700

    // A stand-in for the canvas model: the catalogue and what was asked of it.
    component ModeloFalso: QtObject {
        property var categorias: ["Entradas", "Simulación", "Cálculo"]
        property var catalogo: [
            { id: "turno", nombre: "Turno", categoria: "Entradas" },
            { id: "linea", nombre: "Línea de producción", categoria: "Entradas" },
            { id: "suma", nombre: "Suma", categoria: "Cálculo" },
            { id: "tv", nombre: "TV", categoria: "Cálculo" }
        ]
        property var nodos: []
        property string planeacionNombre: "Semana 12"
        property string respuesta: "n9"
        property var agregados: []
        property var renombres: []

        function agregarNodo(tipo: string, x: real, y: real): string {
            agregados = agregados.concat([{ tipo: tipo, x: x, y: y }]);
            return respuesta;
        }
        function renombrar(nombre: string): bool {
            renombres = renombres.concat([nombre]);
            return true;
        }
    }

    Component {
        id: fabricaModelo
        ModeloFalso {}
    }
    Component {
        id: fabricaEstado
        EstadoLienzo {}
    }
    Component {
        id: fabricaOpciones
        LienzoOpciones {
            width: 320
            height: 700
        }
    }

    SignalSpy {
        id: espiaSoltar
        signalName: "soltarBloque"
    }

    TestCase {
        name: "LienzoOpciones"
        when: windowShown

        property var modelo
        property var estado
        property var opciones

        function init() {
            failOnWarning(/.?/);
            modelo = createTemporaryObject(fabricaModelo, raiz);
            estado = createTemporaryObject(fabricaEstado, raiz);
            opciones = createTemporaryObject(fabricaOpciones, raiz, { estado: estado, lienzo: modelo });
            verify(opciones);
            waitForRendering(opciones);
            espiaSoltar.clear();
            espiaSoltar.target = estado;
        }

        function test_estado_empieza_como_se_describe() {
            compare(estado.vista, "carpetas");
            compare(estado.centroX, 200);
            compare(estado.centroY, 150);
            compare(estado.seleccion, []);
            compare(estado.tipoArrastrado, "");
        }

        function test_funciones_de_la_seleccion() {
            estado.elegir("a");
            compare(estado.seleccion, ["a"]);
            estado.elegir("");
            compare(estado.seleccion, []);
            estado.alternar("a");
            estado.alternar("b");
            estado.alternar("c");
            compare(estado.seleccion, ["a", "b", "c"]);
            const antes = estado.seleccion;
            estado.alternar("b");
            compare(estado.seleccion, ["a", "c"]);
            compare(antes, ["a", "b", "c"], "la lista anterior no se toca: se asigna una nueva");
            const ids = ["x", "y"];
            estado.elegirTodos(ids);
            ids.push("z");
            compare(estado.seleccion, ["x", "y"]);
            estado.limpiar();
            compare(estado.seleccion, []);
        }

        function test_grupos_y_categoria_vacia() {
            const entradas = findChild(opciones, "categoria_Entradas");
            const calculo = findChild(opciones, "categoria_Cálculo");
            const simulacion = findChild(opciones, "grupo_Simulación");
            verify(entradas && calculo && simulacion);
            compare(entradas.text, "ENTRADAS");
            compare(entradas.font.pixelSize, Tema.tamLetraIcono);
            compare(entradas.color, Tema.colorCategoria("Entradas"));
            verify(!simulacion.visible, "una categoría sin bloques no se muestra");
            const grupoEntradas = findChild(opciones, "grupo_Entradas");
            const grupoCalculo = findChild(opciones, "grupo_Cálculo");
            compare(grupoCalculo.y, grupoEntradas.y + grupoEntradas.height + Tema.espacio2,
                    "el grupo siguiente queda 8 px abajo, sin hueco de la categoría vacía");
            compare(entradas.mapToItem(grupoEntradas, 0, 0).y, 0);
            compare(entradas.topPadding, 8);
        }

        function test_botones_del_bloque() {
            const turno = findChild(opciones, "bloque_turno");
            const linea = findChild(opciones, "bloque_linea");
            verify(turno && linea);
            compare(turno.height, Tema.altoBoton);
            compare(turno.width, turno.contentItem.implicitWidth + Tema.espacio4);
            compare(turno.Accessible.name, "Agregar Turno");
            compare(turno.background.border.color, Tema.colorCategoria("Entradas"));
            // They flow left to right, 4 px apart.
            compare(linea.y, turno.y);
            compare(linea.x, turno.x + turno.width + Tema.espacio1);
            const renombrar = findChild(opciones, "renombrarProgramacion");
            const suma = findChild(opciones, "bloque_suma");
            const abajoSuma = suma.mapToItem(opciones, 0, suma.height).y;
            compare(renombrar.mapToItem(opciones, 0, 0).y, abajoSuma + Tema.espacio3);
        }

        function test_agregar_con_clic_data() {
            return [0, 1, 2, 3, 4, 5, 6].map(n => ({ tag: n + " nodos", n: n }));
        }

        function test_agregar_con_clic(dato) {
            const nodos = [];
            for (let i = 0; i < dato.n; ++i)
                nodos.push({ id: "n" + i });
            modelo.nodos = nodos;
            estado.centroX = 500;
            estado.centroY = 300;
            estado.elegirTodos(["a", "b"]);
            mouseClick(findChild(opciones, "bloque_suma"));
            compare(modelo.agregados.length, 1);
            const paso = (dato.n % 5) * 24;
            compare(modelo.agregados[0].tipo, "suma");
            compare(modelo.agregados[0].x, 400 + paso);
            compare(modelo.agregados[0].y, 240 + paso);
            compare(estado.seleccion, ["n9"]);
        }

        function test_agregar_sin_id_deja_la_seleccion_vacia() {
            modelo.respuesta = "";
            estado.elegir("a");
            mouseClick(findChild(opciones, "bloque_turno"));
            compare(modelo.agregados.length, 1);
            compare(estado.seleccion, []);
        }

        function test_agregar_con_teclado() {
            const boton = findChild(opciones, "bloque_tv");
            boton.forceActiveFocus(Qt.TabFocusReason);
            verify(boton.visualFocus);
            verify(findChild(boton, "aroFoco").visible);
            keyClick(Qt.Key_Return);
            keyClick(Qt.Key_Space);
            compare(modelo.agregados.length, 2);
        }

        function test_arrastrar_un_bloque() {
            const boton = findChild(opciones, "bloque_linea");
            mousePress(boton, 10, 10);
            for (let i = 1; i <= 8; ++i)
                mouseMove(boton, 10 + i * 10, 10 + i * 8);
            compare(estado.tipoArrastrado, "linea");
            const escena = boton.mapToItem(null, 90, 74);
            // The pointer lands on whole pixels; the button need not.
            fuzzyCompare(estado.escenaX, escena.x, 1);
            fuzzyCompare(estado.escenaY, escena.y, 1);
            mouseRelease(boton, 90, 74);
            compare(espiaSoltar.count, 1);
            compare(espiaSoltar.signalArguments[0][0], "linea");
            fuzzyCompare(espiaSoltar.signalArguments[0][1], escena.x, 1);
            fuzzyCompare(espiaSoltar.signalArguments[0][2], escena.y, 1);
            compare(espiaSoltar.signalArguments[0][1], estado.escenaX);
            compare(estado.tipoArrastrado, "");
            compare(modelo.agregados.length, 0, "la paleta no agrega al soltar: lo hace el lienzo");
        }

        function test_renombrar() {
            mouseClick(findChild(opciones, "renombrarProgramacion"));
            const dialogo = findChild(opciones, "dialogoRenombrar");
            tryCompare(dialogo, "opened", true);
            const campo = findChild(dialogo.contentItem, "campoNombrePlan");
            compare(campo.text, "Semana 12");
            verify(campo.activeFocus);
            campo.selectAll();
            keySequence("ctrl+a");
            keyClick(Qt.Key_X);
            mouseClick(findChild(dialogo.contentItem, "cancelarRenombrar"));
            tryCompare(dialogo, "visible", false);
            compare(modelo.renombres, []);
            mouseClick(findChild(opciones, "renombrarProgramacion"));
            tryCompare(dialogo, "opened", true);
            compare(campo.text, "Semana 12", "vuelve el nombre del modelo, no lo escrito");
            campo.text = "Semana 13";
            mouseClick(findChild(dialogo.contentItem, "aceptarRenombrar"));
            tryCompare(dialogo, "visible", false);
            compare(modelo.renombres, ["Semana 13"]);
        }

        function test_sin_modelo_no_hay_categorias() {
            const vacia = createTemporaryObject(fabricaOpciones, raiz, { estado: estado, lienzo: null });
            compare(vacia.categorias, []);
        }
    }
}
