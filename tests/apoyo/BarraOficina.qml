import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// The office frame's top band as the frame lays it out across the window: the
// product mark, a section's own bar beside the Dashboards | Asignaciones
// switch, and the settings and clock buttons at the right. The tests of a
// section's bar draw it here at the window's own widths. Its components stay
// unbound, as the frame's loaders, in another file, require.
BarraHerramientas {
    id: raiz

    // The section's own bar, as the frame's loader makes it.
    property Component seccion: null
    property string actual: "dashboards"

    readonly property PiezasOficina piezas: PiezasOficina {
        marco: null
    }

    // Whether `item` of the section's bar lies whole in the part of the
    // tools lane that shows while the lane is not scrolled: the reason
    // when it does not, else an empty text.
    function aLaVista(item: Item, nombre: string): string {
        if (!item || !item.visible)
            return nombre + " no está";
        const carril = raiz.buscar(raiz, "carrilHerramientas");
        if (carril.contentX > 0.5)
            return "la barra se desplazó";
        const despues = raiz.buscar(raiz, "herramientasDespues");
        const derecha = carril.width - (despues.visible ? despues.width : 0);
        const p = item.mapToItem(carril, 0, 0);
        return p.x >= -0.5 && p.x + item.width <= derecha + 0.5 ? ""
             : nombre + " queda en " + Math.round(p.x) + "…" + Math.round(p.x + item.width) + " de "
               + Math.round(derecha);
    }
    function buscar(item: Item, nombre: string): Item {
        if (!item)
            return null;
        if (item.objectName === nombre)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const r = raiz.buscar(item.children[i], nombre);
            if (r)
                return r;
        }
        return null;
    }

    nombreProducto: "Ulmavera: Suite"
    version: Sesion.version
    derecha: raiz.piezas.derecha
    herramientas: Component {
        BarraSeccion {
            prefijo: "conmutadorProgramacion"
            actual: raiz.actual
            opciones: [{ id: "dashboards", texto: "Dashboards" }, { id: "asignaciones", texto: "Asignaciones" }]
            seccion: raiz.seccion
        }
    }
}
