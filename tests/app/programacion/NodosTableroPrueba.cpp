/*
 * Keeps dashboard nodes as a list of QVariantMap rows and serves them through Qt's list model
 * interface. The order of nombres() ties each key to its role number, and data(), roleNames() and
 * cambiar() all convert through it. Rows that enter by reiniciar() or agregar() pass through
 * completa(), so they hold every key, while cambiar() writes the given values as they come.
 */
#include "NodosTableroPrueba.h"

using namespace Qt::StringLiterals;

NodosTableroPrueba::NodosTableroPrueba(QObject *parent) : QAbstractListModel(parent) {}

const QList<QByteArray> &NodosTableroPrueba::nombres()
{
    // The position is the role: "nodoId" at 0 is Qt::UserRole + 1 = 257 and "categoria" at 14 is
    // 271. A name put in the middle shifts the roles of all that follow.
    static const QList<QByteArray> lista{"nodoId", "tipo",     "titulo",  "x",     "y",
                                         "w",      "h",        "params",  "entradas", "salidas",
                                         "vista",  "error",    "visual",  "esMarco",  "categoria"};
    return lista;
}

int NodosTableroPrueba::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filas.size());
}

QVariant NodosTableroPrueba::data(const QModelIndex &index, int role) const
{
    // Role 259 gives i = 2, "titulo". Qt's built-in roles, such as DisplayRole, give a negative i
    // and so an invalid QVariant.
    const int i = role - (Qt::UserRole + 1);
    if (!index.isValid() || index.row() >= m_filas.size() || i < 0 || i >= nombres().size())
        return {};
    return m_filas.at(index.row()).value(QString::fromLatin1(nombres().at(i)));
}

QHash<int, QByteArray> NodosTableroPrueba::roleNames() const
{
    QHash<int, QByteArray> roles;
    for (int i = 0; i < nombres().size(); ++i)
        roles.insert(Qt::UserRole + 1 + i, nombres().at(i));
    return roles;
}

QVariantMap NodosTableroPrueba::completa(const QVariantMap &fila)
{
    QVariantMap c = fila;
    const QVariantMap porDefecto{{u"tipo"_s, u"tabla"_s},   {u"titulo"_s, QString()},
                                 {u"x"_s, 0.0},             {u"y"_s, 0.0},
                                 {u"w"_s, 0.0},             {u"h"_s, 0.0},
                                 {u"params"_s, QVariantMap()}, {u"entradas"_s, QVariantList()},
                                 {u"salidas"_s, QVariantList()}, {u"vista"_s, QVariantMap()},
                                 {u"error"_s, QString()},   {u"visual"_s, false},
                                 {u"esMarco"_s, false},     {u"categoria"_s, QString()}};
    for (auto it = porDefecto.cbegin(); it != porDefecto.cend(); ++it) {
        if (!c.contains(it.key()))
            c.insert(it.key(), it.value());
    }
    // A test may write 3 as an integer; it is stored as 3.0, and text that is no number becomes
    // 0.0.
    for (const char *real : {"x", "y", "w", "h"})
        c.insert(QString::fromLatin1(real), c.value(QString::fromLatin1(real)).toDouble());
    // The id has no default above, so a row without one gets an empty string.
    c.insert(u"nodoId"_s, c.value(u"nodoId"_s).toString());
    return c;
}

void NodosTableroPrueba::reiniciar(const QVariantList &filas)
{
    beginResetModel();
    m_filas.clear();
    for (const QVariant &f : filas)
        m_filas.append(completa(f.toMap()));
    endResetModel();
}

void NodosTableroPrueba::agregar(const QVariantMap &fila)
{
    // The announced position is the size before the append, and the announcement must come before
    // the list changes.
    beginInsertRows({}, int(m_filas.size()), int(m_filas.size()));
    m_filas.append(completa(fila));
    endInsertRows();
}

void NodosTableroPrueba::quitar(int fila)
{
    if (fila < 0 || fila >= m_filas.size())
        return;
    beginRemoveRows({}, fila, fila);
    m_filas.removeAt(fila);
    endRemoveRows();
}

void NodosTableroPrueba::cambiar(int fila, const QVariantMap &cambios)
{
    if (fila < 0 || fila >= m_filas.size())
        return;
    QList<int> roles;
    QVariantMap &f = m_filas[fila];
    for (auto it = cambios.cbegin(); it != cambios.cend(); ++it) {
        const int i = int(nombres().indexOf(it.key().toLatin1()));
        // An unknown key gives -1 and is dropped; an equal value is neither written nor reported.
        if (i < 0 || f.value(it.key()) == it.value())
            continue;
        f.insert(it.key(), it.value());
        roles.append(Qt::UserRole + 1 + i);
    }
    // An empty role list would tell views that every role changed, so nothing is emitted when no
    // value did.
    if (!roles.isEmpty())
        Q_EMIT dataChanged(index(fila), index(fila), roles);
}

int NodosTableroPrueba::filaDe(const QString &id) const
{
    for (int i = 0; i < m_filas.size(); ++i) {
        if (m_filas.at(i).value(u"nodoId"_s).toString() == id)
            return i;
    }
    return -1;
}
