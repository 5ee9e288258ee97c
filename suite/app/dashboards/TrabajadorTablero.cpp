/*
 * Shares one database connection between storage operations asked for by the model and a timed
 * cycle that reads and evaluates the open document. Both first make sure of the connection and,
 * until it has been probed, of the right to use it. An operation then runs its statement, turns a
 * failure into a signal, and usually ends by sending a fresh list. The cycle keeps its last
 * snapshot, so a new selection can be evaluated between reads without the database. Results carry
 * the generation given with the document, which tells the receiver which document they belong to.
 */
#include "TrabajadorTablero.h"

#include "ConexionTrabajador.h"
#include "dashboards/LectorIncremental.h"
#include "dashboards/TipoColumna.h"
#include "dashboards/catalogoTablas.h"
#include "dashboards/documentoJson.h"
#include "dashboards/evaluar.h"
#include "grafoPrograma.h"
#include "guardasSql.h"

#include <QJsonDocument>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// Shared by all workers and atomic, because it can be set from one thread while another evaluates.
// Null means no observer.
std::atomic<TrabajadorTablero::VigiaEvaluacion> s_vigiaEvaluacion{nullptr};

const QString kSinPermisoOperacion = u"No tienes permiso para esto."_s;

const QString kNoExiste = u"Ese dashboard ya no existe."_s;
const QString kNombreEnUso = u"Ya hay un dashboard con ese nombre."_s;
const QString kFaltaNombre = u"Falta el nombre o el documento."_s;

const QString kAbrirFallo = u"No se pudo abrir el dashboard. Intenta de nuevo."_s;
const QString kAbrirSinConexion = u"Sin conexión. No se pudo abrir."_s;
const QString kGuardarFallo = u"No se pudo guardar. Intenta de nuevo."_s;
const QString kBorrarFallo = u"No se pudo borrar. Intenta de nuevo."_s;
const QString kGuardarSinConexion = u"Sin conexión. No se guardó."_s;

// The store's statements; the editor and the viewer read different functions.
const QString kListaEditor = u"SELECT id, nombre, borrador_version, publicado_version, "
                             "coalesce(publicado_de_borrador, 0) FROM ulmavera.dashboards_editables()"_s;
// publicado_version is selected twice so that columns 2 and 3 exist in both lists and one loop can
// read either. The fifth column exists only for the editor.
const QString kListaVisor = u"SELECT id, nombre, publicado_version, publicado_version "
                            "FROM ulmavera.dashboards_publicados()"_s;
const QString kAbrirEditor = u"SELECT nombre, documento::text, version, publicado_version, "
                             "coalesce(publicado_de_borrador, 0) FROM ulmavera.dashboard_borrador(?::bigint)"_s;
// Repeats version for the same reason: abrir reads columns 0 to 3 by position in both modes.
const QString kAbrirVisor =
    u"SELECT nombre, documento::text, version, version FROM ulmavera.dashboard_publicado(?::bigint)"_s;
// Documents are bound as compact JSON text, and the statement itself casts them to jsonb.
const QString kCrear = u"SELECT ulmavera.dashboard_crear(?::text, ?::jsonb)"_s;
const QString kGuardar = u"SELECT ulmavera.dashboard_guardar(?::bigint, ?::jsonb, ?::integer)"_s;
const QString kPublicar = u"SELECT ulmavera.dashboard_publicar(?::bigint, ?::jsonb, ?::integer)"_s;
const QString kBorrar = u"SELECT ulmavera.dashboard_borrar(?::bigint)"_s;
// revisarPermiso looks for this function to decide whether the database has the step the
// dashboards need.
const QString kFuncionPaso = u"ulmavera.dashboards_publicados()"_s;
const QString kPuedoVer = u"SELECT ulmavera.puedo_ver_dashboards()"_s;
const QString kPuedoEditar = u"SELECT ulmavera.puedo_editar_dashboards()"_s;

// The keys are those the station and catalogue code looks up later. The type travels as its name
// and is turned back into a type by columnasDeMapa.
QVariantMap mapaTabla(const TablaDisponible &tabla)
{
    QVariantList columnas;
    columnas.reserve(tabla.columnas.size());
    for (const tablero::Columna &c : tabla.columnas)
        columnas.append(QVariantMap{{u"nombre"_s, c.nombre}, {u"tipo"_s, tablero::nombreTipo(c.tipo)}});
    return {{u"nombre"_s, tabla.nombre},
            {u"columnas"_s, columnas},
            {u"practica"_s, tabla.practica},
            {u"soloAgregar"_s, tabla.soloAgregar},
            {u"estacion"_s, tabla.estacion}};
}

}  // namespace

// The timers and the connection object are children of the worker, so they follow it when it is
// moved to its thread. lector is created without a parent and is deleted in the destructor.
TrabajadorTablero::TrabajadorTablero(ConexionBd bd_, QString nombreConexion_, bool local_, int modoVista_,
                                     int intervaloMs_, QObject *parent)
    : QObject(parent)
    , local(local_)
    , modoVista(modoVista_)
    , intervaloMs(intervaloMs_)
    , temporizador(new QTimer(this))
    , conexion(new ConexionTrabajador(std::move(bd_), std::move(nombreConexion_),
                                      {u"Sin conexión. Se muestra el último dato."_s, u"falta_paso3"_s,
                                       u"Falta actualizar la base para usar Dashboards."_s, QString()},
                                      temporizador, this))
    , lector(new LectorIncremental(100000, 600000, 30000))
    , temporizadorSeleccion(new QTimer(this))
{
    temporizador->setSingleShot(true);
    connect(temporizador, &QTimer::timeout, this, &TrabajadorTablero::vuelta);
    connect(conexion, &ConexionTrabajador::estado, this, &TrabajadorTablero::estado);
    connect(conexion, &ConexionTrabajador::cuentaRechazada, this, &TrabajadorTablero::cuentaRechazada);
    temporizadorSeleccion->setSingleShot(true);
    temporizadorSeleccion->setInterval(0);
    connect(temporizadorSeleccion, &QTimer::timeout, this, &TrabajadorTablero::reevaluarSeleccion);
}

TrabajadorTablero::~TrabajadorTablero()
{
    // Child objects are destroyed only after this body has run, so the timers are stopped and the
    // connection closed here, while the worker is still whole.
    temporizador->stop();
    temporizadorSeleccion->stop();
    ultimaFoto.reset();
    conexion->cerrar();
    delete lector;
}

void TrabajadorTablero::setContrasena(const QString &nueva)
{
    conexion->fijarContrasena(nueva);
}

QString TrabajadorTablero::textoListaFallida()
{
    return u"No se pudo leer la lista. Intenta de nuevo."_s;
}

void TrabajadorTablero::fijarVigiaEvaluacion(VigiaEvaluacion vigia)
{
    s_vigiaEvaluacion.store(vigia);
}

// ---------------------------------------------------------------------------
// Connection

bool TrabajadorTablero::revisarPermiso()
{
    // Both probes return an optional: no value means the question itself failed, while false is a
    // real answer. The two cases must stay apart, since a failed question goes to falloAlRevisar
    // and a plain no is reported as a missing step or a missing right.
    QSqlError error;
    const std::optional<bool> hayPaso = conexion->existeFuncion(kFuncionPaso, &error);
    if (!hayPaso) {
        conexion->falloAlRevisar(error);
        return false;
    }
    if (!*hayPaso) {
        conexion->faltaPaso();
        return false;
    }
    // Asked only once the step is known to be there. The viewer and the editor need different
    // rights.
    const std::optional<bool> puede = conexion->preguntar(modoVista ? kPuedoVer : kPuedoEditar, {}, &error);
    if (!puede) {
        conexion->falloAlRevisar(error);
        return false;
    }
    if (!*puede) {
        conexion->negarPermiso(ConexionTrabajador::textoSinPermisoSeccion());
        return false;
    }
    // Reached only after both answers were yes. Later calls see revisada() and skip the two
    // queries.
    conexion->revisionHecha();
    // Starts the refresh even when it was an operation or a list, not the cycle, that opened the
    // connection. A running cycle starts the timer again at its end.
    temporizador->start(intervaloMs);
    return true;
}

// Chooses the reaction by SQLSTATE. A lost connection is tested first, because its code says
// nothing about the operation. A version conflict gets its own signal, 42501 (insufficient
// privilege) denies the right, 23505 (unique violation) means the name is taken, and the check and
// null violations mean something was left out. Any other code gives the caller's own text.
void TrabajadorTablero::traducirError(qlonglong id, const QSqlError &error, const QString &porDefecto,
                                      bool listarSiNoExiste)
{
    const QString codigo = error.nativeErrorCode();
    if (conexion->conexionCaida(error)) {
        conexion->perderConexion();
    } else if (codigo == u"NE001" || codigo == u"40001") {
        Q_EMIT conflicto(id);
    } else if (codigo == u"42501") {
        conexion->negarPermiso(kSinPermisoOperacion);
    } else if (codigo == u"NE002") {
        Q_EMIT fallo(id, kNoExiste);
        // Queued, so the list is read only after the failed operation has returned. listar passes
        // false, which keeps a failing list from asking for itself again.
        if (listarSiNoExiste)
            QMetaObject::invokeMethod(this, &TrabajadorTablero::listar, Qt::QueuedConnection);
    } else if (codigo == u"23505") {
        Q_EMIT fallo(id, kNombreEnUso);
    } else if (codigo == u"23514" || codigo == u"23502" || codigo == u"22004") {
        Q_EMIT fallo(id, kFaltaNombre);
    } else {
        Q_EMIT fallo(id, porDefecto);
    }
}

void TrabajadorTablero::soltarConexion()
{
    conexion->soltar();
    vuelta();
}

// ---------------------------------------------------------------------------
// Storage operations

bool TrabajadorTablero::listoParaOperar(qlonglong id, const QString &sinConexion)
{
    // The probe runs only with a connection at hand, and only if this connection has not passed it
    // yet.
    if (conexion->asegurarConexion() && (conexion->revisada() || revisarPermiso()))
        return true;
    Q_EMIT fallo(id, conexion->mensajeSegunEstado(sinConexion));
    return false;
}

bool TrabajadorTablero::ejecutarOperacion(qlonglong id, QSqlQuery &q, const QString &sql, const QVariantList &valores,
                                          const QString &porDefecto, const QString &sinConexion)
{
    // Values are bound by position, so their order must match the question marks in the statement.
    // A failed prepare and a failed exec share the same error path.
    bool bien = q.prepare(sql);
    if (bien) {
        for (const QVariant &v : valores)
            q.addBindValue(v);
        bien = q.exec();
    }
    if (bien)
        return true;
    // Copied before the query is reset, because the error goes away with it.
    const QSqlError error = q.lastError();
    // The statement must let go of the connection before it may be removed.
    q = QSqlQuery();
    traducirError(id, error, porDefecto, true);
    // traducirError sends no fallo when it loses the connection or denies the right. If the probe
    // no longer holds afterwards, the operation still gets its answer here.
    if (!conexion->revisada())
        Q_EMIT fallo(id, conexion->mensajeSegunEstado(sinConexion));
    return false;
}

void TrabajadorTablero::abrir(qlonglong id)
{
    if (!listoParaOperar(id, kAbrirSinConexion))
        return;
    QSqlQuery q(conexion->base());
    if (!ejecutarOperacion(id, q, modoVista ? kAbrirVisor : kAbrirEditor, {id}, kAbrirFallo, kAbrirSinConexion))
        return;
    // No row means the dashboard is gone. The query is reset before listar, which may itself drop
    // the connection.
    if (!q.next()) {
        Q_EMIT fallo(id, kNoExiste);
        q = QSqlQuery();
        listar();
        return;
    }
    const QString nombre = q.value(0).toString();
    // Text that is not valid JSON gives an empty object, which is passed on like any other.
    const QJsonObject doc = QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object();
    const int version = q.value(2).toInt();
    const int publicadoVersion = q.value(3).toInt();
    // Sent ahead of abierto, so the receiver already has this number when the document arrives.
    // The viewer's statement has no such column.
    if (!modoVista)
        Q_EMIT borradorPublicado(id, q.value(4).toInt());
    Q_EMIT abierto(id, nombre, doc, version, publicadoVersion);
}

// There is no id yet, so failures are reported under 0.
void TrabajadorTablero::crear(const QString &nombre, const QJsonObject &doc)
{
    if (modoVista)
        return;
    if (!listoParaOperar(0, kGuardarSinConexion))
        return;
    QSqlQuery q(conexion->base());
    if (!ejecutarOperacion(0, q, kCrear, {nombre, jsonCompacto(doc)}, kGuardarFallo, kGuardarSinConexion))
        return;
    if (!q.next()) {
        Q_EMIT fallo(0, kGuardarFallo);
        return;
    }
    const qlonglong nuevo = q.value(0).toLongLong();
    // The id has been read, so the statement can be let go before the signal and the new list.
    q = QSqlQuery();
    Q_EMIT creado(nuevo);
    listar();
}

// version goes to the store along with the document. A conflict comes back as conflicto instead of
// fallo, and guardado carries the number the store returns.
void TrabajadorTablero::guardar(qlonglong id, const QJsonObject &doc, int version)
{
    if (modoVista)
        return;
    if (!listoParaOperar(id, kGuardarSinConexion))
        return;
    QSqlQuery q(conexion->base());
    if (!ejecutarOperacion(id, q, kGuardar, {id, jsonCompacto(doc), version}, kGuardarFallo, kGuardarSinConexion))
        return;
    // A statement that succeeds without a row gives no version to report, so it counts as a failed
    // save.
    if (!q.next()) {
        Q_EMIT fallo(id, kGuardarFallo);
        return;
    }
    const int nueva = q.value(0).toInt();
    q = QSqlQuery();
    Q_EMIT guardado(id, nueva);
    listar();
}

// Follows the same path as guardar, with the document to publish handed in by the caller.
void TrabajadorTablero::publicar(qlonglong id, const QJsonObject &documentoPublicado, int version)
{
    if (modoVista)
        return;
    if (!listoParaOperar(id, kGuardarSinConexion))
        return;
    QSqlQuery q(conexion->base());
    if (!ejecutarOperacion(id, q, kPublicar, {id, jsonCompacto(documentoPublicado), version}, kGuardarFallo,
                           kGuardarSinConexion))
        return;
    if (!q.next()) {
        Q_EMIT fallo(id, kGuardarFallo);
        return;
    }
    const int nueva = q.value(0).toInt();
    q = QSqlQuery();
    Q_EMIT publicado(id, nueva);
    listar();
}

void TrabajadorTablero::borrar(qlonglong id)
{
    if (modoVista)
        return;
    if (!listoParaOperar(id, kGuardarSinConexion))
        return;
    QSqlQuery q(conexion->base());
    if (!ejecutarOperacion(id, q, kBorrar, {id}, kBorrarFallo, kGuardarSinConexion))
        return;
    // A successful delete has no signal of its own; the new list shows it.
    q = QSqlQuery();
    listar();
}

// ---------------------------------------------------------------------------
// Lists

void TrabajadorTablero::listar()
{
    // A request from the model starts the waits between retries afresh.
    conexion->reiniciarEsperas();
    if (!conexion->asegurarConexion() || (!conexion->revisada() && !revisarPermiso()))
        return;
    // Declared outside the block so that the query is gone before the signal is sent.
    QVariantList lista;
    {
        QSqlQuery q(conexion->base());
        if (!q.exec(modoVista ? kListaVisor : kListaEditor)) {
            const QSqlError error = q.lastError();
            q = QSqlQuery();
            const QString espera = textoEspera(error.nativeErrorCode());
            // In view mode, a failure that is neither a lost connection nor a refused right goes
            // to listaFallida, with the text from textoEspera if there is one. The rest goes
            // through traducirError under id 0.
            if (modoVista && !conexion->conexionCaida(error) && error.nativeErrorCode() != u"42501")
                Q_EMIT listaFallida(espera.isEmpty() ? textoListaFallida() : espera);
            else
                traducirError(0, error, textoListaFallida(), false);
            return;
        }
        while (q.next()) {
            QVariantMap d{{u"id"_s, q.value(0).toLongLong()},
                          {u"nombre"_s, q.value(1).toString()},
                          {u"borradorVersion"_s, q.value(2).toInt()},
                          {u"publicadoVersion"_s, q.value(3).toInt()}};
            if (!modoVista)
                d.insert(u"publicadoDeBorrador"_s, q.value(4).toInt());
            lista.append(d);
        }
    }
    Q_EMIT listaLista(lista);
}

void TrabajadorTablero::pedirTablas()
{
    conexion->reiniciarEsperas();
    if (!conexion->asegurarConexion() || (!conexion->revisada() && !revisarPermiso()))
        return;
    // catalogoTablas reports a failure only as text. With no QSqlError to pass on, conexionCaida
    // is asked below with an empty one.
    QString error;
    const QList<TablaDisponible> catalogo = catalogoTablas(conexion->base(), &error);
    if (!error.isEmpty()) {
        // The driver's text never reaches the screen; only whether the
        // connection is still there decides what the model hears.
        if (conexion->conexionCaida(QSqlError()))
            conexion->perderConexion();
        else
            Q_EMIT fallo(0, textoListaFallida());
        return;
    }
    QVariantList tablas;
    tablas.reserve(catalogo.size());
    for (const TablaDisponible &t : catalogo)
        tablas.append(mapaTabla(t));
    Q_EMIT tablasListas(tablas);
}

// ---------------------------------------------------------------------------
// Refresh cycle

void TrabajadorTablero::iniciar()
{
    vuelta();
}

// The timer is single-shot and started again only here, at the end, so two
// cycles never overlap however long a read takes.
void TrabajadorTablero::vuelta()
{
    // A thread its model let go reads nothing more.
    if (enVuelta || conexion->rechazada() || QThread::currentThread()->isInterruptionRequested())
        return;
    // Each return below must clear this flag. If it stayed set, every later call would leave at
    // once and the refresh would stop.
    enVuelta = true;
    if (!conexion->asegurarConexion() || (!conexion->revisada() && !revisarPermiso())) {
        enVuelta = false;
        return;
    }
    // Without a document the cycle still checks the connection, reports the state and starts the
    // timer again.
    if (documento) {
        tablero::Foto foto;
        QString error;
        bool leida = false;
        {
            // No handle of the connection may outlive the read: a failed one
            // removes the connection at once.
            QSqlDatabase db = conexion->base();
            leida = lector->leer(db, tablasLectura, local, &foto, &error);
        }
        if (!leida) {
            // Whatever the cause, the connection is not trusted again: the
            // last snapshot and results stay while it is reopened.
            conexion->perderConexion();
            enVuelta = false;
            return;
        }
        // Filled apart and moved in only after a successful read, so a failed one cannot damage
        // the snapshot that selections are evaluated on.
        ultimaFoto = std::move(foto);
        // The evaluation below already sees every selection made so far.
        temporizadorSeleccion->stop();
        evaluar(*ultimaFoto);
    }
    conexion->reiniciarEsperas();
    conexion->fijarEstado(ConexionTrabajador::kClaseOk, QString());
    // The interval counts from the end of the cycle: with 1000 ms and a read of 400 ms, cycles
    // begin about 1400 ms apart.
    temporizador->start(intervaloMs);
    enVuelta = false;
}

void TrabajadorTablero::evaluar(const tablero::Foto &foto)
{
    // Loaded once into a local, so the pointer tested is the one called.
    if (const VigiaEvaluacion vigia = s_vigiaEvaluacion.load())
        vigia(selecciones);
    const tablero::Evaluacion evaluacion = tablero::evaluar(*documento, &foto, selecciones);
    QVariantMap vistas;
    QVariantMap errores;
    // A block may have a view, an error, both or neither. The signal goes out even when both maps
    // are empty.
    for (auto it = evaluacion.resultados.cbegin(); it != evaluacion.resultados.cend(); ++it) {
        if (!it->vista.isEmpty())
            vistas.insert(it.key(), it->vista);
        if (!it->error.isEmpty())
            errores.insert(it.key(), it->error);
    }
    Q_EMIT resultados(generacion, vistas, errores, evaluacion.practica, foto.hora);
}

void TrabajadorTablero::fijarDocumento(const QJsonObject &doc, qulonglong nuevaGeneracion)
{
    // Nothing of the previous document may reach a result of the new
    // generation.
    generacion = nuevaGeneracion;
    documento.reset();
    ultimaFoto.reset();
    tablasLectura.clear();
    temporizadorSeleccion->stop();
    // An empty document also drops the selections. Any other keeps them, so sending the document
    // again after an edit does not lose what was chosen.
    if (doc.isEmpty()) {
        selecciones.clear();
    } else {
        // The model has already read the same document and told its problem;
        // one that cannot be read only leaves the worker without a document.
        QString error;
        documento = tablero::leerDocumento(doc, &error);
    }
    // Read once per document, not per cycle.
    if (documento)
        tablasLectura = tablero::tablasDe(*documento);
    // The reader gets a plan in either case, an empty one when there is no document.
    lector->fijarPlan(documento ? tablero::planDeLectura(*documento) : QHash<QString, tablero::Periodo>());
    // Runs last because the cycle uses everything set above, and runs now so that results need not
    // wait for the timer.
    vuelta();
}

// The zero-delay timer fires only once the worker is back in its event loop,
// so every choice already queued is applied first, for one evaluation.
void TrabajadorTablero::fijarSeleccion(const QString &nodoId, const QVariantList &llaves)
{
    // An empty list removes the entry, so a block without a choice is simply absent from the map.
    if (llaves.isEmpty())
        selecciones.remove(nodoId);
    else
        selecciones.insert(nodoId, llaves);
    // With no snapshot yet there is nothing to evaluate; the next successful cycle picks the
    // selection up. A timer already running covers this choice too.
    if (documento && ultimaFoto && !temporizadorSeleccion->isActive())
        temporizadorSeleccion->start();
}

void TrabajadorTablero::olvidarSelecciones()
{
    // Starts no evaluation; the next one simply runs without selections.
    selecciones.clear();
}

// Only the snapshot in memory: offline it still answers, with the old time.
void TrabajadorTablero::reevaluarSeleccion()
{
    if (documento && ultimaFoto)
        evaluar(*ultimaFoto);
}
