#pragma once

#include "CancelacionSentencia.h"
#include "ClaveEnMemoria.h"

#include <QString>

#include <functional>
#include <memory>

class ConexionBd;
class QObject;
class QSqlDatabase;

// A read on a thread of its own, shared by that thread and the model that
// started it. The model may go first: it then raises the cancellation, which
// cancels the statement running on the server, and leaves without waiting;
// the thread closes its connection and wipes its copy of the password on its
// own as soon as the server lets it go.
struct LecturaAparte
{
    CancelacionSentencia cancelacion;
    ClaveEnMemoria clave;
    bool conectada = false;
    QString errorApertura;  // why the connection did not open
    bool bien = false;
    QString error;
    QString codigo;

    // On the thread: opens the connection `nombre` (every wait bounded),
    // runs `leer` over it unless the read is no longer wanted, closes the
    // connection and then wipes the password.
    void correr(const ConexionBd &conexion, const QString &nombre,
                const std::function<bool(const QSqlDatabase &)> &leer);
};

// Runs `cuerpo` on a new thread named `nombre`; `alTerminar` runs afterwards
// in a turn of `receptor`'s event loop, unless the receptor is gone by then.
// The program's end may cancel `lectura`'s statement, past its bound.
void lanzarAparte(const QString &nombre, std::shared_ptr<LecturaAparte> lectura, std::function<void()> cuerpo,
                  QObject *receptor, std::function<void()> alTerminar);

// Raises the cancellation of a read its model lets go, from a thread of its
// own: libpq's cancel waits for the server's answer, which a link that stopped
// forwarding never sends, and the window's thread must not wait for it.
void cancelarAparte(const std::shared_ptr<LecturaAparte> &lectura);
