/*
 * Plays a practice production line in steps and stores each one in the local base. preparar opens
 * the connection and loads the line, iniciar starts the timer, and every tick goes through
 * guardarPaso, which advances the model in memory and commits its rows, clock and state in one
 * transaction. The callers of guardarPaso keep a copy of the line and put it back on failure, so
 * memory matches the last commit. The connection is looked up by name in each method, and the
 * prepared statements tied to it must be dropped before it closes.
 */
#include "SimuladorPractica.h"

#include "MensajeServidor.h"
#include "dashboards/documentoJson.h"
#include "guardasSql.h"

#include <QFile>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString textoCambioNoGuardado(const QString &detalle)
{
    return u"No se pudo guardar el cambio: "_s + detalle;
}

QString textoReinicioFallido(const QString &detalle)
{
    return u"No se pudo reiniciar la línea de práctica: "_s + detalle;
}

} // namespace

// An interval of 0 or less becomes 1 ms: a zero QTimer fires whenever the event loop is idle, and
// each tick would advance the clock by 0 seconds.
SimuladorPractica::SimuladorPractica(const ConexionBd &conexion, const QString &nombreConexion, int intervaloMs,
                                     QObject *parent)
    : QObject(parent)
    , m_conexion(conexion)
    , m_nombreConexion(nombreConexion)
    , m_intervaloMs(std::max(intervaloMs, 1))
    , m_linea(std::make_unique<DatosLinea>())
{
}

SimuladorPractica::~SimuladorPractica()
{
    if (m_temporizador)
        m_temporizador->stop();
    // The prepared queries go first, because removeDatabase expects no query of that connection to
    // be alive.
    olvidarPreparadas();
    if (QSqlDatabase::contains(m_nombreConexion)) {
        {
            // The inner scope drops this handle before removeDatabase, which would otherwise find
            // the connection still in use. The false keeps the lookup from opening a closed
            // connection just to close it.
            QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_nombreConexion);
    }
    // The driver holds a reference to the password until its connection goes,
    // so the characters are only ours to wipe after that.
    m_contrasena.borrar();
}

void SimuladorPractica::fijarContrasena(const QString &contrasena)
{
    m_contrasena.fijar(contrasena);
}

QString SimuladorPractica::textoErrorSql(const QSqlError &error)
{
    return mensajeDelServidor(error);
}

QString SimuladorPractica::nombreDashboard()
{
    return u"Línea de práctica"_s;
}

QString SimuladorPractica::textoDemandaNoValida()
{
    return u"La demanda debe ser mayor que cero."_s;
}

void SimuladorPractica::olvidarPreparadas()
{
    m_insertar.clear();
    m_guardarCorrida.reset();
}

// Closes the connection but leaves its name registered, so a later preparar can open it again;
// only the destructor removes it.
void SimuladorPractica::cerrarConexion()
{
    olvidarPreparadas();
    // Closing the connection is also what lets the line's lock go.
    if (QSqlDatabase::contains(m_nombreConexion)) {
        QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
        if (db.isOpen())
            db.close();
    }
}

void SimuladorPractica::emitirEstado()
{
    // With no state loaded the clock is an invalid date, and the reloj.isValid() test below then
    // reports every machine as not stopped.
    const QDateTime reloj = m_linea->estado ? m_linea->estado->reloj().toUTC() : QDateTime();
    QVariantList maquinas;
    maquinas.reserve(m_linea->maquinas.size());
    for (const MaquinaLinea &m : std::as_const(m_linea->maquinas)) {
        // The end of a stop is exclusive: one set until 10:05:00 still counts at 10:04:59 and no
        // longer at 10:05:00.
        const bool parada = m.paradaHasta.isValid() && reloj.isValid() && reloj < m.paradaHasta;
        maquinas.append(QVariantMap{{u"estacion"_s, m.estacion}, {u"nombre"_s, m.nombre}, {u"parada"_s, parada}});
    }
    Q_EMIT estado(m_lista, m_corriendo, reloj, m_velocidad, m_linea->parametros.demandaPzasHora,
                  m_linea->parametros.siguenKanban, maquinas);
}

// Guard for the orders that need a loaded line. When it returns false the error and the state are
// already sent, so the caller must not report them again.
bool SimuladorPractica::lineaLista()
{
    if (m_lista && m_linea->estado)
        return true;
    Q_EMIT error(u"La línea de práctica todavía no está lista."_s);
    emitirEstado();
    return false;
}

void SimuladorPractica::preparar()
{
    if (m_temporizador)
        m_temporizador->stop();
    // Both flags fall before any work, so a preparation that fails half way cannot leave the line
    // marked as ready.
    m_lista = false;
    m_corriendo = false;
    *m_linea = DatosLinea();

    // An empty text means that all went well so far; each later stage runs only while it stays
    // empty.
    QString mensaje;
    QString errorApertura;
    if (!m_conexion.abrir(m_nombreConexion, &errorApertura, m_contrasena.texto()))
        mensaje = u"No se pudo conectar con la base local: %1"_s.arg(errorApertura);
    else
        mensaje = prepararEsquema();

    if (mensaje.isEmpty()) {
        // A line whose machines have no rows yet gets a step of 0 seconds to save its first state.
        // If any machine has ultimoN above 0, the line goes on from what was loaded.
        const bool vacia = std::all_of(m_linea->maquinas.cbegin(), m_linea->maquinas.cend(),
                                       [](const MaquinaLinea &m) { return m.ultimoN == 0; });
        QString errorPaso;
        if (vacia && !pasoCero(&errorPaso))
            mensaje = textoLineaNoPreparada(errorPaso);
    }

    if (mensaje.isEmpty()) {
        // Made once and reused by later preparations; connecting it again each time would run
        // every tick twice.
        if (!m_temporizador) {
            m_temporizador = new QTimer(this);
            m_temporizador->setSingleShot(false);
            connect(m_temporizador, &QTimer::timeout, this, &SimuladorPractica::alTemporizador);
        }
        // The line is ready whatever happens with the dashboard: a failure there is reported, but
        // does not stop the line from running.
        m_lista = true;
        const QString dashboard = crearDashboardPractica();
        if (!dashboard.isEmpty())
            Q_EMIT error(dashboard);
        emitirEstado();
        return;
    }
    // Closing here also frees the line's lock, so a failed preparation does not keep it from
    // others.
    cerrarConexion();
    *m_linea = DatosLinea();
    Q_EMIT error(mensaje);
    emitirEstado();
}

void SimuladorPractica::iniciar()
{
    if (!lineaLista())
        return;
    // A second order while running leaves the timer alone instead of restarting its interval. The
    // corriendo column is not written here: it turns true with the next step that guardarPaso
    // saves.
    if (!m_corriendo) {
        m_corriendo = true;
        m_temporizador->start(m_intervaloMs);
    }
    emitirEstado();
}

// Does without lineaLista, so pausing a line that is not ready gives a state report and no error.
void SimuladorPractica::pausar()
{
    if (m_temporizador)
        m_temporizador->stop();
    const bool corria = m_corriendo;
    m_corriendo = false;
    // Ticks have stopped, so no later step would write the flag; it needs its own UPDATE. If that
    // fails, the line stays paused in memory all the same.
    if (m_lista && corria) {
        QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
        if (!q.exec(u"UPDATE %1 SET corriendo = false WHERE id = 1"_s.arg(nombrePractica(u"corrida"_s))))
            Q_EMIT error(textoCambioNoGuardado(textoErrorSql(q.lastError())));
    }
    emitirEstado();
}

void SimuladorPractica::servidorReiniciado()
{
    if (m_temporizador)
        m_temporizador->stop();
    // Read before the flag falls, since it decides below whether the error is sent.
    const bool estabaLista = m_lista;
    m_corriendo = false;
    m_lista = false;
    cerrarConexion();
    // A line that was not ready already says why.
    if (estabaLista)
        Q_EMIT error(u"La base local se reinició y la línea de práctica se pausó."_s);
    emitirEstado();
}

// Writes the base first and the memory only on success, so a value the base refuses changes
// neither. The column name cannot be a bound value, so it goes into the text as a quoted
// identifier.
void SimuladorPractica::guardarAjuste(const QString &columna, const QVariant &valor)
{
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(u"UPDATE %1 SET %2 = ? WHERE id = 1"_s.arg(nombrePractica(u"demanda"_s), citarIdentificador(columna)));
    q.addBindValue(valor);
    if (!q.exec()) {
        Q_EMIT error(textoCambioNoGuardado(textoErrorSql(q.lastError())));
        return;
    }
    // Any column but demanda_pzas_hora is taken as the kanban setting, so a third setting needs a
    // branch of its own.
    if (columna == u"demanda_pzas_hora")
        m_linea->parametros.demandaPzasHora = valor.toDouble();
    else
        m_linea->parametros.siguenKanban = valor.toBool();
    // The record's copy feeds emitirEstado and the model gets its own through fijarParametros:
    // both must change together.
    m_linea->estado->fijarParametros(m_linea->parametros);
}

void SimuladorPractica::fijarDemanda(double piezasPorHora)
{
    if (!lineaLista())
        return;
    // The finite test is needed for NaN, which the comparison would let through because NaN <= 0
    // is false.
    if (!std::isfinite(piezasPorHora) || piezasPorHora <= 0) {
        Q_EMIT error(textoDemandaNoValida());
        emitirEstado();
        return;
    }
    guardarAjuste(u"demanda_pzas_hora"_s, piezasPorHora);
    emitirEstado();
}

void SimuladorPractica::fijarSiguenKanban(bool siguen)
{
    if (!lineaLista())
        return;
    guardarAjuste(u"siguen_kanban"_s, siguen);
    emitirEstado();
}

void SimuladorPractica::pararMaquina(const QString &estacion, int minutosSimulados)
{
    if (!lineaLista())
        return;
    int indice = -1;
    for (int i = 0; i < m_linea->maquinas.size(); ++i) {
        if (m_linea->maquinas.at(i).estacion == estacion) {
            indice = i;
            break;
        }
    }
    if (indice < 0) {
        Q_EMIT error(u"No existe esa máquina."_s);
        emitirEstado();
        return;
    }
    // Less than one minute is no error: nothing changes and only the state is reported.
    if (minutosSimulados < 1) {
        emitirEstado();
        return;
    }
    const DatosLinea copia = *m_linea;
    // The stop is counted on the simulated clock: 15 minutes asked at 08:00:00 add 900 seconds and
    // end at 08:15:00, at whatever speed the line runs. The cast to qint64 keeps the product from
    // overflowing an int.
    const QDateTime hasta = m_linea->estado->reloj().toUTC().addSecs(qint64(minutosSimulados) * 60);
    m_linea->estado->fijarParadaHasta(indice, hasta);
    // The end is held twice: the model has its own, while guardarPaso and emitirEstado read this
    // one.
    m_linea->maquinas[indice].paradaHasta = hasta;
    QString errorPaso;
    // A step of 0 seconds saves the stop at once, even while paused, and the index tells
    // guardarPaso which machine's row to update.
    if (!guardarPaso(0, &errorPaso, indice)) {
        *m_linea = copia;
        Q_EMIT error(textoCambioNoGuardado(errorPaso));
    }
    emitirEstado();
}

void SimuladorPractica::reiniciar()
{
    if (!lineaLista()) {
        Q_EMIT reiniciado(false);
        return;
    }
    QString errorReinicio;
    if (reiniciarTablas(&errorReinicio)) {
        QString errorPaso;
        // The tables are already emptied at this point, so a failed step zero is sent as an error
        // and reiniciado still says true.
        if (!pasoCero(&errorPaso))
            Q_EMIT error(textoReinicioFallido(errorPaso));
        Q_EMIT reiniciado(true);
    } else {
        Q_EMIT error(textoReinicioFallido(errorReinicio));
        Q_EMIT reiniciado(false);
    }
    emitirEstado();
}

void SimuladorPractica::alTemporizador()
{
    if (!m_lista || !m_corriendo || !m_linea->estado)
        return;
    const DatosLinea copia = *m_linea;
    // With an interval of 500 ms and a speed of 60, a tick advances 0.5 * 60 = 30 simulated
    // seconds. At a speed of 1000000 the 500000 seconds are cut to 86400, so the clock then runs
    // slower than the speed asks.
    const double segundos = std::min(m_intervaloMs / 1000.0 * m_velocidad, kSegundosMaximosPorPaso);
    QString errorPaso;
    if (guardarPaso(segundos, &errorPaso, -1)) {
        emitirEstado();
        return;
    }
    // The memory goes back to the last step that was saved; a connection that
    // no longer answers makes the line wait for a new preparation.
    *m_linea = copia;
    m_temporizador->stop();
    m_corriendo = false;
    // A step may also fail with the connection alive; the line then stays ready and iniciar can
    // resume it. guardarPaso has already rolled back, so the probe does not fail merely for
    // running inside an aborted transaction.
    QSqlQuery sonda(QSqlDatabase::database(m_nombreConexion, false));
    if (!sonda.exec(u"SELECT 1"_s)) {
        m_lista = false;
        cerrarConexion();
    }
    Q_EMIT error(u"No se pudo guardar la línea de práctica y se pausó: %1"_s.arg(errorPaso));
    emitirEstado();
}

// Adds to a step of 0 seconds the copy and restore that guardarPaso leaves to its caller.
bool SimuladorPractica::pasoCero(QString *error)
{
    const DatosLinea copia = *m_linea;
    if (guardarPaso(0, error, -1))
        return true;
    *m_linea = copia;
    return false;
}

bool SimuladorPractica::guardarPaso(double segundos, QString *error, int indiceParada)
{
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    if (!m_linea->estado) {
        if (error)
            *error = u"La línea de práctica todavía no está lista."_s;
        return false;
    }
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
        if (error)
            *error = textoErrorSql(fallo);
        return false;
    }
    // Every failure after the transaction opens must leave through here, or it would stay open on
    // the connection that later steps use.
    const auto fallar = [this, &db, error](const QString &texto) {
        db.rollback();
        // What a failed step prepared is not trusted for the next one.
        olvidarPreparadas();
        if (error)
            *error = texto;
        return false;
    };
    DatosLinea &linea = *m_linea;
    {
        QSqlQuery q(db);
        // Ticks and step zero pass -1, which skips this update.
        if (indiceParada >= 0 && indiceParada < linea.maquinas.size()) {
            const MaquinaLinea &m = linea.maquinas.at(indiceParada);
            q.prepare(u"UPDATE %1 SET parada_hasta = ? WHERE estacion_id = ?"_s.arg(nombrePractica(u"maquina"_s)));
            // An invalid date is bound as a NULL of date type, which clears the stop in the row.
            q.addBindValue(m.paradaHasta.isValid() ? QVariant(m.paradaHasta.toUTC())
                                                   : QVariant(QMetaType::fromType<QDateTime>()));
            q.addBindValue(m.estacion);
            if (!q.exec())
                return fallar(textoErrorSql(q.lastError()));
        }
        // Whoever changed the parameters row (the sheet, another program) is
        // heard from the next step on.
        if (!q.exec(u"SELECT demanda_pzas_hora, reposicion_horas, margen, piezas_contenedor, siguen_kanban "
                    u"FROM %1 WHERE id = 1"_s.arg(nombrePractica(u"demanda"_s))))
            return fallar(textoErrorSql(q.lastError()));
        // If the row is missing, the parameters already in memory stay in force.
        if (q.next()) {
            linea.parametros = ParametrosLinea{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                                               q.value(3).toInt(), q.value(4).toBool()};
            linea.estado->fijarParametros(linea.parametros);
        }
    }
    // Comes after the parameters are read, so a demand edited in the table already counts for this
    // stretch.
    const QList<CambioMaquina> cambios = linea.estado->avanzar(segundos);
    QString errorRenglones;
    if (!escribirRenglones(cambios, &errorRenglones))
        return fallar(errorRenglones);
    // Prepared at the first step and kept for the next ones. If prepare fails, fallar drops the
    // query, so the next step builds it afresh.
    if (!m_guardarCorrida) {
        m_guardarCorrida = std::make_unique<QSqlQuery>(db);
        if (!m_guardarCorrida->prepare(u"UPDATE %1 SET reloj = ?, estado = ?::jsonb, corriendo = ? WHERE id = 1"_s.arg(
                nombrePractica(u"corrida"_s))))
            return fallar(textoErrorSql(m_guardarCorrida->lastError()));
    }
    QSqlQuery &q = *m_guardarCorrida;
    // Values are bound by position: their order must follow reloj, estado and corriendo in the
    // UPDATE.
    q.addBindValue(linea.estado->reloj().toUTC());
    q.addBindValue(QString::fromUtf8(QJsonDocument(estadoAJson(*linea.estado)).toJson(QJsonDocument::Compact)));
    q.addBindValue(m_corriendo);
    if (!q.exec())
        return fallar(textoErrorSql(q.lastError()));
    // Rows, clock and state land together, so a later load cannot find history rows ahead of the
    // saved clock.
    if (!confirmarTransaccion(db))
        return fallar(textoErrorSql(db.lastError()));
    return true;
}

QString SimuladorPractica::crearDashboardPractica()
{
    const QString nombre = nombreDashboard();
    const auto fallo = [&nombre](const QString &detalle) {
        return u"No se pudo crear el dashboard %1: %2"_s.arg(nombre, detalle);
    };
    // A query can succeed and still return no row, which leaves no error text; the fallback keeps
    // the message from ending in nothing.
    const auto errorConsulta = [](const QSqlQuery &q) {
        const QString texto = textoErrorSql(q.lastError());
        return texto.isEmpty() ? u"la base no respondió"_s : texto;
    };
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    // to_regprocedure gives NULL for a function that does not exist instead of failing, so a base
    // without them gets the message about updating and not a raw SQL error.
    if (!q.exec(u"SELECT pg_catalog.to_regprocedure('ulmavera.dashboards_editables()') IS NOT NULL "
                u"AND pg_catalog.to_regprocedure('ulmavera.dashboard_crear(text, jsonb)') IS NOT NULL"_s)
        || !q.next())
        return fallo(errorConsulta(q));
    if (!q.value(0).toBool())
        return u"Falta actualizar la base para usar Dashboards."_s;

    q.prepare(u"SELECT count(*) FROM ulmavera.dashboards_editables() WHERE nombre = ?"_s);
    q.addBindValue(nombre);
    if (!q.exec() || !q.next())
        return fallo(errorConsulta(q));
    // Once made, the dashboard is the users': whatever it holds now stays.
    if (q.value(0).toLongLong() >= 1)
        return {};

    QFile archivo(u":/plantillas/linea-practica.json"_s);
    if (!archivo.open(QIODevice::ReadOnly))
        return fallo(archivo.errorString());
    const QJsonDocument plantilla = QJsonDocument::fromJson(archivo.readAll());
    if (!plantilla.isObject())
        return fallo(u"la plantilla no se puede leer"_s);
    QString errorLector;
    // The template must pass the application's own document reader before it is stored, so a
    // dashboard that the reader rejects is not created.
    if (!tablero::leerDocumento(plantilla.object(), &errorLector))
        return fallo(errorLector.isEmpty() ? u"la plantilla no se puede leer"_s : errorLector);

    q.prepare(u"SELECT ulmavera.dashboard_crear(?::text, ?::jsonb)"_s);
    q.addBindValue(nombre);
    q.addBindValue(QString::fromUtf8(plantilla.toJson(QJsonDocument::Compact)));
    if (!q.exec()) {
        // Somebody made it between the count and now: it is there, as wanted.
        if (q.lastError().nativeErrorCode() == u"23505")
            return {};
        return fallo(errorConsulta(q));
    }
    return {};
}
