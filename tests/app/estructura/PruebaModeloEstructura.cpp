// The structure diagram on a real server: the lists for the screens, the
// marks of what appeared and their timer, one more read for any number of
// refreshes asked meanwhile, a failed read, switching the server, the layout
// and the positions kept per host, port and database.
#include "BaseDePrueba.h"
#include "CandadoPrueba.h"
#include "HiloSuelto.h"
#include "guardasSql.h"
#include "VigiaClave.h"
#include "Configuracion.h"
#include "estructura/EditorEstructura.h"
#include "estructura/ModeloEstructura.h"
#include "hoja/ModeloHoja.h"

#include <QJSEngine>
#include <QScopeGuard>
#include <QSettings>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Long enough that a loaded machine still checks the marks before they end.
constexpr int kMarcasMs = 3000;

QVariantMap tabla(const ModeloEstructura &m, const QString &clave)
{
    for (const QVariant &v : m.tablas()) {
        if (v.toMap().value(u"clave"_s) == clave)
            return v.toMap();
    }
    return {};
}

QVariantMap columna(const QVariantMap &t, const QString &nombre)
{
    for (const QVariant &v : t.value(u"columnas"_s).toList()) {
        if (v.toMap().value(u"nombre"_s) == nombre)
            return v.toMap();
    }
    return {};
}

}  // namespace

class PruebaModeloEstructura : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listas();
    void listasDeScript();
    void listasAntesDeAnunciar();
    void marcas();
    void unaLecturaPendiente();
    void soltarMientrasLee();
    void lecturaQueSeCansa();
    void falloConserva();
    void acomodo();
    void colocacion_data();
    void colocacion();
    void posiciones_data();
    void posiciones();
    void posicionesDeUnaVez();
    void posicionesSinEsperarAlDisco();
    void conectarConservaTls();
    void conectarEnLocal();
    void contrasenaBorrada();
    void revisar_data();
    void revisar();
    void revisarMientrasLee();

private:
    // Changes one column of `tabla` by `camino` without telling the model;
    // returns the column's name afterwards, empty on failure.
    QString cambiarColumna(const QString &camino, const QString &tabla);

    bool leerYEsperar();

    BaseDePrueba m_base{u"modelo_estructura"_s};
    QString m_departamento;
    QTemporaryDir m_dir;
    QString m_rutaIni;
    std::unique_ptr<ModeloEstructura> m_modelo;
};

void PruebaModeloEstructura::initTestCase()
{
    REQUIERE_BASE(m_base);
    QVERIFY(m_dir.isValid());
    QVERIFY(m_base.ejecutar(uR"(
        CREATE SCHEMA scada;
        CREATE SCHEMA ulmavera;
        CREATE SCHEMA pi;
        CREATE TABLE scada.orden (id int PRIMARY KEY, nombre text);
        CREATE TABLE ulmavera.orden (id int PRIMARY KEY);
        CREATE TABLE scada.linea (id int PRIMARY KEY, orden int REFERENCES scada.orden (id),
                                  siguiente int REFERENCES scada.linea (id));
        CREATE TABLE pi.orden (id int);
        COMMENT ON TABLE pi.orden IS 'ulmavera:collector:estacion=E1';
    )"_s));
    // A department's table, which it changes with its own rights.
    m_departamento = m_base.crearRol(u"dep_calidad"_s);
    QVERIFY2(!m_departamento.isEmpty(), qPrintable(m_base.error()));
    QVERIFY(m_base.ejecutar(u"GRANT USAGE, CREATE ON SCHEMA scada TO %1"_s.arg(m_departamento)));
}

void PruebaModeloEstructura::init()
{
    m_rutaIni = m_dir.filePath(u"zelmora.ini"_s);
    QFile::remove(m_rutaIni);
    QFile::remove(m_dir.filePath(u"estructura-posiciones.ini"_s));
    m_modelo = std::make_unique<ModeloEstructura>(&m_rutaIni, kMarcasMs);
    m_modelo->conexionFija = m_base.conexion();
    m_modelo->fija = true;
    const QString clave = m_base.claveSuperusuario();
    m_modelo->proveedorContrasena = [clave] { return clave; };
}

void PruebaModeloEstructura::cleanup()
{
    m_modelo.reset();
}

bool PruebaModeloEstructura::leerYEsperar()
{
    m_modelo->actualizar();
    if (!m_modelo->leyendo())
        return false;
    return QTest::qWaitFor([this] { return !m_modelo->leyendo(); }, 10000);
}

void PruebaModeloEstructura::listas()
{
    QVERIFY(leerYEsperar());
    QCOMPARE(m_modelo->mensaje(), QString());
    QCOMPARE(m_modelo->esquemas(), (QStringList{u"pi"_s, u"scada"_s, u"ulmavera"_s}));
    QCOMPARE(tabla(*m_modelo, u"scada.orden"_s).value(u"rotulo"_s).toString(), u"orden (scada)"_s);
    QCOMPARE(tabla(*m_modelo, u"ulmavera.orden"_s).value(u"rotulo"_s).toString(), u"orden (ulmavera)"_s);
    QCOMPARE(tabla(*m_modelo, u"pi.orden"_s).value(u"rotulo"_s).toString(), u"E1"_s);
    QCOMPARE(tabla(*m_modelo, u"scada.linea"_s).value(u"rotulo"_s).toString(), u"linea"_s);
    QVERIFY(tabla(*m_modelo, u"scada.linea"_s).value(u"propia"_s).toBool());

    const QVariantMap orden = columna(tabla(*m_modelo, u"scada.linea"_s), u"orden"_s);
    QCOMPARE(orden.value(u"fk"_s).toString(), u"scada.orden"_s);
    QVERIFY(orden.value(u"nula"_s).toBool());
    QVERIFY(columna(tabla(*m_modelo, u"scada.linea"_s), u"id"_s).value(u"pk"_s).toBool());

    const QVariantList llaves = m_modelo->llaves();
    QCOMPARE(llaves.size(), 2);
    QCOMPARE(llaves.at(0).toMap(), (QVariantMap{{u"desde"_s, u"scada.linea"_s}, {u"columna"_s, u"orden"_s},
                                                {u"hacia"_s, u"scada.orden"_s}, {u"columnaHacia"_s, u"id"_s}}));
    // A box that points at itself is still a key of the diagram.
    QCOMPARE(llaves.at(1).toMap().value(u"hacia"_s).toString(), u"scada.linea"_s);
    for (const QVariant &v : m_modelo->tablas())
        QVERIFY(!v.toMap().value(u"nueva"_s).toBool());
}

// A model let go while its read waits for another session (a catalogue held
// whole, as a VACUUM FULL holds it): the window's thread goes on at once, and
// the read's thread ends alone once the lock is gone.
void PruebaModeloEstructura::soltarMientrasLee()
{
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"pg_catalog.pg_attrdef"_s, 20000);
    QCOMPARE(candado.error(), QString());
    m_modelo->actualizar();
    QVERIFY(m_modelo->leyendo());
    // The read has reached the server and waits there for the catalogue.
    // A catalogue has the same number in every base of the server, where
    // other tests hold theirs: only this base's waits count.
    const auto esperando = [this] {
        QSqlQuery q(m_base.superusuario());
        return q.exec(u"SELECT count(*) FROM pg_locks WHERE NOT granted "
                      "AND relation = 'pg_catalog.pg_attrdef'::regclass "
                      "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"_s)
                       && q.next()
                   ? q.value(0).toInt()
                   : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(esperando(), 1, 20000);
    QVERIFY(m_modelo->leyendo());

    m_modelo.reset();
    // Still waiting on the server: the model went without waiting for it.
    QCOMPARE(esperando(), 1);
    candado.soltar();
    QVERIFY(esperarHilosSueltos(QDeadlineTimer(10000)));
    QVERIFY(!candado.cancelo());
}

// The same wait, with the model kept: the read gives up within the shared
// bound and says so in the shared words; the catalogue read before stays.
void PruebaModeloEstructura::lecturaQueSeCansa()
{
    QVERIFY(leerYEsperar());
    const int antes = m_modelo->tablas().size();
    QVERIFY(antes > 0);
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"pg_catalog.pg_attrdef"_s,
                          4 * kEsperaSentenciaMs);
    QCOMPARE(candado.error(), QString());
    m_modelo->actualizar();
    QVERIFY(m_modelo->leyendo());
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 3 * kEsperaSentenciaMs);
    // The lock's bound or the statement's, whichever the server reached first.
    QVERIFY2(m_modelo->mensaje() == textoEspera(u"55P03"_s) || m_modelo->mensaje() == textoEspera(u"57014"_s),
             qPrintable(m_modelo->mensaje()));
    QCOMPARE(m_modelo->tablas().size(), antes);
    QVERIFY(!candado.cancelo());
}

// The screens read one script array per catalogue, plain all the way down,
// and the read ends only once it holds the new catalogue.
void PruebaModeloEstructura::listasDeScript()
{
    QJSEngine motor;
    QJSEngine::setObjectOwnership(m_modelo.get(), QJSEngine::CppOwnership);
    motor.globalObject().setProperty(u"modelo"_s, motor.newQObject(m_modelo.get()));
    QCOMPARE(motor.evaluate(u"modelo.tablas.length"_s).toInt(), 0);
    QVERIFY(leerYEsperar());
    const auto js = [&motor](const QString &codigo) { return motor.evaluate(codigo).toVariant(); };
    QCOMPARE(js(u"modelo.tablas.length"_s).toInt(), m_modelo->tablas().size());
    QVERIFY(js(u"modelo.tablas === modelo.tablas && modelo.llaves === modelo.llaves"_s).toBool());
    QVERIFY(js(u"Array.isArray(modelo.tablas) && modelo.tablas.every(t => Array.isArray(t.columnas))"_s).toBool());
    QVERIFY(js(u"Array.isArray(modelo.llaves) && modelo.llaves.length === 2"_s).toBool());
    QCOMPARE(js(u"modelo.tablas.find(t => t.clave === 'scada.linea').columnas.find(c => c.nombre === 'orden').fk"_s)
                 .toString(),
             u"scada.orden"_s);
    QCOMPARE(js(u"modelo.llaves[0].columnaHacia"_s).toString(), u"id"_s);
}

// A screen that first reads the lists while a catalogue is still being made
// a part per turn gets an empty list, and the whole catalogue once it is
// announced.
void PruebaModeloEstructura::listasAntesDeAnunciar()
{
    QJSEngine motor;
    QJSEngine::setObjectOwnership(m_modelo.get(), QJSEngine::CppOwnership);
    motor.globalObject().setProperty(u"modelo"_s, motor.newQObject(m_modelo.get()));
    QList<TablaCat> catalogo;
    for (int i = 0; i < 3; ++i) {
        TablaCat tabla;
        tabla.esquema = u"scada"_s;
        tabla.nombre = u"t%1"_s.arg(i);
        ColumnaCat id;
        id.nombre = u"id"_s;
        id.tipo = u"integer"_s;
        tabla.columnas = {id};
        catalogo.append(tabla);
    }
    QSignalSpy anunciado(m_modelo.get(), &ModeloEstructura::catalogoChanged);
    QVERIFY(QMetaObject::invokeMethod(m_modelo.get(), "alLlegarCatalogo", Qt::DirectConnection,
                                      Q_ARG(QList<TablaCat>, catalogo)));
    QCOMPARE(anunciado.size(), 0);
    QCOMPARE(motor.evaluate(u"modelo.tablas.length + modelo.llaves.length"_s).toInt(), 0);
    QTRY_COMPARE(anunciado.size(), 1);
    QCOMPARE(motor.evaluate(u"modelo.tablas.length"_s).toInt(), 3);
}

void PruebaModeloEstructura::marcas()
{
    // The later cases expect the first catalogue back, also when a check fails.
    const auto deshacer = qScopeGuard([this] {
        m_base.ejecutar(u"DROP TABLE IF EXISTS scada.nueva;"
                        u" ALTER TABLE scada.linea ALTER COLUMN orden DROP NOT NULL;"
                        u" ALTER TABLE scada.orden DROP COLUMN IF EXISTS extra;"
                        u" ALTER TABLE scada.orden ALTER COLUMN nombre TYPE text;"_s);
    });
    QVERIFY(leerYEsperar());
    QVERIFY(m_base.ejecutar(uR"(
        CREATE TABLE scada.nueva (id int PRIMARY KEY, v text);
        ALTER TABLE scada.orden ALTER COLUMN nombre TYPE varchar(20);
        ALTER TABLE scada.orden ADD COLUMN extra int;
        ALTER TABLE scada.linea ALTER COLUMN orden SET NOT NULL;
    )"_s));
    QSignalSpy catalogo(m_modelo.get(), &ModeloEstructura::catalogoChanged);
    QVERIFY(leerYEsperar());
    QCOMPARE(catalogo.size(), 1);
    const QVariantMap nueva = tabla(*m_modelo, u"scada.nueva"_s);
    QVERIFY(nueva.value(u"nueva"_s).toBool());
    QVERIFY(!columna(nueva, u"v"_s).value(u"cambiada"_s).toBool());
    const QVariantMap orden = tabla(*m_modelo, u"scada.orden"_s);
    QVERIFY(!orden.value(u"nueva"_s).toBool());
    QVERIFY(columna(orden, u"nombre"_s).value(u"cambiada"_s).toBool());
    QVERIFY(columna(orden, u"extra"_s).value(u"cambiada"_s).toBool());
    QVERIFY(!columna(orden, u"id"_s).value(u"cambiada"_s).toBool());
    // Nullability is no news.
    QVERIFY(!columna(tabla(*m_modelo, u"scada.linea"_s), u"orden"_s).value(u"cambiada"_s).toBool());

    // An unchanged catalogue keeps the marks shown until their timer ends.
    QVERIFY(leerYEsperar());
    QVERIFY(tabla(*m_modelo, u"scada.nueva"_s).value(u"nueva"_s).toBool());

    catalogo.clear();
    QTRY_VERIFY_WITH_TIMEOUT(!tabla(*m_modelo, u"scada.nueva"_s).value(u"nueva"_s).toBool(), kMarcasMs * 10);
    QCOMPARE(catalogo.size(), 1);
    QVERIFY(!columna(tabla(*m_modelo, u"scada.orden"_s), u"nombre"_s).value(u"cambiada"_s).toBool());
}

void PruebaModeloEstructura::unaLecturaPendiente()
{
    QSignalSpy pedidos(m_modelo.get(), &ModeloEstructura::pedirLectura);
    m_modelo->actualizar();
    m_modelo->actualizar();
    m_modelo->actualizar();
    m_modelo->actualizar();
    QCOMPARE(pedidos.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(pedidos.size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 10000);
    // Whatever the reader's thread still had queued has run, and what it
    // sent back has reached the model: no third read came of it.
    QThread *hilo = m_modelo->findChild<QThread *>();
    QVERIFY(hilo && hilo->isRunning());
    QVERIFY(QMetaObject::invokeMethod(hilo->eventDispatcher(), [] {}, Qt::BlockingQueuedConnection));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!m_modelo->leyendo());
    QCOMPARE(pedidos.size(), 2);
}

void PruebaModeloEstructura::falloConserva()
{
    QVERIFY(leerYEsperar());
    const QVariantList antes = m_modelo->tablas();
    QVERIFY(!antes.isEmpty());
    m_modelo->darContrasena(u"no-es-esta"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 10000);
    QVERIFY(!m_modelo->mensaje().isEmpty());
    QVERIFY(m_modelo->pideContrasena());
    QCOMPARE(m_modelo->tablas(), antes);

    // The typed password stays in use; an empty one brings the hook back.
    QVERIFY(leerYEsperar());
    QVERIFY(m_modelo->pideContrasena());
    m_modelo->darContrasena(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 10000);
    QCOMPARE(m_modelo->mensaje(), QString());
    QVERIFY(!m_modelo->pideContrasena());
}

void PruebaModeloEstructura::acomodo()
{
    QVERIFY(m_base.ejecutar(u"CREATE SCHEMA solo; CREATE TABLE solo.tres (a int, b int, c int);"_s));
    const auto deshacer = qScopeGuard([this] { m_base.ejecutar(u"DROP SCHEMA solo CASCADE;"_s); });
    QVERIFY(leerYEsperar());
    const QVariantMap puntos = m_modelo->acomodo(200, 28, 20);
    QCOMPARE(puntos.size(), m_modelo->tablas().size());
    // scada.linea points at scada.orden (and at itself, which is no edge):
    // they sit in two columns 80 apart.
    const QVariantMap linea = puntos.value(u"scada.linea"_s).toMap();
    const QVariantMap orden = puntos.value(u"scada.orden"_s).toMap();
    QCOMPARE(linea.value(u"x"_s).toDouble(), 40.0);
    QCOMPARE(orden.value(u"x"_s).toDouble(), 40.0 + 200 + 80);
    QCOMPARE(orden.value(u"y"_s).toDouble(), 24.0);

    // Down the first column every box is its columns times 20, plus 28 and
    // 6, high (solo.tres: 94), and 24 apart from the next.
    QMap<double, double> altos;
    for (const QVariant &v : m_modelo->tablas()) {
        const QVariantMap t = v.toMap();
        const QVariantMap p = puntos.value(t.value(u"clave"_s).toString()).toMap();
        if (p.value(u"x"_s).toDouble() == 40.0)
            altos.insert(p.value(u"y"_s).toDouble(), t.value(u"columnas"_s).toList().size() * 20.0 + 28 + 6);
    }
    QCOMPARE(altos.size(), 4);
    QCOMPARE(altos.firstKey(), 24.0);
    QVERIFY(altos.values().contains(94.0));
    for (auto it = altos.cbegin(); std::next(it) != altos.cend(); ++it)
        QCOMPARE(std::next(it).key() - it.key(), it.value() + 24);
}

namespace {

QVariant lugar(double x, double y)
{
    return QVariantMap{{u"x"_s, x}, {u"y"_s, y}};
}

}  // namespace

// A placement pass: the state first, then the file of this PC, then the
// layout worked out apart from the window, of the pass that asked for it
// only; "Acomodar" places every table by the layout and saves them all; a
// card covered by one that grew moves down and is saved. Places far to the
// left cover no card of the layout.
void PruebaModeloEstructura::colocacion_data()
{
    QTest::addColumn<bool>("completo");
    QTest::addColumn<bool>("conAcomodo");
    QTest::addColumn<QVariantMap>("actuales");
    QTest::addColumn<QVariantMap>("guardadas");
    // Places the pass must give; the other tables come from the layout, or
    // stay out without it.
    QTest::addColumn<QVariantMap>("esperadas");
    // The file afterwards; "*" stands for every place the pass gave.
    QTest::addColumn<QVariantMap>("archivo");

    const QVariantMap actuales{{u"scada.orden"_s, lugar(-5000, 6)}, {u"ya.no.existe"_s, lugar(1, 2)}};
    const QVariantMap guardadas{{u"scada.orden"_s, lugar(-7000, 8)}, {u"scada.linea"_s, lugar(-9000, 10)}};
    const QVariantMap porOrden{{u"scada.orden"_s, lugar(-5000, 6)},
                               {u"ya.no.existe"_s, lugar(1, 2)},
                               {u"scada.linea"_s, lugar(-9000, 10)}};
    QTest::addRow("estado, archivo y acomodo") << false << true << actuales << guardadas << porOrden << guardadas;
    QTest::addRow("sin acomodo pedido") << false << false << actuales << guardadas << porOrden << guardadas;
    QTest::addRow("sin estado") << false << true << QVariantMap() << guardadas << guardadas << guardadas;
    QTest::addRow("Acomodar") << true << true << actuales << guardadas << QVariantMap()
                              << QVariantMap{{u"*"_s, true}};
    // ulmavera.orden (one column, 54 high) was placed where scada.linea
    // (three) would cover it: it moves below, 24 under.
    QTest::addRow("tarjeta crecida")
        << false << false
        << QVariantMap{{u"scada.linea"_s, lugar(-3000, 100)}, {u"ulmavera.orden"_s, lugar(-3000, 150)}}
        << QVariantMap()
        << QVariantMap{{u"scada.linea"_s, lugar(-3000, 100)}, {u"ulmavera.orden"_s, lugar(-3000, 100 + 94 + 24)}}
        << QVariantMap{{u"ulmavera.orden"_s, lugar(-3000, 100 + 94 + 24)}};
}

void PruebaModeloEstructura::colocacion()
{
    QFETCH(bool, completo);
    QFETCH(bool, conAcomodo);
    QFETCH(QVariantMap, actuales);
    QFETCH(QVariantMap, guardadas);
    QFETCH(QVariantMap, esperadas);
    QFETCH(QVariantMap, archivo);
    QVERIFY(leerYEsperar());
    if (!guardadas.isEmpty())
        m_modelo->guardarPosiciones(guardadas);
    // Without a view nothing folds: the layout asked is the plain one.
    QSignalSpy listo(m_modelo.get(), &ModeloEstructura::acomodoListo);
    m_modelo->pedirAcomodo(7, 200, 28, 20, 0, 0);
    QTRY_COMPARE_WITH_TIMEOUT(listo.size(), 1, 10000);
    QCOMPARE(listo.at(0).at(0).toInt(), 7);
    const QVariantMap acomodo = m_modelo->acomodo(200, 28, 20);

    const QVariantMap lugares = m_modelo->colocacion(conAcomodo ? 7 : 6, completo, actuales, 200, 28, 20);
    QVariantMap deseadas = esperadas;
    for (const QVariant &v : m_modelo->tablas()) {
        const QString clave = v.toMap().value(u"clave"_s).toString();
        if (!deseadas.contains(clave) && conAcomodo)
            deseadas.insert(clave, acomodo.value(clave));
    }
    QCOMPARE(lugares, deseadas);
    QCOMPARE(m_modelo->posicionesGuardadas(), archivo.contains(u"*"_s) ? lugares : archivo);
    // What was saved reaches the file.
    ModeloEstructura otro(&m_rutaIni, kMarcasMs);
    otro.conexionFija = m_modelo->conexionFija;
    otro.fija = true;
    QCOMPARE(otro.posicionesGuardadas(), m_modelo->posicionesGuardadas());
}

void PruebaModeloEstructura::posiciones_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("puerto");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("mismas");
    QTest::addRow("la misma") << QString() << 0 << QString() << QString() << true;
    QTest::addRow("otro usuario") << QString() << 0 << QString() << u"otro"_s << true;
    QTest::addRow("otro puerto") << QString() << 1 << QString() << QString() << false;
    QTest::addRow("otra base") << QString() << 0 << u"otra"_s << QString() << false;
    QTest::addRow("otro host") << u"10.0.0.9"_s << 0 << QString() << QString() << false;
}

void PruebaModeloEstructura::posiciones()
{
    QFETCH(QString, host);
    QFETCH(int, puerto);
    QFETCH(QString, base);
    QFETCH(QString, usuario);
    QFETCH(bool, mismas);
    {
        // What a hand-edited file may hold is skipped.
        QSettings ini(m_dir.filePath(u"estructura-posiciones.ini"_s), QSettings::IniFormat);
        const ConexionBd bd = m_base.conexion();
        ini.beginGroup(u"%1_%2_%3"_s.arg(bd.host).arg(bd.puerto).arg(bd.base));
        ini.setValue(u"rota.tabla/x"_s, u"abc"_s);
        ini.setValue(u"rota.tabla/y"_s, 4);
        ini.setValue(u"media.tabla/x"_s, 4);
    }
    QVERIFY(m_modelo->posicionesGuardadas().isEmpty());
    m_modelo->guardarPosicion(u"scada.orden"_s, 12.5, -3);
    m_modelo->guardarPosicion(u"no.existe"_s, 1, 2);
    const QVariantMap guardadas = m_modelo->posicionesGuardadas();
    QCOMPARE(guardadas.keys(), (QStringList{u"no.existe"_s, u"scada.orden"_s}));
    QCOMPARE(guardadas.value(u"scada.orden"_s).toMap(), (QVariantMap{{u"x"_s, 12.5}, {u"y"_s, -3.0}}));

    if (!host.isEmpty())
        m_modelo->conexionFija.host = host;
    m_modelo->conexionFija.puerto += puerto;
    if (!base.isEmpty())
        m_modelo->conexionFija.base = base;
    if (!usuario.isEmpty())
        m_modelo->conexionFija.usuario = usuario;
    QCOMPARE(m_modelo->posicionesGuardadas() == guardadas, mismas);
    if (!mismas)
        QVERIFY(m_modelo->posicionesGuardadas().isEmpty());
}

// "Acomodar" on a plant base: every box in one write, and a catalogue refresh
// answered from memory instead of the file.
void PruebaModeloEstructura::posicionesDeUnaVez()
{
    QVariantMap todas;
    for (int i = 0; i < 500; ++i)
        todas.insert(u"scada.t%1"_s.arg(i), QVariantMap{{u"x"_s, i * 10.0}, {u"y"_s, -i * 0.5}});
    m_modelo->guardarPosiciones(todas);
    QCOMPARE(m_modelo->posicionesGuardadas(), todas);
    ModeloEstructura otro(&m_rutaIni, kMarcasMs);
    otro.conexionFija = m_modelo->conexionFija;
    otro.fija = true;
    QCOMPARE(otro.posicionesGuardadas(), todas);

    QVERIFY(QFile::remove(m_dir.filePath(u"estructura-posiciones.ini"_s)));
    QCOMPARE(m_modelo->posicionesGuardadas(), todas);
    // The group follows the connection: another base reads its own.
    m_modelo->conexionFija.puerto += 1;
    QVERIFY(m_modelo->posicionesGuardadas().isEmpty());
}

// Saving the boxes' places does not wait for the disk: while another program
// holds the file's lock the places are in memory at once, and they reach the
// file before another model reads it.
void PruebaModeloEstructura::posicionesSinEsperarAlDisco()
{
    const QString ruta = m_dir.filePath(u"estructura-posiciones.ini"_s);
    const QVariantMap todas{{u"scada.orden"_s, QVariantMap{{u"x"_s, 3.0}, {u"y"_s, 4.0}}}};
    // The lock of a program that wrote no more: a writer takes it over only
    // once it is half a minute old.
    QFile cerrojo(ruta + u".lock"_s);
    QVERIFY(cerrojo.open(QIODevice::WriteOnly));
    cerrojo.close();
    m_modelo->guardarPosiciones(todas);
    QCOMPARE(m_modelo->posicionesGuardadas(), todas);
    QVERIFY(!QFile::exists(ruta));
    QVERIFY(cerrojo.remove());
    ModeloEstructura otro(&m_rutaIni, kMarcasMs);
    otro.conexionFija = m_modelo->conexionFija;
    otro.fija = true;
    QCOMPARE(otro.posicionesGuardadas(), todas);
}

void PruebaModeloEstructura::conectarConservaTls()
{
    const ConexionBd bd = m_base.conexion();
    ConexionBd antes = bd;
    antes.tls = u"verificar"_s;
    antes.esperaS = 9;
    QVERIFY(guardarProduccion(m_rutaIni, antes));
    m_modelo->fija = false;
    m_modelo->darContrasena(u"tecleada"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 20000);

    QSignalSpy conexion(m_modelo.get(), &ModeloEstructura::conexionChanged);
    QSignalSpy pedidos(m_modelo.get(), &ModeloEstructura::pedirLectura);
    m_modelo->conectar(u"127.0.0.1"_s, bd.puerto, bd.base, u"otro_usuario"_s);
    QCOMPARE(conexion.size(), 1);
    QCOMPARE(pedidos.size(), 1);
    // The typed password is forgotten: the hook's comes back.
    QCOMPARE(pedidos.first().at(1).toString(), m_base.claveSuperusuario());

    const ConexionBd escrita = produccionGuardada(m_rutaIni);
    QCOMPARE(escrita.host, u"127.0.0.1"_s);
    QCOMPARE(escrita.puerto, bd.puerto);
    QCOMPARE(escrita.base, bd.base);
    QCOMPARE(escrita.usuario, u"otro_usuario"_s);
    QCOMPARE(escrita.tls, u"verificar"_s);
    QCOMPARE(escrita.esperaS, 0);
    QCOMPARE(m_modelo->conexion().value(u"usuario"_s).toString(), u"otro_usuario"_s);
    QCOMPARE(m_modelo->conexion().value(u"puerto"_s).toInt(), bd.puerto);
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 20000);
}

void PruebaModeloEstructura::conectarEnLocal()
{
    QSignalSpy conexion(m_modelo.get(), &ModeloEstructura::conexionChanged);
    QSignalSpy pedidos(m_modelo.get(), &ModeloEstructura::pedirLectura);
    m_modelo->conectar(u"otro"_s, 1, u"x"_s, u"y"_s);
    QCOMPARE(conexion.size(), 0);
    QCOMPARE(pedidos.size(), 0);
    QVERIFY(!QFile::exists(m_rutaIni));
}

// A typed password is zeros once the model is gone, after its reader's thread
// let go of it; the typed text stays its own.
void PruebaModeloEstructura::contrasenaBorrada()
{
    const QString origen = m_base.claveSuperusuario();
    const QString clave(origen.constData(), origen.size());
    VigiaClave vigia;
    m_modelo->darContrasena(clave);
    QVERIFY(clave.isDetached());
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 10000);
    QCOMPARE(m_modelo->mensaje(), QString());
    QCOMPARE(vigia.veces(), 0);
    m_modelo.reset();
    vigia.soltar();
    QCOMPARE(vigia.borradas(), QStringList{QString(clave.size(), QChar(0))});
    QVERIFY(!clave.contains(QChar(0)));
}

QTEST_GUILESS_MAIN(PruebaModeloEstructura)
#include "PruebaModeloEstructura.moc"

QString PruebaModeloEstructura::cambiarColumna(const QString &camino, const QString &tabla)
{
    const QString clave = m_base.claveSuperusuario();
    if (camino == u"terminal") {
        // Another session, as the table's owner: a psql on the plant.
        const QString comoDueno = tabla == u"scada.calidad" ? u"SET ROLE %1;"_s.arg(m_departamento) : QString();
        return m_base.ejecutar(comoDueno + u"ALTER TABLE %1 ADD COLUMN desde_terminal int; RESET ROLE"_s.arg(tabla))
                   ? u"desde_terminal"_s
                   : QString();
    }
    if (camino == u"hoja") {
        ModeloHoja hoja(m_base.conexion(), QString());
        hoja.enLocal = true;
        hoja.contrasenaLocal = [clave] { return clave; };
        hoja.abrir(tabla);
        if (!QTest::qWaitFor([&hoja, &tabla] { return hoja.tabla() == tabla && !hoja.cargando(); }, 10000))
            return {};
        return hoja.agregarColumna(u"desde_hoja"_s, u"entero"_s) ? u"desde_hoja"_s : QString();
    }
    EditorEstructura editor(m_base.conexion());
    editor.contrasenaLocal = [clave] { return clave; };
    return editor.renombrarColumna(tabla, u"id"_s, u"desde_editor"_s, true) ? u"desde_editor"_s : QString();
}

// A column changed from anywhere (a terminal, a sheet, the structure editor)
// on a plant's collector table or a department's, on the local base or the
// company's, reaches the catalogue at the next look; a look with nothing
// changed reads nothing.
void PruebaModeloEstructura::revisar_data()
{
    QTest::addColumn<QString>("camino");
    QTest::addColumn<QString>("tablaCambiada");
    QTest::addColumn<bool>("local");
    QTest::addRow("terminal, planta, local") << u"terminal"_s << u"pi.orden"_s << true;
    QTest::addRow("terminal, departamento, empresa") << u"terminal"_s << u"scada.calidad"_s << false;
    QTest::addRow("hoja, planta, empresa") << u"hoja"_s << u"pi.orden"_s << false;
    QTest::addRow("hoja, departamento, local") << u"hoja"_s << u"scada.calidad"_s << true;
    QTest::addRow("editor, departamento, empresa") << u"editor"_s << u"scada.calidad"_s << false;
    QTest::addRow("editor, planta, local") << u"editor"_s << u"pi.orden"_s << true;
}

void PruebaModeloEstructura::revisar()
{
    QFETCH(QString, camino);
    QFETCH(QString, tablaCambiada);
    const QString &clave = tablaCambiada;
    QFETCH(bool, local);
    if (!local) {
        QVERIFY(guardarProduccion(m_rutaIni, m_base.conexion()));
        m_modelo->fija = false;
    }
    QString columnaNueva;
    const auto deshacer = qScopeGuard([&] {
        m_base.ejecutar(u"DROP TABLE IF EXISTS scada.calidad"_s);
        if (columnaNueva == u"desde_editor")
            m_base.ejecutar(u"ALTER TABLE %1 RENAME COLUMN desde_editor TO id"_s.arg(clave));
        else if (!columnaNueva.isEmpty())
            m_base.ejecutar(u"ALTER TABLE %1 DROP COLUMN IF EXISTS %2"_s.arg(clave, columnaNueva));
    });
    QVERIFY(m_base.ejecutar(u"CREATE TABLE scada.calidad (id int PRIMARY KEY, defecto text);"
                            u" ALTER TABLE scada.calidad OWNER TO %1"_s.arg(m_departamento)));
    QVERIFY(leerYEsperar());
    QSignalSpy pedidos(m_modelo.get(), &ModeloEstructura::pedirLectura);
    QSignalSpy revisado(m_modelo.get(), &ModeloEstructura::revisado);
    QSignalSpy catalogo(m_modelo.get(), &ModeloEstructura::catalogoChanged);

    m_modelo->revisar();
    QTRY_COMPARE_WITH_TIMEOUT(revisado.size(), 1, 10000);
    QCOMPARE(revisado.first().first().toBool(), false);
    QCOMPARE(pedidos.size(), 0);
    QCOMPARE(catalogo.size(), 0);

    columnaNueva = cambiarColumna(camino, clave);
    QVERIFY(!columnaNueva.isEmpty());
    QVERIFY(columna(tabla(*m_modelo, clave), columnaNueva).isEmpty());
    m_modelo->revisar();
    QTRY_COMPARE_WITH_TIMEOUT(revisado.size(), 2, 10000);
    QCOMPARE(revisado.last().first().toBool(), true);
    QCOMPARE(pedidos.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!m_modelo->leyendo(), 10000);
    QCOMPARE(m_modelo->mensaje(), QString());
    QCOMPARE(columna(tabla(*m_modelo, clave), columnaNueva).value(u"nombre"_s).toString(), columnaNueva);

    // The read took the new print: the next look finds nothing to read.
    m_modelo->revisar();
    QTRY_COMPARE_WITH_TIMEOUT(revisado.size(), 3, 10000);
    QCOMPARE(revisado.last().first().toBool(), false);
    QCOMPARE(pedidos.size(), 1);
}

// A look asked while a read is under way is made once the read is over: the
// read may have taken its print before the change.
void PruebaModeloEstructura::revisarMientrasLee()
{
    QVERIFY(leerYEsperar());
    QSignalSpy revisado(m_modelo.get(), &ModeloEstructura::revisado);
    QSignalSpy pedidos(m_modelo.get(), &ModeloEstructura::pedirRevision);
    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"pg_catalog.pg_attrdef"_s, 20000);
    QCOMPARE(candado.error(), QString());
    m_modelo->actualizar();
    QVERIFY(m_modelo->leyendo());
    m_modelo->revisar();
    QCOMPARE(pedidos.size(), 0);
    candado.soltar();
    QTRY_COMPARE_WITH_TIMEOUT(revisado.size(), 1, 20000);
    QVERIFY(!m_modelo->leyendo());
    QCOMPARE(pedidos.size(), 1);
    QCOMPARE(revisado.first().first().toBool(), false);
}
