/*
 * Turns a failed statement's SQLSTATE and message into the Spanish sentence a person reads, and
 * holds the fixed refusals for a table that may not be used. textoFalloSql tries a lost connection
 * first, then a wait given up, then a message raised by a database function, and last the code
 * tables, with a general sentence carrying the code when none fits. The server's own text is shown
 * only on the third of those paths. No state is kept beyond lookup tables and patterns built once,
 * on first use.
 */
#include "textosGuardas.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>

using namespace Qt::StringLiterals;

// textoFalloSql takes an empty answer as the sign to go on to its next test, so a code answered
// here wins over an entry for it in textoPorCodigo's tables.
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
    // Three characters are compared for 57P because class 57 also holds 57014, a statement
    // cancelled on a live connection: 57P01 gives true here, 57014 gives false and is left to
    // textoEspera.
    return codigo.isEmpty() || codigo.startsWith(u"08") || codigo.startsWith(u"57P");
}

QString textoSinConexion() { return u"Se perdió la conexión con la base. Vuelve a intentarlo."_s; }

QString textoSinPermisoSql() { return u"Tu cuenta no tiene permiso para hacer esto"_s; }

namespace {

// Whether the message is the Suite's or the plant's own, raised by a function
// in Spanish: PL/pgSQL's codes, the Suite's own (NE…), or any code a RAISE
// chose, which the server's context line names ("… at RAISE", "… en RAISE":
// the statement's name is never translated).
bool esMensajePropio(const QString &texto, const QString &codigo)
{
    // These prefixes settle it without reading the text: P0001, which a RAISE EXCEPTION gets when
    // it names no code, passes here, and so does NE006.
    if (codigo.startsWith(u"P0"_s) || codigo.startsWith(u"NE"_s))
        return true;
    static const QRegularExpression enRaise(u"^[^:\\n]+:\\s.*\\bRAISE\\s*(\\(\\w{5}\\))?\\s*$"_s,
                                            QRegularExpression::MultilineOption);
    // The search starts after the first line break because the first line is the message itself,
    // whose own words could end in RAISE. A text of one line has no context to search and gives
    // false.
    const qsizetype segunda = texto.trimmed().indexOf(u'\n');
    return segunda >= 0 && enRaise.match(texto.trimmed().mid(segunda + 1)).hasMatch();
}

// The server's own refusals, by their SQLSTATE: what went wrong in the
// Suite's words, never the server's (which speaks the server's language and
// names its constraints and types). Empty for a code none of these knows.
QString textoPorCodigo(const QString &codigo)
{
    // Whole codes are looked up before classes, so 23505 gets a sentence of its own while 23001,
    // not listed here, falls to class 23.
    static const QHash<QString, QString> exactos{
        {u"23505"_s, u"Ya hay un renglón con ese valor, y no puede repetirse"_s},
        {u"23503"_s, u"Un valor apunta a algo que no existe, o algo más lo usa todavía"_s},
        {u"23502"_s, u"Falta llenar un valor obligatorio"_s},
        {u"23514"_s, u"Un valor no cumple una regla de la tabla"_s},
        {u"23P01"_s, u"Un valor choca con el de otro renglón de la tabla"_s},
        {u"22001"_s, u"Un texto es más largo de lo que cabe en su columna"_s},
        {u"22003"_s, u"Un número no cabe en su columna"_s},
        {u"22007"_s, u"Una fecha u hora no vale"_s},
        {u"22008"_s, u"Una fecha u hora no vale"_s},
        {u"22012"_s, u"Un cálculo dividió entre cero"_s},
        {u"22P02"_s, u"Un valor no tiene la forma que pide su columna"_s},
        {u"42501"_s, textoSinPermisoSql()},
        {u"42883"_s, u"A la base le falta algo que esta Suite usa: hay que actualizar la base (código 42883)"_s},
        {u"42P01"_s, u"La tabla ya no existe"_s},
        {u"42703"_s, u"Una columna ya no existe"_s},
        {u"42701"_s, u"Ya hay una columna con ese nombre"_s},
        {u"42P07"_s, u"Ya hay una tabla con ese nombre"_s},
        {u"42710"_s, u"Ya existe algo con ese nombre"_s},
        {u"42P06"_s, u"Ya existe un esquema con ese nombre"_s},
        {u"2BP01"_s, u"Otras cosas dependen de esto: no se puede quitar"_s},
        {u"40001"_s, u"Otro trabajo cambió lo mismo al mismo tiempo. Inténtalo de nuevo"_s},
        {u"25006"_s, u"La base solo deja leer en este momento"_s},
        {u"53100"_s, u"El disco del servidor está lleno"_s},
        {u"53200"_s, u"El servidor se quedó sin memoria"_s},
        {u"53300"_s, u"El servidor ya tiene demasiadas conexiones. Inténtalo de nuevo en un momento"_s},
        {u"55006"_s, u"Otro trabajo está usando lo mismo. Inténtalo de nuevo en un momento"_s},
        {u"3D000"_s, u"La base ya no existe"_s},
        {u"3F000"_s, u"El esquema ya no existe"_s},
    };
    // Returned as it stands, with no arg(): a %1 written in one of these sentences would reach the
    // person unfilled.
    if (const auto it = exactos.constFind(codigo); it != exactos.cend())
        return *it;
    static const QHash<QString, QString> clases{
        {u"22"_s, u"Un valor no vale para su columna (código %1)"_s},
        {u"23"_s, u"Los datos no cumplen una regla de la tabla (código %1)"_s},
        {u"28"_s, u"La base no aceptó la cuenta (código %1)"_s},
        {u"42"_s, u"La base no aceptó lo que se le pidió: algo cambió o falta (código %1)"_s},
        {u"53"_s, u"Al servidor le faltan recursos (código %1)"_s},
        {u"54"_s, u"Lo pedido pasa de lo que el servidor admite (código %1)"_s},
        {u"0A"_s, u"La base no permite hacer esto (código %1)"_s},
        {u"XX"_s, u"El servidor tuvo una falla interna (código %1)"_s},
        {u"58"_s, u"El servidor tuvo una falla de su sistema (código %1)"_s},
    };
    // The first two characters of a SQLSTATE are its class: 22023 is not among the whole codes, so
    // it gives the sentence of class 22 with 22023 in place of %1.
    if (const auto it = clases.constFind(codigo.left(2)); it != clases.cend())
        return it->arg(codigo);
    // 25P02 ends here, since 25006 is the one code of its class that is listed; textoFalloSql then
    // writes its general sentence with the code.
    return {};
}

}  // namespace

QString textoFalloSql(const QString &texto, const QString &codigo)
{
    // Without this test a failure that has no code could end as the general sentence with nothing
    // after "código".
    if (esCodigoSinConexion(codigo))
        return textoSinConexion();
    if (const QString espera = textoEspera(codigo); !espera.isEmpty())
        return espera;
    // A text that no function raised is dropped whole here; from then on only its code counts.
    if (!esMensajePropio(texto, codigo)) {
        const QString causa = textoPorCodigo(codigo);
        return causa.isEmpty() ? u"La base no pudo hacerlo (código %1)"_s.arg(codigo) : causa;
    }
    // The severity is one word in capitals, in the server's language ("ERROR",
    // "FATAL", "FEHLER"), and blanks or the line's end follow it. Only that
    // first word goes: "ERROR:  FATAL:  algo" keeps its second one, and a
    // sentence of the message's own ("Fuera de turno: …") stays whole.
    static const QRegularExpression gravedad(u"^\\p{Lu}+:(\\s+|$)"_s);
    QString linea = texto.trimmed().section(u'\n', 0, 0).trimmed();
    // The pattern lacks the multiline option, so ^ matches only at the start and one match at most
    // is removed: "ERROR:  Fuera de turno: espera" becomes "Fuera de turno: espera".
    linea.remove(gravedad);
    // A message that was nothing but its severity word, such as "ERROR:", is empty by now, and the
    // code takes its place.
    return linea.isEmpty() ? u"La base no pudo hacerlo (código %1)"_s.arg(codigo) : linea;
}

// Expects an error that did happen: a default QSqlError has no native code, so it too would read
// as a lost connection.
QString textoFalloSql(const QSqlError &error)
{
    if (error.type() == QSqlError::ConnectionError)
        return textoSinConexion();
    return textoFalloSql(error.databaseText(), error.nativeErrorCode());
}

// The three textoReglas sentences differ only in their verb (abre, guarda, cambia), so a rewording
// has to be made in all three; the same holds for the textoTipos family.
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

// Speaks of the hold that could not be taken, not of rules, so this refusal can be told from
// textoReglasAbrir's.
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

// Names no particular use, so the one sentence fits opening, saving and changing alike.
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
