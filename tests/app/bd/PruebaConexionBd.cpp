/*
 * Tests the connection record and its helpers, partly as pure text and partly against two real
 * PostgreSQL servers, one plain and one with TLS, whose data initTestCase() reads from files named
 * by environment variables. The text tests cover the option string, the mode names and the sorting
 * of driver errors. The others open Qt connections by name, ask the server itself what is in
 * force, and close them by name, since a name left open would be reused. SSL_CERT_FILE and
 * PGPASSWORD belong to the whole process, so a test that sets one clears or restores it straight
 * after the call that needs it.
 */
#include "BaseDePrueba.h"
#include "CandadoPrueba.h"
#include "ConexionBd.h"
#include "Contrasenas.h"
#include "VigiaClave.h"

#include <QFile>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Every connection, with or without TLS, bounds an unacknowledged send and
// starts with the statement bounds.
const QString kBase = u"connect_timeout=%1;keepalives=1;keepalives_idle=5;keepalives_interval=2;keepalives_count=2;"
                      "tcp_user_timeout=%2;options='-c lock_timeout=4000 -c statement_timeout=5000 -c search_path=pg_catalog,pg_temp'"_s;

// A port of 0 and an empty ca mean "not found"; initTestCase() goes by these two to tell whether a
// server is there.
struct Servidor
{
    QString host;
    int puerto = 0;
    QString clave;
    QString ca;
};

// The fixture's files: conexion.env with the superuser's data, and ca.crt for
// the server that speaks TLS.
Servidor leerServidor(const char *variable)
{
    Servidor s;
    // An unset variable gives an empty path, which does not open, so the record goes back
    // untouched with port 0.
    const QString env = qEnvironmentVariable(variable);
    QFile f(env);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return s;
    while (!f.atEnd()) {
        const QString linea = QString::fromUtf8(f.readLine()).trimmed();
        // Splits at the first "=" and keeps later ones in the value: PGPASSWORD=a=b gives "a=b".
        // Lines with another key match nothing below and are passed over.
        const QString clave = linea.section(u'=', 0, 0), valor = linea.section(u'=', 1);
        if (clave == u"PGHOST")
            s.host = valor;
        else if (clave == u"PGPORT")
            s.puerto = valor.toInt();
        else if (clave == u"PGPASSWORD")
            s.clave = valor;
    }
    // Looked for beside the env file, and recorded only if it is there, so a server without TLS
    // leaves ca empty.
    const QString ca = QFileInfo(env).absolutePath() + u"/ca.crt"_s;
    if (QFile::exists(ca))
        s.ca = ca;
    return s;
}

// Carries a record across threads the way the workers receive their requests.
class Emisor : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // Over a queued connection Qt copies the arguments through their metatypes, which is why
    // ConexionBd has to be a registered type.
    void pedir(const ConexionBd &bd, const QString &clave);
};

// hilo stays null until the slot has run, which is what the test waits for; afterwards it tells
// which thread the slot ran in.
class Receptor : public QObject
{
    Q_OBJECT
public:
    ConexionBd recibido;
    QThread *hilo = nullptr;
public Q_SLOTS:
    void recibir(const ConexionBd &bd, const QString &)
    {
        recibido = bd;
        hilo = QThread::currentThread();
    }
};

}  // namespace

class PruebaConexionBd : public QObject
{
    Q_OBJECT

private:
    Servidor m_plano;
    Servidor m_tls;

    // The host comes apart from the server's data because the certificate check depends on the
    // name used: the same TLS server is reached as localhost or as 127.0.0.1. The password is not
    // part of the record; it goes to abrir() separately.
    ConexionBd registro(const Servidor &s, const QString &host, const QString &tls) const
    {
        ConexionBd bd;
        bd.host = host;
        bd.puerto = s.puerto;
        bd.base = u"postgres"_s;
        bd.usuario = u"postgres"_s;
        bd.tls = tls;
        bd.esperaS = 5;
        return bd;
    }

    // Asks the session for the value in force, which PostgreSQL writes in its largest whole unit:
    // 4000 ms comes back as "4s". A failed query gives a null text, which matches none of the
    // values expected here.
    static QString ajuste(const QSqlDatabase &db, const QString &nombre)
    {
        QSqlQuery q(db);
        q.prepare(u"SELECT current_setting(?)"_s);
        q.addBindValue(nombre);
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }

    // The server's own view of this very session, found by its backend pid. The false keeps Qt
    // from opening the connection just to ask, and a failed query reads as not encrypted.
    static bool conCifrado(const QString &nombre)
    {
        QSqlQuery q(QSqlDatabase::database(nombre, false));
        return q.exec(u"SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_s) && q.next() && q.value(0).toBool();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_plano = leerServidor("ULMAVERA_PRUEBA_PG");
        m_tls = leerServidor("ULMAVERA_PRUEBA_PG_TLS");
        // A failure here makes Qt Test run none of the other slots, so they can count on both
        // servers.
        QVERIFY2(m_plano.puerto > 0, "falta el servidor de pruebas");
        QVERIFY2(m_tls.puerto > 0 && !m_tls.ca.isEmpty(), "falta el servidor de pruebas con TLS");
    }

    void porDefecto()
    {
        const ConexionBd bd;
        QCOMPARE(bd.host, u"localhost"_s);
        QCOMPARE(bd.puerto, 5433);
        QCOMPARE(bd.base, u"zelmora"_s);
        QVERIFY(bd.usuario.isEmpty());
        QVERIFY(bd.tls.isEmpty());
        // 0 stands for "not given": opciones_data() shows it turned into 5 s, and an empty mode
        // adding no sslmode at all.
        QCOMPARE(bd.esperaS, 0);
    }

    void opciones_data()
    {
        QTest::addColumn<int>("espera");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<QString>("esperado");
        // The roots used while SSL_CERT_FILE is unset; raicesConEspacios() covers the variable.
        const QString sistema = u";sslmode=verify-full;sslrootcert=/etc/ssl/certs/ca-certificates.crt"_s;
        // The first number is the wait in seconds, the second three times that in milliseconds: 5
        // gives 15000, and 2 further down gives 6000. Zero and negative waits both fall back to 5
        // s.
        QTest::addRow("sin espera ni modo") << 0 << QString() << kBase.arg(5).arg(15000);
        QTest::addRow("espera negativa") << -3 << QString() << kBase.arg(5).arg(15000);
        QTest::addRow("sin modo 2 s") << 2 << QString() << kBase.arg(2).arg(6000);
        // sslmode=require encrypts without checking the host name, so channel binding is asked for
        // too: libpq then refuses a login that is not tied to the TLS channel.
        const QString exigir = u";sslmode=require;channel_binding=require"_s;
        QTest::addRow("exigir 10 s") << 10 << u"exigir"_s << kBase.arg(10).arg(30000) + exigir;
        QTest::addRow("preferir") << 1 << u"preferir"_s << kBase.arg(1).arg(3000) + u";sslmode=prefer"_s;
        QTest::addRow("verificar sin normalizar") << 0 << u" Verificar"_s << kBase.arg(5).arg(15000) + sistema;
        // An unknown word asks for encryption instead of being dropped. Blanks alone go the same
        // way here, unlike an empty mode, which adds nothing, and unlike normalizarTls(), which
        // reads blanks as "preferir".
        QTest::addRow("modo desconocido") << 5 << u"abc"_s << kBase.arg(5).arg(15000) + exigir;
        QTest::addRow("modo en blanco") << 5 << u"   "_s << kBase.arg(5).arg(15000) + exigir;
    }

    void opciones()
    {
        QFETCH(int, espera);
        QFETCH(QString, tls);
        QFETCH(QString, esperado);
        // A value from outside would take the place of the system's roots in the "verificar" row.
        qunsetenv("SSL_CERT_FILE");
        ConexionBd bd;
        bd.esperaS = espera;
        bd.tls = tls;
        QCOMPARE(bd.opcionesConexion(), esperado);
    }

    void raicesConEspacios()
    {
        qputenv("SSL_CERT_FILE", "/tmp/mis certificados/ca.crt");
        ConexionBd bd;
        bd.tls = u"verificar"_s;
        // libpq ends an unquoted value at the first space, so without the quotes the path would
        // stop at "/tmp/mis".
        QVERIFY(bd.opcionesConexion().endsWith(u"sslrootcert='/tmp/mis certificados/ca.crt'"_s));
        qunsetenv("SSL_CERT_FILE");
    }

    void normalizar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("vacío") << QString() << u"preferir"_s;
        QTest::addRow("blancos") << u"  "_s << u"preferir"_s;
        QTest::addRow("mayúsculas") << u"PREFERIR"_s << u"preferir"_s;
        QTest::addRow("capital") << u"Exigir"_s << u"exigir"_s;
        QTest::addRow("blanco detrás") << u"verificar "_s << u"verificar"_s;
        // A misspelt mode becomes the demanding "exigir", while a missing one becomes "preferir":
        // a typo must not quietly allow a plain connection.
        QTest::addRow("desconocido") << u"tls"_s << u"exigir"_s;
    }

    void normalizar()
    {
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        QCOMPARE(normalizarTls(texto), esperado);
    }

    void traducir_data()
    {
        QTest::addColumn<QString>("tls");
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("esperado");
        // The odd capitals show that the match ignores case.
        const QString sinSsl = u"server DOES NOT SUPPORT SSL, but SSL was required"_s;
        const QString cert = u"SSL error: certificate verify failed"_s;
        QTest::addRow("exigir sin ssl") << u"exigir"_s << sinSsl << textoSinCifrado();
        // Without a demand for encryption the driver's text passes through as it came, with
        // "preferir" as with no mode.
        QTest::addRow("preferir sin ssl") << u"preferir"_s << sinSsl << sinSsl;
        QTest::addRow("sin modo sin ssl") << QString() << sinSsl << sinSsl;
        QTest::addRow("verificar certificado") << u"verificar"_s << cert << textoCertificado();
        QTest::addRow("exigir certificado") << u"exigir"_s << cert << textoCertificado();
        // An unknown mode is handled as "exigir" here too, in line with the options it produces.
        QTest::addRow("modo raro") << u"xyz"_s << cert << textoCertificado();
        QTest::addRow("nombre distinto")
            << u"verificar"_s << u"server certificate for \"localhost\" does not match host name \"127.0.0.1\""_s
            << textoCertificado();
        // libpq's messages follow the locale, so the certificate has to be recognised in Spanish
        // as well as in English.
        QTest::addRow("raíz en castellano") << u"verificar"_s << u"el archivo de certificado raíz no existe"_s
                                             << textoCertificado();
        QTest::addRow("otro error") << u"exigir"_s << u"Connection refused"_s << u"Connection refused"_s;
        const QString sinEnlace = u"channel binding required but not supported by server's authentication request"_s;
        QTest::addRow("exigir sin enlace") << u"exigir"_s << sinEnlace << textoSinEnlaceCanal();
        QTest::addRow("exigir sin enlace en castellano")
            << u"exigir"_s
            << u"se requiere enlazado de canal (channel binding), pero no es compatible con la solicitud de autenticación del servidor"_s
            << textoSinEnlaceCanal();
        // The other moment at which the binding can be missed: the server lets the client in
        // without it, and libpq still refuses. It gets the same text as a server that does not
        // offer it.
        QTest::addRow("exigir sin enlace tras autenticar")
            << u"exigir"_s << u"channel binding required, but server authenticated client without channel binding"_s
            << textoSinEnlaceCanal();
        QTest::addRow("preferir sin enlace") << u"preferir"_s << sinEnlace << sinEnlace;
    }

    void traducir()
    {
        QFETCH(QString, tls);
        QFETCH(QString, driver);
        QFETCH(QString, esperado);
        ConexionBd bd;
        bd.tls = tls;
        QCOMPARE(bd.traducirError(driver), esperado);
        // The expected text differs from the driver's just in the translated rows, so this covers
        // both sides: a translated text counts as an encryption error, and one left as it came
        // does not, even when it speaks of SSL.
        QCOMPARE(esErrorDeCifrado(bd.traducirError(driver)), esperado != driver);
        // A refusal for the channel is not a refused password, even though
        // libpq's Spanish text speaks of authentication.
        if (esperado != driver)
            QVERIFY(!esFalloDeAutenticacion(bd.traducirError(driver)));
    }

    void autenticacionPorTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("rechazo");
        QTest::addRow("servidor en inglés")
            << u"FATAL:  PASSWORD AUTHENTICATION FAILED for user \"x\""_s << true;
        // Counts as a refusal although the server judged no password: it asked for one and the
        // client had none to send.
        QTest::addRow("sin clave") << u"fe_sendauth: no password supplied"_s << true;
        QTest::addRow("servidor en castellano")
            << u"FATAL:  la autentificación password falló para el usuario «x»"_s << true;
        // U+FFFD is what remains of accented letters decoded with the wrong encoding, so the match
        // cannot hang on the "ó". The row above adds the other Spanish spelling,
        // "autentificación".
        QTest::addRow("carácter de reemplazo") << u"la autenticaci\uFFFDn fall\uFFFD"_s << true;
        // No word of authentication here: the code in brackets is enough.
        QTest::addRow("código de consulta") << u"ERROR: algo(28P01) QPSQL: Unable to create query"_s << true;
        QTest::addRow("rechazo de tcp")
            << u"connection to server at \"127.0.0.1\", port 5433 failed: Connection refused"_s << false;
        // 28000 is also the SQLSTATE of a refused login. As a port, or as 28p01 inside a host name
        // in the row after next, the same characters must not count.
        QTest::addRow("puerto 28000")
            << u"connection to server at \"10.0.0.5\", port 28000 failed: Connection refused"_s << false;
        QTest::addRow("host 28p01") << u"could not translate host name \"28p01.planta\" to address"_s << false;
        QTest::addRow("tiempo agotado") << u"timeout expired"_s << false;
    }

    void autenticacionPorTexto()
    {
        QFETCH(QString, texto);
        QFETCH(bool, rechazo);
        QCOMPARE(esFalloDeAutenticacion(texto), rechazo);
    }

    void autenticacionPorCodigo()
    {
        // The overload for QSqlError goes by the native code, its fourth argument: 28P01 is a
        // wrong password and 28000 a login not allowed.
        QCOMPARE(esFalloDeAutenticacion(QSqlError(u"x"_s, u"y"_s, QSqlError::StatementError, u"28P01"_s)), true);
        QCOMPARE(esFalloDeAutenticacion(QSqlError(u"x"_s, u"y"_s, QSqlError::StatementError, u"28000"_s)), true);
        // A query error whose text happens to hold the words still goes by its code.
        QCOMPARE(esFalloDeAutenticacion(
                     QSqlError(u"authentication failed"_s, u"y"_s, QSqlError::StatementError, u"42501"_s)),
                 false);
    }

    void conexionesReales_data()
    {
        QTest::addColumn<bool>("servidorTls");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<QString>("clave");      // "buena", "mala" or "vacía"
        QTest::addColumn<bool>("caDePrueba");    // the test CA stands for the system's roots
        QTest::addColumn<bool>("abre");
        QTest::addColumn<bool>("cifrada");
        QTest::addColumn<QString>("error");      // when it does not open; empty: any text
        QTest::addColumn<bool>("rechazo");

        const QString ip = u"127.0.0.1"_s, nombre = u"localhost"_s;
        QTest::addRow("sin modo") << false << ip << QString() << u"buena"_s << false << true << false << QString() << false;
        // This row and the next share mode and password and differ in the server: "preferir" takes
        // TLS where it is offered and goes on in clear where it is not.
        QTest::addRow("preferir sin tls") << false << ip << u"preferir"_s << u"buena"_s << false << true << false << QString() << false;
        QTest::addRow("preferir con tls") << true << ip << u"preferir"_s << u"buena"_s << false << true << true << QString() << false;
        QTest::addRow("exigir con tls") << true << ip << u"exigir"_s << u"buena"_s << false << true << true << QString() << false;
        QTest::addRow("exigir sin tls") << false << ip << u"exigir"_s << u"buena"_s << false << false << false << textoSinCifrado() << false;
        // These three rows part the two checks of "verificar". The first passes both; the second
        // lacks the test CA, so the issuer is unknown; the third has the CA but connects by
        // address, which the certificate does not name.
        QTest::addRow("verificar de confianza") << true << nombre << u"verificar"_s << u"buena"_s << true << true << true << QString() << false;
        QTest::addRow("verificar no confiable") << true << nombre << u"verificar"_s << u"buena"_s << false << false << false << textoCertificado() << false;
        QTest::addRow("verificar otro nombre") << true << ip << u"verificar"_s << u"buena"_s << true << false << false << textoCertificado() << false;
        // The error is left empty because its wording belongs to the server or libpq; what counts
        // is that it is recognised as a refused password, over TLS as well.
        QTest::addRow("clave equivocada") << false << ip << u"preferir"_s << u"mala"_s << false << false << false << QString() << true;
        QTest::addRow("clave equivocada con tls") << true << ip << u"exigir"_s << u"mala"_s << false << false << false << QString() << true;
        QTest::addRow("sin clave") << false << ip << QString() << u"vacía"_s << false << false << false << QString() << true;
    }

    void conexionesReales()
    {
        QFETCH(bool, servidorTls);
        QFETCH(QString, host);
        QFETCH(QString, tls);
        QFETCH(QString, clave);
        QFETCH(bool, caDePrueba);
        QFETCH(bool, abre);
        QFETCH(bool, cifrada);
        QFETCH(QString, error);
        QFETCH(bool, rechazo);

        const Servidor &s = servidorTls ? m_tls : m_plano;
        // Set before abrir(), which builds the options and reads the variable. The other branch
        // clears it, so that a value inherited from outside cannot turn an untrusted row into a
        // trusted one.
        if (caDePrueba)
            qputenv("SSL_CERT_FILE", s.ca.toLocal8Bit());
        else
            qunsetenv("SSL_CERT_FILE");
        const QString contrasena = clave == u"buena" ? s.clave : clave == u"mala" ? u"no-es-esta"_s : QString();
        // A name for each row: abrir() hands back a connection already open under the same name,
        // whatever its settings.
        const QString nombre = u"real_"_s + QString::fromLatin1(QTest::currentDataTag());
        QString texto;
        const bool abierta = registro(s, host, tls).abrir(nombre, &texto, contrasena);
        // Cleared before the checks, because a failed one returns from the slot at once and the
        // value would reach the next row.
        qunsetenv("SSL_CERT_FILE");
        QVERIFY2(abierta == abre, qPrintable(texto));
        if (abre) {
            QVERIFY(texto.isEmpty());
            QCOMPARE(conCifrado(nombre), cifrada);
        } else {
            if (!error.isEmpty())
                QCOMPARE(texto, error);
            QCOMPARE(esFalloDeAutenticacion(texto), rechazo);
            // A failed abrir() still leaves the name registered, so the removal below is needed in
            // both cases.
            QVERIFY(QSqlDatabase::contains(nombre));
        }
        QSqlDatabase::removeDatabase(nombre);
    }

    // The TLS server asks this role for its password in clear, as a stand-in
    // for the company server would: "exigir" must not hand it over, since no
    // certificate was checked; "verificar" proved the server first.
    void claveEnClaro_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("tls");
        QTest::addColumn<bool>("abre");
        QTest::addRow("exigir no la da") << u"127.0.0.1"_s << u"exigir"_s << false;
        QTest::addRow("modo desconocido tampoco") << u"127.0.0.1"_s << u"tls"_s << false;
        QTest::addRow("preferir la da") << u"127.0.0.1"_s << u"preferir"_s << true;
        QTest::addRow("verificar la da") << u"localhost"_s << u"verificar"_s << true;
    }

    void claveEnClaro()
    {
        QFETCH(QString, host);
        QFETCH(QString, tls);
        QFETCH(bool, abre);
        {
            // The block ends the query before removeDatabase(), which warns and leaves queries
            // unusable while something still uses the connection.
            const QString admin = u"admin_plana"_s;
            QVERIFY(registro(m_tls, u"127.0.0.1"_s, u"preferir"_s).abrir(admin, nullptr, m_tls.clave));
            QSqlQuery q(QSqlDatabase::database(admin, false));
            // The role belongs to the whole server and outlives the row, so it is dropped and made
            // again; without this the second row would fail on CREATE ROLE.
            QVERIFY2(q.exec(u"DROP ROLE IF EXISTS ulmavera_clave_plana"_s), qPrintable(q.lastError().text()));
            QVERIFY2(q.exec(u"CREATE ROLE ulmavera_clave_plana LOGIN PASSWORD '%1'"_s.arg(m_tls.clave)),
                     qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(u"admin_plana"_s);

        // Set in all four rows, though just the options of "verificar" name a file of roots.
        qputenv("SSL_CERT_FILE", m_tls.ca.toLocal8Bit());
        ConexionBd bd = registro(m_tls, host, tls);
        bd.usuario = u"ulmavera_clave_plana"_s;
        const QString nombre = u"plana_"_s + QString::fromLatin1(QTest::currentDataTag());
        QString texto;
        const bool abierta = bd.abrir(nombre, &texto, m_tls.clave);
        qunsetenv("SSL_CERT_FILE");
        QVERIFY2(abierta == abre, qPrintable(texto));
        if (abre) {
            QVERIFY(conCifrado(nombre));
            QSqlQuery q(QSqlDatabase::database(nombre, false));
            QVERIFY(q.exec(u"SELECT current_user"_s) && q.next());
            QCOMPARE(q.value(0).toString(), u"ulmavera_clave_plana"_s);
        } else {
            // Here the client refuses, not the server. The two classifiers have to disagree: taken
            // for a wrong password, this would blame a password that is right.
            QCOMPARE(texto, textoSinEnlaceCanal());
            QVERIFY(esErrorDeCifrado(texto));
            QVERIFY(!esFalloDeAutenticacion(texto));
        }
        QSqlDatabase::removeDatabase(nombre);
    }

    // Nothing listens on port 28000: the server is merely down, and the account
    // must not be taken for rejected.
    void puerto28000NoEsRechazo()
    {
        ConexionBd bd = registro(m_plano, u"127.0.0.1"_s, u"exigir"_s);
        bd.puerto = 28000;
        QString texto;
        QVERIFY(!bd.abrir(u"caido"_s, &texto, m_plano.clave));
        // Makes sure that the message really holds the number; without it the next check would
        // pass with nothing to mistake.
        QVERIFY2(texto.contains(u"28000"_s), qPrintable(texto));
        QVERIFY(!esFalloDeAutenticacion(texto));
        QVERIFY(!esErrorDeCifrado(texto));
        QSqlDatabase::removeDatabase(u"caido"_s);
    }

    void errorNulo()
    {
        const ConexionBd bd = registro(m_plano, u"127.0.0.1"_s, QString());
        // The error pointer may be null on the failing road as well as on the successful one. The
        // failed attempt leaves the name registered but closed, which is the state the next call
        // starts from.
        QVERIFY(!bd.abrir(u"sin_puntero"_s, nullptr, u"mala"_s));
        QVERIFY(bd.abrir(u"sin_puntero"_s, nullptr, m_plano.clave));  // sets everything anew and retries
        QSqlDatabase::removeDatabase(u"sin_puntero"_s);
    }

    void reusaLaAbierta()
    {
        const ConexionBd bd = registro(m_plano, u"127.0.0.1"_s, QString());
        QVERIFY(bd.abrir(u"reusada"_s, nullptr, m_plano.clave));
        // Host, port and password are all wrong for this server. As the name is already open,
        // abrir() returns true without connecting or comparing anything, and leaves the error text
        // alone. Whoever wants other settings under the same name has to close it first.
        ConexionBd otra = bd;
        otra.host = u"otro.servidor.invalid"_s;
        otra.puerto = 1;
        QString texto = u"intacto"_s;
        QVERIFY(otra.abrir(u"reusada"_s, &texto, u"otra clave"_s));
        QCOMPARE(texto, u"intacto"_s);
        QCOMPARE(QSqlDatabase::database(u"reusada"_s, false).port(), m_plano.puerto);
        QSqlDatabase::removeDatabase(u"reusada"_s);
    }

    void existeTablaReal_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("existe");
        QTest::addRow("calificada") << u"scada.turno"_s << true;
        // A bare name is looked up along the search path, which does not hold scada.
        QTest::addRow("sin esquema fuera del camino") << u"turno"_s << false;
        QTest::addRow("no existe") << u"scada.nada"_s << false;
        // PostgreSQL folds unquoted names to lower case: "Año" in quotes is found, and without
        // them año is looked for, which does not exist.
        QTest::addRow("mayúsculas citadas") << u"scada.\"Año\""_s << true;
        QTest::addRow("mayúsculas sin citar") << u"scada.Año"_s << false;
        // Text that is no table name gets a plain false, not an unknown.
        QTest::addRow("texto hostil") << u"scada.turno; DROP TABLE scada.turno"_s << false;
        QTest::addRow("vacío") << QString() << false;
    }

    void existeTablaReal()
    {
        QFETCH(QString, tabla);
        QFETCH(bool, existe);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(u"CREATE SCHEMA scada; CREATE TABLE scada.turno (id int); CREATE TABLE scada.\"Año\" (id int)"_s));
        // The leading :: reaches the free function; inside the class the slot of the same name
        // would hide it.
        QCOMPARE(::existeTablaSabido(base.superusuario(), tabla), std::optional<bool>(existe));
        // Asked again on the same connection: the table has survived the hostile row, and the
        // question before left the session fit for use.
        QCOMPARE(::existeTablaSabido(base.superusuario(), u"scada.turno"_s), std::optional<bool>(true));
    }

    void existeTablaCerrada()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(u"CREATE SCHEMA scada; CREATE TABLE scada.turno (id int)"_s));
        QSqlDatabase db = base.superusuario();
        db.close();
        // Not asked, so not known: never a table that is not there.
        QCOMPARE(::existeTablaSabido(db, u"scada.turno"_s), std::nullopt);
        // The question must not open the connection again behind its owner's back.
        QVERIFY(!db.isOpen());
    }

    // A question the catalogue did not answer is no answer: a closed
    // connection, or a transaction a failed statement spoilt, say nothing of
    // whether the table is there.
    void existeTablaSabido()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(u"CREATE SCHEMA scada; CREATE TABLE scada.turno (id int)"_s));
        QSqlDatabase db = base.superusuario();
        QCOMPARE(::existeTablaSabido(db, u"scada.turno"_s), std::optional<bool>(true));
        QCOMPARE(::existeTablaSabido(db, u"scada.nada"_s), std::optional<bool>(false));
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        // The division by zero aborts the transaction, and PostgreSQL then refuses further queries
        // until the rollback, the one on the catalogue included.
        QVERIFY(!q.exec(u"SELECT 1 / 0"_s));
        QCOMPARE(::existeTablaSabido(db, u"scada.turno"_s), std::nullopt);
        // Still open, so isOpen() alone could not have told that the answer would be missing.
        QVERIFY(db.isOpen());
        QVERIFY(db.rollback());
        db.close();
        QCOMPARE(::existeTablaSabido(db, u"scada.turno"_s), std::nullopt);
    }

    // The password goes to libpq in a pass file, escaped as such a file wants
    // it: the connection opens, and once it is closed no whole copy of the
    // password is left in the process's memory. A refused one says so
    // without naming the file. A PGPASSWORD in the program's environment
    // never stands in for the typed password, right or wrong.
    void claveEnArchivo_data()
    {
        QTest::addColumn<QString>("delante");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<QByteArray>("delEntorno");
        QTest::addRow("letras") << QString() << true << QByteArray();
        // Colon and backslash are the characters a pass file escapes. The backslash at the end
        // stands right before the random part, where an unescaped one would swallow the next
        // letter.
        QTest::addRow("dos puntos y barras") << u"a:b\\c:\\"_s << true << QByteArray();
        QTest::addRow("comillas y espacios") << u"' \" x'"_s << true << QByteArray();
        QTest::addRow("equivocada") << QString() << false << QByteArray();
        QTest::addRow("otra en PGPASSWORD") << QString() << true << QByteArray("otra-clave");
        // The password set for the role is the one in PGPASSWORD, not the one typed. If libpq
        // turned to the environment the connection would open, so it has to fail; in the row above
        // the two are the other way round.
        QTest::addRow("equivocada, la buena en PGPASSWORD") << QString() << false << QByteArray("otra-clave");
    }

    void claveEnArchivo()
    {
        QFETCH(QString, delante);
        QFETCH(bool, bien);
        QFETCH(QByteArray, delEntorno);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        // Made in one buffer, so that the test itself leaves no copy.
        static constexpr char kLetras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
        // The given prefix plus 24 random characters, long enough that a match in memory is no
        // accident. The size is fixed at once, so filling it does not reallocate and leave a piece
        // behind.
        QString clave(delante.size() + 24, Qt::Uninitialized);
        for (qsizetype i = 0; i < clave.size(); ++i)
            clave[i] = i < delante.size()
                           ? delante.at(i)
                           : QChar::fromLatin1(kLetras[QRandomGenerator::system()->bounded(int(sizeof kLetras) - 1)]);
        // Taken while the password can still be read; the text itself is wiped before the count.
        const HuellaClave huella(clave);
        const QString rol = base.crearRol(u"archivo"_s);
        QVERIFY(!rol.isEmpty());
        // The server receives a verifier, not the password, which would otherwise be copied into
        // an SQL statement. In the wrong rows it is made from another password, so the one typed
        // is refused.
        QVERIFY(base.ponerClave(rol, verificadorScram(bien ? clave : u"otra-clave"_s, {}, 4096)));
        ConexionBd bd = base.conexion();
        bd.usuario = rol;
        const QString nombre = u"con_archivo"_s;
        QString texto;
        {
            const QByteArray antes = qgetenv("PGPASSWORD");
            const bool habia = qEnvironmentVariableIsSet("PGPASSWORD");
            // Gives the variable back when the block ends, also when the comparison fails and
            // returns. habia tells an unset variable from an empty one, since qgetenv() returns an
            // empty array for both.
            const auto devolver = qScopeGuard([&] {
                if (habia)
                    qputenv("PGPASSWORD", antes);
                else
                    qunsetenv("PGPASSWORD");
            });
            if (!delEntorno.isEmpty())
                qputenv("PGPASSWORD", delEntorno);
            QCOMPARE(bd.abrir(nombre, &texto, clave), bien);
        }
        // Wipes the buffer in place. data() would detach if another string shared it, and the
        // zeros would land in a fresh copy while the old characters stayed.
        std::fill(const_cast<QChar *>(clave.constData()), const_cast<QChar *>(clave.constData()) + clave.size(),
                  QChar(0));
        if (bien) {
            QSqlQuery q(QSqlDatabase::database(nombre, false));
            QVERIFY(q.exec(u"SELECT current_user"_s) && q.next());
            QCOMPARE(q.value(0).toString(), rol);
        } else {
            QVERIFY2(esFalloDeAutenticacion(texto), qPrintable(texto));
            // libpq can add to a refusal the name of the file the password came from, which means
            // nothing to a person.
            QVERIFY2(!texto.contains(u"/proc/"_s), qPrintable(texto));
        }
        // Closed before counting, because libpq keeps the password for as long as the connection
        // lives.
        cerrarConexion(nombre);
        const HuellaClave::Copias copias = huella.contar();
        // Two encodings, since the password exists as UTF-16 in a QString and as UTF-8 on its way
        // to libpq.
        QVERIFY2(copias.utf8 == 0 && copias.utf16 == 0,
                 qPrintable(u"%1 copias en UTF-8 y %2 en UTF-16"_s.arg(copias.utf8).arg(copias.utf16)));
    }

    // A road that sets no bound of its own still gives up on a lock held
    // elsewhere: the bound comes with the connection. The lock's cancel
    // after three bounds is what ended such a wait before.
    void esperaDeLaConexion()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(u"CREATE TABLE public.retenida (id int)"_s));
        const QString nombre = u"espera_propia"_s;
        QString texto;
        QVERIFY2(base.conexion().abrir(nombre, &texto, base.claveSuperusuario()), qPrintable(texto));
        {
            // db and the query live in this block so that both are gone when cerrarConexion()
            // runs.
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            // The lock's bound a fifth below the statement's.
            QCOMPARE(ajuste(db, u"lock_timeout"_s), u"4s"_s);
            QCOMPARE(ajuste(db, u"statement_timeout"_s), u"5s"_s);
            // A second session holds the table for three times the statement's bound, so the query
            // below has time to give up by itself. cancelo() then tells that it did, and was not
            // freed by the lock's own end.
            CandadoPrueba candado(base.conexion(), base.claveSuperusuario(), u"public.retenida"_s, 3 * kEsperaSentenciaMs);
            QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
            QSqlQuery q(db);
            QVERIFY(!q.exec(u"SELECT count(*) FROM public.retenida"_s));
            QVERIFY(!candado.cancelo());
            // The lock's bound gives up first: a held table reads as held.
            const QString codigo = q.lastError().nativeErrorCode();
            // The lock's bound runs out at 4 s with 55P03. Were it not below the 5 s of the
            // statement, the same wait would end with 57014, which says nothing of a lock.
            QCOMPARE(codigo, u"55P03"_s);
            QCOMPARE(textoEspera(codigo), textoEspera(u"55P03"_s));
            candado.soltar();

            // A job whose length is the point lifts the run's bound, never
            // the lock's, and gives it back.
            QVERIFY(soltarDuracion(db, false));
            // 0 means no limit in PostgreSQL. Outside a transaction the change lasts until
            // volverADuracion() undoes it.
            QCOMPARE(ajuste(db, u"statement_timeout"_s), u"0"_s);
            QCOMPARE(ajuste(db, u"lock_timeout"_s), u"4s"_s);
            volverADuracion(db);
            QCOMPARE(ajuste(db, u"statement_timeout"_s), u"5s"_s);
            QVERIFY(db.transaction());
            // With true the change belongs to the transaction: the rollback alone brings the 5 s
            // back, with no call to volverADuracion().
            QVERIFY(soltarDuracion(db, true));
            QCOMPARE(ajuste(db, u"statement_timeout"_s), u"0"_s);
            QVERIFY(db.rollback());
            QCOMPARE(ajuste(db, u"statement_timeout"_s), u"5s"_s);
        }
        cerrarConexion(nombre);
    }

    // Lifting the run's bound takes no snapshot: a REPEATABLE READ
    // transaction that lifts it before its LOCK still takes its snapshot
    // after the lock, and reads what was committed in between.
    void soltarDuracionSinFoto()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(u"CREATE TABLE public.tardia (id int)"_s));
        const QString nombre = u"espera_sin_foto"_s;
        QString texto;
        QVERIFY2(base.conexion().abrir(nombre, &texto, base.claveSuperusuario()), qPrintable(texto));
        {
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            QSqlError error;
            QVERIFY2(empezarTransaccion(db, Aislamiento::LecturaRepetible, Acceso::SoloLeer, &error),
                     qPrintable(error.text()));
            QVERIFY(soltarDuracion(db, true));
            // Committed from another session, after the transaction began and the bound was
            // lifted. REPEATABLE READ fixes its snapshot at the first query, not at BEGIN or LOCK,
            // so the row is seen. Had soltarDuracion() run a SELECT, the count would be 0 instead
            // of 1.
            QVERIFY(base.ejecutar(u"INSERT INTO public.tardia VALUES (1)"_s));
            QSqlQuery q(db);
            QVERIFY(q.exec(u"LOCK TABLE public.tardia IN ACCESS SHARE MODE"_s));
            QVERIFY(q.exec(u"SELECT count(*) FROM public.tardia"_s) && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
            // Asked after the count on purpose: ajuste() is itself a SELECT and would have taken
            // the snapshot too early.
            QCOMPARE(ajuste(db, u"statement_timeout"_s), u"0"_s);
            // Lets go of the result still being read before the transaction is rolled back.
            q.finish();
            QVERIFY(db.rollback());
            QCOMPARE(ajuste(db, u"statement_timeout"_s), u"5s"_s);
        }
        cerrarConexion(nombre);
    }

    // A road someone waits on opens with the bounds set once more on the
    // connection: they hold even where the login lifted the connection's
    // own, as a login event trigger of the base's owner can.
    void esperaAcotadaTrasElIngreso()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        // The false in set_config makes the zeros last for the session, not just for the trigger's
        // transaction. They replace the bounds from the options, which are applied before the
        // trigger runs.
        QVERIFY(base.ejecutar(
            u"CREATE FUNCTION public.sin_limites() RETURNS event_trigger LANGUAGE plpgsql AS $$ BEGIN "
            "PERFORM pg_catalog.set_config('lock_timeout', '0', false); "
            "PERFORM pg_catalog.set_config('statement_timeout', '0', false); END $$; "
            "CREATE EVENT TRIGGER sin_limites ON login EXECUTE FUNCTION public.sin_limites()"_s));
        const QString propia = u"espera_al_ingresar"_s;
        const QString acotada = u"espera_acotada"_s;
        // Closes both names even when a check returns early. Declared before db, so db is
        // destroyed first and the connections are closed with no handle left.
        const auto cerrar = qScopeGuard([&] {
            cerrarConexion(propia);
            cerrarConexion(acotada);
        });
        QString texto;
        // The trigger does lift the bounds the connection's options carry.
        QVERIFY2(base.conexion().abrir(propia, &texto, base.claveSuperusuario()), qPrintable(texto));
        // Proof that the trigger ran; without it the second half would pass with no lifted bound
        // to overcome.
        QCOMPARE(ajuste(QSqlDatabase::database(propia, false), u"statement_timeout"_s), u"0"_s);

        // Sets the bounds once the login is over, hence after the trigger, so its values are the
        // last word.
        QVERIFY2(base.conexion().abrirAcotada(acotada, &texto, base.claveSuperusuario()), qPrintable(texto));
        QSqlDatabase db = QSqlDatabase::database(acotada, false);
        QCOMPARE(ajuste(db, u"lock_timeout"_s), u"4s"_s);
        QCOMPARE(ajuste(db, u"statement_timeout"_s), u"5s"_s);
    }

    void viajaEntreHilos()
    {
        // Found by name, which works only once the type is registered with Qt, as a queued signal
        // with this record needs.
        QVERIFY(QMetaType::fromName("ConexionBd").isValid());
        QCOMPARE(QMetaType::fromName("ConexionBd"), QMetaType::fromType<ConexionBd>());
        Emisor emisor;
        Receptor receptor;
        QThread hilo;
        receptor.moveToThread(&hilo);
        // The receiver lives in hilo, so the slot waits for that thread's event loop and works on
        // a copy of the record.
        connect(&emisor, &Emisor::pedir, &receptor, &Receptor::recibir, Qt::QueuedConnection);
        hilo.start();
        ConexionBd bd;
        bd.host = u"planta"_s;
        bd.usuario = u"ana"_s;
        bd.tls = u"exigir"_s;
        bd.esperaS = 7;
        Q_EMIT emisor.pedir(bd, u"x"_s);
        QTRY_VERIFY(receptor.hilo != nullptr);
        hilo.quit();
        // The thread has to end before recibido is compared, and before the locals go: destroying
        // a QThread that still runs aborts the program.
        QVERIFY(hilo.wait(5000));
        QCOMPARE(receptor.recibido, bd);
        // Shows that the slot ran in the worker, not directly in the thread that emitted.
        QCOMPARE(receptor.hilo, &hilo);
    }
};

// A main with QCoreApplication, so no display is needed. The .moc is included because the Q_OBJECT
// classes are declared in this source and not in a header.
QTEST_GUILESS_MAIN(PruebaConexionBd)
#include "PruebaConexionBd.moc"
