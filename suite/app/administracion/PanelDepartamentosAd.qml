pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The departments in the options panel: which one the Departamentos tab
// shows, a new one, and the icons and table creation of the chosen one.
// Icon and table-creation changes stay pending in the permissions model
// until "Guardar".
Flickable {
    id: raiz
    objectName: "panelDepartamentos"

    // The options panel: its state, models and department list.
    required property var opciones

    readonly property var estado: raiz.opciones.estado
    readonly property var permisos: raiz.opciones.permisos
    readonly property string elegido: raiz.estado ? raiz.estado.departamento : ""
    readonly property alias dialogo: nuevo

    function iconosElegido(): var {
        return raiz.permisos ? Array.from(raiz.permisos.iconosDe(raiz.elegido)) : [];
    }

    contentWidth: width
    contentHeight: columna.height
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: columna
        width: raiz.width
        spacing: Tema.espacio2

        Text {
            text: "Departamentos"
            textFormat: Text.PlainText
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamTitulo3
            font.bold: true
        }
        Repeater {
            model: raiz.opciones.nombresDepto
            delegate: BotonHerramienta {
                required property string modelData
                objectName: "depto_" + modelData
                width: columna.width
                text: modelData
                tipo: modelData === raiz.elegido ? "primario" : "normal"
                onClicked: raiz.estado.departamento = modelData
            }
        }
        BotonHerramienta {
            objectName: "nuevoDepartamento"
            width: Math.min(implicitWidth, parent.width)
            text: "+ Departamento"
            onClicked: nuevo.abrir()
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Tema.gris
        }
        Text {
            objectName: "chico_iconosDe"
            width: parent.width
            text: "Íconos de " + raiz.elegido
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Tema.textoTenue
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Repeater {
            model: raiz.permisos ? raiz.opciones.iconosDepto : []
            delegate: CheckBox {
                id: icono
                required property var modelData
                objectName: "iconoDepto_" + modelData.id
                width: columna.width
                spacing: 6
                text: modelData.nombre
                checked: raiz.opciones.version >= 0 && raiz.iconosElegido().indexOf(modelData.id) >= 0
                onClicked: {
                    const lista = raiz.iconosElegido();
                    const donde = lista.indexOf(icono.modelData.id);
                    if (donde >= 0)
                        lista.splice(donde, 1);
                    else
                        lista.push(icono.modelData.id);
                    raiz.permisos.fijarIconos(raiz.elegido, lista);
                    icono.checked = Qt.binding(() => raiz.opciones.version >= 0
                                               && raiz.iconosElegido().indexOf(icono.modelData.id) >= 0);
                }
            }
        }
        CheckBox {
            id: creaTablas
            objectName: "creaTablas"
            width: parent.width
            visible: !!raiz.permisos
            spacing: 6
            text: "Puede crear sus propias tablas"
            // Wrapped rather than cut: the whole sentence is the setting.
            contentItem: Text {
                leftPadding: creaTablas.indicator.width + creaTablas.spacing
                text: creaTablas.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                verticalAlignment: Text.AlignVCenter
                color: creaTablas.enabled ? Tema.texto : Tema.textoApagado
                font: creaTablas.font
            }
            checked: raiz.opciones.version >= 0 && !!raiz.permisos && raiz.permisos.creaTablas(raiz.elegido)
            onClicked: {
                raiz.permisos.fijarCreaTablas(raiz.elegido, creaTablas.checked);
                creaTablas.checked = Qt.binding(() => raiz.opciones.version >= 0 && !!raiz.permisos
                                                && raiz.permisos.creaTablas(raiz.elegido));
            }
        }
    }

    DialogoDepartamentoAd {
        id: nuevo
        permisos: raiz.permisos
    }
}
