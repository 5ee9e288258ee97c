/*
 * Stores, reads and deletes secrets in the system keychain, turning QtKeychain's asynchronous jobs
 * into calls that return an answer. Each operation builds its job on the stack, sets it up with
 * preparar and hands it to esperarTrabajo, which turns a local event loop until the job finishes
 * or time runs out. Only after a true return is the job's own error code looked at.
 */
#include "AlmacenLlavero.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

const QString kServicio = u"Ulmavera Suite"_s;

template <typename Trabajo>
void preparar(Trabajo &t, const QString &clave)
{
    // The job lives on the caller's stack, so it must not delete itself on finishing.
    t.setAutoDelete(false);
    // Without a keychain the job fails instead of storing the secret in plain text.
    t.setInsecureFallback(false);
    t.setKey(clave);
}

QString textoDeError(const QKeychain::Job &t)
{
    if (t.error() == QKeychain::NoBackendAvailable)
        return u"No hay llavero en esta PC"_s;
    return t.errorString();
}

void ponerError(QString *error, const QKeychain::Job &t)
{
    if (error)
        *error = textoDeError(t);
}

}  // namespace

bool esperarTrabajo(QKeychain::Job &trabajo, int esperaMs)
{
    QEventLoop bucle;
    bool terminado = false;
    QObject::connect(&trabajo, &QKeychain::Job::finished, &bucle, [&] {
        terminado = true;
        bucle.quit();
    });
    QTimer::singleShot(esperaMs, &bucle, &QEventLoop::quit);
    trabajo.start();
    // If the job finished inside start(), its quit() came before the loop ran and had no effect;
    // exec() would then sit until the timer.
    if (!terminado)
        bucle.exec();
    if (!terminado)
        QObject::disconnect(&trabajo, nullptr, &bucle, nullptr);
    return terminado;
}

bool AlmacenLlavero::disponible() const
{
    QKeychain::ReadPasswordJob t(kServicio);
    preparar(t, u"__sonda__"_s);
    if (!esperarTrabajo(t))
        return false;
    // A missing entry is still an answer, so the keychain works.
    return t.error() == QKeychain::NoError || t.error() == QKeychain::EntryNotFound;
}

bool AlmacenLlavero::guardar(const QString &clave, const QString &valor, QString *error)
{
    QKeychain::WritePasswordJob t(kServicio);
    preparar(t, clave);
    t.setTextData(valor);
    if (!esperarTrabajo(t)) {
        if (error)
            *error = u"El llavero no respondió a tiempo"_s;
        return false;
    }
    if (t.error() == QKeychain::NoError)
        return true;
    ponerError(error, t);
    return false;
}

std::optional<QString> AlmacenLlavero::leer(const QString &clave, QString *error)
{
    QKeychain::ReadPasswordJob t(kServicio);
    preparar(t, clave);
    if (!esperarTrabajo(t)) {
        if (error)
            *error = u"El llavero no respondió a tiempo"_s;
        return std::nullopt;
    }
    if (t.error() == QKeychain::NoError)
        return t.textData();
    // An absent entry leaves error untouched, which tells it apart from a failed read.
    if (t.error() != QKeychain::EntryNotFound)
        ponerError(error, t);
    return std::nullopt;
}

bool AlmacenLlavero::borrar(const QString &clave, QString *error)
{
    QKeychain::DeletePasswordJob t(kServicio);
    preparar(t, clave);
    if (!esperarTrabajo(t)) {
        if (error)
            *error = u"El llavero no respondió a tiempo"_s;
        return false;
    }
    if (t.error() == QKeychain::NoError || t.error() == QKeychain::EntryNotFound)
        return true;
    ponerError(error, t);
    return false;
}
