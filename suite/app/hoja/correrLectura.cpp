#include "correrLectura.h"

#include "CancelacionSentencia.h"
#include "citasSql.h"
#include "ConexionPg.h"
#include "MensajeServidor.h"
#include "ModeloHoja.h"
#include "Permisos.h"
#include "dashboards/lecturaTablas.h"
#include "filtrosHoja.h"
#include "guardasSql.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The types whose values the driver turns into something that loses part of
// them (infinity, BC, 24:00:00, a time's zone, a fraction that rounds into
// the next second, an oid past 2^31): read as text, held as the sheet holds
// them (valorDeBase).
bool leidaComoTexto(const ColumnaHoja &c)
{
    static const QStringList tipos{u"timestamptz"_s, u"timestamp"_s, u"time"_s, u"timetz"_s, u"date"_s};
    return c.tipoValor() == u"otro" || tipos.contains(c.tipoBaseValor());
}

void terminarLectura(QSqlDatabase db)
{
    db.rollback();
}

// A sheet read's statements, planned while its table is held and read after.
// Held on the reader's second connection, each statement is declared as a
// cursor, which plans it and starts its executor; the hold (SHARE UPDATE
// EXCLUSIVE, which every other reader of the table waits for) ends once all
// of them are declared, and their rows come with only ACCESS SHARE held,
// which no reader waits for. Held on the read's own connection (the local
// base, a table no department's code is held against, no second connection,
// the NOWAIT refused), each statement runs at once, as it always did, and the
// hold lasts to the read's end. A later page is a read of its own: its
// statement is planned under a hold of its own, never against a cursor's
// plan that outlived the hold it was made under.
class SentenciasHoja
{
public:
    explicit SentenciasHoja(QSqlDatabase db) : m_db(std::move(db)) {}

    // The read's transaction, its table held one way or the other; false,
    // with `error`, as empezarLecturaHoja.
    bool empezar(const QString &tablaCitada, bool enLocal, QString *error, int esperaMs = 0)
    {
        if (!enLocal) {
            // Planned before the transaction; a name that does not resolve,
            // or a plan refused, is told by today's road below.
            QString nombre;
            QString nada;
            std::optional<PlanReserva> plan = planearLectura(m_db, tablaCitada, &nada, &nombre);
            if (plan) {
                const int espera = esperaMs > 0 ? esperaMs : ModeloHoja::kEsperaVentanaMs;
                // SET statements only: no snapshot before the lock.
                QStringList ajustes;
                if (esperaMs > 0)
                    ajustes = sentenciasEspera(esperasAcotadas(esperaMs), AlcanceEspera::Transaccion);
                ajustes += kSinSeguridadFilas;
                m_sosten = reservarAparte(m_db, {nombre}, &*plan, esperaBloqueoMs(espera),
                                          Aislamiento::LeidoConfirmado, ajustes);
                if (m_sosten)
                    return true;
                if (m_db.isOpen() && PQtransactionStatus(conexionPg(m_db)) != PQTRANS_IDLE)
                    terminarLectura(m_db);
            }
        }
        return empezarLecturaHoja(m_db, tablaCitada, enLocal, error, esperaMs);
    }

    // `sql` with its values: declared while the table is held apart; run by
    // traer otherwise, in the order the rows are read, as it always was (the
    // driver streams one statement's rows at a time). false, with the
    // server's `fallo`, when the declaration was refused.
    bool correr(QSqlQuery &q, const QString &sql, const QVariantList &valores, QSqlError *fallo)
    {
        if (!m_sosten) {
            m_porCorrer.insert(&q, {sql, valores});
            return true;
        }
        const QString cursor = u"ulmavera_hoja_"_s + QString::number(++m_cursores);
        if (!declararCursor(m_db, cursor, conMarcasNumeradas(sql), valores, fallo))
            return false;
        m_declaradas.insert(&q, cursor);
        return true;
    }

    // Every statement of the read is planned: the table is let go.
    void soltar()
    {
        if (m_sosten)
            m_sosten->soltar();
    }

    // The rows of `q`; false with its error in q.lastError().
    bool traer(QSqlQuery &q)
    {
        if (const QString cursor = m_declaradas.take(&q); !cursor.isEmpty())
            return q.exec(u"FETCH ALL FROM "_s + cursor);
        const auto [sql, valores] = m_porCorrer.take(&q);
        bool bien = q.prepare(sql);
        for (const QVariant &v : valores)
            q.addBindValue(v);
        return bien && q.exec();
    }

private:
    QSqlDatabase m_db;
    std::unique_ptr<SostenAparte> m_sosten;
    int m_cursores = 0;
    QHash<const QSqlQuery *, QString> m_declaradas;
    QHash<const QSqlQuery *, std::pair<QString, QVariantList>> m_porCorrer;
};

void leerDominios(QSqlDatabase db, quint32 oid, QList<ColumnaHoja> &columnas)
{
    // A domain's values are its base type's, down any chain of domains; only
    // the server's own types are known by their names.
    QSqlQuery q(db);
    q.prepare(u"WITH RECURSIVE cadena (columna, tipo, paso) AS ("
              " SELECT a.attname, a.atttypid, 0 FROM pg_catalog.pg_attribute a"
              " WHERE a.attrelid OPERATOR(pg_catalog.=) ? AND a.attnum OPERATOR(pg_catalog.>) 0"
              " AND NOT a.attisdropped"
              " UNION ALL"
              " SELECT c.columna, t.typbasetype, c.paso OPERATOR(pg_catalog.+) 1 FROM cadena c"
              " JOIN pg_catalog.pg_type t ON t.oid OPERATOR(pg_catalog.=) c.tipo"
              " WHERE t.typtype OPERATOR(pg_catalog.=) 'd')"
              " SELECT DISTINCT ON (c.columna) c.columna, t.typname,"
              " t.typnamespace OPERATOR(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace"
              " FROM cadena c JOIN pg_catalog.pg_type t ON t.oid OPERATOR(pg_catalog.=) c.tipo"
              " WHERE c.paso OPERATOR(pg_catalog.>) 0"
              " ORDER BY c.columna, c.paso DESC"_s);
    q.addBindValue(oid);
    if (!q.exec())
        return;
    while (q.next()) {
        if (!q.value(2).toBool())
            continue;
        for (ColumnaHoja &c : columnas) {
            if (c.nombre == q.value(0).toString()) {
                c.tipoBaseDominio = q.value(1).toString();
                c.tipoDominio = tipoColumna(c.tipoBaseDominio);
            }
        }
    }
}

bool leerPuedeExportar(QSqlDatabase db, quint32 oid)
{
    QSqlQuery existe(db);
    if (!existe.exec(u"SELECT pg_catalog.to_regprocedure('ulmavera.puedo_exportar(regclass)') IS NOT NULL"_s)
        || !existe.next()
        || !existe.value(0).toBool())
        return false;
    QSqlQuery q(db);
    q.prepare(u"SELECT ulmavera.puedo_exportar(?::pg_catalog.oid::pg_catalog.regclass)"_s);
    q.addBindValue(oid);
    return q.exec() && q.next() && q.value(0).toBool();
}

QHash<QString, QVariantList> leerOpciones(QSqlDatabase db, bool enLocal, quint32 oid)
{
    struct Referencia
    {
        QString columna, tabla, referida;
    };
    QList<Referencia> referencias;
    {
        QSqlQuery q(db);
        q.prepare(u"SELECT a.attname, nf.nspname, cf.relname, af.attname FROM pg_catalog.pg_constraint k "
                  "JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) k.conrelid "
                  "AND a.attnum OPERATOR(pg_catalog.=) k.conkey[1] "
                  "JOIN pg_catalog.pg_class cf ON cf.oid OPERATOR(pg_catalog.=) k.confrelid "
                  "JOIN pg_catalog.pg_namespace nf ON nf.oid OPERATOR(pg_catalog.=) cf.relnamespace "
                  "JOIN pg_catalog.pg_attribute af ON af.attrelid OPERATOR(pg_catalog.=) k.confrelid "
                  "AND af.attnum OPERATOR(pg_catalog.=) k.confkey[1] "
                  "WHERE k.conrelid OPERATOR(pg_catalog.=) ? AND k.contype OPERATOR(pg_catalog.=) 'f'"_s);
        q.addBindValue(oid);
        if (!q.exec())
            return {};
        while (q.next()) {
            referencias.append({q.value(0).toString(),
                                citarIdentificador(q.value(1).toString()) + u'.'
                                    + citarIdentificador(q.value(2).toString()),
                                citarIdentificador(q.value(3).toString())});
        }
    }

    QHash<QString, QVariantList> opciones;
    // The lists share one bound: a busy table leaves its column without
    // choices rather than holding the opening for each of them in turn.
    const QDeadlineTimer plazo(ModeloHoja::kEsperaVentanaMs);
    for (const Referencia &r : referencias) {
        const qint64 queda = plazo.remainingTime();
        if (queda <= 0)
            break;
        QString error;
        // Declared before the end of the transaction so that its prepared
        // statement is released outside it.
        QSqlQuery q(db);
        SentenciasHoja sentencias(db);
        if (!sentencias.empezar(r.tabla, enLocal, &error, int(std::min<qint64>(queda, ModeloHoja::kEsperaVentanaMs))))
            continue;
        QVariantList lista;
        q.setForwardOnly(true);
        QSqlError fallo;
        const bool corrida = sentencias.correr(q,
                                               u"SELECT "_s + r.referida + u"::text FROM "_s + r.tabla
                                                   + u" ORDER BY 1 LIMIT "_s + QString::number(ModeloHoja::kOpciones),
                                               {}, &fallo);
        sentencias.soltar();
        if (corrida && sentencias.traer(q)) {
            while (q.next()) {
                const QString valor = q.value(0).toString();
                lista.append(QVariantMap{{u"valor"_s, valor}, {u"texto"_s, valor}});
            }
        }
        terminarLectura(db);
        opciones.insert(r.columna, lista);
    }
    return opciones;
}

// The columns as the catalogue describes them, with their choices and
// domains; nothing, with the message set, when the table is not there.
std::optional<QList<ColumnaHoja>> leerColumnas(QSqlDatabase db, const PlanLectura &plan, ResultadoLectura *r)
{
    // The names are matched exactly, as bound values, against the catalogue:
    // only a name the catalogue gave back reaches a statement, and then only
    // through citarIdentificador.
    quint32 oid = 0;
    {
        QSqlQuery q(db);
        q.prepare(u"SELECT c.oid, pg_catalog.has_table_privilege(c.oid, 'INSERT'), "_s + condicionTablaDeLaSuite()
                  + u", EXISTS (SELECT FROM pg_catalog.pg_inherits h JOIN pg_catalog.pg_class k "
                    "ON k.oid OPERATOR(pg_catalog.=) h.inhrelid WHERE h.inhparent OPERATOR(pg_catalog.=) c.oid "
                    "AND NOT k.relispartition)"
                    " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                    "ON n.oid OPERATOR(pg_catalog.=) c.relnamespace "
                    "WHERE n.nspname OPERATOR(pg_catalog.=) ? AND c.relname OPERATOR(pg_catalog.=) ? "
                    "AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p}'::pg_catalog.\"char\"[])"_s);
        q.addBindValue(r->esquema);
        q.addBindValue(r->nombre);
        if (!q.exec() || !q.next()) {
            const QString error = q.lastError().isValid() ? ModeloHoja::textoError(q.lastError(), db) : QString();
            r->mensaje = error.isEmpty() ? u"No existe la tabla %1"_s.arg(plan.tabla) : error;
            return std::nullopt;
        }
        oid = q.value(0).toUInt();
        if (q.value(2).toBool())
            r->motivoCatalogo = textoTablaDeLaSuite(plan.tabla);
        r->soloLecturaCatalogo = !q.value(1).toBool() || !r->motivoCatalogo.isEmpty();
        r->def.conHijas = q.value(3).toBool();
    }

    r->exportar = plan.exportaSiempre || leerPuedeExportar(db, oid);

    QList<ColumnaHoja> columnas;
    QSqlQuery q(db);
    // A type of another schema keeps its schema in its name, so that one
    // called numeric or timestamptz is "otro" here, never a number or a time.
    q.prepare(u"SELECT a.attname, "_s + tablero::nombreDeTipo(u"t"_s)
              + u", a.attidentity OPERATOR(pg_catalog.<>) '' OR a.attgenerated OPERATOR(pg_catalog.<>) '', "
              "coalesce(pg_catalog.col_description(a.attrelid, a.attnum), '') "
              "OPERATOR(pg_catalog.=) 'ulmavera:solo-ad', "
              "coalesce((SELECT k.n FROM pg_catalog.pg_index i, "
              "pg_catalog.unnest(i.indkey) WITH ORDINALITY AS k(att, n) "
              "WHERE i.indrelid OPERATOR(pg_catalog.=) a.attrelid AND i.indisprimary "
              "AND k.att OPERATOR(pg_catalog.=) a.attnum AND k.n OPERATOR(pg_catalog.<=) i.indnkeyatts), 0) "
              "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid OPERATOR(pg_catalog.=) a.atttypid "
              "WHERE a.attrelid OPERATOR(pg_catalog.=) ? AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped "
              "ORDER BY a.attnum"_s);
    q.addBindValue(oid);
    if (!q.exec()) {
        r->mensaje = ModeloHoja::textoError(q.lastError(), db);
        return std::nullopt;
    }
    while (q.next()) {
        ColumnaHoja c;
        c.nombre = q.value(0).toString();
        c.tipoBase = q.value(1).toString();
        c.tipo = tipoColumna(c.tipoBase);
        c.generada = q.value(2).toBool();
        c.soloAd = q.value(3).toBool();
        c.posicionClave = q.value(4).toInt();
        c.pk = c.posicionClave > 0;
        c.editable = !r->soloLecturaCatalogo && !c.generada && !c.soloAd && c.tipo != u"json" && c.tipo != u"otro";
        columnas.append(c);
    }

    const QHash<QString, QVariantList> opciones = leerOpciones(db, plan.enLocal, oid);
    for (ColumnaHoja &c : columnas)
        c.opciones = opciones.value(c.nombre);
    leerDominios(db, oid, columnas);
    return columnas;
}

}  // namespace

OrdenHoja ordenDeFilas(const DefinicionHoja &def)
{
    OrdenHoja orden;
    for (int i : def.clave) {
        orden.items.append(citarIdentificador(def.columnas.at(i).nombre));
        orden.tipos.append(QString());
    }
    if (def.conHijas) {
        orden.items.append(u"tableoid"_s);
        orden.tipos.append(u"pg_catalog.oid"_s);
    }
    if (def.conHijas || def.clave.isEmpty()) {
        orden.items.append(u"ctid"_s);
        orden.tipos.append(u"pg_catalog.tid"_s);
    }
    return orden;
}

QString despuesDeHoja(const OrdenHoja &orden)
{
    QStringList marcas;
    for (const QString &tipo : orden.tipos)
        marcas.append(tipo.isEmpty() ? u"?"_s : u"?::"_s + tipo);
    return u"ROW("_s + orden.items.join(u", "_s) + u") OPERATOR(pg_catalog.>) ROW("_s + marcas.join(u", "_s) + u')';
}

QString citadasHoja(const QList<ColumnaHoja> &columnas, const QList<int> &indices, const QString &sufijo)
{
    QStringList partes;
    for (int i : indices)
        partes.append(citarIdentificador(columnas.at(i).nombre) + sufijo);
    return partes.join(u", "_s);
}

// A read writes nothing: said so to the server as its transaction begins,
// before the lock and the rules check. What keeps a department's code from
// running is that check; this only keeps a read from writing.
bool empezarLecturaHoja(QSqlDatabase db, const QString &tablaCitada, bool enLocal, QString *error, int esperaMs)
{
    // Its isolation named, never the connection's default: a snapshot taken
    // at BEGIN would come before the lock.
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::SoloLeer, &fallo)) {
        *error = ModeloHoja::textoError(fallo, db);
        return false;
    }
    if (esperaMs > 0 && !acotarEspera(db, esperaMs, true)) {
        // Its query's error is not kept on the connection.
        *error = u"No se pudo preparar la lectura"_s;
        terminarLectura(db);
        return false;
    }
    QString texto;
    if (reservarLectura(db, tablaCitada, enLocal, &texto))
        return true;
    terminarLectura(db);
    *error = conexionRota(db) ? textoConexionPerdida() : ModeloHoja::textoError(texto);
    return false;
}

namespace {

// Whether the plant keeps its settings, as this account may see them;
// nothing, with why in `error`, when the question got no answer.
std::optional<bool> ajustesDePlanta(QSqlDatabase db, QString *error)
{
    QSqlError fallo;
    const std::optional<bool> hay = existeTablaSabido(db, u"scada.ajuste"_s, &fallo);
    if (hay)
        return hay;
    // An account the plant's schema is closed to (a captain) is refused the
    // question itself: for it the plant keeps no settings, as it always read.
    if (fallo.nativeErrorCode() == u"42501") {
        QSqlQuery q(db);
        if (q.exec(u"SELECT pg_catalog.has_schema_privilege('scada', 'USAGE')"_s) && q.next()
            && !q.value(0).toBool())
            return false;
    }
    *error = mensajeDeLectura(fallo, db);
    return std::nullopt;
}

}  // namespace

bool condicionFiltrosHoja(const DefinicionHoja &def, bool hayAjuste, QString *condicion, QVariantList *valores,
                          QString *error)
{
    condicion->clear();
    QString zona;
    for (auto it = def.filtros.cbegin(); it != def.filtros.cend(); ++it) {
        if (it.key() < 0 || it.key() >= def.columnas.size()) {
            *error = u"Esa columna no existe"_s;
            return false;
        }
        const ColumnaHoja &columna = def.columnas.at(it.key());
        // The plant's zone is looked up only when a date-time filter needs it.
        if (zona.isEmpty() && columna.tipoValor() == u"fechahora")
            zona = zonaPlanta(hayAjuste);
        const QString sql = sqlFiltro(columna, it.value(), zona, valores, error);
        if (sql.isEmpty())
            return false;
        if (!condicion->isEmpty())
            condicion->append(u" AND "_s);
        condicion->append(u'(' + sql + u')');
    }
    return true;
}

bool leerFilasHoja(QSqlDatabase db, bool enLocal, const DefinicionHoja &def, ModoLectura modo,
                   const QVariant &ultimaClave, LecturaHoja *lectura, bool contar, int limite, QString *error)
{
    const int n = int(def.columnas.size());

    // Rows are ordered and paged by the whole primary key (its key columns,
    // never the columns an index only INCLUDEs), compared as a row, and by
    // their physical address only when the table has no key; behind both,
    // where children by inheritance may repeat them, by the table each row
    // came from. The key items are read as text, so that a page boundary is
    // bound back exactly (microseconds, numeric digits) and cast by the
    // server to the column's own type.
    const OrdenHoja orden = ordenDeFilas(def);
    const bool porCtid = def.clave.isEmpty();
    // ORDER BY names the order items by their place in the select list: by
    // name a key column would be ambiguous with its key item, which carries
    // the same name.
    QStringList itemsOrden;
    QStringList posiciones;
    for (qsizetype k = 0; k < orden.items.size(); ++k) {
        if (k < def.clave.size()) {
            itemsOrden.append(orden.items.at(k) + u"::pg_catalog.text"_s);
            posiciones.append(QString::number(def.clave.at(k) + 1));
        } else {
            itemsOrden.append(orden.items.at(k));
            posiciones.append(QString::number(n + itemsOrden.size()));
        }
    }
    // Values the driver would not keep are read as the server's text; a key
    // column's value comes from its key item, which is text already.
    QStringList items;
    QList<int> deClave(n, -1);
    for (int i = 0; i < n; ++i) {
        const ColumnaHoja &c = def.columnas.at(i);
        deClave[i] = porCtid ? -1 : int(def.clave.indexOf(i));
        items.append(citarIdentificador(c.nombre) + (leidaComoTexto(c) && deClave[i] < 0 ? u"::text"_s : QString()));
    }
    QString lista = items.join(u", "_s);
    lista += (lista.isEmpty() ? QString() : u", "_s) + itemsOrden.join(u", "_s);

    const bool porFecha = std::any_of(def.filtros.keyBegin(), def.filtros.keyEnd(), [&](int i) {
        return i >= 0 && i < n && def.columnas.at(i).tipoValor() == u"fechahora";
    });
    // The plant's zone is read only where the plant keeps its settings: a
    // question about that table that got no answer fails the read, instead
    // of filtering by the server's zone as if the plant had none.
    bool hayAjuste = false;
    if (porFecha) {
        const std::optional<bool> hay = ajustesDePlanta(db, error);
        if (!hay)
            return false;
        hayAjuste = *hay;
    }
    QString condicion;
    QVariantList valores;
    if (!condicionFiltrosHoja(def, hayAjuste, &condicion, &valores, error))
        return false;
    QStringList condiciones;
    if (!condicion.isEmpty())
        condiciones.append(condicion);
    QVariantList valoresFilas = valores;
    if (modo == ModoLectura::Siguientes) {
        const QVariantList ultima = ultimaClave.toList();
        for (qsizetype k = 0; k < orden.items.size(); ++k)
            valoresFilas.append(ultima.value(k));
        condiciones.append(despuesDeHoja(orden));
    }
    const QString where = condiciones.isEmpty() ? QString() : u" WHERE "_s + condiciones.join(u" AND "_s);

    QString sql;
    if (modo == ModoLectura::Ultimos) {
        QStringList descendente;
        for (const QString &p : std::as_const(posiciones))
            descendente.append(p + u" DESC"_s);
        sql = u"SELECT * FROM (SELECT "_s + lista + u" FROM "_s + def.tablaCitada + where + u" ORDER BY "_s
              + descendente.join(u", "_s) + u" LIMIT "_s + QString::number(ModeloHoja::kUltimos)
              + u") AS ultimos ORDER BY "_s + posiciones.join(u", "_s);
    } else if (modo != ModoLectura::SoloConteo) {
        sql = u"SELECT "_s + lista + u" FROM "_s + def.tablaCitada + where + u" ORDER BY "_s
              + posiciones.join(u", "_s) + u" LIMIT "_s + QString::number(limite);
    }

    // The queries outlive the rollback, so that their prepared statements are
    // released outside the transaction even when it failed.
    QSqlQuery filas(db);
    QSqlQuery conteo(db);
    SentenciasHoja sentencias(db);
    if (!sentencias.empezar(def.tablaCitada, enLocal, error))
        return false;
    // Both statements are planned before any row is read: the table is held
    // only until then.
    QSqlError fallo;
    if (!sql.isEmpty()) {
        filas.setForwardOnly(true);
        // A numeric value as the decimal text the base holds: a double would
        // round it, and a save would write the rounded number back.
        filas.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!sentencias.correr(filas, sql, valoresFilas, &fallo)) {
            *error = ModeloHoja::textoError(fallo, db);
            terminarLectura(db);
            return false;
        }
    }
    const QString sqlConteo =
        u"SELECT count(*) FROM "_s + def.tablaCitada + (condicion.isEmpty() ? QString() : u" WHERE "_s + condicion);
    if (contar) {
        conteo.setForwardOnly(true);
        if (!sentencias.correr(conteo, sqlConteo, valores, &fallo)) {
            *error = mensajeDeLectura(fallo, db);
            terminarLectura(db);
            return false;
        }
    }
    sentencias.soltar();
    if (!sql.isEmpty()) {
        if (!sentencias.traer(filas)) {
            *error = ModeloHoja::textoError(filas.lastError(), db);
            terminarLectura(db);
            return false;
        }
        const int claveEn = n;
        const int enClave = int(orden.items.size());
        while (filas.next()) {
            FilaHoja fila;
            fila.valores.reserve(n);
            for (int i = 0; i < n; ++i) {
                const ColumnaHoja &c = def.columnas.at(i);
                const bool deTexto = leidaComoTexto(c) && deClave[i] >= 0;
                fila.valores.append(ModeloHoja::valorDeBase(c, filas.value(deTexto ? claveEn + deClave[i] : i)));
            }
            fila.originales = fila.valores;
            lectura->filas.append(std::move(fila));
            QVariantList clave;
            for (int i = 0; i < enClave; ++i)
                clave.append(filas.value(claveEn + i).toString());
            lectura->ultimaClave = clave;
        }
    }
    if (contar) {
        // A count that failed is no count: taken as the rows read, it
        // would tell the sheet there are no more.
        if (!sentencias.traer(conteo) || !conteo.next()) {
            *error = mensajeDeLectura(conteo.lastError(), db);
            terminarLectura(db);
            return false;
        }
        lectura->total = int(std::min<qlonglong>(conteo.value(0).toLongLong(), std::numeric_limits<int>::max()));
    }
    terminarLectura(db);
    return true;
}

ResultadoLectura leerTabla(QSqlDatabase db, const PlanLectura &plan)
{
    ResultadoLectura r;
    const qsizetype punto = plan.tabla.indexOf(u'.');
    r.tabla = plan.tabla;
    r.esquema = punto >= 1 ? plan.tabla.left(punto) : u"public"_s;
    r.nombre = punto >= 1 ? plan.tabla.mid(punto + 1) : plan.tabla;
    r.otraTabla = plan.tabla != plan.tablaAntes;
    // Whether the plant keeps its settings decides how its times are shown:
    // a question that got no answer fails the read.
    const std::optional<bool> hayAjuste = ajustesDePlanta(db, &r.mensaje);
    if (!hayAjuste)
        return r;
    r.hayAjuste = *hayAjuste;

    const std::optional<QList<ColumnaHoja>> columnas = leerColumnas(db, plan, &r);
    if (!columnas)
        return r;
    DefinicionHoja &def = r.def;
    def.tablaCitada = citarIdentificador(r.esquema) + u'.' + citarIdentificador(r.nombre);
    def.columnas = *columnas;
    for (int i = 0; i < def.columnas.size(); ++i) {
        if (def.columnas.at(i).pk)
            def.clave.append(i);
    }
    std::sort(def.clave.begin(), def.clave.end(), [&](int a, int b) {
        return def.columnas.at(a).posicionClave < def.columnas.at(b).posicionClave;
    });
    if (!r.otraTabla) {
        // The filters stay on a reopening, but only where their column is
        // still the same one: a filter on a column dropped meanwhile would
        // make every later reading fail.
        for (auto it = plan.filtrosAntes.cbegin(); it != plan.filtrosAntes.cend(); ++it) {
            const int i = it.key();
            if (i < def.columnas.size() && i < plan.columnasAntes.size()
                && def.columnas.at(i).nombre == plan.columnasAntes.at(i))
                def.filtros.insert(i, it.value());
        }
    }
    for (int i = 0; i < def.columnas.size() && r.indiceClave < 0; ++i) {
        if (def.columnas.at(i).pk)
            r.indiceClave = i;
    }

    const bool conFiltros = !def.filtros.isEmpty();
    const int cargadosAntes = r.otraTabla ? 0 : plan.cargadosAntes;
    r.limite = conFiltros ? cargadosAntes + ModeloHoja::kPagina : ModeloHoja::kUltimos;
    r.bien = leerFilasHoja(db, plan.enLocal, def, conFiltros ? ModoLectura::Primeros : ModoLectura::Ultimos,
                           {}, &r.lectura, true, r.limite, &r.mensaje);
    return r;
}

namespace {

// Opens the reader's connection where it is not open (`abierta`), with the
// sheet's bound; empty when it is open, else why not, for the user.
QString abrirLector(const ConexionBd &conexion, const QString &nombre, const ClaveEnMemoria &contrasena,
                    bool abierta)
{
    QString error;
    if (!conexion.abrir(nombre, &error, contrasena.texto()))
        return textoAperturaFallida(error);
    QSqlDatabase db = QSqlDatabase::database(nombre, false);
    // Open, it needs the password no more: the copy the connection keeps
    // goes now, not with the connection.
    db.setPassword(QString());
    // The same bound as the sheet's own connection: an opening gives up on a
    // held table as soon as a filter on the window would.
    if (!abierta && !acotarEspera(db, ModeloHoja::kEsperaVentanaMs, false)) {
        const QString texto = ModeloHoja::textoError(db.lastError(), db);
        db.close();
        return u"Sin conexión a la base: %1"_s.arg(texto.isEmpty() ? u"no aceptó un límite de espera"_s : texto);
    }
    return {};
}

// Runs `leer` over the reader's connection `nombre` of this thread, opened
// first where it is not open; a kept connection the server dropped meanwhile
// (the local base started again) is opened again, once. `cancelacion`, when
// given, reaches the statement under way.
template <typename Resultado, typename Leer>
Resultado conLector(const ConexionBd &conexion, const QString &nombre, const ClaveEnMemoria &contrasena,
                    CancelacionSentencia *cancelacion, const Leer &leer)
{
    const auto intentar = [&](bool abierta) {
        Resultado r;
        r.mensaje = abrirLector(conexion, nombre, contrasena, abierta);
        if (!r.mensaje.isEmpty())
            return r;
        const QSqlDatabase db = QSqlDatabase::database(nombre, false);
        // A read holds a department's table on a second connection of the
        // same account only until its statements are planned. That one is
        // opened, when first needed, with this read's password, which the
        // opener keeps no longer than the read: once open it stays, and goes
        // with the reader's connection (cerrarConexion) or its thread.
        const bool conAparte = !contrasena.isEmpty();
        if (conAparte) {
            fijarAbridorAparte(nombre, [&conexion, &contrasena](const QString &otro, QString *motivo) {
                return conexion.abrir(otro, motivo, contrasena.texto());
            });
        }
        const auto sinClave = qScopeGuard([&] {
            if (conAparte)
                fijarAbridorAparte(nombre, [](const QString &, QString *) { return false; });
        });
        if (cancelacion)
            cancelacion->vigilar(conexionPg(db));
        r = leer(db);
        if (cancelacion)
            cancelacion->soltar();
        return r;
    };
    const bool abierta = QSqlDatabase::contains(nombre) && QSqlDatabase::database(nombre, false).isOpen();
    Resultado r = intentar(abierta);
    if (r.bien || !abierta)
        return r;
    QSqlDatabase db = QSqlDatabase::database(nombre, false);
    if (QSqlQuery(db).exec(u"SELECT 1"_s))
        return r;
    db.close();
    return intentar(false);
}

}  // namespace

ResultadoLectura correrLectura(const PlanLectura &plan, CancelacionSentencia *cancelacion)
{
    return conLector<ResultadoLectura>(plan.conexion, plan.nombreConexion, plan.contrasena, cancelacion,
                                       [&plan](QSqlDatabase db) { return leerTabla(db, plan); });
}

ResultadoTurnos correrTurnos(const PlanTurnos &plan, CancelacionSentencia *cancelacion)
{
    const auto leer = [](QSqlDatabase db) {
        ResultadoTurnos r;
        // A plant without the shifts' table has none to offer; a read that
        // failed says so instead of offering none.
        QSqlError fallo;
        const std::optional<bool> hay = existeTablaSabido(db, u"scada.turno"_s, &fallo);
        if (hay && !*hay) {
            r.bien = true;
            return r;
        }
        QSqlQuery q(db);
        if (!hay || !q.exec(u"SELECT nombre FROM scada.turno ORDER BY inicio"_s)) {
            if (hay)
                fallo = q.lastError();
            r.mensaje = mensajeDeLectura(fallo, db);
            return r;
        }
        while (q.next())
            r.nombres.append(q.value(0).toString());
        r.bien = true;
        return r;
    };
    return conLector<ResultadoTurnos>(plan.conexion, plan.nombreConexion, plan.contrasena, cancelacion, leer);
}

ResultadoFilas correrFilas(const PlanFilas &plan, CancelacionSentencia *cancelacion)
{
    const auto leer = [&plan](QSqlDatabase db) {
        ResultadoFilas r;
        r.bien = leerFilasHoja(db, plan.enLocal, plan.def, plan.modo, plan.ultimaClave, &r.lectura, plan.contar,
                               plan.limite, &r.mensaje);
        return r;
    };
    return conLector<ResultadoFilas>(plan.conexion, plan.nombreConexion, plan.contrasena, cancelacion, leer);
}
