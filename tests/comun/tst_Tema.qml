import QtQuick
import QtQuick.Controls
import QtTest
import Ulmavera.Comun

Item {
    id: lienzo
    width: 640
    height: 640

    TestCase {
        id: caso
        when: windowShown
        name: "Tema"

        function init() {
            failOnWarning(/.?/);
        }
        function cleanup() {
            Tema.nombre = "negro";
        }

        // WCAG 2 relative luminance and contrast ratio, computed from the colour
        // itself so that a wrong value in a palette cannot hide behind a copy.
        function canal(c) {
            return c <= 0.03928 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
        }
        function luminancia(color) {
            const c = Qt.color(color);
            return 0.2126 * canal(c.r) + 0.7152 * canal(c.g) + 0.0722 * canal(c.b);
        }
        function contraste(a, b) {
            const la = luminancia(a), lb = luminancia(b);
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
        }

        function test_contraste_data() {
            const filas = [];
            const textos = ["textoFuerte", "texto", "textoTenue", "acento", "verde", "ambar", "rojo", "cian", "violeta"];
            for (const tema of Tema.nombres) {
                for (const rol of textos)
                    filas.push({ tag: tema + " " + rol, tema: tema, rol: rol, minimo: 4.5 });
                filas.push({ tag: tema + " gris", tema: tema, rol: "gris", minimo: 3 });
                for (let i = 0; i < 6; ++i)
                    filas.push({ tag: tema + " serie " + (i + 1), tema: tema, serie: i, minimo: 3 });
                for (const categoria of ["Datos", "Tiempo", "Operaciones", "Lógica", "Personas y estaciones",
                                         "Simulación", "Ver", "Estadísticas", "Mostrar", "Cálculos",
                                         "Gráficas", "VSM", "Página"])
                    filas.push({ tag: tema + " " + categoria, tema: tema, categoria: categoria, minimo: 4.5 });
            }
            return filas;
        }
        function test_contraste(fila) {
            Tema.nombre = fila.tema;
            const color = fila.rol !== undefined ? Tema[fila.rol]
                        : fila.serie !== undefined ? Tema.series[fila.serie]
                        : Tema.colorCategoria(fila.categoria);
            for (const fondo of ["fondo", "panel", "panel2"]) {
                const r = contraste(color, Tema[fondo]);
                verify(r >= fila.minimo, `${color} sobre ${fondo} ${Tema[fondo]}: ${r.toFixed(2)}`);
            }
        }

        function test_eleccion_data() {
            return [
                { tag: "negro", nombre: "negro", fondo: "#15171a", oscuro: true },
                { tag: "gris", nombre: "gris", fondo: "#454b53", oscuro: true },
                { tag: "blanco", nombre: "blanco", fondo: "#ffffff", oscuro: false },
                { tag: "vainilla", nombre: "vainilla", fondo: "#ece6d8", oscuro: false },
                { tag: "mayúscula", nombre: "Gris", fondo: "#15171a", oscuro: true },
                { tag: "desconocido", nombre: "claro", fondo: "#15171a", oscuro: true },
                { tag: "vacío", nombre: "", fondo: "#15171a", oscuro: true }
            ];
        }
        function test_eleccion(fila) {
            Tema.nombre = fila.nombre;
            compare(Tema.nombre, fila.nombre);
            compare(String(Tema.fondo), fila.fondo);
            compare(Tema.oscuro, fila.oscuro);
            compare(Tema.claro, !fila.oscuro);
            compare(String(Tema.paleta.window), fila.fondo);
        }

        function test_logos_data() {
            return [
                { tag: "negro", nombre: "negro", version: "color-oscuro", chico: "crema", menu: 0.45, dialogo: 0.60, velo: 0.55 },
                { tag: "gris", nombre: "gris", version: "color-oscuro", chico: "crema", menu: 0.45, dialogo: 0.60, velo: 0.55 },
                { tag: "blanco", nombre: "blanco", version: "tinta", chico: "tinta", menu: 0.16, dialogo: 0.24, velo: 0.35 },
                { tag: "vainilla", nombre: "vainilla", version: "tinta", chico: "tinta", menu: 0.16, dialogo: 0.24, velo: 0.35 }
            ];
        }
        function test_logos(fila) {
            Tema.nombre = fila.nombre;
            compare(Tema.versionLogo, fila.version);
            verify(String(Tema.logoHorizontal).endsWith("/Ulmavera/Comun/marca/ulmavera-horizontal-" + fila.version + ".svg"));
            verify(String(Tema.logoSimbolo).endsWith("/Ulmavera/Comun/marca/ulmavera-simbolo-" + fila.version + ".svg"));
            verify(String(Tema.logoChico).endsWith("/Ulmavera/Comun/marca/ulmavera-chico-" + fila.chico + ".svg"));
            compare(Tema.sombraMenu, fila.menu);
            compare(Tema.sombraDialogo, fila.dialogo);
            compare(Tema.veloDialogo, fila.velo);
            compare(Tema.proporcionLogo, 4.625);
        }

        Component {
            id: fabricaImagen
            Image {}
        }

        // Every drawing the theme can choose must exist and load.
        function test_logos_cargan_data() {
            const filas = [];
            for (const tema of Tema.nombres)
                for (const logo of ["logoHorizontal", "logoSimbolo", "logoChico"])
                    filas.push({ tag: tema + " " + logo, tema: tema, logo: logo });
            return filas;
        }
        function test_logos_cargan(fila) {
            Tema.nombre = fila.tema;
            const imagen = createTemporaryObject(fabricaImagen, lienzo, { source: Tema[fila.logo] });
            tryCompare(imagen, "status", Image.Ready);
            verify(imagen.implicitWidth > 0);
        }

        function test_categoria_data() {
            return [
                { tag: "VSM en negro", tema: "negro", categoria: "VSM", color: "#c8d96a" },
                { tag: "VSM en gris", tema: "gris", categoria: "VSM", color: "#c8d96a" },
                { tag: "Datos es cian en vainilla", tema: "vainilla", categoria: "Datos", color: "#09697f" },
                { tag: "acentos en Lógica", tema: "blanco", categoria: "Lógica", color: "#ab5120" },
                { tag: "desconocida en negro", tema: "negro", categoria: "Otra", color: "#6c7480" },
                { tag: "desconocida en blanco", tema: "blanco", categoria: "Otra", color: "#818891" },
                { tag: "sin acento", tema: "blanco", categoria: "Logica", color: "#818891" }
            ];
        }
        function test_categoria(fila) {
            Tema.nombre = fila.tema;
            compare(String(Tema.colorCategoria(fila.categoria)), fila.color);
        }

        // Three families of blocks share a colour with a role of the theme, so a
        // change to one must reach the other.
        function test_categoria_de_un_rol_data() {
            const filas = [];
            for (const tema of Tema.nombres)
                for (const [categoria, rol] of [["Datos", "cian"], ["Simulación", "violeta"], ["Mostrar", "ambar"]])
                    filas.push({ tag: tema + " " + categoria, tema: tema, categoria: categoria, rol: rol });
            return filas;
        }
        function test_categoria_de_un_rol(fila) {
            Tema.nombre = fila.tema;
            compare(String(Tema.colorCategoria(fila.categoria)), String(Tema[fila.rol]));
        }

        function test_categoria_sigue_al_tema() {
            Tema.nombre = "negro";
            const objeto = createTemporaryQmlObject(
                "import QtQuick; import Ulmavera.Comun; QtObject { property color c: Tema.colorCategoria('Datos') }", lienzo);
            compare(String(objeto.c), "#6fd3e8");
            Tema.nombre = "blanco";
            compare(String(objeto.c), "#0a6c83");
        }

        function test_vainilla() {
            Tema.nombre = "vainilla";
            compare(String(Tema.acento), "#15171a");
            compare(String(Tema.sobreAcento), "#ece6d8");
        }

        // Cards and raised panels look alike today but are separate roles.
        function test_tarjeta_y_panel2() {
            for (const tema of Tema.nombres) {
                Tema.nombre = tema;
                compare(String(Tema.tarjeta), String(Tema.panel2), tema);
            }
        }

        function test_medidas_en_rejilla() {
            for (const nombre of ["espacio1", "espacio2", "espacio3", "espacio4", "espacio5", "espacio6", "espacio7"])
                compare(Tema[nombre] % Tema.rejilla, 0, nombre);
            compare(Tema.espacioMinimo, 2);
            compare(Tema.altoRenglon, 46);
            compare(Tema.aroFoco, 3);
            compare(Tema.anchoBarraActiva, 6);
            verify(Math.max(Tema.movRapido, Tema.movNormal, Tema.movLento) <= 400);
        }

        Component {
            id: fabricaVentana
            Popup {
                palette: Tema.paleta
            }
        }

        // A popup copies the palette it is given; the theme must reach one that is
        // already open, the disabled texts included.
        function test_paleta_de_un_popup_abierto_data() {
            return [
                { tag: "a blanco", desde: "negro", hacia: "blanco", apagado: "#b5bac0", texto: "#2e3238", boton: "#15171a" },
                { tag: "a gris", desde: "blanco", hacia: "gris", apagado: "#6c737c", texto: "#e4dfd3", boton: "#f6f2e9" },
                { tag: "a vainilla", desde: "gris", hacia: "vainilla", apagado: "#b3ac9b", texto: "#33322e", boton: "#15171a" }
            ];
        }
        function test_paleta_de_un_popup_abierto(fila) {
            Tema.nombre = fila.desde;
            const popup = createTemporaryObject(fabricaVentana, lienzo);
            popup.open();
            Tema.nombre = fila.hacia;
            compare(String(popup.palette.disabled.text), fila.apagado);
            compare(String(popup.palette.disabled.buttonText), fila.apagado);
            compare(String(popup.palette.active.text), fila.texto);
            compare(String(popup.palette.active.buttonText), fila.boton);
            compare(String(popup.palette.inactive.windowText), fila.texto);
            compare(String(popup.palette.window), String(Tema.fondo));
            compare(String(popup.palette.link), String(Tema.cian));
        }

        function test_titulos() {
            compare(Tema.nombres, ["negro", "gris", "blanco", "vainilla"]);
            compare(Tema.titulos, ["Negro", "Gris", "Blanco", "Vainilla"]);
        }
    }
}
