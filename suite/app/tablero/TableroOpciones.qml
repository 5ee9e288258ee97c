import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The options column of the board's cards: what is open decides the help line.
// The stop threshold is only shown here; the block canvas will set it.
Column {
    id: raiz
    objectName: "tableroOpciones"

    required property TableroModel tablero

    spacing: Tema.espacio2

    Text {
        text: "Tarjetas"
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamSeccion
        font.bold: true
    }
    Text {
        objectName: "ayudaTablero"
        width: raiz.width
        wrapMode: Text.WordWrap
        color: Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
        text: raiz.tablero ? "Paro después de " + raiz.tablero.umbralParoS + " s · lo pondrá el Lienzo de bloques"
            : Sesion.carpetaTablero === "" ? "Elige una carpeta para ver sus tarjetas"
            : "Carpeta «Otra»: muestra lo que se publicó con Mostrar en Tablero"
    }
}
