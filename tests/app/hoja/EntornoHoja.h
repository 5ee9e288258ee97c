#pragma once

#include "EntornoQmlSuite.h"
#include "hoja/ModeloHoja.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlEngine;

// The sheet's pieces under Qt Quick Test: stand-ins that record what they are
// asked, and, where a stand-in would only test itself, a real sheet model on
// a company base of the test server. The session opened no section, so what
// defaults to its models finds none; its exporter is the real one.
class EntornoHoja : public EntornoQmlSuite
{
    Q_OBJECT

public:
    EntornoHoja();
    ~EntornoHoja() override;

    // A real sheet of `tabla`, opened as the company's administrator, who
    // may export, or as a department's account, which may not; null when it
    // does not open. It lives until the next call.
    Q_INVOKABLE ModeloHoja *hojaReal(const QString &tabla, bool exportar = true);
    // A file in a folder of this run, and what it holds as UTF-8.
    Q_INVOKABLE QUrl archivo(const QString &nombre) const;
    Q_INVOKABLE QString leerArchivo(const QUrl &archivo) const;
    Q_INVOKABLE bool escribirArchivo(const QUrl &archivo, const QString &texto) const;

protected:
    void prepararMotor(QQmlEngine *motor) override;
    void terminar() override;

private:
    std::unique_ptr<ModeloHoja> m_hoja;
    QString m_cuenta;
};
