import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The cell shows one state at a time, in a fixed order of precedence.
Rectangle {
    id: raiz
    width: 520
    height: 200
    color: Tema.fondo

    Component {
        id: fabricaCelda
        CeldaHoja {
            width: 160
            height: 32
        }
    }

    TestCase {
        id: caso
        name: "CeldaHoja"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function cianTenue() {
            return Qt.rgba(Tema.cian.r, Tema.cian.g, Tema.cian.b, 0.1);
        }

        function test_precedencia_data() {
            // elegida, editando, pendiente, conError → estado
            return [
                { tag: "nada", e: false, ed: false, p: false, x: false, estado: "normal" },
                { tag: "elegida", e: true, ed: false, p: false, x: false, estado: "elegida" },
                { tag: "pendiente", e: false, ed: false, p: true, x: false, estado: "pendiente" },
                { tag: "pendiente y elegida", e: true, ed: false, p: true, x: false, estado: "pendiente" },
                { tag: "error", e: false, ed: false, p: false, x: true, estado: "error" },
                { tag: "error y pendiente", e: false, ed: false, p: true, x: true, estado: "error" },
                { tag: "error, pendiente y elegida", e: true, ed: false, p: true, x: true, estado: "error" },
                { tag: "editando", e: false, ed: true, p: false, x: false, estado: "editando" },
                { tag: "editando con error", e: false, ed: true, p: false, x: true, estado: "editando" },
                { tag: "todo", e: true, ed: true, p: true, x: true, estado: "editando" }
            ];
        }
        function test_precedencia(fila) {
            const c = createTemporaryObject(fabricaCelda, raiz, {
                elegida: fila.e, editando: fila.ed, pendiente: fila.p, conError: fila.x
            });
            compare(c.estado, fila.estado);
            const relleno = { normal: Tema.panel, elegida: cianTenue(), pendiente: Tema.acentoFondo,
                              error: Tema.rojoFondo, editando: Tema.fondo }[fila.estado];
            const linea = { normal: Tema.bordeSuave, elegida: Tema.cian, pendiente: Tema.acento,
                            error: Tema.rojo, editando: Tema.cian }[fila.estado];
            const ancho = fila.estado === "normal" || fila.estado === "elegida" ? Tema.borde : Tema.bordeFuerte;
            verify(Qt.colorEqual(c.color, relleno), fila.estado + ": " + c.color);
            verify(Qt.colorEqual(c.border.color, linea));
            compare(c.border.width, ancho);
            compare(c.colorTexto, fila.estado === "normal" ? Tema.texto : Tema.textoFuerte);
            compare(findChild(c, "marcaError").visible, fila.estado === "error");
        }

        function test_familia() {
            const c = createTemporaryObject(fabricaCelda, raiz);
            compare(c.familia, "Inter");
            c.mono = true;
            compare(c.familia, "JetBrains Mono");
        }

        // The mark is made of shapes, at the right edge, and follows the theme.
        function test_marca() {
            const c = createTemporaryObject(fabricaCelda, raiz, { conError: true });
            const marca = findChild(c, "marcaError");
            compare(marca.width, 16);
            compare(marca.height, 16);
            compare(marca.x + marca.width, c.width - Tema.espacio2);
            compare(marca.y, (c.height - 16) / 2);
            Tema.nombre = "blanco";
            verify(Qt.colorEqual(c.color, Tema.rojoFondo));
            Tema.nombre = "negro";
            verify(Qt.colorEqual(c.color, Tema.rojoFondo));
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const estados = [{}, { elegida: true }, { pendiente: true }, { conError: true }, { editando: true }];
            for (let i = 0; i < estados.length; ++i) {
                const props = estados[i];
                props.x = 10 + (i % 3) * 170;
                props.y = 10 + Math.floor(i / 3) * 50;
                createTemporaryObject(fabricaCelda, raiz, props);
            }
            Revision.revisar(caso, revision, Tema, raiz, "celdaHoja", fila.tema);
        }
    }
}
