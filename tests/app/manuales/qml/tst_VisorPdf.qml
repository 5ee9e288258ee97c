import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: raiz
    width: 1000
    height: 600

    Component {
        id: fabrica
        VisorPdf {
            width: 800
            height: 500
        }
    }

    Component {
        id: fabricaEspia
        SignalSpy {
            signalName: "abrirConSistema"
        }
    }

    TestCase {
        id: caso
        name: "VisorPdf"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            entorno.olvidar();
        }

        function test_sinFuente() {
            const v = createTemporaryObject(fabrica, raiz);
            const espia = createTemporaryObject(fabricaEspia, caso, { target: v });
            const texto = findChild(v, "sinVisorPdf");
            const boton = findChild(v, "abrirConSistemaVisor");
            compare(texto.text, "Esta instalación no trae el visor de PDF.");
            compare(texto.textFormat, Text.PlainText);
            verify(texto.visible);
            verify(!boton.enabled);
            mouseClick(boton);
            compare(espia.count, 0);
            compare(entorno.abiertas.length, 0);
        }

        // Each click asks for the file to go to the system's program; the
        // viewer hands nothing over itself, so an unchecked copy never goes.
        function test_clicPideAbrirConSistema() {
            const fuente = "file:///tmp/cache/manuales/" + "ab".repeat(32) + ".pdf";
            const v = createTemporaryObject(fabrica, raiz, { fuente: fuente });
            const espia = createTemporaryObject(fabricaEspia, caso, { target: v });
            const boton = findChild(v, "abrirConSistemaVisor");
            verify(boton.enabled);
            compare(boton.tipo, "primario");
            compare(boton.text, "Abrir con el programa del sistema");
            mouseClick(boton);
            compare(espia.count, 1);
            mouseClick(boton);
            compare(espia.count, 2);
            compare(entorno.abiertas.length, 0);
        }

        function test_miembrosFijos() {
            const v = createTemporaryObject(fabrica, raiz, { fuente: "file:///tmp/a.pdf" });
            v.acercar();
            v.alejar();
            v.ajustarAncho();
            v.buscarSiguiente();
            v.buscarAnterior();
            v.textoBuscado = "torno";
            compare(v.dibujaPaginas, false);
            compare(v.paginas, 0);
            compare(v.paginaActual, 0);
            compare(v.zoom, 1);
            compare(v.resultados, 0);
            compare(v.conError, false);
            compare(v.fuente.toString(), "file:///tmp/a.pdf");
            compare(v.objectName, "visorPdf");
            compare(v.color, Tema.panel2);
        }

        function test_anchoDeColumna_data() {
            return [
                { tag: "muy ancho", pasos: 200, ancho: 140 },
                { tag: "justo 156 pasos", pasos: 156, ancho: 140 },
                { tag: "más angosto", pasos: 100, ancho: 84 },
                { tag: "angosto", pasos: 60, ancho: 44 }
            ];
        }

        function test_anchoDeColumna(fila) {
            const v = createTemporaryObject(fabrica, raiz, { width: Tema.rejilla * fila.pasos });
            const columna = findChild(v, "columnaVisor");
            compare(columna.width, Tema.rejilla * fila.ancho);
            const texto = findChild(v, "sinVisorPdf");
            compare(texto.width, columna.width);
            // Centred in the viewer.
            compare(columna.x, (v.width - columna.width) / 2);
            const ancho = createTemporaryObject(fabrica, raiz, { width: Tema.rejilla * 200 });
            const lineasAncho = findChild(ancho, "sinVisorPdf").lineCount;
            if (fila.pasos <= 60)
                verify(texto.lineCount > lineasAncho);
        }
    }
}
