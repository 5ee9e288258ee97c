#pragma once

#include <QByteArray>

class QEvent;
class QObject;
class QSqlDatabase;
class QString;

// A check for the tests, off unless ULMAVERA_VIGIA_VENTANA names a file: every
// statement the window's thread sends while it delivers a timer's tick or a
// queued call (a thread's reply, which a tick's read apart sends back) is
// written to that file, one line each, when its answer (or its error) comes.
// The reads a timer drives run on threads of their own and what their replies
// do stays off the base, so the file stays empty; a line names what was being
// delivered, to whom, the connection and the answer:
//   reloj <tab> QTimer de ModeloLienzo "nombre" <tab> lienzo_1 <tab> SELECT 3
//   aviso <tab> ModeloLienzo <tab> lienzo_1 <tab> error 55P03
// Opening a connection is a round trip to the server too (the handshake, the
// password's exchange, the driver's own first statements), written before
// the connection exists:
//   aviso <tab> ModeloLienzo <tab> lienzo_1 <tab> apertura
// A tick is a timer event, or a frame's update request ("cuadro"). What a
// person starts (input events) is not written. The step player of a
// screenshot run plays a person from single-shot ticks delivered straight
// from the main loop: those are not counted either (the program's own single
// shots defer what a person or a reply started), while anything delivered
// inside one of its steps' waits is.
//
// For a stretch of a visit where a person's own action must not reach the
// base on the window's thread either (opening a plan from its folder while
// its table is held), the step player counts what a person starts too:
//   persona <tab> QSingleShotTimer <tab> lienzo_1 <tab> SELECT 1
namespace vigiaVentana {

// Whether the check is on in this process.
bool activa();

// From the window's thread: whether what a person starts (input events, the
// step player's own steps) is counted from now on too.
void contarPersona(bool si);

// Watches the statements of an open connection of driver "QPSQL"; nothing when
// the check is off.
void vigilar(const QSqlDatabase &db, const QString &nombre);

// From the database layer, right before it opens the connection `nombre`.
void anotarApertura(const QString &nombre);

// The delivery of one event, for the application's notify(): the check sees
// what the window's thread is doing when a statement is answered.
class Entrega
{
public:
    Entrega(QObject *receptor, QEvent *evento);
    ~Entrega();
    Entrega(const Entrega &) = delete;
    Entrega &operator=(const Entrega &) = delete;

private:
    bool m_marcada = false;
};

}  // namespace vigiaVentana
