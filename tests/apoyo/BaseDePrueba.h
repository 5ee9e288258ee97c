#pragma once

#include "ConexionBd.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A fresh database on the test run's PostgreSQL server, dropped when the
// object goes. The superuser's password comes from the fixture's file, never
// from the code.
class BaseDePrueba
{
public:
    explicit BaseDePrueba(const QString &prefijo = QStringLiteral("prueba"));
    // A fresh copy of `modelo` as it stands (its tables, types and
    // look-alikes), for the rows of a test that share one costly setup: each
    // row still gets a database of its own. The roles stay the model's (the
    // copy neither makes nor drops them); the model is closed for the copy.
    BaseDePrueba(BaseDePrueba &modelo, const QString &prefijo);
    ~BaseDePrueba();
    BaseDePrueba(const BaseDePrueba &) = delete;
    BaseDePrueba &operator=(const BaseDePrueba &) = delete;

    bool valida() const { return !m_nombre.isEmpty(); }
    const QString &error() const { return m_error; }
    const QString &nombre() const { return m_nombre; }

    // Superuser connection data to the fresh database (or to "postgres").
    ConexionBd conexion() const;
    ConexionBd conexionServidor() const;
    QString claveSuperusuario() const { return m_clave; }

    // An open superuser connection to the fresh database, under its own name.
    QSqlDatabase superusuario();
    // Runs statements as superuser on the fresh database; false and a warning on error.
    bool ejecutar(const QString &sql);

    // A login role of this test only, named from `prefijo`, dropped with the
    // database; it logs in with claveRoles(). `opciones` go after
    // CREATE ROLE ... LOGIN (for instance "IN ROLE x").
    QString crearRol(const QString &prefijo, const QString &opciones = {});
    const QString &claveRoles() const { return m_claveRoles; }
    // What makes this test's names unique on the shared server (lower-case
    // hexadecimal), for the roles its functions derive from names.
    QString sufijo() const { return m_nombre.right(12); }
    // A role that something else creates during the test (a department's, an
    // account's): dropped with the database, whether it came to exist or not.
    void apuntarRol(const QString &rol)
    {
        m_roles.append(rol);
        parecidasDe(rol);
    }
    // Sets a role's password (or SCRAM verifier) as a real parameter.
    bool ponerClave(const QString &rol, const QString &clave);
    // Cluster roles the company base names (scada_owner, …) are shared by
    // every test of the run: made once, never dropped.
    bool asegurarRolComun(const QString &nombre);

    static QString raizProyecto();

    // The base is a copy of a hostile one (tests/apoyo/parecidas.sql): a
    // department's look-alikes of what the Suite's statements call, in public
    // and in a schema named like each login of the test, each writing a
    // marker with this database's name into the server's log when it runs.
    // The lines written since the base was made, each with what ran, as whom
    // and the statement that reached it: empty while none ran. The base fails
    // its test when it goes with any (a failure of the test function that
    // drops it, and the program's exit code).
    QStringList huellasParecidas() const;
    // From now on: a test that judges its rows one by one (in its cleanup)
    // has failed each for its own lines.
    void olvidarHuellasParecidas();
    // The look-alikes stored after `desde` made in a schema that carries them.
    bool reponerParecidas(const QString &esquema, int desde = 0);
    // The look-alikes in a schema named like that role (its "$user").
    bool parecidasDe(const QString &rol);
    // A test that puts a schema of its own under a login's name sets the
    // login's aside whole (renamed: nothing dropped or made again) and
    // brings it back once it dropped its own, with what its new types added
    // meanwhile. devolverEsquema is false when there was none to bring back.
    bool apartarEsquema(const QString &esquema);
    bool devolverEsquema(const QString &esquema);
    // A test that puts its own look-alikes among the base's in a schema
    // takes away only the base's of the same name and argument types
    // (`funciones` and `operadores` as regprocedure and regoperator read
    // them: "f(oid, text)", "=(oid, regclass)"), and puts them back after.
    bool quitarIguales(const QString &esquema, const QStringList &funciones, const QStringList &operadores);
    bool reponerIguales(const QString &esquema);

private:
    void copiarDe(const QString &plantilla, const QString &prefijo);
    void cerrarConexiones();
    bool comoHostil(const QString &sql);

    QString m_host;
    int m_puerto = 0;
    QString m_clave;
    QString m_nombre;
    QString m_error;
    QString m_claveRoles;
    QStringList m_roles;
    QString m_registro;        // the server's log
    bool m_deLaHostil = false;  // a copy of the hostile base, not of a model
    bool m_prestar = false;     // the department needs schemas lent for its look-alikes
    int m_logins = 0;           // the logins given look-alikes here
    qint64 m_inicioRegistro = 0;
    QHash<QString, QList<int>> m_iguales;  // what quitarIguales took, by schema
};

// Skips the test when the fixture's server is not there (a test run without
// the "pg" fixture).
#define REQUIERE_BASE(base)                                                                                            \
    do {                                                                                                               \
        if (!(base).valida())                                                                                          \
            QFAIL(qPrintable((base).error()));                                                                         \
    } while (false)

// A test that holds a catalogue every database of its server shares (the
// roles' pg_authid) would make every other test's role change wait: it runs
// only on a server of its own (ulmavera_servidor_propio in tests/CMakeLists.txt)
// and skips itself on the shared one.
#define REQUIERE_SERVIDOR_PROPIO()                                                                                      \
    do {                                                                                                               \
        if (!qEnvironmentVariableIsSet("ULMAVERA_PRUEBA_SERVIDOR_PROPIO"))                                             \
            QSKIP("Toma el catálogo de roles de todo el servidor: corre en un servidor propio");                      \
    } while (false)
