.pragma library

// Gallery records shaped as the block writes them. `cuentas` gives the number
// of options of each group; option j of group g has the key "g<g>o<j>".

// A 4 × 3 picture in red, as the block sends an accepted PNG.
var png = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAADCAIAAAA7ljmRAAAAEElEQVR4nGM446IERww4OQAf4g5ZoO5ndwAAAABJRU5ErkJggg==";

function galeria(cuentas, unidad) {
    var grupos = [];
    for (var g = 0; g < cuentas.length; ++g) {
        var opciones = [];
        for (var j = 0; j < cuentas[g]; ++j)
            opciones.push({ llave: "g" + g + "o" + j, titulo: "Opción " + j + " del grupo " + g, detalle: "Detalle " + j,
                            valor: 100 + j, imagen: "", elegida: false });
        grupos.push({ nombre: "Grupo " + g, opciones: opciones });
    }
    return { tipo: "galeria", grupos: grupos, unidad: unidad === undefined ? "$" : unidad, sinElegir: [] };
}

// A budget as a viewer would see it: pictures, a chosen option, a group
// still waiting and a refused picture.
var presupuesto = {
    tipo: "galeria",
    grupos: [
        { nombre: "Pintura", opciones: [
            { llave: "p1", titulo: "Epóxica gris industrial", detalle: "Dos capas, secado de 24 h", valor: 1234.5, imagen: png, elegida: true },
            { llave: "p2", titulo: "Esmalte", detalle: "Una capa", valor: 890, imagen: "", elegida: false }
        ] },
        { nombre: "Transportador", opciones: [
            { llave: "t1", titulo: "Banda de rodillos motorizados con control por zonas", detalle: "12 m", valor: 250000, imagen: "", elegida: false },
            { llave: "t2", titulo: "Cadena", detalle: "", valor: null, imagen: "", elegida: false },
            { llave: "t3", titulo: "Manual", detalle: "Sin motor", valor: 0.5, imagen: "", elegida: false }
        ] },
        { nombre: "Herramental", opciones: [
            { llave: "h1", titulo: "Troquel", detalle: "Acero D2", valor: 45000, imagen: png, elegida: true }
        ] },
        { nombre: "Iluminación de la nave con un nombre de grupo largo", opciones: [] }
    ],
    unidad: "$",
    sinElegir: ["Transportador", "Iluminación de la nave con un nombre de grupo largo"],
    aviso: "1 foto no se pudo mostrar."
};
