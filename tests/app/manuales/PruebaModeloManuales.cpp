/*
 * Checks ModeloManuales through its public calls and the signals it emits, with accounts that do
 * and do not have the permission. A case builds a model, attaches a Registro to write down its
 * signals, and calls asentar until nothing more arrives. Where timing matters, a Tapon holds the
 * worker's thread so that requests stay pending, and responder calls the model's slots with chosen
 * answers. The base, accounts and departments are shared by the cases, while init empties the
 * table and the cache before each one.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "manuales/ModeloManuales.h"
#include "manuales/TrabajadorManuales.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Milliseconds, the limit for waits on the worker and the server.
constexpr int kEspera = 30000;
// The model recognises a cancellation by this exact sentence: falloSinCola shows that the same
// words without the full stop count as an ordinary failure.
const QString kCancelado = u"Se canceló."_s;
// As long as a SHA-256 in hexadecimal, but the digest of no file used here; it only fills the
// entries of lists given by hand.
const QString kHuellaFalsa = QString(64, u'a');

// The size is that of the whole file, header included: pdf(3000) is 9 bytes of header and 2991 of
// filler, so the size must not be under 9. Another filler gives a file of the same length with
// another digest.
QByteArray pdf(int tamano, char relleno = 'a')
{
    QByteArray b = "%PDF-1.4\n";
    b.append(QByteArray(tamano - b.size(), relleno));
    return b;
}

// Every signal of the model, in the order it came, as "nombre:arg:arg".
class Registro : public QObject
{
public:
    // The connections are direct, so the list keeps the order of emission. Declare it after the
    // model: it is then destroyed first, and its connections go with it. The worker's answers are
    // queued, so those to a model started just before are still recorded.
    explicit Registro(ModeloManuales *m)
    {
        // The flag is written as 1 or 0 and comes last here, as in "aviso:Falló.:0"; for an upload
        // it comes before the text, as in "subida:0:Falló.".
        connect(m, &ModeloManuales::aviso, this,
                [this](const QString &t, bool b) { apuntar(u"aviso:%1:%2"_s.arg(t).arg(int(b))); });
        connect(m, &ModeloManuales::resultadoSubida, this,
                [this](bool b, const QString &t) { apuntar(u"subida:%1:%2"_s.arg(int(b)).arg(t)); });
        connect(m, &ModeloManuales::manualesChanged, this, [this] { apuntar(u"manuales"_s); });
        connect(m, &ModeloManuales::abiertoChanged, this, [this] { apuntar(u"abierto"_s); });
        connect(m, &ModeloManuales::ocupadoChanged, this, [this] { apuntar(u"ocupado"_s); });
        connect(m, &ModeloManuales::estadoChanged, this, [this] { apuntar(u"estado"_s); });
        connect(m, &ModeloManuales::avanceChanged, this, [this] { apuntar(u"avance"_s); });
        connect(m, &ModeloManuales::cuentaRechazada, this, [this] { apuntar(u"cuentaRechazada"_s); });
    }
    // Matches the bare name or the name followed by a colon, so "subida" finds "subida:0:Falló."
    // but not a longer name that merely begins alike. The order of arrival is kept.
    QStringList de(const QString &prefijo) const
    {
        QStringList r;
        for (const QString &s : eventos)
            if (s == prefijo || s.startsWith(prefijo + u':'))
                r.append(s);
        return r;
    }
    int cuantos(const QString &nombre) const { return int(de(nombre).size()); }
    QStringList eventos;

private:
    void apuntar(const QString &e) { eventos.append(e); }
};

// Holds the worker's thread inside a call of the test's own, so that the
// requests the model posts wait behind it while the test answers in the
// worker's place; the worker then runs them once the thread is let go.
class Tapon
{
public:
    // Needs a model whose thread is running: otherwise nobody would run the call and the
    // constructor would wait for good. When it returns, whatever was posted to the thread earlier
    // has been handled, and what is posted later stays behind the plug.
    explicit Tapon(ModeloManuales *m) : m_paso(std::make_shared<Paso>())
    {
        QThread *hilo = m->findChild<QThread *>();
        // Without a parent, since moveToThread refuses an object that has one; the thread's end
        // deletes it.
        auto *objeto = new QObject;
        objeto->moveToThread(hilo);
        QObject::connect(hilo, &QThread::finished, objeto, &QObject::deleteLater);
        // The semaphores outlive this object: the thread may still be
        // leaving acquire() when the test has moved on.
        std::shared_ptr<Paso> paso = m_paso;
        // Queued, because a blocking call would wait for the lambda to end while the lambda waits
        // for soltar.
        QMetaObject::invokeMethod(
            objeto,
            [paso] {
                paso->dentro.release();
                paso->salir.acquire();
            },
            Qt::QueuedConnection);
        // Returns only once the thread is inside the lambda, so from here on the worker cannot
        // answer in parallel with the test.
        m_paso->dentro.acquire();
    }
    // A plug declared after the model is destroyed before it, which frees the thread before the
    // model has to stop it.
    ~Tapon() { soltar(); }
    void soltar()
    {
        // The thread takes one permit, so one release is enough; the flag lets a test call soltar
        // early and the destructor call it again. It is touched only by the test's thread.
        if (!m_suelto)
            m_paso->salir.release();
        m_suelto = true;
    }

private:
    // The worker's thread releases dentro to say it has arrived, and waits on salir until the test
    // lets it go.
    struct Paso
    {
        QSemaphore dentro;
        QSemaphore salir;
    };
    std::shared_ptr<Paso> m_paso;
    bool m_suelto = false;
};

// Runs a call on the worker's thread and waits for it, then delivers what the
// worker sent meanwhile; repeated until a round brings nothing new.
void asentar(ModeloManuales *m, Registro *r)
{
    QThread *hilo = m->findChild<QThread *>();
    // At least three rounds are run even if nothing happens, since an answer may lead the model to
    // post a new request. With no events at all it returns at vuelta 2. After 50 rounds it returns
    // without failing, leaving the verdict to the caller's checks.
    for (int vuelta = 0; vuelta < 50; ++vuelta) {
        const qsizetype antes = r->eventos.size();
        // A blocking call to a thread that is not running would never return; for a model not
        // started or already stopped, only this thread's events are delivered.
        if (hilo && hilo->isRunning()) {
            QObject sonda;
            sonda.moveToThread(hilo);
            // The empty call returns when the thread has handled what was posted before it. A
            // Tapon must have been let go by then, or the two would wait for each other.
            QMetaObject::invokeMethod(&sonda, [] {}, Qt::BlockingQueuedConnection);
            // An object can only be moved away by the thread it lives in, so the probe is sent
            // back from there, before it is destroyed here at the end of the round.
            QMetaObject::invokeMethod(
                &sonda, [&sonda] { sonda.moveToThread(QCoreApplication::instance()->thread()); },
                Qt::BlockingQueuedConnection);
        }
        // Delivers the worker's queued signals, which the model handles in this thread and may
        // answer with new requests, taken up by the next round.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (r->eventos.size() == antes && vuelta > 1)
            return;
    }
}

// Opens a manual and waits until the model shows it and its worker has
// nothing more to deliver.
#define ABRIR_Y_ASENTAR(m, r, id)                                                                                      \
    do {                                                                                                               \
        (m)->abrir(id);                                                                                                \
        QTRY_COMPARE_WITH_TIMEOUT((m)->abiertoId(), (id), kEspera);                                                    \
        asentar((m), (r));                                                                                             \
    } while (false)

// The worker's answers, given in its place: the model's slots are private.
void responderLista(ModeloManuales *m, const QVariantList &lista, bool puede = true)
{
    // invokeMethod returns false if the slot's name or argument types do not match. A failed
    // QVERIFY leaves only this helper: the case is marked as failed but goes on.
    QVERIFY(QMetaObject::invokeMethod(m, "alListar", Q_ARG(QVariantList, lista), Q_ARG(bool, puede)));
}
// Splits only at the first colon, so the rest may hold more of them: "estado:sin_permiso:No tienes
// permiso" becomes the state "sin_permiso" and the message after it. "abierto:5" reports manual 5
// at "/tmp/5.pdf", a path that need not exist, and "lista" answers with an empty list. An unknown
// word fails the case.
void responder(ModeloManuales *m, const QString &respuesta)
{
    const QString clase = respuesta.section(u':', 0, 0);
    const QString valor = respuesta.section(u':', 1);
    if (clase == u"lista")
        responderLista(m, {});
    else if (clase == u"abierto")
        QMetaObject::invokeMethod(m, "alAbrir", Q_ARG(qlonglong, valor.toLongLong()),
                                  Q_ARG(QString, u"/tmp/%1.pdf"_s.arg(valor)));
    else if (clase == u"subido")
        QMetaObject::invokeMethod(m, "alSubir", Q_ARG(qlonglong, valor.toLongLong()));
    else if (clase == u"borrado")
        QMetaObject::invokeMethod(m, "alBorrar", Q_ARG(qlonglong, valor.toLongLong()));
    else if (clase == u"fallo")
        QMetaObject::invokeMethod(m, "alFallo", Q_ARG(QString, valor));
    else if (clase == u"estado")
        QMetaObject::invokeMethod(m, "alEstado", Q_ARG(QString, valor.section(u':', 0, 0)),
                                  Q_ARG(QString, valor.section(u':', 1)));
    else
        QFAIL(qPrintable(u"respuesta desconocida: "_s + respuesta));
}

// An entry as the list carries it, with the same file name and digest for every id; it serves to
// make an id known to the model, not to download it.
QVariantMap entrada(qlonglong id, const QString &titulo, const QString &maquina = {})
{
    return {{u"id"_s, id},
            {u"titulo"_s, titulo},
            {u"maquina"_s, maquina},
            {u"nombreArchivo"_s, u"m.pdf"_s},
            {u"sha256"_s, kHuellaFalsa}};
}

}  // namespace

// Stands in for the system's program: the file URLs QDesktopServices hands
// over while it is the handler.
class Sistema : public QObject
{
    Q_OBJECT

public:
    // The handler is called by name through the meta-object, so abrir has to stay a slot. It is in
    // force only while this object lives, which leaves the next case without a handler.
    Sistema() { QDesktopServices::setUrlHandler(u"file"_s, this, "abrir"); }
    ~Sistema() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> urls;

public Q_SLOTS:
    void abrir(const QUrl &url) { urls.append(url); }
};

// The manuals model with its real worker against a company base on the test
// server, with real non-superuser accounts; where the order of answers is the
// point, the worker's thread is held and the answers are given in its place.
class PruebaModeloManuales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void cola_data();
    void cola();
    void falloSinCola_data();
    void falloSinCola();
    void sinServidor();
    void avance_data();
    void avance();
    void abrirOtro();
    void reabrirPendiente();
    void subirYAbrir_data();
    void subirYAbrir();
    void borrarAbierto();
    void estadoInicial();
    void estadoRecuperado();
    void sinPermiso();
    void maquinas();
    void subirRechazos_data();
    void subirRechazos();
    void cancelarSubida();
    void detenerConSubidas();
    void detenerAntesDeIniciar();
    void copiaDelAbierto_data();
    void copiaDelAbierto();
    void grandeSinPausa_data();
    void grandeSinPausa();
    void sistemaNoAbre();

private:
    // The account is looked up by its short name ("admin", "lector", "tablero"). With iniciar
    // false the model is built but left idle, for the cases about a model that is not ready.
    std::unique_ptr<ModeloManuales> modelo(const QString &quien, bool iniciar = true)
    {
        ConexionBd c = m_base->conexion();
        c.usuario = m_cuentas.value(quien);
        auto m = std::make_unique<ModeloManuales>(c, m_base->claveRoles(), u"Producción · servidor"_s);
        if (iniciar)
            m->iniciar();
        return m;
    }
    qlonglong guardar(const QString &titulo, const QString &maquina = {}, char relleno = 'a');
    QString archivoPdf(const QString &nombre, char relleno);
    bool iconos(const QString &depto, const QString &lista);

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<BaseEmpresa> m_empresa;
    // From the short name to the account that connects to the server.
    QHash<QString, QString> m_cuentas;
    // From the short name to the department's full name, suffix included, as iconos passes it to
    // the server.
    QHash<QString, QString> m_deptos;
    QTemporaryDir m_temporal;
};

void PruebaModeloManuales::initTestCase()
{
    m_base = std::make_unique<BaseDePrueba>(u"modman"_s);
    REQUIERE_BASE(*m_base);
    m_empresa = std::make_unique<BaseEmpresa>(*m_base);
    QString error;
    QVERIFY2(m_empresa->prepararHasta(4, &error), qPrintable(error));
    // The administrator comes first because the departments are created over its connection.
    m_cuentas.insert(u"admin"_s, m_empresa->crearAdministrador(u"admin"_s));
    QSqlDatabase admin = m_empresa->abrirComo(m_cuentas.value(u"admin"_s));
    QVERIFY(admin.isOpen());
    // Two accounts that differ only in their department's icon: "lector" may see the manuals,
    // while "tablero" is the one refused from the start.
    for (const auto &[nombre, icono] : {std::pair{u"lector"_s, u"manuales"_s}, std::pair{u"tablero"_s, u"tablero"_s}}) {
        QString rol;
        QVERIFY2(m_empresa->crearDepartamento(admin, nombre, {icono}, &rol, &error), qPrintable(error));
        m_deptos.insert(nombre, u"%1 %2"_s.arg(nombre, m_base->sufijo()));
        m_cuentas.insert(nombre, m_empresa->crearCuenta(nombre, {rol}));
    }
    QVERIFY(m_temporal.isValid());
}

void PruebaModeloManuales::cleanupTestCase()
{
    // Built on *m_base, so destroyed before it.
    m_empresa.reset();
    m_base.reset();
}

void PruebaModeloManuales::init()
{
    // Rows left by an earlier case would change the sizes and ids that the next one compares.
    QVERIFY(m_base->ejecutar(u"DELETE FROM ulmavera.manual"_s));
    // Each case downloads anew.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Copies are named by their digest, and many cases store the same bytes: a copy left behind
    // would be found again and no download would take place. A missing folder also counts as
    // removed.
    QVERIFY(QDir(QDir(cache).filePath(u"manuales"_s)).removeRecursively());
}

// Stores a 3000-byte manual through the server's function as the administrator, without the model.
// Returns the new id; on failure it warns and returns 0, because an invalid value converts to 0.
qlonglong PruebaModeloManuales::guardar(const QString &titulo, const QString &maquina, char relleno)
{
    QSqlDatabase admin = m_empresa->abrirComo(m_cuentas.value(u"admin"_s));
    const auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.manual_subir(?, ?, 'm.pdf', ?)"_s,
                                          {titulo, maquina, pdf(3000, relleno)});
    if (!r.ok)
        qWarning().noquote() << r.mensaje;
    return r.valor.toLongLong();
}

// Writes a 5000-byte file in the temporary folder and returns its path, or an empty string if it
// could not be opened or was not written whole.
QString PruebaModeloManuales::archivoPdf(const QString &nombre, char relleno)
{
    const QString ruta = m_temporal.filePath(nombre);
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf(5000, relleno)) != 5000)
        return {};
    return ruta;
}

// Sets the department's icons to a comma-separated list: passing "tablero" alone takes "manuales"
// away, as sinPermiso relies on.
bool PruebaModeloManuales::iconos(const QString &depto, const QString &lista)
{
    QSqlDatabase admin = m_empresa->abrirComo(m_cuentas.value(u"admin"_s));
    const auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.fijar_iconos(?, string_to_array(?, ','))"_s,
                                          {depto, lista});
    if (!r.ok)
        qWarning().noquote() << r.mensaje;
    return r.ok;
}

// Requests posted (L list, A<id> open, S upload, B<id> delete), answers given
// in the worker's place, and what the model said about them.
void PruebaModeloManuales::cola_data()
{
    QTest::addColumn<QString>("pedidos");
    QTest::addColumn<QStringList>("respuestas");
    QTest::addColumn<QStringList>("avisos");
    QTest::addColumn<bool>("ocupado");
    QTest::addColumn<qlonglong>("abierto");

    // The list's answer settles L only; A5 is still pending, so the model stays busy.
    QTest::addRow("lista: deja la apertura") << u"L A5"_s << QStringList{u"lista"_s} << QStringList{} << true << 0LL;
    QTest::addRow("abierto: la apertura vigente") << u"L A5"_s << QStringList{u"abierto:5"_s} << QStringList{}
                                                  << false << 5LL;
    // L has not been answered and yet the model is free: a pending list alone does not make it
    // busy.
    QTest::addRow("subido") << u"S L"_s << QStringList{u"subido:9"_s}
                            << QStringList{u"aviso:Manual subido.:1"_s, u"subida:1:Manual subido."_s} << false << 0LL;
    // The answer says what it is about, so it settles B6 although A5 was asked for earlier; A5
    // keeps the model busy.
    QTest::addRow("borrado: la más vieja de su clase") << u"A5 B6"_s << QStringList{u"borrado:6"_s}
                                                        << QStringList{u"aviso:Manual borrado.:1"_s} << true << 0LL;
    // A failure does not say which request it belongs to, so it goes to the oldest one. Here that
    // is L: there is a notice but no upload result, and S keeps the model busy.
    QTest::addRow("fallo: la más vieja de todas") << u"L S"_s << QStringList{u"fallo:Falló."_s}
                                                   << QStringList{u"aviso:Falló.:0"_s} << true << 0LL;
    // With S in front, the same failure is the upload's and gives both the notice and the result.
    QTest::addRow("fallo de subida") << u"S L"_s << QStringList{u"fallo:Falló."_s}
                                     << QStringList{u"aviso:Falló.:0"_s, u"subida:0:Falló."_s} << false << 0LL;
    // A cancellation is no error for the notice, which carries 1, but the upload did not succeed,
    // so its result carries 0.
    QTest::addRow("subida cancelada") << u"S"_s << QStringList{u"fallo:Se canceló."_s}
                                      << QStringList{u"aviso:Se canceló.:1"_s, u"subida:0:Se canceló."_s} << false
                                      << 0LL;
    QTest::addRow("fallo de la apertura vigente") << u"A5"_s << QStringList{u"fallo:Falló."_s}
                                                   << QStringList{u"aviso:Falló.:0"_s} << false << 0LL;
    // Asking for 6 leaves 5 behind. The first answer settles A5 without a word, and the second
    // opens 6.
    QTest::addRow("apertura dejada: cancelada sin aviso")
        << u"A5 A6"_s << QStringList{u"fallo:Se canceló."_s, u"abierto:6"_s} << QStringList{} << false << 6LL;
    // Only a cancellation is kept quiet: any other failure of the abandoned opening is told, and
    // A6 goes on pending.
    QTest::addRow("apertura dejada: otro fallo sí se dice")
        << u"A5 A6"_s << QStringList{u"fallo:Falló."_s} << QStringList{u"aviso:Falló.:0"_s} << true << 0LL;
    // The late result uses up A5 without showing it; A6 is still awaited, so nothing is open and
    // the model is busy.
    QTest::addRow("apertura dejada: su resultado no abre")
        << u"A5 A6"_s << QStringList{u"abierto:5"_s} << QStringList{} << true << 0LL;
    // No opening was asked for, so "abierto:5" changes nothing; a deletion is announced even
    // without a request of its own.
    QTest::addRow("resultado sin petición") << u"L"_s << QStringList{u"abierto:5"_s, u"borrado:7"_s}
                                            << QStringList{u"aviso:Manual borrado.:1"_s} << false << 0LL;
}

void PruebaModeloManuales::cola()
{
    QFETCH(QString, pedidos);
    QFETCH(QStringList, respuestas);
    QFETCH(QStringList, avisos);
    QFETCH(bool, ocupado);
    QFETCH(qlonglong, abierto);

    auto m = modelo(u"admin"_s);
    Registro r(m.get());
    // The list asked for by iniciar must be over, or it would stand first in the queue and take
    // the answers meant for the row's requests.
    asentar(m.get(), &r);
    QCOMPARE(m->estado(), u"ok"_s);
    // Held to the end of the case, so only the answers given here reach the model. It is destroyed
    // before the model, and the worker then runs what was left.
    Tapon tapon(m.get());
    // The table is empty, so the ids that the rows open and delete are made known by hand.
    responderLista(m.get(), {entrada(5, u"Cinco"_s), entrada(6, u"Seis"_s), entrada(7, u"Siete"_s)});
    // "A5" gives the letter A and the id 5; for L and S the id comes out as 0 and is not used.
    for (const QString &p : pedidos.split(u' ')) {
        const qlonglong id = p.mid(1).toLongLong();
        if (p.startsWith(u'L'))
            m->refrescar();
        else if (p.startsWith(u'A'))
            m->abrir(id);
        else if (p.startsWith(u'S'))
            m->subir(QUrl::fromLocalFile(u"/no/existe.pdf"_s), u"Nuevo"_s, QString());
        else if (p.startsWith(u'B'))
            m->borrar(id);
    }
    // Posting requests also emits signals, and only those caused by the answers are compared.
    r.eventos.clear();
    for (const QString &respuesta : respuestas)
        responder(m.get(), respuesta);
    QStringList dichos = r.de(u"aviso"_s) + r.de(u"subida"_s);
    QStringList esperados = avisos;
    // Sorted on both sides: the notices and the upload results are compared as a set, not by which
    // of the two came first.
    dichos.sort();
    esperados.sort();
    QCOMPARE(dichos, esperados);
    QCOMPARE(m->ocupado(), ocupado);
    QCOMPARE(m->abiertoId(), abierto);
    // The file and the id go together: the URL is empty exactly when no manual is open.
    QCOMPARE(m->archivoAbierto().isEmpty(), abierto == 0);
}

void PruebaModeloManuales::falloSinCola_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("bien");
    QTest::addRow("cancelación") << kCancelado << true;
    // Close to the cancellation sentence, but not equal to it, so it is told as an error.
    QTest::addRow("sin punto") << u"Se canceló"_s << false;
    QTest::addRow("sin conexión") << u"Sin conexión. No se pudo leer la lista."_s << false;
    QTest::addRow("vacío") << QString() << false;
}

void PruebaModeloManuales::falloSinCola()
{
    QFETCH(QString, texto);
    QFETCH(bool, bien);
    auto m = modelo(u"admin"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    r.eventos.clear();
    // With no request pending there is nothing to settle, yet the failure is still told: one
    // notice and no other signal.
    QVERIFY(QMetaObject::invokeMethod(m.get(), "alFallo", Q_ARG(QString, texto)));
    QCOMPARE(r.eventos, QStringList{u"aviso:%1:%2"_s.arg(texto).arg(int(bien))});
    asentar(m.get(), &r);
    // Nothing was asked again.
    QCOMPARE(r.eventos.size(), 1);
}

// A closed port: every request ends in the worker's own sentence.
void PruebaModeloManuales::sinServidor()
{
    // Listening lets the system pick a free port; closing the server then leaves a port where
    // nobody answers.
    QTcpServer libre;
    QVERIFY(libre.listen(QHostAddress::LocalHost));
    ConexionBd cerrado = m_base->conexion();
    cerrado.host = u"127.0.0.1"_s;
    // Read before close, after which the server no longer reports a port.
    cerrado.puerto = libre.serverPort();
    cerrado.usuario = m_cuentas.value(u"lector"_s);
    libre.close();

    ModeloManuales m(cerrado, m_base->claveRoles(), u"Producción · servidor"_s);
    Registro r(&m);
    m.iniciar();
    // The list asked for by iniciar fails and gives the first of the three notices counted in this
    // case.
    QTRY_COMPARE_WITH_TIMEOUT(r.cuantos(u"aviso"_s), 1, kEspera);
    QCOMPARE(r.de(u"aviso"_s), QStringList{u"aviso:Sin conexión. No se pudo leer la lista.:0"_s});
    QCOMPARE(m.estado(), u"sin_conexion"_s);
    QCOMPARE(m.mensaje(), u"Sin conexión. Se reintenta."_s);
    // The model goes on retrying the connection, but that does not count as being busy.
    QVERIFY(!m.ocupado());

    // No list can be read without a server, so manual 5 is made known by hand before it is opened.
    responderLista(&m, {entrada(5, u"Cinco"_s)});
    m.subir(QUrl::fromLocalFile(archivoPdf(u"cerrado.pdf"_s, 'c')), u"Sin base"_s, QString());
    QVERIFY(m.ocupado());
    QTRY_VERIFY_WITH_TIMEOUT(!r.de(u"subida"_s).isEmpty(), kEspera);
    QCOMPARE(r.de(u"subida"_s), QStringList{u"subida:0:Sin conexión. No se subió el manual."_s});
    QVERIFY(!m.ocupado());
    m.abrir(5);
    // One notice for the list, one for the upload and one for the opening: the retries in between
    // add none.
    QTRY_COMPARE_WITH_TIMEOUT(r.cuantos(u"aviso"_s), 3, kEspera);
    QCOMPARE(r.de(u"aviso"_s).last(), u"aviso:Sin conexión. No se pudo abrir el manual.:0"_s);
    QCOMPARE(m.abiertoId(), 0LL);
    // A server out of reach must not be taken for an account that was turned away.
    QVERIFY(r.de(u"cuentaRechazada"_s).isEmpty());
}

void PruebaModeloManuales::avance_data()
{
    QTest::addColumn<QString>("pedidos");
    QTest::addColumn<qlonglong>("hechos");
    QTest::addColumn<qlonglong>("total");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("accion");
    QTest::addColumn<int>("cambios");

    // A total of zero gives 0.0 instead of a division by zero. There is still one change, since
    // the action goes from empty to "bajando".
    QTest::addRow("total cero") << u"A5"_s << 0LL << 0LL << 0.0 << u"bajando"_s << 1;
    // 150 of 100 would be 1.5; the value is capped at 1.0.
    QTest::addRow("más de lo total") << u"A5"_s << 150LL << 100LL << 1.0 << u"bajando"_s << 1;
    QTest::addRow("bajada al cien") << u"A5"_s << 100LL << 100LL << 1.0 << u"bajando"_s << 1;
    QTest::addRow("subida a medias") << u"S"_s << 50LL << 100LL << 0.5 << u"subiendo"_s << 1;
    // A complete upload changes to "terminando", while a complete download, in the row for 100
    // percent, stays at "bajando".
    QTest::addRow("subida completa") << u"S"_s << 100LL << 100LL << 1.0 << u"terminando"_s << 1;
    QTest::addRow("subida con total cero") << u"S"_s << 0LL << 0LL << 0.0 << u"subiendo"_s << 1;
    // Neither a list nor a deletion is a transfer, so the report is ignored: no value, no action
    // and no signal.
    QTest::addRow("solo lista y borrado") << u"L B6"_s << 50LL << 100LL << 0.0 << QString() << 0;
    // The report goes to the oldest transfer: B6 is passed over and S stands before A5, hence 1 of
    // 4 is 0.25 of an upload.
    QTest::addRow("la transferencia tras un borrado") << u"B6 S A5"_s << 1LL << 4LL << 0.25 << u"subiendo"_s << 1;
}

void PruebaModeloManuales::avance()
{
    QFETCH(QString, pedidos);
    QFETCH(qlonglong, hechos);
    QFETCH(qlonglong, total);
    QFETCH(double, valor);
    QFETCH(QString, accion);
    QFETCH(int, cambios);

    auto m = modelo(u"admin"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    Tapon tapon(m.get());
    // Ids 5 and 6 are not in the base; they are listed by hand for the rows that open or delete
    // them.
    responderLista(m.get(), {entrada(5, u"Cinco"_s), entrada(6, u"Seis"_s)});
    for (const QString &p : pedidos.split(u' ')) {
        if (p.startsWith(u'L'))
            m->refrescar();
        else if (p.startsWith(u'A'))
            m->abrir(p.mid(1).toLongLong());
        else if (p.startsWith(u'S'))
            m->subir(QUrl::fromLocalFile(u"/no/existe.pdf"_s), u"Nuevo"_s, QString());
        else if (p.startsWith(u'B'))
            m->borrar(p.mid(1).toLongLong());
    }
    r.eventos.clear();
    // The same report twice: the second changes nothing.
    for (int i = 0; i < 2; ++i)
        QVERIFY(QMetaObject::invokeMethod(m.get(), "alAvance", Q_ARG(qlonglong, hechos), Q_ARG(qlonglong, total)));
    QCOMPARE(m->avance(), valor);
    QCOMPARE(m->accion(), accion);
    // One signal at most for the two equal reports, since the second brings neither a new value
    // nor a new action.
    QCOMPARE(r.cuantos(u"avance"_s), cambios);
}

// Opening A and then B before A came: A stops without a word, B opens.
void PruebaModeloManuales::abrirOtro()
{
    const qlonglong a = guardar(u"Manual A"_s, u"Torno"_s, 'a');
    const qlonglong b = guardar(u"Manual B"_s, u"Torno"_s, 'b');
    QVERIFY(a > 0 && b > 0);
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    QCOMPARE(m->manuales().size(), 2);

    // With the thread held, A cannot finish before B is asked for, whatever the speed of the
    // machine.
    auto tapon = std::make_unique<Tapon>(m.get());
    r.eventos.clear();
    m->abrir(a);
    m->abrir(b);
    tapon->soltar();
    QTRY_COMPARE_WITH_TIMEOUT(m->abiertoId(), b, kEspera);
    asentar(m.get(), &r);
    QCOMPARE(r.cuantos(u"aviso"_s), 0);
    // One change only: the model goes straight to B and never shows A in between.
    QCOMPARE(r.cuantos(u"abierto"_s), 1);
    QCOMPARE(m->tituloAbierto(), u"Manual B"_s);
    QVERIFY(m->archivoAbierto().isLocalFile());
    QVERIFY(QFile::exists(m->archivoAbierto().toLocalFile()));
    QVERIFY(!m->ocupado());
    // The progress of the transfer is cleared once nothing is pending.
    QCOMPARE(m->avance(), 0.0);
    QCOMPARE(m->accion(), QString());

    // A late result of A is dropped.
    r.eventos.clear();
    // Comes as a real answer would, but A is no longer wanted: no signal is emitted and B stays
    // open.
    QVERIFY(QMetaObject::invokeMethod(m.get(), "alAbrir", Q_ARG(qlonglong, a), Q_ARG(QString, u"/tmp/a.pdf"_s)));
    asentar(m.get(), &r);
    QCOMPARE(r.eventos, QStringList{});
    QCOMPARE(m->abiertoId(), b);
}

// A second open of the manual being opened posts nothing: the one answer
// given in the worker's place is the one still wanted.
void PruebaModeloManuales::reabrirPendiente()
{
    const qlonglong a = guardar(u"Manual A"_s);
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    // Keeps the worker from answering, so that the first opening is certainly pending when the
    // second is asked for.
    Tapon tapon(m.get());
    m->abrir(a);
    QVERIFY(m->ocupado());
    r.eventos.clear();
    m->abrir(a);
    QCOMPARE(r.eventos, QStringList{});
    QVERIFY(QMetaObject::invokeMethod(m.get(), "alAbrir", Q_ARG(qlonglong, a), Q_ARG(QString, u"/tmp/a.pdf"_s)));
    QCOMPARE(m->abiertoId(), a);
    // Had the second call added a request, this single answer would have left one pending and the
    // model busy.
    QVERIFY(!m->ocupado());
}

void PruebaModeloManuales::subirYAbrir_data()
{
    QTest::addColumn<bool>("conA");
    QTest::addColumn<bool>("abreB");
    QTest::addRow("sin manual abierto") << false << false;
    QTest::addRow("A sigue abierto") << true << false;
    QTest::addRow("se abrió B entre tanto") << true << true;
}

void PruebaModeloManuales::subirYAbrir()
{
    QFETCH(bool, conA);
    QFETCH(bool, abreB);
    const qlonglong a = guardar(u"Manual A"_s, QString(), 'a');
    const qlonglong b = guardar(u"Manual B"_s, QString(), 'b');
    auto m = modelo(u"admin"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    QVERIFY(m->puedeSubir());
    if (conA)
        ABRIR_Y_ASENTAR(m.get(), &r, a);
    const QString ruta = archivoPdf(u"nuevo.pdf"_s, 'n');
    QVERIFY(!ruta.isEmpty());
    {
        // Held until the end of the block, so that B is asked for while the upload is still
        // pending.
        Tapon tapon(m.get());
        // The spaces around the title are trimmed: the query below finds it as 'Manual nuevo'.
        m->subir(QUrl::fromLocalFile(ruta), u"  Manual nuevo "_s, u"Prensa"_s);
        if (abreB)
            m->abrir(b);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!r.de(u"subida"_s).isEmpty(), kEspera);
    QCOMPARE(r.de(u"subida"_s), QStringList{u"subida:1:Manual subido."_s});
    // The result of the upload comes before the opening that follows it, so the model has to
    // become free as well.
    QTRY_VERIFY_WITH_TIMEOUT(!m->ocupado(), kEspera);
    asentar(m.get(), &r);
    QSqlQuery q(m_base->superusuario());
    QVERIFY(q.exec(u"SELECT id FROM ulmavera.manual WHERE titulo = 'Manual nuevo' AND maquina = 'Prensa'"_s));
    QVERIFY(q.next());
    const qlonglong nuevo = q.value(0).toLongLong();
    // The new manual opens by itself, in place of A too, unless another one was asked for after
    // the upload: then the later choice stays.
    QCOMPARE(m->abiertoId(), abreB ? b : nuevo);
    // A, B and the new one: the list was read again after the upload.
    QCOMPARE(m->manuales().size(), 3);
    QVERIFY(r.de(u"aviso"_s).contains(u"aviso:Manual subido.:1"_s));
    // Opening the uploaded manual adds no notice of its own.
    QCOMPARE(r.cuantos(u"aviso"_s), 1);
}

void PruebaModeloManuales::borrarAbierto()
{
    const qlonglong a = guardar(u"Manual A"_s);
    const qlonglong b = guardar(u"Manual B"_s, QString(), 'b');
    auto m = modelo(u"admin"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    ABRIR_Y_ASENTAR(m.get(), &r, a);
    r.eventos.clear();
    m->borrar(a);
    QVERIFY(m->ocupado());
    QTRY_VERIFY_WITH_TIMEOUT(!m->ocupado(), kEspera);
    // The model may be free while the new list is still on its way, because lists do not count as
    // busy.
    asentar(m.get(), &r);
    QCOMPARE(r.de(u"aviso"_s), QStringList{u"aviso:Manual borrado.:1"_s});
    // Deleting the open manual closes it: the id, the file and the title are all cleared.
    QCOMPARE(m->abiertoId(), 0LL);
    QVERIFY(m->archivoAbierto().isEmpty());
    QCOMPARE(m->tituloAbierto(), QString());
    QCOMPARE(m->manuales().size(), 1);
    QCOMPARE(m->manuales().constFirst().toMap().value(u"id"_s).toLongLong(), b);
}

// From no state to "ok": the list `iniciar` asked for is the only one.
void PruebaModeloManuales::estadoInicial()
{
    guardar(u"Manual A"_s);
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    QCOMPARE(m->estado(), u"ok"_s);
    QCOMPARE(m->mensaje(), QString());
    // One change of state, from empty to "ok". A second list requested on reaching "ok" would show
    // as a second change of the manuals.
    QCOMPARE(r.cuantos(u"estado"_s), 1);
    QCOMPARE(r.cuantos(u"manuales"_s), 1);
    QCOMPARE(m->manuales().size(), 1);
    // Reading the manuals does not include uploading them: this account is no administrator.
    QVERIFY(!m->puedeSubir());
}

// The connection ends under the worker; back to "ok", the model asks for one list.
void PruebaModeloManuales::estadoRecuperado()
{
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    // Ends only the sessions of this account; the model's connection is broken without its knowing
    // until the next request.
    QVERIFY(m_base->ejecutar(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(
        m_cuentas.value(u"lector"_s))));
    r.eventos.clear();
    m->refrescar();
    // The first wait sees the loss caused by refrescar; the second sees the recovery, which needs
    // no further call from here.
    QTRY_COMPARE_WITH_TIMEOUT(m->estado(), u"sin_conexion"_s, kEspera);
    QTRY_COMPARE_WITH_TIMEOUT(m->estado(), u"ok"_s, kEspera);
    asentar(m.get(), &r);
    // The request that was lost is told once, and the reconnection itself is silent.
    QCOMPARE(r.de(u"aviso"_s), QStringList{u"aviso:Sin conexión. No se pudo leer la lista.:0"_s});
    QCOMPARE(r.cuantos(u"manuales"_s), 1);
}

// The department loses the icon while a manual is open: the lists empty, the
// manual closes; the same state again changes nothing.
void PruebaModeloManuales::sinPermiso()
{
    const qlonglong a = guardar(u"Manual A"_s, u"Torno"_s);
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    ABRIR_Y_ASENTAR(m.get(), &r, a);
    QCOMPARE(m->maquinas(), QStringList{u"Torno"_s});

    // The permission is taken away on the server, so the model learns of it only with its next
    // request.
    QVERIFY(iconos(m_deptos.value(u"lector"_s), u"tablero"_s));
    r.eventos.clear();
    m->refrescar();
    QTRY_COMPARE_WITH_TIMEOUT(m->estado(), u"sin_permiso"_s, kEspera);
    asentar(m.get(), &r);
    // Given back before the remaining checks, because a failed one leaves the function and would
    // leave the later cases without the permission.
    QVERIFY(iconos(m_deptos.value(u"lector"_s), u"manuales"_s));
    QCOMPARE(m->mensaje(), u"No tienes permiso para usar esta sección."_s);
    QVERIFY(m->manuales().isEmpty());
    QVERIFY(m->maquinas().isEmpty());
    QVERIFY(!m->puedeSubir());
    QCOMPARE(m->abiertoId(), 0LL);
    QVERIFY(m->archivoAbierto().isEmpty());
    // Each group of data changes once: the list is emptied, the manual is closed and the state is
    // replaced, with no intermediate steps.
    QCOMPARE(r.cuantos(u"manuales"_s), 1);
    QCOMPARE(r.cuantos(u"abierto"_s), 1);
    QCOMPARE(r.cuantos(u"estado"_s), 1);
    QCOMPARE(r.de(u"aviso"_s), QStringList{u"aviso:No tienes permiso para esto.:0"_s});

    r.eventos.clear();
    // The same state with the same message, so there is nothing to announce.
    responder(m.get(), u"estado:sin_permiso:"_s + m->mensaje());
    QCOMPARE(r.eventos, QStringList{});

    // An account whose department never had the icon starts that way.
    auto otro = modelo(u"tablero"_s);
    Registro ro(otro.get());
    asentar(otro.get(), &ro);
    QCOMPARE(otro->estado(), u"sin_permiso"_s);
    // The list was empty from the start, and being refused does not announce it as changed.
    QCOMPARE(ro.cuantos(u"manuales"_s), 0);
}

void PruebaModeloManuales::maquinas()
{
    QVERIFY(guardar(u"Uno"_s, u"Torno"_s) > 0);
    QVERIFY(guardar(u"Dos"_s, u"torno"_s) > 0);
    QVERIFY(guardar(u"Tres"_s, u"Torno"_s) > 0);
    QVERIFY(guardar(u"Cuatro"_s, QString()) > 0);
    QVERIFY(guardar(u"Cinco"_s, u"Ábaco"_s) > 0);
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    QCOMPARE(m->manuales().size(), 5);
    const QStringList maquinas = m->maquinas();
    // Five manuals give three names: "Torno" appears twice and counts once, "torno" is a name of
    // its own, and the empty one is left out.
    QCOMPARE(maquinas.size(), 3);
    for (const QString &nombre : {u"Torno"_s, u"torno"_s, u"Ábaco"_s})
        QCOMPARE(maquinas.count(nombre), 1);
    // Neighbours are compared instead of a fixed list, because the order depends on the locale;
    // equal ranks are accepted.
    for (qsizetype i = 1; i < maquinas.size(); ++i)
        QVERIFY2(QString::localeAwareCompare(maquinas[i - 1], maquinas[i]) <= 0, qPrintable(maquinas.join(u',')));
}

void PruebaModeloManuales::subirRechazos_data()
{
    QTest::addColumn<bool>("iniciar");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QUrl>("archivo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("conAviso");

    const QUrl local = QUrl::fromLocalFile(u"/tmp/manual.pdf"_s);
    const QString titulo = u"Escribe el título del manual."_s;
    const QString url = u"Elige un archivo PDF de esta PC."_s;
    // A model not started gives only the upload's result; the rejections of the other rows also
    // come with a notice.
    QTest::addRow("sin iniciar") << false << u"Guía"_s << local << u"Manuales no está listo. Intenta de nuevo."_s
                                 << false;
    // Both fields are wrong and only the title is mentioned, which fixes the order of the two
    // checks.
    QTest::addRow("sin título ni archivo local: el título primero")
        << true << QString() << QUrl(u"https://ejemplo.com/m.pdf"_s) << titulo << true;
    // Spaces and tabs alone count as no title.
    QTest::addRow("título en blanco") << true << u"  \t "_s << local << titulo << true;
    QTest::addRow("dirección de la red") << true << u"Guía"_s << QUrl(u"https://ejemplo.com/m.pdf"_s) << url << true;
    QTest::addRow("sin archivo") << true << u"Guía"_s << QUrl() << url << true;
    // Without the file scheme the URL is not a local file, even though it looks like a path.
    QTest::addRow("ruta relativa") << true << u"Guía"_s << QUrl(u"manual.pdf"_s) << url << true;
}

void PruebaModeloManuales::subirRechazos()
{
    QFETCH(bool, iniciar);
    QFETCH(QString, titulo);
    QFETCH(QUrl, archivo);
    QFETCH(QString, texto);
    QFETCH(bool, conAviso);
    auto m = modelo(u"admin"_s, iniciar);
    Registro r(m.get());
    asentar(m.get(), &r);
    r.eventos.clear();
    m->subir(archivo, titulo, u"Torno"_s);
    QStringList esperados;
    if (conAviso)
        esperados << u"aviso:%1:0"_s.arg(texto);
    esperados << u"subida:0:%1"_s.arg(texto);
    // Compared at once, without waiting: the rejection is given inside subir, and the model never
    // becomes busy.
    QCOMPARE(r.eventos, esperados);
    QVERIFY(!m->ocupado());
}

void PruebaModeloManuales::cancelarSubida()
{
    auto m = modelo(u"admin"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    {
        // The upload is still waiting behind the held thread when it is cancelled, so the
        // cancellation always comes before it starts.
        Tapon tapon(m.get());
        m->subir(QUrl::fromLocalFile(archivoPdf(u"cancelada.pdf"_s, 'x')), u"Cancelada"_s, QString());
        r.eventos.clear();
        m->cancelar();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!m->ocupado(), kEspera);
    asentar(m.get(), &r);
    QCOMPARE(r.de(u"aviso"_s), QStringList{u"aviso:Se canceló.:1"_s});
    QCOMPARE(r.de(u"subida"_s), QStringList{u"subida:0:Se canceló."_s});
    // The cancelled upload left no manual in the list.
    QCOMPARE(m->manuales().size(), 0);
}

// Both uploads are answered by `detener` itself, without a notice.
void PruebaModeloManuales::detenerConSubidas()
{
    auto m = modelo(u"admin"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    const QUrl archivo = QUrl::fromLocalFile(archivoPdf(u"detenida.pdf"_s, 'd'));
    // Two uploads in a row, so that detener has more than one pending request to answer.
    m->subir(archivo, u"Primera"_s, QString());
    m->subir(archivo, u"Segunda"_s, QString());
    QVERIFY(m->ocupado());
    r.eventos.clear();
    // Let go, not waited for: the thread ends by itself and goes.
    const QPointer<QThread> hilo = m->findChild<QThread *>();
    QVERIFY(hilo);
    m->detener();
    // Read with no event loop in between: both results are emitted inside detener and not by the
    // worker.
    QCOMPARE(r.de(u"subida"_s), (QStringList{u"subida:0:Se canceló."_s, u"subida:0:Se canceló."_s}));
    QCOMPARE(r.cuantos(u"aviso"_s), 0);
    // The model becomes free once for the whole queue, not once for each upload.
    QCOMPARE(r.cuantos(u"ocupado"_s), 1);
    QVERIFY(!m->ocupado());
    // On return the thread no longer belongs to the model, so destroying the model does not have
    // to wait for it.
    QVERIFY(!m->findChild<QThread *>());
    // The QPointer becomes null when the thread object is deleted, which happens later and needs
    // the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!hilo, kEspera);

    // Stopped for good.
    r.eventos.clear();
    m->iniciar();
    m->refrescar();
    m->subir(archivo, u"Tercera"_s, QString());
    // iniciar and refrescar do nothing after a stop; subir still answers, so whoever waits for its
    // result is not left waiting.
    QCOMPARE(r.eventos, QStringList{u"subida:0:Manuales no está listo. Intenta de nuevo."_s});
}

void PruebaModeloManuales::detenerAntesDeIniciar()
{
    auto m = modelo(u"admin"_s, false);
    Registro r(m.get());
    QThread *hilo = m->findChild<QThread *>();
    m->detener();
    // A start after the stop must have no effect, even if the model had never run.
    m->iniciar();
    QVERIFY(!hilo->isRunning());
    // Neither running nor finished means it was never started; the object still has to exist here,
    // as it is used through a plain pointer.
    QVERIFY(!hilo->isFinished());
    m->refrescar();
    m->abrir(5);
    m->borrar(5);
    m->cancelar();
    m->subir(QUrl::fromLocalFile(u"/tmp/m.pdf"_s), u"Guía"_s, QString());
    // Of the five calls only subir promises a result, so it is the only one to answer.
    QCOMPARE(r.eventos, QStringList{u"subida:0:Manuales no está listo. Intenta de nuevo."_s});
    QCOMPARE(m->estado(), QString());
    QVERIFY(!m->ocupado());
    QVERIFY(!m->visorDisponible());
    QCOMPARE(m->nombreBase(), u"Producción · servidor"_s);
}

// The open manual's cached copy, left intact, changed or removed on disk, and
// the manual asked for again from the list or for the system's program: a
// copy that is not intact is downloaded again, and only the system's button
// hands the file over, always a checked one.
void PruebaModeloManuales::copiaDelAbierto_data()
{
    QTest::addColumn<QString>("dano");
    QTest::addColumn<bool>("alSistema");
    // Two ways of asking and three states of the copy make six rows.
    for (const bool alSistema : {false, true}) {
        const QString via = alSistema ? u"al sistema"_s : u"desde la lista"_s;
        for (const QString &dano : {u"intacta"_s, u"cambiada"_s, u"borrada"_s})
            QTest::addRow("%s, %s", qPrintable(dano), qPrintable(via)) << dano << alSistema;
    }
}

void PruebaModeloManuales::copiaDelAbierto()
{
    QFETCH(QString, dano);
    QFETCH(bool, alSistema);
    const qlonglong a = guardar(u"Manual A"_s);
    QVERIFY(a > 0);
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    ABRIR_Y_ASENTAR(m.get(), &r, a);
    const QString ruta = m->archivoAbierto().toLocalFile();
    // The same size and default filler that guardar used, so these are the bytes stored in the
    // base.
    const QByteArray bueno = pdf(3000);
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bueno);
    }
    // The new content has the same 3000 bytes of length, so the size alone would not give the
    // change away.
    if (dano == u"cambiada") {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(pdf(3000, 'z')) == 3000);
    } else if (dano == u"borrada") {
        QVERIFY(QFile::remove(ruta));
    }

    // Takes over the file scheme only now, so that the list holds just what this request hands
    // over.
    Sistema sistema;
    r.eventos.clear();
    if (alSistema)
        m->abrirConSistema();
    else
        m->abrir(a);
    // Asked of the worker in every case: the model never reads the cache.
    QVERIFY(m->ocupado());
    QTRY_VERIFY_WITH_TIMEOUT(!m->ocupado(), kEspera);
    asentar(m.get(), &r);
    // Read again from the same path: a changed or deleted copy must be back with the stored bytes.
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), bueno);
    QCOMPARE(m->abiertoId(), a);
    QCOMPARE(m->archivoAbierto(), QUrl::fromLocalFile(ruta));
    // Exactly one URL through the system's button, and none when the manual is asked for from the
    // list.
    QCOMPARE(sistema.urls, alSistema ? QList<QUrl>{QUrl::fromLocalFile(ruta)} : QList<QUrl>{});
    QCOMPARE(r.de(u"aviso"_s), QStringList{});
    // Only a copy that is not intact comes down again.
    QCOMPARE(r.cuantos(u"avance"_s) > 0, dano != u"intacta");
}

// The largest cached manual asked for again, from the list or for the system's
// program: the window's thread keeps running its timers while the copy is
// checked, and no gap between two ticks of a 10 ms timer comes near the time
// the check itself takes on this machine.
void PruebaModeloManuales::grandeSinPausa_data()
{
    QTest::addColumn<bool>("alSistema");
    QTest::addRow("desde la lista") << false;
    QTest::addRow("al sistema") << true;
}

void PruebaModeloManuales::grandeSinPausa()
{
    QFETCH(bool, alSistema);
    // 50 MB: 50 × 1024 × 1024 bytes.
    constexpr qint64 kTamano = 52428800;
    const QByteArray contenido = pdf(int(kTamano));
    const QString sha256 = QString::fromLatin1(QCryptographicHash::hash(contenido, QCryptographicHash::Sha256).toHex());
    // The server builds the content itself: 8 characters of header, a line feed and %1 - 9 letters
    // make kTamano bytes, the same as pdf gives. The "%P" of the header is no place marker for
    // arg, which looks for digits.
    QVERIFY(m_base->ejecutar(
        u"INSERT INTO ulmavera.manual (titulo, nombre_archivo, tamano, sha256, contenido, subido_por) "
        "SELECT 'Grande', 'g.pdf', %1, encode(sha256(c), 'hex'), c, 'prueba' "
        "FROM (SELECT convert_to('%PDF-1.4' || chr(10) || repeat('a', %1 - 9), 'UTF8') AS c) AS x"_s.arg(kTamano)));
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    QCOMPARE(m->manuales().size(), 1);
    // Confirms that the server and pdf made the same bytes; otherwise the copy written below would
    // not match the manual.
    QCOMPARE(m->manuales().constFirst().toMap().value(u"sha256"_s).toString(), sha256);
    // Cached as a download leaves it, so that no open reads it from the base.
    const QString carpeta = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(u"manuales"_s);
    QVERIFY(QDir().mkpath(carpeta));
    // The digest with ".pdf" is the name under which the model looks for the copy, as the opening
    // below confirms.
    const QString ruta = QDir(carpeta).filePath(sha256 + u".pdf"_s);
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(contenido) == kTamano);
    }
    const qlonglong id = m->manuales().constFirst().toMap().value(u"id"_s).toLongLong();
    ABRIR_Y_ASENTAR(m.get(), &r, id);
    QCOMPARE(m->archivoAbierto(), QUrl::fromLocalFile(ruta));

    QElapsedTimer reloj;
    reloj.start();
    // Run in this thread on purpose, to learn how long a pause would last if the window's thread
    // did the check itself.
    QVERIFY(TrabajadorManuales::copiaIntacta(ruta, sha256));
    const qint64 revision = reloj.elapsed();
    // The limit below is half of this time: under 40 ms it would be less than 20, too near the
    // timer's own 10 ms.
    if (revision < 40)
        QSKIP("Esta máquina revisa 50 MB tan rápido que una pausa no se distinguiría de la carga");

    Sistema sistema;
    QList<qint64> tics;
    QTimer temporizador;
    temporizador.setInterval(10);
    connect(&temporizador, &QTimer::timeout, &temporizador, [&] { tics.append(reloj.elapsed()); });
    // The ticks are read from the same clock, so it starts again together with the timer.
    reloj.restart();
    temporizador.start();
    // Gives the timer some ticks before the request, and the wait after it some more, so that a
    // pause at either end lies between two ticks.
    QTest::qWait(50);
    if (alSistema)
        m->abrirConSistema();
    else
        m->abrir(id);
    QTRY_VERIFY_WITH_TIMEOUT(!m->ocupado(), kEspera);
    QTest::qWait(50);
    temporizador.stop();
    qint64 mayor = 0;
    for (qsizetype i = 1; i < tics.size(); ++i)
        mayor = std::max(mayor, tics.at(i) - tics.at(i - 1));
    // If the check takes 200 ms, a gap of 100 or more fails: a check made in this thread would
    // leave one of about 200.
    QVERIFY2(mayor < revision / 2, qPrintable(u"%1 ms sin tics; revisar la copia toma %2 ms"_s.arg(mayor).arg(revision)));
    QCOMPARE(m->abiertoId(), id);
    QCOMPARE(sistema.urls, alSistema ? QList<QUrl>{QUrl::fromLocalFile(ruta)} : QList<QUrl>{});
}

// A system that cannot open the file is told, not ignored.
void PruebaModeloManuales::sistemaNoAbre()
{
    const qlonglong a = guardar(u"Manual A"_s);
    auto m = modelo(u"lector"_s);
    Registro r(m.get());
    asentar(m.get(), &r);
    ABRIR_Y_ASENTAR(m.get(), &r, a);
    r.eventos.clear();
    // Without a window system here, as with no program for PDF files there.
    QTest::ignoreMessage(QtWarningMsg, "QDesktopServices::openUrl: Application is not a GUI application");
    // No Sistema is in place here, so the request reaches QDesktopServices itself, which fails
    // without a GUI application.
    m->abrirConSistema();
    QTRY_VERIFY_WITH_TIMEOUT(!m->ocupado(), kEspera);
    asentar(m.get(), &r);
    // The file was checked and only the last step failed, so this is the single notice.
    QCOMPARE(r.de(u"aviso"_s), QStringList{u"aviso:El sistema no pudo abrir el manual. Revisa que esta PC tenga un "
                                           u"programa para ver PDF.:0"_s});
}

// Without a GUI application, which sistemaNoAbre needs: its expected warning appears only then.
QTEST_GUILESS_MAIN(PruebaModeloManuales)
#include "PruebaModeloManuales.moc"
