// The real program, offscreen, driven by its own screenshot steps: it logs in
// to a company base on the test server, visits every section (opening the
// demo manual in Manuales, writing a row in a sheet of Estructura, filtering
// that sheet and exporting it as CSV by clicks and keys alone, opening a
// published dashboard and its second page) and leaves a picture of the last
// one; on the demo plant it opens the TV board and a
// captain moves an operator, and a plan made in Asignaciones is applied to the
// running shift and shows on the board; the Laboratorio makes its local base
// at start, runs a simulation and the practice line. The same run checks the
// AddressSanitizer build of the program when ULMAVERA_PROGRAMA_PRUEBA names it.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "Contrasenas.h"
#include "ProxyDetenible.h"
#include "administracion/nombrepi.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

using namespace Qt::StringLiterals;

// The screen's item of that objectName, for the steps' scripts.
const QString kBuscarJs = uR"(function buscar(item, nombre) {
                if (item.objectName === nombre)
                    return item
                for (const hijo of Array.from(item.children || [])) {
                    const r = buscar(hijo, nombre)
                    if (r)
                        return r
                }
                return null
            })"_s;

// The demo plant's collectors are roles of the whole server, named after
// their stations: two runs of this program side by side on one server (its
// parts, the sanitizer's halves) would make, change and drop the same roles
// under each other ("tuple concurrently deleted"). A function that makes them
// takes this once its base is made, before the roles, and lets it go after
// the base, and the roles with it, are dropped: emplaced into an optional
// declared before the base.
class RolesDeLaDemo
{
public:
    explicit RolesDeLaDemo(const BaseDePrueba &base)
        : m_nombre(u"roles_demo_"_s + base.sufijo())
    {
        if (!base.conexionServidor().abrir(m_nombre, nullptr, base.claveSuperusuario()))
            return;
        QSqlQuery q(QSqlDatabase::database(m_nombre, false));
        // Advisory locks count per database: every run takes it in "postgres".
        m_tomado = q.exec(u"SET lock_timeout = 0"_s) && q.exec(u"SET statement_timeout = '600s'"_s)
                   && q.exec(u"SELECT pg_catalog.pg_advisory_lock(7071, 1)"_s);
    }
    ~RolesDeLaDemo()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_nombre, false);
            if (db.isOpen())
                db.close();  // the lock goes with the session
        }
        QSqlDatabase::removeDatabase(m_nombre);
    }
    RolesDeLaDemo(const RolesDeLaDemo &) = delete;
    RolesDeLaDemo &operator=(const RolesDeLaDemo &) = delete;
    bool tomado() const { return m_tomado; }

private:
    QString m_nombre;
    bool m_tomado = false;
};

class PruebaCapturaPrograma : public QObject
{
    Q_OBJECT

    BaseDePrueba m_base{u"captura"_s};
    QString m_cuenta;
    QTemporaryDir m_dir;
    qlonglong m_manual = 0;
    QString m_huellaManual;
    qlonglong m_dashboard = 0;

    // The demo manual under a name with a space and the upper-case ending,
    // as the file chooser would hand it.
    QString urlSubida() const
    {
        return QUrl::fromLocalFile(m_dir.filePath(u"Manual de corte.PDF"_s)).toString(QUrl::FullyEncoded);
    }

private Q_SLOTS:
    void initTestCase()
    {
        REQUIERE_BASE(m_base);
        BaseEmpresa empresa(m_base);
        QString error;
        // The manuals need the base up to date; then the demo's own manual,
        // stored as the demo base stores it.
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        m_cuenta = empresa.crearAdministrador(u"adm"_s);
        QVERIFY(!m_cuenta.isEmpty());
        QFile pdf(BaseDePrueba::raizProyecto() + u"/demo/manual-corte.pdf"_s);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray datos = pdf.readAll();
        m_huellaManual = QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex());
        const auto subido = BaseEmpresa::consultar(
            empresa.abrirComo(m_cuenta),
            u"SELECT ulmavera.manual_subir('Guía rápida', 'Corte láser', 'manual-corte.pdf', ?)"_s, {datos});
        QVERIFY2(subido.ok, qPrintable(subido.mensaje));
        m_manual = subido.valor.toLongLong();
        QVERIFY(m_manual > 0);
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::copy(pdf.fileName(), QUrl(urlSubida()).toLocalFile()));
        // A published dashboard of two pages: a value-stream chain on the
        // first, a text block on the second.
        const QString documento = uR"({"formato": 1, "nodos": [
            {"id": "m1", "tipo": "marco", "titulo": "Flujo", "x": 0, "y": 0, "w": 1920, "h": 1080},
            {"id": "p1", "tipo": "proceso", "titulo": "Corte", "x": 100, "y": 300, "w": 260, "h": 300},
            {"id": "i1", "tipo": "inventario", "titulo": "Stock", "x": 420, "y": 360, "w": 140, "h": 240},
            {"id": "p2", "tipo": "proceso", "titulo": "Doblado", "x": 620, "y": 300, "w": 260, "h": 300},
            {"id": "m2", "tipo": "marco", "titulo": "", "x": 0, "y": 1200, "w": 1920, "h": 1080},
            {"id": "t1", "tipo": "texto", "titulo": "Notas", "x": 100, "y": 1300, "w": 800, "h": 300,
             "params": {"texto": "Turno de mañana"}}],
            "cables": [{"de": "p1", "pinDe": "flujo", "a": "i1", "pinA": "flujo"},
                       {"de": "i1", "pinDe": "flujo", "a": "p2", "pinA": "flujo"}]})"_s;
        QSqlDatabase admin = empresa.abrirComo(m_cuenta);
        const auto creado = BaseEmpresa::consultar(admin, u"SELECT ulmavera.dashboard_crear('Línea de corte', ?::jsonb)"_s,
                                                   {documento});
        QVERIFY2(creado.ok, qPrintable(creado.mensaje));
        m_dashboard = creado.valor.toLongLong();
        const auto publicado = BaseEmpresa::consultar(
            admin, u"SELECT ulmavera.dashboard_publicar(?, ?::jsonb, borrador_version) FROM ulmavera.dashboard WHERE id = ?"_s,
            {m_dashboard, documento, m_dashboard});
        QVERIFY2(publicado.ok, qPrintable(publicado.mensaje));
        // Two shifts before the one the visit writes: the sheet's filter
        // keeps one of them and drops the other.
        QSqlQuery turnos(m_base.superusuario());
        QVERIFY2(turnos.exec(u"INSERT INTO scada.turno (nombre, inicio, fin) VALUES ('Nocturno', '22:00', '06:00'), "
                             "('Vespertino', '14:00', '22:00')"_s),
                 qPrintable(turnos.lastError().text()));
    }



    // A visit whose steps wait for what never comes ends all the same when
    // the program is to end: at a stop asked from outside (SIGTERM), when the
    // window's own script ends it, and when the window is closed. Before, every wait went on
    // turning without an event loop (the program's end lets none run) until
    // its own two minutes, and the next one after it, the process growing
    // all the while, deaf to further signals.
    void pasosQueEsperanTerminan_data()
    {
        QTest::addColumn<bool>("senal");
        QTest::addColumn<QString>("pasos");
        QTest::addColumn<QByteArray>("enEspera");
        QTest::addRow("SIGTERM") << true << u"esperarQue=false;esperarObjeto=noExiste;esperarQue=false"_s
                                 << QByteArray("paso 1 de 3 (esperarQue)");
        QTest::addRow("fin pedido por la ventana") << false << u"js=Qt.quit();esperarQue=false;esperarQue=false"_s
                                                   << QByteArray("paso 1 de 3 (js)");
        // Qt's own quit as its last window closed was dropped by the wait
        // that began next: the program went on to its picture.
        QTest::addRow("ventana cerrada") << false << u"js=ventana.close();esperarQue=false;esperarQue=false"_s
                                         << QByteArray("paso 1 de 3 (js)");
    }

    void pasosQueEsperanTerminan()
    {
        QFETCH(bool, senal);
        QFETCH(QString, pasos);
        QFETCH(QByteArray, enEspera);
        QTemporaryDir dir;
        QVERIFY(lugarParaLab(dir) != 0);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ULMAVERA_LLAVERO"_s, u"memoria"_s);
        env.insert(u"ULMAVERA_LAB_DIR"_s, dir.filePath(u"lab"_s));
        env.insert(u"XDG_CACHE_HOME"_s, dir.filePath(u"cache"_s));
        env.insert(u"QT_LOGGING_RULES"_s, u"ulmavera.arranque.debug=true"_s);
        p.setProcessEnvironment(env);
        const bool otro = !qEnvironmentVariableIsEmpty("ULMAVERA_PROGRAMA_PRUEBA");
        const QString programa = otro ? qEnvironmentVariable("ULMAVERA_PROGRAMA_PRUEBA")
                                      : QStringLiteral(ULMAVERA_PROGRAMA);
        const QString png = dir.filePath(u"espera.png"_s);
        p.start(programa, {u"--config"_s, dir.filePath(u"zelmora.ini"_s), u"--captura"_s, png, u"--captura-pasos"_s,
                           pasos});
        QVERIFY(p.waitForStarted());
        // The first step has begun when it says so.
        QByteArray registro;
        QElapsedTimer reloj;
        reloj.start();
        while (!registro.contains(enEspera) && reloj.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(1000);
            registro += p.readAllStandardError();
        }
        p.waitForReadyRead(100);
        registro += p.readAllStandardError();
        QVERIFY2(registro.contains(enEspera), registro.constData());
        if (senal)
            QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        // Well within a single wait's two minutes. An end asked by the
        // window may come before the wait begins, which then answers false.
        const bool termino = p.waitForFinished(45000) || p.state() == QProcess::NotRunning;
        if (!termino) {
            p.kill();
            p.waitForFinished(10000);
        }
        registro += p.readAllStandardError();
        QVERIFY2(termino, registro.right(3000).constData());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // An end asked for takes no picture, and no step ran after it.
        QVERIFY(!QFile::exists(png));
        QVERIFY2(!registro.contains("paso 2 de 3"), registro.right(3000).constData());
    }

    void recorrerSecciones()
    {
        QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(m_base, m_cuenta),
        };
        for (const QString &icono : {u"logistica"_s, u"laboratorio"_s, u"estructura"_s, u"administracion"_s,
                                     u"manuales"_s, u"tablero"_s}) {
            pasos << u"marco.iconoActivo=%1"_s.arg(icono) << u"esperar=100"_s;
            // Programación → Dashboards: a new dashboard named in the list's
            // prompt opens on the editor's canvas, whose "Ver todo" answers;
            // closed again, the list comes back. The start buttons wait for
            // the section's model.
            if (icono == u"logistica")
                pasos << u"esperarObjeto=botonNuevoDashboard"_s << u"clic=botonNuevoDashboard"_s
                      << u"esperarObjeto=campoNombreDashboard"_s << u"campoNombreDashboard.text=Recorrido"_s
                      << u"clic=botonCrearDashboard"_s << u"esperarObjeto=botonVerTodo"_s << u"clic=botonVerTodo"_s
                      << u"clic=fondoDashboards"_s << u"js=Sesion.editorTablero.cerrar()"_s
                      << u"esperarObjeto=botonNuevoDashboard"_s;
            // Programación → Asignaciones → the requests: a click on each of
            // its controls fails the run ("captura: no existe") when the
            // screen is not there.
            if (icono == u"logistica")
                pasos << u"marco.seccionLogistica=asignaciones"_s << u"marco.vistaLienzo=solicitudes"_s
                      << u"esperarObjeto=vacioEscribirSolicitud"_s << u"clic=vacioEscribirSolicitud"_s
                      << u"campoPieza.text=Brida especial"_s << u"clic=mandarTv"_s
                      << u"esperarObjeto=mensajeSolicitudes"_s << u"clic=mensajeSolicitudes"_s
                      // The canvas of a new plan: two blocks from the palette,
                      // the second moved by its handle, a cable drawn with the
                      // mouse from one to the other, and the plan saved.
                      << u"js=Sesion.lienzo.nueva(\"Plan del recorrido\", \"otra\", \"\")"_s
                      << u"marco.vistaLienzo=lienzo"_s << u"esperarObjeto=bloque_numero"_s << u"clic=bloque_numero"_s
                      << u"clic=bloque_suma"_s << u"esperarObjeto=agarradera_n2"_s << u"arrastrar=agarradera_n2:300:40"_s
                      << u"esperarQue=Sesion.lienzo.nodos.length === 2"
                         u" && Sesion.lienzo.nodos[1].x - Sesion.lienzo.nodos[0].x > 200"_s
                      << u"esperar=100"_s << u"arrastrar=salida_n1_valor>entrada_n2_a"_s
                      << u"esperarQue=Sesion.lienzo.cables.length === 1"_s << u"clic=guardarLienzo"_s
                      << u"esperarQue=!Sesion.lienzo.hayCambios && Sesion.lienzo.mensaje === \"Guardado\""_s
                      << u"marco.vistaLienzo=carpetas"_s;
            // Estructura: its tool bar is there, and "Acomodar" asks first.
            if (icono == u"estructura")
                pasos << u"esperarObjeto=ajustarEstructura"_s << u"clic=ajustarEstructura"_s
                      // A long base name pushes the last tools behind the
                      // bar's arrow: focus brings the button into view.
                      << u"acomodarEstructura.focus=true"_s << u"esperar=100"_s << u"clic=acomodarEstructura"_s
                      << u"esperarObjeto=acomodarNo"_s << u"clic=acomodarNo"_s
                      << u"esperarObjeto=agarradera_scada.turno"_s
                      // The diagram: a table moved by its handle, then opened
                      // with a double click, which leaves the diagram for the
                      // sheet.
                      << u"arrastrar=agarradera_scada.turno:90:60"_s << u"esperar=200"_s
                      << u"dobleClic=nodo_scada.turno"_s << u"esperarObjeto=celda_1_0"_s
                      // The sheet: a new row after the two there, written
                      // cell by cell (choosing the next cell stores the open
                      // editor) and saved.
                      << u"clic=renglonNuevo"_s << u"esperarObjeto=celda_2_0"_s << u"dobleClic=celda_2_0"_s
                      << u"esperarObjeto=editorTexto"_s << u"editorTexto.text=Matutino"_s
                      << u"dobleClic=celda_2_1"_s << u"esperarObjeto=editorTexto"_s << u"editorTexto.text=06:00"_s
                      << u"dobleClic=celda_2_2"_s << u"esperarObjeto=editorTexto"_s << u"editorTexto.text=14:00"_s
                      << u"clic=celda_2_0"_s << u"esperar=200"_s << u"clic=guardarHoja"_s
                      << u"esperarQue=!Sesion.hoja.guardando && !Sesion.hoja.hayCambios && Sesion.hoja.total === 3"_s
                      // Its first column filtered by typing into the column's
                      // filter, and the two shifts that remain exported as CSV
                      // under a name typed into the save dialog.
                      << u"clic=embudo_0"_s << u"esperarObjeto=textoFiltro"_s << u"clic=textoFiltro"_s
                      << u"teclas=TINO"_s << u"clic=aplicarFiltro"_s
                      << u"esperarQue=Sesion.hoja.total === 2 && !Sesion.hoja.cargando"_s
                      << u"clic=botonExportar"_s << u"esperarObjeto=opcionCsv"_s << u"clic=opcionCsv"_s
                      << u"esperarObjeto=nombreGuardar"_s << u"teclas={Ctrl+A}turnos de dia"_s
                      << u"clic=aceptarGuardar"_s
                      << u"esperarQue=!Sesion.exportador.trabajando && Sesion.exportador.mensaje !== \"\""_s;
            // Administración: each tab answers its button.
            if (icono == u"administracion")
                pasos << u"esperarObjeto=pestana_departamentos"_s << u"clic=pestana_departamentos"_s
                      << u"esperarObjeto=pestanaDepartamentos"_s << u"clic=pestana_raspberry"_s
                      << u"esperarObjeto=pestanaRaspberry"_s << u"clic=pestana_personas"_s
                      << u"esperarObjeto=renglonNuevoPersona"_s << u"clic=renglonNuevoPersona"_s
                      << u"esperarQue=Sesion.personas.hayCambios"_s << u"clic=deshacerAd"_s
                      << u"esperarQue=!Sesion.personas.hayCambios"_s;
            // Manuales: the list comes from the base, a click on the demo
            // manual downloads it and the viewer shows it.
            if (icono == u"manuales")
                pasos << u"esperarObjeto=manual_%1"_s.arg(m_manual) << u"buscarManual.text=  GUÍA "_s
                      << u"esperar=100"_s << u"clic=manual_%1"_s.arg(m_manual)
                      << u"esperarQue=Sesion.manuales.abiertoId === %1 && !Sesion.manuales.ocupado"_s.arg(m_manual);
            // Its tool bar: the list again, a deletion called off, and an
            // upload through the dialog, the machine taken from its choices.
            // The chooser is the platform's: the file is handed as it would.
            if (icono == u"manuales")
                pasos << u"clic=actualizarManuales"_s << u"esperarQue=!Sesion.manuales.ocupado"_s
                      << u"clic=borrarManual"_s << u"esperarObjeto=cancelarBorrarManual"_s
                      << u"clic=cancelarBorrarManual"_s << u"esperar=200"_s << u"clic=subirManual"_s
                      << u"esperarObjeto=confirmarSubirManual"_s
                      << u"js=(function buscar(i) { return i.objectName === \"manualesHerramientas\" ? i"
                         u" : Array.from(i.children).map(buscar).find(x => x) || null })(contentItem)"
                         u".dialogoSubir.archivoElegido(\"%1\")"_s.arg(urlSubida())
                      << u"clic=maquinaSugerida_Corte láser"_s << u"clic=confirmarSubirManual"_s
                      << u"esperarQue=Sesion.manuales.manuales.length === 2 && !Sesion.manuales.ocupado"_s;
        }
        pasos << u"marco.seccionTablero=tarjetas"_s << u"clic=conmutadorTablero_publicados"_s;
        // The published dashboards: the list comes from the base, the
        // dashboard opens on its first page, the second tab and back, the
        // list hidden and shown again, and the list read again.
        pasos << u"esperarObjeto=dashboard_%1"_s.arg(m_dashboard) << u"clic=dashboard_%1"_s.arg(m_dashboard)
              << u"esperarObjeto=pestana_1"_s
              << u"clic=pestana_1"_s << u"esperar=300"_s << u"clic=pestana_0"_s << u"esperar=300"_s
              << u"clic=alternarLista"_s << u"esperar=100"_s << u"clic=alternarLista"_s
              << u"clic=actualizarLista"_s << u"esperarQue=Sesion.vistaTablero.dashboards.length === 1"_s;

        const QString png = m_dir.filePath(u"oficina.png"_s);
        // The save dialog starts in the home folder: one of the test's own.
        const QString casa = m_dir.filePath(u"casa"_s);
        QVERIFY(QDir().mkpath(casa));
        const QString log = correr(pasos, png, m_dir, {{u"HOME"_s, casa}});
        QVERIFY(!QTest::currentTestFailed());
        guardarCaptura(png, u"programa_oficina.png"_s);
        // The filtered sheet as exported: the header and the two shifts whose
        // names hold "tino" whatever the case, in key order.
        QFile csv(casa + u"/turnos de dia.csv"_s);
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(log));
        const QStringList lineas = QString::fromUtf8(csv.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 3);
        QVERIFY2(lineas.at(1).startsWith(u"Matutino"_s) && lineas.at(2).startsWith(u"Vespertino"_s),
                 qPrintable(lineas.join(u'|')));
        QVERIFY2(!log.contains(m_base.claveRoles()), "la contraseña llegó al registro");
        const QImage imagen(png);
        QCOMPARE(imagen.size(), QSize(1280, 760));
        // The office is on screen, not an empty window: its frame, icons and
        // texts give many colours.
        QSet<QRgb> colores;
        for (int y = 0; y < imagen.height(); y += 10) {
            for (int x = 0; x < imagen.width(); x += 10)
                colores.insert(imagen.pixel(x, y));
        }
        QVERIFY2(colores.size() >= 8, qPrintable(QString::number(colores.size())));
        QVERIFY(QFile::exists(m_dir.filePath(u"zelmora.ini"_s)));
        // The demo manual reached the program's cache, named by its hash.
        QStringList cache;
        for (QDirIterator it(m_dir.filePath(u"cache"_s), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            cache.append(QFileInfo(it.next()).fileName());
        QVERIFY2(cache.contains(m_huellaManual + u".pdf"_s), qPrintable(cache.join(u", "_s)));
        // The upload of the tool bar's dialog: its title proposed from the
        // file's name, the machine chosen, the demo manual still there.
        QSqlQuery subidos(m_base.superusuario());
        QVERIFY(subidos.exec(u"SELECT titulo, maquina, nombre_archivo, sha256 FROM ulmavera.manual ORDER BY id"_s));
        QStringList manuales;
        while (subidos.next())
            manuales << QStringList{subidos.value(0).toString(), subidos.value(1).toString(),
                                    subidos.value(2).toString(), subidos.value(3).toString() == m_huellaManual
                                        ? u"misma huella"_s : u"otra huella"_s}.join(u'|');
        QCOMPARE(manuales, (QStringList{u"Guía rápida|Corte láser|manual-corte.pdf|misma huella"_s,
                                        u"Manual de corte|Corte láser|Manual de corte.PDF|misma huella"_s}));

        // The row written in the sheet reached the base.
        QSqlQuery turno(m_base.superusuario());
        QVERIFY2(turno.exec(u"SELECT inicio::text, fin::text FROM scada.turno WHERE nombre = 'Matutino'"_s),
                 qPrintable(turno.lastError().text()));
        QVERIFY2(turno.next(), qPrintable(log));
        QCOMPARE(turno.value(0).toString(), u"06:00:00"_s);
        QCOMPARE(turno.value(1).toString(), u"14:00:00"_s);

        // What the canvas did reached the base through the model.
        QSqlQuery plan(m_base.superusuario());
        QVERIFY2(plan.exec(u"SELECT grafo->'cables', posiciones FROM scada.planeacion WHERE nombre = 'Plan del recorrido'"_s),
                 qPrintable(plan.lastError().text()));
        QVERIFY2(plan.next(), qPrintable(log));
        const QJsonArray cables = QJsonDocument::fromJson(plan.value(0).toByteArray()).array();
        QCOMPARE(cables.size(), 1);
        QCOMPARE(cables.at(0).toObject().value(u"desde"_s).toString(), u"n1"_s);
        QCOMPARE(cables.at(0).toObject().value(u"hacia"_s).toString(), u"n2"_s);
        QCOMPARE(cables.at(0).toObject().value(u"entrada"_s).toString(), u"a"_s);
        const QJsonObject posiciones = QJsonDocument::fromJson(plan.value(1).toByteArray()).object();
        const QJsonObject n1 = posiciones.value(u"n1"_s).toObject();
        const QJsonObject n2 = posiciones.value(u"n2"_s).toObject();
        // The second block was added 24 units off the first and then dragged.
        QVERIFY2(n2.value(u"x"_s).toDouble() - n1.value(u"x"_s).toDouble() > 200, qPrintable(log));
    }

    // The demo plant: the board of the running shift opens from its folder, a
    // captain moves an operator from the card's menu with their own password,
    // and the base holds the change.
    void capitanReasigna()
    {
        BaseDePrueba base{u"captura_demo"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"tv"_s);
        QVERIFY(!cuenta.isEmpty());

        // The dialog lists captains and operators by name: the first of each,
        // and a station whose operator is not that one.
        QSqlDatabase db = base.superusuario();
        const auto capitan = BaseEmpresa::consultar(
            db, u"SELECT id FROM scada.trabajador WHERE rol = 'capitan' AND (turno IS NULL OR turno = "
                "scada.turno_actual()) ORDER BY nombre LIMIT 1"_s);
        QVERIFY2(capitan.ok && capitan.valor.isValid(), qPrintable(capitan.mensaje));
        const auto operador = BaseEmpresa::consultar(
            db, u"SELECT id FROM scada.trabajador WHERE rol = 'operador' AND turno = scada.turno_actual() "
                "ORDER BY nombre LIMIT 1"_s);
        QVERIFY2(operador.ok && operador.valor.isValid(), qPrintable(operador.mensaje));
        QSqlQuery q(db);
        q.prepare(u"SELECT a.estacion_id, e.linea, e.proceso FROM scada.asignacion a "
                  "JOIN scada.estacion e ON e.id = a.estacion_id WHERE a.fin IS NULL AND a.turno = scada.turno_actual() "
                  "AND a.trabajador_id <> ? ORDER BY e.id LIMIT 1"_s);
        q.addBindValue(operador.valor);
        QVERIFY2(q.exec() && q.next(), qPrintable(q.lastError().text()));
        const QString estacion = q.value(0).toString();
        const QString zona = u"zonaCapitan_L%1_%2"_s.arg(q.value(1).toString(), q.value(2).toString());
        const QString claveCapitan = u"Capitan-Tv-2026"_s;
        const auto fijada = empresa.fijarClaveCapitan(capitan.valor.toLongLong(), claveCapitan);
        QVERIFY2(fijada.ok, qPrintable(fijada.mensaje));
        const QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(base, cuenta),
            u"clic=conmutadorTablero_tarjetas"_s,
            // The folders' screen is there: its card is what gets opened.
            u"esperarObjeto=carpeta_actual"_s,
            u"carpeta_actual.focus=true"_s,
            u"js=Sesion.abrirCarpetaTablero(\"actual\")"_s,
            u"esperarObjeto=%1"_s.arg(zona),
            u"clicDerecho=%1"_s.arg(zona),
            u"esperarObjeto=menuCambiarOperador"_s,
            u"clic=menuCambiarOperador"_s,
            // The dialog's lists come from the base.
            u"esperarQue=%1.count > 0 && %2.count > 0"_s.arg(buscarEnVentana(u"listaCapitanes"_s),
                                                             buscarEnVentana(u"listaOperadores"_s)),
            u"listaCapitanes.currentIndex=0"_s,
            u"listaOperadores.currentIndex=0"_s,
            u"motivoCapitan.text=Cubre la estación por descanso"_s,
            u"contrasenaCapitan.text=%1"_s.arg(claveCapitan),
            u"clic=guardarCapitan"_s,
            // Stored, the dialog closes and leaves the window; refused, it
            // stays with the reason.
            u"esperarQue=!(%1 || {}).visible"_s.arg(buscarEnVentana(u"guardarCapitan"_s)),
        };
        // A configuration of its own: the other run left its base in the first one.
        QTemporaryDir dir;
        const QString png = dir.filePath(u"tablero.png"_s);
        const QString log = correr(pasos, png, dir);
        QVERIFY(!QTest::currentTestFailed());
        guardarCaptura(png, u"programa_tablero.png"_s);
        QVERIFY2(!log.contains(base.claveRoles()), "la contraseña llegó al registro");
        QVERIFY2(!log.contains(claveCapitan), "la contraseña del capitán llegó al registro");
        QCOMPARE(QImage(png).size(), QSize(1280, 760));

        QSqlQuery cambio(db);
        cambio.prepare(u"SELECT trabajador_id, motivo FROM scada.asignacion WHERE estacion_id = ? AND fin IS NULL "
                       "AND origen = 'capitan'"_s);
        cambio.addBindValue(estacion);
        QVERIFY2(cambio.exec(), qPrintable(cambio.lastError().text()));
        QVERIFY2(cambio.next(), qPrintable(log));
        QCOMPARE(cambio.value(0).toInt(), operador.valor.toInt());
        QCOMPARE(cambio.value(1).toString(), u"Cubre la estación por descanso"_s);
        QVERIFY(!cambio.next());
    }

    void visitaSinRelojEnLaBase_data()
    {
        QTest::addColumn<QString>("falla");
        QTest::addRow("tablas retenidas") << u"retenidas"_s;
        // Every connection is reset first: the sections open theirs again on
        // their next tick, over the held tables.
        QTest::addRow("conexiones cortadas y tablas retenidas") << u"cortadas"_s;
        QTest::addRow("enlace detenido") << u"enlace"_s;
        // The link stops forwarding until the session finds the company
        // gone, then carries again: the server check's reply reads what the
        // open sections show again, Administración's permissions among them.
        QTest::addRow("servidor detenido y de vuelta") << u"vuelve"_s;
        // The server goes down (every connection reset, new ones refused)
        // and comes back: what reopens the sections' own connections must
        // not do it in a reply, on the window's thread.
        QTest::addRow("servidor caído y de vuelta") << u"caido"_s;
    }

    // The sections whose reads a timer drives are open (the TV board's folders
    // and a shift's board, Administración's permissions, the canvas with a
    // plan and its recalculation, the requests): then their tables are held
    // elsewhere, or the link to the company stops forwarding (and, in one
    // case, carries again once the session found the company gone), and the
    // timers tick on. Under the held tables or the stopped link, a person
    // opens another plan from its folder. The database layer's check
    // (ULMAVERA_VIGIA_VENTANA) writes down every statement the window's
    // thread sends on a tick or a reply, and during that opening also what
    // the person's own double click sends: none may be there, the opening
    // says why it did not open, and the window keeps turning to its last
    // step and the program ends.
    void visitaSinRelojEnLaBase()
    {
        QFETCH(QString, falla);
        BaseDePrueba base{u"captura_reloj"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"reloj"_s);
        QVERIFY(!cuenta.isEmpty());
        const auto plan = BaseEmpresa::consultar(
            base.superusuario(), u"SELECT id FROM scada.planeacion WHERE tipo = 'turno' ORDER BY id LIMIT 1"_s);
        QVERIFY2(plan.ok && plan.valor.isValid(), qPrintable(plan.mensaje));
        // The folder a person opens while the tables are held.
        const auto otro = BaseEmpresa::consultar(
            base.superusuario(), u"INSERT INTO scada.planeacion (nombre, grafo, tipo) "
                                 "VALUES ('Plan retenido', '{\"nodos\": [], \"cables\": []}'::jsonb, 'otra') RETURNING id"_s);
        QVERIFY2(otro.ok && otro.valor.isValid(), qPrintable(otro.mensaje));
        const ConexionBd bd = base.conexion();
        ProxyDetenible enlace(bd.host, quint16(bd.puerto));
        QVERIFY(enlace.puerto() != 0);

        QTemporaryDir dir;
        const QString png = dir.filePath(u"reloj.png"_s);
        const QString vigia = dir.filePath(u"vigia.txt"_s);
        QStringList pasos{
            u"tamano=1280x760"_s,
            u"js=Sesion.conectarEmpresa(\"127.0.0.1\", %1, \"%2\", \"%3\", \"%4\", \"preferir\")"_s
                .arg(QString::number(enlace.puerto()), bd.base, cuenta, base.claveRoles()),
            u"clic=conmutadorTablero_tarjetas"_s,
            u"esperarObjeto=carpeta_actual"_s,
            u"js=Sesion.abrirCarpetaTablero(\"actual\")"_s,
            // Administración with its permissions read.
            u"marco.iconoActivo=administracion"_s,
            u"esperarObjeto=pestana_departamentos"_s,
            u"clic=pestana_departamentos"_s,
            u"esperarObjeto=pestanaDepartamentos"_s,
            u"esperarQue=Sesion.permisos !== null && !Sesion.permisos.leyendo && Sesion.permisos.tablas.length > 0"_s,
            u"marco.iconoActivo=logistica"_s,
            u"esperar=100"_s,
            u"marco.seccionLogistica=asignaciones"_s,
            u"esperarObjeto=nuevaProgramacion"_s,
            u"js=Sesion.lienzo.abrirPlaneacion(%1)"_s.arg(plan.valor.toLongLong()),
            u"esperarQue=Sesion.lienzo.planeacionId === %1"_s.arg(plan.valor.toLongLong()),
            u"marco.vistaLienzo=solicitudes"_s,
            u"esperar=100"_s,
            // Everything is open: the test holds the tables or stops the link now.
            u"foto=abierto.png"_s,
        };
        const bool vuelve = falla == u"vuelve" || falla == u"caido";
        if (vuelve) {
            pasos << u"esperarQue=Sesion.estadoEmpresa === \"Sin conexión con el servidor de la empresa\""_s
                  // The test lets the link carry again.
                  << u"foto=caido.png"_s << u"esperarQue=Sesion.estadoEmpresa.startsWith(\"Conectada\")"_s
                  << u"esperarQue=!Sesion.permisos.leyendo && Sesion.permisos.mensaje === \"\""_s;
        } else {
            const QString carpeta = u"carpeta_%1"_s.arg(otro.valor.toLongLong());
            // The folders' read gave up on it: the board says so. Then a
            // person opens another plan from its folder: it does not open,
            // says why, and the folders stay.
            pasos << u"esperarQue=Sesion.carpetasAviso.length > 0"_s << u"marco.vistaLienzo=carpetas"_s
                  << u"esperarObjeto=%1"_s.arg(carpeta) << u"vigiaPersona=si"_s << u"dobleClic=%1"_s.arg(carpeta)
                  << u"esperarQue=Sesion.lienzo.avisoApertura !== \"\""_s << u"vigiaPersona=no"_s
                  << u"esperarObjeto=avisoAperturaCarpeta"_s
                  << u"esperarQue=Sesion.lienzo.planeacionId === %1"_s.arg(plan.valor.toLongLong());
        }
        // Two turns of the slowest timers (ten seconds) go by.
        pasos << u"esperar=21000"_s << u"capturar"_s;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ULMAVERA_LLAVERO"_s, u"memoria"_s);
        env.insert(u"ULMAVERA_LAB_DIR"_s, dir.filePath(u"lab"_s));
        env.insert(u"XDG_CACHE_HOME"_s, dir.filePath(u"cache"_s));
        env.insert(u"ULMAVERA_VIGIA_VENTANA"_s, vigia);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ULMAVERA_PROGRAMA),
                {u"--config"_s, dir.filePath(u"zelmora.ini"_s), u"--captura"_s, png, u"--captura-pasos"_s,
                 pasos.join(u';')});
        QVERIFY(p.waitForStarted(30000));
        const auto matar = qScopeGuard([&p] {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(10000);
            }
        });
        const auto hallazgos = [&vigia] {
            QFile archivo(vigia);
            return archivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(archivo.readAll()) : QString();
        };
        // The picture of the step says the sections are open.
        const QString abierto = dir.filePath(u"abierto.png"_s);
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(abierto) || p.state() == QProcess::NotRunning, qPrintable(abierto),
                                  180000);
        QVERIFY2(QFile::exists(abierto), qPrintable(QString::fromUtf8(p.readAllStandardError()).right(4000)));
        std::vector<std::unique_ptr<CandadoPrueba>> candados;
        if (falla == u"cortadas")
            enlace.cortar();
        if (falla == u"caido") {
            enlace.cortar();
            enlace.rechazar(true);
        } else if (falla != u"enlace" && !vuelve) {
            for (const QString &tabla :
                 {u"scada.planeacion"_s, u"scada.solicitud"_s, u"scada.asignacion"_s, u"scada.turno"_s}) {
                candados.push_back(std::make_unique<CandadoPrueba>(bd, base.claveSuperusuario(), tabla, 240000));
                QVERIFY2(candados.back()->error().isEmpty(), qPrintable(candados.back()->error()));
            }
        } else {
            enlace.detener();
        }
        if (vuelve) {
            // Once the session found the company gone, the link carries again.
            const QString caido = dir.filePath(u"caido.png"_s);
            QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(caido) || p.state() == QProcess::NotRunning, qPrintable(caido),
                                      180000);
            enlace.seguir();
            enlace.rechazar(false);
            QVERIFY2(QFile::exists(caido), qPrintable(QString::fromUtf8(p.readAllStandardError()).right(4000)));
        }
        const bool termino = p.waitForFinished(240000);
        const QString log = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(termino,
                 qPrintable(u"el programa no terminó; lo que el reloj mandó a la base:\n"_s + hallazgos() + u"\n"_s
                            + log.right(4000)));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(log));
        QVERIFY2(!log.contains(u"captura:"_s), qPrintable(log));
        QVERIFY2(hallazgos().isEmpty(),
                 qPrintable(u"el reloj mandó a la base en el hilo de la ventana:\n"_s + hallazgos()));
    }

    // The demo plant: a shift programme made with the folders' wizard for the
    // shift running now, one station given to an operator who is not there,
    // applied from the canvas, shown in production on its folder, and found
    // on the TV board of the running shift.
    void planAplicadoAlTablero()
    {
        BaseDePrueba base{u"captura_plan"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"plan"_s);
        QVERIFY(!cuenta.isEmpty());

        QSqlDatabase db = base.superusuario();
        // The wizard lists the shifts by their start: the running one's place.
        QSqlQuery turnos(db);
        QVERIFY2(turnos.exec(u"SELECT nombre, nombre = scada.turno_actual() FROM scada.turno ORDER BY inicio"_s),
                 qPrintable(turnos.lastError().text()));
        int lugarTurno = -1;
        for (int i = 0; turnos.next(); ++i) {
            if (turnos.value(1).toBool())
                lugarTurno = i;
        }
        QVERIFY(lugarTurno >= 0);
        QSqlQuery estacion(db);
        QVERIFY2(estacion.exec(u"SELECT id, linea, proceso FROM scada.estacion ORDER BY id LIMIT 1"_s) && estacion.next(),
                 qPrintable(estacion.lastError().text()));
        const QString idEstacion = estacion.value(0).toString();
        const QString zona = u"zonaCapitan_L%1_%2"_s.arg(estacion.value(1).toString(), estacion.value(2).toString());
        QSqlQuery operador(db);
        operador.prepare(u"SELECT t.id, t.nombre FROM scada.trabajador t WHERE t.rol = 'operador' "
                         "AND t.turno = scada.turno_actual() AND NOT EXISTS (SELECT 1 FROM scada.asignacion a "
                         "WHERE a.estacion_id = ? AND a.trabajador_id = t.id AND a.fin IS NULL) ORDER BY t.id LIMIT 1"_s);
        operador.addBindValue(idEstacion);
        QVERIFY2(operador.exec() && operador.next(), qPrintable(operador.lastError().text()));
        const int idOperador = operador.value(0).toInt();
        const QString nombreOperador = operador.value(1).toString();
        const auto orden = BaseEmpresa::consultar(db, u"SELECT orden FROM scada.orden ORDER BY orden LIMIT 1"_s);
        QVERIFY2(orden.ok && orden.valor.isValid(), qPrintable(orden.mensaje));

        // The blocks of the plan: a station, an operator and an order chosen
        // from their tables, one assignment of the three, and the TV block.
        // The steps are split at semicolons: the scripts go without them.
        const QString bloques = uR"(js=(function () {
            const l = Sesion.lienzo
            function elegir(tabla, columna, llave, y) {
                const id = l.agregarNodo("elegir_tabla", 0, y)
                l.fijarParam(id, "tabla", tabla)
                l.fijarParam(id, "columna", columna)
                l.fijarParam(id, "llave", llave)
                return id
            }
            const e = elegir("scada.estacion", "nombre", "%1", 0)
            const o = elegir("scada.trabajador", "nombre", "%2", 160)
            const r = elegir("scada.orden", "pieza", "%3", 320)
            const a = l.agregarNodo("asignacion", 360, 120)
            const tv = l.agregarNodo("tv_shop_floor", 720, 120)
            const fallos = [l.conectar(e, "valor", a, "estacion"), l.conectar(o, "valor", a, "operador"),
                            l.conectar(r, "valor", a, "orden"), l.conectar(a, "valor", tv, "asignaciones")]
            if (fallos.join("") !== "")
                throw new Error(fallos.join(" | "))
        })())"_s.arg(idEstacion, QString::number(idOperador), orden.valor.toString());
        // The folder of the new programme says it is in production.
        const QString carpetaEnProduccion = uR"(js=(function () {
            function buscar(item) {
                if (item.objectName && item.objectName.startsWith("carpeta_") && item.nombre === "Plan del turno actual")
                    return item
                for (const hijo of Array.from(item.children || [])) {
                    const r = buscar(hijo)
                    if (r)
                        return r
                }
                return null
            }
            const carpeta = buscar(contentItem)
            if (!carpeta || !carpeta.enProduccion || carpeta.etiquetaEstado !== "● En producción")
                throw new Error("la carpeta no está en producción: "
                                + (carpeta ? carpeta.objectName + " " + carpeta.detalle : "no se ve")
                                + " · " + Sesion.lienzo.mensaje)
        })())"_s;
        // The station's card on the board shows the operator of the plan.
        const QString tarjetaDelPlan = uR"(js=(function () {
            const zona = %1
            if (!zona || zona.parent.workerName !== "%2")
                throw new Error("el tablero no muestra la asignación: " + (zona ? zona.parent.workerName : "sin tarjeta"))
        })())"_s.arg(buscarEnVentana(zona), nombreOperador);
        QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=logistica"_s,
            u"esperar=100"_s,
            u"marco.seccionLogistica=asignaciones"_s,
            u"esperarObjeto=nuevaProgramacion"_s,
            // The wizard: a shift programme, its name, the running shift, empty.
            u"clic=nuevaProgramacion"_s,
            u"esperarObjeto=tipoTurno"_s,
            u"clic=tipoTurno"_s,
            u"clic=siguienteAsistente"_s,
            u"nombreProgramacion.text=Plan del turno actual"_s,
            u"clic=siguienteAsistente"_s,
            u"turnoProgramacion.currentIndex=%1"_s.arg(lugarTurno),
            u"clic=siguienteAsistente"_s,
            u"clic=siguienteAsistente"_s,
            u"esperarQue=!!Sesion.lienzo && Sesion.lienzo.planeacionNombre === \"Plan del turno actual\""_s,
            bloques,
            u"esperar=100"_s,
            u"clic=guardarLienzo"_s,
            u"esperarQue=!Sesion.lienzo.hayCambios && Sesion.lienzo.mensaje === \"Guardado\""_s,
            u"clic=aplicarProduccion"_s,
            u"esperarQue=Sesion.lienzo.aplicadaEn !== \"\""_s,
            // At 1280 px the way back shows as its arrow, in view.
            u"clic=volverCarpetasCorto"_s,
            alPasar(carpetaEnProduccion),
            carpetaEnProduccion,
            // The board of the running shift.
            u"marco.iconoActivo=tablero"_s,
            u"esperarObjeto=conmutadorTablero_tarjetas"_s,
            u"clic=conmutadorTablero_tarjetas"_s,
            u"esperar=100"_s,
            u"js=Sesion.abrirCarpetaTablero(\"actual\")"_s,
            u"esperarQue=(%1 || {parent: {}}).parent.workerName === \"%2\""_s.arg(buscarEnVentana(zona), nombreOperador),
            tarjetaDelPlan,
        };
        QTemporaryDir dir;
        const QString png = dir.filePath(u"plan.png"_s);
        const QString log = correr(pasos, png, dir);
        QVERIFY(!QTest::currentTestFailed());
        guardarCaptura(png, u"programa_plan.png"_s);
        QVERIFY2(!log.contains(base.claveRoles()), "la contraseña llegó al registro");

        // The base: the programme is the shift's one in production, and the
        // shift's open assignment of the station is the plan's.
        QSqlQuery plan(db);
        QVERIFY2(plan.exec(u"SELECT id, tipo, turno = scada.turno_actual(), en_produccion FROM scada.planeacion "
                           "WHERE nombre = 'Plan del turno actual'"_s),
                 qPrintable(plan.lastError().text()));
        QVERIFY2(plan.next(), qPrintable(log));
        QCOMPARE(plan.value(1).toString(), u"turno"_s);
        QVERIFY(plan.value(2).toBool());
        QVERIFY2(plan.value(3).toBool(), qPrintable(log));
        QSqlQuery asignada(db);
        asignada.prepare(u"SELECT trabajador_id, orden, origen FROM scada.asignacion WHERE estacion_id = ? "
                         "AND planeacion_id = ? AND fin IS NULL AND turno = scada.turno_actual()"_s);
        asignada.addBindValue(idEstacion);
        asignada.addBindValue(plan.value(0));
        QVERIFY2(asignada.exec(), qPrintable(asignada.lastError().text()));
        QVERIFY2(asignada.next(), qPrintable(log));
        QCOMPARE(asignada.value(0).toInt(), idOperador);
        QCOMPARE(asignada.value(1).toString(), orden.valor.toString());
        QCOMPARE(asignada.value(2).toString(), u"programacion"_s);
        QVERIFY(!asignada.next());
    }

    // Administración on the demo plant: a person chosen in the people
    // sheet, the other two tabs, and back; the picture shows the person.
    void administracionRecorrePestanas()
    {
        BaseDePrueba base{u"captura_ad"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"ad"_s);
        QVERIFY(!cuenta.isEmpty());
        const auto primera = BaseEmpresa::consultar(base.superusuario(),
                                                    u"SELECT id FROM scada.trabajador ORDER BY id LIMIT 1"_s);
        QVERIFY2(primera.ok && primera.valor.isValid(), qPrintable(primera.mensaje));
        QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=administracion"_s,
            // The people's rows come from the base; the one clicked is chosen.
            u"esperarObjeto=cuenta_%1"_s.arg(primera.valor.toString()),
            u"clic=cuenta_%1"_s.arg(primera.valor.toString()),
            u"esperarQue=%1.elegida"_s.arg(buscarEnVentana(u"cuenta_"_s + primera.valor.toString())),
            u"clic=pestana_departamentos"_s,
            u"esperarObjeto=pestanaDepartamentos"_s,
            u"clic=pestana_raspberry"_s,
            u"esperarObjeto=pestanaRaspberry"_s,
            u"clic=pestana_personas"_s,
            // Back on the people, the person is still the chosen one.
            u"esperarQue=(%1 || {}).elegida === true && %2.text !== \"Elige a una persona en la tabla\""_s.arg(
                buscarEnVentana(u"cuenta_"_s + primera.valor.toString()), buscarEnVentana(u"nombrePersona"_s)),
        };
        QTemporaryDir dir;
        const QString png = dir.filePath(u"administracion.png"_s);
        const QString log = correr(pasos, png, dir);
        QVERIFY(!QTest::currentTestFailed());
        guardarCaptura(png, u"programa_administracion.png"_s);
        QVERIFY2(!log.contains(base.claveRoles()), "la contraseña llegó al registro");
        const QImage imagen(png);
        QCOMPARE(imagen.size(), QSize(1280, 760));
    }

    // The permission grid with a table's columns open, then the Raspberry
    // tab with a new Pi whose key is shown and gone after a change of tab.
    void administracionDepartamentosYRaspberry()
    {
        BaseDePrueba base{u"captura_ad_pi"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"adpi"_s);
        QVERIFY(!cuenta.isEmpty());
        const QString estacion = u"CAP-"_s + base.sufijo().toUpper();
        base.apuntarRol(rolDePi(estacion));
        QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=administracion"_s,
            u"esperarObjeto=pestana_departamentos"_s,
            u"clic=pestana_departamentos"_s,
            // The grid's tables come from the base; a click opens the columns.
            u"esperarObjeto=tabla_scada.orden"_s,
            u"clic=tabla_scada.orden"_s,
            u"esperarObjeto=col_meta_V"_s,
            u"clic=col_meta_V"_s,
            u"esperar=100"_s,
            u"clic=col_meta_V"_s,
            u"esperar=100"_s,
            u"clic=pestana_raspberry"_s,
            u"esperarObjeto=pestanaRaspberry"_s,
            u"js=Sesion.raspberry.crearPi(\"%1\")"_s.arg(estacion),
            u"esperarObjeto=verClave_%1"_s.arg(estacion),
            u"clic=verClave_%1"_s.arg(estacion),
            u"esperarObjeto=clavePi_%1"_s.arg(estacion),
            u"clic=pestana_personas"_s,
            u"esperarObjeto=pestanaPersonas"_s,
            u"clic=pestana_raspberry"_s,
            // Back on its tab, the new Pi's card is there and its key gone.
            u"esperarObjeto=pi_%1"_s.arg(estacion),
            u"esperarQue=!(%1 || {}).visible"_s.arg(buscarEnVentana(u"clavePi_"_s + estacion)),
        };
        QTemporaryDir dir;
        const QString png = dir.filePath(u"administracion_pi.png"_s);
        const QString log = correr(pasos, png, dir);
        QVERIFY(!QTest::currentTestFailed());
        guardarCaptura(png, u"programa_departamentos_raspberry.png"_s);
        QVERIFY2(!log.contains(base.claveRoles()), "la contraseña llegó al registro");
        const auto pi = BaseEmpresa::consultar(base.superusuario(),
                                               u"SELECT count(*) FROM ulmavera.estacion WHERE id = '%1'"_s.arg(estacion));
        QVERIFY2(pi.ok, qPrintable(pi.mensaje));
        QCOMPARE(pi.valor.toInt(), 1);
        const QImage imagen(png);
        QCOMPARE(imagen.size(), QSize(1280, 760));
    }

    // The Laboratorio on a PC with no local base yet (as root too: the
    // server then runs as its own user): the start makes the base; a new
    // simulation with a generator, a table view and a good-pieces block runs
    // and its result is read on screen; the practice line gets ready, starts
    // and pauses; the base keeps the simulation and the line's history rows.
    void laboratorioDeUnaPunta()
    {
        // Four times slower with the sanitizer, this run would not fit the
        // test's limit next to the others; the plain build plays it whole.
        if (!qEnvironmentVariableIsEmpty("ULMAVERA_PROGRAMA_PRUEBA"))
            QSKIP("el Laboratorio se recorre con el programa normal");
        QTemporaryDir dir;
        const quint16 puerto = lugarParaLab(dir);
        QVERIFY(puerto != 0);
        const QString nombre = u"Recorrido del laboratorio"_s;
        // The blocks and cables of the simulation, and the checks of what the
        // screens show: scripts without semicolons, as the steps split there.
        const QString bloques = uR"(js=(function () {
            const m = Sesion.simulacion
            if (!m || m.nombre !== "%1")
                throw new Error("no se abrió la simulación nueva: " + (m ? m.mensaje : "sin modelo"))
            const g = m.agregarNodo("generadorPiezas", 0, 0)
            m.fijarParam(g, "estacion", "E1")
            m.fijarParam(g, "cada", 60)
            m.fijarParam(g, "variacion", 0)
            m.fijarParam(g, "rechazos", 0)
            const v = m.agregarNodo("vistaTabla", 320, 0)
            const c = m.agregarNodo("piezasBuenas", 640, 0)
            const fallos = [m.conectar(g, "piezas", v, "piezas"), m.conectar(v, "piezas", c, "piezas")]
            if (fallos.join("") !== "")
                throw new Error(fallos.join(" | "))
            if (!m.setDesdeTexto("2026-11-16 08:00") || !m.setHastaTexto("2026-11-16 10:00"))
                throw new Error("rango rehusado: " + m.mensaje)
        })())"_s.arg(nombre);
        const QString resultado = uR"(js=(function () {
            const m = Sesion.simulacion
            const hecho = /^(\d+) piezas simuladas$/.exec(m.mensaje)
            if (!hecho || Number(hecho[1]) < 100)
                throw new Error("la simulación no terminó: " + m.mensaje)
            const id = tipo => m.nodos.find(n => n.tipo === tipo).id
            const vista = id("vistaTabla")
            if (m.historialTotalDe(vista) !== Number(hecho[1]) || m.filasDe(vista, 3).length !== 3)
                throw new Error("la vista de tabla no tiene las piezas: " + m.historialTotalDe(vista))
            const texto = m.resultados[id("piezasBuenas")].texto
            if (texto !== "E1: " + hecho[1])
                throw new Error("piezas buenas: " + texto)
        })())"_s;
        const QString lineaLista = uR"(js=(function () {
            const p = Sesion.practica
            if (!p || !p.lista)
                throw new Error("la línea de práctica no se preparó: " + (p ? p.mensaje : "sin control"))
        })())"_s;
        const QString lineaCorre = uR"(js=(function () {
            if (!Sesion.practica.corriendo || Sesion.practica.relojTexto <= "06:01")
                throw new Error("la línea no corre: " + Sesion.practica.relojTexto + " " + Sesion.practica.mensaje)
        })())"_s;
        const QString lineaPausada = uR"(js=(function () {
            if (Sesion.practica.corriendo || !Sesion.practica.lista)
                throw new Error("la línea no se pausó: " + Sesion.practica.mensaje)
        })())"_s;
        // At the window's own size the bar's main actions are in view without
        // scrolling it: inside the tools lane and clear of its arrow.
        const QString barraALaVista = uR"(js=(function (buscar) {
            const carril = buscar(contentItem, "carrilHerramientas")
            const despues = buscar(contentItem, "herramientasDespues")
            const derecha = carril.width - (despues.visible ? despues.width : 0)
            for (const nombre of ["guardarSimulacion", "desdeSimulacion", "hastaSimulacion", "empezarSimulacion"]) {
                const pieza = buscar(contentItem, nombre)
                const p = pieza.mapToItem(carril, 0, 0)
                if (carril.contentX > 0.5 || p.x < 0 || p.x + pieza.width > derecha + 0.5)
                    throw new Error(nombre + " fuera de la barra: " + p.x + "…" + (p.x + pieza.width) + " de " + derecha)
            }
        })(function buscar(i, n) {
            return i.objectName === n ? i : Array.from(i.children).map(h => buscar(h, n)).find(x => x) || null
        }))"_s;
        // The run's outcome reads whole on screen: in the bar, or under the
        // canvas when the bar has no room for it.
        const QString mensajeALaVista = uR"(js=(function (buscar) {
            const vistos = ["mensajeSimulacion", "mensajeSimulacionAparte"].map(n => buscar(contentItem, n))
                .filter(t => t && t.visible && t.width > 0 && (!t.parent || t.parent.visible))
            const texto = Sesion.simulacion.mensaje
            if (vistos.length !== 1 || vistos[0].text !== texto || vistos[0].truncated)
                throw new Error("el mensaje no se lee entero: " + texto + " en " + vistos.map(t => t.objectName + " " + t.width))
        })(function buscar(i, n) {
            return i.objectName === n ? i : Array.from(i.children).map(h => buscar(h, n)).find(x => x) || null
        }))"_s;
        const QStringList pasos{
            // The size the Suite opens at, as on many plant PCs.
            u"tamano=1280x760"_s,
            u"js=(function () { if (!Sesion.hayLocal) throw new Error(\"sin base local: \" + Sesion.avisoEntrada) })()"_s,
            u"marco.iconoActivo=laboratorio"_s,
            // At this size "+ Nueva simulación" waits in "Más ▾".
            u"esperarObjeto=masLaboratorio"_s,
            u"clic=masLaboratorio"_s,
            u"esperarObjeto=nuevaMenuLaboratorio"_s,
            u"clic=nuevaMenuLaboratorio"_s,
            u"esperarObjeto=nombreSimulacion"_s,
            u"nombreSimulacion.text=%1"_s.arg(nombre),
            u"clic=crearSimulacion"_s,
            u"esperarQue=!!Sesion.simulacion && Sesion.simulacion.nombre === \"%1\""_s.arg(nombre),
            bloques,
            u"esperar=100"_s,
            u"clic=guardarSimulacion"_s,
            u"esperarQue=!Sesion.simulacion.hayCambios"_s,
            barraALaVista,
            u"clic=empezarSimulacion"_s,
            uR"(esperarQue=/ piezas simuladas$/.test(Sesion.simulacion.mensaje))"_s,
            resultado,
            mensajeALaVista,
            // The practice line prepared itself since the section opened.
            u"clic=botonLineaPractica"_s,
            u"esperarQue=!!Sesion.practica && Sesion.practica.lista"_s,
            lineaLista,
            u"clic=botonIniciarPractica"_s,
            u"esperarQue=Sesion.practica.corriendo && Sesion.practica.relojTexto > \"06:01\""_s,
            lineaCorre,
            u"clic=botonIniciarPractica"_s,
            u"esperarQue=!Sesion.practica.corriendo"_s,
            lineaPausada,
        };
        const QString png = dir.filePath(u"laboratorio.png"_s);
        const QString log = correr(pasos, png, dir, {{u"ULMAVERA_LAB_PUERTO"_s, QString::number(puerto)}});
        // Kept before the verdict: a failed run is what the picture is for.
        guardarCaptura(png, u"programa_laboratorio.png"_s);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(QImage(png).size(), QSize(1280, 760));
        QVERIFY2(!log.contains(u"No se pudo"_s), qPrintable(log));

        // The base itself, read by the server in single-user mode once the
        // program (which stops it at the end) is gone.
        const QString datos = dir.filePath(u"lab"_s);
        QVERIFY2(QFileInfo::exists(datos + u"/PG_VERSION"_s), qPrintable(log));
        QCOMPARE(leerBaseLocal(datos, u"SELECT count(*) AS n FROM lab.simulacion WHERE nombre = '%1' AND "
                                      "jsonb_array_length(grafo->'nodos') = 3"_s.arg(nombre)),
                 1);
        for (const QString &tabla : {u"cortadora"_s, u"abocardadora"_s, u"dobladora"_s, u"inserciones"_s,
                                     u"pruebas_fuga"_s, u"ensamble_final"_s})
            QVERIFY2(leerBaseLocal(datos, u"SELECT count(*) AS n FROM practica.%1"_s.arg(tabla)) > 0, qPrintable(tabla));
    }

    // A production request typed with thousands grouping: "1,000" is refused
    // under the field and nothing reaches the base; typed plainly, the same
    // request is stored with exactly that quantity.
    void solicitudCantidadConMiles()
    {
        BaseDePrueba base{u"captura_cantidad"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
        // The demo plant: lines with stations, and a shift running now.
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"cant"_s);
        QVERIFY(!cuenta.isEmpty());
        const QString buscar = u"(function buscar(i) { return i.objectName === \"%1\" ? i"
                               u" : Array.from(i.children).map(buscar).find(x => x) || null })(contentItem)"_s;
        // A step that fails the run ("captura: …") when the refusal is not on
        // screen or a request was sent anyway (no ";": it separates steps).
        const QString rechazoVisible =
            u"js=(function (m) { if (!m.visible || m.texto.indexOf(\"sin separadores de miles\") < 0"
            u" || Sesion.solicitudes.mensaje.indexOf(\"Se mandó\") >= 0) throw new Error(\"cantidad no rechazada: \""
            u" + m.visible + \" \" + m.texto + \" \" + Sesion.solicitudes.mensaje) })(%1)"_s.arg(
                buscar.arg(u"mensajeCantidad"_s));
        QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=logistica"_s, u"esperarObjeto=botonNuevoDashboard"_s,
            u"marco.seccionLogistica=asignaciones"_s, u"marco.vistaLienzo=solicitudes"_s,
            // The form's lines come from the base.
            u"esperarQue=(%1 || {}).count > 0"_s.arg(buscar.arg(u"campoLinea"_s)),
            u"campoPieza.text=Brida especial"_s, u"js=%1.activated(0)"_s.arg(buscar.arg(u"campoLinea"_s)),
            u"campoCantidad.text=1,000"_s, u"clic=mandarTv"_s, u"esperarObjeto=mensajeCantidad"_s, rechazoVisible,
            u"campoCantidad.text=1000"_s, u"clic=mandarTv"_s,
            u"esperarQue=Sesion.solicitudes.mensaje.indexOf(\"Se mandó\") >= 0"_s,
        };
        QTemporaryDir dir;
        const QString png = dir.filePath(u"solicitud.png"_s);
        const QString log = correr(pasos, png, dir);
        QVERIFY(!QTest::currentTestFailed());
        guardarCaptura(png, u"programa_solicitud_cantidad.png"_s);

        QSqlQuery guardadas(base.superusuario());
        QVERIFY2(guardadas.exec(u"SELECT s.cantidad, o.pieza FROM scada.solicitud s "
                                "JOIN scada.orden o ON o.orden = s.orden WHERE o.pieza = 'Brida especial' ORDER BY s.id"_s),
                 qPrintable(guardadas.lastError().text()));
        QStringList filas;
        while (guardadas.next())
            filas << guardadas.value(0).toString() + u'|' + guardadas.value(1).toString();
        QCOMPARE(filas, QStringList{u"1000|Brida especial"_s});
    }


    // The demo plant as ./run.sh makes it: each station's collector is a Pi
    // made with the Suite's own functions, writing samples and heartbeats
    // with its own login while the program runs; every section shows the
    // demo's data, the board and the programmes agree, and no QML file or
    // step complains.
    void plantaDeDemostracion()
    {
        // The longest visit of all: with the sanitizer four times slower it
        // would not fit the test's limit; the plain build plays it whole.
        if (!qEnvironmentVariableIsEmpty("ULMAVERA_PROGRAMA_PRUEBA"))
            QSKIP("la planta de demostración se recorre con el programa normal");
        std::optional<RolesDeLaDemo> roles;
        BaseDePrueba base{u"captura_planta"_s};
        REQUIERE_BASE(base);
        roles.emplace(base);
        QVERIFY(roles->tomado());
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"planta"_s);
        QVERIFY(!cuenta.isEmpty());
        QSqlDatabase db = base.superusuario();
        QSqlQuery estaciones(db);
        QVERIFY(estaciones.exec(u"SELECT e.id, e.linea, e.proceso, o.pieza FROM scada.asignacion a "
                                "JOIN scada.estacion e ON e.id = a.estacion_id JOIN scada.orden o ON o.orden = a.orden "
                                "WHERE a.fin IS NULL AND a.turno = scada.turno_actual() ORDER BY e.id"_s));
        QStringList ids;
        QStringList tarjetas;
        while (estaciones.next()) {
            ids << estaciones.value(0).toString();
            base.apuntarRol(rolDePi(ids.last()));
            tarjetas << u"[\"zonaCapitan_L%1_%2\", \"%3\"]"_s.arg(
                estaciones.value(1).toString(), estaciones.value(2).toString(), estaciones.value(3).toString());
        }
        QCOMPARE(ids.size(), 6);
        const auto programa = BaseEmpresa::consultar(
            db, u"SELECT id FROM scada.planeacion WHERE en_produccion AND turno = scada.turno_actual()"_s);
        QVERIFY2(programa.ok && programa.valor.isValid(), qPrintable(programa.mensaje));

        QTemporaryDir dir;
        QVERIFY2(colectores({u"preparar"_s, dir.path()}, base), "los colectores no se prepararon");
        QProcess alimentador;
        alimentador.setProcessEnvironment(entornoColectores(base));
        alimentador.start(u"python3"_s, {BaseDePrueba::raizProyecto() + u"/demo/colectores.py"_s, u"alimentar"_s,
                                         dir.path(), base.nombre(), u"2"_s});
        QVERIFY(alimentador.waitForStarted());

        // Finds an item by its object name from the window's content.
        const QString &buscar = kBuscarJs;
        // Each station's card on the board runs the order of its own process.
        const QString tablero = uR"(js=(function () {
            %1
            for (const [zona, pieza] of [%2]) {
                const z = buscar(contentItem, zona)
                if (!z || z.parent.partName !== pieza)
                    throw new Error(zona + " muestra " + (z ? z.parent.partName : "nada") + " y no " + pieza)
            }
        })())"_s.arg(buscar, tarjetas.join(u", "_s));
        // The shift's programme is in production and its canvas holds the
        // blocks that make the board's assignments, with no error.
        const QString carpeta = uR"(js=(function () {
            %1
            const carpeta = buscar(contentItem, "carpeta_%2")
            if (!carpeta || carpeta.etiquetaEstado !== "● En producción")
                throw new Error("el programa del turno no está en producción")
        })())"_s.arg(buscar, programa.valor.toString());
        const QString lienzo = uR"(js=(function () {
            const l = Sesion.lienzo
            if (l.planeacionId !== %1 || l.nodos.length !== 25 || l.cables.length !== 24 || l.errorTv !== "")
                throw new Error("el lienzo del programa: " + l.nodos.length + " bloques, " + l.cables.length
                                + " cables, " + l.errorTv + " " + l.mensaje)
        })())"_s.arg(programa.valor.toString());
        // The Raspberry tab: the six stations, live.
        const QString raspberry = uR"(js=(function () {
            %1
            for (const estacion of ["%2"]) {
                const estado = buscar(contentItem, "estadoPi_" + estacion)
                if (!estado || estado.text !== "Conectada")
                    throw new Error("la Pi de " + estacion + ": " + (estado ? estado.text : "no se ve"))
            }
        })())"_s.arg(buscar, ids.join(u"\", \""_s));

        // The value-stream map the wizard builds with its suggested choices:
        // every station's box shows its pieces and its state, some its cycle,
        // and none misses its columns; in the editor and once published.
        const QString vsm = uR"(js=(function () {
            const m = Sesion.%1
            let ciclos = 0
            for (const i of [1, 2, 3, 4, 5, 6]) {
                const p = m.nodo("p" + i)
                const v = p ? p.vista : null
                if (!v || (p.error || "") !== "" || v.falta || typeof v.buenas !== "number" || v.estadoCodigo === null
                        || v.estadoCodigo === undefined)
                    throw new Error("la caja p" + i + ": " + JSON.stringify(p ? [p.error, v] : null))
                if (typeof v.cicloSeg === "number")
                    ++ciclos
            }
            if (ciclos === 0)
                throw new Error("ninguna caja del mapa tiene ciclo")
        })())"_s;
        const QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(base, cuenta),
            u"clic=conmutadorTablero_tarjetas"_s,
            u"esperarObjeto=carpeta_actual"_s,
            u"js=Sesion.abrirCarpetaTablero(\"actual\")"_s,
            alPasar(tablero),
            tablero,
            u"marco.iconoActivo=logistica"_s,
            // The wizard: its name, every station (the list comes from the
            // base), the columns it finds for each, and the map made.
            u"esperarObjeto=botonNuevoVsm"_s,
            u"clic=botonNuevoVsm"_s,
            u"esperarObjeto=campoNombreVsm"_s,
            u"campoNombreVsm.text=Flujo de la planta"_s,
            u"clic=botonSiguiente"_s,
            u"esperarObjeto=botonTodasEstaciones"_s,
            u"clic=botonTodasEstaciones"_s,
            u"esperarQue=(%1 || {}).enabled === true"_s.arg(buscarEnVentana(u"botonSiguiente"_s)),
            u"clic=botonSiguiente"_s,
            u"esperarQue=(%1 || {}).enabled === true"_s.arg(buscarEnVentana(u"botonCrearVsm"_s)),
            u"clic=botonCrearVsm"_s,
            alPasar(vsm.arg(u"editorTablero"_s)),
            vsm.arg(u"editorTablero"_s),
            u"js=Sesion.editorTablero.publicar()"_s,
            u"esperarQue=Sesion.editorTablero.publicadoVersion > 0 && !Sesion.editorTablero.ocupado"_s,
            u"js=Sesion.editorTablero.cerrar()"_s,
            u"esperarObjeto=botonNuevoVsm"_s,
            u"marco.seccionLogistica=asignaciones"_s,
            alPasar(carpeta),
            carpeta,
            u"dobleClic=carpeta_%1"_s.arg(programa.valor.toString()),
            alPasar(lienzo),
            lienzo,
            u"marco.vistaLienzo=carpetas"_s,
            u"esperarObjeto=carpeta_%1"_s.arg(programa.valor.toString()),
            u"marco.iconoActivo=laboratorio"_s,
            // Its local base is still starting: the section's own screen
            // shows meanwhile, with nothing of the base to wait for.
            u"esperar=500"_s,
            u"marco.iconoActivo=estructura"_s,
            u"esperarObjeto=ajustarEstructura"_s,
            u"js=Sesion.abrirHoja(\"pi.l2_torno\")"_s,
            u"marco.vistaEstructura=hoja"_s,
            u"esperarQue=Sesion.hoja.tabla === \"pi.l2_torno\" && !Sesion.hoja.cargando && Sesion.hoja.total > 0"_s,
            u"marco.iconoActivo=administracion"_s,
            u"esperarObjeto=pestana_raspberry"_s,
            u"clic=pestana_raspberry"_s,
            alPasar(raspberry),
            raspberry,
            u"marco.iconoActivo=manuales"_s,
            u"esperarObjeto=actualizarManuales"_s,
            u"esperarQue=!Sesion.manuales.ocupado"_s,
            u"marco.iconoActivo=tablero"_s,
            u"esperarObjeto=conmutadorTablero_publicados"_s,
            u"clic=conmutadorTablero_publicados"_s,
            u"esperarQue=Sesion.vistaTablero.dashboards.some(d => d.nombre === \"Flujo de la planta\")"_s,
            u"js=Sesion.vistaTablero.abrir(Sesion.vistaTablero.dashboards.find(d => d.nombre === \"Flujo de la planta\").id)"_s,
            alPasar(vsm.arg(u"vistaTablero"_s)),
            vsm.arg(u"vistaTablero"_s),
        };
        const QString png = dir.filePath(u"planta.png"_s);
        const QString log = correr(pasos, png, dir);
        alimentador.terminate();
        alimentador.waitForFinished(5000);
        QVERIFY(!QTest::currentTestFailed());
        guardarCaptura(png, u"programa_planta.png"_s);
        QVERIFY2(!log.contains(base.claveRoles()), "la contraseña llegó al registro");

        // The Pis wrote their own tables, and the board got their samples.
        for (const QString &id : std::as_const(ids)) {
            const QString tabla = id.toLower().replace(u'-', u'_');
            const auto vivas = BaseEmpresa::consultar(
                db, u"SELECT count(*) FROM pi.%1 p JOIN scada.lectura l ON l.estacion_id = p.estacion_id "
                    "AND l.ts_muestra = p.ts WHERE p.ts > now() - interval '5 minutes'"_s.arg(tabla));
            QVERIFY2(vivas.ok && vivas.valor.toInt() > 0, qPrintable(id + u": "_s + vivas.mensaje));
        }
    }

    // The first visit to Estructura on the demo plant (with its collectors'
    // tables) at 1280 × 760: once
    // every table's node is made, each one lies wholly inside the diagram's
    // background, so that "Doble clic en una tabla" can be followed at once.
    void estructuraEnteraAlAbrir()
    {
        std::optional<RolesDeLaDemo> roles;
        BaseDePrueba base{u"captura_estructura"_s};
        REQUIERE_BASE(base);
        roles.emplace(base);
        QVERIFY(roles->tomado());
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"diagrama"_s);
        QVERIFY(!cuenta.isEmpty());
        // The demo's six collectors, each with its table in schema pi and a
        // role of the server's, dropped with the base.
        QSqlQuery estaciones(base.superusuario());
        QVERIFY(estaciones.exec(u"SELECT id FROM scada.estacion"_s));
        while (estaciones.next())
            base.apuntarRol(rolDePi(estaciones.value(0).toString()));
        QTemporaryDir dir;
        QVERIFY2(colectores({u"preparar"_s, dir.path()}, base), "los colectores no se prepararon");
        const QString &buscar = kBuscarJs;
        // Every node made.
        const QString hechos = uR"(js=(function () {
            %1
            const fondo = buscar(contentItem, "fondoEstructura")
            const tablas = Sesion.estructura ? Array.from(Sesion.estructura.tablas) : []
            if (!fondo || !fondo.visible || tablas.length === 0)
                throw new Error("el diagrama no se ve")
            for (const t of tablas) {
                if (!buscar(fondo, "nodo_" + t.clave))
                    throw new Error("falta el nodo de " + t.clave)
            }
        })())"_s.arg(buscar);
        const QString enVista = uR"(js=(function () {
            %1
            const fondo = buscar(contentItem, "fondoEstructura")
            for (const t of Array.from(Sesion.estructura.tablas)) {
                const n = buscar(fondo, "nodo_" + t.clave)
                const a = n.mapToItem(fondo, 0, 0)
                const b = n.mapToItem(fondo, n.width, n.height)
                if (a.x < -0.5 || a.y < -0.5 || b.x > fondo.width + 0.5 || b.y > fondo.height + 0.5)
                    throw new Error(t.clave + " queda en " + a.x + "," + a.y + " → " + b.x + "," + b.y + " de "
                                    + fondo.width + " × " + fondo.height)
            }
        })())"_s.arg(buscar);
        const QStringList pasos{
            u"tamano=1280x760"_s,
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=estructura"_s,
            alPasar(hechos),
            hechos,
            u"esperar=300"_s,
            enVista,
        };
        const QString png = dir.filePath(u"estructura.png"_s);
        correr(pasos, png, dir);
        guardarCaptura(png, u"programa_estructura.png"_s);
    }

    // Estructura on the demo plant as a plant user walks it at 1280 × 760:
    // a wide table's sheet, back to the diagram and a narrow one, whose
    // header then names its own columns only; a column added from that
    // sheet, which its card shows back in the diagram; two tables made
    // there, each in a place of its own that a double click opens; and the
    // base selector's tip, which goes once the pointer leaves after the
    // view went to the diagram and back under it.
    void estructuraDeLaPlanta_data() { filasPorTema(); }

    void estructuraDeLaPlanta()
    {
        QFETCH(QString, tema);
        QFETCH(QString, tamano);
        if (soloConCapturas(tema, tamano))
            QSKIP("las demás combinaciones se recorren con ULMAVERA_CAPTURAS");
        BaseDePrueba base{u"captura_planta_estructura"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"estructura"_s);
        QVERIFY(!cuenta.isEmpty());
        QTemporaryDir dir;
        const QString &buscar = kBuscarJs;
        // The header cells the sheet shows are its table's columns, each once.
        const QString encabezados = uR"(js=(function () {
            %1
            const vista = buscar(contentItem, "encabezadoHoja")
            const vistos = Array.from(vista.contentItem.children)
                .filter(h => h.visible && String(h.objectName).startsWith("encabezado_"))
                .map(h => h.column + ":" + (h.c.nombre ?? ""))
            vistos.sort()
            const columnas = Array.from(Sesion.hoja.columnas).map((c, i) => i + ":" + c.nombre)
            columnas.sort()
            if (JSON.stringify(vistos) !== JSON.stringify(columnas))
                throw new Error("el encabezado de " + Sesion.hoja.tabla + " muestra " + vistos.join(", "))
        })())"_s.arg(buscar);
        // The card of a table draws the column.
        const QString columnaEnTarjeta = uR"(js=(function () {
            %1
            if (!buscar(contentItem, "columna_scada.turno_lote"))
                throw new Error("la tarjeta de scada.turno no muestra lote")
        })())"_s.arg(buscar);
        // No card lies on another.
        const QString sinEncimadas = uR"(js=(function () {
            %1
            const fondo = buscar(contentItem, "fondoEstructura")
            const cajas = Array.from(Sesion.estructura.tablas).map(t => buscar(fondo, "nodo_" + t.clave))
            for (const c of ["scada.piezas_maquina", "scada.lote"]) {
                const a = buscar(fondo, "nodo_" + c)
                if (!a)
                    throw new Error("falta la tarjeta de " + c)
                for (const b of cajas) {
                    if (b && b !== a && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height
                            && b.y < a.y + a.height)
                        throw new Error(c + " queda sobre " + b.objectName)
                }
            }
        })())"_s.arg(buscar);
        // No card covers another, whatever grew.
        const QString ningunaEncimada = uR"(js=(function () {
            %1
            const fondo = buscar(contentItem, "fondoEstructura")
            const cajas = Array.from(Sesion.estructura.tablas).map(t => buscar(fondo, "nodo_" + t.clave)).filter(c => c)
            for (const a of cajas) {
                for (const b of cajas) {
                    if (a !== b && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height
                            && b.y < a.y + a.height)
                        throw new Error(a.objectName + " queda sobre " + b.objectName)
                }
            }
        })())"_s.arg(buscar);
        // No tip of the base selector is up.
        const QString sinAyuda = uR"(js=(function () {
            function textos(item, lista) {
                if (item.visible && typeof item.lineCount === "number" && item.text.startsWith("Producción · servidor")
                        && item.objectName !== "textoBaseProduccion")
                    lista.push(item)
                for (const hijo of Array.from(item.children || []))
                    if (hijo.visible)
                        textos(hijo, lista)
                return lista
            }
            const vistas = textos(contentItem, [])
            if (vistas.length > 0)
                throw new Error("%1: sigue la ayuda " + vistas[0].text)
        })())"_s;
        Fotos fotos(dir, u"planta_"_s, tema, tamano);
        const auto foto = [&](const QString &pantalla) { return fotos.paso(pantalla); };
        const QString hoja = u"esperarQue=Sesion.hoja && Sesion.hoja.tabla === \"%1\" && !Sesion.hoja.cargando"_s;
        const QStringList pasos{
            u"tamano="_s + tamano,
            u"js=Sesion.tema = \"%1\""_s.arg(tema),
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=estructura"_s,
            u"esperarObjeto=nodo_scada.lectura"_s,
            u"esperar=300"_s,
            u"dobleClic=nodo_scada.lectura"_s,
            hoja.arg(u"scada.lectura"_s),
            u"esperar=300"_s,
            encabezados,
            // Filtered and exported, then the narrower table and back.
            u"clic=embudo_1"_s,
            u"esperarObjeto=textoFiltro"_s,
            u"clic=textoFiltro"_s,
            u"teclas=CORTE"_s,
            u"clic=aplicarFiltro"_s,
            hoja.arg(u"scada.lectura"_s),
            u"clic=botonExportar"_s,
            u"esperarObjeto=opcionCsv"_s,
            u"clic=opcionCsv"_s,
            u"esperarObjeto=nombreGuardar"_s,
            u"teclas={Ctrl+A}lecturas"_s,
            u"clic=aceptarGuardar"_s,
            u"esperarQue=!Sesion.exportador.trabajando && Sesion.exportador.mensaje !== \"\""_s,
            u"esperar=300"_s,
            encabezados,
            u"clic=volverNodos"_s,
            u"esperarObjeto=nodo_scada.turno"_s,
            u"esperar=300"_s,
            u"dobleClic=nodo_scada.turno"_s,
            hoja.arg(u"scada.turno"_s),
            u"esperar=300"_s,
            encabezados,
            foto(u"turno_tras_lectura"_s),
            u"clic=volverNodos"_s,
            u"esperarObjeto=nodo_scada.lectura"_s,
            u"esperar=300"_s,
            u"dobleClic=nodo_scada.lectura"_s,
            hoja.arg(u"scada.lectura"_s),
            u"esperar=300"_s,
            encabezados,
            u"clic=volverNodos"_s,
            u"esperarObjeto=nodo_scada.turno"_s,
            u"esperar=300"_s,
            u"dobleClic=nodo_scada.turno"_s,
            hoja.arg(u"scada.turno"_s),
            u"esperar=300"_s,
            encabezados,
            // A column from the sheet's header menu.
            u"clicDerecho=encabezado_0"_s,
            u"esperarObjeto=menuAgregarColumna"_s,
            u"clic=menuAgregarColumna"_s,
            u"esperarObjeto=nombreColumnaNueva"_s,
            u"nombreColumnaNueva.text=lote"_s,
            u"clic=agregarColumna"_s,
            u"esperarQue=Sesion.hoja.mensaje === \"Columna lote agregada\" && !Sesion.hoja.cargando"_s,
            u"esperar=300"_s,
            encabezados,
            foto(u"turno_con_lote"_s),
            // Two more: the card grows past the gap to the one under it.
            u"clicDerecho=encabezado_0"_s,
            u"esperarObjeto=menuAgregarColumna"_s,
            u"clic=menuAgregarColumna"_s,
            u"esperarObjeto=nombreColumnaNueva"_s,
            u"nombreColumnaNueva.text=lote_dos"_s,
            u"clic=agregarColumna"_s,
            u"esperarQue=Sesion.hoja.mensaje === \"Columna lote_dos agregada\" && !Sesion.hoja.cargando"_s,
            u"esperar=300"_s,
            u"clicDerecho=encabezado_0"_s,
            u"esperarObjeto=menuAgregarColumna"_s,
            u"clic=menuAgregarColumna"_s,
            u"esperarObjeto=nombreColumnaNueva"_s,
            u"nombreColumnaNueva.text=lote_tres"_s,
            u"clic=agregarColumna"_s,
            u"esperarQue=Sesion.hoja.mensaje === \"Columna lote_tres agregada\" && !Sesion.hoja.cargando"_s,
            u"esperar=300"_s,
            u"clic=volverNodos"_s,
            u"esperarObjeto=nodo_scada.turno"_s,
            u"esperarQue=!Sesion.estructura.leyendo"_s,
            u"esperar=500"_s,
            columnaEnTarjeta,
            ningunaEncimada,
            foto(u"turno_crecida"_s),
            // Two tables made in the full diagram.
            u"js=Sesion.editor.crearTabla(\"piezas_maquina\", \"id\", \"entero\")"_s,
            u"esperarObjeto=nodo_scada.piezas_maquina"_s,
            u"js=Sesion.editor.crearTabla(\"lote\", \"id\", \"texto\")"_s,
            u"esperarObjeto=nodo_scada.lote"_s,
            u"esperarQue=!Sesion.estructura.leyendo"_s,
            u"esperar=500"_s,
            sinEncimadas,
            u"clic=ajustarEstructura"_s,
            u"esperar=300"_s,
            foto(u"tablas_nuevas"_s),
            u"dobleClic=encabezado_scada.piezas_maquina"_s,
            hoja.arg(u"scada.piezas_maquina"_s),
            // The pointer held on the base selector while the view goes to
            // the diagram and back, then moved away.
            u"hover=baseProduccion"_s,
            u"esperar=1500"_s,
            u"hover=tablaHoja"_s,
            u"esperar=500"_s,
            sinAyuda.arg(u"A"_s),
            u"hover=baseProduccion"_s,
            u"esperar=1500"_s,
            u"js=marco.estadoEstructura.vista = \"nodos\""_s,
            u"esperar=500"_s,
            u"hover=fondoEstructura"_s,
            u"esperar=500"_s,
            sinAyuda.arg(u"B"_s),
            foto(u"sin_ayuda"_s),
            u"js=marco.estadoEstructura.vista = \"hoja\""_s,
            u"esperar=500"_s,
            u"hover=baseProduccion"_s,
            u"esperar=1500"_s,
            u"js=marco.estadoEstructura.vista = \"nodos\""_s,
            u"esperar=500"_s,
            u"js=marco.estadoEstructura.vista = \"hoja\""_s,
            u"esperar=500"_s,
            u"hover=tablaHoja"_s,
            u"esperar=500"_s,
            sinAyuda.arg(u"C"_s),
            u"js=marco.estadoEstructura.vista = \"nodos\""_s,
            u"esperar=500"_s,
            sinAyuda.arg(u"D"_s),
        };
        const QString png = dir.filePath(u"estructura_planta.png"_s);
        // The save dialog starts in the home folder: one of the test's own.
        const QString casa = dir.filePath(u"casa"_s);
        QVERIFY(QDir().mkpath(casa));
        correr(pasos, png, dir, {{u"HOME"_s, casa}});
        QVERIFY(!QTest::currentTestFailed());
        fotos.revisarTamano();
    }

    // A Pi station just made, with no counter columns yet, on the demo plant
    // with its six collectors: "Todas las estaciones" takes it to step 3 of
    // the value-stream-map wizard, where its row and its reason ("Elige la
    // columna de piezas buenas.") are seen whole and "Crear VSM" stays
    // disabled, saying why beside it. Then the sheet of one of the Suite's
    // own tables, whose header menu says first that it is not changed from
    // the sheet.
    void asistenteVsmConPiNueva_data() { filasPorTema(); }

    void asistenteVsmConPiNueva()
    {
        QFETCH(QString, tema);
        QFETCH(QString, tamano);
        if (soloConCapturas(tema, tamano))
            QSKIP("las demás combinaciones se recorren con ULMAVERA_CAPTURAS");
        std::optional<RolesDeLaDemo> roles;
        BaseDePrueba base{u"captura_vsm_pi"_s};
        REQUIERE_BASE(base);
        roles.emplace(base);
        QVERIFY(roles->tomado());
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"vsm"_s);
        QVERIFY(!cuenta.isEmpty());
        QSqlQuery estaciones(base.superusuario());
        QVERIFY(estaciones.exec(u"SELECT id FROM scada.estacion"_s));
        while (estaciones.next())
            base.apuntarRol(rolDePi(estaciones.value(0).toString()));
        QTemporaryDir dir;
        QVERIFY2(colectores({u"preparar"_s, dir.path()}, base), "los colectores no se prepararon");
        const QString nueva = u"L9-PRENSA"_s;
        base.apuntarRol(rolDePi(nueva));
        const auto pi = BaseEmpresa::consultarSecreto(base.superusuario(), u"SELECT ulmavera.crear_pi($1, $2)"_s,
                                                      {nueva, verificadorScram(u"ClaveDeLaPiNuevaDe24chXy"_s, {}, 4096)});
        QVERIFY2(pi.ok, qPrintable(pi.mensaje));
        const QString tabla = u"pi.l9_prensa"_s;
        const QString &buscar = kBuscarJs;
        // Step 3 with the new station's row and reason in sight, inside the
        // list and the window, and "Crear VSM" disabled with its reason.
        const QString paso3 = uR"(js=(function () {
            %1
            const dentro = (item, marco) => {
                const p = item.mapToItem(marco, 0, 0)
                return p.x >= -0.5 && p.y >= -0.5 && p.x + item.width <= marco.width + 0.5
                       && p.y + item.height <= marco.height + 0.5
            }
            const ventana = contentItem
            const lista = buscar(ventana, "listaColumnasVsm")
            const falta = buscar(ventana, "faltaBuenas_%2")
            const buenas = buscar(ventana, "buenas_%2")
            const motivo = buscar(ventana, "motivoCrearVsm")
            const crear = buscar(ventana, "botonCrearVsm")
            if (!lista || !falta || !buenas || !motivo || !crear)
                throw new Error("falta el paso 3 del asistente")
            if (!falta.visible || falta.text !== "Elige la columna de piezas buenas.")
                throw new Error("el motivo de la fila: " + falta.visible + " " + falta.text)
            if (buenas.displayText !== "Elegir…")
                throw new Error("las piezas buenas muestran " + buenas.displayText)
            if (crear.enabled)
                throw new Error("Crear VSM está habilitado")
            if (!motivo.visible || !motivo.text.startsWith("Elige la columna de piezas buenas de "))
                throw new Error("el motivo junto a Crear VSM: " + motivo.text)
            for (const item of [falta, buenas]) {
                if (!dentro(item, lista) || !dentro(item, ventana))
                    throw new Error(item.objectName + " no se ve entero")
            }
            for (const item of [motivo, crear]) {
                if (!dentro(item, ventana))
                    throw new Error(item.objectName + " queda fuera de la ventana")
            }
        })())"_s.arg(buscar, tabla);
        // The header menu of a Suite table's sheet says first why, in a line
        // read whole (measured apart, in its own font).
        const QString sinPermiso = uR"(js=(function () {
            %1
            const linea = buscar(contentItem, "menuSinPermiso")
            if (!linea || !linea.visible || linea.text !== "Esta tabla no se cambia desde la hoja")
                throw new Error("el menú del encabezado: " + (linea ? linea.visible + " " + linea.text : "no está"))
            const medida = Qt.createQmlObject("import QtQuick\nTextMetrics {}", contentItem)
            medida.font = linea.font
            medida.text = linea.text
            const ancho = medida.advanceWidth
            medida.destroy()
            if (ancho > linea.availableWidth + 0.5)
                throw new Error("la primera línea del menú se corta: " + ancho + " > " + linea.availableWidth)
            if (Sesion.hoja.motivo === "")
                throw new Error("la hoja de " + Sesion.hoja.tabla + " no dice por qué")
        })())"_s.arg(buscar);
        // The sheet scrolled down by twelve rows (nothing feeds the table
        // meanwhile, so the place is the same after the refresh).
        const QString bajar = uR"(js=(function () {
            %1
            const t = buscar(contentItem, "tablaHoja")
            const y = Math.min(12 * 32, t.contentHeight - t.height)
            if (y <= 0)
                throw new Error("la hoja de pi.l1_corte no tiene para bajar")
            t.contentY = y
        })())"_s.arg(buscar);
        const QString refrescar = uR"(js=(function () {
            %1
            const h = buscar(contentItem, "hojaContenido")
            h.refrescar()
            if (!h.refrescoPendiente)
                throw new Error("la hoja no se volvió a leer")
        })())"_s.arg(buscar);
        const QString enSuLugar = uR"(js=(function () {
            %1
            const t = buscar(contentItem, "tablaHoja")
            const y = Math.min(12 * 32, t.contentHeight - t.height)
            if (Math.abs(t.contentY - y) > 0.5)
                throw new Error("la hoja volvió a " + t.contentY + " y no a " + y)
        })())"_s.arg(buscar);
        Fotos fotos(dir, u"vsm_"_s, tema, tamano);
        const auto foto = [&](const QString &pantalla) { return fotos.paso(pantalla); };
        const QStringList pasos{
            u"tamano="_s + tamano,
            u"js=Sesion.tema = \"%1\""_s.arg(tema),
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=logistica"_s,
            u"esperarObjeto=botonNuevoVsm"_s,
            u"clic=botonNuevoVsm"_s,
            u"esperarObjeto=campoNombreVsm"_s,
            u"campoNombreVsm.text=Flujo con la prensa nueva"_s,
            u"clic=botonSiguiente"_s,
            u"esperarObjeto=casilla_%1"_s.arg(tabla),
            u"clic=botonTodasEstaciones"_s,
            u"esperarQue=(%1 || {}).enabled === true"_s.arg(buscarEnVentana(u"botonSiguiente"_s)),
            u"clic=botonSiguiente"_s,
            u"esperarObjeto=faltaBuenas_%1"_s.arg(tabla),
            alPasar(paso3),
            paso3,
            u"esperar=300"_s,
            foto(u"paso3_pi_nueva"_s),
            u"clic=botonCancelarVsm"_s,
            u"marco.iconoActivo=estructura"_s,
            u"esperarObjeto=ajustarEstructura"_s,
            u"js=Sesion.abrirHoja(\"ulmavera.estacion\")"_s,
            u"marco.vistaEstructura=hoja"_s,
            u"esperarQue=Sesion.hoja.tabla === \"ulmavera.estacion\" && !Sesion.hoja.cargando"_s,
            u"esperarObjeto=encabezado_0"_s,
            u"esperar=300"_s,
            u"clicDerecho=encabezado_0"_s,
            u"esperarObjeto=menuSinPermiso"_s,
            alPasar(sinPermiso),
            sinPermiso,
            u"esperar=300"_s,
            foto(u"hoja_propia_menu"_s),
            u"teclas={Escape}"_s,
            // A collector's sheet, read again while it is open, comes back
            // where the view was.
            u"js=Sesion.abrirHoja(\"pi.l1_corte\")"_s,
            u"esperarQue=Sesion.hoja.tabla === \"pi.l1_corte\" && !Sesion.hoja.cargando && Sesion.hoja.total > 0"_s,
            u"esperarObjeto=celda_0_0"_s,
            bajar,
            u"esperar=300"_s,
            refrescar,
            u"esperarQue=!(%1).refrescoPendiente && !Sesion.hoja.cargando"_s.arg(buscarEnVentana(u"hojaContenido"_s)),
            u"esperar=300"_s,
            enSuLugar,
            foto(u"hoja_pi_en_su_lugar"_s),
        };
        const QString png = dir.filePath(u"vsm_pi.png"_s);
        correr(pasos, png, dir);
        QVERIFY(!QTest::currentTestFailed());
        fotos.revisarTamano();
    }

    // The screens a plant user meets most, in each theme at the two window
    // sizes of the plant's PCs, with a picture of each: the people and the
    // permissions of Administración as they come in, Estructura's diagram on
    // its first showing, a tool tip left behind by a change of view, the
    // sheet of one table after another (sorted, exported, filtered, edited
    // and saved), and the local base opened to the Pis. A plain run plays
    // the light theme at the small size; with ULMAVERA_CAPTURAS it plays
    // them all and keeps the pictures there, to be looked at.
    void pantallasPorTema_data() { filasPorTema(); }

    void pantallasPorTema()
    {
        QFETCH(QString, tema);
        QFETCH(QString, tamano);
        if (soloConCapturas(tema, tamano))
            QSKIP("las demás combinaciones se recorren con ULMAVERA_CAPTURAS");
        if (!qEnvironmentVariableIsEmpty("ULMAVERA_PROGRAMA_PRUEBA"))
            QSKIP("el recorrido por temas se hace con el programa normal");
        BaseDePrueba base{u"captura_temas"_s};
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        QString error;
        QVERIFY2(empresa.prepararPlantaAlDia(&error), qPrintable(error));
        QVERIFY2(empresa.cargarDemo(&error), qPrintable(error));
        const QString cuenta = empresa.crearAdministrador(u"temas"_s);
        QVERIFY(!cuenta.isEmpty());
        // An assignment that ended, with its reason: the others have no end,
        // so that a sort by that column puts the empty cells after it.
        QSqlQuery cerrada(base.superusuario());
        QVERIFY2(cerrada.exec(u"UPDATE scada.asignacion SET fin = inicio + interval '2 hours', motivo = 'Cambio de pieza'"
                              " WHERE id = (SELECT min(id) FROM scada.asignacion)"_s),
                 qPrintable(cerrada.lastError().text()));
        const auto primera = BaseEmpresa::consultar(base.superusuario(),
                                                    u"SELECT id FROM scada.trabajador ORDER BY id LIMIT 1"_s);
        QVERIFY2(primera.ok && primera.valor.isValid(), qPrintable(primera.mensaje));
        const auto programa = BaseEmpresa::consultar(
            base.superusuario(), u"SELECT id FROM scada.planeacion WHERE en_produccion AND turno = scada.turno_actual()"_s);
        QVERIFY2(programa.ok && programa.valor.isValid(), qPrintable(programa.mensaje));
        const QString manual = QDir(qEnvironmentVariable("ULMAVERA_RAIZ")).filePath(u"demo/manual-corte.pdf"_s);
        QVERIFY2(QFile::exists(manual), qPrintable(manual));
        QTemporaryDir dir;
        const quint16 puerto = lugarParaLab(dir);
        QVERIFY(puerto != 0);
        const QString casa = dir.filePath(u"casa"_s);
        QVERIFY(QDir().mkpath(casa));
        Fotos fotos(dir, u""_s, tema, tamano);
        const auto foto = [&](const QString &pantalla) { return fotos.paso(pantalla); };
        const QString hoja = u"esperarQue=Sesion.hoja && Sesion.hoja.tabla === \"%1\" && !Sesion.hoja.cargando"_s;
        QStringList pasos{
            u"tamano="_s + tamano,
            u"js=Sesion.tema = \"%1\""_s.arg(tema),
            pasoEntrar(base, cuenta),
            u"marco.iconoActivo=administracion"_s,
            foto(u"personas_al_entrar"_s),
            u"esperarObjeto=cuenta_%1"_s.arg(primera.valor.toString()),
            foto(u"personas"_s),
            u"clic=pestana_departamentos"_s,
            foto(u"departamentos_al_entrar"_s),
            u"esperarObjeto=tabla_scada.orden"_s,
            foto(u"departamentos"_s),
            u"marco.iconoActivo=estructura"_s,
            u"esperarObjeto=nodo_scada.asignacion"_s,
            u"esperar=300"_s,
            foto(u"estructura"_s),
            u"hover=baseProduccion"_s,
            u"esperar=1500"_s,
            foto(u"estructura_puntero"_s),
            u"dobleClic=nodo_scada.turno"_s,
            hoja.arg(u"scada.turno"_s),
            u"esperar=1500"_s,
            foto(u"hoja_turno"_s),
            // The pointer held on the base selector while the view goes to
            // the diagram and back to the sheet.
            u"hover=baseProduccion"_s,
            u"esperar=1500"_s,
            u"js=marco.estadoEstructura.vista = \"nodos\""_s,
            u"esperar=1500"_s,
            foto(u"estructura_vuelta"_s),
            u"js=marco.estadoEstructura.vista = \"hoja\""_s,
            hoja.arg(u"scada.turno"_s),
            u"esperar=1500"_s,
            foto(u"hoja_turno_vuelta"_s),
            u"clic=volverNodos"_s,
            u"esperarObjeto=nodo_scada.asignacion"_s,
            u"esperar=300"_s,
            u"dobleClic=nodo_scada.asignacion"_s,
            hoja.arg(u"scada.asignacion"_s),
            foto(u"hoja_asignacion"_s),
            // The end of the assignment lies past the right edge at 1280 px.
            u"tablaHoja.contentX=400"_s,
            u"esperarObjeto=encabezado_6"_s,
            u"esperar=300"_s,
            u"clicDerecho=encabezado_6"_s,
            u"esperarObjeto=menuOrdenar"_s,
            u"clic=menuOrdenar"_s,
            hoja.arg(u"scada.asignacion"_s),
            u"esperar=300"_s,
            foto(u"hoja_asignacion_ordenada"_s),
            u"clic=botonExportar"_s,
            u"esperarObjeto=opcionCsv"_s,
            u"clic=opcionCsv"_s,
            u"esperarObjeto=nombreGuardar"_s,
            u"teclas={Ctrl+A}asignaciones"_s,
            u"clic=aceptarGuardar"_s,
            u"esperarQue=!Sesion.exportador.trabajando && Sesion.exportador.mensaje !== \"\""_s,
            foto(u"hoja_exportada"_s),
            u"clic=volverNodos"_s,
            u"esperarObjeto=nodo_scada.lectura"_s,
            u"esperar=300"_s,
            u"dobleClic=nodo_scada.lectura"_s,
            hoja.arg(u"scada.lectura"_s),
            u"clic=embudo_1"_s,
            u"esperarObjeto=textoFiltro"_s,
            u"clic=textoFiltro"_s,
            u"teclas=CORTE"_s,
            u"clic=aplicarFiltro"_s,
            hoja.arg(u"scada.lectura"_s),
            u"dobleClic=celda_0_3"_s,
            u"esperarObjeto=editorTexto"_s,
            u"editorTexto.text=7"_s,
            u"clic=celda_0_1"_s,
            u"esperar=200"_s,
            u"clic=guardarHoja"_s,
            u"esperarQue=!Sesion.hoja.guardando && !Sesion.hoja.hayCambios && !Sesion.hoja.cargando"_s,
            u"esperar=1000"_s,
            foto(u"hoja_guardada"_s),
            // The board's cards of the running shift, and the settings over
            // them: Escape pressed in their focused password field closes
            // them, as the key does. A closed dialog leaves the window's
            // tree, so the wait reads a missing one as closed.
            u"marco.iconoActivo=tablero"_s,
            u"marco.seccionTablero=tarjetas"_s,
            u"js=Sesion.abrirCarpetaTablero(\"actual\")"_s,
            u"esperarObjeto=tarjetasTablero"_s,
            u"esperarQue=Sesion.tablero && Sesion.tablero.rowCount() > 0"_s,
            u"esperar=500"_s,
            foto(u"tarjetas"_s),
            u"clic=botonAjustes"_s,
            u"esperarObjeto=ajustesCerrar"_s,
            u"esperarQue=%1.activeFocus"_s.arg(buscarEnVentana(u"ajustesContrasena"_s)),
            u"esperar=300"_s,
            foto(u"ajustes"_s),
            u"teclas={Escape}"_s,
            u"esperarQue=!(%1 || {}).visible"_s.arg(buscarEnVentana(u"ajustesCerrar"_s)),
            u"js=Sesion.cerrarCarpetaTablero()"_s,
            // The shift's programme opened from its folder, on its canvas.
            u"marco.iconoActivo=logistica"_s,
            u"marco.seccionLogistica=asignaciones"_s,
            u"marco.vistaLienzo=carpetas"_s,
            u"esperarObjeto=carpeta_%1"_s.arg(programa.valor.toString()),
            u"dobleClic=carpeta_%1"_s.arg(programa.valor.toString()),
            u"esperarQue=!!Sesion.lienzo && Sesion.lienzo.planeacionId === %1 && Sesion.lienzo.nodos.length > 0"_s.arg(
                programa.valor.toString()),
            u"esperar=500"_s,
            foto(u"plan_abierto"_s),
            // A dashboard's block moved in the editor, then the published
            // dashboards: nothing of the editor stays drawn.
            u"marco.seccionLogistica=dashboards"_s,
            u"esperarQue=!!Sesion.editorTablero && !Sesion.editorTablero.ocupado"_s,
            u"js=Sesion.editorTablero.crear(\"Guías del lienzo\")"_s,
            u"esperarQue=Sesion.editorTablero.abiertoId > 0 && !Sesion.editorTablero.ocupado"_s,
            u"js=Sesion.editorTablero.agregar(\"tabla\", 120, 80)"_s,
            u"esperarObjeto=encabezado_tabla_1"_s,
            u"arrastrar=encabezado_tabla_1:160:90"_s,
            u"esperar=300"_s,
            foto(u"editor_movido"_s),
            u"marco.iconoActivo=tablero"_s,
            u"esperarObjeto=conmutadorTablero_publicados"_s,
            u"clic=conmutadorTablero_publicados"_s,
            u"esperarQue=!!Sesion.vistaTablero && !Sesion.vistaTablero.ocupado"_s,
            u"esperar=500"_s,
            foto(u"publicados_tras_editor"_s),
            // A manual uploaded and opened: the tool bar with all its tools.
            u"marco.iconoActivo=manuales"_s,
            u"esperarObjeto=actualizarManuales"_s,
            u"esperarQue=!!Sesion.manuales && !Sesion.manuales.ocupado"_s,
            u"js=Sesion.manuales.subir(\"file://%1\", \"Corte de lámina\", \"Cortadora\")"_s.arg(manual),
            u"esperarQue=!Sesion.manuales.ocupado && Sesion.manuales.manuales.length > 0"_s,
            u"js=Sesion.manuales.abrir(Sesion.manuales.manuales[0].id)"_s,
            u"esperarQue=Sesion.manuales.abiertoId > 0 && String(Sesion.manuales.archivoAbierto) !== \"\""_s,
            u"esperarObjeto=abrirConSistema"_s,
            u"esperar=500"_s,
            foto(u"manual_abierto"_s),
            u"marco.iconoActivo=administracion"_s,
            u"esperarQue=Sesion.hayLocal"_s,
            u"js=Sesion.elegirBaseE(\"local\")"_s,
            u"esperarQue=Sesion.baseE === \"local\""_s,
            u"clic=pestana_raspberry"_s,
            u"esperarObjeto=interruptorPi"_s,
            u"esperarQue=Sesion.trabajoLocal === \"\""_s,
            u"clic=interruptorPi"_s,
            u"esperarObjeto=aceptarConfirmarAd"_s,
            foto(u"raspberry_confirmar"_s),
            u"clic=aceptarConfirmarAd"_s,
            u"esperarQue=Sesion.piPuedeConectarse && Sesion.trabajoLocal === \"\""_s,
            u"esperar=6000"_s,
            foto(u"raspberry_abierta"_s),
            // The notices the visit left, in the pinned strip.
            u"clic=pin"_s,
            u"esperar=300"_s,
            foto(u"alertas"_s),
        };
        const QString png = dir.filePath(u"final.png"_s);
        correr(pasos, png, dir, {{u"HOME"_s, casa}, {u"ULMAVERA_LAB_PUERTO"_s, QString::number(puerto)}});
        QVERIFY(!QTest::currentTestFailed());
        fotos.revisarTamano();
    }

private:
    // Without ULMAVERA_CAPTURAS a run plays only the light theme at the small
    // size.
    static bool soloConCapturas(const QString &tema, const QString &tamano)
    {
        return qEnvironmentVariableIsEmpty("ULMAVERA_CAPTURAS") && (tema != u"vainilla" || tamano != u"1280x760");
    }

    // The pictures of one visit: in the test's folder, or in ULMAVERA_CAPTURAS
    // to be looked at; every one must have the window's size.
    class Fotos
    {
    public:
        Fotos(const QTemporaryDir &dir, const QString &prefijo, const QString &tema, const QString &tamano)
            : m_dir(dir), m_prefijo(prefijo), m_tema(tema), m_tamano(tamano)
        {
        }

        QString paso(const QString &pantalla)
        {
            const QString nombre = u"%1%2_%3_%4.png"_s.arg(m_prefijo, pantalla, m_tema, m_tamano);
            const QString carpeta = qEnvironmentVariable("ULMAVERA_CAPTURAS");
            m_rutas << (carpeta.isEmpty() ? m_dir.filePath(nombre) : QDir(carpeta).filePath(nombre));
            return u"foto="_s + m_rutas.constLast();
        }

        void revisarTamano() const
        {
            const qsizetype x = m_tamano.indexOf(u'x');
            const QSize esperado(m_tamano.left(x).toInt(), m_tamano.mid(x + 1).toInt());
            for (const QString &ruta : m_rutas)
                QCOMPARE(QImage(ruta).size(), esperado);
        }

    private:
        const QTemporaryDir &m_dir;
        QString m_prefijo;
        QString m_tema;
        QString m_tamano;
        QStringList m_rutas;
    };

    // The four themes at the two window sizes of the plant's PCs.
    static void filasPorTema()
    {
        QTest::addColumn<QString>("tema");
        QTest::addColumn<QString>("tamano");
        for (const QString &tamano : {u"1280x760"_s, u"1920x1080"_s}) {
            for (const QString &tema : {u"vainilla"_s, u"negro"_s, u"gris"_s, u"blanco"_s})
                QTest::addRow("%s %s", qPrintable(tema), qPrintable(tamano)) << tema << tamano;
        }
    }

    // The step that logs the program into the test's company base as `cuenta`.
    static QString pasoEntrar(const BaseDePrueba &base, const QString &cuenta)
    {
        const ConexionBd bd = base.conexion();
        return u"js=Sesion.conectarEmpresa(\"%1\", %2, \"%3\", \"%4\", \"%5\", \"preferir\")"_s.arg(
            bd.host, QString::number(bd.puerto), bd.base, cuenta, base.claveRoles());
    }

    // A free port for the local base's server, once it may enter the
    // folder of its base inside `dir` (as root it runs as its own user); 0
    // when either fails.
    static quint16 lugarParaLab(const QTemporaryDir &dir)
    {
        if (!QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                   | QFile::ExeGroup | QFile::ExeOther))
            return 0;
        QTcpServer libre;
        return libre.listen(QHostAddress::LocalHost, 0) ? libre.serverPort() : 0;
    }

    // Keeps a visit's picture as `nombre` when ULMAVERA_CAPTURAS names a folder.
    static void guardarCaptura(const QString &png, const QString &nombre)
    {
        if (!qEnvironmentVariableIsEmpty("ULMAVERA_CAPTURAS"))
            QFile::copy(png, qEnvironmentVariable("ULMAVERA_CAPTURAS") + u"/"_s + nombre);
    }

    // A script that finds an item by its object name from the window's
    // content, for a step's condition (without ";", which ends a step).
    static QString buscarEnVentana(const QString &nombre)
    {
        return u"(function buscar(i) { return i.objectName === \"%1\" ? i"
               u" : Array.from(i.children).map(buscar).find(x => x) || null })(contentItem)"_s.arg(nombre);
    }

    // A wait for a "js=" check to pass: it holds while the check throws and
    // ends once it runs through; the check itself, played after it, says
    // what is missing when the wait ran out.
    static QString alPasar(const QString &comprobacion)
    {
        return u"esperarQue=(function () { try { %1 } catch (e) { return false }\n return true })()"_s.arg(
            comprobacion.mid(3));
    }

    // One number from the stopped local base: the server in single-user mode
    // answers the query, as the server's own user when this runs as root.
    static int leerBaseLocal(const QString &datos, const QString &sql)
    {
        const QString postgres = QFileInfo(QFileInfo(QStringLiteral(ULMAVERA_PROGRAMA)).absolutePath()
                                           + u"/../postgres/bin/postgres"_s)
                                     .canonicalFilePath();
        const QStringList argumentos{u"--single"_s, u"-D"_s, datos, u"ulmavera_lab"_s};
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            p.start(u"runuser"_s, QStringList{u"-u"_s, u"ulmavera-pg"_s, u"--"_s, postgres} + argumentos);
        else
            p.start(postgres, argumentos);
        p.write(sql.toUtf8() + '\n');
        p.closeWriteChannel();
        if (!p.waitForFinished(60000))
            return -1;
        const QString salida = QString::fromUtf8(p.readAll());
        const QRegularExpressionMatch m = QRegularExpression(u"\\bn = \"(\\d+)\""_s).match(salida);
        if (!m.hasMatch())
            qWarning().noquote() << salida;
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // The sanitizer build runs unoptimised with its QML from source: each
    // pause is four times longer there, so that steps land where they should.
    static QStringList pasosLentos(QStringList pasos)
    {
        for (QString &paso : pasos) {
            if (paso.startsWith(u"esperar="_s))
                paso = u"esperar=%1"_s.arg(paso.mid(8).toLongLong() * 4);
        }
        return pasos;
    }

    // The demo's collectors as ./run.sh runs them, on the test's base.
    static QProcessEnvironment entornoColectores(const BaseDePrueba &base)
    {
        const ConexionBd bd = base.conexion();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PGHOST"_s, bd.host);
        env.insert(u"PGPORT"_s, QString::number(bd.puerto));
        env.insert(u"PGUSER"_s, bd.usuario);
        env.insert(u"PGPASSWORD"_s, base.claveSuperusuario());
        return env;
    }
    static bool colectores(const QStringList &argumentos, const BaseDePrueba &base)
    {
        QProcess p;
        p.setProcessEnvironment(entornoColectores(base));
        QStringList todos{BaseDePrueba::raizProyecto() + u"/demo/colectores.py"_s};
        todos << argumentos.at(0) << argumentos.at(1) << base.nombre() << argumentos.mid(2);
        p.start(u"python3"_s, todos);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning().noquote() << p.readAllStandardError();
            return false;
        }
        return true;
    }



    // Runs the program with the steps and returns what it logged, after
    // checking that it ended well and that no step or QML file complained.
    // The picture is taken once the last step is done, however long it takes.
    QString correr(const QStringList &pasos, const QString &png, const QTemporaryDir &dir,
                   const QHash<QString, QString> &entorno = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ULMAVERA_LLAVERO"_s, u"memoria"_s);
        env.insert(u"ULMAVERA_LAB_DIR"_s, dir.filePath(u"lab"_s));
        env.insert(u"XDG_CACHE_HOME"_s, dir.filePath(u"cache"_s));
        // Each step logs its place as it starts: a run that does not end
        // says where it stood.
        env.insert(u"QT_LOGGING_RULES"_s, u"ulmavera.arranque.debug=true"_s);
        for (auto it = entorno.cbegin(); it != entorno.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        const bool otro = !qEnvironmentVariableIsEmpty("ULMAVERA_PROGRAMA_PRUEBA");
        const QString programa = otro ? qEnvironmentVariable("ULMAVERA_PROGRAMA_PRUEBA")
                                      : QStringLiteral(ULMAVERA_PROGRAMA);
        // The steps wait for their own results: the picture is taken as they
        // end, not at a planned moment.
        const QStringList todos = (otro ? pasosLentos(pasos) : pasos) + QStringList{u"capturar"_s};
        p.start(programa, {u"--config"_s, dir.filePath(u"zelmora.ini"_s), u"--captura"_s, png,
                           u"--captura-pasos"_s, todos.join(u';')});
        if (!p.waitForFinished(240000)) {
            // What it logged tells which step it was waiting on.
            p.kill();
            p.waitForFinished(10000);
            const QString registro = QString::fromUtf8(p.readAllStandardError()).right(6000);
            QTest::qFail(qPrintable(u"el programa no terminó:\n"_s + registro), __FILE__, __LINE__);
            return {};
        }
        const QString log = QString::fromUtf8(p.readAllStandardError());
        [&] { QVERIFY2(!log.contains(u"Sanitizer"_s), qPrintable(log)); }();
        // What the leak checker's suppressions hid, so that the run shows it.
        const qsizetype ocultas = log.indexOf(u"Suppressions used:"_s);
        if (ocultas >= 0)
            qInfo().noquote() << log.mid(ocultas).section(u"\n---"_s, 0, 0);
        [&] {
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QCOMPARE(p.exitCode(), 0);
            // The lines that warned, and the step before them: a whole log
            // would be cut by the test's own message before reaching them.
            QString avisos;
            QString ultimoPaso;
            for (const QString &linea : log.split(u'\n')) {
                if (linea.contains(u"ulmavera.arranque: paso"_s))
                    ultimoPaso = linea;
                else if (linea.contains(u"captura:"_s) || linea.contains(u".qml:"_s))
                    avisos += ultimoPaso + u"\n"_s + linea + u"\n"_s;
            }
            QVERIFY2(avisos.isEmpty(), qPrintable(avisos));
        }();
        return log;
    }
};

QTEST_MAIN(PruebaCapturaPrograma)
#include "PruebaCapturaPrograma.moc"
