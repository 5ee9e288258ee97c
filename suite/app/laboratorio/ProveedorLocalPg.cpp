#include "ProveedorLocalPg.h"

#include "BaseLocal.h"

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

bool ProveedorLocalPg::crear(const QString &usuario, const QString &contrasena, QString *error)
{
    return m_base->crear(usuario, contrasena, error);
}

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

// The login only proves that the server takes this account and password:
// every model opens its own connection afterwards.
bool ProveedorLocalPg::entrar(const QString &usuario, const QString &contrasena, QString *error)
{
    if (!m_base->existe()) {
        ponerTextoProveedorPg(error, u"La base del Laboratorio todavía no existe"_s);
        return false;
    }
    if (!m_base->encender(error))
        return false;
    ConexionBd bd = m_base->conexion();
    bd.usuario = usuario;
    // The opener reuses an open connection of the same name unchecked: one
    // left behind must not stand for this password.
    soltarEntradaLocal();
    QString errorAbrir;
    const bool abierta = bd.abrir(kNombreEntradaLocal, &errorAbrir, contrasena);
    soltarEntradaLocal();
    if (abierta)
        return true;
    m_base->apagar();
    ponerTextoProveedorPg(error, esFalloDeAutenticacion(errorAbrir)
                                     ? u"Contraseña incorrecta"_s
                                     : u"No se pudo entrar a la base del Laboratorio: %1"_s.arg(errorAbrir));
    return false;
}

bool ProveedorLocalPg::ponerAlDia(const QString &usuario, const QString &contrasena, QString *error)
{
    return m_base->ponerAlDia(usuario, contrasena, error);
}

bool ProveedorLocalPg::red(bool abrir, QString *mensaje) { return m_base->red(abrir, mensaje); }

bool ProveedorLocalPg::escuchaEnRed() const { return m_base->escuchaEnRed(); }

void ProveedorLocalPg::apagar() { m_base->apagar(); }

ConexionBd ProveedorLocalPg::conexion() const { return m_base->conexion(); }
