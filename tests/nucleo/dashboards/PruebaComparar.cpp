/*
 * Runs the "comparar" block on small tables built in memory and checks the table or the error it
 * gives back. A test makes its input with tabla(), passes it with a params object through
 * evaluar(), which finds the block in the catalogue, and reads the answer with tablaDe() and
 * columna() as a list of texts. The block adds reinicio and a result column, cambio or
 * duracion_seg by mode. The expected durations depend on the window set in tabla(), so moving it
 * changes their numbers. asegurarColumna() is also tested by itself.
 */
#include "dashboards/catalogo.h"
#include "dashboards/comparar.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

namespace {

using Renglones = QList<QVariantList>;

// All times fall on one fixed day, so 8:30 minus 8:10 is simply 1200 s.
QVariant hora(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m));
}

// ts, estacion, turno, total.
std::shared_ptr<tablero::Tabla> tabla(const Renglones &renglones, const Renglones &anteriores = {})
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"pi.linea"_s;
    t->columnas = {{u"ts"_s, TipoColumna::fecha},
                   {u"estacion"_s, TipoColumna::texto},
                   {u"turno"_s, TipoColumna::numero},
                   {u"total"_s, TipoColumna::numero}};
    t->renglones = renglones;
    t->anteriores = anteriores;
    // In duration mode nothing before 8:05 is counted, and the last row of a group runs until
    // 9:00.
    t->desde = hora(8, 5).toDateTime();
    t->hasta = hora(9, 0).toDateTime();
    return t;
}

tablero::Resultado evaluar(const std::shared_ptr<tablero::Tabla> &t, const QJsonObject &params)
{
    tablero::Contexto c;
    c.nodoId = u"c1"_s;
    c.params = params;
    // A null table leaves the input out of the context altogether; the "sin tabla" row depends on
    // this.
    if (t)
        c.entradas.insert(u"tabla"_s, {tablero::Valor(t)});
    return tablero::buscarBloque(u"comparar"_s)->evaluar(c);
}

std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    const tablero::Valor v = r.salidas.value(u"tabla"_s);
    // get_if points into the local v, so the shared_ptr is copied out before v goes. A Valor of
    // another kind gives null.
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&v);
    return t ? *t : nullptr;
}

// The cells of one column, "-" for an invalid one, numbers and yes/no as text.
QStringList columna(const tablero::Tabla &t, const QString &nombre, bool anteriores = false)
{
    // Rows may be shorter than the column list, so the size is checked below. The index itself is
    // not, so nombre has to be a column of t.
    const int c = t.columna(nombre);
    QStringList celdas;
    for (const QVariantList &r : anteriores ? t.anteriores : t.renglones)
        celdas.append(c < r.size() && r.at(c).isValid() ? r.at(c).toString() : u"-"_s);
    return celdas;
}

// The other params keep their defaults: aumento mode, no groups, ordered by ts.
const QJsonObject kAumento{{u"columna"_s, u"total"_s}};

} // namespace

// Each private slot is a test, and one named with _data fills the rows that QTest feeds to its
// partner. The names and types in QFETCH have to match those in addColumn; a mismatch shows only
// at run time.
class PruebaComparar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"comparar"_s);
        QVERIFY(d && d->evaluar && d->salidas);
        QCOMPARE(d->entradas.size(), 1);
        QCOMPARE(d->entradas.first().id, u"tabla"_s);
        QStringList ids;
        for (const tablero::ParamDef &p : d->params)
            ids.append(p.id + u'=' + p.porDefecto.toString());
        QCOMPARE(ids, (QStringList{u"por="_s, u"orden=ts"_s, u"columna="_s, u"modo=aumento"_s}));
        QCOMPARE(d->params.at(3).textos, (QStringList{u"Cuánto aumentó el total"_s, u"Cuánto tiempo pasó"_s}));
        const QJsonArray esquema{QJsonObject{{u"nombre"_s, u"ts"_s}}, QJsonObject{{u"nombre"_s, u"reinicio"_s}}};
        QStringList pines;
        // The incoming schema already has reinicio, so it keeps its place and gets no second pin;
        // only duracion_seg is added.
        for (const tablero::PinDef &p : d->salidas(QJsonObject{{u"modo"_s, u"duracion"_s}}, esquema))
            pines.append(p.id);
        QCOMPARE(pines, (QStringList{u"tabla"_s, u"col:ts"_s, u"col:reinicio"_s, u"col:duracion_seg"_s}));
        pines.clear();
        for (const tablero::PinDef &p : d->salidas(QJsonObject(), {}))
            pines.append(p.id);
        QCOMPARE(pines, (QStringList{u"tabla"_s, u"col:cambio"_s, u"col:reinicio"_s}));
    }

    void duracion()
    {
        // The 8:00 row counts from 8:05 to 8:10, 300 s. The next lasts until 8:30, 1200 s, and the
        // last until 9:00, 1800 s.
        const Renglones r{{hora(8, 0), u"A"_s, 1, 0}, {hora(8, 10), u"A"_s, 1, 0}, {hora(8, 30), u"A"_s, 1, 0}};
        const auto t = tablaDe(evaluar(tabla(r), QJsonObject{{u"modo"_s, u"duracion"_s}}));
        QVERIFY(t);
        // The result is named after the node's id, not after the input table.
        QCOMPARE(t->nombre, u"c1"_s);
        QCOMPARE(t->columnas.size(), 6);
        QCOMPARE(t->columnas.at(4).nombre, u"duracion_seg"_s);
        QCOMPARE(t->columnas.at(5).tipo, TipoColumna::sino);
        QCOMPARE(columna(*t, u"duracion_seg"_s), (QStringList{u"300"_s, u"1200"_s, u"1800"_s}));
        QCOMPARE(columna(*t, u"reinicio"_s), (QStringList{u"false"_s, u"false"_s, u"false"_s}));
    }

    void aumento()
    {
        // The earlier row has 9, so 10 gives 1, and 12 gives 2. The empty total gets no result and
        // is passed over, so 15 is compared with 12 and gives 3. The next total, 3, is below 15:
        // this counts as a restart, so the change is the whole 3 and reinicio is true. Then 4
        // gives 1.
        const Renglones r{{hora(8, 0), u"A"_s, 1, 10},       {hora(8, 1), u"A"_s, 1, 12},
                          {hora(8, 2), u"A"_s, 1, QVariant()}, {hora(8, 3), u"A"_s, 1, 15},
                          {hora(8, 4), u"A"_s, 1, 3},         {hora(8, 5), u"A"_s, 1, 4}};
        const auto t = tablaDe(evaluar(tabla(r, {{hora(7, 0), u"A"_s, 1, 9}}), kAumento));
        QVERIFY(t);
        QCOMPARE(columna(*t, u"cambio"_s), (QStringList{u"1"_s, u"2"_s, u"-"_s, u"3"_s, u"3"_s, u"1"_s}));
        QCOMPARE(columna(*t, u"reinicio"_s),
                 (QStringList{u"false"_s, u"false"_s, u"false"_s, u"false"_s, u"true"_s, u"false"_s}));
        // Earlier rows serve only as a starting point; their own result cells stay invalid.
        QCOMPARE(columna(*t, u"cambio"_s, true), QStringList{u"-"_s});
        QCOMPARE(columna(*t, u"reinicio"_s, true), QStringList{u"-"_s});
    }

    // Result columns per mode, as text (see columna()).
    void casos_data()
    {
        QTest::addColumn<Renglones>("renglones");
        QTest::addColumn<Renglones>("anteriores");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QStringList>("resultado");
        // Grouped by station and shift together; table order is not time order.
        const Renglones dos{{hora(8, 20), u"A"_s, 1, 30}, {hora(8, 10), u"A"_s, 1, 20}, {hora(8, 10), u"A"_s, 2, 5},
                            {hora(8, 15), u"B"_s, 1, 7}};
        // In group A/1 the 20 follows the earlier 12 and gives 8, and 30 follows 20 and gives 10.
        // A/2 and B/1 have nothing before them, so their whole totals count, 5 and 7. The results
        // stay in table order.
        QTest::addRow("dos columnas de grupo")
            << dos << Renglones{{hora(7, 0), u"A"_s, 1, 12}}
            << QJsonObject{{u"columna"_s, u"total"_s}, {u"por"_s, QJsonArray{u"estacion"_s, u"turno"_s}}}
            << QStringList{u"10"_s, u"8"_s, u"5"_s, u"7"_s};
        // By time, group A holds 20, 5 and 30, with the two rows of 8:10 kept in table order. The
        // 5 after 20 is a restart and gives 5; 30 after 5 gives 25.
        QTest::addRow("por como texto solo") << dos << Renglones()
                                             << QJsonObject{{u"columna"_s, u"total"_s}, {u"por"_s, u"estacion"_s}}
                                             << QStringList{u"25"_s, u"20"_s, u"5"_s, u"7"_s};
        // An empty orden keeps the table order, and without por the rows form one group: 30, then
        // 20 and 5 as restarts, then 7 - 5 = 2.
        QTest::addRow("sin orden: orden de la tabla") << dos << Renglones()
                                                      << QJsonObject{{u"columna"_s, u"total"_s}, {u"orden"_s, u""_s}}
                                                      << QStringList{u"30"_s, u"20"_s, u"5"_s, u"2"_s};
        // A number held as text is not converted: its cell stays empty and 13 is compared with 10.
        QTest::addRow("total como texto") << Renglones{{hora(8, 0), u"A"_s, 1, 10}, {hora(8, 1), u"A"_s, 1, u"12"_s},
                                                       {hora(8, 2), u"A"_s, 1, 13}}
                                          << Renglones() << kAumento << QStringList{u"10"_s, u"-"_s, u"3"_s};
        const QJsonObject duracion{{u"modo"_s, u"duracion"_s}};
        QTest::addRow("misma hora") << Renglones{{hora(8, 10), u"A"_s, 1, 0}, {hora(8, 10), u"A"_s, 1, 0}}
                                    << Renglones() << duracion << QStringList{u"0"_s, u"3000"_s};
        // The row without a time is passed over, so the first lasts until 8:20, 600 s, and the
        // last has 40 minutes, 2400 s.
        QTest::addRow("hora vacía no corta la cadena")
            << Renglones{{hora(8, 10), u"A"_s, 1, 0}, {QVariant(), u"A"_s, 1, 0}, {hora(8, 20), u"A"_s, 1, 0}}
            << Renglones() << duracion << QStringList{u"600"_s, u"-"_s, u"2400"_s};
        // The 8:50 row is cut at 9:00, and a row starting after the end gives 0, not a negative
        // time.
        QTest::addRow("después del fin") << Renglones{{hora(8, 50), u"A"_s, 1, 0}, {hora(9, 10), u"A"_s, 1, 0}}
                                         << Renglones() << duracion << QStringList{u"600"_s, u"0"_s};
        QTest::addRow("sin renglones") << Renglones() << Renglones{{hora(7, 0), u"A"_s, 1, 9}} << duracion
                                       << QStringList();
    }

    void casos()
    {
        QFETCH(Renglones, renglones);
        QFETCH(Renglones, anteriores);
        QFETCH(QJsonObject, params);
        QFETCH(QStringList, resultado);
        const tablero::Resultado r = evaluar(tabla(renglones, anteriores), params);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.vista.isEmpty());
        const auto t = tablaDe(r);
        QVERIFY(t);
        const QString nombre = tablero::modoComparar(params) == u"duracion"_s ? u"duracion_seg"_s : u"cambio"_s;
        QCOMPARE(t->columnas.size(), 6);
        QCOMPARE(columna(*t, nombre), resultado);
    }

    // Rows shorter than their columns, with and without a "cambio" column
    // already there (of kind texto): the result cells go by index, so the
    // rows are padded first.
    void renglonesCortos_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("conCambio");
        QTest::addRow("aumento") << u"aumento"_s << false;
        QTest::addRow("duracion") << u"duracion"_s << false;
        QTest::addRow("aumento con cambio de texto") << u"aumento"_s << true;
        QTest::addRow("duracion con cambio de texto") << u"duracion"_s << true;
    }

    void renglonesCortos()
    {
        QFETCH(QString, modo);
        QFETCH(bool, conCambio);
        // Station A has the rows of 8:10, 8:20 and 8:40, which last 600, 1200 and 1200 s; the 8:30
        // row runs alone until 9:00, 1800 s. In aumento mode the missing totals give no result, so
        // 15 is compared with 10 and gives 5.
        auto t = tabla({{hora(8, 10), u"A"_s, 1, 10}, {hora(8, 20), u"A"_s}, {hora(8, 30)}, {hora(8, 40), u"A"_s, 1, 15}},
                       {{hora(7, 0)}});
        // cambio lands at index 4, with nota behind it to show that writing the results does not
        // spill into the next column.
        if (conCambio) {
            t->columnas.append({u"cambio"_s, TipoColumna::texto});
            t->columnas.append({u"nota"_s, TipoColumna::texto});
            t->renglones[0].append(u"viejo"_s);
        }
        const qsizetype columnasEntrada = t->columnas.size();
        const tablero::Resultado r =
            evaluar(t, QJsonObject{{u"modo"_s, modo}, {u"columna"_s, u"total"_s}, {u"por"_s, u"estacion"_s}});
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        const auto s = tablaDe(r);
        const bool duracion = modo == u"duracion"_s;
        const QString resultado = duracion ? u"duracion_seg"_s : u"cambio"_s;
        // In aumento mode the existing cambio is reused and only reinicio is new, so 6 columns
        // become 7. In duration mode cambio is a column like the others and 6 become 8.
        const qsizetype columnasSalida = columnasEntrada + (conCambio && !duracion ? 1 : 2);
        QCOMPARE(s->columnas.size(), columnasSalida);
        for (const QVariantList &renglon : s->renglones)
            QCOMPARE(renglon.size(), columnasSalida);
        for (const QVariantList &renglon : s->anteriores)
            QCOMPARE(renglon.size(), columnasSalida);
        QCOMPARE(s->columnas.at(s->columna(resultado)).tipo, TipoColumna::numero);
        // The row of the empty station is a group of its own.
        QCOMPARE(columna(*s, resultado), duracion ? (QStringList{u"600"_s, u"1200"_s, u"1800"_s, u"1200"_s})
                                                  : (QStringList{u"10"_s, u"-"_s, u"-"_s, u"5"_s}));
        QCOMPARE(columna(*s, u"reinicio"_s), (QStringList{u"false"_s, u"false"_s, u"false"_s, u"false"_s}));
        if (conCambio) {
            QCOMPARE(columna(*s, u"nota"_s), (QStringList{u"-"_s, u"-"_s, u"-"_s, u"-"_s}));
            QCOMPARE(s->columna(u"cambio"_s), 4);
        }
        // The input is left as it was.
        QCOMPARE(t->renglones.at(2).size(), 1);
    }

    void errores_data()
    {
        QTest::addColumn<bool>("conTabla");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("error");
        QTest::addRow("sin tabla") << false << kAumento << u"Falta conectar una tabla."_s;
        QTest::addRow("Duracion con mayúscula") << true << QJsonObject{{u"modo"_s, u"Duracion"_s}}
                                                << u"Comparar no sabe el modo \"Duracion\"."_s;
        QTest::addRow("grupo ausente") << true
                                       << QJsonObject{{u"columna"_s, u"total"_s}, {u"por"_s, QJsonArray{u"linea"_s}}}
                                       << u"Ya no existe la columna linea."_s;
        // A columna of another type counts as not chosen, so the message is the same as when it is
        // absent.
        QTest::addRow("columna que no es texto") << true << QJsonObject{{u"columna"_s, 5}}
                                                 << u"Elige la columna que se compara."_s;
        QTest::addRow("columna vacía") << true << QJsonObject() << u"Elige la columna que se compara."_s;
        QTest::addRow("columna ausente") << true << QJsonObject{{u"columna"_s, u"piezas"_s}}
                                         << u"Ya no existe la columna piezas."_s;
        // Duration mode needs a time column, while aumento takes an empty orden as table order.
        QTest::addRow("duracion sin orden") << true << QJsonObject{{u"modo"_s, u"duracion"_s}, {u"orden"_s, u""_s}}
                                            << u"Elige la columna de la hora."_s;
    }

    void errores()
    {
        QFETCH(bool, conTabla);
        QFETCH(QJsonObject, params);
        QFETCH(QString, error);
        // The table has columns but no rows, so these errors have to come from the params and the
        // column list, not from the data.
        const tablero::Resultado r = evaluar(conTabla ? tabla({}) : nullptr, params);
        QCOMPARE(r.error, error);
        QVERIFY(r.salidas.isEmpty());
    }

    // orden left at "ts" on a table without that column fails in either mode.
    void sinColumnaTs_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addRow("aumento") << u"aumento"_s;
        QTest::addRow("duracion") << u"duracion"_s;
    }

    void sinColumnaTs()
    {
        QFETCH(QString, modo);
        auto t = tabla({{hora(8, 0), u"A"_s, 1, 10}});
        // Only the name changes; the cells and the index stay, so the lookup by name is what
        // fails.
        t->columnas[0].nombre = u"hora"_s;
        const tablero::Resultado r = evaluar(t, QJsonObject{{u"modo"_s, modo}, {u"columna"_s, u"total"_s}});
        QCOMPARE(r.error, u"Ya no existe la columna ts."_s);
    }

    void asegurarColumna()
    {
        tablero::Tabla t;
        t.columnas = {{u"a"_s, TipoColumna::numero}, {u"b"_s, TipoColumna::texto}};
        t.renglones = {{1, u"x"_s}, {2}};
        t.anteriores = {{0, u"y"_s}};
        // b exists with another kind: its index comes back and its kind changes. The cells in
        // anteriores are cleared, while those in renglones keep their old value.
        QCOMPARE(tablero::asegurarColumna(t, u"b"_s, TipoColumna::numero), 1);
        QCOMPARE(t.columnas.at(1).tipo, TipoColumna::numero);
        QVERIFY(!t.anteriores.at(0).at(1).isValid());
        QCOMPARE(t.renglones.at(0).at(1), QVariant(u"x"_s));
        // A new column goes at the end and the rows are padded to match, so {2} ends up with three
        // cells.
        QCOMPARE(tablero::asegurarColumna(t, u"c"_s, TipoColumna::sino), 2);
        QCOMPARE(t.columnas.size(), 3);
        QCOMPARE(t.renglones.at(1).size(), 3);
        QCOMPARE(t.anteriores.at(0).size(), 3);
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(PruebaComparar)
#include "PruebaComparar.moc"
