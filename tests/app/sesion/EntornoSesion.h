#pragma once

#include "AlmacenMemoria.h"
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "Configuracion.h"
#include "ProveedorLocalPrueba.h"
#include "Sesion.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// The values under one key of a list of maps, as the session lists icons and folders.
inline QStringList valoresDe(const QVariantList &lista, const QString &clave)
{
    QStringList valores;
    for (const QVariant &v : lista)
        valores.append(v.toMap().value(clave).toString());
    return valores;
}

// One session as main makes it, on a settings file of its own, with a local
// base driven by a table and a credential store that may be missing.
class EntornoSesion
{
public:
    explicit EntornoSesion(ProveedorLocalPrueba::Tabla tabla = {}, bool hayAlmacen = true)
    {
        m_ini = m_dir.filePath(QStringLiteral("zelmora.ini"));
        m_configuracion = std::make_unique<Configuracion>(m_ini);
        rehacer(std::move(tabla), hayAlmacen);
    }
    // A new session on the same files, as the next start of the program.
    void rehacer(ProveedorLocalPrueba::Tabla tabla = {}, bool hayAlmacen = true)
    {
        sesion.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sesion = std::make_unique<Sesion>(m_configuracion.get(), m_ini, nullptr);
        proveedor = new ProveedorLocalPrueba(std::move(tabla));
        sesion->fijarProveedorLocal(proveedor);
        almacen = new AlmacenPrueba(hayAlmacen);
        sesion->fijarAlmacen(almacen);
    }
    ~EntornoSesion()
    {
        sesion.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    const QString &ini() const { return m_ini; }

    // A new session on the settings path `ruta`, as --config gives it.
    void usarIni(const QString &ruta)
    {
        sesion.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_ini = ruta;
        m_configuracion = std::make_unique<Configuracion>(m_ini);
        rehacer();
    }

    // The company connection the settings dialog would have stored.
    void guardarEmpresa(const ConexionBd &bd, const QString &usuario, bool conectada = false)
    {
        ConexionBd registro = bd;
        registro.usuario = usuario;
        guardarProduccion(m_ini, registro);
        guardarConectada(m_ini, conectada);
    }

    // A store that can be switched off, as a PC without a keychain.
    class AlmacenPrueba final : public AlmacenClaves
    {
    public:
        explicit AlmacenPrueba(bool disponible) : m_disponible(disponible) {}
        bool disponible() const override { return m_disponible; }
        bool guardar(const QString &clave, const QString &valor, QString *error) override
        {
            if (!m_disponible || rechazaGuardar) {
                if (error)
                    *error = QStringLiteral("El llavero no guarda");
                return false;
            }
            return m_memoria.guardar(clave, valor, error);
        }
        std::optional<QString> leer(const QString &clave, QString *error) override
        {
            return m_disponible ? m_memoria.leer(clave, error) : std::nullopt;
        }
        bool borrar(const QString &clave, QString *error) override
        {
            return m_disponible && m_memoria.borrar(clave, error);
        }
        bool rechazaGuardar = false;

    private:
        bool m_disponible;
        AlmacenMemoria m_memoria;
    };

    std::unique_ptr<Sesion> sesion;
    ProveedorLocalPrueba *proveedor = nullptr;
    AlmacenPrueba *almacen = nullptr;

private:
    QTemporaryDir m_dir;
    QString m_ini;
    std::unique_ptr<Configuracion> m_configuracion;
};
