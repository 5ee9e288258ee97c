/*
 * Runs one statement straight on the libpq connection under a Qt one, its values sent apart from
 * the SQL text. The values become UTF-8 buffers, libpq gets pointers into them, and the buffers
 * are zeroed once the call returns, before success or failure is decided.
 */
#include "ConsultaSecreta.h"

#include "ConexionPg.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Resultado = ResultadoLibpq;

void poner(QString *destino, const QString &valor)
{
    if (destino)
        *destino = valor;
}

}  // namespace

bool ejecutarConSecreto(QSqlDatabase db, const QString &sql, const QStringList &valores, QString *error,
                        QString *primerValor, QString *codigo)
{
    PGconn *pg = conexionPg(db);
    if (!pg) {
        poner(error, u"No hay conexión con el servidor"_s);
        return false;
    }
    std::vector<QByteArray> textos;
    std::vector<const char *> punteros;
    textos.reserve(valores.size());
    for (const QString &v : valores) {
        textos.push_back(v.toUtf8());
        punteros.push_back(textos.back().constData());
    }
    // With no types given the server infers each parameter's; with no lengths or formats each
    // value travels as zero-terminated text, and the final 0 asks for text results.
    const Resultado r(PQexecParams(pg, sql.toUtf8().constData(), int(punteros.size()), nullptr, punteros.data(),
                                   nullptr, nullptr, 0));
    // The values' bytes are this call's own copies: zeros over them before
    // they are freed.
    for (QByteArray &t : textos) {
        // Calling data() on a shared buffer would first copy it, and the zeros would land on the
        // copy.
        if (!t.isEmpty() && t.isDetached())
            explicit_bzero(t.data(), size_t(t.size()));
    }
    // libpq can return no result at all, so the message then comes from the connection and there
    // is no SQLSTATE.
    const ExecStatusType estado = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
        const char *mensaje = r ? PQresultErrorMessage(r.get()) : PQerrorMessage(pg);
        poner(error, QString::fromUtf8(mensaje).trimmed());
        poner(codigo, r ? QString::fromLatin1(PQresultErrorField(r.get(), PG_DIAG_SQLSTATE)) : QString());
        return false;
    }
    if (primerValor && estado == PGRES_TUPLES_OK && PQntuples(r.get()) > 0 && PQnfields(r.get()) > 0)
        *primerValor = QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
    return true;
}
