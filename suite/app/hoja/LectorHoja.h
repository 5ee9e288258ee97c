#pragma once

#include "correrLectura.h"

#include <QObject>
#include <QString>

#include <memory>

class CancelacionSentencia;
struct BuzonGuardado;

// The openings of one sheet and its later reads of rows (filters, the reload
// of a live table), read on a thread of its own over a connection of its
// own kept from one to the next. Each result goes to the sheet's
// mailbox while the sheet lives.
class LectorHoja : public QObject
{
    Q_OBJECT

public:
    LectorHoja(std::shared_ptr<BuzonGuardado> buzon, const QString &nombreConexion);
    // On the reader's thread, as that thread ends: the connection goes.
    ~LectorHoja() override;

    // Reads `plan` on plan's connection under this reader's name; the
    // password's copy is wiped once read.
    void leer(int numero, bool trasGuardar, PlanLectura &plan);
    // The same for rows of the table the sheet holds.
    void leerFilas(int numero, PlanFilas &plan);
    // The same for the plant's shifts.
    void leerTurnos(int numero, PlanTurnos &plan);

    // Any thread: what cancels the statement of the read under way.
    const std::shared_ptr<CancelacionSentencia> &cancelacion() const { return m_cancelacion; }

private:
    std::shared_ptr<BuzonGuardado> m_buzon;
    QString m_nombreConexion;
    const std::shared_ptr<CancelacionSentencia> m_cancelacion;
};
