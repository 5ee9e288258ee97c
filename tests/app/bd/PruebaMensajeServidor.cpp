#include "MensajeServidor.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PruebaMensajeServidor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mensaje_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensaje");
        QTest::addRow("error de PL/pgSQL")
            << u"ERROR:  No pude cambiar la contraseña: permiso denegado\nCONTEXT:  PL/pgSQL function línea 9\n"_s
            << u"No pude cambiar la contraseña: permiso denegado"_s;
        QTest::addRow("FATAL") << u"FATAL:  terminating connection due to administrator command"_s
                               << u"terminating connection due to administrator command"_s;
        QTest::addRow("PANIC") << u"PANIC:  algo"_s << u"algo"_s;
        QTest::addRow("servidor en otro idioma") << u"FEHLER:  Relation »x« existiert nicht"_s
                                                 << u"Relation »x« existiert nicht"_s;
        QTest::addRow("solo la primera palabra") << u"ERROR:  FATAL:  algo"_s << u"FATAL:  algo"_s;
        QTest::addRow("dos puntos en la frase") << u"ERROR:  Fuera de turno: no hay turno en curso"_s
                                                << u"Fuera de turno: no hay turno en curso"_s;
        QTest::addRow("frase sin palabra") << u"  Fuera de turno: no hay turno en curso  "_s
                                           << u"Fuera de turno: no hay turno en curso"_s;
        QTest::addRow("palabra en minúsculas") << u"error: tal cosa"_s << u"error: tal cosa"_s;
        QTest::addRow("sin blanco tras los dos puntos") << u"ERROR:x"_s << u"ERROR:x"_s;
        QTest::addRow("solo la palabra") << u"ERROR:\nDETAIL: algo"_s << QString();
        QTest::addRow("línea en blanco delante") << u"\n  ERROR:  algo\nDETAIL: más"_s << u"algo"_s;
        QTest::addRow("vacío") << QString() << QString();
    }

    void mensaje()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QCOMPARE(mensajeDelServidor(texto), mensaje);
    }
};

QTEST_GUILESS_MAIN(PruebaMensajeServidor)
#include "PruebaMensajeServidor.moc"
