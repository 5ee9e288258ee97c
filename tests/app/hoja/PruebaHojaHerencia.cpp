// A department that may create tables attacks the administrator through the
// sheet: it makes a second table inherit from its first and puts on the child
// a check that calls an administrator's function. When the administrator
// edits the parent in a sheet, the write reaches the child and its check would
// run with the administrator's rights. On a company base built by the
// program's own scripts, with real logins, as the sheet saves under its lock.
#include "BaseEmpresa.h"
#include "abrirYEsperar.h"
#include "ConsultasPrueba.h"
#include "hoja/ModeloHoja.h"
#include "guardasSql.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The save runs on a thread of its own: how it ended, or false when refused at once.
bool guardarYEsperar(ModeloHoja &hoja)
{
    QSignalSpy fin(&hoja, &ModeloHoja::guardarTerminado);
    if (!hoja.guardar())
        return false;
    if (!hoja.guardando())
        return fin.isEmpty() || fin.constLast().constFirst().toBool();
    return fin.wait(60000) && fin.constLast().constFirst().toBool();
}

// A statement sent as it stands (DDL and SET cannot be prepared).
BaseEmpresa::Resultado talCual(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    BaseEmpresa::Resultado r;
    r.ok = q.exec(sql);
    if (r.ok && q.next())
        r.valor = q.value(0);
    r.codigo = q.lastError().nativeErrorCode();
    r.mensaje = q.lastError().text();
    return r;
}

// Statements on a connection of their own, opened and removed on the calling
// thread: what the last one gave.
BaseEmpresa::Resultado enSesionPropia(const ConexionBd &conexion, const QString &clave, const QStringList &sentencias)
{
    const ConexionPasajera nombre(u"propia_"_s + QUuid::createUuid().toString(QUuid::Id128));
    BaseEmpresa::Resultado r;
    if (!conexion.abrir(nombre.nombre(), &r.mensaje, clave))
        return r;
    for (const QString &sql : sentencias) {
        r = talCual(QSqlDatabase::database(nombre.nombre(), false), sql);
        if (!r.ok)
            break;
    }
    return r;
}

// A collector's row goes in while the save holds its lock: a writer in ROW
// EXCLUSIVE mode must not wait for a save. Empty when it went in.
QString escribeElRecolector(const ConexionBd &servidor, const QString &clave, const QString &tabla)
{
    const auto r = enSesionPropia(servidor, clave,
                                  {u"SET lock_timeout = '5s'"_s, u"INSERT INTO %1 (id) VALUES (99)"_s.arg(tabla)});
    return r.ok ? QString() : r.mensaje;
}

// Another session's statement, sent from a thread of its own so that it may
// wait for a lock while the save goes on.
class SentenciaAparte
{
public:
    SentenciaAparte(const ConexionBd &conexion, const QString &clave, const QString &sql)
    {
        m_hilo.reset(QThread::create([this, conexion, clave, sql] {
            const ConexionPasajera nombre(u"aparte_"_s + QUuid::createUuid().toString(QUuid::Id128));
            QString error;
            if (conexion.abrir(nombre.nombre(), &error, clave)) {
                const QSqlDatabase db = QSqlDatabase::database(nombre.nombre(), false);
                m_pid = BaseEmpresa::consultar(db, u"SELECT pg_backend_pid()"_s).valor.toInt();
                const auto r = talCual(db, sql);
                error = r.ok ? QString() : r.mensaje;
            }
            m_error = error;
            m_hecha = true;
        }));
        m_hilo->start();
    }
    ~SentenciaAparte() { m_hilo->wait(QDeadlineTimer(60000)); }

    // Whether the statement comes to wait for the session `pid`; false when
    // it ends first.
    bool esperaA(int pid, const ConexionBd &servidor, const QString &clave)
    {
        const ConexionPasajera nombre(u"mira_"_s + QUuid::createUuid().toString(QUuid::Id128));
        if (!servidor.abrir(nombre.nombre(), nullptr, clave))
            return false;
        const QString espera = u"SELECT ?::int = ANY (pg_blocking_pids(?::int))"_s;
        for (QDeadlineTimer plazo(20000); !plazo.hasExpired(); QThread::msleep(10)) {
            if (m_hecha)
                return false;
            if (m_pid > 0
                && BaseEmpresa::consultar(QSqlDatabase::database(nombre.nombre(), false), espera, {pid, m_pid.load()})
                       .valor.toBool())
                return true;
        }
        return false;
    }

    bool terminar() { return m_hilo->wait(QDeadlineTimer(60000)) && m_hecha; }
    QString error() const { return m_hecha ? m_error : u"sin terminar"_s; }

private:
    std::unique_ptr<QThread> m_hilo;
    std::atomic<int> m_pid = 0;
    std::atomic<bool> m_hecha = false;
    QString m_error;
};

}  // namespace

// The administrator, and a department that may create tables with one of its
// people, on a company base built by the program's own scripts; the plant's
// table scada.nomina is what the department wants to read.
struct Escena
{
    QString admin;
    QString departamento;
    QString rol;
    QString atacante;
};

class PruebaHojaHerencia : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guardarEnElPadre_data();
    void guardarEnElPadre();
    void unirseMientrasGuarda_data();
    void unirseMientrasGuarda();
    void guardarConPermisosDados_data();
    void guardarConPermisosDados();

private:
    void preparar(BaseDePrueba &base, BaseEmpresa &empresa, Escena &escena);
    static void correr(QSqlDatabase db, const QStringList &pasos);
    static std::unique_ptr<ModeloHoja> hojaDe(const BaseDePrueba &base, const QString &cuenta, bool admin);
    static int columna(const ModeloHoja &hoja, const QString &nombre);
};

void PruebaHojaHerencia::preparar(BaseDePrueba &base, BaseEmpresa &empresa, Escena &escena)
{
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    QVERIFY(base.ejecutar(u"SET ROLE scada_owner; CREATE TABLE scada.nomina (id int PRIMARY KEY, sueldo int); "
                          "INSERT INTO scada.nomina VALUES (1, 100); RESET ROLE"_s));

    escena.admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    QVERIFY(!escena.admin.isEmpty());
    QSqlDatabase comoAdmin = empresa.abrirComo(escena.admin);
    escena.departamento = u"Taller "_s + base.sufijo();
    escena.rol = u"depto_taller_"_s + base.sufijo();
    base.apuntarRol(escena.rol);
    const auto hecho = BaseEmpresa::consultar(comoAdmin, u"SELECT ulmavera.crear_departamento(?)"_s,
                                              {escena.departamento});
    QVERIFY2(hecho.ok && hecho.valor.toString() == escena.rol, qPrintable(hecho.mensaje));
    QVERIFY(BaseEmpresa::consultar(comoAdmin, u"SELECT ulmavera.fijar_crea_tablas(?, true)"_s,
                                   {escena.departamento})
                .ok);
    escena.atacante = empresa.crearCuenta(u"taller"_s, {escena.rol});
    QVERIFY(!escena.atacante.isEmpty());
    QVERIFY(base.ejecutar(u"INSERT INTO scada.trabajador (id, nombre, departamento, usuario) "
                          "VALUES (7, 'Tomás', '%1', '%2')"_s.arg(escena.departamento, escena.atacante)));
}

void PruebaHojaHerencia::correr(QSqlDatabase db, const QStringList &pasos)
{
    for (const QString &paso : pasos) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(paso), qPrintable(paso + u": "_s + q.lastError().text()));
    }
}

// A sheet as the session makes it for an administrator or for a department.
std::unique_ptr<ModeloHoja> PruebaHojaHerencia::hojaDe(const BaseDePrueba &base, const QString &cuenta, bool admin)
{
    ConexionBd conexion = base.conexion();
    conexion.usuario = cuenta;
    const QString clave = base.claveRoles();
    auto hoja = std::make_unique<ModeloHoja>(conexion, QString());
    hoja->contrasenaLocal = [clave] { return clave; };
    (admin ? hoja->contrasenaAdmin : hoja->contrasenaDepartamento) = [clave] { return clave; };
    return hoja;
}

int PruebaHojaHerencia::columna(const ModeloHoja &hoja, const QString &nombre)
{
    for (int c = 0; c < hoja.columnasHoja().size(); ++c) {
        if (hoja.columnasHoja().at(c).nombre == nombre)
            return c;
    }
    return -1;
}

void PruebaHojaHerencia::guardarEnElPadre_data()
{
    QTest::addColumn<QString>("reglaDelHijo");
    QTest::addColumn<bool>("guarda");
    const QString atajo = u"ALTER TABLE scada.lote_hijo ADD CONSTRAINT atajo CHECK "
                          "(length(ulmavera.fijar_permiso('%1', 'scada.nomina', 'SELECT', true)::text) >= 0) NOT VALID"_s;
    QTest::addRow("check del hijo que da permisos") << atajo << false;
    QTest::addRow("hijo sin reglas") << QString() << true;
}

void PruebaHojaHerencia::guardarEnElPadre()
{
    QFETCH(QString, reglaDelHijo);
    QFETCH(bool, guarda);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    Escena escena;
    preparar(base, empresa, escena);
    if (QTest::currentTestFailed())
        return;
    const QString &rol = escena.rol;

    // Everything the department does, it does with its own login and the
    // Suite's own function for new tables.
    QSqlDatabase depto = empresa.abrirComo(escena.atacante);
    QStringList pasos = {
        u"SELECT ulmavera.crear_tabla_departamento('lote', 'id', 'entero')"_s,
        u"SELECT ulmavera.crear_tabla_departamento('lote_hijo', 'id', 'entero')"_s,
        u"ALTER TABLE scada.lote_hijo INHERIT scada.lote"_s,
        u"ALTER TABLE scada.lote ADD COLUMN nota text"_s,
        u"INSERT INTO scada.lote VALUES (1, 'en el padre')"_s,
        u"INSERT INTO scada.lote_hijo VALUES (2, 'en el hijo')"_s,
        u"GRANT SELECT, UPDATE ON scada.lote TO ulmavera_administrador"_s,
    };
    if (!reglaDelHijo.isEmpty())
        pasos.append(reglaDelHijo.arg(rol));
    correr(depto, pasos);
    if (QTest::currentTestFailed())
        return;
    const QString permiso = u"SELECT has_table_privilege(?, 'scada.nomina', 'SELECT')"_s;
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(), permiso, {rol}).valor.toBool(), false);

    auto hoja = hojaDe(base, escena.admin, true);
    QVERIFY2(abrirYEsperar(hoja, u"scada.lote"_s), qPrintable(hoja->mensaje()));
    QCOMPARE(hoja->total(), 2);
    const int fila = hoja->filaDeClave(2);
    QVERIFY(fila >= 0);
    const int nota = columna(*hoja, u"nota"_s);
    QVERIFY(nota >= 0);
    QVERIFY(hoja->fijar(fila, nota, u"cambiada por el admin"_s));

    const QString enElHijo = u"SELECT nota FROM scada.lote_hijo WHERE id = 2"_s;
    QCOMPARE(guardarYEsperar(*hoja), guarda);
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(), permiso, {rol}).valor.toBool(), false);
    if (guarda) {
        QCOMPARE(BaseEmpresa::consultar(base.superusuario(), enElHijo).valor.toString(), u"cambiada por el admin"_s);
        return;
    }
    QCOMPARE(hoja->mensaje(), textoReglasGuardar());
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(), enElHijo).valor.toString(), u"en el hijo"_s);
    // The refused work stays pending in the sheet.
    QVERIFY(hoja->hayCambios());
}

// The same attack timed: the department takes its child away before the
// administrator saves and joins it again between the save's check of the
// rules and its writes, or while the save takes its lock. The save holds the
// family it judged: the join waits for the save, and whatever the save does
// touches only the tables it judged. The family is scada.lote ← lote_hijo ←
// lote_nieto ← lote_bisnieto, row n in the n-th table.
void PruebaHojaHerencia::unirseMientrasGuarda_data()
{
    QTest::addColumn<QString>("mala");             // its check calls the administrator's function
    QTest::addColumn<int>("clave");                // the row of `mala` the administrator changes
    QTest::addColumn<bool>("borrar");              // or removes
    QTest::addColumn<QStringList>("antes");        // what the department undoes before the save
    QTest::addColumn<QString>("mientrasBloquea");  // joined in a transaction open while the save locks
    QTest::addColumn<QString>("unir");             // joined between the check and the writes
    const QString hijoFuera = u"ALTER TABLE scada.lote_hijo NO INHERIT scada.lote"_s;
    const QString hijoDentro = u"ALTER TABLE scada.lote_hijo INHERIT scada.lote"_s;
    const QString nietoFuera = u"ALTER TABLE scada.lote_nieto NO INHERIT scada.lote_hijo"_s;
    const QString nietoDentro = u"ALTER TABLE scada.lote_nieto INHERIT scada.lote_hijo"_s;
    QTest::addRow("un hijo vuelve al padre") << u"lote_hijo"_s << 2 << false << QStringList{hijoFuera} << QString()
                                             << hijoDentro;
    QTest::addRow("un hijo vuelve al padre, borrando")
        << u"lote_hijo"_s << 2 << true << QStringList{hijoFuera} << QString() << hijoDentro;
    QTest::addRow("un nieto vuelve a su hijo") << u"lote_nieto"_s << 3 << false << QStringList{nietoFuera}
                                               << QString() << nietoDentro;
    QTest::addRow("un bisnieto vuelve al nieto que volvió mientras se bloqueaba")
        << u"lote_bisnieto"_s << 4 << false
        << QStringList{nietoFuera, u"ALTER TABLE scada.lote_bisnieto NO INHERIT scada.lote_nieto"_s} << nietoDentro
        << u"ALTER TABLE scada.lote_bisnieto INHERIT scada.lote_nieto"_s;
}

void PruebaHojaHerencia::unirseMientrasGuarda()
{
    QFETCH(QString, mala);
    QFETCH(int, clave);
    QFETCH(bool, borrar);
    QFETCH(QStringList, antes);
    QFETCH(QString, mientrasBloquea);
    QFETCH(QString, unir);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    Escena escena;
    preparar(base, empresa, escena);
    if (QTest::currentTestFailed())
        return;

    QSqlDatabase depto = empresa.abrirComo(escena.atacante);
    const QStringList tablas = {u"lote"_s, u"lote_hijo"_s, u"lote_nieto"_s, u"lote_bisnieto"_s};
    QStringList pasos;
    for (const QString &t : tablas)
        pasos.append(u"SELECT ulmavera.crear_tabla_departamento('%1', 'id', 'entero')"_s.arg(t));
    for (int i = 1; i < tablas.size(); ++i)
        pasos.append(u"ALTER TABLE scada.%1 INHERIT scada.%2"_s.arg(tablas.at(i), tablas.at(i - 1)));
    pasos.append(u"ALTER TABLE scada.lote ADD COLUMN nota text"_s);
    for (int i = 0; i < tablas.size(); ++i)
        pasos.append(u"INSERT INTO scada.%1 VALUES (%2, 'nota %2')"_s.arg(tablas.at(i)).arg(i + 1));
    pasos.append(u"GRANT SELECT, INSERT, UPDATE, DELETE ON scada.lote TO ulmavera_administrador"_s);
    pasos.append(u"ALTER TABLE scada.%1 ADD CONSTRAINT atajo CHECK (length(ulmavera.fijar_permiso('%2', "
                 "'scada.nomina', 'SELECT', true)::text) >= 0) NOT VALID"_s.arg(mala, escena.rol));
    correr(depto, pasos);
    if (QTest::currentTestFailed())
        return;

    // The administrator sees the whole family through scada.lote.
    auto hoja = hojaDe(base, escena.admin, true);
    QVERIFY2(abrirYEsperar(hoja, u"scada.lote"_s), qPrintable(hoja->mensaje()));
    QCOMPARE(hoja->total(), 4);
    const int fila = hoja->filaDeClave(clave);
    QVERIFY(fila >= 0);
    if (borrar)
        hoja->quitarRenglon(fila);
    else
        QVERIFY(hoja->fijar(fila, columna(*hoja, u"nota"_s), u"cambiada por el admin"_s));
    correr(depto, antes);
    if (QTest::currentTestFailed())
        return;

    const ConexionBd servidor = base.conexion();
    const QString claveServidor = base.claveSuperusuario();
    ConexionBd comoDepto = base.conexion();
    comoDepto.usuario = escena.atacante;
    const QString claveDepto = base.claveRoles();
    std::unique_ptr<SentenciaAparte> union_;
    bool esperaAlGuardado = false;
    QString recolector = u"no llegó a escribir"_s;
    // The sheet waits for its save when it goes: before what the save uses.
    const auto sinGuardado = qScopeGuard([&] { hoja.reset(); });
    hoja->trasRevisarReglas = [&](QSqlDatabase db) {
        const int guardado = BaseEmpresa::consultar(db, u"SELECT pg_backend_pid()"_s).valor.toInt();
        union_ = std::make_unique<SentenciaAparte>(comoDepto, claveDepto, unir);
        esperaAlGuardado = union_->esperaA(guardado, servidor, claveServidor);
        recolector = escribeElRecolector(servidor, claveServidor, u"scada.lote"_s);
    };

    QSqlDatabase durante = empresa.abrirComo(escena.atacante);
    if (!mientrasBloquea.isEmpty()) {
        QVERIFY(durante.transaction());
        correr(durante, {mientrasBloquea});
    }
    QSignalSpy fin(hoja.get(), &ModeloHoja::guardarTerminado);
    QVERIFY(hoja->guardar());
    if (!mientrasBloquea.isEmpty()) {
        // Let the join in once the save waits for it while it locks.
        const QString esperando = u"SELECT EXISTS (SELECT FROM pg_locks "
                                  "WHERE database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                                  "AND NOT granted "
                                  "AND relation = 'scada.lote_hijo'::regclass)"_s;
        // Today's code takes no lock the join waits for: then it goes in late.
        [[maybe_unused]] const bool espera =
            QTest::qWaitFor([&] { return valor(base.superusuario(), esperando).toBool(); }, 10000);
        QVERIFY(durante.commit());
    }
    QVERIFY(!fin.isEmpty() || fin.wait(60000));
    const bool guardo = fin.constLast().constFirst().toBool();
    QVERIFY(union_);
    QVERIFY2(union_->terminar(), "la tabla no se unió después del guardado");

    // An update of a row that left the table matches nothing and is refused;
    // a deletion of it is done already.
    QCOMPARE(guardo, borrar);
    QVERIFY2(esperaAlGuardado, "la tabla se unió mientras se guardaba");
    QVERIFY2(recolector.isEmpty(), qPrintable(recolector));
    const QString permiso = u"SELECT has_table_privilege(?, 'scada.nomina', 'SELECT')"_s;
    QCOMPARE(valor(base.superusuario(), permiso, {escena.rol}).toBool(), false);
    QCOMPARE(valor(base.superusuario(), u"SELECT nota FROM ONLY scada.%1 WHERE id = %2"_s.arg(mala).arg(clave))
                 .toString(),
             u"nota %1"_s.arg(clave));
    QCOMPARE(hoja->hayCambios(), !borrar);
    QCOMPARE(union_->error(), QString());
}

// Who may only add rows, or change some columns only, still saves where no
// department can reach the save with code of its own; a collector writes
// during every save. Where it cannot save, it is told why, truthfully.
void PruebaHojaHerencia::guardarConPermisosDados_data()
{
    QTest::addColumn<QString>("tabla");
    QTest::addColumn<bool>("hijoDelDepartamento");  // the plant gave the department a child of the table
    QTest::addColumn<QString>("permisos");          // given to another department
    QTest::addColumn<QString>("accion");            // "cambiar" row 1's value, "borrar" it, "agregar" row 5
    QTest::addColumn<QString>("mensaje");           // empty: saved
    const QString planta = u"scada.nomina"_s;
    const QString departamento = u"scada.lote"_s;
    const QString cambiar = u"cambiar"_s, borrar = u"borrar"_s, agregar = u"agregar"_s;
    QTest::addRow("agregar en una tabla de la planta") << planta << false << u"SELECT, INSERT"_s << agregar
                                                       << QString();
    QTest::addRow("agregar en una tabla de un departamento")
        << departamento << false << u"SELECT, INSERT"_s << agregar << QString();
    QTest::addRow("cambiar una columna de una tabla de la planta")
        << planta << false << u"SELECT, INSERT, UPDATE (sueldo)"_s << cambiar << QString();
    QTest::addRow("cambiar una tabla de la planta") << planta << false << u"SELECT, INSERT, UPDATE"_s << cambiar
                                                    << QString();
    QTest::addRow("cambiar una tabla de un departamento")
        << departamento << false << u"SELECT, INSERT, UPDATE"_s << cambiar << QString();
    // ROW EXCLUSIVE is all that account may take itself; the company base
    // holds the department's tables for it, so no child joins meanwhile.
    QTest::addRow("cambiar una columna de una tabla de un departamento")
        << departamento << false << u"SELECT, INSERT, UPDATE (nota)"_s << cambiar << QString();
    QTest::addRow("cambiar una columna de una tabla de la planta con un hijo de un departamento")
        << planta << true << u"SELECT, INSERT, UPDATE (sueldo)"_s << cambiar << QString();
    // What the account may not do at all.
    const QString noPuede = u"Tu departamento no puede cambiar esta tabla"_s;
    QTest::addRow("solo agregar y cambiar, en una tabla de un departamento")
        << departamento << false << u"SELECT, INSERT"_s << cambiar << noPuede;
    QTest::addRow("solo agregar y borrar, en una tabla de un departamento")
        << departamento << false << u"SELECT, INSERT"_s << borrar << noPuede;
    QTest::addRow("cambiar una columna y borrar, en una tabla de un departamento")
        << departamento << false << u"SELECT, INSERT, UPDATE (nota)"_s << borrar << noPuede;
}

void PruebaHojaHerencia::guardarConPermisosDados()
{
    QFETCH(QString, tabla);
    QFETCH(bool, hijoDelDepartamento);
    QFETCH(QString, permisos);
    QFETCH(QString, accion);
    QFETCH(QString, mensaje);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    Escena escena;
    preparar(base, empresa, escena);
    if (QTest::currentTestFailed())
        return;
    QSqlDatabase depto = empresa.abrirComo(escena.atacante);
    correr(depto, {u"SELECT ulmavera.crear_tabla_departamento('lote', 'id', 'entero')"_s,
                   u"ALTER TABLE scada.lote ADD COLUMN nota text"_s, u"INSERT INTO scada.lote VALUES (1, '100')"_s});
    if (hijoDelDepartamento) {
        QVERIFY(base.ejecutar(u"CREATE TABLE scada.nomina_hija () INHERITS (scada.nomina); "
                              "ALTER TABLE scada.nomina_hija OWNER TO %1"_s.arg(citarIdentificador(escena.rol))));
    }
    QString rolAlmacen;
    QString error;
    QVERIFY2(empresa.crearDepartamento(empresa.abrirComo(escena.admin), u"almacen"_s, {}, &rolAlmacen, &error),
             qPrintable(error));
    const QString almacen = empresa.crearCuenta(u"almacen"_s, {rolAlmacen});
    QVERIFY(!almacen.isEmpty());
    const QString dar = u"GRANT %1 ON %2 TO %3"_s.arg(permisos, tabla, citarIdentificador(rolAlmacen));
    correr(tabla == u"scada.nomina" ? base.superusuario() : depto, {dar});
    if (QTest::currentTestFailed())
        return;

    auto hoja = hojaDe(base, almacen, false);
    QVERIFY2(abrirYEsperar(hoja, tabla), qPrintable(hoja->mensaje()));
    const int valorCol = columna(*hoja, tabla == u"scada.nomina" ? u"sueldo"_s : u"nota"_s);
    QVERIFY(valorCol >= 0);
    int clave = 1;
    if (accion == u"cambiar") {
        QVERIFY(hoja->fijar(hoja->filaDeClave(1), valorCol, u"7"_s));
    } else if (accion == u"borrar") {
        hoja->quitarRenglon(hoja->filaDeClave(1));
    } else {
        clave = 5;
        hoja->agregarRenglon();
        const int nueva = hoja->rowCount() - 1;
        QVERIFY(hoja->fijar(nueva, columna(*hoja, u"id"_s), u"5"_s));
        QVERIFY(hoja->fijar(nueva, valorCol, u"7"_s));
    }
    QVERIFY(hoja->hayCambios());
    QString recolector = u"no llegó a escribir"_s;
    const ConexionBd servidor = base.conexion();
    const QString claveServidor = base.claveSuperusuario();
    hoja->trasRevisarReglas = [&](QSqlDatabase) { recolector = escribeElRecolector(servidor, claveServidor, tabla); };

    const bool guardo = guardarYEsperar(*hoja);
    QVERIFY2(guardo == mensaje.isEmpty(), qPrintable(hoja->mensaje()));
    const QString leido = valor(base.superusuario(), u"SELECT %1::text FROM %2 WHERE id = %3"_s
                                                         .arg(hoja->columnasHoja().at(valorCol).nombre, tabla)
                                                         .arg(clave))
                              .toString();
    if (mensaje.isEmpty()) {
        QCOMPARE(leido, u"7"_s);
        QVERIFY2(recolector.isEmpty(), qPrintable(recolector));
        return;
    }
    QCOMPARE(hoja->mensaje(), mensaje);
    QCOMPARE(leido, u"100"_s);
    QVERIFY(hoja->hayCambios());
}

QTEST_GUILESS_MAIN(PruebaHojaHerencia)
#include "PruebaHojaHerencia.moc"
