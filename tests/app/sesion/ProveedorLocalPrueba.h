#pragma once

#include "ProveedorLocal.h"

#include <QEventLoop>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTimer>

// A local base driven by a table: whether the programs are there, whether the
// base exists, and which accounts it takes. It records what the session asked.
class ProveedorLocalPrueba final : public ProveedorLocal
{
public:
    struct Tabla
    {
        bool disponible = true;
        QString motivo;
        bool existe = false;
        bool creaBien = true;
        QString errorCrear = QStringLiteral("No se pudo crear la base local");
        bool entraBien = true;          // a created base accepts its own account
        QString errorEntrar = QStringLiteral("Contraseña incorrecta");
        bool alDia = true;
        QString errorAlDia = QStringLiteral("falta el paso 2");
        // As the real server's restart: this long, the event loop turning.
        int esperaRedMs = 0;
    };

    explicit ProveedorLocalPrueba(Tabla tabla) : m_tabla(std::move(tabla)) {}

    void fijarEsperaRed(int ms) { m_tabla.esperaRedMs = ms; }

    // An account the base accepts.
    void aceptar(const QString &usuario, const QString &contrasena) { m_cuentas.insert(usuario, contrasena); }

    bool disponible() const override { return m_tabla.disponible; }
    QString motivo() const override { return m_tabla.motivo; }
    bool existe() const override { return m_tabla.existe; }
    bool crear(const QString &usuario, const QString &contrasena, QString *error) override
    {
        llamadas << QStringLiteral("crear:") + usuario;
        if (!m_tabla.creaBien) {
            *error = m_tabla.errorCrear;
            return false;
        }
        m_tabla.existe = true;
        if (m_tabla.entraBien)
            aceptar(usuario, contrasena);
        return true;
    }
    bool entrar(const QString &usuario, const QString &contrasena, QString *error) override
    {
        llamadas << QStringLiteral("entrar:") + usuario;
        if (m_cuentas.contains(usuario) && m_cuentas.value(usuario) == contrasena)
            return true;
        *error = m_tabla.errorEntrar;
        return false;
    }
    bool ponerAlDia(const QString &usuario, const QString &, QString *error) override
    {
        llamadas << QStringLiteral("alDia:") + usuario;
        if (!m_tabla.alDia)
            *error = m_tabla.errorAlDia;
        return m_tabla.alDia;
    }
    bool red(bool abrir, QString *mensaje) override
    {
        if (m_tabla.esperaRedMs > 0) {
            QEventLoop espera;
            QTimer::singleShot(m_tabla.esperaRedMs, &espera, &QEventLoop::quit);
            espera.exec(QEventLoop::ExcludeUserInputEvents);
        }
        m_red = abrir;
        *mensaje = abrir ? QStringLiteral("Abierta a la red") : QStringLiteral("Solo esta PC");
        return true;
    }
    bool escuchaEnRed() const override { return m_red; }
    void apagar() override { llamadas << QStringLiteral("apagar"); }
    ConexionBd conexion() const override
    {
        ConexionBd bd;
        bd.host = QStringLiteral("127.0.0.1");
        bd.puerto = 5440;
        bd.base = QStringLiteral("ulmavera_lab");
        return bd;
    }

    QStringList llamadas;

private:
    Tabla m_tabla;
    QHash<QString, QString> m_cuentas;
    bool m_red = false;
};
