/*
 * Runs VigilanteSesion against a dbus-daemon started for the test, with a fake login1 service on
 * it, and counts the watcher's bloqueo signals. Setup has a strict order: daemon, fake service,
 * system bus address, watcher, spy, and then a first Lock that gets through. Each row sends one
 * signal followed by a suspend used as a marker, so that "nothing happened" can be told from "not
 * arrived yet". All rows share the same watcher and spy.
 */
#include "oficina/VigilanteSesion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
const QString servicio = u"org.freedesktop.login1"_s;
const QString rutaGestor = u"/org/freedesktop/login1"_s;
const QString gestor = u"org.freedesktop.login1.Manager"_s;
const QString interfazSesion = u"org.freedesktop.login1.Session"_s;
// The path the fake returns from GetSession. The same Lock sent from otraSesion must not count.
const QString estaSesion = u"/org/freedesktop/login1/session/_7"_s;
const QString otraSesion = u"/org/freedesktop/login1/session/_9"_s;
}  // namespace

// Enough of logind for the watcher: it names the session and sends signals.
class LogindFalso : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // Ids asked for, in order; setup uses it to see that the watcher asked once, for "auto".
    QStringList pedidas;

public Q_SLOTS:
    // Exported on the bus under the interface named in the class info, so its name and signature
    // are part of what the watcher calls. Whatever the id, the answer is estaSesion.
    QDBusObjectPath GetSession(const QString &id)
    {
        pedidas << id;
        return QDBusObjectPath(estaSesion);
    }
};

// The watcher against a private bus standing in for the system bus.
class PruebaVigilanteLogind : public QObject
{
    Q_OBJECT

    QProcess m_demonio;
    QString m_direccion;
    LogindFalso m_logind;
    std::unique_ptr<VigilanteSesion> m_vigilante;
    // Watches m_vigilante, so it is created after it and released before it.
    std::unique_ptr<QSignalSpy> m_bloqueo;

    // Looks the connection up by name; initTestCase must have opened it first.
    QDBusConnection logind() const { return QDBusConnection(u"logind_falso"_s); }

    // Sends a signal and returns true once the bus has answered a ping sent after it on the same
    // connection. False means it could not be sent or no reply came within 5 s.
    static bool enviar(QDBusConnection bus, const QString &ruta, const QString &interfaz, const QString &nombre,
                       const QVariantList &argumentos = {})
    {
        QDBusMessage senal = QDBusMessage::createSignal(ruta, interfaz, nombre);
        senal.setArguments(argumentos);
        if (!bus.send(senal))
            return false;
        // The bus answers only after it has routed what came before.
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus.Peer"_s, u"Ping"_s);
        return bus.call(ping, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
    }

    // A suspend sent after the signal under test: once it arrives, whatever
    // the signal caused has arrived too.
    void esperarMarca(int antes)
    {
        QVERIFY(enviar(logind(), rutaGestor, gestor, u"PrepareForSleep"_s, {true}));
        // The marker is itself a suspend and counts as one bloqueo, hence the extra 1.
        QTRY_COMPARE(m_bloqueo->size(), antes + 1);
        // Keeps the event loop running a little longer, so that a surplus bloqueo would still be
        // counted by the caller.
        QTest::qWait(50);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // With --nofork the daemon stays the direct child of QProcess, so the kill at the end
        // reaches it. --print-address writes the address that the test reads from its output.
        m_demonio.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
        QVERIFY2(m_demonio.waitForStarted(5000), "no hay dbus-daemon");
        // Waits for a whole line, since readLine could otherwise return part of the address.
        QTRY_VERIFY(m_demonio.canReadLine());
        m_direccion = QString::fromUtf8(m_demonio.readLine().trimmed());
        QVERIFY(!m_direccion.isEmpty());

        QDBusConnection bus = QDBusConnection::connectToBus(m_direccion, u"logind_falso"_s);
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerObject(rutaGestor, &m_logind, QDBusConnection::ExportAllSlots));
        // The name is taken after the object is registered, so whoever finds the service can call
        // GetSession on it at once.
        QVERIFY(bus.registerService(servicio));

        // Before the first use of the system bus in this process.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_direccion.toUtf8());
        m_vigilante = std::make_unique<VigilanteSesion>();
        m_bloqueo = std::make_unique<QSignalSpy>(m_vigilante.get(), &VigilanteSesion::bloqueo);
        // The fake lives in this same thread, so it answers while this wait runs the event loop.
        QTRY_COMPARE(m_logind.pedidas, QStringList{u"auto"_s});
        // The session's signals are followed once the answer is read; until
        // then a Lock may be lost, so send until one gets through.
        QTRY_VERIFY_WITH_TIMEOUT(
            (enviar(logind(), estaSesion, interfazSesion, u"Lock"_s), !m_bloqueo->isEmpty()), 5000);
        // Several Locks may have been sent by the loop above. This lets the late ones arrive now,
        // so that init clears them before the first row.
        QTest::qWait(300);
    }

    // Runs before each row. The spy is shared, and without this the counts would add up from row
    // to row.
    void init() { m_bloqueo->clear(); }

    void senales_data()
    {
        QTest::addColumn<bool>("deLogind");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("interfaz");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QVariantList>("argumentos");
        QTest::addColumn<int>("bloqueos");
        QTest::addRow("bloqueo de esta sesión")
            << true << estaSesion << interfazSesion << u"Lock"_s << QVariantList{} << 1;
        QTest::addRow("desbloqueo") << true << estaSesion << interfazSesion << u"Unlock"_s << QVariantList{} << 0;
        QTest::addRow("bloqueo de otra sesión")
            << true << otraSesion << interfazSesion << u"Lock"_s << QVariantList{} << 0;
        QTest::addRow("antes de dormir")
            << true << rutaGestor << gestor << u"PrepareForSleep"_s << QVariantList{true} << 1;
        QTest::addRow("al despertar")
            << true << rutaGestor << gestor << u"PrepareForSleep"_s << QVariantList{false} << 0;
        // The path, interface and name are those of the first row; just the sender differs, a
        // connection that does not own the login1 name.
        QTest::addRow("bloqueo de quien no es logind")
            << false << estaSesion << interfazSesion << u"Lock"_s << QVariantList{} << 0;
        QTest::addRow("dormir de quien no es logind")
            << false << rutaGestor << gestor << u"PrepareForSleep"_s << QVariantList{true} << 0;
    }
    void senales()
    {
        QFETCH(bool, deLogind);
        QFETCH(QString, ruta);
        QFETCH(QString, interfaz);
        QFETCH(QString, nombre);
        QFETCH(QVariantList, argumentos);
        QFETCH(int, bloqueos);
        // Rows that use "intruso" share one connection, since connectToBus returns the one already
        // open under that name.
        const QDBusConnection bus = deLogind ? logind() : QDBusConnection::connectToBus(m_direccion, u"intruso"_s);
        // For the other sender this matters twice: the marker goes out on logind's connection, and
        // the ping makes sure the bus has routed this signal before that.
        QVERIFY(enviar(bus, ruta, interfaz, nombre, argumentos));
        esperarMarca(bloqueos);
        // The row's own count plus the marker: a Lock of this session gives 1 + 1 = 2, an Unlock 0
        // + 1 = 1.
        QCOMPARE(m_bloqueo->size(), bloqueos + 1);
    }

    void cleanupTestCase()
    {
        // Taken down in reverse: the spy, then the watcher it observes, then the connections, and
        // the daemon last so that the bus is still there while the others let go.
        m_bloqueo.reset();
        m_vigilante.reset();
        QDBusConnection::disconnectFromBus(u"logind_falso"_s);
        QDBusConnection::disconnectFromBus(u"intruso"_s);
        m_demonio.kill();
        m_demonio.waitForFinished(5000);
    }
};

QTEST_GUILESS_MAIN(PruebaVigilanteLogind)
#include "PruebaVigilanteLogind.moc"
