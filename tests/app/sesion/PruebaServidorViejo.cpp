/*
 * Tries four ways of reaching a company base on a PostgreSQL server that is too old and checks
 * that each is refused with the expected text. Every data row follows the same path: read the
 * server's version, take the kFoto snapshot of its catalogs, run one Camino, then take the
 * snapshot again and compare. The first two ways call the base's step functions directly, and the
 * other two go through a Sesion.
 */
#include "EntornoSesion.h"

#include "PasosBase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Everything the company base's step 1 writes, as the server holds it: the
// cluster's roles, this database's schemas, relations, functions, rights and
// settings. Equal before and after, nothing was written.
const QString kFoto = uR"(SELECT
    (SELECT pg_catalog.string_agg(rolname::text, ',' ORDER BY rolname) FROM pg_catalog.pg_roles),
    (SELECT pg_catalog.string_agg(nspname::text, ',' ORDER BY nspname) FROM pg_catalog.pg_namespace),
    (SELECT pg_catalog.count(*) FROM pg_catalog.pg_class),
    (SELECT pg_catalog.count(*) FROM pg_catalog.pg_proc),
    (SELECT pg_catalog.count(*) FROM pg_catalog.pg_auth_members),
    (SELECT datacl::text FROM pg_catalog.pg_database WHERE datname OPERATOR(pg_catalog.=) pg_catalog.current_database()),
    (SELECT pg_catalog.count(*) FROM pg_catalog.pg_db_role_setting))"_s;

enum class Camino { Pasos, ScriptPaso1, Conectar, Entrar };

}  // namespace

// Lets addColumn and QFETCH carry the enum inside a QVariant. The macro has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Camino)

// A company server older than 16 cannot hold the company base: the login and
// the base's creation say so in Spanish, and nothing reaches the server. Runs
// on a real PostgreSQL 15 (fixture pg15).
class PruebaServidorViejo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rechazado_data();
    void rechazado();
};

void PruebaServidorViejo::rechazado_data()
{
    QTest::addColumn<Camino>("camino");
    QTest::addRow("pasos de la base") << Camino::Pasos;
    QTest::addRow("paso 1 corrido como script, sin transacción") << Camino::ScriptPaso1;
    QTest::addRow("conectar desde los ajustes") << Camino::Conectar;
    QTest::addRow("entrar") << Camino::Entrar;
}

void PruebaServidorViejo::rechazado()
{
    QFETCH(Camino, camino);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    QSqlQuery q(base.superusuario());
    QVERIFY2(q.exec(u"SELECT pg_catalog.current_setting('server_version_num')::pg_catalog.int4"_s) && q.next(),
             qPrintable(q.lastError().text()));
    const int version = q.value(0).toInt();
    // On a server of version 16 or later no refusal is due, so the test stops here instead of
    // judging the wrong case. The number is major times 10000 plus minor: 150004 / 10000 gives the
    // 15 used in the texts.
    QVERIFY2(version < 160000, "el fijo pg15 debe dar un servidor más viejo que 16");
    const QString esperado = textoServidorViejo(version);
    QVERIFY(esperado.contains(u"PostgreSQL %1"_s.arg(version / 10000)));
    QVERIFY(esperado.contains(u"PostgreSQL 16"_s));

    QVERIFY2(q.exec(kFoto) && q.next(), qPrintable(q.lastError().text()));
    // One value for each of the seven columns of kFoto, copied out because the query object moves
    // on.
    QVariantList antes;
    for (int i = 0; i < q.record().count(); ++i)
        antes.append(q.value(i));

    const ConexionBd bd = base.conexion();
    switch (camino) {
    case Camino::Pasos: {
        QString error;
        QVERIFY(!aplicarPasosBase(base.superusuario(), &error, pasosBase()));
        QCOMPARE(error, esperado);
        break;
    }
    case Camino::ScriptPaso1: {
        // As a superuser would run it by hand, block after block.
        QString error;
        // The script runner puts the failing block's number in its error, so the text is searched
        // for its parts here, while the other ways must match the whole message. Block 1 failing
        // means that no later block was needed to stop the script.
        QVERIFY(!correrScriptSql(base.superusuario(), pasosBase().constFirst().ruta, &error));
        QVERIFY2(error.contains(u"bloque 1:"_s), qPrintable(error));
        QVERIFY2(error.contains(u"Este servidor es PostgreSQL %1: Ulmavera necesita PostgreSQL 16 o más nuevo"_s
                                    .arg(version / 10000)),
                 qPrintable(error));
        break;
    }
    case Camino::Conectar: {
        EntornoSesion e;
        // The connection data goes in as arguments, with nothing stored beforehand; the next case
        // stores it first and lets the login find it.
        QVERIFY(!e.sesion->conectarEmpresa(bd.host, bd.puerto, bd.base, bd.usuario, base.claveSuperusuario(),
                                           u"preferir"_s));
        QCOMPARE(e.sesion->errorEmpresa(), esperado);
        QVERIFY(!e.sesion->hayProduccion());
        break;
    }
    case Camino::Entrar: {
        EntornoSesion e;
        e.guardarEmpresa(bd, bd.usuario);
        QVERIFY(!e.sesion->entrar(bd.usuario, base.claveSuperusuario()));
        QCOMPARE(e.sesion->errorEntrada(), esperado);
        QVERIFY(!e.sesion->hayProduccion());
        break;
    }
    }

    QSqlQuery despues(base.superusuario());
    QVERIFY2(despues.exec(kFoto) && despues.next(), qPrintable(despues.lastError().text()));
    // The role and schema lists are built with ORDER BY, so a different catalog order cannot make
    // equal contents look changed.
    for (int i = 0; i < antes.size(); ++i)
        QCOMPARE(despues.value(i), antes.at(i));
}

QTEST_MAIN(PruebaServidorViejo)
#include "PruebaServidorViejo.moc"
