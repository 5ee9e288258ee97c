#include "LecturaAparte.h"

#include "ConexionBd.h"
#include "ConexionPg.h"
#include "HiloSuelto.h"
#include "TextoErrorAd.h"

#include <QSqlDatabase>
#include <QThread>

using namespace Qt::StringLiterals;

void LecturaAparte::correr(const ConexionBd &conexion, const QString &nombre,
                           const std::function<bool(const QSqlDatabase &)> &leer)
{
    conectada = !cancelacion.pedida() && abrirConexionAd(conexion, nombre, clave.texto(), &errorApertura);
    if (conectada) {
        const QSqlDatabase db = QSqlDatabase::database(nombre, false);
        cancelacion.vigilar(conexionPg(db));
        bien = leer(db);
        cancelacion.soltar();
    }
    cerrarConexion(nombre);
    // After the connection, which holds the same characters until it goes.
    clave.borrar();
}

void lanzarAparte(const QString &nombre, std::shared_ptr<LecturaAparte> lectura, std::function<void()> cuerpo,
                  QObject *receptor, std::function<void()> alTerminar)
{
    QThread *hilo = QThread::create(std::move(cuerpo));
    hilo->setObjectName(nombre);
    // The program's end waits for it, within its bound: its connection must
    // not outlive the driver.
    vigilarHilo(hilo, [lectura = std::move(lectura)] { lectura->cancelacion.pedir(); });
    QObject::connect(hilo, &QThread::finished, receptor, std::move(alTerminar));
    hilo->start();
}

void cancelarAparte(const std::shared_ptr<LecturaAparte> &lectura)
{
    if (!lectura)
        return;
    // A read that has not yet opened its connection sees the flag now and
    // opens none.
    lectura->cancelacion.marcar();
    QThread *hilo = QThread::create([lectura] { lectura->cancelacion.pedir(); });
    hilo->setObjectName(u"cancelarAparte"_s);
    QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
    hilo->start();
}
