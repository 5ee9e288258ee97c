import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// One row of the dashboard's blocks on a page. Every row has one, so that
// a new datum changes only its `vista`; the chart is made only while the
// block is on the page shown. The place and size are scaled, not the
// drawing: the chart lays itself out in its box.
Item {
    id: raiz

    required property var model
    required property int index

    property var modelo: null
    property real escala: 0
    property real marcoX: 0
    property real marcoY: 0
    property bool marcoValido: false
    property var idsPagina: []
    property var franjas: ({})
    property var simbolosVsm: []
    property real altoFranjaCadena: 0

    readonly property string nodoId: raiz.texto(raiz.model.nodoId)
    readonly property string tipo: raiz.texto(raiz.model.tipo)
    readonly property bool enPagina: raiz.marcoValido && raiz.model.esMarco !== true
                                     && raiz.idsPagina.indexOf(raiz.nodoId) >= 0
    readonly property bool esSimbolo: raiz.simbolosVsm.indexOf(raiz.tipo) >= 0
    readonly property real margen: raiz.esSimbolo ? 0
                                   : Math.max(Tema.rejilla, Math.round(Tema.rejilla * 3 * raiz.escala))
    readonly property real margenAbajo: raiz.franjas[raiz.nodoId] === true
                                        ? Math.round(raiz.altoFranjaCadena * raiz.escala) : raiz.margen
    // A block's error is always shown, even when its record does not carry it.
    readonly property var vista: {
        const v = raiz.model.vista;
        const error = raiz.texto(raiz.model.error);
        const propio = v !== null && typeof v === "object" ? raiz.texto(v.error) : "";
        return error !== "" && propio === "" ? ({ error: error }) : v;
    }
    readonly property alias grafica: carga.item
    // Whether the arrows leaving this block are withdrawals.
    readonly property bool supermercado: {
        const v = raiz.model.vista;
        return v !== null && typeof v === "object" && v.simbolo === "supermercado";
    }

    function texto(x): string {
        return x === null || x === undefined ? "" : String(x);
    }

    function numero(x): real {
        const n = Number(x);
        return isFinite(n) ? n : 0;
    }

    objectName: raiz.enPagina ? "nodoPagina_" + raiz.nodoId : ""
    visible: raiz.enPagina
    clip: true
    x: (raiz.numero(raiz.model.x) - raiz.marcoX) * raiz.escala
    y: (raiz.numero(raiz.model.y) - raiz.marcoY) * raiz.escala
    width: raiz.numero(raiz.model.w) * raiz.escala
    height: raiz.numero(raiz.model.h) * raiz.escala

    // Whole pixels: the clip would shave a border that falls between two.
    Rectangle {
        objectName: "tarjeta"
        width: Math.floor(raiz.width)
        height: Math.floor(raiz.height)
        visible: !raiz.esSimbolo
        color: Tema.panel
        radius: Tema.radioGrande
        border.width: Tema.borde
        border.color: Tema.bordeSuave
    }

    // The chart's inputs go through Binding elements: a component written
    // inline here cannot see this file's ids (Qt 6.4's Loader refuses a bound
    // one).
    Loader {
        id: carga
        x: raiz.margen
        y: raiz.margen
        width: Math.max(0, raiz.width - 2 * raiz.margen)
        height: Math.max(0, raiz.height - raiz.margen - raiz.margenAbajo)
        active: raiz.enPagina
        sourceComponent: GraficaTablero {}
    }
    Binding {
        target: carga.item
        property: "modelo"
        value: raiz.modelo
    }
    Binding {
        target: carga.item
        property: "nodoId"
        value: raiz.nodoId
    }
    Binding {
        target: carga.item
        property: "titulo"
        value: raiz.texto(raiz.model.titulo)
    }
    Binding {
        target: carga.item
        property: "vista"
        value: raiz.vista
    }
}
