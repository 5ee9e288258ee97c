#include "MensajeServidor.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

QString mensajeDelServidor(const QString &texto)
{
    // The severity is one word in capitals, in the server's language ("ERROR",
    // "FATAL", "FEHLER"), and blanks or the line's end follow it. Only that
    // first word goes: "ERROR:  FATAL:  algo" keeps its second one, and a
    // sentence of the message's own ("Fuera de turno: …") stays whole.
    static const QRegularExpression gravedad(u"^\\p{Lu}+:(\\s+|$)"_s);
    QString linea = texto.trimmed().section(u'\n', 0, 0).trimmed();
    linea.remove(gravedad);
    return linea;
}
