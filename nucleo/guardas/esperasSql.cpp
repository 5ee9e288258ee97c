#include "esperasSql.h"

#include "esperasInterno.h"
#include "viajeSqlInterno.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace guardas::detalle {

QStringList sentenciasEspera(int candadoMs, int sentenciaMs, bool local)
{
    const QString set = local ? u"SET LOCAL "_s : u"SET "_s;
    return {set + u"lock_timeout = "_s + QString::number(candadoMs),
            set + u"statement_timeout = "_s + QString::number(sentenciaMs)};
}

}  // namespace guardas::detalle

using namespace guardas::detalle;

bool acotarEspera(QSqlDatabase db, int esperaMs, bool local)
{
    return ejecutarSeguidas(db, sentenciasEspera(esperaBloqueoMs(esperaMs), esperaMs, local), nullptr);
}

QString opcionesEsperaConexion(int bloqueoMs, int sentenciaMs)
{
    return u"-c lock_timeout=%1 -c statement_timeout=%2"_s.arg(bloqueoMs).arg(sentenciaMs);
}

bool soltarDuracion(QSqlDatabase db, bool local)
{
    QSqlQuery q(db);
    return q.exec(u"SELECT pg_catalog.set_config('statement_timeout', '0', %1)"_s.arg(local ? u"true"_s : u"false"_s));
}

void volverADuracion(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(u"RESET statement_timeout"_s);
}
