/*
 * Checks the OEE block, which turns machine readings into availability, performance, quality and
 * OEE per station and in total. The helpers build three tables (readings, state catalogue, machine
 * catalogue), contexto() wires them to their pins, and evaluar() runs the block found in the
 * catalogue. The figures are then read from the output table or from the total pins. The readings
 * share a window from 08:00 to 09:00, and most expected numbers follow from the catalogue rows
 * below, so changing a row there moves results across many tests.
 */
#include "dashboards/catalogo.h"
#include "dashboards/oee.h"

#include <QJsonObject>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

namespace {

using Renglones = QList<QVariantList>;

// Everything happens on one fixed day, so times can be compared and subtracted without regard to
// the clock of the machine that runs the tests.
QVariant hora(int h, int m)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, m));
}

// Readings: time, good and bad counters, state code (a number), station.
std::shared_ptr<tablero::Tabla> lecturas(const Renglones &renglones, const Renglones &anteriores = {})
{
    // Cells are positional: a row must follow this column order, and sinCicloYSinEstacion()
    // changes the state code by its index 3. The rows in anteriores are readings from before the
    // window.
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"pi.linea"_s;
    t->columnas = {{u"ts"_s, TipoColumna::fecha},
                   {u"piezas_buenas"_s, TipoColumna::numero},
                   {u"piezas_malas"_s, TipoColumna::numero},
                   {u"estado_plc"_s, TipoColumna::numero},
                   {u"estacion_id"_s, TipoColumna::texto}};
    t->renglones = renglones;
    t->anteriores = anteriores;
    t->desde = hora(8, 0).toDateTime();
    t->hasta = hora(9, 0).toDateTime();
    return t;
}

// Codes as text, while the machines report numbers.
std::shared_ptr<tablero::Tabla> estados()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"codigo"_s, TipoColumna::texto}, {u"nombre"_s, TipoColumna::texto},
                   {u"clase"_s, TipoColumna::texto}};
    // Code 2 appears twice and the first row wins: it is lost time, which gives the worked example
    // its 75 % availability. Were the later "operacion" used, it would be 100 %. Code 4 has a
    // class that is none of the three the block knows, so its time is treated as that of an
    // unknown state.
    t->renglones = {{u"1"_s, u"Operando"_s, u"operacion"_s},
                    {u"2"_s, u"Paro"_s, u"perdida"_s},
                    {u"3"_s, u"Comida"_s, u"planeado"_s},
                    {u"2"_s, u"Repetido"_s, u"operacion"_s},
                    {u"4"_s, u"Raro"_s, u"otra"_s}};
    return t;
}

std::shared_ptr<tablero::Tabla> maquinas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"estacion_id"_s, TipoColumna::texto}, {u"ciclo_ideal_seg"_s, TipoColumna::numero}};
    // A's cycle comes out as 20 seconds: the 0 is not usable and is passed over, and the 99
    // arrives after a usable one was found. C and D are left out on purpose of several tests, as
    // stations with no cycle.
    t->renglones = {{u"A"_s, 0}, {u"A"_s, 20}, {u"B"_s, 10}, {u"A"_s, 99}};
    return t;
}

// Station A of the worked example: 08:00 operating, 08:30 lost, 08:40 planned.
Renglones ejemploA()
{
    // Each state lasts until the next reading, or the end of the window for the last: 30 minutes
    // operating, 10 lost, 20 planned. The counters are running totals, so the pieces are the
    // differences between readings.
    return {{hora(8, 0), 10, 0, 1, u"A"_s}, {hora(8, 30), 70, 5, 2, u"A"_s}, {hora(8, 40), 80, 5, 3, u"A"_s}};
}

Renglones previoA()
{
    // Gives the counters their starting point: the 10 good pieces already on the counter at 07:50
    // are not counted again at 08:00. Its state also holds from the start of the window until the
    // first reading inside it.
    return {{hora(7, 50), 10, 0, 1, u"A"_s}};
}

tablero::Contexto contexto(const std::shared_ptr<tablero::Tabla> &datos, bool conMaquinas = true,
                           const QJsonObject &params = {})
{
    tablero::Contexto c;
    c.nodoId = u"o1"_s;
    c.params = params;
    // A null table leaves the pin unconnected, which is how errores() gets its "sin datos" case.
    if (datos)
        c.entradas.insert(u"datos"_s, {tablero::Valor(datos)});
    c.entradas.insert(u"estados"_s, {tablero::Valor(estados())});
    if (conMaquinas)
        c.entradas.insert(u"maquinas"_s, {tablero::Valor(maquinas())});
    return c;
}

tablero::Resultado evaluar(const tablero::Contexto &c)
{
    return tablero::buscarBloque(u"oee"_s)->evaluar(c);
}

std::shared_ptr<tablero::Tabla> tablaDe(const tablero::Resultado &r)
{
    // Null comes back when the output is missing or holds another kind of value, so callers can
    // check it with QVERIFY. The returned pointer shares ownership, so the table outlives the
    // local copy.
    const tablero::Valor v = r.salidas.value(u"tabla"_s);
    const auto *t = std::get_if<std::shared_ptr<tablero::Tabla>>(&v);
    return t ? *t : nullptr;
}

QVariant total(const tablero::Resultado &r, const QString &clave)
{
    const tablero::Valor v = r.salidas.value(clave);
    const auto *q = std::get_if<QVariant>(&v);
    // An output of another kind yields a marker text rather than an invalid QVariant. Otherwise a
    // wrong output would pass the checks that expect an empty figure.
    return q ? *q : QVariant(u"(sin valor)"_s);
}

// -1 stands for an empty figure.
void comparaCifra(const QVariant &v, double esperado)
{
    // An empty figure must be an invalid QVariant, not 0: zero is a real result here. A failed
    // check leaves just this helper, so the caller goes on unless it asks QTest whether the test
    // has failed.
    if (esperado < 0) {
        QVERIFY2(!v.isValid(), qPrintable(v.toString()));
        return;
    }
    QCOMPARE(v.typeId(), int(QMetaType::Double));
    // The fixed tolerance absorbs rounding: the block may reach 250 / 3 by another order of
    // operations than the literal in the test.
    QVERIFY2(qAbs(v.toDouble() - esperado) < 1e-9, qPrintable(v.toString()));
}

} // namespace

class PruebaOee : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registro()
    {
        const tablero::DefBloque *d = tablero::buscarBloque(u"oee"_s);
        QVERIFY(d && d->evaluar && d->salidas);
        QCOMPARE(d->categoria, u"Cálculos"_s);
        QCOMPARE(d->entradas.size(), 3);
        QCOMPARE(d->entradas.at(2).id, u"maquinas"_s);
        // The machine catalogue may be left out, the state catalogue may not.
        QVERIFY(d->entradas.at(2).opcional && !d->entradas.at(1).opcional);
        QStringList ids;
        for (const tablero::ParamDef &p : d->params)
            ids.append(p.id);
        QCOMPARE(ids, (QStringList{u"colTs"_s, u"colBuenas"_s, u"colMalas"_s, u"colEstado"_s, u"colEstacion"_s,
                                   u"colCodigo"_s, u"colNombre"_s, u"colClase"_s, u"claseOperacion"_s,
                                   u"colCicloIdeal"_s, u"clasePerdida"_s, u"clasePlaneado"_s}));
        QCOMPARE(d->params.at(9).porDefecto.toString(), u"ciclo_ideal_seg"_s);
        QStringList pines;
        // The parameters and input column passed here are nonsense, and the pins still come out
        // the same: the output shape doesn't depend on them.
        for (const tablero::PinDef &p : d->salidas(QJsonObject{{u"x"_s, 1}}, QJsonArray{QJsonObject{{u"nombre"_s, u"y"_s}}}))
            pines.append(p.id + u'/' + p.tipo);
        QCOMPARE(pines, (QStringList{u"tabla/tabla"_s, u"col:estacion_id/columna"_s, u"col:disponibilidad/columna"_s,
                                     u"col:rendimiento/columna"_s, u"col:calidad/columna"_s, u"col:oee/columna"_s,
                                     u"col:buenas/columna"_s, u"col:malas/columna"_s, u"col:totales/columna"_s,
                                     u"oee/valor"_s, u"disponibilidad/valor"_s, u"rendimiento/valor"_s,
                                     u"calidad/valor"_s}));
    }

    void ejemploTrabajado()
    {
        const tablero::Resultado r = evaluar(contexto(lecturas(ejemploA(), previoA())));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(r.vista.isEmpty());
        const auto t = tablaDe(r);
        QVERIFY(t);
        // The output table takes the node's id as its name, not the name of the readings table.
        QCOMPARE(t->nombre, u"o1"_s);
        QCOMPARE(t->columnas.size(), 8);
        QCOMPARE(t->columnas.at(0).tipo, TipoColumna::texto);
        QCOMPARE(t->columnas.at(7).nombre, u"totales"_s);
        QCOMPARE(t->hasta, hora(9, 0).toDateTime());
        QVERIFY(t->anteriores.isEmpty());
        QCOMPARE(t->renglones.size(), 1);
        const QVariantList &a = t->renglones.first();
        QCOMPARE(a.at(0), QVariant(u"A"_s));
        // Operating 1800 s over 1800 + 600 s counted is 75 %. The planned 1200 s are in neither
        // part.
        comparaCifra(a.at(1), 75);
        // 75 pieces at 20 s each should take 1500 s, and 1500 / 1800 is 83.33 %.
        comparaCifra(a.at(2), 250.0 / 3);
        // 70 good of 75 made, 93.33 %. The product of the three is 58.33 %, the 175 / 3 of the
        // next line.
        comparaCifra(a.at(3), 280.0 / 3);
        comparaCifra(a.at(4), 175.0 / 3);
        // Good goes 10, 10, 70, 80, so 0 + 60 + 10 = 70. Bad goes 0, 0, 5, 5, so 5.
        QCOMPARE(a.mid(5), (QVariantList{70.0, 5.0, 75.0}));
        // One station: the totals are its figures.
        comparaCifra(total(r, u"disponibilidad"_s), 75);
        comparaCifra(total(r, u"rendimiento"_s), 250.0 / 3);
        comparaCifra(total(r, u"calidad"_s), 280.0 / 3);
        comparaCifra(total(r, u"oee"_s), 175.0 / 3);
    }

    // Per station row: disponibilidad, rendimiento, calidad, oee, buenas
    // (-1: empty figure).
    void casosDeUnaEstacion_data()
    {
        QTest::addColumn<Renglones>("renglones");
        QTest::addColumn<Renglones>("anteriores");
        QTest::addColumn<QList<double>>("cifras");
        QTest::addColumn<QString>("aviso");
        // The whole hour is planned, so there is no counted time to divide by and no piece to
        // judge: the percentages are empty rather than 0.
        QTest::addRow("solo paro planeado") << Renglones{{hora(8, 0), 10, 0, 3, u"A"_s}, {hora(8, 30), 10, 0, 3, u"A"_s}}
                                           << previoA() << QList<double>{-1, -1, -1, -1, 0} << QString();
        // C has no ideal cycle, yet performance is 0 and no warning appears, because no pieces
        // were made. OEE is 0 too, even though quality is empty, so it can't be a plain product of
        // the three cells.
        QTest::addRow("operó sin piezas") << Renglones{{hora(8, 0), 10, 0, 1, u"C"_s}} << Renglones{{hora(7, 0), 10, 0, 1, u"C"_s}}
                                         << QList<double>{100, 0, -1, 0, 0} << QString();
        // Ten pieces with no operating time: performance has no divisor and stays empty, and OEE
        // stays empty with it. Compare the unknown-state rows below, where no pieces were made and
        // OEE is 0.
        QTest::addRow("piezas sin tiempo de operación")
            << Renglones{{hora(8, 0), 10, 0, 2, u"A"_s}, {hora(8, 30), 20, 0, 2, u"A"_s}} << previoA()
            << QList<double>{0, -1, 100, -1, 10} << QString();
        // 10 + 20 + 5 + 15: the drop to 5 is a restart.
        QTest::addRow("reinicio del contador")
            << Renglones{{hora(8, 0), 100, 0, 1, u"B"_s}, {hora(8, 10), 120, 0, 1, u"B"_s},
                         {hora(8, 20), 5, 0, 1, u"B"_s}, {hora(8, 30), 20, 0, 1, u"B"_s}}
            << Renglones{{hora(7, 0), 90, 0, 1, u"B"_s}} << QList<double>{100, 50000.0 / 3600, 100, 50000.0 / 3600, 50}
            << QString();
        // The last earlier state carries through the window: A operates the full hour without a
        // new piece.
        QTest::addRow("solo en los anteriores") << Renglones() << previoA() << QList<double>{100, 0, -1, 0, 0}
                                                << QString();
        // The number 3 of the data is the text 3 of the catalogue.
        QTest::addRow("fuera del catálogo y clase ajena")
            << Renglones{{hora(8, 0), 10, 0, 9, u"A"_s}, {hora(8, 30), 10, 0, 4, u"A"_s}} << previoA()
            << QList<double>{0, -1, -1, 0, 0}
            << u"2 renglones traen un estado que no está en el catálogo. Cuentan como tiempo perdido."_s;
        QTest::addRow("estado vacío") << Renglones{{hora(8, 0), 10, 0, QVariant(), u"A"_s}} << previoA()
                                      << QList<double>{0, -1, -1, 0, 0}
                                      << u"1 renglón trae un estado que no está en el catálogo. Cuenta como tiempo perdido."_s;
        // The earlier of two readings at one time lasts nothing; its counter counts.
        QTest::addRow("misma hora") << Renglones{{hora(8, 0), 15, 0, 2, u"A"_s}, {hora(8, 0), 20, 0, 1, u"A"_s}}
                                    << previoA() << QList<double>{100, 20000.0 / 3600, 100, 20000.0 / 3600, 10}
                                    << QString();
        // An empty list of figures tells casosDeUnaEstacion() to expect no station row at all.
        QTest::addRow("sin lecturas") << Renglones() << Renglones() << QList<double>() << QString();
    }

    void casosDeUnaEstacion()
    {
        QFETCH(Renglones, renglones);
        QFETCH(Renglones, anteriores);
        QFETCH(QList<double>, cifras);
        QFETCH(QString, aviso);
        const tablero::Resultado r = evaluar(contexto(lecturas(renglones, anteriores)));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.vista.value(u"aviso"_s).toString(), aviso);
        const auto t = tablaDe(r);
        QVERIFY(t);
        if (cifras.isEmpty()) {
            QVERIFY(t->renglones.isEmpty());
            QVERIFY(r.vista.isEmpty());
            // With no readings the total pins still answer, each with an empty value, and the
            // output table is there without rows.
            for (const QString &clave : tablero::clavesTotalesOee())
                QVERIFY(!total(r, clave).isValid());
            return;
        }
        QCOMPARE(t->renglones.size(), 1);
        const QVariantList &fila = t->renglones.first();
        for (int i = 0; i < 4; ++i) {
            comparaCifra(fila.at(1 + i), cifras.at(i));
            // comparaCifra() can't stop this loop by itself, so the failure is picked up here and
            // the message says which figure it was.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(u"cifra %1"_s.arg(i)));
        }
        QCOMPARE(fila.at(5).toDouble(), cifras.at(4));
    }

    void sinCicloYSinEstacion()
    {
        // No machines catalogue and no station column: one row, and both
        // warnings in one line.
        Renglones r = ejemploA();
        // Turns the lost stretch's code 2 into an unknown one. That still counts as lost, so
        // availability stays at 75 %.
        r[1][3] = 9;
        const tablero::Resultado res =
            evaluar(contexto(lecturas(r, previoA()), false, QJsonObject{{u"colEstacion"_s, u""_s}}));
        QVERIFY2(res.error.isEmpty(), qPrintable(res.error));
        QCOMPARE(res.vista.value(u"aviso"_s).toString(),
                 u"1 renglón trae un estado que no está en el catálogo. Cuenta como tiempo perdido. "
                 "Falta el ciclo ideal de la máquina sin estación."_s);
        const auto t = tablaDe(res);
        QCOMPARE(t->renglones.size(), 1);
        // Without a station column, all readings belong to one station whose name is an empty
        // text.
        QCOMPARE(t->renglones.first().at(0), QVariant(QString()));
        // Pieces were made but no cycle is known, so performance and OEE are empty, not 0.
        // Availability doesn't need the cycle and is still given.
        QVERIFY(!t->renglones.first().at(2).isValid());
        QVERIFY(!t->renglones.first().at(4).isValid());
        QVERIFY(!total(res, u"rendimiento"_s).isValid());
        QVERIFY(!total(res, u"oee"_s).isValid());
        comparaCifra(total(res, u"disponibilidad"_s), 75);
    }

    void totalesSonRazonesDeSumas()
    {
        // A: the worked example. C: 60 minutes operating, 10 good pieces
        // with no cycle; D only before the window, in a planned stop.
        Renglones r = ejemploA();
        r.append({hora(8, 0), 0, 0, 1, u"C"_s});
        r.append({hora(8, 50), 10, 0, 1, u"C"_s});
        Renglones a = previoA();
        a.append({hora(7, 0), 0, 0, 3, u"D"_s});
        const tablero::Resultado res = evaluar(contexto(lecturas(r, a)));
        const auto t = tablaDe(res);
        QStringList estaciones;
        for (const QVariantList &f : t->renglones)
            estaciones.append(f.at(0).toString());
        // D gets its row although its one reading comes before the window.
        QCOMPARE(estaciones, (QStringList{u"A"_s, u"C"_s, u"D"_s}));
        // D has no cycle either but made no pieces, so the warning names just C.
        QCOMPARE(res.vista.value(u"aviso"_s).toString(), u"Falta el ciclo ideal de C."_s);
        // 1800 + 3600 operating over 2400 + 3600 counted.
        comparaCifra(total(res, u"disponibilidad"_s), 5400.0 * 100 / 6000);
        // 70 + 10 good pieces over 75 + 10 made.
        comparaCifra(total(res, u"calidad"_s), 80.0 * 100 / 85);
        // C's pieces have no ideal time, so the sum would be short. One such station empties the
        // total performance and the total OEE.
        QVERIFY(!total(res, u"rendimiento"_s).isValid());
        QVERIFY(!total(res, u"oee"_s).isValid());
        QVERIFY(!t->renglones.at(2).at(1).isValid());

        tablero::SumasOee s;
        s.operacion = 100;
        s.perdida = 300;
        s.buenas = 9;
        s.malas = 1;
        s.ideal = 50;
        const tablero::PorcentajesOee p = tablero::totalesOee(s);
        // 100 / (100 + 300), then 50 / 100, then 9 / (9 + 1). Their product, 0.25 * 0.5 * 0.9, is
        // the 11.25 % of OEE.
        QCOMPARE(*p.disponibilidad, 25.0);
        QCOMPARE(*p.rendimiento, 50.0);
        QCOMPARE(*p.calidad, 90.0);
        QCOMPARE(*p.oee, 11.25);
        s.todasConCiclo = false;
        QVERIFY(!tablero::totalesOee(s).rendimiento && !tablero::totalesOee(s).oee);
    }

    void malasSinColumna()
    {
        const tablero::Resultado r =
            evaluar(contexto(lecturas(ejemploA(), previoA()), true, QJsonObject{{u"colMalas"_s, u""_s}}));
        QVERIFY(r.error.isEmpty());
        const QVariantList &fila = tablaDe(r)->renglones.first();
        comparaCifra(fila.at(3), 100);
        // An empty name for the bad pieces is allowed: they count as 0, so the total is the 70
        // good ones and quality is 100 %.
        QCOMPARE(fila.mid(5), (QVariantList{70.0, 0.0, 70.0}));
    }

    void errores_data()
    {
        QTest::addColumn<bool>("conDatos");
        QTest::addColumn<bool>("conEstados");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<bool>("maquinasSinEstacion");
        QTest::addColumn<QString>("error");
        QTest::addRow("sin datos") << false << true << QJsonObject() << false << u"Conecta la tabla de las máquinas."_s;
        QTest::addRow("sin estados") << true << false << QJsonObject() << false << u"Conecta el catálogo de estados."_s;
        QTest::addRow("hora vacía") << true << true << QJsonObject{{u"colTs"_s, u""_s}} << false
                                    << u"Elige las columnas del OEE."_s;
        // Two columns are wrong at once. The good pieces come before the state in the parameter
        // order, and theirs is the message shown.
        QTest::addRow("la primera falla gana")
            << true << true << QJsonObject{{u"colBuenas"_s, u"nada"_s}, {u"colEstado"_s, u""_s}} << false
            << u"Ya no existe la columna nada."_s;
        // Leaving the column of bad pieces empty is fine, but a name that isn't in the table is an
        // error, not a silent 0.
        QTest::addRow("malas opcional pero ausente") << true << true << QJsonObject{{u"colMalas"_s, u"otra"_s}}
                                                     << false << u"Ya no existe la columna otra."_s;
        // A parameter that isn't text is treated like one left empty.
        QTest::addRow("clase no es texto") << true << true << QJsonObject{{u"colClase"_s, 3}} << false
                                           << u"Elige las columnas del OEE."_s;
        QTest::addRow("máquinas sin estacion_id") << true << true << QJsonObject() << true
                                                  << u"Ya no existe la columna estacion_id."_s;
        QTest::addRow("máquinas sin columna del ciclo") << true << true
                                                        << QJsonObject{{u"colCicloIdeal"_s, u"ciclo"_s}} << false
                                                        << u"Ya no existe la columna ciclo."_s;
    }

    void errores()
    {
        QFETCH(bool, conDatos);
        QFETCH(bool, conEstados);
        QFETCH(QJsonObject, params);
        QFETCH(bool, maquinasSinEstacion);
        QFETCH(QString, error);
        tablero::Contexto c = contexto(conDatos ? lecturas(ejemploA()) : nullptr, true, params);
        if (!conEstados)
            c.entradas.remove(u"estados"_s);
        if (maquinasSinEstacion) {
            // The readings keep their estacion_id, so the failure comes from the machine table
            // alone: both are searched under the same column name.
            auto m = std::make_shared<tablero::Tabla>(*maquinas());
            m->columnas[0].nombre = u"estacion"_s;
            c.entradas.insert(u"maquinas"_s, {tablero::Valor(m)});
        }
        const tablero::Resultado r = evaluar(c);
        QCOMPARE(r.error, error);
        QVERIFY(r.salidas.isEmpty());
    }

    void finDeVentanaYPractica()
    {
        // The snapshot's time ends the window when it comes before hasta.
        auto datos = lecturas(ejemploA(), previoA());
        datos->practica = true;
        datos->completa = false;
        // The context holds a bare pointer to this local, which must stay alive until evaluar()
        // returns.
        tablero::Foto foto;
        foto.hora = hora(8, 50).toDateTime();
        tablero::Contexto c = contexto(datos);
        c.foto = &foto;
        const tablero::Resultado r = evaluar(c);
        const auto t = tablaDe(r);
        QCOMPARE(t->hasta, hora(8, 50).toDateTime());
        QVERIFY(t->practica);
        QVERIFY(!t->completa);
        // The planned stop from 08:40 now ends at 08:50 instead of 09:00. Planned time isn't
        // counted, so availability remains 1800 / 2400.
        comparaCifra(t->renglones.first().at(1), 75);
    }
};

QTEST_GUILESS_MAIN(PruebaOee)
#include "PruebaOee.moc"
