#include "ModeloTablero.h"

#include "TrabajadorTablero.h"
#include "catalogosPractica.h"
#include "dashboards/ParamDef.h"
#include "dashboards/catalogo.h"
#include "dashboards/documentoJson.h"
#include "dashboards/reglas.h"
#include "filasTablero.h"
#include "opcionesAsistenteVsm.h"
#include "plantillasPractica.h"
#include "dashboards/asistenteVsm.h"

#include <QDeadlineTimer>
#include <QJSValue>
#include <QJsonValue>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// One count for both modes: the names of an editor and a viewer never meet.
std::atomic_int s_conexionesModeloTablero{0};

constexpr int kIntervaloRefrescoTableroMs = 1000;

const QString kClaseEstadoOk = u"ok"_s;

const QString kGuardadoTablero = u"Guardado."_s;
const QString kPublicadoTablero = u"Dashboard publicado."_s;
const QString kNoPublicadoTablero = u"No se publicó. Intenta de nuevo."_s;
const QString kNoCreadoTablero = u"No se pudo crear. Intenta de nuevo."_s;
const QString kSinConexionCreacion = u"Sin conexión con la base."_s;
const QString kEsperaCreacion = u"Espera a que termine de crearse el otro dashboard."_s;

constexpr double kLimitePosicionTablero = 1000000;
constexpr double kLimiteTamanoTablero = 100000;

}  // namespace

ModeloTablero::ModeloTablero(const ConexionBd &conexion, const QString &contrasena, bool local, bool vista,
                             const QString &nombreBase, QObject *parent)
    : QObject(parent)
    , m_vista(vista)
    , m_local(local)
    , m_nombreBase(nombreBase)
    , m_nombreConexion((vista ? u"tablero_vista_%1"_s : u"tablero_editor_%1"_s).arg(++s_conexionesModeloTablero))
    , m_nodos(new ModeloNodosTablero(this))
    , m_hilo(new QThread(this))
    , m_trabajador(new TrabajadorTablero(conexion, m_nombreConexion, local, vista ? 1 : 0,
                                         kIntervaloRefrescoTableroMs))
{
    m_hilo->setObjectName(m_nombreConexion);
    // The worker keeps a copy of its own and wipes it when it goes; the model
    // keeps none, so no password lives on in it while the section is open.
    m_trabajador->setContrasena(contrasena);
    m_trabajador->moveToThread(m_hilo);

    TrabajadorTablero *t = m_trabajador;
    connect(m_hilo, &QThread::started, t, &TrabajadorTablero::iniciar);
    connect(m_hilo, &QThread::finished, t, &QObject::deleteLater);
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
    m_iniciado = true;
    // The worker connects and runs its first cycle on `started`.
    m_hilo->start(QThread::InheritPriority);
    refrescarLista();
}

void ModeloTablero::detener()
{
    if (!m_trabajador)
        return;
    if (m_hilo->isRunning()) {
        // The worker goes with the thread, through deleteLater on `finished`;
        // the statement time-out bounds the cycle it may be in.
        m_hilo->quit();
        m_hilo->wait(QDeadlineTimer(QDeadlineTimer::Forever));
    } else {
        delete m_trabajador;
    }
    m_trabajador = nullptr;
}

// ---------------------------------------------------------------------------
// Posting and bookkeeping

bool ModeloTablero::alTrabajador(const QString &metodo, const QVariantList &argumentos,
                                 std::function<void(TrabajadorTablero *)> llamada)
{
    if (!m_iniciado || !m_trabajador)
        return false;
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
    if (alTrabajador(u"abrir"_s, {id}, [id](TrabajadorTablero *t) { t->abrir(id); }))
        m_pendientes.append(Pendiente{TipoPendiente::Abrir, id, 0, 0, 0});
}

void ModeloTablero::continuarTras(qlonglong id)
{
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
    const bool ahora = ocupado();
    if (ahora == m_ocupadoAvisado)
        return;
    m_ocupadoAvisado = ahora;
    Q_EMIT ocupadoChanged();
}

void ModeloTablero::revisarCambiosSinPublicar()
{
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
    // The viewer follows what is published: a newer publication is read
    // again, one withdrawn or deleted leaves the screen.
    if (!m_vista || m_abiertoId == 0 || m_abriendoId != 0)
        return;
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
    revisarCambiosSinPublicar();
    if (!mismo && (m_practica || !m_horaDato.isEmpty())) {
        m_practica = false;
        m_horaDato.clear();
        Q_EMIT datoChanged();
    }

    enviarDocumento();
    if (m_avisoAlAbrir && m_avisoAlAbrir->id == id) {
        const QString texto = m_avisoAlAbrir->texto;
        m_avisoAlAbrir.reset();
        Q_EMIT aviso(texto, true);
        Q_EMIT vsmAbierto();
    }
    revisarOcupado();
}

void ModeloTablero::cerrar()
{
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
        continuarTras(id);
        revisarOcupado();
        return;
    }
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
    const QString hora = horaDato.isValid() ? horaDato.toLocalTime().toString(u"HH:mm:ss"_s) : QString();
    if (practica != m_practica || hora != m_horaDato) {
        m_practica = practica;
        m_horaDato = hora;
        Q_EMIT datoChanged();
    }
}

void ModeloTablero::alEstado(const QString &clase, const QString &mensaje)
{
    const QString anterior = m_estado;
    if (clase != m_estado || mensaje != m_mensaje) {
        m_estado = clase;
        m_mensaje = mensaje;
        Q_EMIT estadoChanged();
    }
    const bool volvio = clase == kClaseEstadoOk && !anterior.isEmpty() && anterior != kClaseEstadoOk;
    if (!m_vista) {
        // The base came back before the tables were ever read.
        if (volvio && !m_tablasCargadas)
            refrescarLista();
        return;
    }
    if (!clase.isEmpty() && clase != kClaseEstadoOk && m_listaPedida)
        fijarListaFallo(true);
    else if (volvio && (m_listaFallo || m_listaPedida))
        refrescarLista();
}

void ModeloTablero::alRechazo()
{
    olvidarPendientes();
    m_creando = false;
    m_avisoTrasCrear.clear();
    revisarOcupado();
    Q_EMIT cuentaRechazada();
}

void ModeloTablero::alTablas(const QVariantList &tablas)
{
    // The worker may send the same list again at no cost to the screens.
    if (m_tablasCargadas && tablas == m_tablas)
        return;
    m_tablasCargadas = true;
    m_tablasFallaron = false;
    m_tablas = tablas;
    m_catalogosPractica = catalogosDePractica(m_tablas);
    m_estaciones = estacionesDe(m_tablas, m_catalogosPractica);
    Q_EMIT tablasChanged();
}

// ---------------------------------------------------------------------------
// Creating, saving, publishing and deleting

void ModeloTablero::crear(const QString &nombre)
{
    if (m_vista)
        return;
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty()) {
        Q_EMIT aviso(u"Escribe un nombre."_s, false);
        return;
    }
    if (idPorNombre(limpio)) {
        Q_EMIT aviso(u"Ya hay un dashboard con ese nombre."_s, false);
        return;
    }
    if (m_creando) {
        Q_EMIT aviso(kEsperaCreacion, true);
        return;
    }
    if (!pedirCreacion(limpio, tablero::escribirDocumento(tablero::Documento()), QString()))
        Q_EMIT aviso(kNoCreadoTablero, false);
}

void ModeloTablero::alCrear(qlonglong id)
{
    if (m_creando) {
        m_creando = false;
        if (!m_avisoTrasCrear.isEmpty())
            m_avisoAlAbrir = AvisoDeApertura{id, m_avisoTrasCrear};
        m_avisoTrasCrear.clear();
        abrir(id);
    } else {
        // Another dashboard was opened or this one closed meanwhile.
        m_avisoTrasCrear.clear();
    }
    revisarOcupado();
}

bool ModeloTablero::guardandoAlguno() const
{
    return std::any_of(m_pendientes.cbegin(), m_pendientes.cend(),
                       [](const Pendiente &p) { return p.tipo == TipoPendiente::Guardar; });
}

void ModeloTablero::guardar()
{
    if (m_vista || m_abiertoId == 0 || !m_hayCambios || m_abriendoId == m_abiertoId)
        return;
    const auto mismoEstado = [this](qulonglong epoca, qulonglong cambios) {
        return epoca == m_epoca && cambios == m_contadorCambios;
    };
    const bool yaVa = std::any_of(m_pendientes.cbegin(), m_pendientes.cend(),
                                  [&](const Pendiente &p) {
                                      return p.tipo == TipoPendiente::Guardar && mismoEstado(p.epoca, p.cambios);
                                  })
                      || std::any_of(m_colaGuardados.cbegin(), m_colaGuardados.cend(),
                                     [&](const GuardadoEnCola &g) { return mismoEstado(g.epoca, g.cambios); });
    if (yaVa)
        return;
    const GuardadoEnCola guardado{m_abiertoId, m_epoca, m_contadorCambios,
                                  tablero::escribirDocumento(documentoActual()), m_version};
    if (guardandoAlguno()) {
        // One save in flight; of each dashboard only its latest state waits.
        const qlonglong id = m_abiertoId;
        m_colaGuardados.removeIf([id](const GuardadoEnCola &g) { return g.id == id; });
        m_colaGuardados.append(guardado);
    } else {
        enviarGuardado(guardado, m_version);
    }
    revisarOcupado();
}

void ModeloTablero::alGuardar(qlonglong id, int version)
{
    const std::optional<Pendiente> p = tomarPendiente(id, TipoPendiente::Guardar);
    if (p && id == m_abiertoId && p->epoca == m_epoca) {
        m_version = version;
        // Edits made while the save was on its way are still unsaved.
        const bool quedan = m_contadorCambios != p->cambios;
        if (quedan != m_hayCambios) {
            m_hayCambios = quedan;
            Q_EMIT hayCambiosChanged();
        }
        revisarCambiosSinPublicar();
    }
    Q_EMIT aviso(mensajeDe(id, kGuardadoTablero), true);
    const auto enCola = std::find_if(m_colaGuardados.begin(), m_colaGuardados.end(),
                                     [id](const GuardadoEnCola &g) { return g.id == id; });
    if (enCola != m_colaGuardados.end()) {
        const GuardadoEnCola siguiente = *enCola;
        m_colaGuardados.erase(enCola);
        // The database now holds the version just returned, not the one the
        // entry was queued with.
        if (enviarGuardado(siguiente, version)) {
            revisarOcupado();
            return;
        }
    }
    if (m_publicarTrasGuardar && m_publicarTrasGuardar->id == id) {
        const QJsonObject publicado = m_publicarTrasGuardar->publicado;
        m_publicarTrasGuardar.reset();
        if (!enviarPublicacion(id, publicado, version))
            Q_EMIT aviso(mensajeDe(id, kNoPublicadoTablero), false);
    }
    continuarTras(id);
    revisarOcupado();
}

bool ModeloTablero::enviarPublicacion(qlonglong id, const QJsonObject &publicado, int version)
{
    if (!alTrabajador(u"publicar"_s, {id, publicado, version},
                      [id, publicado, version](TrabajadorTablero *t) { t->publicar(id, publicado, version); }))
        return false;
    m_pendientes.append(Pendiente{TipoPendiente::Publicar, id, id == m_abiertoId ? m_epoca : 0, 0, version});
    return true;
}

QString ModeloTablero::publicar()
{
    if (m_vista || m_abiertoId == 0 || m_abriendoId == m_abiertoId)
        return {};
    QString razon;
    const std::optional<tablero::Documento> copia = tablero::documentoPublicable(documentoActual(), &razon);
    if (!copia)
        return razon;
    const QJsonObject publicado = tablero::escribirDocumento(*copia);
    const qlonglong id = m_abiertoId;
    if (!m_hayCambios && !guardadoPendienteDe(id)) {
        const bool yaVa = (m_publicarTrasGuardar && m_publicarTrasGuardar->id == id)
                          || std::any_of(m_pendientes.cbegin(), m_pendientes.cend(), [id](const Pendiente &p) {
                                 return p.tipo == TipoPendiente::Publicar && p.id == id;
                             });
        if (!yaVa && !enviarPublicacion(id, publicado, m_version))
            Q_EMIT aviso(kNoPublicadoTablero, false);
        revisarOcupado();
        return {};
    }
    // Published from the draft the save returns, so the base takes it as made from it.
    if (m_publicarTrasGuardar && m_publicarTrasGuardar->id != id)
        Q_EMIT aviso(mensajeDe(m_publicarTrasGuardar->id, kNoPublicadoTablero), false);
    m_publicarTrasGuardar = PublicacionEnEspera{id, publicado};
    guardar();
    if (!guardadoPendienteDe(id)) {
        m_publicarTrasGuardar.reset();
        Q_EMIT aviso(kNoPublicadoTablero, false);
    }
    revisarOcupado();
    return {};
}

void ModeloTablero::alPublicar(qlonglong id, int version)
{
    const std::optional<Pendiente> p = tomarPendiente(id, TipoPendiente::Publicar);
    if (id == m_abiertoId) {
        if (m_publicadoVersion != version) {
            m_publicadoVersion = version;
            Q_EMIT publicadoVersionChanged();
        }
        if (p)
            m_publicadoDeBorrador = p->version;
        revisarCambiosSinPublicar();
    }
    Q_EMIT aviso(mensajeDe(id, kPublicadoTablero), true);
    continuarTras(id);
    revisarOcupado();
}

void ModeloTablero::descartar()
{
    if (!m_vista && m_abiertoId != 0)
        abrir(m_abiertoId);
}

void ModeloTablero::borrarDashboard(qlonglong id)
{
    if (m_vista || id <= 0)
        return;
    if (id == m_abiertoId || id == m_abriendoId)
        cerrar();
    descartarGuardadosDe(id);
    if (m_abrirTrasGuardar == id)
        m_abrirTrasGuardar = 0;
    if (!alTrabajador(u"borrar"_s, {id}, [id](TrabajadorTablero *t) { t->borrar(id); }))
        Q_EMIT aviso(mensajeDe(id, u"No se pudo borrar. Intenta de nuevo."_s), false);
    revisarOcupado();
}

void ModeloTablero::alConflicto(qlonglong id)
{
    if (id == 0) {
        m_creando = false;
        m_avisoTrasCrear.clear();
        Q_EMIT aviso(kNoCreadoTablero, false);
    } else {
        // The edits stay on screen: the user decides when to read the other draft.
        tomarPendiente(id);
        descartarGuardadosDe(id);
        Q_EMIT aviso(mensajeDe(id, u"Alguien más cambió este dashboard. Vuelve a abrirlo."_s), false);
        continuarTras(id);
    }
    revisarOcupado();
}

void ModeloTablero::descartarGuardadosDe(qlonglong id)
{
    m_colaGuardados.removeIf([id](const GuardadoEnCola &g) { return g.id == id; });
    if (m_publicarTrasGuardar && m_publicarTrasGuardar->id == id)
        m_publicarTrasGuardar.reset();
}

void ModeloTablero::marcarCambio()
{
    ++m_contadorCambios;
    if (!m_hayCambios) {
        m_hayCambios = true;
        Q_EMIT hayCambiosChanged();
    }
    revisarCambiosSinPublicar();
}

std::optional<qlonglong> ModeloTablero::idPorNombre(const QString &nombre) const
{
    const QString buscado = nombre.trimmed();
    for (const Qt::CaseSensitivity sensibilidad : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const QVariant &v : m_dashboards) {
            const QVariantMap d = v.toMap();
            if (d.value(u"nombre"_s).toString().trimmed().compare(buscado, sensibilidad) == 0)
                return d.value(u"id"_s).toLongLong();
        }
    }
    return std::nullopt;
}

bool ModeloTablero::hayDashboard(const QString &nombre) const
{
    return idPorNombre(nombre).has_value();
}

QString ModeloTablero::mensajeDe(qlonglong id, const QString &texto) const
{
    if (id == m_abiertoId)
        return texto;
    for (const QVariant &v : m_dashboards) {
        const QVariantMap d = v.toMap();
        if (d.value(u"id"_s).toLongLong() == id)
            return u"«%1»: %2"_s.arg(d.value(u"nombre"_s).toString(), texto);
    }
    return texto;
}

// ---------------------------------------------------------------------------
// Editing

void ModeloTablero::propagarEsquemas()
{
    m_nodos->recalcular(m_cablesDocumento);
}

void ModeloTablero::refrescarCables()
{
    QVariantList cables = listaCables(m_nodos->filas(), m_cablesDocumento);
    if (cables != m_cables) {
        m_cables = std::move(cables);
        Q_EMIT cablesChanged();
    }
}

void ModeloTablero::refrescarPaginas()
{
    QVariantList paginas = listaPaginas(documentoActual());
    if (paginas != m_paginas) {
        m_paginas = std::move(paginas);
        Q_EMIT paginasChanged();
    }
}

QString ModeloTablero::agregar(const QString &tipo, double x, double y)
{
    if (m_vista || m_abiertoId == 0 || !std::isfinite(x) || !std::isfinite(y))
        return {};
    const tablero::DefBloque *def = tablero::buscarBloque(tipo);
    if (!def)
        return {};
    // One counter for every kind; an id the opened document already holds is skipped.
    QString id;
    do {
        ++m_contadorNodos;
        id = u"%1_%2"_s.arg(tipo, QString::number(m_contadorNodos));
    } while (m_nodos->filaDe(id) >= 0);
    FilaNodo fila;
    fila.id = id;
    fila.tipo = tipo;
    fila.titulo = def->nombre;
    fila.x = x;
    fila.y = y;
    fila.w = def->ancho;
    fila.h = def->alto;
    for (const tablero::ParamDef &p : def->params) {
        if (p.porDefecto.isValid())
            fila.params.insert(p.id, QJsonValue::fromVariant(p.porDefecto));
    }
    fila.entradas = mapasPines(def->entradas);
    if (def->salidas)
        fila.salidas = mapasPines(def->salidas(fila.params, fila.esquema));
    ajustarFila(fila, def);
    m_nodos->agregar(fila);
    refrescarPaginas();
    marcarCambio();
    enviarDocumento();
    return id;
}

void ModeloTablero::mover(const QString &id, double x, double y)
{
    const int i = m_nodos->filaDe(id);
    if (m_vista || i < 0 || !std::isfinite(x) || !std::isfinite(y))
        return;
    FilaNodo fila = m_nodos->filas().at(i);
    x = std::clamp(x, -kLimitePosicionTablero, kLimitePosicionTablero);
    y = std::clamp(y, -kLimitePosicionTablero, kLimitePosicionTablero);
    if (fila.x == x && fila.y == y)
        return;
    fila.x = x;
    fila.y = y;
    m_nodos->cambiar(i, fila);
    // Where a block lies never changes what it shows: the worker's copy waits
    // for the next edit that matters.
    refrescarPaginas();
    marcarCambio();
}

void ModeloTablero::cambiarTamano(const QString &id, double w, double h)
{
    const auto medida = [](double v) {
        return (!std::isfinite(v) || v <= 0) ? 0.0 : std::clamp(v, 1.0, kLimiteTamanoTablero);
    };
    const int i = m_nodos->filaDe(id);
    w = medida(w);
    h = medida(h);
    if (m_vista || i < 0 || w == 0 || h == 0)
        return;
    FilaNodo fila = m_nodos->filas().at(i);
    if (fila.w == w && fila.h == h)
        return;
    fila.w = w;
    fila.h = h;
    m_nodos->cambiar(i, fila);
    refrescarPaginas();
    marcarCambio();
}

void ModeloTablero::borrar(const QString &id)
{
    const int i = m_nodos->filaDe(id);
    if (m_vista || i < 0)
        return;
    m_nodos->quitar(i);
    m_cablesDocumento.removeIf([&id](const tablero::Cable &c) { return c.de == id || c.a == id; });
    propagarEsquemas();
    refrescarCables();
    refrescarPaginas();
    marcarCambio();
    enviarDocumento();
}

void ModeloTablero::renombrar(const QString &id, const QString &titulo)
{
    const int i = m_nodos->filaDe(id);
    if (m_vista || i < 0 || m_nodos->filas().at(i).titulo == titulo)
        return;
    FilaNodo fila = m_nodos->filas().at(i);
    fila.titulo = titulo;
    m_nodos->cambiar(i, fila);
    refrescarPaginas();
    marcarCambio();
    enviarDocumento();
}

void ModeloTablero::fijarParam(const QString &id, const QString &clave, const QVariant &valor)
{
    const int i = m_nodos->filaDe(id);
    if (m_vista || i < 0)
        return;
    const FilaNodo &fila = m_nodos->filas().at(i);
    const tablero::DefBloque *def = tablero::buscarBloque(fila.tipo);
    if (!def)
        return;
    const auto param = std::find_if(def->params.cbegin(), def->params.cend(),
                                     [&clave](const tablero::ParamDef &p) { return p.id == clave; });
    if (param == def->params.cend())
        return;
    // QML hands arrays and objects over as a QJSValue; the value keeps the
    // JSON type it comes with, whatever the parameter's class.
    QVariant convertido = valor;
    if (convertido.metaType() == QMetaType::fromType<QJSValue>())
        convertido = convertido.value<QJSValue>().toVariant();
    const QJsonValue nuevo = QJsonValue::fromVariant(convertido);
    if (fila.params.contains(clave) && fila.params.value(clave) == nuevo)
        return;
    QJsonObject params = fila.params;
    params.insert(clave, nuevo);
    std::optional<QJsonArray> esquema;
    if (param->clase == u"tabla")
        esquema = esquemaDeTabla(m_tablas, nuevo.toVariant().toString());
    m_nodos->cambiarParams(i, params, esquema, m_cablesDocumento);
    refrescarCables();
    marcarCambio();
    enviarDocumento();
}

bool ModeloTablero::puedeConectar(const QString &de, const QString &pinDe, const QString &a,
                                  const QString &pinA) const
{
    if (m_vista)
        return false;
    return tablero::revisarConexion(documentoActual(), tablero::Cable{de, pinDe, a, pinA}).isEmpty();
}

QString ModeloTablero::conectar(const QString &de, const QString &pinDe, const QString &a, const QString &pinA)
{
    if (m_vista)
        return {};
    const tablero::Cable cable{de, pinDe, a, pinA};
    const QString rechazo = tablero::revisarConexion(documentoActual(), cable);
    if (!rechazo.isEmpty())
        return rechazo;
    if (m_cablesDocumento.contains(cable))
        return {};
    const int i = m_nodos->filaDe(a);
    const tablero::DefBloque *def = i >= 0 ? tablero::buscarBloque(m_nodos->filas().at(i).tipo) : nullptr;
    if (def) {
        const auto entrada = std::find_if(def->entradas.cbegin(), def->entradas.cend(),
                                          [&pinA](const tablero::PinDef &p) { return p.id == pinA; });
        // A single input takes the new cable in place of the old one.
        if (entrada != def->entradas.cend() && !entrada->varias)
            m_cablesDocumento.removeIf([&](const tablero::Cable &c) { return c.a == a && c.pinA == pinA; });
    }
    m_cablesDocumento.append(cable);
    propagarEsquemas();
    refrescarCables();
    marcarCambio();
    enviarDocumento();
    return {};
}

void ModeloTablero::desconectar(const QString &a, const QString &pinA)
{
    if (m_vista)
        return;
    const qsizetype quitados =
        m_cablesDocumento.removeIf([&](const tablero::Cable &c) { return c.a == a && c.pinA == pinA; });
    if (quitados == 0)
        return;
    propagarEsquemas();
    refrescarCables();
    marcarCambio();
    enviarDocumento();
}

void ModeloTablero::elegir(const QString &nodoId, const QVariant &llave)
{
    const QString texto = llave.toString();
    if (m_abiertoId == 0 || texto.isEmpty() || m_nodos->filaDe(nodoId) < 0)
        return;
    QVariantList elegidas = m_selecciones.value(nodoId);
    // Choosing the current option again is no toggle.
    if (!elegidas.isEmpty() && elegidas.constFirst().toString() == texto)
        return;
    elegidas.removeIf([&texto](const QVariant &v) { return v.toString() == texto; });
    elegidas.prepend(llave);
    m_selecciones.insert(nodoId, elegidas);
    alTrabajador(u"fijarSeleccion"_s, {nodoId, elegidas},
                 [nodoId, elegidas](TrabajadorTablero *t) { t->fijarSeleccion(nodoId, elegidas); });
}

QVariantList ModeloTablero::seleccionDe(const QString &nodoId) const
{
    return m_selecciones.value(nodoId);
}

// ---------------------------------------------------------------------------
// What the screens read

QString ModeloTablero::plantillaPractica() const
{
    return plantillaLinea().titulo;
}

QVariantList ModeloTablero::catalogo() const
{
    return listaCatalogo();
}

QVariantMap ModeloTablero::nodo(const QString &id) const
{
    return mapaNodo(m_nodos->filas(), m_cablesDocumento, id);
}

tablero::Documento ModeloTablero::documentoActual() const
{
    tablero::Documento documento;
    documento.nodos.reserve(m_nodos->filas().size());
    for (const FilaNodo &f : m_nodos->filas())
        documento.nodos.append(f.nodo());
    documento.cables = m_cablesDocumento;
    return documento;
}

// ---------------------------------------------------------------------------
// The value-stream-map wizard and the practice templates

bool ModeloTablero::pedirCreacion(const QString &nombre, const QJsonObject &documento, const QString &avisoAlAbrir)
{
    if (!alTrabajador(u"crear"_s, {nombre, documento},
                      [nombre, documento](TrabajadorTablero *t) { t->crear(nombre, documento); }))
        return false;
    m_creando = true;
    // Only the wizard's own dashboard opens with its notice; whatever an
    // earlier creation left waiting for its opening is dropped.
    m_avisoTrasCrear = avisoAlAbrir;
    m_avisoAlAbrir.reset();
    revisarOcupado();
    return true;
}

QString ModeloTablero::crearVsm(const QVariantMap &opciones)
{
    if (m_vista)
        return kNoCreadoTablero;
    const QString nombre = opciones.value(u"nombre"_s).toString().trimmed();
    if (nombre.isEmpty())
        return u"Escribe un nombre."_s;
    if (idPorNombre(nombre))
        return u"Ya hay un dashboard con ese nombre."_s;
    QString error;
    const std::optional<tablero::OpcionesVsm> elegidas =
        opcionesAsistenteVsm(nombre, opciones, m_tablas, m_catalogosPractica, plantillaLinea(), &error);
    if (!elegidas)
        return error;
    // The choices are checked first, so that the wizard shows what to mend
    // even while the base is away.
    if (m_estado != kClaseEstadoOk)
        return kSinConexionCreacion;
    if (m_creando)
        return kEsperaCreacion;
    const QJsonObject documento = tablero::escribirDocumento(tablero::documentoVsm(*elegidas));
    if (!pedirCreacion(nombre, documento, u"VSM creado. Revisa y da Publicar."_s))
        return kNoCreadoTablero;
    return {};
}

QVariantList ModeloTablero::plantillasPractica() const
{
    return listaPlantillasPractica(plantillasCargadas(), m_tablas);
}

QString ModeloTablero::rechazoPlantilla(const QString &texto, bool bien)
{
    Q_EMIT aviso(texto, bien);
    return texto;
}

QString ModeloTablero::abrirPlantilla(const QString &nombre)
{
    if (m_vista)
        return rechazoPlantilla(kNoCreadoTablero);
    const QList<PlantillaPractica> &plantillas = plantillasCargadas();
    const auto plantilla = std::find_if(plantillas.cbegin(), plantillas.cend(),
                                        [&nombre](const PlantillaPractica &p) { return p.nombre == nombre; });
    if (plantilla == plantillas.cend())
        return rechazoPlantilla(u"No existe la plantilla %1."_s.arg(nombre));

    if (const std::optional<qlonglong> id = idPorNombre(plantilla->nombre)) {
        // Only a dashboard of exactly the template's name is taken for it;
        // its content is not compared.
        const auto entrada = std::find_if(m_dashboards.cbegin(), m_dashboards.cend(), [&id](const QVariant &v) {
            return v.toMap().value(u"id"_s).toLongLong() == *id;
        });
        const QString existente =
            entrada == m_dashboards.cend() ? QString() : entrada->toMap().value(u"nombre"_s).toString().trimmed();
        if (existente != plantilla->nombre)
            return rechazoPlantilla(u"Ya hay un dashboard llamado «%1». No es la plantilla «%2». Si ya no lo usas, "
                                    u"bórralo para abrir la plantilla."_s.arg(existente, plantilla->nombre));
        abrir(*id);
        return {};
    }
    if (m_creando)
        return rechazoPlantilla(kEsperaCreacion, true);
    if (m_estado != kClaseEstadoOk)
        return rechazoPlantilla(kSinConexionCreacion);
    if (!plantillaDisponible(plantillasPractica(), plantilla->nombre))
        return rechazoPlantilla(u"Faltan las tablas de práctica. Inicia la línea de práctica en el Laboratorio."_s);
    if (!pedirCreacion(plantilla->nombre, plantilla->documento, QString()))
        return rechazoPlantilla(kNoCreadoTablero);
    return {};
}
