#include "catalogoTablas.h"

#include "etiquetasTabla.h"
#include "guardasSql.h"
#include "lecturaTablas.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Tables, partitioned tables, views and materialized views the user can
// reach, without partitions, system schemas or schemas with a dot in the name
// (a name such as "a.b" could not be told apart from schema "a", table "b").
// A base type of another schema keeps its schema in its name: a department's
// type called timestamptz or numeric is no time and no number.
const QString kConsultaCatalogo =
    u"SELECT c.oid, n.nspname, c.relname, coalesce(pg_catalog.obj_description(c.oid, 'pg_class'), ''), a.attname, "_s
    + tablero::nombreDeTipo(u"b"_s)
    + u", CASE WHEN c.relkind OPERATOR(pg_catalog.=) 'v' "
      u"THEN pg_catalog.format('%I.%I', n.nspname, c.relname) ELSE '' END "
      u"FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
      u"JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) c.oid "
      u"AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped "
      u"JOIN pg_catalog.pg_type t ON t.oid OPERATOR(pg_catalog.=) a.atttypid "
      u"JOIN pg_catalog.pg_type b ON b.oid OPERATOR(pg_catalog.=) "
      u"CASE WHEN t.typtype OPERATOR(pg_catalog.=) 'd' THEN t.typbasetype ELSE t.oid END"
      u" WHERE "_s
    + tablero::filtroRelaciones()
    + u" AND pg_catalog.has_schema_privilege(n.oid, 'USAGE') AND pg_catalog.has_table_privilege(c.oid, 'SELECT') "
      u"ORDER BY c.oid, a.attnum"_s;

} // namespace

tablero::TipoColumna tipoDeColumna(const QString &tipo)
{
    static const QString numeros[] = {u"int2"_s, u"int4"_s, u"int8"_s, u"float4"_s, u"float8"_s, u"numeric"_s};
    static const QString fechas[] = {u"timestamptz"_s, u"timestamp"_s, u"date"_s};
    if (std::find(std::begin(numeros), std::end(numeros), tipo) != std::end(numeros))
        return tablero::TipoColumna::numero;
    if (tipo == u"bool"_s)
        return tablero::TipoColumna::sino;
    if (std::find(std::begin(fechas), std::end(fechas), tipo) != std::end(fechas))
        return tablero::TipoColumna::fecha;
    return tablero::TipoColumna::texto;
}

QList<TablaDisponible> catalogoTablas(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    auto fallar = [&] {
        // A closed connection fails with a blank text; the editor must still
        // be told the catalogue could not be read.
        const QSqlError fallo = q.lastError();
        if (error)
            *error = esCodigoSinConexion(fallo.nativeErrorCode()) ? u"Sin conexión con la base."_s
                                                                  : textoFalloSql(fallo);
        return QList<TablaDisponible>();
    };
    if (!q.prepare(kConsultaCatalogo))
        return fallar();
    q.addBindValue(u"ulmavera"_s);
    if (!q.exec())
        return fallar();

    QList<TablaDisponible> tablas;
    // The quoted name of each table when it is a view, empty otherwise.
    QList<QString> vistas;
    qint64 oidAnterior = 0;
    while (q.next()) {
        const qint64 oid = q.value(0).toLongLong();
        if (tablas.isEmpty() || oid != oidAnterior) {
            TablaDisponible t;
            t.nombre = q.value(1).toString() + u'.' + q.value(2).toString();
            leerEtiquetasTabla(q.value(3).toString(), &t.practica, &t.soloAgregar, &t.estacion);
            tablas.append(t);
            vistas.append(q.value(6).toString());
            oidAnterior = oid;
        }
        tablas.last().columnas.append({q.value(4).toString(), tipoDeColumna(q.value(5).toString())});
    }
    if (q.lastError().isValid())
        return fallar();
    q.finish();

    // A view runs with its owner's rights, so one over a table with
    // department rules would show this user rows the rules keep from them.
    for (qsizetype i = tablas.size() - 1; i >= 0; --i) {
        if (!vistas.at(i).isEmpty() && !tablaConReglas(db, vistas.at(i), true).isEmpty())
            tablas.removeAt(i);
    }
    std::sort(tablas.begin(), tablas.end(), [](const TablaDisponible &a, const TablaDisponible &b) {
        const int c = a.nombre.compare(b.nombre, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.nombre < b.nombre;
    });
    if (error)
        error->clear();
    return tablas;
}
