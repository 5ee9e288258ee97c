/*
 * Pins down the order of the alternatives in the Valor variant, the sharing of tables between
 * copies, and the state of default-constructed filters, results, contexts, evaluations and tables.
 * Values hold their tables by shared pointer, so copying or moving a value never copies rows.
 */
#include "dashboards/Contexto.h"
#include "dashboards/Evaluacion.h"
#include "dashboards/Resultado.h"
#include "dashboards/Valor.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each call builds a new table, so a test about sharing must keep one pointer and reuse it.
std::shared_ptr<tablero::Tabla> tabla()
{
    auto t = std::make_shared<tablero::Tabla>();
    t->nombre = u"practica.maquina"_s;
    t->columnas = {{u"codigo"_s, tablero::TipoColumna::texto}};
    t->renglones = {{u"M1"_s}, {u"M2"_s}};
    return t;
}

} // namespace

class PruebaValor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Evaluators and the worker tell the alternatives apart by position.
    void alternativasEnOrden()
    {
        // Adding an alternative breaks this line first, a reminder that code reading values by
        // index has to follow.
        QCOMPARE(std::variant_size_v<tablero::Valor>, std::size_t(6));
        QCOMPARE(tablero::Valor().index(), std::size_t(0));
        QCOMPARE(tablero::Valor(tabla()).index(), std::size_t(1));
        QCOMPARE(tablero::Valor(tablero::ColumnaDeTabla{tabla(), 0}).index(), std::size_t(2));
        QCOMPARE(tablero::Valor(QVariant(3.5)).index(), std::size_t(3));
        // A QString could also convert to the QVariant alternative, but the exact match wins, so
        // plain text lands at 4 and not at 3.
        QCOMPARE(tablero::Valor(u"hola"_s).index(), std::size_t(4));
        QCOMPARE(tablero::Valor(tablero::Filtro()).index(), std::size_t(5));
    }

    void copiarCompartelaTabla()
    {
        const auto t = tabla();
        const tablero::Valor a = t;
        const tablero::Valor b = a;
        QCOMPARE(std::get<1>(a).get(), t.get());
        QCOMPARE(std::get<1>(b).get(), t.get());
        // The three owners are t, a and b. The count is taken before c and d exist, because each
        // of them adds another owner of the same table.
        QCOMPARE(t.use_count(), 3);

        const tablero::Valor c = tablero::ColumnaDeTabla{t, 0};
        const tablero::Valor d = c;
        QCOMPARE(std::get<2>(d).tabla.get(), t.get());
        QCOMPARE(std::get<2>(d).indice, 0);

        // The move is made from a separate copy, and the table keeps its address in the new value.
        tablero::Valor e = b;
        const tablero::Valor f = std::move(e);
        QCOMPARE(std::get<1>(f).get(), t.get());
    }

    // A new filter is neither active nor complete, so code that sets one up must raise both flags
    // itself.
    void filtroPorDefectoInactivo()
    {
        const tablero::Filtro f;
        QVERIFY(!f.activo);
        QVERIFY(!f.completo);
        QVERIFY(f.columna.isEmpty());
        QVERIFY(f.llaves.isEmpty());
        QVERIFY(f.sinElegir.isEmpty());
    }

    void vaciosPorDefecto()
    {
        const tablero::Resultado r;
        QVERIFY(r.salidas.isEmpty());
        QVERIFY(r.vista.isEmpty());
        QVERIFY(r.error.isEmpty());
        const tablero::Contexto c;
        // The foto pointer starts as null, so it has to be set before anything reads through it.
        QCOMPARE(c.foto, nullptr);
        QVERIFY(c.entradas.isEmpty());
        QVERIFY(c.origenes.isEmpty());
        const tablero::Evaluacion e;
        QVERIFY(e.resultados.isEmpty());
        QVERIFY(!e.practica);
        // A pin nobody set reads as the empty alternative.
        QCOMPARE(r.salidas.value(u"tabla"_s).index(), std::size_t(0));
    }

    // A new table counts as complete until someone says otherwise, and its two invalid dates mean
    // that no time range has been set.
    void tablaPorDefecto()
    {
        const tablero::Tabla t;
        QVERIFY(t.completa);
        QVERIFY(!t.practica);
        QVERIFY(!t.faltaElegir);
        QCOMPARE(t.sinPareja, 0);
        QVERIFY(!t.desde.isValid());
        QVERIFY(!t.hasta.isValid());
    }
};

QTEST_GUILESS_MAIN(PruebaValor)
#include "PruebaValor.moc"
