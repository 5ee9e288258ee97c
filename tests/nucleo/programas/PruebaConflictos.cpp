/*
 * Checks two functions that judge a plan as a whole. conflictosEstaciones gets a list of
 * assignments and returns one message for the first clash, or an empty text when there is none;
 * politicaSolicitudes reads the request policy out of a graph's JSON. The helpers let each case be
 * written as a short text, which is turned into real assignments or a QJsonObject.
 */
#include "conflictos.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "operator key:operator text@station key:station text"
Asignacion asignacion(const QString &texto)
{
    // The text must have its "@" and both ":"; at() does not check for missing parts.
    const QStringList partes = texto.split(u'@');
    const QStringList op = partes.at(0).split(u':');
    const QStringList est = partes.at(1).split(u':');
    Asignacion a;
    // The operator's key becomes an int while the station's stays a text, so the sorting of
    // numeric keys can be tested.
    a.operador = {u"scada.trabajador"_s, op.at(0).toInt(), op.at(1), op.at(1)};
    a.estacion = {u"scada.estacion"_s, est.at(0), est.at(1), est.at(1)};
    return a;
}

QJsonObject grafo(const char *json)
{
    // Text that does not parse gives an empty object and no failure, so a typo in a case would act
    // like a graph without nodes.
    return QJsonDocument::fromJson(json).object();
}

}  // namespace

class PruebaConflictos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conflictos_data()
    {
        QTest::addColumn<QStringList>("asignaciones");
        QTest::addColumn<QString>("texto");
        QTest::addRow("ninguna") << QStringList{} << QString();
        QTest::addRow("todas distintas") << QStringList{u"1:Ana@E1:Prensa"_s, u"2:Beto@E2:Torno"_s} << QString();
        // Keys are ordered as text, so "15" comes before "7" and Quince is reported, not Siete.
        QTest::addRow("llaves como texto")
            << QStringList{u"7:Siete@E1:Prensa"_s, u"7:Siete@E2:Torno"_s, u"15:Quince@E4:Horno"_s,
                           u"15:Quince@E3:Banda"_s}
            << u"Quince está en Banda y en Horno"_s;
        // An operator in two places is reported before a station with two operators, though the
        // clash at E1 comes first in the list.
        QTest::addRow("operador antes que estación")
            << QStringList{u"1:Ana@E1:Prensa"_s, u"2:Beto@E1:Prensa"_s, u"9:Iker@E3:Torno"_s, u"9:Iker@E2:Banda"_s}
            << u"Iker está en Banda y en Torno"_s;
        QTest::addRow("tres en una estación")
            << QStringList{u"3:Ciro@E2:Torno"_s, u"1:Ana@E2:Torno"_s, u"2:Beto@E2:Torno"_s}
            << u"La estación Torno tiene 3 asignaciones"_s;
        // The repeated pair is not merged: it counts as a clash of the operator, with the same
        // station named twice.
        QTest::addRow("dos veces lo mismo") << QStringList{u"1:Ana@E1:Prensa"_s, u"1:Ana@E1:Prensa"_s}
                                            << u"Ana está en Prensa y en Prensa"_s;
        QTest::addRow("estación con marcas") << QStringList{u"1:Ana@E1:%2 sur"_s, u"2:Beto@E1:%2 sur"_s}
                                             << u"La estación %2 sur tiene 2 asignaciones"_s;
    }

    void conflictos()
    {
        QFETCH(QStringList, asignaciones);
        QFETCH(QString, texto);
        QList<Asignacion> lista;
        for (const QString &a : asignaciones)
            lista.append(asignacion(a));
        QCOMPARE(conflictosEstaciones(lista), texto);
        // The same list backwards must give the same message, so the result cannot depend on the
        // order of the nodes.
        std::reverse(lista.begin(), lista.end());
        QCOMPARE(conflictosEstaciones(lista), texto);
    }

    void politica_data()
    {
        QTest::addColumn<QJsonObject>("grafo");
        QTest::addColumn<QString>("politica");
        QTest::addRow("la primera decide")
            << grafo(R"({"nodos":[{"id":"n1","tipo":"numero"},{"id":"n2","tipo":"solicitudes","params":{"politica":"espera"}},
                        {"id":"n3","tipo":"solicitudes","params":{"politica":"interrumpe"}}]})")
            << u"espera"_s;
        QTest::addRow("sin nodos") << QJsonObject() << u"interrumpe"_s;
        QTest::addRow("sin parámetro") << grafo(R"({"nodos":[{"id":"n1","tipo":"solicitudes"}]})") << u"interrumpe"_s;
        // The block itself answers "Espera" with an error, but this function falls back to
        // "interrumpe".
        QTest::addRow("otro valor")
            << grafo(R"({"nodos":[{"id":"n1","tipo":"solicitudes","params":{"politica":"Espera"}}]})")
            << u"interrumpe"_s;
        QTest::addRow("tipo parecido")
            << grafo(R"({"nodos":[{"id":"n1","tipo":"Solicitudes","params":{"politica":"espera"}}]})")
            << u"interrumpe"_s;
    }

    void politica()
    {
        QFETCH(QJsonObject, grafo);
        QFETCH(QString, politica);
        QCOMPARE(politicaSolicitudes(grafo), politica);
    }
};

QTEST_GUILESS_MAIN(PruebaConflictos)
#include "PruebaConflictos.moc"
