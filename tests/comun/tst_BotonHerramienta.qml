import QtQuick
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 640
    height: 640

    TestCase {
        id: caso
        when: windowShown
        name: "BotonHerramienta"

        Component {
            id: fabrica
            BotonHerramienta {
                text: "Guardar"
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        function test_colores_data() {
            return [
                { tag: "normal", props: {}, fondo: "panel2", borde: "bordeSuave", texto: "textoFuerte" },
                { tag: "primario", props: { tipo: "primario" }, fondo: "acento", borde: "acento", texto: "sobreAcento" },
                { tag: "primario apagado", props: { tipo: "primario", enabled: false },
                  fondo: "transparent", borde: "bordeSuave", texto: "textoApagado" },
                { tag: "peligro", props: { tipo: "peligro" }, fondo: "rojoFondo", borde: "rojo", texto: "rojo" },
                { tag: "peligro marcado", props: { tipo: "peligro", checkable: true, checked: true },
                  fondo: "rojoFondo", borde: "rojo", texto: "rojo" },
                { tag: "peligro pendiente", props: { tipo: "peligro", estado: "pendiente" },
                  fondo: "rojoFondo", borde: "rojo", texto: "rojo" },
                { tag: "pendiente", props: { estado: "pendiente" }, fondo: "acentoFondo", borde: "acento", texto: "textoFuerte" },
                { tag: "elegido", props: { estado: "elegido" }, fondo: "acentoFondo", borde: "acento", texto: "textoFuerte" },
                { tag: "marcado", props: { checkable: true, checked: true },
                  fondo: "acentoFondo", borde: "acento", texto: "textoFuerte" },
                { tag: "estado apagado es normal", props: { estado: "apagado" },
                  fondo: "panel2", borde: "bordeSuave", texto: "textoFuerte" },
                { tag: "tipo desconocido", props: { tipo: "verde" }, fondo: "panel2", borde: "bordeSuave", texto: "textoFuerte" }
            ];
        }
        function test_colores(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const boton = createTemporaryObject(fabrica, lienzo, fila.props);
                const fondo = fila.fondo === "transparent" ? Qt.color("transparent") : Tema[fila.fondo];
                compare(boton.colorFondo, fondo, tema);
                compare(boton.background.color, fondo, tema);
                compare(boton.background.border.color, Tema[fila.borde], tema);
                compare(findChild(boton, "chico_texto").color, Tema[fila.texto], tema);
                // Green belongs to machine states only.
                for (const verde of [Tema.verde, Tema.verdeTenue, Tema.verdeFondo])
                    verify(!Qt.colorEqual(boton.colorFondo, verde) && !Qt.colorEqual(boton.colorBorde, verde));
            }
        }

        function test_estado_visible_data() {
            return [
                { tag: "normal", props: {}, visible: "normal" },
                { tag: "marcado", props: { checkable: true, checked: true }, visible: "elegido" },
                { tag: "pendiente", props: { estado: "pendiente" }, visible: "pendiente" },
                { tag: "pendiente marcado", props: { estado: "pendiente", checkable: true, checked: true }, visible: "elegido" }
            ];
        }
        function test_estado_visible(fila) {
            const boton = createTemporaryObject(fabrica, lienzo, fila.props);
            compare(boton.estadoVisible, fila.visible);
        }

        function test_presionado_data() {
            return [
                { tag: "primario", props: { tipo: "primario" }, base: "acento", borde: "acento" },
                { tag: "normal", props: {}, base: "panel2", borde: "bordeSuave" },
                { tag: "peligro", props: { tipo: "peligro" }, base: "rojoFondo", borde: "rojo" }
            ];
        }
        function test_presionado(fila) {
            for (const tema of ["negro", "vainilla"]) {
                Tema.nombre = tema;
                const boton = createTemporaryObject(fabrica, lienzo, fila.props);
                mousePress(boton);
                verify(boton.down);
                compare(boton.colorFondo, Qt.darker(Tema[fila.base], 1.2));
                compare(boton.colorFondoBase, Tema[fila.base]);
                compare(boton.colorBorde, Tema[fila.borde]);
                mouseRelease(boton);
                compare(boton.colorFondo, Tema[fila.base]);
            }
        }

        function test_ancho_natural_data() {
            return [
                { tag: "sin atajo", atajo: "" },
                { tag: "con atajo", atajo: "Ctrl+S" }
            ];
        }
        function test_ancho_natural(fila) {
            const boton = createTemporaryObject(fabrica, lienzo, { atajo: fila.atajo });
            const etiqueta = findChild(boton, "chico_texto");
            const caja = findChild(boton, "cajaAtajo");
            compare(caja.visible, fila.atajo !== "");
            compare(boton.implicitHeight, 44);
            compare(boton.width, boton.implicitWidth);
            if (fila.atajo === "") {
                compare(boton.implicitWidth, Math.ceil(etiqueta.implicitWidth) + 28);
            } else {
                compare(caja.x - etiqueta.width, 8);
                compare(boton.implicitWidth, Math.ceil(etiqueta.implicitWidth) + caja.width + 8 + 28);
                compare(caja.height, findChild(boton, "chico_atajo").implicitHeight + 4);
            }
        }

        function test_atajo_apagado() {
            const boton = createTemporaryObject(fabrica, lienzo, { atajo: "Ctrl+S", enabled: false });
            compare(findChild(boton, "cajaAtajo").opacity, 0.6);
            boton.enabled = true;
            compare(findChild(boton, "cajaAtajo").opacity, 1);
        }

        function test_apretado_data() {
            return [
                { tag: "dos líneas", texto: "Guardar cambios", ancho: 0.75, lineas: 2, elide: false },
                { tag: "más de dos líneas", texto: "Guardar todos los cambios pendientes del tablero de la línea tres", ancho: 0.25,
                  lineas: 2, elide: true }
            ];
        }
        function test_apretado(fila) {
            const boton = createTemporaryObject(fabrica, lienzo, { text: fila.texto });
            const natural = boton.implicitWidth;
            boton.width = Math.ceil((natural - 28) * fila.ancho) + 28;
            const etiqueta = findChild(boton, "chico_texto");
            compare(etiqueta.lineCount, fila.lineas);
            compare(etiqueta.truncated, fila.elide);
            compare(etiqueta.horizontalAlignment, Text.AlignHCenter);
            compare(boton.implicitHeight, etiqueta.height + 12);
            verify(boton.implicitHeight > 44);
            // The natural width still comes from one line.
            compare(boton.implicitWidth, natural);
            verify(etiqueta.width <= boton.availableWidth);
        }

        function test_estirado() {
            const boton = createTemporaryObject(fabrica, lienzo, { width: 400 });
            const etiqueta = findChild(boton, "chico_texto");
            compare(etiqueta.lineCount, 1);
            compare(etiqueta.horizontalAlignment, Text.AlignLeft);
            compare(etiqueta.mapToItem(boton, 0, 0).x, 14);
            compare(boton.implicitHeight, 44);
        }

        function test_texto_sin_formato() {
            const boton = createTemporaryObject(fabrica, lienzo, { text: "<b>Borrar</b>" });
            compare(findChild(boton, "chico_texto").textFormat, Text.PlainText);
        }

        function test_sin_icono() {
            const boton = createTemporaryObject(fabrica, lienzo, { "icon.source": "qrc:/qt/qml/Ulmavera/Comun/marca/ulmavera-chico-crema.svg" });
            // The label and the key box, nothing else.
            compare(boton.contentItem.children.length, 2);
            compare(boton.implicitWidth, Math.ceil(findChild(boton, "chico_texto").implicitWidth) + 28);
        }

        Component {
            id: fabricaPar
            Row {
                property alias primero: primero
                property alias segundo: segundo
                BotonHerramienta {
                    id: primero
                    text: "Abrir"
                }
                BotonHerramienta {
                    id: segundo
                    text: "Cerrar"
                }
            }
        }

        function test_aro_de_foco_data() {
            return [
                { tag: "con tabulador", tab: true },
                { tag: "con clic", tab: false }
            ];
        }
        function test_aro_de_foco(fila) {
            const par = createTemporaryObject(fabricaPar, lienzo);
            if (fila.tab) {
                par.primero.forceActiveFocus(Qt.TabFocusReason);
                keyClick(Qt.Key_Tab);
            } else {
                mouseClick(par.segundo);
            }
            const aro = findChild(par.segundo, "aroFoco");
            verify(par.segundo.activeFocus);
            compare(aro.visible, fila.tab);
            const esquina = aro.mapToItem(par.segundo, 0, 0);
            compare(esquina.x, -3);
            compare(esquina.y, -3);
            compare(aro.width, par.segundo.width + 6);
            compare(aro.radius, 11);
            compare(aro.border.width, 3);
            compare(aro.border.color, Tema.cian);
        }
    }
}
