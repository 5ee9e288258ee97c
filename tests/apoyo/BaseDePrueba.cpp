#include "BaseDePrueba.h"

#include "ConsultaSecreta.h"
#include "NombresSql.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// The fixture's own statements are not the Suite's: a new database on a
// loaded machine or a large table set up for a test waits as long as it
// needs, while every connection the Suite opens starts bounded.
void sinEsperas(QSqlDatabase db) { acotarEspera(db, 0, false); }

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

    const QString nombre = prefijo.toLower() + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const QString con = nombreConexion();
    {
        ConexionBd bd = conexionServidor();
        QString error;
        if (!bd.abrir(con, &error, m_clave)) {
            m_error = error;
        } else {
            sinEsperas(QSqlDatabase::database(con));
            QSqlQuery q(QSqlDatabase::database(con));
            if (q.exec(u"CREATE DATABASE "_s + citarIdentificador(nombre) + u" TEMPLATE template0 ENCODING 'UTF8'"_s))
                m_nombre = nombre;
            else
                m_error = q.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(con);
}

BaseDePrueba::~BaseDePrueba()
{
    if (m_nombre.isEmpty())
        return;
    // Close every connection of this process to the database before dropping it.
    for (const QString &c : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(c, false);
        if (db.databaseName() == m_nombre)
            db.close();
    }
    const QString con = nombreConexion();
    {
        ConexionBd bd = conexionServidor();
        if (bd.abrir(con, nullptr, m_clave)) {
            sinEsperas(QSqlDatabase::database(con));
            QSqlQuery q(QSqlDatabase::database(con));
            q.exec(u"DROP DATABASE IF EXISTS "_s + citarIdentificador(m_nombre) + u" WITH (FORCE)"_s);
            for (const QString &rol : std::as_const(m_roles))
                q.exec(u"DROP ROLE IF EXISTS "_s + citarIdentificador(rol));
        }
    }
    QSqlDatabase::removeDatabase(con);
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
    return ponerClave(rol, m_claveRoles) ? rol : QString();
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
