/*
 * Checks how a timeline block is filled in from the blocks upstream of it: the walk goes from the
 * timeline up the flow cables and yields process steps in seconds and waiting steps in hours, with
 * a total for each kind. Helpers build a small map and ready-made results, completar prepares the
 * lookups and runs the completion alone, and tramos and total flatten the resulting view into text
 * for comparison. Each case changes one thing in the base map or its results. The last test runs
 * the whole flow pass instead, where inventories must be resolved before the timeline reads them.
 */
#include "dashboards/flujo.h"
#include "dashboards/lineaTiempo.h"

#include <QTest>

using namespace Qt::StringLiterals;

using tablero::Cable;
using tablero::Documento;
using tablero::Nodo;
using tablero::Resultado;

// The data tables carry both types inside QVariant. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tablero::Documento)
Q_DECLARE_METATYPE(tablero::Resultado)

namespace {

using Resultados = QHash<QString, Resultado>;

const QString kFaltaDato = u"Falta un dato de un bloque anterior."_s;

// A valid QVariant that holds nullptr, meaning "known to have no value". It differs from an
// invalid QVariant(), which linea uses for a key that is left out.
QVariant nulo()
{
    return QVariant::fromValue(nullptr);
}

// Checks the type and not isNull(), which is also true for an invalid variant and would hide a
// missing key.
bool esNulo(const QVariant &v)
{
    return v.typeId() == QMetaType::Nullptr;
}

Nodo nodo(const QString &id, const QString &tipo, const QString &titulo)
{
    Nodo n;
    n.id = id;
    n.tipo = tipo;
    n.titulo = titulo;
    return n;
}

// Both ends use the pin "flujo"; completar skips cables on any other pin.
Cable flujo(const QString &de, const QString &a)
{
    return {de, u"flujo"_s, a, u"flujo"_s};
}

// cicloSeg may be nulo() for a process without a cycle time. The station shows up in a step when
// the node has no title.
Resultado proceso(const QVariant &ciclo, const QString &estacion = u"E"_s)
{
    Resultado r;
    r.vista = {{u"tipo"_s, u"proceso"_s}, {u"cicloSeg"_s, ciclo}, {u"estacion"_s, estacion}};
    return r;
}

Resultado inventario(const QVariant &piezas)
{
    Resultado r;
    r.vista = {{u"tipo"_s, u"inventario"_s}, {u"piezas"_s, piezas}};
    return r;
}

// The timeline's record as it is before completion. _demanda is an input that must not survive in
// the finished view, and an invalid variant leaves the key out altogether.
Resultado linea(const QVariant &demanda)
{
    Resultado r;
    r.vista = {{u"tipo"_s, u"lineaTiempo"_s}, {u"etiquetaEspera"_s, u"Espera entre procesos"_s}};
    if (demanda.isValid())
        r.vista.insert(u"_demanda"_s, demanda);
    return r;
}

// proveedor → p1 → i1 → p2 → l
Documento mapa()
{
    // Positions matter: the tests replace cables[1], the p1 to i1 cable, and clear the titles of
    // nodos[1] and nodos[2].
    Documento d;
    d.nodos = {nodo(u"prov"_s, u"proveedor"_s, u"Acero"_s), nodo(u"p1"_s, u"proceso"_s, u"Corte"_s),
               nodo(u"i1"_s, u"inventario"_s, u"Entre corte y doblez"_s), nodo(u"p2"_s, u"proceso"_s, u"Doblez"_s),
               nodo(u"l"_s, u"linea_tiempo"_s, QString())};
    d.cables = {flujo(u"prov"_s, u"p1"_s), flujo(u"p1"_s, u"i1"_s), flujo(u"i1"_s, u"p2"_s), flujo(u"p2"_s, u"l"_s)};
    return d;
}

// With these numbers the wait is 30 pieces / 60 per hour = 0.5 h and the processes add up to 40 +
// 50 = 90 s. The supplier has no result, so completion must cope with a node that lacks one.
Resultados deMapa()
{
    return {{u"p1"_s, proceso(40.0)}, {u"i1"_s, inventario(30.0)}, {u"p2"_s, proceso(50.0)}, {u"l"_s, linea(60.0)}};
}

tablero::Evaluacion completar(const Documento &d, const Resultados &resultados)
{
    // Holds pointers into d.nodos, so the document must stay alive and unchanged during the call.
    // For a repeated id the first node wins.
    QHash<QString, const Nodo *> indice;
    for (const Nodo &n : d.nodos) {
        if (!indice.contains(n.id))
            indice.insert(n.id, &n);
    }
    // Maps each node to the one above it, which makes the walk a single chain. The first cable
    // into a node wins, and cables with an unknown end are dropped.
    QHash<QString, QString> arriba;
    for (const Cable &c : d.cables) {
        if (c.pinDe == u"flujo" && c.pinA == u"flujo" && indice.contains(c.de) && indice.contains(c.a)
            && !arriba.contains(c.a))
            arriba.insert(c.a, c.de);
    }
    tablero::Evaluacion e;
    e.resultados = resultados;
    tablero::completarLineasDeTiempo(d, indice, arriba, e);
    return e;
}

// One step as "clase titulo valor unidad", "-" for a null value.
QStringList tramos(const QVariantMap &vista)
{
    // A blank title leaves two spaces in a row, and numbers come out with QString::number's six
    // significant digits.
    QStringList t;
    for (const QVariant &v : vista.value(u"tramos"_s).toList()) {
        const QVariantMap m = v.toMap();
        const QVariant valor = m.value(u"valor"_s);
        t.append(QStringList{m.value(u"clase"_s).toString(), m.value(u"titulo"_s).toString(),
                             esNulo(valor) ? u"-"_s : QString::number(valor.toDouble()), m.value(u"unidad"_s).toString()}
                     .join(u' '));
    }
    return t;
}

QString total(const QVariantMap &vista, const QString &clave)
{
    // Keeps three cases apart: "-" for a null total, the number, and "(no está)" for a missing
    // key. Null is tested first because a variant holding nullptr is valid and would otherwise
    // print as a number.
    const QVariant v = vista.value(clave);
    return esNulo(v) ? u"-"_s : v.isValid() ? QString::number(v.toDouble()) : u"(no está)"_s;
}

} // namespace

class PruebaLineaTiempo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completa_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<Resultados>("resultados");
        QTest::addColumn<QStringList>("tramos");
        QTest::addColumn<QString>("espera");
        QTest::addColumn<QString>("proceso");

        const QStringList ejemplo{u"proceso Corte 40 s"_s, u"espera Entre corte y doblez 0.5 h"_s,
                                  u"proceso Doblez 50 s"_s};
        QTest::addRow("40 s, 0.5 h, 50 s") << mapa() << deMapa() << ejemplo << u"0.5"_s << u"90"_s;

        // The path becomes p1, t, i1, p2. The transport has neither a step nor a result, and the
        // walk must pass through it without stopping or failing.
        Documento conTransporte = mapa();
        conTransporte.nodos.append(nodo(u"t"_s, u"transporte"_s, u"Montacargas"_s));
        conTransporte.cables[1] = flujo(u"p1"_s, u"t"_s);
        conTransporte.cables.append(flujo(u"t"_s, u"i1"_s));
        QTest::addRow("un transporte no es tramo") << conTransporte << deMapa() << ejemplo << u"0.5"_s << u"90"_s;

        Resultados negativo = deMapa();
        // Unknown stock gives a null wait, and one null wait makes the whole waiting total null
        // instead of a sum that is too small. The process total is not touched.
        negativo.insert(u"i1"_s, inventario(nulo()));
        QTest::addRow("existencia negativa")
            << mapa() << negativo
            << QStringList{u"proceso Corte 40 s"_s, u"espera Entre corte y doblez - h"_s, u"proceso Doblez 50 s"_s}
            << u"-"_s << u"90"_s;

        Resultados sinCiclo = deMapa();
        // The same rule on the other side: a null cycle voids the process total and leaves the
        // wait at 0.5.
        sinCiclo.insert(u"p2"_s, proceso(nulo()));
        QTest::addRow("proceso sin ciclo")
            << mapa() << sinCiclo
            << QStringList{u"proceso Corte 40 s"_s, u"espera Entre corte y doblez 0.5 h"_s, u"proceso Doblez - s"_s}
            << u"0.5"_s << u"-"_s;

        Documento soloProcesos = mapa();
        // The old i1 to p2 cable is still there, but this one comes earlier in the list and wins,
        // so i1 is off the path. Without any wait the total is 0, not null.
        soloProcesos.cables[1] = flujo(u"p1"_s, u"p2"_s);
        QTest::addRow("solo procesos") << soloProcesos << deMapa()
                                       << QStringList{u"proceso Corte 40 s"_s, u"proceso Doblez 50 s"_s} << u"0"_s
                                       << u"90"_s;

        Documento sinTitulos = mapa();
        // An untitled process takes its station as the title, while an untitled inventory stays
        // blank.
        sinTitulos.nodos[1].titulo.clear();
        sinTitulos.nodos[2].titulo.clear();
        Resultados conEstacion = deMapa();
        conEstacion.insert(u"p1"_s, proceso(40.0, u"Estación 3"_s));
        QTest::addRow("títulos vacíos")
            << sinTitulos << conEstacion
            << QStringList{u"proceso Estación 3 40 s"_s, u"espera  0.5 h"_s, u"proceso Doblez 50 s"_s} << u"0.5"_s
            << u"90"_s;

        // The first cable into a node is its way up.
        Documento dosEntradas = mapa();
        dosEntradas.nodos.append(nodo(u"p0"_s, u"proceso"_s, u"Otra"_s));
        // Prepended so that p0 comes before p2 as the way into the timeline. Nothing leads into
        // p0, so the walk ends after its single 7 s step.
        dosEntradas.cables.prepend(flujo(u"p0"_s, u"l"_s));
        Resultados otra = deMapa();
        otra.insert(u"p0"_s, proceso(7.0));
        QTest::addRow("dos cables a la línea") << dosEntradas << otra << QStringList{u"proceso Otra 7 s"_s} << u"0"_s
                                               << u"7"_s;
    }

    void completa()
    {
        QFETCH(Documento, doc);
        QFETCH(Resultados, resultados);
        QFETCH(QStringList, tramos);
        QFETCH(QString, espera);
        QFETCH(QString, proceso);
        const tablero::Evaluacion e = completar(doc, resultados);
        const Resultado l = e.resultados.value(u"l"_s);
        QVERIFY(l.error.isEmpty());
        // The fetched variable tramos hides the helper of the same name, so the call needs the
        // leading ::.
        QCOMPARE(::tramos(l.vista), tramos);
        QCOMPARE(total(l.vista, u"totalEspera"_s), espera);
        QCOMPARE(total(l.vista, u"totalProceso"_s), proceso);
        QCOMPARE(l.vista.value(u"tipo"_s).toString(), u"lineaTiempo"_s);
        QCOMPARE(l.vista.value(u"etiquetaEspera"_s).toString(), u"Espera entre procesos"_s);
        // The five keys are the type, the label, the steps and the two totals, so a leftover
        // _demanda would be noticed.
        QCOMPARE(l.vista.size(), 5);
    }

    // Two outcomes are kept apart: falta is something the timeline itself lacks and is no error,
    // while error means that a block above it could not give its data.
    void incompleta_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<Resultados>("resultados");
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("error");

        Documento delProveedor = mapa();
        // The path holds just the supplier, which gives no step, so it counts as having no line at
        // all.
        delProveedor.cables = {flujo(u"prov"_s, u"l"_s)};
        QTest::addRow("directo del proveedor") << delProveedor << deMapa() << u"Conecta el flujo de la línea"_s
                                               << QString();
        Documento solo = mapa();
        solo.cables.clear();
        QTest::addRow("sin cables") << solo << deMapa() << u"Conecta el flujo de la línea"_s << QString();
        // The demand divides the stock, so it must be a number above zero. Text is not converted:
        // "60" is refused like a missing key.
        const QList<std::pair<const char *, QVariant>> demandas{
            {"demanda 0", 0.0}, {"demanda negativa", -5.0}, {"demanda nula", nulo()},
            {"demanda en texto", u"60"_s}, {"sin _demanda", QVariant()}};
        for (const auto &[nombre, demanda] : demandas) {
            Resultados r = deMapa();
            r.insert(u"l"_s, linea(demanda));
            QTest::addRow("%s", nombre) << mapa() << r << u"Falta la demanda"_s << QString();
        }
        // Without a line, the demand is not looked at.
        Resultados sinLinea = deMapa();
        // The missing line is reported first even though the demand is 0 as well.
        sinLinea.insert(u"l"_s, linea(0.0));
        QTest::addRow("sin línea ni demanda") << delProveedor << sinLinea << u"Conecta el flujo de la línea"_s
                                              << QString();
        Resultados fallido = deMapa();
        // Sets the error and leaves the 30 pieces in the view, so the error alone must be enough
        // to stop the timeline.
        fallido[u"i1"_s].error = u"El inventario necesita la tabla completa o un rango fijo."_s;
        QTest::addRow("inventario fallido") << mapa() << fallido << QString() << kFaltaDato;
        Resultados conFalta = deMapa();
        // A process that reports something missing blocks the timeline just as an error does, even
        // though its cycle time is present.
        conFalta[u"p1"_s].vista.insert(u"falta"_s, u"Conecta la tabla de una máquina"_s);
        QTest::addRow("proceso con falta") << mapa() << conFalta << QString() << kFaltaDato;
        Resultados demandaPrimero = fallido;
        // Completes the order of the checks: first the line, then the demand, then failures
        // further up.
        demandaPrimero.insert(u"l"_s, linea(0.0));
        QTest::addRow("la demanda antes que los fallos") << mapa() << demandaPrimero << u"Falta la demanda"_s
                                                         << QString();
    }

    void incompleta()
    {
        QFETCH(Documento, doc);
        QFETCH(Resultados, resultados);
        QFETCH(QString, falta);
        QFETCH(QString, error);
        const Resultado l = completar(doc, resultados).resultados.value(u"l"_s);
        // The whole view is compared, so a stopped timeline may hold no steps, no totals and no
        // _demanda.
        QVariantMap esperado{{u"tipo"_s, u"lineaTiempo"_s}, {u"etiquetaEspera"_s, u"Espera entre procesos"_s}};
        if (!falta.isEmpty())
            esperado.insert(u"falta"_s, falta);
        if (!error.isEmpty())
            esperado.insert(u"error"_s, error);
        QCOMPARE(l.vista, esperado);
        // The failure text goes both into the view and into the result's own error field; with
        // falta the field stays empty.
        QCOMPARE(l.error, error);
    }

    // The timeline's own record already says what it lacks: left as it is.
    void propiaBloqueada()
    {
        Resultados r = deMapa();
        Resultado propia;
        // The map does have a complete line, so a second evaluation would overwrite falta with
        // steps.
        propia.vista = {{u"tipo"_s, u"lineaTiempo"_s}, {u"falta"_s, u"Conecta el flujo de la línea"_s}};
        r.insert(u"l"_s, propia);
        QCOMPARE(completar(mapa(), r).resultados.value(u"l"_s).vista, propia.vista);
        r.remove(u"l"_s);
        // A timeline node without a result must not be given one. contains is used because value
        // would return a default result and hide the difference.
        QVERIFY(!completar(mapa(), r).resultados.contains(u"l"_s));
    }

    // A circle of processes: the walk stops after 10000 steps.
    void circulo()
    {
        Documento d;
        d.nodos = {nodo(u"p1"_s, u"proceso"_s, u"A"_s), nodo(u"p2"_s, u"proceso"_s, u"B"_s),
                   nodo(u"l"_s, u"linea_tiempo"_s, QString())};
        // From l the walk goes p2, p1, p2 and so on, without an end of its own.
        d.cables = {flujo(u"p1"_s, u"p2"_s), flujo(u"p2"_s, u"p1"_s), flujo(u"p2"_s, u"l"_s)};
        const Resultados r{{u"p1"_s, proceso(1.0)}, {u"p2"_s, proceso(2.0)}, {u"l"_s, linea(60.0)}};
        const QVariantMap v = completar(d, r).resultados.value(u"l"_s).vista;
        // The steps alternate, so 5000 of 2 s and 5000 of 1 s make 15000 s.
        QCOMPARE(v.value(u"tramos"_s).toList().size(), 10000);
        QCOMPARE(v.value(u"totalProceso"_s).toDouble(), 15000.0);
    }

    // Through the whole pass: the inventory's stock comes from the
    // processes, and an inventory the pass fails stops the timeline.
    void enElPaso_data()
    {
        QTest::addColumn<bool>("periodoFijo");
        QTest::addRow("existencia calculada") << true;
        QTest::addRow("inventario fallido por el paso") << false;
    }

    void enElPaso()
    {
        QFETCH(bool, periodoFijo);
        Resultados r = deMapa();
        // Downstream, the good and the bad pieces of p2 both leave the stock: 100 + 5 = 105.
        // Without a fixed period the pass cannot work out the inventory and fails it.
        for (const QString &p : {u"p1"_s, u"p2"_s}) {
            r[p].vista.insert(u"buenas"_s, p == u"p1" ? 120.0 : 100.0);
            r[p].vista.insert(u"malas"_s, p == u"p1" ? 0.0 : 5.0);
            r[p].vista.insert(u"_periodoFijo"_s, periodoFijo);
        }
        // The stock at the start. The 30 pieces already in the record would give 0.5 h, so the
        // expected 50 / 60 h shows that the pass recalculated them before completing the timeline.
        r[u"i1"_s].vista.insert(u"_inicial"_s, 35.0);
        tablero::Evaluacion e;
        e.resultados = r;
        tablero::resolverFlujo(mapa(), e);
        const Resultado l = e.resultados.value(u"l"_s);
        if (periodoFijo) {
            // 120 + 35 - 105 = 50 pieces, 50 / 60 h.
            QCOMPARE(tramos(l.vista).at(1), u"espera Entre corte y doblez %1 h"_s.arg(QString::number(50.0 / 60)));
            QVERIFY(l.error.isEmpty());
        } else {
            QCOMPARE(l.error, kFaltaDato);
            QCOMPARE(l.vista.value(u"error"_s).toString(), kFaltaDato);
        }
        // _demanda must be gone in both cases, whether the timeline was completed or stopped.
        QVERIFY(!l.vista.contains(u"_demanda"_s));
    }
};

QTEST_GUILESS_MAIN(PruebaLineaTiempo)
#include "PruebaLineaTiempo.moc"
