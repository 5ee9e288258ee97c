#include "ServicioCapitan.h"

#include "ConexionBd.h"
#include "ConexionPg.h"
#include "ConsultaSecreta.h"
#include "MensajeServidor.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
std::atomic_int s_conexionesCapitan{0};

const QString kCapitanSinConexion = u"Sin conexión a la base"_s;

// Run as the captain, whose path reaches schemas a department may create in:
// every operator is pg_catalog's by name, so that no closer match there runs.
const QString kCapitanes = u"SELECT id, nombre FROM scada.trabajador WHERE rol OPERATOR(pg_catalog.=) 'capitan' "
                           "AND (turno IS NULL OR turno OPERATOR(pg_catalog.=) scada.turno_actual()) ORDER BY nombre"_s;
const QString kOperadores = u"SELECT id, nombre FROM scada.trabajador WHERE rol OPERATOR(pg_catalog.=) 'operador' "
                            "AND turno OPERATOR(pg_catalog.=) scada.turno_actual() ORDER BY nombre"_s;
const QString kEstacionesDeLinea =
    u"SELECT id, nombre FROM scada.estacion WHERE linea OPERATOR(pg_catalog.=) ? ORDER BY id"_s;

// The captain's password is a libpq parameter: a failed call is logged by the
// server with its text, and the text holds only the placeholders.
const QString kReasignar = u"SELECT scada.capitan_reasignar($1::int, $2::text, $3::text, $4::int, $5::text)"_s;
const QString kAsignarSolicitud =
    u"SELECT scada.capitan_asignar_solicitud($1::int, $2::text, $3::bigint, $4::text, $5::int)"_s;
}  // namespace

ServicioCapitan::ServicioCapitan(const ConexionBd &conexion, const QString &contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(u"capitan_%1"_s.arg(++s_conexionesCapitan))
{
    m_contrasena.fijar(contrasena);
}

ServicioCapitan::~ServicioCapitan()
{
    cerrarConexion(m_nombreConexion);
    // After the connection, which holds the same characters until it goes.
    m_contrasena.borrar();
}

QVariantList ServicioCapitan::capitanes()
{
    return consultarLista(kCapitanes);
}

QVariantList ServicioCapitan::operadores(const QString &estacion)
{
    Q_UNUSED(estacion)
    return consultarLista(kOperadores);
}

QVariantList ServicioCapitan::estaciones(int linea)
{
    return consultarLista(kEstacionesDeLinea, linea);
}

bool ServicioCapitan::reasignar(int capitan, const QString &contrasena, const QString &estacion, int trabajador,
                                const QString &motivo)
{
    return ejecutarCambio(kReasignar,
                          {QString::number(capitan), contrasena, estacion, QString::number(trabajador), motivo});
}

bool ServicioCapitan::asignarSolicitud(int capitan, const QString &contrasena, qlonglong solicitud,
                                       const QString &estacion, int trabajador)
{
    return ejecutarCambio(kAsignarSolicitud, {QString::number(capitan), contrasena, QString::number(solicitud),
                                              estacion, QString::number(trabajador)});
}

QString ServicioCapitan::textoDeFallo(const QString &codigo, const QString &textoError, bool conexionPerdida)
{
    if (codigo == u"28P01")
        return u"Contraseña incorrecta"_s;
    if (conexionPerdida || codigo.isEmpty())
        return kCapitanSinConexion;
    // A wait given up reads by its code: a table held elsewhere says so in
    // Spanish, not in the server's words.
    return mensajeDelServidor(textoError, codigo);
}

void ServicioCapitan::fijarMensaje(const QString &texto)
{
    if (texto == m_mensaje)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

bool ServicioCapitan::avisarBloqueo()
{
    if (bloqueoEscritura.isEmpty())
        return false;
    fijarMensaje(bloqueoEscritura);
    return true;
}

bool ServicioCapitan::abrir()
{
    QString error;
    return m_conexion.abrir(m_nombreConexion, &error, m_contrasena.texto());
}

// A base that stopped answering is not a base without the plant's tables: the
// captain is told the base is lost, not that there is no data.
std::optional<bool> ServicioCapitan::tablasCapitan()
{
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (!q.exec(u"SELECT pg_catalog.to_regclass('scada.estacion') IS NOT NULL "
                "AND pg_catalog.to_regclass('scada.planeacion') IS NOT NULL"_s)
        || !q.next())
        return std::nullopt;
    return q.value(0).toBool();
}

QVariantList ServicioCapitan::consultarLista(const QString &sql, const QVariant &valor)
{
    if (!abrir()) {
        fijarMensaje(kCapitanSinConexion);
        return {};
    }
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    const std::optional<bool> tablas = tablasCapitan();
    if (tablas && !*tablas)
        return {};
    QVariantList lista;
    bool ok = false;
    if (tablas) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.prepare(sql)) {
            if (valor.isValid())
                q.addBindValue(valor);
            ok = q.exec();
        }
        while (ok && q.next())
            lista.append(QVariantMap{{u"id"_s, q.value(0)}, {u"nombre"_s, q.value(1).toString()}});
    }
    if (!ok) {
        // The next list opens the connection anew.
        db.close();
        fijarMensaje(kCapitanSinConexion);
        return {};
    }
    return lista;
}

bool ServicioCapitan::ejecutarCambio(const QString &sql, const QStringList &valores)
{
    if (avisarBloqueo())
        return false;
    if (!abrir()) {
        fijarMensaje(kCapitanSinConexion);
        return false;
    }
    const std::optional<bool> tablas = tablasCapitan();
    if (!tablas) {
        fijarMensaje(kCapitanSinConexion);
        return false;
    }
    if (!*tablas) {
        fijarMensaje(u"Sin datos"_s);
        return false;
    }
    const QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    QString error;
    QString codigo;
    if (ejecutarConSecreto(db, sql, valores, &error, nullptr, &codigo)) {
        fijarMensaje(QString());
        Q_EMIT cambioHecho();
        return true;
    }
    PGconn *pg = conexionPg(db);
    const bool perdida = !pg || PQstatus(pg) == CONNECTION_BAD;
    fijarMensaje(textoDeFallo(codigo, error, perdida));
    return false;
}
