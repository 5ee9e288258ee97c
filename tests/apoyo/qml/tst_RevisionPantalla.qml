import QtQuick
import QtTest
import Ulmavera.Comun

// The layout check on small screens made to break each of its rules once,
// and on one that breaks none.
Item {
    id: raiz
    width: 400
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

    TestCase {
        name: "RevisionPantalla"
        when: windowShown

        function revisar(componente) {
            const pantalla = createTemporaryObject(componente, raiz);
            waitForRendering(pantalla);
            return revision.revisar(pantalla, { apagados: ["#c0c0c0"] });
        }

        function test_temas_data() {
            return Tema.nombres.map(n => ({ tag: n, tema: n }));
        }
        function test_temas(fila) {
            Tema.nombre = fila.tema;
            compare(revisar(sana), []);
            Tema.nombre = "negro";
        }

        function test_reglas_data() {
            return [
                { tag: "recortada", componente: recortada, texto: "«Aplicar a producción» (largo) queda cortado" },
                { tag: "desbordada", componente: desbordada, texto: "«Cambiar conexión» (ancho) no cabe en su caja" },
                { tag: "encimadas", componente: encimadas, texto: "«Publicar» (uno) se encima con «Guardar» (dos)" },
                { tag: "tenue", componente: tenue, texto: "«Casi no se ve» (gris) se lee mal" }
            ];
        }
        function test_reglas(fila) {
            const problemas = revisar(fila.componente);
            compare(problemas.length, 1, problemas.join("\n"));
            verify(problemas[0].startsWith(fila.texto), problemas[0]);
        }

        function test_listaDesplazada() {
            compare(revisar(lista), []);
        }
    }
}
