import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun
import "../apoyo/revision.js" as Revision

Item {
    id: lienzo
    width: 640
    height: 640

    TestCase {
        id: caso
        when: windowShown
        name: "TiraAlertas"

        Component {
            id: fabrica
            TiraAlertas {
                height: 560
            }
        }

        function init() {
            failOnWarning(/.?/);
        }

        function alertas(tira) {
            const lista = [];
            const columna = findChild(tira, "desplazaAlertas").contentItem.children[0];
            for (let i = 0; i < columna.children.length; ++i)
                if (columna.children[i].tipo !== undefined)
                    lista.push(columna.children[i]);
            return lista;
        }

        function test_estados_data() {
            return [
                { tag: "suelta sin avisos", fijada: false, avisos: [], ancho: 64, flecha: "◀",
                  nombre: "Fijar las alertas", marca: false, titulo: false },
                { tag: "suelta con avisos", fijada: false, avisos: ["Sin conexión"], ancho: 64, flecha: "◀",
                  nombre: "Fijar las alertas", marca: true, titulo: false },
                { tag: "fijada sin avisos", fijada: true, avisos: [], ancho: 380, flecha: "▶",
                  nombre: "Soltar las alertas", marca: false, titulo: true },
                { tag: "fijada con avisos", fijada: true, avisos: ["Sin conexión", "Turno cerrado"], ancho: 380,
                  flecha: "▶", nombre: "Soltar las alertas", marca: false, titulo: true }
            ];
        }
        function test_estados(fila) {
            const tira = createTemporaryObject(fabrica, lienzo, { fijada: fila.fijada, avisos: fila.avisos });
            const pin = findChild(tira, "pin");
            compare(tira.implicitWidth, fila.ancho);
            compare(pin.text, fila.flecha);
            compare(pin.Accessible.name, fila.nombre);
            compare(findChild(tira, "marcaAvisos").visible, fila.marca);
            compare(findChild(tira, "chico_tituloAlertas").visible, fila.titulo);
            compare(findChild(tira, "desplazaAlertas").visible, fila.titulo);
            // The pin stays centred in the rightmost 64 px either way.
            compare(pin.width, 44);
            compare(pin.x + pin.width / 2, tira.width - 32);
            compare(pin.y, 8);
        }

        function test_alertas_en_orden() {
            const avisos = ["Sin conexión", "Turno cerrado", "<b>Línea 3</b>"];
            const tira = createTemporaryObject(fabrica, lienzo, { fijada: true, avisos: avisos, width: 380 });
            const lista = alertas(tira);
            compare(lista.length, 3);
            for (let i = 0; i < 3; ++i) {
                compare(lista[i].tipo, "aviso");
                compare(lista[i].titulo, avisos[i]);
                compare(lista[i].texto, "");
                compare(lista[i].hora, "");
                compare(lista[i].width, 348);
            }
        }

        function test_avisos_cambian() {
            const tira = createTemporaryObject(fabrica, lienzo, { fijada: true, avisos: [], width: 380 });
            compare(alertas(tira).length, 0);
            tira.avisos = ["Uno", "Dos"];
            compare(alertas(tira).length, 2);
            tira.avisos = ["Tres"];
            compare(alertas(tira).length, 1);
            compare(alertas(tira)[0].titulo, "Tres");
        }

        function test_desplazamiento_data() {
            return [
                { tag: "pocas", cuantas: 2, arrastra: false },
                { tag: "muchas", cuantas: 30, arrastra: true }
            ];
        }
        function test_desplazamiento(fila) {
            const avisos = [];
            for (let i = 0; i < fila.cuantas; ++i)
                avisos.push("Aviso " + (i + 1));
            const tira = createTemporaryObject(fabrica, lienzo, { fijada: true, avisos: avisos, width: 380 });
            const lista = findChild(tira, "desplazaAlertas");
            // The column lays its cards out at the next polish.
            tryVerify(() => lista.contentHeight > 0);
            compare(lista.interactive, fila.arrastra);
            compare(lista.ScrollBar.vertical.size < 1, fila.arrastra);
            compare(lista.y, 8 + 44 + 16);
        }

        function test_pin_alterna() {
            const tira = createTemporaryObject(fabrica, lienzo);
            const pin = findChild(tira, "pin");
            mouseClick(pin);
            verify(tira.fijada);
            compare(tira.implicitWidth, 380);
            compare(pin.activeFocus, false);
            mouseClick(pin);
            verify(!tira.fijada);
            compare(tira.implicitWidth, 64);
        }

        function test_borde_izquierdo_data() {
            return [
                { tag: "suelta", fijada: false },
                { tag: "fijada", fijada: true }
            ];
        }
        function test_borde_izquierdo(fila) {
            const tira = createTemporaryObject(fabrica, lienzo, { fijada: fila.fijada, conBorde: true });
            let borde = null;
            for (let i = 0; i < tira.children.length; ++i)
                if (tira.children[i].width === 2)
                    borde = tira.children[i];
            verify(borde.visible);
            compare(borde.width, 2);
            compare(borde.height, tira.height);
            compare(borde.color, Tema.bordeSuave);
            tira.conBorde = false;
            verify(!borde.visible);
        }

        Component {
            id: fabricaConVecino
            Row {
                property alias tira: tira
                BotonHerramienta {
                    objectName: "vecino"
                    text: "Antes"
                }
                TiraAlertas {
                    id: tira
                    height: 300
                }
            }
        }

        function test_foco_por_tabulador() {
            const fila = createTemporaryObject(fabricaConVecino, lienzo);
            const vecino = findChild(fila, "vecino");
            const pin = findChild(fila.tira, "pin");
            vecino.forceActiveFocus(Qt.TabFocusReason);
            const desde = Date.now();
            keyClick(Qt.Key_Tab);
            verify(pin.activeFocus);
            verify(pin.visualFocus);
            const aro = findChild(pin, "aroFoco");
            verify(aro.visible);
            compare(aro.border.width, 3);
            compare(aro.border.color, Tema.cian);
            // The name shows after the same wait as under the pointer, not at
            // once (a coarse timer may end 5 % early; a busy machine only
            // makes it later).
            const ayuda = findChild(fila.tira, "ayudaPin");
            verify(!ayuda.opened);
            tryVerify(() => ayuda.opened, 60000);
            const espera = Date.now() - desde;
            verify(espera >= Tema.retardoNombreMs * 0.95, "el nombre salió a los " + espera + " ms");
            compare(ayuda.text, "Fijar las alertas");
            keyClick(Qt.Key_Space);
            verify(fila.tira.fijada);
        }

        // The strip's two tips, as each theme draws them: their words fit and
        // read well beside what they name.
        function test_ayudasEnTemas_data() {
            return [{ tag: "pin", sobre: "pin", ayuda: "ayudaPin", texto: "Fijar las alertas", foco: true },
                    { tag: "marca de avisos", sobre: "marcaAvisos", ayuda: "ayudaAvisos", texto: "Hay avisos" }];
        }
        function test_ayudasEnTemas(fila) {
            const tira = createTemporaryObject(fabrica, lienzo, { avisos: ["Sin conexión"] });
            const sobre = findChild(tira, fila.sobre);
            const ayuda = findChild(tira, fila.ayuda);
            // The pin's name comes with the keyboard's focus too; the mark's
            // only under the pointer, which enters it from outside.
            if (fila.foco) {
                sobre.forceActiveFocus(Qt.TabFocusReason);
            } else {
                mouseMove(lienzo, lienzo.width - 1, lienzo.height - 1);
                mouseMove(sobre, sobre.width / 2, sobre.height / 2);
            }
            tryVerify(() => ayuda.opened, 60000);
            compare(ayuda.text, fila.texto);
            for (const t of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, ayuda.contentItem.parent, "tira_" + fila.ayuda, t.tema);
            Tema.nombre = "negro";
        }

        function test_aro_no_con_clic() {
            const tira = createTemporaryObject(fabrica, lienzo);
            const pin = findChild(tira, "pin");
            mouseClick(pin);
            verify(!findChild(pin, "aroFoco").visible);
        }
    }
}
