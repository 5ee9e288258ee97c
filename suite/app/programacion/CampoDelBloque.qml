import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A field that remembers, from its first typed key to its finish, which
// block (and which row) the typing was for: a choice of another block
// while it keeps the focus must not send the text to the new one.
CampoUlmavera {
    id: campo

    required property string nodoId
    property string idEscrito: ""
    property string textoEscrito: ""
    property int indice: -1
    property int indiceEscrito: -1
    property int indiceTerminado: -1

    signal terminado(string id, string texto, bool mismo)

    implicitHeight: 52
    font.pixelSize: Tema.tamMinimo

    onTextEdited: {
        if (campo.idEscrito === "") {
            campo.idEscrito = campo.nodoId;
            campo.indiceEscrito = campo.indice;
        }
        campo.textoEscrito = campo.text;
    }
    onEditingFinished: {
        const escrito = campo.idEscrito !== "";
        const id = escrito ? campo.idEscrito : campo.nodoId;
        const hecho = escrito ? campo.textoEscrito : campo.text;
        campo.indiceTerminado = escrito ? campo.indiceEscrito : campo.indice;
        campo.idEscrito = "";
        campo.textoEscrito = "";
        campo.indiceEscrito = -1;
        if (id !== "")
            campo.terminado(id, hecho, id === campo.nodoId);
    }
}
