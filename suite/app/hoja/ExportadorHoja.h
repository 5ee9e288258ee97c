#pragma once

#include "ModeloHoja.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <memory>

class CancelacionSentencia;

// Exports the rows of a sheet to CSV or XLSX on a database worker of its own,
// with its own connection; one export at a time.
class ExportadorHoja : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión tiene el único exportador")
    Q_PROPERTY(bool trabajando READ trabajando NOTIFY estadoChanged)
    Q_PROPERTY(double avance READ avance NOTIFY estadoChanged)
    Q_PROPERTY(QString mensaje READ mensaje NOTIFY estadoChanged)
    // The sheet and the table the message is about: the line of an export
    // that ended shows only with them.
    Q_PROPERTY(QObject *hojaMensaje READ hojaMensaje NOTIFY estadoChanged)
    Q_PROPERTY(QString tablaMensaje READ tablaMensaje NOTIFY estadoChanged)

public:
    explicit ExportadorHoja(QObject *parent = nullptr);
    ~ExportadorHoja() override;

    bool trabajando() const { return m_trabajando; }
    double avance() const { return m_avance; }
    const QString &mensaje() const { return m_mensaje; }
    QObject *hojaMensaje() const { return m_hojaMensaje; }
    const QString &tablaMensaje() const { return m_tablaMensaje; }
    qint64 limiteExcel() const { return m_limiteExcel; }

    Q_INVOKABLE void exportar(ModeloHoja *hoja, const QUrl &destino, const QString &formato);
    // Asks the running export to stop; a statement still running is cancelled too.
    Q_INVOKABLE void cancelar();
    Q_INVOKABLE QString nombreSugerido(const QString &tabla, const QString &formato, const QDate &dia) const;
    Q_INVOKABLE QString nombreSugeridoHoy(const QString &tabla, const QString &formato) const;
    // Where the save dialog starts: the documents folder, or the home folder
    // when an account has no documents folder (the chooser cannot open one
    // that does not exist, and a file proposed inside it cannot be written).
    Q_INVOKABLE QUrl carpetaParaGuardar() const;

Q_SIGNALS:
    void estadoChanged();
    void terminado(bool ok, const QString &ruta);
    void demasiadosParaExcel(qlonglong renglones);

private:
    void terminarAlInstante(const QString &texto);
    void alAvanzar(double fraccion);
    void alTerminar(int estado, const QString &texto, qint64 total, qint64 escritos, const QString &ruta);

    bool m_trabajando = false;
    double m_avance = 0;
    QString m_mensaje;
    QPointer<ModeloHoja> m_hojaMensaje;
    QString m_tablaMensaje;
    qint64 m_limiteExcel = 0;
    // The cancel of the export under way: its worker's.
    std::shared_ptr<CancelacionSentencia> m_cancelado;
};
