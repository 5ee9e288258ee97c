/*
 * Turns the keychain library's asynchronous jobs into calls that return with an answer. Each
 * method has nuevo build a job, lets esperarTrabajo run it, and judges the copied outcome:
 * finished without error is success, a missing entry is an ordinary answer, and other outcomes go
 * through ponerError for their text.
 */
#include "AlmacenLlavero.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kServicio = u"Ulmavera Suite"_s;

template <typename Trabajo>
Trabajo *nuevo(const QString &clave)
{
    auto *t = new Trabajo(kServicio);
    t->setAutoDelete(true);
    // With the fallback off, a missing backend ends in an error instead of the secret being
    // written unencrypted to a settings file.
    t->setInsecureFallback(false);
    t->setKey(clave);
    return t;
}

// Without a session bus, or with no Secret Service on it, the library reports
// only a generic error carrying the bus's own words; asking the bus tells that
// case apart from a real failure of the keychain.
bool hayServicioDeSecretos()
{
    const QString servicio = u"org.freedesktop.secrets"_s;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(servicio))
        return true;
    // A service that is registered but not running yet still counts, since the bus starts it on
    // the first call.
    QDBusInterface dbus(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s, u"org.freedesktop.DBus"_s, bus);
    const QDBusReply<QStringList> activables = dbus.call(u"ListActivatableNames"_s);
    return activables.isValid() && activables.value().contains(servicio);
}

bool sinServicio(const DesenlaceLlavero &d)
{
    if (d.codigo == QKeychain::NoBackendAvailable)
        return true;
    // The bus is asked only for the generic error, so a denied access keeps the library's own
    // text.
    return d.codigo == QKeychain::OtherError && !hayServicioDeSecretos();
}

void ponerError(QString *error, const DesenlaceLlavero &d)
{
    if (!error)
        return;
    // The time-out is tested first: an unfinished outcome still holds its default OtherError,
    // which sinServicio could take for a missing keychain.
    if (!d.terminado)
        *error = u"El llavero no respondió a tiempo"_s;
    else if (sinServicio(d))
        *error = u"No hay llavero en esta PC"_s;
    else
        *error = d.texto;
}

}  // namespace

DesenlaceLlavero esperarTrabajo(QKeychain::Job *trabajo, int esperaMs)
{
    DesenlaceLlavero d;
    QEventLoop bucle;
    // The context object ends the connection with this function, so a job that
    // finishes after the time-out no longer writes into it.
    QObject::connect(trabajo, &QKeychain::Job::finished, &bucle, [&d, &bucle](QKeychain::Job *t) {
        d.terminado = true;
        d.codigo = t->error();
        d.texto = t->errorString();
        // Write and delete jobs fail this cast and leave datos empty.
        if (auto *lectura = qobject_cast<QKeychain::ReadPasswordJob *>(t))
            d.datos = lectura->textData();
        bucle.quit();
    });
    QTimer::singleShot(esperaMs, &bucle, &QEventLoop::quit);
    trabajo->start();
    // A job that finishes inside start() has already called quit on a loop that was not running,
    // which does nothing; entering exec then would wait out the whole esperaMs.
    if (!d.terminado)
        bucle.exec(QEventLoop::ExcludeUserInputEvents);
    return d;
}

bool AlmacenLlavero::disponible() const
{
    const DesenlaceLlavero d = esperarTrabajo(nuevo<QKeychain::ReadPasswordJob>(u"__sonda__"_s));
    // EntryNotFound is also a good sign here: the keychain answered, whether or not the probe
    // entry exists.
    return d.terminado && (d.codigo == QKeychain::NoError || d.codigo == QKeychain::EntryNotFound);
}

bool AlmacenLlavero::guardar(const QString &clave, const QString &valor, QString *error)
{
    auto *t = nuevo<QKeychain::WritePasswordJob>(clave);
    t->setTextData(valor);
    const DesenlaceLlavero d = esperarTrabajo(t);
    if (d.terminado && d.codigo == QKeychain::NoError)
        return true;
    ponerError(error, d);
    return false;
}

std::optional<QString> AlmacenLlavero::leer(const QString &clave, QString *error)
{
    const DesenlaceLlavero d = esperarTrabajo(nuevo<QKeychain::ReadPasswordJob>(clave));
    if (d.terminado && d.codigo == QKeychain::NoError)
        return d.datos;
    // A missing entry leaves the error text untouched, so a caller can tell it from a failed read.
    if (!d.terminado || d.codigo != QKeychain::EntryNotFound)
        ponerError(error, d);
    return std::nullopt;
}

bool AlmacenLlavero::borrar(const QString &clave, QString *error)
{
    const DesenlaceLlavero d = esperarTrabajo(nuevo<QKeychain::DeletePasswordJob>(clave));
    // Deleting a key that is not there succeeds, so the call can be repeated.
    if (d.terminado && (d.codigo == QKeychain::NoError || d.codigo == QKeychain::EntryNotFound))
        return true;
    ponerError(error, d);
    return false;
}
