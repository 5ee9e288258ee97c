// The base each section works on, the icons the frame shows, the plant clock
// and the theme.
#include "Sesion.h"

#include "Apariencia.h"
#include "AyudasSesion.h"
#include "ConexionBd.h"
#include "Configuracion.h"
#include "Modulos.h"
#include "TrabajadorBd.h"
#include "guardasSql.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

// Decides which of two bases, "local" or "empresa", each section reads, and keeps the clock and
// theme settings. The base getters derive their answer on every call from the saved choice, the
// bases at hand and whatever is open, so the elegir methods only store a choice, apply it and
// signal. An empty name means no base, which is what the captain gets from most of them. Company
// reads made aside run on worker threads through leerEmpresaAparte, which keeps one live read per
// class in m_lecturasAparte.
bool Sesion::basePosible(const QString &texto) const
{
    if (texto == u"local")
        return m_hayLocal;
    if (texto == u"empresa")
        return m_hayProduccion && m_versionBase >= 3;
    return false;
}

// The saved choice wins while it is still possible; otherwise the company base comes before the
// local one, the reverse of baseProgramacionSinEditor.
QString Sesion::baseDashboards() const
{
    if (m_esCapitan)
        return {};
    if (basePosible(m_eleccionDashboards))
        return m_eleccionDashboards;
    if (basePosible(u"empresa"_s))
        return u"empresa"_s;
    if (m_hayLocal)
        return u"local"_s;
    // Reached only with a company base below version 3 and no local one: basePosible rejects it,
    // yet it is still the base used.
    if (m_hayProduccion)
        return u"empresa"_s;
    return {};
}

QString Sesion::baseProgramacionSinEditor() const
{
    if (m_esCapitan)
        return {};
    if (basePosible(m_eleccionProgramacion))
        return m_eleccionProgramacion;
    if (m_hayLocal)
        return u"local"_s;
    if (m_hayProduccion)
        return u"empresa"_s;
    return {};
}

// An open editor pins the base it was opened on, so a changed choice does not move the section
// under it.
QString Sesion::baseProgramacion() const
{
    if (m_editorTablero)
        return m_editorTableroLocal ? u"local"_s : u"empresa"_s;
    return baseProgramacionSinEditor();
}

// Open manuals keep their own base; with none open they follow the dashboards.
QString Sesion::baseManuales() const
{
    if (m_manuales)
        return m_manualesLocal ? u"local"_s : u"empresa"_s;
    return baseDashboards();
}

// Whether the person has Programación, where dashboards are published.
static bool conProgramacion(const QVariantList &iconos)
{
    // The module is recognised by its id, "logistica", not by the label people see.
    return std::any_of(iconos.cbegin(), iconos.cend(),
                       [](const QVariant &i) { return i.toMap().value(u"id"_s).toString() == u"logistica"; });
}

QString Sesion::textoSinDashboards() const
{
    // Someone without Programación cannot publish: they are told only what
    // is missing.
    return conProgramacion(iconos()) ? u"Todavía no hay dashboards publicados. Publica uno desde Programación."_s
                                     : u"Todavía no hay dashboards publicados."_s;
}

QString Sesion::avisoBasesDashboards() const
{
    if (!conProgramacion(iconos()))
        return {};
    const QString programacion = baseProgramacion();
    const QString dashboards = baseDashboards();
    if (programacion.isEmpty() || dashboards.isEmpty() || programacion == dashboards)
        return {};
    // With Programación on local and dashboards on empresa, %1 is the local label, both times, and
    // %2 the company one. Both go in a single arg call, so a label containing a percent mark is
    // not substituted again.
    return u"Programación publica en «%1» y aquí se ven los de «%2»: elige «%1» arriba para ver lo que publicaste."_s
        .arg(rotuloBase(programacion == u"local"), rotuloBase(dashboards == u"local"));
}

// A company base at version 2 is still listed, with disponible false and a motivo, so the person
// sees why it cannot be chosen.
QVariantList Sesion::basesDisponibles() const
{
    QVariantList bases;
    if (m_esCapitan)
        return bases;
    if (m_hayLocal)
        bases.append(QVariantMap{{u"id"_s, u"local"_s}, {u"nombre"_s, rotuloBase(true)},
                                 {u"disponible"_s, true}, {u"motivo"_s, QString()}});
    if (m_hayProduccion) {
        const bool posible = basePosible(u"empresa"_s);
        bases.append(QVariantMap{{u"id"_s, u"empresa"_s}, {u"nombre"_s, rotuloBase(false)},
                                 {u"disponible"_s, posible},
                                 {u"motivo"_s, posible ? QString() : u"Falta actualizar la base"_s}});
    }
    return bases;
}

// Without company administration rights the answer is local whatever m_baseE says.
bool Sesion::administracionEnLocal() const { return m_baseE == u"local" || !adminEmpresa(); }

// Here the company base is called "produccion", not "empresa" as in the other choices. Unsaved
// work blocks the change, because the open models are let go and reopened on the new base.
void Sesion::elegirBaseE(const QString &cual)
{
    if (!m_autenticado || m_esCapitan || cual == m_baseE)
        return;
    if (cual != u"produccion" && cual != u"local")
        return;
    if ((cual == u"local" && !m_hayLocal) || (cual == u"produccion" && !m_hayProduccion))
        return;
    if (hayTrabajoSinGuardar())
        return;

    // What is open is noted before the models are let go, since it is read from those same
    // members.
    const bool habiaEstructura = m_estructura;
    const bool habiaAd = m_cuentas;
    const QString tabla = m_hoja ? m_hoja->tabla() : QString();
    QList<QObject *> soltados = soltarModelosE();
    soltados += soltarModelosAd();
    m_baseE = cual;
    Q_EMIT baseEChanged();
    Q_EMIT abiertosChanged();
    // The old models go only after the signals, so directly connected listeners have already run
    // by then.
    borrarLuego(soltados);

    if (habiaAd)
        abrir(u"administracion"_s);
    if (habiaEstructura)
        abrir(u"estructura"_s);
    if (!tabla.isEmpty())
        abrirHoja(tabla);
}

void Sesion::elegirBaseDashboards(const QString &texto)
{
    if (!m_autenticado || m_esCapitan || !basePosible(texto))
        return;
    if (texto != m_eleccionDashboards) {
        m_eleccionDashboards = texto;
        if (!guardarEleccionBase(archivoApariencia(m_rutaIni), u"dashboards"_s, texto))
            qWarning().noquote() << u"No se pudo guardar la base de dashboards en"_s << archivoApariencia(m_rutaIni);
    }
    // Runs even when the choice is unchanged. A failed save only warns: the choice still holds for
    // this session.
    aplicarBases(false);
    Q_EMIT basesChanged();
}

void Sesion::elegirBaseProgramacion(const QString &texto)
{
    if (!m_autenticado || m_esCapitan || !basePosible(texto))
        return;
    if (texto != m_eleccionProgramacion) {
        m_eleccionProgramacion = texto;
        if (!guardarEleccionBase(archivoApariencia(m_rutaIni), u"programacion"_s, texto))
            qWarning().noquote() << u"No se pudo guardar la base de programacion en"_s
                                 << archivoApariencia(m_rutaIni);
    }
    aplicarBases(true);
    Q_EMIT basesChanged();
}

QVariantList Sesion::iconos() const
{
    const bool todos = (adminEmpresa() || (m_hayLocal && !m_hayProduccion)) && !m_esCapitan;
    // Stays unset for the captain or without a company base, so no permission list is passed on.
    std::optional<QStringList> permitidos;
    if (m_hayProduccion && !m_esCapitan)
        permitidos = m_iconosPermitidos;
    QVariantList lista;
    for (const Modulo &m : modulosVisibles(permitidos, todos, m_esCapitan))
        lista.append(iconoDe(m, m_hayLocal));
    return lista;
}

void Sesion::configurarHora(const QString &origen)
{
    m_reloj->fijarOrigenTexto(origen);
    // The origin is read back from the clock, so what gets saved is what it took; anything other
    // than "base" is stored as "pc".
    guardarHora(m_rutaIni, m_reloj->origen() == u"base" ? u"base"_s : u"pc"_s);
}

// leer runs on the worker's thread and should leave its result in shared state, not in the
// session; listo then picks it up, and runs after a failed connection too.
TrabajadorBd *Sesion::leerEmpresaAparte(const QString &clase, std::function<void(QSqlDatabase)> leer,
                                        std::function<void(bool)> listo, std::chrono::milliseconds plazo)
{
    // A new read replaces the one of its class; otherwise the insert below would lose track of the
    // older one.
    soltarLecturaAparte(clase);
    ClaveEnMemoria clave;
    clave.fijar(m_contrasenaEmpresa.texto());
    // The name is unique in the process: a session made where an ended one
    // lived must not take the connection of that one's read, still ending on
    // its own thread.
    TrabajadorBd *lectura = TrabajadorBd::lanzar(
        this, conexionBdEmpresa(),
        {.nombreHilo = u"sesion_"_s + clase, .nombreConexion = nombreAparte(u"sesion"_s, clase), .plazo = plazo},
        std::move(clave),
        [leer = std::move(leer)](const QSqlDatabase &db, const CancelacionSentencia &) {
            leer(db);
            // Always true, so listo's argument tells only whether the connection opened. A failed
            // query has to be reported through leer's own result.
            return true;
        });
    connect(lectura, &TrabajadorBd::terminado, this,
            [this, clase, listo = std::move(listo)](const ResultadoBd &resultado) {
                // Removed before listo runs: a read of the same class started from there would
                // otherwise lose its entry.
                m_lecturasAparte.remove(clase);
                if (!resultado.conectada && esFalloDeAutenticacion(resultado.errorApertura)) {
                    qWarning().noquote()
                        << u"La empresa rechazó la cuenta; no se vuelve a intentar hasta conectar en Ajustes."_s;
                    empresaRechazada();
                }
                listo(resultado.conectada);
            });
    m_lecturasAparte.insert(clase, lectura);
    return lectura;
}

// A read no longer wanted is let go: its answer is not taken, and its
// statement is cancelled without waiting for the server.
void Sesion::soltarLecturaAparte(const QString &clase)
{
    if (TrabajadorBd *lectura = m_lecturasAparte.take(clase))
        lectura->soltar();
}

void Sesion::olvidarLecturasAparte()
{
    // The table is emptied first, so nothing reached from soltar finds a read already being let
    // go.
    const QHash<QString, QPointer<TrabajadorBd>> lecturas = std::exchange(m_lecturasAparte, {});
    for (TrabajadorBd *lectura : lecturas)
        if (lectura)
            lectura->soltar();
}

void Sesion::sincronizarHora()
{
    if (!m_autenticado || !m_hayProduccion) {
        soltarLecturaAparte(u"hora"_s);
        m_reloj->sincronizar({});
        return;
    }
    // How long ago the hour was read, so that the queue to the window's
    // thread adds nothing to it.
    struct Hora
    {
        QDateTime hora;
        QElapsedTimer desde;
    };
    auto leida = std::make_shared<Hora>();
    leerEmpresaAparte(
        u"hora"_s,
        [leida](QSqlDatabase db) {
            QSqlQuery q(db);
            // The catalogue is asked first, so a base without the function gives no error. Any
            // step that fails leaves hora invalid.
            if (q.exec(u"SELECT EXISTS (SELECT FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                       "WHERE n.nspname = 'scada' AND p.proname = 'hora_planta')"_s)
                && q.next() && q.value(0).toBool() && q.exec(u"SELECT scada.hora_planta()"_s) && q.next()) {
                leida->hora = q.value(0).toDateTime();
                leida->desde.start();
            }
        },
        [this, leida](bool) {
            // An hour read as 10:00:00.000 and delivered 250 ms later is set as 10:00:00.250. A
            // failed read passes an invalid time, as when there is no session.
            m_reloj->sincronizar(leida->hora.isValid() ? leida->hora.addMSecs(leida->desde.elapsed()) : QDateTime());
        });
}

void Sesion::empezarReloj()
{
    sincronizarHora();
    // Starting again replaces the timer, so two never ask for the hour side by side.
    delete m_temporizadorHora;
    m_temporizadorHora = new QTimer(this);
    // Every five minutes; the direct call above covers the wait before the first tick.
    m_temporizadorHora->setInterval(300000);
    connect(m_temporizadorHora, &QTimer::timeout, this, &Sesion::sincronizarHora);
    m_temporizadorHora->start();
    Q_EMIT baseEChanged();
    Q_EMIT autenticadoChanged();
}

// Unknown themes are ignored. The change is signalled before saving, so a failed write loses it
// only for the next start.
void Sesion::setTema(const QString &tema)
{
    if (tema == m_tema || !temas().contains(tema))
        return;
    m_tema = tema;
    Q_EMIT temaChanged();
    const QString archivo = archivoApariencia(m_rutaIni);
    if (!guardarTema(archivo, tema))
        qWarning().noquote() << u"No se pudo guardar el tema en"_s << archivo;
}
