// A read declared through libpq sends its values as text the Suite writes
// itself, where QSqlQuery let the driver write them: each value of each kind
// a read binds must reach the server as the same value the driver sent,
// whatever this PC's zone and the server's.
#include "BaseDePrueba.h"
#include "ZonasPrueba.h"
#include "guardasSql.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

class PruebaParametrosAparte : public QObject
{
    Q_OBJECT

    BaseDePrueba m_base{u"parametros"_s};
    QString m_conexion = u"parametros_aparte"_s;

private Q_SLOTS:
    void initTestCase()
    {
        REQUIERE_BASE(m_base);
        // A PC east of Greenwich by hours and a half, a server west of it.
        QVERIFY(ZonasPrueba::deLaCorrida(u"Asia/Kolkata"_s, u"America/St_Johns"_s).aplicar(m_base));
        QString error;
        QVERIFY2(m_base.conexion().abrir(m_conexion, &error, m_base.claveSuperusuario()), qPrintable(error));
    }

    void cleanupTestCase() { cerrarConexion(m_conexion); }

    void comoElDriver_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariant>("valor");
        // Empty: what the driver's binding gives.
        QTest::addColumn<QString>("esperadoFijo");
        const QDate dia(2026, 3, 29);
        const QTime hora(2, 30, 15, 125);
        QTest::addRow("booleano") << u"boolean"_s << QVariant(true) << QString();
        QTest::addRow("entero") << u"bigint"_s << QVariant(qint64(-9007199254740993)) << QString();
        QTest::addRow("doble") << u"double precision"_s << QVariant(0.1) << QString();
        QTest::addRow("numérico como texto") << u"numeric"_s << QVariant(u"12345678901234567890.000000001"_s) << QString();
        QTest::addRow("texto con comillas") << u"text"_s << QVariant(u"O'Brien \"$1\" ?"_s) << QString();
        QTest::addRow("fecha") << u"date"_s << QVariant(dia) << QString();
        QTest::addRow("hora") << u"time"_s << QVariant(hora) << QString();
        QTest::addRow("momento local, con zona") << u"timestamptz"_s << QVariant(QDateTime(dia, hora)) << QString();
        QTest::addRow("momento UTC, con zona") << u"timestamptz"_s << QVariant(QDateTime(dia, hora, Qt::UTC)) << QString();
        // A time without zone is held as the same wall time in UTC: it
        // reaches the server as that wall time, where the driver would move
        // it by the server's zone.
        QTest::addRow("momento sin zona") << u"timestamp"_s << QVariant(QDateTime(dia, hora, Qt::UTC))
                                          << u"2026-03-29 02:30:15.125"_s;
        QTest::addRow("nulo") << u"text"_s << QVariant() << QString();
    }

    void comoElDriver()
    {
        QFETCH(QString, tipo);
        QFETCH(QVariant, valor);
        QFETCH(QString, esperadoFijo);
        QSqlDatabase db = QSqlDatabase::database(m_conexion, false);
        const QString sql = u"SELECT CAST(CAST(? AS %1) AS text)"_s.arg(tipo);

        QSqlQuery driver(db);
        QVERIFY(driver.prepare(sql));
        driver.addBindValue(valor);
        QVERIFY2(driver.exec() && driver.next(), qPrintable(driver.lastError().text()));
        const QVariant esperado = esperadoFijo.isEmpty() ? driver.value(0) : QVariant(esperadoFijo);

        QVERIFY(db.transaction());
        QSqlError fallo;
        QVERIFY2(declararCursor(db, u"ulmavera_parametro"_s, conMarcasNumeradas(sql), {valor}, &fallo),
                 qPrintable(fallo.text()));
        QSqlQuery cursor(db);
        QVERIFY2(cursor.exec(u"FETCH ALL FROM ulmavera_parametro"_s) && cursor.next(),
                 qPrintable(cursor.lastError().text()));
        const QVariant leido = cursor.value(0);
        QVERIFY(db.rollback());
        QCOMPARE(leido.isNull(), esperado.isNull());
        QCOMPARE(leido.toString(), esperado.toString());
    }

    // A mark inside a quoted name or a literal is no mark.
    void marcasFueraDeComillas()
    {
        QCOMPARE(conMarcasNumeradas(u"SELECT '?', \"a?\", ? FROM t WHERE x = ? AND y = 'it''s ?'"_s),
                 u"SELECT '?', \"a?\", $1 FROM t WHERE x = $2 AND y = 'it''s ?'"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaParametrosAparte)
#include "PruebaParametrosAparte.moc"
