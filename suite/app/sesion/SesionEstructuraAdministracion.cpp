// The models of Estructura and Administración: on which base, and with whose
// password each of them works.
#include "Sesion.h"

#include <QPointer>

using namespace Qt::StringLiterals;

// Makes the models behind the structure and administration sections and the table sheet, giving
// each a connection and a way to obtain its password. The password providers are lambdas that read
// the session's members when called, so a call returns the text held at that moment. For the
// structure models and the sheet m_baseE picks the base, and administration makes its own choice.
// A null member means not made yet; the two release functions empty the members and return the old
// objects, after which the creators can run again.
ProveedorContrasena Sesion::proveedorEmpresa()
{
    return [this] { return m_contrasenaEmpresa.texto(); };
}

ProveedorContrasena Sesion::proveedorLocalContrasena()
{
    return [this] { return m_contrasenaLocal.texto(); };
}

ProveedorContrasena Sesion::proveedorBaseE()
{
    // Goes through contrasenaBaseE instead of picking a password now, so a provider handed out
    // earlier follows a later change of m_baseE.
    return [this] { return contrasenaBaseE(); };
}

// Any value of m_baseE other than "local" selects the company password.
QString Sesion::contrasenaBaseE() const { return (m_baseE == u"local" ? m_contrasenaLocal : m_contrasenaEmpresa).texto(); }

// The local base allows changes without further conditions. On the company base three things must
// hold together: production is there, the account is an administrator, and the base is not newer
// than the Suite knows.
bool Sesion::puedeCambiarEstructura() const
{
    if (m_baseE == u"local")
        return true;
    return m_hayProduccion && m_esAdministrador && m_estadoVersion != EstadoBase::MasNueva;
}

// Wider than puedeCambiarEstructura: an account that is no administrator may still create tables
// on the company base if it holds that permission and is not a captain. A newer base blocks this
// route too.
bool Sesion::puedeCrearTablas() const
{
    if (puedeCambiarEstructura())
        return true;
    return m_hayProduccion && !m_esCapitan && m_puedeCrearTablasEmpresa && m_estadoVersion != EstadoBase::MasNueva;
}

void Sesion::registrarMensajesHoja(ModeloHoja *hoja, const QString &fuente)
{
    // The lambda keeps a bare pointer to the sheet. That holds because Qt drops the connection
    // when the sheet, its sender, is destroyed.
    connect(hoja, &ModeloHoja::mensajeChanged, this,
            [this, hoja, fuente] { m_historial->registrarSiCambia(hoja, fuente, hoja->mensaje()); });
}

void Sesion::crearModelosE()
{
    // m_estructura stands for the pair: the editor is made in the same call, so one check covers
    // both.
    if (m_estructura)
        return;
    const bool local = m_baseE == u"local";
    if (!local && !m_hayProduccion)
        return;
    // The model receives the address of the session's path member, so the session must outlive it;
    // being its parent, it does.
    ModeloEstructura *estructura = new ModeloEstructura(&m_rutaIni, 8000, this);
    m_estructura = estructura;
    connect(estructura, &ModeloEstructura::estadoChanged, this,
            [this, estructura] { m_historial->registrarSiCambia(estructura, u"Estructura"_s, estructura->mensaje()); });
    estructura->proveedorContrasena = proveedorBaseE();
    if (local) {
        estructura->conexionFija = conexionBdLocal();
        // pedirReconexionLocal later reads this flag to decide whether the model needs to
        // reconnect to the local base.
        estructura->fija = true;
    }
    EditorEstructura *editor = new EditorEstructura(conexionBdE(), this);
    m_editor = editor;
    connect(editor, &EditorEstructura::cambio, this,
            [this, editor] { m_historial->registrarSiCambia(editor, u"Estructura"_s, editor->mensaje()); });
    // Just one of the three password slots is filled, according to the base and the role.
    if (local)
        editor->contrasenaLocal = proveedorLocalContrasena();
    else if (m_esAdministrador)
        editor->contrasenaAdmin = proveedorEmpresa();
    else
        editor->contrasenaDepartamento = proveedorEmpresa();
    // Connected before the first read below, so that a change made through the editor makes the
    // diagram's model read again.
    connect(editor, &EditorEstructura::estructuraCambiada, estructura, &ModeloEstructura::actualizar);
    estructura->actualizar();
}

void Sesion::crearModelosAd()
{
    // m_cuentas stands for all four models. Besides a company administrator, someone with a local
    // base and no production may enter; a captain may not in either case.
    if (m_cuentas || m_esCapitan || !(adminEmpresa() || (m_hayLocal && !m_hayProduccion)))
        return;
    const bool local = administracionEnLocal();
    const ConexionBd bd = local ? conexionBdLocal() : conexionBdEmpresa();
    const ProveedorContrasena proveedor = local ? proveedorLocalContrasena() : proveedorEmpresa();

    // A plant's directory, stations, people and permissions read in one turn
    // held the window a third of a second, and most of it was opening three
    // connections. The directory, the permissions and the stations are read
    // on threads of their own; the people sheet is opened by its tab once the
    // tab is up, so that the window draws between them.
    auto *cuentas = new ModeloCuentas(bd, proveedor, this, false);
    auto *permisos = new ModeloPermisos(bd, proveedor, this);
    auto *raspberry = new ModeloRaspberry(bd, proveedor, m_almacen.get(), this, true);
    auto *personas = new ModeloHoja(bd, QString(), this);
    m_cuentas = cuentas;
    m_permisos = permisos;
    m_raspberry = raspberry;
    m_personas = personas;

    connect(cuentas, &ModeloCuentas::cambio, this,
            [this, cuentas] { m_historial->registrarSiCambia(cuentas, u"Cuentas"_s, cuentas->mensaje()); });
    connect(permisos, &ModeloPermisos::cambio, this,
            [this, permisos] { m_historial->registrarSiCambia(permisos, u"Permisos"_s, permisos->mensaje()); });
    connect(raspberry, &ModeloRaspberry::cambio, this,
            [this, raspberry] { m_historial->registrarSiCambia(raspberry, u"Raspberry"_s, raspberry->mensaje()); });
    registrarMensajesHoja(personas, u"Personas"_s);

    if (local)
        personas->enLocal = true;
    else
        personas->contrasenaAdmin = proveedorEmpresa();
    // Filled in both cases with the provider of the chosen base, so on the company base this slot
    // also yields the company password.
    personas->contrasenaLocal = proveedor;

    // Saving in the people sheet makes the directory read again, and the permissions model passes
    // its departments and their new names on to it.
    connect(personas, &ModeloHoja::guardado, cuentas, &ModeloCuentas::actualizar);
    connect(permisos, &ModeloPermisos::departamentosLeidos, cuentas, &ModeloCuentas::fijarDepartamentos);
    connect(permisos, &ModeloPermisos::departamentoRenombrado, cuentas, &ModeloCuentas::departamentoRenombrado);

    // Each read's messages reach the history through the connections above.
    cuentas->actualizar();
}

// One sheet serves successive tables. Its connection and password slots are chosen when it is made
// and stay until soltarModelosE lets it go.
void Sesion::abrirHoja(const QString &tabla)
{
    if (!m_autenticado || m_esCapitan)
        return;
    if (!m_hoja) {
        auto *hoja = new ModeloHoja(conexionBdE(), QString(), this);
        m_hoja = hoja;
        registrarMensajesHoja(hoja, u"Estructura"_s);
        if (m_baseE == u"local")
            hoja->enLocal = true;
        else if (m_esAdministrador)
            hoja->contrasenaAdmin = proveedorEmpresa();
        else
            hoja->contrasenaDepartamento = proveedorEmpresa();
        hoja->contrasenaLocal = proveedorBaseE();
        connect(hoja, &ModeloHoja::guardado, this, [this](const QString &guardada) {
            if (guardada == u"scada.turno")
                revisarTurnos();
        });
        // The diagram draws the catalogue: a column added from the sheet
        // must reach its card as one added from the structure dialog does.
        connect(hoja, &ModeloHoja::estructuraCambiada, this, [this] {
            // Checked when the signal arrives, because the sheet can exist without the structure
            // model.
            if (m_estructura)
                m_estructura->actualizar();
        });
        Q_EMIT abiertosChanged();
    }
    // Repeated on each opening, not just when the sheet is made, and before the table is opened.
    fijarBloqueoVersion();
    m_hoja->abrir(tabla);
}

// The caller receives the objects and must dispose of them. The members are emptied here, so
// nothing reaches the old models through the session, and crearModelosAd can build anew.
QList<QObject *> Sesion::soltarModelosAd()
{
    QList<QObject *> soltados;
    for (QObject *objeto : std::initializer_list<QObject *>{m_cuentas, m_permisos, m_raspberry, m_personas})
        if (objeto)
            soltados.append(objeto);
    m_cuentas = nullptr;
    m_permisos = nullptr;
    m_raspberry = nullptr;
    m_personas = nullptr;
    return soltados;
}

QList<QObject *> Sesion::soltarModelosE()
{
    QList<QObject *> soltados;
    for (QObject *objeto : std::initializer_list<QObject *>{m_estructura, m_hoja, m_editor})
        if (objeto)
            soltados.append(objeto);
    m_estructura = nullptr;
    m_hoja = nullptr;
    m_editor = nullptr;
    return soltados;
}
