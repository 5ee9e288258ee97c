import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The Laboratorio's tool bar and content over stand-ins.
Item {
    id: raiz
    width: 1400
    height: 800

    Component {
        id: fabricaModelo
        ModeloSimulacionFalso {}
    }
    Component {
        id: fabricaEstado
        EstadoLienzo {}
    }
    Component {
        id: fabricaControl
        ControlGrabador {}
    }
    Component {
        id: fabricaBarra
        LaboratorioHerramientas {
            width: 1400
        }
    }
    Component {
        id: fabricaContenido
        LaboratorioContenido {
            width: 1200
            height: 700
            estado: EstadoLienzo {}
        }
    }

    TestCase {
        id: caso
        name: "LaboratorioPantallas"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function test_barraCorriendo_data() {
            return [{ tag: "libre", corriendo: false }, { tag: "corriendo", corriendo: true }];
        }
        function test_barraCorriendo(fila) {
            const m = createTemporaryObject(fabricaModelo, caso, { corriendo: fila.corriendo, progreso: 0.426, hayCambios: true });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            compare(findChild(b, "simulaciones").enabled, !fila.corriendo);
            compare(findChild(b, "nuevaSimulacion").enabled, !fila.corriendo);
            verify(findChild(b, "guardarSimulacion").enabled);
            compare(findChild(b, "deshacerSimulacion").enabled, !fila.corriendo);
            verify(findChild(b, "intervaloSimulacion").enabled);
            compare(findChild(b, "desdeSimulacion").enabled, !fila.corriendo);
            compare(findChild(b, "hastaSimulacion").enabled, !fila.corriendo);
            compare(findChild(b, "otraCorrida").enabled, !fila.corriendo);
            compare(findChild(b, "empezarSimulacion").text, fila.corriendo ? "Detener" : "Empezar simulación");
            compare(findChild(b, "mensajeSimulacion").text, fila.corriendo ? "43 %" : "120 piezas simuladas");
            mouseClick(findChild(b, "empezarSimulacion"));
            compare(m.llamadas, [[fila.corriendo ? "detener" : "empezar"]]);
        }

        // The dialog is made for each request and gone once closed.
        function test_nuevaSimulacion() {
            const m = createTemporaryObject(fabricaModelo, caso);
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            for (const nombre of ["Línea A", "Línea B"]) {
                mouseClick(findChild(b, "nuevaSimulacion"));
                const d = findChild(b, "dialogoNuevaSimulacion");
                verify(d);
                tryVerify(() => d.opened);
                findChild(d, "nombreSimulacion").text = nombre;
                mouseClick(findChild(d, "crearSimulacion"));
                tryVerify(() => findChild(b, "dialogoNuevaSimulacion") === null);
            }
            compare(m.llamadas, [["nueva", "Línea A"], ["nueva", "Línea B"]]);
        }

        // A name the model refuses leaves the dialog open with the model's
        // reason and the name as typed; Enter tries again.
        function test_nuevaSimulacionRehusada_data() {
            return [{ tag: "botón", conEnter: false }, { tag: "Enter", conEnter: true }];
        }
        function test_nuevaSimulacionRehusada(fila) {
            const m = createTemporaryObject(fabricaModelo, caso, { aceptaNueva: false, mensaje: "Ya existe una simulación «Línea A»" });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            mouseClick(findChild(b, "nuevaSimulacion"));
            const d = findChild(b, "dialogoNuevaSimulacion");
            tryVerify(() => d.opened);
            const campo = findChild(d, "nombreSimulacion");
            campo.text = "Línea A";
            if (fila.conEnter) {
                campo.forceActiveFocus();
                keyClick(Qt.Key_Return);
            } else {
                mouseClick(findChild(d, "crearSimulacion"));
            }
            compare(m.llamadas, [["nueva", "Línea A"]]);
            verify(d.opened);
            compare(campo.text, "Línea A");
            const aviso = findChild(d, "avisoNuevaSimulacion");
            verify(aviso.visible);
            compare(aviso.text, "Ya existe una simulación «Línea A»");
            compare(aviso.textFormat, Text.PlainText);
            m.aceptaNueva = true;
            campo.text = "Línea B";
            mouseClick(findChild(d, "crearSimulacion"));
            tryVerify(() => findChild(b, "dialogoNuevaSimulacion") === null);
            compare(m.llamadas, [["nueva", "Línea A"], ["nueva", "Línea B"]]);
        }

        function test_listaSinNombre() {
            const m = createTemporaryObject(fabricaModelo, caso, { nombre: "Otra" });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            compare(findChild(b, "simulaciones").currentIndex, -1);
            m.nombre = "Primera";
            compare(findChild(b, "simulaciones").currentIndex, 0);
            const sin = createTemporaryObject(fabricaBarra, raiz, { modelo: null });
            compare(findChild(sin, "simulaciones").currentIndex, -1);
        }

        // A simulation's name is shown as written, in the box and in its
        // drop-down, and a picture it names is never fetched.
        function test_nombreConMarcas() {
            const marcado = "<img src='http://ejemplo.invalid/s.png'><b>S</b>";
            const antes = entorno.pedidos;
            const m = createTemporaryObject(fabricaModelo, caso, { simulaciones: [{ id: 1, nombre: marcado }], nombre: marcado });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            const lista = findChild(b, "simulaciones");
            compare(lista.currentIndex, 0);
            compare(lista.contentItem.text, marcado);
            lista.popup.open();
            tryCompare(lista.popup, "opened", true);
            const opcion = lista.popup.contentItem.itemAtIndex(0);
            verify(opcion);
            compare(opcion.contentItem.text, marcado);
            compare(opcion.contentItem.textFormat, Text.PlainText);
            waitForRendering(opcion);
            lista.popup.close();
            tryCompare(lista.popup, "visible", false);
            compare(entorno.pedidos, antes);
        }

        // In a 1400 px window every control of the bar lies inside it, and a
        // whole time fits its field without scrolling.
        function test_barra1400() {
            const m = createTemporaryObject(fabricaModelo, caso, { mensaje: "Elige las horas Desde y Hasta antes de empezar" });
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m, width: 1400 - 16 });
            waitForRendering(b);
            for (const nombre of ["simulaciones", "nuevaSimulacion", "guardarSimulacion", "deshacerSimulacion",
                                  "intervaloSimulacion", "desdeSimulacion", "hastaSimulacion", "mensajeSimulacion",
                                  "empezarSimulacion", "otraCorrida"]) {
                const c = findChild(b, nombre);
                verify(c.x >= 0, nombre);
                verify(c.x + c.width <= b.width + 0.5, nombre + " se sale de la barra");
            }
            for (const nombre of ["desdeSimulacion", "hastaSimulacion"]) {
                const campo = findChild(b, nombre);
                verify(campo.contentWidth <= campo.width - campo.leftPadding - campo.rightPadding, nombre);
            }
        }

        // The message shows in the bar only whole: with less room it goes to
        // the content, never shortened.
        function test_barraAngosta() {
            const m = createTemporaryObject(fabricaModelo, caso, { mensaje: "Elige las horas Desde y Hasta antes de empezar" });
            const estado = createTemporaryObject(fabricaEstado, caso);
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m, estado: estado });
            const texto = findChild(b, "mensajeSimulacion");
            const otra = findChild(b, "otraCorrida");
            const mas = findChild(b, "masLaboratorio");
            // Room for the compact bar and a little more: the secondary
            // actions wait in "Más ▾" at the bar's end.
            b.width = b.implicitWidth + 40;
            waitForRendering(b);
            verify(!texto.visible && estado.mensajeAparte);
            verify(!otra.visible && mas.visible);
            verify(mas.x + mas.width <= b.width + 0.5);
            // Room for the whole bar and a little of the message.
            b.width = b.anchoCompleto + 40;
            waitForRendering(b);
            verify(!texto.visible && estado.mensajeAparte);
            verify(otra.visible && !mas.visible);
            verify(otra.x + otra.width <= b.width + 0.5);
            // Room for the message too.
            b.width = b.anchoCompleto + 8 + texto.implicitWidth;
            waitForRendering(b);
            verify(texto.visible && !texto.truncated && !estado.mensajeAparte);
            verify(otra.x + otra.width <= b.width + 0.5);
            // A shorter message comes back to a bar that had no room for the long one.
            b.width = b.anchoCompleto + 60;
            m.mensaje = "";
            verify(!estado.mensajeAparte);
            m.mensaje = "12 %";
            waitForRendering(b);
            verify(texto.visible && !texto.truncated && !estado.mensajeAparte);
        }

        // "Más ▾" holds what the compact bar leaves out, and each item acts.
        function test_menuMas() {
            const m = createTemporaryObject(fabricaModelo, caso);
            const b = createTemporaryObject(fabricaBarra, raiz, { modelo: m });
            b.width = b.implicitWidth;
            const mas = findChild(b, "masLaboratorio");
            verify(mas.visible);
            mouseClick(mas);
            const menu = findChild(b, "menuMasLaboratorio");
            tryVerify(() => menu.opened);
            const textos = [];
            for (let i = 0; i < menu.count; ++i) {
                const item = menu.itemAt(i);
                if (item.text)
                    textos.push(item.text);
            }
            compare(textos, ["+ Nueva simulación", "Deshacer", "Hora exacta", "Por horas", "Otra corrida"]);
            // Each interval mode's tip beside its item, in every theme.
            for (const [item, ayuda] of [["exactaMenuLaboratorio", "ayudaExactaMenuLaboratorio"],
                                         ["horasMenuLaboratorio", "ayudaHorasMenuLaboratorio"]]) {
                let sobre = null;
                for (let i = 0; i < menu.count; ++i) {
                    if (menu.itemAt(i).objectName === item)
                        sobre = menu.itemAt(i);
                }
                const tip = findChild(sobre, ayuda);
                // A theme redraws the menu under the pointer: the tip is
                // brought up again for each.
                for (const t of Revision.filasDeTemas(Tema)) {
                    Tema.nombre = t.tema;
                    mouseMove(sobre, 1, 1);
                    mouseMove(sobre, sobre.width / 2, sobre.height / 2);
                    tryVerify(() => tip.opened);
                    compare(tip.text, b.ayudaIntervalo);
                    Revision.revisar(caso, revision, Tema, tip.contentItem.parent, "laboratorio_" + ayuda, t.tema);
                }
                Tema.nombre = "negro";
            }
            const elegir = nombre => {
                if (!menu.opened)
                    mouseClick(mas);
                tryVerify(() => menu.opened);
                let item = null;
                for (let i = 0; i < menu.count; ++i) {
                    if (menu.itemAt(i).objectName === nombre)
                        item = menu.itemAt(i);
                }
                verify(item, nombre);
                mouseClick(item);
                tryVerify(() => !menu.visible);
            };
            elegir("horasMenuLaboratorio");
            compare(m.intervalo, "horas");
            elegir("exactaMenuLaboratorio");
            compare(m.intervalo, "exacta");
            elegir("deshacerMenuLaboratorio");
            elegir("otraMenuLaboratorio");
            compare(m.llamadas, [["deshacer"], ["otraCorrida"]]);
        }

        function test_panel() {
            const c = createTemporaryObject(fabricaContenido, raiz, { modelo: null,
                                                                      practica: createTemporaryObject(fabricaControl, caso) });
            const panel = findChild(c, "panelLineaPractica");
            const boton = findChild(c, "botonLineaPractica");
            const lienzo = findChild(c, "cargaLienzoLaboratorio");
            verify(!panel.visible);
            compare(lienzo.width, 1200);
            compare(boton.x + boton.width, 1200 - 12);
            verify(boton.enabled);
            const espia = createTemporaryObject(fabricaEspia, caso, { target: c });
            mouseClick(boton);
            compare(espia.count, 1);
            c.lineaPracticaAbierta = true;
            verify(panel.visible);
            compare(lienzo.width, 1200 - 320);
            compare(boton.x + boton.width, 1200 - 320 - 12);
            compare(boton.estado, "elegido");
            // The banner takes no input.
            verify(!findChild(c, "marcoLaboratorio").enabled);
            c.practica = null;
            verify(!boton.enabled);
            verify(panel.visible);
        }
    }

    Component {
        id: fabricaEspia
        SignalSpy {
            signalName: "alternarLineaPractica"
        }
    }
}
