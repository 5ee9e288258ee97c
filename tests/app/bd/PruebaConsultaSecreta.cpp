/*
 * Checks, against a PostgreSQL database reached through BaseDePrueba, that ejecutarConSecreto
 * passes its values as parameters, works inside the transaction of the QSqlDatabase it is given,
 * and tells a failure by its return value, message and SQLSTATE. Each test and data row builds its
 * own BaseDePrueba, since CREATE TABLE public.t has to succeed every time.
 */
#include "BaseDePrueba.h"
#include "ConsultaSecreta.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

class PruebaConsultaSecreta : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valoresComoParametros_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addRow("comilla") << u"it's"_s;
        QTest::addRow("inyección") << u"x'); DROP TABLE t; --"_s;
        QTest::addRow("no ascii") << u"contraseña ñandú €"_s;
        QTest::addRow("vacío") << QString();
    }

    void valoresComoParametros()
    {
        QFETCH(QString, valor);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(u"CREATE TABLE public.t (v text)"_s));
        QString error, primero;
        QVERIFY2(ejecutarConSecreto(base.superusuario(), u"INSERT INTO public.t VALUES ($1) RETURNING length($1)"_s, {valor},
                                    &error, &primero),
                 qPrintable(error));
        // PostgreSQL's length() counts characters and QString::size() counts UTF-16 units. They
        // agree because these rows need one unit per character; an emoji would give 1 against 2.
        QCOMPARE(primero.toInt(), valor.size());
        QSqlQuery q(base.superusuario());
        QVERIFY(q.exec(u"SELECT v FROM public.t"_s) && q.next());
        QCOMPARE(q.value(0).toString(), valor);
    }

    // The statement runs on the same session as the Qt connection: a
    // transaction begun through Qt holds it.
    void mismaSesion()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(u"CREATE TABLE public.t (v text)"_s));
        QSqlDatabase db = base.superusuario();
        QVERIFY(db.transaction());
        // On a session of its own the insert would survive the rollback below and the count would
        // be 1.
        QVERIFY(ejecutarConSecreto(db, u"INSERT INTO public.t VALUES ($1)"_s, {u"a"_s}, nullptr));
        QVERIFY(db.rollback());
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SELECT count(*) FROM public.t"_s) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void fallos()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QString error, codigo;
        QVERIFY(!ejecutarConSecreto(base.superusuario(), u"SELECT * FROM no_existe WHERE $1 = ''"_s, {u"s"_s}, &error,
                                    nullptr, &codigo));
        QCOMPARE(codigo, u"42P01"_s);
        QVERIFY(error.contains(u"no_existe"_s));
        // Copies of a QSqlDatabase share one connection, so close() ends it for the other copies
        // too. This case stays last for that reason.
        QSqlDatabase cerrada = base.superusuario();
        cerrada.close();
        QVERIFY(!ejecutarConSecreto(cerrada, u"SELECT $1"_s, {u"s"_s}, &error));
        QCOMPARE(error, u"No hay conexión con el servidor"_s);
    }
};

QTEST_GUILESS_MAIN(PruebaConsultaSecreta)
#include "PruebaConsultaSecreta.moc"
