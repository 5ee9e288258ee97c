#pragma once

#include <QObject>
#include <QQmlEngine>

#include <atomic>

// Exports the rows of a sheet to CSV or XLSX on a thread of its own, with its
// own connection; one export at a time.
class ExportadorHoja : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("La sesión tiene el único exportador")

public:
    explicit ExportadorHoja(QObject *parent = nullptr);
    ~ExportadorHoja() override;

    // Asks the running export to stop at its next row.
    Q_INVOKABLE void cancelar();

private:
    std::atomic_bool m_cancelado{false};
};
