import QtQuick
import QtTest
import Ulmavera.Comun
import "../apoyo/revision.js" as Revision

Item {
    id: lienzo
    width: 400
    height: 300

    // Return and Enter that a square lets through reach this handler.
    property int teclasSueltas: 0
    Keys.onPressed: evento => {
        if (evento.key === Qt.Key_Return || evento.key === Qt.Key_Enter)
            ++lienzo.teclasSueltas;
    }

    TestCase {
        id: caso
        name: "BotonIcono"
        when: windowShown

        Component {
            id: fabrica
            BotonIcono {
                x: 40
                y: 40
                idIcono: "tablero"
                letra: "T"
                archivo: "01-tablero"
                nombre: "Dashboards"
            }
        }
        SignalSpy {
            id: espia
            signalName: "pulsado"
        }

        function init() {
            failOnWarning(/.?/);
            lienzo.teclasSueltas = 0;
            espia.clear();
        }
        function cleanup() {
            Tema.nombre = "negro";
        }
        function crear(props) {
            const b = createTemporaryObject(fabrica, lienzo, props);
            espia.target = b;
            return b;
        }

        function test_dibujo_o_letra_data() {
            return [
                { tag: "con dibujo", props: {}, dibujo: true, chica: true },
                { tag: "dibujo de dos letras", props: { letra: "Lb", archivo: "06-laboratorio" }, dibujo: true, chica: true },
                { tag: "abierto", props: { activo: true }, dibujo: true, chica: true },
                { tag: "dibujo sin letra", props: { letra: "" }, dibujo: true, chica: false },
                { tag: "sin archivo", props: { archivo: "" }, dibujo: false, chica: false },
                { tag: "archivo que no existe", props: { archivo: "99-no-existe" }, dibujo: false, chica: false },
                { tag: "archivo con ruta", props: { archivo: "../marca/ulmavera-chico-tinta" }, dibujo: false, chica: false },
                { tag: "ruta dentro del juego", props: { archivo: "fondo-oscuro/01-tablero" }, dibujo: false, chica: false },
                { tag: "con extensión", props: { archivo: "01-tablero.svg" }, dibujo: false, chica: false },
                { tag: "salto de línea al final", props: { archivo: "01-tablero\n" }, dibujo: false, chica: false },
                { tag: "dirección entera", props: { archivo: "qrc:/qt/qml/Ulmavera/Comun/iconos/fondo-oscuro/01-tablero" },
                  dibujo: false, chica: false },
                { tag: "dibujo que ningún módulo nombra", props: { archivo: "hoja-datos" }, dibujo: true, chica: true }
            ];
        }
        function test_dibujo_o_letra(fila) {
            const b = crear(fila.props);
            const imagen = findChild(b, "imagenIcono");
            const grande = findChild(b, "letraGrande");
            const chica = findChild(b, "chico_letra");
            if (fila.dibujo)
                tryCompare(imagen, "status", Image.Ready);
            compare(imagen.visible, fila.dibujo);
            compare(grande.visible, !fila.dibujo);
            compare(chica.visible, fila.chica);
            compare(grande.font.pixelSize, 18);
            verify(grande.font.bold);
            compare(chica.font.pixelSize, 11);
            // On the open square's accent fill the letter steps up a shade to stay readable.
            compare(chica.color, fila.props.activo ? Tema.texto : Tema.textoTenue);
            if (fila.dibujo) {
                compare(imagen.width, 28);
                compare(imagen.sourceSize.width, 56);
                compare(imagen.x + imagen.width / 2, b.width / 2);
                // The small letter sits in the top-right corner.
                compare(chica.y, 2);
                compare(chica.x + chica.width, b.width - 4);
            }
        }

        function test_juego_del_tema() {
            const b = crear({});
            const imagen = findChild(b, "imagenIcono");
            tryCompare(imagen, "status", Image.Ready);
            verify(String(imagen.source).endsWith("/iconos/fondo-oscuro/01-tablero.svg"));
            for (const tema of ["blanco", "gris", "vainilla"]) {
                Tema.nombre = tema;
                verify(String(imagen.source).endsWith(Tema.oscuro ? "/iconos/fondo-oscuro/01-tablero.svg"
                                                                  : "/iconos/fondo-claro/01-tablero.svg"), tema);
                tryCompare(imagen, "status", Image.Ready);
            }
        }

        // Every drawing the three sets must hold.
        readonly property var dibujos: ["01-tablero", "02-planta", "03-cambio-de-turno", "04-captura-manual",
            "05-logistica", "06-laboratorio", "07-catalogos", "08-administracion", "09-alertas", "11-estructura-base",
            "12-manuales", "acomodar", "aplicar", "candado", "carpeta", "fijar", "filtro", "hoja-datos", "reasignar",
            "solicitud", "tv-shop-floor"]
        Component {
            id: fabricaImagen
            Image {
                sourceSize.width: 56
                sourceSize.height: 56
            }
        }

        function test_cada_dibujo_de_cada_juego_data() {
            return caso.dibujos.map(nombre => ({ tag: nombre, nombre: nombre }));
        }
        function test_cada_dibujo_de_cada_juego(fila) {
            // The square shows it in the set of each theme.
            const b = crear({ archivo: fila.nombre });
            const imagen = findChild(b, "imagenIcono");
            for (const tema of ["negro", "blanco"]) {
                Tema.nombre = tema;
                verify(String(imagen.source).endsWith("/iconos/" + (Tema.oscuro ? "fondo-oscuro/" : "fondo-claro/")
                                                      + fila.nombre + ".svg"), tema);
                tryCompare(imagen, "status", Image.Ready);
                verify(!findChild(b, "letraGrande").visible);
            }
            // The cyan set too, which no square chooses.
            for (const juego of ["fondo-oscuro", "fondo-claro", "cian"]) {
                const suelta = createTemporaryObject(fabricaImagen, lienzo, {
                    source: "qrc:/qt/qml/Ulmavera/Comun/iconos/" + juego + "/" + fila.nombre + ".svg"
                });
                tryCompare(suelta, "status", Image.Ready);
                compare(suelta.implicitWidth, 56, juego);
            }
        }

        function test_pulsado_data() {
            return [
                { tag: "clic", disponible: true, candado: false, accion: "clic", emite: true },
                { tag: "espacio", disponible: true, candado: false, accion: Qt.Key_Space, emite: true },
                { tag: "retorno", disponible: true, candado: false, accion: Qt.Key_Return, emite: true },
                { tag: "intro", disponible: true, candado: false, accion: Qt.Key_Enter, emite: true },
                { tag: "con candado", disponible: true, candado: true, accion: "clic", emite: true },
                { tag: "apagado clic", disponible: false, candado: false, accion: "clic", emite: false },
                { tag: "apagado espacio", disponible: false, candado: false, accion: Qt.Key_Space, emite: false },
                { tag: "apagado retorno", disponible: false, candado: false, accion: Qt.Key_Return, emite: false },
                { tag: "apagado intro", disponible: false, candado: false, accion: Qt.Key_Enter, emite: false }
            ];
        }
        function test_pulsado(fila) {
            const b = crear({ disponible: fila.disponible, candado: fila.candado });
            if (fila.accion === "clic") {
                mouseClick(b);
            } else {
                b.forceActiveFocus(Qt.TabFocusReason);
                keyClick(fila.accion);
            }
            compare(espia.count, fila.emite ? 1 : 0);
            if (fila.emite)
                compare(espia.signalArguments[0][0], "tablero");
            // Return and Enter are taken by the square even when it does nothing.
            compare(lienzo.teclasSueltas, 0);
            compare(findChild(b, "candado").visible, fila.candado);
        }

        function test_apagado() {
            const b = crear({ disponible: false, archivo: "" });
            compare(findChild(b, "letraGrande").opacity, 0.35);
            compare(findChild(b, "imagenIcono").opacity, 0.35);
            mouseMove(b, b.width / 2, b.height / 2);
            tryCompare(b, "hovered", true);
            compare(b.background.color, Qt.color("transparent"));
            // The name still shows, after the same wait.
            const ayuda = findChild(b, "ayudaIcono");
            compare(ayuda.delay, 2000);
            compare(b.retardoNombre, 2000);
            verify(!ayuda.visible);
            tryCompare(ayuda, "visible", true, 3000);
            compare(ayuda.text, "Dashboards");
            // Beside the square, level with it: it never covers its neighbours.
            compare(ayuda.x, b.width + 8);
            compare(ayuda.y + ayuda.height / 2, b.height / 2);
            for (const t of Revision.filasDeTemas(Tema))
                Revision.revisar(caso, revision, Tema, ayuda.contentItem.parent, "ayuda_icono", t.tema);
            Tema.nombre = "negro";
        }

        function test_fondo_data() {
            return [
                { tag: "quieto", activo: false, encima: false, fondo: "transparent", borde: 0 },
                { tag: "bajo el puntero", activo: false, encima: true, fondo: "panel2", borde: 0 },
                { tag: "abierto", activo: true, encima: false, fondo: "acentoFondo", borde: 2 },
                { tag: "abierto bajo el puntero", activo: true, encima: true, fondo: "acentoFondo", borde: 2 }
            ];
        }
        function test_fondo(fila) {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                const b = crear({ activo: fila.activo, margenBarra: 14 });
                if (fila.encima) {
                    mouseMove(b, 10, 10);
                    tryCompare(b, "hovered", true);
                }
                compare(b.background.color, fila.fondo === "transparent" ? Qt.color("transparent") : Tema[fila.fondo], tema);
                compare(b.background.border.width, fila.borde);
                if (fila.activo)
                    compare(b.background.border.color, Tema.acento);
                const barra = findChild(b, "barraActiva");
                compare(barra.visible, fila.activo);
                compare(barra.mapToItem(b, 0, 0).x, -14);
                compare(barra.width, 6);
                compare(barra.height, 40);
                compare(barra.y + barra.height / 2, b.height / 2);
                tryCompare(findChild(b, "imagenIcono"), "status", Image.Ready);
                compare(findChild(b, "letraGrande").color, fila.activo ? Tema.acento : Tema.texto);
                mouseMove(lienzo, 0, 0);
            }
        }

        function test_sin_nombre_no_hay_ayuda() {
            const b = crear({ nombre: "" });
            mouseMove(b, 10, 10);
            tryCompare(b, "hovered", true);
            verify(!findChild(b, "ayudaIcono").visible);
        }

        function test_tamano_data() {
            return [
                { tag: "normal", compacto: false, lado: 64, dibujo: 28 },
                { tag: "compacto", compacto: true, lado: 48, dibujo: 24 }
            ];
        }
        function test_tamano(fila) {
            const b = crear({ compacto: fila.compacto });
            compare(b.width, fila.lado);
            compare(b.height, fila.lado);
            compare(findChild(b, "imagenIcono").width, fila.dibujo);
        }

        function test_foco_solo_con_tabulador() {
            const b = crear({});
            const aro = findChild(b, "aroFoco");
            mouseClick(b);
            verify(!b.activeFocus);
            verify(!aro.visible);
            b.forceActiveFocus(Qt.TabFocusReason);
            verify(aro.visible);
            compare(aro.border.width, 3);
            compare(aro.border.color, Tema.cian);
            compare(aro.mapToItem(b, 0, 0).x, -3);
            compare(aro.width, b.width + 6);
            compare(aro.radius, 15);
        }

        function test_candado_dibujado() {
            const b = crear({ candado: true });
            const candado = findChild(b, "candado");
            verify(candado.visible);
            compare(candado.width, 10);
            compare(candado.height, 12);
            const p = candado.mapToItem(b, 0, 0);
            compare(p.x + candado.width, b.width - 2);
            compare(p.y + candado.height, b.height - 2);
            compare(candado.children[1].color, Tema.ambar);
            compare(candado.children[0].border.color, Tema.ambar);
        }
    }
}
