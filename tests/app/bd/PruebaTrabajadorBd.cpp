#include "BaseDePrueba.h"
#include "CandadoPrueba.h"
#include "ConexionPg.h"
#include "TrabajadorBd.h"
#include "VigiaClave.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A section's reader hosted by a worker: where it starts and where it goes.
class Residente : public QObject
{
    Q_OBJECT
public:
    explicit Residente(std::shared_ptr<std::atomic<QThread *>> fin) : m_fin(std::move(fin)) {}
    ~Residente() override { *m_fin = QThread::currentThread(); }

    std::atomic<QThread *> inicio{nullptr};

public Q_SLOTS:
    void iniciar() { inicio = QThread::currentThread(); }
    void avisar() { Q_EMIT aviso(); }

Q_SIGNALS:
    void aviso();

private:
    std::shared_ptr<std::atomic<QThread *>> m_fin;
};

// A section's reader hosted by a worker that reads a table as it starts, on
// a connection of its own watched by the worker's cancel, as the board's and
// the dashboards' readers do.
class LectorResidente : public QObject
{
    Q_OBJECT
public:
    LectorResidente(ConexionBd conexion, QString contrasena, QString nombre,
                    std::shared_ptr<CancelacionSentencia> cancelacion)
        : m_conexion(std::move(conexion))
        , m_contrasena(std::move(contrasena))
        , m_nombre(std::move(nombre))
        , m_cancelacion(std::move(cancelacion))
    {
    }
    ~LectorResidente() override { QSqlDatabase::removeDatabase(m_nombre); }

    // The SQLSTATE the read ended with ("" when it read), once it ended.
    std::shared_ptr<std::atomic<QString *>> codigo = std::make_shared<std::atomic<QString *>>(nullptr);

public Q_SLOTS:
    void leer()
    {
        if (!m_conexion.abrir(m_nombre, nullptr, m_contrasena))
            return;
        {
            QSqlQuery q(QSqlDatabase::database(m_nombre, false));
            m_cancelacion->vigilar(conexionPg(QSqlDatabase::database(m_nombre, false)));
            const bool bien = q.exec(u"SELECT n FROM public.retenida"_s);
            m_cancelacion->soltar();
            *codigo = new QString(bien ? QString() : q.lastError().nativeErrorCode());
        }
        QSqlDatabase::database(m_nombre, false).close();
    }

private:
    ConexionBd m_conexion;
    QString m_contrasena;
    QString m_nombre;
    std::shared_ptr<CancelacionSentencia> m_cancelacion;
};

// The worker every section's reads apart go through: what a model hears of
// it, and what it leaves behind, on each way a read ends.
class PruebaTrabajadorBd : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;

    ClaveEnMemoria clave(const QString &texto) const
    {
        ClaveEnMemoria c;
        c.fijar(texto);
        return c;
    }

    TrabajadorBd::Opciones opciones(std::chrono::milliseconds plazo = 0ms) const
    {
        return {u"pruebaTrabajador"_s, nombreAparte(u"prueba"_s), plazo, TrabajadorBd::Duracion::UnTrabajo};
    }

    // A job that opens its own connection `nombre`, has the worker's cancel
    // watch it, and reads the held table; `sinAbrir` tells whether the
    // worker gave it no open connection.
    TrabajadorBd::Trabajo leerRetenidaAbriendo(const QString &nombre, std::atomic_bool *sinAbrir = nullptr) const
    {
        return [nombre, sinAbrir, conexion = m_base->conexion(), contrasena = m_base->claveSuperusuario()](
                   const QSqlDatabase &db, CancelacionSentencia &cancelacion) {
            if (sinAbrir)
                *sinAbrir = !db.isValid();
            if (!conexion.abrir(nombre, nullptr, contrasena))
                return false;
            const QSqlDatabase propia = QSqlDatabase::database(nombre, false);
            cancelacion.vigilar(conexionPg(propia));
            const bool bien = QSqlQuery(propia).exec(u"SELECT n FROM public.retenida"_s);
            cancelacion.soltar();
            return bien;
        };
    }

    int esperandoCandado()
    {
        QSqlQuery q(m_base->superusuario());
        q.exec(u"SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
               "AND wait_event_type = 'Lock'"_s);
        return q.next() ? q.value(0).toInt() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>(u"trabajador"_s);
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        QVERIFY(m_base->ejecutar(u"CREATE TABLE public.retenida (n int); INSERT INTO public.retenida VALUES (1)"_s));
    }

    // The answer comes once the connection is gone and the password wiped,
    // so that a model that sees it may check both.
    void unTrabajo()
    {
        VigiaClave vigia;
        QObject modelo;
        int filas = 0;
        QString nombre;
        auto *t = TrabajadorBd::lanzar(&modelo, m_base->conexion(), opciones(), clave(m_base->claveSuperusuario()),
                                       [&](const QSqlDatabase &db, const CancelacionSentencia &) {
                                           nombre = db.connectionName();
                                           QSqlQuery q(db);
                                           if (!q.exec(u"SELECT n FROM public.retenida"_s))
                                               return false;
                                           while (q.next())
                                               ++filas;
                                           return true;
                                       });
        QVERIFY(t->enCamino());
        bool visto = false;
        connect(t, &TrabajadorBd::terminado, &modelo, [&](const ResultadoBd &r) {
            visto = true;
            QVERIFY(r.conectada);
            QVERIFY(r.bien);
            QVERIFY(!QSqlDatabase::connectionNames().contains(nombre));
            QVERIFY(vigia.borroCeros(m_base->claveSuperusuario().size()));
        });
        QPointer<TrabajadorBd> sigue(t);
        QTRY_VERIFY(visto);
        QCOMPARE(filas, 1);
        QVERIFY(nombre.startsWith(u"prueba_aparte_"_s));
        // It goes by itself once its thread is over.
        QTRY_VERIFY(sigue.isNull());
    }

    void aperturaFallida()
    {
        QObject modelo;
        std::atomic_bool corrio = false;
        auto *t = TrabajadorBd::lanzar(&modelo, m_base->conexion(), opciones(), clave(u"no-es-esta"_s),
                                       [&](const QSqlDatabase &, const CancelacionSentencia &) { return corrio = true; });
        QSignalSpy terminado(t, &TrabajadorBd::terminado);
        QTRY_COMPARE(terminado.size(), 1);
        const auto r = terminado.at(0).at(0).value<ResultadoBd>();
        QVERIFY(!r.conectada);
        QVERIFY(!r.errorApertura.isEmpty());
        QVERIFY(!r.bien);
        QVERIFY(!corrio);
    }

    // A model that lets its read go does not wait for it, never hears its
    // answer, and the statement it waited on is cancelled on the server.
    void soltarMientrasEspera()
    {
        CandadoPrueba candado(m_base->conexion(), m_base->claveSuperusuario(), u"public.retenida"_s, 30'000);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        QObject modelo;
        auto *t = TrabajadorBd::lanzar(&modelo, m_base->conexion(), opciones(), clave(m_base->claveSuperusuario()),
                                       [](const QSqlDatabase &db, const CancelacionSentencia &) {
                                           QSqlQuery q(db);
                                           return q.exec(u"SELECT n FROM public.retenida"_s);
                                       });
        QSignalSpy terminado(t, &TrabajadorBd::terminado);
        QSignalSpy acabado(t, &TrabajadorBd::acabado);
        QTRY_VERIFY(esperandoCandado() > 0);
        QElapsedTimer reloj;
        reloj.start();
        t->soltar();
        QVERIFY(reloj.elapsed() < 200);
        QVERIFY(!t->enCamino());
        // Well before the lock's own bound, which would end the wait too.
        QTRY_COMPARE_WITH_TIMEOUT(acabado.size(), 1, esperaBloqueoMs(kEsperaSentenciaMs) / 2);
        QCOMPARE(esperandoCandado(), 0);
        QVERIFY(!candado.cancelo());
        QCOMPARE(terminado.size(), 0);
    }

    // Past its bound the model hears that no answer came yet; the answer
    // still comes.
    void sinRespuestaYLuegoRespuesta()
    {
        QObject modelo;
        auto *t = TrabajadorBd::lanzar(&modelo, m_base->conexion(), opciones(150ms),
                                       clave(m_base->claveSuperusuario()), [](const QSqlDatabase &db, const CancelacionSentencia &) {
                                           QSqlQuery q(db);
                                           return q.exec(u"SELECT pg_sleep(0.8)"_s);
                                       });
        QSignalSpy sinRespuesta(t, &TrabajadorBd::sinRespuesta);
        QSignalSpy terminado(t, &TrabajadorBd::terminado);
        QTRY_COMPARE(sinRespuesta.size(), 1);
        QVERIFY(t->vencido());
        QVERIFY(t->enCamino());
        QCOMPARE(terminado.size(), 0);
        QTRY_COMPARE(terminado.size(), 1);
        QVERIFY(terminado.at(0).at(0).value<ResultadoBd>().bien);
        QCOMPARE(sinRespuesta.size(), 1);
    }

    // A kept worker asks again on its one connection; a newer request makes
    // the answer still due for the older one worthless. Let go, it closes
    // its connection and wipes the password.
    void guardada()
    {
        VigiaClave vigia;
        QObject modelo;
        auto o = opciones();
        o.duracion = TrabajadorBd::Duracion::Guardada;
        auto *t = new TrabajadorBd(m_base->conexion(), o, &modelo);
        QSignalSpy terminado(t, &TrabajadorBd::terminado);
        QSignalSpy acabado(t, &TrabajadorBd::acabado);
        std::atomic_int pidLento = 0, pidRapido = 0;
        const auto pid = [](const QSqlDatabase &db, std::atomic_int &dato, const QString &sql) {
            QSqlQuery q(db);
            if (!q.exec(sql) || !q.next())
                return false;
            dato = q.value(0).toInt();
            return true;
        };
        t->pedir([&](const QSqlDatabase &db, const CancelacionSentencia &) { return pid(db, pidLento, u"SELECT pg_backend_pid() FROM pg_sleep(0.3)"_s); },
                 clave(m_base->claveSuperusuario()));
        t->pedir([&](const QSqlDatabase &db, const CancelacionSentencia &) { return pid(db, pidRapido, u"SELECT pg_backend_pid()"_s); },
                 clave(m_base->claveSuperusuario()));
        QTRY_COMPARE(terminado.size(), 1);
        QTest::qWait(100);
        QCOMPARE(terminado.size(), 1);
        QVERIFY(pidLento != 0);
        QCOMPARE(pidRapido.load(), pidLento.load());
        const QString nombre = t->nombreConexion();
        t->soltar();
        QTRY_COMPARE(acabado.size(), 1);
        QVERIFY(!QSqlDatabase::connectionNames().contains(nombre));
        QVERIFY(vigia.borroCeros(m_base->claveSuperusuario().size()));
    }

    // Kinds of request on one kept worker: a newer one drops the answer due
    // for an older one of its kind only, and a forgotten one is neither
    // answered nor timed.
    void clases()
    {
        QObject modelo;
        auto o = opciones(400ms);
        o.duracion = TrabajadorBd::Duracion::Guardada;
        auto *t = new TrabajadorBd(m_base->conexion(), o, &modelo);
        QSignalSpy terminado(t, &TrabajadorBd::terminado);
        QSignalSpy sinRespuesta(t, &TrabajadorBd::sinRespuesta);
        const auto dormir = [](double s) {
            return [s](const QSqlDatabase &db, const CancelacionSentencia &) {
                return QSqlQuery(db).exec(u"SELECT pg_sleep(%1)"_s.arg(s));
            };
        };
        t->pedir(dormir(0.2), clave(m_base->claveSuperusuario()), 0);
        t->pedir(dormir(0), {}, 1);
        t->pedir(dormir(0), {}, 0);
        QTRY_COMPARE(terminado.size(), 2);
        QCOMPARE(terminado.at(0).at(0).value<ResultadoBd>().clase, 1);
        QCOMPARE(terminado.at(1).at(0).value<ResultadoBd>().clase, 0);
        QVERIFY(!t->enCamino(0) && !t->enCamino(1));

        t->pedir(dormir(0.6), {}, 0);
        QVERIFY(t->enCamino());
        t->olvidar(0);
        QVERIFY(!t->enCamino());
        QTest::qWait(900);
        QCOMPARE(terminado.size(), 2);
        QCOMPARE(sinRespuesta.size(), 0);
        t->soltar();
    }

    // A job that opens its connection its own way gets none from the worker,
    // and still has its statement cancelled and its connection removed when
    // the worker is let go.
    void aperturaDelTrabajo()
    {
        CandadoPrueba candado(m_base->conexion(), m_base->claveSuperusuario(), u"public.retenida"_s, 30'000);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        QObject modelo;
        auto o = opciones();
        o.duracion = TrabajadorBd::Duracion::Guardada;
        o.apertura = TrabajadorBd::Apertura::DelTrabajo;
        auto *t = new TrabajadorBd(m_base->conexion(), o, &modelo);
        QSignalSpy acabado(t, &TrabajadorBd::acabado);
        const QString nombre = t->nombreConexion();
        std::atomic_bool sinAbrir = false;
        t->pedir(leerRetenidaAbriendo(nombre, &sinAbrir), {});
        QTRY_VERIFY(esperandoCandado() > 0);
        QVERIFY(sinAbrir);
        t->soltar();
        QTRY_COMPARE_WITH_TIMEOUT(acabado.size(), 1, esperaBloqueoMs(kEsperaSentenciaMs) / 2);
        QCOMPARE(esperandoCandado(), 0);
        QVERIFY(!QSqlDatabase::connectionNames().contains(nombre));
    }

    // A hosted reader starts on the worker's thread, found among its model's
    // children, and once let go goes on that thread as it ends; one never
    // started goes at once, and is not started afterwards.
    void residente()
    {
        auto fin = std::make_shared<std::atomic<QThread *>>(nullptr);
        QObject modelo;
        auto *r = new Residente(fin);
        int avisos = 0;
        QObject::connect(r, &Residente::aviso, &modelo, [&] { ++avisos; }, Qt::QueuedConnection);
        auto *t = TrabajadorBd::alojar(&modelo, r, &Residente::iniciar, u"pruebaResidente"_s);
        QSignalSpy acabado(t, &TrabajadorBd::acabado);
        QThread *hilo = modelo.findChild<QThread *>();
        QVERIFY(hilo && !hilo->isRunning());
        t->empezar();
        QTRY_COMPARE(r->inicio.load(), hilo);
        QMetaObject::invokeMethod(r, &Residente::avisar);
        QTRY_COMPARE(avisos, 1);
        t->soltar();
        QVERIFY(!modelo.findChild<QThread *>());
        QTRY_COMPARE(acabado.size(), 1);
        QCOMPARE(fin->load(), hilo);
        QTest::qWait(50);
        QCOMPARE(avisos, 1);

        auto *quieto = new Residente(fin);
        auto *t2 = TrabajadorBd::alojar(&modelo, quieto, &Residente::iniciar, u"pruebaQuieto"_s);
        t2->soltar();
        QCOMPARE(fin->load(), QThread::currentThread());
        t2->empezar();
        QVERIFY(!modelo.findChild<QThread *>()->isRunning());
    }

    // A hosted reader let go while its statement waits on another session's
    // lock: the window's thread goes on at once, and the statement is
    // cancelled on the server, well before the lock's own bound would end it.
    void residenteSoltadoCancela()
    {
        CandadoPrueba candado(m_base->conexion(), m_base->claveSuperusuario(), u"public.retenida"_s, 30'000);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        QObject modelo;
        auto cancelacion = std::make_shared<CancelacionSentencia>();
        const QString nombre = nombreAparte(u"pruebaResidente"_s);
        auto *r = new LectorResidente(m_base->conexion(), m_base->claveSuperusuario(), nombre, cancelacion);
        const auto codigo = r->codigo;
        auto *t = TrabajadorBd::alojar(&modelo, r, &LectorResidente::leer, u"pruebaLectorResidente"_s, cancelacion);
        QSignalSpy acabado(t, &TrabajadorBd::acabado);
        t->empezar();
        QTRY_VERIFY(esperandoCandado() > 0);
        QElapsedTimer reloj;
        reloj.start();
        t->soltar();
        QVERIFY(reloj.elapsed() < 200);
        QTRY_COMPARE_WITH_TIMEOUT(acabado.size(), 1, esperaBloqueoMs(kEsperaSentenciaMs) / 2);
        QCOMPARE(esperandoCandado(), 0);
        QVERIFY(codigo->load());
        QCOMPARE(*codigo->load(), u"57014"_s);
        delete codigo->load();
        QVERIFY(!QSqlDatabase::connectionNames().contains(nombre));
        QVERIFY(!candado.cancelo());
    }

    // Let go and waited for: a started resident and its thread are gone on
    // return, having gone on that thread; a job held by a lock has its
    // statement cancelled, and its connection is gone on return.
    void soltarYEsperar()
    {
        auto fin = std::make_shared<std::atomic<QThread *>>(nullptr);
        QObject modelo;
        auto *r = new Residente(fin);
        auto *t = TrabajadorBd::alojar(&modelo, r, &Residente::iniciar, u"pruebaEsperado"_s);
        QSignalSpy acabado(t, &TrabajadorBd::acabado);
        const QPointer<QThread> hilo = modelo.findChild<QThread *>();
        QThread *const cual = hilo;
        t->empezar();
        QTRY_COMPARE(r->inicio.load(), cual);
        t->soltarYEsperar();
        QVERIFY(!hilo);
        QCOMPARE(fin->load(), cual);
        QCOMPARE(acabado.size(), 1);

        CandadoPrueba candado(m_base->conexion(), m_base->claveSuperusuario(), u"public.retenida"_s, 30'000);
        QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
        auto o = opciones();
        o.apertura = TrabajadorBd::Apertura::DelTrabajo;
        const QString nombre = o.nombreConexion;
        QPointer<TrabajadorBd> trabajo =
            TrabajadorBd::lanzar(&modelo, m_base->conexion(), o, {}, leerRetenidaAbriendo(nombre));
        QTRY_VERIFY(esperandoCandado() > 0);
        QElapsedTimer reloj;
        reloj.start();
        trabajo->soltarYEsperar();
        QVERIFY2(reloj.elapsed() < esperaBloqueoMs(kEsperaSentenciaMs) / 2, qPrintable(QString::number(reloj.elapsed())));
        QVERIFY(!QSqlDatabase::connectionNames().contains(nombre));
        QCOMPARE(esperandoCandado(), 0);
        QTRY_VERIFY(!trabajo);

        // A thread busy past the bound is not waited for longer on the
        // window's thread: it stays let go (the program's end waits for it),
        // and still goes, its resident with it, once it is done. Before, the
        // window waited for it without a deadline.
        auto finOcupado = std::make_shared<std::atomic<QThread *>>(nullptr);
        auto *ocupado = new Residente(finOcupado);
        auto *u = TrabajadorBd::alojar(&modelo, ocupado, &Residente::iniciar, u"pruebaOcupado"_s);
        QSignalSpy acabadoOcupado(u, &TrabajadorBd::acabado);
        u->empezar();
        QTRY_VERIFY(ocupado->inicio.load() != nullptr);
        auto libre = std::make_shared<std::atomic<bool>>(false);
        std::atomic<bool> enCurso{false};
        QMetaObject::invokeMethod(ocupado, [libre, &enCurso] {
            enCurso = true;
            while (!libre->load())
                QThread::msleep(20);
        });
        QTRY_VERIFY(enCurso.load());
        // Today's code would wait until this lets it go.
        std::thread soltador([libre] {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            *libre = true;
        });
        const auto liberar = qScopeGuard([&] {
            *libre = true;
            soltador.join();
        });
        reloj.restart();
        u->soltarYEsperar();
        const qint64 esperado = reloj.elapsed();
        QVERIFY2(esperado < 30'000, qPrintable(QString::number(esperado)));
        QVERIFY(!libre->load());
        QVERIFY(finOcupado->load() == nullptr);
        *libre = true;
        QTRY_COMPARE_WITH_TIMEOUT(acabadoOcupado.size(), 1, 30'000);
        QTRY_VERIFY(finOcupado->load() != nullptr);
    }

    void cleanupTestCase() { m_base.reset(); }
};

QTEST_GUILESS_MAIN(PruebaTrabajadorBd)
#include "PruebaTrabajadorBd.moc"
