import QtQuick
import QtTest
import Ulmavera.Comun
import "../apoyo/entradasNumeros.js" as Entradas

// The kit's number field over the shared table of typed numbers: its reading is
// the one of Numeros with the field's limits, the red border and the words
// follow a refusal only, and nothing of the text is dropped or changed.
Item {
    id: lienzo
    width: 640
    height: 480

    TestCase {
        id: caso
        name: "CampoNumero"
        when: windowShown

        Component {
            id: fabrica
            CampoNumero {
                x: 20
                y: 20
                width: 200
            }
        }

        function init() {
            failOnWarning(/.?/);
        }

        function test_entero_data() {
            return Entradas.entradas.concat(["-1", "1000001"]).map(t => ({ tag: "«" + t + "»", texto: t }));
        }
        function test_entero(fila) {
            const campo = createTemporaryObject(fabrica, lienzo, { minimo: 0, maximo: 999999, fueraDeRango: "Del 0 al 999999." });
            campo.text = fila.texto;
            const lectura = Numeros.entero(fila.texto, 0, 999999, "Del 0 al 999999.");
            compare(campo.text, fila.texto);
            compare(campo.lectura.estado, lectura.estado);
            compare(campo.lectura.valor, lectura.valor);
            compare(campo.rechazado, lectura.estado === "rechazado");
            compare(campo.error, campo.rechazado);
            compare(campo.mensaje, campo.rechazado ? lectura.mensaje : "");
            compare(campo.inputMethodHints, Qt.ImhDigitsOnly);
        }

        function test_fijados_data() {
            return [
                { tag: "miles en entero", decimales: false, texto: "1,000", estado: "rechazado",
                  mensaje: "Escribe el número sin separadores de miles: 1000" },
                { tag: "pasado el máximo", decimales: false, texto: "1000000", estado: "rechazado", mensaje: "Del 0 al 999999." },
                { tag: "coma decimal", decimales: true, texto: "1,5", estado: "valido", valor: 1.5 },
                { tag: "mil o uno", decimales: true, texto: "1.000", estado: "rechazado",
                  mensaje: "«1.000» puede leerse como 1000 o como 1: escribe el número sin separadores de miles." },
                { tag: "vacío", decimales: true, texto: "", estado: "vacio" }
            ];
        }
        function test_fijados(fila) {
            const campo = createTemporaryObject(fabrica, lienzo, { decimales: fila.decimales, minimo: 0, maximo: 999999,
                                                                    fueraDeRango: "Del 0 al 999999." });
            campo.text = fila.texto;
            compare(campo.lectura.estado, fila.estado);
            if (fila.valor !== undefined)
                compare(campo.lectura.valor, fila.valor);
            compare(campo.mensaje, fila.mensaje ?? "");
            compare(campo.background.border.color, fila.estado === "rechazado" ? Tema.rojo : Tema.gris);
            compare(campo.inputMethodHints, fila.decimales ? Qt.ImhFormattedNumbersOnly : Qt.ImhDigitsOnly);
        }
    }
}
