// The department permissions model on a real company base with the plant's
// objects: what it reads, the letters of the grid as cases of clicks, the one
// transaction of Guardar and what survives its failure, a base without the
// export step, table names that need quotes, icons, the crea_tablas flag and
// the departments made and renamed at once.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "ProxyDetenible.h"
#include "ConsultasPrueba.h"
#include "VigiaClave.h"
#include "administracion/ModeloPermisos.h"
#include "guardasSql.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A read apart opens a connection named after its model and a number of its
// own.
bool hayConexionQueEmpieza(const QString &prefijo)
{
    // A match on the beginning is needed because the test cannot know the closing number. Callers
    // pass the model's whole name plus "_aparte_", so "permisos_1_aparte_" does not match a
    // connection of the model "permisos_12".
    const QStringList nombres = QSqlDatabase::connectionNames();
    return std::any_of(nombres.begin(), nombres.end(), [&](const QString &n) { return n.startsWith(prefijo); });
}

// The model takes two kinds of name: cells, columns and permissions go by the role, as here, while
// icons and crea_tablas go by the department's visible name, "Producción". Mixing them up asks
// about a role or department that is not there.
const QString kProduccion = u"depto_produccion"_s;
const QString kLote = u"scada.lote"_s;

// Tables owned by scada_owner (so managed), one owned by a department, one
// that PUBLIC may read and add to, names that need quotes, and one outside
// what Administración manages.
const QString kTablas = uR"(
    SET ROLE scada_owner;
    ALTER TABLE scada.orden ADD COLUMN IF NOT EXISTS cantidad int;
    CREATE TABLE scada.lote (id int PRIMARY KEY, cantidad int, nota text);
    CREATE TABLE scada.publica (id int);
    GRANT INSERT, SELECT ON scada.publica TO PUBLIC;
    CREATE TABLE scada."Mayúscula" (id int);
    CREATE TABLE scada."con blanco" (id int);
    CREATE TABLE scada."com""illa" (id int);
    CREATE TABLE scada."con.punto" (id int);
    RESET ROLE;
    CREATE TABLE scada.propia (id int);
    ALTER TABLE scada.propia OWNER TO depto_sistemas;
    CREATE TABLE public.ajena (id int);
)"_s;

// What each case starts from: nothing given to Producción, no export.
const QString kLimpiar = uR"(
    ALTER TABLE scada.orden ADD COLUMN IF NOT EXISTS cantidad int;
    REVOKE ALL ON scada.lote, scada.orden, scada."Mayúscula", scada."con blanco", scada."com""illa",
        scada."con.punto" FROM depto_produccion;
    DELETE FROM ulmavera.permiso_exportar;
    DELETE FROM ulmavera.departamento WHERE nombre NOT IN ('Producción', 'Sistemas');
    UPDATE ulmavera.departamento SET crea_tablas = (nombre = 'Sistemas');
    DELETE FROM ulmavera.icono_rol WHERE departamento = 'Producción' AND icono <> 'tablero';
    INSERT INTO ulmavera.icono_rol VALUES ('Producción', 'tablero') ON CONFLICT DO NOTHING;
)"_s;

// A server nobody listens on: every connection fails at once.
ConexionBd inalcanzable()
{
    ConexionBd bd;
    bd.host = u"127.0.0.1"_s;
    bd.puerto = 1;
    return bd;
}

// Turns the model's column list into letters in the fixed order V, A, C, whatever order they were
// given in: a column with ver and cambiar gives "VC". There is no B, since PostgreSQL has no
// DELETE privilege on a column.
QString letrasColumna(const QVariantList &columnas, const QString &nombre)
{
    for (const QVariant &v : columnas) {
        const QVariantMap c = v.toMap();
        if (c.value(u"columna"_s) != nombre)
            continue;
        QString letras;
        if (c.value(u"ver"_s).toBool())
            letras += u'V';
        if (c.value(u"agregar"_s).toBool())
            letras += u'A';
        if (c.value(u"cambiar"_s).toBool())
            letras += u'C';
        return letras;
    }
    // A column missing from the list gives "?" and not an empty string, so that a check expecting
    // "no letters" fails when the column itself is not there.
    return u"?"_s;
}

}  // namespace

// Every read of the model is apart: its answer, once it came.
bool leido(const ModeloPermisos &m)
{
    // qWaitFor keeps the event loop turning, which the answer needs in order to reach this thread.
    // True says that the read ended, not that it went well: callers look at mensaje() for that.
    // After 20 seconds it gives up with false.
    return QTest::qWaitFor([&m] { return !m.leyendo(); }, 20000);
}

// The cases share one base, prepared once in initTestCase, and read it through a model of their
// own. init cleans before each case and each data row, so a case may leave grants and pending work
// behind as long as kLimpiar covers them; what it does not cover, the case must take back itself.
// Results are checked twice where it matters: in what the model shows, and in the base through
// valor(), which does not pass through the model.
class PruebaModeloPermisos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void sinConexion();
    void lectura();
    void publicoYDuena();
    void noAdministrador();
    void letras_data();
    void letras();
    void disponible_data();
    void disponible();
    void fueraDeLaLista();
    void citarTabla_data();
    void citarTabla();
    void guardarVerYExportar();
    void falloConservaPendientes_data();
    void falloConservaPendientes();
    void permisoQueNoEsLetra();
    void nombresConComillas_data();
    void nombresConComillas();
    void iconosYCreaTablas();
    void departamentos();
    void deshacer();
    void sinPasoDos();
    void leerAparte_data();
    void leerAparte();
    void soltarMientrasEspera();
    void lecturaQueSeCansa_data();
    void lecturaQueSeCansa();

private:
    // An empty account means the administrator. The model comes back with its first read ended,
    // whether it succeeded or was refused.
    std::unique_ptr<ModeloPermisos> modelo(const QString &cuenta = {});
    QVariant valor(const QString &sql);
    // Another session holding `tabla` whole; longer than any bounded wait.
    std::unique_ptr<CandadoPrueba> candado(const QString &tabla);
    // The administrator's sessions on this base as the server lists them:
    // all of them, or only those waiting for a lock.
    int sesionesAdmin(bool soloEsperando);

    // m_empresa is built from m_base, so m_base must stay declared before it: members are
    // constructed in this order and destroyed in the reverse one.
    BaseDePrueba m_base{u"permisos"_s};
    BaseEmpresa m_empresa{m_base};
    QString m_admin;
    QString m_oficina;
    QString m_pi;
};

void PruebaModeloPermisos::initTestCase()
{
    REQUIERE_BASE(m_base);
    QString error;
    // Up to step 2, the one that brings the export permission; sinPasoDos stops at step 1 on a
    // base of its own.
    QVERIFY2(m_empresa.prepararHasta(2, &error), qPrintable(error));
    QVERIFY2(m_empresa.correrScript(u":/pruebas/planta.sql"_s, &error), qPrintable(error));
    m_admin = m_empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    m_oficina = m_empresa.crearCuenta(u"oficina"_s, {kProduccion});
    // PostgreSQL roles belong to the whole server and not to one database, so the name carries the
    // base's suffix to keep it from meeting a role of another base.
    m_pi = u"pi_"_s + m_base.sufijo();
    m_base.apuntarRol(m_pi);
    QVERIFY(!m_admin.isEmpty() && !m_oficina.isEmpty());
    // This runs after the steps and the plant script because kTablas uses roles and a table they
    // must have made. arg() binds to the last literal alone, so the SQL of kTablas is not searched
    // for %1.
    QVERIFY(m_base.ejecutar(kTablas + u"CREATE ROLE %1 NOLOGIN;"_s.arg(m_pi)));
}

// QtTest calls this before each test function and again before each row of its data. The REVOKE
// ALL on a table takes its column grants too, and the ADD COLUMN puts back the one that
// falloConservaPendientes drops. Grants to PUBLIC on scada.publica and those to the Pi role are
// not touched here.
void PruebaModeloPermisos::init()
{
    QVERIFY(m_base.ejecutar(kLimpiar));
}

// Builds a model on the shared base and waits for the read its constructor starts. Anything a case
// wants in that read must be in the base before this call. A read that does not end in time leaves
// a warning, and the case's own checks then fail.
std::unique_ptr<ModeloPermisos> PruebaModeloPermisos::modelo(const QString &cuenta)
{
    ConexionBd bd = m_base.conexion();
    bd.usuario = cuenta.isEmpty() ? m_admin : cuenta;
    // The lambda holds its own copy of the password, so the model can ask for it after this
    // function has returned, as each later read or save may do.
    const QString clave = m_base.claveRoles();
    auto m = std::make_unique<ModeloPermisos>(bd, [clave] { return clave; });
    if (!leido(*m))
        qWarning() << "la primera lectura no llegó";
    return m;
}

// Asks the base as superuser, so the result depends neither on the model nor on what the
// administrator's account may see. A statement that fails is logged with the server's message and
// the case goes on to its comparison.
QVariant PruebaModeloPermisos::valor(const QString &sql)
{
    const auto r = BaseEmpresa::consultar(m_base.superusuario(), sql);
    if (!r.ok)
        qWarning().noquote() << sql << "falló:" << r.mensaje;
    return r.valor;
}

void PruebaModeloPermisos::sinConexion()
{
    ModeloPermisos m(inalcanzable(), {});
    QVERIFY(leido(m));
    QVERIFY(m.tablas().isEmpty());
    QVERIFY(m.roles().isEmpty());
    QCOMPARE(m.mensaje(), u"Sin conexión a la base"_s);
    QCOMPARE(m.mensajeEsError(), true);
    // Nothing is pending here, yet the answer is not "No hay cambios": the failed read is looked
    // at first, and without a grid that was read nothing may be saved.
    QCOMPARE(m.guardar(), false);
    QCOMPARE(m.mensaje(), u"No se pudo leer la base: actualiza antes de guardar"_s);

    // Qt keeps connections by name, so two living models must not share one. The name ends in a
    // counter: if the first is "permisos_7", mid() leaves "7" and the second must be "permisos_8".
    // No other model may be made between the two.
    ModeloPermisos otro(inalcanzable(), {});
    const int n = m.nombreConexion().mid(u"permisos_"_s.size()).toInt();
    QCOMPARE(otro.nombreConexion(), u"permisos_%1"_s.arg(n + 1));
}

void PruebaModeloPermisos::lectura()
{
    const auto m = modelo();
    // The spy is set after the first read has ended, so the single signal counted at the end
    // belongs to the refresh.
    QSignalSpy leidos(m.get(), &ModeloPermisos::departamentosLeidos);
    QCOMPARE(m->mensaje(), QString());
    QCOMPARE(m->departamentos(), (QStringList{u"Producción"_s, u"Sistemas"_s}));
    // Each role is a map with the database role, the name to show and its kind. Departments come
    // first, with Producción at the top.
    QCOMPARE(m->roles().first().toMap(),
             (QVariantMap{{u"rol"_s, kProduccion}, {u"nombre"_s, u"Producción"_s}, {u"tipo"_s, u"depto"_s}}));
    const QStringList tablas = m->tablas();
    // scada.propia belongs to a department and is still listed, and the keys carry the bare names
    // without quotes, even with capitals or a second dot.
    for (const QString &t : {kLote, u"scada.orden"_s, u"scada.propia"_s, u"scada.Mayúscula"_s, u"scada.con.punto"_s,
                             u"scada.trabajador"_s})
        QVERIFY2(tablas.contains(t), qPrintable(t));
    // The other half of the check: schemas outside the plant's must not slip in. public.ajena was
    // made in kTablas for this purpose.
    for (const QString &t : tablas) {
        QVERIFY2(!t.startsWith(u"ulmavera."_s) && !t.startsWith(u"public."_s) && !t.startsWith(u"cripto."_s),
                 qPrintable(t));
    }
    // Empty and not "?", so the column nota is listed and simply has no letters. The three columns
    // counted next are id, cantidad and nota.
    QCOMPARE(letrasColumna(m->columnas(kLote, kProduccion), u"nota"_s), QString());
    QCOMPARE(m->columnas(kLote, kProduccion).size(), 3);
    QVERIFY(m->columnas(u"public.ajena"_s, kProduccion).isEmpty());
    QCOMPARE(m->rotulo(kLote), u"lote"_s);

    // A table without an explicit access list: its owner holds every letter.
    QCOMPARE(m->celda(kLote, u"scada_owner"_s), u"VACB"_s);
    QCOMPARE(m->celda(kLote, kProduccion), QString());

    m->actualizar();
    QVERIFY(leido(*m));
    QCOMPARE(leidos.size(), 1);
    QCOMPARE(leidos.first().first().toStringList(), m->departamentos());
}

void PruebaModeloPermisos::publicoYDuena()
{
    // TRUNCATE has no letter and must leave no trace: SELECT and INSERT come from kTablas and
    // UPDATE from here, which makes "VAC" and nothing more.
    QVERIFY(m_base.ejecutar(u"GRANT UPDATE ON scada.publica TO PUBLIC; GRANT TRUNCATE ON scada.publica TO PUBLIC"_s));
    const auto m = modelo();
    QCOMPARE(m->publico(u"scada.publica"_s), u"VAC"_s);
    // The model keeps showing what it read until actualizar(), so the refresh is part of the
    // check. The REVOKE also restores the table for later cases, since kLimpiar leaves
    // scada.publica alone.
    QVERIFY(m_base.ejecutar(u"REVOKE UPDATE, TRUNCATE ON scada.publica FROM PUBLIC"_s));
    m->actualizar();
    QVERIFY(leido(*m));
    QCOMPARE(m->publico(u"scada.publica"_s), u"VA"_s);
    QCOMPARE(m->publico(kLote), QString());
    QCOMPARE(m->publico(u"no.existe"_s), QString());

    // The answer is the department's visible name and not the role depto_sistemas. It is empty
    // when the owner is no department, as with scada_owner, and when the table is not listed.
    QCOMPARE(m->duena(u"scada.propia"_s), u"Sistemas"_s);
    // The owner holds the four table letters without a grant. X is not among them, because
    // exporting is kept in a table of ulmavera and not in the privileges of PostgreSQL.
    QCOMPARE(m->celda(u"scada.propia"_s, u"depto_sistemas"_s), u"VACB"_s);
    QCOMPARE(m->duena(kLote), QString());
    QCOMPARE(m->duena(u"public.ajena"_s), QString());
}

// A department's own account may not read the grid, let alone save it.
void PruebaModeloPermisos::noAdministrador()
{
    // modelo() returns normally here: a refused read has ended too, and the refusal shows in the
    // message.
    const auto m = modelo(m_oficina);
    QVERIFY(m->tablas().isEmpty());
    QCOMPARE(m->mensaje(), u"No se pudo leer la base: Solo el administrador puede hacer esto"_s);
    QCOMPARE(m->mensajeEsError(), true);
    QCOMPARE(m->guardar(), false);
    QCOMPARE(m->mensaje(), u"No se pudo leer la base: actualiza antes de guardar"_s);
}

// previo is SQL run before the model reads, pasos the clicks, then come the letters expected for
// the table and for the column cantidad, the message, the pending changes and the times cambio is
// emitted. The last two tell three outcomes apart: an accepted click leaves or cancels pending
// work and signals, a refused one signals for its message alone, and an ignored one does neither.
void PruebaModeloPermisos::letras_data()
{
    QTest::addColumn<QString>("previo");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QString>("celda");
    QTest::addColumn<QString>("cantidad");
    QTest::addColumn<QString>("mensaje");
    QTest::addColumn<int>("pendientes");
    QTest::addColumn<int>("cambios");

    const QString verYExportar = u"GRANT SELECT ON scada.lote TO depto_produccion; "
                                 "INSERT INTO ulmavera.permiso_exportar VALUES ('depto_produccion', 'scada.lote'::regclass)"_s;
    QTest::addRow("dar V") << QString() << QStringList{u"T|SELECT"_s} << u"V"_s << QString() << QString() << 1 << 1;
    // The second click arrives in lower case and with blanks and must count as the same
    // permission. It cancels the first, so nothing is left pending although two signals went out.
    QTest::addRow("dos veces") << QString() << QStringList{u"T|SELECT"_s, u"T| select "_s} << QString() << QString()
                               << QString() << 0 << 2;
    QTest::addRow("quitar lo leído") << u"GRANT SELECT, DELETE ON scada.lote TO depto_produccion"_s
                                     << QStringList{u"T|DELETE"_s} << u"V"_s << QString() << QString() << 1 << 1;
    // Exporting needs Ver, so one click takes both away: two pending changes, a single signal.
    QTest::addRow("quitar V quita X") << verYExportar << QStringList{u"T|SELECT"_s} << QString() << QString()
                                      << QString() << 2 << 1;
    // The first click leaves two pending removals, V and X. The second cancels the removal of V
    // but does not bring X back, so one change stays pending and the cell shows "V".
    QTest::addRow("V de vuelta sin X") << verYExportar << QStringList{u"T|SELECT"_s, u"T|SELECT"_s} << u"V"_s
                                       << QString() << QString() << 1 << 2;
    QTest::addRow("X sin V") << QString() << QStringList{u"T|EXPORTAR"_s} << QString() << QString()
                             << u"Primero hay que dar Ver (V) en esa tabla"_s << 0 << 1;
    // A pending V is enough for X to be accepted, before anything is saved.
    QTest::addRow("X tras dar V") << QString() << QStringList{u"T|SELECT"_s, u"T|exportar"_s} << u"VX"_s << QString()
                                  << QString() << 2 << 2;
    // An X stored without its V can still be taken away: the demand for V applies to giving it,
    // not to removing it.
    QTest::addRow("X se quita sin V")
        << u"INSERT INTO ulmavera.permiso_exportar VALUES ('depto_produccion', 'scada.lote'::regclass)"_s
        << QStringList{u"T|EXPORTAR"_s} << QString() << QString() << QString() << 1 << 1;
    // Column letters stay out of the table's cell, which remains empty. They come out as "VC"
    // although UPDATE was clicked first.
    QTest::addRow("por columna") << QString() << QStringList{u"C|cantidad|UPDATE"_s, u"C|cantidad|select"_s}
                                 << QString() << u"VC"_s << QString() << 2 << 2;
    QTest::addRow("columna leída") << u"GRANT INSERT (cantidad) ON scada.lote TO depto_produccion"_s << QStringList{}
                                   << QString() << u"A"_s << QString() << 0 << 0;
    QTest::addRow("quitar columna leída") << u"GRANT INSERT (cantidad) ON scada.lote TO depto_produccion"_s
                                          << QStringList{u"C|cantidad|INSERT"_s} << QString() << QString()
                                          << QString() << 1 << 1;
    // A letter on the whole table already covers its columns, so the click is refused with a
    // message. The column shows nothing because its list holds just what was granted on the column
    // itself.
    QTest::addRow("columna sobre toda la tabla")
        << u"GRANT UPDATE ON scada.lote TO depto_produccion"_s << QStringList{u"C|cantidad|UPDATE"_s} << u"C"_s
        << QString() << u"Ya lo tiene en toda la tabla: quítaselo a la tabla"_s << 0 << 1;
    // The same refusal when the table's letter is still pending: the first click leaves the one
    // change, the second adds a signal and the message.
    QTest::addRow("columna sobre lo pendiente") << QString() << QStringList{u"T|UPDATE"_s, u"C|cantidad|UPDATE"_s}
                                                << u"C"_s << QString()
                                                << u"Ya lo tiene en toda la tabla: quítaselo a la tabla"_s << 1 << 2;
    // DELETE and EXPORTAR do not exist for a column, so such clicks are dropped without message or
    // signal. In the next row the one change and the one signal come from the V given to the
    // table.
    QTest::addRow("DELETE por columna") << QString() << QStringList{u"C|cantidad| delete "_s, u"C|cantidad|DELETE"_s}
                                        << QString() << QString() << QString() << 0 << 0;
    QTest::addRow("X por columna") << QString() << QStringList{u"T|SELECT"_s, u"C|cantidad|EXPORTAR"_s} << u"V"_s
                                   << QString() << QString() << 1 << 1;
    QTest::addRow("columna que no existe") << QString() << QStringList{u"C|nada|SELECT"_s} << QString() << QString()
                                           << QString() << 0 << 0;
    QTest::addRow("rol que Ad no maneja") << QString() << QStringList{u"R|pi_otro|SELECT"_s} << QString() << QString()
                                          << u"Ad no maneja el rol pi_otro"_s << 0 << 1;
    // scada_owner appears in the grid with its letters, yet its permissions cannot be changed from
    // here.
    QTest::addRow("rol ajeno por columna") << QString() << QStringList{u"K|scada_owner|SELECT"_s} << QString()
                                           << QString() << u"Ad no maneja el rol scada_owner"_s << 0 << 1;
    // Not a letter: pending all the same, for the server to refuse.
    QTest::addRow("permiso que no es letra") << QString() << QStringList{u"T|TRUNCATE"_s} << QString() << QString()
                                             << QString() << 1 << 1;
}

void PruebaModeloPermisos::letras()
{
    QFETCH(QString, previo);
    QFETCH(QStringList, pasos);
    QFETCH(QString, celda);
    QFETCH(QString, cantidad);
    QFETCH(QString, mensaje);
    QFETCH(int, pendientes);
    QFETCH(int, cambios);
    if (!previo.isEmpty())
        QVERIFY(m_base.ejecutar(previo));
    const auto m = modelo();
    // Set after modelo() has waited for the first read, so that the count holds the signals of the
    // clicks alone.
    QSignalSpy espia(m.get(), &ModeloPermisos::cambio);
    // "T|permiso" a whole-table letter, "C|columna|permiso" a column's,
    // "R|rol|permiso" another role's, "K|rol|permiso" another role's column.
    for (const QString &paso : pasos) {
        // split keeps the blanks inside each piece, so a permission such as " select " reaches the
        // model untrimmed, as the rows intend.
        const QStringList p = paso.split(u'|');
        if (p.first() == u"T")
            m->alternar(kLote, kProduccion, p.at(1));
        else if (p.first() == u"C")
            m->alternarColumna(kLote, kProduccion, p.at(1), p.at(2));
        else if (p.first() == u"R")
            m->alternar(kLote, p.at(1), p.at(2));
        else
            m->alternarColumna(kLote, p.at(1), u"cantidad"_s, p.at(2));
    }
    QCOMPARE(m->celda(kLote, kProduccion), celda);
    QCOMPARE(letrasColumna(m->columnas(kLote, kProduccion), u"cantidad"_s), cantidad);
    // What the grid asks of a cell instead of the column list.
    QCOMPARE(m->porColumna(kLote, kProduccion), !cantidad.isEmpty());
    // The grid's one answer per cell agrees with the single ones.
    const int estado = m->estadoCelda(kLote, kProduccion);
    // The order is the contract: position i here, letter i of "VACBX" and bit i of the state are
    // the same permission. A cell with "VX" has bits 0 and 4, that is 1 + 16 = 17 in its letter
    // part.
    const QStringList permisosLetra{u"SELECT"_s, u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s, u"EXPORTAR"_s};
    for (int i = 0; i < permisosLetra.size(); ++i) {
        QCOMPARE(bool(estado & (1 << i)), celda.contains(u"VACBX"_s.at(i)));
        // Above the letters comes a second group in the same order, shifted by BitsLetras, which
        // says whether each permission can be clicked now.
        QCOMPARE(bool(estado & (1 << (ModeloPermisos::BitsLetras + i))),
                 m->disponible(kLote, kProduccion, permisosLetra.at(i)));
    }
    QCOMPARE(bool(estado & ModeloPermisos::CeldaPendiente), pendientes > 0);
    // This bit is narrower than porColumna(): it asks for column letters in a cell with no letter
    // for the whole table.
    QCOMPARE(bool(estado & ModeloPermisos::CeldaPorColumna), celda.isEmpty() && !cantidad.isEmpty());
    QCOMPARE(m->mensaje(), mensaje);
    QCOMPARE(m->mensajeEsError(), !mensaje.isEmpty());
    QCOMPARE(m->pendientes().size(), pendientes);
    QCOMPARE(m->hayCambios(), pendientes > 0);
    // Pending column changes mark the table's cell as well. The other department's cell must stay
    // unmarked, which shows that the mark goes by role and not by table.
    QCOMPARE(m->pendiente(kLote, kProduccion), pendientes > 0);
    QCOMPARE(m->pendiente(kLote, u"depto_sistemas"_s), false);
    QCOMPARE(espia.size(), cambios);
}

// disponible says whether a click would be accepted, so something already held stays available for
// removal even where it could not be given: X without V for a department, V for a Pi. Case and
// blanks do not matter here either. The mark {pi} is replaced in disponible() by the name of this
// base's role.
void PruebaModeloPermisos::disponible_data()
{
    QTest::addColumn<QString>("previo");
    QTest::addColumn<bool>("pi");
    QTest::addColumn<QString>("permiso");
    QTest::addColumn<bool>("disponible");
    QTest::addRow("V a un departamento") << QString() << false << u" select"_s << true;
    QTest::addRow("B a un departamento") << QString() << false << u"DELETE"_s << true;
    QTest::addRow("X sin V") << QString() << false << u"EXPORTAR"_s << false;
    QTest::addRow("X con V") << u"GRANT SELECT ON scada.lote TO depto_produccion"_s << false << u"exportar"_s << true;
    QTest::addRow("X que queda sin V")
        << u"INSERT INTO ulmavera.permiso_exportar VALUES ('depto_produccion', 'scada.lote'::regclass)"_s << false
        << u"EXPORTAR"_s << true;
    QTest::addRow("V a una Pi") << QString() << true << u"SELECT"_s << false;
    QTest::addRow("quitarle V a una Pi") << u"GRANT SELECT ON scada.lote TO {pi}"_s << true << u"SELECT"_s << true;
    QTest::addRow("A a una Pi") << QString() << true << u"INSERT"_s << true;
}

void PruebaModeloPermisos::disponible()
{
    QFETCH(QString, previo);
    QFETCH(bool, pi);
    QFETCH(QString, permiso);
    QFETCH(bool, disponible);
    previo.replace(u"{pi}"_s, m_pi);
    if (!previo.isEmpty())
        QVERIFY(m_base.ejecutar(previo));
    const auto m = modelo();
    // The model has already read and answers from memory, so the grant can go before the
    // comparison. It must go here: kLimpiar does not reach this role, and a QCOMPARE that fails
    // leaves the function at once.
    QVERIFY(m_base.ejecutar(u"REVOKE ALL ON scada.lote FROM %1"_s.arg(m_pi)));
    QCOMPARE(m->disponible(kLote, pi ? m_pi : kProduccion, permiso), disponible);
}

// Clicks on what the grid does not show change nothing and say nothing.
void PruebaModeloPermisos::fueraDeLaLista()
{
    const auto m = modelo();
    QSignalSpy espia(m.get(), &ModeloPermisos::cambio);
    // The table exists in the base but is not in the grid. The next one differs from a listed
    // table by a capital letter alone, because keys are compared exactly; the same holds for the
    // column "Cantidad" further down.
    m->alternar(u"public.ajena"_s, kProduccion, u"SELECT"_s);
    m->alternar(u"scada.Lote"_s, kProduccion, u"SELECT"_s);
    m->alternarColumna(u"public.ajena"_s, kProduccion, u"id"_s, u"SELECT"_s);
    m->alternarColumna(kLote, kProduccion, u"Cantidad"_s, u"SELECT"_s);
    QCOMPARE(espia.size(), 0);
    QVERIFY(!m->hayCambios());
}

// The key is split at its first dot and each side gets quotes only if PostgreSQL would not read it
// back unchanged without them: capitals, accents, blanks, quotes, a second dot or a leading digit.
// "scada.con.punto" is thus the schema scada and the table "con.punto". Without a dot the whole
// key is one name.
void PruebaModeloPermisos::citarTabla_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("citada");
    QTest::addRow("simple") << u"scada.orden"_s << u"scada.orden"_s;
    QTest::addRow("mayúscula") << u"scada.Orden"_s << u"scada.\"Orden\""_s;
    QTest::addRow("acento") << u"scada.línea"_s << u"scada.\"línea\""_s;
    QTest::addRow("blanco") << u"scada.con blanco"_s << u"scada.\"con blanco\""_s;
    QTest::addRow("comilla") << u"scada.com\"illa"_s << u"scada.\"com\"\"illa\""_s;
    QTest::addRow("punto en el nombre") << u"scada.con.punto"_s << u"scada.\"con.punto\""_s;
    QTest::addRow("esquema con mayúscula") << u"Planta.orden"_s << u"\"Planta\".orden"_s;
    QTest::addRow("empieza con cifra") << u"scada.1orden"_s << u"scada.\"1orden\""_s;
    QTest::addRow("sin punto") << u"orden"_s << u"orden"_s;
    QTest::addRow("sin punto y con blanco") << u"una orden"_s << u"\"una orden\""_s;
    // In a regular expression $ also matches just before a final line break, so a pattern anchored
    // that way would take this name for a plain one and leave it unquoted.
    QTest::addRow("salto de línea al final") << u"scada.orden\n"_s << u"scada.\"orden\n\""_s;
}

void PruebaModeloPermisos::citarTabla()
{
    QFETCH(QString, clave);
    QFETCH(QString, citada);
    QCOMPARE(ModeloPermisos::citarTabla(clave), citada);
}

// The V given in a save is there before the X that needs it.
void PruebaModeloPermisos::guardarVerYExportar()
{
    const auto m = modelo();
    // The rule that X needs V holds while clicking too: this first click is refused and leaves
    // nothing pending. The same click is accepted two lines below, once V is pending.
    m->alternar(kLote, kProduccion, u"EXPORTAR"_s);
    QVERIFY(!m->hayCambios());
    m->alternar(kLote, kProduccion, u"SELECT"_s);
    m->alternar(kLote, kProduccion, u"EXPORTAR"_s);
    m->alternarColumna(u"scada.orden"_s, kProduccion, u"cantidad"_s, u"UPDATE"_s);
    QSignalSpy leidos(m.get(), &ModeloPermisos::departamentosLeidos);
    // guardar() answers when the save is done and then starts a read of its own. That is why the
    // cell is checked once before waiting for that read and once after it.
    QVERIFY(m->guardar());
    // What was saved shows at once, and the read that follows agrees.
    QCOMPARE(m->celda(kLote, kProduccion), u"VX"_s);
    QVERIFY(leido(*m));
    QCOMPARE(m->mensaje(), u"Guardado"_s);
    QCOMPARE(m->mensajeEsError(), false);
    QCOMPARE(leidos.size(), 1);
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->celda(kLote, kProduccion), u"VX"_s);
    QCOMPARE(letrasColumna(m->columnas(u"scada.orden"_s, kProduccion), u"cantidad"_s), u"C"_s);
    QCOMPARE(valor(u"SELECT has_table_privilege('depto_produccion', 'scada.lote', 'SELECT')"_s).toBool(), true);
    QCOMPARE(valor(u"SELECT count(*) FROM ulmavera.permiso_exportar WHERE rol = 'depto_produccion'"_s).toInt(), 1);
    QCOMPARE(
        valor(u"SELECT has_column_privilege('depto_produccion', 'scada.orden', 'cantidad', 'UPDATE')"_s).toBool(),
        true);

    // Saving with nothing pending counts as a success, with its own message.
    QVERIFY(m->guardar());
    QCOMPARE(m->mensaje(), u"No hay cambios"_s);
}

// antesDeGuardar changes the base behind the model's back, after its last read, so the click was
// valid on screen and the failure comes from the server. The message must name the change that
// failed: table and column in the first row, table and "(exportar)" in the second.
void PruebaModeloPermisos::falloConservaPendientes_data()
{
    QTest::addColumn<QString>("previo");
    QTest::addColumn<QString>("antesDeGuardar");
    QTest::addColumn<bool>("exportar");
    QTest::addColumn<QString>("mensaje");
    QTest::addRow("columna que ya no está")
        << QString() << u"ALTER TABLE scada.orden DROP COLUMN cantidad"_s << false
        << u"No se guardó nada. scada.orden.cantidad: La tabla scada.orden no tiene la columna cantidad"_s;
    QTest::addRow("exportar sin ver")
        << u"GRANT SELECT ON scada.orden TO depto_produccion"_s
        << u"REVOKE SELECT ON scada.orden FROM depto_produccion"_s << true
        << u"No se guardó nada. scada.orden (exportar): Primero hay que dar Ver (V) en esa tabla"_s;
}

// One failing change undoes the whole save; everything waits to be mended
// and saved again, also across a read.
void PruebaModeloPermisos::falloConservaPendientes()
{
    QFETCH(QString, previo);
    QFETCH(QString, antesDeGuardar);
    QFETCH(bool, exportar);
    QFETCH(QString, mensaje);
    if (!previo.isEmpty())
        QVERIFY(m_base.ejecutar(previo));
    const auto m = modelo();
    // The change that will fail is clicked between two good ones on scada.lote. A save that stored
    // what came before the failure, or went on after it, would show in the checks at the end.
    m->alternar(kLote, kProduccion, u"SELECT"_s);
    if (exportar)
        m->alternar(u"scada.orden"_s, kProduccion, u"EXPORTAR"_s);
    else
        m->alternarColumna(u"scada.orden"_s, kProduccion, u"cantidad"_s, u"UPDATE"_s);
    m->alternar(kLote, kProduccion, u"INSERT"_s);
    m->fijarIconos(u"Producción"_s, {u"tablero"_s, u"estructura"_s});
    m->fijarCreaTablas(u"Producción"_s, true);
    const QList<CambioPermiso> pendientes = m->pendientes();
    // Three permissions; the icons and the crea_tablas flag are pending as well but are not
    // counted in this list.
    QCOMPARE(pendientes.size(), 3);

    // A read keeps the pending work.
    m->actualizar();
    QVERIFY(leido(*m));
    QCOMPARE(m->pendientes().size(), 3);
    QCOMPARE(m->celda(kLote, kProduccion), u"VA"_s);

    QVERIFY(m_base.ejecutar(antesDeGuardar));
    QCOMPARE(m->guardar(), false);
    QCOMPARE(m->mensaje(), mensaje);
    QCOMPARE(m->mensajeEsError(), true);
    QVERIFY(m->hayCambios());
    QCOMPARE(m->pendientes().size(), 3);
    // Compared by position, so the order of the clicks has to survive the read and the failed save
    // too.
    for (int i = 0; i < pendientes.size(); ++i) {
        QCOMPARE(m->pendientes().at(i).tabla, pendientes.at(i).tabla);
        QCOMPARE(m->pendientes().at(i).permiso, pendientes.at(i).permiso);
    }
    // Given as tablero, estructura and returned sorted. This is the pending list; the base still
    // holds tablero alone, as the last check shows.
    QCOMPARE(m->iconosDe(u"Producción"_s), (QStringList{u"estructura"_s, u"tablero"_s}));
    QCOMPARE(m->creaTablas(u"Producción"_s), true);
    QCOMPARE(m->celda(kLote, kProduccion), u"VA"_s);

    // From here on the base itself is asked: the V on scada.lote, the export, the flag and the
    // icons must all be as they were before the save.
    QCOMPARE(valor(u"SELECT has_table_privilege('depto_produccion', 'scada.lote', 'SELECT')"_s).toBool(), false);
    QCOMPARE(valor(u"SELECT count(*) FROM ulmavera.permiso_exportar"_s).toInt(), 0);
    QCOMPARE(valor(u"SELECT crea_tablas FROM ulmavera.departamento WHERE nombre = 'Producción'"_s).toBool(), false);
    QCOMPARE(valor(u"SELECT string_agg(icono, ',' ORDER BY icono) FROM ulmavera.icono_rol "
                   "WHERE departamento = 'Producción'"_s)
                 .toString(),
             u"tablero"_s);
}

void PruebaModeloPermisos::permisoQueNoEsLetra()
{
    const auto m = modelo();
    // The model accepts a permission it has no letter for and leaves the refusal to the server.
    // The message shows it in capitals, so it was normalised on the way, and the change stays
    // pending after the failure.
    m->alternar(kLote, kProduccion, u"truncate"_s);
    QCOMPARE(m->guardar(), false);
    QCOMPARE(m->mensaje(),
             u"No se guardó nada. scada.lote: Permiso inválido: TRUNCATE (Ver, Agregar, Cambiar o Borrar)"_s);
    QCOMPARE(m->pendientes().size(), 1);
}

// clave is the model's key, with the bare name, and sql the same table as PostgreSQL has to read
// it. The test speaks to the model with the first and to the server with the second.
void PruebaModeloPermisos::nombresConComillas_data()
{
    QTest::addColumn<QString>("clave");
    QTest::addColumn<QString>("sql");
    QTest::addRow("mayúscula") << u"scada.Mayúscula"_s << u"scada.\"Mayúscula\""_s;
    QTest::addRow("blanco") << u"scada.con blanco"_s << u"scada.\"con blanco\""_s;
    QTest::addRow("comilla") << u"scada.com\"illa"_s << u"scada.\"com\"\"illa\""_s;
    QTest::addRow("punto") << u"scada.con.punto"_s << u"scada.\"con.punto\""_s;
}

void PruebaModeloPermisos::nombresConComillas()
{
    QFETCH(QString, clave);
    QFETCH(QString, sql);
    const auto m = modelo();
    QVERIFY(m->tablas().contains(clave));
    // One save takes the name along three ways: a grant on the table, a row of exports and a grant
    // on a column. Each has to quote it properly.
    m->alternar(clave, kProduccion, u"SELECT"_s);
    m->alternar(clave, kProduccion, u"EXPORTAR"_s);
    m->alternarColumna(clave, kProduccion, u"id"_s, u"UPDATE"_s);
    QVERIFY2(m->guardar(), qPrintable(m->mensaje()));
    QCOMPARE(m->celda(clave, kProduccion), u"VX"_s);
    QCOMPARE(letrasColumna(m->columnas(clave, kProduccion), u"id"_s), u"C"_s);
    // The quoted name now goes inside a single-quoted SQL literal, where an apostrophe would have
    // to be doubled. The double quotes need nothing more: scada."com""illa" goes in as it is.
    const QString literal = sql.replace(u'\'', u"''"_s);
    QCOMPARE(valor(u"SELECT has_table_privilege('depto_produccion', '%1', 'SELECT')"_s.arg(literal)).toBool(), true);
    QCOMPARE(valor(u"SELECT has_column_privilege('depto_produccion', '%1', 'id', 'UPDATE')"_s.arg(literal)).toBool(),
             true);
    QCOMPARE(valor(u"SELECT count(*) FROM ulmavera.permiso_exportar WHERE tabla = '%1'::regclass"_s.arg(literal))
                 .toInt(),
             1);
}

void PruebaModeloPermisos::iconosYCreaTablas()
{
    const auto m = modelo();
    QCOMPARE(m->iconosDe(u"Sistemas"_s),
             (QStringList{u"estructura"_s, u"laboratorio"_s, u"logistica"_s, u"tablero"_s}));
    QCOMPARE(m->creaTablas(u"Sistemas"_s), true);
    QCOMPARE(m->creaTablas(u"Nadie"_s), false);
    QVERIFY(m->iconosDe(u"Nadie"_s).isEmpty());

    QSignalSpy espia(m.get(), &ModeloPermisos::cambio);
    // The same icons in another order and with one repeated are the same set, so nothing becomes
    // pending.
    m->fijarIconos(u"Sistemas"_s, {u"tablero"_s, u"logistica"_s, u"estructura"_s, u"tablero"_s, u"laboratorio"_s});
    QVERIFY(!m->hayCambios());
    m->fijarIconos(u"Producción"_s, {u"turno"_s, u"tablero"_s, u"turno"_s});
    QVERIFY(m->hayCambios());
    QCOMPARE(m->iconosDe(u"Producción"_s), (QStringList{u"tablero"_s, u"turno"_s}));
    m->fijarCreaTablas(u"Sistemas"_s, false);
    QCOMPARE(m->creaTablas(u"Sistemas"_s), false);
    m->fijarCreaTablas(u"Sistemas"_s, true);
    m->fijarCreaTablas(u"Producción"_s, false);
    // Five calls since the spy was set and five signals: the setters signal even when the value
    // ends up as it was, as with the first list of Sistemas and the flag of Producción.
    QCOMPARE(espia.size(), 5);
    QCOMPARE(m->mensaje(), QString());
    m->fijarCreaTablas(u"Producción"_s, true);

    QVERIFY(m->guardar());
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->iconosDe(u"Producción"_s), (QStringList{u"tablero"_s, u"turno"_s}));
    QCOMPARE(m->creaTablas(u"Producción"_s), true);

    // A list the server refuses names the department.
    m->fijarIconos(u"Producción"_s, {u"inventado"_s});
    QCOMPARE(m->guardar(), false);
    QCOMPARE(m->mensaje(), u"No se guardó nada. Íconos de Producción: Ícono inválido: inventado"_s);
}

void PruebaModeloPermisos::departamentos()
{
    const auto m = modelo();
    const QString s = m_base.sufijo();
    const QString calidad = u"Calidad %1"_s.arg(s);
    // The role is noted before the model creates it, so that it is known even if a later check
    // ends the case early. Its name comes from the department's: "Calidad x" gives
    // depto_calidad_x.
    m_base.apuntarRol(u"depto_calidad_%1"_s.arg(s));
    QSignalSpy leidos(m.get(), &ModeloPermisos::departamentosLeidos);
    // Creating does not wait for guardar(): the department is in the base when this returns, and
    // the read that follows brings it to the list.
    QVERIFY(m->crearDepartamento(calidad));
    QVERIFY(leido(*m));
    QCOMPARE(m->mensaje(), u"Departamento creado"_s);
    QCOMPARE(m->mensajeEsError(), false);
    QVERIFY(m->departamentos().contains(calidad));
    QCOMPARE(leidos.size(), 1);

    // Lower case and a doubled blank do not make a different name. The message quotes the
    // department that already exists, not what was typed.
    QCOMPARE(m->crearDepartamento(u"calidad  %1"_s.arg(s)), false);
    QCOMPARE(m->mensaje(), u"Ya hay un departamento con un nombre parecido: %1"_s.arg(calidad));
    QCOMPARE(m->mensajeEsError(), true);

    // Pending icons and crea_tablas follow the name the base now holds; the
    // role's permission changes stay where they are.
    m->fijarIconos(calidad, {u"tablero"_s});
    m->fijarCreaTablas(calidad, true);
    m->alternar(kLote, u"depto_calidad_%1"_s.arg(s), u"SELECT"_s);
    QSignalSpy renombrado(m.get(), &ModeloPermisos::departamentoRenombrado);
    const QString nuevo = u"Calidad nueva %1"_s.arg(s);
    // The blanks around the new name are trimmed, and the signal must carry the name as stored,
    // since whoever listens will look the department up by it.
    QVERIFY(m->renombrarDepartamento(calidad, u"  "_s + nuevo + u" "_s));
    QVERIFY(leido(*m));
    QCOMPARE(m->mensaje(), u"Departamento renombrado"_s);
    QCOMPARE(renombrado.size(), 1);
    QCOMPARE(renombrado.first().at(0).toString(), calidad);
    QCOMPARE(renombrado.first().at(1).toString(), nuevo);
    QVERIFY(m->departamentos().contains(nuevo));
    QCOMPARE(m->iconosDe(nuevo), QStringList{u"tablero"_s});
    QCOMPARE(m->creaTablas(nuevo), true);
    QVERIFY(m->iconosDe(calidad).isEmpty());
    // Renaming changes the visible name but not the role, so the pending V is still found under
    // the old role name.
    QCOMPARE(m->celda(kLote, u"depto_calidad_%1"_s.arg(s)), u"V"_s);
    QVERIFY(m->guardar());
    QCOMPARE(valor(u"SELECT crea_tablas FROM ulmavera.departamento WHERE nombre = '%1'"_s.arg(nuevo)).toBool(), true);

    // A rename that fails sends no departamentoRenombrado: the count stays at the one from before.
    QCOMPARE(m->renombrarDepartamento(u"Nadie"_s, u"Otro"_s), false);
    QCOMPARE(m->mensaje(), u"No existe el departamento Nadie"_s);
    QCOMPARE(renombrado.size(), 1);
}

void PruebaModeloPermisos::deshacer()
{
    const auto m = modelo();
    m->alternar(kLote, kProduccion, u"SELECT"_s);
    m->fijarIconos(u"Producción"_s, {});
    m->fijarCreaTablas(u"Producción"_s, true);
    // Three clicks on the same permission: given, cancelled, given again. An odd number leaves X
    // on, which makes "VX" with the pending V.
    m->alternar(kLote, kProduccion, u"EXPORTAR"_s);
    m->alternar(kLote, kProduccion, u"EXPORTAR"_s);
    m->alternar(kLote, kProduccion, u"EXPORTAR"_s);
    QCOMPARE(m->celda(kLote, kProduccion), u"VX"_s);
    m->alternar(kLote, u"depto_sistemas"_s, u"UPDATE"_s);
    QVERIFY(m->hayCambios());
    m->deshacer();
    // One call drops the pending work of every kind: the letters of both roles, the icon list that
    // had been emptied and the flag. The icons shown go back to what was read.
    QVERIFY(!m->hayCambios());
    QCOMPARE(m->mensaje(), QString());
    QCOMPARE(m->celda(kLote, kProduccion), QString());
    QCOMPARE(m->pendiente(kLote, u"depto_sistemas"_s), false);
    QCOMPARE(m->iconosDe(u"Producción"_s), QStringList{u"tablero"_s});
}

// A base without step 2: no X read, X offered where V is, and a save giving it
// fails on the missing function with nothing stored.
void PruebaModeloPermisos::sinPasoDos()
{
    BaseDePrueba base(u"permisos_paso1"_s);
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararHasta(1, &error), qPrintable(error));
    const QString admin = empresa.crearCuenta(u"admin"_s, {u"ulmavera_administrador"_s});
    // modelo() is tied to the shared base, so this case makes its own table and its own model.
    // Producción gets V in order to have X offered; Sistemas gets nothing.
    QVERIFY(base.ejecutar(u"SET ROLE scada_owner; CREATE TABLE scada.lote (id int); "
                          "GRANT SELECT ON scada.lote TO depto_produccion; RESET ROLE;"_s));
    ConexionBd bd = base.conexion();
    bd.usuario = admin;
    const QString clave = base.claveRoles();
    ModeloPermisos m(bd, [clave] { return clave; });
    QVERIFY(leido(m));
    QCOMPARE(m.mensaje(), QString());
    QVERIFY(m.tablas().contains(kLote));
    QCOMPARE(m.celda(kLote, kProduccion), u"V"_s);
    QVERIFY(m.disponible(kLote, kProduccion, u"EXPORTAR"_s));
    QVERIFY(!m.disponible(kLote, u"depto_sistemas"_s, u"EXPORTAR"_s));
    m.alternar(kLote, kProduccion, u"EXPORTAR"_s);
    // A change that would succeed by itself goes along with the one that fails. The end of the
    // case checks that it was not stored and that both are still pending.
    m.alternar(kLote, u"depto_sistemas"_s, u"INSERT"_s);
    QCOMPARE(m.celda(kLote, kProduccion), u"VX"_s);
    QCOMPARE(m.guardar(), false);
    QVERIFY2(m.mensaje().startsWith(u"No se guardó nada. scada.lote (exportar): "_s), qPrintable(m.mensaje()));
    // The function the base lacks: said as a base to update, not by the server's words.
    QVERIFY2(m.mensaje().contains(u"hay que actualizar la base"_s), qPrintable(m.mensaje()));
    QCOMPARE(m.pendientes().size(), 2);
    QCOMPARE(BaseEmpresa::consultar(base.superusuario(),
                                    u"SELECT has_table_privilege('depto_sistemas', 'scada.lote', 'INSERT')"_s)
                 .valor.toBool(),
             false);
}

// Every read of the model runs on another thread: this one
// never opens the model's connection, the answer arrives in a later turn of
// the event loop with what a read here gives, and a read made here meanwhile
// wins over the late answer.
void PruebaModeloPermisos::leerAparte_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addRow("responde") << u"responde"_s;
    QTest::addRow("sin conexión") << u"sin conexion"_s;
    QTest::addRow("una lectura de aquí gana") << u"aqui gana"_s;
    QTest::addRow("el modelo se va antes") << u"se va"_s;
}

void PruebaModeloPermisos::leerAparte()
{
    QFETCH(QString, caso);
    ConexionBd bd = m_base.conexion();
    bd.usuario = m_admin;
    const QString clave = m_base.claveRoles();
    if (caso == u"sin conexion")
        bd = inalcanzable();
    // Built directly and not through modelo(), which would wait for the answer: the case needs the
    // moment before it.
    auto m = std::make_unique<ModeloPermisos>(bd, [clave] { return clave; });
    // The spies miss nothing although the read has already started, because its answer is
    // delivered by the event loop and that has not turned since the constructor.
    QSignalSpy cambios(m.get(), &ModeloPermisos::cambio);
    QSignalSpy leidos(m.get(), &ModeloPermisos::departamentosLeidos);
    QVERIFY(m->leyendoAparte());
    QVERIFY(m->tablas().isEmpty());
    QVERIFY(!QSqlDatabase::contains(m->nombreConexion()));
    if (caso == u"se va") {
        // Gone before its answer: the thread's connection goes with it, once
        // that thread, which nobody waits for, has ended.
        const QString aparte = m->nombreConexion() + u"_aparte_"_s;
        m.reset();
        // The margin is twice the limit of one statement, so that a thread still busy with a query
        // has time to end and remove its connection.
        QTRY_VERIFY_WITH_TIMEOUT(!hayConexionQueEmpieza(aparte), 2 * kEsperaSentenciaMs);
        return;
    }
    // Asks again while the first read is still on its way. The check further down expects one
    // departamentosLeidos in total, so just one of the two answers may be applied.
    if (caso == u"aqui gana")
        m->actualizar();
    QTRY_VERIFY_WITH_TIMEOUT(!m->leyendoAparte(), 20000);
    if (caso == u"sin conexion") {
        QVERIFY(m->tablas().isEmpty());
        QCOMPARE(m->mensaje(), u"Sin conexión a la base"_s);
        QCOMPARE(m->mensajeEsError(), true);
        QCOMPARE(m->guardar(), false);
        return;
    }
    // The answer and a read of this thread, table by table.
    QCOMPARE(leidos.size(), 1);
    if (caso == u"responde") {
        QVERIFY(!QSqlDatabase::contains(m->nombreConexion()));
        QCOMPARE(cambios.size(), 1);
    }
    const auto aqui = modelo();
    QCOMPARE(m->departamentos(), aqui->departamentos());
    QCOMPARE(m->tablas(), aqui->tablas());
    // estadoCelda packs letters, what can be clicked and the pending marks into one number, so one
    // comparison per cell covers them. The owner's role is included because its letters do not
    // depend on a grant.
    for (const QString &t : aqui->tablas()) {
        for (const QString &rol : {kProduccion, u"scada_owner"_s})
            QCOMPARE(m->estadoCelda(t, rol), aqui->estadoCelda(t, rol));
    }
    QCOMPARE(m->mensaje(), QString());
}

// The lock lasts three times the limit of a statement, so a read that runs into it reaches its own
// limit first. A lock that could not be taken is merely logged here; callers check error() before
// relying on it.
std::unique_ptr<CandadoPrueba> PruebaModeloPermisos::candado(const QString &tabla)
{
    auto c = std::make_unique<CandadoPrueba>(m_base.conexion(), m_base.claveSuperusuario(), tabla,
                                             3 * kEsperaSentenciaMs);
    if (!c->error().isEmpty())
        qWarning().noquote() << "sin candado:" << c->error();
    return c;
}

// The question is put as superuser, so this query's own session is not among those counted.
int PruebaModeloPermisos::sesionesAdmin(bool soloEsperando)
{
    return sesionesDe(m_base.superusuario(), m_admin, soloEsperando);
}

// A model dropped while its thread's read waits for another session's lock,
// over a link that stops carrying data meanwhile: the window's thread goes on
// at once, waiting neither for the read nor for its cancel, which cannot
// reach the server (the read is still seen waiting there once the model is
// gone); the read's connection and its copy of the password go once the
// link carries again, without waiting for the lock to end.
void PruebaModeloPermisos::soltarMientrasEspera()
{
    // Sessions of earlier cases may still be closing. The counts below are exact, so they have to
    // start from zero.
    QTRY_COMPARE_WITH_TIMEOUT(sesionesAdmin(false), 0, 20000);
    const auto icono = candado(u"ulmavera.icono_rol"_s);
    QCOMPARE(icono->error(), QString());
    VigiaClave vigia;
    const ConexionBd servidor = m_base.conexion();
    ProxyDetenible enlace(servidor.host, servidor.puerto);
    QVERIFY(enlace.puerto() > 0);
    // Just the model goes through the proxy. The lock and the session counts speak to the server
    // directly and keep working while the link is stopped.
    ConexionBd bd = enlace.por(servidor);
    bd.usuario = m_admin;
    const QString clave = m_base.claveRoles();
    auto m = std::make_unique<ModeloPermisos>(bd, [clave] { return clave; });
    const QString aparte = m->nombreConexion() + u"_aparte_"_s;
    // Waits until the server itself shows the read stuck on the lock. Dropping the model earlier
    // could catch it while still connecting, which would be another case.
    QTRY_COMPARE_WITH_TIMEOUT(sesionesAdmin(true), 1, 20000);
    QVERIFY(m->leyendoAparte());
    QVERIFY(hayConexionQueEmpieza(aparte));

    // The link has to stop before the model goes; otherwise the cancel could reach the server and
    // end the read.
    enlace.detener();
    m.reset();
    // Checked once and without waiting: the read must still be there right after the reset, which
    // shows that the destructor did not wait for it to end.
    QCOMPARE(sesionesAdmin(true), 1);

    enlace.seguir();
    QTRY_COMPARE_WITH_TIMEOUT(sesionesAdmin(false), 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(vigia.borroCeros(clave.size()), 20000);
    QTRY_VERIFY(!hayConexionQueEmpieza(aparte));
    QVERIFY(!icono->cancelo());
    // The lock is released after the session, the password copy and the connection have been seen
    // to go, so none of them depended on its end.
    icono->soltar();
}

// A read that meets another session's lock gives up
// within the shared bound, says so in the shared words, and leaves the grid
// as it was read before.
void PruebaModeloPermisos::lecturaQueSeCansa_data()
{
    // Two tables that the read goes through; whichever one is held, the outcome has to be the
    // same.
    QTest::addColumn<QString>("tabla");
    QTest::addRow("íconos") << u"ulmavera.icono_rol"_s;
    QTest::addRow("departamentos") << u"ulmavera.departamento"_s;
}

void PruebaModeloPermisos::lecturaQueSeCansa()
{
    QFETCH(QString, tabla);
    const auto m = modelo();
    const QStringList tablas = m->tablas();
    const QStringList departamentos = m->departamentos();
    QVERIFY(!tablas.isEmpty());
    // Clicked before the lock, to show that a pending change also survives a read that fails.
    m->alternar(kLote, kProduccion, u"SELECT"_s);
    // The lock comes after modelo(), because the first read has to succeed: its lists are what the
    // grid must still show later.
    const auto ocupada = candado(tabla);
    QCOMPARE(ocupada->error(), QString());
    QSignalSpy leidos(m.get(), &ModeloPermisos::departamentosLeidos);
    // The window's thread is not held by the lock, and never opens the
    // model's connection to read.
    QElapsedTimer reloj;
    reloj.start();
    m->actualizar();
    // actualizar() merely starts the read. Half a second is far less than the wait on the lock, so
    // a call that waited for it would go over.
    QVERIFY2(reloj.elapsed() < 500, qPrintable(QString::number(reloj.elapsed())));
    QVERIFY(m->leyendo());
    QVERIFY(leido(*m));
    QVERIFY(!QSqlDatabase::contains(m->nombreConexion()));
    // The lock's bound and the statement's are the same: either may end it.
    QVERIFY2((QStringList{textoEspera(u"55P03"_s), textoEspera(u"57014"_s)}.contains(m->mensaje())),
             qPrintable(m->mensaje()));
    QCOMPARE(m->mensajeEsError(), true);
    // A failed read does not announce departments, so whoever listens keeps the list already
    // shown.
    QCOMPARE(leidos.size(), 0);
    QCOMPARE(m->tablas(), tablas);
    QCOMPARE(m->departamentos(), departamentos);
    // The V is the pending one laid over the earlier read; nothing was granted in the base.
    QCOMPARE(m->celda(kLote, kProduccion), u"V"_s);
    // Saving waits for a read that succeeds.
    QCOMPARE(m->guardar(), false);
    QCOMPARE(m->mensaje(), u"No se pudo leer la base: actualiza antes de guardar"_s);
    QVERIFY(!ocupada->cancelo());
    ocupada->soltar();
    m->actualizar();
    QVERIFY(leido(*m));
    // The read has succeeded, but the message is still the one from the refused guardar(): a good
    // read does not wipe it. The save that follows replaces it.
    QCOMPARE(m->mensajeEsError(), true);
    QCOMPARE(leidos.size(), 1);
    QVERIFY(m->guardar());
    QCOMPARE(m->mensaje(), u"Guardado"_s);
}

// A main without a window is enough: the waits need an event loop but no display. The .moc is
// included below because a class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(PruebaModeloPermisos)
#include "PruebaModeloPermisos.moc"
