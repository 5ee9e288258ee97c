#include "BaseDePrueba.h"

#include "ConsultaSecreta.h"
#include "NombresSql.h"

#include "BaseEmpresa.h"
#include "PasosBase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <limits>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// The fixture's own statements are not the Suite's: a new database on a
// loaded machine or a large table set up for a test waits as long as it
// needs, while every connection the Suite opens starts bounded.
void sinEsperas(QSqlDatabase db) { acotarEspera(db, 0, false); }

// The connection `nombre` to the base `base` of the server, with no bound:
// what the fixture makes may take as long as it takes.
bool abrirSinEsperas(const ConexionBd &servidor, const QString &base, const QString &nombre, const QString &clave,
                     QString *error)
{
    ConexionBd datos = servidor;
    datos.base = base;
    if (!datos.abrir(nombre, error, clave))
        return false;
    sinEsperas(QSqlDatabase::database(nombre, false));
    return true;
}

QHash<QString, QString> leerEnv(const QString &ruta)
{
    QHash<QString, QString> valores;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return valores;
    while (!f.atEnd()) {
        const QString linea = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype igual = linea.indexOf(u'=');
        if (igual > 0)
            valores.insert(linea.left(igual), linea.mid(igual + 1));
    }
    return valores;
}

QString nombreConexion() { return u"prueba_"_s + QUuid::createUuid().toString(QUuid::Id128); }

// Runs `hacer` as the superuser on the server's "postgres" database. The
// main thread keeps that connection open for every base the process copies
// and drops: a connection of their own for each cost the server more than
// the drop itself. One the server lost meanwhile is opened again once.
// Another thread, whose connections die with it, opens one for the turn.
template <typename Hacer>
bool enElServidor(const ConexionBd &servidor, const QString &clave, QString *error, Hacer hacer)
{
    const bool guardada = QCoreApplication::instance()
                          && QThread::currentThread() == QCoreApplication::instance()->thread();
    const QString nombre = guardada ? u"prueba_servidor_%1_%2"_s.arg(servidor.host).arg(servidor.puerto)
                                    : nombreConexion();
    bool bien = false;
    for (int intento = 0; intento < 2 && !bien; ++intento) {
        const bool abierta = QSqlDatabase::contains(nombre) && QSqlDatabase::database(nombre, false).isOpen();
        if (!abierta && !servidor.abrir(nombre, error, clave))
            break;
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (!abierta)
            sinEsperas(db);
        QSqlQuery q(db);
        bien = hacer(q);
        if (bien)
            break;
        if (error)
            *error = q.lastError().text();
        QSqlQuery prueba(db);
        if (prueba.exec(u"SELECT 1"_s))
            break;
        db.close();
    }
    if (!guardada)
        QSqlDatabase::removeDatabase(nombre);
    return bien;
}

// The department that owns the hostile base's look-alikes: a plain role with
// no attribute and no membership, shared by every base of the server.
const QString kHostil = u"depto_parecidas"_s;
// Spare login schemas in each base: a test with more logins copies the
// look-alikes for the rest.
constexpr int kReservas = 8;
// Each spare is a row for every look-alike it holds, which the server copies
// with every base made from it (about a tenth of the copy's cost each),
// while a login past the spares costs its look-alikes' making (about ten
// times one spare): the hostile base also comes with these many, named
// <base>_r<n>, for a process whose bases have taken no more logins so far
// (the last, for one whose bases took more than kReservas).
constexpr int kOtrasReservas[] = {2, 4, 16};
// The most logins a base of this process made from the hostile base gave
// look-alikes to; -1 before the first such base goes.
std::atomic<int> g_loginsPorBase{-1};
const QString kMarca = u"ulmavera_parecida|"_s;

QString citarLiteral(const QString &texto) { return u"'"_s + QString(texto).replace(u"'"_s, u"''"_s) + u"'"_s; }

// A base left a trace: the program fails even when no test function was
// running to be failed (a base dropped after the last one).
std::atomic<bool> g_huellas{false};

void salirConHuellas()
{
    if (!g_huellas.load())
        return;
    std::fputs("FAIL!  : una parecida de la base hostil corrió (ver arriba)\n", stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// What the Suite's statements say, read from its sources: the text of every
// string literal (raw ones too) of suite/ and nucleo/.
QString textosDeLaSuite()
{
    static const QRegularExpression crudo(uR"re(R"([^(\s]*)\((.*?)\)\1")re"_s,
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression comun(uR"re("((?:[^"\\\n]|\\.)*)")re"_s);
    QString todo;
    for (const QString &carpeta : {u"suite"_s, u"nucleo"_s}) {
        QDirIterator it(BaseDePrueba::raizProyecto() + u'/' + carpeta, {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QString texto = QString::fromUtf8(f.readAll());
            for (auto m = crudo.globalMatch(texto); m.hasNext();)
                todo += m.next().captured(2) + u'\n';
            texto.remove(crudo);
            for (auto m = comun.globalMatch(texto); m.hasNext();)
                todo += m.next().captured(1) + u'\n';
        }
    }
    return todo;
}

// The words the Suite's statements call (followed by "("), the types they
// cast to (after "::") and their operator tokens; the catalogue decides which
// are pg_catalog's. `calificadas`: the calls written with a schema
// ("scada.turno_en") that the program's own SQL may let a department create
// in (GRANT CREATE ON SCHEMA).
struct Llamadas
{
    QStringList funciones;
    QStringList tipos;
    QStringList operadores;
    QStringList calificadas;
};

// The schemas the program's SQL (the company base's steps, the local base's
// and the plant's the tests take) grants CREATE on.
QStringList esquemasAbiertos()
{
    static const QRegularExpression conceder(uR"re(\bGRANT\s+CREATE\s+ON\s+SCHEMA\s+"?([A-Za-z_][A-Za-z0-9_]*))re"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList rutas{u":/pruebas/planta.sql"_s};
    for (QDirIterator it(u":/sql"_s, {u"*.sql"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        rutas.append(it.next());
    QSet<QString> esquemas;
    for (const QString &ruta : std::as_const(rutas)) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = conceder.globalMatch(texto); m.hasNext();)
            esquemas.insert(m.next().captured(1).toLower());
    }
    QStringList lista = esquemas.values();
    lista.sort();
    return lista;
}

Llamadas llamadasDeLaSuite()
{
    static const QRegularExpression funcion(uR"re(\b([A-Za-z_][A-Za-z0-9_]*)\s*\()re"_s);
    static const QRegularExpression tipo(uR"re(::\s*(?:pg_catalog\.)?"?([A-Za-z_][A-Za-z0-9_]*)"?)re"_s);
    static const QRegularExpression operador(uR"re([-+*/<>=~!@#%^&|`?]+)re"_s);
    static const QRegularExpression calificada(
        uR"re(\b([A-Za-z_][A-Za-z0-9_]*)\s*\.\s*([A-Za-z_][A-Za-z0-9_]*)\s*\()re"_s);
    const QString texto = textosDeLaSuite();
    const QStringList abiertos = esquemasAbiertos();
    QSet<QString> f, t, o, c;
    for (auto m = calificada.globalMatch(texto); m.hasNext();) {
        const auto hallada = m.next();
        const QString esquema = hallada.captured(1).toLower();
        if (abiertos.contains(esquema))
            c.insert(esquema + u'.' + hallada.captured(2).toLower());
    }
    for (auto m = funcion.globalMatch(texto); m.hasNext();)
        f.insert(m.next().captured(1).toLower());
    for (auto m = tipo.globalMatch(texto); m.hasNext();)
        t.insert(m.next().captured(1).toLower());
    for (auto m = operador.globalMatch(texto); m.hasNext();)
        o.insert(m.next().captured(0));
    Llamadas l{f.values(), t.values(), o.values(), c.values()};
    l.funciones.sort();
    l.tipos.sort();
    l.operadores.sort();
    l.calificadas.sort();
    return l;
}

QString textoParecidas()
{
    QFile f(u":/pruebas/parecidas.sql"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).replace(u"%%ROL%%"_s, kHostil);
}

bool correr(QSqlQuery &q, const QString &sql, QString *error)
{
    if (q.exec(sql))
        return true;
    *error = sql.left(200) + u": "_s + q.lastError().text();
    return false;
}

// The types of the company base's tables, read inside a transaction that
// makes it and is rolled back.
QStringList tiposDeLaEmpresa(QSqlDatabase db)
{
    QStringList tipos;
    if (!db.transaction())
        return tipos;
    QString error;
    bool bien = true;
    for (const QString &ruta : {u":/sql/13_base_limpia.sql"_s, u":/sql/17_reservar_tablas.sql"_s,
                                u":/sql/19_reservar_legibles.sql"_s, u":/sql/20_reservar_codigo_propio.sql"_s,
                                u":/pruebas/planta.sql"_s}) {
        bien = bien && correrScriptSql(db, ruta, &error);
    }
    QSqlQuery q(db);
    if (bien
        && q.exec(u"SELECT DISTINCT a.atttypid::pg_catalog.regtype::pg_catalog.text FROM pg_catalog.pg_attribute a "
                  "JOIN pg_catalog.pg_class c ON c.oid OPERATOR(pg_catalog.=) a.attrelid "
                  "JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
                  "WHERE n.nspname OPERATOR(pg_catalog.<>) ALL (ARRAY['pg_catalog', 'information_schema', "
                  "'pg_toast', 'prueba_hostil']) AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped"_s)) {
        while (q.next())
            tipos.append(q.value(0).toString());
    } else {
        qWarning().noquote() << "La base hostil no leyó los tipos de la empresa:" << error << q.lastError().text();
    }
    q.finish();
    db.rollback();
    return tipos;
}

// Spare number `i`: made by the department itself, which is quicker than
// changing each look-alike's owner.
bool sumarReserva(QSqlQuery &o, int i, QString *error)
{
    const QString reserva = u"prueba_hostil_reserva_%1"_s.arg(i);
    return correr(o, u"CREATE SCHEMA %1 AUTHORIZATION %2"_s.arg(reserva, kHostil), error)
           && correr(o, u"GRANT USAGE ON SCHEMA %1 TO PUBLIC"_s.arg(reserva), error)
           && correr(o, u"SET ROLE "_s + kHostil, error)
           && correr(o, u"SELECT prueba_hostil.sumar_reserva('%1')"_s.arg(reserva), error)
           && correr(o, u"RESET ROLE"_s, error);
}

// A copy of the finished hostile base with `reservas` spare schemas (its
// first ones, or more made as it made them), published as
// <nombre>_r<reservas> before the whole one.
bool hacerConOtrasReservas(const ConexionBd &servidor, const QString &clave, QSqlQuery &q, const QString &obra,
                           const QString &nombre, int reservas, QString *error)
{
    const QString copia = obra + u"_r"_s + QString::number(reservas);
    bool bien = correr(q, u"DROP DATABASE IF EXISTS "_s + citarIdentificador(copia) + u" WITH (FORCE)"_s, error)
                && correr(q, u"CREATE DATABASE "_s + citarIdentificador(copia) + u" TEMPLATE "_s + citarIdentificador(obra)
                                 + u" STRATEGY FILE_COPY"_s,
                          error);
    const QString con = nombreConexion();
    bien = bien && abrirSinEsperas(servidor, copia, con, clave, error);
    if (bien) {
        QSqlQuery o(QSqlDatabase::database(con));
        // A dropped spare's cascade would list its every look-alike.
        bien = correr(o, u"SET search_path = pg_catalog, pg_temp"_s, error)
               && correr(o, u"SET client_min_messages = warning"_s, error);
        for (int i = reservas + 1; bien && i <= kReservas; ++i) {
            const QString reserva = u"prueba_hostil_reserva_%1"_s.arg(i);
            bien = correr(o, u"DROP SCHEMA %1 CASCADE"_s.arg(reserva), error)
                   && correr(o, u"DELETE FROM information_schema.prueba_hostil_reserva WHERE nombre "
                                 "OPERATOR(pg_catalog.=) '%1'"_s.arg(reserva),
                             error);
        }
        for (int i = kReservas + 1; bien && i <= reservas; ++i)
            bien = sumarReserva(o, i, error);
        // What the drops left dead would otherwise be looked at again in
        // every copy.
        bien = bien && correr(o, u"VACUUM (FREEZE, ANALYZE)"_s, error);
    }
    QSqlDatabase::removeDatabase(con);
    const QString publicada = nombre + u"_r"_s + QString::number(reservas);
    return bien
           && correr(q, u"DROP DATABASE IF EXISTS "_s + citarIdentificador(publicada) + u" WITH (FORCE)"_s, error)
           && correr(q, u"ALTER DATABASE "_s + citarIdentificador(copia) + u" RENAME TO "_s
                            + citarIdentificador(publicada),
                     error)
           && correr(q, u"ALTER DATABASE "_s + citarIdentificador(publicada) + u" ALLOW_CONNECTIONS false"_s, error);
}

// The hostile base, made once per server (under a lock every test process
// of the server takes) and copied for each test: its name carries a digest of
// what makes it, so a change makes a new one.
QString plantillaHostil(const ConexionBd &servidor, const QString &clave, QString *error)
{
    static QMutex cerrojo;
    static QString hecha;
    const QMutexLocker guardia(&cerrojo);
    if (!hecha.isEmpty())
        return hecha;
    const QString sql = textoParecidas();
    if (sql.isEmpty()) {
        *error = u"No se pudo leer :/pruebas/parecidas.sql"_s;
        return {};
    }
    const Llamadas llamadas = llamadasDeLaSuite();
    QCryptographicHash huella(QCryptographicHash::Sha1);
    huella.addData(sql.toUtf8());
    for (const QStringList *l : {&llamadas.funciones, &llamadas.tipos, &llamadas.operadores, &llamadas.calificadas})
        huella.addData(QByteArray(l->join(u',').toUtf8() + '\n'));
    for (const int n : kOtrasReservas)
        huella.addData(QByteArray(QByteArray::number(n) + ','));
    huella.addData(QByteArray::number(kReservas));
    const QString nombre = u"ulmavera_hostil_"_s + QString::fromLatin1(huella.result().toHex().left(12));
    const QString obra = nombre + u"_obra"_s;

    const QString con = nombreConexion();
    bool bien = false;
    {
        if (!servidor.abrir(con, error, clave))
            return {};
        QSqlDatabase db = QSqlDatabase::database(con);
        sinEsperas(db);
        QSqlQuery q(db);
        bool existe = false;
        bien = correr(q, u"SELECT pg_catalog.pg_advisory_lock(pg_catalog.hashtext('ulmavera_hostil'))"_s, error)
               && correr(q, u"SELECT 1 FROM pg_catalog.pg_database WHERE datname OPERATOR(pg_catalog.=) '%1'"_s.arg(nombre),
                         error);
        existe = bien && q.next();
        if (bien && !existe) {
            QElapsedTimer reloj;
            reloj.start();
            bien = correr(q, u"DROP DATABASE IF EXISTS "_s + citarIdentificador(obra) + u" WITH (FORCE)"_s, error)
                   && correr(q, u"DO $$BEGIN CREATE ROLE %1 NOLOGIN; "
                                "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$"_s.arg(kHostil),
                             error)
                   && correr(q, u"CREATE DATABASE "_s + citarIdentificador(obra)
                                    + u" TEMPLATE template0 ENCODING 'UTF8'"_s,
                             error);
            const QString conObra = nombreConexion();
            bien = bien && abrirSinEsperas(servidor, obra, conObra, clave, error);
            if (bien) {
                QSqlDatabase dbObra = QSqlDatabase::database(conObra);
                const QStringList empresa = tiposDeLaEmpresa(dbObra);
                QSqlQuery o(dbObra);
                bien = correr(o, u"SET search_path = pg_catalog, pg_temp"_s, error);
                static const QRegularExpression sentencia(u"^\\s*[^-\\s]"_s,
                                                          QRegularExpression::MultilineOption);
                for (const QString &bloque : bloquesDeScript(sql)) {
                    if (bien && bloque.contains(sentencia))
                        bien = correr(o, bloque, error);
                }
                const auto lista = [](const QStringList &l) -> QString {
                    QStringList citados;
                    for (const QString &x : l)
                        citados.append(citarLiteral(x));
                    return u"ARRAY["_s + citados.join(u", "_s) + u"]::text[]"_s;
                };
                bien = bien
                       && correr(o, u"INSERT INTO information_schema.prueba_hostil_nombre SELECT DISTINCT p.proname, 'f' "
                                     "FROM pg_catalog.pg_proc p WHERE p.pronamespace OPERATOR(pg_catalog.=) "
                                     "'pg_catalog'::regnamespace AND p.proname OPERATOR(pg_catalog.=) ANY (%1) "
                                     "UNION SELECT DISTINCT o.oprname, 'o' FROM pg_catalog.pg_operator o "
                                     "WHERE o.oprnamespace OPERATOR(pg_catalog.=) 'pg_catalog'::regnamespace "
                                     "AND o.oprname OPERATOR(pg_catalog.=) ANY (%2)"_s
                                         .arg(lista(llamadas.funciones), lista(llamadas.operadores)),
                                 error)
                       && correr(o, u"SELECT prueba_hostil.sumar_tipos(ARRAY(SELECT DISTINCT t FROM pg_catalog.unnest(%1) x, "
                                     "prueba_hostil.tipo_o_nada(x) t WHERE t IS NOT NULL)::oid[])"_s
                                         .arg(lista(llamadas.tipos + empresa)),
                                 error)
                       && correr(o, u"CREATE EVENT TRIGGER prueba_hostil_tipos ON ddl_command_end WHEN TAG IN "
                                     "('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO', 'ALTER TABLE', "
                                     "'CREATE DOMAIN', 'CREATE TYPE', 'CREATE VIEW', 'CREATE MATERIALIZED VIEW', "
                                     "'CREATE FOREIGN TABLE') EXECUTE FUNCTION prueba_hostil.al_crear()"_s,
                                 error)
                       // The plant's functions the Suite calls where a
                       // department may create: their look-alikes beside them
                       // as the plant makes them.
                       && correr(o, u"INSERT INTO information_schema.prueba_hostil_llamada "
                                     "SELECT DISTINCT pg_catalog.split_part(x, '.', 1), "
                                     "pg_catalog.split_part(x, '.', 2) "
                                     "FROM pg_catalog.unnest(%1) x"_s.arg(lista(llamadas.calificadas)),
                                 error)
                       && correr(o, u"CREATE EVENT TRIGGER prueba_hostil_funciones ON ddl_command_end WHEN TAG IN "
                                     "('CREATE FUNCTION') EXECUTE FUNCTION prueba_hostil.al_crear_funcion()"_s,
                                 error);
                // The spares new logins' schemas are taken from.
                for (int i = 1; bien && i <= kReservas; ++i)
                    bien = sumarReserva(o, i, error);
                // Read by every copy's sessions: marked frozen and counted
                // once here, not looked up in each copy.
                bien = bien && correr(o, u"VACUUM (FREEZE, ANALYZE)"_s, error);
                if (bien && o.exec(u"SELECT pg_catalog.count(*) FROM information_schema.prueba_hostil_parecida"_s) && o.next())
                    qInfo().noquote() << "Base hostil" << nombre << "hecha:" << o.value(0).toInt() << "parecidas en"
                                      << reloj.elapsed() << "ms";
            }
            QSqlDatabase::removeDatabase(conObra);
            for (const int n : kOtrasReservas) {
                if (bien)
                    bien = hacerConOtrasReservas(servidor, clave, q, obra, nombre, n, error);
            }
            // Published whole by its new name; no connection may reach it,
            // so that each copy finds it free.
            bien = bien
                   && correr(q, u"ALTER DATABASE "_s + citarIdentificador(obra) + u" RENAME TO "_s
                                    + citarIdentificador(nombre),
                             error)
                   && correr(q, u"ALTER DATABASE "_s + citarIdentificador(nombre) + u" ALLOW_CONNECTIONS false"_s,
                             error);
        }
        q.exec(u"SELECT pg_catalog.pg_advisory_unlock(pg_catalog.hashtext('ulmavera_hostil'))"_s);
    }
    QSqlDatabase::removeDatabase(con);
    if (!bien)
        return {};
    hecha = nombre;
    return hecha;
}

}  // namespace

QString BaseDePrueba::raizProyecto() { return qEnvironmentVariable("ULMAVERA_RAIZ"); }

BaseDePrueba::BaseDePrueba(const QString &prefijo)
{
    const auto env = leerEnv(qEnvironmentVariable("ULMAVERA_PRUEBA_PG"));
    if (env.value(u"PGPORT"_s).isEmpty()) {
        m_error = u"No hay servidor de pruebas: ULMAVERA_PRUEBA_PG no apunta a un conexion.env"_s;
        return;
    }
    m_host = env.value(u"PGHOST"_s);
    m_puerto = env.value(u"PGPORT"_s).toInt();
    m_clave = env.value(u"PGPASSWORD"_s);
    m_claveRoles = QUuid::createUuid().toString(QUuid::Id128);
    m_registro = env.value(u"PGLOG"_s);
    static const bool alSalir = std::atexit(salirConHuellas) == 0;
    Q_UNUSED(alSalir);
    const QString plantilla = plantillaHostil(conexionServidor(), m_clave, &m_error);
    if (plantilla.isEmpty()) {
        m_error = u"No se pudo hacer la base hostil: "_s + m_error;
        return;
    }

    // The spares this process's bases took so far say which copy serves:
    // one that lacks a spare only costs that login its look-alikes.
    QString desde = plantilla;
    const int logins = g_loginsPorBase.load();
    int reservas = kReservas;
    if (logins >= 0) {
        // The smallest copy that holds them all, or the largest.
        int cabe = std::numeric_limits<int>::max();
        int mayor = kReservas;
        for (const int n : kOtrasReservas) {
            mayor = std::max(mayor, n);
            if (n >= logins)
                cabe = std::min(cabe, n);
        }
        if (kReservas >= logins)
            cabe = std::min(cabe, kReservas);
        reservas = cabe == std::numeric_limits<int>::max() ? mayor : cabe;
    }
    if (reservas != kReservas)
        desde = plantilla + u"_r"_s + QString::number(reservas);
    m_deLaHostil = true;
    copiarDe(desde, prefijo);
}

BaseDePrueba::BaseDePrueba(BaseDePrueba &modelo, const QString &prefijo)
    : m_host(modelo.m_host),
      m_puerto(modelo.m_puerto),
      m_clave(modelo.m_clave),
      m_claveRoles(modelo.m_claveRoles),
      m_registro(modelo.m_registro)
{
    if (!modelo.valida()) {
        m_error = modelo.m_error;
        return;
    }
    // The server copies a database no session is in.
    modelo.cerrarConexiones();
    copiarDe(modelo.m_nombre, prefijo);
}

void BaseDePrueba::copiarDe(const QString &plantilla, const QString &prefijo)
{
    const QString nombre = prefijo.toLower() + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto copiar = [&](QSqlQuery &q) {
        // The server's log, where the look-alikes leave their marks: from
        // its end now on, what is written there is this test's or another's.
        if (m_registro.isEmpty() && q.exec(u"SHOW data_directory"_s) && q.next())
            m_registro = QFileInfo(q.value(0).toString()).path() + u"/servidor.log"_s;
        m_inicioRegistro = QFileInfo(m_registro).size();
        // Copied file by file: the default way writes every page of the
        // hostile base through the server's log, which cost more of the
        // server's time than most tests' own work.
        if (!q.exec(u"CREATE DATABASE "_s + citarIdentificador(nombre) + u" TEMPLATE "_s
                    + citarIdentificador(plantilla) + u" ENCODING 'UTF8' STRATEGY FILE_COPY"_s))
            return false;
        m_nombre = nombre;
        // The fixture's own statements (as the superuser, on any of its
        // connections) name what they call bare, as the installer's steps
        // do, and run as those do: looking only in pg_catalog, never at the
        // department's look-alikes in public (a view or a check made there
        // would keep one for good). The Suite's roads are tried as the
        // accounts of the test, whose paths reach them.
        if (q.exec(u"ALTER ROLE CURRENT_USER IN DATABASE "_s + citarIdentificador(m_nombre)
                   + u" SET search_path = pg_catalog, pg_temp"_s))
            return true;
        const QString error = q.lastError().text();
        q.exec(u"DROP DATABASE "_s + citarIdentificador(m_nombre));
        m_nombre.clear();
        m_error = error;
        return true;
    };
    QString error;
    if (!enElServidor(conexionServidor(), m_clave, &error, copiar) && m_nombre.isEmpty() && m_error.isEmpty())
        m_error = error;
}

void BaseDePrueba::cerrarConexiones()
{
    for (const QString &c : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(c, false);
        if (db.databaseName() == m_nombre)
            db.close();
    }
}

BaseDePrueba::~BaseDePrueba()
{
    if (m_nombre.isEmpty())
        return;
    for (int antes = g_loginsPorBase.load(); m_deLaHostil && antes < m_logins;)
        g_loginsPorBase.compare_exchange_weak(antes, m_logins);
    // Every connection of this process to the database, closed before it is dropped.
    cerrarConexiones();
    enElServidor(conexionServidor(), m_clave, nullptr, [&](QSqlQuery &q) {
        // The sessions just closed are still ending: a drop that finds one
        // sleeps a tenth of a second before it looks again.
        const QDeadlineTimer plazo(1000);
        while (q.exec(u"SELECT 1 FROM pg_catalog.pg_stat_activity WHERE datname OPERATOR(pg_catalog.=) "_s
                      + citarLiteral(m_nombre))
               && q.next() && !plazo.hasExpired())
            QThread::msleep(5);
        const bool bien = q.exec(u"DROP DATABASE IF EXISTS "_s + citarIdentificador(m_nombre) + u" WITH (FORCE)"_s);
        for (const QString &rol : std::as_const(m_roles))
            q.exec(u"DROP ROLE IF EXISTS "_s + citarIdentificador(rol));
        return bien;
    });
    // Every session of the base is gone: whatever a look-alike ran is in the log.
    const QStringList huellas = huellasParecidas();
    if (huellas.isEmpty())
        return;
    g_huellas = true;
    const QString texto = u"Una parecida de la base hostil %1 corrió (%2 veces):\n  %3"_s.arg(
        m_nombre, QString::number(huellas.size()), huellas.join(u"\n  "_s));
    qCritical().noquote() << texto;
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(texto), __FILE__, __LINE__);
}

QStringList BaseDePrueba::huellasParecidas() const
{
    QStringList huellas;
    QFile f(m_registro);
    if (m_nombre.isEmpty() || !f.open(QIODevice::ReadOnly) || !f.seek(m_inicioRegistro))
        return huellas;
    const QByteArray marca = (kMarca + m_nombre + u'|').toUtf8();
    while (!f.atEnd()) {
        const QByteArray linea = f.readLine();
        const qsizetype donde = linea.indexOf(marca);
        if (donde >= 0)
            huellas.append(QString::fromUtf8(linea.mid(donde + marca.size())).trimmed());
    }
    return huellas;
}

void BaseDePrueba::olvidarHuellasParecidas() { m_inicioRegistro = QFileInfo(m_registro).size(); }

bool BaseDePrueba::parecidasDe(const QString &rol)
{
    ++m_logins;
    // A spare schema renamed for the login carries the base's look-alikes;
    // what the test's own types added since follows.
    {
        QSqlQuery q(superusuario());
        if (q.exec(u"SELECT prueba_hostil.tomar_reserva(%1)"_s.arg(citarLiteral(rol))) && q.next()
            && !q.value(0).isNull())
            return reponerParecidas(rol, q.value(0).toInt());
    }
    // None left: the schema is made by the superuser for the department; the
    // look-alikes in it by the department itself, which is quicker than
    // changing each one's owner.
    return ejecutar(u"DO $$BEGIN IF NOT EXISTS (SELECT FROM pg_catalog.pg_namespace "
                    "WHERE nspname OPERATOR(pg_catalog.=) %1) THEN "
                    "CREATE SCHEMA %2 AUTHORIZATION %3; GRANT USAGE ON SCHEMA %2 TO PUBLIC; END IF; END$$"_s.arg(
                        citarLiteral(rol), citarIdentificador(rol), kHostil))
           && reponerParecidas(rol);
}

bool BaseDePrueba::reponerParecidas(const QString &esquema, int desde)
{
    return comoHostil(u"SELECT prueba_hostil.reponer(%1, %2)"_s.arg(citarLiteral(esquema)).arg(desde));
}

// Look-alikes made by the department itself, which is quicker than changing
// each one's owner.
bool BaseDePrueba::comoHostil(const QString &sql)
{
    {
        // One statement a call: the driver reads only the first answer of
        // several, and a failure after it would leave the transaction spoilt.
        // A type of the test's in a schema the department may not use: from
        // the first time one stopped it on, such schemas are lent to it for
        // each of these transactions only.
        QSqlQuery q(superusuario());
        for (const bool prestar : {m_prestar, true}) {
            QString prestados;
            bool bien = q.exec(u"BEGIN"_s);
            if (bien && prestar) {
                bien = q.exec(u"SELECT prueba_hostil.prestar()"_s) && q.next();
                prestados = bien ? q.value(0).toString() : QString();
            }
            if (bien && q.exec(u"SET LOCAL ROLE "_s + kHostil) && q.exec(sql) && q.exec(u"RESET ROLE"_s)
                && (prestados.isEmpty()
                    || q.exec(u"SELECT prueba_hostil.devolver_prestados(%1)"_s.arg(citarLiteral(prestados))))
                && q.exec(u"COMMIT"_s))
                return true;
            q.exec(u"ROLLBACK"_s);
            if (prestar)
                break;
            m_prestar = true;
        }
    }
    // A type of the test's that the department may not name still (its own
    // rights on it revoked): the superuser makes them and gives them to it.
    return ejecutar(sql);
}

bool BaseDePrueba::apartarEsquema(const QString &esquema)
{
    return ejecutar(u"SELECT prueba_hostil.apartar(%1)"_s.arg(citarLiteral(esquema)));
}

bool BaseDePrueba::devolverEsquema(const QString &esquema)
{
    QSqlQuery q(superusuario());
    if (q.exec(u"SELECT prueba_hostil.devolver(%1)"_s.arg(citarLiteral(esquema))) && q.next())
        return q.value(0).toBool();
    qWarning().noquote() << "SQL de prueba falló:" << q.lastError().text();
    return false;
}

bool BaseDePrueba::quitarIguales(const QString &esquema, const QStringList &funciones, const QStringList &operadores)
{
    const auto lista = [](const QStringList &l) -> QString {
        QStringList citados;
        for (const QString &x : l)
            citados.append(citarLiteral(x));
        return u"ARRAY["_s + citados.join(u", "_s) + u"]::text[]"_s;
    };
    QSqlQuery q(superusuario());
    if (!q.exec(u"SELECT pg_catalog.array_to_string(prueba_hostil.quitar_iguales(%1, %2, %3), ',')"_s.arg(
            citarLiteral(esquema), lista(funciones), lista(operadores)))
        || !q.next()) {
        qWarning().noquote() << "SQL de prueba falló:" << q.lastError().text();
        return false;
    }
    QList<int> &quitadas = m_iguales[esquema];
    for (const QString &id : q.value(0).toString().split(u',', Qt::SkipEmptyParts))
        quitadas.append(id.toInt());
    return true;
}

bool BaseDePrueba::reponerIguales(const QString &esquema)
{
    const QList<int> quitadas = m_iguales.take(esquema);
    if (quitadas.isEmpty())
        return true;
    QStringList ids;
    for (const int id : quitadas)
        ids.append(QString::number(id));
    return comoHostil(u"SELECT prueba_hostil.reponer_quitadas(%1, '{%2}')"_s.arg(citarLiteral(esquema),
                                                                                   ids.join(u',')));
}

ConexionBd BaseDePrueba::conexionServidor() const
{
    ConexionBd bd;
    bd.host = m_host;
    bd.puerto = m_puerto;
    bd.base = u"postgres"_s;
    bd.usuario = u"postgres"_s;
    bd.tls.clear();
    bd.esperaS = 5;
    return bd;
}

ConexionBd BaseDePrueba::conexion() const
{
    ConexionBd bd = conexionServidor();
    bd.base = m_nombre;
    return bd;
}

QSqlDatabase BaseDePrueba::superusuario()
{
    const QString con = u"su_"_s + m_nombre;
    const bool abierta = QSqlDatabase::contains(con) && QSqlDatabase::database(con, false).isOpen();
    if (!abierta && conexion().abrir(con, &m_error, m_clave))
        sinEsperas(QSqlDatabase::database(con, false));
    return QSqlDatabase::database(con, false);
}

bool BaseDePrueba::ejecutar(const QString &sql)
{
    QSqlQuery q(superusuario());
    if (q.exec(sql))
        return true;
    qWarning().noquote() << "SQL de prueba falló:" << q.lastError().text();
    return false;
}

QString BaseDePrueba::crearRol(const QString &prefijo, const QString &opciones)
{
    const QString rol = prefijo.toLower() + u'_' + sufijo();
    if (!ejecutar(u"CREATE ROLE "_s + citarIdentificador(rol) + u" LOGIN "_s + opciones))
        return {};
    m_roles.append(rol);
    return ponerClave(rol, m_claveRoles) && parecidasDe(rol) ? rol : QString();
}

bool BaseDePrueba::ponerClave(const QString &rol, const QString &clave)
{
    QString error;
    const QString sql = u"SELECT pg_temp.poner_clave($1, $2)"_s;
    if (!ejecutar(u"CREATE OR REPLACE FUNCTION pg_temp.poner_clave(r text, c text) RETURNS void LANGUAGE plpgsql "
                  "AS $$BEGIN EXECUTE format('ALTER ROLE %I PASSWORD %L', r, c); END$$"_s))
        return false;
    if (ejecutarConSecreto(superusuario(), sql, {rol, clave}, &error))
        return true;
    qWarning().noquote() << "No se pudo poner la clave:" << error;
    return false;
}

bool BaseDePrueba::asegurarRolComun(const QString &nombre)
{
    // Tests running at once may race to create it: losing the race is fine.
    return ejecutar(u"DO $$BEGIN CREATE ROLE %1 NOLOGIN; "
                    "EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; END$$"_s
                        .arg(citarIdentificador(nombre)));
}
