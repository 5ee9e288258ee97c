#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>

// One line of the history: "HH:mm · fuente · texto", the text untouched.
QString textoEntrada(const QTime &hora, const QString &fuente, const QString &texto);

// The notices of the current login, newest first. Blanks and repeats are
// filtered out so that the strip shows what changed, not every refresh.
class HistorialAvisos : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión tiene el único historial de avisos")

    Q_PROPERTY(QStringList avisos READ avisos NOTIFY cambio)

public:
    using Reloj = std::function<QTime()>;
    static constexpr qsizetype maximoLineas = 200;

    explicit HistorialAvisos(Reloj reloj = {}, QObject *parent = nullptr);

    QStringList avisos() const { return m_lineas; }

    void registrar(const QString &fuente, const QString &texto);
    void registrarSiCambia(const QString &clave, const QString &fuente, const QString &texto);
    void registrarSiCambia(QObject *origen, const QString &fuente, const QString &texto);
    void vaciar();

Q_SIGNALS:
    void cambio();

private:
    void olvidar(QObject *origen);

    Reloj m_reloj;
    QStringList m_lineas;
    QString m_ultimaFuente;
    QString m_ultimoTexto;
    QHash<const QObject *, QString> m_ultimoPorObjeto;
    QHash<QString, QString> m_ultimoPorClave;
};
