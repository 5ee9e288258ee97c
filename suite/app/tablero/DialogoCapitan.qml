pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The captain's change from the board: who is the captain, the station, the
// operator, why, and the captain's own password for this one change. Nothing
// stays signed in: every opening reads the lists again and forgets what was
// typed.
Dialog {
    id: raiz
    objectName: "dialogoCapitan"

    property string modo: "reasignar"
    property string estacion: ""
    property int linea: 0
    // Request ids are 64-bit in the base: a JavaScript number keeps them whole
    // up to 2^53, where an int would cut them at 2^31.
    property double solicitudId: 0
    property string descripcion: ""
    property ServicioCapitan servicio: Sesion.capitan

    property var capitanes: []
    property var operadores: []
    property var estacionesLinea: []
    property string aviso: ""

    readonly property int anchoCampo: 340

    function abrirReasignar(estacionId: string, texto: string): void {
        raiz.modo = "reasignar";
        raiz.estacion = estacionId;
        raiz.descripcion = texto;
        raiz.preparar();
    }

    function abrirSolicitud(id: double, numLinea: int, texto: string): void {
        raiz.modo = "solicitud";
        raiz.solicitudId = id;
        raiz.linea = numLinea;
        raiz.estacion = "";
        raiz.descripcion = texto;
        raiz.preparar();
    }

    function preparar(): void {
        if (!raiz.servicio)
            return;
        raiz.capitanes = raiz.servicio.capitanes();
        raiz.operadores = raiz.servicio.operadores(raiz.estacion);
        raiz.estacionesLinea = raiz.modo === "solicitud" ? raiz.servicio.estaciones(raiz.linea) : [];
        motivo.text = "";
        contrasena.text = "";
        raiz.aviso = "";
        raiz.open();
    }

    function guardar(): void {
        if (!raiz.servicio)
            return;
        if (listaCapitanes.currentIndex < 0 || listaOperadores.currentIndex < 0) {
            raiz.aviso = "Elige al capitán y al operador";
            return;
        }
        let hecho = false;
        if (raiz.modo === "reasignar") {
            hecho = raiz.servicio.reasignar(listaCapitanes.currentValue, contrasena.text, raiz.estacion,
                                            listaOperadores.currentValue, motivo.text);
        } else {
            if (listaEstaciones.currentIndex < 0) {
                raiz.aviso = "Elige la estación";
                return;
            }
            hecho = raiz.servicio.asignarSolicitud(listaCapitanes.currentValue, contrasena.text, raiz.solicitudId,
                                                   listaEstaciones.currentValue, listaOperadores.currentValue);
        }
        contrasena.text = "";
        if (hecho) {
            raiz.aviso = "";
            raiz.close();
        } else {
            raiz.aviso = raiz.servicio.mensaje;
        }
    }

    title: raiz.modo === "solicitud" ? "Asignar solicitud" : "Cambiar operador"
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    palette: Tema.paleta
    padding: Tema.rejilla * 5
    onClosed: contrasena.text = ""

    background: Rectangle {
        color: Tema.panel
        radius: Tema.radioGrande
        border.color: Tema.cian
        border.width: Tema.borde
    }

    header: Label {
        text: raiz.title
        textFormat: Text.PlainText
        color: Tema.textoFuerte
        font.family: Tema.letra
        font.pixelSize: Tema.tamTitulo2
        font.bold: true
        topPadding: Tema.rejilla * 5
        leftPadding: Tema.rejilla * 5
        rightPadding: Tema.rejilla * 5
    }

    // The body is declared apart and handed over by reference: the content
    // item is deferred, and an object given to it inline must hold no ids.
    contentItem: cuerpo
    readonly property Column cuerpoDialogo: Column {
        id: cuerpo
        spacing: Tema.espacio2

        Text {
            objectName: "descripcionCapitan"
            width: raiz.anchoCampo
            text: raiz.descripcion
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.textoFuerte
            font.family: Tema.letra
            font.pixelSize: Tema.tamMinimo
            font.bold: true
        }
        EtiquetaCapitan { texto: "Capitán" }
        ComboBox {
            id: listaCapitanes
            objectName: "listaCapitanes"
            width: raiz.anchoCampo
            model: raiz.capitanes
            textRole: "nombre"
            valueRole: "id"
        }
        EtiquetaCapitan {
            visible: raiz.modo === "solicitud"
            texto: "Estación"
        }
        ComboBox {
            id: listaEstaciones
            objectName: "listaEstaciones"
            visible: raiz.modo === "solicitud"
            width: raiz.anchoCampo
            model: raiz.estacionesLinea
            textRole: "nombre"
            valueRole: "id"
        }
        EtiquetaCapitan { texto: "Operador" }
        ComboBox {
            id: listaOperadores
            objectName: "listaOperadores"
            width: raiz.anchoCampo
            model: raiz.operadores
            textRole: "nombre"
            valueRole: "id"
        }
        EtiquetaCapitan {
            visible: raiz.modo === "reasignar"
            texto: "¿Por qué? (obligatorio)"
        }
        TextField {
            id: motivo
            objectName: "motivoCapitan"
            visible: raiz.modo === "reasignar"
            width: raiz.anchoCampo
            placeholderText: "p. ej. cansancio, cambio de máquina"
        }
        EtiquetaCapitan { texto: "Contraseña del capitán" }
        TextField {
            id: contrasena
            objectName: "contrasenaCapitan"
            width: raiz.anchoCampo
            echoMode: TextInput.Password
            onAccepted: raiz.guardar()
        }
        Text {
            objectName: "avisoCapitan"
            width: raiz.anchoCampo
            visible: raiz.aviso !== ""
            text: raiz.aviso
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Tema.ambar
            font.family: Tema.letra
            font.pixelSize: Tema.tamAtajo
        }
        Row {
            anchors.right: parent.right
            spacing: Tema.espacio2

            BotonHerramienta {
                objectName: "cancelarCapitan"
                text: "Cancelar"
                onClicked: raiz.close()
            }
            BotonHerramienta {
                objectName: "guardarCapitan"
                tipo: "primario"
                text: "Guardar"
                onClicked: raiz.guardar()
            }
        }
    }
}
