import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The options panel of Estructura: what to do with the diagram, what its
// marks mean, the connection it reads (never the password) and the model's
// last message, where a failed refresh shows while the diagram stays.
Column {
    id: panel

    required property var modelo

    readonly property var conexion: panel.modelo ? panel.modelo.conexion : ({})
    readonly property string mensaje: panel.modelo ? panel.modelo.mensaje : ""

    spacing: Tema.espacio2

    Text {
        objectName: "chico_tituloEstructura"
        text: "Estructura de la base"
        textFormat: Text.PlainText
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo3
        font.bold: true
    }
    Text {
        width: panel.width
        text: "Doble clic en una tabla para ver y editar sus datos."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    // Fixed words only: the one text of the section that carries markup, so
    // that the marks read in the colours the nodes give them.
    Text {
        objectName: "leyendaEstructura"
        width: panel.width
        textFormat: Text.StyledText
        wrapMode: Text.WordWrap
        color: Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
        text: "<b><font color=\"" + Tema.ambar + "\">PK</font></b> identifica cada fila de su tabla.<br><br>"
              + "<b><font color=\"" + Tema.cian + "\">FK</font></b> toma sus valores de la PK de otra tabla"
              + " (la flecha lleva hacia la FK)."
    }
    Text {
        objectName: "chico_tituloConexion"
        text: "Conexión"
        textFormat: Text.PlainText
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo3
        font.bold: true
    }
    // Names from the settings may be longer than the panel: they break anywhere.
    Text {
        objectName: "conexionEstructura"
        width: panel.width
        text: "Servidor: " + (panel.conexion.host ?? "") + ":" + (panel.conexion.puerto ?? "")
              + "\nBase: " + (panel.conexion.base ?? "")
              + "\nUsuario: " + (panel.conexion.usuario ?? "")
        textFormat: Text.PlainText
        wrapMode: Text.WrapAnywhere
        color: Tema.texto
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
    Text {
        objectName: "mensajeEstructura"
        width: panel.width
        visible: panel.mensaje !== ""
        text: panel.mensaje
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        color: Tema.ambar
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
}
