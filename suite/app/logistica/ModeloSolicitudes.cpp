#include "ModeloSolicitudes.h"

#include "ConexionBd.h"
#include "MensajeServidor.h"
#include "guardasSql.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

std::atomic_int s_conexionesSolicitudes{0};

const QString kSolicitudesSinConexion = u"Sin conexión a la base"_s;
const QString kSinDatos = u"Sin datos"_s;

const QString kLeerLineas = u"SELECT DISTINCT linea FROM scada.estacion ORDER BY linea"_s;

const QString kLeerSolicitudes =
    u"SELECT s.id, s.orden, o.pieza, s.cantidad, s.linea, s.fecha, s.turno, s.cancelada_en IS NOT NULL, "
    "s.asignada_en IS NOT NULL, coalesce(t.nombre, ''), coalesce(s.estacion_id, ''), "
    "scada.avance_solicitud(s.id::bigint), s.asignada_en >= scada.inicio_turno_actual() "
    "FROM scada.solicitud s JOIN scada.orden o ON o.orden = s.orden "
    "LEFT JOIN scada.trabajador t ON t.id = s.trabajador_id ORDER BY s.id DESC LIMIT 200"_s;

// A request may change only while nobody works on it: not cancelled, and
// either unassigned or left unfinished by an earlier shift. Decided under
// the row lock, so an assignment on the TV board cannot slip in between.
const QString kBloquear =
    u"SELECT orden, cancelada_en IS NULL AND (asignada_en IS NULL OR "
    "(asignada_en < scada.inicio_turno_actual() AND scada.avance_solicitud(id::bigint) < cantidad)) "
    "FROM scada.solicitud WHERE id = ? FOR UPDATE"_s;

QString estadoDe(bool cancelada, bool asignada, qlonglong avance, int cantidad, const QVariant &enEsteTurno)
{
    if (cancelada)
        return u"cancelada"_s;
    if (!asignada)
        return u"pendiente"_s;
    if (avance >= cantidad)
        return u"terminada"_s;
    if (!enEsteTurno.isNull() && enEsteTurno.toBool())
        return u"asignada"_s;
    // Assigned in an earlier shift and left unfinished: open again.
    return u"pendiente"_s;
}

// "SOL-0007", "SOL-12345".
QString nombreOrden(qlonglong id) { return u"SOL-%1"_s.arg(id, 4, 10, QChar(u'0')); }

}  // namespace

// What one refresh found, shared by its worker and the model.
struct ModeloSolicitudes::Lectura
{
    QString error;
    QString codigo;
    bool tablas = false;
    QVariantList lineas;
    QVariantList solicitudes;

    bool fallo(const QSqlError &e, const QSqlDatabase &db)
    {
        error = mensajeDelServidor(e, db);
        codigo = e.nativeErrorCode();
        return false;
    }

    // On the thread. false when the list could not be read: both lists keep
    // what they showed.
    bool leer(const QSqlDatabase &db)
    {
        // A catalogue that did not answer is not a base without the tables:
        // the lists keep what they showed.
        tablas = true;
        for (const QString &tabla : {u"scada.estacion"_s, u"scada.solicitud"_s, u"scada.orden"_s}) {
            const std::optional<bool> existe = existeTablaSabido(db, tabla);
            if (!existe)
                return false;
            tablas = tablas && *existe;
        }
        if (!tablas)
            return true;
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(kLeerLineas))
            return fallo(q.lastError(), db);
        while (q.next())
            lineas.append(q.value(0).toInt());
        if (!q.exec(kLeerSolicitudes))
            return fallo(q.lastError(), db);
        while (q.next()) {
            const int cantidad = q.value(3).toInt();
            const bool asignada = q.value(8).toBool();
            const qlonglong avance = q.value(11).isNull() ? 0 : q.value(11).toLongLong();
            const QString estado = estadoDe(q.value(7).toBool(), asignada, avance, cantidad, q.value(12));
            solicitudes.append(QVariantMap{
                {u"id"_s, q.value(0).toLongLong()},
                {u"orden"_s, q.value(1).toString()},
                {u"pieza"_s, q.value(2).toString()},
                {u"cantidad"_s, cantidad},
                {u"linea"_s, q.value(4).toInt()},
                {u"fecha"_s, q.value(5).toDate().toString(u"dd/MM"_s)},
                {u"turno"_s, q.value(6).toString()},
                {u"estado"_s, estado},
                {u"operador"_s, q.value(9).toString()},
                {u"estacion"_s, q.value(10).toString()},
                {u"avance"_s, std::min<qlonglong>(avance, cantidad)},
            });
        }
        return true;
    }
};

ModeloSolicitudes::ModeloSolicitudes(const ConexionBd &conexion, ProveedorContrasena contrasena, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_contrasena(std::move(contrasena))
    , m_nombreConexion(u"solicitudes_%1"_s.arg(++s_conexionesSolicitudes))
    , m_temporizador(new QTimer(this))
{
    m_temporizador->setInterval(10000);
    connect(m_temporizador, &QTimer::timeout, this, &ModeloSolicitudes::actualizar);
    m_temporizador->start();
    actualizar();
}

// Never waits for the server: the refresh let go ends on its own thread.
ModeloSolicitudes::~ModeloSolicitudes()
{
    soltarLectura();
    cerrarConexion(m_nombreConexion);
}

void ModeloSolicitudes::fijarMensaje(const QString &texto)
{
    if (texto == m_mensaje)
        return;
    m_mensaje = texto;
    Q_EMIT mensajeChanged();
}

bool ModeloSolicitudes::avisarBloqueo()
{
    if (bloqueoEscritura.isEmpty())
        return false;
    fijarMensaje(bloqueoEscritura);
    return true;
}

void ModeloSolicitudes::fijarSinDatos(bool valor)
{
    if (valor == m_sinDatos)
        return;
    m_sinDatos = valor;
    Q_EMIT sinDatosChanged();
}

bool ModeloSolicitudes::asegurarConexion()
{
    const QString contrasena = m_contrasena ? m_contrasena() : QString();
    QString error;
    if (m_conexion.abrir(m_nombreConexion, &error, contrasena))
        return true;
    fijarMensaje(kSolicitudesSinConexion);
    if (esFalloDeAutenticacion(error)) {
        rechazada = true;
        m_temporizador->stop();
        Q_EMIT cuentaRechazada();
    }
    return false;
}

bool ModeloSolicitudes::hayTablas()
{
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    for (const QString &tabla : {u"scada.estacion"_s, u"scada.solicitud"_s, u"scada.orden"_s}) {
        QSqlError fallo;
        const std::optional<bool> existe = existeTablaSabido(db, tabla, &fallo);
        if (!existe || !*existe) {
            fijarMensaje(existe ? kSinDatos : textoDeFallo(fallo));
            return false;
        }
    }
    return true;
}

QString ModeloSolicitudes::textoDeFallo(const QSqlError &fallo) const
{
    if (fallo.type() == QSqlError::NoError)
        return textoConexionPerdida();
    return mensajeDelServidor(fallo, QSqlDatabase::database(m_nombreConexion, false));
}

void ModeloSolicitudes::soltarLectura()
{
    if (m_lectura)
        m_lectura->soltar();
    m_lectura.clear();
}

void ModeloSolicitudes::actualizar()
{
    // A newer refresh (after a change, say) makes the one in course
    // worthless: it is let go, and this one reads on a connection of its own.
    soltarLectura();
    auto lectura = std::make_shared<Lectura>();
    ClaveEnMemoria clave;
    clave.tomar(m_contrasena ? m_contrasena() : QString());
    // A refresh not back within the bound says so while the read goes on,
    // and no more than that: each of its statements may wait on a table held
    // elsewhere, so a server that answers can keep it past the bound as well
    // as a link that stopped. Its own end tells which.
    TrabajadorBd::Opciones opciones{u"solicitudesAparte"_s, nombreAparte(m_nombreConexion),
                                    std::chrono::milliseconds(kEsperaSentenciaMs)};
    auto *trabajador = TrabajadorBd::lanzar(this, m_conexion, std::move(opciones), std::move(clave),
                                            [lectura](const QSqlDatabase &db, const CancelacionSentencia &) { return lectura->leer(db); });
    m_lectura = trabajador;
    connect(trabajador, &TrabajadorBd::sinRespuesta, this, [this] { avisarLectura(textoSinRespuesta()); });
    connect(trabajador, &TrabajadorBd::terminado, this, [this, lectura](const ResultadoBd &resultado) {
        m_lectura.clear();
        tomarLectura(resultado, *lectura);
    });
}

void ModeloSolicitudes::avisarLectura(const QString &texto)
{
    m_avisoLectura = texto;
    fijarMensaje(texto);
}

void ModeloSolicitudes::tomarLectura(const ResultadoBd &resultado, const Lectura &lectura)
{
    if (!resultado.conectada) {
        avisarLectura(kSolicitudesSinConexion);
        if (esFalloDeAutenticacion(resultado.errorApertura)) {
            rechazada = true;
            m_temporizador->stop();
            Q_EMIT cuentaRechazada();
        }
        return;
    }
    if (!resultado.bien) {
        // A table held elsewhere or a statement past its bound says so; any
        // other failure reads as the base gone. Both lists keep what they
        // showed.
        avisarLectura(textoEspera(lectura.codigo).isEmpty() ? kSolicitudesSinConexion : lectura.error);
        return;
    }
    if (m_mensaje == kSolicitudesSinConexion || (!m_avisoLectura.isEmpty() && m_mensaje == m_avisoLectura))
        fijarMensaje(QString());
    m_avisoLectura.clear();
    fijarSinDatos(!lectura.tablas);
    if (!lectura.tablas) {
        if (!m_solicitudes.isEmpty() || !m_lineas.isEmpty()) {
            m_solicitudes.clear();
            m_lineas.clear();
            Q_EMIT solicitudesChanged();
        }
        return;
    }
    m_solicitudes = lectura.solicitudes;
    m_lineas = lectura.lineas;
    Q_EMIT solicitudesChanged();
}

bool ModeloSolicitudes::validar(const QString &pieza, int cantidad, int linea)
{
    if (pieza.trimmed().isEmpty()) {
        fijarMensaje(u"Escribe la pieza"_s);
        return false;
    }
    if (cantidad <= 0) {
        fijarMensaje(u"La cantidad debe ser mayor que 0"_s);
        return false;
    }
    if (!hayTablas())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    // The driver prepares on the server: a table held there fails the
    // PREPARE, and the EXECUTE sent after it would only say it is missing.
    const bool preparada = q.prepare(u"SELECT EXISTS (SELECT FROM scada.estacion WHERE linea = ?)"_s);
    q.addBindValue(linea);
    if (!preparada || !q.exec() || !q.next()) {
        fijarMensaje(textoDeFallo(q.lastError()));
        return false;
    }
    if (!q.value(0).toBool()) {
        fijarMensaje(u"Elige una línea que tenga estaciones"_s);
        return false;
    }
    return true;
}

bool ModeloSolicitudes::fallar(const QString &texto)
{
    QSqlDatabase::database(m_nombreConexion, false).rollback();
    fijarMensaje(texto);
    return false;
}

bool ModeloSolicitudes::bloquearSolicitud(qlonglong id, QString *orden)
{
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    // A table held elsewhere stops the statement's preparation already.
    const bool preparada = q.prepare(kBloquear);
    if (preparada)
        q.addBindValue(id);
    // Only a statement that ran and found no row says the request is gone: a
    // row held past the bound, a lost connection or a refused right is told
    // as such.
    if (!preparada || !q.exec()) {
        fijarMensaje(textoDeFallo(q.lastError()));
        return false;
    }
    if (!q.next()) {
        fijarMensaje(u"No se encontró la solicitud"_s);
        return false;
    }
    if (q.value(1).isNull() || !q.value(1).toBool()) {
        fijarMensaje(u"Ya está asignada: ya no se puede cambiar"_s);
        return false;
    }
    *orden = q.value(0).toString();
    return true;
}

bool ModeloSolicitudes::empezar()
{
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    // Says why: a silent false would leave the screen showing an older
    // message as if it were the answer.
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
        fijarMensaje(textoDeFallo(fallo));
        return false;
    }
    return true;
}

bool ModeloSolicitudes::empezarConSolicitud(qlonglong id, QString *orden)
{
    if (!empezar())
        return false;
    if (!bloquearSolicitud(id, orden)) {
        QSqlDatabase::database(m_nombreConexion, false).rollback();
        return false;
    }
    return true;
}

bool ModeloSolicitudes::escribir(QSqlQuery &q, const QString &sql, const QVariantList &valores,
                                 const QString &siDuplicada)
{
    // A PREPARE that failed (on a held table, say) has the error to show.
    const bool preparada = q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (preparada && q.exec())
        return true;
    const bool duplicada = !siDuplicada.isEmpty() && q.lastError().nativeErrorCode() == u"23505";
    return fallar(duplicada ? siDuplicada : textoDeFallo(q.lastError()));
}

bool ModeloSolicitudes::confirmar(QSqlQuery &q, const QString &aviso)
{
    q.finish();
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    if (!confirmarTransaccion(db))
        return fallar(textoDeFallo(db.lastError()));
    fijarMensaje(aviso);
    actualizar();
    return true;
}

bool ModeloSolicitudes::crear(const QString &pieza, int cantidad, int linea)
{
    if (avisarBloqueo())
        return false;
    if (!asegurarConexion() || !validar(pieza, cantidad, linea) || !empezar())
        return false;

    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (!q.exec(u"SELECT nextval(pg_get_serial_sequence('scada.solicitud', 'id')), scada.turno_actual(), "
                "scada.hora_planta()::date"_s)
        || !q.next())
        return fallar(textoDeFallo(q.lastError()));
    const qlonglong id = q.value(0).toLongLong();
    const QString turno = q.value(1).toString();
    const QVariant fecha = q.value(2);
    q.finish();
    if (turno.isEmpty())
        return fallar(u"Fuera de turno: no hay turno para la solicitud"_s);

    const QString orden = nombreOrden(id);
    if (!escribir(q,
                  u"INSERT INTO scada.orden (orden, pieza, meta, linea, proceso, origen) "
                  "VALUES (?, ?, ?, ?, 'Solicitud', 'manual')"_s,
                  {orden, pieza.trimmed(), cantidad, linea}, u"Ya existe la orden %1"_s.arg(orden))
        || !escribir(q,
                     u"INSERT INTO scada.solicitud (id, orden, cantidad, linea, fecha, turno) "
                     "OVERRIDING SYSTEM VALUE VALUES (?, ?, ?, ?, ?, ?)"_s,
                     {id, orden, cantidad, linea, fecha, turno}))
        return false;
    return confirmar(q, u"Se mandó a la TV: %1"_s.arg(orden));
}

bool ModeloSolicitudes::editar(qlonglong id, const QString &pieza, int cantidad, int linea)
{
    if (avisarBloqueo())
        return false;
    QString orden;
    if (!asegurarConexion() || !validar(pieza, cantidad, linea) || !empezarConSolicitud(id, &orden))
        return false;

    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (!escribir(q, u"UPDATE scada.solicitud SET cantidad = ?, linea = ? WHERE id = ?"_s, {cantidad, linea, id})
        || !escribir(q, u"UPDATE scada.orden SET pieza = ?, meta = ?, linea = ? WHERE orden = ?"_s,
                     {pieza.trimmed(), cantidad, linea, orden}))
        return false;
    return confirmar(q, u"Solicitud cambiada"_s);
}

bool ModeloSolicitudes::cancelar(qlonglong id)
{
    if (avisarBloqueo())
        return false;
    if (!asegurarConexion())
        return false;
    if (!hayTablas())
        return false;
    QString orden;
    if (!empezarConSolicitud(id, &orden))
        return false;

    // The order stays: the TV board and the readings may still name it.
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (!escribir(q, u"UPDATE scada.solicitud SET cancelada_en = now() WHERE id = ?"_s, {id}))
        return false;
    return confirmar(q, u"Solicitud cancelada"_s);
}
