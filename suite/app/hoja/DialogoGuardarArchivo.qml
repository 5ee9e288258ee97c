pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qt.labs.folderlistmodel
import UlmaveraSuite
import Ulmavera.Comun

// Where an export is saved. Qt's own chooser, where no native one exists,
// reads "File name", "Filter" and "Abrir" and ignores the theme: this one is
// the family's dialog, in Spanish, with "Guardar". It keeps the chooser's
// members (currentFolder, selectedFile, nameFilters, defaultSuffix, accepted).
DialogoUlmavera {
    id: dialogo

    property url currentFolder
    property url selectedFile
    property var nameFilters: []
    property string defaultSuffix: ""
    // The name that was found taken: a second "Guardar" replaces it.
    property string porReemplazar: ""
    property string error: ""

    readonly property string nombre: campoNombre.text.trim()
    readonly property string nombreFinal: {
        const sufijo = "." + dialogo.defaultSuffix;
        const n = dialogo.nombre;
        return dialogo.defaultSuffix === "" || n.toLowerCase().endsWith(sufijo.toLowerCase()) ? n : n + sufijo;
    }

    // The folder above, or an empty text at the top of the disk.
    readonly property string carpetaDeArriba: {
        const texto = String(dialogo.currentFolder).replace(/\/+$/, "");
        const corte = texto.lastIndexOf("/");
        if (!texto.startsWith("file:///") || corte < "file://".length)
            return "";
        return corte === "file://".length ? "file:///" : texto.substring(0, corte);
    }

    function rutaLegible(carpeta: url): string {
        const texto = String(carpeta);
        return texto.startsWith("file://") ? decodeURIComponent(texto.substring(7)) : texto;
    }
    function guardar(): void {
        // Whether the name is taken is known only once the folder is read.
        if (archivos.status !== FolderListModel.Ready)
            return;
        if (dialogo.nombre === "") {
            dialogo.error = "Escribe el nombre del archivo.";
            return;
        }
        if (dialogo.nombre.indexOf("/") >= 0) {
            dialogo.error = "El nombre no puede llevar «/».";
            return;
        }
        const destino = String(dialogo.currentFolder).replace(/\/$/, "") + "/" + encodeURIComponent(dialogo.nombreFinal);
        if (archivos.indexOf(destino) >= 0 && dialogo.porReemplazar !== dialogo.nombreFinal) {
            dialogo.porReemplazar = dialogo.nombreFinal;
            dialogo.error = "Ya existe «" + dialogo.nombreFinal + "» en esta carpeta. Presiona Guardar otra vez para reemplazarlo.";
            return;
        }
        dialogo.selectedFile = destino;
        dialogo.accept();
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, parent ? parent.width - Tema.espacio6 : 640)

    onOpened: {
        const archivo = String(dialogo.selectedFile);
        campoNombre.text = decodeURIComponent(archivo.substring(archivo.lastIndexOf("/") + 1));
        dialogo.porReemplazar = "";
        dialogo.error = "";
        campoNombre.forceActiveFocus();
    }

    Column {
        width: parent.width
        spacing: Tema.espacio3

        Row {
            width: parent.width
            spacing: Tema.espacio2

            BotonHerramienta {
                id: subir
                objectName: "subirCarpetaGuardar"
                text: "↑ Subir"
                Accessible.name: "Subir a la carpeta de arriba"
                enabled: dialogo.carpetaDeArriba !== ""
                onClicked: dialogo.currentFolder = dialogo.carpetaDeArriba
            }
            Text {
                objectName: "carpetaGuardar"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - subir.width - parent.spacing
                text: dialogo.rutaLegible(dialogo.currentFolder)
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: Tema.textoFuerte
                font.family: Tema.letraMono
                font.pixelSize: Tema.tamAtajo
            }
        }
        Rectangle {
            width: parent.width
            height: 220
            color: Tema.fondo
            border.width: Tema.borde
            border.color: Tema.bordeSuave
            radius: Tema.radioChico

            ListView {
                id: lista
                objectName: "listaGuardar"
                anchors.fill: parent
                anchors.margins: Tema.borde + Tema.espacio1
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // Rows are made as they come into view, never ahead on their
                // own: a folder changed meanwhile would cancel a row that no
                // longer exists.
                cacheBuffer: 0
                ScrollBar.vertical: ScrollBar {}
                model: FolderListModel {
                    id: archivos
                    folder: dialogo.currentFolder
                    nameFilters: dialogo.defaultSuffix !== "" ? ["*." + dialogo.defaultSuffix] : []
                    showDirsFirst: true
                    caseSensitive: false
                }
                delegate: BotonHerramienta {
                    id: entrada
                    required property string fileName
                    required property url fileUrl
                    required property bool fileIsDir
                    width: lista.width - Tema.espacio3
                    flat: true
                    text: entrada.fileIsDir ? "▸ " + entrada.fileName + "/" : entrada.fileName
                    Accessible.name: (entrada.fileIsDir ? "Carpeta " : "Archivo ") + entrada.fileName
                    onClicked: {
                        if (entrada.fileIsDir)
                            dialogo.currentFolder = entrada.fileUrl;
                        else
                            campoNombre.text = entrada.fileName;
                    }
                }
            }
        }
        Text {
            text: "Nombre del archivo"
            color: Tema.texto
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        CampoUlmavera {
            id: campoNombre
            objectName: "nombreGuardar"
            width: parent.width
            Accessible.name: "Nombre del archivo"
            onTextEdited: {
                dialogo.porReemplazar = "";
                dialogo.error = "";
            }
            onAccepted: dialogo.guardar()
        }
        Text {
            objectName: "tipoGuardar"
            width: parent.width
            text: "Tipo: " + (dialogo.nameFilters.length > 0 ? dialogo.nameFilters[0] : "")
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Text {
            objectName: "errorGuardar"
            width: parent.width
            visible: dialogo.error !== ""
            text: dialogo.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Row {
            anchors.right: parent.right
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "cancelarGuardar"
                text: "Cancelar"
                onClicked: dialogo.close()
            }
            BotonHerramienta {
                objectName: "aceptarGuardar"
                tipo: "primario"
                text: "Guardar"
                enabled: archivos.status === FolderListModel.Ready
                onClicked: dialogo.guardar()
            }
        }
    }
}
