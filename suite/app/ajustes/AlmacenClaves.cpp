#include "AlmacenClaves.h"

#include "ConexionBd.h"

using namespace Qt::StringLiterals;

// Each key is built in one step, so a name holding "%3" cannot change it.
QString claveEmpresa(const ConexionBd &bd)
{
    return u"empresa:"_s + bd.usuario + u'@' + bd.host + u':' + QString::number(bd.puerto) + u'/' + bd.base;
}

QString claveLocal() { return u"local"_s; }

QString clavePi(const ConexionBd &bd, const QString &rol)
{
    return u"pi:"_s + rol + u'@' + bd.host + u':' + QString::number(bd.puerto) + u'/' + bd.base;
}
