/*
 * Checks the time periods of a dashboard: reading one from JSON parameters, describing what is
 * wrong with it, joining two, and cutting a table to one. Reading and checking are separate calls
 * on the same JSON, so a period always comes out even when there is a problem to report. The cuts
 * get a fixed present instead of the clock, and rows are written as hours from it, so each
 * expected window can be worked out by hand. Rows carry a number that the tests use to tell which
 * ones stayed, which moved to anteriores and which vanished.
 */
#include "dashboards/periodos.h"

#include <QJsonDocument>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

using tablero::Periodo;
using tablero::TipoPeriodo;

// The join and cut tests pass whole periods through QFETCH, which needs the type known to Qt's
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tablero::Periodo)

// Runs with TZ=Europe/Madrid: a date without an offset is local time.

namespace {

QJsonObject params(const QByteArray &json)
{
    // Malformed JSON gives an empty object without a complaint, so a typo in a row would quietly
    // test the defaults.
    return QJsonDocument::fromJson(json).object();
}

QDateTime utc(const QString &iso)
{
    // The Z makes the text UTC. local() below omits it, and Qt then reads the same text in the
    // zone of the process.
    return QDateTime::fromString(iso + u'Z', Qt::ISODateWithMs);
}

QDateTime local(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}

Periodo periodo(TipoPeriodo tipo, double horas, const QDateTime &desde = {}, const QDateTime &hasta = {})
{
    // Aggregate initialisation: the order has to match the fields of Periodo, with the hours last.
    return Periodo{tipo, desde, hasta, horas};
}

QString texto(const Periodo &p)
{
    // Indexed by the numeric value of TipoPeriodo, so the names must keep the order of the enum.
    static const char *const nombres[] = {"todo", "rango", "ultimas", "ultimas_datos"};
    const auto fecha = [](const QDateTime &f) {
        // Dates are written in UTC, so the expected texts don't shift with the zone, and an absent
        // date shows as "-".
        return f.isValid() ? f.toUTC().toString(Qt::ISODateWithMs) : u"-"_s;
    };
    return u"%1 %2..%3 %4h"_s.arg(QString::fromLatin1(nombres[int(p.tipo)]), fecha(p.desde), fecha(p.hasta))
        .arg(p.horas);
}

// The present of the cut tests, and rows a given number of hours from it.
const QDateTime kAhora = utc(u"2024-05-10T12:00:00"_s);

QVariantList r(int n, double horas)
{
    // Negative hours lie in the past: -0.5 is thirty minutes before kAhora. Rounding to whole
    // milliseconds makes 0.0001 hours 360 ms, the smallest step used at the window's edges.
    return {n, kAhora.addMSecs(qRound64(horas * 3600000))};
}

QVariantList celda(int n, const QVariant &hora)
{
    return {n, hora};
}

using Renglones = QList<QVariantList>;

std::shared_ptr<tablero::Tabla> lectura(const Renglones &renglones, const Renglones &anteriores = {})
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"scada.lectura"_s;
    // The time is column 1, the index most cut tests pass. The number in column 0 identifies the
    // row for numeros().
    t->columnas = {{u"n"_s, tablero::TipoColumna::numero}, {u"ts"_s, tablero::TipoColumna::fecha}};
    t->renglones = renglones;
    t->anteriores = anteriores;
    return t;
}

QList<int> numeros(const Renglones &renglones)
{
    QList<int> r;
    for (const QVariantList &fila : renglones)
        r.append(fila.value(0).toInt());
    return r;
}

} // namespace

class PruebaPeriodos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leerHoras_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("horas");
        // NaN in the expected column stands for "not usable hours", which is also what leerHoras()
        // returns then.
        const double nan = std::nan("");
        // Missing and null both mean the default of 8 hours. Anything else that can't be read is
        // NaN, so a caller can tell "not given" from "wrong".
        QTest::addRow("sin horas") << QByteArray("{}") << 8.0;
        QTest::addRow("null") << QByteArray(R"({"horas": null})") << 8.0;
        QTest::addRow("3") << QByteArray(R"({"horas": 3})") << 3.0;
        QTest::addRow("0.25") << QByteArray(R"({"horas": 0.25})") << 0.25;
        QTest::addRow("texto 1.5") << QByteArray(R"({"horas": "1.5"})") << 1.5;
        // The decimal mark in text is a point, whatever the user's locale.
        QTest::addRow("texto con coma") << QByteArray(R"({"horas": "1,5"})") << nan;
        QTest::addRow("texto sin número") << QByteArray(R"({"horas": "ocho"})") << nan;
        QTest::addRow("texto vacío") << QByteArray(R"({"horas": ""})") << nan;
        // These parse as floating-point words or overflow, but a period needs a finite length, so
        // they are refused like plain text.
        QTest::addRow("texto inf") << QByteArray(R"({"horas": "inf"})") << nan;
        QTest::addRow("texto nan") << QByteArray(R"({"horas": "nan"})") << nan;
        QTest::addRow("texto 1e400") << QByteArray(R"({"horas": "1e400"})") << nan;
        // Zero and negative hours are refused whether they come as a number or as text.
        QTest::addRow("0") << QByteArray(R"({"horas": 0})") << nan;
        QTest::addRow("-2") << QByteArray(R"({"horas": -2})") << nan;
        QTest::addRow("texto -2") << QByteArray(R"({"horas": "-2"})") << nan;
        QTest::addRow("sí") << QByteArray(R"({"horas": true})") << nan;
        QTest::addRow("arreglo") << QByteArray(R"({"horas": [3]})") << nan;
        QTest::addRow("objeto") << QByteArray(R"({"horas": {"h": 3}})") << nan;
        // Any positive finite number passes here, however extreme. Keeping the window within
        // bounds is left to the cut.
        QTest::addRow("diminuta") << QByteArray(R"({"horas": 1e-300})") << 1e-300;
        QTest::addRow("enorme") << QByteArray(R"({"horas": 1e300})") << 1e300;
    }

    void leerHoras()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, horas);
        const double leidas = tablero::leerHoras(params(json));
        // NaN compares unequal to everything, itself included, so it needs its own test.
        if (std::isnan(horas))
            QVERIFY2(std::isnan(leidas), qPrintable(QString::number(leidas)));
        else
            QCOMPARE(leidas, horas);
    }

    void leerYRevisar_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QString>("problema");
        const QString todo8 = u"todo -..- 8h"_s;
        QTest::addRow("sin periodo") << QByteArray("{}") << todo8 << QString();
        // A period that isn't text counts as not given: everything is kept, no problem is
        // reported, and the hours are still read.
        QTest::addRow("periodo no es texto") << QByteArray(R"({"periodo": 2, "horas": 3})") << u"todo -..- 3h"_s
                                             << QString();
        QTest::addRow("todo con horas") << QByteArray(R"({"periodo": "todo", "horas": "2"})") << u"todo -..- 2h"_s
                                        << QString();
        // Hours play no part when everything is kept, so bad ones are replaced by 8 and not
        // reported.
        QTest::addRow("todo con horas malas no se revisan")
            << QByteArray(R"({"periodo": "todo", "horas": -1})") << todo8 << QString();
        QTest::addRow("rango")
            << QByteArray(R"({"periodo": "rango", "desde": "2024-05-01T08:00:00Z", "hasta": "2024-05-03T20:00:00Z"})")
            << u"rango 2024-05-01T08:00:00.000Z..2024-05-03T20:00:00.000Z 8h"_s << QString();
        // A date alone is local midnight. Madrid is two hours ahead of UTC in May, hence 22:00 of
        // the day before. The end is also the start of its day, so the hours after that midnight
        // fall outside.
        QTest::addRow("rango de fechas solas, hora local")
            << QByteArray(R"({"periodo": "rango", "desde": "2024-05-01", "hasta": "2024-05-03", "horas": 3})")
            << u"rango 2024-04-30T22:00:00.000Z..2024-05-02T22:00:00.000Z 3h"_s << QString();
        // 10:00 at +02:00 is 08:00 UTC, so both ends are the same instant. That is a valid range:
        // the check refuses a start after the end, not an equal one.
        QTest::addRow("rango de un instante")
            << QByteArray(R"({"periodo": "rango", "desde": "2024-05-01T08:00:00Z", "hasta": "2024-05-01T10:00:00+02:00"})")
            << u"rango 2024-05-01T08:00:00.000Z..2024-05-01T08:00:00.000Z 8h"_s << QString();
        // A broken range falls back to the whole default period. Even the valid 3 hours are
        // dropped, and 8 are shown.
        QTest::addRow("rango al revés")
            << QByteArray(R"({"periodo": "rango", "desde": "2024-05-03", "hasta": "2024-05-01", "horas": 3})")
            << todo8 << u"La fecha de inicio del rango va antes que la del fin."_s;
        QTest::addRow("rango sin hasta") << QByteArray(R"({"periodo": "rango", "desde": "2024-05-03"})") << todo8
                                         << u"Escribe las dos fechas del rango."_s;
        QTest::addRow("rango con fecha que no es fecha")
            << QByteArray(R"({"periodo": "rango", "desde": "ayer", "hasta": "2024-05-03"})") << todo8
            << u"Escribe las dos fechas del rango."_s;
        QTest::addRow("rango con fecha numérica")
            << QByteArray(R"({"periodo": "rango", "desde": 20240501, "hasta": "2024-05-03"})") << todo8
            << u"Escribe las dos fechas del rango."_s;
        // A day the calendar doesn't have is treated as no date at all; it isn't rolled over into
        // the next month.
        QTest::addRow("rango con día imposible")
            << QByteArray(R"({"periodo": "rango", "desde": "2024-02-30", "hasta": "2024-05-03"})") << todo8
            << u"Escribe las dos fechas del rango."_s;
        QTest::addRow("ultimas") << QByteArray(R"({"periodo": "ultimas", "horas": 2})") << u"ultimas -..- 2h"_s
                                 << QString();
        QTest::addRow("ultimas sin horas") << QByteArray(R"({"periodo": "ultimas"})") << u"ultimas -..- 8h"_s
                                           << QString();
        QTest::addRow("ultimas_datos de texto 1.5")
            << QByteArray(R"({"periodo": "ultimas_datos", "horas": "1.5"})") << u"ultimas_datos -..- 1.5h"_s
            << QString();
        // Dates left over from a range are dropped when the kind is last hours, so they can't
        // reach the cut.
        QTest::addRow("ultimas ignora las fechas")
            << QByteArray(R"({"periodo": "ultimas", "desde": "2024-05-01", "hasta": "2024-05-03"})")
            << u"ultimas -..- 8h"_s << QString();
        // Bad hours keep the kind and put 8 in their place, while the problem is still reported.
        QTest::addRow("ultimas 0") << QByteArray(R"({"periodo": "ultimas", "horas": 0})") << u"ultimas -..- 8h"_s
                                   << u"Las horas deben ser más que 0."_s;
        QTest::addRow("ultimas -2") << QByteArray(R"({"periodo": "ultimas", "horas": -2})") << u"ultimas -..- 8h"_s
                                    << u"Las horas deben ser más que 0."_s;
        QTest::addRow("ultimas con texto") << QByteArray(R"({"periodo": "ultimas", "horas": "mucho"})")
                                           << u"ultimas -..- 8h"_s << u"Las horas deben ser más que 0."_s;
        QTest::addRow("ultimas_datos con sí")
            << QByteArray(R"({"periodo": "ultimas_datos", "horas": true})") << u"ultimas_datos -..- 8h"_s
            << u"Las horas deben ser más que 0."_s;
        QTest::addRow("Ultimas con mayúscula") << QByteArray(R"({"periodo": "Ultimas", "horas": 2})")
                                               << u"todo -..- 2h"_s << u"No se conoce el periodo «Ultimas»."_s;
        // An empty text is a name, and an unknown one, so it is reported. A number in the same
        // place is not.
        QTest::addRow("periodo vacío") << QByteArray(R"({"periodo": ""})") << todo8
                                       << u"No se conoce el periodo «»."_s;
        // newRow() takes the name as it is, whereas addRow() reads it as a printf format and would
        // trip over the percent sign. The user's %1 and %2 must survive in the message too, not be
        // taken for placeholders.
        QTest::newRow("periodo con %1") << QByteArray(R"({"periodo": "mes %1 %2"})") << todo8
                                        << u"No se conoce el periodo «mes %1 %2»."_s;
    }

    void leerYRevisar()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, periodo);
        QFETCH(QString, problema);
        QCOMPARE(texto(tablero::leerPeriodo(params(json))), periodo);
        // Both functions see the same JSON, so a row shows the fallback period next to the message
        // that explains it.
        QCOMPARE(tablero::revisarPeriodo(params(json)), problema);
    }

    void unir_data()
    {
        QTest::addColumn<Periodo>("a");
        QTest::addColumn<Periodo>("b");
        QTest::addColumn<Periodo>("unida");
        // Dates on the kinds of last hours tell whose dates the join keeps.
        const Periodo todo;
        const Periodo r13 = periodo(TipoPeriodo::rango, 5, utc(u"2024-05-01T00:00:00"_s), utc(u"2024-05-03T00:00:00"_s));
        const Periodo r25 = periodo(TipoPeriodo::rango, 9, utc(u"2024-05-02T00:00:00"_s), utc(u"2024-05-05T00:00:00"_s));
        const Periodo u2 = periodo(TipoPeriodo::ultimas, 2, utc(u"2020-01-01T00:00:00"_s));
        const Periodo u4 = periodo(TipoPeriodo::ultimas, 4, utc(u"2020-01-04T00:00:00"_s));
        const Periodo d6 = periodo(TipoPeriodo::ultimas_datos, 6, utc(u"2020-01-06T00:00:00"_s));
        const Periodo d1 = periodo(TipoPeriodo::ultimas_datos, 1, utc(u"2020-01-07T00:00:00"_s));
        const QList<std::pair<const char *, Periodo>> primeros{{"todo", todo}, {"rango", r13}, {"ultimas", u2},
                                                                {"ultimas_datos", d6}};
        const QList<std::pair<const char *, Periodo>> segundos{{"todo", todo}, {"rango", r25}, {"ultimas", u4},
                                                                {"ultimas_datos", d1}};
        // The whole matrix: a row per pair of kinds.
        const Periodo esperado[4][4] = {
            {todo, todo, todo, todo},
            {todo, periodo(TipoPeriodo::rango, 5, r13.desde, r25.hasta), todo, todo},
            {todo, todo, periodo(TipoPeriodo::ultimas, 4, u4.desde), periodo(TipoPeriodo::ultimas_datos, 2, d1.desde)},
            {todo, todo, periodo(TipoPeriodo::ultimas_datos, 6, d6.desde),
             periodo(TipoPeriodo::ultimas_datos, 6, d6.desde)},
        };
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                QTest::addRow("%s con %s", primeros[i].first, segundos[j].first)
                    << primeros[i].second << segundos[j].second << esperado[i][j];
            }
        }
        // The same rule when the data side is also the longer one.
        QTest::addRow("ultimas 2 con ultimas_datos 6")
            << periodo(TipoPeriodo::ultimas, 2) << periodo(TipoPeriodo::ultimas_datos, 6)
            << periodo(TipoPeriodo::ultimas_datos, 6);
        QTest::addRow("rango dentro de otro") << r25 << periodo(TipoPeriodo::rango, 1, r25.desde.addDays(1), r25.hasta)
                                              << r25;
        // The span is the same in either order, but the hours of two ranges come from the first
        // argument: 9 here, 5 in the matrix. The join is not symmetric there.
        QTest::addRow("rango 2-5 con 1-3 toma las horas del primero")
            << r25 << r13 << periodo(TipoPeriodo::rango, 9, r13.desde, r25.hasta);
        QTest::addRow("horas iguales") << periodo(TipoPeriodo::ultimas, 3) << periodo(TipoPeriodo::ultimas, 3)
                                       << periodo(TipoPeriodo::ultimas, 3);
    }

    void unir()
    {
        QFETCH(Periodo, a);
        QFETCH(Periodo, b);
        QFETCH(Periodo, unida);
        // The text goes first because a failure then shows both periods. The equality after it
        // also catches differences the text rounds away, such as hours beyond its six digits.
        QCOMPARE(texto(tablero::unirPeriodos(a, b)), texto(unida));
        QVERIFY(tablero::unirPeriodos(a, b) == unida);
    }

    void recortar_data()
    {
        QTest::addColumn<Renglones>("anteriores");
        QTest::addColumn<Renglones>("renglones");
        QTest::addColumn<Periodo>("periodo");
        QTest::addColumn<int>("columnaHora");
        QTest::addColumn<QList<int>>("quedan");
        QTest::addColumn<QList<int>>("antes");
        QTest::addColumn<QDateTime>("desde");
        QTest::addColumn<QDateTime>("hasta");
        const Renglones viejos{r(1, -30), r(2, -20), r(3, -12), r(4, -10)};
        // The window is the last 8 hours and the newest row is 10 hours old, so none stays. The
        // last row before the window is kept in anteriores, which gives later steps a starting
        // state.
        QTest::addRow("ultimas 8 h sin datos recientes")
            << Renglones() << viejos << periodo(TipoPeriodo::ultimas, 8) << 1 << QList<int>() << QList<int>{4}
            << kAhora.addSecs(-8 * 3600) << kAhora;
        // Here the newest row, at -10, ends the window, which runs from -18 to -10. Rows 3 and 4
        // fall in it and row 2, at -20, is the last one before.
        QTest::addRow("ultimas_datos 8 h cuenta desde el más nuevo")
            << Renglones() << viejos << periodo(TipoPeriodo::ultimas_datos, 8) << 1 << QList<int>{3, 4}
            << QList<int>{2} << kAhora.addSecs(-18 * 3600) << kAhora.addSecs(-10 * 3600);
        // With no readable time there is no newest row, so the window ends at the present. Rows
        // without a time land in neither list.
        QTest::addRow("ultimas_datos sin ninguna hora cuenta desde ahora")
            << Renglones() << Renglones{celda(1, QVariant()), celda(2, u"hola"_s)}
            << periodo(TipoPeriodo::ultimas_datos, 2) << 1 << QList<int>() << QList<int>()
            << kAhora.addSecs(-2 * 3600) << kAhora;
        // Row 1 is later in time than row 2, but row 2 comes later in the table and is the one
        // kept. The cut follows the table's order and doesn't sort.
        QTest::addRow("de varios anteriores, el último en el orden de los renglones")
            << Renglones() << Renglones{r(1, -20), r(2, -25), r(3, -1)} << periodo(TipoPeriodo::ultimas, 8) << 1
            << QList<int>{3} << QList<int>{2} << kAhora.addSecs(-8 * 3600) << kAhora;
        // The source's own earlier rows are sorted out again with the rest: at -7, row 2 lies
        // inside the window and joins the rows, while row 1 stays before it.
        QTest::addRow("los anteriores de la fuente cuentan primero")
            << Renglones{r(1, -9), r(2, -7)} << Renglones{r(3, -5)} << periodo(TipoPeriodo::ultimas, 8) << 1
            << QList<int>{2, 3} << QList<int>{1} << kAhora.addSecs(-8 * 3600) << kAhora;
        // Both edges belong to the window. Row 1 misses it by 360 ms and goes before, row 4 is 360
        // ms ahead of the present and is dropped altogether.
        QTest::addRow("los bordes entran, el futuro no")
            << Renglones() << Renglones{r(1, -2.0001), r(2, -2), r(3, 0), r(4, 0.0001)}
            << periodo(TipoPeriodo::ultimas, 2) << 1 << QList<int>{2, 3} << QList<int>{1}
            << kAhora.addSecs(-2 * 3600) << kAhora;
        // Start and end coincide, so just the rows at that very instant stay. Row 3 is later and
        // is dropped.
        QTest::addRow("rango de un instante")
            << Renglones() << Renglones{r(1, -1), r(2, -1), r(3, -0.5)}
            << periodo(TipoPeriodo::rango, 8, kAhora.addSecs(-3600), kAhora.addSecs(-3600)) << 1 << QList<int>{1, 2}
            << QList<int>() << kAhora.addSecs(-3600) << kAhora.addSecs(-3600);
        // Empty cells, plain text, a number, a row too short to have the column and null dates all
        // count as no time. Such rows disappear, even the one that was already in anteriores.
        QTest::addRow("celdas sin hora o que no son fecha")
            << Renglones{celda(1, QVariant())}
            << Renglones{celda(2, u"ayer"_s), celda(3, 7), r(4, -1), QVariantList{5}, celda(6, QDateTime()),
                         celda(7, QVariant(QMetaType::fromType<QDateTime>()))}
            << periodo(TipoPeriodo::ultimas, 8) << 1 << QList<int>{4} << QList<int>() << kAhora.addSecs(-8 * 3600)
            << kAhora;
        QTest::addRow("un texto ISO en la celda sí es hora")
            << Renglones() << Renglones{celda(1, u"2024-05-10T11:00:00Z"_s), celda(2, u"2024-05-09T11:00:00Z"_s)}
            << periodo(TipoPeriodo::ultimas, 8) << 1 << QList<int>{1} << QList<int>{2} << kAhora.addSecs(-8 * 3600)
            << kAhora;
        // Without a time column nothing can be cut: the source's earlier rows go in front of the
        // others and anteriores ends up empty. The window's dates are set all the same.
        QTest::addRow("sin columna de hora se queda todo")
            << Renglones{r(1, -50)} << Renglones{r(2, -40), r(3, 5), celda(4, QVariant())}
            << periodo(TipoPeriodo::ultimas, 8) << -1 << QList<int>{1, 2, 3, 4} << QList<int>()
            << kAhora.addSecs(-8 * 3600) << kAhora;
        // Index 2 is the first past the end of a two-column table and behaves like -1. No newest
        // time can be found, so even "ultimas_datos" counts from the present.
        QTest::addRow("columna de hora fuera de la tabla")
            << Renglones() << Renglones{r(1, -50), r(2, 0)} << periodo(TipoPeriodo::ultimas_datos, 1) << 2
            << QList<int>{1, 2} << QList<int>() << kAhora.addSecs(-3600) << kAhora;
        // The window reaches back at most 100000 years of 366 days. That is about 3.2e15 ms, which
        // fits a 64-bit count, whereas 1e300 hours would not. Row 1, a million hours back, is
        // still inside.
        QTest::addRow("horas enormes lo abarcan todo")
            << Renglones() << Renglones{r(1, -1e6), r(2, -1)} << periodo(TipoPeriodo::ultimas, 1e300) << 1
            << QList<int>{1, 2} << QList<int>() << kAhora.addMSecs(-qint64(100000.0 * 366 * 24 * 3600000)) << kAhora;
        // From the fuzzer's seed of extremes, which stopped it before the
        // window had a ceiling: 9e15 hours in milliseconds do not fit a
        // 64-bit count.
        QTest::addRow("horas de texto 9e15 desde el dato más nuevo")
            << Renglones() << Renglones{r(1, -1e6), r(2, -1)}
            << tablero::leerPeriodo(params(R"({"periodo": "ultimas_datos", "horas": "9e15"})")) << 1
            << QList<int>{1, 2} << QList<int>() << kAhora.addSecs(-3600).addMSecs(-qint64(100000.0 * 366 * 24 * 3600000))
            << kAhora.addSecs(-3600);
        // The length rounds to 0 ms, so the window is the single instant of the newest row. That
        // row stays and the one before it moves to anteriores.
        QTest::addRow("horas diminutas") << Renglones() << Renglones{r(1, -1), r(2, 0)}
                                         << periodo(TipoPeriodo::ultimas_datos, 1e-300) << 1 << QList<int>{2}
                                         << QList<int>{1} << kAhora << kAhora;
    }

    void recortar()
    {
        QFETCH(Renglones, anteriores);
        QFETCH(Renglones, renglones);
        QFETCH(Periodo, periodo);
        QFETCH(int, columnaHora);
        QFETCH(QList<int>, quedan);
        QFETCH(QList<int>, antes);
        QFETCH(QDateTime, desde);
        QFETCH(QDateTime, hasta);
        const auto fuente = lectura(renglones, anteriores);
        // Copied before the cut, so that the checks at the end have the untouched rows to compare
        // with.
        const auto copiaFuente = *fuente;
        const auto cortada = tablero::recortarAPeriodo(fuente, periodo, kAhora, columnaHora);
        QVERIFY(cortada);
        // Compares the pointers: a real cut hands back a table of its own.
        QVERIFY(cortada != fuente);
        QCOMPARE(numeros(cortada->renglones), quedan);
        QCOMPARE(numeros(cortada->anteriores), antes);
        QCOMPARE(cortada->desde, desde);
        QCOMPARE(cortada->hasta, hasta);
        QCOMPARE(cortada->nombre, fuente->nombre);
        QCOMPARE(cortada->columnas, fuente->columnas);
        // The source is shared with others and stays as it was.
        QCOMPARE(fuente->renglones, copiaFuente.renglones);
        QCOMPARE(fuente->anteriores, copiaFuente.anteriores);
        QCOMPARE(fuente->desde, copiaFuente.desde);
    }

    void recortarCopiaLasMarcas_data()
    {
        QTest::addColumn<Periodo>("periodo");
        QTest::addColumn<bool>("fuenteCompleta");
        QTest::addColumn<bool>("completa");
        const Periodo rango = periodo(TipoPeriodo::rango, 8, kAhora.addDays(-1), kAhora);
        // A cut stays complete just when it is a range taken from a complete source. With last
        // hours it is marked incomplete even if the source had everything.
        QTest::addRow("rango de una completa") << rango << true << true;
        QTest::addRow("rango de una incompleta") << rango << false << false;
        QTest::addRow("ultimas nunca") << periodo(TipoPeriodo::ultimas, 8) << true << false;
        QTest::addRow("ultimas_datos nunca") << periodo(TipoPeriodo::ultimas_datos, 8) << true << false;
    }

    void recortarCopiaLasMarcas()
    {
        QFETCH(Periodo, periodo);
        QFETCH(bool, fuenteCompleta);
        QFETCH(bool, completa);
        auto fuente = lectura({r(1, -1)});
        fuente->practica = true;
        fuente->faltaElegir = true;
        fuente->sinPareja = 3;
        fuente->completa = fuenteCompleta;
        const auto cortada = tablero::recortarAPeriodo(fuente, periodo, kAhora, 1);
        QCOMPARE(cortada->completa, completa);
        // The mark changes in the cut and not in the source, which others may be reading.
        QCOMPARE(fuente->completa, fuenteCompleta);
        QVERIFY(cortada->practica);
        QVERIFY(cortada->faltaElegir);
        QCOMPARE(cortada->sinPareja, 3);
    }

    void recortarTodoDevuelveLaMisma()
    {
        const auto fuente = lectura({r(1, -100)});
        QCOMPARE(tablero::recortarAPeriodo(fuente, Periodo(), kAhora, 1), fuente);
        // No table in, no table out, whatever the period.
        QCOMPARE(tablero::recortarAPeriodo(nullptr, periodo(TipoPeriodo::ultimas, 1), kAhora, 1), nullptr);
        QCOMPARE(tablero::recortarAPeriodo(nullptr, Periodo(), kAhora, 1), nullptr);
    }

    void fechaDeCelda_data()
    {
        QTest::addColumn<int>("columna");
        QTest::addColumn<QDateTime>("fecha");
        QTest::addRow("fecha y hora") << 0 << utc(u"2024-05-01T10:00:00"_s);
        // Local midnight, the same reading that a date without a time gets in a range.
        QTest::addRow("fecha sola es su medianoche") << 1 << local(u"2024-05-01T00:00:00"_s);
        QTest::addRow("texto ISO") << 2 << utc(u"2024-05-01T10:00:00"_s);
        QTest::addRow("texto que no es fecha") << 3 << QDateTime();
        // The digits look like a date, but a number is never read as one.
        QTest::addRow("número") << 4 << QDateTime();
        QTest::addRow("sin valor") << 5 << QDateTime();
        // A variant typed as QDateTime but holding none must come out as an invalid date, like the
        // empty cell above it.
        QTest::addRow("nulo de fecha") << 6 << QDateTime();
        QTest::addRow("índice negativo") << -1 << QDateTime();
        // The row has cells 0 to 6. Indexes outside it give an invalid date, so short rows need no
        // check beforehand.
        QTest::addRow("índice fuera del renglón") << 7 << QDateTime();
    }

    void fechaDeCelda()
    {
        QFETCH(int, columna);
        QFETCH(QDateTime, fecha);
        const QVariantList renglon{utc(u"2024-05-01T10:00:00"_s), QDate(2024, 5, 1), u"2024-05-01T10:00:00Z"_s,
                                   u"hoy"_s, 20240501, QVariant(), QVariant(QMetaType::fromType<QDateTime>())};
        // The columns of the data table are positions in this one row, so the order of its cells
        // has to match the indexes above.
        QCOMPARE(tablero::fechaDeCelda(renglon, columna), fecha);
    }

    void opciones()
    {
        // Options, labels and help texts are parallel lists: an entry added to one needs its
        // partner at the same position in the others. The order is also that of the enum values
        // used in texto().
        QCOMPARE(tablero::opcionesPeriodo(), (QStringList{u"todo"_s, u"rango"_s, u"ultimas"_s, u"ultimas_datos"_s}));
        QCOMPARE(tablero::textosPeriodo(), (QStringList{u"Todo"_s, u"Entre dos fechas"_s, u"Últimas horas"_s,
                                                        u"Últimas horas de los datos"_s}));
        QCOMPARE(tablero::ayudasPeriodo(),
                 (QStringList{QString(), QString(), QString(), u"Cuenta desde el dato más nuevo, no desde la hora actual."_s}));
        QCOMPARE(tablero::cuandoRango(), QStringList{u"rango"_s});
        QCOMPARE(tablero::cuandoHoras(), (QStringList{u"ultimas"_s, u"ultimas_datos"_s}));
    }
};

QTEST_GUILESS_MAIN(PruebaPeriodos)
#include "PruebaPeriodos.moc"
