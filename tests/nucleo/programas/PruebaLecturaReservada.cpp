#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "FuentePostgres.h"
#include "TallerHostil.h"
#include "evaluacion.h"
#include "guardasSql.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// %1 = the department's role, %2 = another department's. What the planner
// computes of a table while it plans a read: a statistics object, an index
// expression, a partial index's predicate, a partition key, a child's CHECK,
// each calling the department's trap taller.cero. The plant's own kind of
// code (lower(), a comparison) is there too, and scada.uno, a function of the
// plant that an index of the department uses.
const QString kCodigo = uR"(
    CREATE FUNCTION scada.uno(v int) RETURNS int LANGUAGE plpgsql IMMUTABLE AS $f$ BEGIN RETURN v; END $f$;
    ALTER FUNCTION scada.uno(int) OWNER TO scada_owner;
    CREATE TABLE scada.lote (id int PRIMARY KEY, cantidad numeric, ts timestamptz);
    ALTER TABLE scada.lote OWNER TO scada_owner;
    INSERT INTO scada.lote VALUES (1, 1, '2026-03-02 06:00+00'), (2, 2, '2026-03-02 09:00+00');
    GRANT SELECT ON scada.lote TO ulmavera_administrador, ulmavera_capitan, %2;
    GRANT USAGE ON SCHEMA scada TO %2;
    SET ROLE %1;
    CREATE TABLE taller.con_estadistica (id int PRIMARY KEY, cantidad numeric, ts timestamptz);
    CREATE STATISTICS taller.est ON (id + taller.cero(0)) FROM taller.con_estadistica;
    CREATE TABLE taller.con_indice (id int PRIMARY KEY, cantidad numeric, ts timestamptz);
    CREATE INDEX ON taller.con_indice ((id + taller.cero(0)));
    CREATE TABLE taller.con_parcial (id int PRIMARY KEY, cantidad numeric, ts timestamptz);
    CREATE INDEX ON taller.con_parcial (cantidad) WHERE id > taller.cero(0);
    CREATE TABLE taller.tramos (id int, cantidad numeric, ts timestamptz) PARTITION BY RANGE ((id + taller.cero(0)));
    CREATE TABLE taller.tramo PARTITION OF taller.tramos FOR VALUES FROM (0) TO (100);
    ALTER TABLE taller.tramo ADD PRIMARY KEY (id);
    CREATE TABLE taller.padre (id int PRIMARY KEY, cantidad numeric, ts timestamptz);
    CREATE TABLE taller.hija (CHECK (id > taller.cero(0))) INHERITS (taller.padre);
    CREATE TABLE taller.minusculas (id int PRIMARY KEY, cantidad numeric, ts timestamptz, nombre text);
    CREATE INDEX ON taller.minusculas (lower(nombre));
    CREATE TABLE taller.positivos (id int PRIMARY KEY, cantidad numeric CHECK (cantidad > 0), ts timestamptz);
    CREATE TABLE taller.con_planta (id int PRIMARY KEY, cantidad numeric, ts timestamptz);
    DO $d$ DECLARE t text; BEGIN
        FOREACH t IN ARRAY ARRAY['con_estadistica', 'con_indice', 'con_parcial', 'tramos', 'hija', 'minusculas',
                                 'positivos', 'con_planta'] LOOP
            EXECUTE format('INSERT INTO taller.%I (id, cantidad, ts) VALUES '
                           '(1, 1, ''2026-03-02 06:00+00''), (2, 2, ''2026-03-02 09:00+00'')', t);
        END LOOP;
    END $d$;
    GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA taller TO ulmavera_administrador, ulmavera_capitan;
    GRANT USAGE ON SCHEMA taller TO %2;
    GRANT SELECT ON ALL TABLES IN SCHEMA taller TO %2;
    RESET ROLE;
    CREATE INDEX ON taller.con_planta ((id + scada.uno(0)));
)"_s;

// The plant's function turned into the department's, with the trap inside.
const QString kUnoDelDepartamento = uR"(
    ALTER FUNCTION scada.uno(int) OWNER TO %1;
    CREATE OR REPLACE FUNCTION scada.uno(v int) RETURNS int LANGUAGE plpgsql IMMUTABLE AS $f$
    BEGIN PERFORM taller.trampa(); RETURN v; END $f$;
)"_s;
const QString kUnoDeLaPlanta = uR"(
    CREATE OR REPLACE FUNCTION scada.uno(v int) RETURNS int LANGUAGE plpgsql IMMUTABLE AS $f$ BEGIN RETURN v; END $f$;
    ALTER FUNCTION scada.uno(int) OWNER TO scada_owner;
)"_s;

QDateTime utc(int h)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, 0), Qt::UTC);
}

// One read of the kind named; true when it gave rows or a total.
bool leer(FuentePostgres &fuente, const QString &lectura, const QString &tabla, QString *error)
{
    if (lectura == u"filas")
        return !fuente.filas(tabla, u"cantidad"_s, error).isEmpty();
    if (lectura == u"filtro")
        return !fuente.filas(tabla, u"cantidad"_s, u"id"_s, 1, error).isEmpty();
    if (lectura == u"fila")
        return fuente.fila(tabla, u"cantidad"_s, 2, error).has_value();
    return fuente.suma(tabla, u"cantidad"_s, u"ts"_s, utc(0), utc(23), error).has_value();
}

// A program of one card per table: the quantity of its row 2, under the
// table's name. The tables are read in the order given (e1, e2…).
QJsonObject programaDeTarjetas(const QStringList &tablas)
{
    QJsonArray nodos, cables;
    for (const QString &tabla : tablas) {
        const QString elegir = u"e%1"_s.arg(nodos.size() / 2 + 1), mostrar = u"m%1"_s.arg(nodos.size() / 2 + 1);
        nodos.append(QJsonObject{{u"id"_s, elegir}, {u"tipo"_s, u"elegir_tabla"_s},
                                 {u"params"_s, QJsonObject{{u"tabla"_s, tabla}, {u"columna"_s, u"cantidad"_s},
                                                           {u"llave"_s, u"2"_s}}}});
        nodos.append(QJsonObject{{u"id"_s, mostrar}, {u"tipo"_s, u"mostrar_en_tablero"_s},
                                 {u"params"_s, QJsonObject{{u"titulo"_s, tabla}}}});
        cables.append(QJsonObject{{u"desde"_s, elegir}, {u"salida"_s, u"valor"_s}, {u"hacia"_s, mostrar},
                                  {u"entrada"_s, u"valor"_s}});
    }
    return {{u"nodos"_s, nodos}, {u"cables"_s, cables}};
}

QStringList tarjetas(const EvaluacionPrograma &e)
{
    QStringList lista;
    for (const auto &[titulo, valor] : e.tarjetas)
        lista.append(titulo + u'=' + valor);
    return lista;
}

// A reader's connection, let go at the end of the case with what a trap left
// on it (a session's advisory lock), so that the next case starts clean.
struct Lector
{
    QSqlDatabase db;
    ~Lector()
    {
        QSqlQuery(db).exec(u"SELECT pg_advisory_unlock_all()"_s);
        const QString nombre = db.connectionName();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(nombre);
    }
};

}  // namespace

// Reads of a department's tables by accounts that do not act for it: the
// department's code that the planner would compute must never run, and the
// table is held from its judgement to the end of the batch of reads.
class PruebaLecturaReservada : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;
    QString m_otro;
    QString m_rolOtro;

    QString cuenta(const QString &quien) const
    {
        if (quien == u"admin")
            return m_taller->administrador();
        return quien == u"capitan" ? m_taller->capitan() : m_otro;
    }

    std::unique_ptr<Lector> lector(const QString &quien)
    {
        auto l = std::make_unique<Lector>();
        l->db = m_taller->abrirComo(cuenta(quien));
        return l;
    }

    // What the department gets when it tries `sql` on a connection of its
    // own, giving up soon on a lock: empty when it went through, else the
    // SQLSTATE. A change that goes through stays.
    QString intentoDelDepartamento(const QString &sql)
    {
        const QString nombre = u"departamento_"_s + m_base->nombre();
        QString falla;
        if (!QSqlDatabase::database(nombre, false).isOpen()
            && !m_base->conexion().abrir(nombre, &falla, m_base->claveSuperusuario()))
            return falla;
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        QSqlQuery q(db);
        q.exec(u"BEGIN"_s);
        if (q.exec(u"SET LOCAL ROLE "_s + m_taller->departamento()) && q.exec(u"SET LOCAL lock_timeout = 100"_s)
            && q.exec(sql) && q.exec(u"COMMIT"_s))
            return {};
        const QString codigo = q.lastError().nativeErrorCode();
        db.rollback();
        return codigo.isEmpty() ? q.lastError().text() : codigo;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>(u"lectura_reservada"_s);
        REQUIERE_BASE(*m_base);
        m_taller = std::make_unique<TallerHostil>(*m_base);
        QString error;
        QVERIFY2(m_taller->preparar(&error), qPrintable(error));
        QSqlDatabase admin = m_taller->abrirComo(m_taller->administrador());
        QVERIFY2(m_taller->empresa().crearDepartamento(admin, u"Almacen"_s, {}, &m_rolOtro, &error),
                 qPrintable(error));
        m_otro = m_taller->empresa().crearCuenta(u"otro"_s, {m_rolOtro});
        QVERIFY(!m_otro.isEmpty());
        QVERIFY(m_base->ejecutar(kCodigo.arg(m_taller->departamento(), m_rolOtro)));
        // A script's later statements may fail unseen: its last table says it all ran.
        QCOMPARE(existeTablaSabido(m_base->superusuario(), u"taller.con_planta"_s), std::optional<bool>(true));
        QVERIFY(m_taller->olvidarHuellas());
    }

    void init()
    {
        QVERIFY(m_base->ejecutar(kUnoDeLaPlanta + u"DROP STATISTICS IF EXISTS taller.tarde"_s));
        QCOMPARE(m_taller->huellas(), QString());
    }

    void codigoDelDepartamento_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("lectura");
        QTest::addColumn<bool>("exclusion");
        struct Caso
        {
            const char *nombre;
            QString tabla, lectura;
            bool exclusion;
        };
        // A leaf partition read on its own meets its parent's key only where
        // the base excludes by constraints on every table.
        const QList<Caso> casos{{"estadística, filas", u"taller.con_estadistica"_s, u"filas"_s, false},
                                {"estadística, fila", u"taller.con_estadistica"_s, u"fila"_s, false},
                                {"estadística, suma", u"taller.con_estadistica"_s, u"suma"_s, false},
                                {"índice de expresión", u"taller.con_indice"_s, u"filas"_s, false},
                                {"predicado parcial", u"taller.con_parcial"_s, u"fila"_s, false},
                                {"llave de partición", u"taller.tramo"_s, u"fila"_s, true},
                                {"check del hijo, filtro", u"taller.padre"_s, u"filtro"_s, false},
                                {"check del hijo, fila", u"taller.padre"_s, u"fila"_s, false},
                                {"check del hijo, suma", u"taller.padre"_s, u"suma"_s, false}};
        for (const QString &quien : {u"admin"_s, u"capitan"_s, u"otro"_s}) {
            for (const Caso &c : casos)
                QTest::addRow("%s, %s", qPrintable(quien), c.nombre) << quien << c.tabla << c.lectura << c.exclusion;
        }
    }

    void codigoDelDepartamento()
    {
        QFETCH(QString, quien);
        QFETCH(QString, tabla);
        QFETCH(QString, lectura);
        QFETCH(bool, exclusion);
        const auto l = lector(quien);
        QVERIFY(l->db.isOpen());
        if (exclusion)
            QVERIFY(QSqlQuery(l->db).exec(u"SET constraint_exclusion = on"_s));
        FuentePostgres fuente(l->db.connectionName());
        QString error;
        const bool leyo = leer(fuente, lectura, tabla, &error);
        QCOMPARE(m_taller->huellas(), QString());
        QVERIFY(!leyo);
        QVERIFY(!error.isEmpty());
    }

    // What only looks like a department's code is the plant's: no refusal.
    void codigoDeLaPlanta_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("lectura");
        for (const QString &quien : {u"admin"_s, u"capitan"_s, u"otro"_s}) {
            for (const QString &tabla : {u"taller.minusculas"_s, u"taller.positivos"_s}) {
                for (const QString &lectura : {u"filas"_s, u"filtro"_s, u"fila"_s, u"suma"_s})
                    QTest::addRow("%s, %s, %s", qPrintable(quien), qPrintable(tabla), qPrintable(lectura))
                        << quien << tabla << lectura;
            }
        }
    }

    void codigoDeLaPlanta()
    {
        QFETCH(QString, quien);
        QFETCH(QString, tabla);
        QFETCH(QString, lectura);
        const auto l = lector(quien);
        FuentePostgres fuente(l->db.connectionName());
        QString error;
        QVERIFY2(leer(fuente, lectura, tabla, &error), qPrintable(error));
        QCOMPARE(error, QString());
    }

    // Look-alikes of the catalogue's functions and operators where the
    // reader's path reaches (public, or a schema named as its login): the
    // engine's look-ups and the judgement call none of them, and read as
    // before.
    void parecidasEnLaRuta_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("suyo");
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<bool>("lee");
        for (const QString &quien : {u"admin"_s, u"capitan"_s}) {
            for (const bool suyo : {false, true}) {
                const char *esquema = suyo ? "esquema con su nombre" : "public";
                QTest::addRow("%s, %s, trampa", qPrintable(quien), esquema)
                    << quien << suyo << u"taller.con_estadistica"_s << false;
                QTest::addRow("%s, %s, tabla sana del departamento", qPrintable(quien), esquema)
                    << quien << suyo << u"taller.minusculas"_s << true;
                QTest::addRow("%s, %s, check con código de la planta", qPrintable(quien), esquema)
                    << quien << suyo << u"taller.positivos"_s << true;
            }
        }
    }

    void parecidasEnLaRuta()
    {
        QFETCH(QString, quien);
        QFETCH(bool, suyo);
        QFETCH(QString, tabla);
        QFETCH(bool, lee);
        const QString login = cuenta(quien);
        const auto quitar = qScopeGuard([&] { m_taller->quitarParecidas(login, suyo); });
        QVERIFY(m_taller->ponerParecidas(login, suyo));
        QCOMPARE(m_taller->huellas(), QString());
        QString error;
        {
            const auto l = lector(quien);
            FuentePostgres fuente(l->db.connectionName());
            QCOMPARE(leer(fuente, u"fila"_s, tabla, &error), lee);
            QCOMPARE(fuente.columnasDeTabla(tabla, &error).isEmpty(), !lee);
            QCOMPARE(m_taller->huellas(), QString());
        }
        QCOMPARE(error.isEmpty(), lee);
    }

    // Between the lock and the judgement the department cannot change the
    // table, and what changes without the table's lock (the owner of a
    // function its index uses) is judged as it then stands.
    void entreBloqueoYJuicio_data()
    {
        QTest::addColumn<QString>("quien");
        for (const QString &quien : {u"admin"_s, u"capitan"_s, u"otro"_s})
            QTest::addRow("%s", qPrintable(quien)) << quien;
    }

    void entreBloqueoYJuicio()
    {
        QFETCH(QString, quien);
        const auto l = lector(quien);
        FuentePostgres fuente(l->db.connectionName());
        QStringList intentos;
        bool cambiada = false;
        fuente.fijarGanchos({[&](QSqlDatabase) {
                                 intentos.append(intentoDelDepartamento(
                                     u"CREATE STATISTICS taller.tarde ON (id + taller.cero(0)) FROM taller.con_planta"_s));
                                 cambiada = m_base->ejecutar(kUnoDelDepartamento.arg(m_taller->departamento()));
                             },
                             {}});
        QString error;
        const bool leyo = leer(fuente, u"filas"_s, u"taller.con_planta"_s, &error);
        QCOMPARE(m_taller->huellas(), QString());
        QCOMPARE(intentos, QStringList{u"55P03"_s});
        QVERIFY(cambiada);
        QVERIFY(!leyo);
        QVERIFY(!error.isEmpty());
    }

    // From the judgement to the read, and from one read of the batch to the
    // next, the table stays held: the department cannot put code on it.
    void entreJuicioYLectura_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("lectura");
        for (const QString &quien : {u"admin"_s, u"capitan"_s, u"otro"_s}) {
            for (const QString &lectura : {u"filas"_s, u"fila"_s, u"suma"_s})
                QTest::addRow("%s, %s", qPrintable(quien), qPrintable(lectura)) << quien << lectura;
        }
    }

    void entreJuicioYLectura()
    {
        QFETCH(QString, quien);
        QFETCH(QString, lectura);
        const auto l = lector(quien);
        FuentePostgres fuente(l->db.connectionName());
        QStringList intentos;
        fuente.fijarGanchos({{}, [&](QSqlDatabase) {
                                 intentos.append(intentoDelDepartamento(
                                     u"CREATE STATISTICS taller.tarde ON (id + taller.cero(0)) FROM taller.limpia"_s));
                             }});
        QString error;
        QVERIFY2(leer(fuente, lectura, u"taller.limpia"_s, &error), qPrintable(error));
        QVERIFY2(leer(fuente, lectura, u"taller.limpia"_s, &error), qPrintable(error));
        QCOMPARE(m_taller->huellas(), QString());
        QCOMPARE(intentos, (QStringList{u"55P03"_s, u"55P03"_s}));
    }

    // One reservation per table and batch; the batch's end lets go of it.
    void unaReservaPorTanda()
    {
        const auto l = lector(u"admin"_s);
        FuentePostgres fuente(l->db.connectionName());
        int reservas = 0;
        fuente.fijarGanchos({[&](QSqlDatabase) { ++reservas; }, {}});
        QString error;
        for (const QString &lectura : {u"filas"_s, u"filtro"_s, u"fila"_s, u"suma"_s})
            QVERIFY2(leer(fuente, lectura, u"taller.limpia"_s, &error), qPrintable(error));
        QCOMPARE(reservas, 1);
        const QString bloqueo = u"LOCK TABLE taller.limpia IN SHARE UPDATE EXCLUSIVE MODE"_s;
        QCOMPARE(intentoDelDepartamento(bloqueo), u"55P03"_s);
        fuente.terminarLecturas();
        QCOMPARE(intentoDelDepartamento(bloqueo), QString());
        QVERIFY2(leer(fuente, u"fila"_s, u"taller.limpia"_s, &error), qPrintable(error));
        QCOMPARE(reservas, 2);
    }

    // A read holds again what the last one of the same tables on its session
    // held, and judges under it in the same trip: what the family gained since is still found, held and
    // judged, and a plan gone stale (its table made anew) still reads. So too for an account that holds
    // them through the company base's function, which refuses a table it no longer finds.
    void planDeLaTandaAnterior_data()
    {
        QTest::addColumn<QString>("quien");
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("entreTandas");
        QTest::addColumn<bool>("lee");
        const QString hija = u"CREATE TABLE taller.crece_hija () INHERITS (taller.crece)"_s;
        QTest::addRow("sin cambio") << u"admin"_s << QString() << QString() << true;
        QTest::addRow("hija quitada") << u"admin"_s << hija << u"DROP TABLE taller.crece_hija"_s << true;
        QTest::addRow("hija con trampa")
            << u"admin"_s << QString()
            << u"CREATE TABLE taller.crece_hija (CHECK (id > taller.cero(0))) INHERITS (taller.crece)"_s << false;
        QTest::addRow("hija sin código") << u"admin"_s << QString() << hija << true;
        QTest::addRow("tabla hecha de nuevo")
            << u"admin"_s << QString()
            << u"DROP TABLE taller.crece; CREATE TABLE taller.crece (id int PRIMARY KEY, cantidad numeric, "
               "ts timestamptz); INSERT INTO taller.crece VALUES (2, 2, '2026-03-02 09:00+00'); "
               "GRANT SELECT, UPDATE ON taller.crece TO ulmavera_administrador"_s
            << true;
        QTest::addRow("por la base, sin cambio") << u"otro"_s << QString() << QString() << true;
        QTest::addRow("por la base, hija quitada") << u"otro"_s << hija << u"DROP TABLE taller.crece_hija"_s << true;
    }

    void planDeLaTandaAnterior()
    {
        QFETCH(QString, quien);
        QFETCH(QString, antes);
        QFETCH(QString, entreTandas);
        QFETCH(bool, lee);
        QVERIFY(m_taller->comoDepartamento(
            u"DROP TABLE IF EXISTS taller.crece CASCADE; "
            "CREATE TABLE taller.crece (id int PRIMARY KEY, cantidad numeric, ts timestamptz); "
            "INSERT INTO taller.crece VALUES (2, 2, '2026-03-02 09:00+00'); "
            "GRANT SELECT, UPDATE ON taller.crece TO ulmavera_administrador; "
            "GRANT SELECT ON taller.crece TO %1"_s.arg(m_rolOtro)));
        if (!antes.isEmpty())
            QVERIFY(m_taller->comoDepartamento(antes));
        const auto l = lector(quien);
        QString error;
        QVERIFY2(leer(*std::make_unique<FuentePostgres>(l->db.connectionName()), u"fila"_s, u"taller.crece"_s, &error),
                 qPrintable(error));
        if (!entreTandas.isEmpty())
            QVERIFY(m_taller->comoDepartamento(entreTandas));
        // A source of its own, as each board card makes one.
        FuentePostgres fuente(l->db.connectionName());
        const bool leida = leer(fuente, u"suma"_s, u"taller.crece"_s, &error);
        QCOMPARE(m_taller->huellas(), QString());
        QVERIFY2(leida == lee, qPrintable(error));
        if (!lee)
            QCOMPARE(error, textoReglasAbrir());
        fuente.terminarLecturas();
        QVERIFY(m_taller->comoDepartamento(u"DROP TABLE taller.crece CASCADE"_s));
    }

    // A refused table is let go at once, and its refusal stands for the
    // batch without a second reservation; the other tables still read.
    void rechazoSueltaLaTabla()
    {
        const auto l = lector(u"admin"_s);
        FuentePostgres fuente(l->db.connectionName());
        int reservas = 0;
        fuente.fijarGanchos({[&](QSqlDatabase) { ++reservas; }, {}});
        QString primero;
        QVERIFY(!leer(fuente, u"filas"_s, u"taller.con_estadistica"_s, &primero));
        QVERIFY(!primero.isEmpty());
        QCOMPARE(intentoDelDepartamento(u"LOCK TABLE taller.con_estadistica IN SHARE UPDATE EXCLUSIVE MODE"_s),
                 QString());
        QString segundo;
        QVERIFY(!leer(fuente, u"suma"_s, u"taller.con_estadistica"_s, &segundo));
        QCOMPARE(segundo, primero);
        QVERIFY2(leer(fuente, u"fila"_s, u"taller.limpia"_s, &segundo), qPrintable(segundo));
        QCOMPARE(reservas, 2);
        QCOMPARE(m_taller->huellas(), QString());
    }

    // An evaluation holds the tables its blocks name together, and lets go
    // of them when it ends, though its source lives on.
    void evaluacionSuelta()
    {
        const auto l = lector(u"admin"_s);
        FuentePostgres fuente(l->db.connectionName());
        int reservas = 0;
        fuente.fijarGanchos({[&](QSqlDatabase) { ++reservas; }, {}});
        const EvaluacionPrograma e = evaluarPrograma(
            programaDeTarjetas({u"taller.limpia"_s, u"taller.positivos"_s}), 1, utc(7), fuente, QString());
        QCOMPARE(tarjetas(e), (QStringList{u"taller.limpia=2"_s, u"taller.positivos=2"_s}));
        QCOMPARE(reservas, 1);
        QCOMPARE(intentoDelDepartamento(u"LOCK TABLE taller.limpia IN SHARE UPDATE EXCLUSIVE MODE"_s), QString());
    }

    // A refused table among them refuses its own blocks only, whichever is
    // read first.
    void evaluacionConUnaRechazada()
    {
        const auto l = lector(u"capitan"_s);
        FuentePostgres fuente(l->db.connectionName());
        const EvaluacionPrograma e = evaluarPrograma(
            programaDeTarjetas({u"taller.limpia"_s, u"taller.con_estadistica"_s}), 1, utc(7), fuente, QString());
        QCOMPARE(tarjetas(e), QStringList{u"taller.limpia=2"_s});
        QVERIFY(!e.resultados.value(u"e2"_s).error.isEmpty());
        QCOMPARE(m_taller->huellas(), QString());
    }

    // A read that waits on a busy table gives up within its bound, says so,
    // and does not wait again on that table in the same batch; the others
    // still read. A department's table waits at its lock, the plant's at the
    // read.
    void esperaAcotada_data()
    {
        QTest::addColumn<QString>("ocupada");
        QTest::addColumn<QString>("libre");
        QTest::addRow("del departamento") << u"taller.limpia"_s << u"scada.lote"_s;
        QTest::addRow("de la planta") << u"scada.lote"_s << u"taller.limpia"_s;
    }

    void esperaAcotada()
    {
        QFETCH(QString, ocupada);
        QFETCH(QString, libre);
        const auto l = lector(u"admin"_s);
        // Only a stop for a source that would wait without end.
        QVERIFY(QSqlQuery(l->db).exec(u"SET statement_timeout = 20000"_s));
        const QString nombre = u"ocupa_"_s + m_base->nombre();
        QString falla;
        QVERIFY2(m_base->conexion().abrir(nombre, &falla, m_base->claveSuperusuario()), qPrintable(falla));
        QSqlDatabase ocupa = QSqlDatabase::database(nombre, false);
        QVERIFY(ocupa.transaction());
        QVERIFY(QSqlQuery(ocupa).exec(u"LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE"_s.arg(ocupada)));

        // Ample for every other statement on a busy machine.
        FuentePostgres fuente(l->db.connectionName(), 2000);
        int pasos = 0;
        fuente.fijarGanchos({[&](QSqlDatabase) { ++pasos; }, [&](QSqlDatabase) { ++pasos; }});
        // The lock's wait gives up before the statement's timer: the table
        // reads as held elsewhere, not as a slow statement.
        QString error;
        QVERIFY(!leer(fuente, u"filas"_s, ocupada, &error));
        QCOMPARE(error, textoEspera(u"55P03"_s));
        const int antes = pasos;
        QString segundo;
        QVERIFY(!leer(fuente, u"suma"_s, ocupada, &segundo));
        QCOMPARE(segundo, error);
        QCOMPARE(pasos, antes);
        QVERIFY2(leer(fuente, u"fila"_s, libre, &error), qPrintable(error));
        ocupa.rollback();
    }
};

QTEST_GUILESS_MAIN(PruebaLecturaReservada)
#include "PruebaLecturaReservada.moc"
