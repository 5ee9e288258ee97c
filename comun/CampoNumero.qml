import QtQuick
import Ulmavera.Comun

// The family's field for a typed number: the one reading of Numeros, the red
// border while the text is refused, and the words of the refusal in
// `mensaje` for the MensajeError the screen puts below it. A screen sends
// `lectura.valor` only while `lectura.estado` is "valido" (or its own
// fallback for "vacio"), never a number the text does not mean.
CampoUlmavera {
    id: raiz

    property bool decimales: false
    property real minimo: -Infinity
    property real maximo: Infinity
    // The field's own words for a number outside its limits.
    property string fueraDeRango: ""

    readonly property var lectura: raiz.decimales
        ? Numeros.decimal(raiz.text, raiz.minimo, raiz.maximo, raiz.fueraDeRango)
        : Numeros.entero(raiz.text, raiz.minimo, raiz.maximo, raiz.fueraDeRango)
    readonly property bool rechazado: raiz.lectura.estado === "rechazado"
    readonly property string mensaje: raiz.rechazado ? raiz.lectura.mensaje : ""

    error: raiz.rechazado
    inputMethodHints: raiz.decimales ? Qt.ImhFormattedNumbersOnly : Qt.ImhDigitsOnly
}
