// The practice line's own schema and tables: made ready and locked, the line
// loaded from them, emptied for a new run, and the machines' history rows
// appended.
#include "SimuladorPractica.h"

#include "PasosBase.h"
#include "dashboards/etiquetasTabla.h"
#include "guardasSql.h"

#include <QHash>
#include <QJsonDocument>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The one place the schema name is written: it is bound as a value in the catalogue queries and
// quoted as an identifier in the statements, so both must keep meaning the same schema.
const QString kEsquemaPractica = u"practica"_s;

// Expects the catalogue's short type names, so int4 matches and "integer" would not. Any other
// type gives nullopt, as does the empty text looked up for a column the table lacks, and
// cargarLinea then leaves that column out of the INSERT.
std::optional<TipoColumnaPropia> tipoDeColumnaPractica(const QString &tipo)
{
    if (tipo == u"float8" || tipo == u"float4" || tipo == u"numeric")
        return TipoColumnaPropia::Real;
    if (tipo == u"int8" || tipo == u"int4" || tipo == u"int2")
        return TipoColumnaPropia::Entero;
    if (tipo == u"bool")
        return TipoColumnaPropia::SiNo;
    return std::nullopt;
}

std::optional<double> dobleOpcionalPractica(const QSqlQuery &q, int i)
{
    if (q.isNull(i))
        return std::nullopt;
    return q.value(i).toDouble();
}

// A null that still carries a number type for the bind. Yes/no columns never ask for one, since
// valorPropio answers them before any arithmetic.
QVariant nuloDeTipoPractica(TipoColumnaPropia tipo)
{
    return tipo == TipoColumnaPropia::Entero ? QVariant(QMetaType::fromType<qlonglong>())
                                             : QVariant(QMetaType::fromType<double>());
}

} // namespace

QString SimuladorPractica::textoLineaNoPreparada(const QString &detalle)
{
    return u"No se pudo preparar la línea de práctica: "_s + detalle;
}

QString SimuladorPractica::textoLineaNoPreparada(const QSqlQuery &q)
{
    return textoLineaNoPreparada(textoErrorSql(q.lastError()));
}

// Each part is quoted on its own, so the dot between them stays the separator even if a table name
// contains one.
QString SimuladorPractica::nombrePractica(const QString &tabla)
{
    return citarIdentificador(kEsquemaPractica) + u'.' + citarIdentificador(tabla);
}

// Computes one extra column of a history row in one of three ways: a comparison of bad pieces for
// yes/no, a value spread around a centre when there is a variation, or good plus bad pieces
// otherwise. Numbers that do not fit the column become NULL.
QVariant SimuladorPractica::valorPropio(const ColumnaPropia &columna, double cicloRealSeg, qint64 n, qint64 buenas,
                                        qint64 malas, qint64 ultimasMalas)
{
    // True when the bad count did not rise since the machine's previous row: 3 after 3 gives true,
    // 4 after 3 gives false.
    if (columna.tipo == TipoColumnaPropia::SiNo)
        return QVariant(malas <= ultimasMalas);
    double x;
    if (columna.variacion) {
        // Depends only on the row number and the column, never on the line's
        // generator, so a row's sensor values do not move its pieces.
        const double c = columna.centro.value_or(cicloRealSeg);
        // Unsigned arithmetic wraps modulo 2^32 by definition, which the mixing relies on; signed
        // types here would overflow.
        const quint32 h1 = static_cast<quint32>(static_cast<quint64>(n)) * 1664525u + 1013904223u;
        // The column's seed enters between the two rounds, so two columns of the same row get
        // different values.
        const quint32 h2 = (h1 ^ columna.semilla) * 1664525u + 1013904223u;
        // Dividing by 2^32 gives a number from 0 up to but not including 1. With centre 20 and
        // variation 2, h2 = 0 yields 18, h2 = 2147483648 yields 20, and 22 is approached but not
        // reached before rounding.
        const double u = double(h2) / 4294967296.0;
        x = c + *columna.variacion * (2.0 * u - 1.0);
    } else {
        x = double(buenas) + double(malas);
    }
    if (columna.tipo == TipoColumnaPropia::Entero) {
        // Tested before llround, whose result is unspecified outside the 64-bit range; the bound
        // sits just under that range's limit of about 9.22e18.
        if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
            return nuloDeTipoPractica(columna.tipo);
        return QVariant(qlonglong(std::llround(x)));
    }
    // Keeps two decimals, so 12.3456 becomes 1235 / 100 = 12.35. A huge x can overflow to infinity
    // when multiplied, which is why finiteness is checked after the rounding.
    const double redondeado = std::round(x * 100.0) / 100.0;
    if (!std::isfinite(redondeado))
        return nuloDeTipoPractica(columna.tipo);
    return QVariant(redondeado);
}

// Returns an empty text on success and the message for the user otherwise. The order matters:
// ownership of the schema is checked first, then the lock is taken, and only then do the scripts
// change anything.
QString SimuladorPractica::prepararEsquema()
{
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    QSqlQuery q(db);
    q.exec(u"SET client_min_messages = warning"_s);

    q.prepare(u"SELECT pg_catalog.obj_description(oid, 'pg_namespace') FROM pg_catalog.pg_namespace "
              "WHERE nspname OPERATOR(pg_catalog.=) ?"_s);
    q.addBindValue(kEsquemaPractica);
    if (!q.exec())
        return textoLineaNoPreparada(q);
    // No row means the schema does not exist yet, and the work goes on. A schema with no comment,
    // or with another one, is refused before anything is written to it.
    if (q.next() && (q.isNull(0) || q.value(0).toString() != u"ulmavera:practica"))
        return u"Ya existe un esquema practica que no es de Ulmavera. No se tocó."_s;

    // The lock belongs to the connection: it is held while the worker's
    // connection stays open, so a second program on the same base is turned
    // away, and closing the connection is what lets it go.
    q.prepare(u"SELECT pg_catalog.pg_try_advisory_lock(pg_catalog.hashtext(?))"_s);
    // The lock is taken at session level and before the transaction begins, so neither the commit
    // nor a rollback further down releases it.
    q.addBindValue(u"ulmavera:practica"_s);
    if (!q.exec() || !q.next())
        return textoLineaNoPreparada(q);
    // The try variant answers false at once when another session holds the lock, instead of
    // waiting for it.
    if (!q.value(0).toBool())
        return u"Ya hay una línea de práctica corriendo en esta base."_s;
    q.finish();

    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo))
        return textoLineaNoPreparada(textoErrorSql(fallo));
    // Run in array order inside a single transaction, so a failure in the last script also undoes
    // the first two.
    static const QString scripts[] = {u":/sql/lab/02_practica.sql"_s, u":/sql/lab/03_practica_estaciones.sql"_s,
                                      u":/sql/lab/04_practica_reinicio.sql"_s};
    for (const QString &ruta : scripts) {
        QString error;
        if (!correrScriptSql(db, ruta, &error)) {
            db.rollback();
            return textoLineaNoPreparada(error);
        }
    }
    if (!confirmarTransaccion(db)) {
        // The error is turned into text before the rollback, which may replace the connection's
        // last error.
        const QString error = textoErrorSql(db.lastError());
        db.rollback();
        return textoLineaNoPreparada(error);
    }
    return cargarLinea();
}

// Rebuilds the whole line from the tables and returns an empty text on success. It begins and
// commits nothing itself, because reiniciarTablas calls it inside an open transaction. After an
// early return the line is only partly filled.
QString SimuladorPractica::cargarLinea()
{
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    QSqlQuery q(db);
    // A load replaces the line: a second one must not list the machines twice.
    *m_linea = DatosLinea();
    // Prepared inserts are kept by machine position, and after a reload the same position may
    // stand for another table or column list.
    olvidarPreparadas();
    DatosLinea &linea = *m_linea;

    if (!q.exec(u"SELECT nombre, codigo FROM %1"_s.arg(nombrePractica(u"estado"_s))))
        return textoLineaNoPreparada(q);
    QHash<QString, int> codigos;
    while (q.next())
        codigos.insert(q.value(0).toString(), q.value(1).toInt());
    // Runs parallel to destinos: the name at each index fills the code at that index, so the two
    // lists must change together. Presence is tested by name, so a code of 0 is accepted.
    static const QString nombresEstado[] = {u"PRODUCCION"_s, u"FALLA"_s, u"ESPERA_KANBAN"_s, u"SIN_MATERIAL"_s};
    int *destinos[] = {&linea.codigos.produccion, &linea.codigos.falla, &linea.codigos.esperaKanban,
                       &linea.codigos.sinMaterial};
    for (int i = 0; i < 4; ++i) {
        if (!codigos.contains(nombresEstado[i]))
            return u"Falta el estado %1 en %2.estado."_s.arg(nombresEstado[i], kEsquemaPractica);
        *destinos[i] = codigos.value(nombresEstado[i]);
    }

    // The order read here fixes each machine's index, which the parameters, the saved states, the
    // prepared inserts and the machine numbers in escribirRenglones all share.
    if (!q.exec(u"SELECT estacion_id, nombre, tabla, ciclo_real_seg, fraccion_malas, inventario_inicial, "
                u"parada_hasta FROM %1 ORDER BY orden"_s.arg(nombrePractica(u"maquina"_s))))
        return textoLineaNoPreparada(q);
    QList<ParametrosMaquina> parametrosMaquinas;
    while (q.next()) {
        MaquinaLinea m;
        m.estacion = q.value(0).toString();
        m.nombre = q.value(1).toString();
        m.tabla = q.value(2).toString();
        m.cicloRealSeg = q.value(3).toDouble();
        if (!q.isNull(6))
            m.paradaHasta = q.value(6).toDateTime().toUTC();
        parametrosMaquinas.append(
            ParametrosMaquina{m.estacion, m.cicloRealSeg, q.value(4).toDouble(), q.value(5).toInt()});
        linea.maquinas.append(m);
    }
    if (linea.maquinas.isEmpty())
        return u"No hay máquinas en %1.maquina."_s.arg(kEsquemaPractica);

    if (!q.exec(u"SELECT tabla, columna, centro, variacion FROM %1 ORDER BY tabla, columna"_s.arg(
            nombrePractica(u"columna_propia"_s))))
        return textoLineaNoPreparada(q);
    QHash<QString, QList<ColumnaPropia>> candidatas;
    // Counts rows across all tables, not per table. Inserting a row in columna_propia therefore
    // shifts the seeds of the rows sorted after it, and with them their later values.
    quint32 posicion = 0;
    while (q.next()) {
        ++posicion;
        ColumnaPropia c;
        c.columna = q.value(1).toString();
        c.centro = dobleOpcionalPractica(q, 2);
        c.variacion = dobleOpcionalPractica(q, 3);
        // Wraps modulo 2^32: position 1 gives 2654435761 and position 2 gives 1013904226. The
        // multiplier is odd, so different positions never share a seed.
        c.semilla = posicion * 2654435761u;
        candidatas[q.value(0).toString()].append(c);
    }

    // The order of this list must match the order in which escribirRenglones binds its values, as
    // the placeholders are positional.
    const QStringList fijas = columnasFijas();
    // The table named by a row must be a table of the schema that the
    // catalogue knows by exactly that name: only then does the name reach a
    // statement, and always quoted.
    QSqlQuery catalogo(db);
    // Gives one row per column, each repeating the table's comment. Dropped, system, identity and
    // generated columns are left out, so the INSERT cannot name them, and only ordinary or
    // partitioned tables qualify.
    if (!catalogo.prepare(
            u"SELECT a.attname::text, ty.typname::text, obj_description(c.oid, 'pg_class') FROM pg_class c "
            u"JOIN pg_namespace s ON s.oid = c.relnamespace "
            u"JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            u"AND a.attidentity = '' AND a.attgenerated = '' "
            u"JOIN pg_type ty ON ty.oid = a.atttypid "
            u"WHERE s.nspname = ? AND c.relname = ? AND c.relkind IN ('r', 'p')"_s))
        return textoLineaNoPreparada(catalogo);
    // The schema stays bound across the executions; the loop changes only the table name.
    catalogo.bindValue(0, kEsquemaPractica);
    for (MaquinaLinea &m : linea.maquinas) {
        catalogo.bindValue(1, m.tabla);
        if (!catalogo.exec())
            return textoLineaNoPreparada(catalogo);
        QMap<QString, QString> tipos;
        QString comentario;
        while (catalogo.next()) {
            tipos.insert(catalogo.value(0).toString(), catalogo.value(1).toString());
            comentario = catalogo.value(2).toString();
        }
        bool practica = false;
        bool soloAgregar = false;
        leerMarcasTabla(comentario, &practica, &soloAgregar);
        // An empty map means no such table was found. Both marks in the table's comment are
        // required before any row is written to it or deleted from it.
        if (tipos.isEmpty() || !practica || !soloAgregar)
            return u"La tabla de %1 no es una tabla de práctica. No se tocó."_s.arg(m.nombre);
        for (const QString &fija : fijas) {
            if (!tipos.contains(fija))
                return u"A la tabla de %1 le falta la columna %2."_s.arg(m.nombre, fija);
        }

        QStringList insertar = fijas;
        for (const ColumnaPropia &candidata : candidatas.value(m.tabla)) {
            const auto tipo = tipoDeColumnaPractica(tipos.value(candidata.columna));
            // Besides unsupported types, this skips a configured column that is already in the
            // list, as naming a column twice would make the INSERT fail.
            if (!tipo || insertar.contains(candidata.columna))
                continue;
            ColumnaPropia c = candidata;
            c.tipo = *tipo;
            m.columnas.append(c);
            insertar.append(c.columna);
        }
        QStringList citadas;
        for (const QString &nombre : std::as_const(insertar))
            citadas.append(citarIdentificador(nombre));
        QStringList marcas(insertar.size(), u"?"_s);
        // The three texts go into one arg call, which substitutes them together, so a name
        // containing something like %2 is not expanded again.
        m.sqlInsertar = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(nombrePractica(m.tabla), citadas.join(u", "_s),
                                                                 marcas.join(u", "_s));

        // The row with the highest n tells where to go on: if it is 120, the next row written is
        // 121. An empty table leaves the machine's counters as they were constructed.
        if (!q.exec(u"SELECT %1, %2, %3 FROM %4 ORDER BY %1 DESC LIMIT 1"_s.arg(
                citarIdentificador(u"n"_s), citarIdentificador(u"piezas_buenas"_s),
                citarIdentificador(u"piezas_malas"_s), nombrePractica(m.tabla))))
            return textoLineaNoPreparada(q);
        if (q.next()) {
            m.ultimoN = q.value(0).toLongLong();
            m.ultimasBuenas = q.value(1).toLongLong();
            m.ultimasMalas = q.value(2).toLongLong();
        }
    }

    if (!q.exec(u"SELECT demanda_pzas_hora, reposicion_horas, margen, piezas_contenedor, siguen_kanban "
                u"FROM %1 WHERE id = 1"_s.arg(nombrePractica(u"demanda"_s))))
        return textoLineaNoPreparada(q);
    if (!q.next())
        return u"Falta el renglón de %1.demanda."_s.arg(kEsquemaPractica);
    linea.parametros = ParametrosLinea{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                                       q.value(3).toInt(), q.value(4).toBool()};

    if (!q.exec(u"SELECT reloj, velocidad, semilla, estado::text FROM %1 WHERE id = 1"_s.arg(
            nombrePractica(u"corrida"_s))))
        return textoLineaNoPreparada(q);
    if (!q.next())
        return u"Falta el renglón de %1.corrida."_s.arg(kEsquemaPractica);
    const QDateTime reloj = q.value(0).toDateTime().toUTC();
    m_velocidad = q.value(1).toInt();
    const qint64 semilla = q.value(2).toLongLong();
    // A NULL state, and text that is not a JSON object, both become an empty object here.
    const QJsonObject guardado =
        q.isNull(3) ? QJsonObject() : QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();

    linea.estado = estadoDesdeJson(guardado, parametrosMaquinas, linea.parametros, linea.codigos);
    // Without a usable saved state, the line starts anew from the stored seed and clock. Only the
    // low 32 bits of the seed are used, so 4294967297 acts as 1.
    if (!linea.estado)
        linea.estado.emplace(parametrosMaquinas, linea.parametros, linea.codigos, static_cast<quint32>(semilla),
                             reloj);

    for (int i = 0; i < linea.maquinas.size(); ++i) {
        const EstadoMaquina &e = linea.estado->estados().at(i);
        const MaquinaLinea &m = linea.maquinas.at(i);
        // The saved totals must equal those of each machine's last row. With 40 good pieces saved
        // and 41 in the table, going on would write a history that contradicts itself.
        if (e.buenas != m.ultimasBuenas || e.malas != m.ultimasMalas)
            return u"La línea de práctica guardada ya no coincide con sus tablas. Usa una base nueva."_s;
    }
    // The column wins over the saved state: a stop set or cleared by hand
    // holds from the next evaluation on.
    for (int i = 0; i < linea.maquinas.size(); ++i)
        linea.estado->fijarParadaHasta(i, linea.maquinas.at(i).paradaHasta);

    // A load always leaves the run marked as stopped; reiniciarTablas writes the worker's own flag
    // back afterwards.
    if (!q.exec(u"UPDATE %1 SET corriendo = false WHERE id = 1"_s.arg(nombrePractica(u"corrida"_s))))
        return textoLineaNoPreparada(q);
    return {};
}

// Empties the history, resets the run and reloads the line in one transaction, so other sessions
// see either the old run or the new one. On failure it returns false and, if error is given, puts
// the reason there.
bool SimuladorPractica::reiniciarTablas(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    // The rollback puts the tables back as they were; the line in memory must
    // go back with them, or the worker would go on with an empty line.
    const DatosLinea anterior = *m_linea;
    // Saved apart from the line because cargarLinea overwrites it too.
    const int velocidadAnterior = m_velocidad;
    // Callers build the text before the call, so the server's error is read before the rollback
    // can replace it.
    const auto fallar = [this, &db, error, &anterior, velocidadAnterior](const QString &texto) {
        db.rollback();
        *m_linea = anterior;
        m_velocidad = velocidadAnterior;
        if (error)
            *error = texto;
        return false;
    };
    // Returns directly rather than through fallar: no transaction has begun and nothing in memory
    // has changed.
    if (QSqlError fallo; !empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::Escribir, &fallo)) {
        if (error)
            *error = textoErrorSql(fallo);
        return false;
    }
    {
        QSqlQuery q(db);
        // Only the tables of the loaded line: each one was confirmed by the
        // catalogue when the line was loaded.
        for (const MaquinaLinea &m : std::as_const(m_linea->maquinas)) {
            if (!q.exec(u"DELETE FROM %1"_s.arg(nombrePractica(m.tabla))))
                return fallar(textoErrorSql(q.lastError()));
        }
        // Must precede the reload, which copies this column over the new state and would otherwise
        // carry an old stop into the new run.
        if (!q.exec(u"UPDATE %1 SET parada_hasta = NULL"_s.arg(nombrePractica(u"maquina"_s))))
            return fallar(textoErrorSql(q.lastError()));
        // A NULL estado makes the reload start without a saved state, and the clock returns to the
        // run's start hour.
        if (!q.exec(u"UPDATE %1 SET corrida = gen_random_uuid(), reloj = reloj_inicio, estado = NULL, "
                    u"corriendo = false WHERE id = 1 AND reloj_inicio IS NOT NULL"_s.arg(
                        nombrePractica(u"corrida"_s))))
            return fallar(textoErrorSql(q.lastError()));
        // Zero rows means that the row is missing or has no start hour; either way there is no
        // moment to restart from.
        if (q.numRowsAffected() != 1)
            return fallar(u"La corrida no tiene su hora de inicio."_s);
    }
    // Runs inside the transaction, so it sees the emptied tables, and its own update is undone as
    // well if a later step fails.
    const QString carga = cargarLinea();
    if (!carga.isEmpty())
        return fallar(carga);
    QSqlQuery q(db);
    q.prepare(u"UPDATE %1 SET corriendo = ? WHERE id = 1"_s.arg(nombrePractica(u"corrida"_s)));
    q.addBindValue(m_corriendo);
    if (!q.exec())
        return fallar(textoErrorSql(q.lastError()));
    q.finish();
    if (!confirmarTransaccion(db))
        return fallar(textoErrorSql(db.lastError()));
    return true;
}

// Inserts one row per change, in the order given, and stops at the first failure. It opens no
// transaction of its own.
bool SimuladorPractica::escribirRenglones(const QList<CambioMaquina> &cambios, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
    DatosLinea &linea = *m_linea;
    // One statement per machine, prepared at its first row and reused by the
    // next steps: at a low speed a step brings a handful of rows, and a
    // PREPARE and DEALLOCATE for each would cost more than the rows.
    if (m_insertar.size() != size_t(linea.maquinas.size())) {
        olvidarPreparadas();
        m_insertar.resize(size_t(linea.maquinas.size()));
    }
    std::vector<std::unique_ptr<QSqlQuery>> &preparadas = m_insertar;
    for (const CambioMaquina &cambio : cambios) {
        // Machines are numbered from 1, so machine 1 is index 0; a number outside the line is
        // skipped without an error.
        if (cambio.maquina < 1 || cambio.maquina > linea.maquinas.size())
            continue;
        const int k = cambio.maquina - 1;
        MaquinaLinea &m = linea.maquinas[k];
        std::unique_ptr<QSqlQuery> &q = preparadas[size_t(k)];
        if (!q) {
            q = std::make_unique<QSqlQuery>(db);
            if (!q->prepare(m.sqlInsertar)) {
                if (error)
                    *error = textoErrorSql(q->lastError());
                // Drops the statement that failed to prepare, so the next call tries again instead
                // of executing it.
                q.reset();
                return false;
            }
        }
        // The same number is stored in the row and feeds valorPropio, which ties the generated
        // values to the row.
        const qint64 n = ++m.ultimoN;
        // Executing a query restarts its positional binding, so a reused statement is filled again
        // from the first placeholder. These values follow columnasFijas, and the machine's own
        // columns come after them.
        q->addBindValue(m.estacion);
        q->addBindValue(qlonglong(n));
        q->addBindValue(cambio.ts.toUTC());
        q->addBindValue(u"cambio"_s);
        q->addBindValue(qlonglong(cambio.buenas));
        q->addBindValue(qlonglong(cambio.malas));
        q->addBindValue(cambio.estado);
        q->addBindValue(cambio.estado == linea.codigos.falla ? 1 : 0);
        for (const ColumnaPropia &c : std::as_const(m.columnas))
            q->addBindValue(valorPropio(c, m.cicloRealSeg, n, cambio.buenas, cambio.malas, m.ultimasMalas));
        if (!q->exec()) {
            if (error)
                *error = textoErrorSql(q->lastError());
            return false;
        }
        // Updated only after the row's own columns were computed, since the yes/no ones compare
        // against the previous row's count.
        m.ultimasMalas = cambio.malas;
    }
    return true;
}
