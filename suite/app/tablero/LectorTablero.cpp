#include "LectorTablero.h"

#include "ConexionPg.h"
#include "FotoProvider.h"
#include "MensajeServidor.h"
#include "conflictos.h"
#include "CancelacionSentencia.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>


using namespace Qt::StringLiterals;

namespace {

// The captain's board reads with a path that reaches schemas a department
// may create in; there a function, aggregate or operator that matches these
// arguments more closely than pg_catalog's (array_agg of a text, which
// pg_catalog takes as any array element) would run with the captain's rights
// on every read: each is named with its schema. The order and the
// comparisons of GREATEST and COALESCE follow the types, not the path.
const QString kTurnoYPlan =
    u"SELECT scada.turno_actual(), t.turno, scada.inicio_ultima_vez(t.turno), p.nombre, "
    "p.grafo_aplicado::pg_catalog.text FROM (SELECT COALESCE(NULLIF(?, ''), scada.turno_actual()) AS turno) t "
    "LEFT JOIN scada.planeacion p ON p.en_produccion AND p.tipo OPERATOR(pg_catalog.=) 'turno' "
    "AND p.turno OPERATOR(pg_catalog.=) t.turno"_s;

const QString kAsignaciones =
    u"SELECT a.estacion_id, e.linea, e.proceso, a.turno, a.orden, o.pieza, o.meta, a.trabajador_id, t.nombre, "
    "a.inicio, COALESCE(pg_catalog.sum(l.delta_ok), 0), COALESCE(pg_catalog.sum(l.delta_rechazos), 0), "
    "pg_catalog.max(l.ts_muestra) FILTER (WHERE COALESCE(l.delta_ok, 0) OPERATOR(pg_catalog.>) 0 "
    "OR COALESCE(l.delta_rechazos, 0) OPERATOR(pg_catalog.>) 0), pg_catalog.max(l.ts_muestra), "
    "(SELECT l2.tipo FROM scada.lectura l2 WHERE l2.estacion_id OPERATOR(pg_catalog.=) a.estacion_id "
    "AND l2.ts_muestra OPERATOR(pg_catalog.>=) GREATEST(a.inicio, ?) ORDER BY l2.ts_muestra DESC, l2.id DESC "
    "LIMIT 1), "
    "(SELECT COALESCE(pg_catalog.sum(l3.delta_ok), 0) FROM scada.lectura l3 "
    "WHERE l3.estacion_id OPERATOR(pg_catalog.=) a.estacion_id AND l3.delta_ok OPERATOR(pg_catalog.>) 0 "
    "AND l3.ts_muestra OPERATOR(pg_catalog.>=) (SELECT pg_catalog.min(a4.inicio) FROM scada.asignacion a4 "
    "WHERE a4.estacion_id OPERATOR(pg_catalog.=) a.estacion_id AND a4.orden OPERATOR(pg_catalog.=) a.orden) "
    "AND EXISTS (SELECT 1 FROM scada.asignacion a3 WHERE a3.estacion_id OPERATOR(pg_catalog.=) a.estacion_id "
    "AND a3.orden OPERATOR(pg_catalog.=) a.orden AND l3.ts_muestra OPERATOR(pg_catalog.>=) a3.inicio "
    "AND (a3.fin IS NULL OR l3.ts_muestra OPERATOR(pg_catalog.<) a3.fin) "
    "AND a3.turno OPERATOR(pg_catalog.=) scada.turno_en(l3.ts_muestra))) "
    "FROM scada.asignacion a JOIN scada.estacion e ON e.id OPERATOR(pg_catalog.=) a.estacion_id "
    "JOIN scada.orden o ON o.orden OPERATOR(pg_catalog.=) a.orden "
    "JOIN scada.trabajador t ON t.id OPERATOR(pg_catalog.=) a.trabajador_id "
    "LEFT JOIN scada.lectura l ON l.estacion_id OPERATOR(pg_catalog.=) a.estacion_id "
    "AND l.ts_muestra OPERATOR(pg_catalog.>=) GREATEST(a.inicio, ?) "
    "WHERE a.fin IS NULL AND a.turno OPERATOR(pg_catalog.=) ? GROUP BY a.id, e.id, o.orden, t.id "
    "ORDER BY e.linea, a.estacion_id"_s;

const QString kSolicitudes =
    u"SELECT s.id, s.orden, o.pieza, s.cantidad, s.linea, coalesce(s.estacion_id, ''), coalesce(s.trabajador_id, 0), "
    "coalesce(t.nombre, ''), s.asignada_en, coalesce(e.proceso, ''), s.turno, scada.avance_solicitud(s.id::bigint), "
    "x.rech, "
    "x.avance, x.ultima, x.tipo, s.asignada_en IS NOT NULL AND s.asignada_en OPERATOR(pg_catalog.>=) ? "
    "FROM scada.solicitud s JOIN scada.orden o ON o.orden OPERATOR(pg_catalog.=) s.orden "
    "LEFT JOIN scada.trabajador t ON t.id OPERATOR(pg_catalog.=) s.trabajador_id "
    "LEFT JOIN scada.estacion e ON e.id OPERATOR(pg_catalog.=) s.estacion_id "
    "LEFT JOIN LATERAL (SELECT COALESCE(pg_catalog.sum(l.delta_ok), 0) AS ok, "
    "COALESCE(pg_catalog.sum(l.delta_rechazos), 0) AS rech, "
    "pg_catalog.max(l.ts_muestra) FILTER (WHERE COALESCE(l.delta_ok, 0) OPERATOR(pg_catalog.>) 0 "
    "OR COALESCE(l.delta_rechazos, 0) OPERATOR(pg_catalog.>) 0) AS avance, "
    "pg_catalog.max(l.ts_muestra) AS ultima, "
    "(pg_catalog.array_agg(l.tipo ORDER BY l.ts_muestra DESC, l.id DESC))[1] AS tipo "
    "FROM scada.lectura l WHERE l.estacion_id OPERATOR(pg_catalog.=) s.estacion_id "
    "AND l.ts_muestra OPERATOR(pg_catalog.>=) s.asignada_en) x ON true "
    "WHERE s.cancelada_en IS NULL ORDER BY s.id"_s;

const QString kFoto = u"SELECT foto FROM scada.trabajador WHERE id OPERATOR(pg_catalog.=) ?"_s;

// A date-time bound as a value of its own type, so that a missing one
// reaches the server as NULL.
QVariant fecha(const QDateTime &valor) { return QVariant::fromValue(valor); }

}  // namespace

LectorTablero::LectorTablero(const ConexionBd &conexion, const QString &nombreConexion, FotoProvider *fotos,
                             const QString &turnoCarpeta, int intervaloMs, QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(nombreConexion)
    , m_fotos(fotos)
    , m_intervaloMs(intervaloMs)
    , m_turnoCarpeta(turnoCarpeta.trimmed())
    , m_cancelacion(std::make_shared<CancelacionSentencia>())
{
    registrarTiposTablero();
}

LectorTablero::~LectorTablero()
{
    cerrar();
    if (QSqlDatabase::contains(m_nombreConexion))
        QSqlDatabase::removeDatabase(m_nombreConexion);
    // After the connection, which holds the same characters until it goes.
    contrasena.borrar();
}

void LectorTablero::cancelar()
{
    {
        const QMutexLocker candado(&m_candadoFotos);
        m_cancelado = true;
    }
    // Only a statement under way needs the server's help; between statements
    // the flag alone ends the read.
    if (!m_enSentencia)
        return;
    CancelacionSentencia::pedirAparte(m_cancelacion);
}

void LectorTablero::iniciar()
{
    leerAhora();
    if (m_detenido || m_cancelado || m_temporizador)
        return;
    m_temporizador = new QTimer(this);
    m_temporizador->setInterval(m_intervaloMs);
    connect(m_temporizador, &QTimer::timeout, this, &LectorTablero::leerAhora);
    m_temporizador->start();
}

void LectorTablero::leerAhora()
{
    if (m_detenido || m_cancelado)
        return;
    const QString turnoAntes = m_turno;
    const QString programacionAntes = m_programacion;
    bool ok = false;
    bool rechazada = false;
    QString error;
    const QList<FilaTablero> filas = leer(&ok, &error, &rechazada);
    // The owner is ending the thread: what was read goes nowhere.
    if (m_cancelado)
        return;
    if (ok) {
        Q_EMIT filasListas(filas);
        if (m_turno != turnoAntes || m_programacion != programacionAntes)
            Q_EMIT programacionLeidaCambio(m_turno, m_programacion);
        Q_EMIT estadoTurno(m_turno, m_enCurso);
        Q_EMIT sinDatosLeido(m_sinDatos);
    }
    Q_EMIT estadoConexion(ok, error);
    if (!ok && rechazada) {
        m_detenido = true;
        if (m_temporizador)
            m_temporizador->stop();
        Q_EMIT cuentaRechazada();
    }
}

bool LectorTablero::abrir(QString *error)
{
    const bool yaAbierta =
        QSqlDatabase::contains(m_nombreConexion) && QSqlDatabase::database(m_nombreConexion, false).isOpen();
    if (yaAbierta)
        return true;
    if (!m_conexion.abrir(m_nombreConexion, error, contrasena.texto()))
        return false;
    m_cancelacion->vigilar(conexionPg(QSqlDatabase::database(m_nombreConexion, false)));
    // No statement time-out: on a large plant a read may take longer than any
    // fixed limit and would then never finish; closing cancels it instead.
    return true;
}

void LectorTablero::cerrar()
{
    m_cancelacion->soltar();
    if (QSqlDatabase::contains(m_nombreConexion))
        QSqlDatabase::database(m_nombreConexion, false).close();
}

// Runs one prepared statement where cancelar() can reach it. The flag is
// raised before the last look at the cancel request, so a cancel that comes
// in between either stops the statement here or reaches it on the server.
bool LectorTablero::ejecutar(QSqlQuery &consulta)
{
    m_enSentencia = true;
    if (m_cancelado) {
        m_enSentencia = false;
        return false;
    }
    const bool ok = consulta.exec();
    m_enSentencia = false;
    return ok;
}

// A failed statement closes the connection, so that the next read opens it
// again; only once the read's queries are gone, which free their statements.
QList<FilaTablero> LectorTablero::leer(bool *ok, QString *error, bool *rechazada)
{
    bool cerrarDespues = false;
    QList<FilaTablero> filas = consultar(ok, error, rechazada, &cerrarDespues);
    if (cerrarDespues)
        cerrar();
    return filas;
}

QList<FilaTablero> LectorTablero::consultar(bool *ok, QString *error, bool *rechazada, bool *cerrarDespues)
{
    if (ok)
        *ok = false;
    if (error)
        error->clear();
    if (rechazada)
        *rechazada = false;
    const auto fallar = [&](const QString &texto, bool cuenta) {
        if (error)
            *error = texto;
        if (rechazada)
            *rechazada = cuenta;
        return QList<FilaTablero>();
    };
    // A query error is a rejected account only by its SQLSTATE: its text may
    // quote anything, a station or an order included. What the board shows
    // is said as every section says it: a table held elsewhere, a statement
    // that gave up, a connection gone.
    const auto fallarConsulta = [&](const QSqlQuery &consulta) {
        const QSqlError e = consulta.lastError();
        const QString texto = m_cancelado
                                  ? u"Lectura cancelada"_s
                                  : mensajeDelServidor(e, QSqlDatabase::database(m_nombreConexion, false));
        *cerrarDespues = true;
        return fallar(texto, !m_cancelado && esFalloDeAutenticacion(e));
    };
    const auto exito = [&](QList<FilaTablero> filas) {
        if (ok)
            *ok = true;
        return filas;
    };

    QString errorApertura;
    if (!abrir(&errorApertura))
        return fallar(textoAperturaFallida(errorApertura), esFalloDeAutenticacion(errorApertura));
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);

    // A probe that cannot run is a lost base, not a plant without tables.
    QSqlQuery sonda(db);
    if (!sonda.prepare(u"SELECT pg_catalog.to_regclass(?) IS NOT NULL"_s))
        return fallarConsulta(sonda);
    for (const QString &tabla : {u"scada.planeacion"_s, u"scada.asignacion"_s}) {
        sonda.bindValue(0, tabla);
        if (!ejecutar(sonda) || !sonda.next())
            return fallarConsulta(sonda);
        if (!sonda.value(0).toBool()) {
            m_turno.clear();
            m_programacion.clear();
            m_enCurso = true;
            m_sinDatos = true;
            return exito({});
        }
    }
    m_sinDatos = false;

    QSqlQuery turno(db);
    if (!turno.prepare(kTurnoYPlan))
        return fallarConsulta(turno);
    turno.addBindValue(m_turnoCarpeta);
    if (!ejecutar(turno))
        return fallarConsulta(turno);
    if (!turno.next()) {
        *cerrarDespues = true;
        return fallar(mensajeDelServidor(turno.lastError(), db), false);
    }
    m_turno = turno.value(1).toString();
    m_enCurso = m_turnoCarpeta.isEmpty() || turno.value(0).toString() == m_turno;
    const QDateTime inicioConteo = turno.value(2).toDateTime();
    m_programacion = turno.value(3).toString();
    const QJsonObject grafo = QJsonDocument::fromJson(turno.value(4).toString().toUtf8()).object();
    const QString politica = politicaSolicitudes(grafo);
    turno.finish();
    if (m_turno.isEmpty())
        return exito({});

    QSqlQuery asignaciones(db);
    if (!asignaciones.prepare(kAsignaciones))
        return fallarConsulta(asignaciones);
    asignaciones.addBindValue(fecha(inicioConteo));
    asignaciones.addBindValue(fecha(inicioConteo));
    asignaciones.addBindValue(m_turno);
    if (!ejecutar(asignaciones))
        return fallarConsulta(asignaciones);
    QList<FilaTablero> filas;
    while (asignaciones.next()) {
        FilaTablero f;
        f.estacionId = asignaciones.value(0).toString();
        f.linea = asignaciones.value(1).toInt();
        f.proceso = asignaciones.value(2).toString();
        f.turno = asignaciones.value(3).toString();
        f.orden = asignaciones.value(4).toString();
        f.pieza = asignaciones.value(5).toString();
        f.meta = asignaciones.value(6).toInt();
        f.trabajadorId = asignaciones.value(7).toInt();
        f.trabajador = asignaciones.value(8).toString();
        f.inicio = asignaciones.value(9).toDateTime();
        f.buenas = asignaciones.value(10).toLongLong();
        f.rechazos = asignaciones.value(11).toLongLong();
        f.ultimoAvance = asignaciones.value(12).toDateTime();
        f.ultimaLectura = asignaciones.value(13).toDateTime();
        f.tipo = asignaciones.value(14).toString();
        f.piezasOrden = std::max(asignaciones.value(15).toLongLong(), f.buenas);
        f.piezasAnteriores = f.piezasOrden - f.buenas;
        const qint64 resto = f.meta - f.piezasAnteriores;
        f.metaPersonal = resto >= 1 ? int(resto) : 0;
        filas.append(f);
    }
    asignaciones.finish();

    QSqlQuery solicitudes(db);
    if (!solicitudes.prepare(kSolicitudes))
        return fallarConsulta(solicitudes);
    solicitudes.addBindValue(fecha(inicioConteo));
    if (!ejecutar(solicitudes))
        return fallarConsulta(solicitudes);
    const qsizetype asignadas = filas.size();
    QList<FilaTablero> tarjetas;
    while (solicitudes.next()) {
        SolicitudLeida s;
        s.id = solicitudes.value(0).toLongLong();
        s.orden = solicitudes.value(1).toString();
        s.pieza = solicitudes.value(2).toString();
        s.cantidad = solicitudes.value(3).toInt();
        s.linea = solicitudes.value(4).toInt();
        s.estacionId = solicitudes.value(5).toString();
        s.trabajadorId = solicitudes.value(6).toInt();
        s.trabajador = solicitudes.value(7).toString();
        s.asignadaEn = solicitudes.value(8).toDateTime();
        s.proceso = solicitudes.value(9).toString();
        s.turno = solicitudes.value(10).toString();
        s.avance = solicitudes.value(11).toLongLong();
        s.rechazos = solicitudes.value(12).toLongLong();
        s.ultimoAvance = solicitudes.value(13).toDateTime();
        s.ultimaLectura = solicitudes.value(14).toDateTime();
        s.tipo = solicitudes.value(15).toString();

        if (!s.asignadaEn.isNull() && s.avance >= s.cantidad)
            continue;
        // Assigned in an earlier run of the shift: it waits to be sent again.
        if (!solicitudes.value(16).toBool()) {
            s.asignadaEn = QDateTime();
            s.estacionId.clear();
            s.avance = 0;
        }
        if (!s.asignadaEn.isNull()) {
            qsizetype i = 0;
            while (i < asignadas && (filas.at(i).estacionId != s.estacionId || filas.at(i).esSolicitud))
                ++i;
            if (i < asignadas) {
                // The station's card shows the request once the station is
                // free for it: at once when requests interrupt, otherwise
                // when its own order is done.
                FilaTablero &fila = filas[i];
                if (politica == u"interrumpe" || fila.piezasOrden >= fila.meta)
                    fila.tomarSolicitud(s);
                continue;
            }
        }
        FilaTablero tarjeta;
        tarjeta.estacionId = s.asignadaEn.isNull() ? u"SOL-%1"_s.arg(s.id) : s.estacionId;
        tarjeta.linea = s.linea;
        tarjeta.proceso = s.proceso.isEmpty() ? u"Solicitud"_s : s.proceso;
        tarjeta.turno = s.turno;
        tarjeta.tomarSolicitud(s);
        tarjetas.append(tarjeta);
    }
    solicitudes.finish();
    filas += tarjetas;

    if (m_fotos)
        leerFotos(db, filas);
    return exito(filas);
}

// A worker's photo is fetched once, also one that does not decode; a missing
// one is asked for again on the next read.
void LectorTablero::leerFotos(QSqlDatabase &db, QList<FilaTablero> &filas)
{
    // A reader let go may outlive the cache: each look at it holds the lock
    // cancelar() takes, and none comes after a cancel.
    QList<int> faltan;
    {
        const QMutexLocker candado(&m_candadoFotos);
        if (m_cancelado)
            return;
        QSet<int> vistos;
        for (const FilaTablero &f : std::as_const(filas)) {
            if (f.trabajadorId != 0 && !vistos.contains(f.trabajadorId) && !m_fotos->conocida(f.trabajadorId))
                faltan.append(f.trabajadorId);
            vistos.insert(f.trabajadorId);
        }
    }
    if (!faltan.isEmpty()) {
        QSqlQuery foto(db);
        if (foto.prepare(kFoto)) {
            for (const int id : std::as_const(faltan)) {
                foto.bindValue(0, id);
                if (!ejecutar(foto) || !foto.next())
                    continue;
                const QByteArray bytes = foto.value(0).toByteArray();
                const QMutexLocker candado(&m_candadoFotos);
                if (m_cancelado)
                    return;
                m_fotos->guardar(id, bytes);
            }
        }
    }
    const QMutexLocker candado(&m_candadoFotos);
    if (m_cancelado)
        return;
    for (FilaTablero &f : filas)
        f.tieneFoto = f.trabajadorId != 0 && m_fotos->tiene(f.trabajadorId);
}
