/*
 * Holds what the manuals screen shows and turns each action on it into a call queued to a worker
 * that runs on another thread. A request joins m_pendientes when it is sent and leaves it when its
 * answer arrives, and the busy flag and progress are worked out from that queue. The number given
 * to a request here matches the count the worker keeps on its side, which lets a cancel mark set
 * from this thread reach the right transfers. Requests are accepted only after iniciar and before
 * detener. Uploads and deletions change nothing in the shown list by themselves: they ask for a
 * fresh one, and the state follows from it.
 */
#include "ModeloManuales.h"

#include "TrabajadorBd.h"
#include "TrabajadorManuales.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Qt registers database connections by name for the whole process, so two models alive together
// need different names: the first gets manuales_1, the next manuales_2.
std::atomic_int s_conexionesManuales{0};

const QString kNoListo = u"Manuales no está listo. Intenta de nuevo."_s;

// An entry without an id gives 0, the value the model uses for "no manual".
qint64 idDe(const QVariant &entrada) { return entrada.toMap().value(u"id"_s).toLongLong(); }

}  // namespace

ModeloManuales::ModeloManuales(const ConexionBd &conexion, const QString &contrasena, const QString &nombreBase,
                               QObject *parent)
    : QObject(parent)
    , m_nombreBase(nombreBase)
    , m_nombreConexion(u"manuales_%1"_s.arg(++s_conexionesManuales))
    , m_carpetaCache(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(u"manuales"_s))
    , m_trabajador(new TrabajadorManuales(conexion, m_nombreConexion, m_carpetaCache))
{
    // Handed over before the worker changes thread: afterwards the model
    // touches none of its members.
    m_trabajador->setContrasena(contrasena);
    TrabajadorManuales *t = m_trabajador;
    m_trabajadorBd = TrabajadorBd::alojar(this, t, &TrabajadorManuales::iniciar, m_nombreConexion);
    // Queued, so the slots run in the model's thread and in the order the worker emitted. alFallo
    // depends on that order to match a failure with its request.
    connect(t, &TrabajadorManuales::lista, this, &ModeloManuales::alListar, Qt::QueuedConnection);
    connect(t, &TrabajadorManuales::abierto, this, &ModeloManuales::alAbrir, Qt::QueuedConnection);
    connect(t, &TrabajadorManuales::subido, this, &ModeloManuales::alSubir, Qt::QueuedConnection);
    connect(t, &TrabajadorManuales::borrado, this, &ModeloManuales::alBorrar, Qt::QueuedConnection);
    connect(t, &TrabajadorManuales::fallo, this, &ModeloManuales::alFallo, Qt::QueuedConnection);
    connect(t, &TrabajadorManuales::estado, this, &ModeloManuales::alEstado, Qt::QueuedConnection);
    connect(t, &TrabajadorManuales::cuentaRechazada, this, &ModeloManuales::cuentaRechazada, Qt::QueuedConnection);
    connect(t, &TrabajadorManuales::avance, this, &ModeloManuales::alAvance, Qt::QueuedConnection);
    connect(this, &ModeloManuales::reconexionPedida, t, &TrabajadorManuales::reconectar, Qt::QueuedConnection);
}

ModeloManuales::~ModeloManuales() { detener(); }

// The title is not stored but looked up in the current list, so alListar has to announce
// abiertoChanged even when the same manual stays open.
QString ModeloManuales::tituloAbierto() const
{
    if (m_abiertoId == 0)
        return {};
    for (const QVariant &entrada : m_manuales) {
        if (idDe(entrada) == m_abiertoId)
            return entrada.toMap().value(u"titulo"_s).toString();
    }
    return {};
}

// Waiting list reads do not count, so a refresh does not show the screen as busy. The value comes
// straight from the queue: whoever changes m_pendientes compares it before and after, and emits
// ocupadoChanged only on a difference.
bool ModeloManuales::ocupado() const
{
    return std::any_of(m_pendientes.cbegin(), m_pendientes.cend(),
                       [](const PeticionManual &p) { return p.tipo != Listar; });
}

void ModeloManuales::iniciar()
{
    if (m_iniciado || !m_trabajador)
        return;
    // Set before the refresh below, because pedir refuses requests while it is false.
    m_iniciado = true;
    // The worker connects and probes the base on `started`, before it takes
    // the first list.
    m_trabajadorBd->empezar();
    refrescar();
}

void ModeloManuales::detener()
{
    // The destructor calls this again after an explicit stop; the null worker makes the second
    // call do nothing.
    if (!m_trabajador)
        return;
    // Every transfer, running or queued, stops at its first cancel point.
    // The thread is let go, not waited for: a statement on a link that
    // stopped forwarding never reaches the server's bounds, and held the
    // logout and the program's end for as long as the link stayed silent.
    // The worker goes with its thread, and the program's end waits for it
    // within its bound.
    m_trabajador->cancelarHasta(std::numeric_limits<quint64>::max());
    std::exchange(m_trabajadorBd, nullptr)->soltar();
    // From here on pedir and the other entry points see no worker and refuse, including calls made
    // by slots that react to the signals emitted below.
    m_trabajador = nullptr;

    const bool estabaOcupado = ocupado();
    // The queue is emptied before any signal goes out, so a listener that reads the state already
    // finds the model idle.
    const QList<PeticionManual> sacadas = std::exchange(m_pendientes, {});
    m_abriendoId = 0;
    m_abriendoNumero = 0;
    m_entregarId = 0;
    if (estabaOcupado != ocupado())
        Q_EMIT ocupadoChanged();
    fijarAvance(0.0, QString());

    for (const PeticionManual &peticion : sacadas) {
        if (peticion.tipo == Subir)
            Q_EMIT resultadoSubida(false, TrabajadorManuales::textoCancelado());
    }
}

// --- requests ---------------------------------------------------------------

bool ModeloManuales::pedir(TipoPeticion tipo, qint64 id, const std::function<void(TrabajadorManuales *)> &llamada)
{
    // Returns false without a signal; a caller that owes the screen an answer has to check this
    // itself first, as subir does.
    if (!m_iniciado || !m_trabajador)
        return false;
    const bool estabaOcupado = ocupado();
    TrabajadorManuales *t = m_trabajador;
    QMetaObject::invokeMethod(t, [t, llamada] { llamada(t); }, Qt::QueuedConnection);
    // The worker adds one to its own counter at the start of listar, abrir, subir and borrar, so
    // the third request sent here is also number 3 there. A new kind of request must count on both
    // sides, or cancel marks would hit the wrong one.
    ++m_peticiones;
    m_pendientes.append(PeticionManual{tipo, tipo == Abrir ? id : 0, m_peticiones, 0});
    if (estabaOcupado != ocupado())
        Q_EMIT ocupadoChanged();
    return true;
}

// Takes out the oldest request of that kind, as the worker answers in order. With none waiting it
// returns false and leaves the output as it was.
bool ModeloManuales::quitarPeticion(TipoPeticion tipo, PeticionManual *quitada)
{
    const auto it = std::find_if(m_pendientes.begin(), m_pendientes.end(),
                                 [tipo](const PeticionManual &p) { return p.tipo == tipo; });
    if (it == m_pendientes.end())
        return false;
    const bool estabaOcupado = ocupado();
    *quitada = *it;
    m_pendientes.erase(it);
    // Only opens and uploads report progress, so the end of a list read or a deletion must not
    // reset the bar of a transfer still in the queue.
    if (tipo == Abrir || tipo == Subir)
        fijarAvance(0.0, QString());
    if (estabaOcupado != ocupado())
        Q_EMIT ocupadoChanged();
    return true;
}

void ModeloManuales::refrescar()
{
    pedir(Listar, 0, [](TrabajadorManuales *t) { t->listar(); });
}

QString ModeloManuales::huellaDe(qint64 id) const
{
    QString sha256;
    for (const QVariant &entrada : m_manuales) {
        const QVariantMap m = entrada.toMap();
        if (m.value(u"id"_s).toLongLong() == id)
            sha256 = m.value(u"sha256"_s).toString();
    }
    return sha256;
}

void ModeloManuales::abrir(qlonglong id)
{
    if (id <= 0 || !m_iniciado || !m_trabajador)
        return;
    const QString sha256 = huellaDe(id);
    if (sha256.isEmpty()) {
        Q_EMIT aviso(u"Ese manual ya no existe."_s, false);
        return;
    }
    // A second click on a manual already on its way keeps the running download, and also any
    // pending handover to the system's program.
    if (id == m_abriendoId)
        return;
    // Opening from the list replaces an earlier wish to hand a manual to the system's program.
    m_entregarId = 0;
    // The open manual too: its copy may have been removed or changed on disk
    // since it arrived (a cleaned cache, a damaged disk), and the worker checks
    // it off this thread and downloads it again when it is not intact.
    pedirApertura(id, sha256);
}

void ModeloManuales::pedirApertura(qint64 id, const QString &sha256)
{
    // An earlier open still waiting is no longer wanted: its download stops
    // at its next part, and its "cancelled" answer is not shown.
    const bool abriendo = std::any_of(m_pendientes.cbegin(), m_pendientes.cend(),
                                      [](const PeticionManual &p) { return p.tipo == Abrir; });
    // m_peticiones is still the number of the last request sent, so the new open lies beyond the
    // mark: with open 4 waiting, the mark is 4 and the new one becomes 5.
    if (abriendo)
        m_trabajador->cancelarAperturasHasta(quint64(m_peticiones));
    if (pedir(Abrir, id, [id, sha256](TrabajadorManuales *t) { t->abrir(id, sha256); })) {
        m_abriendoId = id;
        // The number is kept beside the id because the same manual can be asked for twice, and
        // only the answer to the latest request counts.
        m_abriendoNumero = m_peticiones;
    }
}

void ModeloManuales::abrirConSistema()
{
    const qint64 id = m_abiertoId;
    if (id == 0 || m_archivoAbierto.isEmpty())
        return;
    const QString sha256 = huellaDe(id);
    if (sha256.isEmpty()) {
        Q_EMIT aviso(u"Ese manual ya no existe."_s, false);
        return;
    }
    if (!m_iniciado || !m_trabajador) {
        Q_EMIT aviso(kNoListo, false);
        return;
    }
    // Handed over once the worker has checked the copy, or brought it again.
    if (id != m_abriendoId)
        pedirApertura(id, sha256);
    // The answer comes through the event loop, so it cannot overtake this line. If the manual was
    // already on its way, this mark is all that is added.
    m_entregarId = id;
}

void ModeloManuales::entregar()
{
    if (!QDesktopServices::openUrl(m_archivoAbierto))
        Q_EMIT aviso(u"El sistema no pudo abrir el manual. Revisa que esta PC tenga un programa para ver PDF."_s,
                     false);
}

void ModeloManuales::subir(const QUrl &archivo, const QString &titulo, const QString &maquina)
{
    if (!m_iniciado || !m_trabajador) {
        Q_EMIT resultadoSubida(false, kNoListo);
        return;
    }
    QString rechazo;
    if (titulo.trimmed().isEmpty())
        rechazo = u"Escribe el título del manual."_s;
    else if (!archivo.isLocalFile())
        rechazo = u"Elige un archivo PDF de esta PC."_s;
    // Both signals are needed: one shows the message, the other gives the upload its result.
    if (!rechazo.isEmpty()) {
        Q_EMIT aviso(rechazo, false);
        Q_EMIT resultadoSubida(false, rechazo);
        return;
    }
    const QString ruta = archivo.toLocalFile();
    // Taken now so that alSubir can tell whether the person moved to another manual while the
    // upload ran. It is written into the entry pedir has just appended.
    const qint64 actualAlPedir = actual();
    if (pedir(Subir, 0, [ruta, titulo, maquina](TrabajadorManuales *t) { t->subir(ruta, titulo, maquina); }))
        m_pendientes.last().abiertoAlPedir = actualAlPedir;
}

void ModeloManuales::borrar(qlonglong id)
{
    if (id <= 0)
        return;
    pedir(Borrar, 0, [id](TrabajadorManuales *t) { t->borrar(id); });
}

// The mark covers the requests sent so far; later ones carry higher numbers. In the worker only
// opens and uploads look at it, so a deletion already queued still runs.
void ModeloManuales::cancelar()
{
    if (m_trabajador && ocupado())
        m_trabajador->cancelarHasta(quint64(m_peticiones));
}

// --- answers ----------------------------------------------------------------

void ModeloManuales::alListar(const QVariantList &lista, bool puede)
{
    PeticionManual peticion;
    quitarPeticion(Listar, &peticion);

    QStringList maquinas;
    bool sigueAbierto = false;
    for (const QVariant &entrada : lista) {
        const QVariantMap m = entrada.toMap();
        const QString maquina = m.value(u"maquina"_s).toString();
        if (!maquina.isEmpty() && !maquinas.contains(maquina))
            maquinas.append(maquina);
        if (m_abiertoId != 0 && m.value(u"id"_s).toLongLong() == m_abiertoId)
            sigueAbierto = true;
    }
    std::sort(maquinas.begin(), maquinas.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });

    // Stored before the signals and checks below, since tituloAbierto and abrir read the title and
    // the SHA-256 from this list.
    m_manuales = lista;
    m_maquinas = maquinas;
    m_puedeSubir = puede;
    Q_EMIT manualesChanged();
    if (m_avisoLista.acierto())
        Q_EMIT avisoListaChanged();

    if (m_abiertoId != 0) {
        if (sigueAbierto)
            Q_EMIT abiertoChanged();
        else
            cerrarAbierto();
    }

    // A fresh upload can be opened only once the list holds its SHA-256. A list read before the
    // upload finished lacks it, and then the id stays here for the next one.
    if (m_subidoParaAbrir != 0) {
        const qint64 nuevo = m_subidoParaAbrir;
        const bool listado = std::any_of(lista.cbegin(), lista.cend(),
                                         [nuevo](const QVariant &e) { return idDe(e) == nuevo; });
        if (listado) {
            m_subidoParaAbrir = 0;
            // Opened only when the person has not turned to another manual
            // since the upload was confirmed.
            if (actual() == m_actualAlSubir || (m_abriendoId == 0 && m_abiertoId == 0))
                abrir(nuevo);
        }
    }
}

void ModeloManuales::alAbrir(qlonglong id, const QString &ruta)
{
    PeticionManual peticion;
    if (!quitarPeticion(Abrir, &peticion))
        return;
    // An answer to a replaced open is taken off the queue but not shown: if 4 was replaced by 5,
    // the answer to 4 finds m_abriendoNumero at 5 and stops here.
    if (peticion.numero != m_abriendoNumero || id != m_abriendoId)
        return;
    m_abriendoId = 0;
    m_abriendoNumero = 0;
    m_abiertoId = id;
    m_archivoAbierto = QUrl::fromLocalFile(ruta);
    Q_EMIT abiertoChanged();
    if (m_entregarId == id) {
        m_entregarId = 0;
        entregar();
    }
}

void ModeloManuales::alSubir(qlonglong id)
{
    PeticionManual peticion;
    const bool hallada = quitarPeticion(Subir, &peticion);
    // The new manual opens by itself only if nothing is open or opening, or it is still what was
    // there when the upload was asked: asked with 7 open and now on 9, the person stays on 9.
    if (id > 0 && hallada && (actual() == 0 || actual() == peticion.abiertoAlPedir)) {
        m_subidoParaAbrir = id;
        m_actualAlSubir = actual();
    }
    const QString texto = u"Manual subido."_s;
    Q_EMIT aviso(texto, true);
    Q_EMIT resultadoSubida(true, texto);
    refrescar();
}

void ModeloManuales::alBorrar(qlonglong id)
{
    PeticionManual peticion;
    quitarPeticion(Borrar, &peticion);
    if (id == m_abiertoId)
        cerrarAbierto();
    Q_EMIT aviso(u"Manual borrado."_s, true);
    refrescar();
}

void ModeloManuales::alFallo(const QString &texto)
{
    // The worker answers in order: a failure answers the oldest request.
    bool hallada = false;
    PeticionManual peticion;
    if (!m_pendientes.isEmpty()) {
        const bool estabaOcupado = ocupado();
        peticion = m_pendientes.takeFirst();
        hallada = true;
        if (peticion.tipo == Abrir || peticion.tipo == Subir)
            fijarAvance(0.0, QString());
        if (estabaOcupado != ocupado())
            Q_EMIT ocupadoChanged();
    }
    // A failure carries nothing but its text, so a cancellation is recognised by comparing it. It
    // is then passed to aviso as a good outcome, not as an error.
    const bool cancelado = texto == TrabajadorManuales::textoCancelado();

    if (!hallada) {
        Q_EMIT aviso(texto, cancelado);
        return;
    }
    // A failed list does not ask for another one at the end of this method; it would otherwise
    // repeat for as long as the base kept failing.
    switch (peticion.tipo) {
    case Abrir:
        if (peticion.numero == m_abriendoNumero) {
            m_abriendoId = 0;
            m_abriendoNumero = 0;
            m_entregarId = 0;
            Q_EMIT aviso(texto, cancelado);
        } else if (!cancelado) {
            Q_EMIT aviso(texto, false);
        }
        break;
    case Subir:
        Q_EMIT aviso(texto, cancelado);
        Q_EMIT resultadoSubida(false, texto);
        break;
    case Listar:
        // The list stays as it was, and says why it is not the base's now.
        if (!cancelado && m_avisoLista.fallo(texto))
            Q_EMIT avisoListaChanged();
        Q_EMIT aviso(texto, cancelado);
        break;
    case Borrar:
        Q_EMIT aviso(texto, cancelado);
        break;
    }
    // The list may be out of date, as after "that manual no longer exists".
    if (!cancelado && (peticion.tipo == Abrir || peticion.tipo == Borrar) && m_estado == u"ok")
        refrescar();
}

void ModeloManuales::alEstado(const QString &clase, const QString &mensaje)
{
    const QString anterior = m_estado;
    if (clase != m_estado || mensaje != m_mensaje) {
        m_estado = clase;
        m_mensaje = mensaje;
        Q_EMIT estadoChanged();
    }
    // These two states withdraw the section, so its contents go. Other states, a lost connection
    // among them, leave the last list on screen.
    if (clase == u"sin_permiso" || clase == u"falta_paso4")
        vaciar();
    // The first "ok" after the start asks for nothing: `iniciar` already did.
    if (clase == u"ok" && !anterior.isEmpty() && anterior != u"ok")
        refrescar();
}

void ModeloManuales::alAvance(qlonglong hechos, qlonglong total)
{
    // The worker handles one request at a time, so the oldest transfer in the queue is the one
    // reporting.
    const auto it = std::find_if(m_pendientes.cbegin(), m_pendientes.cend(),
                                 [](const PeticionManual &p) { return p.tipo == Abrir || p.tipo == Subir; });
    if (it == m_pendientes.cend())
        return;
    QString accion = it->tipo == Abrir ? u"bajando"_s : u"subiendo"_s;
    // An unknown or zero total gives 0 instead of a division by zero; 262144 of 1048576 bytes
    // gives 0.25.
    const double valor = total <= 0 ? 0.0 : std::clamp(double(hechos) / double(total), 0.0, 1.0);
    // Every byte sent: the base is now putting the manual together.
    if (it->tipo == Subir && total > 0 && hechos >= total)
        accion = u"terminando"_s;
    fijarAvance(valor, accion);
}

// --- state ------------------------------------------------------------------

void ModeloManuales::fijarAvance(double avance, const QString &accion)
{
    // qFuzzyCompare compares relative to the values and is of no use around 0, so both sides are
    // shifted by 1.
    if (qFuzzyCompare(m_avance + 1.0, avance + 1.0) && accion == m_accion)
        return;
    m_avance = avance;
    m_accion = accion;
    Q_EMIT avanceChanged();
}

// Also forgets an open under way. Its request stays in the queue, and its answer is then ignored,
// because request numbers start at 1 and never match the 0 set here.
void ModeloManuales::cerrarAbierto()
{
    m_abriendoId = 0;
    m_abriendoNumero = 0;
    m_entregarId = 0;
    if (m_abiertoId == 0 && m_archivoAbierto.isEmpty())
        return;
    m_abiertoId = 0;
    m_archivoAbierto = QUrl();
    Q_EMIT abiertoChanged();
}

void ModeloManuales::vaciar()
{
    cerrarAbierto();
    if (m_manuales.isEmpty() && m_maquinas.isEmpty() && !m_puedeSubir)
        return;
    m_manuales.clear();
    m_maquinas.clear();
    m_puedeSubir = false;
    Q_EMIT manualesChanged();
}
