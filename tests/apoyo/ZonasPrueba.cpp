#include "ZonasPrueba.h"

#include "BaseDePrueba.h"
#include "NombresSql.h"

#include <QDebug>
#include <QSqlQuery>

#include <time.h>

using namespace Qt::StringLiterals;

ZonasPrueba ZonasPrueba::deLaCorrida(const QString &pcPorDefecto, const QString &servidorPorDefecto)
{
    const QString pc = qEnvironmentVariable("ULMAVERA_ZONA_PC");
    const QString servidor = qEnvironmentVariable("ULMAVERA_ZONA_SERVIDOR");
    return {pc.isEmpty() ? pcPorDefecto : pc, servidor.isEmpty() ? servidorPorDefecto : servidor};
}

bool ZonasPrueba::aplicar(BaseDePrueba &base) const
{
    qputenv("TZ", pc.toUtf8());
    tzset();
    qInfo().noquote() << "Zona de la PC:" << pc << "· zona del servidor:" << servidor;
    // A zone name is a literal here: ALTER DATABASE takes no parameters.
    QString literal = servidor;
    literal.replace(u"'"_s, u"''"_s);
    // The superuser's session may be open already: it follows too.
    return base.ejecutar(u"ALTER DATABASE %1 SET TimeZone = '%2'; SET TimeZone = '%2'"_s.arg(
        citarIdentificador(base.nombre()), literal));
}
