import QtQuick
import UlmaveraSuite
import Ulmavera.Comun

// A plan of 200 blocks in 20 columns and 300 cables to the next columns, drawn
// by the canvas screen over a stand-in model.
Item {
    id: raiz

    // The benchmark can draw fewer, to see the cables' share of a frame.
    property int cantidadCables: 300

    width: 1280
    height: 760

    QtObject {
        id: modelo

        readonly property var parametroLinea: ({ id: "linea", nombre: "Línea", clase: "linea", dependeDe: "" })
        readonly property var parametroMeta: ({ id: "meta", nombre: "Meta", clase: "numero", dependeDe: "" })
        property var nodos: {
            const lista = [];
            for (let i = 0; i < 200; ++i) {
                const columna = Math.floor(i / 10), fila = i % 10;
                lista.push({ id: "n" + (i + 1), tipo: "suma", titulo: "Bloque " + (i + 1), categoria: "Cálculo",
                             esTv: i % 25 === 24, x: columna * 300, y: fila * 240,
                             parametros: i % 2 === 0 ? [parametroLinea, parametroMeta] : [parametroMeta],
                             params: ({ meta: i }), entradas: [{ id: "a", nombre: "A" }, { id: "b", nombre: "B" }],
                             salidas: [{ id: "s", nombre: "Total" }] });
            }
            return lista;
        }
        property var cables: {
            const lista = [];
            for (let k = 0; k < raiz.cantidadCables; ++k) {
                const desde = k % 190;
                const hacia = Math.min(199, desde + 10 + (k * 7) % 3 - 1);
                lista.push({ desde: "n" + (desde + 1), salida: "s", hacia: "n" + (hacia + 1),
                             entrada: k < 190 ? "a" : "b" });
            }
            return lista;
        }
        property var catalogo: [{ id: "suma", nombre: "Suma", categoria: "Cálculo" }]
        property var resultados: ({})
        property bool editable: true

        signal grafoChanged()

        function opciones(id: string, param: string): var {
            return [{ texto: "Línea 1", valor: 1 }, { texto: "Línea 2", valor: 2 }];
        }
        function puedeConectar(desde: string, salida: string, hacia: string, entrada: string): bool {
            return true;
        }
    }

    EstadoLienzo {
        id: estado
    }

    LienzoContenido {
        anchors.fill: parent
        estado: estado
        lienzo: modelo
    }
}
