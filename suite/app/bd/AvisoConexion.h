#pragma once

#include <QObject>

// Says, on the window's thread, that some road found a server gone (a
// connection dropped, an opening refused or unanswered), so that the session
// can find out whether it was the company's and say so. Any thread may call
// notar().
class AvisoConexion : public QObject
{
    Q_OBJECT
public:
    static AvisoConexion *instancia();
    static void notar();

Q_SIGNALS:
    void perdida();
};
