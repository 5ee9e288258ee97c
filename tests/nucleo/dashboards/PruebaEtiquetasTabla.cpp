/*
 * Checks how the text of a table description is turned into two marks, practica and soloAgregar,
 * and a station name. Rows in leer_data pair a description with the three expected outputs, and
 * leer passes it first to leerEtiquetasTabla, which writes all three, and then to leerMarcasTabla,
 * which writes only the marks. Together the rows fix the grammar: labels are split at semicolons,
 * trimmed, matched whole and with case, and unknown ones are skipped.
 */
#include "dashboards/etiquetasTabla.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PruebaEtiquetasTabla : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void leer_data()
    {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<bool>("practica");
        QTest::addColumn<bool>("soloAgregar");
        QTest::addColumn<QString>("estacion");
        QTest::addRow("vacía") << QString() << false << false << QString();
        QTest::addRow("solo blancos y separadores") << u" ; ;;"_s << false << false << QString();
        QTest::addRow("práctica") << u"ulmavera:practica"_s << true << false << QString();
        QTest::addRow("las dos con blancos") << u"  ulmavera:practica ;\tsolo-agregar  "_s << true << true
                                             << QString();
        // The capital U makes the first label unknown, but the second still counts: a label that
        // does not match does not spoil its neighbours.
        QTest::addRow("Práctica con mayúscula") << u"Ulmavera:practica;solo-agregar"_s << false << true << QString();
        QTest::addRow("SOLO-AGREGAR") << u"SOLO-AGREGAR"_s << false << false << QString();
        QTest::addRow("sin ; es una sola etiqueta") << u"ulmavera:practica solo-agregar"_s << false << false
                                                    << QString();
        QTest::addRow("otro separador no cuenta") << u"ulmavera:practica,solo-agregar"_s << false << false
                                                  << QString();
        QTest::addRow("estación") << u"estacion=E3"_s << false << false << u"E3"_s;
        // Only the ends of the value are trimmed; the blank inside "Torno 2" stays.
        QTest::addRow("estación con blancos dentro") << u"estacion=  Torno 2 "_s << false << false << u"Torno 2"_s;
        QTest::addRow("estación de colector") << u"ulmavera:collector:estacion=pi_e4"_s << false << false
                                              << u"pi_e4"_s;
        // An empty value does not count as found, so the search goes on to the second label and
        // yields E7.
        QTest::addRow("estación vacía no detiene la búsqueda")
            << u"estacion=;ulmavera:collector:estacion= E7"_s << false << false << u"E7"_s;
        QTest::addRow("gana la primera estación") << u"estacion=E1;estacion=E2"_s << false << false << u"E1"_s;
        // Both spellings of the station key have the same rank; only the position decides.
        QTest::addRow("gana la primera, aunque sea de colector")
            << u"ulmavera:collector:estacion=E9;estacion=E1"_s << false << false << u"E9"_s;
        QTest::addRow("Estacion con mayúscula") << u"Estacion=E1"_s << false << false << QString();
        QTest::addRow("estacion sin =") << u"estacion E1"_s << false << false << QString();
        QTest::addRow("historia de práctica")
            << u"ulmavera:practica;solo-agregar;estacion=M3"_s << true << true << u"M3"_s;
        QTest::addRow("etiquetas de las hojas se ignoran") << u"ulmavera:interna;ulmavera:solo-ad"_s << false
                                                           << false << QString();
        QTest::addRow("repetida") << u"solo-agregar;solo-agregar"_s << false << true << QString();
        QTest::addRow("texto libre antes") << u"Lecturas de la línea 1; ulmavera:practica"_s << true << false
                                           << QString();
    }

    void leer()
    {
        QFETCH(QString, descripcion);
        QFETCH(bool, practica);
        QFETCH(bool, soloAgregar);
        QFETCH(QString, estacion);
        // Start from the opposite, so that every output is really written.
        bool p = !practica;
        bool s = !soloAgregar;
        QString e = u"antes"_s;
        leerEtiquetasTabla(descripcion, &p, &s, &e);
        QCOMPARE(p, practica);
        QCOMPARE(s, soloAgregar);
        QCOMPARE(e, estacion);

        // The first call left the expected values here. Without this reset the checks below would
        // pass even if leerMarcasTabla wrote nothing.
        p = !practica;
        s = !soloAgregar;
        leerMarcasTabla(descripcion, &p, &s);
        QCOMPARE(p, practica);
        QCOMPARE(s, soloAgregar);
    }
};

QTEST_GUILESS_MAIN(PruebaEtiquetasTabla)
#include "PruebaEtiquetasTabla.moc"
