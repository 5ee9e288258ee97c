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
    readonly property DialogoAjustes dialogo: ajustes

    simbolo: "engrane"
    nombre: "Ajustes"
    retardo: Tema.retardoNombreMs
    tinta: Sesion.estadoEmpresa.indexOf("rechaz") >= 0 ? Tema.ambar : Tema.texto
    abierto: ajustes.visible
    onActivado: ajustes.open()

    DialogoAjustes {
        id: ajustes
        antesDeCambiarBase: raiz.antesDeCambiarBase
    }
}
