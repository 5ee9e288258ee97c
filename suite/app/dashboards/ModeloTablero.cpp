/*
 * Keeps one dashboard open for an editor or a viewer and leaves the database work to a worker on
 * its own thread. Requests are posted as queued calls and answers come back as queued signals, so
 * the state here is touched from the model's thread alone. Pending requests tie answers to what
 * was asked and feed the busy flag, while saves wait in a queue and go one at a time. Late answers
 * are told by the id being opened and by a count that grows with each document sent. Nothing is
 * posted before the start or after the stop.
 */
#include "ModeloTablero.h"

#include "TrabajadorBd.h"
#include "TrabajadorTablero.h"
#include "catalogosPractica.h"
#include "dashboards/documentoJson.h"
#include "filasTablero.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// One count for both modes: the names of an editor and a viewer never meet.
std::atomic_int s_conexionesModeloTablero{0};

constexpr int kIntervaloRefrescoTableroMs = 1000;

const QString kClaseEstadoOk = u"ok"_s;

}  // namespace

// The count is shared, so a viewer made first is tablero_vista_1 and an editor after it
// tablero_editor_2. The worker's initialiser reads m_nombreConexion, so that member must stay
// declared before m_trabajador.
ModeloTablero::ModeloTablero(const ConexionBd &conexion, const QString &contrasena, bool local, bool vista,
                             const QString &nombreBase, QObject *parent)
    : QObject(parent)
    , m_vista(vista)
    , m_local(local)
    , m_nombreBase(nombreBase)
    , m_nombreConexion((vista ? u"tablero_vista_%1"_s : u"tablero_editor_%1"_s).arg(++s_conexionesModeloTablero))
    , m_nodos(new ModeloNodosTablero(this))
    , m_trabajador(new TrabajadorTablero(conexion, m_nombreConexion, local, vista ? 1 : 0,
                                         kIntervaloRefrescoTableroMs))
{
    // The worker keeps a copy of its own and wipes it when it goes; the model
    // keeps none, so no password lives on in it while the section is open.
    m_trabajador->setContrasena(contrasena);
    TrabajadorTablero *t = m_trabajador;
    m_trabajadorBd = TrabajadorBd::alojar(this, t, &TrabajadorTablero::iniciar, m_nombreConexion);
    // Connected before iniciar starts the thread, so the first answers are not lost. Queued
    // delivery keeps the order in which the worker emits, which alAbrir relies on to find the
    // version left by alBorradorPublicado.
    connect(t, &TrabajadorTablero::listaLista, this, &ModeloTablero::alListar, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::tablasListas, this, &ModeloTablero::alTablas, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::borradorPublicado, this, &ModeloTablero::alBorradorPublicado,
            Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::abierto, this, &ModeloTablero::alAbrir, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::creado, this, &ModeloTablero::alCrear, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::guardado, this, &ModeloTablero::alGuardar, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::publicado, this, &ModeloTablero::alPublicar, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::conflicto, this, &ModeloTablero::alConflicto, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::fallo, this, &ModeloTablero::alFallo, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::listaFallida, this, &ModeloTablero::alListaFallida, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::resultados, this, &ModeloTablero::alResultados, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::estado, this, &ModeloTablero::alEstado, Qt::QueuedConnection);
    connect(t, &TrabajadorTablero::cuentaRechazada, this, &ModeloTablero::alRechazo, Qt::QueuedConnection);
    connect(this, &ModeloTablero::reconexionPedida, t, &TrabajadorTablero::soltarConexion, Qt::QueuedConnection);

    m_catalogosPractica = catalogosDePractica({});
}

ModeloTablero::~ModeloTablero()
{
    detener();
}

void ModeloTablero::iniciar()
{
    if (m_iniciado || !m_trabajador)
        return;
    // Set before refrescarLista, since alTrabajador posts nothing while it is false.
    m_iniciado = true;
    // The worker connects and runs its first cycle on `started`.
    m_trabajadorBd->empezar();
    refrescarLista();
}

void ModeloTablero::detener()
{
    if (!m_trabajador)
        return;
    // The window never waits for the database: a cycle may be waiting for a
    // table's lock. The worker ends on its own thread once its statement
    // does, and its connection and password go with it; nothing of it
    // reaches this model any more.
    std::exchange(m_trabajadorBd, nullptr)->soltar();
    // From here alTrabajador refuses every post and iniciar does nothing, so a stopped model can't
    // be started again; a second detener returns at once.
    m_trabajador = nullptr;
}

// ---------------------------------------------------------------------------
// Posting and bookkeeping

bool ModeloTablero::alTrabajador(const QString &metodo, const QVariantList &argumentos,
                                 std::function<void(TrabajadorTablero *)> llamada)
{
    // False means nothing was posted and no answer will come, so callers record a pending request
    // only on true. It says nothing of whether the work succeeds.
    if (!m_iniciado || !m_trabajador)
        return false;
    // When set, it stands in for the worker: it gets the method's name and arguments, its answer
    // is returned, and llamada is never run.
    if (m_cartero)
        return m_cartero(metodo, argumentos);
    TrabajadorTablero *t = m_trabajador;
    // The lambda holds copies of the arguments: nothing of the model crosses
    // to the worker's thread.
    QMetaObject::invokeMethod(t, [t, llamada = std::move(llamada)] { llamada(t); }, Qt::QueuedConnection);
    return true;
}

std::optional<ModeloTablero::Pendiente> ModeloTablero::tomarPendiente(qlonglong id,
                                                                      std::optional<TipoPendiente> tipo)
{
    // Takes the oldest match, as requests are appended in order. With a tipo, an opening of 7 can
    // be taken and a save of 7 left; without one, whichever was asked first goes.
    const auto it = std::find_if(m_pendientes.begin(), m_pendientes.end(), [&](const Pendiente &p) {
        return p.id == id && (!tipo || p.tipo == *tipo);
    });
    if (it == m_pendientes.end())
        return std::nullopt;
    Pendiente p = *it;
    m_pendientes.erase(it);
    return p;
}

bool ModeloTablero::guardadoPendienteDe(qlonglong id) const
{
    return std::any_of(m_pendientes.cbegin(), m_pendientes.cend(),
                       [id](const Pendiente &p) { return p.tipo == TipoPendiente::Guardar && p.id == id; })
           || std::any_of(m_colaGuardados.cbegin(), m_colaGuardados.cend(),
                          [id](const GuardadoEnCola &g) { return g.id == id; });
}

void ModeloTablero::pedirAbrir(qlonglong id)
{
    // The entry may be added after the post: the worker's answer arrives queued on this same
    // thread, so it can't be handled before this returns.
    if (alTrabajador(u"abrir"_s, {id}, [id](TrabajadorTablero *t) { t->abrir(id); }))
        m_pendientes.append(Pendiente{TipoPendiente::Abrir, id, 0, 0, 0});
}

void ModeloTablero::continuarTras(qlonglong id)
{
    // Called once an answer for id has been dealt with. With an opening of 3 waiting for its save
    // and a save of 5 in the queue, the answer to the save of 3 posts the opening of 3 and then
    // the save of 5.
    if (m_abrirTrasGuardar == id && !guardadoPendienteDe(id)) {
        m_abrirTrasGuardar = 0;
        pedirAbrir(id);
    }
    if (guardandoAlguno() || m_colaGuardados.isEmpty())
        return;
    const GuardadoEnCola siguiente = m_colaGuardados.takeFirst();
    if (!enviarGuardado(siguiente, siguiente.version))
        m_colaGuardados.prepend(siguiente);
}

bool ModeloTablero::enviarGuardado(const GuardadoEnCola &guardado, int version)
{
    const qlonglong id = guardado.id;
    const QJsonObject documento = guardado.documento;
    if (!alTrabajador(u"guardar"_s, {id, documento, version},
                      [id, documento, version](TrabajadorTablero *t) { t->guardar(id, documento, version); }))
        return false;
    m_pendientes.append(Pendiente{TipoPendiente::Guardar, id, guardado.epoca, guardado.cambios, 0});
    return true;
}

void ModeloTablero::enviarDocumento()
{
    // Counted up before sending: after documents 4 and 5 have gone out, results marked 4 no longer
    // match and alResultados drops them.
    ++m_generacion;
    const QJsonObject documento = tablero::escribirDocumento(documentoActual());
    const qulonglong generacion = m_generacion;
    alTrabajador(u"fijarDocumento"_s, {documento, generacion},
                 [documento, generacion](TrabajadorTablero *t) { t->fijarDocumento(documento, generacion); });
}

void ModeloTablero::limpiarSelecciones(bool avisarTrabajador)
{
    if (avisarTrabajador && !m_selecciones.isEmpty())
        alTrabajador(u"olvidarSelecciones"_s, {}, [](TrabajadorTablero *t) { t->olvidarSelecciones(); });
    m_selecciones.clear();
}

void ModeloTablero::olvidarPendientes()
{
    m_pendientes.clear();
    m_colaGuardados.clear();
    m_publicarTrasGuardar.reset();
    m_abrirTrasGuardar = 0;
}

bool ModeloTablero::ocupado() const
{
    return !m_pendientes.isEmpty() || !m_colaGuardados.isEmpty() || m_publicarTrasGuardar.has_value()
           || m_abrirTrasGuardar != 0 || m_creando;
}

void ModeloTablero::revisarOcupado()
{
    // Busy is worked out from several members, so this must run after a change to them;
    // m_ocupadoAvisado is the value last announced, and only a change from it emits.
    const bool ahora = ocupado();
    if (ahora == m_ocupadoAvisado)
        return;
    m_ocupadoAvisado = ahora;
    Q_EMIT ocupadoChanged();
}

void ModeloTablero::revisarCambiosSinPublicar()
{
    // With a publication made from draft 7, an open draft at version 7 without edits has nothing
    // to publish; an edit, or a save that takes it to 8, turns this on. An unknown origin, kept as
    // 0, differs from a version above 0 and so counts as unpublished changes.
    const bool ahora = !m_vista && m_abiertoId != 0 && m_publicadoVersion > 0
                       && (m_publicadoDeBorrador != m_version || m_hayCambios);
    if (ahora == m_cambiosSinPublicar)
        return;
    m_cambiosSinPublicar = ahora;
    Q_EMIT cambiosSinPublicarChanged();
}

void ModeloTablero::fijarListaFallo(bool fallo)
{
    if (fallo == m_listaFallo)
        return;
    m_listaFallo = fallo;
    Q_EMIT dashboardsChanged();
}

// ---------------------------------------------------------------------------
// List

void ModeloTablero::refrescarLista()
{
    // m_listaPedida stays set until the list or its failure comes, and alEstado uses it to tell
    // that a list is still owed.
    if (alTrabajador(u"listar"_s, {}, [](TrabajadorTablero *t) { t->listar(); }))
        m_listaPedida = true;
    if (m_vista)
        return;
    if (alTrabajador(u"pedirTablas"_s, {}, [](TrabajadorTablero *t) { t->pedirTablas(); }) && m_tablasFallaron) {
        m_tablasFallaron = false;
        Q_EMIT tablasChanged();
    }
}

void ModeloTablero::alListar(const QVariantList &dashboards)
{
    m_listaPedida = false;
    if (dashboards != m_dashboards || m_listaFallo) {
        m_dashboards = dashboards;
        m_listaFallo = false;
        Q_EMIT dashboardsChanged();
    }
    if (m_avisoLista.acierto())
        Q_EMIT avisoListaChanged();
    // The viewer follows what is published: a newer publication is read
    // again, one withdrawn or deleted leaves the screen.
    if (!m_vista || m_abiertoId == 0 || m_abriendoId != 0)
        return;
    // With publication 3 on screen, an entry saying 4 opens it again, one saying 3 changes
    // nothing, and no entry at all closes it. While an opening is on its way this isn't reached,
    // so a list that comes meanwhile doesn't ask again.
    for (const QVariant &v : m_dashboards) {
        const QVariantMap d = v.toMap();
        if (d.value(u"id"_s).toLongLong() != m_abiertoId)
            continue;
        if (d.value(u"publicadoVersion"_s).toInt() != m_publicadoVersion)
            abrir(m_abiertoId);
        return;
    }
    cerrar();
}

// ---------------------------------------------------------------------------
// Opening and closing

void ModeloTablero::abrir(qlonglong id)
{
    if (id <= 0)
        return;
    // The last opening asked for wins: after abrir(3) and abrir(5), the answer for 3 no longer
    // matches and alAbrir drops it.
    m_abriendoId = id;
    // A creation still on its way no longer opens its dashboard.
    m_creando = false;
    m_avisoTrasCrear.clear();
    if (m_avisoAlAbrir && m_avisoAlAbrir->id != id)
        m_avisoAlAbrir.reset();
    m_abrirTrasGuardar = 0;
    // The draft read back must include the save still on its way.
    if (guardadoPendienteDe(id))
        m_abrirTrasGuardar = id;
    else
        pedirAbrir(id);
    revisarOcupado();
}

void ModeloTablero::alBorradorPublicado(qlonglong id, int version)
{
    m_borradorPublicadoPendiente = VersionDeBorrador{id, version};
}

void ModeloTablero::alAbrir(qlonglong id, const QString &nombre, const QJsonObject &doc, int version,
                            int publicadoVersion)
{
    tomarPendiente(id, TipoPendiente::Abrir);
    int origen = 0;
    if (m_borradorPublicadoPendiente && m_borradorPublicadoPendiente->id == id)
        origen = m_borradorPublicadoPendiente->version;
    m_borradorPublicadoPendiente.reset();
    // An older opening, or one cancelled by cerrar.
    if (id <= 0 || id != m_abriendoId) {
        revisarOcupado();
        return;
    }
    m_abriendoId = 0;
    QString error;
    // A document that can't be read leaves the dashboard shown before as it was; m_abriendoId is
    // already 0, so the model doesn't wait on.
    const std::optional<tablero::Documento> documento = tablero::leerDocumento(doc, &error);
    if (!documento) {
        Q_EMIT aviso(error, false);
        revisarOcupado();
        return;
    }

    QList<FilaNodo> filas;
    filas.reserve(documento->nodos.size());
    for (const tablero::Nodo &n : documento->nodos)
        filas.append(FilaNodo::deNodo(n));
    recalcularFilas(filas, documento->cables);
    for (FilaNodo &f : filas)
        ajustarFila(f);

    // Reading the same dashboard again keeps its selections, its data hour and the drawings of
    // blocks whose id and tipo both match; a block that changed tipo starts empty.
    const bool mismo = id == m_abiertoId;
    bool avisarAbierto = true;
    if (mismo) {
        // The drawings stay until the next results instead of going blank.
        const QList<FilaNodo> &viejas = m_nodos->filas();
        for (FilaNodo &f : filas) {
            const int vieja = m_nodos->filaDe(f.id);
            if (vieja >= 0 && viejas.at(vieja).tipo == f.tipo) {
                f.vista = viejas.at(vieja).vista;
                f.error = viejas.at(vieja).error;
            }
        }
        avisarAbierto = nombre != m_nombre;
    } else {
        limpiarSelecciones(true);
    }

    ++m_epoca;
    m_cablesDocumento = documento->cables;
    m_abiertoId = id;
    m_nombre = nombre;
    m_version = version;
    m_publicadoDeBorrador = origen;
    m_contadorNodos = 0;
    m_contadorCambios = 0;
    // The rows go in first, because the cable list is built from the model's rows and filas has
    // been moved away. The signals wait until cables and pages are both ready.
    m_nodos->reiniciar(std::move(filas));
    m_cables = listaCables(m_nodos->filas(), m_cablesDocumento);
    m_paginas = listaPaginas(documentoActual());
    Q_EMIT cablesChanged();
    Q_EMIT paginasChanged();
    if (avisarAbierto)
        Q_EMIT abiertoChanged();

    if (m_hayCambios) {
        m_hayCambios = false;
        Q_EMIT hayCambiosChanged();
    }
    if (m_publicadoVersion != publicadoVersion) {
        m_publicadoVersion = publicadoVersion;
        Q_EMIT publicadoVersionChanged();
    }
    // Reads the version, its origin, the edits and the publication, so it comes after all four are
    // set.
    revisarCambiosSinPublicar();
    if (!mismo && (m_practica || !m_horaDato.isEmpty())) {
        m_practica = false;
        m_horaDato.clear();
        Q_EMIT datoChanged();
    }

    enviarDocumento();
    if (m_avisoAlAbrir && m_avisoAlAbrir->id == id) {
        // Copied and cleared before the signals, so a handler that opens or closes a dashboard
        // doesn't find the notice still there.
        const QString texto = m_avisoAlAbrir->texto;
        m_avisoAlAbrir.reset();
        Q_EMIT aviso(texto, true);
        Q_EMIT vsmAbierto();
    }
    revisarOcupado();
}

void ModeloTablero::cerrar()
{
    // An opening still on its way will find no match and be dropped by alAbrir. Saves sent or
    // queued are left alone and go on.
    m_abriendoId = 0;
    m_abrirTrasGuardar = 0;
    m_creando = false;
    m_avisoTrasCrear.clear();
    m_avisoAlAbrir.reset();
    ++m_epoca;
    const bool habiaAbierto = m_abiertoId != 0 || !m_nombre.isEmpty();
    m_abiertoId = 0;
    m_nombre.clear();
    m_version = 0;
    m_cablesDocumento.clear();
    if (m_nodos->rowCount() > 0)
        m_nodos->reiniciar({});
    if (!m_cables.isEmpty()) {
        m_cables.clear();
        Q_EMIT cablesChanged();
    }
    if (!m_paginas.isEmpty()) {
        m_paginas.clear();
        Q_EMIT paginasChanged();
    }
    if (habiaAbierto)
        Q_EMIT abiertoChanged();
    m_contadorCambios = 0;
    if (m_hayCambios) {
        m_hayCambios = false;
        Q_EMIT hayCambiosChanged();
    }
    if (m_publicadoVersion != 0) {
        m_publicadoVersion = 0;
        Q_EMIT publicadoVersionChanged();
    }
    m_publicadoDeBorrador = 0;
    revisarCambiosSinPublicar();
    if (m_practica || !m_horaDato.isEmpty()) {
        m_practica = false;
        m_horaDato.clear();
        Q_EMIT datoChanged();
    }
    // The empty document below makes the worker drop its selections too.
    limpiarSelecciones(false);
    // Without a new count, results still on their way for the closed dashboard would pass the
    // check in alResultados.
    ++m_generacion;
    const qulonglong generacion = m_generacion;
    alTrabajador(u"fijarDocumento"_s, {QJsonObject(), generacion},
                 [generacion](TrabajadorTablero *t) { t->fijarDocumento(QJsonObject(), generacion); });
    revisarOcupado();
}

// ---------------------------------------------------------------------------
// Answers of the worker

void ModeloTablero::alFallo(qlonglong id, const QString &mensaje)
{
    if (id != 0) {
        // The failure names no kind of request, so the oldest one pending for the id is taken as
        // the one that failed.
        const std::optional<Pendiente> p = tomarPendiente(id);
        if (p && (p->tipo == TipoPendiente::Guardar || p->tipo == TipoPendiente::Publicar)) {
            // What waited for this save would be made from a draft that is not there.
            descartarGuardadosDe(id);
            Q_EMIT aviso(mensajeDe(id, mensaje), false);
        } else {
            if (id == m_abriendoId)
                m_abriendoId = 0;
            Q_EMIT aviso(mensaje, false);
        }
        // A failure frees the line as an answer does; without this, queued saves of other
        // dashboards and an opening waiting for this save would stay where they are.
        continuarTras(id);
        revisarOcupado();
        return;
    }
    // With id 0 only the text tells the cases apart, so it must match textoListaFallida exactly.
    // Any other text ends a creation; the list's text marks the tables as failed in an editor that
    // never read them, and the list as failed in a viewer.
    if (mensaje != TrabajadorTablero::textoListaFallida()) {
        m_creando = false;
        m_avisoTrasCrear.clear();
    } else if (!m_vista) {
        if (!m_tablasCargadas && !m_tablasFallaron) {
            m_tablasFallaron = true;
            Q_EMIT tablasChanged();
        }
    } else {
        m_listaPedida = false;
        fijarListaFallo(true);
    }
    Q_EMIT aviso(mensaje, false);
    revisarOcupado();
}

void ModeloTablero::alResultados(qulonglong generacion, const QVariantMap &vistas, const QVariantMap &errores,
                                 bool practica, const QDateTime &horaDato)
{
    // Results of an older document, or of one since closed.
    if (generacion != m_generacion)
        return;
    m_nodos->aplicarResultados(vistas, errores);
    // Cut to whole seconds: results at 14:03:07.200 and 14:03:07.900 both give 14:03:07, so the
    // second alone emits no datoChanged. An invalid time gives an empty text.
    const QString hora = horaDato.isValid() ? horaDato.toLocalTime().toString(u"HH:mm:ss"_s) : QString();
    if (practica != m_practica || hora != m_horaDato) {
        m_practica = practica;
        m_horaDato = hora;
        Q_EMIT datoChanged();
    }
}

void ModeloTablero::alListaFallida(const QString &motivo)
{
    m_listaPedida = false;
    // The list shown stays, with why it is not the base's now.
    if (m_avisoLista.fallo(motivo))
        Q_EMIT avisoListaChanged();
    fijarListaFallo(true);
    Q_EMIT aviso(motivo, false);
    revisarOcupado();
}

void ModeloTablero::alEstado(const QString &clase, const QString &mensaje)
{
    const QString anterior = m_estado;
    if (clase != m_estado || mensaje != m_mensaje) {
        m_estado = clase;
        m_mensaje = mensaje;
        Q_EMIT estadoChanged();
    }
    // True for a return from trouble only. From an empty state to ok is the first connection,
    // whose list iniciar has already asked for; from ok to ok nothing came back.
    const bool volvio = clase == kClaseEstadoOk && !anterior.isEmpty() && anterior != kClaseEstadoOk;
    if (!m_vista) {
        // The base came back before the tables were ever read.
        if (volvio && !m_tablasCargadas)
            refrescarLista();
        return;
    }
    // A viewer's list still owed when the base reports trouble is shown as failed at once.
    // m_listaPedida stays set, so the return to ok asks again.
    if (!clase.isEmpty() && clase != kClaseEstadoOk && m_listaPedida) {
        if (!mensaje.isEmpty() && m_avisoLista.fallo(mensaje))
            Q_EMIT avisoListaChanged();
        fijarListaFallo(true);
    }
    else if (volvio && (m_listaFallo || m_listaPedida))
        refrescarLista();
}

bool ModeloTablero::baseLista() const
{
    return m_estado == kClaseEstadoOk;
}

void ModeloTablero::alRechazo()
{
    olvidarPendientes();
    m_creando = false;
    m_avisoTrasCrear.clear();
    // Announced first, so whoever handles cuentaRechazada finds the model no longer busy.
    revisarOcupado();
    Q_EMIT cuentaRechazada();
}

void ModeloTablero::alTablas(const QVariantList &tablas)
{
    // The worker may send the same list again at no cost to the screens.
    if (m_tablasCargadas && tablas == m_tablas)
        return;
    // Without this flag a first answer with no tables would equal the still empty m_tablas, and
    // the screens would never learn that the tables had been read.
    m_tablasCargadas = true;
    m_tablasFallaron = false;
    m_tablas = tablas;
    m_catalogosPractica = catalogosDePractica(m_tablas);
    m_estaciones = estacionesDe(m_tablas, m_catalogosPractica);
    Q_EMIT tablasChanged();
}

