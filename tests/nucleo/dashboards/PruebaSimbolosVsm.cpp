/*
 * Table-driven Qt tests for five dashboard blocks: supplier, customer, production control,
 * transport and timeline. Each test looks a block up in the catalogue by its type name, checks its
 * definition or runs its evaluation on a context built by hand, and then reads the result.
 * Settings go in through the context's params and connected values through its entradas, while the
 * answer comes back as a vista map, a set of salidas and an error text. Every slot builds its own
 * context, so no state passes from one test to another.
 */
#include "dashboards/catalogo.h"
#include "dashboards/simbolosVsm.h"

#include <QJsonObject>
#include <QTest>

#include <memory>
#include <variant>

using namespace Qt::StringLiterals;

// Test data columns carry their values by metatype, so the variant is declared as one to let lists
// of it pass through addColumn and QFETCH.
Q_DECLARE_METATYPE(tablero::Valor)

namespace {

// Passes only for a QVariant that holds nullptr. An invalid QVariant, which is what value()
// returns for a missing key, has another type id and fails, so this check also tells that the key
// is present.
bool esNulo(const QVariant &v)
{
    return v.typeId() == QMetaType::Nullptr;
}

// The tipo given must be one that buscarBloque knows, because the pointer is dereferenced at once.
// registro() checks that pointer for the five types used here.
tablero::Resultado evaluar(const QString &tipo, const tablero::Contexto &c)
{
    return tablero::buscarBloque(tipo)->evaluar(c);
}

// Reads an output pin as text. A missing pin, or one holding another alternative, gives the marker
// "(sin texto)" and not an empty string, so a comparison with QString() still fails when the pin
// was never set.
QString texto(const tablero::Resultado &r, const QString &pin)
{
    // The value is kept in a local because get_if returns a pointer into it; a pointer into the
    // temporary returned by value() would dangle.
    const tablero::Valor v = r.salidas.value(pin);
    const auto *t = std::get_if<QString>(&v);
    return t ? *t : u"(sin texto)"_s;
}

// One numeric column with two numbers, an empty cell and a text. The numbers give a sum of 150, an
// average of 75 and a last value of 90, while a count of non-empty cells gives 3 because the text
// is counted too.
std::shared_ptr<tablero::Tabla> demandas()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->columnas = {{u"pzas"_s, tablero::TipoColumna::numero}};
    t->renglones = {{60}, {90}, {QVariant()}, {u"x"_s}};
    return t;
}

// An Undefined name leaves the key out of params altogether, which the blocks treat differently
// from a name that is present but empty. The node id n7 set here is the text that registros()
// later expects on the info pins.
tablero::Contexto conNombre(const QJsonValue &nombre)
{
    tablero::Contexto c;
    c.nodoId = u"n7"_s;
    if (!nombre.isUndefined())
        c.params.insert(u"nombre"_s, nombre);
    return c;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test of its own: it
// runs before its namesake, which is then called once for each row added.
class PruebaSimbolosVsm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In each row the params and defectos lists run in parallel: the second default belongs to the
    // second parameter. The order counts, since registro() compares whole lists.
    void registro_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QStringList>("defectos");
        QTest::addColumn<QStringList>("salidas");
        QTest::addRow("proveedor") << u"proveedor"_s << QStringList{u"nombre"_s} << QStringList{u"Proveedor"_s}
                                   << QStringList{u"flujo"_s};
        QTest::addRow("cliente") << u"cliente"_s << QStringList{u"nombre"_s, u"reducir"_s}
                                 << QStringList{u"Cliente"_s, u"ultimo"_s} << QStringList{u"info"_s};
        QTest::addRow("control") << u"control_produccion"_s << QStringList{u"nombre"_s}
                                 << QStringList{u"Control de producción"_s}
                                 << QStringList{u"info"_s, u"infoManual"_s};
        // The default here is a list with one empty string, not an empty list: the frecuencia
        // parameter exists and its default reads as empty text. An empty list would differ in
        // length and fail.
        QTest::addRow("transporte") << u"transporte"_s << QStringList{u"frecuencia"_s} << QStringList{QString()}
                                    << QStringList{u"flujo"_s};
        // The timeline is the one block here that declares no output pins, hence the empty list at
        // the end.
        QTest::addRow("línea de tiempo") << u"linea_tiempo"_s << QStringList{u"reducir"_s}
                                         << QStringList{u"ultimo"_s} << QStringList();
    }

    void registro()
    {
        QFETCH(QString, tipo);
        QFETCH(QStringList, params);
        QFETCH(QStringList, defectos);
        QFETCH(QStringList, salidas);
        const tablero::DefBloque *d = tablero::buscarBloque(tipo);
        // A failed QVERIFY leaves the slot, so the code below can use d and call its salidas
        // function without further checks.
        QVERIFY(d && d->evaluar && d->salidas);
        QStringList ids;
        QStringList porDefecto;
        for (const tablero::ParamDef &p : d->params) {
            ids.append(p.id);
            porDefecto.append(p.porDefecto.toString());
            // Both blocks that have this parameter, cliente and linea_tiempo, must offer the same
            // four modes in the same order. For the other parameters this branch is skipped.
            if (p.id == u"reducir") {
                QCOMPARE(p.opciones, (QStringList{u"ultimo"_s, u"suma"_s, u"promedio"_s, u"conteo"_s}));
                QCOMPARE(p.textos.first(), u"Último valor"_s);
                QCOMPARE(p.clase, u"opcion"_s);
            }
        }
        QCOMPARE(ids, params);
        QCOMPARE(porDefecto, defectos);
        QStringList pines;
        // Whatever the node says, the same outputs.
        for (const tablero::PinDef &p : d->salidas(QJsonObject{{u"reducir"_s, u"suma"_s}}, {}))
            pines.append(p.id);
        QCOMPARE(pines, salidas);
    }

    // Three types with four cases each give twelve rows. The default label stands in only when the
    // name is absent; an empty string or a number leaves the shown name empty, so a user can blank
    // the label on purpose.
    void nombre_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QJsonValue>("nombre");
        QTest::addColumn<QString>("esperado");
        const QList<std::pair<QString, QString>> tipos{{u"proveedor"_s, u"Proveedor"_s},
                                                       {u"cliente"_s, u"Cliente"_s},
                                                       {u"control_produccion"_s, u"Control de producción"_s}};
        for (const auto &[tipo, etiqueta] : tipos) {
            // addRow formats the row name like printf, so each type gets row names of its own and
            // a failure shows which block it came from.
            QTest::addRow("%s ausente", qPrintable(tipo)) << tipo << QJsonValue(QJsonValue::Undefined) << etiqueta;
            QTest::addRow("%s vacío", qPrintable(tipo)) << tipo << QJsonValue(u""_s) << QString();
            QTest::addRow("%s número", qPrintable(tipo)) << tipo << QJsonValue(3) << QString();
            QTest::addRow("%s escrito", qPrintable(tipo)) << tipo << QJsonValue(u"Acería Norte"_s)
                                                          << u"Acería Norte"_s;
        }
    }

    void nombre()
    {
        QFETCH(QString, tipo);
        QFETCH(QJsonValue, nombre);
        QFETCH(QString, esperado);
        QCOMPARE(evaluar(tipo, conNombre(nombre)).vista.value(u"nombre"_s).toString(), esperado);
    }

    // Evaluates the three named blocks with nothing connected and no parameters set, so what comes
    // back is made of defaults and the node id.
    void registros()
    {
        const tablero::Contexto c = conNombre(QJsonValue::Undefined);
        const tablero::Resultado proveedor = evaluar(u"proveedor"_s, c);
        // Comparing the whole map also fails on an extra key. The customer is checked key by key
        // below, because its demand is a null that needs esNulo().
        QCOMPARE(proveedor.vista, (QVariantMap{{u"tipo"_s, u"fabrica"_s}, {u"rol"_s, u"proveedor"_s},
                                               {u"nombre"_s, u"Proveedor"_s}}));
        // The pin must exist and hold an empty string, as a missing pin would read "(sin texto)".
        // The node id is not sent here, unlike on the info pins below.
        QCOMPARE(texto(proveedor, u"flujo"_s), QString());

        const tablero::Resultado cliente = evaluar(u"cliente"_s, c);
        QCOMPARE(cliente.vista.value(u"tipo"_s).toString(), u"fabrica"_s);
        QCOMPARE(cliente.vista.value(u"rol"_s).toString(), u"cliente"_s);
        QCOMPARE(cliente.vista.value(u"unidad"_s).toString(), u"pzas/h"_s);
        // With no demand connected the key is still there and holds null, so an unknown demand can
        // be told from a demand of zero.
        QVERIFY(esNulo(cliente.vista.value(u"demanda"_s)));
        QCOMPARE(texto(cliente, u"info"_s), u"n7"_s);

        const tablero::Resultado control = evaluar(u"control_produccion"_s, c);
        QCOMPARE(control.vista,
                 (QVariantMap{{u"tipo"_s, u"control"_s}, {u"nombre"_s, u"Control de producción"_s}}));
        QCOMPARE(texto(control, u"info"_s), u"n7"_s);
        QCOMPARE(texto(control, u"infoManual"_s), u"n7"_s);
        for (const tablero::Resultado &r : {proveedor, cliente, control})
            QVERIFY(r.error.isEmpty());
    }

    // In these rows -1 stands for "no demand", which works because none of the expected demands is
    // negative.
    void demanda_data()
    {
        QTest::addColumn<QList<tablero::Valor>>("valores");
        QTest::addColumn<QJsonValue>("reducir");
        QTest::addColumn<double>("demanda");
        const QList<tablero::Valor> columna{tablero::ColumnaDeTabla{demandas(), 0}};
        const QJsonValue ausente(QJsonValue::Undefined);
        QTest::addRow("nada") << QList<tablero::Valor>() << ausente << -1.0;
        // Without a mode the last number is taken: the cells 60, 90, empty and "x" give 90, since
        // the trailing empty cell and the text are passed over.
        QTest::addRow("columna sin reducir: la última") << columna << ausente << 90.0;
        QTest::addRow("columna promedio") << columna << QJsonValue(u"promedio"_s) << 75.0;
        QTest::addRow("columna suma") << columna << QJsonValue(u"suma"_s) << 150.0;
        QTest::addRow("columna conteo") << columna << QJsonValue(u"conteo"_s) << 3.0;
        // An unknown mode, or one that is not text, gives no demand. It does not fall back to the
        // default of the last value, which applies when the parameter is absent.
        QTest::addRow("columna con otro modo") << columna << QJsonValue(u"media"_s) << -1.0;
        QTest::addRow("columna con modo no texto") << columna << QJsonValue(2) << -1.0;
        // The mode matters only for a column. A single number passes through as it is, even with a
        // mode that would give nothing for a column.
        QTest::addRow("un valor con cualquier modo") << QList<tablero::Valor>{QVariant(45)}
                                                     << QJsonValue(u"media"_s) << 45.0;
        QTest::addRow("un texto") << QList<tablero::Valor>{QVariant(u"45"_s)} << ausente << -1.0;
        // Only the first connected value is read: an empty one in front hides the 45 behind it.
        QTest::addRow("solo el primero") << QList<tablero::Valor>{tablero::Valor(), QVariant(45)} << ausente << -1.0;
    }

    // Checks one context by two routes, the free function demandaDeEntrada() and the customer
    // block, which must agree on the demand or on its absence.
    void demanda()
    {
        QFETCH(QList<tablero::Valor>, valores);
        QFETCH(QJsonValue, reducir);
        QFETCH(double, demanda);
        tablero::Contexto c;
        // An empty list leaves the pin out of the inputs, as if nothing were connected to it.
        if (!valores.isEmpty())
            c.entradas.insert(u"demanda"_s, valores);
        if (!reducir.isUndefined())
            c.params.insert(u"reducir"_s, reducir);
        const std::optional<double> d = tablero::demandaDeEntrada(c);
        QCOMPARE(d.value_or(-1.0), demanda);
        const QVariant enCliente = evaluar(u"cliente"_s, c).vista.value(u"demanda"_s);
        if (demanda < 0)
            QVERIFY(esNulo(enCliente));
        else
            QCOMPARE(enCliente.toDouble(), demanda);
    }

    void transporte_data()
    {
        QTest::addColumn<QJsonValue>("frecuencia");
        QTest::addColumn<QList<tablero::Valor>>("flujo");
        QTest::addColumn<QString>("textoFrecuencia");
        QTest::addColumn<QString>("sale");
        // The connected value is a number, so there is no text to pass on and the output is an
        // empty string.
        QTest::addRow("ausente y sin texto") << QJsonValue(QJsonValue::Undefined)
                                             << QList<tablero::Valor>{QVariant(1)} << QString() << QString();
        QTest::addRow("número") << QJsonValue(2) << QList<tablero::Valor>{} << QString() << QString();
        // The first value is empty and the text comes second, yet "p1" goes out. The flow looks
        // past values that are not text, whereas the demand stops at the first value.
        QTest::addRow("texto y flujo") << QJsonValue(u"2 veces por turno"_s)
                                       << QList<tablero::Valor>{tablero::Valor(), QString(u"p1"_s)}
                                       << u"2 veces por turno"_s << u"p1"_s;
    }

    void transporte()
    {
        QFETCH(QJsonValue, frecuencia);
        QFETCH(QList<tablero::Valor>, flujo);
        QFETCH(QString, textoFrecuencia);
        QFETCH(QString, sale);
        tablero::Contexto c;
        if (!frecuencia.isUndefined())
            c.params.insert(u"frecuencia"_s, frecuencia);
        // The flow pin is inserted even when its list is empty, so the "número" row covers a pin
        // that is present without values.
        c.entradas.insert(u"flujo"_s, flujo);
        const tablero::Resultado r = evaluar(u"transporte"_s, c);
        QCOMPARE(r.vista, (QVariantMap{{u"tipo"_s, u"transporte"_s}, {u"frecuencia"_s, textoFrecuencia}}));
        QCOMPARE(texto(r, u"flujo"_s), sale);
    }

    // The expected number also encodes the case: -2 for a missing flow, -1 for a flow without
    // demand, and any other value for the demand itself.
    void lineaTiempo_data()
    {
        QTest::addColumn<bool>("conFlujo");
        QTest::addColumn<QList<tablero::Valor>>("demanda");
        QTest::addColumn<double>("esperada");
        QTest::addRow("flujo sin demanda") << true << QList<tablero::Valor>() << -1.0;
        QTest::addRow("flujo y demanda") << true << QList<tablero::Valor>{QVariant(60)} << 60.0;
        // The demand is connected here on purpose: it must not make up for the missing flow.
        QTest::addRow("sin flujo") << false << QList<tablero::Valor>{QVariant(60)} << -2.0;
    }

    void lineaTiempo()
    {
        QFETCH(bool, conFlujo);
        QFETCH(QList<tablero::Valor>, demanda);
        QFETCH(double, esperada);
        tablero::Contexto c;
        if (conFlujo)
            c.entradas.insert(u"flujo"_s, {QString(u"p1"_s)});
        if (!demanda.isEmpty())
            c.entradas.insert(u"demanda"_s, demanda);
        const tablero::Resultado r = evaluar(u"linea_tiempo"_s, c);
        // A missing flow is not an error of the block. It is reported through the falta text in
        // the view, so error stays empty in all three rows.
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.salidas.isEmpty());
        QCOMPARE(r.vista.value(u"tipo"_s).toString(), u"lineaTiempo"_s);
        QCOMPARE(r.vista.value(u"etiquetaEspera"_s).toString(), u"Espera entre procesos"_s);
        // The view has either falta or _demanda, never both. The exact comparison of doubles holds
        // because -2.0 comes unchanged from the data row.
        if (esperada == -2.0) {
            QCOMPARE(r.vista.value(u"falta"_s).toString(), u"Conecta el flujo de la línea"_s);
            QVERIFY(!r.vista.contains(u"_demanda"_s));
        } else {
            QVERIFY(!r.vista.contains(u"falta"_s));
            QVERIFY(r.vista.contains(u"_demanda"_s));
            if (esperada < 0)
                QVERIFY(esNulo(r.vista.value(u"_demanda"_s)));
            else
                QCOMPARE(r.vista.value(u"_demanda"_s).toDouble(), esperada);
        }
    }
};

// The generated main needs no GUI. The moc file is included after it because the Q_OBJECT class is
// declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(PruebaSimbolosVsm)
#include "PruebaSimbolosVsm.moc"
