import QtQuick
import QtTest
import Ulmavera.Comun
import "../apoyo/entradasNumeros.js" as Entradas

// The fields reach the reading of typed numbers through this singleton: the
// map must carry the state, the number, its text and the words as the engine
// gives them (the engine's own table is in tests/nucleo/numeros).
TestCase {
    name: "Numeros"

    function init() {
        failOnWarning(/.?/);
    }

    function test_entero_data() {
        return [
            { tag: "1,000", texto: "1,000", estado: "rechazado", mensaje: "Escribe el número sin separadores de miles: 1000" },
            { tag: "vacío", texto: "", estado: "vacio", mensaje: "" },
            { tag: "menos cero", texto: "-0", estado: "valido", valor: 0, normal: "0" },
            { tag: "espacios", texto: " 12 ", estado: "valido", valor: 12, normal: "12" },
            { tag: "máximo", texto: "999999", estado: "valido", valor: 999999, normal: "999999" },
            { tag: "pasado", texto: "1000000", estado: "rechazado", mensaje: "Solo del 0 al 999999." }
        ];
    }
    function test_entero(fila) {
        const r = Numeros.entero(fila.texto, 0, 999999, "Solo del 0 al 999999.");
        compare(r.estado, fila.estado);
        if (fila.estado === "valido") {
            compare(r.valor, fila.valor);
            compare(r.texto, fila.normal);
            verify(1 / r.valor !== -Infinity);
        } else {
            compare(r.mensaje, fila.mensaje);
        }
    }

    function test_decimal_data() {
        return [
            { tag: "1,5", texto: "1,5", estado: "valido", valor: 1.5, normal: "1.5" },
            { tag: "1.000", texto: "1.000", estado: "valido", valor: 1, normal: "1.000" },
            { tag: "2,125", texto: "2,125", estado: "rechazado" },
            { tag: "como se muestra", texto: "1.23456789012e+12", estado: "valido", valor: 1234567890120,
              normal: "1234567890120", abierto: true },
            { tag: "sin límites", texto: "-3,25", estado: "valido", valor: -3.25, normal: "-3.25", abierto: true },
            { tag: "pasado", texto: "10,5", estado: "rechazado", mensaje: "Escribe un número entre 0 y 10." }
        ];
    }
    function test_decimal(fila) {
        const r = fila.abierto ? Numeros.decimal(fila.texto, -Infinity, Infinity)
                               : Numeros.decimal(fila.texto, 0, 10);
        compare(r.estado, fila.estado);
        if (fila.estado === "valido") {
            compare(r.valor, fila.valor);
            compare(r.texto, fila.normal);
        } else {
            verify(r.mensaje.length > 0);
            if (fila.mensaje)
                compare(r.mensaje, fila.mensaje);
        }
    }

    // Every text of the shared table gets an answer: a number or words, never
    // a number without words that turned out other than typed.
    function test_tabla_compartida() {
        for (const texto of Entradas.entradas.concat(Entradas.mostradas)) {
            for (const r of [Numeros.entero(texto, 0, 999999), Numeros.decimal(texto, -Infinity, Infinity)]) {
                verify(["vacio", "valido", "rechazado"].indexOf(r.estado) >= 0, texto);
                compare(r.mensaje !== "", r.estado === "rechazado", texto);
                if (r.estado === "valido")
                    verify(isFinite(r.valor), texto);
            }
        }
    }
}
