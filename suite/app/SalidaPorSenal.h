#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the thread that made this
// object: the handler only writes the signal's number into a pipe, which a
// notifier reads in the event loop, where the program may do its work. One at
// a time; the handlers are put back when it goes.
class SalidaPorSenal : public QObject
{
    Q_OBJECT
public:
    explicit SalidaPorSenal(QObject *parent = nullptr);
    ~SalidaPorSenal() override;

    bool instalada() const { return m_notificador != nullptr; }

Q_SIGNALS:
    void recibida(int senal);

private:
    void leer();

    QSocketNotifier *m_notificador = nullptr;
};
