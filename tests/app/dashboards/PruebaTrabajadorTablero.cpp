/*
 * Drives a dashboards worker against a real PostgreSQL test base and checks which signals it
 * emits, in what order, and what is left in the store. A test first prepares an `Escena` (base,
 * departments, accounts and an administrator's connection), then builds a `Hilo`, which puts the
 * worker on its own thread and logs its signals. Requests go through `Hilo::en`, which blocks
 * until the worker has run them, so the log can be compared right afterwards; work the worker
 * queues for itself needs `esperarCola` or `esperarRegistro` first. Refresh cycles are run by hand
 * with `vuelta`, which also reports and stops the refresh timer. Where selections matter,
 * `VigiaSelecciones` must be created before the `Hilo`, so that its hook outlives the thread.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "NombresSql.h"
#include "VigiaClave.h"
#include "dashboards/TrabajadorTablero.h"

#include <QJsonObject>
#include <QMetaObject>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These texts are compared letter by letter with what the worker emits, so a change of wording
// there has to be made here too.
const QString kFaltaNombre = u"Falta el nombre o el documento."_s;
const QString kSinConexion = u"Sin conexión. Se muestra el último dato."_s;
const QString kNoGuardado = u"Sin conexión. No se guardó."_s;
const QString kFaltaPaso = u"Falta actualizar la base para usar Dashboards."_s;
const QString kSinPermiso = u"No tienes permiso para esto."_s;
const QString kNoExiste = u"Ese dashboard ya no existe."_s;

// A test's base up to a step, with a department whose icon lets its member
// edit dashboards, one whose member may only view them, and an administrator
// who sets the store up behind the worker's back.
struct Escena
{
    // Declared before `empresa`, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString admin;
    QString edita;
    QString vista;
    // The role name is kept because tests revoke and grant it to take the editing right from
    // `edita` and give it back.
    QString deptoEdita;
    // Opened by `preparar` only when the base goes up to step 3; with a lower step `valor` and
    // `crear` have no open connection to work on.
    QSqlDatabase adminDb;

    // Takes its argument by value because `replace` changes the string in place. The base's suffix
    // goes where `{s}` stands, so names differ from one base to another.
    QString texto(QString t) const { return t.replace(u"{s}"_s, base.sufijo()); }

    // Creates a department and gives it one icon. The role's name is worked out here and not read
    // back, so it must match the one the server derives: "Tablero" gives `depto_tablero_` plus the
    // suffix. On failure `error` holds the server's message.
    bool departamento(const QString &nombre, const QString &icono, QString *rol, QString *error)
    {
        *rol = texto(u"depto_%1_{s}"_s.arg(nombre.toLower()));
        // The role is noted before the server is asked to create it, so it is on record even if a
        // later step fails.
        base.apuntarRol(*rol);
        const auto r = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.crear_departamento(?)"_s,
                                              {texto(nombre + u" {s}"_s)});
        if (!r.ok) {
            *error = r.mensaje;
            return false;
        }
        const auto i = BaseEmpresa::consultar(adminDb, u"SELECT ulmavera.fijar_iconos(?, ARRAY[?])"_s,
                                              {texto(nombre + u" {s}"_s), icono});
        if (!i.ok)
            *error = i.mensaje;
        return i.ok;
    }

    // Builds the scene in order of dependence: base, steps, administrator, departments, accounts.
    // It stops at the first failure with its reason in `error`, and `PREPARAR` turns that into a
    // failed test.
    bool preparar(QString *error, int paso = 3)
    {
        if (!base.valida()) {
            *error = base.error();
            return false;
        }
        if (!empresa.prepararHasta(paso, error))
            return false;
        admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
        if (admin.isEmpty()) {
            *error = u"No se pudo crear la cuenta del administrador"_s;
            return false;
        }
        // Below step 3 no departments are made. The administrator stands in as `edita`, while
        // `vista` and `deptoEdita` stay empty.
        if (paso < 3) {
            edita = admin;
            return true;
        }
        // Must come before the departments, whose calls run on this connection.
        adminDb = empresa.abrirComo(admin);
        QString deptoVista;
        if (!departamento(u"Tablero"_s, u"tablero"_s, &deptoVista, error)
            || !departamento(u"Logistica"_s, u"logistica"_s, &deptoEdita, error))
            return false;
        edita = empresa.crearCuenta(u"edita"_s, {deptoEdita});
        vista = empresa.crearCuenta(u"vista"_s, {deptoVista});
        if (edita.isEmpty() || vista.isEmpty()) {
            *error = u"No se pudieron crear las cuentas"_s;
            return false;
        }
        return true;
    }

    // Only the user changes; server and database stay those of the test base. The password is not
    // set here but handed to `Hilo` separately.
    ConexionBd conexion(const QString &cuenta) const
    {
        ConexionBd c = base.conexion();
        c.usuario = cuenta;
        return c;
    }

    // Runs as the administrator. A failed query is logged and not reported otherwise, so a test
    // notices it only through the value it compares; calls that ignore the result leave just the
    // warning.
    QVariant valor(const QString &sql, const QVariantList &valores = {})
    {
        const auto r = BaseEmpresa::consultar(adminDb, sql, valores);
        if (!r.ok)
            qWarning().noquote() << sql << r.mensaje;
        return r.valor;
    }

    // A small table both accounts may read, for the documents of the tests.
    bool tablaMedidas()
    {
        // `%1` is the editing account and `%2` the viewing one, quoted as identifiers. The two
        // rows inserted here are what `tablaHostil` counts at its end.
        return base.ejecutar(u"CREATE SCHEMA prueba_tt; CREATE TABLE prueba_tt.medidas (n int, t text); "
                             "INSERT INTO prueba_tt.medidas VALUES (1, 'a'), (2, 'b'); "
                             "GRANT USAGE ON SCHEMA prueba_tt TO %1, %2; "
                             "GRANT SELECT ON prueba_tt.medidas TO %1, %2"_s.arg(citarIdentificador(edita),
                                                                                  citarIdentificador(vista)));
    }

    // The base stops taking connections and the account's are cut, as when
    // the server goes down; `volver` lets connections in again. Both run on a
    // superuser's connection to another database: a base cannot shut itself.
    bool pararServidor(const QString &cuenta)
    {
        const QString base_ = base.nombre();
        // New connections are forbidden first and the open ones cut afterwards; the other way
        // round a client could reconnect in between. `pg_terminate_backend` waits up to 10000 ms
        // for each backend to end, so the sessions are normally gone on return. Only this
        // account's sessions are cut, which leaves the administrator's connection working.
        return enServidor(u"ALTER DATABASE %1 ALLOW_CONNECTIONS false"_s.arg(citarIdentificador(base_)))
               && enServidor(u"SELECT count(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
                             "WHERE usename = ? AND datname = ?"_s,
                             {cuenta, base_});
    }
    bool volver()
    {
        return enServidor(u"ALTER DATABASE %1 ALLOW_CONNECTIONS true"_s.arg(citarIdentificador(base.nombre())));
    }
    // Runs one statement on the server connection. Without values it is executed directly, with
    // values it goes through `consultar`; so an `ALTER DATABASE` has to carry its name inside the
    // text, already quoted.
    bool enServidor(const QString &sql, const QVariantList &valores = {})
    {
        const QString nombre = u"servidor_"_s + base.nombre();
        QString error;
        if (!base.conexionServidor().abrir(nombre, &error, base.claveSuperusuario())) {
            qWarning().noquote() << error;
            return false;
        }
        // The `false` asks for the handle without opening the connection again, since `abrir` has
        // just done so.
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (valores.isEmpty()) {
            // A utility statement cannot be prepared.
            QSqlQuery q(db);
            if (!q.exec(sql))
                qWarning().noquote() << sql << q.lastError().text();
            return !q.lastError().isValid();
        }
        const auto r = BaseEmpresa::consultar(db, sql, valores);
        if (!r.ok)
            qWarning().noquote() << sql << r.mensaje;
        return r.ok;
    }
    // The handles taken in `enServidor` are local and gone by now, as `removeDatabase` requires.
    // The body runs before the members are destroyed, so `base.nombre()` still works; if the
    // connection was never opened, there is nothing to remove.
    ~Escena() { QSqlDatabase::removeDatabase(u"servidor_"_s + base.nombre()); }

    // Creates a dashboard as the administrator and returns its id, or 0 if the value cannot be
    // read as a number. A new draft is at version 1, which is why the tests' first save or publish
    // passes 1.
    qlonglong crear(const QString &nombre)
    {
        return valor(u"SELECT ulmavera.dashboard_crear(?, ?::jsonb)"_s, {nombre, u"{\"nodos\": []}"_s}).toLongLong();
    }
};

// A macro because `QVERIFY2` returns from the function it stands in: inside a helper it would
// leave the helper and the test would go on. `__VA_OPT__` adds the comma only when a step is
// given, so `PREPARAR(e)` uses the default 3 and `PREPARAR(e, 2)` passes 2.
#define PREPARAR(escena, ...)                                                                                          \
    do {                                                                                                               \
        QString errorEscena;                                                                                           \
        QVERIFY2((escena).preparar(&errorEscena __VA_OPT__(, ) __VA_ARGS__), qPrintable(errorEscena));                 \
    } while (false)

// Raised by every `Hilo`, so each worker gets a connection name of its own. Tests rebuild the name
// from the current value, which is right only until another `Hilo` is constructed.
int s_contador = 0;

// The arguments of one `resultados` signal, copied on the worker's thread so that the test can
// read them later.
struct Resultados
{
    qulonglong generacion = 0;
    QVariantMap vistas;
    QVariantMap errores;
    bool practica = false;
    QDateTime hora;
};

// A worker on its own thread, as the model runs it, with every signal written
// down in the order it came.
struct Hilo
{
    QThread hilo;
    // Owned by the thread's end: `finished` triggers `deleteLater`, so the pointer must not be
    // used after `terminar`.
    TrabajadorTablero *w;
    // Guards `registro` and `resultados`, which the worker's thread fills and the test's thread
    // reads.
    QMutex mutex;
    QWaitCondition cambio;
    QStringList registro;
    QList<Resultados> resultados;
    // The spies are filled without `mutex`. Read them after a blocking call such as `en` has
    // returned, when the worker has finished emitting what that call caused.
    std::unique_ptr<QSignalSpy> fallos;
    std::unique_ptr<QSignalSpy> estados;
    std::unique_ptr<QSignalSpy> listas;
    std::unique_ptr<QSignalSpy> abiertos;
    std::unique_ptr<QSignalSpy> publicados;

    // With `conIniciar` the first cycle runs as the thread starts; without it the worker does
    // nothing until the test asks. The default interval of 600000 ms is ten minutes, long enough
    // that the refresh timer does not fire by itself during a test and easy to tell from the
    // back-off waits.
    Hilo(const ConexionBd &bd, const QString &clave, bool vista, bool conIniciar = false, int intervaloMs = 600000)
        : w(new TrabajadorTablero(bd, u"prueba_trabajador_%1"_s.arg(++s_contador), false, vista ? 1 : 0, intervaloMs))
    {
        // Called directly because the worker still belongs to this thread; after `moveToThread` it
        // would have to go through `en`.
        w->setContrasena(clave);
        // Appends a name and wakes `esperarRegistro`. It runs on the emitting thread, so the log
        // keeps the order of emission.
        auto anotar = [this](const QString &nombre) {
            QMutexLocker candado(&mutex);
            registro.append(nombre);
            cambio.wakeAll();
        };
        // The name and the arguments are stored under a single lock, so whoever sees "resultados"
        // in the log also finds its entry in the list.
        QObject::connect(
            w, &TrabajadorTablero::resultados, w,
            [this](qulonglong generacion, const QVariantMap &vistas, const QVariantMap &errores, bool practica,
                   const QDateTime &hora) {
                QMutexLocker candado(&mutex);
                registro.append(u"resultados"_s);
                resultados.append(Resultados{generacion, vistas, errores, practica, hora});
                cambio.wakeAll();
            },
            Qt::DirectConnection);
        // Direct connections: written on the worker's thread as each is emitted.
        QObject::connect(w, &TrabajadorTablero::listaLista, w, [anotar] { anotar(u"listaLista"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::tablasListas, w, [anotar] { anotar(u"tablasListas"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::abierto, w, [anotar] { anotar(u"abierto"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::creado, w, [anotar] { anotar(u"creado"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::guardado, w, [anotar] { anotar(u"guardado"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::publicado, w, [anotar] { anotar(u"publicado"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::conflicto, w, [anotar] { anotar(u"conflicto"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::estado, w, [anotar] { anotar(u"estado"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::cuentaRechazada, w, [anotar] { anotar(u"cuentaRechazada"_s); },
                         Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::fallo, w, [anotar] { anotar(u"fallo"_s); }, Qt::DirectConnection);
        QObject::connect(w, &TrabajadorTablero::borradorPublicado, w, [anotar] { anotar(u"borradorPublicado"_s); },
                         Qt::DirectConnection);
        // Connected after the recorders, and Qt calls receivers in the order of connection. When
        // `esperarRegistro` wakes up, the spy may therefore not have the signal yet; go through
        // `esperarCola` before reading a spy.
        fallos = std::make_unique<QSignalSpy>(w, &TrabajadorTablero::fallo);
        estados = std::make_unique<QSignalSpy>(w, &TrabajadorTablero::estado);
        listas = std::make_unique<QSignalSpy>(w, &TrabajadorTablero::listaLista);
        abiertos = std::make_unique<QSignalSpy>(w, &TrabajadorTablero::abierto);
        publicados = std::make_unique<QSignalSpy>(w, &TrabajadorTablero::borradorPublicado);
        w->moveToThread(&hilo);
        // Qt carries out this deferred deletion as the thread finishes, so the worker is destroyed
        // on its own thread before `wait` returns.
        QObject::connect(&hilo, &QThread::finished, w, &QObject::deleteLater);
        // Must be connected before `start`, or the signal could be missed. `started` is emitted on
        // the new thread, where the worker lives, so `iniciar` runs before any request queued by
        // the test.
        if (conIniciar)
            QObject::connect(&hilo, &QThread::started, w, &TrabajadorTablero::iniciar);
        hilo.start();
    }

    ~Hilo() { terminar(); }

    // Can be called more than once: a test may end the worker early and the destructor then finds
    // the thread stopped. After `wait` the worker no longer exists and `en` must not be called.
    void terminar()
    {
        if (!hilo.isRunning())
            return;
        hilo.quit();
        hilo.wait();
    }

    // Runs on the worker's thread and waits: everything the worker emitted
    // before has been written down when this returns.
    void en(const std::function<void()> &f)
    {
        // The function may capture the test's locals by reference because the call does not return
        // before it has run. Calling it from the worker's own thread would deadlock.
        QMetaObject::invokeMethod(w, f, Qt::BlockingQueuedConnection);
    }
    // An empty job queued behind whatever is waiting. It lets through what the worker posted to
    // itself during an earlier request, such as a list read again after a failure, and so also
    // shows signals that should not have come.
    void esperarCola() { en([] {}); }

    QStringList leerRegistro()
    {
        QMutexLocker candado(&mutex);
        return registro;
    }
    // Returns a copy, so the test can index it while the worker goes on appending.
    QList<Resultados> leerResultados()
    {
        QMutexLocker candado(&mutex);
        return resultados;
    }
    // Until the worker has written down `cuantos` signals in all, bounded so
    // that a missing one fails the test instead of hanging it.
    bool esperarRegistro(qsizetype cuantos)
    {
        // One deadline for the whole wait, not for each signal: 30 s in total however often the
        // loop wakes up.
        QDeadlineTimer limite(30000);
        QMutexLocker candado(&mutex);
        // The size is checked again after every wake-up, since a wake-up may come from an earlier
        // signal or from none. The count starts at the last `vaciar`.
        while (registro.size() < cuantos) {
            // `wait` releases the mutex while it sleeps; otherwise the worker could not write the
            // signal being waited for.
            if (!cambio.wait(&mutex, limite))
                return false;
        }
        return true;
    }
    // Starts the counting afresh, so the next assertions can index from 0. It leaves alone the
    // spies a test creates itself and the selections in `s_selecciones`, whose indices run through
    // the whole test.
    void vaciar()
    {
        QMutexLocker candado(&mutex);
        registro.clear();
        resultados.clear();
        fallos->clear();
        estados->clear();
        listas->clear();
        abiertos->clear();
        publicados->clear();
    }

    // The refresh timer's next wait, -1 when it is not running; the timer is
    // stopped, so only the requests that follow move it.
    int esperaYParar()
    {
        int espera = -1;
        // A `QTimer` may only be stopped from the thread it lives in, hence the detour through
        // `en`.
        en([&] {
            QTimer *t = w->temporizadorRefresco();
            espera = t->isActive() ? t->interval() : -1;
            t->stop();
        });
        return espera;
    }

    // One refresh cycle, and the wait it left on the refresh timer (-1 when
    // none), which is stopped there, on the worker's thread, before it can
    // run a cycle of its own.
    int vuelta()
    {
        int espera = -1;
        en([&] {
            // Calling `iniciar` again runs one more cycle within the call. The timer is read in
            // the same job, so the event loop has no chance to fire it in between.
            w->iniciar();
            QTimer *t = w->temporizadorRefresco();
            espera = t->isActive() ? t->interval() : -1;
            t->stop();
        });
        return espera;
    }
    // The same for a new document, whose cycle runs at once.
    void fijar(const QJsonObject &doc, qulonglong generacion)
    {
        // `generacion` comes back in the `resultados` signal and tells which document the results
        // belong to.
        en([&] {
            w->fijarDocumento(doc, generacion);
            w->temporizadorRefresco()->stop();
        });
    }
};

// Builds one block as the document stores it; `params` is an empty object for blocks that need
// none.
QJsonObject nodo(const QString &id, const QString &tipo, const QJsonObject &params = {})
{
    return QJsonObject{{u"id"_s, id}, {u"tipo"_s, tipo}, {u"params"_s, params}};
}

// Joins output pin `pinDe` of block `de` to input pin `pinA` of block `a`; the ids must match
// those given to `nodo`.
QJsonObject cable(const QString &de, const QString &pinDe, const QString &a, const QString &pinA)
{
    return QJsonObject{{u"de"_s, de}, {u"pinDe"_s, pinDe}, {u"a"_s, a}, {u"pinA"_s, pinA}};
}

// One block reading the test's table and the gallery whose choices the tests
// make, with what a test adds.
QJsonObject conTabla(const QJsonArray &nodosExtra = {}, const QJsonArray &cables = {})
{
    // The ids are fixed: tests look up "t1" in the results and make their choices on "g". Extra
    // blocks are appended after these two and need other ids.
    QJsonArray nodos{nodo(u"t1"_s, u"tabla"_s, {{u"tabla"_s, u"prueba_tt.medidas"_s}}),
                     nodo(u"g"_s, u"galeria"_s)};
    for (const QJsonValue &n : nodosExtra)
        nodos.append(n);
    return QJsonObject{{u"formato"_s, 1}, {u"nodos"_s, nodos}, {u"cables"_s, cables}};
}

// What each evaluation of the worker was given as selections, in order.
QMutex s_mutexSelecciones;
// At file scope because the hook is a free function with no object to keep it in. Written during
// evaluations and read by the test, hence the mutex above.
QList<QHash<QString, QVariantList>> s_selecciones;

// Records an evaluation even when its selections are empty, so the length of the list is also the
// number of evaluations.
void vigiaEvaluacion(const QHash<QString, QVariantList> &selecciones)
{
    QMutexLocker candado(&s_mutexSelecciones);
    s_selecciones.append(selecciones);
}

QList<QHash<QString, QVariantList>> seleccionesVistas()
{
    QMutexLocker candado(&s_mutexSelecciones);
    return s_selecciones;
}

// Watches the selections of every evaluation while the test runs.
struct VigiaSelecciones
{
    // The list is emptied before the hook is set, so entries from an earlier test cannot shift the
    // indices. The inner braces release the lock before the worker's class is called.
    VigiaSelecciones()
    {
        {
            QMutexLocker candado(&s_mutexSelecciones);
            s_selecciones.clear();
        }
        TrabajadorTablero::fijarVigiaEvaluacion(vigiaEvaluacion);
    }
    // Tests declare this object before the `Hilo`, so by reverse destruction the worker's thread
    // has already ended when the hook is removed.
    ~VigiaSelecciones() { TrabajadorTablero::fijarVigiaEvaluacion(nullptr); }
};

// A document without blocks, for tests that only store and compare it.
QJsonObject documento(const QString &titulo)
{
    return QJsonObject{{u"formato"_s, 1}, {u"titulo"_s, titulo}};
}

}  // namespace

// The dashboards worker against the test server, through real non-superuser
// logins, on its own thread as the model runs it.
class PruebaTrabajadorTablero : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void abrirEnEditorYVisor();
    void visorNoCambiaNada();
    void guardarYLista();
    void versionPerdida();
    void borradoEntretanto();
    void crearConErrores_data();
    void crearConErrores();
    void derechoRetirado();
    void servidorParado();
    void esperasCrecientes();
    void contrasenaErronea();
    void sinPaso3();
    void listas();
    void tablas();
    void soltarConexion();
    void soltarConexionReintentaYa_data();
    void soltarConexionReintentaYa();
    void contrasenaBorrada();
    void documentoEvaluado();
    void documentoVacioOlvida();
    void seleccionAntesDeLaFoto();
    void seleccionesEnCola();
    void seleccionSinConexion();
    void servidorVuelve();
    void formatoMasNuevo();
    void tablaHostil_data();
    void tablaHostil();
};

// An editor and a viewer open the same dashboard and must get different documents. The draft goes
// from version 1 to 2, is published, then is saved again as 3: the editor receives the draft with
// key "b", the viewer the published one with key "p".
void PruebaTrabajadorTablero::abrirEnEditorYVisor()
{
    Escena e;
    PREPARAR(e);
    const qlonglong id = e.crear(u"Prensa"_s);
    QVERIFY(e.valor(u"SELECT ulmavera.dashboard_guardar(?, ?::jsonb, 1)"_s, {id, u"{\"formato\": 1}"_s}).toInt() == 2);
    // Publishing draft 2 returns the published version, 1, and leaves the draft's number alone:
    // the save below still passes 2 and gets 3.
    QCOMPARE(e.valor(u"SELECT ulmavera.dashboard_publicar(?, ?::jsonb, 2)"_s, {id, u"{\"formato\": 1, \"p\": 1}"_s})
                 .toInt(),
             1);
    QCOMPARE(e.valor(u"SELECT ulmavera.dashboard_guardar(?, ?::jsonb, 2)"_s, {id, u"{\"formato\": 1, \"b\": 3}"_s})
                 .toInt(),
             3);

    Hilo editor(e.conexion(e.edita), e.base.claveRoles(), false);
    QSignalSpy borrador(editor.w, &TrabajadorTablero::borradorPublicado);
    editor.en([&] { editor.w->abrir(id); });
    // The order matters: the editor hears which draft was published before the document itself
    // arrives. The viewer, further down, gets no such signal.
    QCOMPARE(editor.leerRegistro(), (QStringList{u"estado"_s, u"borradorPublicado"_s, u"abierto"_s}));
    QCOMPARE(borrador.at(0).at(0).toLongLong(), id);
    // The draft version the published one was made from: 2, although the draft has since moved to
    // 3.
    QCOMPARE(borrador.at(0).at(1).toInt(), 2);
    const QList<QVariant> a = editor.abiertos->at(0);
    QCOMPARE(a.at(1).toString(), u"Prensa"_s);
    QCOMPARE(a.at(2).toJsonObject(), (QJsonObject{{u"formato"_s, 1}, {u"b"_s, 3}}));
    // Argument 3 is the version of the document delivered and argument 4 the published version: 3
    // and 1 for the editor, 1 and 1 for the viewer.
    QCOMPARE(a.at(3).toInt(), 3);
    QCOMPARE(a.at(4).toInt(), 1);

    Hilo visor(e.conexion(e.vista), e.base.claveRoles(), true);
    visor.en([&] { visor.w->abrir(id); });
    QCOMPARE(visor.leerRegistro(), (QStringList{u"estado"_s, u"abierto"_s}));
    const QList<QVariant> v = visor.abiertos->at(0);
    QCOMPARE(v.at(2).toJsonObject(), (QJsonObject{{u"formato"_s, 1}, {u"p"_s, 1}}));
    QCOMPARE(v.at(3).toInt(), 1);
    QCOMPARE(v.at(4).toInt(), 1);
}

// A worker in viewer mode drops the four changing requests without a word, whatever the account's
// rights.
void PruebaTrabajadorTablero::visorNoCambiaNada()
{
    Escena e;
    PREPARAR(e);
    const qlonglong id = e.crear(u"Prensa"_s);
    // All columns of all rows joined into one text, so a change anywhere in the table shows in the
    // final comparison.
    const QString antes = e.valor(u"SELECT string_agg(to_jsonb(d)::text, ';') FROM ulmavera.dashboard d"_s).toString();
    // Even an administrator's viewer only reads.
    Hilo visor(e.conexion(e.admin), e.base.claveRoles(), true);
    visor.en([&] {
        visor.w->crear(u"Otro"_s, documento(u"x"_s));
        visor.w->guardar(id, documento(u"y"_s), 1);
        visor.w->publicar(id, documento(u"z"_s), 1);
        visor.w->borrar(id);
    });
    QCOMPARE(visor.leerRegistro(), QStringList());
    // Not even a connection was opened for them.
    QVERIFY(!QSqlDatabase::contains(u"prueba_trabajador_%1"_s.arg(s_contador)));
    QCOMPARE(e.valor(u"SELECT string_agg(to_jsonb(d)::text, ';') FROM ulmavera.dashboard d"_s).toString(), antes);
}

void PruebaTrabajadorTablero::guardarYLista()
{
    Escena e;
    PREPARAR(e);
    const qlonglong id = e.crear(u"Prensa"_s);
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    // The first request connects and tells the state. Doing it here and clearing the log leaves
    // just the signals of the save below.
    h.en([&] { h.w->listar(); });
    h.vaciar();
    QSignalSpy guardados(h.w, &TrabajadorTablero::guardado);
    h.en([&] { h.w->guardar(id, documento(u"nuevo"_s), 1); });
    // Both signals are there when the blocking call returns, so after a successful save the list
    // is read within the same request and not queued.
    QCOMPARE(h.leerRegistro(), (QStringList{u"guardado"_s, u"listaLista"_s}));
    QCOMPARE(guardados.at(0).at(1).toInt(), 2);
    const QVariantMap fila = h.listas->at(0).at(0).toList().at(0).toMap();
    QCOMPARE(fila.value(u"borradorVersion"_s).toInt(), 2);

    // Publishing and deleting also end with the list.
    h.vaciar();
    // Passes 2, the version the save above returned; publishing with 1 would end in a conflict.
    h.en([&] { h.w->publicar(id, documento(u"nuevo"_s), 2); });
    QCOMPARE(h.leerRegistro(), (QStringList{u"publicado"_s, u"listaLista"_s}));
    h.vaciar();
    h.en([&] { h.w->borrar(id); });
    // Deleting has no signal of its own; the new list, now empty, is the answer.
    QCOMPARE(h.leerRegistro(), (QStringList{u"listaLista"_s}));
    QCOMPARE(h.listas->at(0).at(0).toList(), QVariantList());
}

void PruebaTrabajadorTablero::versionPerdida()
{
    Escena e;
    PREPARAR(e);
    const qlonglong id = e.crear(u"Prensa"_s);
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    h.en([&] { h.w->listar(); });
    // The administrator saves behind the worker's back: the draft is now at 2 while the worker's
    // requests still name version 1.
    QCOMPARE(e.valor(u"SELECT ulmavera.dashboard_guardar(?, ?::jsonb, 1)"_s, {id, u"{}"_s}).toInt(), 2);
    h.vaciar();
    QSignalSpy conflictos(h.w, &TrabajadorTablero::conflicto);
    h.en([&] { h.w->guardar(id, documento(u"mio"_s), 1); });
    // Lets anything queued come through, so the comparison also proves that a conflict brings
    // neither a failure nor a new list.
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"conflicto"_s}));
    QCOMPARE(conflictos.at(0).at(0).toLongLong(), id);
    h.vaciar();
    h.en([&] { h.w->publicar(id, documento(u"mio"_s), 1); });
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"conflicto"_s}));
}

void PruebaTrabajadorTablero::borradoEntretanto()
{
    Escena e;
    PREPARAR(e);
    const qlonglong id = e.crear(u"Prensa"_s);
    const qlonglong otro = e.crear(u"Torno"_s);
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    h.en([&] { h.w->listar(); });
    // Deleted through the administrator's connection, so the worker's own list still shows the
    // dashboard when it tries to save.
    e.valor(u"SELECT ulmavera.dashboard_borrar(?)"_s, {id});
    h.vaciar();
    h.en([&] { h.w->guardar(id, documento(u"mio"_s), 1); });
    // The list is read again only after the request that failed (the worker
    // may already be reading it when the call returns).
    QCOMPARE(h.leerRegistro().value(0), u"fallo"_s);
    QCOMPARE(h.fallos->at(0).at(0).toLongLong(), id);
    QCOMPARE(h.fallos->at(0).at(1).toString(), kNoExiste);
    // The new list is queued after a failed request, unlike after a successful one; without this
    // wait the comparison below would depend on timing.
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"fallo"_s, u"listaLista"_s}));
    const QVariantList lista = h.listas->at(0).at(0).toList();
    QCOMPARE(lista.size(), 1);
    QCOMPARE(lista.at(0).toMap().value(u"id"_s).toLongLong(), otro);

    // Opening what is gone answers the same way, with the list at once.
    h.vaciar();
    h.en([&] { h.w->abrir(id); });
    QCOMPARE(h.fallos->at(0).at(1).toString(), kNoExiste);
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"fallo"_s, u"listaLista"_s}));
}

// An empty `esperado` means that the creation must succeed. The last row shows that an empty
// document is valid, while a name that is empty or only blanks is refused.
void PruebaTrabajadorTablero::crearConErrores_data()
{
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QJsonObject>("doc");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("nombre en uso") << u"Prensa"_s << documento(u"x"_s) << u"Ya hay un dashboard con ese nombre."_s;
    QTest::newRow("nombre vacío") << QString() << documento(u"x"_s) << kFaltaNombre;
    QTest::newRow("nombre en blanco") << u"   "_s << documento(u"x"_s) << kFaltaNombre;
    QTest::newRow("documento vacío") << u"Vacío"_s << QJsonObject() << QString();
}

void PruebaTrabajadorTablero::crearConErrores()
{
    QFETCH(QString, nombre);
    QFETCH(QJsonObject, doc);
    QFETCH(QString, esperado);
    Escena e;
    PREPARAR(e);
    e.crear(u"Prensa"_s);
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    h.en([&] { h.w->listar(); });
    h.vaciar();
    QSignalSpy creados(h.w, &TrabajadorTablero::creado);
    h.en([&] { h.w->crear(nombre, doc); });
    // On the refused rows this gives an unwanted list the chance to appear, so the single "fallo"
    // means that none was read.
    h.esperarCola();
    if (esperado.isEmpty()) {
        QCOMPARE(h.leerRegistro(), (QStringList{u"creado"_s, u"listaLista"_s}));
        const qlonglong id = creados.at(0).at(0).toLongLong();
        // The empty document must be stored as an empty JSON object and not as null.
        QCOMPARE(e.valor(u"SELECT borrador::text FROM ulmavera.dashboard WHERE id = ?"_s, {id}).toString(), u"{}"_s);
    } else {
        QCOMPARE(h.leerRegistro(), (QStringList{u"fallo"_s}));
        // A dashboard that was not created has no id, so the failure carries 0.
        QCOMPARE(h.fallos->at(0).at(0).toLongLong(), 0);
        QCOMPARE(h.fallos->at(0).at(1).toString(), esperado);
    }
}

void PruebaTrabajadorTablero::derechoRetirado()
{
    Escena e;
    PREPARAR(e);
    const qlonglong id = e.crear(u"Prensa"_s);
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    h.en([&] { h.w->listar(); });
    QCOMPARE(h.estados->at(0).at(0).toString(), u"ok"_s);
    // The account loses its department while the worker's connection stays open, so the refusal
    // comes from the save itself and not from logging in.
    QVERIFY(e.base.ejecutar(u"REVOKE %1 FROM %2"_s.arg(citarIdentificador(e.deptoEdita), citarIdentificador(e.edita))));
    h.vaciar();
    h.en([&] { h.w->guardar(id, documento(u"mio"_s), 1); });
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"fallo"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"sin_permiso"_s);
    QCOMPARE(h.estados->at(0).at(1).toString(), kSinPermiso);
    QCOMPARE(h.fallos->at(0).at(0).toLongLong(), id);
    QCOMPARE(h.fallos->at(0).at(1).toString(), kSinPermiso);
    // Still version 1: the refused save stored nothing.
    QCOMPARE(e.valor(u"SELECT borrador_version FROM ulmavera.dashboard WHERE id = ?"_s, {id}).toInt(), 1);

    // The next request probes again and hears the section's own refusal.
    h.vaciar();
    h.en([&] { h.w->guardar(id, documento(u"mio"_s), 1); });
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"fallo"_s}));
    QCOMPARE(h.fallos->at(0).at(1).toString(), u"No tienes permiso para usar esta sección."_s);
}

// Nothing listens on port 1: the connection is refused at once.
static ConexionBd conexionSinServidor(const Escena &e)
{
    ConexionBd c = e.conexion(e.edita);
    c.puerto = 1;
    return c;
}

// Without a server each changing request fails on its own, but the state is told once. The id 7
// stands for no real dashboard; no request gets far enough for it to matter.
void PruebaTrabajadorTablero::servidorParado()
{
    Escena e;
    PREPARAR(e);
    Hilo h(conexionSinServidor(e), e.base.claveRoles(), false);
    h.en([&] {
        h.w->guardar(7, documento(u"x"_s), 1);
        h.w->guardar(7, documento(u"x"_s), 1);
        h.w->crear(u"Nuevo"_s, documento(u"x"_s));
    });
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"fallo"_s, u"fallo"_s, u"fallo"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"sin_conexion"_s);
    QCOMPARE(h.estados->at(0).at(1).toString(), kSinConexion);
    QCOMPARE(h.fallos->at(0).at(1).toString(), kNoGuardado);
    // The third failure is the creation's, which has no id to report.
    QCOMPARE(h.fallos->at(2).at(0).toLongLong(), 0);
    h.vaciar();
    h.en([&] { h.w->abrir(7); });
    QCOMPARE(h.fallos->at(0).at(1).toString(), u"Sin conexión. No se pudo abrir."_s);
    // A list request says nothing beyond the state already given.
    h.vaciar();
    h.en([&] {
        h.w->listar();
        h.w->pedirTablas();
    });
    QCOMPARE(h.leerRegistro(), QStringList());
}

// Failed saves climb the waits 1000, 2000, 5000, 10000 and 30000 ms, and the last one repeats. A
// request for the list or the tables starts again from 1000, and a save after it goes on to 2000.
void PruebaTrabajadorTablero::esperasCrecientes()
{
    Escena e;
    PREPARAR(e);
    Hilo h(conexionSinServidor(e), e.base.claveRoles(), false);
    QList<int> esperas;
    for (int i = 0; i < 6; ++i) {
        h.en([&] { h.w->guardar(7, documento(u"x"_s), 1); });
        // The timer is stopped after every reading, so no cycle of its own can add a step between
        // two saves.
        esperas.append(h.esperaYParar());
    }
    QCOMPARE(esperas, (QList<int>{1000, 2000, 5000, 10000, 30000, 30000}));
    h.en([&] { h.w->listar(); });
    QCOMPARE(h.esperaYParar(), 1000);
    h.en([&] { h.w->guardar(7, documento(u"x"_s), 1); });
    QCOMPARE(h.esperaYParar(), 2000);
    h.en([&] { h.w->pedirTablas(); });
    QCOMPARE(h.esperaYParar(), 1000);
}

// A refused login is final for this worker: it is told once, no timer is left running, and later
// requests do not try again. Saving still answers with a failure, so the caller learns that
// nothing was stored.
void PruebaTrabajadorTablero::contrasenaErronea()
{
    Escena e;
    PREPARAR(e);
    Hilo h(e.conexion(e.edita), u"no es la clave"_s, false, true);
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"cuentaRechazada"_s}));
    QCOMPARE(h.esperaYParar(), -1);
    h.en([&] {
        h.w->listar();
        h.w->listar();
        h.w->pedirTablas();
    });
    // The log is not cleared in this test: the single entry is the one from the start, and the
    // three requests added none.
    QCOMPARE(h.leerRegistro(), (QStringList{u"cuentaRechazada"_s}));
    h.en([&] { h.w->guardar(7, documento(u"x"_s), 1); });
    QCOMPARE(h.leerRegistro(), (QStringList{u"cuentaRechazada"_s, u"fallo"_s}));
    QCOMPARE(h.fallos->at(0).at(1).toString(), kNoGuardado);
    QCOMPARE(h.esperaYParar(), -1);
    // Nothing was tried again behind the refused login.
    QCOMPARE(e.valor(u"SELECT count(*) FROM pg_stat_activity WHERE usename = ?"_s, {e.edita}).toInt(), 0);
}

// On a base that is one step short, reading requests stay silent after the state has been told,
// while saving and opening each answer with the same text as a failure. The wait of -1 shows that
// no retry is scheduled.
void PruebaTrabajadorTablero::sinPaso3()
{
    Escena e;
    PREPARAR(e, 2);
    Hilo h(e.conexion(e.admin), e.base.claveRoles(), false, true);
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"falta_paso3"_s);
    QCOMPARE(h.estados->at(0).at(1).toString(), kFaltaPaso);
    QCOMPARE(h.esperaYParar(), -1);
    h.vaciar();
    h.en([&] {
        h.w->listar();
        h.w->pedirTablas();
        h.w->guardar(7, documento(u"x"_s), 1);
        h.w->abrir(7);
    });
    QCOMPARE(h.leerRegistro(), (QStringList{u"fallo"_s, u"fallo"_s}));
    QCOMPARE(h.fallos->at(0).at(1).toString(), kFaltaPaso);
    QCOMPARE(h.fallos->at(1).at(1).toString(), kFaltaPaso);
    QCOMPARE(h.esperaYParar(), -1);
}

// Covers the rows of both lists. They come ordered by name and not by creation: "A borrador" is
// created second and listed first.
void PruebaTrabajadorTablero::listas()
{
    Escena e;
    PREPARAR(e);
    const qlonglong publicado = e.crear(u"B publicado"_s);
    const qlonglong borrador = e.crear(u"A borrador"_s);
    e.valor(u"SELECT ulmavera.dashboard_publicar(?, ?::jsonb, 1)"_s, {publicado, u"{}"_s});
    // The draft moves to 2 after publishing, so the editor's row reads draft 2, published 1, made
    // from draft 1. That difference is how unpublished changes can be seen.
    e.valor(u"SELECT ulmavera.dashboard_guardar(?, ?::jsonb, 1)"_s, {publicado, u"{}"_s});

    Hilo editor(e.conexion(e.edita), e.base.claveRoles(), false);
    editor.en([&] { editor.w->listar(); });
    const QVariantList l = editor.listas->at(0).at(0).toList();
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.at(0).toMap(), (QVariantMap{{u"id"_s, borrador},
                                           {u"nombre"_s, u"A borrador"_s},
                                           {u"borradorVersion"_s, 1},
                                           {u"publicadoVersion"_s, 0},
                                           {u"publicadoDeBorrador"_s, 0}}));
    QCOMPARE(l.at(1).toMap(), (QVariantMap{{u"id"_s, publicado},
                                           {u"nombre"_s, u"B publicado"_s},
                                           {u"borradorVersion"_s, 2},
                                           {u"publicadoVersion"_s, 1},
                                           {u"publicadoDeBorrador"_s, 1}}));

    Hilo visor(e.conexion(e.vista), e.base.claveRoles(), true);
    visor.en([&] { visor.w->listar(); });
    const QVariantList v = visor.listas->at(0).at(0).toList();
    // The dashboard that was never published is absent from the viewer's list, and the row that is
    // there says 1 where the editor's says 2, so the newer draft does not show.
    QCOMPARE(v.size(), 1);
    QCOMPARE(v.at(0).toMap(), (QVariantMap{{u"id"_s, publicado},
                                           {u"nombre"_s, u"B publicado"_s},
                                           {u"borradorVersion"_s, 1},
                                           {u"publicadoVersion"_s, 1}}));
    QVERIFY(!v.at(0).toMap().contains(u"publicadoDeBorrador"_s));

    // The editor's list is not the viewer's to read.
    Hilo sinDerecho(e.conexion(e.vista), e.base.claveRoles(), false);
    sinDerecho.en([&] { sinDerecho.w->listar(); });
    QCOMPARE(sinDerecho.leerRegistro(), (QStringList{u"estado"_s}));
    QCOMPARE(sinDerecho.estados->at(0).at(1).toString(), u"No tienes permiso para usar esta sección."_s);
}

void PruebaTrabajadorTablero::tablas()
{
    Escena e;
    PREPARAR(e);
    // One column for each kind the worker tells apart: int gives "numero", text "texto", boolean
    // "sino" and timestamptz "fecha".
    QVERIFY(e.base.ejecutar(u"CREATE SCHEMA prueba_tt; CREATE TABLE prueba_tt.medidas (n int, t text, b boolean, "
                            "f timestamptz); GRANT USAGE ON SCHEMA prueba_tt TO %1; "
                            "GRANT SELECT ON prueba_tt.medidas TO %1"_s.arg(citarIdentificador(e.edita))));
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    QSignalSpy tablas(h.w, &TrabajadorTablero::tablasListas);
    h.en([&] { h.w->pedirTablas(); });
    QCOMPARE(tablas.size(), 1);
    QVariantMap medidas;
    // The list may hold other tables the account can read, so the test picks its own by name
    // instead of counting.
    for (const QVariant &t : tablas.at(0).at(0).toList())
        if (t.toMap().value(u"nombre"_s) == u"prueba_tt.medidas"_s)
            medidas = t.toMap();
    QVERIFY(!medidas.isEmpty());
    // Compared as a `QVariant` and not through `toBool`, so a missing key fails here instead of
    // passing as false.
    QCOMPARE(medidas.value(u"practica"_s), QVariant(false));
    QCOMPARE(medidas.value(u"soloAgregar"_s), QVariant(false));
    QCOMPARE(medidas.value(u"estacion"_s).toString(), QString());
    QCOMPARE(medidas.value(u"columnas"_s).toList(),
             (QVariantList{QVariantMap{{u"nombre"_s, u"n"_s}, {u"tipo"_s, u"numero"_s}},
                           QVariantMap{{u"nombre"_s, u"t"_s}, {u"tipo"_s, u"texto"_s}},
                           QVariantMap{{u"nombre"_s, u"b"_s}, {u"tipo"_s, u"sino"_s}},
                           QVariantMap{{u"nombre"_s, u"f"_s}, {u"tipo"_s, u"fecha"_s}}}));
}

void PruebaTrabajadorTablero::soltarConexion()
{
    Escena e;
    PREPARAR(e);
    e.crear(u"Prensa"_s);
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    const QString nombre = u"prueba_trabajador_%1"_s.arg(s_contador);
    h.en([&] { h.w->listar(); });
    QVERIFY(QSqlDatabase::contains(nombre));
    // The process ids of the account's sessions, joined by commas: a text with no comma and not
    // empty means exactly one session.
    const QString sesiones = u"SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE usename = ?"_s;
    const QString antes = e.valor(sesiones, {e.edita}).toString();
    QVERIFY(!antes.isEmpty() && !antes.contains(u','));
    h.vaciar();
    // The old backend goes and a new one is opened and probed at once.
    h.en([&] { h.w->soltarConexion(); });
    QVERIFY(QSqlDatabase::contains(nombre));
    // The old backend may still be listed a moment after its connection
    // closed: what is waited for is the new one alone, read once a look.
    QString ahora;
    // While both sessions are listed the text looks like "4711,4720" and is rejected for its
    // comma; it passes once it is "4720" alone. The assignment inside the condition makes the
    // three checks judge the same reading.
    QTRY_VERIFY((ahora = e.valor(sesiones, {e.edita}).toString()) != antes && !ahora.isEmpty()
                && !ahora.contains(u','));
    // The state was "ok" before and after the change of connection, so nothing is told.
    QCOMPARE(h.leerRegistro(), QStringList());
    h.vaciar();
    h.en([&] { h.w->listar(); });
    // A new connection, probed again; the state did not change, so it is not told.
    QVERIFY(QSqlDatabase::contains(nombre));
    QCOMPARE(h.leerRegistro(), (QStringList{u"listaLista"_s}));
    QCOMPARE(h.listas->at(0).at(0).toList().size(), 1);
}

// A worker resting without a right or in its longest back-off meets the
// restarted server at once, not at its next request or timer.
void PruebaTrabajadorTablero::soltarConexionReintentaYa_data()
{
    QTest::addColumn<QString>("reposo");
    QTest::addRow("sin permiso") << u"sin_permiso"_s;
    QTest::addRow("espera de 30 s") << u"sin_conexion"_s;
}

void PruebaTrabajadorTablero::soltarConexionReintentaYa()
{
    QFETCH(QString, reposo);
    Escena e;
    PREPARAR(e);
    // Works as it stands after GRANT; REVOKE needs FROM in place of TO, which is swapped in a copy
    // below.
    const QString rol = u"%1 TO %2"_s.arg(citarIdentificador(e.deptoEdita), citarIdentificador(e.edita));
    const bool sinPermiso = reposo == u"sin_permiso";
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    if (sinPermiso) {
        // The right goes while connected; the next request hears the refusal.
        h.en([&] { h.w->listar(); });
        QVERIFY(e.base.ejecutar(u"REVOKE "_s + QString(rol).replace(u" TO "_s, u" FROM "_s)));
        h.en([&] { h.w->guardar(7, documento(u"x"_s), 1); });
        h.esperaYParar();
    } else {
        QVERIFY(e.pararServidor(e.edita));
        // Five failed cycles take the wait through 1000, 2000, 5000, 10000 and 30000; the
        // `iniciar` below is the sixth and stays at 30000.
        for (int i = 0; i < 5; ++i)
            h.vuelta();
    }
    // Left resting as a real worker would: the timer runs its wait, if any.
    h.en([&] { h.w->iniciar(); });
    QCOMPARE(h.estados->constLast().at(0).toString(), reposo);
    int sigue = -1;
    h.en([&] { sigue = h.w->temporizadorRefresco()->isActive() ? h.w->temporizadorRefresco()->interval() : -1; });
    // Without the right no timer runs at all, so only a request or `soltarConexion` can bring the
    // worker back.
    QCOMPARE(sigue, sinPermiso ? -1 : 30000);

    // The cause is removed before the connection is dropped, so the attempt that `soltarConexion`
    // makes at once can succeed.
    QVERIFY(sinPermiso ? e.base.ejecutar(u"GRANT "_s + rol) : e.volver());
    h.vaciar();
    h.en([&] { h.w->soltarConexion(); });
    // No document has been set, so recovery brings the state and no results.
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"ok"_s);
    // Back to the normal refresh interval.
    QCOMPARE(h.esperaYParar(), 600000);
}

void PruebaTrabajadorTablero::contrasenaBorrada()
{
    Escena e;
    PREPARAR(e);
    // Set up before the worker exists and released after its thread has ended, so the worker's
    // whole life falls in between.
    VigiaClave vigia;
    // A text of the caller's own, so that any sharing shows in its count.
    const QString clave(e.base.claveRoles().constData(), e.base.claveRoles().size());
    // `isDetached` is true while nobody else shares the string's data. A plain copy would share
    // it, and the checks on sharing would mean nothing.
    QVERIFY(clave.isDetached());
    {
        Hilo h(e.conexion(e.edita), clave, false);
        // Still unshared after the worker got it: the worker holds a text of its own, and blanking
        // that one cannot touch the caller's.
        QVERIFY(clave.isDetached());
        // With an open connection the driver holds the password too.
        h.en([&] { h.w->listar(); });
        QCOMPARE(h.listas->size(), 1);
        // Waits for the thread, and with it for the worker's destruction, before the watch is
        // released and read.
        h.terminar();
    }
    vigia.soltar();
    QVERIFY(vigia.veces() > 0);
    // The length is checked as well as the content: the last text seen must have as many
    // characters as the password, each of them null.
    QCOMPARE(vigia.ultima().size(), clave.size());
    QCOMPARE(vigia.ultima(), QString(clave.size(), QChar(0)));
    // The caller's text is its own and untouched.
    QVERIFY(!clave.contains(QChar(0)));
}

// Also a macro, so that a failure leaves the test. The table comes second because its grants name
// the accounts that `PREPARAR` creates.
#define PREPARAR_TABLA(escena)                                                                                         \
    do {                                                                                                               \
        PREPARAR(escena);                                                                                              \
        QVERIFY((escena).tablaMedidas());                                                                              \
    } while (false)

void PruebaTrabajadorTablero::documentoEvaluado()
{
    Escena e;
    PREPARAR_TABLA(e);
    Hilo h(e.conexion(e.vista), e.base.claveRoles(), true, true);
    // The start cycle has no document, so it only connects and tells the state; this is cleared
    // before the document arrives.
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s}));
    h.vaciar();
    // An unknown kind of block feeds a card, which shows how a failure travels along a cable while
    // the table beside them stays untouched.
    h.fijar(conTabla({nodo(u"raro"_s, u"no_existe"_s), nodo(u"tarjeta"_s, u"tarjeta"_s)},
                     {cable(u"raro"_s, u"tabla"_s, u"tarjeta"_s, u"tabla"_s)}),
            4);
    QCOMPARE(h.leerRegistro(), (QStringList{u"resultados"_s}));
    const Resultados r = h.leerResultados().at(0);
    QCOMPARE(r.generacion, 4ULL);
    // The table block gives neither; the unknown kind only an error; the card
    // it feeds fails and draws its failure: in both maps.
    QVERIFY(!r.errores.contains(u"t1"_s));
    QVERIFY(!r.vistas.contains(u"t1"_s));
    QCOMPARE(r.errores.value(u"raro"_s).toString(), u"Bloque no disponible"_s);
    QVERIFY(!r.vistas.contains(u"raro"_s));
    QVERIFY(r.errores.contains(u"tarjeta"_s));
    QCOMPARE(r.vistas.value(u"tarjeta"_s).toMap().value(u"error"_s), r.errores.value(u"tarjeta"_s));
    QVERIFY(!r.practica);
    // The snapshot's time is the server's.
    const QDateTime ahora = e.valor(u"SELECT now()"_s).toDateTime();
    QVERIFY(r.hora.isValid());
    // Allows 600 seconds between the snapshot and this later query; the aim is to tell server time
    // from a wrong zone, not to measure delay.
    QVERIFY(qAbs(r.hora.secsTo(ahora)) < 600);

    // The next cycle reads and sends the whole maps again.
    QCOMPARE(h.vuelta(), 600000);
    QCOMPARE(h.leerResultados().size(), 2);
    QCOMPARE(h.leerResultados().at(1).errores, r.errores);
}

// An empty document makes the worker forget the choices made before it. Choice "k1" reaches the
// second evaluation and is gone in the third, after the empty document has come between.
void PruebaTrabajadorTablero::documentoVacioOlvida()
{
    Escena e;
    PREPARAR_TABLA(e);
    VigiaSelecciones vigiaSel;
    Hilo h(e.conexion(e.vista), e.base.claveRoles(), true);
    h.fijar(conTabla(), 1);
    h.en([&] { h.w->fijarSeleccion(u"g"_s, {u"k1"_s}); });
    // The evaluation after a choice is deferred and not part of the call, so the third signal has
    // to be waited for.
    QVERIFY(h.esperarRegistro(3));
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"resultados"_s, u"resultados"_s}));
    h.vaciar();
    h.fijar(QJsonObject(), 2);
    QCOMPARE(h.vuelta(), 600000);
    // No document: nothing to evaluate, and the state stays "ok" unsaid.
    QCOMPARE(h.leerRegistro(), QStringList());
    h.fijar(conTabla(), 3);
    QCOMPARE(h.leerRegistro(), (QStringList{u"resultados"_s}));
    QCOMPARE(h.leerResultados().at(0).generacion, 3ULL);
    const auto vistas = seleccionesVistas();
    // One evaluation for document 1, one for the choice and one for document 3; the empty document
    // and its cycle add none.
    QCOMPARE(vistas.size(), 3);
    QCOMPARE(vistas.at(1).value(u"g"_s), (QVariantList{u"k1"_s}));
    QVERIFY(vistas.at(2).isEmpty());
}

// A choice made before any document is kept without evaluating, then used when the first document
// comes. One result for both shows that no second evaluation follows, and the order "k2", "k1" is
// preserved.
void PruebaTrabajadorTablero::seleccionAntesDeLaFoto()
{
    Escena e;
    PREPARAR_TABLA(e);
    VigiaSelecciones vigiaSel;
    Hilo h(e.conexion(e.vista), e.base.claveRoles(), true, true);
    h.en([&] {
        h.w->temporizadorRefresco()->stop();
        h.w->fijarSeleccion(u"g"_s, {u"k2"_s, u"k1"_s});
    });
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s}));
    QVERIFY(seleccionesVistas().isEmpty());
    h.fijar(conTabla(), 1);
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"resultados"_s}));
    QCOMPARE(seleccionesVistas(),
             (QList<QHash<QString, QVariantList>>{{{u"g"_s, QVariantList{u"k2"_s, u"k1"_s}}}}));
}

void PruebaTrabajadorTablero::seleccionesEnCola()
{
    Escena e;
    PREPARAR_TABLA(e);
    VigiaSelecciones vigiaSel;
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false);
    h.fijar(conTabla(), 7);
    h.vaciar();
    // The worker is held busy while three choices queue up behind it.
    QSemaphore ocupado;
    QSemaphore soltar;
    // `ocupado` tells the test that the worker has entered this job and `soltar` keeps it there,
    // so the three choices are certain to be waiting together when it is let go.
    QMetaObject::invokeMethod(h.w, [&] {
        ocupado.release();
        soltar.acquire();
    }, Qt::QueuedConnection);
    ocupado.acquire();
    // A local copy for the queued lambdas to capture by value, since they run after the call that
    // posts them has returned.
    TrabajadorTablero *w = h.w;
    QMetaObject::invokeMethod(w, [w] { w->fijarSeleccion(u"g"_s, {u"a"_s}); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(w, [w] { w->fijarSeleccion(u"otra"_s, {u"b"_s}); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(w, [w] { w->fijarSeleccion(u"g"_s, {u"c"_s, u"a"_s}); }, Qt::QueuedConnection);
    soltar.release();
    QVERIFY(h.esperarRegistro(1));
    // Gives a second evaluation the chance to show up; the single result then proves that the
    // three choices were answered together.
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"resultados"_s}));
    QCOMPARE(h.leerResultados().at(0).generacion, 7ULL);
    QCOMPARE(seleccionesVistas().size(), 2);
    // For "g" the later choice replaces the earlier one, so "c", "a" stands and not "a"; "otra" is
    // kept beside it. Index 1, because 0 is the document's own evaluation.
    QCOMPARE(seleccionesVistas().at(1), (QHash<QString, QVariantList>{{u"g"_s, QVariantList{u"c"_s, u"a"_s}},
                                                                      {u"otra"_s, QVariantList{u"b"_s}}}));

    // An empty list takes the node's choice away.
    h.en([&] { h.w->fijarSeleccion(u"otra"_s, {}); });
    QVERIFY(h.esperarRegistro(2));
    QCOMPARE(seleccionesVistas().at(2), (QHash<QString, QVariantList>{{u"g"_s, QVariantList{u"c"_s, u"a"_s}}}));
    // Forgetting them evaluates nothing until the next cycle.
    h.en([&] { h.w->olvidarSelecciones(); });
    h.esperarCola();
    // The log was not cleared since the queue test: two results so far, and the third comes only
    // with the cycle below.
    QCOMPARE(h.leerRegistro().size(), 2);
    QCOMPARE(h.vuelta(), 600000);
    QCOMPARE(h.leerRegistro().size(), 3);
    QVERIFY(seleccionesVistas().at(3).isEmpty());
}

void PruebaTrabajadorTablero::seleccionSinConexion()
{
    Escena e;
    PREPARAR_TABLA(e);
    VigiaSelecciones vigiaSel;
    Hilo h(e.conexion(e.vista), e.base.claveRoles(), true);
    h.fijar(conTabla(), 5);
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"resultados"_s}));
    const QDateTime hora = h.leerResultados().at(0).hora;
    const QVariantMap errores = h.leerResultados().at(0).errores;
    QVERIFY(e.pararServidor(e.vista));
    h.vaciar();
    // The first back-off wait and not the 600000 of a normal cycle: that is how the failed read
    // shows.
    QCOMPARE(h.vuelta(), 1000);
    // A failed cycle sends no results, so whoever listens keeps the last ones.
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s}));
    QCOMPARE(h.estados->at(0).at(1).toString(), kSinConexion);

    // Offline, a choice still answers from the last snapshot, with its time.
    h.en([&] { h.w->fijarSeleccion(u"g"_s, {u"k"_s}); });
    QVERIFY(h.esperarRegistro(2));
    const Resultados r = h.leerResultados().at(0);
    QCOMPARE(r.generacion, 5ULL);
    QCOMPARE(r.hora, hora);
    QCOMPARE(r.errores, errores);
    QCOMPARE(seleccionesVistas().last().value(u"g"_s), (QVariantList{u"k"_s}));

    // A new document has no snapshot until a read succeeds: a choice says nothing.
    h.vaciar();
    h.fijar(conTabla(), 6);
    h.en([&] { h.w->fijarSeleccion(u"g"_s, {u"j"_s}); });
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), QStringList());
    // The base takes connections again before the scene is torn down.
    QVERIFY(e.volver());
}

void PruebaTrabajadorTablero::servidorVuelve()
{
    Escena e;
    PREPARAR_TABLA(e);
    // A normal interval of 1000 ms, the same as the first back-off step.
    Hilo h(e.conexion(e.edita), e.base.claveRoles(), false, false, 1000);
    h.fijar(conTabla(), 2);
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"resultados"_s}));
    QVERIFY(e.pararServidor(e.edita));
    h.vaciar();
    QList<int> esperas;
    for (int i = 0; i < 6; ++i)
        esperas.append(h.vuelta());
    QCOMPARE(esperas, (QList<int>{1000, 2000, 5000, 10000, 30000, 30000}));
    // Said once, however many cycles fail.
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"sin_conexion"_s);

    QVERIFY(e.volver());
    h.vaciar();
    // Here 1000 is the normal interval again, since the wait had reached 30000. The "ok" state and
    // the results below confirm that the cycle succeeded.
    QCOMPARE(h.vuelta(), 1000);
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"resultados"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"ok"_s);
    // The document was not set again: the worker kept it through the outage and read it by itself
    // once the server was back.
    QCOMPARE(h.leerResultados().at(0).generacion, 2ULL);
    // The back-off starts again from its first wait.
    QVERIFY(e.pararServidor(e.edita));
    QCOMPARE(h.vuelta(), 1000);
    QVERIFY(e.volver());
}

// Every other document here has format 1. One with format 2 is not evaluated, neither by a cycle
// nor by a choice, yet the connection counts as good: state "ok" and the normal wait.
void PruebaTrabajadorTablero::formatoMasNuevo()
{
    Escena e;
    PREPARAR_TABLA(e);
    Hilo h(e.conexion(e.vista), e.base.claveRoles(), true);
    QJsonObject doc = conTabla();
    doc.insert(u"formato"_s, 2);
    h.fijar(doc, 1);
    h.en([&] { h.w->fijarSeleccion(u"g"_s, {u"k"_s}); });
    QCOMPARE(h.vuelta(), 600000);
    h.esperarCola();
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"ok"_s);
}

// Names that try to close the quoting, with a double or a single quote, and add a statement of
// their own.
void PruebaTrabajadorTablero::tablaHostil_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::newRow("sentencia añadida") << u"x\"; SELECT 1; --"_s;
    QTest::newRow("borrar tabla") << u"prueba_tt.medidas\"; DROP TABLE prueba_tt.medidas; --"_s;
    QTest::newRow("comilla simple") << u"prueba_tt.medidas'; DROP TABLE prueba_tt.medidas; --"_s;
}

// A published document is anyone's with the editor's right: its table names
// never reach the server as SQL.
void PruebaTrabajadorTablero::tablaHostil()
{
    QFETCH(QString, tabla);
    Escena e;
    PREPARAR_TABLA(e);
    Hilo h(e.conexion(e.vista), e.base.claveRoles(), true);
    // The bad name stands beside the good table in one document, so the test also sees that the
    // good block is still read.
    h.fijar(conTabla({nodo(u"mala"_s, u"tabla"_s, {{u"tabla"_s, tabla}})}), 1);
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"resultados"_s}));
    QCOMPARE(h.estados->at(0).at(0).toString(), u"ok"_s);
    const Resultados r = h.leerResultados().at(0);
    QVERIFY(!r.errores.value(u"mala"_s).toString().isEmpty());
    QVERIFY(!r.errores.contains(u"t1"_s));
    QVERIFY(!r.vistas.contains(u"mala"_s));
    // The two rows from `tablaMedidas` are still there, counted as superuser so that the accounts'
    // rights play no part.
    QCOMPARE(BaseEmpresa::consultar(e.base.superusuario(), u"SELECT count(*) FROM prueba_tt.medidas"_s).valor.toInt(),
             2);
    // The connection is still the same good one.
    QCOMPARE(h.vuelta(), 600000);
    // The second cycle adds results and no new state, so the bad name did not cost the worker its
    // connection.
    QCOMPARE(h.leerRegistro(), (QStringList{u"estado"_s, u"resultados"_s, u"resultados"_s}));
}

// A main without a GUI, which still provides the application object that event loops and queued
// calls need. The `.moc` include below is required because the `Q_OBJECT` class is defined in a
// source file.
QTEST_GUILESS_MAIN(PruebaTrabajadorTablero)
#include "PruebaTrabajadorTablero.moc"
