#include "AlmacenMemoria.h"
#include "Configuracion.h"
#include "PasosBase.h"
#include "ProveedorLocal.h"
#include "Sesion.h"
#include "laboratorio/BaseLocal.h"
#include "laboratorio/ControlPractica.h"
#include "laboratorio/ProveedorLocalPg.h"
#include "textosGuardas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <functional>
#include <thread>

#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The real provider as the session holds it, counting its updates.
class ProveedorQueCuenta final : public ProveedorLocal
{
public:
    explicit ProveedorQueCuenta(ProveedorLocalPg *pg) : m_pg(pg) {}
    bool disponible() const override { return m_pg->disponible(); }
    QString motivo() const override { return m_pg->motivo(); }
    bool existe() const override { return m_pg->existe(); }
    bool crear(const QString &u, const QString &c, QString *e) override { return m_pg->crear(u, c, e); }
    bool entrar(const QString &u, const QString &c, QString *e) override { return m_pg->entrar(u, c, e); }
    bool ponerAlDia(const QString &u, const QString &c, QString *e) override
    {
        ++*puestasAlDia;
        return m_pg->ponerAlDia(u, c, e);
    }
    bool red(bool abrir, QString *m) override { return m_pg->red(abrir, m); }
    bool escuchaEnRed() const override { return m_pg->escuchaEnRed(); }
    void apagar() override { m_pg->apagar(); }
    ConexionBd conexion() const override { return m_pg->conexion(); }

    std::shared_ptr<int> puestasAlDia = std::make_shared<int>(0);

private:
    std::unique_ptr<ProveedorLocalPg> m_pg;
};

// The local server made, started and stopped by the real PostgreSQL 17
// programs. They refuse root: as root the base runs them as the unprivileged
// user of scripts/pg.sh. Most cases go through wrappers in a bin folder of the
// test's own, which can also spoil the new cluster to make a later step of
// crear fail.
class PruebaBaseLocalServidor : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    static bool esRoot() { return geteuid() == 0; }
    static QString usuarioPg() { return u"ulmavera-pg"_s; }

    static QString programasReales() { return QFileInfo(QStringLiteral(ULMAVERA_PG_BIN)).canonicalFilePath(); }

    QString ruta(const QString &nombre) const { return m_dir->filePath(nombre); }

    static QByteArray leer(const QString &archivo)
    {
        QFile f(archivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static bool escribir(const QString &archivo, const QByteArray &contenido)
    {
        QFile f(archivo);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(contenido) == contenido.size();
    }

    // As root, the server's user must own the folders it writes in.
    static void entregar(const QString &carpeta)
    {
        if (esRoot())
            QProcess::execute(u"chown"_s, {u"-R"_s, usuarioPg() + u":"_s, carpeta});
    }

    static void guion(const QString &archivo, const QString &cuerpo)
    {
        escribir(archivo, (u"#!/bin/sh\n"_s + cuerpo + u'\n').toUtf8());
        QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                           | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

    // The wrappers; `trasInitdb` runs after a good initdb with $D the new
    // data folder and `como` running a command as the server's user.
    ProgramasPostgres envoltorios(const QString &trasInitdb = {}) const
    {
        const QString bin = ruta(u"pg/bin"_s);
        QDir().mkpath(bin);
        // The base already runs them as the server's user.
        const QString como = u"como() { \"$@\"; }\n"_s;
        // While the file "cerrojo" is there, a program leaves the file
        // "retenido" and waits until the test takes "cerrojo" away.
        const QString cerrojo = u"[ ! -e '%1' ] || { : > '%2'; while [ -e '%1' ]; do sleep 0.02; done; rm -f '%2'; }\n"_s
                                    .arg(ruta(u"cerrojo"_s), ruta(u"retenido"_s));
        const QString real = programasReales();
        // A throwaway cluster: nothing is synced to disk, as with the fixture's
        // server (pg.sh --desechable), which keeps the test quick on a busy machine.
        guion(bin + u"/initdb"_s, como + cerrojo
                                      + u"como '%1/initdb' --no-sync \"$@\" || exit $?\nD=\"$2\"\n"_s.arg(real)
                                      + trasInitdb);
        // A start fails once while the file "fallar_arranque" is there.
        guion(bin + u"/pg_ctl"_s, como + cerrojo
                                      + u"for ultimo in \"$@\"; do :; done\n"
                                        "if [ \"$ultimo\" = start ] && [ -e '%1' ]; then rm -f '%1'; "
                                        "echo 'arranque de prueba fallido'; exit 1; fi\n"_s.arg(ruta(u"fallar_arranque"_s))
                                      + u"[ \"$ultimo\" != start ] || set -- -o '-c fsync=off -c full_page_writes=off' \"$@\"\n"
                                        "como '%1/pg_ctl' \"$@\""_s.arg(real));
        guion(bin + u"/postgres"_s, como + u"como '%1/postgres' \"$@\""_s.arg(real));
        escribir(ruta(u"pg/COPYRIGHT"_s), "PostgreSQL Database Management System\n");
        return BaseLocal::buscarProgramas(bin);
    }

    static quint16 puertoLibre()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        return s.serverPort();
    }

    static bool puertoSinServidor(quint16 puerto)
    {
        QTcpServer s;
        return s.listen(QHostAddress::LocalHost, puerto);
    }

    // A failure's message and the log it points to, to read why.
    static QByteArray conDetalle(const QString &error)
    {
        const qsizetype en = error.indexOf(u"Detalle en: "_s);
        const QByteArray texto = error.toUtf8();
        return en < 0 ? texto : texto + "\n" + leer(error.mid(en + 12));
    }

    struct Consulta
    {
        bool ok = false;
        QVariant valor;
        QString error;
    };

    static Consulta consultar(const ConexionBd &bd, const QString &clave, const QString &sql)
    {
        Consulta r;
        const QString nombre = u"prueba_lab_%1"_s.arg(QUuid::createUuid().toString(QUuid::Id128));
        {
            QString error;
            if (!bd.abrir(nombre, &error, clave)) {
                r.error = error;
            } else {
                QSqlQuery q(QSqlDatabase::database(nombre, false));
                r.ok = q.exec(sql);
                if (r.ok && q.next())
                    r.valor = q.value(0);
                r.error = q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(nombre);
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(programasReales() + u"/initdb"_s).isExecutable(), ULMAVERA_PG_BIN);
        if (esRoot()) {
            QProcess id;
            id.start(u"id"_s, {usuarioPg()});
            QVERIFY(id.waitForFinished(10000));
            QVERIFY2(id.exitCode() == 0, "falta el usuario de scripts/pg.sh");
        }
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir().mkpath(ruta(u"lab"_s)));
        entregar(m_dir->path());
    }

    // A stop asked from outside ends the program as closing its window does:
    // the Laboratorio's server it found running is stopped, and the next
    // start finds its port free.
    void senalApagaElServidor_data()
    {
        QTest::addColumn<int>("senal");
        QTest::addRow("SIGTERM") << int(SIGTERM);
        QTest::addRow("SIGINT") << int(SIGINT);
        QTest::addRow("SIGHUP") << int(SIGHUP);
    }

    void senalApagaElServidor()
    {
        QFETCH(int, senal);
        const QString datos = ruta(u"lab/laboratorio"_s);
        QVERIFY(QDir().mkpath(datos));
        entregar(datos);
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos, puerto, envoltorios());
        QString error;
        QVERIFY2(base.crear(u"ana_lab"_s, u"clave-lab"_s, &error), conDetalle(error).constData());
        QVERIFY2(base.encender(&error), conDetalle(error).constData());
        const auto apagarAlFinal = qScopeGuard([&base] { base.apagar(); });

        QProcess programa;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(u"ULMAVERA_LAB_DIR"_s, datos);
        entorno.insert(u"ULMAVERA_LAB_PUERTO"_s, QString::number(puerto));
        entorno.insert(u"ULMAVERA_SIN_CARGA"_s, u"1"_s);
        entorno.insert(u"QT_LOGGING_RULES"_s, u"ulmavera.arranque.debug=true"_s);
        programa.setProcessEnvironment(entorno);
        programa.setProcessChannelMode(QProcess::MergedChannels);
        programa.start(QStringLiteral(ULMAVERA_PROGRAMA), {u"--config"_s, ruta(u"zelmora.ini"_s)});
        QVERIFY(programa.waitForStarted(30000));
        QByteArray salida;
        QElapsedTimer reloj;
        reloj.start();
        while (!salida.contains("ventana cargada") && programa.state() == QProcess::Running
               && !reloj.hasExpired(60000)) {
            programa.waitForReadyRead(500);
            salida += programa.readAll();
        }
        QVERIFY2(salida.contains("ventana cargada"), salida.constData());
        QVERIFY(base.corriendo());

        QCOMPARE(::kill(pid_t(programa.processId()), senal), 0);
        QVERIFY2(programa.waitForFinished(60000), salida.constData());
        salida += programa.readAll();
        QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
        QVERIFY2(!base.corriendo(), salida.constData());
        QVERIFY(puertoSinServidor(puerto));
    }

    // The base's own connections (its creation's, its update at every local
    // login) carry the bounds of every other connection of the Suite: a table
    // held elsewhere is given up at the lock's bound, and their options are
    // the company's. Before, the update waited for the table without end, on
    // the thread the window waits on.
    void conexionPropiaAcotada()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        QVERIFY(QDir().mkpath(datos));
        entregar(datos);
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos, puerto, envoltorios());
        const QString clave = u"clave-lab"_s;
        QString error;
        QVERIFY2(base.crear(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QVERIFY2(base.encender(&error), conDetalle(error).constData());
        const auto apagarAlFinal = qScopeGuard([&base] { base.apagar(); });
        ConexionBd bd = base.conexion();
        bd.usuario = u"ana_lab"_s;

        // What its connection was opened with, as the server tells it while
        // the update waits on the held table.
        const QString retiene = u"retiene_version"_s;
        QVERIFY2(bd.abrir(retiene, &error, clave), qPrintable(error));
        const auto cerrar = qScopeGuard([&retiene] { cerrarConexion(retiene); });
        QSqlDatabase db = QSqlDatabase::database(retiene, false);
        QVERIFY(db.transaction());
        QSqlQuery q(db);
        QVERIFY2(q.exec(u"LOCK TABLE ulmavera.version IN ACCESS EXCLUSIVE MODE"_s), qPrintable(q.lastError().text()));

        std::atomic<bool> hecho{false};
        bool puesta = true;
        QString texto;
        std::thread hilo([&] {
            puesta = base.ponerAlDia(u"ana_lab"_s, clave, &texto);
            hecho = true;
        });
        QString nombreApp;
        QElapsedTimer reloj;
        reloj.start();
        while (!hecho && !reloj.hasExpired(90000)) {
            if (nombreApp.isEmpty()) {
                Consulta quien = consultar(bd, clave,
                                           u"SELECT application_name FROM pg_stat_activity WHERE wait_event_type = "
                                           "'Lock' AND application_name LIKE 'baselocal%'"_s);
                nombreApp = quien.valor.toString();
            }
            QTest::qWait(50);
        }
        const bool termino = hecho;
        db.rollback();
        hilo.join();
        QVERIFY2(termino, "la puesta al día esperó la tabla retenida sin límite");
        QVERIFY(!puesta);
        QCOMPARE(texto, u"No se pudo revisar la base: "_s + textoEspera(u"55P03"_s));
        // Named as the Suite's other connections are (application_name), so
        // opened with their options: the same bounds, keepalives and
        // tcp_user_timeout.
        QVERIFY2(nombreApp.startsWith(u"baselocal_"_s), qPrintable(nombreApp));
        QVERIFY(!QSqlDatabase::connectionNames().contains(nombreApp));

    }

    // The whole road: an empty folder becomes the base, left stopped; started,
    // it holds ulmavera_lab with the company steps and the lab schema.
    void crearEncenderPonerAlDia()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        QVERIFY(QDir().mkpath(datos));
        entregar(datos);
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos, puerto, envoltorios());
        const QString clave = u"clave ñ con espacios y 'comillas'"_s;
        QString error;
        QVERIFY2(base.crear(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QVERIFY(base.existe());
        QVERIFY(!base.corriendo());
        QVERIFY(puertoSinServidor(puerto));
        QVERIFY(leer(datos + u"/postgresql.conf"_s)
                    .endsWith("\nlisten_addresses = 'localhost'\nunix_socket_directories = ''\n"));
        QCOMPARE(leer(ruta(u"lab/AVISO-PostgreSQL.txt"_s)), QByteArray("PostgreSQL Database Management System\n"));
        QVERIFY(!QFileInfo::exists(ruta(u"lab/registros"_s)));

        QVERIFY2(base.encender(&error), conDetalle(error).constData());
        QVERIFY(base.corriendo());
        QVERIFY2(base.encender(&error), conDetalle(error).constData());  // already up: no probe of its own port

        ConexionBd bd = base.conexion();
        bd.usuario = u"ana_lab"_s;
        QVERIFY(!consultar(bd, u"otra"_s, u"SELECT 1"_s).ok);
        Consulta r = consultar(bd, clave,
                               u"SELECT pg_get_userbyid(datdba) || ' ' || pg_encoding_to_char(encoding) FROM "
                               "pg_database WHERE datname = current_database()"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.valor.toString(), u"ana_lab UTF8"_s);
        r = consultar(bd, clave, u"SELECT max(version) FROM ulmavera.version WHERE capa = 'base'"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.valor.toInt(), pasosBase().constLast().numero);
        r = consultar(bd, clave,
                      u"INSERT INTO lab.simulacion (nombre) VALUES ('prueba') RETURNING "
                      "concat_ws(' ', id, grafo::text, posiciones::text, intervalo, desde IS NULL, hasta IS NULL, "
                      "semilla, modificada IS NOT NULL)"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.valor.toString(), uR"(1 {"nodos": [], "cables": []} {} exacta t t 1 t)"_s);
        QVERIFY(!consultar(bd, clave, u"INSERT INTO lab.simulacion (nombre) VALUES ('prueba')"_s).ok);
        QVERIFY(!consultar(bd, clave, u"INSERT INTO lab.simulacion (nombre, intervalo) VALUES ('b', 'dias')"_s).ok);
        QVERIFY(!consultar(bd, clave, u"INSERT INTO lab.simulacion (id, nombre) VALUES (7, 'c')"_s).ok);
        QVERIFY(consultar(bd, clave, u"INSERT INTO lab.simulacion (nombre, intervalo) VALUES ('d', 'horas')"_s).ok);

        // Once the lab table is there, no DDL runs again: any would hit this trigger.
        QVERIFY(consultar(bd, clave,
                          u"CREATE FUNCTION public.prueba_sin_ddl() RETURNS event_trigger LANGUAGE plpgsql AS "
                          "$$BEGIN RAISE EXCEPTION 'ddl de prueba'; END$$"_s)
                    .ok);
        QVERIFY(consultar(bd, clave, u"CREATE EVENT TRIGGER prueba_sin_ddl ON ddl_command_start EXECUTE FUNCTION "
                                     "public.prueba_sin_ddl()"_s)
                    .ok);
        QVERIFY2(base.ponerAlDia(u"ana_lab"_s, clave, &error), qPrintable(error));
        QVERIFY2(base.ponerAlDia(u"ana_lab"_s, clave, &error), qPrintable(error));
        QVERIFY(consultar(bd, clave, u"ALTER EVENT TRIGGER prueba_sin_ddl DISABLE"_s).ok);
        QVERIFY(consultar(bd, clave, u"DROP TABLE lab.simulacion"_s).ok);
        QVERIFY(consultar(bd, clave, u"ALTER EVENT TRIGGER prueba_sin_ddl ENABLE"_s).ok);
        // Without the table the lab script runs, and its failure is rolled back whole.
        QVERIFY(!base.ponerAlDia(u"ana_lab"_s, clave, &error));
        QVERIFY2(error.startsWith(u":/sql/lab/01_laboratorio.sql, bloque "_s), qPrintable(error));
        QVERIFY2(error.contains(u"ddl de prueba"_s), qPrintable(error));
        QVERIFY(consultar(bd, clave, u"ALTER EVENT TRIGGER prueba_sin_ddl DISABLE"_s).ok);
        QVERIFY2(base.ponerAlDia(u"ana_lab"_s, clave, &error), qPrintable(error));
        r = consultar(bd, clave, u"SELECT count(*) FROM lab.simulacion"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.valor.toInt(), 0);

        QString sinClave;
        QVERIFY(!base.ponerAlDia(u"ana_lab"_s, u"otra"_s, &sinClave));
        QVERIFY2(sinClave.startsWith(u"No se pudo conectar a ulmavera_lab: "_s), qPrintable(sinClave));

        base.apagar();
        QVERIFY(!base.corriendo());
        QVERIFY(puertoSinServidor(puerto));
        QVERIFY(!base.crear(u"ana_lab"_s, clave, &error));
        QCOMPARE(error, u"Ya existe una base local en %1."_s.arg(datos));
    }

    // A failure at any step after initdb leaves neither a data folder nor a
    // running server.
    void falloTrasInitdb_data()
    {
        QTest::addColumn<QString>("trasInitdb");
        QTest::addColumn<bool>("ocuparPuerto");
        QTest::addColumn<QString>("error");

        QTest::addRow("10 encender") << QString() << true << u"El puerto %1 está ocupado"_s;
        // The settings lines appended after initdb: a link in place of the
        // file (to a disk that is always full), a file that cannot be opened.
        QTest::addRow("8 enlace a un disco lleno")
            << u"ln -sf /dev/full \"$D/postgresql.conf\""_s << false
            << u"No se pudo escribir la configuración de la base nueva en "_s;
        QTest::addRow("8 no se abre") << u"rm \"$D/postgresql.conf\" && mkdir \"$D/postgresql.conf\""_s << false
                                      << u"No se pudo escribir la configuración de la base nueva en "_s;
        QTest::addRow("11 conectar a postgres")
            << u"como sed -i '1i host postgres all all reject' \"$D/pg_hba.conf\""_s << false
            << u"No se pudo conectar a la base nueva: "_s;
        QTest::addRow("12 crear ulmavera_lab")
            << u"echo 'CREATE DATABASE ulmavera_lab' | como \"$(dirname \"$0\")/postgres\" --single -D \"$D\" postgres "
               ">/dev/null"_s
            << false << u"No se pudo crear ulmavera_lab: "_s;
        QTest::addRow("13 conectar a ulmavera_lab")
            << u"como sed -i '1i host ulmavera_lab all all reject' \"$D/pg_hba.conf\""_s << false
            << u"No se pudo conectar a ulmavera_lab: "_s;
        QTest::addRow("14 esquemas")
            << u"como \"$(dirname \"$0\")/postgres\" --single -D \"$D\" template1 >/dev/null <<'SQL'\n"
               "CREATE FUNCTION prueba_falla() RETURNS event_trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION "
               "'paso de prueba'; END$$\n"
               "CREATE EVENT TRIGGER prueba_falla ON ddl_command_start EXECUTE FUNCTION prueba_falla()\n"
               "SQL"_s
            << false << u"paso de prueba"_s;
    }

    void falloTrasInitdb()
    {
        QFETCH(QString, trasInitdb);
        QFETCH(bool, ocuparPuerto);
        QFETCH(QString, error);
        QTcpServer ocupa;
        QVERIFY(ocupa.listen(QHostAddress::LocalHost, 0));
        const quint16 puerto = ocupa.serverPort();
        if (!ocuparPuerto)
            ocupa.close();
        const QString datos = ruta(u"lab/laboratorio"_s);
        BaseLocal base(datos, puerto, envoltorios(trasInitdb.replace(u"$(dirname \"$0\")/postgres"_s,
                                                                     programasReales() + u"/postgres"_s)));
        QString texto;
        QVERIFY(!base.crear(u"ana_lab"_s, u"clave"_s, &texto));
        QVERIFY2(texto.contains(error.contains(u"%1"_s) ? error.arg(puerto) : error), conDetalle(texto).constData());
        QVERIFY(!QFileInfo::exists(datos));
        ocupa.close();
        QVERIFY(puertoSinServidor(puerto));
    }

    // After initdb the data folder is the server's user's, who may put a link
    // in place of postgresql.conf, to a file outside (of root's, as root): the
    // lines that keep the server to this PC are not written through it. The
    // creation fails, leaves no data folder, and the file is as it was.
    void enlaceTrasInitdb()
    {
        const QString ajeno = ruta(u"ajeno"_s);
        const QByteArray textoAjeno = "de otro\n";
        QVERIFY(escribir(ajeno, textoAjeno));
        const QString datos = ruta(u"lab/laboratorio"_s);
        BaseLocal base(datos, puertoLibre(), envoltorios(u"ln -sf '%1' \"$D/postgresql.conf\""_s.arg(ajeno)));
        QString error;
        QVERIFY(!base.crear(u"ana_lab"_s, u"clave"_s, &error));
        QCOMPARE(leer(ajeno), textoAjeno);
        QCOMPARE(error, u"No se pudo escribir la configuración de la base nueva en %1: no es un archivo propio de la "
                        "base (es un enlace, tiene otro nombre o es de otro usuario), así que no se toca"_s
                            .arg(QDir::toNativeSeparators(datos + u"/postgresql.conf"_s)));
        QVERIFY(!QFileInfo::exists(datos));
    }

    static QString escuchaServidor(const ConexionBd &bd, const QString &clave)
    {
        const Consulta r = consultar(bd, clave, u"SELECT current_setting('listen_addresses')"_s);
        return r.ok ? r.valor.toString() : r.error;
    }

    // The rules of the network block with no error, then the rules in error.
    static QString reglasRed(const ConexionBd &bd, const QString &clave)
    {
        const Consulta r = consultar(
            bd, clave,
            u"SELECT count(*) FILTER (WHERE error IS NULL AND type = 'host' "
            "AND array_to_string(database, ',') = 'ulmavera_lab' AND auth_method = 'scram-sha-256' "
            "AND array_to_string(user_name, ',') IN ('/^pi_', '+ulmavera_mantenimiento') "
            "AND address IN ('0.0.0.0', '::') AND netmask IN ('0.0.0.0', '::')) "
            "|| ' ' || count(*) FILTER (WHERE error IS NOT NULL) FROM pg_hba_file_rules"_s);
        return r.ok ? r.valor.toString() : r.error;
    }

    // A running server opened and closed: restarted each time; a failed
    // restart puts the old files back and the server up again with them.
    void redEnMarcha()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        const quint16 puerto = puertoLibre();
        BaseLocal base(datos, puerto, envoltorios());
        const QString clave = u"clave"_s;
        QString error;
        QVERIFY2(base.crear(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QVERIFY2(base.encender(&error), conDetalle(error).constData());
        ConexionBd bd = base.conexion();
        bd.usuario = u"ana_lab"_s;
        QCOMPARE(reglasRed(bd, clave), u"0 0"_s);
        QCOMPARE(escuchaServidor(bd, clave), u"localhost"_s);
        QVERIFY(!base.escuchaEnRed());

        QString mensaje;
        QVERIFY2(base.red(true, &mensaje), conDetalle(mensaje).constData());
        QVERIFY2(mensaje.endsWith(u"localport=%1"_s.arg(puerto)), qPrintable(mensaje));
        QVERIFY(base.corriendo());
        QVERIFY(base.escuchaEnRed());
        QCOMPARE(escuchaServidor(bd, clave), u"*"_s);
        QCOMPARE(reglasRed(bd, clave), u"4 0"_s);
        QVERIFY(leer(datos + u"/pg_hba.conf"_s).endsWith(BaseLocal::bloqueRed().toUtf8()));

        QVERIFY2(base.red(false, &mensaje), conDetalle(mensaje).constData());
        QCOMPARE(mensaje, u"Tu base local ya no escucha en la red."_s);
        QVERIFY(base.corriendo());
        QVERIFY(!base.escuchaEnRed());
        QCOMPARE(escuchaServidor(bd, clave), u"localhost"_s);
        QCOMPARE(reglasRed(bd, clave), u"0 0"_s);

        const QByteArray conf = leer(datos + u"/postgresql.conf"_s);
        const QByteArray hba = leer(datos + u"/pg_hba.conf"_s);
        QVERIFY(escribir(ruta(u"fallar_arranque"_s), {}));
        QVERIFY(!base.red(true, &mensaje));
        QVERIFY2(mensaje.startsWith(u"No se pudo reiniciar la base local: No se pudo encender la base del "
                                    "Laboratorio (puerto %1)."_s.arg(puerto)),
                 qPrintable(mensaje));
        QVERIFY(!QFileInfo::exists(ruta(u"fallar_arranque"_s)));
        QCOMPARE(leer(datos + u"/postgresql.conf"_s), conf);
        QCOMPARE(leer(datos + u"/pg_hba.conf"_s), hba);
        QVERIFY(base.corriendo());
        QCOMPARE(escuchaServidor(bd, clave), u"localhost"_s);

        // Stopped: the files change, the server stays down until its next start.
        base.apagar();
        QVERIFY(base.red(true, nullptr));
        QVERIFY(!base.corriendo());
        QVERIFY(base.escuchaEnRed());
        QVERIFY2(base.encender(&error), conDetalle(error).constData());
        QCOMPARE(escuchaServidor(bd, clave), u"*"_s);
        base.apagar();
    }

    // The practice line running while the server restarts to open it to the
    // network: its next tick pauses it, not ready, and "Reintentar" takes it
    // up again from the last step saved.
    void lineaTrasRed()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        BaseLocal base(datos, puertoLibre(), envoltorios());
        const QString clave = u"clave"_s;
        QString error;
        QVERIFY2(base.crear(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QVERIFY2(base.encender(&error), conDetalle(error).constData());
        ConexionBd bd = base.conexion();
        bd.usuario = u"ana_lab"_s;

        ControlPractica control(bd, clave, nullptr, 50);
        control.iniciarHilo();
        QTRY_VERIFY_WITH_TIMEOUT(control.lista(), 60000);
        QCOMPARE(control.mensaje(), QString());
        control.iniciar();
        QTRY_VERIFY(control.corriendo());
        QTRY_VERIFY_WITH_TIMEOUT(control.relojTexto() > u"06:01"_s, 20000);

        QString mensaje;
        QVERIFY2(base.red(true, &mensaje), conDetalle(mensaje).constData());
        QTRY_VERIFY_WITH_TIMEOUT(!control.mensaje().isEmpty(), 20000);
        QVERIFY2(control.mensaje().startsWith(u"No se pudo guardar la línea de práctica y se pausó: "_s),
                 qPrintable(control.mensaje()));
        QTRY_VERIFY(!control.lista());
        QVERIFY(!control.corriendo());
        const QString guardado = u"SELECT to_char(reloj AT TIME ZONE 'UTC', 'HH24:MI') || ' ' || "
                                 u"(SELECT count(*) FROM practica.cortadora) || ' ' || corriendo "
                                 u"FROM practica.corrida"_s;
        Consulta antes = consultar(bd, clave, guardado);
        QVERIFY2(antes.ok, qPrintable(antes.error));
        QVERIFY2(antes.valor.toString().endsWith(u" true"_s), qPrintable(antes.valor.toString()));

        control.reintentar();
        QTRY_VERIFY_WITH_TIMEOUT(control.lista(), 60000);
        QCOMPARE(control.mensaje(), QString());
        QVERIFY(!control.corriendo());
        Consulta despues = consultar(bd, clave, guardado);
        QVERIFY2(despues.ok, qPrintable(despues.error));
        // The same clock and rows, now paused.
        QCOMPARE(despues.valor.toString(), antes.valor.toString().replace(u" true"_s, u" false"_s));
        QCOMPARE(control.relojTexto(), antes.valor.toString().section(u' ', 0, 0));
        control.detener();
        base.apagar();
    }

    // The verifying login: the server stays up only for the right password,
    // and the check's connection never outlives it.
    void entrarProveedor()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        auto *base = new BaseLocal(datos, puertoLibre(), envoltorios());
        ProveedorLocalPg proveedor(base);
        const QString clave = u"clave"_s;
        const QString entrada = u"local_entrada"_s;
        QString error;
        QVERIFY(proveedor.disponible());
        QCOMPARE(proveedor.motivo(), QString());
        QVERIFY(!proveedor.entrar(u"ana_lab"_s, clave, &error));
        QCOMPARE(error, u"La base del Laboratorio todavía no existe"_s);
        QVERIFY(!QSqlDatabase::contains(entrada));

        QVERIFY2(proveedor.crear(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QVERIFY(!base->corriendo());
        QVERIFY2(proveedor.entrar(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QVERIFY(base->corriendo());
        QVERIFY(!QSqlDatabase::contains(entrada));

        // A connection of that name left open does not stand for a wrong password.
        ConexionBd bd = proveedor.conexion();
        bd.usuario = u"ana_lab"_s;
        QVERIFY(bd.abrir(entrada, nullptr, clave));
        // Running before the call, it may serve the collectors: a wrong
        // password leaves it running.
        QVERIFY(!proveedor.entrar(u"ana_lab"_s, u"otra"_s, &error));
        QCOMPARE(error, u"Contraseña incorrecta"_s);
        QVERIFY(base->corriendo());
        QVERIFY(!QSqlDatabase::contains(entrada));
        QVERIFY(consultar(bd, clave, u"SELECT 1"_s).ok);

        // Started by the call itself: stopped again.
        proveedor.apagar();
        QVERIFY(!base->corriendo());
        QVERIFY(!proveedor.entrar(u"ana_lab"_s, u"otra"_s, &error));
        QCOMPARE(error, u"Contraseña incorrecta"_s);
        QVERIFY(!base->corriendo());
        QVERIFY(!QSqlDatabase::contains(entrada));

        QVERIFY(!proveedor.entrar(u"nadie"_s, clave, &error));
        QCOMPARE(error, u"Contraseña incorrecta"_s);
        QVERIFY(!base->corriendo());
        QVERIFY(!QSqlDatabase::contains(entrada));

        QVERIFY2(proveedor.entrar(u"ana_lab"_s, clave, nullptr), "sin texto de error");
        QVERIFY(proveedor.red(true, &error));
        QVERIFY(proveedor.escuchaEnRed());
        proveedor.apagar();
        QVERIFY(!base->corriendo());
    }

    // The first start on a PC: the session makes the base, enters it, brings
    // it up to date once; logging out stops the server.
    void sesionSobreCarpetaVacia()
    {
        qputenv("USER", "ana_lab");
        const QString ini = ruta(u"zelmora.ini"_s);
        Configuracion configuracion(ini);
        auto sesion = std::make_unique<Sesion>(&configuracion, ini, nullptr);
        auto *base = new BaseLocal(ruta(u"lab/laboratorio"_s), puertoLibre(), envoltorios());
        auto *proveedor = new ProveedorQueCuenta(new ProveedorLocalPg(base));
        const std::shared_ptr<int> puestasAlDia = proveedor->puestasAlDia;
        sesion->fijarProveedorLocal(proveedor);
        sesion->fijarAlmacen(new AlmacenMemoria);
        QVERIFY(sesion->puedeCrearLocal());
        sesion->arrancar();
        QVERIFY2(sesion->hayLocal(), conDetalle(sesion->avisoEntrada() + sesion->errorEntrada()).constData());
        QVERIFY(base->existe());
        QVERIFY(base->corriendo());
        QCOMPARE(*puestasAlDia, 1);
        QVERIFY(!QSqlDatabase::contains(u"local_entrada"_s));
        QVERIFY(!sesion->piPuedeConectarse());
        sesion->salir();
        QVERIFY(!sesion->hayLocal());
        QVERIFY(!base->corriendo());
        sesion.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // As root the real programs run as the server's user: the data folder,
    // the running server and its log are that user's, and the base works.
    void comoRoot()
    {
        if (!esRoot())
            QSKIP("solo como root");
        const QString datos = ruta(u"lab/laboratorio"_s);
        const quint16 puerto = puertoLibre();
        auto *base = new BaseLocal(datos, puerto, BaseLocal::buscarProgramas(programasReales()));
        ProveedorLocalPg proveedor(base);
        QVERIFY(proveedor.disponible());
        const QString clave = u"clave"_s;
        QString error;
        QVERIFY2(proveedor.crear(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QCOMPARE(QFileInfo(datos).owner(), usuarioPg());
        QCOMPARE(QFileInfo(datos + u"/PG_VERSION"_s).owner(), usuarioPg());
        QVERIFY(!base->corriendo());
        QVERIFY2(proveedor.entrar(u"ana_lab"_s, clave, &error), conDetalle(error).constData());
        QCOMPARE(QFileInfo(datos + u"/postmaster.pid"_s).owner(), usuarioPg());
        QCOMPARE(QFileInfo(base->registroServidor()).owner(), usuarioPg());
        ConexionBd bd = proveedor.conexion();
        bd.usuario = u"ana_lab"_s;
        const Consulta r = consultar(bd, clave, u"SELECT count(*) FROM lab.simulacion"_s);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY2(proveedor.red(true, &error), qPrintable(error));
        QCOMPARE(escuchaServidor(bd, clave), u"*"_s);
        proveedor.apagar();
        QVERIFY(!base->corriendo());
        QVERIFY(puertoSinServidor(puerto));
    }

    // As root, a data folder the server's user cannot reach is refused with
    // a plain reason before initdb, and nothing is made inside it.
    void comoRootCarpetaCerrada()
    {
        if (!esRoot())
            QSKIP("solo como root");
        const QString cerrada = ruta(u"cerrada"_s);
        QVERIFY(QDir().mkpath(cerrada));
        QVERIFY(QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        BaseLocal base(cerrada + u"/lab/laboratorio"_s, puertoLibre(), envoltorios());
        QString error;
        QVERIFY(!base.crear(u"ana_lab"_s, u"clave"_s, &error));
        QVERIFY2(error.startsWith(u"El usuario ulmavera-pg, con el que corre la base del Laboratorio, no puede entrar"_s),
                 qPrintable(error));
        QVERIFY(!QFileInfo::exists(cerrada + u"/lab/laboratorio"_s));
    }

    // The programs run off the GUI thread: while the base is made, started,
    // restarted to open it to the network and stopped, the first program of
    // each step waits until this thread has answered a timer. Run on this
    // thread, the program would wait for an answer that cannot come, so the
    // step passes only when the thread was free while it ran, however slow
    // the machine. How long the thread stays away is measured by bench_bloqueos.
    void laVentanaSigueViva()
    {
        const QString datos = ruta(u"lab/laboratorio"_s);
        auto *base = new BaseLocal(datos, puertoLibre(), envoltorios());
        ProveedorLocalPg proveedor(base);
        const QString clave = u"clave"_s;
        const QString cerrojo = ruta(u"cerrojo"_s);
        bool respondio = false;
        QTimer vigia;
        vigia.setInterval(10);
        connect(&vigia, &QTimer::timeout, this, [&] {
            if (respondio || !QFileInfo::exists(ruta(u"retenido"_s)))
                return;
            respondio = true;
            QFile::remove(cerrojo);
        });
        QString error;
        // Empty when the step ended well with the window's thread answering
        // meanwhile; else what went wrong.
        const auto medir = [&](const char *que, const std::function<bool()> &trabajo) -> QByteArray {
            respondio = false;
            error.clear();
            if (!escribir(cerrojo, {}))
                return QByteArray("no se pudo poner el cerrojo");
            QElapsedTimer reloj;
            reloj.start();
            vigia.start();
            const bool hecho = trabajo();
            vigia.stop();
            QFile::remove(cerrojo);
            qInfo("%s: %lld ms", que, reloj.elapsed());
            if (!respondio)
                return que + QByteArray(": el hilo de la ventana no respondió mientras el programa esperaba. ")
                       + conDetalle(error);
            return hecho ? QByteArray() : que + QByteArray(": ") + conDetalle(error);
        };
        QByteArray fallo = medir("crear", [&] { return proveedor.crear(u"ana_lab"_s, clave, &error); });
        QVERIFY2(fallo.isEmpty(), fallo.constData());
        fallo = medir("entrar", [&] { return proveedor.entrar(u"ana_lab"_s, clave, &error); });
        QVERIFY2(fallo.isEmpty(), fallo.constData());
        fallo = medir("red", [&] { return proveedor.red(true, &error); });
        QVERIFY2(fallo.isEmpty(), fallo.constData());
        QVERIFY(base->corriendo());
        fallo = medir("apagar", [&] {
            proveedor.apagar();
            return true;
        });
        QVERIFY2(fallo.isEmpty(), fallo.constData());
        QVERIFY(!base->corriendo());
    }
};

QTEST_GUILESS_MAIN(PruebaBaseLocalServidor)
#include "PruebaBaseLocalServidor.moc"
