pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import UlmaveraSuite
import Ulmavera.Comun

// The clock of the tool bar: shows the time in use and lets the person choose
// where the plant time comes from. Amber while the base's time was asked for
// and is not there.
BotonSimbolo {
    id: raiz

    simbolo: "reloj"
    nombre: "Configurar hora"
    tinta: Sesion.reloj.sinBase ? Tema.ambar : Tema.texto
    // Made the first time it opens, not with the window, then kept.
    property Menu menu: null

    abierto: raiz.menu !== null && raiz.menu.opened
    onActivado: {
        if (!raiz.menu)
            raiz.menu = fabricaMenu.createObject(raiz) as Menu;
        raiz.menu.open();
    }

    Component {
        id: fabricaMenu

        Menu {
            id: menu
            objectName: "menuHora"
            x: 0
            y: raiz.height + 4
            palette: Tema.paleta
            // As wide as its longest line: the style's menu would elide them.
            width: Math.max(enUso.implicitWidth, sinBase.implicitWidth, pc.implicitWidth, base.implicitWidth)
                   + leftPadding + rightPadding

            MenuItem {
                id: enUso
                objectName: "horaEnUso"
                enabled: false
                text: "Hora en uso: " + Sesion.reloj.horaTexto
            }
            MenuItem {
                id: sinBase
                objectName: "horaSinBase"
                enabled: false
                visible: Sesion.reloj.sinBase
                height: visible ? implicitHeight : 0
                text: "Sin conexión con la base: se usa la de esta computadora"
            }
            MenuSeparator {}
            MenuItem {
                id: pc
                objectName: "horaPc"
                text: (Sesion.reloj.origen === "pc" ? "● " : "    ") + "Hora de esta computadora"
                onTriggered: Sesion.configurarHora("pc")
            }
            MenuItem {
                id: base
                objectName: "horaBase"
                text: (Sesion.reloj.origen === "base" ? "● " : "    ") + "Hora de la base de datos"
                onTriggered: Sesion.configurarHora("base")
            }
        }
    }
}
