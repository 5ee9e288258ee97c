#include "LectorEstructura.h"

#include "ConexionPg.h"
#include "MensajeServidor.h"
#include "dashboards/etiquetasTabla.h"
#include "guardasSql.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// Ordinary and partitioned tables (partitions too) of every schema but the
// system's; views and foreign tables have no place in the diagram. Read as
// whoever opens Estructura (the administrator too), whose path reaches
// schemas a department may create in: there a function or operator that
// matches these arguments more closely than pg_catalog's (a LIKE on a name,
// unnest of a smallint[]) would run with the reader's rights, so each is
// named with its schema.
const QString kFiltro =
    u"n.nspname OPERATOR(pg_catalog.<>) ALL ('{pg_catalog,information_schema}'::pg_catalog.name[]) "
    u"AND n.nspname OPERATOR(pg_catalog.!~~) 'pg_toast%' AND n.nspname OPERATOR(pg_catalog.!~~) 'pg_temp%' "
    u"AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p}'::pg_catalog.\"char\"[])"_s;

const QString kClasesConEsquema = u"pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                                  u"ON n.oid OPERATOR(pg_catalog.=) c.relnamespace"_s;

const QString kColumnas =
    u"SELECT n.nspname, c.relname, a.attname, pg_catalog.format_type(a.atttypid, a.atttypmod), a.attnotnull, "
    u"pg_catalog.pg_get_expr(d.adbin, d.adrelid), a.attnum FROM "_s
    + kClasesConEsquema
    + u" JOIN pg_catalog.pg_attribute a ON a.attrelid OPERATOR(pg_catalog.=) c.oid "
      u"AND a.attnum OPERATOR(pg_catalog.>) 0 AND NOT a.attisdropped "
      u"LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid OPERATOR(pg_catalog.=) c.oid "
      u"AND d.adnum OPERATOR(pg_catalog.=) a.attnum WHERE %1 ORDER BY 1, 2, 7"_s;

// The name lists come joined by chr(31), which no identifier holds in practice.
const QString kNombresLlave = u"pg_catalog.array_to_string(ARRAY(SELECT a.attname FROM pg_catalog.unnest(k.%1) "
                              u"WITH ORDINALITY u(n, o) JOIN pg_catalog.pg_attribute a "
                              u"ON a.attrelid OPERATOR(pg_catalog.=) k.%2 AND a.attnum OPERATOR(pg_catalog.=) u.n "
                              u"ORDER BY u.o), pg_catalog.chr(31))"_s;

const QString kLlaves =
    u"SELECT n.nspname, c.relname, k.contype, "_s + kNombresLlave.arg(u"conkey"_s, u"conrelid"_s)
    + u", rn.nspname, rc.relname, "_s + kNombresLlave.arg(u"confkey"_s, u"confrelid"_s)
    + u" FROM pg_catalog.pg_constraint k JOIN pg_catalog.pg_class c ON c.oid OPERATOR(pg_catalog.=) k.conrelid "
      u"JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace LEFT JOIN pg_catalog.pg_class rc "
      u"ON rc.oid OPERATOR(pg_catalog.=) k.confrelid LEFT JOIN pg_catalog.pg_namespace rn "
      u"ON rn.oid OPERATOR(pg_catalog.=) rc.relnamespace "
      u"WHERE k.contype OPERATOR(pg_catalog.=) ANY ('{p,f}'::pg_catalog.\"char\"[]) AND %1"_s;

const QString kAjenas = u"SELECT n.nspname, c.relname FROM "_s + kClasesConEsquema
                        + u" WHERE %1 AND NOT pg_catalog.pg_has_role(current_user, c.relowner, 'MEMBER')"_s;

const QString kTablasDeEstacion =
    u"SELECT n.nspname, c.relname, pg_catalog.obj_description(c.oid, 'pg_class') FROM "_s + kClasesConEsquema
    + u" WHERE %1 AND ((n.nspname OPERATOR(pg_catalog.=) 'pi' AND pg_catalog.obj_description(c.oid, 'pg_class') "
      u"OPERATOR(pg_catalog.~~) 'ulmavera:collector:estacion=%') OR pg_catalog.obj_description(c.oid, 'pg_class') "
      u"OPERATOR(pg_catalog.~~) 'ulmavera:practica;%estacion=%')"_s;

// A print of the catalogue rows behind the diagram, to tell cheaply whether it
// changed since the last read: any ALTER of a table rewrites its pg_class row,
// and a column's own changes (a rename, a new type or default) its
// pg_attribute row. Every name is the system's own: a department may plant a
// look-alike function or operator in a schema of the path.
const QString kHuella = uR"(WITH t AS (SELECT c.oid, c.xmin AS x, c.relnatts, c.relowner FROM pg_catalog.pg_class c
JOIN pg_catalog.pg_namespace n ON n.oid OPERATOR(pg_catalog.=) c.relnamespace
WHERE n.nspname OPERATOR(pg_catalog.<>) ALL ('{pg_catalog,information_schema}'::pg_catalog.name[])
AND n.nspname OPERATOR(pg_catalog.!~~) 'pg_toast%'::pg_catalog.text
AND n.nspname OPERATOR(pg_catalog.!~~) 'pg_temp%'::pg_catalog.text
AND c.relkind OPERATOR(pg_catalog.=) ANY ('{r,p}'::pg_catalog."char"[]))
SELECT pg_catalog.md5(pg_catalog.concat_ws('|',
(SELECT pg_catalog.string_agg(pg_catalog.concat_ws(':', t.oid, t.x, t.relnatts, t.relowner), ',' ORDER BY t.oid) FROM t),
(SELECT pg_catalog.string_agg(pg_catalog.concat_ws(':', a.attrelid, a.attnum, a.xmin), ','
 ORDER BY a.attrelid, a.attnum) FROM pg_catalog.pg_attribute a JOIN t ON t.oid OPERATOR(pg_catalog.=) a.attrelid
 WHERE a.attnum OPERATOR(pg_catalog.>) 0::pg_catalog.int2),
(SELECT pg_catalog.string_agg(pg_catalog.concat_ws(':', k.oid, k.xmin), ',' ORDER BY k.oid)
 FROM pg_catalog.pg_constraint k JOIN t ON t.oid OPERATOR(pg_catalog.=) k.conrelid),
(SELECT pg_catalog.string_agg(pg_catalog.concat_ws(':', d.objoid, d.xmin), ',' ORDER BY d.objoid)
 FROM pg_catalog.pg_description d JOIN t ON t.oid OPERATOR(pg_catalog.=) d.objoid
 WHERE d.objsubid OPERATOR(pg_catalog.=) 0 AND d.classoid OPERATOR(pg_catalog.=) 'pg_catalog.pg_class'::pg_catalog.regclass)))
)"_s;

QStringList partirNombres(const QString &texto)
{
    return texto.split(QChar(31), Qt::SkipEmptyParts);
}

QString claveDeTabla(const QString &esquema, const QString &tabla)
{
    return esquema + u'.' + tabla;
}

bool pidePassword(const QString &mensaje)
{
    return mensaje.contains(u"no password supplied"_s, Qt::CaseInsensitive)
        || mensaje.contains(u"password authentication failed"_s, Qt::CaseInsensitive);
}

struct LecturaEstructura
{
    QString huella;
    QList<FilaColumnaCat> columnas;
    QList<FilaRestriccionCat> restricciones;
    QSet<QString> ajenas;
    QHash<QString, QString> estaciones;
};

bool ejecutarConFiltro(QSqlQuery &q, const QString &plantilla, QString *error)
{
    q.setForwardOnly(true);
    if (q.exec(plantilla.arg(kFiltro)))
        return true;
    *error = mensajeDelServidor(q.lastError());
    return false;
}

bool leerHuella(QSqlDatabase &db, QString *huella, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(kHuella) || !q.next()) {
        *error = mensajeDelServidor(q.lastError());
        return false;
    }
    *huella = q.value(0).toString();
    return true;
}

bool leerTodo(QSqlDatabase &db, LecturaEstructura &l, QString *error)
{
    // The print before the rows: a change between the two is read now and
    // only costs one more read at the next look.
    if (!leerHuella(db, &l.huella, error))
        return false;
    QSqlQuery q(db);
    if (!ejecutarConFiltro(q, kColumnas, error))
        return false;
    while (q.next()) {
        l.columnas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toBool(), q.value(5).toString(), q.value(6).toInt()});
    }
    if (!ejecutarConFiltro(q, kLlaves, error))
        return false;
    while (q.next()) {
        l.restricciones.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                partirNombres(q.value(3).toString()), q.value(4).toString(), q.value(5).toString(),
                                partirNombres(q.value(6).toString())});
    }
    if (!ejecutarConFiltro(q, kAjenas, error))
        return false;
    while (q.next())
        l.ajenas.insert(claveDeTabla(q.value(0).toString(), q.value(1).toString()));
    if (!ejecutarConFiltro(q, kTablasDeEstacion, error))
        return false;
    while (q.next()) {
        QString estacion;
        leerEtiquetasTabla(q.value(2).toString(), nullptr, nullptr, &estacion);
        if (!estacion.isEmpty())
            l.estaciones.insert(claveDeTabla(q.value(0).toString(), q.value(1).toString()), estacion);
    }
    return true;
}

}  // namespace

LectorEstructura::LectorEstructura(const QString &nombreConexion, QObject *parent)
    : QObject(parent)
    , m_nombreConexion(nombreConexion)
{
    qRegisterMetaType<QList<TablaCat>>();
}

bool LectorEstructura::conConexion(const ConexionBd &bd, const QString &contrasena,
                                   const std::function<bool(QSqlDatabase &, QString *)> &trabajo, QString *error,
                                   bool *pide)
{
    bool bien = bd.abrir(m_nombreConexion, error, contrasena);
    if (!bien) {
        *pide = pidePassword(*error);
        *error = textoAperturaFallida(*error);
    } else {
        QSqlDatabase db = QSqlDatabase::database(m_nombreConexion, false);
        // A catalogue held whole (a VACUUM FULL of it) leaves the diagram
        // waiting with a word, not for ever.
        bien = acotarEspera(db, kEsperaSentenciaMs, false);
        if (!bien)
            *error = mensajeDelServidor(db.lastError(), db);
        bien = bien && trabajo(db, error);
        // A server gone without a word under the read.
        if (!bien && conexionRota(db))
            *error = textoConexionPerdida();
        db.close();
    }
    // Nothing of the connection outlives the read: a switched server or a
    // new password is always taken by the next one.
    QSqlDatabase::removeDatabase(m_nombreConexion);
    return bien;
}

void LectorEstructura::leer(const ConexionBd &bd, const QString &contrasena)
{
    QString error;
    LecturaEstructura lectura;
    bool pide = false;
    const bool bien = conConexion(
        bd, contrasena, [&lectura](QSqlDatabase &db, QString *e) { return leerTodo(db, lectura, e); }, &error, &pide);
    if (!bien) {
        Q_EMIT fallo(error, pide);
        return;
    }
    QList<TablaCat> tablas = armarCatalogo(lectura.columnas, lectura.restricciones);
    for (TablaCat &t : tablas) {
        const QString k = t.clave();
        t.propia = !lectura.ajenas.contains(k);
        t.rotulo = lectura.estaciones.value(k);
    }
    Q_EMIT huellaLeida(lectura.huella);
    Q_EMIT catalogoListo(tablas);
}

void LectorEstructura::revisar(const ConexionBd &bd, const QString &contrasena)
{
    QString error;
    QString huella;
    bool pide = false;
    // A look that fails says nothing: the diagram stays as it is, and the
    // next read (or "Actualizar") speaks for the connection.
    if (!conConexion(
            bd, contrasena, [&huella](QSqlDatabase &db, QString *e) { return leerHuella(db, &huella, e); }, &error,
            &pide))
        huella.clear();
    Q_EMIT revisado(huella);
}

QList<TablaCat> armarCatalogo(const QList<FilaColumnaCat> &columnas, const QList<FilaRestriccionCat> &restricciones)
{
    // QMap compares QString by UTF-16 code unit: upper case comes first.
    QMap<QString, TablaCat> tablas;
    QHash<QString, QList<int>> numeros;
    for (const FilaColumnaCat &f : columnas) {
        const QString k = claveDeTabla(f.esquema, f.tabla);
        TablaCat &t = tablas[k];
        t.esquema = f.esquema;
        t.nombre = f.tabla;
        ColumnaCat c;
        c.nombre = f.nombre;
        c.tipo = f.tipo;
        c.nula = !f.noNula;
        c.porDefecto = f.porDefecto;
        t.columnas.append(c);
        numeros[k].append(f.numero);
    }
    for (auto it = tablas.begin(); it != tablas.end(); ++it) {
        const QList<int> &nums = numeros.value(it.key());
        QList<int> orden(nums.size());
        std::iota(orden.begin(), orden.end(), 0);
        std::stable_sort(orden.begin(), orden.end(), [&nums](int a, int b) { return nums.at(a) < nums.at(b); });
        QList<ColumnaCat> ordenadas;
        ordenadas.reserve(orden.size());
        for (int i : orden)
            ordenadas.append(it->columnas.at(i));
        it->columnas = ordenadas;
    }
    for (const FilaRestriccionCat &r : restricciones) {
        auto it = tablas.find(claveDeTabla(r.esquema, r.tabla));
        if (it == tablas.end() || r.columnas.isEmpty())
            continue;
        const bool primaria = r.tipo == u"p";
        const bool foranea = r.tipo == u"f";
        if (!primaria && !foranea)
            continue;
        for (qsizetype i = 0; i < r.columnas.size(); ++i) {
            for (ColumnaCat &c : it->columnas) {
                if (c.nombre != r.columnas.at(i))
                    continue;
                if (primaria) {
                    c.pk = true;
                } else {
                    c.haciaTabla = claveDeTabla(r.haciaEsquema, r.haciaTabla);
                    c.haciaColumna = i < r.haciaColumnas.size() ? r.haciaColumnas.at(i) : QString();
                }
            }
        }
    }
    return tablas.values();
}

namespace {

QString nombreDesnudo(const QString &clave)
{
    const qsizetype punto = clave.indexOf(u'.');
    return punto < 0 ? clave : clave.mid(punto + 1);
}

QString rotuloAmbiguo(const QString &clave, const QString &nombre)
{
    const qsizetype punto = clave.indexOf(u'.');
    return punto < 0 ? nombre : u"%1 (%2)"_s.arg(nombre, clave.left(punto));
}

}  // namespace

QString rotuloTabla(const QString &clave, const QStringList &claves)
{
    const QString nombre = nombreDesnudo(clave);
    for (const QString &otra : claves) {
        if (otra != clave && nombreDesnudo(otra) == nombre)
            return rotuloAmbiguo(clave, nombre);
    }
    return nombre;
}

QHash<QString, QString> rotulosTablas(const QStringList &claves)
{
    QHash<QString, QSet<QString>> porNombre;
    for (const QString &clave : claves)
        porNombre[nombreDesnudo(clave)].insert(clave);
    QHash<QString, QString> rotulos;
    for (const QString &clave : claves) {
        const QString nombre = nombreDesnudo(clave);
        rotulos.insert(clave, porNombre.value(nombre).size() > 1 ? rotuloAmbiguo(clave, nombre) : nombre);
    }
    return rotulos;
}
