pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Ulmavera.Comun

// The top bar of the frame: product mark, the open icon's tools, configuration
// warnings, the local-base label and the right-hand tools. The tools never
// shrink: as room runs short the warning, then the label, then the mark take
// their shorter forms, and only then does the tools lane scroll.
Rectangle {
    id: raiz

    property string nombreProducto: ""
    property string version: ""
    property Component herramientas: null
    property Component derecha: null
    property var advertencias: []
    property bool baseLocal: false

    readonly property Item itemHerramientas: cargadorHerramientas.item as Item
    readonly property real necesario: itemHerramientas ? Math.ceil(itemHerramientas.implicitWidth) : 0
    readonly property bool marcaCorta: necesario > 0 && width > 0 && width - loFijo(false) < necesario

    readonly property int espacio: Tema.rejilla * 4
    readonly property real anchoLogoLargo: Math.round(Tema.altoLogo * Tema.proporcionLogo)
    readonly property string lineaVersion: (nombreProducto.replace(/^Ulmavera:\s*/, "") + " " + version).trim()
    readonly property int cuantasAdvertencias: advertencias ? advertencias.length : 0

    // The width of everything but the tools, each shortening piece at its shortest.
    function loFijo(conMarcaCorta: bool): real {
        let ancho = Tema.rejilla * 8
            + (conMarcaCorta ? Tema.altoLogoCorto : Math.max(raiz.anchoLogoLargo, medidaVersion.advanceWidth));
        let piezas = 2;
        if (raiz.cuantasAdvertencias > 0) {
            ancho += aviso.anchoMinimo;
            ++piezas;
        }
        if (raiz.baseLocal) {
            ancho += letrero.anchoCorto;
            ++piezas;
        }
        if (raiz.derecha !== null && cargadorDerecha.pieza) {
            ancho += cargadorDerecha.pieza.implicitWidth;
            ++piezas;
        }
        return ancho + (piezas - 1) * raiz.espacio;
    }

    // A popup destroyed while it shows (the tip of a button under a pointer
    // that stayed still while the view changed) leaves its drawing up in
    // this Qt: the popups of the tools going away are closed first.
    function cerrarVentanitas(objeto: var): void {
        if (!objeto)
            return;
        if (objeto.opened === true && typeof objeto.close === "function")
            objeto.close();
        for (const hijo of Array.from(objeto.data ?? []))
            raiz.cerrarVentanitas(hijo);
    }
    onHerramientasChanged: {
        raiz.cerrarVentanitas(cargadorHerramientas.item);
        cargadorHerramientas.sourceComponent = raiz.herramientas;
    }

    implicitHeight: Tema.altoHerramientas
    color: Tema.panel

    // The edge arrows over the ends of the tools lane.
    component Flecha: T.AbstractButton {
        id: flecha

        property int sentido: 1
        readonly property string nombre: sentido > 0 ? "Ver más herramientas" : "Ver las herramientas anteriores"

        width: Tema.rejilla * 8
        height: zona.height
        hoverEnabled: true
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: nombre
        onClicked: carril.mover(sentido * carril.width * 0.6)

        background: Rectangle {
            color: Tema.panel

            Rectangle {
                x: flecha.sentido > 0 ? 0 : parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                width: Tema.borde
                height: parent.height - Tema.espacio4
                color: Tema.bordeSuave
            }
        }
        contentItem: Text {
            objectName: "flechaHerramientas"
            text: flecha.sentido > 0 ? "›" : "‹"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo2
            color: flecha.hovered ? Tema.textoFuerte : Tema.texto
        }
        AyudaHerramienta {
            delay: Tema.retardoNombreMs / 4
            text: flecha.nombre
        }
    }

    TextMetrics {
        id: medidaVersion
        text: raiz.lineaVersion
        font.family: Tema.letra
        font.pixelSize: Tema.tamMinimo
    }

    RowLayout {
        id: fila
        anchors.fill: parent
        anchors.leftMargin: raiz.espacio
        anchors.rightMargin: raiz.espacio
        spacing: raiz.espacio

        Column {
            id: marca

            readonly property real ancho: raiz.marcaCorta ? Tema.altoLogoCorto
                                                          : Math.max(raiz.anchoLogoLargo, medidaVersion.advanceWidth)

            Layout.preferredWidth: ancho
            Layout.minimumWidth: ancho
            Layout.maximumWidth: ancho
            Layout.alignment: Qt.AlignVCenter
            spacing: Tema.rejilla + 2

            Image {
                objectName: "logoProducto"
                height: raiz.marcaCorta ? Tema.altoLogoCorto : Tema.altoLogo
                width: raiz.marcaCorta ? height : raiz.anchoLogoLargo
                sourceSize.width: width * 2
                sourceSize.height: height * 2
                source: raiz.marcaCorta ? Tema.logoSimbolo : Tema.logoHorizontal
                Accessible.role: Accessible.Graphic
                Accessible.name: raiz.nombreProducto + " " + raiz.version
            }
            Text {
                objectName: "versionProducto"
                visible: !raiz.marcaCorta
                text: raiz.lineaVersion
                textFormat: Text.PlainText
                color: Tema.textoTenue
                font: medidaVersion.font
            }
        }

        Item {
            id: zona
            objectName: "zonaHerramientas"

            readonly property bool desborda: carril.contentWidth - carril.width > 0.5

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: raiz.necesario
            Layout.minimumWidth: Math.max(0, Math.min(raiz.necesario, raiz.width - raiz.loFijo(raiz.marcaCorta)))

            Flickable {
                id: carril
                objectName: "carrilHerramientas"

                // Scrolls the lane by dx, within its ends.
                function mover(dx: real): void {
                    carril.contentX = Math.max(0, Math.min(carril.contentWidth - carril.width, carril.contentX + dx));
                }
                // Scrolls just enough for the piece to be in full view, clear of the arrows.
                function traer(pieza: Item): void {
                    const x = pieza.mapToItem(carril.contentItem, 0, 0).x;
                    const margen = antes.width;
                    if (x < carril.contentX + margen)
                        carril.contentX = Math.max(0, x - margen);
                    else if (x + pieza.width > carril.contentX + carril.width - margen)
                        carril.contentX = Math.min(carril.contentWidth - carril.width, x + pieza.width - carril.width + margen);
                }

                anchors.fill: parent
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: zona.desborda
                contentWidth: Math.max(width, raiz.necesario)
                contentHeight: height

                Behavior on contentX {
                    enabled: !carril.moving
                    NumberAnimation {
                        duration: Tema.movRapido
                        easing.type: Easing.OutCubic
                    }
                }

                Loader {
                    id: cargadorHerramientas
                    width: carril.contentWidth
                    height: carril.height
                    // Set by the bar itself, once the old bar's tips are closed.
                    Component.onCompleted: cargadorHerramientas.sourceComponent = raiz.herramientas
                }

                WheelHandler {
                    target: null
                    enabled: zona.desborda
                    acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
                    onWheel: evento => carril.mover(-(evento.angleDelta.x !== 0 ? evento.angleDelta.x : evento.angleDelta.y))
                }
            }

            Flecha {
                id: antes
                objectName: "herramientasAntes"
                sentido: -1
                anchors.left: parent.left
                visible: zona.desborda && carril.contentX > 0.5
            }
            Flecha {
                objectName: "herramientasDespues"
                sentido: 1
                anchors.right: parent.right
                visible: zona.desborda && carril.contentX < carril.contentWidth - carril.width - 0.5
            }
        }

        // The layout sizes this holder, never the text: the text chosen for a
        // width must not feed back into that width through its implicit size.
        Item {
            id: sitioAviso
            visible: raiz.cuantasAdvertencias > 0
            implicitHeight: aviso.implicitHeight
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Math.ceil(medidaCompleta.advanceWidth) + 1
            Layout.minimumWidth: aviso.anchoMinimo
            Layout.maximumWidth: Math.max(360, aviso.anchoMinimo)

            Text {
                id: aviso
                anchors.fill: parent
                objectName: "advertenciasBarra"

                // Full text of one warning entry: a text, or the `texto` of a record.
                function textoDe(a: var): string {
                    if (typeof a === "string")
                        return a;
                    if (a !== null && a !== undefined && a.texto !== undefined)
                        return String(a.texto);
                    return "";
                }
                // Short text of one entry: the record's `corto` when it has one.
                function cortoDe(a: var): string {
                    if (typeof a === "string")
                        return a;
                    if (a !== null && a !== undefined && a.corto !== undefined && a.corto !== null && String(a.corto) !== "")
                        return String(a.corto);
                    return textoDe(a);
                }

                readonly property var lista: raiz.advertencias ? Array.from(raiz.advertencias) : []
                readonly property string textoCompleto: lista.map(a => textoDe(a)).join(" · ")
                readonly property string textoCorto: lista.map(a => cortoDe(a)).join(" · ")
                readonly property string textoMinimo: lista.length === 1 ? "Aviso" : "Avisos (" + lista.length + ")"
                readonly property real anchoMinimo: Math.ceil(medidaMinima.advanceWidth) + 1
                readonly property string forma: width + 0.5 >= medidaCompleta.advanceWidth ? "completo"
                                              : width + 0.5 >= medidaCorta.advanceWidth ? "corto"
                                              : "minimo"

                // Warnings quote settings and server texts: never read as markup.
                textFormat: Text.PlainText
                text: forma === "completo" ? textoCompleto : forma === "corto" ? textoCorto : textoMinimo
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.description: textoCompleto

                TextMetrics {
                    id: medidaCompleta
                    text: aviso.textoCompleto
                    font: aviso.font
                }
                TextMetrics {
                    id: medidaCorta
                    text: aviso.textoCorto
                    font: aviso.font
                }
                TextMetrics {
                    id: medidaMinima
                    text: aviso.textoMinimo
                    font: aviso.font
                }
                HoverHandler {
                    id: sobreAviso
                }
                AyudaHerramienta {
                    objectName: "ayudaAdvertencias"
                    encima: sobreAviso.hovered
                    hace: aviso.forma !== "completo"
                    delay: 0
                    text: aviso.textoCompleto
                }
            }
        }

        Rectangle {
            id: letrero

            readonly property real anchoLargo: Math.ceil(medidaLetrero.advanceWidth) + Tema.rejilla * 6
            readonly property real anchoCorto: Math.ceil(medidaLetreroCorto.advanceWidth) + Tema.rejilla * 6
            readonly property real loDemas: raiz.loFijo(raiz.marcaCorta) - anchoCorto + raiz.necesario
            readonly property bool corto: raiz.width - loDemas < anchoLargo
            readonly property real ancho: corto ? anchoCorto : anchoLargo

            visible: raiz.baseLocal
            Layout.preferredWidth: ancho
            Layout.minimumWidth: ancho
            Layout.maximumWidth: ancho
            Layout.preferredHeight: etiqueta.implicitHeight + Tema.rejilla * 3
            Layout.alignment: Qt.AlignVCenter
            radius: Tema.radioPildora
            color: Tema.violetaFondo
            border.width: Tema.borde
            border.color: Tema.violeta

            TextMetrics {
                id: medidaLetrero
                text: "BASE LOCAL DE PRUEBAS"
                font: etiqueta.font
            }
            TextMetrics {
                id: medidaLetreroCorto
                text: "BASE LOCAL"
                font: etiqueta.font
            }
            Text {
                id: etiqueta
                objectName: "etiquetaBaseLocal"
                anchors.centerIn: parent
                text: letrero.corto ? "BASE LOCAL" : "BASE LOCAL DE PRUEBAS"
                color: Tema.violeta
                font.family: Tema.letra
                font.pixelSize: Tema.tamMinimo
                font.weight: Font.DemiBold
                Accessible.role: Accessible.StaticText
                Accessible.name: "BASE LOCAL DE PRUEBAS"
            }
        }

        Loader {
            id: cargadorDerecha

            readonly property Item pieza: item as Item
            readonly property real ancho: pieza ? pieza.implicitWidth : 0

            visible: raiz.derecha !== null
            sourceComponent: raiz.derecha
            Layout.preferredWidth: ancho
            Layout.minimumWidth: ancho
            Layout.maximumWidth: ancho
            Layout.preferredHeight: pieza ? pieza.implicitHeight : 0
            Layout.alignment: Qt.AlignVCenter
        }
    }

    // A tool that takes keyboard focus behind an arrow is brought into view.
    Connections {
        target: raiz.Window.window
        enabled: zona.desborda
        function onActiveFocusItemChanged(): void {
            const ventana = raiz.Window.window;
            const herramientas = raiz.itemHerramientas;
            if (!ventana || !herramientas)
                return;
            const foco = ventana.activeFocusItem;
            if (foco && (foco === herramientas || Foco.dentroDe(foco, herramientas)))
                carril.traer(foco);
        }
    }
}
