import QtQuick

// The nodes and cables of one catalogue on the diagram's canvas, made a part
// per turn and taken apart the same way: a plant's tables are thousands of
// items, and making or destroying them in one turn held the window for
// seconds. The diagram gives the two kinds of item it makes; the cables stand
// under the nodes, and the nodes are made first.
Item {
    id: capa

    // Given by assignment once the layer is made (see the diagram).
    property var tablas: []
    property var llaves: []
    required property Component fabricaNodo
    required property Component fabricaCable

    // Tables by key, as this catalogue had them: every cable looks its two
    // ends up here.
    readonly property var indice: {
        const mapa = {};
        for (const t of Array.from(capa.tablas))
            mapa[t.clave] = t;
        return mapa;
    }
    readonly property int total: capa.tablas.length + capa.llaves.length
    property int hechos: 0
    readonly property bool completa: capa.hechos >= capa.total
    // What was made, in order; taken apart from the end.
    property var objetos: []
    // The nodes by table key, for the cables' ends: every node is made
    // before the first cable.
    property var nodosPorClave: ({})

    // Makes at least `minimo` items, and more until the clock reads `hastaMs`;
    // true once every item is made.
    function hacer(minimo: int, hastaMs: real): bool {
        let ahora = 0;
        while (capa.hechos < capa.total && (ahora < minimo || Date.now() < hastaMs)) {
            const i = capa.hechos;
            const hecho = i < capa.tablas.length
                ? capa.fabricaNodo.createObject(nodos, { modelData: capa.tablas[i] })
                : capa.fabricaCable.createObject(cables, { modelData: capa.llaves[i - capa.tablas.length] });
            // The index and the nodes by assignment: given to createObject
            // they would be copied whole for every cable.
            if (i >= capa.tablas.length) {
                hecho.indice = capa.indice;
                hecho.nodos = capa.nodosPorClave;
            } else {
                capa.nodosPorClave[capa.tablas[i].clave] = hecho;
            }
            capa.objetos.push(hecho);
            capa.hechos = i + 1;
            ++ahora;
        }
        return capa.completa;
    }

    // Destroys up to `cuantos` of the items, the last made first; true once
    // none is left.
    function deshacer(cuantos: int): bool {
        for (let n = 0; n < cuantos && capa.objetos.length > 0; ++n)
            capa.objetos.pop().destroy();
        return capa.objetos.length === 0;
    }

    Item {
        id: cables
    }
    Item {
        id: nodos
    }
}
