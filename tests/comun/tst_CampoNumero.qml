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

        // The whole-number field of a request (0 to 999999, its own words past
        // them) over every text of the shared table: what each one is, written
        // out, so that the rule itself is what is checked.
        readonly property var enteros: ({
            "1,000": ["rechazado", "Escribe el número sin separadores de miles: 1000"],
            "1.000": ["rechazado", "Escribe un número entero, sin decimales."],
            "1 000": ["rechazado", "Escribe el número sin separadores de miles: 1000"],
            "1,5": ["rechazado", "Escribe un número entero, sin decimales."],
            "1.5": ["rechazado", "Escribe un número entero, sin decimales."],
            "-0": ["valido", 0],
            "": ["vacio"],
            " 12 ": ["valido", 12],
            "12abc": ["rechazado", "Escribe un número entero, solo con cifras del 0 al 9."],
            "0x10": ["rechazado", "Escribe un número entero, solo con cifras del 0 al 9."],
            "1e3": ["rechazado", "Escribe un número entero, solo con cifras del 0 al 9."],
            "999999": ["valido", 999999],
            "1000000": ["rechazado", "Del 0 al 999999."],
            "\u0663": ["rechazado", "Escribe un número entero, solo con cifras del 0 al 9."],
            "2.125": ["rechazado", "Escribe un número entero, sin decimales."],
            "12.500": ["rechazado", "Escribe un número entero, sin decimales."],
            "0.125": ["rechazado", "Escribe un número entero, sin decimales."],
            "1.500": ["rechazado", "Escribe un número entero, sin decimales."],
            "3.142": ["rechazado", "Escribe un número entero, sin decimales."],
            "2,125": ["rechazado", "Escribe el número sin separadores de miles: 2125"],
            "-1": ["rechazado", "Del 0 al 999999."],
            "1000001": ["rechazado", "Del 0 al 999999."]
        })

        function test_entero_data() {
            return Entradas.entradas.concat(["-1", "1000001"]).map(t => ({ tag: "«" + t + "»", texto: t,
                                                                          esperado: caso.enteros[t] }));
        }
        function test_entero(fila) {
            verify(fila.esperado !== undefined, "falta lo que se espera de «" + fila.texto + "»");
            const campo = createTemporaryObject(fabrica, lienzo, { minimo: 0, maximo: 999999, fueraDeRango: "Del 0 al 999999." });
            campo.text = fila.texto;
            const estado = fila.esperado[0];
            compare(campo.text, fila.texto);
            compare(campo.lectura.estado, estado);
            if (estado === "valido") {
                compare(campo.lectura.valor, fila.esperado[1]);
                verify(1 / campo.lectura.valor !== -Infinity, "sin cero negativo");
            }
            compare(campo.rechazado, estado === "rechazado");
            compare(campo.error, campo.rechazado);
            compare(campo.mensaje, estado === "rechazado" ? fila.esperado[1] : "");
            compare(campo.inputMethodHints, Qt.ImhDigitsOnly);
        }

        function test_fijados_data() {
            return [
                { tag: "miles en entero", decimales: false, texto: "1,000", estado: "rechazado",
                  mensaje: "Escribe el número sin separadores de miles: 1000" },
                { tag: "pasado el máximo", decimales: false, texto: "1000000", estado: "rechazado", mensaje: "Del 0 al 999999." },
                { tag: "coma decimal", decimales: true, texto: "1,5", estado: "valido", valor: 1.5 },
                { tag: "punto y tres ceros", decimales: true, texto: "1.000", estado: "valido", valor: 1 },
                { tag: "dos y un octavo", decimales: true, texto: "2.125", estado: "valido", valor: 2.125 },
                { tag: "como se muestra", decimales: true, texto: "1e-7", estado: "valido", valor: 1e-7 },
                { tag: "mil o dos y un octavo", decimales: true, texto: "2,125", estado: "rechazado",
                  mensaje: "«2,125» puede leerse como 2125 o como 2.125: escribe 2125 sin la coma, o 2.125 con punto decimal." },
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
