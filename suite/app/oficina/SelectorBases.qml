pragma ComponentBehavior: Bound
import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The choice of base in a section's tool bar: one button per base, the
// chosen one marked, a base that cannot be used disabled with its reason on
// hover. `prefijo` names the pieces after the section
// (`selectorBase<prefijo>`, `opcionBase<prefijo>_<id>`, ...).
Row {
    id: selector
    objectName: "selectorBase" + selector.prefijo

    property string prefijo: ""
    property var bases: []
    property string base: ""
    // True while the section must not switch base (a transfer under way).
    property bool bloqueado: false

    signal elegirBase(string id)

    // Anything but a list counts as none.
    readonly property var lista: selector.bases !== null && typeof selector.bases === "object"
                                 && typeof selector.bases.length === "number" ? selector.bases : []
    readonly property bool varias: selector.lista.length > 1

    function texto(x: var): string {
        return x === undefined || x === null ? "" : String(x);
    }

    spacing: Tema.rejilla

    // Counted, not the list itself: the session hands an equal new list at
    // every change, and the buttons (and the focus on them) must stay put.
    Repeater {
        model: selector.varias ? selector.lista.length : 0

        Item {
            id: opcion

            required property int index
            readonly property var datos: {
                const e = selector.lista[opcion.index];
                return e !== null && typeof e === "object" ? e : ({});
            }
            readonly property string idBase: selector.texto(opcion.datos.id)
            readonly property string motivo: selector.texto(opcion.datos.motivo)
            readonly property alias encima: encima
            property alias aviso: motivoBase

            objectName: "opcionBase" + selector.prefijo + "_" + opcion.idBase
            implicitWidth: boton.implicitWidth
            implicitHeight: boton.implicitHeight
            width: implicitWidth
            height: implicitHeight

            BotonHerramienta {
                id: boton
                objectName: "selectorBase" + selector.prefijo + "_" + opcion.idBase
                anchors.fill: parent
                text: selector.texto(opcion.datos.nombre)
                enabled: opcion.datos.disponible === true && !selector.bloqueado
                estado: selector.base === opcion.idBase ? "elegido" : "normal"
                Accessible.description: opcion.motivo
                onClicked: {
                    if (selector.base !== opcion.idBase)
                        selector.elegirBase(opcion.idBase);
                }
            }
            // On the box: a disabled button takes no hover, and the disabled
            // base is the one that must say why.
            HoverHandler {
                id: encima
            }
            // The reason comes from the base: shown as it stands, never as markup.
            AyudaHerramienta {
                id: motivoBase
                objectName: "motivoBase" + selector.prefijo + "_" + opcion.idBase
                encima: opcion.encima.hovered
                text: opcion.motivo
            }
        }
    }
}
