/*
 * Exercises VigilanteSesion's signal and its choice of a window without touching the real Windows
 * registration. One half calls its slots by name or pushes native messages through the event
 * dispatcher, and counts the bloqueo signals that come out. The other half opens windows of
 * several kinds, hands the watcher the two functions of a RegistroFalso, and lets the event loop
 * turn until the record shows which window was taken. The record has to outlive the watcher, since
 * the watcher may still call it while being destroyed, so each test declares it first.
 */
#include "oficina/FiltroWindows.h"
#include "oficina/VigilanteSesion.h"

#include <QAbstractEventDispatcher>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace mensajes_windows;

namespace {

// What the platform was asked, in order.
struct RegistroFalso
{
    // Holds accepted registrations only; a refused attempt leaves no entry here.
    QList<WId> registradas;
    QList<WId> anuladas;
    // How many of the next registration attempts are refused before one is accepted.
    int fallosPendientes = 0;

    // Both functions capture this object's address, so the record must stay where it is for as
    // long as a watcher holds them.
    VigilanteSesion::RegistroVentana funciones()
    {
        return {[this](WId id) {
                    if (fallosPendientes > 0) {
                        --fallosPendientes;
                        return false;
                    }
                    registradas << id;
                    return true;
                },
                [this](WId id) { anuladas << id; }};
    }
};

// Makes a window of the given kind. A name without a branch of its own, such as "principal" or
// "oculta", gives a plain top-level window, and "oculta" alone is left unshown. The caller owns
// the result, so dropping the pointer deletes the window.
std::unique_ptr<QWindow> ventana(const QString &tipo, QWindow *principal = nullptr)
{
    auto v = std::make_unique<QWindow>();
    if (tipo == u"carga"_s)
        v->setFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    else if (tipo == u"emergente"_s)
        v->setFlags(Qt::Popup);
    else if (tipo == u"dialogo"_s) {
        v->setFlags(Qt::Dialog);
        v->setTransientParent(principal);
    }
    v->resize(200, 100);
    if (tipo != u"oculta"_s)
        v->show();
    return v;
}

// Runs the installed native filters on one message, synchronously, and tells whether one of them
// consumed it. No real window or system message is needed, which lets these tests run off Windows.
bool entregar(quint32 mensaje, quintptr parametro)
{
    MensajeWindows m;
    m.mensaje = mensaje;
    m.wParam = parametro;
    qintptr resultado = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &m, &resultado);
}

}  // namespace

// The watcher on the offscreen platform, with the Windows registration
// replaced by a record of what it was asked.
class PruebaVigilanteSesion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ranuras_data()
    {
        QTest::addColumn<QString>("llamada");
        // The number of bloqueo signals expected from the single call: going to sleep counts as a
        // lock, waking up does not.
        QTest::addColumn<int>("bloqueos");
        QTest::addRow("simular") << u"simular"_s << 1;
        QTest::addRow("bloqueo de logind") << u"bloquear"_s << 1;
        QTest::addRow("antes de dormir") << u"dormir"_s << 1;
        QTest::addRow("al despertar") << u"despertar"_s << 0;
        QTest::addRow("cambio de propiedades") << u"propiedades"_s << 0;
    }
    // By name, as the bus reaches them.
    void ranuras()
    {
        QFETCH(QString, llamada);
        QFETCH(int, bloqueos);
        VigilanteSesion v;
        QSignalSpy bloqueo(&v, &VigilanteSesion::bloqueo);
        bool hecho = false;
        if (llamada == u"simular"_s)
            hecho = QMetaObject::invokeMethod(&v, "simularBloqueo");
        else if (llamada == u"bloquear"_s)
            hecho = QMetaObject::invokeMethod(&v, "alBloquearLogind");
        else if (llamada == u"dormir"_s || llamada == u"despertar"_s)
            hecho = QMetaObject::invokeMethod(&v, "alDormirLogind", Q_ARG(bool, llamada == u"dormir"_s));
        else {
            // Even a LockedHint that turns true must give no signal by this path; the row expects
            // 0.
            const QVariantMap cambiadas{{u"LockedHint"_s, true}};
            hecho = QMetaObject::invokeMethod(&v, "alCambiarPropiedades",
                                              Q_ARG(QString, u"org.freedesktop.login1.Session"_s),
                                              Q_ARG(QVariantMap, cambiadas), Q_ARG(QStringList, QStringList{}));
        }
        // invokeMethod returns false when no slot matches the name and arguments. Without this
        // check the rows that expect 0 signals would pass although nothing was called.
        QVERIFY(hecho);
        QCOMPARE(bloqueo.size(), bloqueos);
    }

    // Through the application's own dispatcher, as Windows delivers them.
    void mensajesDeLaAplicacion()
    {
        auto v = std::make_unique<VigilanteSesion>();
        QSignalSpy bloqueo(v.get(), &VigilanteSesion::bloqueo);
        // Each delivery must come back false: the watcher only listens, and Qt has to go on
        // handling the message.
        QVERIFY(!entregar(energia, vaASuspender));
        QVERIFY(!entregar(cambioSesion, sesionBloqueada));
        QVERIFY(!entregar(cambioSesion, sesionDesbloqueada));
        QVERIFY(!entregar(energia, vaASuspender));
        // Four messages, three signals: two suspensions and one lock count, the unlock adds
        // nothing.
        QCOMPARE(bloqueo.size(), 3);
        // With the watcher gone its filter must be gone too; one left installed would be called on
        // a deleted object by the next delivery.
        v.reset();
        QVERIFY(!entregar(cambioSesion, sesionBloqueada));
    }

    // Without fijarRegistro the watcher has nothing to register with, so it must stay idle even
    // though a suitable window is showing.
    void sinRegistroNoBuscaVentanas()
    {
        auto principal = ventana(u"principal"_s);
        VigilanteSesion v;
        QVERIFY(!v.registrando());
        QCOMPARE(v.ventanaRegistrada(), WId(0));
    }

    void eleccion_data()
    {
        QTest::addColumn<QStringList>("ventanas");
        // Index into ventanas of the window that must be registered, or -1 when none of them
        // qualifies.
        QTest::addColumn<int>("elegida");
        QTest::addRow("carga y principal") << QStringList{u"carga"_s, u"principal"_s} << 1;
        QTest::addRow("solo la carga") << QStringList{u"carga"_s} << -1;
        QTest::addRow("principal aún oculta") << QStringList{u"carga"_s, u"oculta"_s} << -1;
        QTest::addRow("diálogo antes que la principal") << QStringList{u"dialogo"_s, u"principal"_s} << 1;
        QTest::addRow("emergente antes que la principal") << QStringList{u"emergente"_s, u"principal"_s} << 1;
        QTest::addRow("dos principales") << QStringList{u"principal"_s, u"principal"_s} << 0;
    }
    void eleccion()
    {
        QFETCH(QStringList, ventanas);
        QFETCH(int, elegida);
        // The dialog belongs to a main window made before it.
        QWindow duena;
        std::vector<std::unique_ptr<QWindow>> hechas;
        for (const QString &tipo : ventanas)
            hechas.push_back(ventana(tipo, &duena));
        RegistroFalso registro;
        VigilanteSesion v;
        v.fijarRegistro(registro.funciones());
        if (elegida < 0) {
            // That nothing gets registered can only be shown by letting time pass, here 1200 ms
            // with the event loop running. Afterwards the watcher must still be searching, because
            // a main window may yet appear.
            QTest::qWait(1200);
            QVERIFY(registro.registradas.isEmpty());
            QVERIFY(v.registrando());
            return;
        }
        // Reached only with an index of 0 or more; -1 converted to size_t would fall far outside
        // the vector.
        const WId id = hechas[size_t(elegida)]->winId();
        QTRY_COMPARE(v.ventanaRegistrada(), id);
        QCOMPARE(registro.registradas, QList<WId>{id});
        QVERIFY(!v.registrando());
    }

    void reintentaHastaLograrlo()
    {
        auto principal = ventana(u"principal"_s);
        RegistroFalso registro;
        registro.fallosPendientes = 2;
        VigilanteSesion v;
        v.fijarRegistro(registro.funciones());
        // After 700 ms the two refusals must still be holding the registration back, so this wait
        // depends on how far apart the watcher spaces its attempts. A shorter spacing there would
        // break the check below.
        QTest::qWait(700);
        QCOMPARE(v.ventanaRegistrada(), WId(0));
        QVERIFY(v.registrando());
        QTRY_COMPARE(v.ventanaRegistrada(), principal->winId());
        QCOMPARE(registro.fallosPendientes, 0);
    }

    void unaSolaVez()
    {
        auto principal = ventana(u"principal"_s);
        RegistroFalso registro;
        VigilanteSesion v;
        v.fijarRegistro(registro.funciones());
        QTRY_COMPARE(registro.registradas.size(), 1);
        // A second main window, shown once the first is registered, must not be registered as well
        // or replace it.
        auto otra = ventana(u"principal"_s);
        QTest::qWait(1200);
        QCOMPARE(registro.registradas, QList<WId>{principal->winId()});
    }

    void laCargaSeCierraSinLlevarseElRegistro()
    {
        auto carga = ventana(u"carga"_s);
        auto principal = ventana(u"principal"_s);
        RegistroFalso registro;
        VigilanteSesion v;
        v.fijarRegistro(registro.funciones());
        QTRY_COMPARE(v.ventanaRegistrada(), principal->winId());
        // Closing and deleting are both tried, since either could be mistaken for the loss of the
        // registered window.
        carga->close();
        carga.reset();
        QTest::qWait(700);
        QVERIFY(registro.anuladas.isEmpty());
        QVERIFY(!v.registrando());
    }

    void ventanaQueSeVa_data()
    {
        QTest::addColumn<bool>("borrar");
        // close() leaves the QWindow object alive without its platform window, while deleting
        // takes both away. The watcher has to notice either one.
        QTest::addRow("cerrada") << false;
        QTest::addRow("borrada") << true;
    }
    // Windows forgets the registration with the window: the one that lasts
    // now is registered in its place.
    void ventanaQueSeVa()
    {
        QFETCH(bool, borrar);
        auto primera = ventana(u"principal"_s);
        RegistroFalso registro;
        VigilanteSesion v;
        v.fijarRegistro(registro.funciones());
        QTRY_COMPARE(registro.registradas.size(), 1);
        // Read beforehand: after close() a call to winId() would create a new platform window, and
        // after reset() there is no object to ask.
        const WId vieja = primera->winId();
        if (borrar)
            primera.reset();
        else
            primera->close();
        // A plain comparison, without waiting: the registration must be undone during the close or
        // the deletion itself, before the event loop turns again.
        QCOMPARE(registro.anuladas, QList<WId>{vieja});
        QCOMPARE(v.ventanaRegistrada(), WId(0));
        QVERIFY(v.registrando());
        auto segunda = ventana(u"principal"_s);
        QTRY_COMPARE(v.ventanaRegistrada(), segunda->winId());
        QCOMPARE(registro.registradas.size(), 2);
    }

    void alDestruirseAnula()
    {
        auto principal = ventana(u"principal"_s);
        RegistroFalso registro;
        auto v = std::make_unique<VigilanteSesion>();
        v->fijarRegistro(registro.funciones());
        QTRY_COMPARE(registro.registradas.size(), 1);
        // The window is still open here, so it is the watcher's destructor that must undo the
        // registration.
        v.reset();
        QCOMPARE(registro.anuladas, QList<WId>{principal->winId()});
        // Closing the window afterwards must not undo it a second time; the count stays at 1.
        principal->close();
        QCOMPARE(registro.anuladas.size(), 1);
    }
};

QTEST_MAIN(PruebaVigilanteSesion)
#include "PruebaVigilanteSesion.moc"
