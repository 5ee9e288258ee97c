/*
 * Tests on a live PostgreSQL base how the export right (X) on a table is given, taken away and
 * asked for. Two cases apply the step's script themselves; the rest start from an Escena, whose
 * preparar() must succeed before its logins are used. From there a case acts through a person's
 * own login and checks the stored rows as the superuser. The data methods run before the scene
 * exists, so their SQL carries marks such as {s} that the test fills in later.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "PasosBase.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// Step 2 of the company base, ":/sql/14_exportar.sql": the export permission
// of the departments, given by an administrator's login and asked by each
// person's own login.
class PruebaExportar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs these slots in declaration order and calls a slot ending in _data only to fill
    // the rows of its namesake. The class has no data members, so a test hands nothing to the next
    // through it.
    void dosVeces();
    void loAplicaUnAdministrador();
    void rechazo_data();
    void rechazo();
    void fijarExportar_data();
    void fijarExportar();
    void puedoExportar_data();
    void puedoExportar();
    void sigueALaTabla();
};

namespace {

// Steps 1 and 2 with a department of this test, Calidad S (role
// depto_calidad_S), its member, a person of Producción and an administrator.
struct Escena
{
    BaseDePrueba base;
    // Built from base, so it must stay declared after it; members are destroyed in reverse order,
    // which lets empresa go while base still exists.
    BaseEmpresa empresa{base};
    QString admin;
    QString miembro;
    QString otro;
    // The role's name, not the department's display name: with suffix ab1 it is depto_calidad_ab1,
    // while the department is Calidad ab1.
    QString depto;

    QString texto(QString t) const { return t.replace(u"{s}"_s, base.sufijo()); }
    QSqlDatabase como(const QString &cuenta) { return empresa.abrirComo(cuenta); }

    // Works in order of need: the script's steps, the administrator, the department made through
    // that login, the accounts that join its role, and last the tables. Failures here write to
    // *error, so it must not be null.
    bool preparar(QString *error)
    {
        if (!empresa.prepararHasta(2, error))
            return false;
        depto = texto(u"depto_calidad_{s}"_s);
        // PostgreSQL roles belong to the whole server, not to one database, hence the suffix in
        // the name. The role is noted before the call that creates it, so a failure halfway still
        // leaves it noted.
        base.apuntarRol(depto);
        admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
        const auto r = BaseEmpresa::consultar(como(admin), u"SELECT ulmavera.crear_departamento(?)"_s,
                                              {texto(u"Calidad {s}"_s)});
        if (!r.ok) {
            *error = r.mensaje;
            return false;
        }
        miembro = empresa.crearCuenta(u"miembro"_s, {depto});
        otro = empresa.crearCuenta(u"otro"_s, {u"depto_produccion"_s});
        // The && chain makes the tables only once the three accounts exist. pieza and folio are
        // created under SET ROLE and so belong to scada_owner; ajena comes after RESET ROLE and
        // belongs to the superuser. The rows "secuencia" and "tabla ajena" of rechazo_data depend
        // on that difference.
        const bool bien = !admin.isEmpty() && !miembro.isEmpty() && !otro.isEmpty()
                          && base.ejecutar(u"SET ROLE scada_owner; "
                                           "CREATE TABLE scada.pieza (id int PRIMARY KEY, nombre text); "
                                           "CREATE SEQUENCE scada.folio; "
                                           "RESET ROLE; "
                                           "CREATE TABLE scada.ajena (id int)"_s);
        if (!bien)
            *error = u"No se pudo preparar la escena"_s;
        return bien;
    }
};

// Counts what is stored, including rows that permisos_exportar() hides: in sigueALaTabla the list
// shows one table while this still returns 2.
int filasExportar(QSqlDatabase su) { return valor(su, u"SELECT count(*) FROM ulmavera.permiso_exportar"_s).toInt(); }

}  // namespace

void PruebaExportar::dosVeces()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararHasta(2, &error), qPrintable(error));
    // Inserted directly, past the checks of fijar_exportar. The row is a witness: a second run
    // that recreated or emptied the table would make the count below 0 instead of 1.
    QVERIFY(base.ejecutar(u"INSERT INTO ulmavera.permiso_exportar VALUES ('depto_produccion', 'scada.trabajador'::regclass)"_s));
    QVERIFY2(empresa.correrScript(u":/sql/14_exportar.sql"_s, &error), qPrintable(error));
    QSqlDatabase su = base.superusuario();
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 2);
    QCOMPARE(filasExportar(su), 1);
    QCOMPARE(valor(su, u"SELECT current_user"_s).toString(), u"postgres"_s);
    QCOMPARE(valor(su, u"SELECT relowner::regrole::text FROM pg_class WHERE oid = 'ulmavera.permiso_exportar'::regclass"_s)
                 .toString(),
             u"scada_owner"_s);
    // prosecdef marks SECURITY DEFINER, which runs a function with its owner's rights. One
    // function with another owner, or without that mark, would bring the count down to 2.
    QCOMPARE(valor(su, u"SELECT count(*) FROM pg_proc WHERE pronamespace = 'ulmavera'::regnamespace AND prosecdef "
                       "AND proowner = 'scada_owner'::regrole "
                       "AND proname IN ('fijar_exportar', 'puedo_exportar', 'permisos_exportar')"_s)
                 .toInt(),
             3);
    // A later step's mark is never lowered.
    QVERIFY(base.ejecutar(u"UPDATE ulmavera.version SET version = 4 WHERE capa = 'base'"_s));
    QVERIFY2(empresa.correrScript(u":/sql/14_exportar.sql"_s, &error), qPrintable(error));
    // A script that wrote its own number outright would leave 2 here.
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 4);
}

// A base on step 1, brought up to date by the installer on an
// administrator's own login, without a superuser.
void PruebaExportar::loAplicaUnAdministrador()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QSqlDatabase db = empresa.abrirComo(admin);
    QVERIFY(db.isOpen());
    // Cut to the first two steps so that AlDia means version 2 however many steps the program's
    // list holds. The same cut list must go to both the check and the installer; the next line
    // makes sure that it ends in the export script.
    const QList<PasoBase> pasos = pasosBase().mid(0, 2);
    QCOMPARE(pasos.last().ruta, u":/sql/14_exportar.sql"_s);
    int version = 0;
    QCOMPARE(revisarVersionBase(db, &version, pasos, &error), EstadoBase::Atrasada);
    QVERIFY2(aplicarPasosBase(db, &error, pasos), qPrintable(error));
    QCOMPARE(revisarVersionBase(db, &version, pasos, &error), EstadoBase::AlDia);
    QCOMPARE(version, 2);
    QCOMPARE(valor(db, u"SELECT current_user"_s).toString(), admin);
    // The administrator ran the step, yet the table must belong to scada_owner and not to that
    // login.
    QCOMPARE(valor(base.superusuario(),
                   u"SELECT relowner::regrole::text FROM pg_class WHERE oid = 'ulmavera.permiso_exportar'::regclass"_s)
                 .toString(),
             u"scada_owner"_s);
}

void PruebaExportar::rechazo_data()
{
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");

    const QString fijar = u"SELECT ulmavera.fijar_exportar('%1', '%2', true)"_s;
    // Written out in full because fijar puts quotes round its arguments, and 'NULL' in quotes
    // would be a text, not a null.
    QTest::addRow("sin decir") << true << u"SELECT ulmavera.fijar_exportar('depto_calidad_{s}', 'scada.pieza', NULL)"_s
                               << u"Falta decir si el permiso se da o se quita"_s;
    QTest::addRow("rol nulo") << true << u"SELECT ulmavera.fijar_exportar(NULL, 'scada.pieza', true)"_s
                              << u"Los permisos se dan a un departamento, no a <NULL>"_s;
    for (const QString &rol : {u"pi_linea1"_s, u"scada_oficina"_s, u"ulmavera_administrador"_s})
        QTest::addRow("a %s", qPrintable(rol)) << true << fijar.arg(rol, u"scada.pieza"_s)
                                               << u"Los permisos se dan a un departamento, no a %1"_s.arg(rol);
    QTest::addRow("tabla que no existe") << true << fijar.arg(u"depto_calidad_{s}"_s, u"scada.nada"_s)
                                         << u"No existe la tabla scada.nada"_s;
    // Four dotted parts cannot name a PostgreSQL table, and a plain cast to regclass would raise
    // the server's own error. The same message as for a missing table is expected instead.
    QTest::addRow("nombre imposible") << true << fijar.arg(u"depto_calidad_{s}"_s, u"a.b.c.d"_s)
                                      << u"No existe la tabla a.b.c.d"_s;
    for (const QString &t : {u"ulmavera.permiso_exportar"_s, u"pg_catalog.pg_class"_s})
        QTest::addRow("%s", qPrintable(t)) << true << fijar.arg(u"depto_calidad_{s}"_s, t)
                                           << u"La tabla %1 no se maneja desde Ad"_s.arg(t);
    QTest::addRow("secuencia") << true << fijar.arg(u"depto_calidad_{s}"_s, u"scada.folio"_s)
                               << u"scada.folio no es una tabla"_s;
    QTest::addRow("tabla ajena") << true << fijar.arg(u"depto_calidad_{s}"_s, u"scada.ajena"_s)
                                 << u"La tabla scada.ajena no es de Ulmavera"_s;
    // pieza exists, is a table and belongs to scada_owner, so only the lack of Ver is left to
    // refuse it.
    QTest::addRow("sin Ver") << true << fijar.arg(u"depto_calidad_{s}"_s, u"scada.pieza"_s)
                             << u"Primero hay que dar Ver (V) en esa tabla"_s;

    QTest::addRow("departamento: fijar_exportar") << false << fijar.arg(u"depto_calidad_{s}"_s, u"scada.pieza"_s)
                                                  << QString();
    QTest::addRow("departamento: permisos_exportar") << false << u"SELECT * FROM ulmavera.permisos_exportar()"_s
                                                     << QString();
}

void PruebaExportar::rechazo()
{
    QFETCH(bool, administrador);
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    Escena e;
    PREPARAR(e);
    const auto r = BaseEmpresa::consultar(e.como(administrador ? e.admin : e.miembro), e.texto(sql));
    QVERIFY(!r.ok);
    // P0001 is what RAISE EXCEPTION gives when no other code is named, so the function itself
    // refused; 42501 is PostgreSQL's insufficient privilege. The server's wording for the latter
    // is not compared.
    QCOMPARE(r.codigo, administrador ? u"P0001"_s : u"42501"_s);
    if (administrador)
        QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(filasExportar(e.base.superusuario()), 0);
}

// Only a SELECT on the whole table lets X be given.
void PruebaExportar::fijarExportar_data()
{
    QTest::addColumn<QString>("antes");  // run by the superuser first
    QTest::addColumn<bool>("enLaMismaTransaccion");
    QTest::addColumn<bool>("acepta");
    QTest::addRow("Ver de la tabla") << u"GRANT SELECT ON scada.pieza TO depto_calidad_{s}"_s << false << true;
    QTest::addRow("Ver de una columna") << u"GRANT SELECT (nombre) ON scada.pieza TO depto_calidad_{s}"_s << false
                                        << false;
    // A grant to PUBLIC reaches the department's role without naming it, so it counts as Ver.
    QTest::addRow("Ver de PUBLIC") << u"GRANT SELECT ON scada.pieza TO PUBLIC"_s << false << true;
    QTest::addRow("Ver dado en la misma transacción") << QString() << true << true;
    QTest::addRow("sin Ver") << QString() << false << false;
}

void PruebaExportar::fijarExportar()
{
    QFETCH(QString, antes);
    QFETCH(bool, enLaMismaTransaccion);
    QFETCH(bool, acepta);
    Escena e;
    PREPARAR(e);
    if (!antes.isEmpty())
        QVERIFY(e.base.ejecutar(e.texto(antes)));
    QSqlDatabase admin = e.como(e.admin);
    // The grant is still uncommitted when X is asked for, so both calls must go through this one
    // connection; another session would not see it.
    if (enLaMismaTransaccion) {
        QVERIFY(admin.transaction());
        LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, 'scada.pieza', 'SELECT', true)"_s, e.depto);
    }
    const auto r = BaseEmpresa::consultar(admin, u"SELECT ulmavera.fijar_exportar(?, 'scada.pieza', true)"_s, {e.depto});
    QCOMPARE(r.ok, acepta);
    if (!acepta) {
        QCOMPARE(r.mensaje, u"Primero hay que dar Ver (V) en esa tabla"_s);
        QCOMPARE(filasExportar(e.base.superusuario()), 0);
        return;
    }
    // Given twice, one row; taken away, none, even without Ver.
    LLAMAR(admin, u"SELECT ulmavera.fijar_exportar(?, 'scada.pieza', true)"_s, e.depto);
    // The superuser's session sees only committed rows; without this the count below would be 0.
    if (enLaMismaTransaccion)
        QVERIFY(admin.commit());
    QSqlDatabase su = e.base.superusuario();
    QCOMPARE(filasExportar(su), 1);
    QCOMPARE(valor(admin, u"SELECT string_agg(rol || '=' || tabla, ',') FROM ulmavera.permisos_exportar()"_s).toString(),
             e.depto + u"=scada.pieza"_s);
    // Ver came from PUBLIC or from the department, depending on the row, so it is revoked from
    // both; PostgreSQL accepts revoking what was not granted.
    QVERIFY(e.base.ejecutar(u"REVOKE SELECT ON scada.pieza FROM PUBLIC, %1"_s.arg(e.depto)));
    LLAMAR(admin, u"SELECT ulmavera.fijar_exportar(?, 'scada.pieza', false)"_s, e.depto);
    QCOMPARE(filasExportar(su), 0);
}

void PruebaExportar::puedoExportar_data()
{
    QTest::addColumn<QString>("quien");   // admin, miembro or otro
    QTest::addColumn<QString>("tabla");   // what is passed: an expression of type regclass
    QTest::addColumn<bool>("ver");        // Calidad keeps Ver on scada.pieza
    QTest::addColumn<bool>("puede");
    const QString pieza = u"to_regclass('scada.pieza')"_s;
    QTest::addRow("miembro con Ver y X") << u"miembro"_s << pieza << true << true;
    QTest::addRow("miembro con X y sin Ver") << u"miembro"_s << pieza << false << false;
    QTest::addRow("miembro, tabla sin X") << u"miembro"_s << u"to_regclass('scada.trabajador')"_s << true << false;
    QTest::addRow("otro departamento") << u"otro"_s << pieza << true << false;
    QTest::addRow("administrador sin fila de X") << u"admin"_s << u"to_regclass('scada.trabajador')"_s << true << true;
    QTest::addRow("nulo") << u"miembro"_s << u"NULL"_s << true << false;
    // to_regclass gives NULL for an unknown name instead of raising an error, so the function gets
    // a null and must answer false.
    QTest::addRow("tabla que no existe") << u"miembro"_s << u"to_regclass('scada.nada')"_s << true << false;
    // Casting a number to regclass does not check that the table exists, so the function receives
    // the oid of a table that is gone.
    QTest::addRow("tabla borrada") << u"miembro"_s << u"{borrada}::oid::regclass"_s << true << false;
}

void PruebaExportar::puedoExportar()
{
    QFETCH(QString, quien);
    QFETCH(QString, tabla);
    QFETCH(bool, ver);
    QFETCH(bool, puede);
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    // Ver goes first because fijar_exportar refuses a table without it; the row with ver false
    // loses it only after X is given.
    LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, 'scada.pieza', 'SELECT', true)"_s, e.depto);
    LLAMAR(admin, u"SELECT ulmavera.fijar_exportar(?, 'scada.pieza', true)"_s, e.depto);
    // The oid of a table that had X when it was dropped.
    QVERIFY(e.base.ejecutar(u"SET ROLE scada_owner; CREATE TABLE scada.vieja (id int); "
                            "GRANT SELECT ON scada.vieja TO %1; RESET ROLE"_s.arg(e.depto)));
    LLAMAR(admin, u"SELECT ulmavera.fijar_exportar(?, 'scada.vieja', true)"_s, e.depto);
    // Read before the DROP, since afterwards the name no longer resolves to an oid.
    const QString borrada = valor(admin, u"SELECT 'scada.vieja'::regclass::oid::text"_s).toString();
    QVERIFY(e.base.ejecutar(u"DROP TABLE scada.vieja"_s));
    if (!ver)
        LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, 'scada.pieza', 'SELECT', false)"_s, e.depto);

    const QString cuenta = quien == u"admin" ? e.admin : quien == u"otro" ? e.otro : e.miembro;
    QSqlDatabase db = e.como(cuenta);
    QVERIFY(db.isOpen());
    // replace() changes tabla itself, so the later call under SET ROLE uses the finished text too.
    const auto r = BaseEmpresa::consultar(db, u"SELECT ulmavera.puedo_exportar(%1)"_s.arg(tabla.replace(u"{borrada}"_s, borrada)));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    // toBool() turns a null into false, so a function that answered NULL would pass the false rows
    // without this check.
    QVERIFY(!r.valor.isNull());
    QCOMPARE(r.valor.toBool(), puede);
    // Acting as another role changes nothing: the account that signed in counts.
    if (quien == u"admin") {
        // SET ROLE changes current_user but leaves session_user alone, so the answer must stay the
        // same.
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SET ROLE scada_owner"_s));
        QCOMPARE(valor(db, u"SELECT ulmavera.puedo_exportar(%1)"_s.arg(tabla)).toBool(), puede);
    }
}

// X follows the table through a rename; a dropped table's row is hidden and
// goes at the next change; a deleted department takes its rows along.
void PruebaExportar::sigueALaTabla()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase admin = e.como(e.admin);
    QSqlDatabase su = e.base.superusuario();
    QVERIFY(e.base.ejecutar(u"SET ROLE scada_owner; CREATE TABLE scada.vieja (id int); RESET ROLE"_s));
    for (const QString &t : {u"scada.pieza"_s, u"scada.vieja"_s}) {
        LLAMAR(admin, u"SELECT ulmavera.fijar_permiso(?, ?, 'SELECT', true)"_s, e.depto, t);
        LLAMAR(admin, u"SELECT ulmavera.fijar_exportar(?, ?, true)"_s, e.depto, t);
    }
    const QString lista = u"SELECT string_agg(tabla, ',') FROM ulmavera.permisos_exportar()"_s;
    QCOMPARE(valor(admin, lista).toString(), u"scada.pieza,scada.vieja"_s);

    QVERIFY(e.base.ejecutar(u"ALTER TABLE scada.pieza RENAME TO articulo"_s));
    QVERIFY(e.base.ejecutar(u"DROP TABLE scada.vieja"_s));
    QCOMPARE(valor(admin, lista).toString(), u"scada.articulo"_s);
    QCOMPARE(valor(e.como(e.miembro), u"SELECT ulmavera.puedo_exportar('scada.articulo')"_s).toBool(), true);
    QCOMPARE(filasExportar(su), 2);
    // This department has no row for that table, so the call removes nothing of its own. Being a
    // change, it clears the row left by scada.vieja, and the count goes from 2 to 1.
    LLAMAR(admin, u"SELECT ulmavera.fijar_exportar('depto_produccion', 'scada.trabajador', false)"_s);
    QCOMPARE(filasExportar(su), 1);

    // Deleting the department must also take the remaining row, the one for the renamed table,
    // from 1 to 0.
    QVERIFY(e.base.ejecutar(u"DELETE FROM ulmavera.departamento WHERE rol = '%1'"_s.arg(e.depto)));
    QCOMPARE(filasExportar(su), 0);
}

// Starts a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(PruebaExportar)
#include "PruebaExportar.moc"
