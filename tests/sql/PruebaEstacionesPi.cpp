#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "ConsultaSecreta.h"
#include "Contrasenas.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

// The collector-station functions of step 1 (crear_pi, cambiar_clave_pi,
// agregar_variable_pi, latido_pi and their name rules), called by an
// administrator's login, and the Pi itself logging in with its key.
class PruebaEstacionesPi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabla_data();
    void tabla();
    void crearDosVeces();
    void crearRechazado_data();
    void crearRechazado();
    void rolDeOtraBase();
    void piEscribe();
    void insercionRechazada_data();
    void insercionRechazada();
    void latidoRechazado_data();
    void latidoRechazado();
    void agregarVariable_data();
    void agregarVariable();
    void cambiarClave_data();
    void cambiarClave();
    void derechos_data();
    void derechos();
    void secretoFuera();
};

namespace {

QString verificador(const QString &clave) { return verificadorScram(clave, {}, 4096); }

// A company base with an administrator and a member of Producción signed in.
// Stations carry the test's suffix, since their roles are cluster-wide:
// estacion("ATL") is "ATL-<suffix>", table "atl_<suffix>", role "pi_atl_<suffix>".
struct Escena
{
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString admin;
    QString oficina;

    QString estacion(const QString &prefijo)
    {
        const QString id = prefijo + u'-' + base.sufijo().toUpper();
        base.apuntarRol(rol(id));
        return id;
    }
    static QString tabla(const QString &id) { return id.toLower().replace(u'-', u'_'); }
    static QString rol(const QString &id) { return u"pi_"_s + tabla(id); }
    QString texto(QString t, const QString &id) const
    {
        return t.replace(u"{idmin}"_s, id.toLower())
            .replace(u"{id}"_s, id)
            .replace(u"{tabla}"_s, tabla(id))
            .replace(u"{rol}"_s, rol(id));
    }
    QSqlDatabase como(const QString &cuenta) { return empresa.abrirComo(cuenta); }

    bool preparar(QString *error)
    {
        if (!empresa.prepararBaseLimpia(error))
            return false;
        admin = empresa.crearAdministrador(u"admin"_s);
        oficina = empresa.crearCuenta(u"oficina"_s, {u"depto_produccion"_s});
        if (admin.isEmpty() || oficina.isEmpty()) {
            *error = u"No se pudieron crear las cuentas"_s;
            return false;
        }
        return true;
    }

    BaseEmpresa::Resultado crearPi(const QString &id, const QString &clave)
    {
        return BaseEmpresa::consultarSecreto(como(admin), u"SELECT ulmavera.crear_pi($1, $2)"_s,
                                             {id, verificador(clave)});
    }
};

const QString claveUno = u"ClaveDeLaPiNumeroUno24ch"_s;
const QString claveDos = u"ClaveDeLaPiNumeroDos24ch"_s;

}  // namespace

void PruebaEstacionesPi::tabla_data()
{
    QTest::addColumn<QString>("entrada");
    QTest::addColumn<QString>("tabla");
    QTest::addRow("con guion") << u"ATL-28"_s << u"atl_28"_s;
    QTest::addRow("minúsculas y espacios") << u"  atl-28 "_s << u"atl_28"_s;
    QTest::addRow("varios guiones") << u"L1-EST-3"_s << u"l1_est_3"_s;
}

void PruebaEstacionesPi::tabla()
{
    QFETCH(QString, entrada);
    QFETCH(QString, tabla);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    QCOMPARE(valor(base.superusuario(), u"SELECT ulmavera.tabla_de_estacion(?)"_s, {entrada}).toString(), tabla);
}

// The same station again: its rows and columns stay, and only the new key
// lets the Pi in.
void PruebaEstacionesPi::crearDosVeces()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    const QString tabla = u"pi."_s + Escena::tabla(id);
    auto r = e.crearPi(u"  "_s + id.toLower() + u"  "_s, claveUno);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(r.valor.toString(), id);
    r = BaseEmpresa::consultar(e.como(e.admin), u"SELECT ulmavera.agregar_variable_pi(?, 'temp', 'decimal')"_s, {id});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    {
        QSqlDatabase pi = e.empresa.abrirComo(Escena::rol(id), claveUno);
        QVERIFY(pi.isOpen());
        r = BaseEmpresa::consultar(pi,
                                   u"INSERT INTO %1 (n, ts, tipo, temp) VALUES (1, now(), 'base', 20.5)"_s.arg(tabla));
        QVERIFY2(r.ok, qPrintable(r.mensaje));
    }

    r = e.crearPi(id, claveDos);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QSqlDatabase su = e.base.superusuario();
    QCOMPARE(valor(su, u"SELECT count(*) FROM %1 WHERE temp = 20.5"_s.arg(tabla)).toInt(), 1);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.estacion"_s).toInt(), 1);
    QVERIFY(!e.empresa.abrirComo(Escena::rol(id), claveUno).isOpen());
    QSqlDatabase pi = e.empresa.abrirComo(Escena::rol(id), claveDos);
    QVERIFY(pi.isOpen());
    r = BaseEmpresa::consultar(pi, u"INSERT INTO %1 (n, ts, tipo) VALUES (2, now(), 'cambio')"_s.arg(tabla));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
}

// Every refusal leaves nothing behind: no station row, no table, no role and
// no right on the database for a role that was there before.
void PruebaEstacionesPi::crearRechazado_data()
{
    QTest::addColumn<bool>("administrador");
    QTest::addColumn<QString>("antes");   // run as superuser first
    QTest::addColumn<QString>("nombre");  // as given to crear_pi; {id} is the test's station
    QTest::addColumn<bool>("enTexto");    // the key goes plain instead of as a verifier
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("codigo");

    const QString regla = u"El nombre de estación %1 no sirve: usa solo letras A-Z, números y guion, empieza con "
                          u"letra y hasta 40 (sin espacios, acentos ni ñ)"_s;
    const QString ajeno = u"El rol {rol} ya existe y no es de una Pi de Ulmavera: arréglalo desde la terminal"_s;
    QTest::addRow("clave en texto") << true << QString() << u"{id}"_s << true
                                    << u"La clave de la Pi debe llegar como verificador SCRAM, nunca en texto"_s
                                    << u"P0001"_s;
    QTest::addRow("sin nombre") << true << QString() << u"   "_s << false << u"Falta el nombre de la estación"_s
                                << u"P0001"_s;
    QTest::addRow("guion bajo") << true << QString() << u"atl_28"_s << false << regla.arg(u"'ATL_28'"_s)
                                << u"P0001"_s;
    QTest::addRow("cuenta de una persona") << true << u"CREATE ROLE {rol} LOGIN IN ROLE depto_produccion"_s
                                           << u"{id}"_s << false << ajeno << u"42501"_s;
    QTest::addRow("rol hecho en la terminal") << true << u"CREATE ROLE {rol} LOGIN"_s << u"{id}"_s << false << ajeno
                                              << u"42501"_s;
    QTest::addRow("tabla sin marca") << true << u"CREATE TABLE pi.{tabla} (x int)"_s << u"{id}"_s << false
                                     << u"La tabla pi.{tabla} ya existe y no es de la estación {id} (sin marca)"_s
                                     << u"P0001"_s;
    QTest::addRow("tabla de otra estación")
        << true
        << u"CREATE TABLE pi.{tabla} (x int); COMMENT ON TABLE pi.{tabla} IS 'ulmavera:collector:estacion=OTRA'"_s
        << u"{id}"_s << false
        << u"La tabla pi.{tabla} ya existe y no es de la estación {id} (ulmavera:collector:estacion=OTRA)"_s
        << u"P0001"_s;
    QTest::addRow("sin ser administrador") << false << QString() << u"{id}"_s << false << QString() << u"42501"_s;
}

void PruebaEstacionesPi::crearRechazado()
{
    QFETCH(bool, administrador);
    QFETCH(QString, antes);
    QFETCH(QString, nombre);
    QFETCH(bool, enTexto);
    QFETCH(QString, mensaje);
    QFETCH(QString, codigo);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    if (!antes.isEmpty())
        QVERIFY(e.base.ejecutar(e.texto(antes, id)));
    QSqlDatabase su = e.base.superusuario();
    const QString existe = u"SELECT to_regclass(?) IS NOT NULL"_s;
    const QVariantList tabla{QString(u"pi."_s + Escena::tabla(id))};
    const bool habiaTabla = valor(su, existe, tabla).toBool();

    const auto r = BaseEmpresa::consultarSecreto(e.como(administrador ? e.admin : e.oficina),
                                                 u"SELECT ulmavera.crear_pi($1, $2)"_s,
                                                 {e.texto(nombre, id), enTexto ? claveUno : verificador(claveUno)});
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, codigo);
    if (!mensaje.isEmpty())
        QCOMPARE(r.mensaje, e.texto(mensaje, id));

    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.estacion"_s).toInt(), 0);
    QCOMPARE(valor(su, existe, tabla).toBool(), habiaTabla);
    QCOMPARE(valor(su, u"SELECT count(*) FROM pg_class WHERE relnamespace = 'pi'::regnamespace"_s).toInt(),
             habiaTabla ? 1 : 0);
    QCOMPARE(valor(su, u"SELECT to_regrole(?) IS NOT NULL"_s, {Escena::rol(id)}).toBool(), antes.contains(u"ROLE"_s));
    if (antes.contains(u"ROLE"_s)) {
        // Granted to the role itself: a person's role reaches the database
        // through its department anyway.
        QCOMPARE(valor(su, u"SELECT EXISTS (SELECT FROM pg_database d, aclexplode(d.datacl) a "
                           "WHERE d.datname = current_database() AND a.grantee = to_regrole(?))"_s,
                       {Escena::rol(id)})
                     .toBool(),
                 false);
        QCOMPARE(valor(su, u"SELECT has_function_privilege(?, 'ulmavera.latido_pi()', 'EXECUTE')"_s, {Escena::rol(id)})
                     .toBool(),
                 false);
    }
}

// A Pi role made by crear_pi in another company base of the same server is a
// Pi role of the Suite: the function takes it (the stations model refuses
// before calling it), gives it this base's rights and a new key.
void PruebaEstacionesPi::rolDeOtraBase()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    BaseDePrueba otra;
    REQUIERE_BASE(otra);
    BaseEmpresa otraEmpresa(otra);
    QString error;
    QVERIFY2(otraEmpresa.prepararBaseLimpia(&error), qPrintable(error));
    auto r = BaseEmpresa::consultarSecreto(otra.superusuario(), u"SELECT ulmavera.crear_pi($1, $2)"_s,
                                           {id, verificador(claveUno)});
    QVERIFY2(r.ok, qPrintable(r.mensaje));

    r = e.crearPi(id, claveDos);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QVERIFY(e.empresa.abrirComo(Escena::rol(id), claveDos).isOpen());
    QVERIFY(!e.empresa.abrirComo(Escena::rol(id), claveUno).isOpen());
}

// The Pi gives only n, ts, tipo and its variables; the id and the station
// fill themselves. It cannot read anything back, and its heartbeat marks only
// its own station.
void PruebaEstacionesPi::piEscribe()
{
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    const QString otro = e.estacion(u"BOX"_s);
    QVERIFY(e.crearPi(id, claveUno).ok);
    QVERIFY(e.crearPi(otro, claveDos).ok);
    auto r = BaseEmpresa::consultar(e.como(e.admin), u"SELECT ulmavera.agregar_variable_pi(?, 'piezas', 'entero')"_s,
                                    {id});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    const QString tabla = u"pi."_s + Escena::tabla(id);

    QSqlDatabase pi = e.empresa.abrirComo(Escena::rol(id), claveUno);
    QVERIFY(pi.isOpen());
    r = BaseEmpresa::consultar(pi, u"INSERT INTO %1 (n, ts, tipo, piezas) VALUES (7, now(), 'base', 3)"_s.arg(tabla));
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QSqlDatabase su = e.base.superusuario();
    const QString fila = u"SELECT estacion_id || ':' || piezas || ':' || (id IS NOT NULL) FROM %1"_s.arg(tabla);
    QCOMPARE(valor(su, fila).toString(), id + u":3:true"_s);

    for (const QString &sql : {u"INSERT INTO %1 (n, ts, tipo) VALUES (8, now(), 'base') RETURNING id"_s.arg(tabla),
                               u"SELECT count(*) FROM %1"_s.arg(tabla),
                               u"INSERT INTO pi.%1 (n, ts, tipo) VALUES (1, now(), 'base')"_s.arg(Escena::tabla(otro)),
                               u"SELECT count(*) FROM ulmavera.estacion"_s}) {
        r = BaseEmpresa::consultar(pi, sql);
        QVERIFY2(!r.ok, qPrintable(sql));
        QCOMPARE(r.codigo, u"42501"_s);
    }

    r = BaseEmpresa::consultar(pi, u"SELECT ulmavera.latido_pi()"_s);
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QCOMPARE(valor(su, u"SELECT ultimo_latido IS NOT NULL FROM ulmavera.estacion WHERE id = ?"_s, {id}).toBool(), true);
    QCOMPARE(valor(su, u"SELECT ultimo_latido IS NULL FROM ulmavera.estacion WHERE id = ?"_s, {otro}).toBool(), true);
}

// The table's own rules refuse what the Pi may not write.
void PruebaEstacionesPi::insercionRechazada_data()
{
    QTest::addColumn<QString>("valores");  // columns n, ts, tipo, estacion_id
    QTest::addColumn<QString>("codigo");
    QTest::addRow("n repetido") << u"1, now(), 'base', DEFAULT"_s << u"23505"_s;
    QTest::addRow("tipo desconocido") << u"2, now(), 'otro', DEFAULT"_s << u"23514"_s;
    QTest::addRow("sin ts") << u"2, NULL, 'base', DEFAULT"_s << u"23502"_s;
    QTest::addRow("otra estación") << u"2, now(), 'base', 'OTRA'"_s << u"23514"_s;
}

void PruebaEstacionesPi::insercionRechazada()
{
    QFETCH(QString, valores);
    QFETCH(QString, codigo);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    QVERIFY(e.crearPi(id, claveUno).ok);
    QSqlDatabase pi = e.empresa.abrirComo(Escena::rol(id), claveUno);
    QVERIFY(pi.isOpen());
    const QString insertar = u"INSERT INTO pi.%1 (n, ts, tipo, estacion_id) VALUES (%2)"_s.arg(Escena::tabla(id));
    QVERIFY(BaseEmpresa::consultar(pi, insertar.arg(u"1, now(), 'base', DEFAULT"_s)).ok);
    const auto r = BaseEmpresa::consultar(pi, insertar.arg(valores));
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, codigo);
}

void PruebaEstacionesPi::latidoRechazado_data()
{
    QTest::addColumn<QString>("quien");  // "persona" or "pi"
    QTest::addColumn<QString>("antes");  // run as superuser after the Pi is made
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<QString>("codigo");
    QTest::addRow("persona sin derecho") << u"persona"_s << QString() << QString() << u"42501"_s;
    QTest::addRow("persona con derecho")
        << u"persona"_s << u"GRANT EXECUTE ON FUNCTION ulmavera.latido_pi() TO {persona}"_s
        << u"Solo el usuario de una Pi puede dar el latido"_s << u"P0001"_s;
    QTest::addRow("tabla sin marca") << u"pi"_s << u"COMMENT ON TABLE pi.{tabla} IS NULL"_s
                                     << u"No hay estación del Collector para {rol}"_s << u"P0001"_s;
    QTest::addRow("tabla con otra marca") << u"pi"_s << u"COMMENT ON TABLE pi.{tabla} IS 'estacion={id}'"_s
                                          << u"No hay estación del Collector para {rol}"_s << u"P0001"_s;
    QTest::addRow("tabla borrada") << u"pi"_s << u"DROP TABLE pi.{tabla}"_s
                                   << u"No hay estación del Collector para {rol}"_s << u"P0001"_s;
    QTest::addRow("sin fila de la estación")
        << u"pi"_s << u"ALTER TABLE pi.{tabla} DROP COLUMN estacion_id; DELETE FROM ulmavera.estacion"_s
        << u"No hay fila de la estación {id} en ulmavera.estacion"_s << u"P0001"_s;
}

void PruebaEstacionesPi::latidoRechazado()
{
    QFETCH(QString, quien);
    QFETCH(QString, antes);
    QFETCH(QString, mensaje);
    QFETCH(QString, codigo);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    QVERIFY(e.crearPi(id, claveUno).ok);
    if (!antes.isEmpty())
        QVERIFY(e.base.ejecutar(e.texto(antes, id).replace(u"{persona}"_s, e.oficina)));
    QSqlDatabase db = quien == u"pi" ? e.empresa.abrirComo(Escena::rol(id), claveUno) : e.como(e.oficina);
    QVERIFY(db.isOpen());
    const auto r = BaseEmpresa::consultar(db, u"SELECT ulmavera.latido_pi()"_s);
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, codigo);
    if (!mensaje.isEmpty())
        QCOMPARE(r.mensaje, e.texto(mensaje, id));
}

void PruebaEstacionesPi::agregarVariable_data()
{
    QTest::addColumn<QString>("estacion");  // {id}: the test's station, which has a Pi
    QTest::addColumn<QVariant>("columna");
    QTest::addColumn<QVariant>("tipo");
    QTest::addColumn<QString>("mensaje");  // empty: accepted
    QTest::addColumn<QString>("tipoSql");  // the column's type afterwards

    const QString cuarentaYUno = u"v"_s + QString(40, u'x');
    QTest::addRow("entero") << u"{id}"_s << QVariant(u"piezas"_s) << QVariant(u"entero"_s) << QString() << u"bigint"_s;
    QTest::addRow("decimal") << u"{id}"_s << QVariant(u"temp"_s) << QVariant(u"decimal"_s) << QString()
                             << u"double precision"_s;
    QTest::addRow("booleano") << u"{id}"_s << QVariant(u"en_marcha"_s) << QVariant(u"booleano"_s) << QString()
                              << u"boolean"_s;
    QTest::addRow("41 letras") << u"{id}"_s << QVariant(cuarentaYUno) << QVariant(u"entero"_s) << QString()
                               << u"bigint"_s;
    QTest::addRow("la misma otra vez") << u"{id}"_s << QVariant(u"existente"_s) << QVariant(u"entero"_s) << QString()
                                       << u"bigint"_s;
    QTest::addRow("la misma con otro tipo") << u"{id}"_s << QVariant(u"existente"_s) << QVariant(u"booleano"_s)
                                            << u"La columna existente ya existe con otro tipo (bigint)"_s
                                            << u"bigint"_s;
    QTest::addRow("tipo texto") << u"{id}"_s << QVariant(u"nota"_s) << QVariant(u"texto"_s)
                                << u"Tipo inválido: texto (usa entero, decimal o booleano)"_s << QString();
    QTest::addRow("tipo nulo") << u"{id}"_s << QVariant(u"nota"_s) << QVariant(QMetaType::fromType<QString>())
                               << u"Tipo inválido: <NULL> (usa entero, decimal o booleano)"_s << QString();
    const QString invalido = u"Nombre de columna inválido: %1 (solo minúsculas, números y _; empieza con letra)"_s;
    QTest::addRow("mayúscula") << u"{id}"_s << QVariant(u"Temp"_s) << QVariant(u"entero"_s) << invalido.arg(u"'Temp'"_s)
                               << QString();
    QTest::addRow("42 letras") << u"{id}"_s << QVariant(cuarentaYUno + u'x') << QVariant(u"entero"_s)
                               << invalido.arg(u'\'' + cuarentaYUno + u"x'"_s) << QString();
    QTest::addRow("comilla") << u"{id}"_s << QVariant(u"a'b"_s) << QVariant(u"entero"_s) << invalido.arg(u"'a''b'"_s)
                             << QString();
    for (const QString &reservado : {u"id"_s, u"estacion_id"_s, u"n"_s, u"ts"_s, u"tipo"_s})
        QTest::addRow("reservado %s", qPrintable(reservado))
            << u"{id}"_s << QVariant(reservado) << QVariant(u"entero"_s)
            << u"El nombre %1 está reservado"_s.arg(reservado) << QString();
    QTest::addRow("estación sin Pi") << u"SIN-PI"_s << QVariant(u"temp"_s) << QVariant(u"entero"_s)
                                     << u"La estación SIN-PI no tiene tabla del Collector en pi"_s << QString();
    QTest::addRow("estación sin nombre") << u" "_s << QVariant(u"temp"_s) << QVariant(u"entero"_s)
                                         << u"Falta el nombre de la estación"_s << QString();
}

void PruebaEstacionesPi::agregarVariable()
{
    QFETCH(QString, estacion);
    QFETCH(QVariant, columna);
    QFETCH(QVariant, tipo);
    QFETCH(QString, mensaje);
    QFETCH(QString, tipoSql);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    QVERIFY(e.crearPi(id, claveUno).ok);
    QSqlDatabase admin = e.como(e.admin);
    const QString sql = u"SELECT ulmavera.agregar_variable_pi(?, ?, ?)"_s;
    QVERIFY(BaseEmpresa::consultar(admin, sql, {id, u"existente"_s, u"entero"_s}).ok);
    const QString columnas = u"SELECT string_agg(attname || ' ' || format_type(atttypid, atttypmod), ', ' "
                             "ORDER BY attnum) FROM pg_attribute WHERE attrelid = ?::regclass AND attnum > 0 "
                             "AND NOT attisdropped"_s;
    QSqlDatabase su = e.base.superusuario();
    const QVariantList tabla{QString(u"pi."_s + Escena::tabla(id))};
    const QString antes = valor(su, columnas, tabla).toString();

    const auto r = BaseEmpresa::consultar(admin, sql, {e.texto(estacion, id), columna, tipo});
    if (!mensaje.isEmpty()) {
        QVERIFY(!r.ok);
        QCOMPARE(r.codigo, u"P0001"_s);
        QCOMPARE(r.mensaje, mensaje);
        QCOMPARE(valor(su, columnas, tabla).toString(), antes);
    } else {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
    }
    if (!tipoSql.isEmpty())
        QCOMPARE(valor(su, u"SELECT format_type(atttypid, atttypmod) FROM pg_attribute WHERE attrelid = ?::regclass "
                           "AND attname = ?"_s,
                       {tabla.first(), columna})
                     .toString(),
                 tipoSql);
}

void PruebaEstacionesPi::cambiarClave_data()
{
    QTest::addColumn<QString>("antes");  // run as superuser after the Pi is made
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<bool>("enTexto");
    QTest::addColumn<QString>("mensaje");  // empty: accepted
    QTest::addColumn<QString>("codigo");
    QTest::addRow("nueva clave") << QString() << u"{id}"_s << false << QString() << QString();
    QTest::addRow("en minúsculas") << QString() << u" {idmin} "_s << false << QString() << QString();
    QTest::addRow("clave en texto") << QString() << u"{id}"_s << true
                                    << u"La clave de la Pi debe llegar como verificador SCRAM, nunca en texto"_s
                                    << u"P0001"_s;
    QTest::addRow("estación que no existe") << QString() << u"NADA"_s << false
                                            << u"No existe la Pi de la estación NADA"_s << u"P0001"_s;
    QTest::addRow("sin fila") << u"ALTER TABLE pi.{tabla} DROP COLUMN estacion_id; DELETE FROM ulmavera.estacion"_s
                              << u"{id}"_s << false << u"No existe la Pi de la estación {id}"_s << u"P0001"_s;
    QTest::addRow("rol metido en un departamento")
        << u"GRANT depto_produccion TO {rol}"_s << u"{id}"_s << false
        << u"El rol {rol} ya existe y no es de una Pi de Ulmavera: arréglalo desde la terminal"_s << u"42501"_s;
}

void PruebaEstacionesPi::cambiarClave()
{
    QFETCH(QString, antes);
    QFETCH(QString, nombre);
    QFETCH(bool, enTexto);
    QFETCH(QString, mensaje);
    QFETCH(QString, codigo);
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"ATL"_s);
    QVERIFY(e.crearPi(id, claveUno).ok);
    if (!antes.isEmpty())
        QVERIFY(e.base.ejecutar(e.texto(antes, id)));
    const auto r = BaseEmpresa::consultarSecreto(e.como(e.admin), u"SELECT ulmavera.cambiar_clave_pi($1, $2)"_s,
                                                 {e.texto(nombre, id), enTexto ? claveDos : verificador(claveDos)});
    const bool entraLaNueva = e.empresa.abrirComo(Escena::rol(id), claveDos).isOpen();
    if (mensaje.isEmpty()) {
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QVERIFY(entraLaNueva);
        QVERIFY(!e.empresa.abrirComo(Escena::rol(id), claveUno).isOpen());
        return;
    }
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, codigo);
    QCOMPARE(r.mensaje, e.texto(mensaje, id));
    QVERIFY(!entraLaNueva);
}

void PruebaEstacionesPi::derechos_data()
{
    QTest::addColumn<QString>("rol");
    QTest::addColumn<QString>("funcion");
    QTest::addColumn<bool>("puede");
    const QStringList deAdministracion{u"ulmavera.normalizar_estacion(text)"_s, u"ulmavera.tabla_de_estacion(text)"_s,
                                       u"ulmavera.crear_pi(text, text)"_s, u"ulmavera.cambiar_clave_pi(text, text)"_s,
                                       u"ulmavera.agregar_variable_pi(text, text, text)"_s};
    for (const QString &f : deAdministracion) {
        const QByteArray nombre = f.section(u'(', 0, 0).toUtf8();
        QTest::addRow("administrador: %s", nombre.constData()) << u"ulmavera_administrador"_s << f << true;
        QTest::addRow("departamento: %s", nombre.constData()) << u"depto_produccion"_s << f << false;
        QTest::addRow("mantenimiento: %s", nombre.constData()) << u"ulmavera_mantenimiento"_s << f << false;
    }
    // Administrators act as scada_owner, the owner: these two are kept from
    // everybody else.
    for (const QString &rol : {u"depto_produccion"_s, u"ulmavera_mantenimiento"_s}) {
        QTest::addRow("%s: poner_clave_rol_pi", qPrintable(rol)) << rol << u"ulmavera.poner_clave_rol_pi(text, text)"_s
                                                                 << false;
        QTest::addRow("%s: latido_pi", qPrintable(rol)) << rol << u"ulmavera.latido_pi()"_s << false;
    }
}

void PruebaEstacionesPi::derechos()
{
    QFETCH(QString, rol);
    QFETCH(QString, funcion);
    QFETCH(bool, puede);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"cuenta"_s, {rol});
    QVERIFY(!cuenta.isEmpty());
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    QCOMPARE(valor(db, u"SELECT has_function_privilege(?, 'EXECUTE')"_s, {funcion}).toBool(), puede);
}

// A role statement that fails after every check has passed (the role
// catalogue held by the superuser, so CREATE ROLE runs out of its lock time):
// the verifier is neither in the error, with its context, nor in the log.
void PruebaEstacionesPi::secretoFuera()
{
    REQUIERE_SERVIDOR_PROPIO();
    Escena e;
    PREPARAR(e);
    const QString id = e.estacion(u"CANDADO"_s);
    const QString secreto = verificador(contrasenaProvisional());
    QSqlDatabase admin = e.como(e.admin);
    QSqlQuery espera(admin);
    QVERIFY(espera.exec(u"SET lock_timeout = '300ms'"_s));
    QSqlDatabase su = e.base.superusuario();
    QVERIFY(su.transaction());
    QSqlQuery bloqueo(su);
    QVERIFY(bloqueo.exec(u"LOCK TABLE pg_catalog.pg_authid IN SHARE ROW EXCLUSIVE MODE"_s));
    QString error;
    QString sqlstate;
    const bool bien = ejecutarConSecreto(admin, u"SELECT ulmavera.crear_pi($1, $2)"_s, {id, secreto}, &error, nullptr,
                                         &sqlstate);
    su.rollback();

    QVERIFY(!bien);
    QCOMPARE(sqlstate, u"55P03"_s);
    const QString mensaje =
        u"No se pudo poner la clave del rol %1: canceling statement due to lock timeout"_s.arg(Escena::rol(id));
    QCOMPARE(BaseEmpresa::mensajePrimario(error), mensaje);
    QVERIFY2(error.contains(u"CONTEXT"_s), qPrintable(error));
    QVERIFY2(!error.contains(secreto.section(u'$', 2)), qPrintable(error));
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.estacion"_s).toInt(), 0);

    const auto registro = BaseEmpresa::consultar(
        su, u"SELECT pg_read_file(current_setting('data_directory') || '/../servidor.log')"_s);
    QVERIFY2(registro.ok, qPrintable(registro.mensaje));
    const QString texto = registro.valor.toString();
    QVERIFY2(texto.contains(mensaje), "el error no llegó al registro del servidor");
    QVERIFY(!texto.contains(secreto.section(u'$', 1)));
    QVERIFY(!texto.contains(secreto.section(u'$', 2)));
}

QTEST_GUILESS_MAIN(PruebaEstacionesPi)
#include "PruebaEstacionesPi.moc"
