#pragma once

#include "EntornoQml.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QTemporaryDir;
class BaseDePrueba;
class ProveedorLocalPrueba;
class Sesion;
struct ConexionBd;
struct Configuracion;

// What the Qt Quick Test programs of the Suite's screens share: the
// environment as `entorno` in every engine, a base of the test server that
// goes when the run ends, a session as main makes it on a settings file of
// the run, the program's fonts, and a network that refuses and counts every
// request. Each environment asks for the parts it needs, in prepararMotor,
// and adds only what is its own.
class EntornoQmlSuite : public EntornoQml
{
    Q_OBJECT
    // Why the base or the session could not be prepared; empty when they were.
    Q_PROPERTY(QString error MEMBER m_error CONSTANT)
    // Requests the engine tried to send since the start of the program: a
    // text read as markup that fetches a picture shows up here.
    Q_PROPERTY(int pedidos READ pedidos)
    // How many of the program's embedded fonts were loaded.
    Q_PROPERTY(int letras MEMBER m_letras CONSTANT)

public:
    EntornoQmlSuite();
    ~EntornoQmlSuite() override;

    static int pedidos();

    // Statements run as the base's superuser; false on error.
    Q_INVOKABLE bool ejecutar(const QString &sql);
    // One statement as superuser: the first value of the first row as text.
    Q_INVOKABLE QString consultar(const QString &sql);
    // A double click at (x, y) of the item as the platform sends one: two
    // presses and releases close together. Qt Quick Test's own sequence
    // spaces its clicks past the double-click interval, which the pointer
    // handlers count by the events' time.
    Q_INVOKABLE void dobleClic(QQuickItem *item, qreal x, qreal y);
    // The next opening or closing of the session's local base to the network
    // holds off the window's thread until soltarRed(); whether it ran off
    // that thread.
    Q_INVOKABLE void retenerRed();
    Q_INVOKABLE void soltarRed();
    Q_INVOKABLE bool redFueraDeLaVentana() const;

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

protected:
    // What a new session is given besides its settings file: a local base
    // that exists, which the test may tune through baseLocal(), and a
    // credential store in memory, for the company's password.
    enum ParteSesion { SoloAjustes = 0x0, ConBaseLocal = 0x1, ConAlmacen = 0x2 };

    // Each QML file gets an engine of its own; the application and its event
    // loop exist from the first one on.
    virtual void prepararMotor(QQmlEngine *motor);
    // Before the session and the base go at the end of the run.
    virtual void terminar();

    // A fresh database of the test server; false, with the reason in error,
    // when the server could not give one.
    bool crearBase(const QString &prefijo);
    BaseDePrueba *basePrueba() const { return m_base.get(); }

    // A new session, after ending the one before, on a settings file of a
    // new folder of the run holding `ajustes`, made the instance QML sees.
    Sesion *nuevaSesion(int partes = SoloAjustes, const QVariantMap &ajustes = {});
    Sesion *sesion() const { return m_sesion.get(); }
    ProveedorLocalPrueba *baseLocal() const { return m_local; }
    const QString &ini() const { return m_ini; }
    // A path in the session's folder.
    QString archivoDeSesion(const QString &nombre) const;
    // The company connection stored as the settings dialog leaves it, with
    // the password in the store unless it is empty, then the session's start.
    void arrancarConEmpresa(const ConexionBd &bd, const QString &contrasena);
    // The session's start logged in to the base as that account.
    void arrancarComo(const QString &cuenta);
    // Logs out and drops the session; QML sees none until the next one.
    void cerrarSesion();

    // Once for the whole program, so that measured widths are the program's.
    void cargarLetrasDelPrograma();
    // Every request of this engine refused and counted in `pedidos`, but for
    // "data:" addresses, which reach neither the network nor a file.
    void cerrarRed(QQmlEngine *motor);

    // True when the set-up went well; otherwise the reason goes to the log.
    bool preparado() const;

    QString m_error;

private:
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    ProveedorLocalPrueba *m_local = nullptr;
    QString m_ini;
    int m_letras = 0;
};
