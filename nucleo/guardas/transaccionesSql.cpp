#include "transaccionesSql.h"

#include "citasSql.h"
#include "esperasSql.h"
#include "viajeSqlInterno.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

using namespace guardas::detalle;

QString rutaSuite() { return u"pg_catalog, pg_temp"_s; }

QString opcionesRutaConexion() { return u"-c search_path=pg_catalog,pg_temp"_s; }

bool empezarTransaccion(QSqlDatabase db, Aislamiento aislamiento, Acceso acceso, QSqlError *error,
                        const QStringList &ademas)
{
    const QString nivel = aislamiento == Aislamiento::LecturaRepetible ? u"REPEATABLE READ"_s : u"READ COMMITTED"_s;
    const QString modo = acceso == Acceso::SoloLeer ? u" READ ONLY"_s : u" READ WRITE"_s;
    const QStringList pasos = QStringList{u"BEGIN ISOLATION LEVEL "_s + nivel + modo,
                                          u"SET LOCAL search_path = "_s + rutaSuite()}
                              + ademas;
    QSqlError fallo;
    if (ejecutarSeguidas(db, pasos, &fallo))
        return true;
    if (error)
        *error = fallo;
    // Whichever statement failed, none of those after it ran, and a BEGIN
    // that went through left a spoilt transaction behind.
    db.rollback();
    return false;
}

bool confirmarTransaccion(QSqlDatabase db, QSqlError *error)
{
    // The driver's commit tells a COMMIT the server answered with ROLLBACK
    // (a transaction already spoilt) from one that committed.
    if (!db.commit()) {
        if (error)
            *error = db.lastError();
        return false;
    }
    // The transaction's own SET LOCAL ended with it; a session-level change
    // made inside it did not.
    QSqlQuery q(db);
    if (!q.exec(u"SET search_path = "_s + rutaSuite())) {
        q.finish();
        db.close();
    }
    return true;
}

bool empezarLecturaAcotada(QSqlDatabase db, int esperaMs, QSqlError *error)
{
    return empezarTransaccion(db, Aislamiento::LeidoConfirmado, Acceso::SoloLeer, error,
                              QStringList{kSinSeguridadFilas}
                                  + sentenciasEspera(esperasAcotadas(esperaMs), AlcanceEspera::Transaccion));
}
