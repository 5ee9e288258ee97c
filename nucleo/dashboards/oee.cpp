/*
 * Computes OEE per station and for the whole table. The look-ups come first: state code to class,
 * and station to ideal cycle. Readings are then grouped by station, each interval between them is
 * charged to operating or lost time, and the counters are turned into pieces. Every station fills
 * a SumasOee that goes through totalesOee for its row and is then added to a grand sum, which goes
 * through the same function for the total pins. Problems that do not stop the calculation are
 * gathered into one notice.
 */
#include "oee.h"

#include "piezasBloque.h"
#include "proceso.h"
#include "renglones.h"
#include "valores.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

// Stands for an unreadable counter, so the lists of readings keep one entry per row instead of
// skipping some.
constexpr double kOeeNan = std::numeric_limits<double>::quiet_NaN();

// What a reading of a counter says, NaN where the cell holds no number.
double oeeLectura(const QVariantList &renglon, int columna)
{
    const std::optional<double> n = numeroDe(celdaOVacia(renglon, columna));
    return n ? *n : kOeeNan;
}

// A figure for a cell or a pin: a percentage that does not exist, or that an
// overflow made infinite, is no value at all.
QVariant oeeCifra(std::optional<double> cifra)
{
    // An invalid QVariant leaves the cell or pin empty, which keeps "unknown" apart from a true 0.
    if (!cifra || !std::isfinite(*cifra))
        return {};
    return *cifra;
}

} // namespace

const QList<ParamDef> &paramsOee()
{
    static const QList<ParamDef> lista = [] {
        // Copies the machine columns of the process block and adds to them. Since columnaOee looks
        // ids up in this list, colTs, colEstado and the others must come from there.
        QList<ParamDef> l = paramsMaquina();
        l.append(parametro(u"colCicloIdeal"_s, u"Máquinas: columna del ciclo ideal (s)"_s, u"texto"_s,
                           u"ciclo_ideal_seg"_s));
        l.append(parametro(u"clasePerdida"_s, u"Clase que cuenta como pérdida"_s, u"texto"_s, u"perdida"_s));
        l.append(parametro(u"clasePlaneado"_s, u"Clase de paro planeado"_s, u"texto"_s, u"planeado"_s));
        return l;
    }();
    return lista;
}

QStringList columnasOee()
{
    return {u"estacion_id"_s, u"disponibilidad"_s, u"rendimiento"_s, u"calidad"_s,
            u"oee"_s,         u"buenas"_s,         u"malas"_s,       u"totales"_s};
}

QStringList clavesTotalesOee()
{
    return {u"oee"_s, u"disponibilidad"_s, u"rendimiento"_s, u"calidad"_s};
}

// Both arguments are ignored on purpose, so the pins do not change with the node's settings or its
// input columns.
QList<PinDef> salidasOee(const QJsonObject &, const QJsonArray &)
{
    QList<PinDef> pines = salidasDeTabla(QJsonArray(), columnasOee());
    const QStringList nombres{u"OEE total"_s, u"Disponibilidad total"_s, u"Rendimiento total"_s,
                              u"Calidad total"_s};
    const QStringList claves = clavesTotalesOee();
    // Names and keys are paired by position, so a new total has to be added to both lists at the
    // same place.
    for (qsizetype i = 0; i < claves.size(); ++i)
        pines.append(pin(claves.at(i), nombres.at(i), u"valor"_s, false, false));
    return pines;
}

// Each percentage stays empty when its divisor is not positive. With 360 s operating and 40 s
// lost, availability is 90. With 100 pieces at an ideal 2.7 s, performance is 270 * 100 / 360 =
// 75. With 95 good of 100, quality is 95. The product is divided by 10000 to bring three
// percentages back to one: 90 * 75 * 95 / 10000 = 64.125.
PorcentajesOee totalesOee(const SumasOee &sumas)
{
    PorcentajesOee p;
    const double tiempo = sumas.operacion + sumas.perdida;
    const double piezas = sumas.buenas + sumas.malas;
    if (tiempo > 0)
        p.disponibilidad = sumas.operacion * 100 / tiempo;
    // A missing ideal cycle would make the ideal time too small and performance look worse than it
    // was, so no figure is given.
    if (sumas.todasConCiclo && sumas.operacion > 0)
        p.rendimiento = sumas.ideal * 100 / sumas.operacion;
    if (piezas > 0)
        p.calidad = sumas.buenas * 100 / piezas;
    if (p.rendimiento && p.disponibilidad && p.calidad)
        p.oee = *p.rendimiento * *p.disponibilidad * *p.calidad / 10000;
    else if (piezas == 0 && tiempo > 0)
        // It ran and made nothing: that is an OEE of 0, not an unknown one.
        p.oee = 0.0;
    return p;
}

int columnaOee(const Contexto &contexto, const Tabla &tabla, const QString &id, bool opcional, QString &error)
{
    const QString nombre = textoParam(contexto, paramsOee(), id);
    if (nombre.isEmpty()) {
        if (!opcional && error.isEmpty())
            error = u"Elige las columnas del OEE."_s;
        // For an optional column, -1 without an error means it was left out. evaluarOee tests
        // colMalas and colEstacion for this before using them.
        return -1;
    }
    const int columna = tabla.columna(nombre);
    if (columna < 0 && error.isEmpty())
        error = textoSinColumna(nombre);
    return columna;
}

Resultado evaluarOee(const Contexto &contexto)
{
    const std::shared_ptr<Tabla> datos = tablaDeEntrada(contexto, u"datos"_s);
    if (!datos)
        return fallo(u"Conecta la tabla de las máquinas."_s);
    // Required, unlike the machines table below: without the catalogue no state could be told
    // apart as operating, lost or planned.
    const std::shared_ptr<Tabla> estados = tablaDeEntrada(contexto, u"estados"_s);
    if (!estados)
        return fallo(u"Conecta el catálogo de estados."_s);
    const std::shared_ptr<Tabla> maquinas = tablaDeEntrada(contexto, u"maquinas"_s);

    QString error;
    const int colTs = columnaOee(contexto, *datos, u"colTs"_s, false, error);
    const int colBuenas = columnaOee(contexto, *datos, u"colBuenas"_s, false, error);
    const int colMalas = columnaOee(contexto, *datos, u"colMalas"_s, true, error);
    const int colEstado = columnaOee(contexto, *datos, u"colEstado"_s, false, error);
    const int colEstacion = columnaOee(contexto, *datos, u"colEstacion"_s, true, error);
    const int colCodigo = columnaOee(contexto, *estados, u"colCodigo"_s, false, error);
    const int colClase = columnaOee(contexto, *estados, u"colClase"_s, false, error);
    int colEstacionMaquinas = -1;
    int colCiclo = -1;
    // The machines table is only of use when the readings name a station to match it with.
    // Otherwise its columns are not even looked up, so a wrong name there raises no error.
    if (maquinas && colEstacion >= 0) {
        colEstacionMaquinas = columnaOee(contexto, *maquinas, u"colEstacion"_s, false, error);
        colCiclo = columnaOee(contexto, *maquinas, u"colCicloIdeal"_s, false, error);
    }
    // Checked once, after all the look-ups. From here on the required columns are valid indexes,
    // and only the optional ones can be -1.
    if (!error.isEmpty())
        return fallo(error);

    const QString claseOperacion = textoParam(contexto, paramsOee(), u"claseOperacion"_s);
    const QString clasePerdida = textoParam(contexto, paramsOee(), u"clasePerdida"_s);
    const QString clasePlaneado = textoParam(contexto, paramsOee(), u"clasePlaneado"_s);

    // Keys, not texts: the number 3 in the data and the text 3 in the
    // catalogue are the same code.
    QHash<QString, QString> claseDeEstado;
    claseDeEstado.reserve(estados->renglones.size());
    for (const QVariantList &renglon : estados->renglones) {
        const QString clave = claveDeValor(celdaOVacia(renglon, colCodigo));
        // The first row for a code decides its class; later duplicates are ignored, and so are
        // rows without a code.
        if (clave.isEmpty() || claseDeEstado.contains(clave))
            continue;
        claseDeEstado.insert(clave, celdaOVacia(renglon, colClase).toString());
    }
    QHash<QString, double> cicloDeEstacion;
    if (maquinas && colEstacionMaquinas >= 0 && colCiclo >= 0) {
        for (const QVariantList &renglon : maquinas->renglones) {
            const QString estacion = celdaOVacia(renglon, colEstacionMaquinas).toString();
            const std::optional<double> ciclo = numeroDe(celdaOVacia(renglon, colCiclo));
            // The first positive cycle wins. A row with an empty, zero or negative cycle does not
            // take the place, so a later row for the same station can still supply one.
            if (ciclo && *ciclo > 0 && !cicloDeEstacion.contains(estacion))
                cicloDeEstacion.insert(estacion, *ciclo);
        }
    }

    // The groups built below hold positions in these filtered lists, not in the rows of `datos`.
    // Always index `lecturas` and `previas` with them.
    const QList<QVariantList> lecturas = renglonesConHora(datos->renglones, colTs);
    const QList<QVariantList> previas = renglonesConHora(datos->anteriores, colTs);
    // With no station column the key list is empty, so the readings are not split by station.
    const QList<int> columnasClave = colEstacion >= 0 ? QList<int>{colEstacion} : QList<int>();
    QStringList estaciones;
    const QList<QList<int>> grupos = agruparRenglones(lecturas, columnasClave, &estaciones);
    QStringList clavesPrevias;
    const QList<QList<int>> gruposPrevios = agruparRenglones(previas, columnasClave, &clavesPrevias);
    // A station seen only before the window still had its state in force
    // through it: it gets a row too, after the others.
    const QSet<QString> conLecturas(estaciones.cbegin(), estaciones.cend());
    QHash<QString, int> previaDeEstacion;
    for (qsizetype g = 0; g < gruposPrevios.size(); ++g) {
        QList<int> orden = gruposPrevios.at(g);
        ordenarPorColumna(orden, previas, colTs);
        // After ordering by time, the last position is the reading in force when the window opens.
        // It supplies the initial state and the starting level of the counters.
        previaDeEstacion.insert(clavesPrevias.at(g), orden.last());
        if (!conLecturas.contains(clavesPrevias.at(g)))
            estaciones.append(clavesPrevias.at(g));
    }

    const QDateTime inicio = datos->desde;
    const QDateTime fin = finDeVentana(contexto, *datos);

    auto salida = std::make_shared<Tabla>();
    salida->nombre = contexto.nodoId;
    for (const QString &nombre : columnasOee()) {
        salida->columnas.append(
            {nombre, nombre == u"estacion_id"_s ? TipoColumna::texto : TipoColumna::numero});
    }
    salida->renglones.reserve(estaciones.size());
    salida->desde = datos->desde;
    // The end actually used for the intervals, which need not be the one stored in `datos`.
    salida->hasta = fin;
    // One practice table among the inputs is enough to mark the result as practice.
    salida->practica = datos->practica || estados->practica || (maquinas && maquinas->practica);
    salida->completa = datos->completa;

    SumasOee sumas;
    int fueraDeCatalogo = 0;
    QStringList sinCiclo;
    for (qsizetype e = 0; e < estaciones.size(); ++e) {
        const QString &estacion = estaciones.at(e);
        // `estaciones` starts with the groups in their own order, and the stations seen only
        // before the window follow. With 3 groups and 1 such station, position 3 has no group and
        // gets no readings.
        QList<int> orden = e < grupos.size() ? grupos.at(e) : QList<int>();
        ordenarPorColumna(orden, lecturas, colTs);
        const auto lugarPrevia = previaDeEstacion.constFind(estacion);
        const QVariantList *previa =
            lugarPrevia == previaDeEstacion.cend() ? nullptr : &previas.at(lugarPrevia.value());

        // These lists run parallel to `orden`, which lets an interval's row number lead back to
        // the full row through orden.at(). Adding or skipping an entry in just one of them would
        // mix up rows.
        QList<QDateTime> horas;
        QList<double> buenas;
        QList<double> malas;
        horas.reserve(orden.size());
        buenas.reserve(orden.size());
        if (colMalas >= 0)
            malas.reserve(orden.size());
        for (int p : orden) {
            const QVariantList &renglon = lecturas.at(p);
            horas.append(celdaOVacia(renglon, colTs).toDateTime());
            buenas.append(oeeLectura(renglon, colBuenas));
            if (colMalas >= 0)
                malas.append(oeeLectura(renglon, colMalas));
        }
        std::optional<QDateTime> inicioPrevio;
        if (previa)
            inicioPrevio = celdaOVacia(*previa, colTs).toDateTime();

        // Where this station's time went and what it made.
        SumasOee cuenta;
        for (const IntervaloRenglon &i : intervalosDeRenglones(horas, inicio, fin, inicioPrevio)) {
            // In seconds, because the ideal cycle is in seconds and performance divides one by the
            // other.
            const double segundos = double(i.desde.msecsTo(i.hasta)) / 1000.0;
            // A negative row number marks the stretch before the first reading, where the earlier
            // row's state holds. `previa` is dereferenced unchecked, so such an interval may only
            // come when inicioPrevio was given.
            const QVariantList &renglon = i.renglon < 0 ? *previa : lecturas.at(orden.at(i.renglon));
            const auto clase = claseDeEstado.constFind(claveDeValor(celdaOVacia(renglon, colEstado)));
            // A planned stop is neither operating nor lost time: it counts
            // nowhere. A state the catalogue does not know is lost, and said.
            if (clase == claseDeEstado.cend()) {
                cuenta.perdida += segundos;
                ++fueraDeCatalogo;
            } else if (*clase == clasePlaneado) {
                // Counted nowhere.
            } else if (*clase == claseOperacion) {
                cuenta.operacion += segundos;
            } else if (*clase == clasePerdida) {
                cuenta.perdida += segundos;
            } else {
                // A class that is none of the three configured is treated like an unknown state:
                // the time is lost and the notice counts it.
                cuenta.perdida += segundos;
                ++fueraDeCatalogo;
            }
        }

        // The counters are cumulative, so the reading before the window is passed along as the
        // level the first increment starts from.
        const std::optional<double> buenaPrevia =
            previa ? numeroDe(celdaOVacia(*previa, colBuenas)) : std::optional<double>();
        cuenta.buenas = sumarIncrementos(buenas, buenaPrevia);
        // Without a column of bad pieces nothing is added here, so quality is 100 whenever there
        // are good ones.
        if (colMalas >= 0) {
            const std::optional<double> malaPrevia =
                previa ? numeroDe(celdaOVacia(*previa, colMalas)) : std::optional<double>();
            cuenta.malas = sumarIncrementos(malas, malaPrevia);
        }
        const double totales = cuenta.buenas + cuenta.malas;
        const auto ciclo = cicloDeEstacion.constFind(estacion);
        if (ciclo != cicloDeEstacion.cend()) {
            // Bad pieces took machine time as well, so they count: 120 pieces at 30 s make 3600 s
            // of ideal time.
            cuenta.ideal = totales * ciclo.value();
        } else if (totales > 0) {
            // Pieces without a cycle leave this station's performance, and with it its OEE, empty.
            // A station that made nothing needs no cycle and is not named in the notice.
            cuenta.todasConCiclo = false;
            sinCiclo.append(estacion.isEmpty() ? u"la máquina sin estación"_s : estacion);
        }

        const PorcentajesOee p = totalesOee(cuenta);
        // The cells must follow the order of columnasOee(), which gave the table its columns.
        salida->renglones.append({estacion, oeeCifra(p.disponibilidad), oeeCifra(p.rendimiento),
                                  oeeCifra(p.calidad), oeeCifra(p.oee), cuenta.buenas, cuenta.malas, totales});

        sumas += cuenta;
    }

    Resultado r = resultadoDeTabla(salida);
    // Worked out from the summed times and pieces, not by averaging the rows, so long-running
    // stations weigh more. 50 of 100 s and 300 of 300 s give 350 of 400, or 87.5, where the
    // average of 50 and 100 would be 75.
    const PorcentajesOee totales = totalesOee(sumas);
    // These keys have to match clavesTotalesOee(), which names the pins that carry the values.
    r.salidas.insert(u"oee"_s, Valor(oeeCifra(totales.oee)));
    r.salidas.insert(u"disponibilidad"_s, Valor(oeeCifra(totales.disponibilidad)));
    r.salidas.insert(u"rendimiento"_s, Valor(oeeCifra(totales.rendimiento)));
    r.salidas.insert(u"calidad"_s, Valor(oeeCifra(totales.calidad)));

    QStringList avisos;
    if (fueraDeCatalogo == 1)
        avisos.append(u"1 renglón trae un estado que no está en el catálogo. Cuenta como tiempo perdido."_s);
    else if (fueraDeCatalogo > 1)
        avisos.append(u"%1 renglones traen un estado que no está en el catálogo. Cuentan como tiempo perdido."_s.arg(
            fueraDeCatalogo));
    if (!sinCiclo.isEmpty())
        avisos.append(u"Falta el ciclo ideal de %1."_s.arg(sinCiclo.join(u", "_s)));
    if (!avisos.isEmpty())
        r.vista.insert(u"aviso"_s, avisos.join(u' '));
    return r;
}

} // namespace tablero
