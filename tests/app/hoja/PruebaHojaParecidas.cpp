// The sheet's own conditions on the hostile base, as the administrator and as
// a captain: its number filters, which write the typed value as ?::bigint or
// ?::numeric beside a column of another type, its filtered count and (the
// administrator's, as no department let a captain) export,
// and the key condition of a filtered sheet's next rows and of an export's
// slices on a varchar key and on a plant domain's key. pg_catalog answers
// each of them only with a conversion, so the department's exact-match
// look-alike (in public, and in a schema named like the login) would win
// wherever the statement's path reaches it: none may run, and every road
// answers what pg_catalog's own would. The programs' reader's sum and time
// window on a plant domain's columns too.
#include "ConsultasPrueba.h"
#include "FuentePostgres.h"
#include "TallerHostil.h"
#include "abrirYEsperar.h"
#include "CancelacionSentencia.h"
#include "hoja/ModeloHoja.h"
#include "hoja/correrExportacion.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 600 rows, more than a page of the sheet, so that a filtered sheet reads
// its next rows after the last key it holds.
const QString kTablas = uR"(
    CREATE DOMAIN scada.codigo AS varchar(12);
    ALTER DOMAIN scada.codigo OWNER TO scada_owner;
    CREATE DOMAIN scada.cantidad AS numeric;
    ALTER DOMAIN scada.cantidad OWNER TO scada_owner;
    CREATE DOMAIN scada.momento AS timestamptz;
    ALTER DOMAIN scada.momento OWNER TO scada_owner;
    CREATE TABLE scada.medida (id int PRIMARY KEY, cantidad scada.cantidad, ts scada.momento);
    INSERT INTO scada.medida VALUES (1, 1, '2026-03-02 06:00:00+00'), (2, 10, '2026-03-02 09:30:00+00'),
                                    (3, 100, '2026-03-02 14:00:00+00');
    ALTER TABLE scada.medida OWNER TO scada_owner;
    CREATE TABLE scada.numeros (id int PRIMARY KEY, entero int, exacto numeric, flotante float8);
    INSERT INTO scada.numeros SELECT i, i, i, i FROM generate_series(1, 600) i;
    CREATE TABLE scada.llave_texto (k varchar(12) PRIMARY KEY, v int);
    INSERT INTO scada.llave_texto SELECT lpad(i::text, 4, '0'), i FROM generate_series(1, 600) i;
    CREATE TABLE scada.llave_dominio (k scada.codigo PRIMARY KEY, v int);
    INSERT INTO scada.llave_dominio SELECT lpad(i::text, 4, '0'), i FROM generate_series(1, 600) i;
    ALTER TABLE scada.numeros OWNER TO scada_owner;
    ALTER TABLE scada.llave_texto OWNER TO scada_owner;
    ALTER TABLE scada.llave_dominio OWNER TO scada_owner;
    GRANT USAGE ON SCHEMA scada TO ulmavera_capitan;
    GRANT SELECT, INSERT, UPDATE, DELETE ON scada.numeros, scada.llave_texto, scada.llave_dominio, scada.medida
        TO ulmavera_administrador, ulmavera_capitan
)"_s;

}  // namespace

class PruebaHojaParecidas : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;
    QTemporaryDir m_dir;

    QString cuenta(const QString &quien) const
    {
        return quien == u"administrador" ? m_taller->administrador() : m_taller->capitan();
    }

    std::unique_ptr<ModeloHoja> hoja(const QString &quien)
    {
        ConexionBd conexion = m_base->conexion();
        conexion.usuario = cuenta(quien);
        const QString clave = m_base->claveRoles();
        auto h = std::make_unique<ModeloHoja>(conexion, QString());
        h->contrasenaLocal = [clave] { return clave; };
        (quien == u"administrador" ? h->contrasenaAdmin : h->contrasenaDepartamento) = [clave] { return clave; };
        return h;
    }

    // The sheet's filtered export, as the account, on a connection of its
    // own: the rows written, or -1 with the reason in `mensaje`. A captain
    // exports nothing (no department gave it the right): `esperadas` then.
    qint64 exportar(const QString &quien, const ModeloHoja &h, qint64 esperadas, QString *mensaje)
    {
        if (quien != u"administrador" && !h.puedeExportar())
            return esperadas;
        const auto consulta = h.consultaExportar();
        if (!consulta) {
            *mensaje = u"sin consulta de exportación: "_s + h.mensaje();
            return -1;
        }
        QSqlDatabase db = m_taller->abrirComo(cuenta(quien));
        const auto cerrar = qScopeGuard([&db] { db.close(); });
        CancelacionSentencia cancelacion;
        const ResultadoExportacion r = correrExportacion(db, *consulta, m_dir.filePath(u"hoja.csv"_s), u"csv"_s,
                                                         0xFFFFF, cancelacion, {});
        *mensaje = r.mensaje;
        return r.estado == Listo ? r.escritos : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_base = std::make_unique<BaseDePrueba>();
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        m_taller = std::make_unique<TallerHostil>(*m_base);
        QString error;
        QVERIFY2(m_taller->preparar(&error), qPrintable(error));
        QVERIFY(m_base->ejecutar(kTablas));
        // The base covers the new tables' types, in public and in each
        // login's own schema.
        for (const QString &esquema : {u"public"_s, m_taller->administrador(), m_taller->capitan()}) {
            QVERIFY2(valor(m_base->superusuario(),
                           u"SELECT count(*) > 0 FROM pg_operator WHERE oprnamespace = to_regnamespace(?) "
                           "AND oprname = '>' AND oprleft = 'int4'::regtype AND oprright = 'numeric'::regtype"_s,
                           {citarIdentificador(esquema)})
                         .toBool(),
                     qPrintable(esquema));
            QVERIFY2(valor(m_base->superusuario(),
                           u"SELECT count(*) > 0 FROM pg_operator WHERE oprnamespace = to_regnamespace(?) "
                           "AND oprname = '>' AND oprleft = 'scada.codigo'::regtype"_s,
                           {citarIdentificador(esquema)})
                         .toBool(),
                     qPrintable(esquema));
        }
        QCOMPARE(m_base->huellasParecidas(), QStringList());
    }

    void cleanup()
    {
        // Each row on its own: a look-alike that ran names it.
        const QStringList huellas = m_base->huellasParecidas();
        m_base->olvidarHuellasParecidas();
        QVERIFY2(huellas.isEmpty(), qPrintable(huellas.join(u"\n"_s)));
    }

    // A number filter of each kind on an integer, an exact and a float
    // column, with a value of the other kind (1.5 beside an integer, whole
    // numbers beside the others): the rows, the filtered count and the
    // filtered export.
    void filtros_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<int>("columna");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariantList>("valores");
        QTest::addColumn<int>("filas");
        const QList<std::pair<QString, int>> columnas{{u"entero"_s, 1}, {u"exacto"_s, 2}, {u"flotante"_s, 3}};
        for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
            for (const auto &[nombre, columna] : columnas) {
                const bool entero = columna == 1;
                const QVariant mayor = entero ? QVariant(590.5) : QVariant(590);
                const QVariant menor = entero ? QVariant(10.5) : QVariant(11);
                QTest::addRow("%s, %s, mayor", qPrintable(quien), qPrintable(nombre))
                    << quien << columna << u"mayor"_s << QVariantList{mayor} << 10;
                QTest::addRow("%s, %s, menor", qPrintable(quien), qPrintable(nombre))
                    << quien << columna << u"menor"_s << QVariantList{menor} << 10;
                QTest::addRow("%s, %s, entre", qPrintable(quien), qPrintable(nombre))
                    << quien << columna << u"entre_num"_s
                    << QVariantList{entero ? QVariant(0.5) : QVariant(1), entero ? QVariant(10.5) : QVariant(10)}
                    << 10;
            }
        }
    }

    void filtros()
    {
        QFETCH(QString, quien);
        QFETCH(int, columna);
        QFETCH(QString, tipo);
        QFETCH(QVariantList, valores);
        QFETCH(int, filas);
        auto h = hoja(quien);
        QVERIFY2(abrirYEsperar(h, u"scada.numeros"_s), qPrintable(h->mensaje()));
        QVERIFY2(filtrarYEsperar(h, columna, tipo, valores), qPrintable(h->mensaje()));
        QCOMPARE(h->rowCount(), filas);
        QCOMPARE(h->total(), filas);
        QString mensaje;
        QVERIFY2(exportar(quien, *h, filas, &mensaje) == filas, qPrintable(mensaje));
    }

    // A filtered sheet of more than a page reads its next rows after its
    // last key; an export reads a table with a key in slices after the
    // last key of the slice before.
    void llaves_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("tabla");
        for (const QString &quien : {u"administrador"_s, u"capitán"_s}) {
            for (const QString &tabla : {u"scada.llave_texto"_s, u"scada.llave_dominio"_s})
                QTest::addRow("%s, %s", qPrintable(quien), qPrintable(tabla)) << quien << tabla;
        }
    }

    void llaves()
    {
        QFETCH(QString, quien);
        QFETCH(QString, tabla);
        auto h = hoja(quien);
        QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
        QVERIFY2(filtrarYEsperar(h, 1, u"mayor"_s, {0}), qPrintable(h->mensaje()));
        QCOMPARE(h->rowCount(), int(ModeloHoja::kPagina));
        QVERIFY2(cargarMasYEsperar(h), qPrintable(h->mensaje()));
        QCOMPARE(h->rowCount(), 600);
        QVERIFY2(quitarFiltroYEsperar(h, 1), qPrintable(h->mensaje()));
        QString mensaje;
        QVERIFY2(exportar(quien, *h, 600, &mensaje) == 600, qPrintable(mensaje));
    }

    // SUM of a column and its time window (>= and <) on the plant's domains.
    void suma_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addRow("administrador") << u"administrador"_s;
        QTest::addRow("capitán") << u"capitán"_s;
    }

    void suma()
    {
        QFETCH(QString, quien);
        QSqlDatabase db = m_taller->abrirComo(cuenta(quien));
        const auto cerrar = qScopeGuard([&db] { db.close(); });
        QVERIFY(db.isOpen());
        QString error;
        const std::optional<double> r =
            FuentePostgres(db.connectionName())
                .suma(u"scada.medida"_s, u"cantidad"_s, u"ts"_s, QDateTime(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC),
                      QDateTime(QDate(2026, 3, 2), QTime(14, 0), Qt::UTC), &error);
        QVERIFY2(r.has_value(), qPrintable(error));
        QCOMPARE(*r, 11.0);
    }
};

QTEST_MAIN(PruebaHojaParecidas)
#include "PruebaHojaParecidas.moc"
