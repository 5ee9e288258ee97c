#include "PasosBase.h"

#include "ConexionPg.h"
#include "NombresSql.h"
#include "guardasSql.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kHayVersion = u"SELECT pg_catalog.to_regclass('ulmavera.version') IS NOT NULL"_s;
// The same, with the server's version as a number (160000 for 16.0).
const QString kHayVersionYServidor =
    u"SELECT pg_catalog.to_regclass('ulmavera.version') IS NOT NULL,"
    " pg_catalog.current_setting('server_version_num')::pg_catalog.int4"_s;

void ponerTexto(QString *destino, const QString &valor)
{
    if (destino)
        *destino = valor;
}

// The role the connection acts as before a script: "none" when it acts as
// itself; empty when it cannot be told (then nothing is put back).
QString rolEnUso(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(u"SELECT pg_catalog.current_setting('role')"_s) && q.next())
        return q.value(0).toString();
    return {};
}

void devolverRol(const QSqlDatabase &db, const QString &rol)
{
    // Inside a transaction the rollback puts the role back by itself.
    if (rol.isEmpty() || !fueraDeTransaccion(db))
        return;
    QSqlQuery q(db);
    q.exec(rol == u"none" ? u"RESET ROLE"_s : u"SET ROLE "_s + citarIdentificador(rol));
}

// The level of the server's messages the connection reports before a script;
// empty when it cannot be told (then nothing is changed).
QString nivelDeAvisos(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(u"SELECT pg_catalog.current_setting('client_min_messages')"_s) && q.next())
        return q.value(0).toString();
    return {};
}

// A script's notices (an IF EXISTS that found nothing to drop) would reach the
// program's output, where they say nothing to whoever uses it; warnings and
// errors still come through.
bool callarAvisos(const QSqlDatabase &db, const QString &nivel)
{
    if (nivel.isEmpty() || nivel == u"warning" || nivel == u"error")
        return false;
    QSqlQuery q(db);
    return q.exec(u"SET client_min_messages = warning"_s);
}

void devolverAvisos(const QSqlDatabase &db, const QString &nivel)
{
    QSqlQuery q(db);
    q.prepare(u"SELECT pg_catalog.set_config('client_min_messages', ?, false)"_s);
    q.addBindValue(nivel);
    q.exec();
}

int pasoMayor(const QList<PasoBase> &pasos)
{
    int mayor = 0;
    for (const PasoBase &p : pasos)
        mayor = std::max(mayor, p.numero);
    return mayor;
}

QString textoRevision(const QSqlQuery &q)
{
    const QString espera = textoEspera(q.lastError().nativeErrorCode());
    const QString driver = espera.isEmpty() ? q.lastError().text().trimmed() : espera;
    return u"No se pudo revisar la base: "_s + (driver.isEmpty() ? u"sin conexión"_s : driver);
}

bool baseVacia(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    return q.exec(u"SELECT pg_catalog.to_regclass('ulmavera.version') IS NULL AND NOT EXISTS "
                  "(SELECT FROM pg_catalog.pg_tables "
                  "WHERE schemaname OPERATOR(pg_catalog.=) ANY ('{ulmavera,scada,pi}'::pg_catalog.name[]))"_s)
           && q.next() && q.value(0).toBool();
}

// Inside a step's transaction: wait for any other program's step to end, then
// read the mark as it stands now (0 when there is none yet). An administrator
// runs this, with a path that reaches schemas a department may create in,
// where a function matching these arguments more closely than pg_catalog's
// (an advisory lock on an int) would run with the administrator's rights:
// each is named with its schema.
std::optional<int> turnoYMarca(const QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(u"SELECT pg_catalog.pg_advisory_xact_lock(pg_catalog.hashtext('ulmavera.version'))"_s)
        || !q.exec(kHayVersion) || !q.next()) {
        ponerTexto(error, q.lastError().text());
        return std::nullopt;
    }
    if (!q.value(0).toBool())
        return 0;
    if (!q.exec(u"SELECT coalesce(pg_catalog.max(version), 0) FROM ulmavera.version "
                "WHERE capa OPERATOR(pg_catalog.=) 'base'"_s)
        || !q.next()) {
        ponerTexto(error, q.lastError().text());
        return std::nullopt;
    }
    return q.value(0).toInt();
}

bool marcarPaso(const QSqlDatabase &db, int numero, QString *error)
{
    QSqlQuery q(db);
    q.prepare(u"UPDATE ulmavera.version SET version = greatest(version, ?), aplicado = pg_catalog.now() "
              "WHERE capa OPERATOR(pg_catalog.=) 'base'"_s);
    q.addBindValue(numero);
    if (q.exec() && q.numRowsAffected() == 1)
        return true;
    const QString driver = q.lastError().text();
    ponerTexto(error, driver.trimmed().isEmpty() ? u"El paso %1 no dejó la capa base en ulmavera.version"_s.arg(numero)
                                            : driver);
    return false;
}

enum class Desenlace { Listo, Fallo, MasNueva };

// One step inside its transaction. A step another program applied meanwhile
// is left as it is.
Desenlace aplicarPaso(QSqlDatabase db, const PasoBase &paso, int mayor, QString *error)
{
    // An administrator applies the step (and, from its first block, acts as
    // scada_owner, which holds every department's role) with a path that
    // reaches schemas a department may create in. A shipped step is never
    // edited, and its blocks call functions and operators by their bare
    // names (a DO block compares an oid with a regclass), where a closer
    // match there would run with those rights: the step's transaction looks
    // only in pg_catalog and then in its own temporary schema.
    QSqlQuery ruta(db);
    if (!ruta.exec(u"SET LOCAL search_path = pg_catalog, pg_temp"_s)) {
        ponerTexto(error, ruta.lastError().text());
        return Desenlace::Fallo;
    }
    const std::optional<int> marca = turnoYMarca(db, error);
    if (!marca)
        return Desenlace::Fallo;
    if (*marca > mayor)
        return Desenlace::MasNueva;
    if (*marca >= paso.numero)
        return Desenlace::Listo;
    if (!correrScriptSql(db, paso.ruta, error) || !marcarPaso(db, paso.numero, error))
        return Desenlace::Fallo;
    return Desenlace::Listo;
}

QList<PasoBase> pendientesDesde(int inicio, const QList<PasoBase> &pasos)
{
    QList<PasoBase> pendientes;
    std::copy_if(pasos.begin(), pasos.end(), std::back_inserter(pendientes),
                 [inicio](const PasoBase &p) { return p.numero > inicio; });
    std::sort(pendientes.begin(), pendientes.end(),
              [](const PasoBase &a, const PasoBase &b) { return a.numero < b.numero; });
    return pendientes;
}

bool aplicarDesde(QSqlDatabase db, int inicio, const QList<PasoBase> &pasos, QString *error)
{
    const int mayor = pasoMayor(pasos);
    for (const PasoBase &paso : pendientesDesde(inicio, pasos)) {
        if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
            ponerTexto(error, u"No se pudo empezar la transacción: %1"_s.arg(fallo.text()));
            return false;
        }
        QString textoPaso;
        Desenlace d = aplicarPaso(db, paso, mayor, &textoPaso);
        if (d == Desenlace::Listo && confirmarTransaccion(db))
            continue;
        if (d == Desenlace::Listo) {
            textoPaso = db.lastError().text();
            d = Desenlace::Fallo;
        }
        db.rollback();
        ponerTexto(error, d == Desenlace::MasNueva
                         ? textoSuiteVieja()
                         : u"No se pudo aplicar el paso %1 de la base: %2"_s.arg(QString::number(paso.numero), textoPaso));
        return false;
    }
    return true;
}

}  // namespace

// A block that holds only comments (a place kept for what a later step adds)
// is nothing to run: the driver would refuse it as an empty query.
static bool sinSentencia(const QString &bloque)
{
    for (const QString &linea : bloque.split(u'\n')) {
        const QString t = linea.trimmed();
        if (!t.isEmpty() && !t.startsWith(u"--"))
            return false;
    }
    return true;
}

QStringList bloquesDeScript(const QString &texto)
{
    QStringList bloques;
    QString actual;
    for (const QString &linea : texto.split(u'\n')) {
        if (linea.trimmed() == u"-- @@") {
            bloques.append(actual);
            actual.clear();
        } else {
            actual += linea + u'\n';
        }
    }
    bloques.append(actual);
    return bloques;
}

bool correrScriptSql(QSqlDatabase db, const QString &ruta, QString *error)
{
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ponerTexto(error, u"No se pudo leer %1."_s.arg(ruta));
        return false;
    }
    const QStringList bloques = bloquesDeScript(QString::fromUtf8(archivo.readAll()));
    const QString rol = rolEnUso(db);
    const QString nivel = nivelDeAvisos(db);
    const bool callados = callarAvisos(db, nivel);
    for (qsizetype i = 0; i < bloques.size(); ++i) {
        if (sinSentencia(bloques.at(i)))
            continue;
        QSqlQuery q(db);
        if (!q.exec(bloques.at(i))) {
            ponerTexto(error, u"%1, bloque %2: %3"_s.arg(ruta, QString::number(i + 1), q.lastError().text()));
            devolverRol(db, rol);
            // Inside a transaction the rollback puts the level back by itself.
            if (callados && fueraDeTransaccion(db))
                devolverAvisos(db, nivel);
            return false;
        }
    }
    if (callados)
        devolverAvisos(db, nivel);
    return true;
}

QList<PasoBase> pasosBase()
{
    return {{1, u":/sql/13_base_limpia.sql"_s},
            {2, u":/sql/14_exportar.sql"_s},
            {3, u":/sql/15_dashboards.sql"_s},
            {4, u":/sql/16_manuales.sql"_s},
            {5, u":/sql/17_reservar_tablas.sql"_s},
            {6, u":/sql/18_rutas_fijas.sql"_s},
            {7, u":/sql/19_reservar_legibles.sql"_s},
            {8, u":/sql/20_reservar_codigo_propio.sql"_s}};
}

QString textoEstadoBase(EstadoBase estado)
{
    switch (estado) {
    case EstadoBase::AlDia:
        return u"al_dia"_s;
    case EstadoBase::Atrasada:
        return u"atrasada"_s;
    case EstadoBase::MasNueva:
        return u"mas_nueva"_s;
    case EstadoBase::Vieja:
        break;
    }
    return u"vieja"_s;
}

QString textoBaseVieja()
{
    return u"Esta base es de una versión vieja de Ulmavera. Crea una base nueva (ver la guía)"_s;
}

QString textoSuiteVieja()
{
    return u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
}

QString textoServidorViejo(int versionNum)
{
    return u"Este servidor es PostgreSQL %1: Ulmavera necesita PostgreSQL 16 o más nuevo. "
           "Pide a quien lo administra que lo actualice"_s.arg(versionNum / 10000);
}

EstadoBase revisarVersionBase(QSqlDatabase db, int *version, const QList<PasoBase> &pasos, QString *error)
{
    if (version)
        *version = 0;
    if (error)
        error->clear();
    QSqlQuery q(db);
    if (!q.exec(kHayVersionYServidor)) {
        ponerTexto(error, textoRevision(q));
        return EstadoBase::Vieja;
    }
    if (!q.next())
        return EstadoBase::Vieja;
    // Every later look at this base, and every step, relies on what 16 brought.
    const int servidor = q.value(1).toInt();
    if (servidor < kServidorMinimo) {
        ponerTexto(error, textoServidorViejo(servidor));
        return EstadoBase::Vieja;
    }
    if (!q.value(0).toBool())
        return EstadoBase::Vieja;
    if (!q.exec(u"SELECT version FROM ulmavera.version WHERE capa OPERATOR(pg_catalog.=) 'base'"_s)) {
        ponerTexto(error, textoRevision(q));
        return EstadoBase::Vieja;
    }
    if (!q.next())
        return EstadoBase::Vieja;
    const int valor = q.value(0).toInt();
    if (version)
        *version = valor;
    const int mayor = pasoMayor(pasos);
    if (valor > mayor)
        return EstadoBase::MasNueva;
    return valor == mayor ? EstadoBase::AlDia : EstadoBase::Atrasada;
}

bool aplicarPasosBase(QSqlDatabase db, QString *error, const QList<PasoBase> &pasos)
{
    // A step may rewrite a large table: its length is the point. Its lock
    // waits keep their bound, so a table a reader holds fails the step with
    // a message instead of hanging it.
    soltarDuracion(db, false);
    const auto volver = qScopeGuard([&db] { volverADuracion(db); });
    int version = 0;
    QString revision;
    const EstadoBase estado = revisarVersionBase(db, &version, pasos, &revision);
    if (!revision.isEmpty()) {
        ponerTexto(error, revision);
        return false;
    }
    switch (estado) {
    case EstadoBase::AlDia:
        return true;
    case EstadoBase::MasNueva:
        ponerTexto(error, textoSuiteVieja());
        return false;
    case EstadoBase::Atrasada:
        return aplicarDesde(db, version, pasos, error);
    case EstadoBase::Vieja:
        break;
    }
    if (!baseVacia(db)) {
        ponerTexto(error, textoBaseVieja());
        return false;
    }
    return aplicarDesde(db, 0, pasos, error);
}
