#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

// The plant's time: the PC clock, or the company server's clock learnt as an
// offset at each synchronisation. Without a known offset it falls back to the
// PC and says so through sinBase, so the screens never show a stale hour.
class RelojPlanta : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión tiene el único reloj de la planta")

    Q_PROPERTY(QString origen READ origen NOTIFY cambio)
    Q_PROPERTY(bool sinBase READ sinBase NOTIFY cambio)
    Q_PROPERTY(QString horaTexto READ horaTexto NOTIFY cambio)

public:
    enum Origen : qint32 { Pc = 0, Base = 1 };
    Q_ENUM(Origen)

    using Fuente = std::function<QDateTime()>;

    explicit RelojPlanta(Fuente fuente = {}, QObject *parent = nullptr);

    Q_INVOKABLE void fijarOrigenTexto(const QString &texto);

    QString origen() const;
    bool sinBase() const;
    QString horaTexto() const;

    QDateTime ahora() const;
    void sincronizar(const QDateTime &horaBase);
    // The holders keep a pointer to this clock: it must outlive them.
    Fuente funcion() const;

Q_SIGNALS:
    void cambio();

private:
    QDateTime horaFuente() const;

    Fuente m_fuente;
    Origen m_origen = Base;
    bool m_desfaseConocido = false;
    qint64 m_desfaseMs = 0;
};
