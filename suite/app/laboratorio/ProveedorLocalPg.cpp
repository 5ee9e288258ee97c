#include "ProveedorLocalPg.h"

#include "BaseLocal.h"
#include "HiloAparte.h"

#include <QSqlDatabase>

using namespace Qt::StringLiterals;

ProveedorLocalPg::ProveedorLocalPg(BaseLocal *base) : m_base(base) {}

ProveedorLocalPg::~ProveedorLocalPg() = default;

bool ProveedorLocalPg::disponible() const { return m_base->disponible(nullptr); }

QString ProveedorLocalPg::motivo() const
{
    QString error;
    if (m_base->disponible(&error))
        return {};
    return u"Para usar el Laboratorio: %1"_s.arg(error);
}

bool ProveedorLocalPg::existe() const { return m_base->existe(); }

namespace {

const QString kNombreEntradaLocal = QStringLiteral("local_entrada");

void soltarEntradaLocal()
{
    if (!QSqlDatabase::contains(kNombreEntradaLocal))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(kNombreEntradaLocal, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kNombreEntradaLocal);
}

void ponerTextoProveedorPg(QString *destino, const QString &texto)
{
    if (destino)
        *destino = texto;
}

}  // namespace

bool ProveedorLocalPg::crear(const QString &usuario, const QString &contrasena, QString *error)
{
    QString texto;
    bool hecho = false;
    enHiloAparte([&] { hecho = m_base->crear(usuario, contrasena, &texto); });
    if (!hecho)
        ponerTextoProveedorPg(error, texto);
    return hecho;
}

// The login only proves that the server takes this account and password:
// every model opens its own connection afterwards.
bool ProveedorLocalPg::entrar(const QString &usuario, const QString &contrasena, QString *error)
{
    if (!m_base->existe()) {
        ponerTextoProveedorPg(error, u"La base del Laboratorio todavía no existe"_s);
        return false;
    }
    // The opener reuses an open connection of the same name unchecked: one
    // left behind must not stand for this password. Dropped here, on the
    // thread that may have opened it.
    soltarEntradaLocal();
    QString texto;
    bool hecho = false;
    enHiloAparte([&] {
        bool encendido = false;
        if (!m_base->encender(&texto, &encendido))
            return;
        ConexionBd bd = m_base->conexion();
        bd.usuario = usuario;
        QString errorAbrir;
        hecho = bd.abrir(kNombreEntradaLocal, &errorAbrir, contrasena);
        soltarEntradaLocal();
        if (hecho)
            return;
        // A server that was already running may be serving the collectors
        // opened to it: one mistyped login must not cut them off.
        if (encendido)
            m_base->apagar();
        texto = esFalloDeAutenticacion(errorAbrir) ? u"Contraseña incorrecta"_s
                                                   : u"No se pudo entrar a la base del Laboratorio: %1"_s.arg(errorAbrir);
    });
    if (!hecho)
        ponerTextoProveedorPg(error, texto);
    return hecho;
}

bool ProveedorLocalPg::ponerAlDia(const QString &usuario, const QString &contrasena, QString *error)
{
    QString texto;
    bool hecho = false;
    enHiloAparte([&] { hecho = m_base->ponerAlDia(usuario, contrasena, &texto); });
    if (!hecho)
        ponerTextoProveedorPg(error, texto);
    return hecho;
}

bool ProveedorLocalPg::red(bool abrir, QString *mensaje)
{
    QString texto;
    bool hecho = false;
    enHiloAparte([&] { hecho = m_base->red(abrir, &texto); });
    ponerTextoProveedorPg(mensaje, texto);
    return hecho;
}

bool ProveedorLocalPg::escuchaEnRed() const { return m_base->escuchaEnRed(); }

void ProveedorLocalPg::apagar()
{
    enHiloAparte([this] { m_base->apagar(); });
}

ConexionBd ProveedorLocalPg::conexion() const { return m_base->conexion(); }
