import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun

// The clock button and its menu over the session's plant clock.
Item {
    id: lienzo
    width: 700
    height: 500

TestCase {
    id: caso
    name: "BotonHora"
    when: windowShown

    Component {
        id: fabrica
        BotonHora {}
    }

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

    function init() {
        failOnWarning(/\.qml|QML/);
        entorno.olvidarAjustes();
    }

    // Without a company the base's time cannot come: the symbol turns amber
    // and the menu says why, in its second line.
    function test_origen_data() {
        return [
            { tag: "base sin conexión", origen: "base", tinta: "ambar", sinBase: true, marcado: "horaBase" },
            { tag: "esta computadora", origen: "pc", tinta: "texto", sinBase: false, marcado: "horaPc" }
        ];
    }
    function test_origen(fila) {
        Sesion.configurarHora(fila.origen);
        const b = createTemporaryObject(fabrica, lienzo, { x: 20, y: 20 });
        compare(b.tinta, Tema[fila.tinta]);
        mouseClick(b);
        tryVerify(() => buscar(caso.Window.window.contentItem, "horaPc") !== null);
        const raizVentana = caso.Window.window.contentItem;
        const pc = buscar(raizVentana, "horaPc");
        const base = buscar(raizVentana, "horaBase");
        const sinBase = buscar(raizVentana, "horaSinBase");
        compare(sinBase.visible, fila.sinBase);
        compare(sinBase.height > 0, fila.sinBase);
        verify(buscar(raizVentana, "horaEnUso").text.startsWith("Hora en uso: " + Sesion.reloj.horaTexto.substring(0, 10)));
        const marcado = fila.marcado === "horaPc" ? pc : base;
        const otro = fila.marcado === "horaPc" ? base : pc;
        verify(marcado.text.startsWith("● "));
        verify(otro.text.startsWith("    "));
        verify(b.abierto);
        pc.triggered();
        compare(Sesion.reloj.origen, "pc");
        compare(b.tinta, Tema.texto);
    }

    function test_teclas_data() {
        return [{ tag: "Return", tecla: Qt.Key_Return }, { tag: "Enter", tecla: Qt.Key_Enter },
                { tag: "Espacio", tecla: Qt.Key_Space }];
    }
    function test_teclas(fila) {
        const b = createTemporaryObject(fabrica, lienzo, { x: 20, y: 20 });
        b.forceActiveFocus();
        verify(buscar(b, "aroFoco").visible);
        compare(b.abierto, false);
        keyClick(fila.tecla);
        tryCompare(b, "abierto", true);
        compare(b.Accessible.name, "Configurar hora");
    }
}
}
