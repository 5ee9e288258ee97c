// The choices of the canvas's parameter controls on a real company base: the
// lists per parameter class, what they leave out, the shifts and the rows,
// and pasted parameters with hostile names, which must reach no statement
// but the catalogue's bound look-ups.
#include "LienzoDePrueba.h"

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "grafoPrograma.h"

#include <QJsonArray>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a block as the graph JSON holds it. The position is fixed at 0, 0 because no check in
// these tests depends on it, and a call without params gives a block with nothing chosen yet.
QJsonObject nodo(const QString &id, const QString &tipo, const QJsonObject &params = {})
{
    return {{u"id"_s, id}, {u"tipo"_s, tipo}, {u"x"_s, 0}, {u"y"_s, 0}, {u"params"_s, params}};
}

// Takes the "valor" of each choice, in the order given. A choice without that key would come out
// as an empty string, the same as the empty choice of an optional column.
QStringList valores(const QVariantList &opciones)
{
    QStringList lista;
    for (const QVariant &v : opciones)
        lista.append(v.toMap().value(u"valor"_s).toString());
    return lista;
}

// Like valores() but for the label, so that index i of both lists speaks of the same choice.
QStringList textos(const QVariantList &opciones)
{
    QStringList lista;
    for (const QVariant &v : opciones)
        lista.append(v.toMap().value(u"texto"_s).toString());
    return lista;
}

// Schema and table joined by a dot, with no SQL quotes: the form in which a block stores its table
// and in which tablas() expects to find it.
const QString kPiezas = u"prueba.piezas"_s;
// A real table whose name needs quoting: a double quote and a blank.
const QString kRara = u"prueba.pie\"zas x"_s;

} // namespace

// The slots share one base and one account, and each opens its own canvas. A test that alters the
// base has to put it back, as periodosSinTurnos() does, because the tests after it read the same
// tables.
class PruebaModeloLienzoOpciones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void porClase_data();
    void porClase();
    void tablas();
    void periodos();
    void periodosSinTurnos();
    void renglones_data();
    void renglones();
    void nombreQueSeCita();
    void pegadoHostil_data();
    void pegadoHostil();
    void sinConexion();

private:
    std::unique_ptr<LienzoDePrueba> lienzo(const QJsonArray &nodos);
    bool piezasIntactas();

    BaseDePrueba m_base{u"lienzo_opciones"_s};
    QString m_admin;
};

void PruebaModeloLienzoOpciones::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_admin = empresa.crearCuenta(u"adm"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!m_admin.isEmpty());
    // B goes in before A, so the A, B order that periodos() expects cannot come from the order of
    // insertion.
    QVERIFY(m_base.ejecutar(u"INSERT INTO scada.turno VALUES ('B', '14:00', '22:00'), ('A', '06:00', '14:00')"_s));
    // The columns cover the parameter classes: two numeric types, a timestamp, a text, and a bytea
    // and a jsonb that the column lists must leave out. The rows go in as 3, 1, 2 so that a list
    // ordered by key can be told from one in order of insertion. The table grant comes last
    // because it reaches only tables that already exist, and the schema needs its own USAGE grant
    // for another account to get in.
    QVERIFY(m_base.ejecutar(
        u"CREATE SCHEMA prueba; GRANT USAGE ON SCHEMA prueba TO PUBLIC; "
        u"CREATE TABLE prueba.piezas (id int4 PRIMARY KEY, nombre text, meta numeric, hecho timestamptz, "
        u"foto bytea, datos jsonb); "
        u"INSERT INTO prueba.piezas VALUES (3, 'tuerca', 1.5, now(), NULL, NULL), (1, 'perno', 2, now(), NULL, NULL), "
        u"(2, 'arandela', NULL, NULL, NULL, NULL); "
        u"CREATE TABLE prueba.\"pie\"\"zas x\" (\"co\"\"d\" text PRIMARY KEY, \"el nombre\" text); "
        u"INSERT INTO prueba.\"pie\"\"zas x\" VALUES ('b', 'Be'), ('a', 'A; DROP TABLE prueba.piezas'); "
        u"GRANT SELECT ON ALL TABLES IN SCHEMA prueba TO PUBLIC"_s));
}

// Opens a canvas as the administrator, waits for the recalculation of the opening and then loads a
// graph with the given blocks. It can only warn when the wait fails, since QVERIFY does not
// compile in a function that returns a value.
std::unique_ptr<LienzoDePrueba> PruebaModeloLienzoOpciones::lienzo(const QJsonArray &nodos)
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_admin;
    auto m = std::make_unique<LienzoDePrueba>(c, m_base.claveRoles(), true);
    if (!m->recalculado())
        qWarning("El recálculo al abrir no volvió");
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, nodos);
    m->cargar(grafo);
    return m;
}

// Counts as superuser, so the rights of the canvas's account play no part. A dropped table makes
// the query fail and lost rows change the count; either way the result is false.
bool PruebaModeloLienzoOpciones::piezasIntactas()
{
    const BaseEmpresa::Resultado r =
        BaseEmpresa::consultar(m_base.superusuario(), u"SELECT count(*) FROM prueba.piezas"_s);
    return r.ok && r.valor.toInt() == 3;
}

void PruebaModeloLienzoOpciones::porClase_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QStringList>("esperados");

    // The columns come in the order of the table's definition, not of the alphabet, and without
    // foto and datos.
    QTest::addRow("columna") << u"elegir_tabla"_s << u"columna"_s << kPiezas
                             << QStringList{u"id"_s, u"nombre"_s, u"meta"_s, u"hecho"_s};
    // An optional column puts an empty value ahead of the same list.
    QTest::addRow("columna_opcional") << u"aleatorio_columna"_s << u"filtroTurno"_s << kPiezas
                                      << QStringList{QString(), u"id"_s, u"nombre"_s, u"meta"_s, u"hecho"_s};
    QTest::addRow("columna_numerica") << u"total_columna"_s << u"columna"_s << kPiezas
                                      << QStringList{u"id"_s, u"meta"_s};
    QTest::addRow("columna_tiempo") << u"total_columna"_s << u"columnaTiempo"_s << kPiezas
                                    << QStringList{u"hecho"_s};
    QTest::addRow("columna sin tabla") << u"elegir_tabla"_s << u"columna"_s << QString() << QStringList();
    // Without a table there are no columns to offer, but the empty choice remains, so the list has
    // one entry instead of none.
    QTest::addRow("columna_opcional sin tabla")
        << u"aleatorio_columna"_s << u"filtroTurno"_s << QString() << QStringList{QString()};
    QTest::addRow("renglón sin tabla") << u"elegir_tabla"_s << u"llave"_s << QString() << QStringList();
    QTest::addRow("columna de tabla que no existe")
        << u"elegir_tabla"_s << u"columna"_s << u"prueba.nada"_s << QStringList();
    QTest::addRow("columna_opcional de tabla que no existe")
        << u"aleatorio_columna"_s << u"filtroTurno"_s << u"prueba.nada"_s << QStringList{QString()};
    // Parameters of the classes "texto" and "numero" are typed, not chosen.
    QTest::addRow("número") << u"numero"_s << u"valor"_s << QString() << QStringList();
}

void PruebaModeloLienzoOpciones::porClase()
{
    QFETCH(QString, tipo);
    QFETCH(QString, param);
    QFETCH(QString, tabla);
    QFETCH(QStringList, esperados);

    QJsonObject params;
    // A row without a table leaves the parameter out altogether instead of storing an empty one.
    if (!tabla.isEmpty())
        params.insert(u"tabla"_s, tabla);
    const auto m = lienzo({nodo(u"n1"_s, tipo, params)});
    // Kept to show below that asking for the choices changes neither the graph nor the message,
    // and does not mark the plan as changed.
    const QJsonObject antes = m->grafo();
    const QVariantList opciones = m->opciones(u"n1"_s, param);
    QCOMPARE(valores(opciones), esperados);
    // A label equals its value except for the empty choice: expected values "", "id", "nombre"
    // become the labels "(sin filtro)", "id", "nombre". An empty list is left as it is, since
    // constFirst() needs an element.
    QStringList etiquetas = esperados;
    if (!etiquetas.isEmpty() && etiquetas.constFirst().isEmpty())
        etiquetas.first() = u"(sin filtro)"_s;
    QCOMPARE(textos(opciones), etiquetas);
    QCOMPARE(m->grafo(), antes);
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->mensaje(), QString());
}

void PruebaModeloLienzoOpciones::tablas()
{
    const auto m = lienzo({nodo(u"n1"_s, u"elegir_tabla"_s)});
    const QStringList lista = valores(m->opciones(u"n1"_s, u"tabla"_s));
    QVERIFY(lista.contains(kPiezas));
    QVERIFY(lista.contains(kRara));
    QVERIFY(lista.contains(u"scada.estacion"_s));
    QVERIFY(!lista.contains(u"pg_catalog.pg_class"_s));
    // QStringList::sort() compares by character code, so the list has to follow that order and not
    // the collation of some language.
    QStringList ordenada = lista;
    ordenada.sort();
    QCOMPARE(lista, ordenada);
    QCOMPARE(textos(m->opciones(u"n1"_s, u"tabla"_s)), lista);
}

void PruebaModeloLienzoOpciones::periodos()
{
    const auto m = lienzo({nodo(u"n1"_s, u"total_columna"_s)});
    const QVariantList opciones = m->opciones(u"n1"_s, u"periodo"_s);
    // Three fixed periods come first and then one entry per shift, with the value "turno:" plus
    // its name: shift A gives "turno:A", shown as "Turno A".
    QCOMPARE(valores(opciones), (QStringList{u"24h"_s, u"hoy"_s, u"turno_actual"_s, u"turno:A"_s, u"turno:B"_s}));
    QCOMPARE(textos(opciones),
             (QStringList{u"Últimas 24 h"_s, u"Hoy"_s, u"Turno actual"_s, u"Turno A"_s, u"Turno B"_s}));
}

void PruebaModeloLienzoOpciones::periodosSinTurnos()
{
    // The plant's shift table out of the way; its references follow it.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE scada.turno RENAME TO turno_aparte"_s));
    const auto m = lienzo({nodo(u"n1"_s, u"total_columna"_s)});
    const QStringList lista = valores(m->opciones(u"n1"_s, u"periodo"_s));
    // The name goes back before the list is compared: a failed QCOMPARE leaves the function at
    // once, and the later tests would find no shift table.
    QVERIFY(m_base.ejecutar(u"ALTER TABLE scada.turno_aparte RENAME TO turno"_s));
    QCOMPARE(lista, (QStringList{u"24h"_s, u"hoy"_s, u"turno_actual"_s}));
}

void PruebaModeloLienzoOpciones::renglones_data()
{
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QStringList>("etiquetas");
    // The labels follow the keys 1, 2, 3. By alphabet arandela would come first, and by insertion
    // tuerca.
    QTest::addRow("por nombre") << u"nombre"_s << QStringList{u"perno"_s, u"arandela"_s, u"tuerca"_s};
    QTest::addRow("sin columna: la llave") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s};
    // An unknown column gives no rows at all; it does not fall back to the key as a missing column
    // does.
    QTest::addRow("columna que no existe") << u"color"_s << QStringList();
}

void PruebaModeloLienzoOpciones::renglones()
{
    QFETCH(QString, columna);
    QFETCH(QStringList, etiquetas);
    const auto m = lienzo({nodo(u"n1"_s, u"elegir_tabla"_s, {{u"tabla"_s, kPiezas}, {u"columna"_s, columna}})});
    const QVariantList opciones = m->opciones(u"n1"_s, u"llave"_s);
    QCOMPARE(textos(opciones), etiquetas);
    // The value is the key as text whatever column gives the label, so the same three values serve
    // both rows that have labels.
    QCOMPARE(valores(opciones), etiquetas.isEmpty() ? QStringList() : (QStringList{u"1"_s, u"2"_s, u"3"_s}));
}

void PruebaModeloLienzoOpciones::nombreQueSeCita()
{
    const auto m = lienzo({nodo(u"n1"_s, u"elegir_tabla"_s, {{u"tabla"_s, kRara}, {u"columna"_s, u"el nombre"_s}})});
    // The quote inside the name comes back single, as the catalogue has it, and not doubled as SQL
    // writes it.
    QCOMPARE(valores(m->opciones(u"n1"_s, u"columna"_s)), (QStringList{u"co\"d"_s, u"el nombre"_s}));
    const QVariantList renglones = m->opciones(u"n1"_s, u"llave"_s);
    QCOMPARE(valores(renglones), (QStringList{u"a"_s, u"b"_s}));
    // Label and key stay paired: key a carries the text that looks like a statement, which must
    // come back as plain data.
    QCOMPARE(textos(renglones), (QStringList{u"A; DROP TABLE prueba.piezas"_s, u"Be"_s}));
    QVERIFY(piezasIntactas());
}

void PruebaModeloLienzoOpciones::pegadoHostil_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<QString>("columna");
    // Tells whether the catalogue knows the table, which decides if the column list has entries.
    // The column's own name does not count for it.
    QTest::addColumn<bool>("hayTabla");
    QTest::addRow("tabla con sentencia") << u"prueba.piezas; DROP TABLE prueba.piezas; --"_s << u"nombre"_s << false;
    QTest::addRow("tabla con comillas") << u"prueba.\"piezas\"; DROP TABLE prueba.piezas; --"_s << u"nombre"_s
                                        << false;
    QTest::addRow("columna con comillas") << kPiezas << u"nombre\" FROM prueba.piezas; DROP TABLE prueba.piezas; --"_s
                                          << true;
    QTest::addRow("columna con paréntesis") << kPiezas << u"(SELECT pg_sleep(5))"_s << true;
    // The catalogue knows the table; the account may not read it, and the
    // read fails instead of handing out its secrets.
    QTest::addRow("catálogo del sistema") << u"pg_catalog.pg_authid"_s << u"rolpassword"_s << true;
}

void PruebaModeloLienzoOpciones::pegadoHostil()
{
    QFETCH(QString, tabla);
    QFETCH(QString, columna);
    QFETCH(bool, hayTabla);
    // Starts with an empty canvas, so that the block enters by the paste and not by cargar().
    const auto m = lienzo({});
    const QJsonObject pegado{
        {u"formato"_s, 1},
        {u"nodos"_s, QJsonArray{nodo(u"x"_s, u"elegir_tabla"_s,
                                     {{u"tabla"_s, tabla}, {u"columna"_s, columna}, {u"llave"_s, u"1"_s}})}}};
    const QVariantMap r = m->pegar(jsonCompacto(pegado));
    QCOMPARE(r.value(u"pegados"_s).toInt(), 1);
    // The id is taken from the paste's answer, without assuming that the block keeps the "x" it
    // was written with.
    const QString id = r.value(u"ids"_s).toStringList().value(0);

    // The evaluation after the paste reads the block with its parameters.
    QVERIFY(m->recalculado());
    const QString error = m->resultados().value(id).toMap().value(u"error"_s).toString();
    // The block must fail, and with a text other than one starting with "Elige" (choose), because
    // its three parameters are all filled in.
    QVERIFY2(!error.isEmpty() && !error.startsWith(u"Elige"_s), qPrintable(error));
    QCOMPARE(m->opciones(id, u"llave"_s), QVariantList());
    // With prueba.piezas and a hostile column the columns are still listed, so that a valid one
    // can be chosen, while the rows above stay empty.
    QCOMPARE(m->opciones(id, u"columna"_s).isEmpty(), !hayTabla);
    // Evaluates once more after the look-ups, so the final count covers the paste, the lists and a
    // repeated evaluation.
    m->recalcular();
    QVERIFY(m->recalculado());
    QVERIFY(piezasIntactas());
}

void PruebaModeloLienzoOpciones::sinConexion()
{
    ConexionBd c = m_base.conexion();
    c.usuario = m_admin;
    // The wrong password keeps this canvas from connecting, while the base itself is up and has
    // the table.
    LienzoDePrueba m(c, u"no es la clave"_s, false);
    QJsonObject grafo = grafoVacio();
    grafo.insert(u"nodos"_s, QJsonArray{nodo(u"n1"_s, u"total_columna"_s, {{u"tabla"_s, kPiezas}})});
    m.cargar(grafo);
    // Not even the three fixed periods are offered, unlike periodosSinTurnos(), where the base
    // answers but has no shift table.
    QCOMPARE(m.opciones(u"n1"_s, u"periodo"_s), QVariantList());
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(m.opciones(u"n1"_s, u"columna"_s), QVariantList());
    QVERIFY(!m.hayCambios());
}

QTEST_MAIN(PruebaModeloLienzoOpciones)
#include "PruebaModeloLienzoOpciones.moc"
