import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The new-folder wizard over a stand-in canvas model that records what it was
// asked: the path and numbering of the steps for each kind, what it checks
// itself, what it hands the model and how it shows the model's refusals.
Item {
    id: raiz
    width: 900
    height: 640

    Rectangle {
        anchors.fill: parent
        color: Tema.fondo
    }

    Component {
        id: fabricaModelo
        QtObject {
            property var planeaciones: [{ id: 2, nombre: "Turno A", tipo: "turno", turno: "Matutino" },
                                        { id: 5, nombre: "Calidad", tipo: "otra", turno: "" }]
            property string mensaje: ""
            property bool responde: true
            property var pedida: null
            property string turnoFijado: ""
            function turnos() { return ["Matutino", "Vespertino"]; }
            function nueva(nombre, tipo, turno, copiarDe) {
                pedida = { nombre: nombre, tipo: tipo, turno: turno, copiarDe: copiarDe };
                return responde;
            }
            function fijarTurno(turno) {
                turnoFijado = turno;
                return responde;
            }
        }
    }
    Component {
        id: fabrica
        AsistenteProgramacion {}
    }
    SignalSpy {
        id: espiaCreada
        signalName: "creada"
    }

    TestCase {
        id: caso
        name: "AsistenteProgramacion"
        when: windowShown

        property var modelo: null

        function buscar(item, nombre) {
            if (!item)
                return null;
            if (item.objectName === nombre)
                return item;
            const hijos = item.children || [];
            for (let i = 0; i < hijos.length; ++i) {
                const r = buscar(hijos[i], nombre);
                if (r)
                    return r;
            }
            return null;
        }
        function asistente() {
            caso.modelo = createTemporaryObject(fabricaModelo, caso);
            const a = createTemporaryObject(fabrica, raiz, { lienzo: caso.modelo });
            verify(a);
            espiaCreada.clear();
            espiaCreada.target = a;
            return a;
        }
        function de(a, nombre) {
            return buscar(a.contentItem, nombre);
        }
        function abrir(a) {
            a.abrirNueva();
            tryCompare(a, "opened", true);
        }
        function pulsar(a, nombre) {
            const boton = de(a, nombre);
            verify(boton.visible, nombre);
            mouseClick(boton);
        }

        function init() {
            failOnWarning(/.?/);
        }

        function test_pasos_data() {
            return [
                { tag: "turno", tipo: "turno", pasos: [1, 2, 3, 4], titulos: ["1 de 4", "2 de 4", "3 de 4", "4 de 4"],
                  atras: [3, 2, 1] },
                { tag: "otra", tipo: "otra", pasos: [1, 2, 4], titulos: ["1 de 3", "2 de 3", "3 de 3"], atras: [2, 1] }
            ];
        }
        function test_pasos(fila) {
            const a = asistente();
            abrir(a);
            mouseClick(de(a, fila.tipo === "turno" ? "tipoTurno" : "tipoOtra"));
            compare(a.tipo, fila.tipo);
            for (let i = 0; i < fila.pasos.length; ++i) {
                compare(a.paso, fila.pasos[i]);
                compare(a.title, "Nueva carpeta · paso " + fila.titulos[i]);
                compare(de(a, "atrasAsistente").visible, i > 0);
                compare(de(a, "siguienteAsistente").text, fila.pasos[i] === 4 ? "Crear" : "Siguiente");
                compare(de(a, "nombreProgramacion").visible, fila.pasos[i] === 2);
                compare(de(a, "turnoProgramacion").visible, fila.pasos[i] === 3);
                compare(de(a, "copiarProgramacion").visible, fila.pasos[i] === 4);
                if (fila.pasos[i] === 2)
                    de(a, "nombreProgramacion").text = "Plan";
                if (fila.pasos[i] === 3)
                    de(a, "turnoProgramacion").currentIndex = 1;
                if (i + 1 < fila.pasos.length)
                    pulsar(a, "siguienteAsistente");
            }
            for (const paso of fila.atras) {
                pulsar(a, "atrasAsistente");
                compare(a.paso, paso);
            }
            verify(!de(a, "atrasAsistente").visible);
            compare(caso.modelo.pedida, null);
        }

        function test_crear_data() {
            return [
                { tag: "turno vacía", tipo: "turno", nombre: "Turno B normal", turno: 1, copia: 0,
                  pedida: { nombre: "Turno B normal", tipo: "turno", turno: "Vespertino", copiarDe: 0 } },
                { tag: "turno copia de la segunda", tipo: "turno", nombre: "Turno B", turno: 0, copia: 2,
                  pedida: { nombre: "Turno B", tipo: "turno", turno: "Matutino", copiarDe: 5 } },
                { tag: "otra con blancos tal cual", tipo: "otra", nombre: "  Análisis  ", turno: -1, copia: 1,
                  pedida: { nombre: "  Análisis  ", tipo: "otra", turno: "", copiarDe: 2 } }
            ];
        }
        function test_crear(fila) {
            const a = asistente();
            abrir(a);
            if (fila.tipo === "otra")
                mouseClick(de(a, "tipoOtra"));
            pulsar(a, "siguienteAsistente");
            de(a, "nombreProgramacion").text = fila.nombre;
            pulsar(a, "siguienteAsistente");
            if (fila.tipo === "turno") {
                de(a, "turnoProgramacion").currentIndex = fila.turno;
                pulsar(a, "siguienteAsistente");
            }
            const copia = de(a, "copiarProgramacion");
            compare(copia.count, 3);
            compare(copia.currentIndex, 0);
            compare(copia.currentText, "Empezar vacía");
            copia.currentIndex = fila.copia;
            pulsar(a, "siguienteAsistente");
            compare(caso.modelo.pedida, fila.pedida);
            compare(espiaCreada.count, 1);
            tryCompare(a, "opened", false);
        }

        function test_lo_que_revisa_el_asistente() {
            const a = asistente();
            abrir(a);
            pulsar(a, "siguienteAsistente");
            de(a, "nombreProgramacion").text = "   ";
            pulsar(a, "siguienteAsistente");
            compare(a.paso, 2);
            const aviso = de(a, "avisoAsistente");
            verify(aviso.visible);
            compare(aviso.text, "Escribe el nombre");
            compare(aviso.color, Tema.ambar);
            // Enter in the name runs the same step.
            de(a, "nombreProgramacion").text = "Plan";
            de(a, "nombreProgramacion").forceActiveFocus();
            keyClick(Qt.Key_Return);
            compare(a.paso, 3);
            verify(!aviso.visible);
            compare(de(a, "turnoProgramacion").displayText, "Elegir…");
            pulsar(a, "siguienteAsistente");
            compare(a.paso, 3);
            compare(aviso.text, "Elige el turno");
            de(a, "turnoProgramacion").currentIndex = 0;
            compare(de(a, "turnoProgramacion").displayText, "Turno Matutino");
            pulsar(a, "siguienteAsistente");
            compare(a.paso, 4);
            compare(caso.modelo.pedida, null);
        }

        function test_rechazo_del_modelo() {
            const a = asistente();
            caso.modelo.responde = false;
            caso.modelo.mensaje = "Ya hay una planeación llamada Plan";
            abrir(a);
            mouseClick(de(a, "tipoOtra"));
            pulsar(a, "siguienteAsistente");
            de(a, "nombreProgramacion").text = "Plan";
            pulsar(a, "siguienteAsistente");
            pulsar(a, "siguienteAsistente");
            compare(de(a, "avisoAsistente").text, "Ya hay una planeación llamada Plan");
            verify(a.opened);
            compare(a.paso, 4);
            compare(espiaCreada.count, 0);
            // Opened again, it starts over.
            a.close();
            tryCompare(a, "opened", false);
            abrir(a);
            compare(a.paso, 1);
            compare(a.tipo, "turno");
            compare(de(a, "nombreProgramacion").text, "");
            verify(!de(a, "avisoAsistente").visible);
        }

        function test_solo_turno_data() {
            return [{ tag: "guardado", responde: true }, { tag: "rechazado", responde: false }];
        }
        function test_solo_turno(fila) {
            const a = asistente();
            caso.modelo.responde = fila.responde;
            caso.modelo.mensaje = "No se pudo fijar el turno";
            a.abrirSoloTurno();
            tryCompare(a, "opened", true);
            compare(a.title, "¿A qué turno pertenece?");
            compare(de(a, "preguntaAsistente").text, "Esta programación es de antes y no tiene turno. ¿De qué turno es?");
            compare(de(a, "siguienteAsistente").text, "Guardar");
            verify(!de(a, "atrasAsistente").visible);
            verify(de(a, "turnoProgramacion").visible);
            pulsar(a, "siguienteAsistente");
            compare(de(a, "avisoAsistente").text, "Elige el turno");
            de(a, "turnoProgramacion").currentIndex = 1;
            pulsar(a, "siguienteAsistente");
            compare(caso.modelo.turnoFijado, "Vespertino");
            compare(caso.modelo.pedida, null);
            if (fila.responde) {
                tryCompare(a, "opened", false);
            } else {
                verify(a.opened);
                compare(de(a, "avisoAsistente").text, "No se pudo fijar el turno");
            }
            compare(espiaCreada.count, 0);
        }

        function test_capturas_data() {
            return [{ tag: "negro" }, { tag: "blanco" }, { tag: "vainilla" }, { tag: "gris" }];
        }
        function test_capturas(fila) {
            if (entorno.capturas === "")
                skip("sin ULMAVERA_CAPTURAS");
            Tema.nombre = fila.tag;
            const a = asistente();
            abrir(a);
            waitForRendering(raiz);
            grabImage(raiz.Window.window.contentItem).save(entorno.capturas + "/asistente_1_" + fila.tag + ".png");
            pulsar(a, "siguienteAsistente");
            pulsar(a, "siguienteAsistente");
            waitForRendering(raiz);
            grabImage(raiz.Window.window.contentItem).save(entorno.capturas + "/asistente_2_" + fila.tag + ".png");
            a.close();
            tryCompare(a, "opened", false);
            a.abrirSoloTurno();
            tryCompare(a, "opened", true);
            waitForRendering(raiz);
            grabImage(raiz.Window.window.contentItem).save(entorno.capturas + "/asistente_turno_" + fila.tag + ".png");
            Tema.nombre = "negro";
        }
    }
}
