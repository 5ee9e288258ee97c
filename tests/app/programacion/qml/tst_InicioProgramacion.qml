import QtQuick
import QtQuick.Layouts
import QtTest
import UlmaveraSuite
import Ulmavera.Comun
import PruebasProgramacion

// The start buttons over the model's recording double: the line under
// "Nuevo VSM" by the state of the base and of the tables, what its click
// does, the templates offered, and the buttons' sizes.
Item {
    id: raiz
    width: 1100
    height: 400

    Component {
        id: fabricaModelo
        ModeloTableroPrueba {}
    }
    Component {
        id: fabricaInicio
        InicioProgramacion {
            width: raiz.width
        }
    }

    TestCase {
        id: caso
        name: "InicioProgramacion"
        when: windowShown

        readonly property var estacion: ({ tabla: "pi.prensa", titulo: "Prensa", estacion: "Prensa", columnas: [] })
        readonly property string faltan: "Todavía no hay estaciones. Inicia la línea de práctica en el Laboratorio o da de alta una Pi en Ad."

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
        function modeloCon(props) {
            const m = createTemporaryObject(fabricaModelo, caso);
            verify(m);
            for (const k in props || {})
                m[k] = props[k];
            return m;
        }
        function inicioCon(m) {
            const i = createTemporaryObject(fabricaInicio, raiz, { modelo: m });
            verify(i);
            waitForRendering(i);
            return i;
        }
        function linea(boton) {
            return buscar(boton, "explicaBoton");
        }

        function init() {
            failOnWarning(/.?/);
        }

        function test_explicaVsm_data() {
            const est = [caso.estacion];
            return [
                { tag: "sin modelo", sinModelo: true, texto: "Cargando las estaciones…", aviso: false },
                { tag: "sin respuesta aún", m: { estado: "" }, texto: "Cargando las estaciones…", aviso: false },
                { tag: "leyendo", m: { estado: "ok" }, texto: "Cargando las estaciones…", aviso: false },
                { tag: "sin_conexion antes de las tablas", m: { estado: "sin_conexion", tablasFallaron: true },
                  texto: "Sin conexión con la base.", aviso: true },
                { tag: "sin_permiso antes de las tablas", m: { estado: "sin_permiso" },
                  texto: "Sin conexión con la base.", aviso: true },
                { tag: "lectura fallida", m: { estado: "ok", tablasFallaron: true },
                  texto: "No se pudieron leer las estaciones. Haz clic aquí para intentar de nuevo.", aviso: true },
                { tag: "sin estaciones", m: { tablasCargadas: true, estaciones: [] }, texto: caso.faltan, aviso: true },
                { tag: "con estaciones", m: { tablasCargadas: true, estaciones: est },
                  texto: "Elige tus estaciones y queda armado.", aviso: false, primario: true },
                { tag: "sin_conexion tras las tablas", m: { estado: "sin_conexion", tablasCargadas: true, estaciones: est },
                  texto: "Elige tus estaciones y queda armado.", aviso: false, primario: true }
            ];
        }
        function test_explicaVsm(fila) {
            const i = inicioCon(fila.sinModelo ? null : modeloCon(fila.m));
            const boton = buscar(i, "botonNuevoVsm");
            compare(i.explicaVsm, fila.texto);
            compare(linea(boton).text, fila.texto);
            compare(boton.aviso, fila.aviso);
            compare(linea(boton).color, fila.aviso ? Tema.ambar : Tema.textoTenue);
            compare(boton.primario, !!fila.primario);
            compare(boton.background.border.color, fila.primario ? Tema.acento : Tema.bordeSuave);
            compare(boton.background.border.width, Tema.bordeFuerte);
            compare(boton.enabled, !fila.sinModelo);
            compare(boton.Accessible.description, fila.texto);
        }

        function test_sinModeloTodoApagado() {
            const i = inicioCon(null);
            for (const nombre of ["botonNuevoVsm", "botonNuevoDashboard"]) {
                const b = buscar(i, nombre);
                verify(!b.enabled);
                compare(buscar(b, "tituloBoton").color, Tema.textoApagado);
            }
            compare(buscar(i, "botonAbrirPlantilla"), null);
        }

        function test_sinEditarTodoApagado() {
            const m = modeloCon({ editable: false, tablasCargadas: true, estaciones: [caso.estacion],
                                  plantillasPractica: [{ nombre: "Overall", explicacion: "", disponible: true }] });
            const i = inicioCon(m);
            for (const nombre of ["botonNuevoVsm", "botonNuevoDashboard", "botonAbrirPlantilla"])
                verify(!buscar(i, nombre).enabled);
        }

        // After a failed read a click reads again, once, and the line goes
        // back to waiting; elsewhere only a model that has stations opens.
        function test_clicVsm_data() {
            return [
                { tag: "lectura fallida", m: { tablasFallaron: true }, refrescos: 1, abre: 0,
                  despues: "Cargando las estaciones…" },
                { tag: "sin base", m: { estado: "sin_conexion", tablasFallaron: true }, refrescos: 0, abre: 0 },
                { tag: "leyendo", m: {}, refrescos: 0, abre: 0 },
                { tag: "sin estaciones", m: { tablasCargadas: true }, refrescos: 0, abre: 0 },
                { tag: "con estaciones", m: { tablasCargadas: true, estaciones: [caso.estacion] }, refrescos: 0, abre: 1 }
            ];
        }
        function test_clicVsm(fila) {
            const m = modeloCon(fila.m);
            const i = inicioCon(m);
            let abiertos = 0;
            i.nuevoVsm.connect(() => ++abiertos);
            mouseClick(buscar(i, "botonNuevoVsm"));
            compare(m.llamadasA("refrescarLista").length, fila.refrescos);
            compare(m.llamadas.length, fila.refrescos);
            compare(abiertos, fila.abre);
            if (fila.despues !== undefined) {
                compare(i.explicaVsm, fila.despues);
                compare(buscar(i, "botonNuevoVsm").aviso, false);
            }
        }

        function test_teclasYSenales_data() {
            return [
                { tag: "Return", tecla: Qt.Key_Return }, { tag: "Enter", tecla: Qt.Key_Enter },
                { tag: "Espacio", tecla: Qt.Key_Space }
            ];
        }
        function test_teclasYSenales(fila) {
            const m = modeloCon({ tablasCargadas: true, estaciones: [caso.estacion],
                                  plantillasPractica: [{ nombre: "Overall", explicacion: "OEE", disponible: true }] });
            const i = inicioCon(m);
            const senales = [];
            i.nuevoVsm.connect(() => senales.push("vsm"));
            i.enBlanco.connect(() => senales.push("blanco"));
            i.abrirPlantilla.connect(n => senales.push("plantilla:" + n));
            for (const nombre of ["botonNuevoVsm", "botonNuevoDashboard", "botonAbrirPlantilla"]) {
                const b = buscar(i, nombre);
                b.forceActiveFocus();
                compare(b.background.border.color, Tema.cian);
                compare(b.background.border.width, Tema.aroFoco);
                keyClick(fila.tecla);
            }
            compare(senales, ["vsm", "blanco", "plantilla:Overall"]);
        }

        function test_plantillas_data() {
            return [
                { tag: "sin lista", lista: undefined, dashboards: [], ofrecidas: [] },
                { tag: "disponibles", lista: [{ nombre: "Línea de práctica", explicacion: "Ya armada.", disponible: true },
                                              { nombre: "Overall", disponible: true }],
                  dashboards: [], ofrecidas: ["Línea de práctica", "Overall"] },
                { tag: "sin tablas pero con su dashboard",
                  lista: [{ nombre: "Línea de práctica", explicacion: "Ya armada.", disponible: false }],
                  dashboards: [{ id: 3, nombre: " línea de práctica " }], ofrecidas: ["Línea de práctica"] },
                { tag: "sin tablas ni dashboard", lista: [{ nombre: "Overall", disponible: false }],
                  dashboards: [{ id: 3, nombre: "Otro" }], ofrecidas: [] }
            ];
        }
        function test_plantillas(fila) {
            const m = modeloCon({ dashboards: fila.dashboards });
            if (fila.lista !== undefined)
                m.plantillasPractica = fila.lista;
            const i = inicioCon(m);
            compare(i.plantillas.map(p => p.nombre), fila.ofrecidas);
            for (let k = 0; k < fila.ofrecidas.length; ++k) {
                const b = buscar(i, k === 0 ? "botonAbrirPlantilla" : "botonAbrirPlantilla_" + k);
                verify(b);
                compare(buscar(b, "tituloBoton").text, "Abrir «" + fila.ofrecidas[k] + "»");
                compare(b.Accessible.name, "Abrir «" + fila.ofrecidas[k] + "»");
            }
            if (fila.ofrecidas.length > 0)
                compare(linea(buscar(i, "botonAbrirPlantilla")).text, fila.lista[0].explicacion ?? "");
        }

        // The dashboard of a template whose tables are gone is deleted: its
        // button goes at once.
        function test_plantillaSeVaAlBorrarSuDashboard() {
            const m = modeloCon({ dashboards: [{ id: 3, nombre: "Línea de práctica" }],
                                  plantillasPractica: [{ nombre: "Línea de práctica", disponible: false }] });
            const i = inicioCon(m);
            verify(buscar(i, "botonAbrirPlantilla"));
            m.dashboards = [];
            tryVerify(() => buscar(i, "botonAbrirPlantilla") === null);
            compare(i.plantillas, []);
        }

        // A refresh of the dashboards that offers the same templates keeps
        // their buttons, and the focus on one of them.
        function test_focoSobreviveAlRefresco() {
            const m = modeloCon({ dashboards: [{ id: 3, nombre: "Turno" }],
                                  plantillasPractica: [{ nombre: "Línea de práctica", explicacion: "Ya armada.",
                                                         disponible: true },
                                                       { nombre: "Overall", disponible: true }] });
            const i = inicioCon(m);
            const b = buscar(i, "botonAbrirPlantilla_1");
            verify(b);
            b.forceActiveFocus();
            verify(b.activeFocus);
            const antes = i.plantillas;
            m.dashboards = [{ id: 3, nombre: "Turno" }, { id: 4, nombre: "Nuevo" }];
            m.dashboards = [{ id: 4, nombre: "Nuevo" }];
            verify(i.plantillas === antes);
            compare(buscar(i, "botonAbrirPlantilla_1"), b);
            verify(b.activeFocus);
            compare(b.background.border.color, Tema.cian);
            // A change of what is offered still shows.
            m.plantillasPractica = [{ nombre: "Overall", disponible: true }];
            compare(i.plantillas.map(p => p.nombre), ["Overall"]);
            tryVerify(() => buscar(i, "botonAbrirPlantilla_1") === null);
        }

        function test_cuatroBotonesIgualDeAltos() {
            const m = modeloCon({ tablasCargadas: true, estaciones: [caso.estacion], plantillasPractica: [
                { nombre: "Línea de práctica", explicacion: "La línea de práctica ya armada, con datos que cambian solos.",
                  disponible: true },
                { nombre: "Overall", explicacion: "El OEE de la línea de práctica: disponibilidad, rendimiento y calidad, por estación.",
                  disponible: true }] });
            const i = inicioCon(m);
            const nombres = ["botonNuevoVsm", "botonNuevoDashboard", "botonAbrirPlantilla", "botonAbrirPlantilla_1"];
            const botones = nombres.map(n => buscar(i, n));
            botones.forEach(b => verify(b));
            const alto = botones[0].height;
            verify(alto >= 124);
            for (const b of botones) {
                compare(b.height, alto);
                compare(buscar(b, "explicaBoton").mapToItem(i, 0, 0).y,
                        buscar(botones[0], "explicaBoton").mapToItem(i, 0, 0).y);
                verify(b.width >= b.Layout.minimumWidth);
            }
            compare(botones[1].x - (botones[0].x + botones[0].width), 16);
            // In a narrow row the long explanations wrap: taller, still equal.
            i.width = 620;
            waitForRendering(i);
            const alto2 = botones[0].height;
            verify(alto2 > 124);
            for (const b of botones)
                compare(b.height, alto2);
        }

        function test_tituloLargoSeAchica() {
            const nombre = "Una plantilla con un nombre larguísimo que no cabe";
            const m = modeloCon({ plantillasPractica: [{ nombre: nombre, disponible: true }] });
            const i = inicioCon(m);
            const corto = buscar(buscar(i, "botonNuevoDashboard"), "tituloBoton");
            compare(corto.font.pixelSize, Tema.tamTitulo3);
            const b = buscar(i, "botonAbrirPlantilla");
            const titulo = buscar(b, "tituloBoton");
            i.width = 560;
            waitForRendering(i);
            verify(titulo.font.pixelSize < Tema.tamTitulo3);
            verify(titulo.font.pixelSize >= Tema.tamMinimo);
            compare(titulo.lineCount, 1);
            i.width = 360;
            waitForRendering(i);
            compare(titulo.font.pixelSize, Tema.tamMinimo);
            compare(titulo.lineCount, 1);
        }
    }
}
