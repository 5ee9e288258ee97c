// The dashboards model's store side: creating (by name, from the value-stream
// map wizard or from a practice template), saving, publishing and deleting,
// and pairing the worker's answers with the requests in flight.
#include "ModeloTablero.h"

#include "TrabajadorTablero.h"
#include "catalogosPractica.h"
#include "dashboards/asistenteVsm.h"
#include "dashboards/documentoJson.h"
#include "dashboards/reglas.h"
#include "opcionesAsistenteVsm.h"
#include "plantillasPractica.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Texts for the user. The first three also go through mensajeDe, so each has to read on as a full
// sentence after a dashboard's name and a colon.
const QString kGuardadoTablero = u"Guardado."_s;
const QString kPublicadoTablero = u"Dashboard publicado."_s;
const QString kNoPublicadoTablero = u"No se publicó. Intenta de nuevo."_s;
const QString kNoCreadoTablero = u"No se pudo crear. Intenta de nuevo."_s;
const QString kSinConexionCreacion = u"Sin conexión con la base."_s;
const QString kEsperaCreacion = u"Espera a que termine de crearse el otro dashboard."_s;

}  // namespace

// ---------------------------------------------------------------------------
// Creating, saving, publishing and deleting

void ModeloTablero::crear(const QString &nombre)
{
    // Names are trimmed before they are compared and sent, so " Línea " and "Línea" count as the
    // same dashboard. The duplicate check sees only the list the model holds now.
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
    // One creation at a time: m_creando is a single flag and m_avisoTrasCrear a single text, so
    // the answers of two creations could not be told apart. This notice goes out with true, unlike
    // the refusals around it.
    if (m_creando) {
        Q_EMIT aviso(kEsperaCreacion, true);
        return;
    }
    if (!pedirCreacion(limpio, tablero::escribirDocumento(tablero::Documento()), QString()))
        Q_EMIT aviso(kNoCreadoTablero, false);
}

// The answer to pedirCreacion. While m_creando still stands, the new dashboard is opened at once.
// The notice kept without an id gets one here, and must be in m_avisoAlAbrir before abrir is
// called, so that it is tied to this opening and no other.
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

// Looks at the saves of every dashboard, not just the open one, because saves go to the worker one
// at a time.
bool ModeloTablero::guardandoAlguno() const
{
    return std::any_of(m_pendientes.cbegin(), m_pendientes.cend(),
                       [](const Pendiente &p) { return p.tipo == TipoPendiente::Guardar; });
}

// Sends the open document to be saved, or queues it behind the save in flight. Nothing is sent
// while the same dashboard is being opened again, since what is on screen is then about to be
// replaced.
void ModeloTablero::guardar()
{
    if (m_vista || m_abiertoId == 0 || !m_hayCambios || m_abriendoId == m_abiertoId)
        return;
    // The document instance and its edit count together name one exact state. Saving twice at
    // count 7 sends one request; an edit to 8 makes the next save a new one.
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
    // The document is written out now, so edits made while the entry waits do not slip into it;
    // they raise the count and need a save of their own.
    const GuardadoEnCola guardado{m_abiertoId, m_epoca, m_contadorCambios,
                                  tablero::escribirDocumento(documentoActual()), m_version};
    if (guardandoAlguno()) {
        // One save in flight; of each dashboard only its latest state waits.
        const qlonglong id = m_abiertoId;
        // With count 7 in flight and 8 queued, a save at 9 removes 8 and queues 9. Entries of
        // other dashboards stay.
        m_colaGuardados.removeIf([id](const GuardadoEnCola &g) { return g.id == id; });
        m_colaGuardados.append(guardado);
    } else {
        enviarGuardado(guardado, m_version);
    }
    revisarOcupado();
}

// Order matters here: the model's state is brought up to date first, then a queued save of the
// same dashboard goes out, and only when none was sent does a waiting publication follow.
void ModeloTablero::alGuardar(qlonglong id, int version)
{
    const std::optional<Pendiente> p = tomarPendiente(id, TipoPendiente::Guardar);
    // An answer for an earlier instance of the document must not touch the version or the unsaved
    // mark of the one on screen. The notice below is still given, because the save itself was
    // made.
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
            // Returning here keeps the waiting publication back until the answer to this later
            // save, whose version it will then be sent with.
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

// Posts the publication and records it only if the post went through, so no pending entry is left
// without an answer to come. The draft version is kept in the entry because alPublicar needs it to
// know which draft is now published.
bool ModeloTablero::enviarPublicacion(qlonglong id, const QJsonObject &publicado, int version)
{
    if (!alTrabajador(u"publicar"_s, {id, publicado, version},
                      [id, publicado, version](TrabajadorTablero *t) { t->publicar(id, publicado, version); }))
        return false;
    m_pendientes.append(Pendiente{TipoPendiente::Publicar, id, id == m_abiertoId ? m_epoca : 0, 0, version});
    return true;
}

// Publishes directly when the draft in the base is current, otherwise saves first and lets
// alGuardar send the publication. The text returned is only the reason documentoPublicable gives;
// a request that could not be posted is told through aviso.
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
    // Having no unsaved edits is not enough: a save may still be on its way, and m_version would
    // then be about to change.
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
    // Set before guardar so that the publication is in place whatever that call does. guardar
    // returns nothing and may send nothing because the same state is already on its way, so
    // success is judged by whether a save is pending afterwards.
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
        // Without the matching request there is no way to tell which draft was published, so the
        // earlier value is kept.
        if (p)
            m_publicadoDeBorrador = p->version;
        revisarCambiosSinPublicar();
    }
    Q_EMIT aviso(mensajeDe(id, kPublicadoTablero), true);
    continuarTras(id);
    revisarOcupado();
}

// Edits are not undone one by one; the dashboard is opened again and the saved draft takes their
// place.
void ModeloTablero::descartar()
{
    if (!m_vista && m_abiertoId != 0)
        abrir(m_abiertoId);
}

void ModeloTablero::borrarDashboard(qlonglong id)
{
    if (m_vista || id <= 0)
        return;
    // The dashboard is closed and its queued work dropped before the deletion is posted, so that
    // no later save or publication is sent for a deleted id. A save already in flight is not
    // recalled.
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
    // Id 0 stands for a creation, which has no id yet when it is refused.
    if (id == 0) {
        m_creando = false;
        m_avisoTrasCrear.clear();
        Q_EMIT aviso(kNoCreadoTablero, false);
    } else {
        // The edits stay on screen: the user decides when to read the other draft.
        tomarPendiente(id);
        // Queued saves and a waiting publication rest on the draft that has just been refused, so
        // they go too. hayCambios is left as it is.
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
    // The count rises on every edit, even when the document is already marked as changed, because
    // alGuardar compares it with the count the save was sent with: sent at 7 and now at 9 means
    // there are still unsaved edits.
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
    // Two passes, exact case first. With "línea a" listed before "Línea A", a search for "Línea A"
    // finds the second; a single caseless pass would return the first.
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
        // Both values are given to one arg call, which fills them in together, so a dashboard name
        // containing "%2" is shown as it is.
        if (d.value(u"id"_s).toLongLong() == id)
            return u"«%1»: %2"_s.arg(d.value(u"nombre"_s).toString(), texto);
    }
    return texto;
}

// ---------------------------------------------------------------------------
// The value-stream-map wizard and the practice templates

bool ModeloTablero::pedirCreacion(const QString &nombre, const QJsonObject &documento, const QString &avisoAlAbrir)
{
    // The creation state changes only after a successful post. A failure leaves m_creando and any
    // notice as they were, and the caller chooses how to tell the user.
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

// Refusals are returned and not sent as aviso. The closing notice travels with the request:
// pedirCreacion keeps it, alCrear ties it to the new id, and it waits there for the opening.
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
    if (!baseLista())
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
    // Sends and returns the same text, so each refusal in abrirPlantilla is a single return
    // statement.
    Q_EMIT aviso(texto, bien);
    return texto;
}

// A dashboard that already exists is opened before the connection and the practice tables are
// checked; those conditions hold back only a creation.
QString ModeloTablero::abrirPlantilla(const QString &nombre)
{
    if (m_vista)
        return rechazoPlantilla(kNoCreadoTablero);
    const QList<PlantillaPractica> &plantillas = plantillasCargadas();
    const auto plantilla = std::find_if(plantillas.cbegin(), plantillas.cend(),
                                        [&nombre](const PlantillaPractica &p) { return p.nombre == nombre; });
    if (plantilla == plantillas.cend())
        return rechazoPlantilla(u"No existe la plantilla %1."_s.arg(nombre));

    // idPorNombre ignores case when no exact match exists, so the name found is compared again
    // here. For a template "Flujo A", a dashboard "flujo a" blocks creation but is not opened as
    // the template.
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
    if (!baseLista())
        return rechazoPlantilla(kSinConexionCreacion);
    // Availability is worked out from the table list the model holds, so until the tables have
    // arrived a template that needs them may be refused.
    if (!plantillaDisponible(plantillasPractica(), plantilla->nombre))
        return rechazoPlantilla(u"Faltan las tablas de práctica. Inicia la línea de práctica en el Laboratorio."_s);
    if (!pedirCreacion(plantilla->nombre, plantilla->documento, QString()))
        return rechazoPlantilla(kNoCreadoTablero);
    return {};
}
