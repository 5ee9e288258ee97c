#include "BaseDePrueba.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Runs scripts/pg.sh with the given arguments; its output on failure.
bool pg(const QStringList &argumentos, QString *salida)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(BaseDePrueba::raizProyecto() + u"/scripts/pg.sh"_s, argumentos);
    const bool bien = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *salida = QString::fromUtf8(p.readAll());
    return bien;
}

// The two settings that trade crash safety for speed, as the server runs them.
QString ajustesDeDisco(const QString &dir)
{
    QFile f(dir + u"/conexion.env"_s);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return u"sin conexion.env"_s;
    ConexionBd bd;
    bd.host = u"127.0.0.1"_s;
    bd.base = u"postgres"_s;
    bd.usuario = u"postgres"_s;
    QString clave;
    for (const QByteArray &linea : f.readAll().split('\n')) {
        if (linea.startsWith("PGPORT="))
            bd.puerto = linea.mid(7).toInt();
        else if (linea.startsWith("PGPASSWORD="))
            clave = QString::fromUtf8(linea.mid(11));
    }
    QString texto;
    {
        QString error;
        if (!bd.abrir(u"disco"_s, &error, clave))
            return error;
        QSqlQuery q(QSqlDatabase::database(u"disco"_s, false));
        if (q.exec(u"SELECT current_setting('fsync') || ' ' || current_setting('full_page_writes')"_s) && q.next())
            texto = q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(u"disco"_s);
    return texto;
}

// Where pg.sh keeps a server's configuration (as root, away from DIR).
QString configuracionDe(const QString &dir)
{
    if (::getuid() != 0)
        return dir + u"/servidor/datos/postgresql.conf"_s;
    const QByteArray huella = QCryptographicHash::hash(dir.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return u"/var/lib/ulmavera-pg/"_s + QString::fromLatin1(huella) + u"/datos/postgresql.conf"_s;
}

}  // namespace

// The test run's server is the one the company base needs: PostgreSQL 16 or
// later, password logins by SCRAM, a fresh database per test.
class PruebaServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionYAutenticacion()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QSqlQuery q(base.superusuario());
        QVERIFY(q.exec(u"SELECT current_setting('server_version_num')::int, current_setting('password_encryption')"_s));
        QVERIFY(q.next());
        QVERIFY2(q.value(0).toInt() >= 160000, qPrintable(q.value(0).toString()));
        QCOMPARE(q.value(1).toString(), u"scram-sha-256"_s);
        QVERIFY(q.exec(u"SELECT current_database()"_s));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), base.nombre());
    }

    void claveEquivocadaSeRechaza()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QString error;
        QVERIFY(!base.conexion().abrir(u"mala"_s, &error, u"no-es-la-clave"_s));
        QVERIFY2(error.contains(u"password authentication failed"_s), qPrintable(error));
        QSqlDatabase::removeDatabase(u"mala"_s);
    }

    // The tests' server may lose its data; it runs without fsync.
    void servidorDePruebasDesechable()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QSqlQuery q(base.superusuario());
        QVERIFY(q.exec(u"SELECT current_setting('fsync'), current_setting('full_page_writes')"_s) && q.next());
        QCOMPARE(q.value(0).toString(), u"off"_s);
        QCOMPARE(q.value(1).toString(), u"off"_s);
    }

    // A server started without --desechable holds someone's work (the demo
    // base): it writes safely, also when an older pg.sh left the fast
    // settings in its configuration.
    void servidorPersistenteSeguro()
    {
        QTemporaryDir temporal;
        QVERIFY(temporal.isValid());
        const QString dir = temporal.path() + u"/demo"_s;
        struct Borrar
        {
            QString dir;
            ~Borrar()
            {
                QString salida;
                pg({u"borrar"_s, dir}, &salida);
            }
        } borrar{dir};
        QString salida;
        QVERIFY2(pg({u"iniciar"_s, dir}, &salida), qPrintable(salida));
        QCOMPARE(ajustesDeDisco(dir), u"on on"_s);

        QVERIFY2(pg({u"detener"_s, dir}, &salida), qPrintable(salida));
        QFile conf(configuracionDe(dir));
        QVERIFY2(conf.open(QIODevice::Append | QIODevice::Text), qPrintable(conf.fileName()));
        conf.write("fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n");
        conf.close();
        QVERIFY2(pg({u"iniciar"_s, dir}, &salida), qPrintable(salida));
        QCOMPARE(ajustesDeDisco(dir), u"on on"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaServidor)
#include "PruebaServidor.moc"
