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
