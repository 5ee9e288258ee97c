/*
 * Turns a machine's history table into the view of one process: its last station and state, the
 * pieces made and the seconds per piece. evaluarProceso leads the way: it resolves column names to
 * indexes, loads the catalogues that are cabled, picks a reference row, and passes the counters
 * through piezasPorRenglon to cicloReciente. A missing table gives a view with a notice, while a
 * column that cannot be resolved gives an error view. The parameter lists are static and
 * read-only, and the defaults used during evaluation come from them.
 */
#include "proceso.h"

#include "piezasBloque.h"
#include "valores.h"

#include <QDateTime>
#include <QJsonValue>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tablero {

namespace {

const QString kFaltaTabla = u"Conecta la tabla de una máquina"_s;
const QString kEligeColumnas = u"Elige las columnas del proceso."_s;

std::optional<double> primeroSinNan(const QList<double> &lecturas)
{
    for (double h : lecturas) {
        if (!std::isnan(h))
            return h;
    }
    return std::nullopt;
}

// Keys are made with claveDeValor here and at both look-ups, in cicloReciente and evaluarProceso.
// All three must keep using the same function, or codes would stop matching.
QHash<QString, EstadoCatalogo> leerCatalogo(const Tabla &estados, int codigo, int nombre, int clase)
{
    QHash<QString, EstadoCatalogo> catalogo;
    for (const QVariantList &renglon : estados.renglones) {
        const QString clave = claveDeValor(celdaOVacia(renglon, codigo));
        // The first row of a code wins, as a look-up would find it.
        if (clave.isEmpty() || catalogo.contains(clave))
            continue;
        catalogo.insert(clave, {celdaOVacia(renglon, nombre).toString(), celdaOVacia(renglon, clase).toString()});
    }
    return catalogo;
}

// The first row whose station matches as text, keyed by column name, or an empty map when none
// does. It walks the columns and not the cells, so a short row still gives an entry for each
// column; of two columns with the same name, the later one stays.
QVariantMap filaDeEstacion(const Tabla &maquinas, int columnaEstacion, const QString &estacion)
{
    QVariantMap fila;
    for (const QVariantList &renglon : maquinas.renglones) {
        if (celdaOVacia(renglon, columnaEstacion).toString() != estacion)
            continue;
        for (int i = 0; i < maquinas.columnas.size(); ++i)
            fila.insert(maquinas.columnas.at(i).nombre, celdaOVacia(renglon, i));
        break;
    }
    return fila;
}

} // namespace

const QList<ParamDef> &paramsMaquina()
{
    static const QList<ParamDef> lista = [] {
        // Each entry is id, label and default. All are text parameters: the first eight hold
        // column names, the last a class to compare with the catalogue.
        const QList<std::array<QString, 3>> columnas{
            {u"colTs"_s, u"Columna de la hora"_s, u"ts"_s},
            {u"colBuenas"_s, u"Columna de piezas buenas"_s, u"piezas_buenas"_s},
            {u"colMalas"_s, u"Columna de piezas malas"_s, u"piezas_malas"_s},
            {u"colEstado"_s, u"Columna del estado"_s, u"estado_plc"_s},
            {u"colEstacion"_s, u"Columna de la estación"_s, u"estacion_id"_s},
            {u"colCodigo"_s, u"Estados: columna del código"_s, u"codigo"_s},
            {u"colNombre"_s, u"Estados: columna del nombre"_s, u"nombre"_s},
            {u"colClase"_s, u"Estados: columna de la clase"_s, u"clase"_s},
            {u"claseOperacion"_s, u"Clase que cuenta como operación"_s, u"operacion"_s}};
        QList<ParamDef> l;
        for (const auto &[id, nombre, porDefecto] : columnas)
            l.append(parametro(id, nombre, u"texto"_s, porDefecto));
        return l;
    }();
    return lista;
}

const QList<ParamDef> &paramsProceso()
{
    static const QList<ParamDef> lista = [] {
        // The default 5 is read back through defectoParam in evaluarProceso, so this is the one
        // place to change it.
        QList<ParamDef> l{parametro(u"piezasCiclo"_s, u"Piezas para el ciclo reciente"_s, u"numero"_s, 5)};
        l.append(paramsMaquina());
        return l;
    }();
    return lista;
}

QList<PinDef> salidasFlujo(const QJsonObject &, const QJsonArray &)
{
    return {pin(u"flujo"_s, u"Flujo"_s, u"flujo"_s, false, false)};
}

QVariant defectoParam(const QList<ParamDef> &defectos, const QString &id)
{
    for (const ParamDef &p : defectos) {
        if (p.id == id)
            return p.porDefecto;
    }
    return {};
}

QString textoParam(const Contexto &contexto, const QList<ParamDef> &defectos, const QString &id)
{
    const auto it = contexto.params.constFind(id);
    // Only an absent key takes the default. A bad-pieces column the user cleared must stay "", not
    // turn back into "piezas_malas", so that revisarColumnasProceso can answer -1 for it.
    if (it != contexto.params.constEnd())
        return it->isString() ? it->toString() : QString();
    return defectoParam(defectos, id).toString();
}

bool revisarColumnasProceso(const Contexto &contexto, const Tabla &tabla, const QStringList &ids,
                            QList<int> *indices, QString *error, const QStringList &vacias)
{
    // Collected apart and handed over only at the end, so on failure the caller's list is left as
    // it was. The first id that fails decides the message.
    QList<int> encontrados;
    encontrados.reserve(ids.size());
    for (const QString &id : ids) {
        const QString nombre = textoParam(contexto, paramsProceso(), id);
        if (nombre.isEmpty()) {
            if (vacias.contains(id)) {
                // The placeholder keeps one index per id, since evaluarProceso reads the list by
                // position.
                encontrados.append(-1);
                continue;
            }
            if (error)
                *error = kEligeColumnas;
            return false;
        }
        const int columna = tabla.columna(nombre);
        if (columna < 0) {
            if (error)
                *error = textoSinColumna(nombre);
            return false;
        }
        encontrados.append(columna);
    }
    if (indices)
        *indices = encontrados;
    return true;
}

std::optional<double> ultimoNumeroAnterior(const Tabla &tabla, int columna)
{
    if (columna < 0)
        return std::nullopt;
    // Goes backwards because the last earlier row is the nearest to the window; rows without a
    // number in that column are stepped over.
    for (qsizetype i = tabla.anteriores.size() - 1; i >= 0; --i) {
        if (const auto n = numeroDe(celdaOVacia(tabla.anteriores.at(i), columna)))
            return n;
    }
    return std::nullopt;
}

// Works on increments of each counter and adds them row by row. With good readings 10, 12, 15, no
// bad pieces and no earlier reading, the start is 10 and the rows made 0, 2 and 3; with an earlier
// reading of 8 the first row made 2.
QList<double> piezasPorRenglon(const QList<double> &buenas, std::optional<double> buenaAnterior,
                               const QList<double> &malas, std::optional<double> malaAnterior)
{
    // Measured from the first reading when there is none before the window,
    // so that reading makes no pieces of its own.
    const QList<Incremento> masBuenas =
        incrementosDeContador(buenas, buenaAnterior ? buenaAnterior : primeroSinNan(buenas));
    const QList<Incremento> masMalas =
        incrementosDeContador(malas, malaAnterior ? malaAnterior : primeroSinNan(malas));
    QList<double> piezas;
    piezas.reserve(buenas.size());
    for (qsizetype i = 0; i < buenas.size(); ++i) {
        const double suma = masBuenas.at(i).cambio + (i < masMalas.size() ? masMalas.at(i).cambio : 0.0);
        // A row without a usable sum counts as 0 and is not skipped, so the list keeps one entry
        // per good reading and its indexes still match the table's rows. An increment of 1 good
        // and -4 bad gives 0.
        piezas.append(std::isnan(suma) || suma < 0 ? 0.0 : suma);
    }
    return piezas;
}

// Walks back from the last productive row until enough pieces are counted, then divides the time
// by the count. With pieces 2, 0, 3, 1, 4 and piezasCiclo 5, fin is row 4 with 4 pieces, row 3
// brings the count to 5, and row 2 becomes the start. If rows are 60 s apart, that is 120 s / 5 =
// 24 s per piece.
std::optional<double> cicloReciente(const Tabla &datos, int columnaHora, int columnaEstado,
                                    const QList<double> &piezas, bool sinAnterior, int piezasCiclo,
                                    const QHash<QString, EstadoCatalogo> *catalogo, const QString &claseOperacion)
{
    // Rows are read from both lists by the same index, so the shorter one sets the limit.
    const qsizetype renglones = std::min(datos.renglones.size(), piezas.size());
    if (piezasCiclo < 1 || renglones == 0)
        return std::nullopt;
    // Rows after the last one that made pieces would only stretch the cycle.
    qsizetype fin = renglones - 1;
    while (fin >= 0 && !(piezas.at(fin) > 0))
        --fin;
    // fin is -1 when no row made pieces; at 0 there is no earlier row to measure from.
    if (fin <= 0)
        return std::nullopt;

    double cuenta = piezas.at(fin);
    qsizetype inicio = -1;
    for (qsizetype i = fin - 1; i >= 0; --i) {
        // A row that made pieces closes the previous cycle, so the count runs
        // from its time; without an earlier reading the first row does too.
        const bool candidato = piezas.at(i) > 0 || (i == 0 && sinAnterior);
        // Tested before the row's own pieces are added: those were made before its time, so they
        // belong to the cycle that ends there.
        if (candidato && cuenta >= piezasCiclo) {
            inicio = i;
            break;
        }
        // The first row was reached without enough pieces, or cannot date the start. No cycle is
        // given, rather than one over fewer pieces than asked.
        if (i == 0)
            return std::nullopt;
        cuenta += piezas.at(i);
    }
    if (inicio < 0)
        return std::nullopt;

    QList<QDateTime> horas;
    horas.reserve(fin - inicio + 1);
    for (qsizetype i = inicio; i <= fin; ++i) {
        const QDateTime hora = celdaOVacia(datos.renglones.at(i), columnaHora).toDateTime();
        // One row without a valid time anywhere in the stretch gives up the whole cycle.
        if (!hora.isValid())
            return std::nullopt;
        horas.append(hora);
    }

    double segundos = 0;
    if (catalogo) {
        const QList<IntervaloRenglon> intervalos =
            intervalosDeRenglones(horas, horas.first(), horas.last(), std::nullopt);
        for (const IntervaloRenglon &intervalo : intervalos) {
            // The interval's row counts from inicio, because horas starts there, so the offset is
            // needed to reach the table's row.
            const QVariant estado = celdaOVacia(datos.renglones.at(inicio + intervalo.renglon), columnaEstado);
            const auto it = catalogo->constFind(claveDeValor(estado));
            // A state missing from the catalogue does not count as operating. If 30 s of a 120 s
            // stretch have another class, 5 pieces give 90 / 5 = 18 s.
            if (it != catalogo->cend() && it->clase == claseOperacion)
                segundos += double(intervalo.desde.msecsTo(intervalo.hasta)) / 1000.0;
        }
    } else {
        segundos = double(horas.first().msecsTo(horas.last())) / 1000.0;
    }
    // Equal or backward times, or a stretch with no operating time, give no cycle instead of one
    // of 0 or less.
    if (!(segundos > 0))
        return std::nullopt;
    return segundos / cuenta;
}

Resultado evaluarProceso(const Contexto &contexto)
{
    Resultado r;
    QVariantMap &vista = r.vista;
    vista.insert(u"tipo"_s, u"proceso"_s);
    const QList<Valor> oee = contexto.entradas.value(u"oee"_s);
    // Only the first value cabled to "oee" is used, reduced with the first mode of modosReducir.
    vista.insert(u"oee"_s, numeroONulo(oee.isEmpty() ? std::nullopt : reducir(&oee.first(), modosReducir().first())));
    vista.insert(u"cuello"_s, false);
    // Set before the table is checked, so a process without a table still hands its node id to the
    // flow. The error exits below return a fresh Resultado, without this output or the view filled
    // so far.
    r.salidas.insert(u"flujo"_s, Valor(contexto.nodoId));

    const std::shared_ptr<Tabla> datos = tablaDeEntrada(contexto, u"datos"_s);
    if (!datos) {
        vista.insert(u"falta"_s, kFaltaTabla);
        return r;
    }
    const std::shared_ptr<Tabla> estados = tablaDeEntrada(contexto, u"estados"_s);
    const std::shared_ptr<Tabla> maquinas = tablaDeEntrada(contexto, u"maquinas"_s);

    QString error;
    QList<int> cols;
    // The time and good-pieces columns are required; the other three may be left empty and then
    // come back as -1. The reads by position below follow the order of these ids.
    if (!revisarColumnasProceso(contexto, *datos,
                                {u"colTs"_s, u"colBuenas"_s, u"colMalas"_s, u"colEstado"_s, u"colEstacion"_s}, &cols,
                                &error, {u"colMalas"_s, u"colEstado"_s, u"colEstacion"_s}))
        return vistaDeError(u"proceso"_s, error);
    const int colTs = cols.at(0);
    const int colBuenas = cols.at(1);
    const int colMalas = cols.at(2);
    const int colEstado = cols.at(3);
    const int colEstacion = cols.at(4);

    QHash<QString, EstadoCatalogo> catalogo;
    if (estados) {
        QList<int> c;
        if (!revisarColumnasProceso(contexto, *estados, {u"colCodigo"_s, u"colNombre"_s, u"colClase"_s}, &c, &error,
                                    {}))
            return vistaDeError(u"proceso"_s, error);
        catalogo = leerCatalogo(*estados, c.at(0), c.at(1), c.at(2));
    }
    int colEstacionCatalogo = -1;
    if (maquinas) {
        QList<int> c;
        // The same parameter names the station column in the history table and here, so both
        // tables must use one name. The index may differ, hence its own variable.
        if (!revisarColumnasProceso(contexto, *maquinas, {u"colEstacion"_s}, &c, &error, {u"colEstacion"_s}))
            return vistaDeError(u"proceso"_s, error);
        colEstacionCatalogo = c.at(0);
    }

    // The last reading of the window, or the one just before it: a machine
    // that said nothing in the window is still in its last state.
    const QVariantList *referencia = !datos->renglones.isEmpty()    ? &datos->renglones.last()
                                     : !datos->anteriores.isEmpty() ? &datos->anteriores.last()
                                                                    : nullptr;
    // A named empty row, so that ref has something to refer to when the table has no rows at all;
    // it must live as long as ref.
    const QVariantList vacio;
    const QVariantList &ref = referencia ? *referencia : vacio;
    const QString estacion = colEstacion >= 0 ? celdaOVacia(ref, colEstacion).toString() : QString();

    QVariant estadoCodigo = nulo();
    QString estadoNombre;
    QString estadoClase;
    const QVariant estado = celdaOVacia(ref, colEstado);
    if (estado.isValid() && !estado.isNull()) {
        estadoCodigo = estado;
        // Until the catalogue knows the code, the code itself serves as the name and the class
        // stays empty.
        estadoNombre = estado.toString();
        const auto it = catalogo.constFind(claveDeValor(estado));
        if (it != catalogo.cend()) {
            estadoNombre = it->nombre;
            estadoClase = it->clase;
        }
    }
    const QDateTime horaDato = celdaOVacia(ref, colTs).toDateTime();

    const QList<double> buenas = numerosDeColumna(*datos, colBuenas);
    // Without a bad-pieces column, a list of zeros as long as the good one lets the later steps
    // run unchanged.
    const QList<double> malas = colMalas >= 0 ? numerosDeColumna(*datos, colMalas) : QList<double>(buenas.size(), 0.0);
    const std::optional<double> buenaAnterior = ultimoNumeroAnterior(*datos, colBuenas);
    const std::optional<double> malaAnterior =
        colMalas >= 0 ? ultimoNumeroAnterior(*datos, colMalas) : std::optional<double>();

    const std::optional<double> n =
        numeroParam(contexto.params, u"piezasCiclo"_s, defectoParam(paramsProceso(), u"piezasCiclo"_s).toDouble());
    // Fractions are cut, so 5.9 counts as 5. Anything outside 1 to 1e9 becomes 0, which
    // cicloReciente answers with no cycle; the upper limit also keeps the conversion within int.
    const int piezasCiclo = n && *n >= 1 && *n <= 1e9 ? int(std::trunc(*n)) : 0;
    const QString claseOperacion = textoParam(contexto, paramsProceso(), u"claseOperacion"_s);
    // Without a state column, operating time cannot be told apart, so no catalogue is passed on
    // and the cycle uses all the elapsed time.
    const bool conCatalogo = estados && colEstado >= 0;
    // One earlier reading, good or bad, is enough to make the first row be judged by its pieces
    // like the others.
    const bool sinAnterior = !buenaAnterior && !malaAnterior;
    const QList<double> piezas = piezasPorRenglon(buenas, buenaAnterior, malas, malaAnterior);
    const std::optional<double> ciclo = cicloReciente(*datos, colTs, colEstado, piezas, sinAnterior, piezasCiclo,
                                                      conCatalogo ? &catalogo : nullptr, claseOperacion);

    // Stays true only when each cabled table is complete; a single partial one turns it off.
    bool periodoFijo = datos->completa;
    if (estados)
        periodoFijo = periodoFijo && estados->completa;
    if (maquinas)
        periodoFijo = periodoFijo && maquinas->completa;
    // An empty station is ruled out first, since it would match a catalogue row whose station cell
    // is blank.
    const QVariantMap inicialCatalogo =
        maquinas && !estacion.isEmpty() ? filaDeEstacion(*maquinas, colEstacionCatalogo, estacion) : QVariantMap();

    vista.insert(u"estacion"_s, estacion);
    vista.insert(u"estadoCodigo"_s, estadoCodigo);
    vista.insert(u"estadoNombre"_s, estadoNombre);
    vista.insert(u"estadoClase"_s, estadoClase);
    // Good and bad are totalled apart from the raw counters, because piezas already has them added
    // together.
    vista.insert(u"buenas"_s, sumarIncrementos(buenas, buenaAnterior));
    vista.insert(u"malas"_s, sumarIncrementos(malas, malaAnterior));
    vista.insert(u"cicloSeg"_s, numeroONulo(ciclo));
    vista.insert(u"senal"_s, QString());
    vista.insert(u"horaDato"_s, horaDato.isValid() ? horaDato.toString(Qt::ISODate) : QString());
    vista.insert(u"_periodoFijo"_s, periodoFijo);
    vista.insert(u"_inicialCatalogo"_s, inicialCatalogo);
    return r;
}

} // namespace tablero
