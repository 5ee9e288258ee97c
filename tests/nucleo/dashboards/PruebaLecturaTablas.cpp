/*
 * Checks how dashboard tables are read from PostgreSQL: turning raw cells into display values,
 * turning SQL errors into user texts, and running the catalogue and read transactions on a real
 * server. The first half is table driven and needs no database, since it passes hand-made bytes,
 * variants and error codes to the conversion functions. The second half creates schemas and roles
 * in a test database, opens a connection and follows the order begin, query, roll back. What the
 * conversion tests fix, such as the image size limit and midnight for dates, is what the server
 * tests then rely on.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "dashboards/catalogoTablas.h"
#include "dashboards/lecturaTablas.h"
#include "dashboards/reservaLectura.h"
#include "guardasSql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tablero;

namespace {

// tamano is the final length, not the amount added: an 8-byte signature padded to 524288 gets
// 524280 zero bytes. The signature stays at the front, so the padding affects size and never the
// detected format.
QByteArray conRelleno(QByteArray inicio, int tamano)
{
    inicio.append(QByteArray(tamano - inicio.size(), '\0'));
    return inicio;
}

const QByteArray kPng("\x89PNG\r\n\x1a\n", 8);
const QByteArray kJpeg("\xff\xd8\xff\xe0", 4);

// Name and SQL are the same for each column made here, so tests that read several columns can
// match values to columns by position alone.
ColumnaLeida columna(TipoColumna tipo, const QString &tipoBase)
{
    ColumnaLeida c;
    c.nombre = u"c"_s;
    c.sql = u"c"_s;
    c.tipo = tipo;
    c.tipoBase = tipoBase;
    return c;
}

} // namespace

class PruebaLecturaTablas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void celdaDeImagen_data()
    {
        QTest::addColumn<QByteArray>("datos");
        QTest::addColumn<QStringList>("formatos");
        QTest::addColumn<QString>("mime");
        const QStringList todos{u"png"_s, u"jpeg"_s, u"webp"_s};
        // The limit is inclusive: 524288 bytes are still shown, and the next row, one byte larger,
        // gives an empty text.
        QTest::addRow("PNG de 524288 bytes") << conRelleno(kPng, 524288) << todos << u"image/png"_s;
        QTest::addRow("PNG de 524289 bytes") << conRelleno(kPng, 524289) << todos << QString();
        QTest::addRow("vacía") << QByteArray() << todos << QString();
        QTest::addRow("JPEG") << conRelleno(kJpeg, 100) << todos << u"image/jpeg"_s;
        // A reader list that says "jpg" and not "jpeg" is enough, and the MIME type is still
        // image/jpeg.
        QTest::addRow("JPEG con solo jpg") << conRelleno(kJpeg, 100) << QStringList{u"jpg"_s} << u"image/jpeg"_s;
        // The signature is not enough by itself: the format must also be in the set of readers,
        // otherwise the cell stays empty.
        QTest::addRow("PNG sin lector de PNG") << conRelleno(kPng, 100) << QStringList{u"jpeg"_s} << QString();
        // The _ba literal keeps its embedded zeros because its length comes from the literal, not
        // from the first zero. The four bytes after RIFF are zero here, so detection must not
        // depend on the length they would hold.
        QTest::addRow("WebP") << conRelleno("RIFF\0\0\0\0WEBPVP8 "_ba, 64) << todos << u"image/webp"_s;
        QTest::addRow("WebP sin lector de WebP")
            << conRelleno("RIFF\0\0\0\0WEBPVP8 "_ba, 64) << QStringList{u"png"_s} << QString();
        // Both tags are needed: WEBP at offset 8 does not count unless RIFF stands at offset 0.
        QTest::addRow("WEBP sin RIFF") << conRelleno("XXXX\0\0\0\0WEBPVP8 "_ba, 64) << todos << QString();
        // This is 11 bytes, one short of the 12 that RIFF, four size bytes and WEBP take, so a
        // read of the second tag has to check the length first.
        QTest::addRow("RIFF corto") << "RIFF\0\0\0\0WEB"_ba << todos << QString();
        QTest::addRow("texto") << "<svg onload=x>"_ba << todos << QString();
    }

    void celdaDeImagen()
    {
        QFETCH(QByteArray, datos);
        QFETCH(QStringList, formatos);
        QFETCH(QString, mime);
        QSet<QByteArray> conjunto;
        for (const QString &f : formatos)
            conjunto.insert(f.toLatin1());
        const QVariant celda = tablero::celdaDeImagen(datos, conjunto);
        // A refused image is still a QString, an empty one. An invalid QVariant would fail here
        // before the text is compared.
        QCOMPARE(celda.typeId(), QMetaType::QString);
        if (mime.isEmpty())
            QCOMPARE(celda.toString(), QString());
        else
            QCOMPARE(celda.toString(), u"data:%1;base64,"_s.arg(mime) + QString::fromLatin1(datos.toBase64()));
    }

    void formatosDeLaPlataforma()
    {
        // What the platform's reader gives, lower-cased; PNG is always there.
        QVERIFY(formatosDeImagen().contains("png"));
        // Names are compared as exact bytes in a set, so an upper-case "PNG" would not match a
        // lookup for "png".
        for (const QByteArray &f : formatosDeImagen())
            QCOMPARE(f, f.toLower());
    }

    void valorDeCelda_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("tipoBase");
        QTest::addColumn<QVariant>("esperado");
        // The enum travels through the data table as an int and is cast back in valorDeCelda.
        const int numero = int(TipoColumna::numero);
        // 2 to the power 40 does not fit in 32 bits, so a conversion that passed through int would
        // lose the value.
        QTest::addRow("int8") << QVariant(qlonglong(1) << 40) << numero << u"int8"_s
                              << QVariant::fromValue<qint64>(qint64(1) << 40);
        QTest::addRow("int4") << QVariant(7) << numero << u"int4"_s << QVariant::fromValue<qint64>(7);
        QTest::addRow("numeric 2.5") << QVariant(2.5) << numero << u"numeric"_s << QVariant(2.5);
        // Text that cannot be read as a number becomes an invalid QVariant, not 0, which would
        // look like real data.
        QTest::addRow("texto que no es número") << QVariant(u"abc"_s) << numero << u"numeric"_s << QVariant();
        QTest::addRow("sino") << QVariant(true) << int(TipoColumna::sino) << u"bool"_s << QVariant(true);
        // A date turns into a QDateTime at the first moment of that day in local time, so date
        // columns and timestamps can share one type.
        QTest::addRow("fecha") << QVariant(QDate(2026, 3, 29)) << int(TipoColumna::fecha) << u"date"_s
                               << QVariant(QDate(2026, 3, 29).startOfDay());
        QTest::addRow("texto") << QVariant(u"ñandú"_s) << int(TipoColumna::texto) << u"text"_s
                               << QVariant(u"ñandú"_s);
        // The base type decides before the column type: bytea goes the image way even in a text
        // column, so "abc" gives an empty text and not "abc".
        QTest::addRow("bytea que no es imagen") << QVariant("abc"_ba) << int(TipoColumna::texto) << u"bytea"_s
                                                << QVariant(QString());
    }

    void valorDeCelda()
    {
        QFETCH(QVariant, valor);
        QFETCH(int, tipo);
        QFETCH(QString, tipoBase);
        QFETCH(QVariant, esperado);
        const QVariant v = tablero::valorDeCelda(valor, columna(TipoColumna(tipo), tipoBase));
        // The type is compared on its own because QVariant equality converts between numeric
        // types: an int 7 equals a qint64 7 and would pass the next check.
        QCOMPARE(v.typeId(), esperado.typeId());
        QCOMPARE(v, esperado);
    }

    void textoDeError_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("texto");
        QTest::addRow("permiso") << u"42501"_s << u"No tienes permiso para ver esta tabla"_s;
        // For a cancelled statement, a lock not obtained and a deadlock the expected text is taken
        // from textoEspera, so these rows check that both functions agree, not the wording itself.
        QTest::addRow("cancelada") << u"57014"_s << textoEspera(u"57014"_s);
        QTest::addRow("candado") << u"55P03"_s << textoEspera(u"55P03"_s);
        QTest::addRow("interbloqueo") << u"40P01"_s << textoEspera(u"40P01"_s);
        QTest::addRow("división") << u"22012"_s << u"La tabla dio un error al calcularse."_s;
        // A code without a text of its own and an empty code share the general message.
        QTest::addRow("otro") << u"42P01"_s << u"No se pudo leer la tabla."_s;
        QTest::addRow("sin código") << QString() << u"No se pudo leer la tabla."_s;
    }

    void textoDeError()
    {
        QFETCH(QString, codigo);
        QFETCH(QString, texto);
        // The driver and database texts are the same in each row, so the native code alone can
        // make the result differ.
        QCOMPARE(tablero::textoDeError(QSqlError(u"x"_s, u"y"_s, QSqlError::StatementError, codigo)), texto);
    }

    void fallarSinTexto()
    {
        QString error;
        // fallar returns false so a caller can return its result directly. A text of nothing but
        // white space is replaced, so the user does not get an empty error.
        QVERIFY(!fallar(&error, u"  \n"_s));
        QCOMPARE(error, u"Sin conexión con la base."_s);
        // The error pointer is optional: null must be accepted and the result is still false.
        QVERIFY(!fallar(nullptr, u"x"_s));
    }

    void expresionDeImagen()
    {
        // An ordinary column is its plain SQL, while bytea is wrapped so that an image over the
        // limit is not sent from the server. NULL stays NULL, since neither WHEN holds for it and
        // there is no ELSE; a larger image becomes empty bytes. The limit must stay equal to the
        // one celdaDeImagen applies. The pg_catalog prefixes keep the search path from choosing
        // another function, operator or type.
        const QStringList e = expresionesDeColumnas({columna(TipoColumna::numero, u"int4"_s),
                                                     columna(TipoColumna::texto, u"bytea"_s)});
        QCOMPARE(e.at(0), u"c"_s);
        QCOMPARE(e.at(1), u"CASE WHEN pg_catalog.octet_length(c) OPERATOR(pg_catalog.<=) 524288 THEN c "
                          "WHEN c IS NOT NULL THEN ''::pg_catalog.bytea END"_s);
    }

    // On the server: limit 0 counts every row and decodes none; a date
    // column gives midnight; the read transaction refuses to write.
    void consultaEnLaBase()
    {
        BaseDePrueba base(u"lectura_tablas"_s);
        REQUIERE_BASE(base);
        QSqlDatabase db = base.superusuario();
        // Five rows share one date and 2.5, and g runs from 1 to 5, so g alone tells rows apart.
        QVERIFY(base.ejecutar(u"CREATE TABLE public.t (d date, n numeric, g int8); "
                              u"INSERT INTO public.t SELECT date '2026-03-29', 2.5, n FROM generate_series(1, 5) n"_s));
        QString error;
        QVERIFY2(empezarLectura(db, true, &error), qPrintable(error));
        const QList<ColumnaLeida> columnas{columna(TipoColumna::fecha, u"date"_s),
                                           columna(TipoColumna::numero, u"numeric"_s),
                                           columna(TipoColumna::numero, u"int8"_s)};
        QList<QVariantList> renglones;
        // Starting at -1 shows that the count was really written.
        qint64 total = -1;
        // The bound 0 fills the placeholder, and g > 0 matches all five rows. An empty returned
        // text means success.
        QCOMPARE(consultarRenglones(db, u"SELECT d, n, g FROM public.t WHERE g > ?"_s, {0}, columnas, 0, &renglones, &total),
                 QString());
        QCOMPARE(total, 5);
        QVERIFY(renglones.isEmpty());
        // With a limit of 2 the total is still 5: it counts what the query matches, not what is
        // decoded.
        QCOMPARE(consultarRenglones(db, u"SELECT d, n, g FROM public.t ORDER BY g"_s, {}, columnas, 2, &renglones, &total),
                 QString());
        QCOMPARE(total, 5);
        QCOMPARE(renglones.size(), 2);
        QCOMPARE(renglones.at(0).at(0), QVariant(QDate(2026, 3, 29).startOfDay()));
        QCOMPARE(renglones.at(0).at(1), QVariant(2.5));
        QCOMPARE(renglones.at(1).at(2), QVariant::fromValue<qint64>(2));
        QVariant maximo;
        QVERIFY(maximoDeColumna(db, u"public.t"_s, u"g"_s, &maximo, &error));
        QCOMPARE(maximo.toLongLong(), 5);
        // The connection is a superuser's, so the DELETE is refused by the read-only transaction
        // and not by missing grants. PostgreSQL rejects further statements after an error until a
        // rollback, so going back to the savepoint is what lets the next query run.
        QVERIFY(conPuntoDeGuardado(db, [&] { QVERIFY(!ejecutar(db, u"DELETE FROM public.t"_s, &error)); }, &error));
        // The failed statement did not spoil the transaction.
        QVERIFY(maximoDeColumna(db, u"public.t"_s, u"g"_s, &maximo, &error));
        QVERIFY(db.rollback());
    }

    // A repeatable read begins without a snapshot: its bounds and row
    // security take none, so a change committed after it began, before its
    // first query (as one its LOCK TABLE waited for), is what that query
    // sees; from then on the snapshot stands.
    void sinFotoHastaLaPrimeraConsulta()
    {
        BaseDePrueba base(u"lectura_tablas"_s);
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        const QString rol = base.crearRol(u"lector"_s);
        QVERIFY(!rol.isEmpty());
        QSqlDatabase db = empresa.abrirComo(rol);
        QVERIFY(db.isOpen());
        // Reads pg_class with an ordinary SELECT, which follows the transaction's snapshot. A
        // failed query gives -1, so it cannot pass for "table not there", which is 0.
        const auto vistas = [&](const QString &nombre) {
            QSqlQuery q(db);
            q.prepare(u"SELECT count(*) FROM pg_class WHERE relname = ?"_s);
            q.addBindValue(nombre);
            return q.exec() && q.next() ? q.value(0).toInt() : -1;
        };
        QString error;
        QVERIFY2(empezarLectura(db, true, &error), qPrintable(error));
        QVERIFY(base.ejecutar(u"CREATE TABLE public.llegada (n int)"_s));
        // This first query takes the snapshot, after llegada was committed, so it counts 1. Any
        // query placed before the CREATE TABLE would fix the snapshot too early.
        QCOMPARE(vistas(u"llegada"_s), 1);
        QVERIFY(base.ejecutar(u"CREATE TABLE public.tardia (n int)"_s));
        QCOMPARE(vistas(u"tardia"_s), 0);
        QSqlQuery q(db);
        QVERIFY(q.exec(u"SELECT current_setting('lock_timeout') || current_setting('statement_timeout') "
                       "|| current_setting('row_security') || current_setting('transaction_isolation')"_s)
                && q.next());
        // The four settings are joined without separators: 4s, 5s, off, repeatable read. The lock
        // timeout is the shorter one, so a statement stuck early on a lock ends with the lock
        // error and not as cancelled. With row_security off, PostgreSQL raises an error where a
        // policy would otherwise silently filter rows.
        QCOMPARE(q.value(0).toString(), u"4s5soffrepeatable read"_s);
        q.finish();
        QVERIFY(db.rollback());
    }

    void catalogoEnLaBase()
    {
        BaseDePrueba base(u"catalogo_tablas"_s);
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        const QString rol = base.crearRol(u"editor"_s);
        QVERIFY(!rol.isEmpty());
        // Each table tests one rule: a.oculta has no SELECT grant, cerrado.w has one but its
        // schema lacks USAGE, a.parte is a partition represented by its parent, and
        // ulmavera.propia is left out although it is readable.
        QVERIFY(base.ejecutar(
            uR"(CREATE SCHEMA b; CREATE SCHEMA "A"; CREATE SCHEMA a; CREATE SCHEMA cerrado; CREATE SCHEMA ulmavera;
CREATE DOMAIN public.cantidad AS int4;
CREATE TABLE b.x (n int); CREATE TABLE "A".y (n int); CREATE TABLE a.z (c public.cantidad, h time, l int4[]);
CREATE TABLE a."T" (n int); CREATE TABLE a.t (n int); CREATE TABLE a.oculta (n int);
CREATE TABLE cerrado.w (n int); CREATE TABLE ulmavera.propia (n int);
CREATE TABLE a.partida (n int) PARTITION BY RANGE (n);
CREATE TABLE a.parte PARTITION OF a.partida FOR VALUES FROM (0) TO (10);
COMMENT ON TABLE a.t IS 'ulmavera:practica; solo-agregar ;estacion=E4';
GRANT USAGE ON SCHEMA b, "A", a, ulmavera TO %1;
GRANT SELECT ON b.x, "A".y, a.z, a."T", a.t, a.partida, a.parte, cerrado.w, ulmavera.propia TO %1;
)"_s.arg(citarIdentificador(rol))));
        QSqlDatabase db = empresa.abrirComo(rol);
        QVERIFY(db.isOpen());
        // A non-empty start value shows that a successful call clears the error.
        QString error = u"antes"_s;
        const QList<TablaDisponible> tablas = catalogoTablas(db, &error);
        QCOMPARE(error, QString());
        QStringList nombres;
        for (const TablaDisponible &t : tablas)
            nombres.append(t.nombre);
        // The order ignores case over the whole name, so A.y falls between a.t and a.z and schemas
        // differing in case are mixed. For a tie, the upper-case a.T comes first.
        QCOMPARE(nombres, (QStringList{u"a.partida"_s, u"a.T"_s, u"a.t"_s, u"A.y"_s, u"a.z"_s, u"b.x"_s}));
        // Position 2 is a.t by the order just checked. Its marks come from the table comment,
        // split at semicolons, and the blanks around solo-agregar do not matter.
        const TablaDisponible &t = tablas.at(2);
        QVERIFY(t.practica);
        QVERIFY(t.soloAgregar);
        QCOMPARE(t.estacion, u"E4"_s);
        // A domain counts as its base type, so cantidad over int4 is a number. A time and an array
        // of int4 are both shown as text.
        const TablaDisponible &z = tablas.at(4);
        QCOMPARE(z.columnas.size(), 3);
        QCOMPARE(z.columnas.at(0).nombre, u"c"_s);
        QCOMPARE(z.columnas.at(0).tipo, TipoColumna::numero);
        QCOMPARE(z.columnas.at(1).tipo, TipoColumna::texto);
        QCOMPARE(z.columnas.at(2).tipo, TipoColumna::texto);

        // QSqlDatabase objects with one connection name share the connection, so closing this
        // handle closes db as well.
        QSqlDatabase::database(db.connectionName()).close();
        error.clear();
        // Must come before the call that causes the warning; the test also fails if this exact
        // message never appears.
        QTest::ignoreMessage(QtWarningMsg, "QSqlQuery::prepare: database not open");
        QVERIFY(catalogoTablas(db, &error).isEmpty());
        QCOMPARE(error, u"Sin conexión con la base."_s);
    }

    // The plant's own materialized view is read as it is: nothing holds it
    // and no statement names it before its read (a scan of no rows would
    // plan it). Its structure is the plant's to change.
    void vistaMaterializadaSinBarrido()
    {
        BaseDePrueba base(u"lectura_tablas"_s);
        REQUIERE_BASE(base);
        BaseEmpresa empresa(base);
        const QString rol = base.crearRol(u"lector"_s);
        QVERIFY(!rol.isEmpty());
        // The role may read a.m and not a.t, which is enough because a materialized view holds its
        // own rows.
        QVERIFY(base.ejecutar(u"CREATE SCHEMA a; CREATE TABLE a.t (n int); INSERT INTO a.t VALUES (1); "
                              u"CREATE MATERIALIZED VIEW a.m AS SELECT n FROM a.t; "
                              u"GRANT USAGE ON SCHEMA a TO %1; GRANT SELECT ON a.m TO %1"_s.arg(
                                  citarIdentificador(rol))));
        QSqlDatabase db = empresa.abrirComo(rol);
        QVERIFY(db.isOpen());
        const LecturaReservada lectura = abrirLecturaReservada(db, {u"a.m"_s}, false);
        QVERIFY2(lectura.abierta, qPrintable(lectura.error));
        QVERIFY(lectura.repetible);
        // An empty text means that the guard has no objection to reading this view.
        QCOMPARE(guardiaDeTabla(db, lectura, u"a.m"_s), QString());
        QSqlQuery q(db);
        // PostgreSQL keeps relation locks until the transaction ends, so one taken while opening
        // or guarding would still be listed. The pid filter leaves out other sessions, and the
        // regclass cast just looks up the identifier.
        QVERIFY(q.exec(u"SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND relation = 'a.m'::regclass"_s)
                && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        q.finish();
        QVERIFY(db.rollback());
    }
};

// Runs with QCoreApplication, so formatosDeImagen has to work without a GUI application. The moc
// include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PruebaLecturaTablas)
#include "PruebaLecturaTablas.moc"
