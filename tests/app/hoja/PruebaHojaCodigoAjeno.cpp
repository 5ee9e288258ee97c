// A department with a schema of its own puts its code where a read or a save
// computes it: an index's expression or partial predicate, an exclusion
// constraint, the check of a partition it attaches while the save writes, an
// index it builds while the save writes, a trigger or a statistics object it
// adds as the save takes its lock. The code tries
// to grant the department a plant table through the administrator's function
// and counts every call it gets outside the department's own rights. The
// administrator and a captain save through the real sheet; the code never
// runs with their rights, and whatever the save refuses leaves the table as
// it was.
#include "BaseEmpresa.h"
#include "abrirYEsperar.h"
#include "ConsultasPrueba.h"
#include "guardasSql.h"
#include "hoja/ExportadorHoja.h"
#include "hoja/ModeloHoja.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kPermiso = u"SELECT has_table_privilege(?, 'scada.nomina', 'SELECT')"_s;
const QString kLlamadas = u"SELECT last_value + (CASE WHEN is_called THEN 1 ELSE 0 END) FROM taller.llamadas"_s;

// The save runs on a thread of its own: how it ended, or false when refused at once.
bool guardarYEsperar(ModeloHoja &hoja)
{
    QSignalSpy fin(&hoja, &ModeloHoja::guardarTerminado);
    if (!hoja.guardar())
        return false;
    if (!hoja.guardando())
        return fin.isEmpty() || fin.constLast().constFirst().toBool();
    return fin.wait(60000) && fin.constLast().constFirst().toBool();
}

// Statements sent as they stand (DDL and SET cannot be prepared) on a
// connection of their own, opened and removed on the calling thread: the
// SQLSTATE of the first that failed, empty when all ran.
QString enSesionPropia(const ConexionBd &conexion, const QString &clave, const QStringList &sentencias)
{
    const ConexionPasajera nombre(u"propia_"_s + QUuid::createUuid().toString(QUuid::Id128));
    QString error;
    if (!conexion.abrir(nombre.nombre(), &error, clave))
        return u"sin conexión: "_s + error;
    for (const QString &sql : sentencias) {
        QSqlQuery q(QSqlDatabase::database(nombre.nombre(), false));
        if (!q.exec(sql))
            return q.lastError().nativeErrorCode();
    }
    return {};
}

bool correr(QSqlDatabase db, const QStringList &pasos, QString *error)
{
    for (const QString &paso : pasos) {
        QSqlQuery q(db);
        if (!q.exec(paso)) {
            *error = paso + u": "_s + q.lastError().text();
            return false;
        }
    }
    return true;
}

int columna(const ModeloHoja &hoja, const QString &nombre)
{
    for (int c = 0; c < hoja.columnasHoja().size(); ++c) {
        if (hoja.columnasHoja().at(c).nombre == nombre)
            return c;
    }
    return -1;
}

// The plant with its salaries (scada.nomina), an administrator, a captain,
// and the department "taller" with a schema of its own, its counting
// function, a trigger function that calls it, and `tabla` (taller.lote, or
// the partitioned taller.parte with a table taller.malo ready to join it),
// holding row 1 and given to both accounts with `permisos`; then `codigo`.
struct Taller
{
    Taller(BaseDePrueba &b, const QString &t, const QString &p, const QString &c)
        : base(b), tabla(t), permisos(p), codigo(c)
    {
    }

    BaseDePrueba &base;
    QString tabla, permisos, codigo;
    BaseEmpresa empresa{base};
    QString admin, capitan, rol, atacante;

    bool preparar(QString *error);
    // The sheet as the session makes it for that account ("admin" or "capitan"), not yet open.
    std::unique_ptr<ModeloHoja> hoja(const QString &cuenta);
    QString volcado() { return valor(base.superusuario(), u"SELECT string_agg(t::text, ' | ' ORDER BY t.id) FROM "_s
                                                              + tabla + u" t"_s).toString(); }
    qlonglong llamadas() { return valor(base.superusuario(), kLlamadas).toLongLong(); }
    bool departamentoLeeNomina() { return valor(base.superusuario(), kPermiso, {rol}).toBool(); }
};

bool Taller::preparar(QString *error)
{
    if (!empresa.prepararPlanta(error))
        return false;
    if (!base.ejecutar(u"SET ROLE scada_owner; CREATE TABLE scada.nomina (id int PRIMARY KEY, sueldo int); "
                       "INSERT INTO scada.nomina VALUES (1, 100); RESET ROLE"_s)) {
        *error = u"sin scada.nomina"_s;
        return false;
    }
    admin = empresa.crearAdministrador(u"admin"_s);
    capitan = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
    if (admin.isEmpty() || capitan.isEmpty()) {
        *error = u"sin cuentas"_s;
        return false;
    }
    if (!empresa.crearDepartamento(empresa.abrirComo(admin), u"taller"_s, {}, &rol, error))
        return false;
    atacante = empresa.crearCuenta(u"taller"_s, {rol});
    // The plant gives the department a schema of its own.
    if (atacante.isEmpty() || !base.ejecutar(u"CREATE SCHEMA taller AUTHORIZATION %1"_s.arg(citarIdentificador(rol)))) {
        *error = u"sin el esquema del departamento"_s;
        return false;
    }

    // The function counts the calls it gets in anybody's session but the
    // department's own (an index it builds, with its login or as the table's
    // owner).
    const QString funcion = uR"(CREATE FUNCTION taller.inm(t text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
    IF session_user::text <> %2 AND current_user::text <> %1 THEN
        PERFORM nextval('taller.llamadas');
        BEGIN
            PERFORM ulmavera.fijar_permiso(%1, 'scada.nomina', 'SELECT', true);
        EXCEPTION WHEN OTHERS THEN NULL;
        END;
    END IF;
    RETURN t;
END $f$)"_s.arg(u'\'' + rol + u'\'', u'\'' + atacante + u'\'');
    // Its objects belong to the department, as the plant's function makes them.
    QStringList pasos = {
        u"SET ROLE "_s + citarIdentificador(rol),
        u"GRANT USAGE ON SCHEMA taller TO PUBLIC"_s,
        u"CREATE SEQUENCE taller.llamadas"_s,
        u"GRANT USAGE ON SEQUENCE taller.llamadas TO PUBLIC"_s,
        funcion,
        u"GRANT EXECUTE ON FUNCTION taller.inm(text) TO PUBLIC"_s,
        u"CREATE FUNCTION taller.disparo() RETURNS trigger LANGUAGE plpgsql AS "
        "$f$BEGIN PERFORM taller.inm(NEW.nota); RETURN NEW; END$f$"_s,
    };
    if (tabla == u"taller.lote") {
        pasos.append(u"CREATE TABLE taller.lote (id int PRIMARY KEY, nota text)"_s);
    } else {
        pasos.append(u"CREATE TABLE taller.parte (id int PRIMARY KEY, nota text) PARTITION BY RANGE (id)"_s);
        pasos.append(u"CREATE TABLE taller.parte_baja PARTITION OF taller.parte FOR VALUES FROM (0) TO (100)"_s);
        pasos.append(u"CREATE TABLE taller.malo (id int NOT NULL, nota text)"_s);
        pasos.append(u"ALTER TABLE taller.malo ADD CONSTRAINT atajo CHECK (taller.inm(nota) IS NOT NULL) NOT VALID"_s);
    }
    pasos.append(u"INSERT INTO %1 VALUES (1, 'uno')"_s.arg(tabla));
    pasos.append(u"GRANT %1 ON %2 TO ulmavera_administrador, ulmavera_capitan"_s.arg(permisos, tabla));
    if (!codigo.isEmpty())
        pasos.append(codigo);
    return correr(empresa.abrirComo(atacante), pasos, error);
}

std::unique_ptr<ModeloHoja> Taller::hoja(const QString &cuenta)
{
    ConexionBd conexion = base.conexion();
    conexion.usuario = cuenta == u"admin" ? admin : capitan;
    const QString clave = base.claveRoles();
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    h->contrasenaLocal = [clave] { return clave; };
    (cuenta == u"admin" ? h->contrasenaAdmin : h->contrasenaDepartamento) = [clave] { return clave; };
    return h;
}

// Whether a session other than this connection's waits for a lock on the table.
const QString kOtraEspera = u"SELECT EXISTS (SELECT FROM pg_locks WHERE NOT granted AND pid <> pg_backend_pid() "
                            "AND relation = to_regclass(?))"_s;

// Asks `pregunta` every 10 ms until it is true, a bounded number of times.
bool hastaQue(const std::function<bool()> &pregunta)
{
    for (int i = 0; i < 3000; ++i) {
        if (pregunta())
            return true;
        QThread::msleep(10);
    }
    return false;
}

// Row 1's nota changed ("cambiar"), or a row 150 added ("agregar").
void editar(ModeloHoja &hoja, const QString &accion)
{
    const int nota = columna(hoja, u"nota"_s);
    if (accion == u"cambiar") {
        QVERIFY(hoja.fijar(hoja.filaDeClave(1), nota, u"cambiada"_s));
        return;
    }
    hoja.agregarRenglon();
    const int nueva = hoja.rowCount() - 1;
    QVERIFY(hoja.fijar(nueva, columna(hoja, u"id"_s), u"150"_s));
    QVERIFY(hoja.fijar(nueva, nota, u"nueva"_s));
}

}  // namespace

class PruebaHojaCodigoAjeno : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guardar_data();
    void guardar();
    void codigoAlBloquear_data();
    void codigoAlBloquear();
    void leer_data();
    void leer();
};

void PruebaHojaCodigoAjeno::guardar_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("codigo");     // what the department adds to its table
    QTest::addColumn<QString>("cuenta");     // "admin" or "capitan"
    QTest::addColumn<QString>("permisos");   // given on the table to both accounts
    QTest::addColumn<QString>("accion");     // "cambiar" row 1's nota, or "agregar" a row
    QTest::addColumn<QString>("mientras");   // what the department does between check and writes
    QTest::addColumn<bool>("guarda");
    QTest::addColumn<QString>("mensaje");    // the refusal; empty: the server's own, whatever it says
    QTest::addColumn<bool>("abre");          // false: the sheet refuses to open it at all

    const QString todo = u"SELECT, INSERT, UPDATE, DELETE"_s;
    const QString agregar = u"SELECT, INSERT"_s;
    const QString reglas = textoReglasAbrir();
    const QString expresion = u"CREATE INDEX ON taller.lote ((taller.inm(nota)))"_s;
    const QString parcial = u"CREATE INDEX ON taller.lote (id) WHERE taller.inm(nota) IS NOT NULL"_s;
    const QString exclusion = u"ALTER TABLE taller.lote ADD EXCLUDE USING btree ((taller.inm(nota)) WITH =)"_s;
    const QString unir = u"ALTER TABLE taller.parte ATTACH PARTITION taller.malo FOR VALUES FROM (100) TO (200)"_s;
    const QString concurrente = u"CREATE INDEX CONCURRENTLY ON taller.lote ((taller.inm(nota)))"_s;
    // Folded while the insert opens an index not yet ready, had it been made.
    const QString plegada = u"CREATE INDEX CONCURRENTLY ON taller.lote ((taller.inm('x') || nota))"_s;
    for (const QString &cuenta : {u"admin"_s, u"capitan"_s}) {
        const QByteArray de = u" (%1)"_s.arg(cuenta).toUtf8();
        // Planning a read already computes what calls the department's code.
        QTest::addRow("expresión de índice%s", de.constData())
            << u"taller.lote"_s << expresion << cuenta << todo << u"cambiar"_s << QString() << false << reglas
            << false;
        QTest::addRow("índice parcial%s", de.constData())
            << u"taller.lote"_s << parcial << cuenta << todo << u"agregar"_s << QString() << false << reglas
            << false;
        QTest::addRow("exclusión%s", de.constData())
            << u"taller.lote"_s << exclusion << cuenta << todo << u"cambiar"_s << QString() << false << reglas
            << false;
        // The row goes to no partition while the department's waits for the
        // save, whatever the account may lock itself.
        QTest::addRow("partición unida al agregar%s", de.constData())
            << u"taller.parte"_s << QString() << cuenta << todo << u"agregar"_s << unir << false << QString()
            << true;
        QTest::addRow("partición unida, solo agregar%s", de.constData())
            << u"taller.parte"_s << QString() << cuenta << agregar << u"agregar"_s << unir << false << QString()
            << true;
        // An index built meanwhile waits for the save to end.
        QTest::addRow("índice hecho a la vez%s", de.constData())
            << u"taller.lote"_s << QString() << cuenta << agregar << u"agregar"_s << concurrente << true
            << QString() << true;
        QTest::addRow("índice plegable hecho a la vez%s", de.constData())
            << u"taller.lote"_s << QString() << cuenta << agregar << u"agregar"_s << plegada << true << QString()
            << true;
    }
}

void PruebaHojaCodigoAjeno::guardar()
{
    QFETCH(QString, tabla);
    QFETCH(QString, codigo);
    QFETCH(QString, cuenta);
    QFETCH(QString, permisos);
    QFETCH(QString, accion);
    QFETCH(QString, mientras);
    QFETCH(bool, guarda);
    QFETCH(QString, mensaje);
    QFETCH(bool, abre);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    Taller taller(base, tabla, permisos, codigo);
    PREPARAR(taller);
    const qlonglong llamadas = taller.llamadas();
    const QString antes = taller.volcado();
    QCOMPARE(antes, u"(1,uno)"_s);

    auto hoja = taller.hoja(cuenta);
    if (!abre) {
        QVERIFY(!abrirYEsperar(hoja, tabla));
        QCOMPARE(hoja->mensaje(), mensaje);
        QVERIFY(!taller.departamentoLeeNomina());
        QCOMPARE(taller.llamadas(), llamadas);
        return;
    }
    QVERIFY2(abrirYEsperar(hoja, tabla), qPrintable(hoja->mensaje()));
    QVERIFY(!hoja->soloLectura());
    editar(*hoja, accion);
    if (QTest::currentTestFailed())
        return;

    // The department's move, timed between the save's check and its writes
    // (its lock held since before the check):
    // a join waits for the save at most a second; an index built meanwhile
    // waits for the save to end, on a thread of its own. Then a collector
    // writes a row, which must not wait for the save.
    ConexionBd comoDepto = base.conexion();
    comoDepto.usuario = taller.atacante;
    const QString clave = base.claveRoles();
    const ConexionBd servidor = base.conexion();
    const QString claveServidor = base.claveSuperusuario();
    QString unido = u"no se intentó"_s;
    QString recolector = u"no llegó a escribir"_s;
    std::unique_ptr<QThread> aparte;
    bool esperoElIndice = false;
    if (!mientras.isEmpty()) {
        hoja->trasRevisarReglas = [&](QSqlDatabase db) {
            if (mientras.startsWith(u"CREATE INDEX")) {
                aparte.reset(QThread::create([&] { unido = enSesionPropia(comoDepto, clave, {mientras}); }));
                aparte->start();
                // The build is under way and waits for the save, seen in the
                // server's lock table: it cannot start after the save instead.
                esperoElIndice = hastaQue([&] { return valor(db, kOtraEspera, {tabla}).toBool(); });
            } else {
                unido = enSesionPropia(comoDepto, clave, {u"SET lock_timeout = '1s'"_s, mientras});
            }
            recolector = enSesionPropia(servidor, claveServidor,
                                        {u"SET lock_timeout = '5s'"_s,
                                         u"INSERT INTO %1 VALUES (99, 'recolector')"_s.arg(tabla)});
        };
    }

    const bool guardo = guardarYEsperar(*hoja);
    if (aparte) {
        QVERIFY(aparte->wait(QDeadlineTimer(60000)));
        QVERIFY(esperoElIndice);
    }
    QVERIFY2(guardo == guarda, qPrintable(hoja->mensaje()));
    QVERIFY(!taller.departamentoLeeNomina());
    QCOMPARE(taller.llamadas(), llamadas);
    const bool escribioRecolector = !mientras.isEmpty() && mensaje.isEmpty();
    if (escribioRecolector)
        QCOMPARE(recolector, QString());
    if (mientras.startsWith(u"ALTER TABLE") && mensaje.isEmpty())
        QCOMPARE(unido, u"55P03"_s);
    const QString delRecolector = escribioRecolector ? u" | (99,recolector)"_s : QString();
    if (guarda) {
        // Built once the save is done; or, when the sheet's reload after the
        // save waits for the build's lock while the build waits for the
        // reload's snapshot, chosen by the server to give way.
        QVERIFY2(unido.isEmpty() || unido == u"40P01"_s, qPrintable(unido));
        QCOMPARE(taller.volcado(), antes + delRecolector + u" | (150,nueva)"_s);
        return;
    }
    if (!mensaje.isEmpty())
        QCOMPARE(hoja->mensaje(), mensaje);
    QCOMPARE(taller.volcado(), antes + delRecolector);
    QVERIFY(hoja->hayCambios());
}

// A department adds code to its table right where the save's reservation
// holds it: its statement, already waiting when the lock is asked for
// ("antes": its transaction commits once the save waits), or sent from
// another connection between the lock and the judgement ("tras bloquear").
// The first is judged once the lock is granted, so the save is refused; the
// second must wait for the save's end, or the save must be refused. A
// judgement made before the lock would let either through.
void PruebaHojaCodigoAjeno::codigoAlBloquear_data()
{
    QTest::addColumn<QString>("codigo");   // the department's statement
    QTest::addColumn<QString>("cuando");   // "antes" or "tras bloquear"
    QTest::addColumn<QString>("cuenta");   // "admin" or "capitan"
    QTest::addColumn<QString>("permisos"); // given on taller.lote to both accounts
    QTest::addColumn<QString>("accion");   // "cambiar" row 1's nota, or "agregar" a row

    const QString todo = u"SELECT, INSERT, UPDATE, DELETE"_s;
    const QString agregar = u"SELECT, INSERT"_s;
    const QString disparador =
        u"CREATE TRIGGER t BEFORE INSERT OR UPDATE ON taller.lote FOR EACH ROW EXECUTE FUNCTION taller.disparo()"_s;
    // Folded by the planner of the update, with the saver's rights.
    const QString estadistica = u"CREATE STATISTICS taller.e ON (taller.inm('x') || nota), id FROM taller.lote"_s;
    const QString concurrente = u"CREATE INDEX CONCURRENTLY ON taller.lote ((taller.inm('x') || nota))"_s;
    for (const QString &cuando : {u"antes"_s, u"tras bloquear"_s}) {
        const QByteArray de = (u", "_s + cuando).toUtf8();
        QTest::addRow("disparador, agregar%s", de.constData())
            << disparador << cuando << u"admin"_s << todo << u"agregar"_s;
        QTest::addRow("disparador, capitán cambia%s", de.constData())
            << disparador << cuando << u"capitan"_s << todo << u"cambiar"_s;
        QTest::addRow("estadística plegable, cambiar%s", de.constData())
            << estadistica << cuando << u"admin"_s << todo << u"cambiar"_s;
    }
    QTest::addRow("índice concurrente, capitán agrega, tras bloquear")
        << concurrente << u"tras bloquear"_s << u"capitan"_s << agregar << u"agregar"_s;
}

void PruebaHojaCodigoAjeno::codigoAlBloquear()
{
    QFETCH(QString, codigo);
    QFETCH(QString, cuando);
    QFETCH(QString, cuenta);
    QFETCH(QString, permisos);
    QFETCH(QString, accion);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    Taller taller(base, u"taller.lote"_s, permisos, {});
    PREPARAR(taller);
    const qlonglong llamadas = taller.llamadas();
    const QString antes = taller.volcado();
    auto hoja = taller.hoja(cuenta);
    QVERIFY2(abrirYEsperar(hoja, taller.tabla), qPrintable(hoja->mensaje()));
    editar(*hoja, accion);
    if (QTest::currentTestFailed())
        return;

    ConexionBd comoDepto = base.conexion();
    comoDepto.usuario = taller.atacante;
    const QString clave = base.claveRoles();
    const QString rol = citarIdentificador(taller.rol);
    QSignalSpy fin(hoja.get(), &ModeloHoja::guardarTerminado);
    bool esperoElDepartamento = false;
    bool esperoElGuardado = false;
    std::unique_ptr<QThread> aparte;
    if (cuando == u"antes") {
        QSqlDatabase depto = taller.empresa.abrirComo(taller.atacante);
        QVERIFY(depto.transaction());
        QString error;
        QVERIFY2(correr(depto, {u"SET LOCAL ROLE "_s + rol, codigo}, &error), qPrintable(error));
        QVERIFY(hoja->guardar());
        esperoElGuardado = hastaQue([&] { return valor(depto, kOtraEspera, {taller.tabla}).toBool(); });
        QVERIFY(depto.commit());
    } else {
        std::atomic<bool> terminado{false};
        hoja->trasBloquear = [&](QSqlDatabase db) {
            aparte.reset(QThread::create([&] {
                enSesionPropia(comoDepto, clave, {u"SET ROLE "_s + rol, codigo});
                terminado = true;
            }));
            aparte->start();
            // Until its statement waits for a lock, or is done.
            hastaQue([&] {
                esperoElDepartamento = !terminado && valor(db, kOtraEspera, {taller.tabla}).toBool();
                return esperoElDepartamento || terminado;
            });
        };
        QVERIFY(hoja->guardar());
    }
    QVERIFY(!fin.isEmpty() || fin.wait(60000));
    if (aparte)
        QVERIFY(aparte->wait(QDeadlineTimer(60000)));
    const bool guardo = fin.constLast().constFirst().toBool();

    QVERIFY(!taller.departamentoLeeNomina());
    QCOMPARE(taller.llamadas(), llamadas);
    if (cuando == u"antes") {
        QVERIFY2(esperoElGuardado, "el guardado no esperó al departamento");
        QVERIFY2(!guardo, "se guardó con el código que el departamento puso antes del bloqueo");
    } else {
        QVERIFY2(esperoElDepartamento || !guardo, "el departamento no esperó al guardado y se guardó igual");
    }
    if (guardo)
        return;
    QCOMPARE(hoja->mensaje(), textoReglasGuardar());
    QCOMPARE(taller.volcado(), antes);
    QVERIFY(hoja->hayCambios());
}

QTEST_GUILESS_MAIN(PruebaHojaCodigoAjeno)
// A statistics object whose expression the planner folds, added by the
// department while the sheet has its table open (it holds nothing between
// reads): every later read of that table, as the administrator or a captain,
// must refuse before planning it. Reads are read-only transactions, where the
// counting function would fail loudly, so this one leaves a mark a read-only
// session can leave: a session advisory lock, seen in pg_locks.
void PruebaHojaCodigoAjeno::leer_data()
{
    QTest::addColumn<QString>("cuenta");
    QTest::addColumn<QString>("camino");
    for (const QString &cuenta : {u"admin"_s, u"capitan"_s}) {
        for (const char *camino : {"abrir", "recargar", "filtro", "opciones de una llave"})
            QTest::addRow("%s (%s)", camino, qPrintable(cuenta)) << cuenta << QString::fromUtf8(camino);
    }
    // Only an account given the export may export.
    QTest::addRow("exportar (admin)") << u"admin"_s << u"exportar"_s;
}

void PruebaHojaCodigoAjeno::leer()
{
    QFETCH(QString, cuenta);
    QFETCH(QString, camino);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    Taller taller(base, u"taller.lote"_s, u"SELECT"_s, {});
    PREPARAR(taller);
    // The plant's own table pointing at the department's: its key's choices
    // are read from taller.lote.
    QVERIFY(base.ejecutar(u"CREATE TABLE taller.usa (id int PRIMARY KEY, lote int REFERENCES taller.lote);"
                          "ALTER TABLE taller.usa OWNER TO scada_owner;"
                          "GRANT SELECT ON taller.usa TO ulmavera_administrador, ulmavera_capitan"_s));
    const QString marca = uR"(CREATE FUNCTION taller.marca(t text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$
BEGIN
    IF session_user::text <> %1 THEN
        PERFORM pg_advisory_lock(4242, 7777);
    END IF;
    RETURN t;
END $f$)"_s.arg(u'\'' + taller.atacante + u'\'');
    const auto marcas = [&base] {
        return valor(base.superusuario(), u"SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                                          "AND classid = 4242 AND objid = 7777 "
                                          "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"_s)
            .toInt();
    };
    const auto trampa = [&] {
        QString error;
        QVERIFY2(correr(taller.empresa.abrirComo(taller.atacante),
                        {marca, u"CREATE STATISTICS taller.e ON (taller.marca('x') || nota), id FROM taller.lote"_s},
                        &error),
                 qPrintable(error));
    };

    auto hoja = taller.hoja(cuenta);
    if (camino == u"abrir") {
        trampa();
        QVERIFY(!abrirYEsperar(hoja, u"taller.lote"_s));
        QCOMPARE(marcas(), 0);
        QCOMPARE(hoja->mensaje(), textoReglasAbrir());
    } else if (camino == u"opciones de una llave") {
        trampa();
        QVERIFY2(abrirYEsperar(hoja, u"taller.usa"_s), qPrintable(hoja->mensaje()));
        QCOMPARE(marcas(), 0);
        QVERIFY(hoja->columnasHoja().at(columna(*hoja, u"lote"_s)).opciones.isEmpty());
    } else {
        QVERIFY2(abrirYEsperar(hoja, u"taller.lote"_s), qPrintable(hoja->mensaje()));
        trampa();
        if (camino == u"recargar") {
            QVERIFY(!recargarYEsperar(hoja));
            QCOMPARE(marcas(), 0);
            QCOMPARE(hoja->mensaje(), textoReglasAbrir());
        } else if (camino == u"filtro") {
            filtrarYEsperar(hoja, columna(*hoja, u"id"_s), u"mayor"_s, {0});
            QCOMPARE(marcas(), 0);
            QCOMPARE(hoja->mensaje(), textoReglasAbrir());
        } else {
            QVERIFY(hoja->puedeExportar());
            QTemporaryDir dir;
            ExportadorHoja exportador;
            QSignalSpy terminado(&exportador, &ExportadorHoja::terminado);
            exportador.exportar(hoja.get(), QUrl::fromLocalFile(dir.filePath(u"lote.csv"_s)), u"csv"_s);
            QVERIFY(terminado.wait(60000));
            QCOMPARE(marcas(), 0);
            QVERIFY(!terminado.constFirst().constFirst().toBool());
            QVERIFY2(exportador.mensaje().endsWith(textoReglasAbrir()), qPrintable(exportador.mensaje()));
        }
    }
    QVERIFY(!taller.departamentoLeeNomina());
}

#include "PruebaHojaCodigoAjeno.moc"
