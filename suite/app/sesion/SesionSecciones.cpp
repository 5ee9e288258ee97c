// The section models: made when their section is first shown, moved when the
// chosen base changes, released at logout.
#include "Sesion.h"

#include "AyudasSesion.h"
#include "ConexionBd.h"
#include "Configuracion.h"
#include "CopiaLocal.h"
#include "ProveedorLocal.h"
#include "TrabajadorBd.h"
#include "tablero/FotoProvider.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Makes each section's models when its id is first opened, replaces the dashboards, editor and
// manuals models when their base changes, and releases everything at logout. The member pointers
// are the shared state: null means not made, and a flag beside each of those three tells whether
// it was built on the local base. In a change of base the old model is stopped and taken out of
// its member, its successor is made, and only then does the old one go to borrarLuego. Signals
// from the editor and the manuals ask for a new check once a busy model is free.
const QString kRechazoLocal = u"La base local rechazó la cuenta de la Suite. Cierra y vuelve a abrir la Suite."_s;

// Connections whose owners run them on worker threads: only their own thread
// may close them, so the session never touches them. Every read apart opens
// one of its own (nombreAparte).
bool esDeTrabajador(const QString &nombre)
{
    // Compared as prefixes, so "tablero_" followed by anything matches. A new kind of worker
    // connection must be covered here or by esNombreAparte, or cerrarConexionesLocales may close
    // it from the wrong thread.
    static const QStringList prefijos = {u"tablero_"_s, u"manuales_"_s, u"practica_"_s, u"estructura_"_s,
                                         u"lab_sim_"_s, u"exportar_"_s};
    return esNombreAparte(nombre)
           || std::any_of(prefijos.begin(), prefijos.end(), [&](const QString &p) { return nombre.startsWith(p); });
}

}  // namespace

void Sesion::abrir(const QString &id)
{
    if (!m_autenticado)
        return;
    // A captain gets the dashboard ids and nothing else; other ids are ignored without a message.
    if (m_esCapitan && id != u"tablero" && id != u"tablero.tarjetas")
        return;
    // For a captain plain "tablero" means the photo cards, while for others it opens the
    // dashboards model.
    const bool fotos = id == u"tablero.tarjetas" || (id == u"tablero" && m_esCapitan);
    if (fotos) {
        if (!m_proveedorFotos)
            abrirFotos();
    } else if (id == u"tablero") {
        if (!m_vistaTablero) {
            m_vistaTablero = crearModeloTablero(true, &m_vistaTableroLocal);
            // The factory returns null when the base is missing. Then no signal goes out, and the
            // next opening tries again.
            if (m_vistaTablero)
                Q_EMIT abiertosChanged();
        } else {
            // Only an existing model is refreshed here, since crearModeloTablero has already
            // started a new one.
            m_vistaTablero->refrescarLista();
        }
    } else if (id == u"logistica") {
        if (!m_editorTablero) {
            m_editorTablero = crearModeloTablero(false, &m_editorTableroLocal);
            if (m_editorTablero)
                Q_EMIT abiertosChanged();
        }
    } else if (id == u"manuales") {
        if (!m_manuales) {
            m_manuales = crearModeloManuales();
            if (m_manuales)
                Q_EMIT abiertosChanged();
        } else {
            m_manuales->refrescar();
        }
    } else if (id == u"estructura") {
        if (!m_estructura) {
            crearModelosE();
            Q_EMIT abiertosChanged();
        }
    } else if (id == u"administracion") {
        // Repeats the test inside crearModelosAd so that the signal is not queued when nothing
        // would be made.
        if (!m_cuentas && !m_esCapitan && (adminEmpresa() || (m_hayLocal && !m_hayProduccion))) {
            crearModelosAd();
            // The screens follow in the next turn of the event loop: made in
            // the turn that read the models, they held the window too long.
            QTimer::singleShot(0, this, &Sesion::abiertosChanged);
        }
    } else if (id == u"logistica.asignaciones") {
        if (!m_lienzo && m_hayProduccion)
            abrirAsignaciones();
    } else if (id == u"laboratorio") {
        if (m_hayLocal)
            abrirLaboratorio();
    }
    // Runs on each opening of these two sections, also when their models already existed.
    if (id == u"logistica.asignaciones" || id == u"estructura")
        revisarTurnos();
}

void Sesion::abrirFotos()
{
    m_proveedorFotos = new FotoProvider;
    // The engine takes ownership of the provider. Without an engine it stays with the session,
    // which is why cerrarSecciones has two ways of letting it go.
    if (m_motor)
        m_motor->addImageProvider(u"fotos"_s, m_proveedorFotos);
    if (m_hayProduccion)
        prenderCapitan();
    else
        refrescarCarpetasTablero();
    Q_EMIT abiertosChanged();
}

void Sesion::abrirAsignaciones()
{
    const bool masNueva = m_hayProduccion && m_estadoVersion == EstadoBase::MasNueva;
    // For a base newer than the Suite knows the last argument is false, and recalcular is called
    // further down instead.
    m_lienzo = new ModeloLienzo(conexionBdEmpresa(), m_contrasenaEmpresa.texto(), this, !masNueva);
    m_lienzo->setProveedorContrasena(proveedorEmpresa());
    // The lambda captures this local pointer and not the member, which may be null or hold another
    // model by the time the signal arrives.
    ModeloLienzo *lienzo = m_lienzo;
    connect(lienzo, &ModeloLienzo::mensajeChanged, this,
            [this, lienzo] { m_historial->registrarSiCambia(lienzo, u"Lienzo"_s, lienzo->mensaje()); });
    m_lienzo->setReloj(m_reloj->funcion());
    const ConexionBd guardada = produccionGuardada(m_rutaIni);
    // The key is made from the host, port and base of the saved production connection, so copies
    // of different servers are kept apart.
    m_lienzo->setCopiaLocal(claveCopia(u"logistica"_s, guardada.host, guardada.puerto, guardada.base));

    m_solicitudes = new ModeloSolicitudes(conexionBdEmpresa(), proveedorEmpresa(), this);
    ModeloSolicitudes *solicitudes = m_solicitudes;
    connect(solicitudes, &ModeloSolicitudes::mensajeChanged, this, [this, solicitudes] {
        m_historial->registrarSiCambia(solicitudes, u"Solicitudes"_s, solicitudes->mensaje());
    });
    connect(lienzo, &ModeloLienzo::cuentaRechazada, this, &Sesion::empresaRechazada);
    connect(solicitudes, &ModeloSolicitudes::cuentaRechazada, this, &Sesion::empresaRechazada);
    fijarBloqueoVersion();
    if (masNueva)
        lienzo->recalcular();
    // A refusal during construction would come before the connections above and its signal would
    // be lost, so the flags are read once here.
    if (lienzo->rechazada || solicitudes->rechazada)
        empresaRechazada();
    Q_EMIT abiertosChanged();
}

// The two models are checked separately, so a call makes just the one that is missing, with a
// signal for each.
void Sesion::abrirLaboratorio()
{
    if (!m_simulacion) {
        m_simulacion = new ModeloSimulacion(conexionBdLocal(), m_contrasenaLocal.texto(), this);
        m_simulacion->setProveedorContrasena(proveedorLocalContrasena());
        m_simulacion->setReloj(m_reloj->funcion());
        Q_EMIT abiertosChanged();
    }
    if (!m_practica) {
        m_practica = new ControlPractica(conexionBdLocal(), m_contrasenaLocal.texto(), this, 1000);
        m_practica->iniciarHilo();
        Q_EMIT abiertosChanged();
    }
}

// Returns null when no base is chosen or the chosen one is not available. The flag behind local is
// written even then: with an empty base it becomes false and the result is null.
ModeloTablero *Sesion::crearModeloTablero(bool vista, bool *local)
{
    const QString base = vista ? baseDashboards() : baseProgramacionSinEditor();
    *local = base == u"local";
    if (base.isEmpty() || (*local && !m_hayLocal) || (!*local && !m_hayProduccion))
        return nullptr;
    auto *modelo = new ModeloTablero(*local ? conexionBdLocal() : conexionBdEmpresa(),
                                     (*local ? m_contrasenaLocal : m_contrasenaEmpresa).texto(), *local, vista,
                                     rotuloBase(*local), this);
    const QString fuente = vista ? u"Dashboards"_s : u"Programación"_s;
    connect(modelo, &ModeloTablero::estadoChanged, this,
            [this, modelo, fuente] { m_historial->registrarSiCambia(modelo, fuente, modelo->mensaje()); });
    conectarAvisos(modelo, fuente, *local);
    // Only the editor is watched, because its replacement may have to wait until it is free or
    // closed. The view is replaced at once.
    if (!vista) {
        connect(modelo, &ModeloTablero::hayCambiosChanged, this, &Sesion::vigilarEditor);
        connect(modelo, &ModeloTablero::abiertoChanged, this, &Sesion::vigilarEditor);
        connect(modelo, &ModeloTablero::ocupadoChanged, this, &Sesion::vigilarEditor);
    }
    // Started last, so that messages and refusals from the start find their listeners connected.
    modelo->iniciar();
    return modelo;
}

ModeloManuales *Sesion::crearModeloManuales()
{
    const QString base = baseDashboards();
    // Written before the availability check, so the flag changes even when no model comes back.
    m_manualesLocal = base == u"local";
    const bool local = m_manualesLocal;
    if (base.isEmpty() || (local && !m_hayLocal) || (!local && !m_hayProduccion))
        return nullptr;
    auto *modelo = new ModeloManuales(local ? conexionBdLocal() : conexionBdEmpresa(),
                                      (local ? m_contrasenaLocal : m_contrasenaEmpresa).texto(), rotuloBase(local), this);
    connect(modelo, &ModeloManuales::estadoChanged, this,
            [this, modelo] { m_historial->registrarSiCambia(modelo, u"Manuales"_s, modelo->mensaje()); });
    conectarAvisos(modelo, u"Manuales"_s, local);
    connect(modelo, &ModeloManuales::ocupadoChanged, this, &Sesion::vigilarManuales);
    modelo->iniciar();
    return modelo;
}

// The notices and the rejection of a dashboards or manuals model; both
// classes carry the same two signals.
void Sesion::conectarAvisos(QObject *modelo, const QString &fuente, bool local)
{
    // Only notices of something gone wrong enter the history; the good ones are dropped here.
    auto aviso = [this, fuente](const QString &texto, bool bien) {
        if (!bien)
            m_historial->registrar(fuente, texto);
    };
    // The flag is captured by value, so a model reports against the base it was built on, even
    // after the choice changes. A local refusal is only noted in the history, while one from the
    // company goes to empresaRechazada.
    auto rechazo = [this, fuente, local] {
        if (local)
            m_historial->registrar(fuente, kRechazoLocal);
        else
            empresaRechazada();
    };
    // The cast gives the concrete class that the typed connect needs. An object of another class
    // is left unconnected.
    if (auto *tablero = qobject_cast<ModeloTablero *>(modelo)) {
        connect(tablero, &ModeloTablero::aviso, this, aviso);
        connect(tablero, &ModeloTablero::cuentaRechazada, this, rechazo);
    } else if (auto *manuales = qobject_cast<ModeloManuales *>(modelo)) {
        connect(manuales, &ModeloManuales::aviso, this, aviso);
        connect(manuales, &ModeloManuales::cuentaRechazada, this, rechazo);
    }
}

// Opens the named connection to the company base. Without production it returns false and leaves
// error untouched; otherwise error, if given, receives the text of the attempt, whether or not it
// succeeded.
bool Sesion::abrirEmpresa(const QString &nombre, QString *error)
{
    if (!m_hayProduccion)
        return false;
    QString texto;
    const bool abierta = conexionBdEmpresa().abrir(nombre, &texto, m_contrasenaEmpresa.texto());
    if (error)
        *error = texto;
    // Only a rejected account goes to empresaRechazada. Other failures, such as an unreachable
    // server, just return false to the caller.
    if (!abierta && esFalloDeAutenticacion(texto)) {
        qWarning().noquote() << u"La empresa rechazó la cuenta; no se vuelve a intentar hasta conectar en Ajustes."_s;
        empresaRechazada();
    }
    return abierta;
}

// An editor with unsaved changes counts as busy: a change of base never
// throws away what the person has not saved.
bool Sesion::editorOcupado() const
{
    return m_editorTablero && (m_editorTablero->ocupado() || m_editorTablero->hayCambios());
}

// Decides first which of the three models must go, then replaces them together. With forzar an
// idle editor is replaced even if it has something open; without it, only when nothing is open.
void Sesion::aplicarBases(bool forzar)
{
    const QString d = baseDashboards();
    const QString p = baseProgramacionSinEditor();
    // The view goes when no base is chosen or the choice differs from its own. With d "local" and
    // a view built on the company base, true differs from false and it goes.
    const bool vistaSale = m_vistaTablero && (d.isEmpty() || (d == u"local") != m_vistaTableroLocal);
    // Busy manuals stay for now; vigilarManuales asks for another check when they finish.
    const bool manualesSale = m_manuales && !m_manuales->ocupado()
                              && (d.isEmpty() || (d == u"local") != m_manualesLocal);
    bool editorSale = false;
    if (!m_editorTablero || (!p.isEmpty() && (p == u"local") == m_editorTableroLocal)) {
        // There is no editor, or it is already on the right base, so an earlier request to move it
        // no longer applies.
        m_editorPendiente = false;
    } else if (editorOcupado()) {
        // A forced change cannot touch a busy editor, so it is remembered and vigilarEditor
        // completes it later. An unforced one leaves any earlier request as it was.
        if (forzar)
            m_editorPendiente = true;
    } else if (forzar || m_editorTablero->abiertoId() == 0) {
        // Reached only by an editor that is neither busy nor holding unsaved changes, so replacing
        // it loses no work.
        editorSale = true;
        m_editorPendiente = false;
    }
    if (!vistaSale && !manualesSale && !editorSale)
        return;

    QList<QObject *> soltados;
    if (vistaSale) {
        // Stopped before it leaves its member, while the session can still reach it.
        m_vistaTablero->detener();
        soltados.append(m_vistaTablero);
        m_vistaTablero = nullptr;
    }
    if (editorSale) {
        m_editorTablero->detener();
        soltados.append(m_editorTablero);
        m_editorTablero = nullptr;
    }
    if (manualesSale) {
        m_manuales->detener();
        soltados.append(m_manuales);
        m_manuales = nullptr;
    }
    // With no base chosen the member stays null, and the section has no model until it is opened
    // again with a base available.
    if (vistaSale && !d.isEmpty())
        m_vistaTablero = crearModeloTablero(true, &m_vistaTableroLocal);
    if (editorSale && !p.isEmpty())
        m_editorTablero = crearModeloTablero(false, &m_editorTableroLocal);
    if (manualesSale && !d.isEmpty())
        m_manuales = crearModeloManuales();
    // Sent after the members hold the new models and before the old ones go to borrarLuego, so
    // listeners can move across first.
    Q_EMIT abiertosChanged();
    borrarLuego(soltados);
}

// Waits for the next turn of the event loop, because the callers run inside a signal of the very
// model that may be replaced.
void Sesion::revisarBasesLuego() { QTimer::singleShot(0, this, &Sesion::revisarBasesAhora); }

void Sesion::revisarBasesAhora()
{
    // Passing the pending mark as forzar lets a change that was forced while the editor was busy
    // stay forced now.
    aplicarBases(m_editorPendiente);
    Q_EMIT basesChanged();
}

void Sesion::vigilarEditor()
{
    // Ignores models already replaced. It also ignores signals a new editor sends during iniciar,
    // since the member is assigned only after crearModeloTablero returns.
    if (sender() != m_editorTablero || !m_editorTablero)
        return;
    const QString p = baseProgramacionSinEditor();
    const QString actual = m_editorTableroLocal ? u"local"_s : u"empresa"_s;
    // The choice may have returned to the editor's own base while it was busy; then the pending
    // move is cancelled. An empty p matches neither name, so the check goes on.
    if (p == actual) {
        m_editorPendiente = false;
        return;
    }
    // Without a pending move, an editor with something open is left alone until it is closed, when
    // abiertoId becomes 0.
    if (!editorOcupado() && (m_editorPendiente || m_editorTablero->abiertoId() == 0))
        revisarBasesLuego();
}

void Sesion::vigilarManuales()
{
    if (sender() != m_manuales || !m_manuales || m_manuales->ocupado())
        return;
    // An empty choice differs from both names too, so manuals left without a base also lead to a
    // check.
    if ((m_manualesLocal ? u"local"_s : u"empresa"_s) != baseDashboards())
        revisarBasesLuego();
}

// Closes the local base's connections that the session may touch, then asks the models working on
// it to reconnect.
void Sesion::cerrarConexionesLocales()
{
    const ConexionBd local = m_proveedorLocal->conexion();
    for (const QString &nombre : QSqlDatabase::connectionNames()) {
        if (esDeTrabajador(nombre))
            continue;
        // The false keeps Qt from opening a closed connection merely to inspect it.
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        // Host, port and database name must all match, so a company connection on the same machine
        // but another port stays open.
        if (db.isValid() && db.isOpen() && db.hostName() == local.host && db.port() == local.puerto
            && db.databaseName() == local.base)
            db.close();
    }
    pedirReconexionLocal();
}

void Sesion::pedirReconexionLocal()
{
    if (m_editorTablero && m_editorTableroLocal)
        m_editorTablero->reconectar();
    if (m_vistaTablero && m_vistaTableroLocal)
        m_vistaTablero->reconectar();
    if (m_manuales && m_manualesLocal)
        m_manuales->reconectar();
    // Needs no flag, because abrirLaboratorio builds it on the local base only.
    if (m_practica)
        m_practica->reconectar();
    if (m_estructura && m_estructura->fija)
        m_estructura->reconectar();
}

// Takes out only the models built on the company base; the local ones keep working. An editor with
// unsaved changes stays unless forzar is true, and the caller must dispose of what is returned.
QList<QObject *> Sesion::soltarTablerosEmpresa(bool forzar)
{
    QList<QObject *> soltados;
    if (m_editorTablero && !m_editorTableroLocal && (forzar || !m_editorTablero->hayCambios())) {
        m_editorTablero->detener();
        soltados.append(m_editorTablero);
        m_editorTablero = nullptr;
    }
    if (m_vistaTablero && !m_vistaTableroLocal) {
        m_vistaTablero->detener();
        soltados.append(m_vistaTablero);
        m_vistaTablero = nullptr;
    }
    return soltados;
}

// Empties the section members and returns their objects for the caller to dispose of. It stops
// nothing itself, so cerrarSecciones calls detener on the running models first.
QList<QObject *> Sesion::soltarSecciones()
{
    QList<QObject *> soltados;
    const QList<QObject *> todos = {m_tablero,   m_otra,     m_estructura,    m_hoja,
                                    m_lienzo,    m_solicitudes, m_capitan,    m_editor,
                                    m_simulacion, m_editorTablero, m_vistaTablero, m_practica,
                                    m_manuales};
    for (QObject *objeto : todos)
        if (objeto)
            soltados.append(objeto);
    m_tablero = nullptr;
    m_otra = nullptr;
    m_estructura = nullptr;
    m_hoja = nullptr;
    m_lienzo = nullptr;
    m_solicitudes = nullptr;
    m_capitan = nullptr;
    m_editor = nullptr;
    m_simulacion = nullptr;
    m_editorTablero = nullptr;
    m_vistaTablero = nullptr;
    m_practica = nullptr;
    m_manuales = nullptr;
    return soltados + soltarModelosAd();
}

void Sesion::cerrarSecciones()
{
    // The models are stopped while their members still point to them; soltarSecciones below
    // empties those members.
    if (m_practica)
        m_practica->detener();
    if (m_editorTablero)
        m_editorTablero->detener();
    if (m_vistaTablero)
        m_vistaTablero->detener();
    if (m_manuales)
        m_manuales->detener();
    // A move left waiting must not reach an editor made in the next session.
    m_editorPendiente = false;
    pararLectorTablero();

    delete m_temporizadorCapitan;
    m_temporizadorCapitan = nullptr;
    delete m_temporizadorHora;
    m_temporizadorHora = nullptr;
    m_reloj->sincronizar(QDateTime());
    olvidarCarpetas();

    // Noted before the clearing, so that the signals go out only if there was something to clear,
    // and after it, when listeners already read the empty state.
    const bool habiaCarpetas = !m_carpetasTablero.isEmpty() || !m_carpetasAviso.isEmpty();
    const bool habiaAbierta = !m_carpetaTablero.isEmpty();
    m_carpetasTablero.clear();
    m_carpetasAviso.clear();
    m_carpetaTablero.clear();
    if (habiaCarpetas)
        Q_EMIT carpetasTableroChanged();
    if (habiaAbierta)
        Q_EMIT carpetaTableroChanged();

    const QList<QObject *> soltados = soltarSecciones();
    if (m_proveedorFotos) {
        // Removing the provider from the engine also deletes it, so the session deletes it only
        // when there is no engine.
        if (m_motor)
            m_motor->removeImageProvider(u"fotos"_s);
        else
            delete m_proveedorFotos;
        m_proveedorFotos = nullptr;
    }
    if (!soltados.isEmpty())
        Q_EMIT abiertosChanged();
    borrarLuego(soltados);
}

// Ends the session in a fixed order: pending reads are forgotten, sections closed, the local base
// shut down, passwords wiped, and the remaining state put back to its starting values.
void Sesion::salir()
{
    // Taken before the fields are reset, since both are cleared below and the answer would then be
    // false.
    const bool avisar = m_autenticado || !m_usuarioProduccion.isEmpty();
    // A read still on its way answers for nobody now.
    olvidarLecturasAparte();
    m_revisandoServidor = false;
    if (m_temporizadorServidor)
        m_temporizadorServidor->stop();
    cerrarSecciones();
    m_historial->vaciar();
    cerrarConexion(u"sesion_entrada"_s);
    {
        // Lives only until the end of this block, so it covers the shutdown and nothing more.
        const OcupacionLocal ocupada(this, u"Apagando la base del Laboratorio…"_s);
        m_proveedorLocal->apagar();
    }
    // The models let go keep sharing these characters until they are
    // deleted: wiped where they lie, not only this copy.
    m_contrasenaLocal.borrarCompartida();
    m_contrasenaEmpresa.borrarCompartida();
    m_usuarioLocal.clear();

    m_conexionEmpresa = SinConectar;
    m_errorEmpresa.clear();
    m_pideCuentaLocal = false;
    m_avisoLlavero.clear();
    m_usuario.clear();
    m_usuarioProduccion.clear();
    m_debeCambiar = false;
    m_errorCambio.clear();
    m_esCapitan = m_esAdministrador = false;
    m_iconosPermitidos.reset();
    m_estadoVersion = EstadoBase::Vieja;
    m_puedeCrearTablasEmpresa = false;
    m_hayProduccion = m_hayLocal = false;
    m_avisoEntrada.clear();
    // The next session starts on the company base, whatever base this one had chosen for the
    // structure.
    m_baseE = u"produccion"_s;
    m_turnosDeEjemplo = false;
    m_autenticado = false;
    // Sent last, so that whoever listens finds the session already emptied, and skipped when
    // nobody had entered.
    if (avisar)
        Q_EMIT autenticadoChanged();
}
