/*
 * Judges board rows entirely in memory, with a clock that stands still until a test passes a later
 * time to reevaluar(). Rows enter the model through actualizarFilas(), the state of the connection
 * through setBaseConectada(), and the results are read back by role name as the cards would read
 * them. The order of those calls matters: a connection lost before the delivery gives rows without
 * data, while one lost afterwards keeps the last verdicts. Signal spies check that a change is
 * announced once and a repetition not at all.
 */
#include "MensajeServidor.h"
#include "guardasSql.h"
#include "tablero/ReglasEstado.h"
#include "tablero/TableroModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

// The board rows: the state rules against the plant clock, the actions of
// stopped stations, and how a delivery of rows reaches the cards.
class PruebaTableroModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each _data slot fills the rows for the slot of the same name, which Qt Test runs once per
    // row.
    void umbral_data();
    void umbral();
    void estado_data();
    void estado();
    void textoAccion_data();
    void textoAccion();
    void roles();
    void acciones();
    void lecturaFallida_data();
    void lecturaFallida();
    void lecturaTardia_data();
    void lecturaTardia();
    void entrega_data();
    void entrega();
    void baseSinCambio();
};

namespace {

// Fixed in UTC, so ages come out the same on any machine. Where the model shows a clock time, the
// tests convert this value to local time first.
const QDateTime kAhora = QDateTime(QDate(2025, 3, 7), QTime(15, 0), Qt::UTC);

// Builds a row that counts as producing by default: started an hour ago, advanced just now, read 1
// s ago. A segundosSinAvance above 3600 would put the advance before the start, and the stop would
// then count from the start.
FilaTablero fila(const QString &estacion, qint64 segundosSinAvance = 0, int linea = 1)
{
    FilaTablero f;
    f.estacionId = estacion;
    f.linea = linea;
    f.proceso = u"Corte"_s;
    f.orden = u"OP-"_s + estacion;
    f.inicio = kAhora.addSecs(-3600);
    f.ultimoAvance = kAhora.addSecs(-segundosSinAvance);
    f.ultimaLectura = kAhora.addSecs(-1);
    f.tipo = u"base"_s;
    return f;
}

QVariant rol(const TableroModel &m, int fila, const QByteArray &nombre)
{
    // key() searches the hash by value and returns 0 for a name it does not hold. That is
    // Qt::DisplayRole, which this model answers with an invalid value, so a misspelt role name
    // reads as empty text or 0.
    return m.data(m.index(fila), m.roleNames().key(nombre));
}

// A model with a stop threshold of 30 s, a frozen clock and Qt's consistency checker attached, so
// each test that uses it also checks the model's signals and indexes.
struct Modelo
{
    // Declared before probador, which takes its address and must be destroyed first.
    TableroModel m{30};
    QAbstractItemModelTester probador{&m, QAbstractItemModelTester::FailureReportingMode::QtTest};
    // Until this runs the model would use its own clock; the ages in fila() make sense only
    // against kAhora.
    Modelo() { m.reloj = [] { return kAhora; }; }
};

}  // namespace

// The threshold is held between 5 and 600 s: a request outside takes the nearer limit, and the
// limits themselves are allowed.
void PruebaTableroModel::umbral_data()
{
    QTest::addColumn<int>("pedido");
    QTest::addColumn<int>("queda");
    QTest::addRow("bajo el mínimo") << 3 << 5;
    QTest::addRow("el mínimo") << 5 << 5;
    QTest::addRow("sobre el máximo") << 1000 << 600;
    QTest::addRow("el máximo") << 600 << 600;
    QTest::addRow("negativo") << -10 << 5;
    QTest::addRow("dentro") << 45 << 45;
}

void PruebaTableroModel::umbral()
{
    QFETCH(int, pedido);
    QFETCH(int, queda);
    // The limits must hold on all three ways in: the rules' constructor, the model's constructor
    // and the setter.
    QCOMPARE(ReglasEstado(pedido, 30).umbralParoS(), queda);
    QCOMPARE(TableroModel(pedido).umbralParoS(), queda);

    Modelo m;
    QSignalSpy cambio(&m.m, &TableroModel::umbralParoSChanged);
    m.m.setUmbralParoS(pedido);
    QCOMPARE(m.m.umbralParoS(), queda);
    QCOMPARE(cambio.size(), queda == 30 ? 0 : 1);
    // The same request again must stay silent. For 1000 the value kept is 600, so the comparison
    // has to be made after limiting; comparing 1000 with 600 would announce a change each time.
    m.m.setUmbralParoS(pedido);
    QCOMPARE(cambio.size(), queda == 30 ? 0 : 1);
}

// The estado column holds 0 for producing, 1 for stopped and 2 for no data, in the order of the
// text list in estado(). The seconds are 0 unless the station is stopped.
void PruebaTableroModel::estado_data()
{
    QTest::addColumn<qint64>("edadLectura");  // seconds before now; < -1000 means none
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<qint64>("desdeAvance");  // seconds before now; < -1000 means none
    QTest::addColumn<qint64>("desdeInicio");
    QTest::addColumn<bool>("base");
    QTest::addColumn<int>("estado");
    QTest::addColumn<qint64>("segundos");
    // Far below the -1000 mark, so the test leaves the time null. Small negative ages stay usable
    // for moments in the future, such as -120.
    const qint64 nada = -100000;
    // A reading may be up to 30 s old, that limit included; the next row, at 31 s, already has no
    // data.
    QTest::addRow("lectura de 30 s, aún reciente") << qint64(30) << u"base"_s << qint64(5) << qint64(600) << true << 0
                                                   << qint64(0);
    QTest::addRow("lectura de 31 s, sin datos") << qint64(31) << u"base"_s << qint64(5) << qint64(600) << true << 2
                                                << qint64(0);
    // A reading stamped 120 s ahead of the clock still counts as recent.
    QTest::addRow("lectura del futuro") << qint64(-120) << u"base"_s << qint64(5) << qint64(600) << true << 0
                                        << qint64(0);
    QTest::addRow("sin lectura") << nada << u"base"_s << qint64(5) << qint64(600) << true << 2 << qint64(0);
    // The type outweighs the age: the reading is only 1 s old, yet sin_respuesta means no data.
    QTest::addRow("sin_respuesta reciente") << qint64(1) << u"sin_respuesta"_s << qint64(5) << qint64(600) << true
                                            << 2 << qint64(0);
    QTest::addRow("reconexion cuenta") << qint64(1) << u"reconexion"_s << qint64(5) << qint64(600) << true << 0
                                       << qint64(0);
    QTest::addRow("sin base") << qint64(1) << u"base"_s << qint64(5) << qint64(600) << false << 2 << qint64(0);
    // With a threshold of 30, an advance 29 s ago is still producing, and the next row, at exactly
    // 30 s, is stopped.
    QTest::addRow("avance hace 29 s") << qint64(1) << u"base"_s << qint64(29) << qint64(600) << true << 0
                                      << qint64(0);
    QTest::addRow("avance hace 30 s") << qint64(1) << u"base"_s << qint64(30) << qint64(600) << true << 1
                                      << qint64(30);
    // An advance from before the start does not count against the station: time runs from the
    // later of the two, so this stop is 40 s long and not 900.
    QTest::addRow("avance antes del inicio") << qint64(1) << u"base"_s << qint64(900) << qint64(40) << true << 1
                                             << qint64(40);
    // Counted from the start only 10 s have passed, below the threshold, although the last advance
    // is 900 s old.
    QTest::addRow("avance antes del inicio reciente") << qint64(1) << u"base"_s << qint64(900) << qint64(10) << true
                                                      << 0 << qint64(0);
    QTest::addRow("sin avance, desde el inicio") << qint64(1) << u"base"_s << nada << qint64(125) << true << 1
                                                 << qint64(125);
    // A start 50 s ahead gives a negative wait, which counts as producing with 0 seconds.
    QTest::addRow("inicio en el futuro") << qint64(1) << u"base"_s << nada << qint64(-50) << true << 0 << qint64(0);
}

// Puts each case first to the rules and then through the model, so the two cannot drift apart.
void PruebaTableroModel::estado()
{
    QFETCH(qint64, edadLectura);
    QFETCH(QString, tipo);
    QFETCH(qint64, desdeAvance);
    QFETCH(qint64, desdeInicio);
    QFETCH(bool, base);
    QFETCH(int, estado);
    QFETCH(qint64, segundos);
    EntradaEstado e;
    e.inicio = kAhora.addSecs(-desdeInicio);
    // When skipped, the time stays a null QDateTime, which is how a missing advance or reading is
    // told to the rules.
    if (desdeAvance > -1000)
        e.ultimoAvance = kAhora.addSecs(-desdeAvance);
    if (edadLectura > -1000)
        e.ultimaLectura = kAhora.addSecs(-edadLectura);
    e.tipo = tipo;
    e.baseConectada = base;
    const EstadoFila r = ReglasEstado(30, 30).evaluar(e, kAhora);
    QCOMPARE(r.estado, estado);
    QCOMPARE(r.segundos, segundos);

    // The same row through the model.
    Modelo m;
    FilaTablero f = fila(u"E1"_s);
    f.inicio = e.inicio;
    f.ultimoAvance = e.ultimoAvance;
    f.ultimaLectura = e.ultimaLectura;
    f.tipo = tipo;
    // Has to come before the rows. Losing the connection after a delivery keeps the old verdicts,
    // as lecturaFallida() shows, and the case without a connection would then not read as no data.
    m.m.setBaseConectada(base, {});
    m.m.actualizarFilas({f});
    // Indexed by the estado number, so the order here must follow that of the rules.
    const QStringList textos = {u"produccion"_s, u"detenida"_s, u"sindatos"_s};
    QCOMPARE(rol(m.m, 0, "estado").toString(), textos.at(estado));
    QCOMPARE(rol(m.m, 0, "segundosDetenida").toLongLong(), segundos);
}

// Minutes run on past the hour: 3725 s is 62 times 60 plus 5, shown as 62:05. Seconds keep two
// digits.
void PruebaTableroModel::textoAccion_data()
{
    QTest::addColumn<qint64>("segundos");
    QTest::addColumn<QString>("tiempo");
    QTest::addRow("dos minutos") << qint64(125) << u"2:05"_s;
    QTest::addRow("más de una hora") << qint64(3725) << u"62:05"_s;
    QTest::addRow("menos de un minuto") << qint64(30) << u"0:30"_s;
}

void PruebaTableroModel::textoAccion()
{
    QFETCH(qint64, segundos);
    QFETCH(QString, tiempo);
    // The process name itself holds "%1" and must come out untouched. If the text were built by
    // chained arg() calls, a later one would replace that mark with the time or the order.
    QCOMPARE(ReglasEstado::textoAccion(2, u"Torneado %1"_s, segundos, u"OP-7"_s),
             u"Revisar Línea 2 · Torneado %1: lleva "_s + tiempo + u" sin producir (OP-7). Avisar a mantenimiento."_s);
}

void PruebaTableroModel::roles()
{
    Modelo m;
    // The count together with the names at both ends pins the role numbers to Qt::UserRole + 1 up
    // to + 20.
    QCOMPARE(m.m.roleNames().size(), 20);
    QCOMPARE(m.m.roleNames().value(Qt::UserRole + 1), "estacionId"_ba);
    QCOMPARE(m.m.roleNames().value(Qt::UserRole + 20), "solicitudId"_ba);
    FilaTablero conFoto = fila(u"E1"_s);
    conFoto.trabajadorId = 12;
    conFoto.tieneFoto = true;
    conFoto.linea = 3;
    FilaTablero sinFoto = fila(u"E2"_s);
    // Has a worker but no photo flag, so the address must stay empty; the worker's id alone does
    // not make one.
    sinFoto.trabajadorId = 13;
    sinFoto.ultimaLectura = QDateTime();
    m.m.actualizarFilas({conFoto, sinFoto});
    QCOMPARE(rol(m.m, 0, "workerPhoto").toString(), u"image://fotos/12"_s);
    QCOMPARE(rol(m.m, 0, "lineName").toString(), u"Línea 3"_s);
    QCOMPARE(rol(m.m, 0, "ultimaLectura").toString(), conFoto.ultimaLectura.toLocalTime().toString(u"hh:mm:ss"_s));
    QCOMPARE(rol(m.m, 1, "workerPhoto").toString(), QString());
    QCOMPARE(rol(m.m, 1, "ultimaLectura").toString(), u"—"_s);
    // The model gives nothing for the standard display role. Row 2 does not exist, so its index is
    // invalid and data() must answer with an invalid value instead of reading past the rows.
    QVERIFY(!m.m.data(m.m.index(0), Qt::DisplayRole).isValid());
    QVERIFY(!m.m.data(m.m.index(2), Qt::UserRole + 1).isValid());
    // The list is flat: asked for the children of a row, it reports none.
    QCOMPARE(m.m.rowCount(m.m.index(0)), 0);
}

void PruebaTableroModel::acciones()
{
    Modelo m;
    QSignalSpy cambio(&m.m, &TableroModel::accionesChanged);
    // E3, at 5 s, is below the threshold and gives no action. The other two come longest stop
    // first, so E2 with 300 s (5:00) precedes E1 with 40 s (0:40), against their order in the
    // delivery.
    m.m.actualizarFilas({fila(u"E1"_s, 40, 1), fila(u"E2"_s, 300, 2), fila(u"E3"_s, 5, 1)});
    QCOMPARE(m.m.acciones().size(), 2);
    QVERIFY(m.m.acciones().at(0).startsWith(u"Revisar Línea 2 · Corte: lleva 5:00"_s));
    QVERIFY(m.m.acciones().at(1).startsWith(u"Revisar Línea 1 · Corte: lleva 0:40"_s));
    QCOMPARE(cambio.size(), 1);
    // The same texts a second later: no announcement.
    m.m.reevaluar(kAhora);
    QCOMPARE(cambio.size(), 1);
    m.m.reevaluar(kAhora.addSecs(1));
    // One second more turns 5:00 into 5:01 and 0:40 into 0:41; both texts change in a single
    // announcement.
    QCOMPARE(cambio.size(), 2);
}

// A read that failed, whatever the cause, leaves the rows of the last good
// read as they stood, marked old, says why in the reader's words, and draws
// no action from them, however long it lasts; the next good read brings the
// verdicts back.
void PruebaTableroModel::lecturaFallida_data()
{
    QTest::addColumn<QString>("aviso");
    QTest::addRow("tabla retenida") << textoEspera(u"55P03"_s);
    QTest::addRow("servidor que no responde") << textoSinServidor();
    QTest::addRow("conexión perdida") << textoConexionPerdida();
}

void PruebaTableroModel::lecturaFallida()
{
    QFETCH(QString, aviso);
    Modelo m;
    // E1 is stopped at 100 s and E2 producing at 5 s, so one verdict of each kind is in place
    // before the read fails.
    m.m.actualizarFilas({fila(u"E1"_s, 100), fila(u"E2"_s, 5)});
    m.m.setBaseConectada(true, {});
    QCOMPARE(m.m.acciones().size(), 1);
    QVERIFY(!m.m.datosViejos());
    QCOMPARE(m.m.horaDatos(), QString());
    QSignalSpy base(&m.m, &TableroModel::baseConectadaChanged);
    QSignalSpy avisos(&m.m, &TableroModel::avisoBaseChanged);
    QSignalSpy viejos(&m.m, &TableroModel::datosViejosChanged);
    m.m.setBaseConectada(false, aviso);
    QCOMPARE(base.size(), 1);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(m.m.avisoBase(), aviso);
    QVERIFY(m.m.datosViejos());
    QCOMPARE(viejos.size(), 1);
    // The time shown is that of the delivery by the model's clock, not the rows' ultimaLectura,
    // which is a second earlier.
    QCOMPARE(m.m.horaDatos(), kAhora.toLocalTime().toString(u"hh:mm:ss"_s));
    QVERIFY(m.m.acciones().isEmpty());
    // Judged by the clock, E2 would pass the threshold at 60 s and E1 would grow to 700 s at the
    // last step. Both must stand still: E1 remains at 100 s and E2 keeps producing.
    for (const int segundos : {0, 1, 60, 600}) {
        m.m.reevaluar(kAhora.addSecs(segundos));
        QCOMPARE(m.m.rowCount(), 2);
        QCOMPARE(rol(m.m, 0, "estado").toString(), u"detenida"_s);
        QCOMPARE(rol(m.m, 0, "segundosDetenida").toLongLong(), 100);
        QCOMPARE(rol(m.m, 1, "estado").toString(), u"produccion"_s);
        QVERIFY(m.m.acciones().isEmpty());
    }
    // The same failure again says nothing new.
    m.m.setBaseConectada(false, aviso);
    QCOMPARE(avisos.size(), 1);
    QCOMPARE(base.size(), 1);

    // The rows arrive while the model still counts the connection as lost; setting the flag
    // afterwards must clear the notice and bring back E1's action.
    m.m.actualizarFilas({fila(u"E1"_s, 100), fila(u"E2"_s, 5)});
    m.m.setBaseConectada(true, {});
    QCOMPARE(m.m.avisoBase(), QString());
    QVERIFY(!m.m.datosViejos());
    QCOMPARE(m.m.acciones().size(), 1);
}

// A read late past the reader's interval and a read's bound: the verdict
// stays that of the rows' own moment. A station producing when it was read
// is not found stopped by the clock alone (the stop alarm of a producing
// station, "Detenida hace 0:35", while a table was held), and the time of a
// stop seen at the read counts only as long as the next read may take.
void PruebaTableroModel::lecturaTardia_data()
{
    // Rows are old once more than 7 s have passed: the 2 s interval plus 5 s for a waiting read.
    // So 3 s is on time and 10, 20 and 600 are late.
    QTest::addColumn<qint64>("sinAvance");
    QTest::addColumn<int>("despues");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<qint64>("segundos");
    QTest::addColumn<bool>("viejos");
    QTest::addRow("produciendo, a tiempo") << qint64(25) << 3 << u"produccion"_s << qint64(0) << false;
    // The clock alone would give 25 + 10 = 35 s, past the threshold of 30, yet the station was
    // producing when read and stays so.
    QTest::addRow("produciendo, tarde") << qint64(25) << 10 << u"produccion"_s << qint64(0) << true;
    QTest::addRow("produciendo, mucho más tarde") << qint64(25) << 600 << u"produccion"_s << qint64(0) << true;
    // On time the stop keeps growing: 40 + 3 = 43 s.
    QTest::addRow("detenida, a tiempo") << qint64(40) << 3 << u"detenida"_s << qint64(43) << false;
    // The stop grows only for the 7 s that a read may take: 40 + 7 = 47 s, not 60.
    QTest::addRow("detenida, tarde") << qint64(40) << 20 << u"detenida"_s << qint64(47) << true;
}

void PruebaTableroModel::lecturaTardia()
{
    QFETCH(qint64, sinAvance);
    QFETCH(int, despues);
    QFETCH(QString, estado);
    QFETCH(qint64, segundos);
    QFETCH(bool, viejos);
    Modelo m;
    // Every 2 s, and 5 s more for a read that waits on a busy table.
    m.m.setIntervaloLectura(2000);
    m.m.actualizarFilas({fila(u"E1"_s, sinAvance)});
    m.m.reevaluar(kAhora.addSecs(despues));
    QCOMPARE(rol(m.m, 0, "estado").toString(), estado);
    QCOMPARE(rol(m.m, 0, "segundosDetenida").toLongLong(), segundos);
    QCOMPARE(m.m.datosViejos(), viejos);
    // Old rows give no action, even for a station that still shows as stopped.
    QCOMPARE(m.m.acciones().size(), estado == u"detenida" && !viejos ? 1 : 0);
    // Lateness by itself is not a lost connection: the flag stays true and there is no notice,
    // unlike after a failed read.
    QVERIFY(m.m.baseConectada());
    QCOMPARE(m.m.avisoBase(), QString());
}

// A reset is due when the list of station ids differs in content, length or order; the same ids in
// the same order keep the cards and only refresh their data.
void PruebaTableroModel::entrega_data()
{
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("despues");
    QTest::addColumn<bool>("reinicia");
    QTest::addRow("mismas estaciones") << QStringList{u"E1"_s, u"E2"_s} << QStringList{u"E1"_s, u"E2"_s} << false;
    QTest::addRow("otro orden") << QStringList{u"E1"_s, u"E2"_s} << QStringList{u"E2"_s, u"E1"_s} << true;
    QTest::addRow("una más") << QStringList{u"E1"_s, u"E2"_s} << QStringList{u"E1"_s, u"E2"_s, u"E3"_s} << true;
    QTest::addRow("una menos") << QStringList{u"E1"_s, u"E2"_s} << QStringList{u"E1"_s} << true;
    QTest::addRow("otra estación") << QStringList{u"E1"_s} << QStringList{u"SOL-4"_s} << true;
    QTest::addRow("vacías") << QStringList{} << QStringList{} << false;
}

void PruebaTableroModel::entrega()
{
    QFETCH(QStringList, antes);
    QFETCH(QStringList, despues);
    QFETCH(bool, reinicia);
    Modelo m;
    QList<FilaTablero> filas;
    for (const QString &e : antes)
        filas.append(fila(e));
    m.m.actualizarFilas(filas);
    QSignalSpy reinicio(&m.m, &QAbstractItemModel::modelReset);
    QSignalSpy datos(&m.m, &QAbstractItemModel::dataChanged);
    filas.clear();
    for (const QString &e : despues) {
        // The second delivery also changes values, 100 s without advance and 7 good pieces, so a
        // model that kept the old rows would be caught.
        filas.append(fila(e, 100));
        filas.last().buenas = 7;
    }
    m.m.actualizarFilas(filas);
    QCOMPARE(reinicio.size(), reinicia ? 1 : 0);
    QCOMPARE(m.m.rowCount(), despues.size());
    if (!despues.isEmpty()) {
        // Expected after a reset as well: the last dataChanged has to span from the first row to
        // the last of the new delivery.
        QVERIFY(!datos.isEmpty());
        QCOMPARE(datos.last().at(0).toModelIndex().row(), 0);
        QCOMPARE(datos.last().at(1).toModelIndex().row(), despues.size() - 1);
        QCOMPARE(rol(m.m, 0, "partNumberAccept").toLongLong(), 7);
        QCOMPARE(rol(m.m, 0, "estado").toString(), u"detenida"_s);
    } else {
        // Without rows there is no valid index to name, so no dataChanged may be sent.
        QVERIFY(datos.isEmpty());
    }
}

void PruebaTableroModel::baseSinCambio()
{
    Modelo m;
    QSignalSpy base(&m.m, &TableroModel::baseConectadaChanged);
    // The model starts as connected, so confirming it changes nothing, even with a text attached.
    m.m.setBaseConectada(true, u"lo que sea"_s);
    QCOMPARE(base.size(), 0);
    m.m.setBaseConectada(false, {});
    // A new text while already disconnected must not announce the connection again; only the step
    // from true to false counts.
    m.m.setBaseConectada(false, u"otro texto"_s);
    QCOMPARE(base.size(), 1);
}

QTEST_GUILESS_MAIN(PruebaTableroModel)
#include "PruebaTableroModel.moc"
