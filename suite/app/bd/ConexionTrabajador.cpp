#include "ConexionTrabajador.h"

#include "MensajeServidor.h"
#include "guardasSql.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array<int, 5> kEsperasMs{1000, 2000, 5000, 10000, 30000};

const QString kTextoRevisionFallida = u"No se pudo revisar la base. Se reintenta."_s;

}  // namespace

const QString ConexionTrabajador::kClaseOk = u"ok"_s;
const QString ConexionTrabajador::kClaseSinConexion = u"sin_conexion"_s;
const QString ConexionTrabajador::kClaseSinPermiso = u"sin_permiso"_s;

ConexionTrabajador::ConexionTrabajador(ConexionBd bd, QString nombre, Seccion seccion, QTimer *reintento,
                                       QObject *parent)
    : QObject(parent)
    , m_bd(std::move(bd))
    , m_nombre(std::move(nombre))
    , m_seccion(std::move(seccion))
    , m_reintento(reintento)
{
}

ConexionTrabajador::~ConexionTrabajador()
{
    cerrar();
}

QString ConexionTrabajador::textoSinPermisoSeccion()
{
    return u"No tienes permiso para usar esta sección."_s;
}

void ConexionTrabajador::fijarContrasena(const QString &contrasena)
{
    m_contrasena.fijar(contrasena);
}

void ConexionTrabajador::cerrar()
{
    quitarConexion();
    m_contrasena.borrar();
}

bool ConexionTrabajador::abierta() const
{
    return QSqlDatabase::contains(m_nombre) && base().isOpen();
}

bool ConexionTrabajador::asegurarConexion()
{
    if (m_rechazada)
        return false;
    if (abierta())
        return true;
    QString error;
    if (m_bd.abrir(m_nombre, &error, m_contrasena.texto())) {
        // The run's bound only; the lock's wait stays the one the connection
        // was opened with.
        QSqlQuery q(base());
        if (q.exec(textoEsperas(soloSentencia(m_esperaSentenciaMs), AlcanceEspera::Conexion))) {
            // A read holds a department's tables on a second connection of
            // the same account, opened when first needed, closed with this one.
            fijarAbridorAparte(m_nombre, [this](const QString &nombre, QString *motivo) {
                return m_bd.abrir(nombre, motivo, m_contrasena.texto());
            });
            return true;
        }
        error = q.lastError().text();
        // The statement must let go of the connection before it is removed.
        q = QSqlQuery();
        perderConexion(error);
        return false;
    }
    if (esFalloDeAutenticacion(error)) {
        // Trying again would only count more failed logins against the account.
        m_rechazada = true;
        m_reintento->stop();
        quitarConexion();
        Q_EMIT cuentaRechazada();
        return false;
    }
    perderConexion(error);
    return false;
}

void ConexionTrabajador::quitarConexion()
{
    cerrarAparte(m_nombre);
    if (!QSqlDatabase::contains(m_nombre))
        return;
    {
        QSqlDatabase db = base();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_nombre);
}

bool ConexionTrabajador::conexionCaida(const QSqlError &error)
{
    if (esConexionPerdida(error))
        return true;
    if (!error.nativeErrorCode().isEmpty())
        return false;
    if (!abierta())
        return true;
    QSqlQuery q(base());
    return !(q.exec(u"SELECT 1"_s) && q.next());
}

void ConexionTrabajador::perderConexion(const QString &detalle)
{
    if (!m_seccion.registro.isEmpty())
        qWarning().noquote() << m_seccion.registro + u": sin conexión con la base:"_s << detalle.trimmed();
    quitarConexion();
    m_revisada = false;
    fijarEstado(kClaseSinConexion, m_seccion.sinConexion);
    programarReintento();
}

void ConexionTrabajador::soltar()
{
    quitarConexion();
    m_revisada = false;
    // Not left to the next request or to a back-off of up to 30 s: a worker
    // resting (no right, a missing step, a long wait) meets the new server now.
    m_paso = 0;
    m_reintento->stop();
}

// No handle of the connection outlives the question, so a failure may remove
// the connection at once.
std::optional<bool> ConexionTrabajador::preguntar(const QString &sql, const QVariantList &valores, QSqlError *error)
{
    QSqlQuery q(base());
    bool bien = q.prepare(sql);
    if (bien) {
        for (const QVariant &v : valores)
            q.addBindValue(v);
        bien = q.exec() && q.next();
    }
    if (!bien) {
        *error = q.lastError();
        return std::nullopt;
    }
    return q.value(0).toBool();
}

std::optional<bool> ConexionTrabajador::existeFuncion(const QString &firma, QSqlError *error)
{
    return preguntar(u"SELECT pg_catalog.to_regprocedure(?) IS NOT NULL"_s, {firma}, error);
}

void ConexionTrabajador::faltaPaso()
{
    fijarEstado(m_seccion.claseFaltaPaso, m_seccion.faltaPaso);
}

void ConexionTrabajador::falloAlRevisar(const QSqlError &error)
{
    if (conexionCaida(error)) {
        perderConexion(error.text());
    } else if (error.nativeErrorCode() == u"42501") {
        negarPermiso(textoSinPermisoSeccion());
    } else {
        fijarEstado(kClaseSinConexion, kTextoRevisionFallida);
        programarReintento();
    }
}

void ConexionTrabajador::revisionHecha()
{
    m_revisada = true;
    m_paso = 0;
    fijarEstado(kClaseOk, QString());
}

void ConexionTrabajador::negarPermiso(const QString &mensaje)
{
    m_revisada = false;
    fijarEstado(kClaseSinPermiso, mensaje);
}

void ConexionTrabajador::fijarEstado(const QString &clase, const QString &mensaje)
{
    if (clase == m_claseEstado && mensaje == m_mensajeEstado)
        return;
    m_claseEstado = clase;
    m_mensajeEstado = mensaje;
    Q_EMIT estado(clase, mensaje);
}

QString ConexionTrabajador::mensajeSegunEstado(const QString &texto) const
{
    if ((m_claseEstado == kClaseSinPermiso || m_claseEstado == m_seccion.claseFaltaPaso) && !m_mensajeEstado.isEmpty())
        return m_mensajeEstado;
    return texto;
}

void ConexionTrabajador::programarReintento()
{
    const int espera = kEsperasMs[std::size_t(std::min(m_paso, 4))];
    if (m_paso < 5)
        ++m_paso;
    m_ultimaEsperaMs = espera;
    m_reintento->start(int(espera * m_escala));
}
