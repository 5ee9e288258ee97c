/*
 * Checks the blocks that read tables: choosing a row by key, drawing one at random and totalling a
 * column over a period. Tests run blocks through `Corrida`, which owns a fresh in-memory plant and
 * the set of rows already taken; calls on one `Corrida` share that set, so their order matters,
 * while separate instances start equal. Outcomes are mostly compared as a single text, with
 * failures prefixed by "error: ".
 */
#include "FuenteMemoria.h"
#include "catalogo.h"
#include "turnos.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QVariantMap trabajador(int id, const QString &nombre, const QString &turno)
{
    return {{u"id"_s, id}, {u"nombre"_s, nombre}, {u"turno"_s, turno}};
}

QDateTime hora(int dia, int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 3, dia), QTime(h, m, s));
}

// A small plant: five workers of two shifts, one station, readings around
// midnight and the shifts Mañana, Tarde and Noche.
FuenteMemoria planta()
{
    FuenteMemoria f;
    // Noche ends at an earlier clock time than it starts, so it crosses midnight; the totals taken
    // just after midnight depend on that.
    f.listaTurnos = {{u"Mañana"_s, QTime(6, 0), QTime(14, 0)},
                     {u"Tarde"_s, QTime(14, 0), QTime(22, 0)},
                     {u"Noche"_s, QTime(22, 0), QTime(6, 0)}};
    f.tablas.insert(u"scada.trabajador"_s,
                    {u"id"_s,
                     {trabajador(1, u"Ana"_s, u"Mañana"_s), trabajador(2, u"Beto"_s, u"Tarde"_s),
                      trabajador(3, u"Ciro"_s, u"Mañana"_s), trabajador(4, u"Dora"_s, u"Mañana"_s),
                      trabajador(5, u"Eva"_s, u"Tarde"_s)}});
    f.tablas.insert(u"scada.estacion"_s, {u"id"_s, {{{u"id"_s, u"E1"_s}, {u"nombre"_s, u"Prensa"_s}}}});
    QList<QVariantMap> lecturas;
    // Each amount is a different power of ten, so a total tells exactly which readings were
    // counted: 1011 means all but the one at 00:10. The third argument of `hora` is minutes, so
    // these fall at 00:00, 00:05 and 00:10.
    const QList<QPair<QDateTime, int>> datos{{hora(1, 23, 59, 59), 1000},
                                             {hora(2, 0, 0), 1},
                                             {hora(2, 0, 5), 10},
                                             {hora(2, 0, 10), 100}};
    for (int i = 0; i < datos.size(); ++i)
        lecturas.append({{u"id"_s, i + 1}, {u"ts"_s, datos.at(i).first}, {u"piezas"_s, datos.at(i).second}});
    f.tablas.insert(u"scada.lectura"_s, {u"id"_s, lecturas});
    return f;
}

// State shared by successive block calls, as within one run of a program. The defaults put the
// clock at 10:00, inside Mañana; a test that needs another moment, shift list or seed changes the
// field before calling `correr`.
struct Corrida
{
    FuenteMemoria fuente = planta();
    QHash<QString, QSet<QString>> elegidos;
    QDateTime ahora = hora(2, 10, 0);
    QByteArray semilla = "7|2026-03-02|Mañana";

    ResultadoBloque correr(const QString &tipo, const QString &id, const QVariantMap &params)
    {
        ContextoBloque c;
        c.idNodo = id;
        c.params = params;
        c.fuente = &fuente;
        c.ahora = ahora;
        c.turnos = fuente.listaTurnos;
        // Worked out again on each call, so a change to `ahora` or to the shift list takes effect
        // at once. The shifts are read from the field and not through `turnos()`, which keeps
        // `pedidos` free of requests the block did not make.
        c.turno = turnoActual(c.turnos, ahora);
        c.semilla = semilla;
        c.elegidos = &elegidos;
        // The result of the lookup is used without a check, so `tipo` must be in the catalogue.
        return buscarBloque(tipo)->evaluar(c);
    }
};

QVariantMap aleatorio(const QString &filtro = {})
{
    QVariantMap p{{u"tabla"_s, u"scada.trabajador"_s}, {u"columna"_s, u"nombre"_s}};
    if (!filtro.isEmpty())
        p.insert(u"filtroTurno"_s, filtro);
    return p;
}

// Folds success and failure into one string, so a single comparison covers both and a mismatch
// shows the block's own message.
QString elegido(const ResultadoBloque &r)
{
    return r.error.isEmpty() ? r.salidas.value(u"valor"_s).renglon.texto : u"error: "_s + r.error;
}

}  // namespace

class PruebaBloquesDatosTabla : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void elegir_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("esperado");
        const QString t = u"scada.trabajador"_s;
        QTest::addRow("sin tabla") << QVariantMap{{u"llave"_s, 1}} << u"error: Elige una tabla"_s;
        QTest::addRow("sin llave") << QVariantMap{{u"tabla"_s, t}} << u"error: Elige un renglón"_s;
        QTest::addRow("llave vacía") << QVariantMap{{u"tabla"_s, t}, {u"llave"_s, QString()}}
                                     << u"error: Elige un renglón"_s;
        QTest::addRow("renglón borrado") << QVariantMap{{u"tabla"_s, t}, {u"llave"_s, 99}}
                                         << u"error: Ya no existe 99 en scada.trabajador"_s;
        QTest::addRow("error de la fuente") << QVariantMap{{u"tabla"_s, u"scada.nada"_s}, {u"llave"_s, 1}}
                                            << u"error: No existe la tabla scada.nada"_s;
        // The key is given as text although the ids are numbers; the source compares both as text,
        // so "3" finds Ciro.
        QTest::addRow("con columna") << QVariantMap{{u"tabla"_s, t}, {u"columna"_s, u"nombre"_s}, {u"llave"_s, u"3"_s}}
                                     << u"Ciro"_s;
        QTest::addRow("sin columna muestra la llave") << QVariantMap{{u"tabla"_s, t}, {u"llave"_s, 4}} << u"4"_s;
    }

    void elegir()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, esperado);
        Corrida corrida;
        const ResultadoBloque r = corrida.correr(u"elegir_tabla"_s, u"n1"_s, params);
        QCOMPARE(elegido(r), esperado);
        // A successful choice must mark one key as taken under its table, and a failed one must
        // mark none. Without a table the lookup uses an empty name and finds nothing.
        QCOMPARE(corrida.elegidos.value(params.value(u"tabla"_s).toString()).size(), r.error.isEmpty() ? 1 : 0);
    }

    void sorteoSinRepetir()
    {
        Corrida corrida;
        QSet<QString> vistos;
        // Five draws for five workers: the set of names reaches size 5 only if no draw repeats.
        // The sixth draw then has nobody left and must fail.
        for (int i = 1; i <= 5; ++i) {
            const ResultadoBloque r = corrida.correr(u"aleatorio_columna"_s, u"n%1"_s.arg(i), aleatorio());
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            vistos.insert(elegido(r));
            QCOMPARE(r.salidas.value(u"valor"_s).renglon.tabla, u"scada.trabajador"_s);
        }
        QCOMPARE(vistos.size(), 5);
        QCOMPARE(elegido(corrida.correr(u"aleatorio_columna"_s, u"n6"_s, aleatorio())),
                 u"error: No queda nadie sin estación en scada.trabajador"_s);
    }

    void sorteoReproducible()
    {
        Corrida una, otra;
        QStringList primera, segunda;
        // Both runs go through the ids in the same order, since each pick also shrinks what
        // remains for the next one.
        for (const QString &id : {u"n3"_s, u"n1"_s, u"n8"_s}) {
            primera.append(elegido(una.correr(u"aleatorio_columna"_s, id, aleatorio())));
            segunda.append(elegido(otra.correr(u"aleatorio_columna"_s, id, aleatorio())));
        }
        QCOMPARE(primera, segunda);
        // Another seed text must be able to change the picks.
        bool cambia = false;
        // With five workers, another seed can land on the same one by chance, so up to 20 seeds
        // are tried until one differs. Each try uses a new `Corrida` and node "n3", the first one
        // drawn above, so the seed is the only thing that changes.
        for (int s = 0; s < 20 && !cambia; ++s) {
            Corrida distinta;
            distinta.semilla = QByteArray::number(s) + "|2026-03-02|Mañana";
            cambia = elegido(distinta.correr(u"aleatorio_columna"_s, u"n3"_s, aleatorio())) != primera.first();
        }
        QVERIFY(cambia);
    }

    void sorteoRespetaElegirAntes()
    {
        Corrida corrida;
        // Taking keys 1 to 4 by hand leaves Eva as the one candidate, so the expected draw does
        // not depend on the seed.
        for (int llave = 1; llave <= 4; ++llave) {
            const QVariantMap p{{u"tabla"_s, u"scada.trabajador"_s}, {u"columna"_s, u"nombre"_s}, {u"llave"_s, llave}};
            QVERIFY(corrida.correr(u"elegir_tabla"_s, u"f%1"_s.arg(llave), p).error.isEmpty());
        }
        QCOMPARE(elegido(corrida.correr(u"aleatorio_columna"_s, u"n1"_s, aleatorio())), u"Eva"_s);
        // Choosing by key ignores what was drawn before.
        const QVariantMap p{{u"tabla"_s, u"scada.trabajador"_s}, {u"columna"_s, u"nombre"_s}, {u"llave"_s, 5}};
        QCOMPARE(elegido(corrida.correr(u"elegir_tabla"_s, u"f5"_s, p)), u"Eva"_s);
    }

    void sorteoDelTurno()
    {
        Corrida corrida;
        // 15:00 falls in Tarde, which has two workers, Beto and Eva. Either may come first, so the
        // check asks for membership and not order; the third draw finds the shift used up.
        corrida.ahora = hora(2, 15, 0);
        QStringList elegidos;
        for (int i = 1; i <= 3; ++i)
            elegidos.append(elegido(corrida.correr(u"aleatorio_columna"_s, u"n%1"_s.arg(i), aleatorio(u"turno"_s))));
        QCOMPARE(elegidos.size(), 3);
        QVERIFY(elegidos.contains(u"Beto"_s) && elegidos.contains(u"Eva"_s));
        QCOMPARE(elegidos.last(), u"error: No queda nadie del turno Tarde sin estación"_s);
        // Shows that the shift filter was handed to the source, whose log line ends in
        // column=value, and not applied by the block after reading every worker.
        QVERIFY(corrida.fuente.pedidos.last().endsWith(u"turno=Tarde"_s));
    }

    void sorteoFueraDeTurno()
    {
        Corrida corrida;
        // With Mañana as the only shift, 15:00 belongs to none.
        corrida.fuente.listaTurnos = {{u"Mañana"_s, QTime(6, 0), QTime(14, 0)}};
        corrida.ahora = hora(2, 15, 0);
        QCOMPARE(elegido(corrida.correr(u"aleatorio_columna"_s, u"n1"_s, aleatorio(u"turno"_s))),
                 u"error: Fuera de turno"_s);
        // The block must give up before it reads anything. This has to be checked before the next
        // call, which uses the same log.
        QVERIFY(corrida.fuente.pedidos.isEmpty());
        QCOMPARE(elegido(corrida.correr(u"aleatorio_columna"_s, u"n1"_s, {{u"tabla"_s, u"scada.trabajador"_s}})),
                 u"error: Elige la tabla y la columna"_s);
    }

    void total_data()
    {
        QTest::addColumn<QString>("periodo");
        QTest::addColumn<QDateTime>("ahora");
        QTest::addColumn<QString>("esperado");
        // From midnight up to 00:10 the readings 1 and 10 count. The 100 taken exactly at 00:10 is
        // left out because the end of the window is exclusive.
        QTest::addRow("hoy tras medianoche") << u"hoy"_s << hora(2, 0, 10) << u"11"_s;
        // Reaches back to 00:10 of the day before, which adds the 1000 read at 23:59:59: 1000 + 1
        // + 10.
        QTest::addRow("24 h") << u"24h"_s << hora(2, 0, 10) << u"1011"_s;
        // Shift names are matched with their case: "noche" is not Noche.
        QTest::addRow("turno que no existe") << u"turno:noche"_s << hora(2, 0, 10) << u"error: Fuera de turno"_s;
        // At 00:06 the running Noche began at 22:00 the day before, so 1000, 1 and 10 count. The
        // window stops at the current time and not at the shift's end, or the 100 would be
        // included.
        QTest::addRow("turno con nombre") << u"turno:Noche"_s << hora(2, 0, 6) << u"1011"_s;
        QTest::addRow("turno actual") << u"turno_actual"_s << hora(2, 0, 10) << u"1011"_s;
        // A valid period without readings totals 0 and is not an error.
        QTest::addRow("ventana sin lecturas") << u"turno:Tarde"_s << hora(2, 0, 10) << u"0"_s;
        QTest::addRow("periodo desconocido") << u"semana"_s << hora(2, 0, 10) << u"error: Fuera de turno"_s;
    }

    void total()
    {
        QFETCH(QString, periodo);
        QFETCH(QDateTime, ahora);
        QFETCH(QString, esperado);
        Corrida corrida;
        corrida.ahora = ahora;
        const QVariantMap p{{u"tabla"_s, u"scada.lectura"_s}, {u"columna"_s, u"piezas"_s},
                            {u"columnaTiempo"_s, u"ts"_s}, {u"periodo"_s, periodo}};
        const ResultadoBloque r = corrida.correr(u"total_columna"_s, u"n1"_s, p);
        QCOMPARE(r.error.isEmpty() ? textoDeValor(r.salidas.value(u"valor"_s)) : u"error: "_s + r.error, esperado);
    }

    void totalFalla_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("error");
        const QVariantMap completo{{u"tabla"_s, u"scada.lectura"_s}, {u"columna"_s, u"piezas"_s},
                                   {u"columnaTiempo"_s, u"ts"_s}, {u"periodo"_s, u"hoy"_s}};
        // Removes one parameter at a time; whichever is absent, the same message is expected.
        for (const QString &falta : completo.keys()) {
            QVariantMap p = completo;
            p.remove(falta);
            QTest::addRow("sin %s", qPrintable(falta))
                << p << u"Elige la tabla, la columna, la columna de tiempo y el periodo"_s;
        }
        QVariantMap malo = completo;
        // All parameters are present here, so the block gets as far as the source, and the
        // source's own text must come through unchanged.
        malo.insert(u"columna"_s, u"peso"_s);
        QTest::addRow("texto de la fuente") << malo << u"No existe la columna peso en scada.lectura"_s;
    }

    void totalFalla()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, error);
        Corrida corrida;
        const ResultadoBloque r = corrida.correr(u"total_columna"_s, u"n1"_s, params);
        QCOMPARE(r.error, error);
        // A failed block must leave no output at all, so that no partial value can be taken for a
        // total.
        QVERIFY(r.salidas.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PruebaBloquesDatosTabla)
#include "PruebaBloquesDatosTabla.moc"
