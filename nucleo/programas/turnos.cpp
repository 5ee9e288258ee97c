#include "turnos.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView prefijoTurno = u"turno:";

// A shift read from a row whose start or end is missing has no occurrence:
// it must not look as if it ran all day.
bool tieneHoras(const Turno &turno)
{
    return turno.inicio.isValid() && turno.fin.isValid();
}

// Dates are taken on the plant's wall clock even when `ahora` came in UTC.
QDate fechaLocal(const QDateTime &ahora)
{
    return ahora.toLocalTime().date();
}

// A wall-clock time inside a daylight-saving change is read with the offset in
// force before the change: a time skipped in spring moves forward by the gap,
// a repeated autumn time is its first occurrence. Qt 6.4 would give an invalid
// time for the first and the second occurrence for the other.
QDateTime horaLocal(const QDate &fecha, const QTime &hora)
{
    const QDateTime comoUtc(fecha, hora, Qt::UTC);
    const int antes = QTimeZone::systemTimeZone().offsetFromUtc(comoUtc.addSecs(-12 * 3600));
    const QDateTime conAntes = QDateTime(fecha, hora, Qt::OffsetFromUTC, antes).toLocalTime();
    if (conAntes.date() == fecha && conAntes.time() == hora)
        return conAntes;
    const QDateTime directa(fecha, hora);
    return directa.isValid() ? directa : conAntes;
}

bool corre(const OcurrenciaTurno &o, const QDateTime &ahora)
{
    return o.inicio <= ahora && ahora < o.fin;
}

Ventana hastaAhoraOFin(const OcurrenciaTurno &o, const QDateTime &ahora)
{
    return {o.inicio, ahora < o.fin ? ahora : o.fin};
}

QString hora(const QTime &t)
{
    return t.toString(u"HH:mm"_s);
}

bool seEnciman(const Turno &a, const Turno &b)
{
    // Nine pairs of occurrences, each a day before, on or after a fixed date,
    // catch every overlap across midnight.
    const QDate referencia(2000, 1, 2);
    for (int da = -1; da <= 1; ++da) {
        const OcurrenciaTurno oa = ocurrenciaTurno(a, referencia.addDays(da));
        for (int db = -1; db <= 1; ++db) {
            const OcurrenciaTurno ob = ocurrenciaTurno(b, referencia.addDays(db));
            if (oa.inicio < ob.fin && ob.inicio < oa.fin)
                return true;
        }
    }
    return false;
}

QString problemaPropio(const Turno &t)
{
    if (t.nombre.trimmed().isEmpty())
        return u"Hay un turno sin nombre"_s;
    if (!t.inicio.isValid())
        return u"El turno %1 no tiene hora de inicio"_s.arg(t.nombre);
    if (!t.fin.isValid())
        return u"El turno %1 no tiene hora de fin"_s.arg(t.nombre);
    if (t.inicio == t.fin)
        return u"El turno %1 empieza y termina a la misma hora"_s.arg(t.nombre);
    return {};
}

QString problemaPar(const Turno &a, const Turno &b)
{
    if (a.nombre == b.nombre)
        return u"Hay dos turnos llamados %1"_s.arg(a.nombre);
    // A later shift's own times are checked only after the earlier pairs; a
    // missing time cannot overlap anything meanwhile.
    if (!tieneHoras(b) || !seEnciman(a, b))
        return {};
    return u"El turno %1 (%2–%3) se encima con %4 (%5–%6)"_s.arg(a.nombre, hora(a.inicio), hora(a.fin), b.nombre,
                                                                  hora(b.inicio), hora(b.fin));
}

} // namespace

OcurrenciaTurno ocurrenciaTurno(const Turno &turno, const QDate &fecha)
{
    const QDate diaFin = turno.fin > turno.inicio ? fecha : fecha.addDays(1);
    return {turno.nombre, fecha, horaLocal(fecha, turno.inicio), horaLocal(diaFin, turno.fin)};
}

std::optional<OcurrenciaTurno> turnoActual(const QList<Turno> &turnos, const QDateTime &ahora)
{
    const QDate hoy = fechaLocal(ahora);
    for (const Turno &t : turnos) {
        if (!tieneHoras(t))
            continue;
        for (const QDate &fecha : {hoy, hoy.addDays(-1)}) {
            const OcurrenciaTurno o = ocurrenciaTurno(t, fecha);
            if (corre(o, ahora))
                return o;
        }
    }
    return std::nullopt;
}

std::optional<OcurrenciaTurno> ultimoTurno(const QList<Turno> &turnos, const QString &nombre, const QDateTime &ahora)
{
    for (const Turno &t : turnos) {
        if (t.nombre != nombre)
            continue;
        if (!tieneHoras(t))
            return std::nullopt;
        const QDate hoy = fechaLocal(ahora);
        const OcurrenciaTurno o = ocurrenciaTurno(t, hoy);
        return o.inicio > ahora ? ocurrenciaTurno(t, hoy.addDays(-1)) : o;
    }
    return std::nullopt;
}

QStringList clavesPeriodo(const QList<Turno> &turnos)
{
    QStringList claves{u"24h"_s, u"hoy"_s, u"turno_actual"_s};
    for (const Turno &t : turnos)
        claves.append(prefijoTurno.toString() + t.nombre);
    return claves;
}

QString nombrePeriodo(const QString &clave)
{
    if (clave == u"24h"_s)
        return u"Últimas 24 h"_s;
    if (clave == u"hoy"_s)
        return u"Hoy"_s;
    if (clave == u"turno_actual"_s)
        return u"Turno actual"_s;
    if (clave.startsWith(prefijoTurno))
        return u"Turno "_s + clave.mid(prefijoTurno.size());
    return clave;
}

std::optional<Ventana> resolverPeriodo(const QString &clave, const QList<Turno> &turnos, const QDateTime &ahora)
{
    // Elapsed seconds, not wall-clock hours: across a daylight-saving change
    // the window still spans exactly one day of readings.
    if (clave == u"24h"_s)
        return Ventana{ahora.addSecs(-86400), ahora};
    if (clave == u"hoy"_s)
        return Ventana{horaLocal(fechaLocal(ahora), QTime(0, 0)), ahora};
    std::optional<OcurrenciaTurno> o;
    if (clave == u"turno_actual"_s)
        o = turnoActual(turnos, ahora);
    else if (clave.startsWith(prefijoTurno))
        o = ultimoTurno(turnos, clave.mid(prefijoTurno.size()), ahora);
    if (!o)
        return std::nullopt;
    return hastaAhoraOFin(*o, ahora);
}

QString validarTurnos(const QList<Turno> &turnos)
{
    for (qsizetype i = 0; i < turnos.size(); ++i) {
        QString problema = problemaPropio(turnos.at(i));
        for (qsizetype j = i + 1; problema.isEmpty() && j < turnos.size(); ++j)
            problema = problemaPar(turnos.at(i), turnos.at(j));
        if (!problema.isEmpty())
            return problema;
    }
    return {};
}
