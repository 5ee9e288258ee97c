import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// What the panel shows while no block is chosen: how the canvas is used
// and what each colour of line carries.
Column {
    id: ayuda

    // Only its line colours are read.
    required property var editor

    objectName: "ayudaPropiedades"
    spacing: 12

    Text {
        width: ayuda.width
        wrapMode: Text.WordWrap
        text: "Cómo se usa"
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo3
        font.bold: true
    }
    TextoAyuda {
        width: ayuda.width
        text: "Elige un bloque para ver y cambiar sus opciones aquí."
    }
    TextoAyuda {
        width: ayuda.width
        text: "Conectar: arrastra desde un punto de la derecha hasta una entrada de otro bloque. Se iluminan las entradas que aceptan la línea."
    }
    TextoAyuda {
        width: ayuda.width
        text: "Quitar una línea: arrástrala desde su entrada y suéltala en un espacio vacío, o usa el botón derecho."
    }
    TextoAyuda {
        width: ayuda.width
        text: "Mover el lienzo: arrastra con el botón derecho o el central. La rueda acerca y aleja."
    }
    TextoAyuda {
        width: ayuda.width
        text: "Borrar: elige el bloque y presiona Supr."
    }
    Text {
        width: ayuda.width
        topPadding: 8
        wrapMode: Text.WordWrap
        text: "Qué lleva cada línea"
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        font.bold: true
    }
    Leyenda {
        punto: ayuda.editor ? ayuda.editor.colorTabla : Tema.cian
        texto: "Una tabla"
    }
    Leyenda {
        punto: ayuda.editor ? ayuda.editor.colorColumna : Tema.violeta
        texto: "Una columna"
    }
    Leyenda {
        punto: ayuda.editor ? ayuda.editor.colorValor : Tema.ambar
        texto: "Un valor o un número"
    }
    Leyenda {
        punto: ayuda.editor ? ayuda.editor.colorFlujo : Tema.verde
        texto: "Flujo del VSM"
    }

    component Leyenda: Row {
        id: leyenda

        required property color punto
        required property string texto

        spacing: 12

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: Tema.radio
            color: leyenda.punto
        }
        Text {
            text: leyenda.texto
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
        }
    }
}
