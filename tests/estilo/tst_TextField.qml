import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 640
    height: 480

    TestCase {
        id: caso
        name: "TextField"
        when: windowShown

        Component {
            id: fabrica
            TextField {
                placeholderText: "Buscar estación"
            }
        }
        Component {
            id: cajaSinAncho
            Item {
                implicitHeight: 10
            }
        }

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function pista(campo) {
            for (let i = 0; i < campo.children.length; ++i)
                if (campo.children[i].text === campo.placeholderText && campo.children[i] !== campo.background)
                    return campo.children[i];
            return null;
        }

        function test_estados_data() {
            return [
                { tag: "sin foco", activo: true, foco: false, texto: "textoFuerte", fondo: "fondo", borde: "gris", aro: false },
                { tag: "con foco", activo: true, foco: true, texto: "textoFuerte", fondo: "fondo", borde: "gris", aro: true },
                { tag: "solo lectura con foco", activo: true, foco: true, soloLectura: true, texto: "textoFuerte", fondo: "fondo", borde: "gris", aro: true },
                { tag: "apagado", activo: false, foco: false, texto: "textoApagado", fondo: "", borde: "bordeSuave", aro: false }
            ];
        }
        function test_estados(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const campo = createTemporaryObject(fabrica, lienzo, { enabled: fila.activo, readOnly: !!fila.soloLectura });
                if (fila.foco)
                    campo.forceActiveFocus();
                compare(campo.color, Tema[fila.texto], tema);
                compare(campo.background.color, fila.fondo === "" ? Qt.color("transparent") : Tema[fila.fondo], tema);
                compare(campo.background.border.color, Tema[fila.borde], tema);
                compare(campo.background.children[0].visible, fila.aro);
                compare(campo.placeholderTextColor, Tema.textoTenue);
                compare(campo.selectionColor, Tema.cianFondo);
                verify(pista(campo).visible);
            }
        }

        function test_aro_con_clic() {
            const campo = createTemporaryObject(fabrica, lienzo);
            mouseClick(campo);
            verify(campo.activeFocus);
            const aro = campo.background.children[0];
            verify(aro.visible);
            compare(aro.mapToItem(campo, 0, 0).x, -3);
            compare(aro.radius, 11);
            campo.focus = false;
            verify(!aro.visible);
        }

        function test_pista_al_escribir_data() {
            return [
                { tag: "a la izquierda con foco", alineacion: Qt.AlignLeft, foco: true },
                { tag: "a la izquierda sin foco", alineacion: Qt.AlignLeft, foco: false },
                { tag: "centrado sin foco", alineacion: Qt.AlignHCenter, foco: false }
            ];
        }
        function test_pista_al_escribir(fila) {
            const campo = createTemporaryObject(fabrica, lienzo, { horizontalAlignment: fila.alineacion });
            if (fila.foco)
                campo.forceActiveFocus();
            verify(pista(campo).visible);
            campo.insert(0, "L");
            verify(!pista(campo).visible);
            campo.remove(0, 1);
            verify(pista(campo).visible);
        }

        function test_pista_centrada_se_va_con_el_foco() {
            const campo = createTemporaryObject(fabrica, lienzo, { horizontalAlignment: Qt.AlignHCenter });
            verify(pista(campo).visible);
            campo.forceActiveFocus();
            verify(!pista(campo).visible);
            campo.focus = false;
            verify(pista(campo).visible);
        }

        function test_pista_larga_se_corta() {
            const campo = createTemporaryObject(fabrica, lienzo, {
                placeholderText: "Escribe el nombre completo de la estación que quieres buscar en la planta" });
            const p = pista(campo);
            compare(p.width, 200 - 24);
            compare(p.elide, Text.ElideRight);
            verify(p.truncated);
        }

        function test_ancho_fijo() {
            const campo = createTemporaryObject(fabrica, lienzo, {
                text: "Una línea de texto mucho más ancha que los doscientos píxeles del campo" });
            compare(campo.implicitWidth, 200);
            compare(campo.implicitHeight, Tema.altoBoton);
        }

        function test_caja_sin_ancho() {
            const campo = createTemporaryObject(fabrica, lienzo, { text: "Línea 3" });
            campo.background = cajaSinAncho.createObject(campo);
            compare(campo.implicitWidth, Math.max(campo.contentWidth, pista(campo).implicitWidth) + 24);
        }

        function test_letra_grande() {
            const campo = createTemporaryObject(fabrica, lienzo, { "font.pixelSize": 48 });
            verify(campo.implicitHeight > Tema.altoBoton);
            compare(campo.implicitHeight, Math.max(campo.contentHeight, pista(campo).implicitHeight) + 8);
            compare(pista(campo).font.pixelSize, 48);
        }
    }
}
