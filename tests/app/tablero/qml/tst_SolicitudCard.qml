import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

Item {
    id: lienzo
    width: 800
    height: 600

    // Two stops of the Tab chain around the card.
    Rectangle {
        id: antes
        objectName: "antes"
        width: 20
        height: 20
        activeFocusOnTab: true
    }
    // The cards are made in here, so that Tab meets them between the two stops.
    Item {
        id: lugar
        anchors.fill: parent
    }
    Rectangle {
        id: despues
        objectName: "despues"
        x: 40
        width: 20
        height: 20
        activeFocusOnTab: true
    }

    Component {
        id: fabrica
        SolicitudCard {
            y: 40
            width: 420
            height: 300
        }
    }
    Component {
        id: espia
        SignalSpy {
            signalName: "pedirAsignar"
        }
    }

    TestCase {
        id: caso
        name: "SolicitudCard"
        when: windowShown

        function init() {
            failOnWarning(/.?/);
        }

        function tarjeta(props) {
            const t = createTemporaryObject(fabrica, lugar, props);
            verify(t);
            return t;
        }

        function pedir(t, forma) {
            if (forma === "clic") {
                mouseClick(t, 300, 250);
                return;
            }
            if (forma === "accesible") {
                t.Accessible.pressAction();
                return;
            }
            t.forceActiveFocus();
            keyClick(forma === "Return" ? Qt.Key_Return : forma === "Enter" ? Qt.Key_Enter : Qt.Key_Space);
        }

        function test_conCapitan_data() {
            return [
                { tag: "clic", forma: "clic" },
                { tag: "Return", forma: "Return" },
                { tag: "Enter", forma: "Enter" },
                { tag: "Space", forma: "Space" },
                { tag: "acción de accesibilidad", forma: "accesible" }
            ];
        }
        function test_conCapitan(fila) {
            const t = tarjeta({ solicitudId: 42, lineName: "Línea 3", conCapitan: true });
            const senal = createTemporaryObject(espia, caso, { target: t });
            compare(findChild(t, "zonaSolicitud").cursorShape, Qt.PointingHandCursor);
            pedir(t, fila.forma);
            compare(senal.count, 1);
            compare(senal.signalArguments[0][0], 42);
        }

        function test_sinCapitan_data() {
            return test_conCapitan_data();
        }
        function test_sinCapitan(fila) {
            const t = tarjeta({ solicitudId: 42, lineName: "Línea 3", conCapitan: false });
            const senal = createTemporaryObject(espia, caso, { target: t });
            compare(findChild(t, "zonaSolicitud").cursorShape, Qt.ArrowCursor);
            pedir(t, fila.forma);
            compare(senal.count, 0);
        }

        function test_tabulador_data() {
            return [
                { tag: "con capitán entra", conCapitan: true, siguiente: "tarjetaSolicitud_7" },
                { tag: "sin capitán la salta", conCapitan: false, siguiente: "despues" }
            ];
        }
        function test_tabulador(fila) {
            const t = tarjeta({ solicitudId: 7, conCapitan: fila.conCapitan });
            antes.forceActiveFocus();
            keyClick(Qt.Key_Tab);
            compare(lienzo.Window.activeFocusItem.objectName, fila.siguiente);
            compare(findChild(t, "aroSolicitud").visible, fila.conCapitan);
        }

        function test_aroDeFoco() {
            const t = tarjeta({ conCapitan: true });
            const aro = findChild(t, "aroSolicitud");
            verify(!aro.visible);
            t.forceActiveFocus();
            verify(aro.visible);
            compare(aro.border.width, Tema.aroFoco);
            compare(aro.border.color, Tema.cian);
            compare(aro.width, t.width);
        }

        // Request ids are 64-bit in the base: past 2^31 they must arrive whole.
        function test_identificador_data() {
            return [
                { tag: "pequeño", id: 42, nombre: "tarjetaSolicitud_42" },
                { tag: "pasa de int", id: 3000000000, nombre: "tarjetaSolicitud_3000000000" },
                { tag: "el mayor exacto", id: 9007199254740991, nombre: "tarjetaSolicitud_9007199254740991" }
            ];
        }
        function test_identificador(fila) {
            const t = tarjeta({ solicitudId: fila.id, conCapitan: true });
            const senal = createTemporaryObject(espia, caso, { target: t });
            compare(t.objectName, fila.nombre);
            mouseClick(t, 100, 100);
            compare(senal.count, 1);
            verify(senal.signalArguments[0][0] === fila.id);
        }

        function test_turno_data() {
            return [
                { tag: "con turno", turno: "B", texto: "Turno B" },
                { tag: "sin turno", turno: "", texto: "" }
            ];
        }
        function test_turno(fila) {
            const t = tarjeta({ shift: fila.turno });
            compare(findChild(t, "turnoSolicitud").text, fila.texto);
        }

        function test_textos() {
            const t = tarjeta({ solicitudId: 5, lineName: "Línea 4", orderName: "OP-77", partName: "Eje", partGoal: 40,
                                shift: "Matutino" });
            compare(findChild(t, "tituloSolicitud").text, "Solicitud ⋅ Línea 4");
            compare(findChild(t, "tituloSolicitud").color, Tema.cian);
            compare(findChild(t, "piezaSolicitud").text, "Eje");
            compare(findChild(t, "cantidadSolicitud").text, "40 piezas ⋅ OP-77");
            compare(t.Accessible.name, "Asignar la solicitud de Línea 4");
            compare(t.Accessible.role, Accessible.Button);
            const pildora = findChild(t, "sinAsignar");
            verify(pildora.visible);
            compare(pildora.color, Tema.ambar);
            compare(pildora.height, 28);
        }

        function test_sinDatos() {
            const t = createTemporaryObject(fabrica, lugar);
            compare(t.objectName, "tarjetaSolicitud_0");
            compare(findChild(t, "tituloSolicitud").text, "Solicitud ⋅ Línea ?");
            compare(t.Accessible.name, "Asignar la solicitud de Línea ?");
            compare(findChild(t, "piezaSolicitud").text, "");
            compare(findChild(t, "cantidadSolicitud").text, "0 piezas ⋅ ");
            verify(findChild(t, "sinAsignar").visible);
        }

        function test_piezaLargaSeRecorta() {
            const corta = tarjeta({ partName: "Eje", shift: "A" });
            const larga = tarjeta({ partName: "Soporte del eje trasero con refuerzo soldado y pintura de alta temperatura",
                                    shift: "A" });
            verify(!findChild(corta, "piezaSolicitud").truncated);
            verify(findChild(larga, "piezaSolicitud").truncated);
            compare(findChild(larga, "piezaSolicitud").lineCount, 1);
            compare(findChild(larga, "sinAsignar").y, findChild(corta, "sinAsignar").y);
            compare(findChild(larga, "turnoSolicitud").x, findChild(corta, "turnoSolicitud").x);
        }

        function test_textoPlano() {
            const t = tarjeta({ partName: "<i>Eje</i>", orderName: "<b>OP</b>", lineName: "<u>Línea 1</u>" });
            compare(findChild(t, "piezaSolicitud").textFormat, Text.PlainText);
            compare(findChild(t, "cantidadSolicitud").textFormat, Text.PlainText);
            compare(findChild(t, "tituloSolicitud").textFormat, Text.PlainText);
        }
    }
}
