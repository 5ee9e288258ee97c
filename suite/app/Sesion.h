/*
 * Gives QML one object for the login state, the notices, the theme and the paths, and keeps the
 * key store and the local provider alive for the rest of the program. The four login properties
 * share one notify signal, so a single emit refreshes them together.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <memory>

struct Configuracion;
class AlmacenClaves;
class ProveedorLocal;

// The one native object the screens talk to: who is logged in, on which bases,
// the pending notices, and every section model as a property.
class Sesion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool autenticado READ autenticado NOTIFY autenticadoChanged)
    Q_PROPERTY(QString usuario READ usuario NOTIFY autenticadoChanged)
    Q_PROPERTY(QString avisoEntrada READ avisoEntrada NOTIFY autenticadoChanged)
    Q_PROPERTY(QString avisoLlavero READ avisoLlavero NOTIFY autenticadoChanged)
    Q_PROPERTY(QString rutaIni READ rutaIni CONSTANT)
    Q_PROPERTY(QString tema READ tema WRITE setTema NOTIFY temaChanged)
    Q_PROPERTY(QStringList advertencias READ advertencias CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    Sesion(const Configuracion *configuracion, const QString &rutaIni, QQmlEngine *motor, QObject *parent = nullptr);
    // Not defined inline: unique_ptr must see the complete AlmacenClaves and ProveedorLocal to
    // delete them, and here they are only forward-declared.
    ~Sesion() override;

    static void setInstancia(Sesion *sesion);
    // The QML engine calls this to get the singleton, because the constructor needs arguments the
    // engine cannot supply.
    static Sesion *create(QQmlEngine *, QJSEngine *);

    void fijarProveedorLocal(ProveedorLocal *proveedor);  // takes ownership
    void fijarAlmacen(AlmacenClaves *almacen);            // takes ownership

    bool autenticado() const { return m_autenticado; }
    QString usuario() const { return m_usuario; }
    QString avisoEntrada() const { return m_avisoEntrada; }
    QString avisoLlavero() const { return m_avisoLlavero; }
    QString rutaIni() const { return m_rutaIni; }
    QString tema() const { return m_tema; }
    void setTema(const QString &tema);
    QStringList advertencias() const;
    QString version() const;

    // Borrowed pointer: null while no store is held, and no longer valid once the session lets the
    // store go.
    AlmacenClaves *almacen() const { return m_almacen.get(); }
    ProveedorLocal *proveedorLocal() const { return m_proveedorLocal.get(); }

    Q_INVOKABLE void arrancar();
    Q_INVOKABLE void salir();

Q_SIGNALS:
    void autenticadoChanged();
    void temaChanged();

private:
    const Configuracion *m_configuracion;
    QString m_rutaIni;
    QString m_tema = QStringLiteral("negro");
    QQmlEngine *m_motor;
    bool m_autenticado = false;
    QString m_usuario;
    QString m_avisoEntrada;
    QString m_avisoLlavero;
    std::unique_ptr<AlmacenClaves> m_almacen;
    std::unique_ptr<ProveedorLocal> m_proveedorLocal;

    // QPointer turns null by itself when the session is destroyed, so no stale address stays
    // behind.
    static inline QPointer<Sesion> s_instancia;
};
