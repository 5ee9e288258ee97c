pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import UlmaveraSuite
import Ulmavera.Comun

// The ways to start a dashboard, as large buttons that say what each does:
// a value-stream map, a blank canvas, and the practice templates the base can
// serve. Everything is bound to the model; the list acts on the signals.
RowLayout {
    id: raiz

    property var modelo: null

    readonly property bool conModelo: raiz.modelo !== null && raiz.modelo !== undefined
    readonly property bool puedeEditar: raiz.conModelo && raiz.modelo.editable !== false
    readonly property bool hayEstaciones: raiz.conModelo && !!raiz.modelo.estaciones && raiz.modelo.estaciones.length > 0
    readonly property bool cargadas: raiz.conModelo && raiz.modelo.tablasCargadas !== false
    readonly property bool conBase: !raiz.conModelo || !raiz.modelo.estado || raiz.modelo.estado === "ok"
    readonly property bool listoParaVsm: raiz.cargadas && raiz.hayEstaciones
    readonly property bool tablasFallaron: !raiz.cargadas && raiz.conBase && raiz.conModelo
                                           && raiz.modelo.tablasFallaron === true
    readonly property string faltaEstaciones: "Todavía no hay estaciones. Inicia la línea de práctica en el Laboratorio o da de alta una Pi en Ad."
    readonly property string explicaVsm: {
        if (!raiz.cargadas) {
            if (!raiz.conBase)
                return "Sin conexión con la base.";
            if (raiz.tablasFallaron)
                return "No se pudieron leer las estaciones. Haz clic aquí para intentar de nuevo.";
            return "Cargando las estaciones…";
        }
        return raiz.hayEstaciones ? "Elige tus estaciones y queda armado." : raiz.faltaEstaciones;
    }
    readonly property bool avisoVsm: !raiz.listoParaVsm && (raiz.cargadas || !raiz.conBase || raiz.tablasFallaron)
    // The templates offered, kept as the same array while they stay the same:
    // a new one would rebuild their buttons and drop a button's focus at every
    // refresh of the dashboards.
    readonly property var plantillas: memoriaPlantillas.vigentes
    readonly property var ofrecidas: {
        if (!raiz.conModelo || !raiz.modelo.plantillasPractica)
            return [];
        // A dashboard made or deleted changes what is offered.
        void raiz.modelo.dashboards;
        const lista = [];
        const todas = raiz.modelo.plantillasPractica;
        for (let i = 0; i < todas.length; ++i) {
            const p = todas[i];
            if (!p)
                continue;
            const nombre = String(p.nombre ?? "");
            if (raiz.modelo.hayDashboard(nombre) || p.disponible === true)
                lista.push({ nombre: nombre, explicacion: String(p.explicacion ?? "") });
        }
        return lista;
    }
    onOfrecidasChanged: raiz.renovarPlantillas()
    Component.onCompleted: raiz.renovarPlantillas()

    signal nuevoVsm
    signal enBlanco
    signal abrirPlantilla(string nombre)

    function renovarPlantillas(): void {
        const nuevas = raiz.ofrecidas;
        const vigentes = memoriaPlantillas.vigentes;
        const iguales = nuevas.length === vigentes.length
                        && nuevas.every((p, i) => p.nombre === vigentes[i].nombre
                                                  && p.explicacion === vigentes[i].explicacion);
        if (!iguales)
            memoriaPlantillas.vigentes = nuevas;
    }
    function pulsarVsm(): void {
        if (raiz.listoParaVsm)
            raiz.nuevoVsm();
        else if (raiz.tablasFallaron)
            raiz.modelo.refrescarLista();
    }

    spacing: Tema.rejilla * 4

    QtObject {
        id: memoriaPlantillas
        property var vigentes: []
    }

    BotonGrande {
        objectName: "botonNuevoVsm"
        text: "Nuevo VSM"
        explicacion: raiz.explicaVsm
        primario: raiz.listoParaVsm
        aviso: raiz.avisoVsm
        enabled: raiz.puedeEditar
        onClicked: raiz.pulsarVsm()
    }
    BotonGrande {
        objectName: "botonNuevoDashboard"
        text: "Dashboard en blanco"
        explicacion: "Empieza con un lienzo vacío."
        enabled: raiz.puedeEditar
        onClicked: raiz.enBlanco()
    }
    Repeater {
        model: raiz.plantillas

        BotonGrande {
            required property var modelData
            required property int index

            objectName: index === 0 ? "botonAbrirPlantilla" : "botonAbrirPlantilla_" + index
            text: "Abrir «" + modelData.nombre + "»"
            explicacion: modelData.explicacion
            enabled: raiz.puedeEditar
            onClicked: raiz.abrirPlantilla(modelData.nombre)
        }
    }

    component BotonGrande: T.Button {
        id: boton

        property string explicacion: ""
        property bool primario: false
        property bool aviso: false
        // What the button adds around its title.
        readonly property real extra: boton.leftPadding + boton.rightPadding + 2
        // The title stays on one line: it gets smaller, down to the smallest
        // letter, before it is cut.
        readonly property int tamTitulo: {
            const libre = boton.width - boton.extra;
            const grande = Math.ceil(medidaGrande.advanceWidth);
            if (grande <= libre || grande <= 0)
                return Tema.tamTitulo3;
            return Math.max(Tema.tamMinimo, Math.floor(Tema.tamTitulo3 * libre / grande));
        }

        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: Math.ceil(medidaChica.advanceWidth) + boton.extra
        Layout.preferredHeight: Math.max(124, boton.implicitHeight)

        leftPadding: Tema.rejilla * 5
        rightPadding: Tema.rejilla * 5
        topPadding: Tema.rejilla * 5
        bottomPadding: Tema.rejilla * 5
        implicitWidth: Math.ceil(medidaGrande.advanceWidth) + boton.extra
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo3
        font.bold: true

        Accessible.role: Accessible.Button
        Accessible.name: boton.text
        Accessible.description: boton.explicacion
        Keys.onReturnPressed: boton.clicked()
        Keys.onEnterPressed: boton.clicked()

        TextMetrics {
            id: medidaGrande
            text: boton.text
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo3
            font.bold: true
        }
        TextMetrics {
            id: medidaChica
            text: boton.text
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: true
        }
        HoverHandler {
            cursorShape: boton.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        }

        contentItem: Column {
            spacing: Tema.rejilla * 2

            Text {
                objectName: "tituloBoton"
                width: parent.width
                text: boton.text
                // A template's name is shown as written.
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                color: boton.enabled ? Tema.textoFuerte : Tema.textoApagado
                font.family: Tema.letra
                font.pixelSize: boton.tamTitulo
                font.bold: true
            }
            Text {
                objectName: "explicaBoton"
                width: parent.width
                text: boton.explicacion
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: boton.aviso ? Tema.ambar : Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
            }
        }

        background: Rectangle {
            radius: Tema.radioGrande
            color: boton.down ? Tema.panel2 : Tema.panel
            border.width: boton.activeFocus ? Tema.aroFoco : Tema.bordeFuerte
            border.color: boton.activeFocus ? Tema.cian
                        : boton.primario ? Tema.acento
                        : boton.hovered ? Tema.gris
                        : Tema.bordeSuave
        }
    }
}
