import QtQuick
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import "../../../apoyo/revision.js" as Revision

// Administración opened from the office frame as the program opens it, right
// after an administrator's login: the session makes the models and the frame
// makes the open tab over the frames that follow. A window drawn, or a
// picture taken, while the tab is still being made must not leave the people
// sheet blank once its rows are there.
Item {
    id: raiz
    width: 1920
    height: 1080

    Component {
        id: fabricaMarco
        MarcoOficina {}
    }

    TestCase {
        id: caso
        name: "AperturaAd"
        when: windowShown

        function init() {
            entorno.entrarComoAdministrador();
            tryVerify(() => Sesion.autenticado && Sesion.adminEmpresa, 30000, "sin entrar como administrador");
        }
        function cleanup() {
            entorno.salirDeLaSesion();
        }

        function test_hojaLlena_data() {
            const filas = [];
            for (const [ancho, alto] of [[1280, 760], [1920, 1080]]) {
                for (const modo of ["foto", "cuadro", "nada"])
                    filas.push({ tag: ancho + "x" + alto + " " + modo, ancho: ancho, alto: alto, modo: modo });
            }
            return filas;
        }
        // Until the tab is there, each turn of the event loop draws the window
        // ("cuadro") or takes its picture ("foto"); then every row in view has
        // its cells, in every column the table shows.
        function test_hojaLlena(fila) {
            const m = createTemporaryObject(fabricaMarco, raiz, { width: fila.ancho, height: fila.alto });
            Revision.dibujado(caso, revision, m);
            m.iconoActivo = "administracion";
            // The tab is made over the frames that follow; it is done when
            // the screen shows it.
            const hecha = () => {
                const contenido = findChild(m, "contenidoAd");
                return !!contenido && !!contenido.pestanaCargada && !!Sesion.personas
                       && Sesion.personas.rowCount() > 0;
            };
            for (let i = 0, despues = 0; i < 4000 && despues < 5; ++i) {
                if (fila.modo === "foto")
                    grabImage(m);
                else if (fila.modo === "cuadro")
                    waitForRendering(m, 50);
                wait(1);
                if (hecha())
                    ++despues;
            }
            verify(hecha(), "la pestaña no terminó de hacerse");
            const pestana = findChild(m, "pestanaPersonas");
            verify(pestana, "la pestaña Personas no se hizo");
            const hoja = Sesion.personas;
            verify(hoja);
            tryVerify(() => hoja.rowCount() === 6, 10000, "la hoja no leyó a las seis personas");
            const tabla = pestana.tabla;
            // The columns the table has room for, as the tab lays it out; it
            // makes no others.
            let columnas = 0;
            for (let ancho = 0; columnas < pestana.columnasHoja.length; ++columnas) {
                ancho += pestana.anchoColumna(columnas);
                if (ancho > pestana.anchoTabla)
                    break;
            }
            verify(columnas >= 2, "la tabla no tiene lugar ni para dos columnas");
            const faltan = () => {
                const lista = [];
                for (let f = 0; f < hoja.rowCount(); ++f) {
                    for (let c = 0; c < columnas; ++c) {
                        const celda = findChild(tabla, "celda_" + f + "_" + c);
                        if (!celda || !celda.visible || celda.width <= 0)
                            lista.push(f + "," + c);
                    }
                }
                return lista.join(" ");
            };
            // Six rows are all in view at both sizes.
            for (let i = 0; i < 100 && faltan() !== ""; ++i)
                wait(50);
            compare(faltan(), "", "celdas sin dibujar");
            // The account list beside it, for comparison.
            compare(pestana.listaCuenta.count, hoja.rowCount());
        }

        // Whether `item` still hangs from the test's window.
        function enLaVentana(item) {
            let arriba = item;
            while (arriba.parent)
                arriba = arriba.parent;
            return arriba === raiz.Window.window.contentItem;
        }

        // The screen let go (another section, a logout) leaves the window at
        // once and is destroyed over the turns that follow: its tab first,
        // the rest later, never both in one turn. Back in the section, a new
        // screen is made.
        function test_desarmePorTurnos_data() {
            return [{ tag: "otra sección", salir: false }, { tag: "salir", salir: true }];
        }
        function test_desarmePorTurnos(fila) {
            const m = createTemporaryObject(fabricaMarco, raiz, { width: 1280, height: 760 });
            m.iconoActivo = "administracion";
            tryVerify(() => !!findChild(m, "pestanaPersonas"), 10000, "la pestaña no se hizo");
            const contenido = findChild(m, "contenidoAd");
            const pestana = contenido.pestanaCargada;
            const vivo = o => o.objectName !== undefined;
            if (fila.salir)
                entorno.salirDeLaSesion();
            else
                m.iconoActivo = "tablero";
            verify(!caso.enLaVentana(contenido), "la pantalla soltada sigue en la ventana");
            // The turn at which each went.
            let turno = 0, finPestana = -1, finContenido = -1;
            for (; turno < 500 && finContenido < 0; ++turno) {
                wait(1);
                if (finPestana < 0 && !vivo(pestana))
                    finPestana = turno;
                if (finContenido < 0 && !vivo(contenido))
                    finContenido = turno;
            }
            verify(finPestana >= 0 && finContenido >= 0, "la pantalla soltada no se destruyó");
            verify(finPestana < finContenido, "la pestaña y la pantalla se fueron en el mismo turno");
            if (fila.salir)
                return;
            m.iconoActivo = "administracion";
            tryVerify(() => !!findChild(m, "pestanaPersonas"), 10000, "la pestaña no se hizo de nuevo");
            verify(findChild(m, "contenidoAd") !== contenido);
        }
    }
}
