import QtQuick
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 1500
    height: 900

    property int clicsContenido: 0
    property var refusados: []

    readonly property var iconos: [
        { id: "tablero", letra: "T", archivo: "01-tablero", nombre: "Dashboards" },
        { id: "estructura", letra: "E", archivo: "11-estructura-base", nombre: "Estructura de la base" },
        { id: "manuales", letra: "Mn", archivo: "12-manuales", nombre: "Manuales" }
    ]

    Component {
        id: opcionesFijas
        Item {}
    }
    Component {
        id: contenidoFijo
        MouseArea {
            onClicked: ++lienzo.clicsContenido
        }
    }

    TestCase {
        id: caso
        name: "MarcoA"
        when: windowShown

        Component {
            id: fabrica
            MarcoA {
                width: 1400
                height: 800
                iconos: lienzo.iconos
                iconosAbajo: [{ id: "tablero", letra: "Cu", nombre: "Cuenta" }]
                iconoActivo: "tablero"
                opciones: opcionesFijas
                contenido: contenidoFijo
                puedeAbrir: id => lienzo.refusados.indexOf(id) < 0
            }
        }
        SignalSpy {
            id: espia
            signalName: "pulsadoSinAbrir"
        }

        function init() {
            failOnWarning(/.?/);
            lienzo.clicsContenido = 0;
            lienzo.refusados = [];
            espia.clear();
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        // Lets the frame's layouts place their pieces.
        function asentar(m) {
            const columna = m.children[0];
            verify(waitForItemPolished(columna));
            verify(waitForItemPolished(columna.children[1]));
        }
        function crear(props) {
            const m = createTemporaryObject(fabrica, lienzo, props);
            espia.target = m;
            asentar(m);
            return m;
        }
        function arriba(m, id) {
            return findChild(findChild(m, "iconosArriba"), "icono_" + id);
        }

        function test_compacto_data() {
            return [
                { tag: "1280 × 720", ancho: 1280, alto: 720, compacto: false },
                { tag: "1279 × 720", ancho: 1279, alto: 720, compacto: true },
                { tag: "1280 × 719", ancho: 1280, alto: 719, compacto: true },
                { tag: "1279 × 719", ancho: 1279, alto: 719, compacto: true },
                { tag: "1920 × 1080", ancho: 1920, alto: 1080, compacto: false }
            ];
        }
        function test_compacto(fila) {
            const m = crear({ width: fila.ancho, height: fila.alto });
            compare(m.compacto, fila.compacto);
            asentar(m);
            const barra = findChild(m, "barraIconos");
            compare(barra.width, fila.compacto ? 64 : 92);
            compare(arriba(m, "tablero").width, fila.compacto ? 48 : 64);
            // The options panel and the tool bar keep their sizes.
            compare(findChild(m, "panelOpciones").width, 320);
            compare(findChild(m, "barraHerramientas").height, 68);
            compare(findChild(m, "barraHerramientas").width, fila.ancho);
        }

        function test_disposicion() {
            const m = crear({});
            const barra = findChild(m, "barraIconos");
            const panel = findChild(m, "panelOpciones");
            const contenido = findChild(m, "contenidoMarco");
            const tira = findChild(m, "tiraAlertas");
            compare(barra.mapToItem(m, 0, 0).y, 70);
            compare(barra.height, 800 - 70);
            compare(panel.mapToItem(m, 0, 0).x, 92 + 2);
            compare(contenido.mapToItem(m, 0, 0).x, 92 + 2 + 320 + 2);
            compare(contenido.width, 1400 - 92 - 320 - 64 - 3 * 2);
            compare(tira.x + tira.width, 1400);
            compare(tira.y, 70);
            compare(tira.height, 730);
            compare(m.color, Tema.bordeSuave);
        }

        function test_clics_data() {
            return [
                { tag: "otro icono", clics: ["estructura"], activo: "estructura", panel: true, sinAbrir: [] },
                { tag: "dos veces el abierto", clics: ["tablero", "tablero"], activo: "tablero", panel: true, sinAbrir: [] },
                { tag: "una vez el abierto", clics: ["tablero"], activo: "tablero", panel: false, sinAbrir: [] },
                { tag: "rehusado", clics: ["manuales"], refusados: ["manuales"], activo: "tablero", panel: true,
                  sinAbrir: ["manuales"] },
                { tag: "rehusado con el panel oculto", clics: ["tablero", "manuales"], refusados: ["manuales"],
                  activo: "tablero", panel: false, sinAbrir: ["manuales"] },
                { tag: "abajo con el id del abierto", clics: ["abajo"], activo: "tablero", panel: true, sinAbrir: ["tablero"] },
                { tag: "otro icono con el panel oculto", clics: ["tablero", "estructura"], activo: "estructura", panel: true,
                  sinAbrir: [] }
            ];
        }
        function test_clics(fila) {
            lienzo.refusados = fila.refusados || [];
            const m = crear({});
            for (const clic of fila.clics)
                mouseClick(clic === "abajo" ? findChild(findChild(m, "iconosAbajo"), "icono_tablero") : arriba(m, clic));
            compare(m.iconoActivo, fila.activo);
            compare(m.panelVisible, fila.panel);
            compare(findChild(m, "panelOpciones").visible, fila.panel);
            compare(espia.count, fila.sinAbrir.length);
            for (let i = 0; i < fila.sinAbrir.length; ++i)
                compare(espia.signalArguments[i][0], fila.sinAbrir[i]);
            verify(arriba(m, fila.activo).activo);
        }

        function test_anfitrion_abre_tras_rehusar() {
            lienzo.refusados = ["manuales"];
            const m = crear({});
            mouseClick(arriba(m, "tablero"));
            verify(!m.panelVisible);
            mouseClick(arriba(m, "manuales"));
            compare(espia.count, 1);
            // The same value again changes nothing; a new one shows the panel.
            m.iconoActivo = "tablero";
            verify(!m.panelVisible);
            m.iconoActivo = "manuales";
            verify(m.panelVisible);
        }

        function test_sin_opciones() {
            const m = crear({ opciones: null });
            asentar(m);
            verify(!findChild(m, "panelOpciones").visible);
            compare(findChild(m, "contenidoMarco").mapToItem(m, 0, 0).x, 92 + 2);
            verify(m.panelVisible);
            mouseClick(arriba(m, "tablero"));
            verify(!m.panelVisible);
            m.opciones = opcionesFijas;
            verify(!findChild(m, "panelOpciones").visible);
            mouseClick(arriba(m, "tablero"));
            verify(findChild(m, "panelOpciones").visible);
        }

        function test_base_local() {
            const m = crear({ baseLocal: true });
            const borde = findChild(m, "bordeBaseLocal");
            const contenido = findChild(m, "contenidoMarco");
            verify(borde.visible);
            compare(borde.width, contenido.width);
            compare(borde.height, contenido.height);
            compare(borde.border.width, 2);
            compare(borde.border.color, Tema.violeta);
            // A click on the border reaches the content beneath.
            mouseClick(borde, 1, 100);
            compare(lienzo.clicsContenido, 1);
            m.baseLocal = false;
            verify(!borde.visible);
        }

        function test_tira_fijada_data() {
            return [
                { tag: "grande suelta", ancho: 1400, alto: 800, fijar: false, tira: 64, estrecha: 0, conBorde: false },
                { tag: "grande fijada", ancho: 1400, alto: 800, fijar: true, tira: 380, estrecha: 316, conBorde: false },
                { tag: "compacta suelta", ancho: 1200, alto: 700, fijar: false, tira: 64, estrecha: 0, conBorde: false },
                { tag: "compacta fijada", ancho: 1200, alto: 700, fijar: true, tira: 380, estrecha: 0, conBorde: true }
            ];
        }
        function test_tira_fijada(fila) {
            const m = crear({ width: fila.ancho, height: fila.alto });
            const contenido = findChild(m, "contenidoMarco");
            const tira = findChild(m, "tiraAlertas");
            const antes = contenido.width;
            if (fila.fijar)
                mouseClick(findChild(tira, "pin"));
            compare(m.alertasFijadas, fila.fijar);
            asentar(m);
            compare(tira.width, fila.tira);
            compare(tira.x + tira.width, fila.ancho);
            compare(contenido.width, antes - fila.estrecha);
            compare(tira.conBorde, fila.conBorde);
            verify(tira.z > contenido.z);
        }

        function test_fijar_desde_el_anfitrion() {
            const m = crear({});
            const tira = findChild(m, "tiraAlertas");
            m.alertasFijadas = true;
            verify(tira.fijada);
            mouseClick(findChild(tira, "pin"));
            verify(!m.alertasFijadas);
            m.alertasFijadas = true;
            verify(tira.fijada);
        }
    }
}
