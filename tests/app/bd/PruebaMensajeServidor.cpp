/*
 * Checks how a database failure becomes the sentence a person reads. mensajeDelServidor is tried
 * with the text alone, with text and SQLSTATE, and with a whole QSqlError; the same table then
 * holds textoFalloSql and the lost-connection predicates to the same answer. After that, the text
 * functions of five screens get the same kinds of error, so that none of them goes its own way.
 * The errors are built by hand, so no server is needed.
 */
#include "MensajeServidor.h"
#include "administracion/TextoErrorAd.h"
#include "estructura/EditorEstructura.h"
#include "guardasSql.h"
#include "hoja/ModeloHoja.h"
#include "laboratorio/SimuladorPractica.h"
#include "lienzo/ModeloLienzo.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The canvas keeps its text for its own screens' classes.
struct TextoLienzo : ModeloLienzo
{
    using ModeloLienzo::textoDeError;
};

}  // namespace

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
        // The severity word is translated by the server, so it is known by its shape, capitals
        // with a colon and blanks after it, and not from a list of English words.
        QTest::addRow("servidor en otro idioma") << u"FEHLER:  Relation »x« existiert nicht"_s
                                                 << u"Relation »x« existiert nicht"_s;
        // Only one word is taken off: what follows belongs to the message, even if it looks like
        // another severity.
        QTest::addRow("solo la primera palabra") << u"ERROR:  FATAL:  algo"_s << u"FATAL:  algo"_s;
        QTest::addRow("dos puntos en la frase") << u"ERROR:  Fuera de turno: no hay turno en curso"_s
                                                << u"Fuera de turno: no hay turno en curso"_s;
        QTest::addRow("frase sin palabra") << u"  Fuera de turno: no hay turno en curso  "_s
                                           << u"Fuera de turno: no hay turno en curso"_s;
        // This row and the next mark the limits of that shape: lower case does not count, and
        // neither does a colon with no blank after it. In both the text comes back whole.
        QTest::addRow("palabra en minúsculas") << u"error: tal cosa"_s << u"error: tal cosa"_s;
        QTest::addRow("sin blanco tras los dos puntos") << u"ERROR:x"_s << u"ERROR:x"_s;
        // With nothing after the word the result is empty; the DETAIL line is not moved up to fill
        // its place.
        QTest::addRow("solo la palabra") << u"ERROR:\nDETAIL: algo"_s << QString();
        // Blank lines in front are skipped before the first line is chosen, and its indent is
        // dropped before the word is looked for.
        QTest::addRow("línea en blanco delante") << u"\n  ERROR:  algo\nDETAIL: más"_s << u"algo"_s;
        QTest::addRow("vacío") << QString() << QString();
    }

    void mensaje()
    {
        QFETCH(QString, texto);
        QFETCH(QString, mensaje);
        QCOMPARE(mensajeDelServidor(texto), mensaje);
    }

    // By the SQLSTATE: a connection the server ended (57P) or that broke (08)
    // reads in Spanish whatever the server's language; a wait that gave up
    // reads as the guards say; a function's own RAISE is its first line;
    // the server's own refusal is said by its code.
    void conCodigo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("mensaje");
        // Asked of the program and not written out here, so a change of wording does not break the
        // table. What the rows fix is which failures get this sentence.
        const QString perdida = textoConexionPerdida();
        QTest::addRow("orden del administrador")
            << u"FATAL:  terminating connection due to administrator command\nserver closed the connection "
               "unexpectedly\n(57P01)"_s
            << u"57P01"_s << perdida;
        QTest::addRow("caída de otro proceso")
            << u"FATAL:  terminating connection because of crash of another server process"_s << u"57P02"_s << perdida;
        QTest::addRow("base que arranca") << u"FATAL:  the database system is starting up"_s << u"57P03"_s << perdida;
        QTest::addRow("sesión ociosa") << u"FATAL:  terminating connection due to idle-session timeout"_s
                                       << u"57P05"_s << perdida;
        QTest::addRow("enlace roto") << u"server closed the connection unexpectedly"_s << u"08006"_s << perdida;
        // The server did answer here, but the whole class 08 counts as a lost connection, not just
        // 08006.
        QTest::addRow("protocolo") << u"FATAL:  invalid frontend message type 0"_s << u"08P01"_s << perdida;
        // 57014 begins with 57 like the rows above, yet the session goes on after it. That is why
        // the rule looks at 57P: matching on 57 alone would report a cancelled statement as a lost
        // connection.
        QTest::addRow("sentencia cancelada") << u"ERROR:  canceling statement due to statement timeout"_s
                                             << u"57014"_s << textoEspera(u"57014"_s);
        QTest::addRow("cerrojo") << u"ERROR:  canceling statement due to lock timeout"_s << u"55P03"_s
                                 << textoEspera(u"55P03"_s);
        QTest::addRow("interbloqueo") << u"ERROR:  deadlock detected"_s << u"40P01"_s << textoEspera(u"40P01"_s);
        // P0001 is the code of a RAISE that names none, so the sentence is kept although this
        // CONTEXT does not mention RAISE.
        QTest::addRow("de una función") << u"ERROR:  Esa persona ya tiene cuenta: ana\nCONTEXT: x"_s << u"P0001"_s
                                        << u"Esa persona ya tiene cuenta: ana"_s;
        // No SQLSTATE: libpq's or the driver's own text, never the server's
        // answer, and never in the person's language.
        QTest::addRow("sin código") << u"ERROR:  algo"_s << QString() << perdida;
        QTest::addRow("cierre sin palabra") << u"server closed the connection unexpectedly\n\tThis probably means "
                                               "the server terminated abnormally"_s
                                            << QString() << perdida;
        // With neither a text nor a known code, the code itself is shown, so the person still has
        // something to report.
        QTest::addRow("código sin texto") << QString() << u"ZZ999"_s << u"La base no pudo hacerlo (código ZZ999)"_s;
        // The server's own refusal speaks the server's language and names its
        // constraints: the Suite says the cause by the code. A RAISE of a
        // function (the Suite's, the plant's) keeps its own Spanish sentence,
        // whatever code it chose.
        const QString repetida = u"Ya hay un renglón con ese valor, y no puede repetirse"_s;
        QTest::addRow("llave repetida")
            << u"ERROR:  duplicate key value violates unique constraint \"t_pkey\"\nDETAIL:  Key (id)=(1) already "
               "exists.\n(23505)"_s
            << u"23505"_s << repetida;
        QTest::addRow("llave repetida, servidor en otro idioma")
            << u"FEHLER:  doppelter Schlüsselwert verletzt Unique-Constraint »t_pkey«\n(23505)"_s << u"23505"_s
            << repetida;
        QTest::addRow("llave repetida sin texto") << QString() << u"23505"_s << repetida;
        // Same 23505 as the rows above, opposite result: the CONTEXT line ends "at RAISE", so a
        // function chose this code and its own sentence wins over the one for the code.
        QTest::addRow("repetida por una función")
            << u"ERROR:  Ya hay un manual con ese título en esa máquina.\nCONTEXT:  PL/pgSQL function "
               "ulmavera.iniciar_manual(text) line 12 at RAISE\n(23505)"_s
            << u"23505"_s << u"Ya hay un manual con ese título en esa máquina."_s;
        // Both CONTEXT and "at" are translated here; RAISE stays as it is, and has to be enough to
        // recognize the function's sentence.
        QTest::addRow("de una función, servidor en otro idioma")
            << u"FEHLER:  Esa cuenta no es de una persona\nKONTEXT:  PL/pgSQL-Funktion ulmavera.x(text) Zeile 4 bei "
               "RAISE\n(42501)"_s
            << u"42501"_s << u"Esa cuenta no es de una persona"_s;
        // A PL/pgSQL context is not enough either. This one ends "at PERFORM": the server refused
        // a statement inside the function, so the English sentence gives way to the one for 42501.
        QTest::addRow("derecho negado dentro de una función")
            << u"ERROR:  permission denied for table t\nCONTEXT:  SQL statement \"SELECT 1 FROM t\"\nPL/pgSQL "
               "function x() line 3 at PERFORM\n(42501)"_s
            << u"42501"_s << u"Tu cuenta no tiene permiso para hacer esto"_s;
        // "at RAISE" stands in the DETAIL line, as part of a stored value. Searching the whole
        // text for it would take the server's English for a function's sentence.
        QTest::addRow("dato con la palabra RAISE")
            << u"ERROR:  duplicate key value violates unique constraint \"t_pkey\"\nDETAIL:  Key (n)=(at RAISE) "
               "already exists.\n(23505)"_s
            << u"23505"_s << repetida;
        QTest::addRow("valor que no cabe") << u"ERROR:  value too long for type character varying(3)\n(22001)"_s
                                           << u"22001"_s << u"Un texto es más largo de lo que cabe en su columna"_s;
        // 22001 has a sentence of its own in the row above; 22P05 has none and falls back to the
        // one for its class, 22, with the full code added. A code of an unknown class, such as
        // ZZ999 below, gets the general sentence.
        QTest::addRow("clase conocida") << u"ERROR:  character with byte sequence 0xe2 has no equivalent\n(22P05)"_s
                                        << u"22P05"_s << u"Un valor no vale para su columna (código 22P05)"_s;
        QTest::addRow("disco del servidor lleno")
            << u"ERROR:  could not extend file \"base/1/2\": No space left on device\n(53100)"_s << u"53100"_s
            << u"El disco del servidor está lleno"_s;
        QTest::addRow("código desconocido") << u"ERROR:  something odd\n(ZZ999)"_s << u"ZZ999"_s
                                            << u"La base no pudo hacerlo (código ZZ999)"_s;
    }

    void conCodigo()
    {
        QFETCH(QString, texto);
        QFETCH(QString, codigo);
        QFETCH(QString, mensaje);
        QCOMPARE(mensajeDelServidor(texto, codigo), mensaje);
        // The arguments are the driver's text, the server's text, the type and the SQLSTATE. The
        // driver's text is there to be ignored: no row expects it in the message.
        const QSqlError error(u"QPSQL: Unable to create query"_s, texto, QSqlError::StatementError, codigo);
        QCOMPARE(mensajeDelServidor(error), mensaje);
        QCOMPARE(textoFalloSql(texto, codigo), mensaje);
        QCOMPARE(esCodigoSinConexion(codigo), mensaje == textoConexionPerdida());
        // An empty code is a case apart. esCodigoSinConexion has just been required to count it as
        // no connection; for the other two this table sets no answer, and the tests below try
        // esConexionPerdida with errors that have no code.
        if (!codigo.isEmpty()) {
            QCOMPARE(esConexionPerdida(error), mensaje == textoConexionPerdida());
            QCOMPARE(esCodigoDeConexionPerdida(codigo), mensaje == textoConexionPerdida());
        }
    }

    // The driver's own connection error has no SQLSTATE; nor has any other
    // text of the driver's, which never reaches a person.
    void sinTextoDelServidor()
    {
        // With no SQLSTATE to go by, the ConnectionError type is what marks this one as lost.
        const QSqlError caida(u"QPSQL: Unable to connect"_s, u"could not connect to server"_s,
                              QSqlError::ConnectionError);
        QVERIFY(esConexionPerdida(caida));
        QCOMPARE(mensajeDelServidor(caida), textoConexionPerdida());
        const QSqlError soloDriver(u"Unable to create query"_s, QString(), QSqlError::StatementError);
        QCOMPARE(mensajeDelServidor(soloDriver), textoConexionPerdida());
    }

    // Every screen's own text for a failure says a lost connection in
    // Spanish, and keeps the server's sentence for anything else.
    void enCadaPantalla_data()
    {
        QTest::addColumn<QString>("pantalla");
        for (const char *p : {"hoja", "estructura", "práctica", "lienzo", "administración"})
            QTest::addRow("%s", p) << QString::fromUtf8(p);
    }

    void enCadaPantalla()
    {
        QFETCH(QString, pantalla);
        const auto texto = [&pantalla](const QSqlError &e) {
            if (pantalla == u"hoja")
                return ModeloHoja::textoError(e);
            if (pantalla == u"estructura")
                return EditorEstructura::textoError(e);
            if (pantalla == u"práctica")
                return SimuladorPractica::textoErrorSql(e);
            if (pantalla == u"administración")
                return textoErrorAd(e);
            // The canvas takes whatever the branches above did not match, so a screen added to
            // enCadaPantalla_data needs a branch here, or its row would test the canvas again.
            return TextoLienzo::textoDeError(e);
        };
        const QSqlError terminada(u"QPSQL: Unable to create query"_s,
                                  u"FATAL:  terminating connection due to administrator command"_s,
                                  QSqlError::StatementError, u"57P01"_s);
        QCOMPARE(texto(terminada), textoConexionPerdida());
        const QSqlError caida(u"QPSQL: Unable to connect"_s, u"server closed the connection unexpectedly"_s,
                              QSqlError::ConnectionError);
        QCOMPARE(texto(caida), textoConexionPerdida());
        // A server killed under a statement: the driver reports it as the
        // statement's failure, with libpq's English and no SQLSTATE.
        const QSqlError matada(u"QPSQL: Unable to create query"_s,
                               u"server closed the connection unexpectedly\n\tThis probably means the server "
                               "terminated abnormally\n\tbefore or while processing the request."_s,
                               QSqlError::StatementError);
        QCOMPARE(texto(matada), textoConexionPerdida());
        const QSqlError propia(u"QPSQL: Unable to create query"_s, u"ERROR:  Fuera de turno"_s,
                               QSqlError::StatementError, u"P0001"_s);
        // Only contained, not equal: a screen may put words of its own around the sentence.
        QVERIFY(texto(propia).contains(u"Fuera de turno"_s));
        // The server's own refusal never reaches a person in its words.
        const QSqlError repetida(u"QPSQL: Unable to create query"_s,
                                 u"ERROR:  duplicate key value violates unique constraint \"t_pkey\"\nDETAIL:  Key "
                                 "(id)=(1) already exists.\n(23505)"_s,
                                 QSqlError::StatementError, u"23505"_s);
        // Two traces are looked for, the server's English and the constraint's name, since a
        // screen could drop one and still show the other.
        QVERIFY2(!texto(repetida).contains(u"duplicate"_s) && !texto(repetida).contains(u"t_pkey"_s),
                 qPrintable(texto(repetida)));
    }

    // With the connection at hand: a failure with no SQLSTATE is a lost
    // connection when that connection is no longer open.
    void conLaConexion()
    {
        // A default-built QSqlDatabase is not valid and never open, which stands in for a dropped
        // connection with no server at hand.
        const QSqlDatabase cerrada;
        QVERIFY(esConexionPerdida(QString(), cerrada));
        QVERIFY(esConexionPerdida(u"57P01"_s, cerrada));
        // A SQLSTATE outside the lost-connection codes means that the server did answer, so 42P01
        // remains a missing table even though the connection is closed now.
        QVERIFY(!esConexionPerdida(u"42P01"_s, cerrada));
        QVERIFY(esConexionPerdida(QSqlError(u"x"_s, u"y"_s, QSqlError::StatementError), cerrada));
    }
};

QTEST_GUILESS_MAIN(PruebaMensajeServidor)
#include "PruebaMensajeServidor.moc"
