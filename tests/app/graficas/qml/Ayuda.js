.pragma library

// Every text item under `item`, the item itself included, hidden measures too.
function textos(item) {
    var lista = [];
    if (!item)
        return lista;
    if (item.textFormat !== undefined)
        lista.push(item);
    for (var i = 0; i < item.children.length; ++i)
        lista = lista.concat(textos(item.children[i]));
    return lista;
}

// The first item under `item` (itself included) whose objectName is `nombre`,
// visible or not.
function buscar(item, nombre) {
    if (!item)
        return null;
    if (item.objectName === nombre)
        return item;
    for (var i = 0; i < item.children.length; ++i) {
        var hallado = buscar(item.children[i], nombre);
        if (hallado)
            return hallado;
    }
    return null;
}
