import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The confirmation and the one-time password dialog of Administración: what
// they show, what runs, what closes them, and where the password goes.
Rectangle {
    id: raiz
    width: 800
    height: 600
    color: Tema.fondo

    Component {
        id: fabricaConfirmar
        DialogoConfirmarAd {}
    }
    Component {
        id: fabricaClave
        DialogoClaveUnaVez {}
    }

    TestCase {
        id: caso
        name: "DialogosAd"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function abierto(d) {
            tryCompare(d, "opened", true);
        }

        function test_lineas_data() {
            return [
                { tag: "con etiquetas", lineas: [{ etiqueta: "Persona", valor: "Ana" }, { etiqueta: "Usuario", valor: "ana" }],
                  aviso: undefined, texto: "Persona: Ana\nUsuario: ana" },
                { tag: "sin etiqueta", lineas: [{ valor: "solo esto" }], aviso: undefined, texto: "solo esto" },
                { tag: "con aviso", lineas: [{ etiqueta: "Persona", valor: "Ana" }], aviso: "La persona se queda.",
                  texto: "Persona: Ana\n\nLa persona se queda." },
                { tag: "sin líneas", lineas: undefined, aviso: "", texto: "" }
            ];
        }
        function test_lineas(fila) {
            const d = createTemporaryObject(fabricaConfirmar, raiz);
            d.abrir("¿Seguro?", fila.lineas, undefined, null, fila.aviso);
            abierto(d);
            compare(findChild(d.contentItem, "textoConfirmarAd").text, fila.texto);
            compare(findChild(d.contentItem, "aceptarConfirmarAd").text, "Confirmar");
            d.close();
        }

        // A name with markup stays text: nothing is rendered or fetched.
        function test_marcado_como_texto() {
            const d = createTemporaryObject(fabricaConfirmar, raiz);
            const nombre = "<b>Negrita</b><img src=\"http://127.0.0.1:9/x.png\">";
            d.abrir(nombre, [{ etiqueta: "Persona", valor: nombre }], "Dar cuenta", null);
            abierto(d);
            const t = findChild(d.contentItem, "textoConfirmarAd");
            compare(t.textFormat, Text.PlainText);
            compare(t.text, "Persona: " + nombre);
            d.close();
        }

        function test_aceptar_y_cancelar_data() {
            return [
                { tag: "aceptar", boton: "aceptarConfirmarAd", tecla: 0, corre: 1 },
                { tag: "cancelar", boton: "cancelarConfirmarAd", tecla: 0, corre: 0 },
                { tag: "Escape", boton: "", tecla: Qt.Key_Escape, corre: 0 }
            ];
        }
        function test_aceptar_y_cancelar(fila) {
            const d = createTemporaryObject(fabricaConfirmar, raiz);
            let corridas = 0;
            let abiertoAlCorrer = true;
            d.abrir("¿Quitar la cuenta?", [], "Quitar cuenta", function () {
                ++corridas;
                abiertoAlCorrer = d.visible && d.alConfirmar !== null;
            });
            abierto(d);
            if (fila.boton !== "")
                mouseClick(findChild(d.contentItem, fila.boton));
            else
                keyClick(fila.tecla);
            tryCompare(d, "visible", false);
            compare(corridas, fila.corre);
            compare(d.alConfirmar, null);
            // The action ran after the dialog had closed and forgotten it.
            if (fila.corre > 0)
                verify(!abiertoAlCorrer);
        }

        // A click beside the confirmation leaves it open; Escape closes it.
        function test_clic_afuera() {
            for (const fabrica of [fabricaConfirmar, fabricaClave]) {
                const d = createTemporaryObject(fabrica, raiz);
                if (fabrica === fabricaConfirmar)
                    d.abrir("¿Seguro?", [], "", null);
                else
                    d.mostrar("Contraseña provisional de Ana", "Díctala", "abcd-efgh-jkmn");
                abierto(d);
                mouseClick(raiz, 10, 10);
                wait(50);
                verify(d.visible);
                keyClick(Qt.Key_Escape);
                tryCompare(d, "visible", false);
            }
        }

        function test_clave_se_borra_data() {
            return [
                { tag: "botón", como: "boton" },
                { tag: "Escape", como: "escape" },
                { tag: "por código", como: "codigo" }
            ];
        }
        function test_clave_se_borra(fila) {
            const d = createTemporaryObject(fabricaClave, raiz);
            d.mostrar("Contraseña provisional de Ana", "Díctala ahora: no se vuelve a mostrar", "abcd-efgh-jkmn",
                      "La primera vez que entre, la Suite le pide cambiarla.");
            abierto(d);
            compare(findChild(d.contentItem, "claveUnaVez").text, "abcd-efgh-jkmn");
            compare(findChild(d.contentItem, "indicacionClave").text,
                    "Díctala ahora: no se vuelve a mostrar\nLa primera vez que entre, la Suite le pide cambiarla.");
            let alOcultar = "sin señal";
            d.aboutToHide.connect(function () {
                Qt.callLater(function () {
                    alOcultar = d.clave;
                });
            });
            if (fila.como === "boton")
                mouseClick(findChild(d.contentItem, "cerrarClave"));
            else if (fila.como === "escape")
                keyClick(Qt.Key_Escape);
            else
                d.close();
            // Emptied as soon as it starts to hide, before the fade ends.
            compare(d.clave, "");
            tryCompare(d, "visible", false);
            compare(d.clave, "");
            compare(findChild(d.contentItem, "claveUnaVez").text, "");
            // What a handler of the hiding sees a moment later is already empty.
            tryVerify(function () { return alOcultar !== "sin señal"; });
            compare(alOcultar, "");
        }

        function test_nota_vacia() {
            const d = createTemporaryObject(fabricaClave, raiz);
            d.mostrar("Encabezado", "Díctala", "x");
            abierto(d);
            compare(d.nota, "");
            compare(findChild(d.contentItem, "indicacionClave").text, "Díctala");
            d.close();
        }
    }
}
