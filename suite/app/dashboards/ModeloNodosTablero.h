#pragma once

#include "dashboards/FilaNodo.h"
#include "dashboards/Cable.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QQmlEngine>
#include <QString>
#include <QVariantMap>

#include <optional>

// The blocks of the open dashboard, one row per node in document order, for
// the editor's canvas and the viewer's pages. Only the dashboards model
// changes the rows; every change names exactly the roles that changed, so a
// chart bound to a row is updated in place instead of being made again.
class ModeloNodosTablero : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lo crea el modelo del dashboard")

public:
    enum Rol {
        RolNodoId = Qt::UserRole + 1,
        RolTipo,
        RolTitulo,
        RolX,
        RolY,
        RolW,
        RolH,
        RolParams,
        RolEntradas,
        RolSalidas,
        RolVista,
        RolError,
        RolVisual,
        RolEsMarco,
        RolCategoria,
    };

    explicit ModeloNodosTablero(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // What a role shows for a row; invalid for any other role.
    static QVariant valor(const FilaNodo &fila, int rol);
    static QHash<int, QByteArray> nombresDeRoles();
    // The roles in which two versions of a row differ.
    static QList<int> rolesDistintos(const FilaNodo &antes, const FilaNodo &despues);

    const QList<FilaNodo> &filas() const { return m_filas; }
    // The first row with that id, -1 when none.
    int filaDe(const QString &id) const { return m_indice.value(id, -1); }

    // A dashboard opened or closed: every row at once.
    void reiniciar(QList<FilaNodo> filas);
    void agregar(const FilaNodo &fila);
    void quitar(int fila);
    // Replaces a row, naming the roles in which it differs.
    void cambiar(int fila, const FilaNodo &nueva);
    // Esquemas and pins after the cables or params changed.
    void recalcular(const QList<tablero::Cable> &cables);
    // A parameter set: the row's params (and, for a table, its esquema), then
    // every row's pins again. The row's own signal names params first.
    void cambiarParams(int fila, const QJsonObject &params, const std::optional<QJsonArray> &esquema,
                       const QList<tablero::Cable> &cables);
    // The last evaluation: only `vista` and `error`, and only where they changed.
    void aplicarResultados(const QVariantMap &vistas, const QVariantMap &errores);

private:
    void indexar();

    QList<FilaNodo> m_filas;
    QHash<QString, int> m_indice;
};
