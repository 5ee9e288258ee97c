/*
 * Holds the rows of the open dashboard and shows them to the screens, one role per value. The row
 * list and an index from id to row live side by side, and a change to rows or ids must leave the
 * two in step before the views are told. Reading a role and comparing two versions of a row go
 * through the same function, so a replaced row is announced by what a screen would see. Pins come
 * from a recalculation over all rows and the cables.
 */
#include "ModeloNodosTablero.h"

#include "dashboards/catalogo.h"
#include "filasTablero.h"

using namespace Qt::StringLiterals;

ModeloNodosTablero::ModeloNodosTablero(QObject *parent) : QAbstractListModel(parent) {}

int ModeloNodosTablero::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

QVariant ModeloNodosTablero::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= m_filas.size())
        return {};
    return valor(m_filas.at(index.row()), role);
}

QHash<int, QByteArray> ModeloNodosTablero::roleNames() const
{
    return nombresDeRoles();
}

QHash<int, QByteArray> ModeloNodosTablero::nombresDeRoles()
{
    return {{RolNodoId, "nodoId"},     {RolTipo, "tipo"},         {RolTitulo, "titulo"}, {RolX, "x"},
            {RolY, "y"},               {RolW, "w"},               {RolH, "h"},           {RolParams, "params"},
            {RolEntradas, "entradas"}, {RolSalidas, "salidas"},   {RolVista, "vista"},   {RolError, "error"},
            {RolVisual, "visual"},     {RolEsMarco, "esMarco"},   {RolCategoria, "categoria"}};
}

QVariant ModeloNodosTablero::valor(const FilaNodo &f, int rol)
{
    switch (rol) {
    case RolNodoId:
        return f.id;
    case RolTipo:
        return f.tipo;
    case RolTitulo:
        return f.titulo;
    case RolX:
        return f.x;
    case RolY:
        return f.y;
    case RolW:
        return f.w;
    case RolH:
        return f.h;
    case RolParams:
        return paramsConDefectos(f);
    case RolEntradas:
        return f.entradas;
    case RolSalidas:
        return f.salidas;
    case RolVista:
        return f.vista;
    case RolError:
        return f.error;
    case RolVisual:
    case RolEsMarco:
    case RolCategoria: {
        // A tipo the catalogue doesn't know still answers with the role's own type: an empty
        // string for categoria, false for visual and esMarco.
        const tablero::DefBloque *def = tablero::buscarBloque(f.tipo);
        if (rol == RolCategoria)
            return def ? def->categoria : QString();
        if (!def)
            return false;
        return rol == RolVisual ? def->visual : def->esMarco;
    }
    default:
        return {};
    }
}

QList<int> ModeloNodosTablero::rolesDistintos(const FilaNodo &a, const FilaNodo &b)
{
    QList<int> roles;
    auto comparar = [&](int rol) {
        if (valor(a, rol) != valor(b, rol))
            roles.append(rol);
    };
    comparar(RolNodoId);
    comparar(RolTipo);
    comparar(RolTitulo);
    // Compared as stored: a NaN never reaches a row, ajustarFila sees to it.
    comparar(RolX);
    comparar(RolY);
    comparar(RolW);
    comparar(RolH);
    // What the role shows: a value set to its default changes nothing there.
    if (a.params != b.params || a.tipo != b.tipo)
        comparar(RolParams);
    comparar(RolEntradas);
    comparar(RolSalidas);
    comparar(RolVista);
    comparar(RolError);
    if (a.tipo != b.tipo) {
        comparar(RolVisual);
        comparar(RolEsMarco);
        comparar(RolCategoria);
    }
    return roles;
}

void ModeloNodosTablero::indexar()
{
    // Filled backwards so that the lowest row of a repeated id is written last and wins: for the
    // ids a, b, a it writes a as 2, b as 1, then a as 0, and filaDe("a") gives 0.
    m_indice.clear();
    m_indice.reserve(m_filas.size());
    // The first row of a repeated id is the one found, as in the document.
    for (int i = int(m_filas.size()) - 1; i >= 0; --i)
        m_indice.insert(m_filas.at(i).id, i);
}

void ModeloNodosTablero::reiniciar(QList<FilaNodo> filas)
{
    beginResetModel();
    m_filas = std::move(filas);
    indexar();
    endResetModel();
}

void ModeloNodosTablero::agregar(const FilaNodo &fila)
{
    const int n = int(m_filas.size());
    beginInsertRows(QModelIndex(), n, n);
    m_filas.append(fila);
    // An append moves no other row, so the index is only added to; an id already present keeps its
    // earlier row.
    if (!m_indice.contains(fila.id))
        m_indice.insert(fila.id, n);
    endInsertRows();
}

void ModeloNodosTablero::quitar(int fila)
{
    if (fila < 0 || fila >= m_filas.size())
        return;
    beginRemoveRows(QModelIndex(), fila, fila);
    m_filas.removeAt(fila);
    // Every later row has moved up by one, and a second row with the removed id may now be the
    // first, so the whole index is made again, before the views hear that the removal is done.
    indexar();
    endRemoveRows();
}

void ModeloNodosTablero::cambiar(int fila, const FilaNodo &nueva)
{
    if (fila < 0 || fila >= m_filas.size())
        return;
    // The differences and the id check must be taken before the assignment below overwrites the
    // old row. The row is stored even when no role differs, as esquema has no role and may have
    // changed.
    const QList<int> roles = rolesDistintos(m_filas.at(fila), nueva);
    const bool otroId = m_filas.at(fila).id != nueva.id;
    m_filas[fila] = nueva;
    if (otroId)
        indexar();
    if (!roles.isEmpty())
        Q_EMIT dataChanged(index(fila), index(fila), roles);
}

void ModeloNodosTablero::recalcular(const QList<tablero::Cable> &cables)
{
    // The index is not rebuilt here, which holds only while the recalculation leaves ids and row
    // order alone.
    const QMap<int, QList<int>> cambios = recalcularFilas(m_filas, cables);
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it)
        Q_EMIT dataChanged(index(it.key()), index(it.key()), it.value());
}

void ModeloNodosTablero::cambiarParams(int fila, const QJsonObject &params, const std::optional<QJsonArray> &esquema,
                                       const QList<tablero::Cable> &cables)
{
    if (fila < 0 || fila >= m_filas.size())
        return;
    m_filas[fila].params = params;
    if (esquema)
        m_filas[fila].esquema = *esquema;
    const QMap<int, QList<int>> cambios = recalcularFilas(m_filas, cables);
    // The row's own changes go out as one signal. If fila is 2 and the recalculation gives row 2
    // entradas and row 5 salidas, row 2 is announced with params and entradas, then row 5 with
    // salidas. params is named even when the new value equals the old.
    QList<int> propios{RolParams};
    for (int rol : cambios.value(fila)) {
        if (!propios.contains(rol))
            propios.append(rol);
    }
    Q_EMIT dataChanged(index(fila), index(fila), propios);
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it) {
        if (it.key() != fila)
            Q_EMIT dataChanged(index(it.key()), index(it.key()), it.value());
    }
}

void ModeloNodosTablero::aplicarResultados(const QVariantMap &vistas, const QVariantMap &errores)
{
    for (int i = 0; i < m_filas.size(); ++i) {
        FilaNodo &f = m_filas[i];
        QList<int> roles;
        // A block absent from the maps gets an empty vista or error, so what an earlier evaluation
        // left there is cleared.
        QVariantMap vista = vistas.value(f.id).toMap();
        QString error = errores.value(f.id).toString();
        if (vista != f.vista) {
            f.vista = std::move(vista);
            roles.append(RolVista);
        }
        if (error != f.error) {
            f.error = std::move(error);
            roles.append(RolError);
        }
        if (!roles.isEmpty())
            Q_EMIT dataChanged(index(i), index(i), roles);
    }
}
