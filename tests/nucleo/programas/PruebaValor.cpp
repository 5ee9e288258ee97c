/*
 * Checks how a Valor converts to a number and to display text. Each data function fills a table
 * whose columns the test of the same name fetches row by row, feeding them to comoNumero() or
 * textoDeValor(). The helpers build the kinds of value that need more than a constructor call. A
 * last test covers looking up an output that a block never produced.
 */
#include "ResultadoBloque.h"
#include "Valor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The label is fixed while the value varies, so a text of "Ana Pérez" can only come from the label
// and a number only from the value.
Valor renglonCon(const QVariant &valor)
{
    return Valor(Renglon{u"scada.trabajador"_s, 7, valor, u"Ana Pérez"_s});
}

// The kind is set by hand, so n = 0 still gives a value of kind assignments with an empty list,
// not an empty Valor.
Valor asignaciones(int n)
{
    Valor v;
    v.tipo = Valor::TipoAsignaciones;
    for (int i = 0; i < n; ++i)
        v.asignaciones.append(Asignacion{{}, {}, {}, u"n%1"_s.arg(i)});
    return v;
}

Valor tarjetas()
{
    Valor v;
    v.tipo = Valor::TipoTarjetas;
    v.tarjetas = {{u"Peso"_s, u"12"_s}};
    return v;
}

} // namespace

class PruebaValor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comoNumero_data()
    {
        QTest::addColumn<Valor>("valor");
        QTest::addColumn<bool>("tiene");
        QTest::addColumn<double>("numero");
        QTest::addRow("vacío") << Valor() << false << 0.0;
        QTest::addRow("número 12") << Valor(12.0) << true << 12.0;
        QTest::addRow("número negativo") << Valor(-0.5) << true << -0.5;
        // Plain text is not parsed, even when it reads as a number; the same kind of text held by
        // a renglón is, as "7.5" shows below.
        QTest::addRow("texto 12 no es número") << Valor(u"12"_s) << false << 0.0;
        QTest::addRow("sí no es número") << Valor(true) << false << 0.0;
        QTest::addRow("renglón con texto 7.5") << renglonCon(u"7.5"_s) << true << 7.5;
        QTest::addRow("renglón con entero") << renglonCon(12) << true << 12.0;
        QTest::addRow("renglón con nombre") << renglonCon(u"Ana"_s) << false << 0.0;
        // A typed null double is valid as a QVariant and would convert to 0.0, so it needs a row
        // apart from the invalid QVariant below.
        QTest::addRow("renglón con nulo") << renglonCon(QVariant(QMetaType::fromType<double>())) << false << 0.0;
        QTest::addRow("renglón sin valor") << renglonCon(QVariant()) << false << 0.0;
        QTest::addRow("asignaciones") << asignaciones(2) << false << 0.0;
    }

    void comoNumero()
    {
        QFETCH(Valor, valor);
        QFETCH(bool, tiene);
        QFETCH(double, numero);
        const std::optional<double> n = valor.comoNumero();
        QCOMPARE(n.has_value(), tiene);
        // The comparison above has already returned on a mismatch, so the optional holds a number
        // whenever this branch dereferences it.
        if (tiene)
            QCOMPARE(*n, numero);
    }

    void texto_data()
    {
        QTest::addColumn<Valor>("valor");
        QTest::addColumn<QString>("texto");
        QTest::addRow("vacío") << Valor() << QString();
        QTest::addRow("doce") << Valor(12.0) << u"12"_s;
        QTest::addRow("0.1 + 0.2") << Valor(0.1 + 0.2) << u"0.3"_s;
        // Text keeps twelve significant digits: the last three of 123456789012345 are dropped and
        // the exponent 14 appears.
        QTest::addRow("quince cifras") << Valor(123456789012345.0) << u"1.23456789012e+14"_s;
        QTest::addRow("doce nueves") << Valor(999999999999.0) << u"999999999999"_s;
        // Twelve nines still fit in twelve digits; 1e12 needs thirteen, so it turns to exponent
        // form.
        QTest::addRow("un billón") << Valor(1e12) << u"1e+12"_s;
        QTest::addRow("diezmilésima") << Valor(0.0001) << u"0.0001"_s;
        QTest::addRow("cienmilésima") << Valor(0.00001) << u"1e-05"_s;
        QTest::addRow("negativo") << Valor(-2.5) << u"-2.5"_s;
        QTest::addRow("texto con acentos") << Valor(u"Línea 3 · ñ"_s) << u"Línea 3 · ñ"_s;
        QTest::addRow("sí") << Valor(true) << u"Sí"_s;
        QTest::addRow("no") << Valor(false) << u"No"_s;
        QTest::addRow("renglón") << renglonCon(7) << u"Ana Pérez"_s;
        QTest::addRow("cero asignaciones") << asignaciones(0) << u"0 asignaciones"_s;
        QTest::addRow("una asignación") << asignaciones(1) << u"1 asignación"_s;
        QTest::addRow("tres asignaciones") << asignaciones(3) << u"3 asignaciones"_s;
        QTest::addRow("tarjetas") << tarjetas() << QString();
    }

    void texto()
    {
        QFETCH(Valor, valor);
        QFETCH(QString, texto);
        QCOMPARE(textoDeValor(valor), texto);
    }

    void salidaQueNoEsta()
    {
        ResultadoBloque r;
        r.salidas.insert(u"valor"_s, Valor(3.0));
        // QHash and QMap style value() gives a default Valor for an absent key, which must behave
        // as the empty kind.
        const Valor v = r.salidas.value(u"_tv"_s);
        QCOMPARE(v.tipo, int(Valor::TipoVacio));
        QVERIFY(!v.comoNumero());
        QCOMPARE(textoDeValor(v), QString());
    }
};

QTEST_GUILESS_MAIN(PruebaValor)
#include "PruebaValor.moc"
