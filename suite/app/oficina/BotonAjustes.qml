import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The gear of the tool bar: opens the settings. Amber while the company
// rejected the stored account.
BotonSimbolo {
    id: raiz

    // Run by the dialog before it connects or disconnects the company; the
    // frame puts its unsaved-changes question here.
    property var antesDeCambiarBase: function (accion) {
        accion();
    }
    // Made the first time it opens, then kept with the button. Its file is
    // read only then too, not with the window.
    property var dialogo: null

    function abrirDialogo(): void {
        if (!raiz.dialogo) {
            const fabrica = Qt.createComponent("DialogoAjustes.qml");
            if (fabrica.status !== Component.Ready) {
                console.warn(fabrica.errorString());
                return;
            }
            raiz.dialogo = fabrica.createObject(raiz);
            raiz.dialogo.antesDeCambiarBase = raiz.antesDeCambiarBase;
        }
        raiz.dialogo.open();
    }

    simbolo: "engrane"
    nombre: "Ajustes"
    retardo: Tema.retardoNombreMs
    tinta: Sesion.estadoEmpresa.indexOf("rechaz") >= 0 ? Tema.ambar : Tema.texto
    abierto: raiz.dialogo !== null && raiz.dialogo.visible
    onActivado: raiz.abrirDialogo()
    onAntesDeCambiarBaseChanged: {
        if (raiz.dialogo)
            raiz.dialogo.antesDeCambiarBase = raiz.antesDeCambiarBase;
    }
}
