#pragma once

#include "EntornoQml.h"
#include "hoja/ModeloHoja.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QQmlEngine;
class QQuickItem;
class QTemporaryDir;
class BaseDePrueba;
class Sesion;
struct Configuracion;

// The sheet's pieces under Qt Quick Test: stand-ins that record what they are
// asked, and, where a stand-in would only test itself, a real sheet model on
// a company base of the test server. The session opened no section, so what
// defaults to its models finds none; its exporter is the real one.
class EntornoHoja : public EntornoQml
{
    Q_OBJECT
    Q_PROPERTY(QString error MEMBER m_error CONSTANT)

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
    // One statement as superuser: the first value of the first row as text.
    Q_INVOKABLE QString consultar(const QString &sql);
    // A double click as the platform sends one (see EntornoEstructura).
    Q_INVOKABLE void dobleClic(QQuickItem *item, qreal x, qreal y);

public Q_SLOTS:
    void qmlEngineAvailable(QQmlEngine *motor);
    void cleanupTestCase();

private:
    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracion> m_configuracion;
    std::unique_ptr<Sesion> m_sesion;
    std::unique_ptr<ModeloHoja> m_hoja;
    QString m_cuenta;
    QString m_error;
};
