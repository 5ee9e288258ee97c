#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "NombresSql.h"
#include "PasosBase.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Every right the owner of a table holds on this server (17 added MAINTAIN):
// the table closed to all but its owner.
QString todoDelDueno(QSqlDatabase su)
{
    return valor(su, u"SELECT pg_catalog.acldefault('r', 'scada_owner'::regrole)::text"_s).toString();
}

const QString kSinPermiso = u"No tienes permiso para esto."_s;
const QString kCambiado = u"Alguien más cambió este dashboard."_s;
const QString kNoExiste = u"Ese dashboard ya no existe."_s;

// The statements the client sends.
const QString kListaEditor = u"SELECT id, nombre, borrador_version, publicado_version, coalesce(publicado_de_borrador, 0) "
                             "FROM ulmavera.dashboards_editables()"_s;
const QString kListaVisor = u"SELECT id, nombre, publicado_version, publicado_version FROM ulmavera.dashboards_publicados()"_s;
const QString kAbrirEditor = u"SELECT nombre, documento::text, version, publicado_version, "
                             "coalesce(publicado_de_borrador, 0) FROM ulmavera.dashboard_borrador(?)"_s;
const QString kAbrirVisor = u"SELECT nombre, documento::text, version, version FROM ulmavera.dashboard_publicado(?)"_s;
const QString kCrear = u"SELECT ulmavera.dashboard_crear(?, ?::jsonb)"_s;
const QString kGuardar = u"SELECT ulmavera.dashboard_guardar(?, ?::jsonb, ?)"_s;
const QString kPublicar = u"SELECT ulmavera.dashboard_publicar(?, ?::jsonb, ?)"_s;
const QString kBorrar = u"SELECT ulmavera.dashboard_borrar(?)"_s;

const QStringList kFunciones = {
    u"puedo_editar_dashboards()"_s,       u"puedo_ver_dashboards()"_s,
    u"dashboards_editables()"_s,          u"dashboard_borrador(bigint)"_s,
    u"dashboard_crear(text, jsonb)"_s,    u"dashboard_guardar(bigint, jsonb, integer)"_s,
    u"dashboard_publicar(bigint, jsonb, integer)"_s, u"dashboard_borrar(bigint)"_s,
    u"dashboards_publicados()"_s,         u"dashboard_publicado(bigint)"_s,
};

// Every row of a statement, fields joined by "|" and rows by ";"; or the
// failure's SQLSTATE and message.
struct Filas
{
    bool ok = false;
    QString texto;
    QString codigo;
    QString mensaje;
};

Filas filas(QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    Filas f;
    QSqlQuery q(db);
    bool bien = q.prepare(sql);
    if (bien) {
        for (const QVariant &v : valores)
            q.addBindValue(v);
        bien = q.exec();
    }
    if (!bien) {
        f.codigo = q.lastError().nativeErrorCode();
        f.mensaje = BaseEmpresa::mensajePrimario(q.lastError().databaseText());
        return f;
    }
    f.ok = true;
    QStringList lineas;
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i)
            campos.append(q.value(i).isNull() ? u"<nulo>"_s : q.value(i).toString());
        lineas.append(campos.join(u'|'));
    }
    f.texto = lineas.join(u';');
    return f;
}

// The whole table as the superuser sees it, for "nothing changed".
QString tabla(QSqlDatabase su)
{
    return valor(su, u"SELECT coalesce(string_agg(to_jsonb(d)::text, ';' ORDER BY d.id), '') FROM ulmavera.dashboard d"_s)
        .toString();
}

// What a second run must leave as it was: the table's rows and definition,
// the functions and every right on them, and the version mark but its time.
QString huella(QSqlDatabase su)
{
    return tabla(su) + u"\n"_s
           + valor(su, u"SELECT string_agg(p.oid::regprocedure::text || ' ' || p.proowner::regrole::text || ' '"
                       "       || p.prosecdef || ' ' || p.provolatile::text || ' ' || coalesce(p.proconfig::text, '') || ' '"
                       "       || coalesce(p.proacl::text, '') || ' ' || md5(p.prosrc), ';' ORDER BY p.proname) "
                       "FROM pg_proc p WHERE p.pronamespace = 'ulmavera'::regnamespace "
                       "AND (p.proname LIKE '%dashboard%')"_s)
                 .toString()
           + u"\n"_s
           + valor(su, u"SELECT c.relowner::regrole::text || ' ' || coalesce(c.relacl::text, '') || ' ' "
                       "|| (SELECT string_agg(pg_get_constraintdef(k.oid), ';' ORDER BY k.conname) "
                       "      FROM pg_constraint k WHERE k.conrelid = c.oid) "
                       "FROM pg_class c WHERE c.oid = 'ulmavera.dashboard'::regclass"_s)
                 .toString()
           + u"\n"_s + valor(su, u"SELECT capa || version FROM ulmavera.version WHERE capa = 'base'"_s).toString();
}

// Steps 1 to 3 with three departments of this test — Tablero S (icon
// 'tablero'), Logistica S (icon 'logistica') and Vacio S (no icon) — a member
// of each, an account of no department, an administrator and a member of a
// role of this test that owns the test's database.
struct Escena
{
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString admin;
    QString nadie;
    QString vista;
    QString edita;
    QString vacio;
    QString dueno;

    QSqlDatabase como(const QString &cuenta) { return empresa.conexionDe(cuenta); }

    QString cuenta(const QString &quien) const
    {
        if (quien == u"admin")
            return admin;
        if (quien == u"vista")
            return vista;
        if (quien == u"edita")
            return edita;
        if (quien == u"vacio")
            return vacio;
        if (quien == u"dueno")
            return dueno;
        return nadie;
    }

    bool preparar(QString *error)
    {
        if (!empresa.prepararHasta(3, error))
            return false;
        admin = empresa.crearAdministrador(u"admin"_s);
        if (admin.isEmpty()) {
            *error = u"No se pudo crear la cuenta del administrador"_s;
            return false;
        }
        QString tablero, logistica, sinIconos;
        if (!empresa.crearDepartamento(como(admin), u"Tablero"_s, {u"tablero"_s}, &tablero, error)
            || !empresa.crearDepartamento(como(admin), u"Logistica"_s, {u"logistica"_s}, &logistica, error)
            || !empresa.crearDepartamento(como(admin), u"Vacio"_s, {}, &sinIconos, error))
            return false;
        nadie = empresa.crearCuenta(u"nadie"_s);
        vista = empresa.crearCuenta(u"vista"_s, {tablero});
        edita = empresa.crearCuenta(u"edita"_s, {logistica});
        vacio = empresa.crearCuenta(u"vacio"_s, {sinIconos});
        dueno = empresa.crearDuenoDeBase(u"dueno"_s);
        const bool bien = !nadie.isEmpty() && !vista.isEmpty() && !edita.isEmpty() && !vacio.isEmpty()
                          && !dueno.isEmpty()
                          && base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(
                              citarIdentificador(base.nombre()), citarIdentificador(nadie)));
        if (!bien)
            *error = u"No se pudo preparar la escena"_s;
        return bien;
    }

    // A dashboard made by the administrator; its id.
    qlonglong crear(const QString &nombre, const QString &documento = u"{\"nodos\": []}"_s)
    {
        return valor(como(admin), kCrear, {nombre, documento}).toLongLong();
    }
};

}  // namespace

// Step 3 of the company base, ":/sql/15_dashboards.sql": the dashboard store,
// reached by each person's own login only through its ten functions.
class PruebaDashboards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dosVeces();
    void loAplicaSinSuperusuario_data();
    void loAplicaSinSuperusuario();
    void derechos_data();
    void derechos();
    void sinDerecho_data();
    void sinDerecho();
    void ciclo();
    void documentoInvalido_data();
    void documentoInvalido();
    void restricciones_data();
    void restricciones();
    void listasOrdenadas();
    void guardadosALaVez_data();
    void guardadosALaVez();
    void cleanupTestCase();

private:
    // Rows that each leave the store as they found it share one scene, with
    // a dashboard "Línea 1" published once.
    Escena *compartida(qlonglong *id, QString *error);
    std::unique_ptr<Escena> m_compartida;
    qlonglong m_idCompartida = 0;
};


// Run again, the step changes nothing but the time of its mark, which it never
// lowers.
void PruebaDashboards::dosVeces()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararHasta(3, &error), qPrintable(error));
    QSqlDatabase su = base.superusuario();
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 3);
    QCOMPARE(valor(su, u"SELECT current_user"_s).toString(), u"postgres"_s);
    const qlonglong id = valor(su, kCrear, {u"Línea 1"_s, u"{\"nodos\": [1]}"_s}).toLongLong();
    LLAMAR(su, kPublicar, id, u"{\"nodos\": [2]}"_s, 1);

    // Owned by scada_owner, the table closed to everyone, the ten functions
    // SECURITY DEFINER with a fixed path and open to anyone who connects.
    QCOMPARE(valor(su, u"SELECT relowner::regrole::text || ' ' || coalesce(relacl::text, '') FROM pg_class "
                       "WHERE oid = 'ulmavera.dashboard'::regclass"_s)
                 .toString(),
             u"scada_owner "_s + todoDelDueno(su));
    for (const QString &f : kFunciones) {
        const QString firma = u"ulmavera."_s + f;
        QCOMPARE(valor(su, u"SELECT proowner::regrole::text || ' ' || prosecdef || ' ' || proconfig::text FROM pg_proc "
                           "WHERE oid = to_regprocedure(?)"_s,
                       {firma})
                     .toString(),
                 u"scada_owner true {\"search_path=ulmavera, pg_temp\"}"_s);
        QVERIFY2(valor(su, u"SELECT has_function_privilege('public', to_regprocedure(?), 'EXECUTE')"_s, {firma}).toBool(),
                 qPrintable(firma));
    }
    QCOMPARE(valor(su, u"SELECT to_regprocedure('ulmavera.dashboards_publicados()') IS NOT NULL"_s).toBool(), true);

    const QString antes = huella(su);
    const QDateTime aplicado = valor(su, u"SELECT aplicado FROM ulmavera.version WHERE capa = 'base'"_s).toDateTime();
    QVERIFY2(empresa.correrScript(u":/sql/15_dashboards.sql"_s, &error), qPrintable(error));
    QCOMPARE(huella(su), antes);
    QVERIFY(valor(su, u"SELECT aplicado FROM ulmavera.version WHERE capa = 'base'"_s).toDateTime() > aplicado);
    QCOMPARE(valor(su, u"SELECT current_user"_s).toString(), u"postgres"_s);

    // A later step's mark is never lowered.
    QVERIFY(base.ejecutar(u"UPDATE ulmavera.version SET version = 4 WHERE capa = 'base'"_s));
    QVERIFY2(empresa.correrScript(u":/sql/15_dashboards.sql"_s, &error), qPrintable(error));
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 4);
}

// A base on step 2, brought up to date by the installer on the login of a
// non-superuser who holds scada_owner.
void PruebaDashboards::loAplicaSinSuperusuario_data()
{
    QTest::addColumn<QString>("rol");
    QTest::addRow("administrador") << u"ulmavera_administrador"_s;
    QTest::addRow("scada_owner") << u"scada_owner"_s;
}

void PruebaDashboards::loAplicaSinSuperusuario()
{
    QFETCH(QString, rol);
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararHasta(2, &error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"instala"_s, {rol});
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    const QList<PasoBase> pasos = pasosBase().mid(0, 3);
    QCOMPARE(pasos.last().ruta, u":/sql/15_dashboards.sql"_s);
    int version = 0;
    QCOMPARE(revisarVersionBase(db, &version, pasos, &error), EstadoBase::Atrasada);
    QCOMPARE(version, 2);
    QVERIFY2(aplicarPasosBase(db, &error, pasos), qPrintable(error));
    QCOMPARE(revisarVersionBase(db, &version, pasos, &error), EstadoBase::AlDia);
    QCOMPARE(version, 3);
    QCOMPARE(valor(db, u"SELECT current_user"_s).toString(), cuenta);
    QSqlDatabase su = base.superusuario();
    QCOMPARE(valor(su, u"SELECT relowner::regrole::text FROM pg_class WHERE oid = 'ulmavera.dashboard'::regclass"_s)
                 .toString(),
             u"scada_owner"_s);
    QCOMPARE(valor(su, u"SELECT count(*) FROM pg_proc WHERE pronamespace = 'ulmavera'::regnamespace AND prosecdef "
                       "AND proowner = 'scada_owner'::regrole AND proname LIKE '%dashboard%'"_s)
                 .toInt(),
             10);
}

// Who edits and who views, never null; and only the administrator, through
// scada_owner, reads the table itself.
void PruebaDashboards::derechos_data()
{
    QTest::addColumn<QString>("quien");
    QTest::addColumn<bool>("editar");
    QTest::addColumn<bool>("ver");
    QTest::addColumn<bool>("leeLaTabla");
    QTest::addColumn<bool>("sinIconos");  // no department keeps an icon
    QTest::addRow("sin departamento") << u"nadie"_s << false << false << false << false;
    QTest::addRow("departamento sin íconos") << u"vacio"_s << false << false << false << false;
    QTest::addRow("tablero") << u"vista"_s << false << true << false << false;
    QTest::addRow("logistica") << u"edita"_s << true << false << false << false;
    QTest::addRow("logistica, ningún ícono") << u"edita"_s << false << false << false << true;
    QTest::addRow("administrador") << u"admin"_s << true << true << true << false;
    QTest::addRow("administrador, ningún ícono") << u"admin"_s << true << true << true << true;
    QTest::addRow("rol dueño de la base") << u"dueno"_s << true << true << false << false;
    QTest::addRow("rol dueño de la base, ningún ícono") << u"dueno"_s << true << true << false << true;
}

void PruebaDashboards::derechos()
{
    QFETCH(QString, quien);
    QFETCH(bool, editar);
    QFETCH(bool, ver);
    QFETCH(bool, leeLaTabla);
    QFETCH(bool, sinIconos);
    Escena e;
    PREPARAR(e);
    // An administrator holds every department through scada_owner, icons
    // included: without any icon, only the other ways are left.
    if (sinIconos)
        QVERIFY(e.base.ejecutar(u"DELETE FROM ulmavera.icono_rol"_s));
    QSqlDatabase db = e.como(e.cuenta(quien));
    QVERIFY(db.isOpen());
    for (const auto &[funcion, esperado] : {std::pair{u"puedo_editar_dashboards"_s, editar}, std::pair{u"puedo_ver_dashboards"_s, ver}}) {
        const auto r = BaseEmpresa::consultar(db, u"SELECT ulmavera.%1()"_s.arg(funcion));
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QVERIFY2(!r.valor.isNull(), qPrintable(funcion));
        QCOMPARE(r.valor.toBool(), esperado);
    }
    QCOMPARE(BaseEmpresa::consultar(db, kListaEditor).ok, editar);
    QCOMPARE(BaseEmpresa::consultar(db, kListaVisor).ok, ver);
    const auto directo = BaseEmpresa::consultar(db, u"SELECT count(*) FROM ulmavera.dashboard"_s);
    QCOMPARE(directo.ok, leeLaTabla);
    if (!leeLaTabla)
        QCOMPARE(directo.codigo, u"42501"_s);
}

// Without the right, every function refuses first: an id that does not exist
// and a document that is not one give the same 42501.
void PruebaDashboards::sinDerecho_data()
{
    QTest::addColumn<QString>("quien");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("idQueExiste");
    const QList<std::pair<QString, QString>> deEdicion = {
        {u"editables"_s, u"SELECT * FROM ulmavera.dashboards_editables()"_s},
        {u"borrador"_s, u"SELECT * FROM ulmavera.dashboard_borrador({id})"_s},
        {u"crear"_s, u"SELECT ulmavera.dashboard_crear('Otro', '{}')"_s},
        {u"crear sin documento"_s, u"SELECT ulmavera.dashboard_crear('Otro', '[]')"_s},
        {u"guardar"_s, u"SELECT ulmavera.dashboard_guardar({id}, '{}', 1)"_s},
        {u"guardar sin documento"_s, u"SELECT ulmavera.dashboard_guardar({id}, NULL, 1)"_s},
        {u"publicar"_s, u"SELECT ulmavera.dashboard_publicar({id}, '{}', 1)"_s},
        {u"borrar"_s, u"SELECT ulmavera.dashboard_borrar({id})"_s},
    };
    const QList<std::pair<QString, QString>> deVista = {
        {u"publicados"_s, u"SELECT * FROM ulmavera.dashboards_publicados()"_s},
        {u"publicado"_s, u"SELECT * FROM ulmavera.dashboard_publicado({id})"_s},
    };
    for (const QString &quien : {u"nadie"_s, u"vista"_s}) {
        for (const auto &[nombre, sql] : deEdicion) {
            QTest::addRow("%s: %s", qPrintable(quien), qPrintable(nombre)) << quien << sql << true;
            if (sql.contains(u"{id}"_s))
                QTest::addRow("%s: %s de uno que no existe", qPrintable(quien), qPrintable(nombre)) << quien << sql << false;
        }
    }
    for (const QString &quien : {u"nadie"_s, u"edita"_s}) {
        for (const auto &[nombre, sql] : deVista) {
            QTest::addRow("%s: %s", qPrintable(quien), qPrintable(nombre)) << quien << sql << true;
            if (sql.contains(u"{id}"_s))
                QTest::addRow("%s: %s de uno que no existe", qPrintable(quien), qPrintable(nombre)) << quien << sql << false;
        }
    }
}

Escena *PruebaDashboards::compartida(qlonglong *id, QString *error)
{
    if (!m_compartida) {
        auto nueva = std::make_unique<Escena>();
        if (!nueva->preparar(error))
            return nullptr;
        m_idCompartida = nueva->crear(u"Línea 1"_s);
        const auto r = BaseEmpresa::consultar(nueva->como(nueva->admin), kPublicar, {m_idCompartida, u"{}"_s, 1});
        if (m_idCompartida <= 0 || !r.ok) {
            *error = u"No se pudo crear el dashboard de la escena: "_s + r.mensaje;
            return nullptr;
        }
        m_compartida = std::move(nueva);
    }
    *id = m_idCompartida;
    return m_compartida.get();
}

void PruebaDashboards::sinDerecho()
{
    QFETCH(QString, quien);
    QFETCH(QString, sql);
    QFETCH(bool, idQueExiste);
    qlonglong id = 0;
    QString error;
    Escena *e = compartida(&id, &error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase su = e->base.superusuario();
    const QString antes = tabla(su);
    sql.replace(u"{id}"_s, QString::number(idQueExiste ? id : id + 1000));
    FALLA(e->como(e->cuenta(quien)), sql, u"42501"_s, kSinPermiso);
    QCOMPARE(tabla(su), antes);
}

// A dashboard from its creation to its deletion, edited by a member of
// Logistica and viewed by one of Tablero.
void PruebaDashboards::ciclo()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase editor = e.como(e.edita);
    QSqlDatabase visor = e.como(e.vista);
    QSqlDatabase su = e.base.superusuario();

    const qlonglong id = valor(editor, kCrear, {u"Línea 1"_s, u"{\"formato\": 1, \"nodos\": []}"_s}).toLongLong();
    QVERIFY(id > 0);
    const QString sid = QString::number(id);
    QCOMPARE(filas(editor, kListaEditor).texto, sid + u"|Línea 1|1|0|0"_s);
    QCOMPARE(filas(visor, kListaVisor).texto, QString());
    QCOMPARE(filas(editor, kAbrirEditor, {id}).texto, u"Línea 1|{\"nodos\": [], \"formato\": 1}|1|0|0"_s);
    QCOMPARE(valor(su, u"SELECT borrador_autor || ' ' || (borrador_fecha IS NOT NULL) || ' ' || "
                       "coalesce(publicado_autor, '-') || ' ' || (publicado_fecha IS NULL) FROM ulmavera.dashboard"_s)
                 .toString(),
             e.edita + u" true - true"_s);
    // Never published: it does not exist for the viewer, though the editor reads it.
    FALLA(visor, kAbrirVisor, u"NE002"_s, kNoExiste, id);

    // Saving moves the borrador on; a stale version is refused and leaves the row.
    QCOMPARE(valor(editor, kGuardar, {id, u"{\"nodos\": [1]}"_s, 1}).toInt(), 2);
    const QString guardado = tabla(su);
    FALLA(editor, kGuardar, u"NE001"_s, kCambiado, id, u"{\"nodos\": [9]}"_s, 1);
    QCOMPARE(tabla(su), guardado);
    FALLA(editor, kGuardar, u"NE002"_s, kNoExiste, id + 1, u"{}"_s, 2);

    // Publishing a stale version is refused too; the current one publishes
    // without touching the borrador, as often as asked.
    FALLA(editor, kPublicar, u"NE001"_s, kCambiado, id, u"{\"nodos\": [9]}"_s, 1);
    QCOMPARE(tabla(su), guardado);
    FALLA(editor, kPublicar, u"NE002"_s, kNoExiste, id + 1, u"{}"_s, 2);
    QCOMPARE(valor(editor, kPublicar, {id, u"{\"nodos\": [\"p\"]}"_s, 2}).toInt(), 1);
    QCOMPARE(valor(editor, kPublicar, {id, u"{\"nodos\": [\"q\"]}"_s, 2}).toInt(), 2);
    QCOMPARE(filas(editor, kListaEditor).texto, sid + u"|Línea 1|2|2|2"_s);
    QCOMPARE(filas(editor, kAbrirEditor, {id}).texto, u"Línea 1|{\"nodos\": [1]}|2|2|2"_s);
    QCOMPARE(valor(su, u"SELECT publicado_autor || ' ' || (publicado_fecha IS NOT NULL) FROM ulmavera.dashboard"_s)
                 .toString(),
             e.edita + u" true"_s);
    QCOMPARE(filas(visor, kListaVisor).texto, sid + u"|Línea 1|2|2"_s);
    QCOMPARE(filas(visor, kAbrirVisor, {id}).texto, u"Línea 1|{\"nodos\": [\"q\"]}|2|2"_s);

    // The editor's version is still good after publishing: the saved borrador
    // now differs from the publication, which stays.
    QCOMPARE(valor(editor, kGuardar, {id, u"{\"nodos\": [3]}"_s, 2}).toInt(), 3);
    QCOMPARE(filas(editor, kListaEditor).texto, sid + u"|Línea 1|3|2|2"_s);
    QCOMPARE(filas(visor, kAbrirVisor, {id}).texto, u"Línea 1|{\"nodos\": [\"q\"]}|2|2"_s);

    // Deleting takes both documents; a second delete finds nothing.
    LLAMAR(editor, kBorrar, id);
    FALLA(editor, kBorrar, u"NE002"_s, kNoExiste, id);
    FALLA(editor, kAbrirEditor, u"NE002"_s, kNoExiste, id);
    FALLA(visor, kAbrirVisor, u"NE002"_s, kNoExiste, id);
    QCOMPARE(filas(editor, kListaEditor).texto, QString());
    QCOMPARE(filas(visor, kListaVisor).texto, QString());
}

// Only a JSON object is a document; anything else is refused before anything
// is written.
void PruebaDashboards::documentoInvalido_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");
    const QString guarda = u"Falta el documento que se guarda."_s;
    const QString publica = u"Falta el documento que se publica."_s;
    const QStringList documentos = {u"'[]'"_s, u"'[{\"nodos\": []}]'"_s, u"'3'"_s, u"'\"texto\"'"_s, u"'null'"_s,
                                    u"NULL"_s};
    for (const QString &d : documentos) {
        QTest::addRow("crear %s", qPrintable(d)) << u"SELECT ulmavera.dashboard_crear('Otro', %1)"_s.arg(d) << guarda;
        QTest::addRow("guardar %s", qPrintable(d)) << u"SELECT ulmavera.dashboard_guardar({id}, %1, 1)"_s.arg(d) << guarda;
        QTest::addRow("publicar %s", qPrintable(d)) << u"SELECT ulmavera.dashboard_publicar({id}, %1, 1)"_s.arg(d)
                                                    << publica;
    }
}

void PruebaDashboards::documentoInvalido()
{
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    qlonglong id = 0;
    QString error;
    Escena *e = compartida(&id, &error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase su = e->base.superusuario();
    const QString antes = tabla(su);
    FALLA(e->como(e->edita), sql.replace(u"{id}"_s, QString::number(id)), u"22004"_s, mensaje);
    QCOMPARE(tabla(su), antes);
}

// The table's own constraints answer with the server's own codes.
void PruebaDashboards::restricciones_data()
{
    QTest::addColumn<QVariant>("nombre");
    QTest::addColumn<QString>("codigo");
    QTest::addRow("sin nombre") << QVariant(QMetaType(QMetaType::QString)) << u"23502"_s;
    QTest::addRow("nombre vacío") << QVariant(u""_s) << u"23514"_s;
    QTest::addRow("nombre de blancos") << QVariant(u"   "_s) << u"23514"_s;
    QTest::addRow("nombre en uso") << QVariant(u"Línea 1"_s) << u"23505"_s;
}

void PruebaDashboards::restricciones()
{
    QFETCH(QVariant, nombre);
    QFETCH(QString, codigo);
    Escena e;
    PREPARAR(e);
    QVERIFY(e.crear(u"Línea 1"_s) > 0);
    QSqlDatabase su = e.base.superusuario();
    const QString antes = tabla(su);
    const auto r = BaseEmpresa::consultar(e.como(e.edita), kCrear, {nombre, u"{}"_s});
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, codigo);
    QCOMPARE(tabla(su), antes);
    // The table refuses the same by itself, whoever writes to it.
    const auto directo = BaseEmpresa::consultar(su, u"INSERT INTO ulmavera.dashboard (nombre, borrador) VALUES (?, '{}')"_s,
                                                {nombre});
    QCOMPARE(directo.codigo, codigo);
}

// Both lists go by name and then id; the viewer's holds only the published.
void PruebaDashboards::listasOrdenadas()
{
    Escena e;
    PREPARAR(e);
    const qlonglong b = e.crear(u"Bodega"_s);
    const qlonglong a = e.crear(u"Almacén"_s);
    const qlonglong c = e.crear(u"Corte"_s);
    QSqlDatabase admin = e.como(e.admin);
    LLAMAR(admin, kPublicar, c, u"{}"_s, 1);
    LLAMAR(admin, kPublicar, b, u"{}"_s, 1);
    const auto ids = [](std::initializer_list<qlonglong> lista) {
        QStringList t;
        for (qlonglong i : lista)
            t.append(QString::number(i));
        return t.join(u',');
    };
    QCOMPARE(valor(admin, u"SELECT string_agg(id::text, ',') FROM ulmavera.dashboards_editables()"_s).toString(),
             ids({a, b, c}));
    QCOMPARE(valor(e.como(e.vista), u"SELECT string_agg(id::text, ',') FROM ulmavera.dashboards_publicados()"_s).toString(),
             ids({b, c}));
    // Rows that only the table itself can make (no function writes them) show
    // the order by id among equal names.
    QVERIFY(e.base.ejecutar(u"ALTER TABLE ulmavera.dashboard DROP CONSTRAINT dashboard_nombre_key"_s));
    const qlonglong otraB = valor(e.base.superusuario(), kCrear, {u"Bodega"_s, u"{}"_s}).toLongLong();
    QCOMPARE(valor(admin, u"SELECT string_agg(id::text, ',') FROM ulmavera.dashboards_editables()"_s).toString(),
             ids({a, b, otraB, c}));
}

// Two people save the same version at once: the one who commits first wins;
// the other gets NE001 under READ COMMITTED (the client's normal isolation)
// and the server's serialization failure under REPEATABLE READ.
void PruebaDashboards::guardadosALaVez_data()
{
    QTest::addColumn<QString>("aislamiento");
    QTest::addColumn<QString>("codigo");
    QTest::addRow("READ COMMITTED") << u"READ COMMITTED"_s << u"NE001"_s;
    QTest::addRow("REPEATABLE READ") << u"REPEATABLE READ"_s << u"40001"_s;
}

void PruebaDashboards::guardadosALaVez()
{
    QFETCH(QString, aislamiento);
    QFETCH(QString, codigo);
    Escena e;
    PREPARAR(e);
    const qlonglong id = e.crear(u"Línea 1"_s);
    QVERIFY(id > 0);

    // The second person's transaction starts (and takes its snapshot) first.
    QSqlDatabase segundo = e.como(e.edita);
    QVERIFY(segundo.transaction());
    QSqlQuery nivel(segundo);
    QVERIFY2(nivel.exec(u"SET TRANSACTION ISOLATION LEVEL "_s + aislamiento), qPrintable(nivel.lastError().text()));
    LLAMAR(segundo, u"SELECT 1"_s);

    // The first saves in a thread of its own and holds the row until it sees
    // the second waiting for it, then commits.
    std::promise<void> guardo;
    std::future<void> guardoF = guardo.get_future();
    std::atomic<bool> vioEspera = false;
    std::atomic<int> versionPrimero = 0;
    QString errorPrimero;
    std::thread primero([&] {
        QString nombreConexion;
        {
            QSqlDatabase db = e.empresa.abrirComo(e.edita, e.base.claveRoles(), &errorPrimero);
            nombreConexion = db.connectionName();
            if (db.isOpen() && db.transaction()) {
                const auto r = BaseEmpresa::consultar(db, kGuardar, {id, u"{\"quien\": \"primero\"}"_s, 1});
                versionPrimero = r.valor.toInt();
                if (!r.ok)
                    errorPrimero = r.mensaje;
                guardo.set_value();
                QElapsedTimer reloj;
                reloj.start();
                while (!vioEspera && reloj.elapsed() < 10000) {
                    vioEspera = valor(db, u"SELECT count(*) > 0 FROM pg_stat_activity WHERE datname = current_database() "
                                          "AND wait_event_type = 'Lock' AND pid <> pg_backend_pid()"_s)
                                    .toBool();
                    if (!vioEspera)
                        QThread::msleep(20);
                }
                db.commit();
            } else {
                guardo.set_value();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(nombreConexion);
    });
    guardoF.wait();
    // Read before the rollback, which the statement's own clean-up needs.
    QSqlQuery q(segundo);
    QVERIFY(q.prepare(kGuardar));
    q.addBindValue(id);
    q.addBindValue(u"{\"quien\": \"segundo\"}"_s);
    q.addBindValue(1);
    const bool ok = q.exec();
    const QString codigoSegundo = q.lastError().nativeErrorCode();
    const QString mensajeSegundo = BaseEmpresa::mensajePrimario(q.lastError().databaseText());
    primero.join();
    segundo.rollback();

    QVERIFY2(errorPrimero.isEmpty(), qPrintable(errorPrimero));
    QCOMPARE(versionPrimero.load(), 2);
    QVERIFY(vioEspera);
    QVERIFY(!ok);
    QCOMPARE(codigoSegundo, codigo);
    if (codigo == u"NE001")
        QCOMPARE(mensajeSegundo, kCambiado);
    QCOMPARE(valor(e.base.superusuario(), u"SELECT borrador->>'quien' || borrador_version FROM ulmavera.dashboard"_s)
                 .toString(),
             u"primero2"_s);
}

void PruebaDashboards::cleanupTestCase() { m_compartida.reset(); }

QTEST_GUILESS_MAIN(PruebaDashboards)
#include "PruebaDashboards.moc"
