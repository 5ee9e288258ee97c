#include "textosGuardas.h"

#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

QString textoEspera(const QString &codigo)
{
    if (codigo == u"55P03")
        return u"La tabla está ocupada por otro trabajo y no se pudo esperar más. Inténtalo de nuevo en un momento"_s;
    if (codigo == u"57014")
        return u"El servidor tardó demasiado y se dejó de esperar. Inténtalo de nuevo en un momento"_s;
    if (codigo == u"40P01")
        return u"Otro trabajo esperaba lo mismo que este y el servidor detuvo este para que ambos no se "
               u"esperaran sin fin. Inténtalo de nuevo"_s;
    return {};
}

bool esCodigoSinConexion(const QString &codigo)
{
    return codigo.isEmpty() || codigo.startsWith(u"08") || codigo.startsWith(u"57P");
}

QString textoSinConexion() { return u"Se perdió la conexión con la base. Vuelve a intentarlo."_s; }

QString textoFalloSql(const QString &texto, const QString &codigo)
{
    if (esCodigoSinConexion(codigo))
        return textoSinConexion();
    if (const QString espera = textoEspera(codigo); !espera.isEmpty())
        return espera;
    // The severity is one word in capitals, in the server's language ("ERROR",
    // "FATAL", "FEHLER"), and blanks or the line's end follow it. Only that
    // first word goes: "ERROR:  FATAL:  algo" keeps its second one, and a
    // sentence of the message's own ("Fuera de turno: …") stays whole.
    static const QRegularExpression gravedad(u"^\\p{Lu}+:(\\s+|$)"_s);
    QString linea = texto.trimmed().section(u'\n', 0, 0).trimmed();
    linea.remove(gravedad);
    return linea.isEmpty() ? u"La base no pudo hacerlo (código %1)"_s.arg(codigo) : linea;
}

QString textoFalloSql(const QSqlError &error)
{
    if (error.type() == QSqlError::ConnectionError)
        return textoSinConexion();
    return textoFalloSql(error.databaseText(), error.nativeErrorCode());
}

QString textoReglasAbrir()
{
    return u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se abre con tu cuenta"_s;
}

QString textoReglasGuardar()
{
    return u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se guarda con tu cuenta"_s;
}

QString textoReglasCambiar()
{
    return u"Esta tabla tiene reglas que puso su departamento. Por seguridad, aquí no se cambia con tu cuenta"_s;
}

QString textoSinApartarAbrir()
{
    return u"Esta tabla es de un departamento y no se puede apartar mientras se lee. Por seguridad, aquí no se abre "
           u"con tu cuenta"_s;
}

QString textoSinApartarGuardar()
{
    return u"Esta tabla es de un departamento y no se puede apartar mientras se guarda. Por seguridad, aquí no se "
           u"guarda con tu cuenta"_s;
}

QString textoSinApartarCambiar()
{
    return u"Esta tabla es de un departamento y no se puede apartar mientras se cambia. Por seguridad, aquí no se "
           u"cambia con tu cuenta"_s;
}

QString textoSinRevisar() { return u"No se pudo revisar la tabla. Por seguridad, no se usa"_s; }

QString textoSinDerechoLeer() { return u"Tu cuenta ya no puede leer esta tabla"_s; }

QString textoSinDerechoGuardar() { return u"Tu cuenta ya no puede guardar en esta tabla"_s; }

QString textoSinDerechoCambiar() { return u"Tu cuenta ya no puede cambiar esta tabla"_s; }

QString textoTiposAbrir()
{
    return u"Esta tabla tiene columnas de un tipo que hizo un departamento. Por seguridad, aquí no se abre con tu "
           u"cuenta"_s;
}

QString textoTiposGuardar()
{
    return u"Esta tabla tiene columnas de un tipo que hizo un departamento. Por seguridad, aquí no se guarda con tu "
           u"cuenta"_s;
}

QString textoTiposCambiar()
{
    return u"Esta tabla tiene columnas de un tipo que hizo un departamento. Por seguridad, aquí no se cambia con tu "
           u"cuenta"_s;
}
