#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWindow>

#include <functional>
#include <memory>

class FiltroWindows;
class QTimer;

// Tells the program that the person has left the PC: the session was locked
// or the system is about to suspend. Windows reports it through native
// messages to a registered window; logind reports it over the system bus.
class VigilanteSesion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión tiene el único vigilante")

public:
    // How the platform is asked to send session changes to one window.
    // Windows needs it; where it is empty no window is looked for.
    struct RegistroVentana
    {
        std::function<bool(WId)> registrar;
        std::function<void(WId)> anular;
    };

    explicit VigilanteSesion(QObject *parent = nullptr);
    ~VigilanteSesion() override;

    Q_INVOKABLE void simularBloqueo();

    WId ventanaRegistrada() const { return m_ventanaRegistrada; }
    bool registrando() const;
    void fijarRegistro(RegistroVentana registro);

Q_SIGNALS:
    void bloqueo();

public Q_SLOTS:
    void alBloquearLogind();
    void alDormirLogind(bool antes);
    void alCambiarPropiedades(const QString &interfaz, const QVariantMap &cambiadas, const QStringList &);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void conectarWindows();
    void conectarLogind();
    void seguirSesionLogind(const QString &ruta);
    void registrarVentana();
    void soltarVentana();
    void volverARegistrar();

    QTimer *m_temporizador = nullptr;
    std::unique_ptr<FiltroWindows> m_filtro;
    WId m_ventanaRegistrada = 0;
    QPointer<QWindow> m_ventana;
    RegistroVentana m_registro;
};
