#pragma once

#include "EntornoQml.h"
#include "tablero/TableroModel.h"

#include <QObject>
#include <QString>

#include <memory>

class QQmlEngine;
class QTemporaryDir;
class BaseDePrueba;
class Sesion;
struct Configuracion;

// What the board screens' tests reach besides the screens: a fresh session for
// each QML file and, for the files that open folders, a small plant on the
// test server with a shift plan in production and one published folder. The
// board reads once when a folder opens and then not again for minutes, so a
// test may set the model's connection state without the reader undoing it.
class EntornoTablero : public EntornoQml
{
    Q_OBJECT
    Q_PROPERTY(QString error MEMBER m_error CONSTANT)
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

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    void nuevaSesion();

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    std::unique_ptr<TableroModel> m_suelto;
    QString m_ini;
    QString m_cuenta;
    QString m_error;
    bool m_cortada = false;
};
