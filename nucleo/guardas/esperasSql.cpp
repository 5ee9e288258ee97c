/*
 * Turns bounds on lock waits and statement runs into SET, SET LOCAL or RESET statements. Every
 * function that sets a bound goes through fijarEsperas, which passes the list from
 * sentenciasEspera to ejecutarSeguidas; opcionesEsperaConexion only writes text for opening a
 * connection.
 */
#include "esperasSql.h"

#include "viajeSqlInterno.h"

using namespace Qt::StringLiterals;

namespace {

QString sentenciaEspera(const QString &ajuste, Espera espera, AlcanceEspera alcance)
{
    const bool local = alcance == AlcanceEspera::Transaccion;
    // Back to the value the connection was opened with: RESET has no LOCAL
    // form, and SET LOCAL ... TO DEFAULT is the transaction's own.
    if (espera.deLaConexion)
        return local ? QString(u"SET LOCAL "_s + ajuste + u" TO DEFAULT"_s) : QString(u"RESET "_s + ajuste);
    return (local ? u"SET LOCAL "_s : u"SET "_s) + ajuste + u" = "_s + QString::number(espera.ms);
}

}  // namespace

QStringList sentenciasEspera(const Esperas &esperas, AlcanceEspera alcance)
{
    // With neither bound given the list stays empty and textoEsperas gives an empty text.
    QStringList sentencias;
    if (esperas.bloqueo)
        sentencias.append(sentenciaEspera(u"lock_timeout"_s, *esperas.bloqueo, alcance));
    if (esperas.sentencia)
        sentencias.append(sentenciaEspera(u"statement_timeout"_s, *esperas.sentencia, alcance));
    return sentencias;
}

QString textoEsperas(const Esperas &esperas, AlcanceEspera alcance)
{
    return sentenciasEspera(esperas, alcance).join(u"; "_s);
}

bool fijarEsperas(QSqlDatabase db, const Esperas &esperas, AlcanceEspera alcance, QSqlError *error)
{
    return guardas::detalle::ejecutarSeguidas(db, sentenciasEspera(esperas, alcance), error);
}

bool acotarEspera(QSqlDatabase db, int esperaMs, bool local)
{
    // With 5000 the lock gets 4000 and the statement 5000.
    return fijarEsperas(db, esperasAcotadas(esperaMs), local ? AlcanceEspera::Transaccion : AlcanceEspera::Conexion);
}

QString opcionesEsperaConexion(int bloqueoMs, int sentenciaMs)
{
    return u"-c lock_timeout=%1 -c statement_timeout=%2"_s.arg(bloqueoMs).arg(sentenciaMs);
}

bool soltarDuracion(QSqlDatabase db, bool local)
{
    // Only statement_timeout is sent, as 0, so lock_timeout stays as it was.
    return fijarEsperas(db, soloSentencia(0), local ? AlcanceEspera::Transaccion : AlcanceEspera::Conexion);
}

void volverADuracion(QSqlDatabase db)
{
    // Sent as RESET, which returns to the session's starting value, the one given through the
    // connection's options included.
    fijarEsperas(db, soloSentencia(kEsperaDeLaConexion), AlcanceEspera::Conexion);
}
