#include "nombrepi.h"

using namespace Qt::StringLiterals;

namespace {

bool letra(QChar c) { return c >= u'A' && c <= u'Z'; }
bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<QString> normalizarEstacion(QStringView texto, QString *motivo)
{
    // Spaces only, as the server's btrim: a tab stays and then fails the rule.
    qsizetype inicio = 0;
    qsizetype fin = texto.size();
    while (inicio < fin && texto.at(inicio) == u' ')
        ++inicio;
    while (fin > inicio && texto.at(fin - 1) == u' ')
        --fin;
    if (inicio == fin) {
        if (motivo)
            *motivo = u"Falta el nombre de la estación"_s;
        return std::nullopt;
    }

    // Only a to z are folded, as upper() under the collation "C": "ñ", accents
    // and the dotless i stay as typed and are refused.
    QString id = texto.sliced(inicio, fin - inicio).toString();
    for (QChar &c : id) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }

    bool valida = id.size() <= 40 && letra(id.front());
    for (qsizetype i = 1; valida && i < id.size(); ++i)
        valida = letra(id.at(i)) || cifra(id.at(i)) || id.at(i) == u'-';
    if (valida)
        return id;
    if (motivo)
        *motivo = u"El nombre de estación '"_s + id
                  + u"' no sirve: usa solo letras A-Z, números y guion, empieza con letra y hasta 40 "
                    u"(sin espacios, acentos ni ñ)"_s;
    return std::nullopt;
}

QString rolDePi(const QString &estacion)
{
    QString tabla = estacion.toLower();
    tabla.replace(u'-', u'_');
    return u"pi_"_s + tabla;
}
