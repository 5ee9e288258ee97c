#pragma once

#include "BaseEmpresa.h"

#include <QDebug>
#include <QTest>

// What the database tests ask of one statement, on top of BaseEmpresa::consultar.

// Its first value; a failure is warned with the statement, and the check that
// reads the empty value fails next to it.
inline QVariant valor(QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    const auto r = BaseEmpresa::consultar(db, sql, valores);
    if (!r.ok)
        qWarning().noquote() << sql << "falló:" << r.mensaje;
    return r.valor;
}

// How many sessions `usuario` holds on the base of `db`; with `soloEsperando`
// only those waiting for a lock. -1 when it could not be asked.
inline int sesionesDe(QSqlDatabase db, const QString &usuario, bool soloEsperando)
{
    const QVariant n = valor(db,
                             QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE usename = ? "
                                            "AND datname = current_database()")
                                 + (soloEsperando ? QStringLiteral(" AND wait_event_type = 'Lock'") : QString()),
                             {usuario});
    return n.isValid() ? n.toInt() : -1;
}

// The statement must run.
#define LLAMAR(db, sql, ...)                                                                                           \
    do {                                                                                                               \
        const auto r_ = BaseEmpresa::consultar((db), (sql), {__VA_ARGS__});                                            \
        QVERIFY2(r_.ok, qPrintable(r_.mensaje));                                                                       \
    } while (false)

// The statement must fail with this SQLSTATE and this primary message.
#define FALLA(db, sql, codigoEsperado, mensajeEsperado, ...)                                                           \
    do {                                                                                                               \
        const auto r_ = BaseEmpresa::consultar((db), (sql), {__VA_ARGS__});                                            \
        QVERIFY2(!r_.ok, qPrintable(QString::fromUtf8("debía fallar: ") + (sql)));                                     \
        QCOMPARE(r_.codigo, QString(codigoEsperado));                                                                  \
        QCOMPARE(r_.mensaje, QString(mensajeEsperado));                                                                \
    } while (false)

// A test's scene (anything with bool preparar(QString *error)) must be ready.
#define PREPARAR(escena)                                                                                               \
    do {                                                                                                               \
        QString errorEscena;                                                                                           \
        QVERIFY2((escena).preparar(&errorEscena), qPrintable(errorEscena));                                           \
    } while (false)
