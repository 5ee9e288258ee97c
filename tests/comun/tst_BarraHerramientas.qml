import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 2200
    height: 300

    property real anchoHerramientas: 700

    readonly property var dosRegistros: [
        { texto: "Turnos de ejemplo: revísalos en Estructura de la base", corto: "Turnos de ejemplo" },
        { texto: "Sin hora de la base: se usa la de la PC", corto: "Hora de la PC" }
    ]

    Component {
        id: herramientasFijas
        Item {
            implicitWidth: lienzo.anchoHerramientas
            implicitHeight: 44
        }
    }
    Component {
        id: derechaFija
        Item {
            implicitWidth: 100
            implicitHeight: 44
        }
    }
    Component {
        id: botones
        Row {
            spacing: 8
            Repeater {
                model: 8
                delegate: BotonHerramienta {
                    required property int index
                    objectName: "herramienta" + index
                    text: "Herramienta " + index
                }
            }
        }
    }

    TestCase {
        id: caso
        name: "BarraHerramientas"
        when: windowShown

        Component {
            id: fabrica
            BarraHerramientas {
                height: 68
            }
        }

        function init() {
            failOnWarning(/.?/);
            lienzo.anchoHerramientas = 700;
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function medir(texto) {
            const m = createTemporaryQmlObject("import QtQuick; TextMetrics { font.family: \"Inter\"; font.pixelSize: 16 }", caso);
            m.text = texto;
            return m.advanceWidth;
        }

        // No warnings, no local base, 100 px on the right, tools asking for 700 px.
        function test_caso_de_anchos_data() {
            return [
                { tag: "holgado", ancho: 1200, corta: false, zona: 1200 - 294, desborda: false },
                { tag: "justo con la marca entera", ancho: 994, corta: false, zona: 700, desborda: false },
                { tag: "un píxel menos", ancho: 993, corta: true, zona: 993 - 196, desborda: false },
                { tag: "justo con el símbolo", ancho: 896, corta: true, zona: 700, desborda: false },
                { tag: "desborda", ancho: 895, corta: true, zona: 699, desborda: true },
                { tag: "muy estrecha", ancho: 500, corta: true, zona: 304, desborda: true }
            ];
        }
        function test_caso_de_anchos(fila) {
            const barra = createTemporaryObject(fabrica, lienzo, { width: fila.ancho, herramientas: herramientasFijas,
                                                                    derecha: derechaFija });
            verify(waitForItemPolished(barra.children[barra.children.length - 1]));
            compare(barra.necesario, 700);
            compare(barra.loFijo(false), 294);
            compare(barra.loFijo(true), 196);
            compare(barra.marcaCorta, fila.corta);
            const logo = findChild(barra, "logoProducto");
            compare(logo.width, fila.corta ? 32 : 130);
            compare(logo.height, fila.corta ? 32 : 28);
            compare(findChild(barra, "versionProducto").visible, !fila.corta);
            const zona = findChild(barra, "zonaHerramientas");
            compare(zona.width, fila.zona);
            compare(zona.desborda, fila.desborda);
            compare(findChild(barra, "carrilHerramientas").contentWidth, Math.max(700, fila.zona));
            compare(findChild(barra, "carrilHerramientas").interactive, fila.desborda);
        }

        function test_sin_herramientas() {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 300, derecha: derechaFija });
            compare(barra.necesario, 0);
            verify(!barra.marcaCorta);
            verify(!findChild(barra, "zonaHerramientas").desborda);
        }

        function test_textos_de_advertencias_data() {
            return [
                { tag: "dos registros", lista: lienzo.dosRegistros,
                  completo: "Turnos de ejemplo: revísalos en Estructura de la base · Sin hora de la base: se usa la de la PC",
                  corto: "Turnos de ejemplo · Hora de la PC", minimo: "Avisos (2)" },
                { tag: "un texto", lista: ["Sin red"], completo: "Sin red", corto: "Sin red", minimo: "Aviso" },
                { tag: "tres textos", lista: ["a", "b", "c"], completo: "a · b · c", corto: "a · b · c", minimo: "Avisos (3)" },
                { tag: "corto vacío o ausente", lista: [{ texto: "Uno", corto: "" }, { texto: "Dos" }],
                  completo: "Uno · Dos", corto: "Uno · Dos", minimo: "Avisos (2)" },
                { tag: "entradas raras", lista: [null, 5, { corto: "C" }], completo: " ·  · ", corto: " ·  · C", minimo: "Avisos (3)" }
            ];
        }
        function test_textos_de_advertencias(fila) {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 2000, advertencias: fila.lista });
            const aviso = findChild(barra, "advertenciasBarra");
            compare(aviso.textoCompleto, fila.completo);
            compare(aviso.textoCorto, fila.corto);
            compare(aviso.textoMinimo, fila.minimo);
            verify(aviso.visible);
        }

        function test_formas_data() {
            return [
                // A full text above 360.5 px never shows in full, however wide the bar.
                { tag: "texto largo, ancho sin fin", lista: lienzo.dosRegistros, herramientas: 0, sobra: 1500, forma: "corto" },
                { tag: "texto largo, al mínimo", lista: lienzo.dosRegistros, herramientas: 400, sobra: 0, forma: "minimo" },
                { tag: "texto corto, holgado", lista: ["Sin red"], herramientas: 400, sobra: 200, forma: "completo" },
                // Plain texts have the same full and short forms: straight to the minimum.
                { tag: "texto sin corto, apretado", lista: ["Sin hora de la base: se usa la de la PC"], herramientas: 400,
                  sobra: 60, forma: "minimo" }
            ];
        }
        function test_formas(fila) {
            lienzo.anchoHerramientas = fila.herramientas;
            const barra = createTemporaryObject(fabrica, lienzo, { width: 100, advertencias: fila.lista,
                                                                    herramientas: fila.herramientas > 0 ? herramientasFijas : null });
            barra.width = barra.loFijo(false) + fila.herramientas + fila.sobra;
            verify(waitForItemPolished(barra.children[barra.children.length - 1]));
            const aviso = findChild(barra, "advertenciasBarra");
            compare(aviso.forma, fila.forma);
            compare(aviso.text, fila.forma === "completo" ? aviso.textoCompleto
                              : fila.forma === "corto" ? aviso.textoCorto : aviso.textoMinimo);
            verify(aviso.width >= aviso.anchoMinimo - 0.5);
            verify(aviso.width <= Math.max(360, aviso.anchoMinimo) + 0.5);
            verify(!barra.marcaCorta);
            // The tools never give up their width to the warning.
            verify(findChild(barra, "zonaHerramientas").width >= fila.herramientas);
            // The tool tip with the whole text shows at once over a shortened form only.
            mouseMove(aviso, aviso.width - 4, aviso.height / 2);
            const ayuda = findChild(barra, "ayudaAdvertencias");
            tryCompare(ayuda, "visible", fila.forma !== "completo");
            compare(ayuda.text, aviso.textoCompleto);
            mouseMove(lienzo, 0, 299);
        }

        // Warnings that change while the bar is shown re-choose their form
        // without the chosen text feeding back into the width it was chosen for.
        function test_cambio_de_advertencias() {
            lienzo.anchoHerramientas = 400;
            const barra = createTemporaryObject(fabrica, lienzo, { width: 100, advertencias: ["Sin red"],
                                                                    herramientas: herramientasFijas });
            barra.width = barra.loFijo(false) + 400 + 120;
            const aviso = findChild(barra, "advertenciasBarra");
            for (const lista of [lienzo.dosRegistros, ["Sin red"], lienzo.dosRegistros, []]) {
                barra.advertencias = lista;
                verify(waitForItemPolished(barra.children[barra.children.length - 1]));
                if (lista.length > 0)
                    compare(aviso.text, aviso.forma === "completo" ? aviso.textoCompleto
                                      : aviso.forma === "corto" ? aviso.textoCorto : aviso.textoMinimo);
            }
            verify(!aviso.visible);
        }

        function test_sin_advertencias_no_ocupan() {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 1000, derecha: derechaFija });
            verify(!findChild(barra, "advertenciasBarra").visible);
            compare(barra.loFijo(false), 294);
            barra.advertencias = ["Sin red"];
            verify(barra.loFijo(false) > 294 + 16);
        }

        function test_advertencia_es_texto_plano() {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 2000, advertencias: ["<b>no</b>"] });
            const aviso = findChild(barra, "advertenciasBarra");
            compare(aviso.forma, "completo");
            compare(aviso.text, "<b>no</b>");
            compare(aviso.contentWidth, medir("<b>no</b>"));
        }

        function test_linea_de_version_data() {
            return [
                { tag: "con prefijo", nombre: "Ulmavera: Suite", version: "0.7.0", linea: "Suite 0.7.0" },
                { tag: "prefijo sin blanco", nombre: "Ulmavera:Suite", version: "0.7.0", linea: "Suite 0.7.0" },
                { tag: "sin prefijo", nombre: "Zelmora", version: "0.7.0", linea: "Zelmora 0.7.0" },
                { tag: "sin versión", nombre: "Ulmavera: Suite", version: "", linea: "Suite" }
            ];
        }
        function test_linea_de_version(fila) {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 1000, nombreProducto: fila.nombre, version: fila.version });
            compare(findChild(barra, "versionProducto").text, fila.linea);
            compare(findChild(barra, "logoProducto").Accessible.name, fila.nombre + " " + fila.version);
        }

        function test_version_ancha_ensancha_la_marca() {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 1000, nombreProducto: "Ulmavera: Suite de planta",
                                                                    version: "0.7.0 de pruebas largas" });
            const ancho = medir("Suite de planta 0.7.0 de pruebas largas");
            verify(ancho > 130);
            compare(barra.loFijo(false), 32 + ancho + 16);
        }

        function test_letrero_data() {
            return [
                { tag: "holgado", sobra: 400, texto: "BASE LOCAL DE PRUEBAS" },
                { tag: "apretado", sobra: 20, texto: "BASE LOCAL" }
            ];
        }
        function test_letrero(fila) {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 100, baseLocal: true, herramientas: herramientasFijas,
                                                                    derecha: derechaFija });
            barra.width = barra.loFijo(false) + 700 + fila.sobra;
            verify(waitForItemPolished(barra.children[barra.children.length - 1]));
            verify(findChild(barra, "zonaHerramientas").width >= 700);
            const etiqueta = findChild(barra, "etiquetaBaseLocal");
            compare(etiqueta.text, fila.texto);
            compare(etiqueta.Accessible.name, "BASE LOCAL DE PRUEBAS");
            compare(etiqueta.color, Tema.violeta);
            verify(!barra.marcaCorta);
        }

        function test_flechas_y_rueda() {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 500, herramientas: herramientasFijas });
            const carril = findChild(barra, "carrilHerramientas");
            const antes = findChild(barra, "herramientasAntes");
            const despues = findChild(barra, "herramientasDespues");
            verify(findChild(barra, "zonaHerramientas").desborda);
            verify(!antes.visible);
            verify(despues.visible);
            compare(despues.width, 32);
            mouseClick(despues);
            tryCompare(carril, "contentX", carril.width * 0.6);
            verify(antes.visible);
            carril.mover(10000);
            tryCompare(carril, "contentX", carril.contentWidth - carril.width);
            verify(antes.visible);
            verify(!despues.visible);
            // A wheel turned towards the user shows later tools; away, earlier ones.
            mouseWheel(carril, 50, 30, 0, 120);
            tryCompare(carril, "contentX", carril.contentWidth - carril.width - 120);
            carril.mover(-10000);
            tryCompare(carril, "contentX", 0);
        }

        function test_sin_desborde_nada_se_mueve() {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 2000, herramientas: herramientasFijas });
            const carril = findChild(barra, "carrilHerramientas");
            verify(!findChild(barra, "herramientasAntes").visible);
            verify(!findChild(barra, "herramientasDespues").visible);
            mouseWheel(carril, 50, 30, 0, -120);
            wait(200);
            compare(carril.contentX, 0);
        }

        function test_foco_trae_la_herramienta() {
            const barra = createTemporaryObject(fabrica, lienzo, { width: 700, herramientas: botones });
            const carril = findChild(barra, "carrilHerramientas");
            verify(findChild(barra, "zonaHerramientas").desborda);
            const ultima = findChild(barra, "herramienta7");
            ultima.forceActiveFocus(Qt.TabFocusReason);
            tryCompare(carril, "contentX", carril.contentWidth - carril.width);
            const tercera = findChild(barra, "herramienta3");
            tercera.forceActiveFocus(Qt.TabFocusReason);
            tryCompare(carril, "contentX", tercera.x - 32);
            // Ends 32 px clear of the lane's right edge when it comes from the left.
            carril.mover(-10000);
            tryCompare(carril, "contentX", 0);
            const cuarta = findChild(barra, "herramienta4");
            cuarta.forceActiveFocus(Qt.TabFocusReason);
            tryCompare(carril, "contentX", cuarta.x + cuarta.width - carril.width + 32);
        }
    }
}
