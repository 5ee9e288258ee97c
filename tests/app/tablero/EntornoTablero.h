#pragma once

#include "EntornoQmlSuite.h"
#include "tablero/TableroModel.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;

// What the board screens' tests reach besides the screens: a fresh session for
// each QML file and, for the files that open folders, a small plant on the
// test server with a shift plan in production and one published folder. The
// board reads once when a folder opens and then not again for minutes, so a
// test may set the model's connection state without the reader undoing it.
class EntornoTablero : public EntornoQmlSuite
{
    Q_OBJECT
    // A board model outside the session, for a state the session never
    // reaches with a folder open (no company connection configured).
    Q_PROPERTY(TableroModel *modeloSuelto READ modeloSuelto CONSTANT)

public:
    EntornoTablero();
    ~EntornoTablero() override;

    TableroModel *modeloSuelto() const { return m_suelto.get(); }

    // Logs the session in to the plant (once) and reads the board's folder
    // list; false (with the reason in the log) when it could not.
    Q_INVOKABLE bool entrar();
    // Makes every read of the folder list fail (true) or work again (false).
    Q_INVOKABLE bool cortarBase(bool cortar);

protected:
    void prepararMotor(QQmlEngine *motor) override;
    void terminar() override;

private:
    std::unique_ptr<TableroModel> m_suelto;
    QString m_cuenta;
    bool m_cortada = false;
};
