#pragma once

#include "FuenteDatos.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// A table confirmed by the catalogue: the quoted name that may go into SQL,
// its oid, and the first column of its primary key (unquoted).
struct TablaResuelta
{
    QString tabla;
    quint32 oid = 0;
    QString llave;
};

struct ColumnaTabla
{
    QString nombre;
    QString tipo;
    bool esLlave = false;
};

// The data source over a connection its owner opened and will remove. Table
// and column names come from stored programs and pasted text: each read
// confirms them against the catalogue, refuses tables with department rules,
// and only then quotes them into the statement; values are always bound.
// Nothing is cached, so a change of structure or rules is seen at once.
class FuentePostgres : public FuenteDatos
{
public:
    explicit FuentePostgres(const QString &nombreConexion) : m_nombreConexion(nombreConexion) {}

    QList<Turno> turnos(QString *error) override;
    using FuenteDatos::filas;
    QList<Renglon> filas(const QString &tabla, const QString &columna, const QString &columnaFiltro,
                         const QVariant &valorFiltro, QString *error) override;
    std::optional<Renglon> fila(const QString &tabla, const QString &columna, const QVariant &clave,
                                QString *error) override;
    std::optional<double> suma(const QString &tabla, const QString &columna, const QString &columnaTiempo,
                               const QDateTime &desde, const QDateTime &hasta, QString *error) override;

    // For the option lists of the canvas: every ordinary table, whether or not
    // this account may read it; and the columns of one readable table.
    QStringList tablasLegibles(QString *error);
    QList<ColumnaTabla> columnasDeTabla(const QString &tabla, QString *error);

private:
    QSqlDatabase conexion() const;

    QString m_nombreConexion;
};

// The same two lists as free functions, for callers that hold the source.
QStringList tablasLegibles(FuentePostgres &fuente, QString *error);
QList<ColumnaTabla> columnasDeTabla(FuentePostgres &fuente, const QString &tabla, QString *error);

// The kind the option lists give a PostgreSQL type ("texto", "entero", …, "otro").
QString tipoColumna(const QString &typname);

// "schema.table" (schema "public" without a dot, split at the first dot) as
// the catalogue knows it: an ordinary or partitioned table with a primary key
// and without department rules. The connection goes by value like the other
// guards.
std::optional<TablaResuelta> resolverTablaConLlave(QSqlDatabase db, const QString &tabla, QString *error);

// The quoted column when the resolved table has it, else empty; `nombreTabla`
// is the caller's name of the table, for the message.
QString comprobarColumna(QSqlDatabase db, const TablaResuelta &tabla, const QString &nombreTabla,
                         const QString &columna, QString *error);
