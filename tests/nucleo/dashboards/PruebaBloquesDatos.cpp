/*
 * Tests two data blocks: evaluarTabla, which takes a table out of a snapshot and narrows it to a
 * period, and evaluarCombinar, which stacks several tables by column name. Helpers build the
 * context for each block, and tablaDe takes the resulting table out of the output pin. Tables
 * travel as shared pointers, so several tests look at the inputs again afterwards to prove that
 * the block worked on a copy. A failure is expected as text in error, with no outputs.
 */
#include "dashboards/bloquesDatos.h"
#include "dashboards/piezasBloque.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

// Needed for the data column of combinarSinTabla, which holds lists of Valor.
Q_DECLARE_METATYPE(QList<tablero::Valor>)

namespace {

// Gives null both when the pin is missing and when it holds something other than a table, so
// callers check the result before using it.
std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    const auto it = r.salidas.constFind(u"tabla"_s);
    if (it == r.salidas.cend())
        return nullptr;
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&it.value());
    return t ? *t : nullptr;
}

// One fixed day in local time. The range limits in tablaRango name the same day without a zone, so
// both sides compare by the hour alone.
QDateTime hora(int h, int m = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m));
}

// Readings at 8:00, 9:00 and 10:00 of one machine.
std::shared_ptr<tablero::Tabla> lecturas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"scada.lecturas"_s;
    t->columnas = {{u"ts"_s, TipoColumna::fecha}, {u"piezas"_s, TipoColumna::numero}};
    t->renglones = {{hora(8), 1}, {hora(9), 2}, {hora(10), 3}};
    // The bounds are wider than the rows, 7:00 to 11:00 around 8:00 to 10:00, so copied bounds can
    // be told from bounds worked out from the rows.
    t->desde = hora(7);
    t->hasta = hora(11);
    // Tables whose flags are left alone combine to completa true and practica false, as
    // combinarUneColumnas shows. The opposite values here reveal whether evaluarTabla carries them
    // over.
    t->completa = false;
    t->practica = true;
    return t;
}

// The snapshot is only borrowed: it has to outlive the evaluation, and it may be null.
tablero::Contexto contextoTabla(const tablero::Foto *foto, const QJsonObject &params)
{
    tablero::Contexto c;
    c.nodoId = u"n1"_s;
    c.foto = foto;
    c.params = params;
    return c;
}

// Titles belong to values by position. Nothing here forces equal lengths, and combinarUneColumnas
// passes one title too few on purpose.
tablero::Contexto contextoCombinar(const QList<tablero::Valor> &valores, const QStringList &titulos)
{
    tablero::Contexto c;
    c.nodoId = u"comb"_s;
    c.entradas.insert(u"tablas"_s, valores);
    c.origenes.insert(u"tablas"_s, titulos);
    return c;
}

QStringList nombres(const QList<tablero::Columna> &columnas)
{
    QStringList n;
    for (const tablero::Columna &c : columnas)
        n.append(c.nombre);
    return n;
}

} // namespace

class PruebaBloquesDatos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablaFalla_data()
    {
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("error");
        QTest::addRow("sin tabla") << QJsonObject() << u"Elige una tabla."_s;
        QTest::addRow("tabla no texto") << QJsonObject{{u"tabla"_s, 3}} << u"Elige una tabla."_s;
        // The snapshot holds both a table and an error under this name, and the error has to win.
        QTest::addRow("error de lectura, aunque esté")
            << QJsonObject{{u"tabla"_s, u"scada.rota"_s}} << u"permiso denegado para la tabla rota"_s;
        QTest::addRow("no está") << QJsonObject{{u"tabla"_s, u"scada.otra"_s}}
                                 << u"No se encontró la tabla scada.otra"_s;
        // This row has two faults, an unknown period and a table without a time column. Only the
        // first may be reported.
        QTest::addRow("periodo desconocido, antes que la hora")
            << QJsonObject{{u"tabla"_s, u"scada.sin_hora"_s}, {u"periodo"_s, u"ayer"_s}}
            << u"No se conoce el periodo «ayer»."_s;
        QTest::addRow("periodo sin columna de hora")
            << QJsonObject{{u"tabla"_s, u"scada.sin_hora"_s}, {u"periodo"_s, u"ultimas"_s}}
            << u"Esta tabla no tiene fecha y hora. Elige el periodo Todo."_s;
    }

    void tablaFalla()
    {
        QFETCH(QJsonObject, params);
        QFETCH(QString, error);
        tablero::Foto foto;
        foto.tablas.insert(u"scada.rota"_s, lecturas());
        foto.errores.insert(u"scada.rota"_s, u"permiso denegado para la tabla rota"_s);
        // Its single column is numeric, so there is nothing a period could be measured against.
        auto sinHora = std::make_shared<tablero::Tabla>();
        sinHora->columnas = {{u"n"_s, TipoColumna::numero}};
        foto.tablas.insert(u"scada.sin_hora"_s, sinHora);
        const tablero::Resultado r = tablero::evaluarTabla(contextoTabla(&foto, params));
        QCOMPARE(r.error, error);
        QVERIFY(r.salidas.isEmpty());
    }

    // Without a snapshot the block has to answer as if the table were not in it, instead of
    // following the null pointer.
    void tablaSinFoto()
    {
        const tablero::Resultado r =
            tablero::evaluarTabla(contextoTabla(nullptr, QJsonObject{{u"tabla"_s, u"scada.x"_s}}));
        QCOMPARE(r.error, u"No se encontró la tabla scada.x"_s);
    }

    void tablaTodo()
    {
        tablero::Foto foto;
        const auto original = lecturas();
        foto.tablas.insert(u"scada.lecturas"_s, original);
        const tablero::Resultado r = tablero::evaluarTabla(
            contextoTabla(&foto, QJsonObject{{u"tabla"_s, u"scada.lecturas"_s}, {u"periodo"_s, u"todo"_s}}));
        QVERIFY(r.error.isEmpty());
        const auto t = tablaDe(r);
        QVERIFY(t);
        // The result takes the node's id as its name, which needs a table of its own: renaming the
        // shared one would change the snapshot for its other readers.
        QVERIFY(t != original);
        QCOMPARE(t->nombre, u"n1"_s);
        QCOMPARE(original->nombre, u"scada.lecturas"_s);
        QCOMPARE(t->renglones, original->renglones);
        QCOMPARE(t->columnas, original->columnas);
        QCOMPARE(t->desde, hora(7));
        QCOMPARE(t->hasta, hora(11));
        QVERIFY(!t->completa);
        QVERIFY(t->practica);
    }

    void tablaRango()
    {
        tablero::Foto foto;
        foto.tablas.insert(u"scada.lecturas"_s, lecturas());
        foto.hora = hora(12);
        const QJsonObject params{{u"tabla"_s, u"scada.lecturas"_s},
                                 {u"periodo"_s, u"rango"_s},
                                 {u"desde"_s, u"2026-03-02T08:30:00"_s},
                                 {u"hasta"_s, u"2026-03-02T10:00:00"_s}};
        const tablero::Resultado r = tablero::evaluarTabla(contextoTabla(&foto, params));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const auto t = tablaDe(r);
        QVERIFY(t);
        QCOMPARE(t->nombre, u"n1"_s);
        // From 8:30 to 10:00 the readings of 9:00 and 10:00 remain, so the end of the range is
        // included. The first row left is the one with 2 pieces.
        QCOMPARE(t->renglones.size(), 2);
        QCOMPARE(t->renglones.first().at(1), QVariant(2));
        // The 8:00 reading lies before the start; it is not lost but kept apart in anteriores.
        QCOMPARE(t->anteriores.size(), 1);
        // The filter must not shorten the table in the snapshot.
        QCOMPARE(foto.tablas.value(u"scada.lecturas"_s)->renglones.size(), 3);
    }

    void combinarUneColumnas()
    {
        auto uno = std::make_shared<tablero::Tabla>();
        uno->columnas = {{u"a"_s, TipoColumna::numero}, {u"b"_s, TipoColumna::numero}};
        // The second row is short on purpose: its missing b has to come out as an empty cell.
        uno->renglones = {{1, 2}, {3}};
        uno->anteriores = {{0, 0}};
        uno->desde = hora(8);
        uno->hasta = hora(10);
        auto dos = std::make_shared<tablero::Tabla>();
        // Column b exists in both tables with different kinds, so it has to be merged into one
        // column, while c is new.
        dos->columnas = {{u"b"_s, TipoColumna::texto}, {u"c"_s, TipoColumna::sino}};
        dos->renglones = {{u"x"_s, true}};
        dos->desde = hora(7);
        dos->hasta = hora(9);
        dos->sinPareja = 2;
        dos->faltaElegir = true;
        uno->sinPareja = 1;

        // The number in the middle is skipped as a value but still uses up the title "no". The
        // second table is the third value, so it must not receive that title.
        const tablero::Resultado r = tablero::evaluarCombinar(contextoCombinar(
            {tablero::Valor(uno), tablero::Valor(QVariant(5)), tablero::Valor(dos)}, {u"Máquina 1"_s, u"no"_s}));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const auto t = tablaDe(r);
        QVERIFY(t);
        QCOMPARE(t->nombre, u"comb"_s);
        QCOMPARE(nombres(t->columnas), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"Origen"_s}));
        QCOMPARE(t->columnas.at(1).tipo, TipoColumna::numero); // the kind of the first table
        QCOMPARE(t->columnas.at(3).tipo, TipoColumna::texto);
        QCOMPARE(t->renglones.size(), 3);
        // Each row is widened to the four merged columns a, b, c and Origen; c is unknown to the
        // first table and stays an invalid QVariant.
        QCOMPARE(t->renglones.at(0), (QVariantList{1, 2, QVariant(), u"Máquina 1"_s}));
        QCOMPARE(t->renglones.at(1), (QVariantList{3, QVariant(), QVariant(), u"Máquina 1"_s}));
        // The titles run parallel to all values: the third value's title is missing.
        QCOMPARE(t->renglones.at(2), (QVariantList{QVariant(), u"x"_s, true, QString()}));
        // The earlier rows are widened and labelled in the same way as the current ones.
        QCOMPARE(t->anteriores, (QList<QVariantList>{{0, 0, QVariant(), u"Máquina 1"_s}}));
        // The span covers both inputs: the earlier start of 8:00 and 7:00, and the later end of
        // 10:00 and 9:00.
        QCOMPARE(t->desde, hora(7));
        QCOMPARE(t->hasta, hora(10));
        // The counts add up, 1 + 2 = 3, while faltaElegir is set as soon as one input has it.
        QCOMPARE(t->sinPareja, 3);
        QVERIFY(t->faltaElegir);
        QVERIFY(t->completa);
        QVERIFY(!t->practica);
        // The inputs stay as they were.
        QCOMPARE(uno->columnas.size(), 2);
        // Padding a row in place would have made this one longer.
        QCOMPARE(uno->renglones.at(1).size(), 1);
    }

    void combinarUnaTablaConOrigen()
    {
        auto t = std::make_shared<tablero::Tabla>();
        // An input column already called Origen gives way to the block's own: its numbers 7 and 8
        // disappear, and the new text column stands last.
        t->columnas = {{u"Origen"_s, TipoColumna::numero}, {u"n"_s, TipoColumna::numero}};
        t->renglones = {{7, 1}, {8, 2}};
        // This table has no columns or rows and adds none, but its flags still count: one
        // incomplete input makes the result incomplete, and one practice input marks it as
        // practice.
        auto otra = std::make_shared<tablero::Tabla>();
        otra->completa = false;
        otra->practica = true;
        const tablero::Resultado r =
            tablero::evaluarCombinar(contextoCombinar({tablero::Valor(t), tablero::Valor(otra)}, {QString(), u"B"_s}));
        const auto c = tablaDe(r);
        QVERIFY(c);
        QCOMPARE(nombres(c->columnas), (QStringList{u"n"_s, u"Origen"_s}));
        QCOMPARE(c->columnas.last().tipo, TipoColumna::texto);
        QCOMPARE(c->renglones, (QList<QVariantList>{{1, QString()}, {2, QString()}}));
        QVERIFY(!c->completa);
        QVERIFY(c->practica);
    }

    void combinarSinTabla_data()
    {
        QTest::addColumn<QList<tablero::Valor>>("valores");
        QTest::addRow("nada") << QList<tablero::Valor>();
        // A column reference holds a pointer to a table but does not count as a connected table.
        QTest::addRow("solo una columna")
            << QList<tablero::Valor>{tablero::ColumnaDeTabla{std::make_shared<tablero::Tabla>(), 0}};
        // The value has the right type but a null pointer, which has to be treated like nothing
        // connected.
        QTest::addRow("una tabla nula") << QList<tablero::Valor>{std::shared_ptr<tablero::Tabla>()};
    }

    void combinarSinTabla()
    {
        QFETCH(QList<tablero::Valor>, valores);
        const tablero::Resultado r = tablero::evaluarCombinar(contextoCombinar(valores, {}));
        QCOMPARE(r.error, u"Falta conectar una tabla."_s);
        QVERIFY(r.salidas.isEmpty());
    }

    void salidasCombinar()
    {
        const auto ids = [](const QList<tablero::PinDef> &pines) {
            QStringList l;
            for (const tablero::PinDef &p : pines)
                l.append(p.id);
            return l;
        };
        // With no columns known the pins for the table and for Origen are still offered, since the
        // block adds that column itself.
        QCOMPARE(ids(tablero::salidasCombinar({}, {})), (QStringList{u"tabla"_s, u"col:Origen"_s}));
        // Origen is already among the described columns here and must still give a single pin.
        const QJsonArray conOrigen{QJsonObject{{u"nombre"_s, u"Origen"_s}}, QJsonObject{{u"nombre"_s, u"a"_s}}};
        QCOMPARE(ids(tablero::salidasCombinar({}, conOrigen)),
                 (QStringList{u"tabla"_s, u"col:Origen"_s, u"col:a"_s}));
    }
};

// No GUI is needed, as the blocks only work on data. The moc include has to follow because the
// class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(PruebaBloquesDatos)
#include "PruebaBloquesDatos.moc"
