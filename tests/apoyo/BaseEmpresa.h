#pragma once

#include "BaseDePrueba.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// A company base on a test's fresh database: step 1 of the Suite's schema and,
// when asked, the plant's own objects of the demo, run as superuser the way a
// plant's administrator runs them; and logins of real, non-superuser accounts
// to exercise what the base lets each role do.
class BaseEmpresa
{
public:
    explicit BaseEmpresa(BaseDePrueba &base) : m_base(base) {}

    // Runs a script of blocks separated by "-- @@" lines in one transaction on
    // the superuser's connection; false with "ruta, bloque N: texto" on error.
    bool correrScript(const QString &ruta, QString *error = nullptr);
    // The blocks of a script as the runner cuts them (empty when it cannot be read).
    static QStringList bloques(const QString &ruta);
    // Step 1 of the company base, ":/sql/13_base_limpia.sql".
    bool prepararBaseLimpia(QString *error = nullptr);
    // The program's steps 1 to `paso` of the company base, each as the
    // installer runs it.
    bool prepararHasta(int paso, QString *error = nullptr);
    // Step 1 and then the plant objects of demo/planta.sql.
    bool prepararPlanta(QString *error = nullptr);
    // A valid test database, step 1, the plant objects and then a test's own
    // plant rows (`siembra`, run as superuser).
    bool sembrarPlanta(const QString &siembra, QString *error);

    // A login role of this test only (dropped with the test's database) that
    // belongs to the given roles; empty on failure.
    QString crearCuenta(const QString &prefijo, const QStringList &roles = {});
    // An open connection as that account, under a name of its own.
    QSqlDatabase abrirComo(const QString &cuenta, const QString &clave, QString *error = nullptr);
    QSqlDatabase abrirComo(const QString &cuenta) { return abrirComo(cuenta, m_base.claveRoles()); }

    // One statement on `db`: the first value of the first row, or the SQLSTATE
    // and the server's message of its failure.
    struct Resultado
    {
        bool ok = false;
        QVariant valor;
        QString codigo;
        QString mensaje;
    };
    static Resultado consultar(QSqlDatabase db, const QString &sql, const QVariantList &valores = {});
    // The same for a statement whose values are secret: they travel as real
    // libpq parameters ($1, $2 …), never inside the statement text.
    static Resultado consultarSecreto(QSqlDatabase db, const QString &sql, const QStringList &valores);

    // The server's primary message, without the "ERROR:" word and the driver's additions.
    static QString mensajePrimario(const QString &textoServidor);

private:
    BaseDePrueba &m_base;
};
