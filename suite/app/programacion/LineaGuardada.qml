import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A saved line of the canvas. It follows only the two blocks it joins, and
// hides while a drag from its input stands in for it.
CableTablero {
    id: linea

    required property var editor
    required property var modelData
    readonly property var bloqueDe: {
        linea.editor.versionBloques;
        return linea.editor.bloques[linea.modelData.de] ?? null;
    }
    readonly property var bloqueA: {
        linea.editor.versionBloques;
        return linea.editor.bloques[linea.modelData.a] ?? null;
    }
    readonly property bool despegada: linea.editor.lineaDespegada !== null
                                      && linea.editor.lineaDespegada.a === linea.modelData.a
                                      && linea.editor.lineaDespegada.pinA === linea.modelData.pinA
    readonly property string tipoLinea: linea.modelData.tipo ? String(linea.modelData.tipo) : ""

    objectName: "linea_" + linea.modelData.de + "_" + linea.modelData.pinDe + "_"
                + linea.modelData.a + "_" + linea.modelData.pinA
    x1: linea.bloqueDe ? linea.bloqueDe.x + linea.bloqueDe.width : 0
    y1: linea.bloqueDe ? linea.editor.yPin(linea.bloqueDe, linea.bloqueDe.indiceSalida(linea.modelData.pinDe)) : 0
    x2: linea.bloqueA ? linea.bloqueA.x : 0
    y2: linea.bloqueA ? linea.editor.yPin(linea.bloqueA, linea.bloqueA.indiceEntrada(linea.modelData.pinA)) : 0
    color: linea.editor.colorTipo(linea.tipoLinea)
    flujo: linea.tipoLinea === "flujo"
    info: linea.tipoLinea === "info"
    opacity: linea.flujo ? 1 : 0.85
    visible: linea.bloqueDe !== null && linea.bloqueA !== null && !linea.despegada
             && linea.editor.enVista(linea.cajaX, linea.cajaY, linea.cajaW, linea.cajaH)
}
