/*
 * Checks the code that takes a database up through numbered steps: how a script is cut into
 * blocks, how the blocks are run, and how the version mark is read and raised. Guiones writes
 * small scripts into a temporary directory and lists them as steps for the functions to apply. The
 * tests that need a server build their own BaseDePrueba, call the step functions over a connection
 * to it, and read the outcome back through valor, marca and hay. salidaDe catches what gets
 * printed in the meantime. A slot ending in _data fills the rows that the slot of the same name
 * then runs through, once per row.
 */
#include "BaseDePrueba.h"
#include "PasosBase.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <QTemporaryFile>

#include <cstdio>
#include <functional>
#include <thread>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Four idempotent steps in the shape of the real ones: the first makes the
// version mark, each later one raises it to its own number.
const QString kPaso1 = u"CREATE SCHEMA IF NOT EXISTS ulmavera\n-- @@\n"
                       "CREATE TABLE IF NOT EXISTS ulmavera.version (capa text PRIMARY KEY, version int NOT NULL, "
                       "aplicado timestamptz)\n-- @@\n"
                       "INSERT INTO ulmavera.version VALUES ('base', 1, now()) ON CONFLICT DO NOTHING\n"_s;

// %1 stands twice and arg replaces both: pasoN(3) makes scada.p3 and raises the mark to 3.
// greatest keeps a second run of an earlier step from lowering a higher mark.
QString pasoN(int n)
{
    return u"CREATE SCHEMA IF NOT EXISTS scada\n-- @@\nCREATE TABLE IF NOT EXISTS scada.p%1 (x int)\n-- @@\n"
           "UPDATE ulmavera.version SET version = greatest(version, %1) WHERE capa = 'base'\n"_s.arg(n);
}

// The first block works and the second fails, because no_existe is not there. A step that is
// undone as a whole must therefore leave no scada.p4 behind.
const QString kPaso4Roto = u"CREATE TABLE scada.p4 (x int)\n-- @@\nSELECT * FROM no_existe\n"_s;

// Owns the directory that holds the scripts. QTemporaryDir deletes it together with its files, so
// the paths handed out are good only while this object lives.
class Guiones
{
public:
    // Stores the text as UTF-8 and returns the full path. Writing a name a second time replaces
    // the earlier content.
    QString escribir(const QString &nombre, const QString &texto)
    {
        const QString ruta = m_dir.filePath(nombre);
        QFile f(ruta);
        if (f.open(QIODevice::WriteOnly))
            f.write(texto.toUtf8());
        return ruta;
    }

    // Lists steps 1 to hasta and writes a script for each. cuartoRoto swaps step 4 for kPaso4Roto
    // and adds an r to the names: pasos(4, true) gives paso1r.sql to paso4r.sql, so a good list
    // made by the same object keeps its own files.
    QList<PasoBase> pasos(int hasta, bool cuartoRoto = false)
    {
        QList<PasoBase> lista;
        for (int n = 1; n <= hasta; ++n) {
            const QString texto = n == 1 ? kPaso1 : n == 4 && cuartoRoto ? kPaso4Roto : pasoN(n);
            lista.append({n, escribir(u"paso%1%2.sql"_s.arg(n).arg(cuartoRoto ? u"r"_s : QString()), texto)});
        }
        return lista;
    }

private:
    QTemporaryDir m_dir;
};

// Gives the first column of the first row, or an invalid QVariant when the query fails or returns
// no row. Callers lean on that: toInt then gives 0 and toBool gives false.
QVariant valor(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0);
}

// Shared by anotarMensaje and salidaDe, since a Qt message handler is a plain function pointer and
// cannot carry a list of its own.
QStringList s_mensajes;

void anotarMensaje(QtMsgType, const QMessageLogContext &, const QString &texto)
{
    s_mensajes.append(texto);
}

// What the program prints while `hacer` runs: its standard error, where the
// client library writes the server's notices, and its message log.
QString salidaDe(const std::function<void()> &hacer)
{
    QTemporaryFile archivo;
    if (!archivo.open())
        return u"sin archivo para la salida"_s;
    // Text still buffered goes out to the real standard error first; otherwise it would land in
    // the captured output.
    std::fflush(stderr);
    // Keeps the real standard error reachable under a second descriptor, to be put back at the
    // end. Swapping descriptor 2 itself also catches what C libraries write without going through
    // Qt.
    const int copia = ::dup(2);
    ::dup2(archivo.handle(), 2);
    // Drops the messages that an earlier call left in the shared list.
    s_mensajes.clear();
    const QtMessageHandler previo = qInstallMessageHandler(anotarMensaje);
    hacer();
    qInstallMessageHandler(previo);
    // Flushed while descriptor 2 still points to the file, so that nothing hacer printed slips out
    // after the switch back.
    std::fflush(stderr);
    ::dup2(copia, 2);
    ::close(copia);
    // Descriptor 2 shared its offset with archivo, so the writes left it at the end of the text;
    // reading has to go back to 0.
    archivo.seek(0);
    // Standard error comes first and the logged messages follow, whatever the order in which they
    // were printed.
    return QString::fromUtf8(archivo.readAll()) + s_mensajes.join(u'\n');
}

// Gives 0 when the table or its base row is missing, because valor then returns an invalid value.
int marca(QSqlDatabase db) { return valor(db, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(); }

// to_regclass gives NULL for a missing table instead of an error, which lets the query answer
// false. tabla should carry its schema, as in scada.p2; a bare name would depend on the search
// path.
bool hay(QSqlDatabase db, const QString &tabla)
{
    return valor(db, u"SELECT to_regclass('%1') IS NOT NULL"_s.arg(tabla)).toBool();
}

}  // namespace

// Tests share no database: those that need one create it as a local, and REQUIERE_BASE comes right
// after, before the first use.
class PruebaPasosBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix the cutting rule: a marker is a line holding just "-- @@", with blanks allowed
    // around it, and the lines of a block come out with a newline each.
    void bloques_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("bloques");
        QTest::addRow("sin marcador") << u"SELECT 1\nSELECT 2"_s << QStringList{u"SELECT 1\nSELECT 2\n"_s};
        // A marker on the last line still opens a block, which stays empty. An empty and a null
        // QString compare equal, so QString() serves for both.
        QTest::addRow("marcador al final") << u"SELECT 1\n-- @@"_s << QStringList{u"SELECT 1\n"_s, QString()};
        QTest::addRow("marcador con blancos") << u"A\n \t-- @@  \nB"_s << QStringList{u"A\n"_s, u"B\n"_s};
        QTest::addRow("marcador con texto") << u"A\n-- @@ fin\nB"_s << QStringList{u"A\n-- @@ fin\nB\n"_s};
        QTest::addRow("marcador sin blanco") << u"A\n--@@\nB"_s << QStringList{u"A\n--@@\nB\n"_s};
        // The text splits at its newlines, and the empty piece after the last one counts as a line
        // too: "\nB\n" comes out as "\nB\n\n".
        QTest::addRow("líneas vacías") << u"A\n\n-- @@\n\nB\n"_s << QStringList{u"A\n\n"_s, u"\nB\n\n"_s};
        QTest::addRow("primero vacío") << u"-- @@\nA"_s << QStringList{QString(), u"A\n"_s};
    }

    void bloques()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, bloques);
        QCOMPARE(bloquesDeScript(texto), bloques);
    }

    // bloqueFallido counts from 1 and is compared just when bien is false; the rows that succeed
    // carry a 0 there.
    void correr_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("bien");
        QTest::addColumn<int>("bloqueFallido");
        QTest::addColumn<int>("filas");  // rows left in table a, -1 when it does not exist
        QTest::addRow("un bloque") << u"CREATE TABLE public.a (x int)"_s << true << 0 << 0;
        QTest::addRow("marcador al final") << u"CREATE TABLE public.a (x int)\n-- @@\n"_s << true << 0 << 0;
        QTest::addRow("marcador con blancos")
            << u"CREATE TABLE public.a (x int)\n   -- @@  \nINSERT INTO public.a VALUES (1)"_s << true << 0 << 1;
        // Without a cut the two statements reach the server as one, with a comment between them
        // and no semicolon. That is a syntax error in block 1, so the table is not made and filas
        // is -1.
        QTest::addRow("marcador con texto no corta")
            << u"CREATE TABLE public.a (x int)\n-- @@ no\nINSERT INTO public.a VALUES (1)"_s << false << 1 << -1;
        QTest::addRow("marcador sin blanco no corta")
            << u"CREATE TABLE public.a (x int)\n--@@\nINSERT INTO public.a VALUES (1)"_s << false << 1 << -1;
        QTest::addRow("comentario antes") << u"-- la tabla\nCREATE TABLE public.a (x int) -- fin\n"_s << true << 0 << 0;
        // The middle block has nothing to execute; it must neither fail nor stop the INSERT after
        // it.
        QTest::addRow("bloque de solo comentarios")
            << u"CREATE TABLE public.a (x int)\n-- @@\n-- aquí irá otra función\n   -- y otra\n-- @@\nINSERT INTO public.a VALUES (1)"_s
            << true << 0 << 1;
        // Blocks 1 and 2 are empty and block 3 holds blanks; the table comes from block 4.
        QTest::addRow("vacíos seguidos")
            << u"-- @@\n-- @@\n\n   \n-- @@\nCREATE TABLE public.a (x int)"_s << true << 0 << 0;
        // Empty blocks count in the number reported: block 1 is empty, 2 creates, 3 inserts and 4
        // fails, hence 4 and not 3. Outside a transaction the earlier blocks stay, so one row
        // remains.
        QTest::addRow("tercero no vacío falla, primero vacío")
            << u"-- @@\nCREATE TABLE public.a (x int)\n-- @@\nINSERT INTO public.a VALUES (1)\n-- @@\nSELECT * FROM nada"_s << false
            << 4 << 1;
        // The marker line arrives as "-- @@" plus a carriage return, which has to pass as a
        // trailing blank.
        QTest::addRow("fin de línea windows")
            << u"CREATE TABLE public.a (x int)\r\n-- @@\r\nINSERT INTO public.a VALUES (1)\r\n"_s << true << 0 << 1;
        // The semicolons inside the body must not cut the script; only marker lines do.
        QTest::addRow("bloque do") << u"DO $$BEGIN CREATE TABLE public.a (x int); INSERT INTO public.a VALUES (1); END$$"_s << true
                                   << 0 << 1;
        QTest::addRow("acentos") << u"CREATE TABLE public.a (x text)\n-- @@\nINSERT INTO public.a VALUES ('producción ñ')"_s << true
                                 << 0 << 1;
    }

    // Runs the script on a new base, then looks at three things: the result, the error text and
    // the rows left in public.a.
    void correr()
    {
        QFETCH(QString, texto);
        QFETCH(bool, bien);
        QFETCH(int, bloqueFallido);
        QFETCH(int, filas);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        Guiones g;
        const QString ruta = g.escribir(u"guion.sql"_s, texto);
        // A value the call would not write by itself, so that success can be seen to leave the
        // caller's error untouched.
        QString error = u"intacto"_s;
        QCOMPARE(correrScriptSql(base.superusuario(), ruta, &error), bien);
        // On failure the text opens with the script's path and block number, as in "<path>, bloque
        // 4: "; what follows is left open.
        if (bien)
            QCOMPARE(error, u"intacto"_s);
        else
            QVERIFY2(error.startsWith(u"%1, bloque %2: "_s.arg(ruta).arg(bloqueFallido)), qPrintable(error));
        // Counting a table that does not exist fails, so valor is invalid and the next line turns
        // that into the -1 of the rows.
        const QVariant n = valor(base.superusuario(), u"SELECT count(*) FROM public.a"_s);
        QCOMPARE(n.isValid() ? n.toInt() : -1, filas);
    }

    // A script that cannot be read fails before any block runs, with the path in the message. The
    // second call shows that the error pointer may be null.
    void recursoQueFalta()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QString error;
        QVERIFY(!correrScriptSql(base.superusuario(), u":/sql/no_existe.sql"_s, &error));
        QCOMPARE(error, u"No se pudo leer :/sql/no_existe.sql."_s);
        QVERIFY(!correrScriptSql(base.superusuario(), u":/sql/no_existe.sql"_s, nullptr));
    }

    // A script that switches role and then fails must not leave the
    // connection acting as that role, and a role the caller had set stays.
    void rolTrasUnFallo_data()
    {
        QTest::addColumn<bool>("enTransaccion");
        QTest::addColumn<bool>("rolPropio");
        QTest::addRow("fuera de transacción") << false << false;
        QTest::addRow("dentro de una transacción") << true << false;
        QTest::addRow("con un rol puesto antes") << false << true;
    }

    void rolTrasUnFallo()
    {
        QFETCH(bool, enTransaccion);
        QFETCH(bool, rolPropio);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.asegurarRolComun(u"scada_owner"_s));
        const QString otro = base.crearRol(u"otro"_s, u"IN ROLE scada_owner"_s);
        QVERIFY(!otro.isEmpty());
        Guiones g;
        // Block 1 changes the role and block 2 fails, which leaves the script broken off while the
        // other role is in force.
        const QString ruta = g.escribir(u"rol.sql"_s, u"SET ROLE scada_owner\n-- @@\nSELECT * FROM nada\n"_s);
        QSqlDatabase db = base.superusuario();
        const QString antes = rolPropio ? otro : valor(db, u"SELECT current_user"_s).toString();
        if (rolPropio)
            QVERIFY(base.ejecutar(u"SET ROLE "_s + otro));
        // The transaction starts after the caller's own SET ROLE, so a rollback cannot undo that
        // one.
        if (enTransaccion)
            QVERIFY(db.transaction());
        QVERIFY(!correrScriptSql(db, ruta, nullptr));
        // A failed transaction refuses further queries until it ends, so the rollback has to come
        // before current_user is read.
        if (enTransaccion)
            QVERIFY(db.rollback());
        QCOMPARE(valor(db, u"SELECT current_user"_s).toString(), antes);
        // In the last row the connection still acts as otro at this point; this gives it back its
        // login role.
        base.ejecutar(u"RESET ROLE"_s);
    }

    // A script's notices say nothing to whoever uses the program: they stay off
    // its output, warnings still reach it, and the connection reports again
    // what it reported before.
    void avisos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("enTransaccion");
        QTest::addColumn<QString>("nivel");
        QTest::addColumn<QString>("visto");  // a text the output must hold; empty for none
        // Dropping a missing function with IF EXISTS makes the server send a notice instead of an
        // error, and that is the noise to be kept out.
        const QString borrar = u"CREATE SCHEMA ulmavera\n-- @@\nDROP FUNCTION IF EXISTS ulmavera.manual_contenido(bigint)\n"_s;
        QTest::addRow("borrar lo que no existe") << borrar << false << u"notice"_s << QString();
        QTest::addRow("dentro de una transacción") << borrar << true << u"notice"_s << QString();
        // The caller's level is lower than notice here, so putting back a fixed level instead of
        // the earlier one would show.
        QTest::addRow("nivel propio del que llama")
            << u"DO $$BEGIN RAISE NOTICE 'nada'; END$$"_s << false << u"debug1"_s << QString();
        QTest::addRow("falla fuera de transacción")
            << borrar + u"-- @@\nSELECT * FROM nada\n"_s << false << u"notice"_s << QString();
        QTest::addRow("falla dentro de una transacción")
            << borrar + u"-- @@\nSELECT * FROM nada\n"_s << true << u"notice"_s << QString();
        // The expected text follows the client library's format, with two spaces after the colon.
        QTest::addRow("advertencia") << u"DO $$BEGIN RAISE WARNING 'cuidado'; END$$"_s << false << u"notice"_s
                                     << u"WARNING:  cuidado"_s;
    }

    void avisos()
    {
        QFETCH(QString, texto);
        QFETCH(bool, enTransaccion);
        QFETCH(QString, nivel);
        QFETCH(QString, visto);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QSqlDatabase db = base.superusuario();
        // Set before the transaction begins, so that a rollback does not take the caller's level
        // away.
        QVERIFY(base.ejecutar(u"SET client_min_messages = "_s + nivel));
        Guiones g;
        const QString ruta = g.escribir(u"avisos.sql"_s, texto);
        if (enTransaccion)
            QVERIFY(db.transaction());
        bool bien = false;
        // Just the script runs inside the capture; the queries of the test itself stay out of
        // salida.
        const QString salida = salidaDe([&] { bien = correrScriptSql(db, ruta, nullptr); });
        // The level is read once the transaction is over, by commit or by rollback, since that is
        // the state the caller goes on with.
        if (enTransaccion)
            QVERIFY(bien ? db.commit() : db.rollback());
        QVERIFY2(!salida.contains(u"NOTICE"_s), qPrintable(salida));
        if (!visto.isEmpty())
            QVERIFY2(salida.contains(visto), qPrintable(salida));
        QCOMPARE(valor(db, u"SHOW client_min_messages"_s).toString(), nivel);
    }

    // The list has four steps, so 4 is the newest version: a mark of 2 is behind, 4 is up to date
    // and 7 is ahead. With no table or no base row the version is 0 and the base counts as Vieja.
    void estados_data()
    {
        QTest::addColumn<QString>("preparar");
        QTest::addColumn<int>("estado");
        QTest::addColumn<int>("version");
        const QString tabla = u"CREATE SCHEMA ulmavera; CREATE TABLE ulmavera.version (capa text PRIMARY KEY, "
                              "version int NOT NULL, aplicado timestamptz);"_s;
        QTest::addRow("sin tabla") << QString() << int(EstadoBase::Vieja) << 0;
        QTest::addRow("sin fila base") << tabla << int(EstadoBase::Vieja) << 0;
        QTest::addRow("atrasada") << tabla + u"INSERT INTO ulmavera.version VALUES ('base', 2)"_s
                                  << int(EstadoBase::Atrasada) << 2;
        QTest::addRow("al día") << tabla + u"INSERT INTO ulmavera.version VALUES ('base', 4)"_s
                                << int(EstadoBase::AlDia) << 4;
        QTest::addRow("más nueva") << tabla + u"INSERT INTO ulmavera.version VALUES ('base', 7)"_s
                                   << int(EstadoBase::MasNueva) << 7;
    }

    void estados()
    {
        QFETCH(QString, preparar);
        QFETCH(int, estado);
        QFETCH(int, version);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        if (!preparar.isEmpty())
            QVERIFY(base.ejecutar(preparar));
        Guiones g;
        // Both start with values that no row expects, which shows that the call writes the version
        // and clears the error.
        int v = -1;
        QString error = u"sucio"_s;
        QCOMPARE(int(revisarVersionBase(base.superusuario(), &v, g.pasos(4), &error)), estado);
        QCOMPARE(v, version);
        QVERIFY(error.isEmpty());
    }

    void textos()
    {
        QCOMPARE(textoEstadoBase(EstadoBase::Vieja), u"vieja"_s);
        QCOMPARE(textoEstadoBase(EstadoBase::AlDia), u"al_dia"_s);
        QCOMPARE(textoEstadoBase(EstadoBase::Atrasada), u"atrasada"_s);
        QCOMPARE(textoEstadoBase(EstadoBase::MasNueva), u"mas_nueva"_s);
        // A value outside the four known ones gets the text of Vieja.
        QCOMPARE(textoEstadoBase(static_cast<EstadoBase>(9)), u"vieja"_s);
        // The real list is pinned by its size and both ends, so adding a step means changing these
        // lines as well.
        const QList<PasoBase> pasos = pasosBase();
        QCOMPARE(pasos.size(), 8);
        QCOMPARE(pasos.first().ruta, u":/sql/13_base_limpia.sql"_s);
        QCOMPARE(pasos.last().numero, 8);
        QCOMPARE(pasos.last().ruta, u":/sql/20_reservar_codigo_propio.sql"_s);
    }

    // Schemas that exist but hold nothing still count as an empty base, unlike the loose table in
    // rechazos_data.
    void desdeBaseVacia_data()
    {
        QTest::addColumn<QString>("preparar");
        QTest::addRow("sin nada") << QString();
        QTest::addRow("esquemas vacíos") << u"CREATE SCHEMA ulmavera; CREATE SCHEMA scada; CREATE SCHEMA pi"_s;
    }

    void desdeBaseVacia()
    {
        QFETCH(QString, preparar);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        if (!preparar.isEmpty())
            QVERIFY(base.ejecutar(preparar));
        Guiones g;
        QString error;
        QVERIFY2(aplicarPasosBase(base.superusuario(), &error, g.pasos(4)), qPrintable(error));
        QCOMPARE(marca(base.superusuario()), 4);
        QVERIFY(hay(base.superusuario(), u"scada.p2"_s) && hay(base.superusuario(), u"scada.p4"_s));
        int v = 0;
        QCOMPARE(revisarVersionBase(base.superusuario(), &v, g.pasos(4), nullptr), EstadoBase::AlDia);
        // The mark already stands at 4, so a second run must succeed as well.
        QVERIFY(aplicarPasosBase(base.superusuario(), &error, g.pasos(4)));  // nothing left to do
    }

    // Goes from 2 to a failure in step 4 and on to a complete base, to show that steps are kept or
    // undone one at a time.
    void atrasadaYPasoRoto()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        Guiones g;
        QString error;
        QVERIFY2(aplicarPasosBase(base.superusuario(), &error, g.pasos(2)), qPrintable(error));
        int v = 0;
        QCOMPARE(revisarVersionBase(base.superusuario(), &v, g.pasos(4), nullptr), EstadoBase::Atrasada);
        QCOMPARE(v, 2);
        const QList<PasoBase> rotos = g.pasos(4, true);
        QVERIFY(!aplicarPasosBase(base.superusuario(), &error, rotos));
        // Index 3 is step 4. The message wraps the one from correrScriptSql, so the block number
        // appears here too.
        const QString esperado = u"No se pudo aplicar el paso 4 de la base: %1, bloque 2: "_s.arg(rotos.at(3).ruta);
        QVERIFY2(error.startsWith(esperado), qPrintable(error));
        // Step 3 stays with its mark, while the table that step 4 made before failing is gone.
        QCOMPARE(marca(base.superusuario()), 3);
        QVERIFY(hay(base.superusuario(), u"scada.p3"_s));
        QVERIFY(!hay(base.superusuario(), u"scada.p4"_s));
        // The good step 4 uses IF NOT EXISTS and would pass over a leftover table, which is why
        // scada.p4 is looked for before this call.
        QVERIFY2(aplicarPasosBase(base.superusuario(), &error, g.pasos(4)), qPrintable(error));
        QCOMPARE(marca(base.superusuario()), 4);
    }

    void pasoQueNoMarca()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        Guiones g;
        QString error;
        QList<PasoBase> pasos = g.pasos(1);
        // Only the path changes and the number stays 1. The script itself runs without error, but
        // leaves ulmavera.version without a base row.
        pasos[0].ruta = g.escribir(u"sin_fila.sql"_s, u"CREATE SCHEMA ulmavera\n-- @@\nCREATE TABLE ulmavera.version "
                                                      "(capa text PRIMARY KEY, version int, aplicado timestamptz)"_s);
        QVERIFY(!aplicarPasosBase(base.superusuario(), &error, pasos));
        QCOMPARE(error, u"No se pudo aplicar el paso 1 de la base: El paso 1 no dejó la capa base en ulmavera.version"_s);
        // The step counts as failed even though its statements worked, so its table must be
        // undone.
        QVERIFY(!hay(base.superusuario(), u"ulmavera.version"_s));
    }

    // Bases that must be refused before a step is applied: one whose mark of 9 is above the newest
    // step, 4, and two that hold something without a base row to tell their version.
    void rechazos_data()
    {
        QTest::addColumn<QString>("preparar");
        QTest::addColumn<QString>("error");
        QTest::addRow("más nueva")
            << u"CREATE SCHEMA ulmavera; CREATE TABLE ulmavera.version (capa text PRIMARY KEY, version int, aplicado "
               "timestamptz); INSERT INTO ulmavera.version VALUES ('base', 9)"_s
            << u"Esta Suite es más vieja que la base; actualiza la Suite"_s;
        QTest::addRow("tabla suelta en scada")
            << u"CREATE SCHEMA scada; CREATE TABLE scada.vieja (x int)"_s
            << u"Esta base es de una versión vieja de Ulmavera. Crea una base nueva (ver la guía)"_s;
        QTest::addRow("marca sin fila")
            << u"CREATE SCHEMA ulmavera; CREATE TABLE ulmavera.version (capa text PRIMARY KEY, version int, aplicado "
               "timestamptz)"_s
            << u"Esta base es de una versión vieja de Ulmavera. Crea una base nueva (ver la guía)"_s;
    }

    void rechazos()
    {
        QFETCH(QString, preparar);
        QFETCH(QString, error);
        BaseDePrueba base;
        REQUIERE_BASE(base);
        QVERIFY(base.ejecutar(preparar));
        Guiones g;
        QString texto;
        QVERIFY(!aplicarPasosBase(base.superusuario(), &texto, g.pasos(4)));
        QCOMPARE(texto, error);
        // Step 2 would have made this table; its absence shows that the refusal came first.
        QVERIFY(!hay(base.superusuario(), u"scada.p2"_s));
    }

    void conexionPerdida()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        Guiones g;
        QVERIFY(aplicarPasosBase(base.superusuario(), nullptr, g.pasos(2)));
        QVERIFY(base.conexion().abrir(u"perdida"_s, nullptr, base.claveSuperusuario()));
        {
            // The inner block ends the life of db before removeDatabase, which needs that no copy
            // of the connection is left.
            QSqlDatabase db = QSqlDatabase::database(u"perdida"_s, false);
            const int pid = valor(db, u"SELECT pg_backend_pid()"_s).toInt();
            // Ended from the other connection, so that db still believes it is open when it is
            // used next.
            QVERIFY(valor(base.superusuario(), u"SELECT pg_terminate_backend(%1)"_s.arg(pid)).toBool());
            int v = -1;
            QString error;
            // State and version match those of a base without the table; the error text is what
            // tells a lost connection apart.
            QCOMPARE(revisarVersionBase(db, &v, g.pasos(4), &error), EstadoBase::Vieja);
            QCOMPARE(v, 0);
            // The prefix is 28 characters long, so a longer text means that a cause follows it.
            QVERIFY2(error.startsWith(u"No se pudo revisar la base: "_s) && error.size() > 28, qPrintable(error));
            QString errorAplicar;
            QVERIFY(!aplicarPasosBase(db, &errorAplicar, g.pasos(4)));
            QVERIFY2(errorAplicar.startsWith(u"No se pudo revisar la base: "_s), qPrintable(errorAplicar));
        }
        QSqlDatabase::removeDatabase(u"perdida"_s);
        QCOMPARE(marca(base.superusuario()), 2);
    }

    // Another program finishes the steps while this one waits for its turn:
    // this one applies nothing again and the mark stays where the other left it.
    void dosProgramasALaVez()
    {
        BaseDePrueba base;
        REQUIERE_BASE(base);
        Guiones g;
        QVERIFY(aplicarPasosBase(base.superusuario(), nullptr, g.pasos(2)));
        const QList<PasoBase> pasos = g.pasos(4);
        QSqlDatabase otro = base.superusuario();
        QVERIFY(otro.transaction());
        // The lock lasts until otro commits and makes the other program wait. Its function returns
        // void, and IS NULL turns that into a value valor can read.
        QVERIFY(valor(otro, u"SELECT pg_advisory_xact_lock(hashtext('ulmavera.version')) IS NULL"_s).isValid());

        bool bien = false;
        QString error;
        // Connection data and password are copied here so that the thread does not touch base.
        const ConexionBd bd = base.conexion();
        const QString clave = base.claveSuperusuario();
        // A Qt database connection may be used just from the thread that made it, so the thread
        // opens its own and removes it once the inner block has let go of it.
        std::thread programa([&] {
            {
                if (bd.abrir(u"programa"_s, &error, clave))
                    bien = aplicarPasosBase(QSqlDatabase::database(u"programa"_s, false), &error, pasos);
            }
            QSqlDatabase::removeDatabase(u"programa"_s);
        });
        // Waits until one advisory lock in this database is asked for but not granted, the sign
        // that the program has reached its turn. pg_locks covers the whole server, hence the
        // filter by database.
        QTRY_VERIFY_WITH_TIMEOUT(valor(base.superusuario(), u"SELECT count(*) FROM pg_locks WHERE locktype = "
                                                            "'advisory' AND NOT granted AND database = "
                                                            "(SELECT oid FROM pg_database "
                                                            "WHERE datname = current_database())"_s)
                                         .toInt()
                                     == 1,
                                 10000);
        QSqlQuery q(otro);
        // Raises the mark to 4 without making the tables of steps 3 and 4. The commit then frees
        // the lock and lets the program go on.
        QVERIFY(q.exec(u"UPDATE ulmavera.version SET version = 4 WHERE capa = 'base'"_s));
        QVERIFY(otro.commit());
        // The thread writes bien and error by reference, so they are read after it has ended.
        programa.join();
        QVERIFY2(bien, qPrintable(error));
        QCOMPARE(marca(base.superusuario()), 4);
        // Had the program trusted a mark of 2 read before its wait, it would have made this table.
        QVERIFY(!hay(base.superusuario(), u"scada.p3"_s));
    }
};

// Gives a main without a graphical application. The class is declared in a .cpp, so its .moc has
// to be included after it.
QTEST_GUILESS_MAIN(PruebaPasosBase)
#include "PruebaPasosBase.moc"
