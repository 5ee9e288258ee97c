import QtQuick
import QtQuick.Controls
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// The tool bar of Asignaciones over a stand-in canvas model: what it shows in
// each view, the open programme and its shift, and the exit dialog's three
// answers when the programme has unsaved edits.
Item {
    id: raiz
    width: 1280
    height: 400

    Rectangle {
        anchors.fill: parent
        color: Tema.fondo
    }

    Component {
        id: fabricaModelo
        QtObject {
            property bool hayCambios: false
            property string tipo: "turno"
            property string turno: "Matutino"
            property string planeacionNombre: "Turno A normal"
            property int planeacionId: 7
            property bool guardaBien: true
            property int guardados: 0
            property var abiertas: []
            property string mensaje: ""
            property string aplicadaEn: ""
            property string errorTv: ""
            function guardar() {
                guardados++;
                if (guardaBien)
                    hayCambios = false;
                return guardaBien;
            }
            function abrirPlaneacion(id) {
                abiertas = abiertas.concat([id]);
                hayCambios = false;
                return true;
            }
        }
    }
    Component {
        id: fabricaEstado
        EstadoLienzo {}
    }
    Component {
        id: fabrica
        LogisticaHerramientas {
            width: 1280
        }
    }

    TestCase {
        id: caso
        name: "LogisticaHerramientas"
        when: windowShown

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
        function barra(vista, cambios) {
            const modelo = createTemporaryObject(fabricaModelo, caso, cambios || {});
            const estado = createTemporaryObject(fabricaEstado, caso, { vista: vista });
            const b = createTemporaryObject(fabrica, raiz, { estado: estado, lienzo: modelo, y: 20 });
            verify(b);
            waitForRendering(b);
            return b;
        }

        function init() {
            failOnWarning(/.?/);
        }
        // A failed check must not leave the next test in another theme.
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_por_vista_data() {
            return [
                { tag: "carpetas", vista: "carpetas", volver: false, ayuda: true, lienzo: false },
                { tag: "lienzo", vista: "lienzo", volver: true, ayuda: false, lienzo: true },
                { tag: "solicitudes", vista: "solicitudes", volver: true, ayuda: false, lienzo: false }
            ];
        }
        function test_por_vista(fila) {
            const b = barra(fila.vista);
            compare(buscar(b, "volverCarpetas").visible, fila.volver);
            const ayuda = buscar(b, "ayudaCarpetasProgramacion");
            compare(ayuda.visible, fila.ayuda);
            compare(ayuda.text, "Asignaciones · doble clic en una carpeta para abrirla");
            compare(buscar(b, "guardarLienzo").visible, fila.lienzo);
            compare(buscar(b, "programacionYTurno").visible, fila.lienzo);
            if (fila.volver) {
                mouseClick(buscar(b, "volverCarpetas"));
                compare(b.estado.vista, "carpetas");
                verify(!b.dialogoSalida.opened);
            }
        }

        function test_programacion_y_turno_data() {
            return [
                { tag: "turno", tipo: "turno", turno: "B", nombre: "Turno B normal",
                  primero: "Programación: Turno B normal · ", segundo: "Turno B" },
                { tag: "sin turno", tipo: "turno", turno: "", nombre: "Plan viejo",
                  primero: "Programación: Plan viejo · ", segundo: "Sin turno" },
                { tag: "otra", tipo: "otra", turno: "", nombre: "Calidad",
                  primero: "Carpeta: Calidad · ", segundo: "Otra" },
                { tag: "nombre con marcas", tipo: "otra", turno: "", nombre: "<i>x</i> & y",
                  primero: "Carpeta: <i>x</i> & y · ", segundo: "Otra" }
            ];
        }
        function test_programacion_y_turno(fila) {
            const b = barra("lienzo", { tipo: fila.tipo, turno: fila.turno, planeacionNombre: fila.nombre });
            const nombre = buscar(b, "programacionNombre");
            const turno = buscar(b, "programacionTurno");
            compare(nombre.text, fila.primero);
            compare(nombre.textFormat, Text.PlainText);
            compare(nombre.color, Tema.textoFuerte);
            verify(nombre.font.bold);
            compare(turno.text, fila.segundo);
            compare(turno.color, Tema.cian);
            // The label stands at the right end of the bar.
            const derecha = buscar(b, "programacionYTurno").mapToItem(b, 0, 0).x + buscar(b, "programacionYTurno").width;
            verify(derecha > b.width - Tema.espacio2 - 1 && derecha <= b.width + 0.5, String(derecha));
        }

        function test_salida_data() {
            return [
                { tag: "guardar", boton: "guardar", guardaBien: true, vista: "carpetas", guardados: 1, abiertas: [] },
                { tag: "guardar falla", boton: "guardar", guardaBien: false, vista: "lienzo", guardados: 1, abiertas: [] },
                { tag: "descartar", boton: "descartar", guardaBien: true, vista: "carpetas", guardados: 0, abiertas: [7] },
                { tag: "cancelar", boton: "cancelar", guardaBien: true, vista: "lienzo", guardados: 0, abiertas: [] }
            ];
        }
        function test_salida(fila) {
            const b = barra("lienzo", { hayCambios: true, guardaBien: fila.guardaBien });
            mouseClick(buscar(b, "volverCarpetas"));
            const dialogo = b.dialogoSalida;
            tryCompare(dialogo, "opened", true);
            compare(dialogo.title, "Hay cambios sin guardar");
            compare(b.estado.vista, "lienzo");
            const boton = dialogo.standardButton(fila.boton === "guardar" ? Dialog.Save
                                                 : fila.boton === "descartar" ? Dialog.Discard : Dialog.Cancel);
            verify(boton);
            mouseClick(boton);
            tryCompare(dialogo, "opened", false);
            compare(b.estado.vista, fila.vista);
            compare(b.lienzo.guardados, fila.guardados);
            compare(b.lienzo.abiertas, fila.abiertas);
        }

        // The bar over the folders, and over the canvas with the exit dialog
        // open, in the four themes: texts fit, do not overlap and read well.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            // Set before the dialog opens: the dialog takes its palette then.
            Tema.nombre = fila.tema;
            barra("carpetas");
            const dos = barra("lienzo", { hayCambios: true });
            dos.y = 100;
            Revision.revisar(caso, revision, Tema, raiz, "herramientas", fila.tema);
            mouseClick(buscar(dos, "volverCarpetas"));
            tryCompare(dos.dialogoSalida, "opened", true);
            Revision.revisar(caso, revision, Tema, dos.dialogoSalida.contentItem.parent, "herramientas_salida", fila.tema);
            dos.dialogoSalida.close();
        }
    }
}
