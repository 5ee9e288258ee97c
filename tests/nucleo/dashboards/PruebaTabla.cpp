/*
 * Tests how a table finds its columns, by name or as the first date column, and how column kinds
 * translate to and from their own names and from database type names. The tables built here have
 * columns but no rows, since the lookups tested need only the column list. Lookups that find
 * nothing give -1, a name that is no kind gives an empty optional, and unknown kinds or database
 * types fall back to text.
 */
#include "dashboards/Tabla.h"
#include "dashboards/TipoColumna.h"
#include "dashboards/catalogoTablas.h"

#include <QTest>

using namespace Qt::StringLiterals;

using tablero::TipoColumna;

// Both types are used in test data columns, which store their values by metatype.
Q_DECLARE_METATYPE(tablero::TipoColumna)
Q_DECLARE_METATYPE(tablero::Columna)

namespace {

tablero::Tabla tablaCon(const QList<tablero::Columna> &columnas)
{
    tablero::Tabla t;
    t.columnas = columnas;
    return t;
}

} // namespace

class PruebaTabla : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Names match exactly, including case and spaces. Of two columns with the same name the first
    // wins: "a" stands at 0 and 2 and gives 0.
    void columna_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<int>("indice");
        QTest::addRow("la primera de dos iguales") << u"a"_s << 0;
        QTest::addRow("en medio") << u"b"_s << 1;
        QTest::addRow("otra caja") << u"A"_s << -1;
        QTest::addRow("con espacios") << u" a"_s << -1;
        QTest::addRow("vacío") << QString() << -1;
        QTest::addRow("con acento") << u"año"_s << 3;
    }

    void columna()
    {
        QFETCH(QString, nombre);
        QFETCH(int, indice);
        const tablero::Tabla t = tablaCon(
            {{u"a"_s, TipoColumna::numero}, {u"b"_s, TipoColumna::texto}, {u"a"_s, TipoColumna::fecha},
             {u"año"_s, TipoColumna::numero}});
        QCOMPARE(t.columna(nombre), indice);
    }

    // The time column is chosen by its kind, not by its name: a text column called "ts" does not
    // count, and of the date columns at 1 and 2 the first is taken.
    void columnaHora_data()
    {
        QTest::addColumn<QList<tablero::Columna>>("columnas");
        QTest::addColumn<int>("indice");
        QTest::addRow("sin columnas") << QList<tablero::Columna>() << -1;
        QTest::addRow("sin fechas")
            << QList<tablero::Columna>{{u"ts"_s, TipoColumna::texto}, {u"n"_s, TipoColumna::numero}} << -1;
        QTest::addRow("la primera fecha")
            << QList<tablero::Columna>{{u"n"_s, TipoColumna::numero}, {u"ts"_s, TipoColumna::fecha},
                                       {u"fin"_s, TipoColumna::fecha}}
            << 1;
    }

    void columnaHora()
    {
        QFETCH(QList<tablero::Columna>, columnas);
        QFETCH(int, indice);
        QCOMPARE(tablaCon(columnas).columnaHora(), indice);
    }

    // The kind travels as an int so that rows can hold values outside the enumeration. Those get
    // the name "texto" and not an empty one.
    void nombreTipo_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("nombre");
        QTest::addRow("0") << 0 << u"numero"_s;
        QTest::addRow("1") << 1 << u"texto"_s;
        QTest::addRow("2") << 2 << u"sino"_s;
        QTest::addRow("3") << 3 << u"fecha"_s;
        QTest::addRow("9 fuera de los cuatro") << 9 << u"texto"_s;
        QTest::addRow("-1 fuera de los cuatro") << -1 << u"texto"_s;
    }

    // The way back is checked only for 0 to 3. The value 9 is named "texto", which reads back as
    // kind 1, so the round trip cannot hold for it.
    void nombreTipo()
    {
        QFETCH(int, tipo);
        QFETCH(QString, nombre);
        QCOMPARE(tablero::nombreTipo(static_cast<TipoColumna>(tipo)), nombre);
        // The four names read back as their kinds.
        if (tipo >= 0 && tipo <= 3)
            QCOMPARE(tablero::tipoDeNombre(nombre), std::optional(static_cast<TipoColumna>(tipo)));
    }

    // Reading a name is strict: another case, an accent, a trailing space or the kind's number
    // gives no value. No default kind is put in its place, so the caller can tell that the name
    // was wrong.
    void tipoDeNombre_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addRow("Fecha") << u"Fecha"_s;
        QTest::addRow("NUMERO") << u"NUMERO"_s;
        QTest::addRow("número con acento") << u"número"_s;
        QTest::addRow("con espacio") << u"texto "_s;
        QTest::addRow("vacío") << QString();
        QTest::addRow("el número 3") << u"3"_s;
    }

    void tipoDeNombre()
    {
        QFETCH(QString, nombre);
        QVERIFY(!tablero::tipoDeNombre(nombre).has_value());
    }

    // The names are PostgreSQL type names. Only the listed number, boolean and date types get a
    // kind of their own.
    void tipoDeColumna_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<TipoColumna>("kind");
        for (const char *n : {"int2", "int4", "int8", "float4", "float8", "numeric"})
            QTest::addRow("%s", n) << QString::fromLatin1(n) << TipoColumna::numero;
        QTest::addRow("bool") << u"bool"_s << TipoColumna::sino;
        for (const char *n : {"timestamptz", "timestamp", "date"})
            QTest::addRow("%s", n) << QString::fromLatin1(n) << TipoColumna::fecha;
        // All the rest is text, including types that look close to a number or a date, such as
        // oid, time, interval and the array _int4. The match is exact, so "INT4" and "int4 " are
        // text as well. The quotes in the row name make the empty name and the trailing space
        // visible.
        for (const char *n : {"text", "varchar", "bpchar", "bytea", "json", "jsonb", "uuid", "time", "timetz",
                              "interval", "_int4", "INT4", "int4 ", "oid", ""})
            QTest::addRow("'%s'", n) << QString::fromLatin1(n) << TipoColumna::texto;
    }

    void tipoDeColumna()
    {
        QFETCH(QString, tipo);
        QFETCH(TipoColumna, kind);
        // The leading :: is needed because this slot has the same name and would hide the free
        // function inside the class.
        QCOMPARE(::tipoDeColumna(tipo), kind);
    }
};

QTEST_GUILESS_MAIN(PruebaTabla)
#include "PruebaTabla.moc"
