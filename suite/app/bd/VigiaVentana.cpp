#include "VigiaVentana.h"

#include "ConexionPg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QThread>

#include <libpq-events.h>
#include <libpq-fe.h>

#include <vector>

namespace vigiaVentana {

namespace {

// One event being delivered on the window's thread; what it was, and whose,
// only for a tick or a reply.
struct Marco
{
    QByteArray clase;
    QByteArray dueno;
};

// The events being delivered now, the innermost last. Only the window's
// thread touches it.
std::vector<Marco> s_marcos;

// What a person starts is counted too. Only the window's thread touches it.
bool s_persona = false;

const QString &ruta()
{
    static const QString r = qEnvironmentVariable("ULMAVERA_VIGIA_VENTANA");
    return r;
}

bool enVentana()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

QByteArray duenoDe(const QObject *receptor)
{
    QByteArray texto = receptor->metaObject()->className();
    if (const QObject *padre = receptor->parent())
        texto += " de " + QByteArray(padre->metaObject()->className());
    const QString nombre = receptor->objectName();
    if (!nombre.isEmpty())
        texto += " \"" + nombre.toUtf8() + '"';
    return texto;
}

void anotar(const QByteArray &conexion, const QByteArray &respuesta)
{
    if (s_marcos.empty())
        return;
    const Marco &marco = s_marcos.back();
    if (marco.clase.isEmpty())
        return;
    static QMutex candado;
    const QMutexLocker cerrado(&candado);
    QFile archivo(ruta());
    if (archivo.open(QIODevice::Append))
        archivo.write(QByteArray(marco.clase + '\t' + marco.dueno + '\t' + conexion + '\t' + respuesta + '\n'));
}

void anotarResultado(const QByteArray &conexion, PGresult *resultado)
{
    QByteArray respuesta = PQcmdStatus(resultado);
    if (respuesta.isEmpty()) {
        const char *codigo = PQresultErrorField(resultado, PG_DIAG_SQLSTATE);
        respuesta = codigo ? QByteArray(QByteArray("error ") + codigo)
                           : QByteArray(PQresStatus(PQresultStatus(resultado)));
    }
    anotar(conexion, respuesta);
}

// libpq calls it on the connection's own thread, for each answer as it comes.
int alEvento(PGEventId id, void *datos, void *propio)
{
    auto *conexion = static_cast<QByteArray *>(propio);
    if (id == PGEVT_CONNDESTROY)
        delete conexion;
    else if (id == PGEVT_RESULTCREATE && enVentana())
        anotarResultado(*conexion, static_cast<PGEventResultCreate *>(datos)->result);
    return 1;
}

}  // namespace

void contarPersona(bool si)
{
    if (activa() && enVentana())
        s_persona = si;
}

bool activa()
{
    static const bool si = !ruta().isEmpty();
    return si;
}

void vigilar(const QSqlDatabase &db, const QString &nombre)
{
    if (!activa())
        return;
    PGconn *pg = conexionPg(db);
    if (!pg)
        return;
    auto *conexion = new QByteArray(nombre.toUtf8());
    if (!PQregisterEventProc(pg, alEvento, "vigiaVentana", conexion))
        delete conexion;
}

void anotarApertura(const QString &nombre)
{
    if (activa() && enVentana())
        anotar(nombre.toUtf8(), "apertura");
}

Entrega::Entrega(QObject *receptor, QEvent *evento)
{
    if (!activa() || !enVentana())
        return;
    Marco marco;
    switch (evento->type()) {
    case QEvent::Timer:
        // The step player's own ticks come straight from the main loop and
        // play a person; any other tick is a timer's.
        if (!s_marcos.empty() || qstrcmp(receptor->metaObject()->className(), "QSingleShotTimer") != 0)
            marco.clase = "reloj";
        break;
    case QEvent::UpdateRequest:
        marco.clase = "cuadro";
        break;
    case QEvent::MetaCall:
        // A queued call: the reply of a thread, or work a turn deferred.
        marco.clase = "aviso";
        break;
    default:
        break;
    }
    // Inside a person's own delivery a tick or a reply is still named as
    // such; only what the person's event itself does is the person's.
    if (marco.clase.isEmpty() && s_persona
        && (s_marcos.empty() || s_marcos.back().clase.isEmpty() || s_marcos.back().clase == "persona"))
        marco.clase = "persona";
    if (!marco.clase.isEmpty())
        marco.dueno = duenoDe(receptor);
    s_marcos.push_back(std::move(marco));
    m_marcada = true;
}

Entrega::~Entrega()
{
    if (m_marcada)
        s_marcos.pop_back();
}

}  // namespace vigiaVentana
