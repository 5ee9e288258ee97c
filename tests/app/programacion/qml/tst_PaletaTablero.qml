import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion
import "../../../apoyo/revision.js" as Revision

// The block palette: groups in the order of first appearance, one request
// per press however it comes, long names cut, and nothing while the model
// cannot edit.
Item {
    id: raiz
    width: 400
    height: 700

    Component {
        id: fabricaModelo
        ModeloTableroPrueba {}
    }
    Component {
        id: fabricaPaleta
        PaletaTablero {
            height: raiz.height
            width: implicitWidth
        }
    }
    SignalSpy {
        id: espia
        signalName: "agregarPedido"
    }

    TestCase {
        id: caso
        name: "PaletaTablero"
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
        function paleta(editable) {
            const m = createTemporaryObject(fabricaModelo, caso);
            m.editable = editable !== false;
            m.catalogo = [{ id: "a1", nombre: "Primero A", categoria: "A", esMarco: false },
                          { id: "b1", nombre: "Primero B", categoria: "B", esMarco: false },
                          { id: "a2", nombre: "Un bloque con un nombre larguísimo que no cabe en el botón", categoria: "A", esMarco: false },
                          { id: "x1", nombre: "Sin color", categoria: "Rara", esMarco: false }];
            const p = createTemporaryObject(fabricaPaleta, raiz, { modelo: m });
            espia.target = p;
            espia.clear();
            waitForRendering(p);
            return p;
        }

        function init() {
            failOnWarning(/\.qml|QML/);
        }

        function test_grupos() {
            const p = paleta();
            compare(p.categorias, ["A", "B", "Rara"]);
            compare(p.implicitWidth, 230);
            const a = buscar(p, "categoriaPaleta_A");
            const b = buscar(p, "categoriaPaleta_B");
            verify(a.mapToItem(p, 0, 0).y < b.mapToItem(p, 0, 0).y);
            // Both A blocks under A, in catalogue order, before B's title.
            const a1 = buscar(p, "paleta_a1"), a2 = buscar(p, "paleta_a2");
            verify(a1.mapToItem(p, 0, 0).y < a2.mapToItem(p, 0, 0).y);
            verify(a2.mapToItem(p, 0, 0).y < b.mapToItem(p, 0, 0).y);
            compare(buscar(p, "categoriaPaleta_Rara").color, Tema.gris);
            compare(Tema.colorCategoria("Rara"), Tema.gris);
        }

        function test_nombreLargoCortado() {
            const p = paleta();
            const boton = buscar(p, "paleta_a2");
            const etiqueta = boton.children[1];
            verify(etiqueta.truncated);
            verify(etiqueta.x + etiqueta.width <= boton.width);
            verify(!buscar(p, "paleta_a1").children[1].truncated);
            compare(boton.Accessible.name, "Agregar " + boton.nombre);
        }

        function test_pedidos_data() {
            return [
                { tag: "clic", como: "clic" },
                { tag: "Return", como: Qt.Key_Return },
                { tag: "Enter", como: Qt.Key_Enter },
                { tag: "Espacio", como: Qt.Key_Space }
            ];
        }
        function test_pedidos(fila) {
            const p = paleta();
            const boton = buscar(p, "paleta_b1");
            if (fila.como === "clic") {
                mouseClick(boton);
            } else {
                boton.forceActiveFocus();
                verify(boton.children[2].visible);
                keyClick(fila.como);
            }
            compare(espia.count, 1);
            compare(espia.signalArguments[0][0], "b1");
        }

        function test_soloLectura() {
            const p = paleta(false);
            const boton = buscar(p, "paleta_a1");
            verify(!boton.enabled);
            compare(boton.opacity, 0.5);
            mouseClick(boton);
            boton.forceActiveFocus();
            keyClick(Qt.Key_Space);
            boton.pedir();
            compare(espia.count, 0);
        }

        // The catalogue's own families, each title in its colour, read in every
        // theme.
        function test_pantalla_data() {
            return Revision.filasDeTemas(Tema);
        }
        function test_pantalla(fila) {
            const m = createTemporaryObject(fabricaModelo, caso);
            const categorias = ["Datos", "Tiempo", "Operaciones", "Lógica", "Personas y estaciones", "Simulación",
                                "Ver", "Estadísticas", "Mostrar", "Cálculos", "Gráficas", "VSM", "Página"];
            m.catalogo = categorias.map((c, i) => ({ id: "b" + i, nombre: "Bloque de " + c, categoria: c, esMarco: false }));
            const p = createTemporaryObject(fabricaPaleta, raiz, { modelo: m });
            Revision.revisar(caso, revision, Tema, p, "paleta", fila.tema);
            // The later families, scrolled into view.
            const lista = p.children[0];
            lista.contentY = lista.contentHeight - lista.height;
            Revision.revisar(caso, revision, Tema, p, "paleta_fin", fila.tema);
            compare(buscar(p, "categoriaPaleta_Mostrar").color, Tema.ambar);
        }

        function test_sinModelo() {
            const p = createTemporaryObject(fabricaPaleta, raiz, { modelo: null });
            compare(p.categorias, []);
            verify(!buscar(p, "paleta_a1"));
        }
    }
}
