/*
 * Evaluates single blocks straight from the catalogue, with no canvas or simulation around them. A
 * case goes through correr, which fills a context by hand and calls the block's evaluar, and in
 * most tests the result then goes through salida, which flattens it to one text so that a value
 * and an error can share one expected column. The arithmetic, comparison, assignment, TV, request
 * policy and board blocks are covered, both for their results and for their exact error messages.
 * The TV test is fed by the real assignment block, so a change in that block's output shows up
 * there too.
 */
#include "catalogo.h"

#include <QTest>

using namespace Qt::StringLiterals;

// addColumn and QFETCH carry cells by metatype, so Valor needs one before the first column of it.
// The macro has to stay outside any namespace.
Q_DECLARE_METATYPE(Valor)

namespace {

// The text is derived from the value, so the number 12 gets the text "12". A test that needs a
// text unlike its value has to build the Renglon itself.
Renglon fila(const QString &tabla, const QVariant &clave, const QVariant &valor)
{
    return {tabla, clave, valor, valor.toString()};
}

// The lookup result is used at once, and buscarBloque gives null for an unknown type, so tipo must
// be a registered one, spelled exactly.
ResultadoBloque correr(const QString &tipo, const QHash<QString, QList<Valor>> &entradas,
                       const QVariantMap &params = {}, const QString &id = u"n1"_s)
{
    ContextoBloque c;
    c.idNodo = id;
    c.params = params;
    c.entradas = entradas;
    return buscarBloque(tipo)->evaluar(c);
}

// What a block gave, as one text: its value or its error.
QString salida(const ResultadoBloque &r, const QString &clave = u"valor"_s)
{
    // The error wins: outputs are read only when it is empty. The prefix keeps an error from
    // matching a plain value with the same words.
    if (!r.error.isEmpty())
        return u"error: "_s + r.error;
    return textoDeValor(r.salidas.value(clave));
}

// Runs the real block instead of building an Asignacion by hand. Key and text are the same string,
// and the node id is made from the operator, so operator "7" comes from node "asig_7", which
// tvJunta looks for.
Valor asignacion(const QString &estacion, const QString &operador)
{
    const QHash<QString, QList<Valor>> e{
        {u"estacion"_s, {Valor(fila(u"scada.estacion"_s, estacion, estacion))}},
        {u"operador"_s, {Valor(fila(u"scada.trabajador"_s, operador, operador))}},
        {u"orden"_s, {Valor(fila(u"scada.orden"_s, u"OP-1"_s, u"OP-1"_s))}}};
    return correr(u"asignacion"_s, e, {}, u"asig_"_s + operador).salidas.value(u"valor"_s);
}

}  // namespace

class PruebaBloquesOperaciones : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before numero and then runs numero once per row. The two are paired by
    // name alone, so they must be renamed together.
    void numero_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("valor por defecto") << QVariantMap{{u"valor"_s, 0}} << u"0"_s;
        QTest::addRow("sin parámetro") << QVariantMap{} << u"0"_s;
        QTest::addRow("texto con número") << QVariantMap{{u"valor"_s, u"3.5"_s}} << u"3.5"_s;
        QTest::addRow("texto sin número") << QVariantMap{{u"valor"_s, u"tres"_s}} << u"error: El valor no es un número"_s;
        // An empty text is not the same as a missing parameter: the missing one falls back to 0,
        // the empty one is an error.
        QTest::addRow("texto vacío") << QVariantMap{{u"valor"_s, QString()}} << u"error: El valor no es un número"_s;
    }

    void numero()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, esperado);
        QCOMPARE(salida(correr(u"numero"_s, {}, params)), esperado);
    }

    void operacion_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<Valor>("a");
        QTest::addColumn<Valor>("b");
        QTest::addColumn<QString>("esperado");
        // These rows show that the operand is read from the row's value and not from its key: 12
        // times 2 gives 24, the text "12" plus 1 gives 13, and "Ana" is refused although her key
        // is the number 1.
        const Valor doce(fila(u"scada.orden"_s, u"OP-1"_s, 12));
        const Valor doceTexto(fila(u"scada.orden"_s, u"OP-1"_s, u"12"_s));
        const Valor nombre(fila(u"scada.trabajador"_s, 1, u"Ana"_s));
        QTest::addRow("divide") << u"divide"_s << Valor(10.0) << Valor(4.0) << u"2.5"_s;
        QTest::addRow("entre cero") << u"divide"_s << Valor(1.0) << Valor(0.0) << u"error: División entre 0"_s;
        // Negative zero compares equal to zero, so it must end in the same error and not in a
        // negative infinity.
        QTest::addRow("entre menos cero") << u"divide"_s << Valor(1.0) << Valor(-0.0) << u"error: División entre 0"_s;
        QTest::addRow("resta") << u"resta"_s << Valor(1.0) << Valor(3.0) << u"-2"_s;
        QTest::addRow("multiplica renglón") << u"multiplica"_s << doce << Valor(2.0) << u"24"_s;
        QTest::addRow("renglón con texto numérico") << u"suma"_s << doceTexto << Valor(1.0) << u"13"_s;
        QTest::addRow("renglón con nombre") << u"suma"_s << nombre << Valor(1.0)
                                            << u"error: La entrada A no es un número"_s;
        // A loose text "1" is not taken as a number, although a row holding the text "12" is. With
        // both inputs wrong, the message names A.
        QTest::addRow("ninguna es número") << u"mayor"_s << Valor(u"1"_s) << Valor(true)
                                           << u"error: La entrada A no es un número"_s;
        QTest::addRow("B no es número") << u"menor"_s << Valor(1.0) << Valor(u"2"_s)
                                        << u"error: La entrada B no es un número"_s;
        // In doubles 0.1 + 0.2 is 0.30000000000000004, so a strict comparison would say No. The
        // next rows bound the tolerance: a gap of 1e-12 still counts as equal, one of 1e-9 does
        // not.
        QTest::addRow("igual con ruido") << u"igual"_s << Valor(0.1 + 0.2) << Valor(0.3) << u"Sí"_s;
        QTest::addRow("igual a 1e-9") << u"igual"_s << Valor(1.0) << Valor(1.0 + 1e-9) << u"No"_s;
        // The ordered comparisons have no tolerance. For 1 and 1 + 1e-12 "igual" says Sí while
        // "mayor_igual" says No, and these rows hold that difference in place.
        QTest::addRow("mayor_igual exacto") << u"mayor_igual"_s << Valor(1.0) << Valor(1.0 + 1e-12) << u"No"_s;
        QTest::addRow("igual tolera lo mismo") << u"igual"_s << Valor(1.0) << Valor(1.0 + 1e-12) << u"Sí"_s;
        QTest::addRow("menor_igual exacto") << u"menor_igual"_s << Valor(1.0) << Valor(1.0 + 1e-12) << u"Sí"_s;
        QTest::addRow("mayor") << u"mayor"_s << Valor(2.0) << Valor(1.0) << u"Sí"_s;
    }

    void operacion()
    {
        QFETCH(QString, tipo);
        QFETCH(Valor, a);
        QFETCH(Valor, b);
        QFETCH(QString, esperado);
        const ResultadoBloque r = correr(tipo, {{u"a"_s, {a}}, {u"b"_s, {b}}});
        QCOMPARE(salida(r), esperado);
        // A good result has exactly one output and a failed one has none, so no half-made value
        // can travel on beside an error.
        QCOMPARE(r.salidas.size(), r.error.isEmpty() ? 1 : 0);
    }

    void asignacionMal_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<Valor>("valor");
        QTest::addRow("trabajador en estación") << u"estacion"_s << Valor(fila(u"scada.trabajador"_s, 1, u"Ana"_s));
        QTest::addRow("número en orden") << u"orden"_s << Valor(3.0);
        // A default Valor plays the input that brought nothing. The three bad inputs share one
        // message, which names all that the block needs.
        QTest::addRow("sin operador") << u"operador"_s << Valor();
    }

    void asignacionMal()
    {
        QFETCH(QString, entrada);
        QFETCH(Valor, valor);
        QHash<QString, QList<Valor>> e{{u"estacion"_s, {Valor(fila(u"scada.estacion"_s, u"E1"_s, u"Prensa"_s))}},
                                       {u"operador"_s, {Valor(fila(u"scada.trabajador"_s, 1, u"Ana"_s))}},
                                       {u"orden"_s, {Valor(fila(u"scada.orden"_s, u"OP-1"_s, u"OP-1"_s))}}};
        // insert replaces the list already under that key, so just one input is wrong and the
        // other two stay valid.
        e.insert(entrada, {valor});
        QCOMPARE(salida(correr(u"asignacion"_s, e)), u"error: Conecta una estación, un operador y una orden"_s);
    }

    void tvJunta()
    {
        // The number between the two assignments is skipped without an error, and the rest keep
        // the order of their cables: E2 stays before E1, so nothing sorts them.
        const ResultadoBloque r =
            correr(u"tv_shop_floor"_s, {{u"asignaciones"_s, {asignacion(u"E2"_s, u"7"_s), Valor(2.0),
                                                             asignacion(u"E1"_s, u"3"_s)}}});
        const QList<Asignacion> lista = r.salidas.value(u"_tv"_s).asignaciones;
        QCOMPARE(lista.size(), 2);
        QCOMPARE(lista.at(0).estacion.clave.toString(), u"E2"_s);
        QCOMPARE(lista.at(0).idNodo, u"asig_7"_s);
        QCOMPARE(lista.at(1).operador.texto, u"3"_s);
        // With nothing connected the TV gives an empty list, not an error.
        QCOMPARE(salida(correr(u"tv_shop_floor"_s, {}), u"_tv"_s), u"0 asignaciones"_s);
    }

    void solicitudes_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("esperado");
        QTest::addRow("espera") << QVariantMap{{u"politica"_s, u"espera"_s}} << u"espera"_s;
        QTest::addRow("sin parámetro") << QVariantMap{} << u"interrumpe"_s;
        QTest::addRow("vacío") << QVariantMap{{u"politica"_s, QString()}} << u"interrumpe"_s;
        // The value is compared with its case, so "Espera" is refused. A missing or empty one
        // falls back to "interrumpe".
        QTest::addRow("mayúscula") << QVariantMap{{u"politica"_s, u"Espera"_s}}
                                   << u"error: Elige qué pasa al llegar una solicitud"_s;
    }

    void solicitudes()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, esperado);
        QCOMPARE(salida(correr(u"solicitudes"_s, {}, params), u"_politica"_s), esperado);
    }

    void mostrar_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QList<Valor>>("valores");
        QTest::addColumn<QStringList>("tarjetas");
        Asignacion a;
        Valor unaAsignacion;
        // The type has to be set along with the list. The assignment inside can be blank because
        // the card shows just the count.
        unaAsignacion.tipo = Valor::TipoAsignaciones;
        unaAsignacion.asignaciones = {a};
        const QVariantMap peso{{u"titulo"_s, u" Peso "_s}};
        QTest::addRow("uno con título") << peso << QList<Valor>{Valor(2.5)} << QStringList{u"Peso=2.5"_s};
        // Numbers are added when there is more than one value; a single one keeps the bare title.
        // The title is trimmed first, so " Peso " becomes "Peso 1", "Peso 2" and so on.
        QTest::addRow("tres numerados") << peso << QList<Valor>{Valor(true), Valor(false), unaAsignacion}
                                        << QStringList{u"Peso 1=Sí"_s, u"Peso 2=No"_s, u"Peso 3=1 asignación"_s};
        QTest::addRow("título en blanco") << QVariantMap{{u"titulo"_s, u"  "_s}}
                                          << QList<Valor>{Valor(fila(u"scada.trabajador"_s, 1, u"Ana"_s)), Valor(1.0)}
                                          << QStringList{u"Valor 1=Ana"_s, u"Valor 2=1"_s};
        // Place marks typed by the user must come out untouched, which a title run through a later
        // arg() call would not.
        QTest::addRow("título con marcas") << QVariantMap{{u"titulo"_s, u"%1%2"_s}}
                                           << QList<Valor>{Valor(1.0), Valor(2.0)}
                                           << QStringList{u"%1%2 1=1"_s, u"%1%2 2=2"_s};
        QTest::addRow("sin título ni cables") << QVariantMap{} << QList<Valor>{} << QStringList{};
    }

    void mostrar()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QList<Valor>, valores);
        QFETCH(QStringList, tarjetas);
        const ResultadoBloque r = correr(u"mostrar_en_tablero"_s, {{u"valor"_s, valores}}, params);
        QVERIFY(r.error.isEmpty());
        QStringList vistas;
        // Each card becomes "title=text", so one list comparison checks titles, texts, count and
        // order.
        for (const auto &[titulo, texto] : r.salidas.value(u"_mostrar"_s).tarjetas)
            vistas.append(titulo + u'=' + texto);
        QCOMPARE(vistas, tarjetas);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(PruebaBloquesOperaciones)
#include "PruebaBloquesOperaciones.moc"
