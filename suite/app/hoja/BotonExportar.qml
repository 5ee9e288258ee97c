pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The export control of a sheet. It keeps no export state of its own: the
// program has one exporter, so the bar and "Cancelar" show the export under
// way on every sheet that has this control, and its last message on the sheet
// and table it was about.
Row {
    id: zona

    required property var hoja
    // The session's, unless a test hands its own.
    property var exportador: Sesion.exportador

    readonly property bool trabajando: !!zona.exportador && zona.exportador.trabajando === true
    // The line of an export that ended is shown with the sheet and the table
    // it wrote; an export under way shows on every sheet, which may cancel it.
    readonly property bool mensajeDeAqui: !!zona.exportador && !!zona.hoja
                                          && zona.exportador.hojaMensaje === zona.hoja
                                          && zona.exportador.tablaMensaje === zona.hoja.tabla
    readonly property alias menu: menuFormato
    readonly property alias dialogoGuardar: guardarComo
    readonly property alias avisoCambios: avisoCambios
    readonly property alias avisoDemasiados: avisoDemasiados
    // The format to export once the save under way ends well; empty when none.
    property string formatoTrasGuardar: ""

    Connections {
        target: zona.hoja
        ignoreUnknownSignals: true

        function onGuardarTerminado(bien: bool): void {
            const formato = zona.formatoTrasGuardar;
            zona.formatoTrasGuardar = "";
            if (bien && formato !== "")
                zona.pedirRuta(formato);
        }
    }

    function elegir(formato: string): void {
        if (!zona.hoja)
            return;
        if (zona.hoja.hayCambios)
            avisoCambios.abrir(formato);
        else
            zona.pedirRuta(formato);
    }

    function pedirRuta(formato: string): void {
        const carpeta = zona.exportador.carpetaParaGuardar();
        guardarComo.formato = formato;
        guardarComo.currentFolder = carpeta;
        guardarComo.selectedFile = String(carpeta) + "/" + zona.exportador.nombreSugeridoHoy(zona.hoja.tabla, formato);
        guardarComo.open();
    }

    // "1,200,000": the Mexican grouping, whatever the PC's language.
    function cifra(renglones: real): string {
        return Number(renglones).toLocaleString(Qt.locale("es_MX"), "f", 0);
    }

    objectName: "zonaExportar"
    spacing: Tema.espacio2

    // A failure's reason is read whole: it wraps, even inside a path, and
    // never loses its middle.
    Text {
        objectName: "mensajeExportar"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 320)
        visible: !!zona.exportador && zona.exportador.mensaje !== "" && !zona.trabajando && zona.mensajeDeAqui
        text: zona.exportador ? zona.exportador.mensaje : ""
        // File names and the base's reasons.
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        color: Tema.textoTenue
        font.family: Tema.letra
        font.pixelSize: Tema.tamAtajo
    }
    ProgressBar {
        objectName: "avanceExportar"
        anchors.verticalCenter: parent.verticalCenter
        width: 140
        visible: zona.trabajando
        from: 0
        to: 1
        value: zona.exportador ? zona.exportador.avance : 0
        indeterminate: !zona.exportador || zona.exportador.avance <= 0
        palette: Tema.paleta
    }
    BotonHerramienta {
        objectName: "cancelarExportar"
        text: "Cancelar"
        visible: zona.trabajando
        onClicked: zona.exportador.cancelar()
    }
    BotonHerramienta {
        id: boton
        objectName: "botonExportar"
        text: "Exportar ▾"
        visible: !!zona.hoja && zona.hoja.puedeExportar === true
        enabled: !zona.trabajando
        onClicked: menuFormato.popup(boton, 0, boton.height)
    }

    Menu {
        id: menuFormato
        objectName: "menuExportar"
        palette: Tema.paleta

        MenuItem {
            objectName: "opcionXlsx"
            text: "Excel (.xlsx)"
            onTriggered: zona.elegir("xlsx")
        }
        MenuItem {
            objectName: "opcionCsv"
            text: "CSV"
            onTriggered: zona.elegir("csv")
        }
    }

    DialogoGuardarArchivo {
        id: guardarComo
        objectName: "dialogoGuardarExportar"

        property string formato: "csv"

        title: "Guardar como"
        nameFilters: [guardarComo.formato === "xlsx" ? "Excel (*.xlsx)" : "CSV (*.csv)"]
        defaultSuffix: guardarComo.formato
        onAccepted: zona.exportador.exportar(zona.hoja, guardarComo.selectedFile, guardarComo.formato)
    }

    // Only the control on screen answers: a hidden sheet never opens it.
    Connections {
        target: zona.exportador
        enabled: zona.visible
        ignoreUnknownSignals: true
        function onDemasiadosParaExcel(renglones: real): void {
            avisoDemasiados.texto = "Excel acepta hasta 1 048 576 renglones y aquí hay " + zona.cifra(renglones)
                                    + ". ¿Exportar como CSV?";
            avisoDemasiados.open();
        }
    }

    DialogoUlmavera {
        id: avisoCambios
        objectName: "avisoCambiosExportar"

        property string formato: "csv"

        function abrir(formato: string): void {
            avisoCambios.formato = formato;
            avisoCambios.open();
        }

        parent: Overlay.overlay
        anchors.centerIn: parent
        // From the text and the buttons, never from the body it sizes.
        width: Math.max(360, filaCambios.implicitWidth) + leftPadding + rightPadding + 2 * Tema.aroFoco
        title: "Exportar"

        Column {
            width: parent.width
            spacing: Tema.espacio3

            Text {
                width: parent.width
                text: "Tienes cambios sin guardar; el archivo lleva lo guardado. ¿Guardar primero?"
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Row {
                id: filaCambios
                anchors.right: parent.right
                spacing: Tema.espacio2

                BotonHerramienta {
                    objectName: "cancelarCambiosExportar"
                    text: "Cancelar"
                    onClicked: avisoCambios.close()
                }
                BotonHerramienta {
                    objectName: "sinGuardarExportar"
                    text: "Exportar sin guardar"
                    onClicked: {
                        avisoCambios.close();
                        zona.pedirRuta(avisoCambios.formato);
                    }
                }
                BotonHerramienta {
                    objectName: "guardarYExportar"
                    tipo: "primario"
                    text: "Guardar y exportar"
                    onClicked: {
                        avisoCambios.close();
                        // A failed save stops here; the sheet shows why. The
                        // save runs apart from the window: the file is asked
                        // for once it has ended well.
                        if (!zona.hoja.guardar())
                            return;
                        if (zona.hoja.guardando === true)
                            zona.formatoTrasGuardar = avisoCambios.formato;
                        else
                            zona.pedirRuta(avisoCambios.formato);
                    }
                }
            }
        }
    }

    DialogoUlmavera {
        id: avisoDemasiados
        objectName: "avisoDemasiadosExcel"

        property string texto: ""

        parent: Overlay.overlay
        anchors.centerIn: parent
        // Fixed: a width that followed the buttons would make both sizes
        // depend on each other.
        width: 360 + leftPadding + rightPadding
        title: "Exportar"

        Column {
            width: parent.width
            spacing: Tema.espacio3

            Text {
                objectName: "textoDemasiadosExcel"
                width: parent.width
                text: avisoDemasiados.texto
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Tema.texto
                font.family: Tema.letra
                font.pixelSize: Tema.tamAtajo
            }
            Row {
                anchors.right: parent.right
                spacing: Tema.espacio2

                BotonHerramienta {
                    objectName: "cancelarDemasiados"
                    text: "Cancelar"
                    onClicked: avisoDemasiados.close()
                }
                BotonHerramienta {
                    objectName: "comoCsvExportar"
                    tipo: "primario"
                    text: "Exportar como CSV"
                    onClicked: {
                        avisoDemasiados.close();
                        zona.pedirRuta("csv");
                    }
                }
            }
        }
    }
}
