/*
 * Feeds HistorialAvisos sequences of calls and compares the lines it keeps, newest first, and the
 * number of cambio signals. Most sequences are tables of small call records that aplicar turns
 * into real calls on a history with a fixed clock. Three things can stop a notice: blank text, a
 * match with the newest line, or a match with what its key or object last said. Other tests cover
 * the line format, the limit of 200 lines, objects that die, and the default clock.
 */
#include "oficina/HistorialAvisos.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Used both to build expected lines and to cut the text back out of a line, so it has to match the
// separator that textoEntrada writes.
const QString sep = u" \u00B7 "_s;

// One call to the history: kind "r" = registrar, "k" = per key, "o" = per
// object (key names the object), "v" = vaciar.
struct Llamada
{
    QString tipo;
    QString clave;
    QString fuente;
    QString texto;
};

Llamada r(const QString &fuente, const QString &texto) { return {u"r"_s, {}, fuente, texto}; }
Llamada k(const QString &clave, const QString &fuente, const QString &texto) { return {u"k"_s, clave, fuente, texto}; }
Llamada o(const QString &objeto, const QString &fuente, const QString &texto)
{
    return {u"o"_s, objeto, fuente, texto};
}
Llamada v() { return {u"v"_s, {}, {}, {}}; }

// The 59 seconds would show up as 07:04 if the time were rounded instead of cut to the minute.
QTime sieteYTres() { return QTime(7, 3, 59); }

}  // namespace

Q_DECLARE_METATYPE(QList<Llamada>)

// The history as the session feeds it: which calls leave a line, in which
// order, and how often the strip is told to read it again.
class PruebaHistorialAvisos : public QObject
{
    Q_OBJECT

    QHash<QString, std::shared_ptr<QObject>> m_objetos;

    // A kind other than r, k or o ends in vaciar, so a mistyped kind in a row would empty the
    // history without an error.
    void aplicar(HistorialAvisos &h, const Llamada &l)
    {
        if (l.tipo == u"r"_s)
            h.registrar(l.fuente, l.texto);
        else if (l.tipo == u"k"_s)
            h.registrarSiCambia(l.clave, l.fuente, l.texto);
        else if (l.tipo == u"o"_s)
            h.registrarSiCambia(objeto(l.clave), l.fuente, l.texto);
        else
            h.vaciar();
    }
    // Gives the same pointer each time a name is used within a row, which is what lets a row
    // repeat "the same object". The map keeps ownership; callers must not delete the result.
    QObject *objeto(const QString &nombre)
    {
        auto &o = m_objetos[nombre];
        if (!o)
            o = std::make_shared<QObject>();
        return o.get();
    }

private Q_SLOTS:
    // Runs after each table row, so a name gets a new object in the next one. The row's history is
    // a local and is already gone by then.
    void cleanup() { m_objetos.clear(); }

    void linea_data()
    {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("fuente");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("linea");
        QTest::addRow("segundos fuera, dos cifras") << QTime(7, 3, 59) << u"Sesión"_s << u"Hola"_s
                                                    << u"07:03"_s + sep + u"Sesión"_s + sep + u"Hola"_s;
        QTest::addRow("medianoche") << QTime(0, 0) << u"Ajustes"_s << u"x"_s
                                    << u"00:00"_s + sep + u"Ajustes"_s + sep + u"x"_s;
        // Spaces around the text are kept in the line, although a text made of nothing but
        // whitespace is not recorded at all.
        QTest::addRow("texto sin recortar") << QTime(23, 59, 59) << u"Lienzo"_s << u"  a  "_s
                                            << u"23:59"_s + sep + u"Lienzo"_s + sep + u"  a  "_s;
        // This line is written out whole instead of being joined with sep, so the separator's own
        // characters are checked too.
        QTest::addRow("aviso de entrada")
            << QTime(9, 5) << u"Sesión"_s
            << u"La empresa rechazó tu usuario o contraseña: vuelve a conectar en Ajustes"_s
            << u"09:05 · Sesión · La empresa rechazó tu usuario o contraseña: vuelve a conectar en Ajustes"_s;
    }
    void linea()
    {
        QFETCH(QTime, hora);
        QFETCH(QString, fuente);
        QFETCH(QString, texto);
        QFETCH(QString, linea);
        // The formatter is tested alone first, then through a history whose clock returns the same
        // time; both must give the same line.
        QCOMPARE(textoEntrada(hora, fuente, texto), linea);
        HistorialAvisos h([hora] { return hora; });
        h.registrar(fuente, texto);
        QCOMPARE(h.avisos(), QStringList{linea});
    }

    void filtro_data()
    {
        QTest::addColumn<QList<Llamada>>("llamadas");
        QTest::addColumn<QStringList>("textos");
        QTest::addColumn<int>("cambios");

        QTest::addRow("vacío") << QList<Llamada>{r(u"A"_s, QString())} << QStringList{} << 0;
        QTest::addRow("solo espacios") << QList<Llamada>{r(u"A"_s, u" \t\n "_s)} << QStringList{} << 0;
        // The blank leaves no line and does not break the run: the second x is still compared with
        // the first and dropped, hence one line and one signal.
        QTest::addRow("blanco tras un aviso")
            << QList<Llamada>{r(u"A"_s, u"x"_s), r(u"A"_s, u"  "_s), r(u"A"_s, u"x"_s)}
                                              << QStringList{u"x"_s} << 1;
        QTest::addRow("repetido") << QList<Llamada>{r(u"A"_s, u"x"_s), r(u"A"_s, u"x"_s)} << QStringList{u"x"_s} << 1;
        // A repeat means same source and same text. Here the source differs, so both lines stay.
        QTest::addRow("mismo texto, otra fuente")
            << QList<Llamada>{r(u"A"_s, u"x"_s), r(u"B"_s, u"x"_s)} << QStringList{u"x"_s, u"x"_s} << 2;
        // Only the newest line is compared, not the whole list, so the second A is recorded after
        // B.
        QTest::addRow("A B A") << QList<Llamada>{r(u"S"_s, u"A"_s), r(u"S"_s, u"B"_s), r(u"S"_s, u"A"_s)}
                               << QStringList{u"A"_s, u"B"_s, u"A"_s} << 3;
        QTest::addRow("mayúsculas cuentan")
            << QList<Llamada>{r(u"S"_s, u"x"_s), r(u"S"_s, u"X"_s)} << QStringList{u"X"_s, u"x"_s} << 2;
        QTest::addRow("espacio cuenta")
            << QList<Llamada>{r(u"S"_s, u"x"_s), r(u"S"_s, u"x "_s)} << QStringList{u"x "_s, u"x"_s} << 2;
        QTest::addRow("clave dos veces")
            << QList<Llamada>{k(u"k"_s, u"S"_s, u"x"_s), k(u"k"_s, u"S"_s, u"x"_s)} << QStringList{u"x"_s} << 1;
        // The blank is remembered for the key, but x is still the newest line.
        QTest::addRow("clave x, vacío, x")
            << QList<Llamada>{k(u"k"_s, u"S"_s, u"x"_s), k(u"k"_s, u"S"_s, QString()), k(u"k"_s, u"S"_s, u"x"_s)}
            << QStringList{u"x"_s} << 1;
        // The first x is recorded, the blank replaces what the key remembers without adding a
        // line, and y becomes the newest line. The last x then differs from both the key's memory
        // and the newest line, so it is recorded: three lines, three signals.
        QTest::addRow("clave x, vacío, otro aviso, x")
            << QList<Llamada>{k(u"k"_s, u"S"_s, u"x"_s), k(u"k"_s, u"S"_s, QString()), r(u"S"_s, u"y"_s),
                              k(u"k"_s, u"S"_s, u"x"_s)}
            << QStringList{u"x"_s, u"y"_s, u"x"_s} << 3;
        QTest::addRow("clave nueva con vacío")
            << QList<Llamada>{k(u"k"_s, u"S"_s, QString())} << QStringList{} << 0;
        // Without the blank the key still remembers x, so the last call is dropped even though y
        // is now the newest line.
        QTest::addRow("clave que vuelve tras otro aviso")
            << QList<Llamada>{k(u"k"_s, u"S"_s, u"x"_s), r(u"S"_s, u"y"_s), k(u"k"_s, u"S"_s, u"x"_s)}
            << QStringList{u"y"_s, u"x"_s} << 2;
        // The second key has no memory yet, but its notice equals the newest line in source and
        // text, so that check drops it.
        QTest::addRow("claves distintas, mismo texto y fuente")
            << QList<Llamada>{k(u"k1"_s, u"S"_s, u"x"_s), k(u"k2"_s, u"S"_s, u"x"_s)} << QStringList{u"x"_s} << 1;
        // Object "k" and key "k" share a name only inside this test. The last call differs from
        // the newest line, whose source is T, so it is the key's own memory that drops it.
        QTest::addRow("clave y objeto no se mezclan")
            << QList<Llamada>{k(u"k"_s, u"S"_s, u"x"_s), o(u"k"_s, u"T"_s, u"x"_s), k(u"k"_s, u"S"_s, u"x"_s)}
            << QStringList{u"x"_s, u"x"_s} << 2;
        QTest::addRow("objeto dos veces")
            << QList<Llamada>{o(u"m"_s, u"Lienzo"_s, u"x"_s), r(u"S"_s, u"y"_s), o(u"m"_s, u"Lienzo"_s, u"x"_s)}
            << QStringList{u"y"_s, u"x"_s} << 2;
        QTest::addRow("dos objetos")
            << QList<Llamada>{o(u"m1"_s, u"Cuentas"_s, u"x"_s), o(u"m2"_s, u"Permisos"_s, u"x"_s)}
            << QStringList{u"x"_s, u"x"_s} << 2;
        // Three notices, one vaciar and three more give 7 signals. The calls after vaciar would be
        // dropped if anything survived: z equals the newest line from before, y the key's memory
        // and the last z the object's.
        QTest::addRow("vaciar olvida todo")
            << QList<Llamada>{r(u"S"_s, u"x"_s), k(u"k"_s, u"S"_s, u"y"_s), o(u"m"_s, u"S"_s, u"z"_s), v(),
                              r(u"S"_s, u"z"_s), k(u"k"_s, u"S"_s, u"y"_s), o(u"m"_s, u"S"_s, u"z"_s)}
            << QStringList{u"z"_s, u"y"_s, u"z"_s} << 7;
        // Emptying signals even when there was nothing to remove.
        QTest::addRow("vaciar sin nada") << QList<Llamada>{v()} << QStringList{} << 1;
    }
    void filtro()
    {
        QFETCH(QList<Llamada>, llamadas);
        QFETCH(QStringList, textos);
        QFETCH(int, cambios);
        HistorialAvisos h(sieteYTres);
        QSignalSpy cambio(&h, &HistorialAvisos::cambio);
        for (const Llamada &l : llamadas)
            aplicar(h, l);
        QStringList vistos;
        // Section 2 onwards is the text: "07:03 · S · x" gives "x". The source is not compared
        // here, so rows that depend on it show it through the number of lines.
        for (const QString &linea : h.avisos())
            vistos << linea.section(sep, 2);
        QCOMPARE(vistos, textos);
        QCOMPARE(cambio.size(), cambios);
    }

    void doscientasLineas_data()
    {
        QTest::addColumn<int>("avisos");
        QTest::addColumn<int>("lineas");
        QTest::addColumn<int>("ultima");
        QTest::addRow("200") << 200 << 200 << 1;
        QTest::addRow("201") << 201 << 200 << 2;
        QTest::addRow("450") << 450 << 200 << 251;
    }
    void doscientasLineas()
    {
        QFETCH(int, avisos);
        QFETCH(int, lineas);
        QFETCH(int, ultima);
        HistorialAvisos h(sieteYTres);
        for (int i = 1; i <= avisos; ++i)
            h.registrar(u"S"_s, QString::number(i));
        QCOMPARE(h.avisos().size(), lineas);
        QCOMPARE(h.avisos().constFirst().section(sep, 2), QString::number(avisos));
        QCOMPARE(h.avisos().constLast().section(sep, 2), QString::number(ultima));
        // The newest line is still the one a repeat is compared with.
        h.registrar(u"S"_s, QString::number(avisos));
        QCOMPARE(h.avisos().size(), lineas);
    }

    // A model made where another one died gets its first notice recorded;
    // one still alive keeps its memory.
    void objetoDestruidoSeOlvida()
    {
        // Declared before vivo and therefore destroyed after it, so the history also lives through
        // the end of an object it has seen.
        HistorialAvisos h(sieteYTres);
        // Fixed storage gives each model the same address, which an ordinary new would not
        // guarantee. A history that went by address alone would take the second model for the
        // first and drop its notice.
        alignas(QObject) unsigned char sitio[sizeof(QObject)];
        QObject vivo;
        for (int i = 0; i < 3; ++i) {
            auto *modelo = new (sitio) QObject;
            h.registrarSiCambia(modelo, u"Lienzo"_s, u"Sin conexión"_s);
            h.registrarSiCambia(&vivo, u"Solicitudes"_s, u"Sin conexión"_s);
            h.registrar(u"Sesión"_s, u"otro %1"_s.arg(i));
            // Ends the model but keeps the storage. With placement new the destructor is called by
            // hand; delete would try to free stack memory.
            modelo->~QObject();
        }
        // Three models each leave one line, while vivo says the same thing in all three rounds and
        // leaves one in total.
        QCOMPARE(h.avisos().filter(u"Lienzo"_s).size(), 3);
        QCOMPARE(h.avisos().filter(u"Solicitudes"_s).size(), 1);
    }

    void relojVacioUsaLaPc()
    {
        HistorialAvisos h;
        const QTime antes = QTime::currentTime();
        h.registrar(u"S"_s, u"x"_s);
        const QTime despues = QTime::currentTime();
        // The first five characters are the "HH:mm" part.
        const QString hora = h.avisos().constFirst().left(5);
        // The minute may turn between the two readings, so either one is accepted.
        QVERIFY2(hora == antes.toString(u"HH:mm"_s) || hora == despues.toString(u"HH:mm"_s), qPrintable(hora));
    }
};

QTEST_GUILESS_MAIN(PruebaHistorialAvisos)
#include "PruebaHistorialAvisos.moc"
