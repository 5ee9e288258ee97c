#pragma once

#include "BaseDePrueba.h"
#include "PasosBase.h"

#include <QHash>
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
    // Each preparation first asks for the test's database: without the
    // fixture's server it fails with the reason.
    // Step 1 of the company base, ":/sql/13_base_limpia.sql", and the function
    // of steps 5 and 7 through which an account that may only read holds a
    // department's table (":/sql/17_reservar_tablas.sql",
    // ":/sql/19_reservar_legibles.sql").
    bool prepararBaseLimpia(QString *error = nullptr);
    // The program's steps 1 to `paso` of the company base, each as the
    // installer runs it.
    bool prepararHasta(int paso, QString *error = nullptr);
    // Step 1 and then the plant objects of demo/planta.sql.
    bool prepararPlanta(QString *error = nullptr);
    // A valid test database, step 1, the plant objects and then a test's own
    // plant rows (`siembra`, run as superuser).
    bool sembrarPlanta(const QString &siembra, QString *error);
    // The plant of prepararPlanta brought up to date by the program's later
    // steps, as a plant's base stands after the installer's update.
    bool prepararPlantaAlDia(QString *error);
    // The demo's plant rows, demo/datos.sql, over a prepared plant.
    bool cargarDemo(QString *error);

    // A login role of this test only (dropped with the test's database) that
    // belongs to the given roles; empty on failure.
    QString crearCuenta(const QString &prefijo, const QStringList &roles = {});
    // An account in a role of this test that owns the test's database: an
    // owner who is not a superuser. Empty on failure.
    QString crearDuenoDeBase(const QString &prefijo);
    // An open connection as that account, under a name of its own.
    QSqlDatabase abrirComo(const QString &cuenta, const QString &clave, QString *error = nullptr);
    QSqlDatabase abrirComo(const QString &cuenta) { return abrirComo(cuenta, m_base.claveRoles()); }
    // One connection per account, opened on first use and kept while this
    // object lives, for the scenes that switch between people often.
    QSqlDatabase conexionDe(const QString &cuenta);
    QString crearAdministrador(const QString &prefijo)
    {
        return crearCuenta(prefijo, {QStringLiteral("ulmavera_administrador")});
    }
    // A department of this test made as the administration screen makes it,
    // by an administrator's login, with the given icons (none: left without
    // any). It is named `nombre` and the test's suffix, so that its
    // cluster-wide role depto_<nombre>_<suffix> is this test's alone and is
    // dropped with the base. false with the server's message on failure.
    bool crearDepartamento(QSqlDatabase admin, const QString &nombre, const QStringList &iconos, QString *rol,
                           QString *error);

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

    // A captain's password of the plant, set by the superuser; the secret
    // travels as a parameter.
    Resultado fijarClaveCapitan(qlonglong trabajador, const QString &clave);

    // The server's primary message, without the "ERROR:" word and the driver's additions.
    static QString mensajePrimario(const QString &textoServidor);

private:
    bool baseValida(QString *error) const;
    bool correrPaso(const PasoBase &paso, QString *error);

    BaseDePrueba &m_base;
    QHash<QString, QString> m_conexiones;  // account → connection name
};
