import QtQuick

// What the content, the options panel and the tool bar of Estructura share,
// and what must outlive their screens, the section's models and a refresh of
// the catalogue. The frame makes one for its whole life.
// posiciones is always replaced by a new map when it is emptied; an entry
// changed in place notifies nobody, so whoever changes one raises version.
QtObject {
    id: estado

    property string filtroEsquema: ""
    property string busqueda: ""
    property bool cambiandoConexion: false
    property var posiciones: ({})
    property int version: 0
    property bool yaAjustado: false
    property string base: ""
    property string vista: "nodos"
    property int reacomodado: 0

    signal ajustarPedido()
    signal acomodarPedido()

    // Both bases hold tables under the same keys: the positions of one must
    // never cover the ones saved for the other.
    onBaseChanged: {
        estado.posiciones = {};
        estado.yaAjustado = false;
        estado.version += 1;
    }

    // A filter remembered from the other base or another account would hide
    // every table while the schema box reads "Todos".
    function revisarFiltro(esquemas: var): void {
        if (estado.filtroEsquema === "")
            return;
        if (Array.from(esquemas).indexOf(estado.filtroEsquema) < 0)
            estado.filtroEsquema = "";
    }

    // What one account typed and moved is not shown to the next. An open
    // connection form stays open.
    function reiniciar(): void {
        estado.filtroEsquema = "";
        estado.busqueda = "";
        estado.posiciones = {};
        estado.vista = "nodos";
        estado.yaAjustado = false;
    }
}
