// The practice line's control: the orders it refuses or sends, and the
// reports of its worker fed to it directly, as its queued handlers receive
// them; its thread started once and stopped for good.
#include "laboratorio/ControlPractica.h"
#include "laboratorio/SimuladorPractica.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a new control in each test, over a connection that cannot open, and drives it from both
// ends: orders go in through its public calls, and reports are handed straight to its handlers.
// Most tests start no thread, so every effect is visible as soon as the call returns. The rest
// start the worker and wait on the event loop for its failure to arrive. Nearly everything turns
// on the pending mark, which decides whether the next report clears the message, so the order of
// calls inside a test matters.
QVariantMap maquinaControl(const QString &estacion, bool parada)
{
    return {{u"estacion"_s, estacion}, {u"nombre"_s, estacion.toLower()}, {u"parada"_s, parada}};
}

// A base nobody listens on: the worker's preparation fails at once.
ConexionBd conexionMuerta()
{
    ConexionBd c;
    c.host = u"127.0.0.1"_s;
    c.puerto = 1;
    c.base = u"ulmavera_lab"_s;
    c.usuario = u"nadie"_s;
    return c;
}

} // namespace

class PruebaControlPractica : public QObject
{
    Q_OBJECT

    static std::unique_ptr<ControlPractica> control()
    {
        return std::make_unique<ControlPractica>(conexionMuerta(), u"x"_s);
    }

    // A direct call, not a queued one: by the time it returns, the control's values, signals and
    // pending mark are already updated.
    static void reportar(ControlPractica &c, bool lista, bool corriendo, const QDateTime &reloj, int velocidad,
                         double demanda, bool siguen, const QVariantList &maquinas)
    {
        c.alEstado(lista, corriendo, reloj, velocidad, demanda, siguen, maquinas);
    }
    static void reportarLista(ControlPractica &c, const QVariantList &maquinas = {})
    {
        // Other tests count on these values: the demand of 50 must survive a refusal, and 12:00
        // UTC must read as 13:00 on the clock. The line is ready but not running.
        reportar(c, true, false, QDateTime(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC), 60, 50, true, maquinas);
    }
    static bool pendiente(const ControlPractica &c) { return c.m_ordenPendiente; }
    static SimuladorPractica *simulador(const ControlPractica &c) { return c.m_simulador; }

public Q_SLOTS:
    // Notes the name of the change signal that called it.
    void anotar()
    {
        // Sender and signal index are only valid while a signal is calling this slot. The name
        // comes without parentheses, so "listaChanged()" is noted as "listaChanged". The slot is
        // public because Qt Test runs private slots as tests.
        const int indice = senderSignalIndex();
        m_anotadas.append(QString::fromLatin1(sender()->metaObject()->method(indice).name()));
    }

private Q_SLOTS:
    void demandaRechazada_data()
    {
        QTest::addColumn<double>("demanda");
        QTest::addColumn<QString>("mensaje");
        const QString cero = u"La demanda debe ser mayor que cero."_s;
        QTest::addRow("cero") << 0.0 << cero;
        QTest::addRow("negativa") << -5.0 << cero;
        // NaN fails every ordered comparison, so a plain "less than or equal to zero" check would
        // let it through.
        QTest::addRow("NaN") << std::numeric_limits<double>::quiet_NaN() << cero;
        // Infinity gets the zero message, not the one for too large, so it has to be caught before
        // the upper limit is looked at.
        QTest::addRow("+inf") << std::numeric_limits<double>::infinity() << cero;
        QTest::addRow("-inf") << -std::numeric_limits<double>::infinity() << cero;
        QTest::addRow("100000.5") << 100000.5 << u"La demanda es demasiado grande."_s;
    }

    void demandaRechazada()
    {
        QFETCH(double, demanda);
        QFETCH(QString, mensaje);
        auto c = control();
        reportarLista(*c);
        QSignalSpy mensajes(c.get(), &ControlPractica::mensajeChanged);
        // Leaves an earlier order waiting, so that the refusal below has a mark to take away.
        c->pararMaquina(u"DOBLADORA"_s, 30);
        QVERIFY(pendiente(*c));
        c->fijarDemanda(demanda);
        // The refusal drops the earlier order's mark. Were it still set, the next report would
        // count as the answer and wipe the refusal's text before it could be read.
        QVERIFY(!pendiente(*c));
        QCOMPARE(c->mensaje(), mensaje);
        c->fijarDemanda(demanda);
        // The second refusal brings the same text, so the message changes only once.
        QCOMPARE(mensajes.size(), 1);
        QCOMPARE(c->demanda(), 50.0);
        QVERIFY(c->lista());
    }

    void demandaEnviada_data()
    {
        QTest::addColumn<double>("demanda");
        // The upper limit is inclusive: 100000 is sent here, while 100000.5 is refused above.
        QTest::addRow("100000") << 100000.0;
        QTest::addRow("0.5") << 0.5;
    }

    void demandaEnviada()
    {
        QFETCH(double, demanda);
        auto c = control();
        c->fijarDemanda(0);
        QVERIFY(!c->mensaje().isEmpty());
        c->fijarDemanda(demanda);
        // The order is marked pending with no ready report received and no thread running; the
        // control sets the mark by itself.
        QVERIFY(pendiente(*c));
        // The refusal's text stays until a report answers the order.
        QVERIFY(!c->mensaje().isEmpty());
        reportarLista(*c);
        QVERIFY(c->mensaje().isEmpty());
        QVERIFY(!pendiente(*c));
    }

    void pararMaquinaMinutos_data()
    {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<bool>("enviada");
        QTest::addRow("0") << 0 << false;
        QTest::addRow("-1") << -1 << false;
        QTest::addRow("1") << 1 << true;
        QTest::addRow("100000") << 100000 << true;
    }

    void pararMaquinaMinutos()
    {
        QFETCH(int, minutos);
        QFETCH(bool, enviada);
        auto c = control();
        c->pararMaquina(u"DOBLADORA"_s, minutos);
        // Starting from a new control, the mark can only come from this call, so it tells a sent
        // order from a refused one.
        QCOMPARE(pendiente(*c), enviada);
    }

    void errorYSuReporte()
    {
        auto c = control();
        reportarLista(*c);
        QSignalSpy mensajes(c.get(), &ControlPractica::mensajeChanged);
        c->iniciar();
        // The error uses up the pending mark set by starting the line. The report that follows
        // therefore answers nothing and leaves the text in place.
        c->alError(u"No se pudo guardar el cambio: x"_s);
        reportarLista(*c);
        QCOMPARE(c->mensaje(), u"No se pudo guardar el cambio: x"_s);
        // The periodic reports alone never clear it.
        reportar(*c, true, true, QDateTime(QDate(2026, 11, 26), QTime(12, 1), Qt::UTC), 60, 50, true, {});
        QCOMPARE(c->mensaje(), u"No se pudo guardar el cambio: x"_s);
        // An order answered by a report alone does.
        c->pausar();
        reportarLista(*c);
        QVERIFY(c->mensaje().isEmpty());
        // One change when the error was set and one when the answered pause cleared it. The
        // reports in between add none.
        QCOMPARE(mensajes.size(), 2);
    }

    void senalesSoloAlCambiar()
    {
        auto c = control();
        for (const char *senal : {"listaChanged()", "corriendoChanged()", "relojTextoChanged()", "velocidadChanged()",
                                  "demandaChanged()", "siguenKanbanChanged()", "maquinasChanged()", "mensajeChanged()",
                                  "reiniciandoChanged()"}) {
            // The lookup wants the exact normalized signature and gives -1 for an unknown one, so
            // a renamed signal fails here instead of going unwatched.
            const int indice = c->metaObject()->indexOfSignal(senal);
            QVERIFY(indice >= 0);
            connect(c.get(), c->metaObject()->method(indice), this,
                    metaObject()->method(metaObject()->indexOfSlot("anotar()")));
        }
        m_anotadas.clear();
        const QVariantList maquinas{maquinaControl(u"CORTADORA"_s, false), maquinaControl(u"DOBLADORA"_s, false)};
        reportarLista(*c, maquinas);
        // The list also fixes the order of emission. Running and siguenKanban are missing because
        // the report brings the values a new control already has, false and true.
        QCOMPARE(m_anotadas,
                 (QStringList{u"listaChanged"_s, u"relojTextoChanged"_s, u"velocidadChanged"_s,
                              u"demandaChanged"_s, u"maquinasChanged"_s}));
        m_anotadas.clear();
        // The same again, with a list of its own: nothing.
        reportarLista(*c, QVariantList{maquinaControl(u"CORTADORA"_s, false), maquinaControl(u"DOBLADORA"_s, false)});
        // The second list is built separately, so machines are compared by content.
        QCOMPARE(m_anotadas, QStringList());
        // Only one machine's stop changed.
        reportarLista(*c, QVariantList{maquinaControl(u"CORTADORA"_s, false), maquinaControl(u"DOBLADORA"_s, true)});
        QCOMPARE(m_anotadas, QStringList{u"maquinasChanged"_s});
        m_anotadas.clear();
        // A NaN demand always counts as a change.
        const QVariantList actuales = c->maquinas();
        // NaN is unequal even to itself, so the second identical report signals again. Passing the
        // current machines back keeps their signal out of the count.
        reportar(*c, true, false, QDateTime(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC), 60,
                 std::numeric_limits<double>::quiet_NaN(), true, actuales);
        reportar(*c, true, false, QDateTime(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC), 60,
                 std::numeric_limits<double>::quiet_NaN(), true, actuales);
        QCOMPARE(m_anotadas, (QStringList{u"demandaChanged"_s, u"demandaChanged"_s}));
        m_anotadas.clear();
        // An invalid clock: no text.
        reportar(*c, false, false, QDateTime(), 60, 50, false, actuales);
        // The speed stays at 60 and the machines are the same, so neither signals. The demand
        // does, going from NaN back to 50.
        QCOMPARE(m_anotadas, (QStringList{u"listaChanged"_s, u"relojTextoChanged"_s, u"demandaChanged"_s,
                                          u"siguenKanbanChanged"_s}));
        QCOMPARE(c->relojTexto(), QString());
    }

    void relojLocal()
    {
        // TZ is fixed by the test's environment.
        auto c = control();
        reportarLista(*c);
        QCOMPARE(c->relojTexto(), QDateTime(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC).toLocalTime().toString(u"HH:mm"_s));
        // Holds only in a zone one hour ahead of UTC in November; the line above would pass in any
        // zone.
        QCOMPARE(c->relojTexto(), u"13:00"_s);
    }

    void reiniciar()
    {
        auto c = control();
        QSignalSpy reinicios(c.get(), &ControlPractica::reiniciandoChanged);
        c->reiniciar();  // not prepared
        QVERIFY(!c->reiniciando());
        QVERIFY(!pendiente(*c));
        reportarLista(*c);
        // Gives the restart an old text to clear.
        c->alError(u"viejo"_s);
        c->reiniciar();
        QVERIFY(c->reiniciando());
        QVERIFY(c->mensaje().isEmpty());
        QVERIFY(pendiente(*c));
        // A report during the restart answers the order but does not end the restart. The next
        // call is thus turned away by the restart flag, and the count stays at 1.
        c->alEstado(true, false, {}, 0, 0, true, {});
        c->reiniciar();  // under way
        QCOMPARE(reinicios.size(), 1);
        c->alReiniciado(false);
        QVERIFY(!c->reiniciando());
        QCOMPARE(reinicios.size(), 2);
        c->reiniciar();
        c->alReiniciado(true);
        QVERIFY(!c->reiniciando());
        // Two restarts, each raising and lowering the flag once. The outcome, false or true, makes
        // no difference to the lowering.
        QCOMPARE(reinicios.size(), 4);
    }

    void reintentar()
    {
        auto c = control();
        c->alError(u"No se pudo conectar con la base local: x"_s);
        // With no thread to carry it out, the retry is dropped whole: no mark is set and the old
        // error stays on show.
        c->reintentar();  // thread not started
        QVERIFY(!pendiente(*c));
        QVERIFY(!c->mensaje().isEmpty());

        c->iniciarHilo();
        c->iniciarHilo();
        QTRY_VERIFY2(c->mensaje().startsWith(u"No se pudo conectar con la base local: "_s), qPrintable(c->mensaje()));
        QVERIFY(!c->lista());
        QSignalSpy mensajes(c.get(), &ControlPractica::mensajeChanged);
        c->reintentar();
        QVERIFY(c->mensaje().isEmpty());
        QVERIFY(pendiente(*c));
        QTRY_VERIFY(!c->mensaje().isEmpty());
        // The retry empties the message and the worker's new failure fills it again.
        QCOMPARE(mensajes.size(), 2);

        // Prepared: nothing to retry.
        reportarLista(*c);
        c->reintentar();
        QVERIFY(!pendiente(*c));
        QVERIFY(c->lista());
    }

    // The session's word that the local server restarted reaches the worker,
    // which reports the line not ready even where the control took it as ready.
    void reconectar()
    {
        auto c = control();
        c->iniciarHilo();
        // A new control has no message, so a text here means the worker's failed preparation has
        // already been delivered.
        QTRY_VERIFY(!c->mensaje().isEmpty());
        reportarLista(*c);
        // Nothing late from the failed preparation takes it back.
        QTest::qWait(100);
        QVERIFY(c->lista());
        c->reconectar();
        QTRY_VERIFY(!c->lista());
    }

    void detenerSinIniciar()
    {
        auto c = control();
        QPointer<SimuladorPractica> s = simulador(*c);
        QVERIFY(s);
        reportar(*c, true, true, QDateTime(QDate(2026, 11, 26), QTime(12, 0), Qt::UTC), 60, 50, true, {});
        // Raises the third flag, so that stopping has ready, running and restarting to lower. The
        // spies come afterwards and count only what the stop does.
        c->reiniciar();
        QSignalSpy lista(c.get(), &ControlPractica::listaChanged);
        QSignalSpy corriendo(c.get(), &ControlPractica::corriendoChanged);
        QSignalSpy reiniciando(c.get(), &ControlPractica::reiniciandoChanged);
        c->detener();
        // The simulator must already be gone when the stop returns, although its thread never ran
        // and no event loop has turned since.
        QVERIFY(!s);
        QVERIFY(!c->lista());
        QVERIFY(!c->corriendo());
        QVERIFY(!c->reiniciando());
        QCOMPARE(lista.size(), 1);
        QCOMPARE(corriendo.size(), 1);
        QCOMPARE(reiniciando.size(), 1);
        // Stopping lowers the flags but keeps the last clock text.
        QCOMPARE(c->relojTexto(), u"13:00"_s);
        // Orders and late reports are ignored; a second stop does nothing.
        c->iniciar();
        c->reintentar();
        QVERIFY(!pendiente(*c));
        reportarLista(*c);
        c->alError(u"tarde"_s);
        QVERIFY(!c->lista());
        QVERIFY(c->mensaje().isEmpty());
        c->detener();
        c->iniciarHilo();
        // Still the single change from the first stop: neither the late report, the second stop
        // nor the attempt to start the thread moved it.
        QCOMPARE(lista.size(), 1);
    }

    void destruirSinDetener()
    {
        auto c = control();
        c->iniciarHilo();
        // The thread is found as a child of the control, so it is destroyed along with it.
        QThread *hilo = c->findChild<QThread *>();
        QVERIFY(hilo);
        QCOMPARE(hilo->objectName(), u"lineaPractica"_s);
        QTRY_VERIFY(!c->mensaje().isEmpty());
        QPointer<SimuladorPractica> s = simulador(*c);
        QVERIFY(s);
        QPointer<QThread> vigilado = hilo;
        // Qt aborts the program if a running QThread is destroyed, so the destructor has to end
        // the thread and wait for it first. Both guarded pointers must be null right after.
        c.reset();
        QVERIFY(!vigilado);
        QVERIFY(!s);
    }

    void nombresDeConexion()
    {
        auto a = control();
        auto b = control();
        // Skips the nine characters of "practica_". The number depends on how many controls
        // earlier tests built, so only the step is checked: after "practica_7" comes "practica_8".
        const int na = a->nombreConexion().mid(9).toInt();
        QVERIFY(a->nombreConexion().startsWith(u"practica_"_s));
        QCOMPARE(b->nombreConexion(), u"practica_%1"_s.arg(na + 1));
    }

private:
    QStringList m_anotadas;
};

// Runs the tests under a QCoreApplication, which needs no display but provides the event loop that
// delivers the worker's queued reports.
QTEST_GUILESS_MAIN(PruebaControlPractica)
#include "PruebaControlPractica.moc"
