// A department with a schema of its own puts its code where a read or a save
// computes it: an index's expression or partial predicate, an exclusion
// constraint, the check of a partition it attaches while the save writes, an
// index it builds while the save writes. The code tries
// to grant the department a plant table through the administrator's function
// and counts every call it gets outside the department's own rights. The
// administrator and a captain save through the real sheet; the code never
// runs with their rights, and whatever the save refuses leaves the table as
// it was.
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "guardasSql.h"
#include "hoja/ModeloHoja.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtTest>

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

void correr(QSqlDatabase db, const QStringList &pasos)
{
    for (const QString &paso : pasos) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(paso), qPrintable(paso + u": "_s + q.lastError().text()));
    }
}

int columna(const ModeloHoja &hoja, const QString &nombre)
{
    for (int c = 0; c < hoja.columnasHoja().size(); ++c) {
        if (hoja.columnasHoja().at(c).nombre == nombre)
            return c;
    }
    return -1;
}

}  // namespace

class PruebaHojaCodigoAjeno : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guardar_data();
    void guardar();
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
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY(base.ejecutar(u"SET ROLE scada_owner; CREATE TABLE scada.nomina (id int PRIMARY KEY, sueldo int); "
                          "INSERT INTO scada.nomina VALUES (1, 100); RESET ROLE"_s));
    const QString admin = empresa.crearAdministrador(u"admin"_s);
    const QString capitan = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
    QVERIFY(!admin.isEmpty() && !capitan.isEmpty());
    QString rol;
    QVERIFY2(empresa.crearDepartamento(empresa.abrirComo(admin), u"taller"_s, {}, &rol, &error), qPrintable(error));
    const QString atacante = empresa.crearCuenta(u"taller"_s, {rol});
    QVERIFY(!atacante.isEmpty());
    // The plant gives the department a schema of its own.
    QVERIFY(base.ejecutar(u"CREATE SCHEMA taller AUTHORIZATION %1"_s.arg(citarIdentificador(rol))));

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
    correr(empresa.abrirComo(atacante), pasos);
    if (QTest::currentTestFailed())
        return;
    QSqlDatabase super = base.superusuario();
    const qlonglong llamadas = valor(super, kLlamadas).toLongLong();
    const QString volcado = u"SELECT string_agg(t::text, ' | ' ORDER BY t.id) FROM %1 t"_s.arg(tabla);
    const QString antes = valor(super, volcado).toString();
    QCOMPARE(antes, u"(1,uno)"_s);

    // The sheet as the session makes it for each account.
    ConexionBd conexion = base.conexion();
    conexion.usuario = cuenta == u"admin" ? admin : capitan;
    const QString clave = base.claveRoles();
    auto hoja = std::make_unique<ModeloHoja>(conexion, QString());
    hoja->contrasenaLocal = [clave] { return clave; };
    (cuenta == u"admin" ? hoja->contrasenaAdmin : hoja->contrasenaDepartamento) = [clave] { return clave; };
    if (!abre) {
        QVERIFY(!hoja->abrir(tabla));
        QCOMPARE(hoja->mensaje(), mensaje);
        QCOMPARE(valor(super, kPermiso, {rol}).toBool(), false);
        QCOMPARE(valor(super, kLlamadas).toLongLong(), llamadas);
        return;
    }
    QVERIFY2(hoja->abrir(tabla), qPrintable(hoja->mensaje()));
    QVERIFY(!hoja->soloLectura());
    const int nota = columna(*hoja, u"nota"_s);
    if (accion == u"cambiar") {
        QVERIFY(hoja->fijar(hoja->filaDeClave(1), nota, u"cambiada"_s));
    } else {
        hoja->agregarRenglon();
        const int nueva = hoja->rowCount() - 1;
        QVERIFY(hoja->fijar(nueva, columna(*hoja, u"id"_s), u"150"_s));
        QVERIFY(hoja->fijar(nueva, nota, u"nueva"_s));
    }

    // The department's move, timed between the save's check and its writes
    // (its lock held since before the check):
    // a join waits for the save at most a second; an index built meanwhile
    // waits for the save to end, on a thread of its own. Then a collector
    // writes a row, which must not wait for the save.
    ConexionBd comoDepto = base.conexion();
    comoDepto.usuario = atacante;
    const ConexionBd servidor = base.conexion();
    const QString claveServidor = base.claveSuperusuario();
    QString unido = u"no se intentó"_s;
    QString recolector = u"no llegó a escribir"_s;
    std::unique_ptr<QThread> aparte;
    if (!mientras.isEmpty()) {
        hoja->trasRevisarReglas = [&](QSqlDatabase) {
            if (mientras.startsWith(u"CREATE INDEX")) {
                aparte.reset(QThread::create([&] { unido = enSesionPropia(comoDepto, clave, {mientras}); }));
                aparte->start();
            } else {
                unido = enSesionPropia(comoDepto, clave, {u"SET lock_timeout = '1s'"_s, mientras});
            }
            recolector = enSesionPropia(servidor, claveServidor,
                                        {u"SET lock_timeout = '5s'"_s,
                                         u"INSERT INTO %1 VALUES (99, 'recolector')"_s.arg(tabla)});
        };
    }

    const bool guardo = guardarYEsperar(*hoja);
    if (aparte)
        QVERIFY(aparte->wait(QDeadlineTimer(60000)));
    QVERIFY2(guardo == guarda, qPrintable(hoja->mensaje()));
    QCOMPARE(valor(super, kPermiso, {rol}).toBool(), false);
    QCOMPARE(valor(super, kLlamadas).toLongLong(), llamadas);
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
        QCOMPARE(valor(super, volcado).toString(), antes + delRecolector + u" | (150,nueva)"_s);
        return;
    }
    if (!mensaje.isEmpty())
        QCOMPARE(hoja->mensaje(), mensaje);
    QCOMPARE(valor(super, volcado).toString(), antes + delRecolector);
    QVERIFY(hoja->hayCambios());
}

QTEST_GUILESS_MAIN(PruebaHojaCodigoAjeno)
#include "PruebaHojaCodigoAjeno.moc"
