pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The dashboards of the editor's base while none is open: a row opens one,
// the name field starts a blank one. Every action is one call of the model;
// its refusals come back as the model's notice, which the editor shows.
Rectangle {
    id: lista
    objectName: "listaDashboards"

    property var modelo: null
    readonly property var entradas: lista.modelo && lista.modelo.dashboards ? lista.modelo.dashboards : []

    function crear(): void {
        const nombre = campoNombre.text.trim();
        if (nombre === "" || !lista.modelo)
            return;
        lista.modelo.crear(nombre);
    }

    color: Tema.fondo
    Component.onCompleted: {
        if (lista.modelo)
            lista.modelo.refrescarLista();
    }

    Flickable {
        id: desliz
        anchors.fill: parent
        anchors.margins: Tema.rejilla * 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        contentHeight: columna.implicitHeight

        Column {
            id: columna
            width: Math.min(desliz.width, 1040)
            x: (desliz.width - width) / 2
            spacing: Tema.rejilla * 4

            Column {
                width: columna.width
                Text {
                    text: "Dashboards"
                    color: Tema.textoFuerte
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamTitulo2
                    font.bold: true
                }
                Text {
                    objectName: "baseListaDashboards"
                    text: lista.modelo ? "Base: " + lista.modelo.nombreBase : ""
                    textFormat: Text.PlainText
                    color: Tema.textoTenue
                    font.family: Tema.letra
                    font.pixelSize: Tema.tamMinimo
                }
            }

            Row {
                width: columna.width
                spacing: Tema.rejilla * 2
                visible: lista.modelo !== null && lista.modelo.editable !== false

                CampoUlmavera {
                    id: campoNombre
                    objectName: "campoNombreDashboard"
                    width: Math.min(380, columna.width - botonCrear.width - parent.spacing)
                    placeholderText: "Por ejemplo, Overall del turno"
                    onAccepted: lista.crear()
                }
                BotonHerramienta {
                    id: botonCrear
                    objectName: "botonCrearDashboard"
                    anchors.verticalCenter: campoNombre.verticalCenter
                    tipo: "primario"
                    text: "Crear"
                    onClicked: lista.crear()
                }
            }

            Text {
                objectName: "mensajeListaDashboards"
                width: columna.width
                visible: lista.modelo !== null && lista.modelo.estado !== "ok" && lista.modelo.mensaje !== ""
                wrapMode: Text.WordWrap
                text: lista.modelo ? lista.modelo.mensaje : ""
                textFormat: Text.PlainText
                color: Tema.ambar
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }
            Text {
                objectName: "listaVaciaDashboards"
                width: columna.width
                topPadding: Tema.rejilla * 6
                visible: lista.entradas.length === 0 && lista.modelo !== null && lista.modelo.estado === "ok"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Todavía no hay dashboards. Crea uno, o inicia la Línea de práctica en el Laboratorio."
                color: Tema.textoTenue
                font.family: Tema.letra
                font.pixelSize: Tema.tamTexto
            }

            Repeater {
                model: lista.entradas
                Rectangle {
                    id: fila
                    required property var modelData
                    objectName: "dashboardEditable_" + fila.modelData.id
                    width: columna.width
                    height: 68
                    radius: Tema.radio
                    color: toqueFila.pressed ? Tema.panel2 : Tema.panel
                    border.width: Tema.borde
                    border.color: Tema.bordeSuave

                    Text {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.margins: Tema.rejilla * 5
                        anchors.verticalCenter: parent.verticalCenter
                        text: String(fila.modelData.nombre ?? "")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Tema.textoFuerte
                        font.family: Tema.letra
                        font.pixelSize: Tema.tamTexto
                        font.bold: true
                    }
                    TapHandler {
                        id: toqueFila
                        onTapped: {
                            if (lista.modelo)
                                lista.modelo.abrir(fila.modelData.id);
                        }
                    }
                }
            }
        }
    }
}
