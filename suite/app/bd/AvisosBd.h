#pragma once

#include <QObject>

// What the roads to the bases tell the session, on the window's thread: a
// server found gone (a connection dropped, an opening refused or unanswered),
// so that the session can find out whether it was the company's and say so;
// and the count of saves under way changing, so that the window does not
// close while one is being written. One object, created on first use on the
// application's thread and living as long as the application.
class AvisosBd : public QObject
{
    Q_OBJECT
public:
    static AvisosBd *instancia();

    // Any thread may call it: the signal is queued to the window's thread.
    static void notarConexionPerdida();

    // The saves let go to their threads (vigilarGuardado) still running.
    int guardadosEnCurso() const;

Q_SIGNALS:
    void conexionPerdida();
    void guardadosCambiaron();
};
