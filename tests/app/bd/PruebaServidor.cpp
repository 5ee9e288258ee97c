#include "BaseDePrueba.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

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
};

QTEST_GUILESS_MAIN(PruebaServidor)
#include "PruebaServidor.moc"
