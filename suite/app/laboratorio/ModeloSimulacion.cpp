/*
 * Keeps a stored simulation's parameters and runs its graph on a worker thread, then turns the
 * final node states into texts and rows for the screen. Opening loads hours, interval and seed,
 * and fills in the hours from a shift when they do not form a span. empezar copies what the run
 * needs into a shared Corrida and launches it; progress comes back as queued calls, and the
 * worker's end leads to alTerminar, which replaces the results. Only one run exists at a time, and
 * opening another simulation is refused until it ends. If the parameters could not be read, a
 * stored message blocks changes, saving and runs.
 */
#include "ModeloSimulacion.h"

#include "ConexionPg.h"
#include "FuentePostgres.h"
#include "MensajeServidor.h"
#include "TrabajadorBd.h"
#include "bloquesLaboratorio.h"
#include "grafoPrograma.h"
#include "simulacion.h"
#include "turnos.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

QString textoSinBaseLab()
{
    return u"Sin conexión a la base del Laboratorio"_s;
}

QString formatoHoraSimulacion()
{
    return u"yyyy-MM-dd HH:mm"_s;
}

// An invalid hour becomes a null that still has the date-time type, so the column is stored as
// NULL; a valid one is converted to UTC first.
QVariant horaParaBase(const QDateTime &hora)
{
    return hora.isValid() ? QVariant(hora.toUTC()) : QVariant(QMetaType::fromType<QDateTime>());
}

// One entry per station, in key order, joined by a middle dot.
QString textoPorEstacionSim(const QVariantMap &estado, bool horasDeTermino)
{
    // A state without this entry gives an empty map and so an empty text. Otherwise the result
    // looks like "E1: 40 · E2: 38".
    const QVariantMap porEstacion = estado.value(u"porEstacion"_s).toMap();
    QStringList partes;
    for (auto it = porEstacion.cbegin(); it != porEstacion.cend(); ++it) {
        if (horasDeTermino)
            partes.append(u"%1: %2"_s.arg(it.key(), horaTerminaTexto(estado, it.key())));
        else
            partes.append(u"%1: %2"_s.arg(it.key(), QString::number(it.value().toLongLong())));
    }
    return partes.join(u" · "_s);
}

} // namespace

// Shared by the model, the job and the handler of its end, each with its own shared pointer, so it
// lives until the last of them lets go. While the run lasts, detenerPedido is the member that both
// threads use, which is why it is atomic.
struct ModeloSimulacion::Corrida
{
    std::atomic_bool detenerPedido{false};
    // Wiped on the run's thread once its connection is gone.
    ClaveEnMemoria contrasena;
    // Written by the run before its worker answers; read afterwards.
    ResultadoSimulacion resultado = resultadoConError(textoSinBaseLab());
};

ModeloSimulacion::ModeloSimulacion(const ConexionBd &conexion, const QString &contrasena, QObject *parent)
    : ModeloLienzo(conexion, contrasena, parent, false)
{
    if (!conectado(false))
        fijarMensaje(textoSinBaseLab());
}

ModeloSimulacion::~ModeloSimulacion()
{
    // The run reads only its own copies and the stop flag; once its thread is
    // gone nothing can touch this object, its connection is removed, and the
    // progress it posted meanwhile dies with the object's queued events.
    soltarCorrida();
}

void ModeloSimulacion::soltarCorrida()
{
    // Raised before the wait below, so that the run's next progress call tells it to stop.
    if (m_corrida)
        m_corrida->detenerPedido.store(true);
    // With m_corrida empty, an end reported later no longer matches and its result is ignored.
    m_corrida.reset();
    if (TrabajadorBd *trabajador = m_trabajadorSim.data()) {
        m_trabajadorSim.clear();
        trabajador->soltarYEsperar();
    }
}

// Computes nothing: the results shown here come from a finished run, through alTerminar.
void ModeloSimulacion::recalcular()
{
}

QString ModeloSimulacion::tabla() const
{
    return u"lab.simulacion"_s;
}

QString ModeloSimulacion::sqlAbrir() const
{
    // The constants hold the places of columns that are not taken from this table, so the order of
    // the list matters.
    return u"SELECT nombre, grafo::text, '', posiciones::text, NULL::timestamptz, 'otra', false "
           u"FROM lab.simulacion WHERE id = ?"_s;
}

QString ModeloSimulacion::sqlLista() const
{
    return u"SELECT id, nombre, false, '', 'otra', false FROM lab.simulacion ORDER BY id"_s;
}

QString ModeloSimulacion::sqlGuardar() const
{
    return u"UPDATE lab.simulacion SET grafo = ?::jsonb, modificada = now() WHERE id = ?"_s;
}

QString ModeloSimulacion::nombrePorDefecto() const
{
    return u"Simulación 1"_s;
}

QString ModeloSimulacion::sqlCrear() const
{
    return u"INSERT INTO lab.simulacion (nombre, grafo) VALUES (?, ?::jsonb) RETURNING id"_s;
}

bool ModeloSimulacion::permiteSimulacion() const
{
    return true;
}

// Returns the new id, or 0 after leaving a message. A copy takes graph, positions, interval, hours
// and seed from the other row in a single statement; a new one begins with the empty graph and the
// table's defaults.
qlonglong ModeloSimulacion::crearRegistro(const QString &nombre, const QString &, const QString &,
                                          qlonglong copiarDe)
{
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    if (copiarDe != 0) {
        q.prepare(u"INSERT INTO lab.simulacion (nombre, grafo, posiciones, intervalo, desde, hasta, semilla) "
                  u"SELECT ?, grafo, posiciones, intervalo, desde, hasta, semilla FROM lab.simulacion "
                  u"WHERE id = ? RETURNING id"_s);
        q.addBindValue(nombre.trimmed());
        q.addBindValue(copiarDe);
    } else {
        q.prepare(u"INSERT INTO lab.simulacion (nombre, grafo) VALUES (?, ?::jsonb) RETURNING id"_s);
        q.addBindValue(nombre.trimmed());
        q.addBindValue(jsonCompacto(grafoVacio()));
    }
    if (q.exec() && q.next())
        return q.value(0).toLongLong();
    const QSqlError error = q.lastError();
    // A copy whose source id does not exist inserts no row and is no SQL error, so it arrives here
    // with NoError. Code 23505 is PostgreSQL's unique violation, here taken as a repeated name.
    if (error.type() == QSqlError::NoError)
        fijarMensaje(u"No se encontró la simulación a copiar"_s);
    else if (error.nativeErrorCode() == u"23505"_s)
        fijarMensaje(u"Ya hay una simulación llamada %1"_s.arg(nombre));
    else
        fijarMensaje(textoDeError(error));
    return 0;
}

bool ModeloSimulacion::nueva(const QString &nombre)
{
    return ModeloLienzo::nueva(nombre, u"otra"_s, QString(), 0);
}

bool ModeloSimulacion::abrir(qlonglong id)
{
    return abrirPlaneacion(id);
}

bool ModeloSimulacion::abrirPlaneacion(qlonglong id)
{
    // alTerminar puts its states into whatever simulation is open and reads node types from
    // m_grafo, so changing simulation during a run would show results under the wrong graph.
    if (m_corriendo) {
        fijarMensaje(u"Espera a que termine la simulación (o detenla)"_s);
        return false;
    }
    if (!ModeloLienzo::abrirPlaneacion(id))
        return false;
    cargarParametros();
    return true;
}

// Results of the simulation shown before are cleared first, because they belong to another graph.
// The signals wait until the end, when hours, seed and results agree.
void ModeloSimulacion::cargarParametros()
{
    m_estados.clear();
    m_resultados.clear();
    m_errorSimulacion.clear();
    m_progreso = 0.0;
    m_parametrosSinLeer.clear();

    // The inner block destroys the query before FuentePostgres uses the same connection.
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    {
        QSqlQuery q(db);
        q.prepare(u"SELECT intervalo, desde, hasta, semilla FROM lab.simulacion WHERE id = ?"_s);
        q.addBindValue(m_planeacionId);
        if (!q.exec()) {
            // Neither the last simulation's hours nor the defaults stand for
            // this one's: the screen shows none, and none is saved.
            m_parametrosSinLeer = mensajeDeLectura(q.lastError(), db);
            m_desde = QDateTime();
            m_hasta = QDateTime();
            fijarMensaje(m_parametrosSinLeer);
        } else if (q.next()) {
            m_intervalo = q.value(0).toString();
            m_desde = q.value(1).isNull() ? QDateTime() : q.value(1).toDateTime().toLocalTime();
            m_hasta = q.value(2).isNull() ? QDateTime() : q.value(2).toDateTime().toLocalTime();
            m_semilla = q.value(3).toInt();
        }
    }
    // Hours that are missing, or saved with Hasta not after Desde, are replaced by those of a
    // shift. The shift under way comes first, then an occurrence of the first one listed. With no
    // shifts, or if reading them failed, today from 06:00 plus 28800 s is used, normally until
    // 14:00.
    if (m_parametrosSinLeer.isEmpty() && (!m_desde.isValid() || !m_hasta.isValid() || m_hasta <= m_desde)) {
        QString error;
        // Read apart: the source's transaction is read-only, and the
        // parameters are saved below.
        QList<Turno> lista = FuentePostgres(m_nombreConexion).turnos(&error);
        if (!error.isEmpty())
            lista.clear();
        // m_reloj, when set, stands in for the system clock, so the default hours can be worked
        // out for a chosen moment.
        const QDateTime ahora = m_reloj ? m_reloj() : QDateTime::currentDateTime();
        std::optional<OcurrenciaTurno> ocurrencia = turnoActual(lista, ahora);
        if (!ocurrencia && !lista.isEmpty())
            ocurrencia = ultimoTurno(lista, lista.constFirst().nombre, ahora);
        if (ocurrencia) {
            m_desde = ocurrencia->inicio;
            m_hasta = ocurrencia->fin;
        } else {
            m_desde = QDateTime(ahora.toLocalTime().date(), QTime(6, 0));
            m_hasta = m_desde.addSecs(28800);
        }
        // Saved at once, so the next opening finds these hours and does not pick those of a later
        // shift.
        guardarParametros();
    }

    Q_EMIT resultadosChanged();
    Q_EMIT resultadosSimulacionChanged();
    Q_EMIT parametrosChanged();
    Q_EMIT progresoChanged();
    ++m_version;
    Q_EMIT datosChanged();
}

// Not a plain query: when it returns true it has also shown the stored message again. Callers ask
// before they change a value, so that a failed read never leads to overwriting the saved
// parameters. The message is cleared when cargarParametros starts again.
bool ModeloSimulacion::parametrosSinLeer()
{
    if (m_parametrosSinLeer.isEmpty())
        return false;
    fijarMensaje(m_parametrosSinLeer);
    return true;
}

// Writes the four parameters together, so each setter must update its member first. If the
// statement fails, the new value stays in memory and the error is shown.
void ModeloSimulacion::guardarParametros()
{
    if (m_planeacionId == 0 || parametrosSinLeer() || !conectado(false))
        return;
    QSqlQuery q(QSqlDatabase::database(m_nombreConexion, false));
    q.prepare(u"UPDATE lab.simulacion SET intervalo = ?, desde = ?, hasta = ?, semilla = ? WHERE id = ?"_s);
    q.addBindValue(m_intervalo);
    q.addBindValue(horaParaBase(m_desde));
    q.addBindValue(horaParaBase(m_hasta));
    q.addBindValue(m_semilla);
    q.addBindValue(m_planeacionId);
    if (!q.exec())
        fijarMensaje(textoDeError(q.lastError()));
}

// The format must match the whole trimmed text, so an impossible date such as 2026-02-30 or
// trailing words give an invalid hour. The result is in local time; horaParaBase converts it when
// saving.
QDateTime ModeloSimulacion::leerHora(const QString &texto)
{
    const QString limpio = texto.trimmed();
    for (const QString &formato : {u"yyyy-MM-dd HH:mm"_s, u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-dd'T'HH:mm"_s,
                                   u"yyyy-MM-dd'T'HH:mm:ss"_s}) {
        const QDateTime hora = QDateTime::fromString(limpio, formato);
        if (hora.isValid())
            return hora;
    }
    return {};
}

// Seconds are accepted on input but not shown: 08:00:30 reads back as 08:00 while m_desde keeps
// the 30.
QString ModeloSimulacion::desdeTexto() const
{
    return m_desde.isValid() ? m_desde.toString(formatoHoraSimulacion()) : QString();
}

QString ModeloSimulacion::hastaTexto() const
{
    return m_hasta.isValid() ? m_hasta.toString(formatoHoraSimulacion()) : QString();
}

bool ModeloSimulacion::setDesdeTexto(const QString &texto)
{
    if (parametrosSinLeer())
        return false;
    const QDateTime hora = leerHora(texto);
    if (!hora.isValid()) {
        fijarMensaje(u"Escribe la hora así: 2026-11-16 08:00"_s);
        return false;
    }
    m_desde = hora;
    guardarParametros();
    Q_EMIT parametrosChanged();
    return true;
}

bool ModeloSimulacion::setHastaTexto(const QString &texto)
{
    if (parametrosSinLeer())
        return false;
    const QDateTime hora = leerHora(texto);
    if (!hora.isValid()) {
        fijarMensaje(u"Escribe la hora así: 2026-11-16 08:00"_s);
        return false;
    }
    m_hasta = hora;
    guardarParametros();
    Q_EMIT parametrosChanged();
    return true;
}

// Changes only how the history is presented: filasDe passes the interval on each time, so existing
// results can be shown the new way without another run. The higher version and datosChanged
// announce it.
void ModeloSimulacion::setIntervalo(const QString &intervalo)
{
    if ((intervalo != u"exacta" && intervalo != u"horas") || intervalo == m_intervalo || parametrosSinLeer())
        return;
    m_intervalo = intervalo;
    guardarParametros();
    Q_EMIT parametrosChanged();
    ++m_version;
    Q_EMIT datosChanged();
}

// Results on screen stay as they are; the seed counts from the next run.
void ModeloSimulacion::setSemilla(int semilla)
{
    if (semilla == m_semilla || parametrosSinLeer())
        return;
    m_semilla = semilla;
    guardarParametros();
    Q_EMIT parametrosChanged();
}

void ModeloSimulacion::empezar()
{
    if (m_corriendo || parametrosSinLeer())
        return;
    if (m_planeacionId == 0 || !m_desde.isValid() || !m_hasta.isValid()) {
        fijarMensaje(u"Elige las horas Desde y Hasta"_s);
        return;
    }
    m_errorSimulacion.clear();
    Q_EMIT resultadosSimulacionChanged();
    // Set before the launch, so a second call, or an attempt to open another simulation, is turned
    // away from this point on.
    m_corriendo = true;
    m_progreso = 0.0;
    Q_EMIT corriendoChanged();
    Q_EMIT progresoChanged();
    fijarMensaje(u"Simulando…"_s);

    // The run works on copies only: edits made meanwhile count for the next.
    const QJsonObject grafo = m_grafo;
    const QDateTime desde = m_desde;
    const QDateTime hasta = m_hasta;
    const quint32 semilla = quint32(m_semilla);
    const ConexionBd conexion = m_conexion;
    auto corrida = std::make_shared<Corrida>();
    // The password is placed in the run's own object, since the job uses it on another thread and
    // must not read the model's members.
    corrida->contrasena.fijar(m_proveedorContrasena ? m_proveedorContrasena() : m_contrasena.texto());
    // The object's address keeps the name apart from those of other live models. Successive runs
    // can reuse it because each job removes its connection before it reports its end.
    const QString nombre = u"lab_sim_%1"_s.arg(reinterpret_cast<quintptr>(this));

    // The run opens its connection its own way and removes it itself, before
    // it wipes its password, which the connection holds until it goes. It
    // posts its progress to this model, which waits for it before it goes.
    TrabajadorBd::Opciones opciones;
    opciones.nombreHilo = nombre;
    opciones.nombreConexion = nombre;
    opciones.apertura = TrabajadorBd::Apertura::DelTrabajo;
    // This body runs on the worker's thread. The model's pointer serves there only as the target
    // of posted calls; everything else it uses is a copy or belongs to the run.
    auto correr = [modelo = this, corrida, grafo, desde, hasta, semilla, conexion,
                   nombre](const QSqlDatabase &, CancelacionSentencia &cancelacion) {
        ResultadoSimulacion r;
        QString error;
        const bool abierta = conexion.abrir(nombre, &error, corrida->contrasena.texto());
        if (abierta) {
            {
                // A run let go, or cancelled at the program's end, stops at
                // its next step; its statement under way is cancelled.
                cancelacion.vigilar(conexionPg(QSqlDatabase::database(nombre, false)));
                FuentePostgres fuente(nombre);
                // At least 1, so that equal hours do not divide by zero. For 28800 s, an instant
                // 7200 s after the start gives a fraction of 0.25.
                const qint64 total = std::max<qint64>(1, desde.secsTo(hasta));
                const ProgresoSimulacion progreso = [modelo, corrida, &cancelacion, desde,
                                                     total](const QDateTime &t) {
                    const double fraccion = std::clamp(double(desde.secsTo(t)) / double(total), 0.0, 1.0);
                    // Queued, so m_progreso is written and its signal emitted on the model's
                    // thread, not on this one.
                    QMetaObject::invokeMethod(
                        modelo,
                        [modelo, fraccion] {
                            modelo->m_progreso = fraccion;
                            Q_EMIT modelo->progresoChanged();
                        },
                        Qt::QueuedConnection);
                    // Returning false asks the simulation to stop, either for this run's own flag
                    // or for the worker's cancellation.
                    return !corrida->detenerPedido.load() && !cancelacion.pedida();
                };
                r = correrSimulacion(grafo, desde, hasta, fuente, semilla, progreso);
                // Done while the connection is still open, because vigilar was given its native
                // handle and closing ends that handle.
                cancelacion.soltar();
            }
            {
                QSqlDatabase db = QSqlDatabase::database(nombre, false);
                db.close();
            }
        } else {
            r = resultadoConError(textoSinBaseLab());
        }
        QSqlDatabase::removeDatabase(nombre);
        // Only now: the connection held the same characters until it went.
        corrida->contrasena.borrar();
        corrida->resultado = std::move(r);
        return corrida->resultado.bien;
    };
    // Must be set before the end can be handled, since the handler compares against it.
    m_corrida = corrida;
    // The worker gets an empty password because, with DelTrabajo, the job opens the connection
    // itself with the one in Corrida.
    m_trabajadorSim = TrabajadorBd::lanzar(this, conexion, std::move(opciones), ClaveEnMemoria(), std::move(correr));
    connect(m_trabajadorSim, &TrabajadorBd::terminado, this, [this, corrida](const ResultadoBd &) {
        // Passes over a run that soltarCorrida has let go. The captured pointer keeps that Corrida
        // alive, so a newer one cannot have the same address.
        if (corrida == m_corrida)
            alTerminar(corrida->resultado);
    });
}

// Runs on the model's thread. The reference stays valid after m_corrida is reset because the
// handler holds its own pointer to the same Corrida. All members are updated before the first
// signal, so a listener never sees old results with corriendo already false.
void ModeloSimulacion::alTerminar(const ResultadoSimulacion &resultado)
{
    // Its connection is gone and its password wiped; its thread ends by
    // itself.
    m_corrida.reset();
    m_trabajadorSim.clear();
    m_corriendo = false;
    // Set to full however the run ended, so a stopped or failed one does not leave the bar
    // halfway.
    m_progreso = 1.0;
    m_resultados.clear();
    if (resultado.bien) {
        m_estados = resultado.estados;
        m_errorSimulacion.clear();
        // Types come from the graph as it is now, which may have been edited during the run. A
        // node deleted meanwhile has no type and gets an empty text.
        QHash<QString, QString> tipos;
        for (const QJsonValue &v : m_grafo.value(u"nodos"_s).toArray()) {
            const QJsonObject nodo = v.toObject();
            tipos.insert(nodo.value(u"id"_s).toString(), nodo.value(u"tipo"_s).toString());
        }
        for (auto it = m_estados.cbegin(); it != m_estados.cend(); ++it) {
            m_resultados.insert(it.key(), QVariantMap{{u"error"_s, QString()},
                                                      {u"sinValor"_s, false},
                                                      {u"texto"_s, textoResultado(tipos.value(it.key()), it.value())}});
        }
        // A run that was stopped but ended well still shows the states it had reached; only the
        // message differs.
        fijarMensaje(resultado.detenida ? u"Simulación detenida"_s
                                        : u"%1 piezas simuladas"_s.arg(resultado.piezas));
    } else {
        m_estados.clear();
        m_errorSimulacion = resultado.error;
        fijarMensaje(resultado.error);
    }
    ++m_version;
    Q_EMIT corriendoChanged();
    Q_EMIT progresoChanged();
    Q_EMIT resultadosChanged();
    Q_EMIT resultadosSimulacionChanged();
    Q_EMIT datosChanged();
}

// With 120 generated and 3 rejected, a generator reads "120 piezas · 3 rechazos". Types without a
// summary give an empty text.
QString ModeloSimulacion::textoResultado(const QString &tipo, const QVariantMap &estado)
{
    if (tipo == u"generadorPiezas")
        return u"%1 piezas · %2 rechazos"_s.arg(estado.value(u"generados"_s).toLongLong())
            .arg(estado.value(u"rechazos"_s).toLongLong());
    if (tipo == u"vistaTabla")
        return u"%1 piezas"_s.arg(totalHistorial(estado));
    if (tipo == u"piezasBuenas" || tipo == u"rechazosEstacion")
        return textoPorEstacionSim(estado, false);
    if (tipo == u"horaTerminaOrden")
        return textoPorEstacionSim(estado, true);
    return {};
}

// Only raises the flag and returns at once. The run sees it at its next progress call, and
// m_corriendo stays true until alTerminar.
void ModeloSimulacion::detener()
{
    if (m_corrida)
        m_corrida->detenerPedido.store(true);
}

void ModeloSimulacion::otraCorrida()
{
    // empezar checks the same, but by then the seed would already have been changed and saved.
    if (m_corriendo || parametrosSinLeer())
        return;
    int nueva = m_semilla;
    // Draws again on a repeat, so the new run really has another seed. The upper bound is
    // exclusive, so values go from 1 to 1999999999 and fit in an int.
    while (nueva == m_semilla)
        nueva = QRandomGenerator::global()->bounded(1, 2000000000);
    m_semilla = nueva;
    // Saved before the run, so the seed behind its results is the one stored and the run can be
    // repeated.
    guardarParametros();
    Q_EMIT parametrosChanged();
    empezar();
}

// A node without a state, as before the first run or after a failed one, gives an empty map, which
// the row functions below then work from.
QVariantMap ModeloSimulacion::estadoDeNodo(const QString &idNodo) const
{
    return m_estados.value(idNodo);
}

QVariantList ModeloSimulacion::filasDe(const QString &idNodo, int n) const
{
    return filasHistorial(estadoDeNodo(idNodo), m_intervalo, n);
}

int ModeloSimulacion::historialTotalDe(const QString &idNodo) const
{
    return int(totalHistorial(estadoDeNodo(idNodo)));
}

QVariantMap ModeloSimulacion::filaDe(const QString &idNodo, int i) const
{
    return filaHistorial(estadoDeNodo(idNodo), i);
}

// Accepts 3, 5 or 7 rows and drops other values without a message. The number is kept as a
// parameter of the node, and the raised version announces that its rows must be read again.
void ModeloSimulacion::fijarFilas(const QString &idNodo, int n)
{
    if (n != 3 && n != 5 && n != 7)
        return;
    fijarParam(idNodo, u"filas"_s, n);
    ++m_version;
    Q_EMIT datosChanged();
}
