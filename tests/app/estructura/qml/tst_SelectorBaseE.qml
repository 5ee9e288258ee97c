import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The base selector's two buttons per state, and the border that marks the
// local base without ever taking a click.
Rectangle {
    id: raiz
    width: 700
    height: 300
    color: Tema.panel

    Component {
        id: fabrica
        SelectorBaseE {
            x: 10
            y: 10
        }
    }
    Component {
        id: fabricaCaja
        Item {
            width: 700
            height: 300
        }
    }
    Component {
        id: fabricaFila
        RowLayout {
            property alias relleno: relleno
            property alias lugar: lugar
            width: 700
            spacing: 0
            Item {
                id: relleno
                Layout.preferredWidth: 0
                Layout.preferredHeight: 1
            }
            Item {
                id: lugar
                Layout.preferredWidth: 300
                Layout.preferredHeight: 60
            }
        }
    }
    Component {
        id: fabricaBorde
        Item {
            id: zona
            property int clics: 0
            property alias borde: borde
            width: 200
            height: 120
            MouseArea {
                anchors.fill: parent
                onClicked: zona.clics++
            }
            BordeBase {
                id: borde
                anchors.fill: parent
                z: 100
            }
        }
    }
    SignalSpy {
        id: espia
        signalName: "elegida"
    }

    TestCase {
        id: caso
        name: "SelectorBaseE"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
            espia.clear();
        }

        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        // Each row: the selector's inputs, then what each button shows and does.
        function test_botones_data() {
            return [
                { tag: "producción elegida", hayP: true, hayL: true, base: "produccion", destino: "", bloq: false,
                  texto: "Producción · servidor", localVisible: true, pActivo: true, lActivo: true,
                  pFondo: "acentoFondo", pBorde: "acento", lFondo: "transparent", lTexto: "violeta" },
                { tag: "con destino", hayP: true, hayL: false, base: "produccion", destino: "planta:5432 · ulmavera", bloq: false,
                  texto: "Producción · servidor (planta:5432 · ulmavera)", localVisible: false, pActivo: true, lActivo: false,
                  pFondo: "acentoFondo", pBorde: "acento", lFondo: "transparent", lTexto: "violeta" },
                { tag: "local elegida", hayP: true, hayL: true, base: "local", destino: "", bloq: false,
                  texto: "Producción · servidor", localVisible: true, pActivo: true, lActivo: true,
                  pFondo: "panel2", pBorde: "bordeSuave", lFondo: "violeta", lTexto: "sobreColor" },
                { tag: "sin producción", hayP: false, hayL: true, base: "local", destino: "", bloq: false,
                  texto: "Producción · servidor", localVisible: true, pActivo: false, lActivo: true,
                  pFondo: "panel2", pBorde: "bordeSuave", lFondo: "violeta", lTexto: "sobreColor" },
                { tag: "bloqueado", hayP: true, hayL: true, base: "produccion", destino: "", bloq: true,
                  texto: "Producción · servidor", localVisible: true, pActivo: false, lActivo: false,
                  pFondo: "acentoFondo", pBorde: "acento", lFondo: "transparent", lTexto: "violeta" }
            ];
        }
        function test_botones(fila) {
            const s = createTemporaryObject(fabrica, raiz, {
                hayProduccion: fila.hayP, hayLocal: fila.hayL, baseE: fila.base,
                destinoProduccion: fila.destino, bloqueado: fila.bloq
            });
            espia.target = s;
            const p = findChild(s, "baseProduccion");
            const l = findChild(s, "baseLocal");
            verify(p.visible);
            compare(p.text, fila.texto);
            compare(p.contentItem.textFormat, Text.PlainText);
            compare(p.font.pixelSize, Tema.tamMinimo);
            compare(p.enabled, fila.pActivo);
            compare(p.highlighted, fila.base === "produccion");
            compare(p.background.color, Tema[fila.pFondo]);
            compare(p.background.border.color, Tema[fila.pBorde]);
            compare(p.background.opacity, fila.pActivo ? 1 : 0.4);
            compare(p.contentItem.opacity, fila.pActivo ? 1 : 0.4);
            compare(p.contentItem.color, Tema.textoFuerte);
            compare(l.visible, fila.localVisible);
            compare(l.text, "Laboratorio · base local");
            compare(l.enabled, fila.lActivo);
            compare(l.highlighted, fila.base === "local");
            compare(l.background.color, fila.lFondo === "transparent" ? Qt.rgba(0, 0, 0, 0) : Tema[fila.lFondo]);
            compare(l.background.border.color, Tema.violeta);
            compare(l.background.opacity, fila.lActivo ? 1 : 0.4);
            compare(l.contentItem.color, Tema[fila.lTexto]);
            compare(l.contentItem.opacity, 1);
            // Only the row's own buttons take room: without the local one the
            // row is the production button alone, whose label shows whole
            // (its width rounded up, so that it is not elided for a fraction
            // of a pixel).
            if (!fila.localVisible) {
                compare(s.implicitWidth, p.implicitWidth);
                compare(p.contentItem.text, p.text);
                verify(!p.contentItem.truncated);
            }

            mouseClick(p);
            if (l.visible)
                mouseClick(l);
            const esperadas = [];
            if (fila.pActivo)
                esperadas.push("produccion");
            if (fila.localVisible && fila.lActivo)
                esperadas.push("local");
            compare(espia.count, esperadas.length);
            for (let i = 0; i < esperadas.length; ++i)
                compare(espia.signalArguments[i][0], esperadas[i]);
        }

        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            createTemporaryObject(fabrica, raiz, { hayLocal: true, destinoProduccion: "planta:5432 · ulmavera" });
            createTemporaryObject(fabrica, raiz, { y: 70, hayLocal: true, baseE: "local" });
            createTemporaryObject(fabrica, raiz, { y: 130, hayLocal: true, hayProduccion: false, baseE: "local" });
            createTemporaryObject(fabrica, raiz, { y: 190, hayLocal: true, bloqueado: true });
            const b = createTemporaryObject(fabricaBorde, raiz, { x: 440, y: 70 });
            b.borde.base = "local";
            Revision.revisar(caso, revision, Tema, raiz, "selectorBaseE", fila.tema);
        }

        // The tips of a row that read `texto` and show.
        function ayudasCon(texto) {
            const vistas = [];
            const recorrer = item => {
                if (!item || !item.visible)
                    return;
                if (item.text === texto)
                    vistas.push(item);
                for (const hijo of Array.from(item.children || []))
                    recorrer(hijo);
            };
            recorrer(raiz.Overlay.overlay);
            return vistas;
        }

        // A tip goes when its button moves or hides under a pointer that
        // did not move; one row made where another stood, as a bar that
        // gives way to another, never leaves two.
        function test_ayudaSeVa_data() {
            return [
                { tag: "la fila se esconde", cambio: s => { s.visible = false; } },
                { tag: "la fila sale de la ventana", cambio: s => { s.parent = null; } },
                { tag: "la fila se mueve", cambio: s => { s.x += 300; } },
                // The row keeps its place in the bar, and the bar moves.
                { tag: "se mueve lo que la lleva", cambio: (s, caja) => { caja.x += 140; } },
                // Laid out anew by its bar as the window draws, after the
                // pointer found it and with nothing else moving after.
                { tag: "su barra la aparta del puntero", enFila: true,
                  cambio: (s, caja) => { caja.relleno.Layout.preferredWidth = 400; } },
                { tag: "su botón se esconde", cambio: s => { s.hayLocal = false; } },
                { tag: "crece el otro botón", cambio: s => { s.destinoProduccion = "servidor-de-planta.local:5432 · zelmora"; } },
                { tag: "su botón se aleja", cambio: s => { s.spacing = 150; } },
                { tag: "otra fila en su lugar", cambio: s => {
                    s.visible = false;
                    createTemporaryObject(fabrica, raiz, { x: s.x, y: s.y, width: s.width, hayLocal: true });
                } },
                // A bar that gives way to another whose row stands elsewhere:
                // another button of the new row is under the pointer.
                { tag: "otra fila en otro lugar", cambio: (s, caja) => {
                    s.visible = false;
                    const otra = createTemporaryObject(fabricaCaja, raiz);
                    createTemporaryObject(fabrica, otra, { width: s.width, hayLocal: true });
                    otra.x = -120;
                } }
            ];
        }
        function test_ayudaSeVa(fila) {
            const caja = createTemporaryObject(fila.enFila ? fabricaFila : fabricaCaja, raiz);
            const s = createTemporaryObject(fabrica, fila.enFila ? caja.lugar : caja, { width: 260, hayLocal: true });
            const l = findChild(s, "baseLocal");
            tryVerify(() => l.contentItem.text !== l.text);
            const puntero = l.mapToItem(null, l.width / 2, l.height / 2);
            mouseMove(l, l.width / 2, l.height / 2);
            tryCompare(ayudasCon("Laboratorio · base local"), "length", 1);
            fila.cambio(s, caja);
            waitForRendering(raiz);
            // What may still show is, for each label, the tip of one button
            // with that label under the pointer.
            const debajo = nombre => {
                const lista = [];
                const recorrer = item => {
                    if (!item || !item.visible)
                        return;
                    if (item.objectName === nombre && item.contains(item.mapFromItem(null, puntero.x, puntero.y)))
                        lista.push(item);
                    for (const hijo of Array.from(item.children || []))
                        recorrer(hijo);
                };
                recorrer(raiz);
                return lista.length;
            };
            const sobran = () => Math.max(0, ayudasCon("Laboratorio · base local").length - Math.min(1, debajo("baseLocal")))
                                 + Math.max(0, ayudasCon("Producción · servidor").length
                                               - Math.min(1, debajo("baseProduccion")));
            tryVerify(() => sobran() === 0, 2000, "una ayuda de un botón que no está bajo el puntero");
        }

        function test_borde_data() {
            return [
                { tag: "producción", base: "produccion", ancho: 0, color: Qt.rgba(0, 0, 0, 0) },
                { tag: "local", base: "local", ancho: Tema.aroFoco, color: Tema.violeta },
                { tag: "por omisión", base: undefined, ancho: 0, color: Qt.rgba(0, 0, 0, 0) }
            ];
        }
        function test_borde(fila) {
            const z = createTemporaryObject(fabricaBorde, raiz, { x: 10, y: 10 });
            if (fila.base !== undefined)
                z.borde.base = fila.base;
            compare(z.borde.border.width, fila.ancho);
            compare(z.borde.border.color, fila.color);
            compare(z.borde.color, Qt.rgba(0, 0, 0, 0));
            verify(!z.borde.enabled);
            // Over the edge and in the middle, the content below gets the click.
            mouseClick(z, 1, 1);
            mouseClick(z, 100, 60);
            compare(z.clics, 2);
        }
    }
}
