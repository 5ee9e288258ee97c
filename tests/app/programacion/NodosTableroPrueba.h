#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QVariantMap>

// The node list of the dashboards model's test double: the same roles under
// the same numbers (257 to 271), with rows a test writes as maps.
class NodosTableroPrueba : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit NodosTableroPrueba(QObject *parent = nullptr);

    static const QList<QByteArray> &nombres();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Every row at once, as opening a dashboard does; missing keys take the
    // model's own defaults.
    void reiniciar(const QVariantList &filas);
    void agregar(const QVariantMap &fila);
    void quitar(int fila);
    // Changes the given keys of a row and names only the roles that changed.
    void cambiar(int fila, const QVariantMap &cambios);

    int filaDe(const QString &id) const;
    QVariantMap fila(int i) const { return m_filas.value(i); }
    const QList<QVariantMap> &filas() const { return m_filas; }

private:
    static QVariantMap completa(const QVariantMap &fila);

    QList<QVariantMap> m_filas;
};
