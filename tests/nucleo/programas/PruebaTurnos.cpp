/*
 * Checks the shift functions against tables of local times around midnight and the clock changes.
 * A shift is first placed on a date, then the one running at a moment is looked up, and period
 * keys are turned into time windows, listed and labelled; validarTurnos reports the first problem
 * in a list of shifts, or empty text. Shifts and expected moments are built from short texts by
 * the helpers below, where an empty text gives an invalid value. In the tests of optional results,
 * an empty expected column means that no result is due.
 */
#include "turnos.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs with TZ=Europe/Madrid: 2024-03-31 02:00 jumps to 03:00 and
// 2024-10-27 03:00 goes back to 02:00.

namespace {

// Takes "06:00" or, with more than five characters, the full "13:59:59.999". Empty text gives an
// invalid QTime, which stands for a missing hour. "08:00:00" would fit neither format and also
// come back invalid.
QTime hora(const QString &texto)
{
    return texto.isEmpty() ? QTime() : QTime::fromString(texto, texto.size() > 5 ? u"HH:mm:ss.zzz"_s : u"HH:mm"_s);
}

Turno turno(const QString &nombre, const QString &inicio, const QString &fin)
{
    return {nombre, hora(inicio), hora(fin)};
}

// Three shifts that touch without a gap and cover the whole day, with Noche crossing midnight. The
// claves test expects its keys in this order.
QList<Turno> planta()
{
    return {turno(u"Mañana"_s, u"06:00"_s, u"14:00"_s), turno(u"Tarde"_s, u"14:00"_s, u"22:00"_s),
            turno(u"Noche"_s, u"22:00"_s, u"06:00"_s)};
}

// Every moment is written with its offset, so the table says which side of a
// daylight-saving change it means.
QDateTime momento(const QString &texto)
{
    // The milliseconds are needed by the rows that end in .999 or .001. QDateTime compares
    // instants, so a local time equals the same moment written with an offset or with Z.
    return texto.isEmpty() ? QDateTime() : QDateTime::fromString(texto, Qt::ISODateWithMs);
}

} // namespace

class PruebaTurnos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Madrid is one hour ahead of UTC in January, hence 3600. When initTestCase fails QTest
        // skips the other tests, which in another zone would fail one by one for the wrong reason.
        QVERIFY2(QDateTime(QDate(2024, 1, 15), QTime(12, 0)).offsetFromUtc() == 3600, "TZ debe ser Europe/Madrid");
    }

    void ocurrencia_data()
    {
        QTest::addColumn<Turno>("t");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        const QDate dia(2024, 6, 10);
        QTest::addRow("mañana el mismo día") << turno(u"Mañana"_s, u"06:00"_s, u"14:00"_s) << dia
                                             << u"2024-06-10T06:00:00+02:00"_s << u"2024-06-10T14:00:00+02:00"_s;
        // An end that is not later than the start belongs to the next day: 06:00 is before 22:00,
        // so the shift of the 10th ends on the 11th.
        QTest::addRow("noche termina al día siguiente")
            << turno(u"Noche"_s, u"22:00"_s, u"06:00"_s) << dia << u"2024-06-10T22:00:00+02:00"_s
            << u"2024-06-11T06:00:00+02:00"_s;
        QTest::addRow("hasta medianoche termina al día siguiente")
            << turno(u"Tarde"_s, u"16:00"_s, u"00:00"_s) << dia << u"2024-06-10T16:00:00+02:00"_s
            << u"2024-06-11T00:00:00+02:00"_s;
        // Equal hours mean a full day, not an empty shift. validarTurnos rejects such a shift, but
        // its occurrence still has a definite end.
        QTest::addRow("inicio igual al fin dura un día")
            << turno(u"Fijo"_s, u"08:00"_s, u"08:00"_s) << dia << u"2024-06-10T08:00:00+02:00"_s
            << u"2024-06-11T08:00:00+02:00"_s;
        QTest::addRow("un milisegundo de turno")
            << turno(u"Corto"_s, u"08:00:00.000"_s, u"08:00:00.001"_s) << dia << u"2024-06-10T08:00:00.000+02:00"_s
            << u"2024-06-10T08:00:00.001+02:00"_s;
        // Both ends are set by the wall clock, not by adding a fixed length: this night runs from
        // 21:00 to 04:00 UTC, 7 hours.
        QTest::addRow("noche en que se adelanta la hora")
            << turno(u"Noche"_s, u"22:00"_s, u"06:00"_s) << QDate(2024, 3, 30) << u"2024-03-30T22:00:00+01:00"_s
            << u"2024-03-31T06:00:00+02:00"_s;
        // The same wall-clock hours last 9 here, from 20:00 to 05:00 UTC.
        QTest::addRow("noche en que se atrasa la hora")
            << turno(u"Noche"_s, u"22:00"_s, u"06:00"_s) << QDate(2024, 10, 26) << u"2024-10-26T22:00:00+02:00"_s
            << u"2024-10-27T06:00:00+01:00"_s;
        // 02:30 does not exist on this date, so the start moves to 03:30 while the end stays at
        // 05:00, which leaves 90 minutes.
        QTest::addRow("inicio en la hora que se salta avanza")
            << turno(u"Madrugada"_s, u"02:30"_s, u"05:00"_s) << QDate(2024, 3, 31) << u"2024-03-31T03:30:00+02:00"_s
            << u"2024-03-31T05:00:00+02:00"_s;
        // 02:30 comes twice, and the offset +02:00 marks the first pass. The shift then lasts four
        // and a half hours, not the three and a half its hours suggest.
        QTest::addRow("inicio en la hora repetida es la primera")
            << turno(u"Temprano"_s, u"02:30"_s, u"06:00"_s) << QDate(2024, 10, 27) << u"2024-10-27T02:30:00+02:00"_s
            << u"2024-10-27T06:00:00+01:00"_s;
    }

    void ocurrencia()
    {
        QFETCH(Turno, t);
        QFETCH(QDate, fecha);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        const OcurrenciaTurno o = ocurrenciaTurno(t, fecha);
        QCOMPARE(o.nombre, t.nombre);
        QCOMPARE(o.fecha, fecha);
        // Checked first so that a mistyped expected text, which momento turns into an invalid
        // value, cannot be matched by an invalid result.
        QVERIFY(o.inicio.isValid() && o.fin.isValid());
        QCOMPARE(o.inicio, momento(inicio));
        QCOMPARE(o.fin, momento(fin));
    }

    void actual_data()
    {
        QTest::addColumn<QList<Turno>>("turnos");
        QTest::addColumn<QString>("ahora");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fin");
        // The start belongs to the shift and the end does not, so when two shifts touch only one
        // of them is running.
        QTest::addRow("a las 14:00 es Tarde, no Mañana")
            << planta() << u"2024-06-10T14:00:00+02:00"_s << u"Tarde"_s << QDate(2024, 6, 10)
            << u"2024-06-10T14:00:00+02:00"_s << u"2024-06-10T22:00:00+02:00"_s;
        // A shift carries the date on which it began. Looking only at the occurrences that start
        // today would miss this one.
        QTest::addRow("a las 02:00 es la Noche de ayer")
            << planta() << u"2024-06-10T02:00:00+02:00"_s << u"Noche"_s << QDate(2024, 6, 9)
            << u"2024-06-09T22:00:00+02:00"_s << u"2024-06-10T06:00:00+02:00"_s;
        QTest::addRow("a las 23:59 es la Noche de hoy")
            << planta() << u"2024-06-10T23:59:00+02:00"_s << u"Noche"_s << QDate(2024, 6, 10)
            << u"2024-06-10T22:00:00+02:00"_s << u"2024-06-11T06:00:00+02:00"_s;
        QTest::addRow("a las 06:00 la Noche ya acabó")
            << planta() << u"2024-06-10T06:00:00+02:00"_s << u"Mañana"_s << QDate(2024, 6, 10)
            << u"2024-06-10T06:00:00+02:00"_s << u"2024-06-10T14:00:00+02:00"_s;
        // With the row above, this fixes the end of Noche to the millisecond.
        QTest::addRow("un milisegundo antes de las 06:00")
            << planta() << u"2024-06-10T05:59:59.999+02:00"_s << u"Noche"_s << QDate(2024, 6, 9)
            << u"2024-06-09T22:00:00+02:00"_s << u"2024-06-10T06:00:00+02:00"_s;
        QTest::addRow("solo Mañana, a las 15:00 nada corre")
            << QList<Turno>{turno(u"Mañana"_s, u"06:00"_s, u"14:00"_s)} << u"2024-06-10T15:00:00+02:00"_s << QString()
            << QDate() << QString() << QString();
        QTest::addRow("sin turnos") << QList<Turno>() << u"2024-06-10T10:00:00+02:00"_s << QString() << QDate()
                                    << QString() << QString();
        QTest::addRow("Noche después de adelantar la hora")
            << planta() << u"2024-03-31T05:00:00+02:00"_s << u"Noche"_s << QDate(2024, 3, 30)
            << u"2024-03-30T22:00:00+01:00"_s << u"2024-03-31T06:00:00+02:00"_s;
        // The offset +01:00 marks the second pass, 01:30 UTC, still inside a night that runs from
        // 20:00 to 05:00 UTC.
        QTest::addRow("Noche en la hora repetida")
            << planta() << u"2024-10-27T02:30:00+01:00"_s << u"Noche"_s << QDate(2024, 10, 26)
            << u"2024-10-26T22:00:00+02:00"_s << u"2024-10-27T06:00:00+01:00"_s;
        // The start has moved to 03:30, so at 03:45 the shift is 15 minutes old.
        QTest::addRow("turno que empieza en la hora que se salta")
            << QList<Turno>{turno(u"Madrugada"_s, u"02:30"_s, u"05:00"_s)} << u"2024-03-31T03:45:00+02:00"_s
            << u"Madrugada"_s << QDate(2024, 3, 31) << u"2024-03-31T03:30:00+02:00"_s << u"2024-03-31T05:00:00+02:00"_s;
        // 01:30+01:00 is 00:30 UTC, a full hour before the moved start at 01:30 UTC.
        QTest::addRow("antes de la hora que se salta aún no corre")
            << QList<Turno>{turno(u"Madrugada"_s, u"02:30"_s, u"05:00"_s)} << u"2024-03-31T01:30:00+01:00"_s
            << QString() << QDate() << QString() << QString();
        // A missing start must not be read as midnight, or Roto would be running at 10:00. Tarde
        // has not begun yet, so the answer is none.
        QTest::addRow("un turno sin hora de inicio nunca corre")
            << QList<Turno>{turno(u"Roto"_s, QString(), u"14:00"_s), turno(u"Tarde"_s, u"14:00"_s, u"22:00"_s)}
            << u"2024-06-10T10:00:00+02:00"_s << QString() << QDate() << QString() << QString();
        // Both shifts contain 11:00. validarTurnos refuses such a list, yet turnoActual still
        // gives a definite answer by list order.
        QTest::addRow("turnos encimados: gana el primero de la lista")
            << QList<Turno>{turno(u"A"_s, u"06:00"_s, u"14:00"_s), turno(u"B"_s, u"10:00"_s, u"18:00"_s)}
            << u"2024-06-10T11:00:00+02:00"_s << u"A"_s << QDate(2024, 6, 10) << u"2024-06-10T06:00:00+02:00"_s
            << u"2024-06-10T14:00:00+02:00"_s;
    }

    void actual()
    {
        QFETCH(QList<Turno>, turnos);
        QFETCH(QString, ahora);
        QFETCH(QString, nombre);
        QFETCH(QDate, fecha);
        QFETCH(QString, inicio);
        QFETCH(QString, fin);
        const std::optional<OcurrenciaTurno> o = turnoActual(turnos, momento(ahora));
        // An empty name in the row means that no shift is running; the remaining columns are empty
        // then, so there is nothing more to compare.
        QCOMPARE(o.has_value(), !nombre.isEmpty());
        if (!o)
            return;
        QCOMPARE(o->nombre, nombre);
        QCOMPARE(o->fecha, fecha);
        QCOMPARE(o->inicio, momento(inicio));
        QCOMPARE(o->fin, momento(fin));
    }

    void periodo_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QList<Turno>>("turnos");
        QTest::addColumn<QString>("ahora");
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        const QList<Turno> soloManana{turno(u"Mañana"_s, u"06:00"_s, u"14:00"_s)};
        QTest::addRow("24h") << u"24h"_s << planta() << u"2024-06-10T12:00:00+02:00"_s
                             << u"2024-06-09T12:00:00+02:00"_s << u"2024-06-10T12:00:00+02:00"_s;
        // The key counts elapsed hours, not clock hours. 12:00+02:00 is 10:00 UTC, and 10:00 UTC
        // of the day before is 11:00 on the winter clock. In the next row the same step gives
        // 13:00.
        QTest::addRow("24h al adelantar la hora") << u"24h"_s << planta() << u"2024-03-31T12:00:00+02:00"_s
                                                  << u"2024-03-30T11:00:00+01:00"_s << u"2024-03-31T12:00:00+02:00"_s;
        QTest::addRow("24h al atrasar la hora") << u"24h"_s << planta() << u"2024-10-27T12:00:00+01:00"_s
                                                << u"2024-10-26T13:00:00+02:00"_s << u"2024-10-27T12:00:00+01:00"_s;
        QTest::addRow("hoy pasada la medianoche") << u"hoy"_s << planta() << u"2024-06-10T00:05:00+02:00"_s
                                                  << u"2024-06-10T00:00:00+02:00"_s << u"2024-06-10T00:05:00+02:00"_s;
        // Midnight still had the winter offset, so by noon only 11 hours have passed.
        QTest::addRow("hoy el día del cambio") << u"hoy"_s << planta() << u"2024-03-31T12:00:00+02:00"_s
                                               << u"2024-03-31T00:00:00+01:00"_s << u"2024-03-31T12:00:00+02:00"_s;
        // 23:30 UTC is already 01:30 on the 11th in Madrid, so the day has to be taken after
        // converting to local time; the date as written would start the window a day early.
        QTest::addRow("hoy con ahora en UTC es el día de la planta")
            << u"hoy"_s << planta() << u"2024-06-10T23:30:00Z"_s << u"2024-06-11T00:00:00+02:00"_s
            << u"2024-06-10T23:30:00Z"_s;
        // While the shift runs the window ends now, not at its planned end of 14:00.
        QTest::addRow("turno actual a las 10:00") << u"turno_actual"_s << planta() << u"2024-06-10T10:00:00+02:00"_s
                                                  << u"2024-06-10T06:00:00+02:00"_s << u"2024-06-10T10:00:00+02:00"_s;
        QTest::addRow("turno actual sin turno corriendo")
            << u"turno_actual"_s << soloManana << u"2024-06-10T15:00:00+02:00"_s << QString() << QString();
        // A named shift gives its latest occurrence that has already begun, cut off at now. At
        // 15:00 it is over, so the window is the whole shift.
        QTest::addRow("Mañana ya terminada hoy") << u"turno:Mañana"_s << soloManana << u"2024-06-10T15:00:00+02:00"_s
                                                 << u"2024-06-10T06:00:00+02:00"_s << u"2024-06-10T14:00:00+02:00"_s;
        QTest::addRow("Mañana antes de empezar es la de ayer")
            << u"turno:Mañana"_s << soloManana << u"2024-06-10T05:00:00+02:00"_s << u"2024-06-09T06:00:00+02:00"_s
            << u"2024-06-09T14:00:00+02:00"_s;
        // At the exact start the occurrence already counts, so there is a window, but of zero
        // length. Callers can therefore receive desde equal to hasta.
        QTest::addRow("Mañana justo al empezar") << u"turno:Mañana"_s << soloManana << u"2024-06-10T06:00:00+02:00"_s
                                                 << u"2024-06-10T06:00:00+02:00"_s << u"2024-06-10T06:00:00+02:00"_s;
        QTest::addRow("Noche a las 10:00 es la de anoche")
            << u"turno:Noche"_s << planta() << u"2024-06-10T10:00:00+02:00"_s << u"2024-06-09T22:00:00+02:00"_s
            << u"2024-06-10T06:00:00+02:00"_s;
        QTest::addRow("Noche a las 23:00 va hasta ahora")
            << u"turno:Noche"_s << planta() << u"2024-06-10T23:00:00+02:00"_s << u"2024-06-10T22:00:00+02:00"_s
            << u"2024-06-10T23:00:00+02:00"_s;
        // Shift names and the prefix are matched with their exact case, and a key that matches
        // nothing gives no window rather than a default one.
        QTest::addRow("nombre en minúsculas no es el turno")
            << u"turno:noche"_s << planta() << u"2024-06-10T23:00:00+02:00"_s << QString() << QString();
        QTest::addRow("turno que no existe") << u"turno:Domingo"_s << planta() << u"2024-06-10T23:00:00+02:00"_s
                                             << QString() << QString();
        QTest::addRow("prefijo en mayúsculas") << u"Turno:Noche"_s << planta() << u"2024-06-10T23:00:00+02:00"_s
                                               << QString() << QString();
        QTest::addRow("clave fuera de la tabla") << u"semana"_s << planta() << u"2024-06-10T23:00:00+02:00"_s
                                                 << QString() << QString();
        QTest::addRow("clave vacía") << QString() << planta() << u"2024-06-10T23:00:00+02:00"_s << QString()
                                     << QString();
        // The name is found, but without hours there is no occurrence to take a window from.
        QTest::addRow("turno con nombre sin horas")
            << u"turno:Roto"_s << QList<Turno>{turno(u"Roto"_s, QString(), QString())}
            << u"2024-06-10T23:00:00+02:00"_s << QString() << QString();
    }

    void periodo()
    {
        QFETCH(QString, clave);
        QFETCH(QList<Turno>, turnos);
        QFETCH(QString, ahora);
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        const std::optional<Ventana> v = resolverPeriodo(clave, turnos, momento(ahora));
        QCOMPARE(v.has_value(), !desde.isEmpty());
        if (!v)
            return;
        QCOMPARE(v->desde, momento(desde));
        QCOMPARE(v->hasta, momento(hasta));
    }

    void claves_data()
    {
        QTest::addColumn<QList<Turno>>("turnos");
        QTest::addColumn<QStringList>("claves");
        // These keys come first and are present even when there are no shifts.
        const QStringList fijas{u"24h"_s, u"hoy"_s, u"turno_actual"_s};
        QTest::addRow("sin turnos") << QList<Turno>() << fijas;
        QTest::addRow("planta") << planta()
                                << fijas + QStringList{u"turno:Mañana"_s, u"turno:Tarde"_s, u"turno:Noche"_s};
        // One key per shift in list order, with nothing merged or skipped, so repeated names give
        // equal keys and an empty name gives the bare prefix. Refusing such lists is left to
        // validarTurnos.
        QTest::addRow("repetidos y en blanco se quedan")
            << QList<Turno>{turno(u"Noche"_s, u"22:00"_s, u"06:00"_s), turno(u"Noche"_s, u"22:00"_s, u"06:00"_s),
                            turno(QString(), u"08:00"_s, u"09:00"_s)}
            << fijas + QStringList{u"turno:Noche"_s, u"turno:Noche"_s, u"turno:"_s};
    }

    void claves()
    {
        QFETCH(QList<Turno>, turnos);
        QFETCH(QStringList, claves);
        QCOMPARE(clavesPeriodo(turnos), claves);
    }

    void etiqueta_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("etiqueta");
        QTest::addRow("24h") << u"24h"_s << u"Últimas 24 h"_s;
        QTest::addRow("hoy") << u"hoy"_s << u"Hoy"_s;
        QTest::addRow("turno actual") << u"turno_actual"_s << u"Turno actual"_s;
        QTest::addRow("turno con nombre") << u"turno:Tarde"_s << u"Turno Tarde"_s;
        // The name is appended to "Turno " as it is, so an empty one leaves the space at the end.
        QTest::addRow("turno sin nombre") << u"turno:"_s << u"Turno "_s;
        // A key that is not recognised comes back unchanged. The prefix in capitals in the next
        // row is treated the same way.
        QTest::addRow("clave ajena") << u"semana"_s << u"semana"_s;
        QTest::addRow("prefijo en mayúsculas") << u"TURNO:Tarde"_s << u"TURNO:Tarde"_s;
        QTest::addRow("vacía") << QString() << QString();
    }

    void etiqueta()
    {
        QFETCH(QString, clave);
        QFETCH(QString, etiqueta);
        QCOMPARE(nombrePeriodo(clave), etiqueta);
    }

    // Only the first problem is reported, so the rows also fix the order of the checks: each shift
    // in turn, its own faults first and then its pairs with the shifts after it. Reordering the
    // checks changes which message comes out.
    void validar_data()
    {
        QTest::addColumn<QList<Turno>>("turnos");
        QTest::addColumn<QString>("mensaje");
        QTest::addRow("lista vacía") << QList<Turno>() << QString();
        QTest::addRow("planta: los extremos se tocan sin encimarse") << planta() << QString();
        // Hours are compared as repeating daily: 05:00 to 06:00 belongs to both shifts, although
        // on a single date Madrugada ends before Noche begins.
        QTest::addRow("Noche y Madrugada")
            << QList<Turno>{turno(u"Noche"_s, u"22:00"_s, u"06:00"_s), turno(u"Madrugada"_s, u"05:00"_s, u"07:00"_s)}
            << u"El turno Noche (22:00–06:00) se encima con Madrugada (05:00–07:00)"_s;
        // The message names the shifts in list order, not by hour.
        QTest::addRow("Madrugada y Noche")
            << QList<Turno>{turno(u"Madrugada"_s, u"05:00"_s, u"07:00"_s), turno(u"Noche"_s, u"22:00"_s, u"06:00"_s)}
            << u"El turno Madrugada (05:00–07:00) se encima con Noche (22:00–06:00)"_s;
        QTest::addRow("uno dentro de otro")
            << QList<Turno>{turno(u"Largo"_s, u"06:00"_s, u"18:00"_s), turno(u"Corto"_s, u"10:00"_s, u"11:00"_s)}
            << u"El turno Largo (06:00–18:00) se encima con Corto (10:00–11:00)"_s;
        QTest::addRow("dos noches que cruzan la medianoche")
            << QList<Turno>{turno(u"Noche"_s, u"22:00"_s, u"06:00"_s), turno(u"Velada"_s, u"23:00"_s, u"01:00"_s)}
            << u"El turno Noche (22:00–06:00) se encima con Velada (23:00–01:00)"_s;
        // Tarde starts one millisecond before Mañana ends. The message cuts the hour to minutes
        // without rounding, so it reads 13:59 and not 14:00.
        QTest::addRow("un milisegundo encimado")
            << QList<Turno>{turno(u"Mañana"_s, u"06:00"_s, u"14:00"_s),
                            turno(u"Tarde"_s, u"13:59:59.999"_s, u"22:00"_s)}
            << u"El turno Mañana (06:00–14:00) se encima con Tarde (13:59–22:00)"_s;
        QTest::addRow("empieza y termina a la misma hora")
            << QList<Turno>{turno(u"Fijo"_s, u"08:00"_s, u"08:00"_s)}
            << u"El turno Fijo empieza y termina a la misma hora"_s;
        // A name made only of spaces counts as missing.
        QTest::addRow("nombre en blanco") << QList<Turno>{turno(u"   "_s, u"08:00"_s, u"09:00"_s)}
                                          << u"Hay un turno sin nombre"_s;
        // The hours only touch, so the repeated name is the only problem in the list.
        QTest::addRow("dos Noche")
            << QList<Turno>{turno(u"Noche"_s, u"22:00"_s, u"06:00"_s), turno(u"Noche"_s, u"14:00"_s, u"22:00"_s)}
            << u"Hay dos turnos llamados Noche"_s;
        QTest::addRow("Noche y noche son distintos")
            << QList<Turno>{turno(u"Noche"_s, u"22:00"_s, u"06:00"_s), turno(u"noche"_s, u"14:00"_s, u"22:00"_s)}
            << QString();
        // Names are compared without trimming or folding case, even though the check for a blank
        // name ignores spaces.
        QTest::addRow("con espacio al final son distintos")
            << QList<Turno>{turno(u"Noche"_s, u"22:00"_s, u"06:00"_s), turno(u"Noche "_s, u"14:00"_s, u"22:00"_s)}
            << QString();
        // The blank name is a fault of the second shift, but the pairs of the first are examined
        // before it. The name is printed as stored, hence the run of spaces after "con".
        QTest::addRow("el segundo en blanco y encimado: gana el encime")
            << QList<Turno>{turno(u"Mañana"_s, u"06:00"_s, u"14:00"_s), turno(u"  "_s, u"07:00"_s, u"08:00"_s)}
            << u"El turno Mañana (06:00–14:00) se encima con    (07:00–08:00)"_s;
        // The first and third shifts share a name, and that pair is found before the unnamed
        // second one is examined.
        QTest::addRow("los pares del primero antes que el segundo")
            << QList<Turno>{turno(u"A"_s, u"06:00"_s, u"07:00"_s), turno(QString(), u"08:00"_s, u"09:00"_s),
                            turno(u"A"_s, u"20:00"_s, u"21:00"_s)}
            << u"Hay dos turnos llamados A"_s;
        // B counts as the whole day from 08:00 to 08:00, so it covers the hours of A. The pair is
        // reported while A is examined, before the equal hours of B are.
        QTest::addRow("un turno posterior de 24 h se encima antes de revisarse")
            << QList<Turno>{turno(u"A"_s, u"06:00"_s, u"07:00"_s), turno(u"B"_s, u"08:00"_s, u"08:00"_s)}
            << u"El turno A (06:00–07:00) se encima con B (08:00–08:00)"_s;
        // These two also share a name and overlap, but the equal hours of the first are reported
        // before any pair.
        QTest::addRow("lo propio antes que los pares")
            << QList<Turno>{turno(u"Fijo"_s, u"08:00"_s, u"08:00"_s), turno(u"Fijo"_s, u"09:00"_s, u"10:00"_s)}
            << u"El turno Fijo empieza y termina a la misma hora"_s;
        QTest::addRow("sin hora de inicio") << QList<Turno>{turno(u"Roto"_s, QString(), u"14:00"_s)}
                                            << u"El turno Roto no tiene hora de inicio"_s;
        QTest::addRow("sin hora de fin") << QList<Turno>{turno(u"Roto"_s, u"06:00"_s, QString())}
                                         << u"El turno Roto no tiene hora de fin"_s;
        // Two invalid QTime values are equal, so missing hours have to be checked before equal
        // hours, or this row would get the message for a shift that starts and ends at once. The
        // start is reported before the end.
        QTest::addRow("sin ninguna hora") << QList<Turno>{turno(u"Roto"_s, QString(), QString())}
                                          << u"El turno Roto no tiene hora de inicio"_s;
        // A shift with a missing hour is left out of the overlap check. Although 07:00 lies inside
        // Mañana, Roto is reported for its own fault.
        QTest::addRow("el segundo sin hora no se encima con nada")
            << QList<Turno>{turno(u"Mañana"_s, u"06:00"_s, u"14:00"_s), turno(u"Roto"_s, u"07:00"_s, QString())}
            << u"El turno Roto no tiene hora de fin"_s;
    }

    void validar()
    {
        QFETCH(QList<Turno>, turnos);
        QFETCH(QString, mensaje);
        QCOMPARE(validarTurnos(turnos), mensaje);
    }
};

QTEST_GUILESS_MAIN(PruebaTurnos)
#include "PruebaTurnos.moc"
