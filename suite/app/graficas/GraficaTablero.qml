import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One block's view record. For now it only shows the record's error or
// missing-data text, centred, or else the block's title; the drawings per
// kind fill this in place.
Item {
    id: grafica
    objectName: "graficaTablero"

    property var vista: undefined
    property string titulo: ""
    property var modelo: null
    property string nodoId: ""

    signal elegida(string llave)

    readonly property bool hayVista: grafica.vista !== undefined && grafica.vista !== null
                                    && typeof grafica.vista === "object"
    readonly property string textoFallo: {
        if (!grafica.hayVista)
            return "";
        const e = grafica.vista.error;
        if (e !== undefined && e !== null && String(e) !== "")
            return String(e);
        const f = grafica.vista.falta;
        if (f !== undefined && f !== null && String(f) !== "")
            return String(f);
        return "";
    }

    // A gallery's choice goes to the model first, then out.
    function elegir(llave: string) {
        if (grafica.modelo && grafica.nodoId !== "")
            grafica.modelo.elegir(grafica.nodoId, llave);
        grafica.elegida(llave);
    }

    Text {
        anchors.fill: parent
        visible: grafica.hayVista && Object.keys(grafica.vista).length > 0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
        textFormat: Text.PlainText
        text: grafica.textoFallo !== "" ? grafica.textoFallo : grafica.titulo
        color: grafica.textoFallo !== "" ? Tema.rojo : Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }
}
