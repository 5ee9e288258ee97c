import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/entradasNumeros.js" as Entradas
import "../../../apoyo/revision.js" as Revision

// The practice-line panel over a recording control, under our style.
Item {
    id: raiz
    width: 900
    height: 1000

    Component {
        id: fabricaControl
        ControlGrabador {}
    }
    Component {
        id: fabricaPanel
        LineaPractica {
            width: 480
            height: 960
        }
    }

    TestCase {
        id: caso
        name: "LineaPractica"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }
        function panel(control) {
            const p = createTemporaryObject(fabricaPanel, raiz, { control: control });
            verify(p);
            return p;
        }
        function control(valores) {
            return createTemporaryObject(fabricaControl, caso, valores || {});
        }
        function parte(p, nombre) {
            const o = findChild(p, nombre);
            verify(o, nombre);
            return o;
        }
        function teclear(texto) {
            for (const letra of texto) {
                if (letra === ",")
                    keyClick(Qt.Key_Comma);
                else if (letra === ".")
                    keyClick(Qt.Key_Period);
                else
                    keyClick(letra);
            }
        }
        function nombres(c) {
            return c.llamadas.map(l => l[0]);
        }

        function test_estados_data() {
            return [
                { tag: "sin control", sin: true, texto: "Iniciar", iniciar: false, reiniciar: false, reloj: false,
                  estado: "Preparando la línea de práctica…", reintentar: false, caja: false },
                { tag: "preparando", v: { lista: false }, texto: "Iniciar", iniciar: false, reiniciar: false, reloj: false,
                  estado: "Preparando la línea de práctica…", reintentar: false, caja: false },
                { tag: "fallida", v: { lista: false, mensaje: "No se pudo conectar con la base local: x" }, texto: "Iniciar",
                  iniciar: false, reiniciar: false, reloj: false, estado: "No se pudo conectar con la base local: x",
                  reintentar: true, caja: false },
                { tag: "en pausa", v: { mensaje: "Algo" }, texto: "Iniciar", iniciar: true, reiniciar: true,
                  reloj: "Reloj simulado 06:00 · ×60 · en pausa", reintentar: false, caja: true },
                { tag: "corriendo", v: { corriendo: true }, texto: "Pausar", iniciar: true, reiniciar: true,
                  reloj: "Reloj simulado 06:00 · ×60", reintentar: false, caja: false },
                { tag: "reiniciando", v: { corriendo: true, reiniciando: true }, texto: "Pausar", iniciar: true,
                  reiniciar: false, reloj: "Reloj simulado 06:00 · ×60", reintentar: false, caja: false },
                { tag: "sin reloj", v: { relojTexto: "" }, texto: "Iniciar", iniciar: true, reiniciar: true, reloj: false,
                  reintentar: false, caja: false }
            ];
        }
        function test_estados(fila) {
            const p = panel(fila.sin ? null : control(fila.v));
            const iniciar = parte(p, "botonIniciarPractica");
            compare(iniciar.text, fila.texto);
            compare(iniciar.enabled, fila.iniciar);
            compare(parte(p, "botonReiniciarPractica").enabled, fila.reiniciar);
            const reloj = parte(p, "relojPractica");
            compare(reloj.visible, fila.reloj !== false);
            if (fila.reloj !== false)
                compare(reloj.text, fila.reloj);
            const estado = parte(p, "estadoPractica");
            compare(estado.visible, fila.estado !== undefined);
            if (fila.estado !== undefined) {
                compare(estado.text, fila.estado);
                compare(Qt.colorEqual(estado.color, Tema.rojo), fila.tag === "fallida");
            }
            compare(parte(p, "botonReintentarPractica").visible, fila.reintentar);
            compare(parte(p, "mensajePractica").visible, fila.caja);
            compare(parte(p, "campoDemandaPractica").enabled, fila.iniciar);
            compare(parte(p, "interruptorKanbanPractica").enabled, fila.iniciar);
            // The same width for both texts.
            verify(iniciar.width >= 112);
        }

        function test_dobleClic() {
            const c = control();
            const p = panel(c);
            p.esperaClicMs = 400;
            const boton = parte(p, "botonIniciarPractica");
            mouseClick(boton);
            mouseClick(boton);
            compare(nombres(c), ["iniciar"]);
            // An ignored click does not extend the wait.
            wait(250);
            mouseClick(boton);
            compare(nombres(c), ["iniciar"]);
            wait(200);
            mouseClick(boton);
            compare(nombres(c), ["iniciar", "iniciar"]);
        }

        // The refusal as it looks in every theme: its words fit and read well.
        function revisarEnTemas(item, nombre) {
            for (const fila of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, item, nombre, fila.tema);
            Tema.nombre = "negro";
        }

        function test_demanda() {
            const c = control();
            const p = panel(c);
            const campo = parte(p, "campoDemandaPractica");
            compare(campo.text, "50");
            mouseClick(campo);
            campo.selectAll();
            keyClick(Qt.Key_Delete);
            teclear("52,5");
            keyClick(Qt.Key_Return);
            compare(c.llamadas, [["fijarDemanda", 52.5]]);
            keyClick(Qt.Key_Return);
            compare(c.llamadas.length, 1);
            // The line's current demand: nothing sent, its text back.
            campo.selectAll();
            keyClick(Qt.Key_Delete);
            teclear("50");
            keyClick(Qt.Key_Return);
            compare(c.llamadas.length, 1);
            compare(campo.text, "50");
            // Typing survives a report; leaving puts the line's value back.
            campo.selectAll();
            keyClick(Qt.Key_Delete);
            teclear("7");
            c.demanda = 60;
            compare(campo.text, "7");
            campo.focus = false;
            compare(c.llamadas, [["fijarDemanda", 52.5], ["fijarDemanda", 7]]);
        }

        function test_demandaMala_data() {
            const mayorQueCero = "La demanda debe ser mayor que cero.";
            return [
                { tag: "punto", texto: ".", aviso: "Escribe un número solo con cifras del 0 al 9 y, si lleva decimales, una coma o un punto." },
                { tag: "cero", texto: "0", aviso: mayorQueCero },
                { tag: "vacío", texto: "", aviso: mayorQueCero },
                { tag: "mil o uno con coma", texto: "1,000",
                  aviso: "«1,000» puede leerse como 1000 o como 1.000: escribe 1000 sin la coma, o 1.000 con punto decimal." },
                { tag: "dos mil o dos con coma", texto: "2,125",
                  aviso: "«2,125» puede leerse como 2125 o como 2.125: escribe 2125 sin la coma, o 2.125 con punto decimal." }
            ];
        }
        function test_demandaMala(fila) {
            const c = control();
            const p = panel(c);
            const campo = parte(p, "campoDemandaPractica");
            mouseClick(campo);
            campo.selectAll();
            keyClick(Qt.Key_Delete);
            if (fila.texto !== "")
                teclear(fila.texto);
            verify(campo.error);
            verify(parte(p, "avisoDemanda").visible);
            compare(parte(p, "avisoDemanda").text, fila.aviso);
            if (fila.texto === "1,000")
                revisarEnTemas(p, "demanda_ambigua");
            keyClick(Qt.Key_Return);
            campo.focus = false;
            compare(c.llamadas, []);
            compare(campo.text, "50");
            verify(!parte(p, "avisoDemanda").visible);
        }

        // The shared table of typed numbers, put in the field as a paste
        // would: the control gets exactly the demand the text means, once, or
        // nothing; the line's demand comes back when leaving.
        // What the line is asked for with each text (its demand is 50), or
        // null for nothing: a point is the decimal point, as the field shows
        // "52.5"; what the field's characters do not allow is never sent.
        readonly property var demandas: ({
            "1,000": null, "1.000": 1, "1 000": null, "1,5": 1.5, "1.5": 1.5, "-0": null, "": null, " 12 ": null,
            "12abc": null, "0x10": null, "1e3": null, "999999": 999999, "1000000": 1000000, "\u0663": null,
            "2.125": 2.125, "12.500": 12.5, "0.125": 0.125, "1.500": 1.5, "3.142": 3.142, "2,125": null,
            "100001": 100001, "0,5": 0.5, "1,0000": 1, "50.000": null
        })
        function test_demandaEscrita_data() {
            return Entradas.entradas.concat(["100001", "0,5", "1,0000", "50.000"]).map(t => ({ tag: "«" + t + "»", texto: t }));
        }
        function test_demandaEscrita(fila) {
            verify(fila.texto in caso.demandas, "falta lo que se espera de «" + fila.texto + "»");
            const esperada = caso.demandas[fila.texto];
            const c = control();
            const p = panel(c);
            const campo = parte(p, "campoDemandaPractica");
            mouseClick(campo);
            campo.text = fila.texto;
            const n = p.numeroDemanda(fila.texto);
            compare(parte(p, "avisoDemanda").visible, isNaN(n));
            keyClick(Qt.Key_Return);
            campo.focus = false;
            compare(c.llamadas, esperada === null ? [] : [["fijarDemanda", esperada]]);
        }

        // The demand as the field shows it, a very small one included, is
        // taken back as it is: nothing is sent and nothing is marked.
        function test_demandaMostrada_data() {
            return [{ tag: "con decimales", demanda: 52.5 }, { tag: "muy pequeña", demanda: 1e-7 },
                    { tag: "grande", demanda: 100000 }];
        }
        function test_demandaMostrada(fila) {
            const c = control({ demanda: fila.demanda });
            const p = panel(c);
            const campo = parte(p, "campoDemandaPractica");
            mouseClick(campo);
            compare(campo.text, String(fila.demanda));
            verify(!campo.error);
            verify(!parte(p, "avisoDemanda").visible);
            keyClick(Qt.Key_Return);
            compare(c.llamadas, []);
        }

        function test_interruptorEsperaAlControl() {
            const c = control();
            const p = panel(c);
            const interruptor = parte(p, "interruptorKanbanPractica");
            verify(interruptor.checked);
            mouseClick(interruptor);
            compare(c.llamadas, [["fijarSiguenKanban", false]]);
            verify(interruptor.checked);
            compare(parte(p, "kanbanSiNo").text, "Sí");
            c.siguenKanban = false;
            verify(!interruptor.checked);
            compare(parte(p, "kanbanSiNo").text, "No");
        }

        function test_maquinaParada() {
            const c = control({ corriendo: true });
            const p = panel(c);
            const parar = parte(p, "botonParar_dobladora");
            compare(parar.text, "Parar 30 min");
            verify(parar.enabled);
            mouseClick(parte(p, "botonParar_cortadora"));
            compare(c.llamadas, [["pararMaquina", "CORTADORA", 30]]);
            c.maquinas = [{ estacion: "CORTADORA", nombre: "Cortadora", parada: false },
                          { estacion: "DOBLADORA", nombre: "Dobladora", parada: true }];
            compare(parar.text, "Parada");
            verify(!parar.enabled);
            verify(Qt.colorEqual(parte(p, "nombreMaquina_dobladora").color, Tema.rojo));
            verify(Qt.colorEqual(parte(p, "nombreMaquina_cortadora").color, Tema.texto));
            // The same row object: updated in place.
            compare(findChild(p, "botonParar_dobladora"), parar);
        }

        function test_sinMaquinas() {
            const c = control({ maquinas: [] });
            const p = panel(c);
            verify(!parte(p, "tituloMaquinasPractica").parent.visible);
        }

        function test_desplazamiento() {
            const c = control();
            const p = panel(c);
            const area = parte(p, "desplazablePractica");
            verify(!area.interactive);
            verify(!area.clip);
            p.height = 300;
            verify(area.interactive);
            verify(area.clip);
        }

        function test_confirmacion() {
            const c = control();
            const p = panel(c);
            mouseClick(parte(p, "botonReiniciarPractica"));
            const dialogo = parte(p, "confirmarReiniciarPractica");
            tryVerify(() => dialogo.opened);
            keyClick(Qt.Key_Escape);
            tryVerify(() => !dialogo.visible);
            compare(c.llamadas, []);

            mouseClick(parte(p, "botonReiniciarPractica"));
            tryVerify(() => dialogo.opened);
            mouseClick(raiz, 5, 5);
            verify(dialogo.visible);
            c.lista = false;
            mouseClick(parte(p, "botonConfirmarReiniciarPractica"));
            tryVerify(() => !dialogo.visible);
            compare(c.llamadas, []);

            c.lista = true;
            mouseClick(parte(p, "botonReiniciarPractica"));
            tryVerify(() => dialogo.opened);
            mouseClick(parte(p, "botonConfirmarReiniciarPractica"));
            compare(c.llamadas, [["reiniciar"]]);
        }

        function test_marcado() {
            const antes = entorno.pedidos;
            const c = control({ corriendo: true, mensaje: "<img src='http://ejemplo.invalid/m.png'>",
                                maquinas: [{ estacion: "X", nombre: "<img src='http://ejemplo.invalid/a.png'><b>A</b>", parada: false }] });
            const p = panel(c);
            wait(50);
            compare(entorno.pedidos, antes);
            compare(parte(p, "nombreMaquina_x").text, "<img src='http://ejemplo.invalid/a.png'><b>A</b>");
        }

        // A running line with a stopped machine and a message, beside one
        // that failed to start, in the four themes.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const c = control({ corriendo: true, relojTexto: "07:42", mensaje: "No existe esa máquina.",
                                maquinas: [
                                    { estacion: "CORTADORA", nombre: "Cortadora", parada: false },
                                    { estacion: "ABOCARDADORA", nombre: "Abocardadora", parada: false },
                                    { estacion: "DOBLADORA", nombre: "Dobladora", parada: true },
                                    { estacion: "INSERCIONES", nombre: "Inserciones", parada: false },
                                    { estacion: "PRUEBAS-FUGA", nombre: "Pruebas de fuga", parada: false },
                                    { estacion: "ENSAMBLE-FINAL", nombre: "Ensamble final", parada: false }] });
            const p = createTemporaryObject(fabricaPanel, raiz, { control: c, width: 320, height: 1000 });
            const fallida = createTemporaryObject(fabricaPanel, raiz, { control: control({ lista: false, mensaje: "No se pudo conectar con la base local: la conexión fue rechazada" }), x: 340, width: 320, height: 500 });
            verify(p && fallida);
            Revision.revisar(caso, revision, Tema, p, "linea_practica", fila.tema);
            Revision.revisar(caso, revision, Tema, fallida, "linea_practica_fallida", fila.tema);
        }
    }
}
