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
    // Made the first time it opens, then kept with the button.
    property DialogoAjustes dialogo: null

    function abrirDialogo(): void {
        if (!raiz.dialogo) {
            raiz.dialogo = fabricaDialogo.createObject(raiz) as DialogoAjustes;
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

    Component {
        id: fabricaDialogo
        DialogoAjustes {}
    }
}
