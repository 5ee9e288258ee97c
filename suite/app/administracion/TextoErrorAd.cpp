#include "TextoErrorAd.h"

#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

QString textoErrorAd(const QString &texto)
{
    static const QRegularExpression palabraInicial(u"^[A-Za-zÑñ]+:\\s+"_s);
    const QString minusculas = texto.toLower();
    if (minusculas.contains(u"permission denied"_s) || minusculas.contains(u"permiso denegado"_s))
        return u"Solo el administrador puede hacer esto"_s;
    QString linea = texto.section(u'\n', 0, 0).trimmed();
    linea.remove(palabraInicial);
    return linea.isEmpty() ? u"No se pudo hacer"_s : linea;
}

QString textoErrorAd(const QSqlError &error)
{
    const QString base = error.databaseText();
    return textoErrorAd(base.isEmpty() ? error.text() : base);
}
