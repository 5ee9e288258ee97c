/*
 * Checks which signals a background worker sends back for each kind of request, and what it leaves
 * in the database and in its cache folder. A test posts requests through Arnes, which queues them
 * on the worker's thread; the replies are queued back and pile up in registro, so a test sees none
 * until it lets its event loop run, as esperarResultados does. The base and its accounts are
 * shared by nearly all cases, so stored manuals accumulate and titles must differ, while the cache
 * folder is new for each case. Cases that replace the part reader restore it before judging the
 * reply, and the one that blocks connections or changes icons undoes that through a scope guard.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "NombresSql.h"
#include "VigiaClave.h"
#include "manuales/TrabajadorManuales.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Upper bound in milliseconds for one wait. The waits end as soon as their condition holds, so a
// long bound costs time only when something has gone wrong.
constexpr int kEspera = 60000;
// Size limit in bytes that initTestCase installs in the base. It must stay above the 600000 bytes
// used by the cases that need three parts; the two boundary rows of subir_data are computed from
// it and follow a change.
constexpr qint64 kLimite = 700000;

// Builds repeatable content of exactly `tamano` bytes: a 9-byte PDF header, then letters that step
// by 7 through the alphabet. pdf(12) is the header plus "aho". A smaller result is a prefix of a
// larger one, so two sizes never share a hash.
QByteArray pdf(int tamano)
{
    QByteArray b = "%PDF-1.4\n";
    for (int i = 0; b.size() < tamano; ++i)
        b.append(char('a' + (i * 7) % 26));
    // Matters only for sizes below 9, where the header alone is already too long: pdf(5) gives
    // "%PDF-".
    return b.left(tamano);
}

// Lowercase hexadecimal, 64 characters. The cases rely on the lowercase form, because the worker
// is expected to refuse the same hash in capitals.
QString huellaDe(const QByteArray &datos)
{
    return QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex());
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty data also
// fails when the file is missing.
QByteArray leer(const QString &ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates, so a longer file already at that path leaves no tail behind. A short write
// counts as failure.
bool escribir(const QString &ruta, const QByteArray &datos)
{
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size();
}

// One signal of the worker as the GUI thread received it.
struct Senal
{
    QString nombre;
    QVariantList args;
};

// Tells the signals that end a request from those sent along the way. Waits and result indexes
// count just these five; "estado", "avance" and "cuentaRechazada" are recorded but must not be
// counted, or a wait could end before the request does.
bool esResultado(const QString &nombre)
{
    return nombre == u"lista" || nombre == u"abierto" || nombre == u"subido" || nombre == u"borrado"
           || nombre == u"fallo";
}

// A worker on its own thread, as the model runs it, and every signal it sends
// in the order it arrived on this thread.
class Arnes : public QObject
{
public:
    // Retries run at `escala` times their delay: slow by default, so that
    // no retry runs unasked.
    Arnes(const ConexionBd &conexion, const QString &clave, const QString &cache, double escala = 10.0)
    {
        // Gives each worker a name of its own, since two harnesses can be alive at once, as in
        // borrar().
        static int contador = 0;
        trabajador = new TrabajadorManuales(conexion, u"prueba_manuales_%1"_s.arg(++contador), cache);
        // Password and test timings are set while the worker still belongs to this thread, before
        // anything can run on the other one.
        trabajador->setContrasena(clave);
        trabajador->fijarTiemposPrueba(1500, escala);
        auto *t = trabajador;
        // `this` is the context of these connections and stays on the test's thread. Qt picks the
        // delivery when a signal is emitted, so signals sent from the worker's thread are queued
        // and apuntar() runs here; registro therefore needs no lock.
        connect(t, &TrabajadorManuales::lista, this,
                [this](const QVariantList &l, bool s) { apuntar(u"lista"_s, {l, s}); });
        connect(t, &TrabajadorManuales::abierto, this,
                [this](qlonglong id, const QString &r) { apuntar(u"abierto"_s, {id, r}); });
        connect(t, &TrabajadorManuales::subido, this, [this](qlonglong id) { apuntar(u"subido"_s, {id}); });
        connect(t, &TrabajadorManuales::borrado, this, [this](qlonglong id) { apuntar(u"borrado"_s, {id}); });
        connect(t, &TrabajadorManuales::fallo, this, [this](const QString &m) { apuntar(u"fallo"_s, {m}); });
        connect(t, &TrabajadorManuales::estado, this,
                [this](const QString &c, const QString &m) { apuntar(u"estado"_s, {c, m}); });
        connect(t, &TrabajadorManuales::cuentaRechazada, this, [this] { apuntar(u"cuentaRechazada"_s, {}); });
        connect(t, &TrabajadorManuales::avance, this,
                [this](qlonglong h, qlonglong total) { apuntar(u"avance"_s, {h, total}); });
        t->moveToThread(&hilo);
        // The worker is deleted as its thread finishes, not by this class, so that its destructor
        // runs on the thread where it worked.
        connect(&hilo, &QThread::finished, t, &QObject::deleteLater);
        hilo.start();
    }
    // Once wait() returns, the thread has ended and the worker is destroyed. contrasenaBorrada()
    // depends on this, and a QThread must not be destroyed while it still runs.
    ~Arnes() override
    {
        hilo.quit();
        hilo.wait();
    }

    // Posts a call to the worker and returns at once. Calls queued to one object run in the order
    // they were posted, which is what lets the cases number their requests. The callable is
    // copied, so it must capture its arguments by value.
    template<typename F>
    void pedir(F f)
    {
        auto *t = trabajador;
        QMetaObject::invokeMethod(t, [t, f] { f(t); }, Qt::QueuedConnection);
    }
    void listar() { pedir([](TrabajadorManuales *t) { t->listar(); }); }
    void abrir(qlonglong id, const QString &sha) { pedir([id, sha](TrabajadorManuales *t) { t->abrir(id, sha); }); }
    void subir(const QString &ruta, const QString &titulo, const QString &maquina = {})
    {
        pedir([ruta, titulo, maquina](TrabajadorManuales *t) { t->subir(ruta, titulo, maquina); });
    }
    void borrar(qlonglong id) { pedir([id](TrabajadorManuales *t) { t->borrar(id); }); }
    // Runs on the worker's thread and waits for it: the delay it last chose.
    int ultimoRetraso()
    {
        // Capturing a local by reference is sound here because this thread stays blocked until the
        // call has run. For the same reason it must never be called from the worker's thread,
        // where it would deadlock.
        int ms = -1;
        auto *t = trabajador;
        QMetaObject::invokeMethod(t, [t, &ms] { ms = t->ultimoRetrasoMs(); }, Qt::BlockingQueuedConnection);
        return ms;
    }
    // Returns once iniciar() has run, but the signals it sent are still queued for this thread. A
    // case that looks at registro afterwards has to let events run first.
    void iniciarYEsperar()
    {
        auto *t = trabajador;
        QMetaObject::invokeMethod(t, [t] { t->iniciar(); }, Qt::BlockingQueuedConnection);
    }

    // `cuantos` is the total since the harness was created, not the number of new results: after
    // waiting for 1, the next request waits for 2. qWait() runs the event loop, without which no
    // signal would reach registro.
    bool esperarResultados(int cuantos)
    {
        QDeadlineTimer plazo(kEspera);
        while (resultados().size() < cuantos && !plazo.hasExpired())
            QTest::qWait(10);
        return resultados().size() >= cuantos;
    }
    // Keeps the order of arrival. With one result for each request, index 2 answers the third
    // request, and the cases index the list on that basis.
    QList<Senal> resultados() const
    {
        QList<Senal> r;
        for (const Senal &s : registro)
            if (esResultado(s.nombre))
                r.append(s);
        return r;
    }
    QList<Senal> de(const QString &nombre) const
    {
        QList<Senal> r;
        for (const Senal &s : registro)
            if (s.nombre == nombre)
                r.append(s);
        return r;
    }
    // With no results the index is -1, and value() then gives an empty Senal instead of failing an
    // assertion.
    Senal ultimo() const { return resultados().value(resultados().size() - 1); }

    QThread hilo;
    TrabajadorManuales *trabajador = nullptr;
    // Filled by apuntar() on the test's thread. A case may clear it to count only what comes
    // later, but esperarResultados() then starts again from zero too.
    QList<Senal> registro;

private:
    void apuntar(const QString &nombre, const QVariantList &args) { registro.append({nombre, args}); }
};

}  // namespace

// The manuals worker on its own thread against a real company base, with real
// non-superuser accounts and a cache folder of the test's own.
class PruebaTrabajadorManuales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void numeracion();
    void listar_data();
    void listar();
    void pasoUno();
    void descargar();
    void cacheSinServidor();
    void huellaEnMayusculas();
    void incompleto_data();
    void incompleto();
    void lentitud();
    void subir_data();
    void subir();
    void subirYBajar();
    void cancelarAlHashear();
    void cancelarEntrePartes();
    void borrar();
    void cuentaRechazada();
    void sinConexion();
    void conexionTerminada();
    void reconectarYa_data();
    void reconectarYa();
    void temporalesViejos_data();
    void temporalesViejos();
    void contrasenaBorrada();

private:
    // Same server and base, with the user replaced by the real account behind a short name such as
    // "lector".
    ConexionBd como(const QString &quien) const
    {
        ConexionBd c = m_base->conexion();
        c.usuario = m_cuentas.value(quien);
        return c;
    }
    // The accounts share one password, and the harness gets the path of the current case's cache
    // folder, so it must be built after init() has run.
    std::unique_ptr<Arnes> arnes(const QString &quien, double escala = 10.0)
    {
        return std::make_unique<Arnes>(como(quien), m_base->claveRoles(), m_cache->path(), escala);
    }
    qlonglong guardar(const QString &titulo, const QByteArray &datos);
    qint64 filas(const QString &sql);
    // Puts a function of the test in place of the part reader; the real one
    // stays callable as ulmavera.manual_parte_real.
    bool envolverParte(const QString &cuerpo);
    bool restaurarParte();

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<BaseEmpresa> m_empresa;
    // Short names used by the cases, mapped to the account names that BaseEmpresa returned when it
    // created them.
    QHash<QString, QString> m_cuentas;
    // Holds the source files for uploads and lasts for the whole run, so a file left by one case
    // is still there in the next.
    std::unique_ptr<QTemporaryDir> m_temporal;
    std::unique_ptr<QTemporaryDir> m_cache;
};

// Prepares what the cases share: the base at step 4, an administrator, and two departments with
// one account each. "lector" has the manuals icon and "tablero" does not, which gives the allowed
// and the refused reader.
void PruebaTrabajadorManuales::initTestCase()
{
    m_base = std::make_unique<BaseDePrueba>(u"trabman"_s);
    REQUIERE_BASE(*m_base);
    m_empresa = std::make_unique<BaseEmpresa>(*m_base);
    QString error;
    QVERIFY2(m_empresa->prepararHasta(4, &error), qPrintable(error));
    m_cuentas.insert(u"admin"_s, m_empresa->crearAdministrador(u"admin"_s));
    QSqlDatabase admin = m_empresa->abrirComo(m_cuentas.value(u"admin"_s));
    QVERIFY(admin.isOpen());
    for (const auto &[nombre, iconos] :
         {std::pair{u"lector"_s, u"manuales"_s}, std::pair{u"tablero"_s, u"tablero"_s}}) {
        QString rol;
        QVERIFY2(m_empresa->crearDepartamento(admin, nombre, {iconos}, &rol, &error), qPrintable(error));
        m_cuentas.insert(nombre, m_empresa->crearCuenta(nombre, {rol}));
    }
    // A small limit keeps the files of the tests small.
    QVERIFY(m_base->ejecutar(u"CREATE OR REPLACE FUNCTION ulmavera.manual_limite_bytes() RETURNS bigint "
                             "LANGUAGE sql STABLE SET search_path = ulmavera, pg_temp "
                             "AS $f$ SELECT %1::bigint $f$"_s.arg(kLimite)));
    m_temporal = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temporal->isValid());
}

// The company helper was built on the base, so it is released first.
void PruebaTrabajadorManuales::cleanupTestCase()
{
    m_empresa.reset();
    m_base.reset();
}

// Runs before each case and each data row. The path stays valid after the folder is removed, and
// the QTemporaryDir still deletes whatever the worker creates there later.
void PruebaTrabajadorManuales::init()
{
    m_cache = std::make_unique<QTemporaryDir>();
    QVERIFY(m_cache->isValid());
    // The worker must make the folder itself.
    QVERIFY(QDir(m_cache->path()).removeRecursively());
}

// Stores a manual with a direct call to the base, so download and delete cases do not depend on
// the worker's own upload. Callers check that the id is above zero before they go on.
qlonglong PruebaTrabajadorManuales::guardar(const QString &titulo, const QByteArray &datos)
{
    QSqlDatabase admin = m_empresa->abrirComo(m_cuentas.value(u"admin"_s));
    const auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.manual_subir(?, '', 'm.pdf', ?)"_s, {titulo, datos});
    if (!r.ok)
        qWarning().noquote() << r.mensaje;
    return r.valor.toLongLong();
}

// Reads one number as superuser, so no right of an account hides rows. A query that fails or
// returns no row gives -1, which cannot be mistaken for a real count.
qint64 PruebaTrabajadorManuales::filas(const QString &sql)
{
    QSqlQuery q(m_base->superusuario());
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// `cuerpo` becomes the body between BEGIN and END and can use p_id, p_desde and p_cuantos. The
// rename comes first because the new function takes the same name and argument types. Each
// successful call needs a restaurarParte(), or the following cases would download through the
// replacement.
bool PruebaTrabajadorManuales::envolverParte(const QString &cuerpo)
{
    return m_base->ejecutar(u"ALTER FUNCTION ulmavera.manual_parte(bigint, bigint, integer) RENAME TO manual_parte_real"_s)
           && m_base->ejecutar(
               u"CREATE FUNCTION ulmavera.manual_parte(p_id bigint, p_desde bigint, p_cuantos integer) "
               "RETURNS bytea LANGUAGE plpgsql SECURITY DEFINER SET search_path = ulmavera, pg_temp AS $f$ "
               "BEGIN %1 END $f$; GRANT EXECUTE ON FUNCTION ulmavera.manual_parte(bigint, bigint, integer) "
               "TO PUBLIC"_s.arg(cuerpo));
}

// The replacement has to be dropped before the real function can take its name back.
bool PruebaTrabajadorManuales::restaurarParte()
{
    return m_base->ejecutar(u"DROP FUNCTION ulmavera.manual_parte(bigint, bigint, integer); "
                            "ALTER FUNCTION ulmavera.manual_parte_real(bigint, bigint, integer) "
                            "RENAME TO manual_parte"_s);
}

// Follows how the worker numbers its requests from 1 and compares them with the cancel marks. The
// calls below are list 1, open 2, upload 3, delete 4, open 5 and open 6, and each must give
// exactly one result, in that order.
void PruebaTrabajadorManuales::numeracion()
{
    const QByteArray datos = pdf(1000);
    const qlonglong id = guardar(u"Numeración"_s, datos);
    QVERIFY(id > 0);
    auto a = arnes(u"admin"_s);
    // The mark covers requests 1 and 2: the list has no cancel point, the
    // download stops before its first part. Request 5 falls under the
    // download mark raised later.
    a->trabajador->cancelarHasta(2);
    a->trabajador->cancelarHasta(1);  // never lowers it
    a->listar();
    a->abrir(id, huellaDe(datos));
    // Request 3 lies beyond the mark. Both its title and its file are unusable, and the expected
    // answer is the one about the title, so that is what gets checked first.
    a->subir(m_temporal->filePath(u"no-existe.pdf"_s), u"   "_s);
    a->borrar(id + 100000);
    QVERIFY(a->esperarResultados(4));
    // Raised only after the first four results are in. Request 5 falls under it and is cancelled;
    // request 6 lies beyond it and fails for its malformed hash instead.
    a->trabajador->cancelarAperturasHasta(5);
    a->abrir(id, huellaDe(datos));
    a->abrir(id, u"no es una huella"_s);
    QVERIFY(a->esperarResultados(6));
    // Leaves time for a surplus signal to arrive, so that the exact count of six means something.
    QTest::qWait(200);
    const QList<Senal> r = a->resultados();
    QCOMPARE(r.size(), 6);
    QCOMPARE(r[0].nombre, u"lista"_s);
    QCOMPARE(r[1].nombre, u"fallo"_s);
    QCOMPARE(r[1].args.value(0).toString(), TrabajadorManuales::textoCancelado());
    QCOMPARE(r[2].nombre, u"fallo"_s);
    QCOMPARE(r[2].args.value(0).toString(), u"Escribe el título del manual."_s);
    QCOMPARE(r[3].nombre, u"fallo"_s);
    QCOMPARE(r[3].args.value(0).toString(), u"Ese manual ya no existe."_s);
    QCOMPARE(r[4].nombre, u"fallo"_s);
    QCOMPARE(r[4].args.value(0).toString(), TrabajadorManuales::textoCancelado());
    QCOMPARE(r[5].nombre, u"fallo"_s);
    QCOMPARE(r[5].args.value(0).toString(), u"No se pudo abrir el manual. Intenta de nuevo."_s);
    QVERIFY(!QFile::exists(QDir(m_cache->path()).filePath(huellaDe(datos) + u".pdf"_s)));
    QVERIFY(a->de(u"avance"_s).isEmpty());
}

// The refused account gets the same sentence twice, in its "fallo" and in its "estado", so one
// column serves both checks.
void PruebaTrabajadorManuales::listar_data()
{
    QTest::addColumn<QString>("quien");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<bool>("puedeSubir");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("administrador") << u"admin"_s << u"lista"_s << true << u"ok"_s << QString();
    QTest::newRow("departamento con manuales") << u"lector"_s << u"lista"_s << false << u"ok"_s << QString();
    QTest::newRow("departamento sin manuales")
        << u"tablero"_s << u"fallo"_s << false << u"sin_permiso"_s << u"No tienes permiso para usar esta sección."_s;
}

void PruebaTrabajadorManuales::listar()
{
    QFETCH(QString, quien);
    QFETCH(QString, resultado);
    QFETCH(bool, puedeSubir);
    QFETCH(QString, estado);
    QFETCH(QString, mensaje);
    auto a = arnes(quien);
    a->listar();
    QVERIFY(a->esperarResultados(1));
    const Senal r = a->ultimo();
    QCOMPARE(r.nombre, resultado);
    if (resultado == u"lista")
        QCOMPARE(r.args.value(1).toBool(), puedeSubir);
    else
        QCOMPARE(r.args.value(0).toString(), mensaje);
    // One state for the first request, sent beside its result.
    const QList<Senal> estados = a->de(u"estado"_s);
    QCOMPARE(estados.size(), 1);
    QCOMPARE(estados[0].args, (QVariantList{estado, mensaje}));
    // A blocked section probes again on each request, without a retry timer
    // and without repeating its state.
    a->listar();
    QVERIFY(a->esperarResultados(2));
    QCOMPARE(a->de(u"estado"_s).size(), 1);
    // Zero means that no retry was scheduled, for the refused account as well: a missing right is
    // not treated as a lost connection.
    QCOMPARE(a->ultimoRetraso(), 0);
}

// Uses a base of its own prepared only to step 1, since the shared one is already at step 4. Both
// requests must fail with the same sentence, while the state is announced once.
void PruebaTrabajadorManuales::pasoUno()
{
    BaseDePrueba base(u"trabmanuno"_s);
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararHasta(1, &error), qPrintable(error));
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    ConexionBd c = base.conexion();
    c.usuario = admin;
    // Declared after the base and the company, so it is destroyed before them and the worker's
    // thread has ended when the base goes.
    Arnes a(c, base.claveRoles(), m_cache->path());
    a.listar();
    a.borrar(1);
    QVERIFY(a.esperarResultados(2));
    const QString falta = u"Falta actualizar la base para usar Manuales."_s;
    QCOMPARE(a.resultados()[0].args, QVariantList{falta});
    QCOMPARE(a.resultados()[1].args, QVariantList{falta});
    QCOMPARE(a.de(u"estado"_s).size(), 1);
    QCOMPARE(a.de(u"estado"_s)[0].args, (QVariantList{u"falta_paso4"_s, falta}));
}

// A reader downloads a file of three parts: 600000 = 262144 + 262144 + 75712. The content, the
// permissions and the progress are checked, and then the repair of a damaged cached copy.
void PruebaTrabajadorManuales::descargar()
{
    const QByteArray datos = pdf(600000);
    const QString sha = huellaDe(datos);
    const qlonglong id = guardar(u"Descarga"_s, datos);
    QVERIFY(id > 0);
    const QString ruta = QDir(m_cache->path()).filePath(sha + u".pdf"_s);
    auto a = arnes(u"lector"_s);
    a->abrir(id, sha);
    QVERIFY(a->esperarResultados(1));
    QCOMPARE(a->ultimo().nombre, u"abierto"_s);
    QCOMPARE(a->ultimo().args, (QVariantList{id, ruta}));
    QCOMPARE(leer(ruta), datos);
    // Qt reports owner and current-user rights in separate bits. The mask 0x7077 keeps owner,
    // group and others and drops the user bits, so the folder must come out as 0700 and the file
    // as 0600.
    const auto modo = [](const QString &r) { return QFile::permissions(r) & QFileDevice::Permissions::fromInt(0x7077); };
    QCOMPARE(modo(m_cache->path()),
             QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(modo(ruta), QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // 262144 + 262144 + the rest.
    const QList<Senal> avances = a->de(u"avance"_s);
    QCOMPARE(avances.size(), 3);
    QCOMPARE(avances[0].args, (QVariantList{qlonglong(262144), qlonglong(datos.size())}));
    QCOMPARE(avances[2].args, (QVariantList{qlonglong(datos.size()), qlonglong(datos.size())}));
    // Hidden files are counted too, so a leftover temporary beside the manual would be noticed.
    QCOMPARE(QDir(m_cache->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A file of the same name with other content is replaced.
    QVERIFY(escribir(ruta, pdf(100)));
    a->abrir(id, sha);
    QVERIFY(a->esperarResultados(2));
    QCOMPARE(a->ultimo().nombre, u"abierto"_s);
    QCOMPARE(leer(ruta), datos);
    // Three more parts on top of the first three: the damaged copy was fetched again in full
    // rather than resumed.
    QCOMPARE(a->de(u"avance"_s).size(), 6);
}

// A cached file whose content matches its hash is opened without the server. The id 7 matches no
// stored manual here; it just has to come back in the signal.
void PruebaTrabajadorManuales::cacheSinServidor()
{
    const QByteArray datos = pdf(5000);
    const QString sha = huellaDe(datos);
    QVERIFY(QDir().mkpath(m_cache->path()));
    const QString ruta = QDir(m_cache->path()).filePath(sha + u".pdf"_s);
    QVERIFY(escribir(ruta, datos));
    ConexionBd nadie = m_base->conexion();
    // The case needs nothing to be listening on this port.
    nadie.puerto = 28000;
    nadie.usuario = m_cuentas.value(u"lector"_s);
    Arnes a(nadie, m_base->claveRoles(), m_cache->path());
    a.abrir(7, sha);
    QVERIFY(a.esperarResultados(1));
    QTest::qWait(100);
    // Counts every signal, not just results: neither a state nor any progress may accompany an
    // open served from the cache.
    QCOMPARE(a.registro.size(), 1);
    QCOMPARE(a.ultimo().nombre, u"abierto"_s);
    QCOMPARE(a.ultimo().args, (QVariantList{qlonglong(7), ruta}));
}

// A hash must be 64 lowercase hexadecimal characters. The first request has it in capitals, the
// second is one character short, and both get the general refusal.
void PruebaTrabajadorManuales::huellaEnMayusculas()
{
    const QByteArray datos = pdf(5000);
    const QString sha = huellaDe(datos).toUpper();
    QVERIFY(QDir().mkpath(m_cache->path()));
    const QString ruta = QDir(m_cache->path()).filePath(sha + u".pdf"_s);
    // A file already waits under the capital name with content that does not match. It must keep
    // its 10 bytes, which shows the request was refused before the cache was touched.
    QVERIFY(escribir(ruta, pdf(10)));
    auto a = arnes(u"lector"_s);
    a->abrir(1, sha);
    a->abrir(1, huellaDe(datos).left(63));
    QVERIFY(a->esperarResultados(2));
    QTest::qWait(100);
    // Refused before any connection: no state either.
    QCOMPARE(a->registro.size(), 2);
    for (const Senal &s : a->registro)
        QCOMPARE(s.args, QVariantList{u"No se pudo abrir el manual. Intenta de nuevo."_s});
    QCOMPARE(leer(ruta), pdf(10));
}

void PruebaTrabajadorManuales::incompleto_data()
{
    QTest::addColumn<bool>("parteVacia");
    QTest::newRow("huella ajena") << false;
    QTest::newRow("parte vacía antes del final") << true;
}

// Two ways for a download to end wrong: all bytes arrive but hash to something else, or the parts
// stop early. 300000 bytes need two parts, so the first one arrives in both rows and progress is
// reported before the failure.
void PruebaTrabajadorManuales::incompleto()
{
    QFETCH(bool, parteVacia);
    const QByteArray datos = pdf(300000);
    // The row's 0 or 1 goes into the title because the base refuses a repeated title for the same
    // machine.
    const qlonglong id = guardar(u"Incompleto %1"_s.arg(int(parteVacia)), datos);
    QVERIFY(id > 0);
    QString sha = huellaDe(datos);
    if (parteVacia) {
        // A server that stops sending after the first part.
        QVERIFY(envolverParte(u"RETURN CASE WHEN p_desde = 0 THEN ulmavera.manual_parte_real(p_id, p_desde, p_cuantos) "
                              "ELSE ''::bytea END;"_s));
    } else {
        // The hash of other content with the same length: dropping the first byte of a 300001-byte
        // file leaves 300000 bytes that differ from `datos`. Only the hash can reveal the
        // mismatch.
        sha = huellaDe(pdf(300001).right(300000));
    }
    auto a = arnes(u"admin"_s);
    a->abrir(id, sha);
    // The outcome is kept and checked after the part reader is restored. QVERIFY leaves the
    // function when it fails, and a failure before the restore would spoil the cases that follow.
    const bool llego = a->esperarResultados(1);
    if (parteVacia)
        QVERIFY(restaurarParte());
    QVERIFY(llego);
    QCOMPARE(a->ultimo().args, QVariantList{u"El manual llegó incompleto. Intenta de nuevo."_s});
    QVERIFY(!a->de(u"avance"_s).isEmpty());
    QCOMPARE(QDir(m_cache->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Simulates a stalled link by locking the manuals table after the first part. The worker must ask
// again from the same offset, 262144, with the part halved each time: 262144, 131072, 65536. After
// that it gives up.
void PruebaTrabajadorManuales::lentitud()
{
    const QByteArray datos = pdf(600000);
    const qlonglong id = guardar(u"Lenta"_s, datos);
    QVERIFY(id > 0);
    // Each call shows the part it asks for where the server lists its sessions.
    QVERIFY(envolverParte(u"PERFORM pg_catalog.set_config('application_name', p_desde || '+' || p_cuantos, false); "
                          "RETURN ulmavera.manual_parte_real(p_id, p_desde, p_cuantos);"_s));
    auto a = arnes(u"lector"_s);
    // After the first part, a second connection locks the table until the
    // request ends; the lock is taken on the worker's thread, between two
    // parts, through a direct connection.
    const ConexionBd su = m_base->conexion();
    const QString clave = m_base->claveSuperusuario();
    const QString nombreBloqueo = u"bloqueo_manuales"_s;
    QObject::connect(
        a->trabajador, &TrabajadorManuales::avance, a->trabajador,
        [su, clave, nombreBloqueo](qlonglong hechos, qlonglong) {
            // Acts on the first progress alone, when the first part is in and the next has not
            // been asked for.
            if (hechos != 262144)
                return;
            QString error;
            if (!su.abrir(nombreBloqueo, &error, clave))
                qWarning().noquote() << error;
            QSqlDatabase db = QSqlDatabase::database(nombreBloqueo, false);
            db.transaction();
            QSqlQuery(db).exec(u"LOCK TABLE ulmavera.manual IN ACCESS EXCLUSIVE MODE"_s);
        },
        Qt::DirectConnection);
    // Releases the lock when the request ends. It also runs directly on the worker's thread,
    // because a Qt SQL connection may be used only from the thread that opened it.
    QObject::connect(
        a->trabajador, &TrabajadorManuales::fallo, a->trabajador,
        [nombreBloqueo] {
            {
                // The inner block destroys the handle before removeDatabase(), which would
                // otherwise find the connection still in use.
                QSqlDatabase db = QSqlDatabase::database(nombreBloqueo, false);
                db.rollback();
                db.close();
            }
            QSqlDatabase::removeDatabase(nombreBloqueo);
        },
        Qt::DirectConnection);
    // Posted after both handlers are connected, so the first progress cannot slip past them.
    a->abrir(id, huellaDe(datos));
    // The sizes asked while the lock holds, as the server shows them.
    QStringList pedidas;
    QSqlDatabase vigia = m_base->superusuario();
    QElapsedTimer reloj;
    reloj.start();
    // Samples the server every 20 ms until a result arrives. qWait() is also what delivers that
    // result, and the time limit keeps the loop from hanging if none comes.
    while (a->resultados().isEmpty() && reloj.elapsed() < kEspera) {
        QSqlQuery q(vigia);
        q.prepare(u"SELECT application_name FROM pg_stat_activity WHERE usename = ? AND wait_event_type = 'Lock'"_s);
        q.addBindValue(m_cuentas.value(u"lector"_s));
        if (q.exec() && q.next()) {
            // An attempt is seen in many samples, so a text is added only when it differs from the
            // last one. The list ends up with one entry for each size tried.
            const QString pedida = q.value(0).toString();
            if (pedidas.isEmpty() || pedidas.constLast() != pedida)
                pedidas.append(pedida);
        }
        QTest::qWait(20);
    }
    const bool llego = a->esperarResultados(1);
    QVERIFY(restaurarParte());
    QVERIFY(llego);
    QCOMPARE(a->ultimo().args, QVariantList{u"La conexión es muy lenta para bajar este manual."_s});
    QCOMPARE(pedidas, (QStringList{u"262144+262144"_s, u"262144+131072"_s, u"262144+65536"_s}));
    // Only the first part was ever completed, and nothing of it may stay in the cache folder.
    QCOMPARE(a->de(u"avance"_s).size(), 1);
    QCOMPARE(QDir(m_cache->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// `existe` false means the file is not created, and an empty `mensaje` means the upload must
// succeed. The limit is inclusive: 700000 bytes pass and 700001 are refused.
void PruebaTrabajadorManuales::subir_data()
{
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("cabecera en minúsculas") << QByteArray("%pdf-1.4\nabc") << u"Minúsculas"_s << true
                                             << u"El archivo no es un PDF."_s;
    // The file is missing too, so getting the title's message shows that the title is judged
    // before the file is opened.
    QTest::newRow("título en blanco antes de abrir") << QByteArray() << u" \t "_s << false
                                                      << u"Escribe el título del manual."_s;
    QTest::newRow("archivo que no existe") << QByteArray() << u"Falta"_s << false << u"No se pudo leer el archivo."_s;
    QTest::newRow("un byte sobre el tope") << pdf(int(kLimite) + 1) << u"Pesado"_s << true
                                           << u"El archivo pesa más de lo permitido."_s;
    QTest::newRow("justo el tope") << pdf(int(kLimite)) << u"  Justo  "_s << true << QString();
}

void PruebaTrabajadorManuales::subir()
{
    QFETCH(QByteArray, contenido);
    QFETCH(QString, titulo);
    QFETCH(bool, existe);
    QFETCH(QString, mensaje);
    const QString ruta = m_temporal->filePath(u"subir.pdf"_s);
    // The rows share one path in a folder that outlives them, so the file of an earlier row has to
    // go for "archivo que no existe" to hold.
    QFile::remove(ruta);
    if (existe)
        QVERIFY(escribir(ruta, contenido));
    // Rows of uploads in progress. The count must be the same afterwards whether the upload was
    // stored or refused, so no staged data stays behind.
    const qint64 subidasAntes = filas(u"SELECT count(*) FROM ulmavera.manual_subida"_s);
    auto a = arnes(u"admin"_s);
    a->subir(ruta, titulo, u" Prensa 3 "_s);
    QVERIFY(a->esperarResultados(1));
    if (mensaje.isEmpty()) {
        QCOMPARE(a->ultimo().nombre, u"subido"_s);
        const qlonglong id = a->ultimo().args.value(0).toLongLong();
        QSqlQuery q(m_base->superusuario());
        QVERIFY(q.exec(u"SELECT titulo, maquina, nombre_archivo, sha256, subido_por FROM ulmavera.manual WHERE id = %1"_s
                           .arg(id)));
        QVERIFY(q.next());
        // Title and machine were sent with blanks around them and must be stored without.
        QCOMPARE(q.value(0).toString(), u"Justo"_s);
        QCOMPARE(q.value(1).toString(), u"Prensa 3"_s);
        QCOMPARE(q.value(2).toString(), u"subir.pdf"_s);
        QCOMPARE(q.value(3).toString(), huellaDe(contenido));
        QCOMPARE(q.value(4).toString(), m_cuentas.value(u"admin"_s));
        QCOMPARE(a->de(u"avance"_s).constLast().args, (QVariantList{kLimite, kLimite}));
    } else {
        QCOMPARE(a->ultimo().args, QVariantList{mensaje});
        // No progress at all: these files are refused before a part of them is sent.
        QVERIFY(a->de(u"avance"_s).isEmpty());
    }
    QCOMPARE(filas(u"SELECT count(*) FROM ulmavera.manual_subida"_s), subidasAntes);
}

void PruebaTrabajadorManuales::subirYBajar()
{
    // An upload with the same title is refused by the base with a sentence.
    const QByteArray datos = pdf(400000);
    const QString ruta = m_temporal->filePath(u"ida y vuelta.pdf"_s);
    QVERIFY(escribir(ruta, datos));
    auto a = arnes(u"admin"_s);
    a->subir(ruta, u"Ida y vuelta"_s);
    a->subir(ruta, u"Ida y vuelta"_s);
    // The results are indexed across the whole case: 0 and 1 are the uploads, 2 the list and 3 the
    // download.
    QVERIFY(a->esperarResultados(2));
    QCOMPARE(a->resultados()[0].nombre, u"subido"_s);
    QCOMPARE(a->resultados()[1].args, QVariantList{u"Ya hay un manual con ese título en esa máquina."_s});
    const qlonglong id = a->resultados()[0].args.value(0).toLongLong();
    a->listar();
    a->abrir(id, huellaDe(datos));
    QVERIFY(a->esperarResultados(4));
    bool enLista = false;
    for (const QVariant &v : a->resultados()[2].args.value(0).toList()) {
        const QVariantMap m = v.toMap();
        // The list also holds manuals left by other cases, so the entry is searched by id.
        if (m.value(u"id"_s).toLongLong() == id) {
            enLista = true;
            QCOMPARE(m.value(u"titulo"_s).toString(), u"Ida y vuelta"_s);
            QCOMPARE(m.value(u"nombreArchivo"_s).toString(), u"ida y vuelta.pdf"_s);
            QCOMPARE(m.value(u"tamano"_s).toLongLong(), qlonglong(datos.size()));
            QCOMPARE(m.value(u"sha256"_s).toString(), huellaDe(datos));
            QVERIFY(m.value(u"fecha"_s).toDateTime().isValid());
        }
    }
    // The comparisons above run only for a matching entry; without this check a list that lacks
    // the manual would pass unnoticed.
    QVERIFY(enLista);
    QCOMPARE(a->resultados()[3].nombre, u"abierto"_s);
    QCOMPARE(leer(a->resultados()[3].args.value(1).toString()), datos);
}

// The mark is raised before the upload is even posted, so request 1 is already cancelled when it
// starts. Neither a staged row nor a manual may result.
void PruebaTrabajadorManuales::cancelarAlHashear()
{
    const QString ruta = m_temporal->filePath(u"hash.pdf"_s);
    QVERIFY(escribir(ruta, pdf(500000)));
    const qint64 subidasAntes = filas(u"SELECT count(*) FROM ulmavera.manual_subida"_s);
    auto a = arnes(u"admin"_s);
    a->trabajador->cancelarHasta(1);
    a->subir(ruta, u"Cancelada al hashear"_s);
    QVERIFY(a->esperarResultados(1));
    QCOMPARE(a->ultimo().args, QVariantList{TrabajadorManuales::textoCancelado()});
    QCOMPARE(filas(u"SELECT count(*) FROM ulmavera.manual_subida"_s), subidasAntes);
    QCOMPARE(filas(u"SELECT count(*) FROM ulmavera.manual WHERE titulo = 'Cancelada al hashear'"_s), 0);
}

// Cancels an upload of three parts after the first. The handler runs directly on the worker's
// thread, so the mark is in place before the second part can be sent.
void PruebaTrabajadorManuales::cancelarEntrePartes()
{
    const QString ruta = m_temporal->filePath(u"partes.pdf"_s);
    QVERIFY(escribir(ruta, pdf(600000)));
    const qint64 subidasAntes = filas(u"SELECT count(*) FROM ulmavera.manual_subida"_s);
    auto a = arnes(u"admin"_s);
    TrabajadorManuales *t = a->trabajador;
    // The first part has been stored when it is cancelled.
    qint64 subidasDurante = -1;
    const ConexionBd su = m_base->conexion();
    const QString clave = m_base->claveSuperusuario();
    QObject::connect(
        t, &TrabajadorManuales::avance, t,
        [t, su, clave, &subidasDurante](qlonglong hechos, qlonglong) {
            if (hechos != 262144)
                return;
            {
                // A separate connection counts the staged uploads. Finding one more than before
                // means the first part is already committed when its progress is announced.
                su.abrir(u"vigia_partes"_s, nullptr, clave);
                QSqlQuery q(QSqlDatabase::database(u"vigia_partes"_s, false));
                if (q.exec(u"SELECT count(*) FROM ulmavera.manual_subida"_s) && q.next())
                    subidasDurante = q.value(0).toLongLong();
            }
            QSqlDatabase::removeDatabase(u"vigia_partes"_s);
            t->cancelarHasta(1);
        },
        Qt::DirectConnection);
    a->subir(ruta, u"Cancelada entre partes"_s);
    QVERIFY(a->esperarResultados(1));
    QCOMPARE(a->ultimo().args, QVariantList{TrabajadorManuales::textoCancelado()});
    // Written on the worker's thread and read here only after the result has arrived, which is
    // sent later than the write.
    QCOMPARE(subidasDurante, subidasAntes + 1);
    QCOMPARE(a->de(u"avance"_s).size(), 1);
    // By the time the cancellation is reported, the staged upload has been removed again.
    QCOMPARE(filas(u"SELECT count(*) FROM ulmavera.manual_subida"_s), subidasAntes);
}

// A reader's delete is refused and leaves the manual in place, as the administrator's first delete
// then succeeds. The second delete of the same id reports that it no longer exists.
void PruebaTrabajadorManuales::borrar()
{
    const QByteArray datos = pdf(2000);
    const qlonglong id = guardar(u"Para borrar"_s, datos);
    QVERIFY(id > 0);
    auto lector = arnes(u"lector"_s);
    lector->borrar(id);
    QVERIFY(lector->esperarResultados(1));
    QCOMPARE(lector->ultimo().args, QVariantList{u"No tienes permiso para esto."_s});
    // Refused, but the section stays open to this reader.
    QCOMPARE(lector->de(u"estado"_s).constLast().args.value(0).toString(), u"ok"_s);
    auto a = arnes(u"admin"_s);
    a->borrar(id);
    a->borrar(id);
    QVERIFY(a->esperarResultados(2));
    QCOMPARE(a->resultados()[0].nombre, u"borrado"_s);
    QCOMPARE(a->resultados()[0].args, QVariantList{id});
    QCOMPARE(a->resultados()[1].args, QVariantList{u"Ese manual ya no existe."_s});
}

// A wrong password is announced once, however many starts and requests follow, and no retry is
// scheduled. Requests still get their "Sin conexión" answers, but no state is sent.
void PruebaTrabajadorManuales::cuentaRechazada()
{
    Arnes a(como(u"lector"_s), u"otra clave"_s, m_cache->path());
    a.iniciarYEsperar();
    a.listar();
    // A well-formed hash with no cached file, so the request gets past those checks and reaches
    // the connection.
    a.abrir(1, QString(64, u'a'));
    QVERIFY(a.esperarResultados(2));
    a.iniciarYEsperar();
    // The second start has run, but anything it sent is still queued; the wait lets a repeated
    // "cuentaRechazada" show up.
    QTest::qWait(300);
    QCOMPARE(a.de(u"cuentaRechazada"_s).size(), 1);
    QCOMPARE(a.resultados()[0].args, QVariantList{u"Sin conexión. No se pudo leer la lista."_s});
    QCOMPARE(a.resultados()[1].args, QVariantList{u"Sin conexión. No se pudo abrir el manual."_s});
    QVERIFY(a.de(u"estado"_s).isEmpty());
    QCOMPARE(a.ultimoRetraso(), 0);
}

// Each failed start moves one step along the delays 1, 2, 5, 10 and 30 seconds, and the last one
// repeats. With the default scale of 10 even the first retry is 10 seconds away, so no timer
// disturbs the sequence.
void PruebaTrabajadorManuales::sinConexion()
{
    ConexionBd cerrado = m_base->conexion();
    cerrado.puerto = 28000;
    cerrado.usuario = m_cuentas.value(u"lector"_s);
    Arnes a(cerrado, m_base->claveRoles(), m_cache->path());
    QList<int> retrasos;
    for (int i = 0; i < 6; ++i) {
        a.iniciarYEsperar();
        retrasos.append(a.ultimoRetraso());
    }
    QCOMPARE(retrasos, (QList<int>{1000, 2000, 5000, 10000, 30000, 30000}));
    a.listar();
    QVERIFY(a.esperarResultados(1));
    // A request from the user starts the delays again from the first step instead of staying at 30
    // seconds.
    QCOMPARE(a.ultimoRetraso(), 1000);
    QCOMPARE(a.ultimo().args, QVariantList{u"Sin conexión. No se pudo leer la lista."_s});
    // Seven failed attempts, one state: it is sent when it changes, not on each failure.
    QCOMPARE(a.de(u"estado"_s).size(), 1);
    QCOMPARE(a.de(u"estado"_s)[0].args, (QVariantList{u"sin_conexion"_s, u"Sin conexión. Se reintenta."_s}));
    QVERIFY(a.de(u"cuentaRechazada"_s).isEmpty());
}

// The connection is killed from the server while the worker is idle. The next request fails on it,
// and a retry then restores the section without being asked: the states go "ok", "sin_conexion",
// "ok".
void PruebaTrabajadorManuales::conexionTerminada()
{
    auto a = arnes(u"lector"_s, 0.1);
    a->listar();
    QVERIFY(a->esperarResultados(1));
    QCOMPARE(a->ultimo().nombre, u"lista"_s);
    QVERIFY(m_base->ejecutar(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(
        m_cuentas.value(u"lector"_s))));
    a->listar();
    QVERIFY(a->esperarResultados(2));
    QCOMPARE(a->ultimo().args, QVariantList{u"Sin conexión. No se pudo leer la lista."_s});
    // The delay reported is the nominal one; the scale of 0.1 applies to the timer, which fires
    // after about 100 ms.
    QCOMPARE(a->ultimoRetraso(), 1000);
    // The retry (a tenth of its delay here) connects and probes again.
    QTRY_VERIFY_WITH_TIMEOUT(a->de(u"estado"_s).size() >= 3, kEspera);
    const QList<Senal> estados = a->de(u"estado"_s);
    QCOMPARE(estados[1].args, (QVariantList{u"sin_conexion"_s, u"Sin conexión. Se reintenta."_s}));
    QCOMPARE(estados[2].args, (QVariantList{u"ok"_s, QString()}));
    a->listar();
    QVERIFY(a->esperarResultados(3));
    QCOMPARE(a->ultimo().nombre, u"lista"_s);
}

// The server restarted under a worker resting without a right or in its
// longest back-off: the worker connects and probes again at once.
void PruebaTrabajadorManuales::reconectarYa_data()
{
    QTest::addColumn<bool>("sinPermiso");
    QTest::addRow("sin permiso") << true;
    QTest::addRow("espera de 30 s") << false;
}

// Both rows leave the worker at rest and then remove the cause. A call to reconectar() must bring
// the "ok" state without waiting for a timer or for a request.
void PruebaTrabajadorManuales::reconectarYa()
{
    QFETCH(bool, sinPermiso);
    // Connections to the base are refused from the server's own database.
    const QString servidor = u"servidor_"_s + m_base->nombre();
    QString error;
    QVERIFY2(m_base->conexionServidor().abrir(servidor, &error, m_base->claveSuperusuario()), qPrintable(error));
    QSqlDatabase su = QSqlDatabase::database(servidor, false);
    // arg() fills %1 with the database name and leaves %2 open, so the same text serves to forbid
    // and to admit connections.
    const QString admitir = u"ALTER DATABASE %1 ALLOW_CONNECTIONS %2"_s.arg(citarIdentificador(m_base->nombre()));
    const QString iconos = u"SELECT ulmavera.fijar_iconos('tablero %1', string_to_array(?, ','))"_s.arg(
        m_base->sufijo());
    auto fijarIconos = [&](const QString &lista) {
        QSqlDatabase admin = m_empresa->abrirComo(m_cuentas.value(u"admin"_s));
        return BaseEmpresa::consultar(admin, iconos, {lista}).ok;
    };
    // Whatever happens below, the next cases find the base as it was.
    const auto deshacer = qScopeGuard([&] {
        // Connections are admitted first because fijarIconos() opens the base itself and would be
        // refused otherwise.
        QSqlQuery(su).exec(admitir.arg(u"true"_s));
        fijarIconos(u"tablero"_s);
    });
    auto a = arnes(sinPermiso ? u"tablero"_s : u"lector"_s);
    if (!sinPermiso)
        QVERIFY(QSqlQuery(su).exec(admitir.arg(u"false"_s)));
    // Five starts take the back-off to its last step: 1000, 2000, 5000, 10000, 30000. For the
    // account without the right they merely probe again.
    for (int i = 0; i < 5; ++i)
        a->iniciarYEsperar();
    QTRY_VERIFY(!a->de(u"estado"_s).isEmpty());
    QCOMPARE(a->de(u"estado"_s).constLast().args.at(0).toString(),
             sinPermiso ? u"sin_permiso"_s : u"sin_conexion"_s);
    if (!sinPermiso)
        QCOMPARE(a->ultimoRetraso(), 30000);
    // The base is back, or the right is given.
    QVERIFY(sinPermiso ? fijarIconos(u"tablero,manuales"_s) : QSqlQuery(su).exec(admitir.arg(u"true"_s)));
    // Drops what came before, so the single state expected below can only come from reconectar().
    a->registro.clear();
    auto *t = a->trabajador;
    QMetaObject::invokeMethod(t, [t] { t->reconectar(); }, Qt::BlockingQueuedConnection);
    // The pending retry is 30 seconds away, times the scale of 10, so an answer within 5 seconds
    // cannot be its work.
    QTRY_COMPARE_WITH_TIMEOUT(a->de(u"estado"_s).size(), 1, 5000);
    QCOMPARE(a->de(u"estado"_s)[0].args, (QVariantList{u"ok"_s, QString()}));
    QVERIFY(a->resultados().isEmpty());
}

// What a download killed with its process leaves beside the manuals goes when
// a worker starts; what may be another program's live download, a manual, or
// a file of another kind stays.
void PruebaTrabajadorManuales::temporalesViejos_data()
{
    // A file is removed only if it has a lowercase hash, ".pdf." and a suffix, and is old enough.
    // Each later row breaks one of these conditions and must survive; the age limit lies somewhere
    // between the 5 and 3600 seconds used here.
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<int>("edadS");
    QTest::addColumn<bool>("queda");
    const QString huella = huellaDe("manual"_ba);
    QTest::addRow("temporal viejo") << huella + u".pdf.AbCdEf"_s << 3600 << false;
    QTest::addRow("temporal reciente") << huella + u".pdf.GhIjKl"_s << 5 << true;
    QTest::addRow("el manual mismo") << huella + u".pdf"_s << 3600 << true;
    QTest::addRow("otro nombre") << u"notas.pdf.AbCdEf"_s << 3600 << true;
    QTest::addRow("huella en mayúsculas") << huella.toUpper() + u".pdf.AbCdEf"_s << 3600 << true;
}

void PruebaTrabajadorManuales::temporalesViejos()
{
    QFETCH(QString, nombre);
    QFETCH(int, edadS);
    QFETCH(bool, queda);
    QVERIFY(QDir().mkpath(m_cache->path()));
    const QString ruta = QDir(m_cache->path()).filePath(nombre);
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.write(pdf(100)) == 100 && f.flush());
        // The flush has to come before this: bytes still buffered would be written on closing and
        // set the modification time back to now.
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-edadS), QFileDevice::FileModificationTime));
    }
    auto a = arnes(u"lector"_s);
    // The sweep is part of iniciar(), and the call blocks until it is done, so the file can be
    // checked at once.
    a->iniciarYEsperar();
    QCOMPARE(QFileInfo::exists(ruta), queda);
}

// The worker's copy of the password is zeros once the worker is gone, after
// an open connection held it too; the caller's text stays its own.
void PruebaTrabajadorManuales::contrasenaBorrada()
{
    VigiaClave vigia;
    const QString origen = m_base->claveRoles();
    // Builds a deep copy from the characters. A plain QString copy would share its buffer with
    // `origen`, and the isDetached() checks could not tell whether the worker holds on to the
    // caller's text.
    const QString clave(origen.constData(), origen.size());
    QVERIFY(clave.isDetached());
    {
        Arnes a(como(u"admin"_s), clave, m_cache->path());
        // Still the sole owner after the harness was built: the worker has taken its own copy and
        // not a reference to this buffer.
        QVERIFY(clave.isDetached());
        a.listar();
        QVERIFY(a.esperarResultados(1));
        QCOMPARE(a.ultimo().nombre, u"lista"_s);
    }
    // The harness has gone out of scope, and its destructor waited for the thread, so the worker
    // is already destroyed here.
    vigia.soltar();
    QVERIFY(vigia.veces() > 0);
    QCOMPARE(vigia.ultima(), QString(clave.size(), QChar(0)));
    // The caller's password still has its characters, so the zeros were written to the worker's
    // copy alone.
    QVERIFY(!clave.contains(QChar(0)));
}

// Runs with a QCoreApplication and no GUI, which still provides the event loop that queued signals
// need.
QTEST_GUILESS_MAIN(PruebaTrabajadorManuales)
#include "PruebaTrabajadorManuales.moc"
