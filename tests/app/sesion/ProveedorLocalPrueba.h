#pragma once

#include "HiloAparte.h"
#include "ProveedorLocal.h"

#include <QHash>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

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
    };

    explicit ProveedorLocalPrueba(Tabla tabla) : m_tabla(std::move(tabla)) {}

    // The next opening or closing to the network runs as the real server's
    // restart does, off the caller's thread through the same helper, and holds
    // there until soltarRed(), however long the caller's thread takes.
    void retenerRed()
    {
        m_cerrojo.tryAcquire(m_cerrojo.available());
        m_retener = true;
    }
    void soltarRed() { m_cerrojo.release(); }
    // Whether the last held work ran on a thread other than the caller's.
    bool redFueraDelLlamador() const { return m_redFuera; }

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
        if (alReiniciar)
            alReiniciar();
        if (m_retener) {
            m_retener = false;
            const QThread *llamador = QThread::currentThread();
            enHiloAparte([this, llamador] {
                m_redFuera = QThread::currentThread() != llamador;
                // Held on the caller's own thread, nothing could let it go.
                // The bound only ends a test that failed before letting it go.
                if (m_redFuera)
                    m_cerrojo.tryAcquire(1, 60000);
            });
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
    // What each opening or closing to the network does first, as the real
    // server's restart ends the connections to it.
    std::function<void()> alReiniciar;

private:
    Tabla m_tabla;
    QHash<QString, QString> m_cuentas;
    bool m_red = false;
    bool m_retener = false;
    bool m_redFuera = false;
    QSemaphore m_cerrojo;
};
