import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

// The layout check on small screens made to break each of its rules once,
// and on one that breaks none; each contrast limit with a sample either side.
Item {
    id: raiz
    width: 1280
    height: 300

    Component {
        id: sana
        Rectangle {
            width: 300; height: 120; color: Tema.fondo
            Text { x: 10; y: 10; text: "Guardar"; color: Tema.texto; font.pixelSize: 16 }
            Text { x: 10; y: 50; width: 60; text: "Un nombre muy largo"; elide: Text.ElideRight; color: Tema.texto }
            Text { x: 10; y: 80; width: 80; text: "Dos palabras que bajan"; wrapMode: Text.Wrap; color: Tema.texto }
        }
    }
    Component {
        id: recortada
        Rectangle {
            width: 300; height: 120; color: "white"
            Item {
                width: 50; height: 40; clip: true
                Text { objectName: "largo"; text: "Aplicar a producción"; color: "black" }
            }
        }
    }
    Component {
        id: desbordada
        Rectangle {
            width: 300; height: 120; color: "white"
            Text { objectName: "ancho"; y: 60; width: 40; text: "Cambiar conexión"; color: "black" }
        }
    }
    Component {
        id: encimadas
        Rectangle {
            width: 300; height: 120; color: "white"
            Text { objectName: "uno"; x: 10; y: 10; text: "Publicar"; color: "black"; font.pixelSize: 18 }
            Text { objectName: "dos"; x: 30; y: 14; text: "Guardar"; color: "black"; font.pixelSize: 18 }
        }
    }
    Component {
        id: tenue
        Rectangle {
            width: 300; height: 120; color: "#ffffff"
            Text { objectName: "gris"; x: 10; y: 10; text: "Casi no se ve"; color: "#b0b0b0"; font.pixelSize: 14 }
            Text { objectName: "apagado"; x: 10; y: 50; text: "Apagado"; color: "#c0c0c0"; font.pixelSize: 14 }
            Text { objectName: "grande"; x: 10; y: 80; text: "Grande"; color: "#8a8a8a"; font.pixelSize: 24 }
        }
    }
    // A list scrolled halfway through a row cuts it, as lists do.
    Component {
        id: lista
        Rectangle {
            width: 300; height: 120; color: "white"
            ListView {
                width: 200; height: 45; model: 5; contentY: 10
                delegate: Text { required property int index; height: 20; text: "Renglón " + index; color: "black" }
            }
        }
    }

    // A label in the colour it is drawn on, and one barely off it.
    Component {
        id: invisible
        Rectangle {
            width: 300; height: 120; color: Tema.fondo
            Text { objectName: "oculto"; x: 10; y: 10; text: "Nadie me lee"; color: Tema.fondo; font.pixelSize: 16 }
        }
    }
    Component {
        id: casiIgual
        Rectangle {
            width: 300; height: 120; color: Tema.fondo
            Text {
                objectName: "casi"; x: 10; y: 10; text: "Casi igual"; font.pixelSize: 16
                color: Qt.rgba(Math.min(1, Tema.fondo.r + 0.03), Math.min(1, Tema.fondo.g + 0.03),
                               Math.abs(Tema.fondo.b - 0.03))
            }
        }
    }
    // One text on white: its colour, size and weight set by the row.
    Component {
        id: muestra
        Rectangle {
            property alias tinta: letrero.color
            property alias tam: letrero.font.pixelSize
            property alias negrita: letrero.font.bold
            width: 300; height: 120; color: "#ffffff"
            Text { id: letrero; objectName: "muestra"; x: 10; y: 10; text: "Muestra" }
        }
    }
    Component {
        id: sobreBoton
        Rectangle {
            width: 300; height: 120; color: Tema.fondo
            Button { objectName: "boton"; x: 10; y: 10; width: 120; height: 40 }
            Text { objectName: "encimaBoton"; x: 40; y: 20; text: "Aplicada"; color: Tema.textoFuerte }
        }
    }
    // A tool bar whose last tool is its main action: narrow, the lane scrolls
    // and its arrow lies over that tool.
    Component {
        id: barra
        BarraHerramientas {
            width: 300
            herramientas: Component {
                Row {
                    spacing: Tema.rejilla
                    Repeater {
                        model: 5
                        Button { required property int index; text: "Herramienta " + index }
                    }
                    Button {
                        property bool accionPrincipal: true
                        objectName: "guardarBarra"; text: "Guardar"
                    }
                }
            }
        }
    }
    Component {
        id: principalTapada
        Rectangle {
            width: 300; height: 120; color: Tema.fondo
            Button { property bool accionPrincipal: true; objectName: "tapada"; x: 10; y: 10; height: 60; text: "Publicar" }
            Button { objectName: "encima"; x: 20; y: 64; width: 40; height: 20 }
        }
    }
    Component {
        id: esencialAbreviado
        Rectangle {
            width: 300; height: 120; color: "white"
            Text {
                property bool textoEsencial: true
                objectName: "meta"; x: 10; y: 10; width: 60; text: "369 de 1300 piezas"
                elide: Text.ElideRight; color: "black"
            }
        }
    }
    Component {
        id: principalAbreviada
        Rectangle {
            width: 300; height: 120; color: "white"
            Button { property bool accionPrincipal: true; objectName: "estrecho"; x: 10; y: 10; width: 60; text: "Guardar" }
        }
    }
    // A view laid over a canvas: the canvas's texts under it, unreadable
    // there, are not on screen. `tinte` is the view's fill.
    Component {
        id: cubierta
        Rectangle {
            property color tinte: "white"
            property bool esencial: false
            width: 300; height: 120; color: "white"
            Text {
                property bool textoEsencial: parent.esencial
                objectName: "debajo"; x: 10; y: 10; text: "Bajo la vista"; color: "white"
            }
            Rectangle { objectName: "vista"; x: 0; y: 0; width: 200; height: 60; color: parent.tinte }
        }
    }
    Component {
        id: principalCubierta
        Rectangle {
            width: 300; height: 120; color: "white"
            Button { property bool accionPrincipal: true; objectName: "cerrar"; x: 100; y: 10; text: "Cerrar" }
            Rectangle { objectName: "boton"; x: 150; y: 0; width: 100; height: 50; color: "silver" }
        }
    }

    TestCase {
        name: "RevisionPantalla"
        when: windowShown

        function revisar(componente, propiedades, marcas) {
            const pantalla = createTemporaryObject(componente, raiz, propiedades ?? {});
            waitForRendering(pantalla);
            return revision.revisar(pantalla, Object.assign({ apagados: ["#c0c0c0"] }, marcas ?? {}));
        }

        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_temas_data() {
            return Tema.nombres.map(n => ({ tag: n, tema: n }));
        }
        function test_temas(fila) {
            Tema.nombre = fila.tema;
            compare(revisar(sana), []);
        }

        function test_reglas_data() {
            return [
                { tag: "recortada", componente: recortada, texto: "«Aplicar a producción» (largo) queda cortado" },
                { tag: "desbordada", componente: desbordada, texto: "«Cambiar conexión» (ancho) no cabe en su caja" },
                { tag: "encimadas", componente: encimadas, texto: "«Publicar» (uno) se encima con «Guardar» (dos)" },
                { tag: "tenue", componente: tenue, texto: "«Casi no se ve» (gris) se lee mal" },
                { tag: "sobre un control", componente: sobreBoton,
                  texto: "«Aplicada» (encimaBoton) se encima con el control «» (boton)" },
                { tag: "esencial abreviado", componente: esencialAbreviado,
                  texto: "«369 de 1300 piezas» (meta) se abrevia" },
                { tag: "principal abreviada", componente: principalAbreviada, texto: "«Guardar» se abrevia" },
                { tag: "principal tras la flecha", componente: barra,
                  texto: "La acción principal «Guardar» (guardarBarra)" },
                { tag: "principal tapada", componente: principalTapada,
                  texto: "La acción principal «Publicar» (tapada) queda debajo de «» (encima)" },
                { tag: "principal que falta", componente: sana, marcas: { principales: ["publicar"] },
                  texto: "No se ve la acción principal «publicar»" },
                { tag: "esencial que falta", componente: sana, marcas: { esenciales: ["meta*"] },
                  texto: "No se ve el texto «meta*»" },
                { tag: "esencial tapado", componente: cubierta, propiedades: { esencial: true },
                  texto: "«Bajo la vista» (debajo) queda tapado por «» (vista)" },
                { tag: "bajo una tapa translúcida", componente: cubierta, propiedades: { tinte: "#80ffffff" },
                  texto: "«Bajo la vista» (debajo) no se ve" },
                { tag: "principal bajo una tapa", componente: principalCubierta,
                  texto: "La acción principal «Cerrar» (cerrar) queda debajo de «» (boton)" }
            ];
        }
        function test_reglas(fila) {
            const problemas = revisar(fila.componente, fila.propiedades, fila.marcas);
            compare(problemas.length, 1, problemas.join("\n"));
            verify(problemas[0].startsWith(fila.texto), problemas[0]);
        }

        // A text wholly under an opaque view drawn after it is not judged.
        function test_tapado() {
            compare(revisar(cubierta), []);
        }

        function test_listaDesplazada() {
            compare(revisar(lista), []);
        }

        // With room for every tool the lane does not scroll and the main
        // action shows whole.
        function test_barraAncha() {
            compare(revisar(barra, { width: 1200 }, { principales: ["guardarBarra"] }), []);
        }

        // A text on its own colour, or on one too close to tell apart, is a
        // failure in every theme, never a text the check passes over.
        function test_sinFondo_data() {
            const filas = [];
            for (const n of Tema.nombres) {
                filas.push({ tag: "propio color " + n, tema: n, componente: invisible, texto: "«Nadie me lee» (oculto)" });
                filas.push({ tag: "casi igual " + n, tema: n, componente: casiIgual, texto: "«Casi igual» (casi)" });
            }
            return filas;
        }
        function test_sinFondo(fila) {
            Tema.nombre = fila.tema;
            const problemas = revisar(fila.componente);
            compare(problemas.length, 1, problemas.join("\n"));
            verify(problemas[0].startsWith(fila.texto), problemas[0]);
        }

        // Each limit with a sample just below and just above it: 4.5:1 for
        // ordinary text, 3:1 from 24 px, or from 18.66 px in bold.
        function test_limites_data() {
            return [
                { tag: "normal 4,48", tinta: "#777777", tam: 16, negrita: false, pasa: false },
                { tag: "normal 4,54", tinta: "#767676", tam: 16, negrita: false, pasa: true },
                { tag: "24 px 2,996", tinta: "#959595", tam: 24, negrita: false, pasa: false },
                { tag: "24 px 3,03", tinta: "#949494", tam: 24, negrita: false, pasa: true },
                { tag: "23 px 3,03", tinta: "#949494", tam: 23, negrita: false, pasa: false },
                { tag: "23 px 4,54", tinta: "#767676", tam: 23, negrita: false, pasa: true },
                { tag: "negrita 19 px 2,996", tinta: "#959595", tam: 19, negrita: true, pasa: false },
                { tag: "negrita 19 px 3,03", tinta: "#949494", tam: 19, negrita: true, pasa: true },
                { tag: "negrita 18 px 3,03", tinta: "#949494", tam: 18, negrita: true, pasa: false }
            ];
        }
        function test_limites(fila) {
            const problemas = revisar(muestra, { tinta: fila.tinta, tam: fila.tam, negrita: fila.negrita });
            compare(problemas.length, fila.pasa ? 0 : 1, problemas.join("\n"));
            if (!fila.pasa)
                verify(problemas[0].startsWith("«Muestra» (muestra) se lee mal"), problemas[0]);
        }
    }
}
