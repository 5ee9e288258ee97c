#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "NombresSql.h"
#include "PasosBase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every right the owner of a table holds on this server (17 added MAINTAIN):
// the table closed to all but its owner.
QString todoDelDueno(QSqlDatabase su)
{
    return valor(su, u"SELECT pg_catalog.acldefault('r', 'scada_owner'::regrole)::text"_s).toString();
}

const QString kSinPermiso = u"No tienes permiso para esto."_s;
const QString kManualNoExiste = u"Ese manual ya no existe."_s;
const QString kSubidaNoExiste = u"Esa subida ya no existe."_s;
const QString kNoEsPdf = u"El archivo no es un PDF."_s;
const QString kPesaMas = u"El archivo pesa más de lo permitido."_s;
const QString kIncompleto = u"El archivo llegó incompleto."_s;
const QString kDemasiadas = u"Tienes demasiadas subidas a medias. Espera un rato o cancela las anteriores."_s;
const QString kHuella = u"La huella del archivo no es válida."_s;
const QString kParteInvalida = u"La parte no es válida o pesa más de lo permitido."_s;
const QString kTituloRepetido = u"Ya hay un manual con ese título en esa máquina."_s;

// The statements the client sends.
const QString kIniciar = u"SELECT ulmavera.manual_subida_iniciar(?, ?, ?, ?, ?)::text"_s;
const QString kParte = u"SELECT ulmavera.manual_subida_parte(?::uuid, ?, ?)"_s;
const QString kTerminar = u"SELECT ulmavera.manual_subida_terminar(?::uuid)"_s;
const QString kCancelar = u"SELECT ulmavera.manual_subida_cancelar(?::uuid)"_s;
const QString kLeer = u"SELECT ulmavera.manual_parte(?, ?, ?)"_s;
const QString kSubir = u"SELECT ulmavera.manual_subir(?, ?, ?, ?)"_s;

const QStringList kFunciones = {
    u"fijar_iconos(text, text[])"_s,
    u"manual_limite_bytes()"_s,
    u"puedo_ver_manuales()"_s,
    u"puedo_subir_manuales()"_s,
    u"manuales()"_s,
    u"manual_subir(text, text, text, bytea)"_s,
    u"manual_borrar(bigint)"_s,
    u"manual_parte_bytes()"_s,
    u"manual_parte(bigint, bigint, integer)"_s,
    u"manual_subida_iniciar(text, text, text, bigint, text)"_s,
    u"manual_subida_parte(uuid, integer, bytea)"_s,
    u"manual_subida_terminar(uuid)"_s,
    u"manual_subida_cancelar(uuid)"_s,
};

// A small PDF of our own: the header, then filler that tells the bytes apart.
QByteArray pdf(int tamano)
{
    QByteArray b = "%PDF-1.4\n";
    for (int i = 0; b.size() < tamano; ++i)
        b.append(char('a' + i % 26));
    return b.left(tamano);
}

QString huellaDe(const QByteArray &datos)
{
    return QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex());
}

QVariant nulo(QMetaType::Type tipo) { return QVariant(QMetaType(tipo)); }

// Everything the manual functions write, as the superuser sees it, for
// "nothing changed".
QString estado(QSqlDatabase su)
{
    return valor(su, u"SELECT concat_ws(E'\\n', "
                     " (SELECT string_agg(concat_ws('|', m.id, m.titulo, m.maquina, m.nombre_archivo, m.tamano, m.sha256,"
                     "                               md5(m.contenido), m.subido_por), ';' ORDER BY m.id)"
                     "    FROM ulmavera.manual m),"
                     " (SELECT string_agg(concat_ws('|', s.id, s.titulo, s.maquina, s.nombre_archivo, s.tamano, s.autor,"
                     "                               s.iniciada), ';' ORDER BY s.iniciada, s.id)"
                     "    FROM ulmavera.manual_subida s),"
                     " (SELECT string_agg(concat_ws('|', p.subida, p.n, md5(p.datos)), ';' ORDER BY p.subida, p.n)"
                     "    FROM ulmavera.manual_subida_parte p),"
                     " (SELECT string_agg(i.departamento || ':' || i.icono, ';' ORDER BY i.departamento, i.icono)"
                     "    FROM ulmavera.icono_rol i))"_s)
        .toString();
}

// What a second run must leave as it was: the catalogue, the icons given, the
// constraints and storage of the tables, the functions with every right on
// them, and the version mark but its time.
QString huella(QSqlDatabase su)
{
    return valor(su, u"SELECT string_agg(id, ',' ORDER BY id) FROM ulmavera.icono"_s).toString() + u"\n"_s
           + estado(su) + u"\n"_s
           + valor(su, u"SELECT string_agg(c.relname || ' ' || c.relowner::regrole::text || ' ' || coalesce(c.relacl::text, '')"
                       "       || ' ' || (SELECT string_agg(k.conname || '=' || pg_get_constraintdef(k.oid), ';' "
                       "                   ORDER BY k.conname) FROM pg_constraint k WHERE k.conrelid = c.oid)"
                       "       || ' ' || (SELECT string_agg(a.attname || a.attstorage::text, ',' ORDER BY a.attnum)"
                       "                    FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0),"
                       "       E'\\n' ORDER BY c.relname) "
                       "FROM pg_class c WHERE c.relnamespace = 'ulmavera'::regnamespace AND c.relkind = 'r' "
                       "AND c.relname IN ('icono', 'icono_rol', 'manual', 'manual_subida', 'manual_subida_parte')"_s)
                 .toString()
           + u"\n"_s
           + valor(su, u"SELECT string_agg(p.oid::regprocedure::text || ' ' || p.proowner::regrole::text || ' '"
                       "       || p.prosecdef || ' ' || p.provolatile::text || ' ' || coalesce(p.proconfig::text, '') || ' '"
                       "       || coalesce(p.proacl::text, '') || ' ' || md5(p.prosrc), ';' ORDER BY p.oid::regprocedure::text) "
                       "FROM pg_proc p WHERE p.pronamespace = 'ulmavera'::regnamespace "
                       "AND (p.proname LIKE '%manual%' OR p.proname = 'fijar_iconos')"_s)
                 .toString()
           + u"\n"_s + valor(su, u"SELECT capa || version FROM ulmavera.version WHERE capa = 'base'"_s).toString();
}

// Steps 1 to 4 with three departments of this test — Manuales S (icon
// 'manuales'), Tablero S (only 'tablero') and Vacio S (none) — a member of
// each, an account of no department, two administrators and a member of a
// role of this test that owns the test's database.
struct Escena
{
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QHash<QString, QString> cuentas;  // who → login

    QSqlDatabase como(const QString &quien) { return empresa.conexionDe(cuentas.value(quien)); }

    bool preparar(QString *error)
    {
        if (!empresa.prepararHasta(4, error))
            return false;
        cuentas.insert(u"admin"_s, empresa.crearAdministrador(u"admin"_s));
        cuentas.insert(u"admin2"_s, empresa.crearAdministrador(u"admindos"_s));
        if (cuentas.value(u"admin"_s).isEmpty() || cuentas.value(u"admin2"_s).isEmpty()) {
            *error = u"No se pudo crear la cuenta del administrador"_s;
            return false;
        }
        QString conManuales, soloTablero, sinIconos;
        QSqlDatabase admin = como(u"admin"_s);
        if (!empresa.crearDepartamento(admin, u"Manuales"_s, {u"manuales"_s}, &conManuales, error)
            || !empresa.crearDepartamento(admin, u"Tablero"_s, {u"tablero"_s}, &soloTablero, error)
            || !empresa.crearDepartamento(admin, u"Vacio"_s, {}, &sinIconos, error))
            return false;
        cuentas.insert(u"nadie"_s, empresa.crearCuenta(u"nadie"_s));
        cuentas.insert(u"lector"_s, empresa.crearCuenta(u"lector"_s, {conManuales}));
        cuentas.insert(u"tablero"_s, empresa.crearCuenta(u"tablero"_s, {soloTablero}));
        cuentas.insert(u"vacio"_s, empresa.crearCuenta(u"vacio"_s, {sinIconos}));
        cuentas.insert(u"dueno"_s, empresa.crearDuenoDeBase(u"dueno"_s));
        bool bien = true;
        for (const QString &c : std::as_const(cuentas))
            bien = bien && !c.isEmpty();
        bien = bien
               && base.ejecutar(u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(
                   citarIdentificador(base.nombre()), citarIdentificador(cuentas.value(u"nadie"_s))));
        if (!bien)
            *error = u"No se pudo preparar la escena"_s;
        return bien;
    }

    // A whole upload by `quien`: its id, or empty.
    QString iniciar(const QString &quien, const QString &titulo, const QByteArray &datos, const QString &maquina = {})
    {
        return valor(como(quien), kIniciar, {titulo, maquina, u"manual.pdf"_s, qlonglong(datos.size()), huellaDe(datos)})
            .toString();
    }
    qlonglong subir(const QString &quien, const QString &titulo, const QByteArray &datos, const QString &maquina = {})
    {
        const QString id = iniciar(quien, titulo, datos, maquina);
        if (id.isEmpty() || !BaseEmpresa::consultar(como(quien), kParte, {id, 0, datos}).ok)
            return 0;
        return valor(como(quien), kTerminar, {id}).toLongLong();
    }
};

}  // namespace

// Step 4 of the company base, ":/sql/16_manuales.sql": the icon catalogue and
// the manual store, reached by each person's own login only through its
// functions.
class PruebaManuales : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dosVeces();
    void instalador();
    void derechos_data();
    void derechos();
    void fijarIconos_data();
    void fijarIconos();
    void leerParte_data();
    void leerParte();
    void subidaEnPartes();
    void huellaEquivocada();
    void desborde();
    void demasiadasSubidas();
    void cancelarDosVeces();
    void mismoTituloDosVeces();
    void iniciarInvalido_data();
    void iniciarInvalido();
    void parteInvalida_data();
    void parteInvalida();
    void subirDeUnaVez_data();
    void subirDeUnaVez();
    void cleanupTestCase();

private:
    // The rows that leave the store as they found it share one scene, with a
    // manual and an open upload of the administrator.
    Escena *compartida(QString *error);
    std::unique_ptr<Escena> m_compartida;
    qlonglong m_manual = 0;
    QString m_subida;
};

// The icons become a catalogue with a foreign key; the departments that see
// the board get the manuals once. Run again, the step changes nothing but the
// time of its mark.
void PruebaManuales::dosVeces()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararHasta(3, &error), qPrintable(error));
    QSqlDatabase su = base.superusuario();
    // A department of step 3's days that sees the board, and one that does not.
    QVERIFY(base.ejecutar(u"INSERT INTO ulmavera.departamento VALUES ('Calidad', 'depto_calidad_%1', false), "
                          "('Bodega', 'depto_bodega_%1', false); "
                          "INSERT INTO ulmavera.icono_rol VALUES ('Calidad', 'tablero'), ('Calidad', 'turno'), "
                          "('Bodega', 'logistica')"_s.arg(base.sufijo())));
    QVERIFY2(empresa.correrScript(u":/sql/16_manuales.sql"_s, &error), qPrintable(error));
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 4);
    QCOMPARE(valor(su, u"SELECT current_user"_s).toString(), u"postgres"_s);
    QCOMPARE(valor(su, u"SELECT string_agg(id, ',' ORDER BY id) FROM ulmavera.icono"_s).toString(),
             u"captura,estructura,laboratorio,logistica,manuales,planta,tablero,turno"_s);
    QCOMPARE(valor(su, u"SELECT string_agg(departamento, ',' ORDER BY departamento) FROM ulmavera.icono_rol "
                       "WHERE icono = 'manuales'"_s)
                 .toString(),
             u"Calidad,Producción,Sistemas"_s);
    // No CHECK left on the icon; the foreign key in its place. (From 18 on the
    // catalogue also lists each NOT NULL as a constraint.)
    QCOMPARE(valor(su, u"SELECT string_agg(conname || ' ' || contype::text || ' ' || pg_get_constraintdef(oid), ';' "
                       "ORDER BY conname) FROM pg_constraint WHERE conrelid = 'ulmavera.icono_rol'::regclass "
                       "AND contype <> ALL ('{p,n}')"_s)
                 .toString(),
             u"icono_rol_departamento_fkey f FOREIGN KEY (departamento) REFERENCES ulmavera.departamento(nombre) "
             "ON UPDATE CASCADE ON DELETE CASCADE;"
             "icono_rol_icono_fkey f FOREIGN KEY (icono) REFERENCES ulmavera.icono(id) ON UPDATE CASCADE"_s);
    FALLA(su, u"DELETE FROM ulmavera.icono WHERE id = 'turno'"_s, u"23503"_s,
          u"update or delete on table \"icono\" violates foreign key constraint \"icono_rol_icono_fkey\" on table "
          "\"icono_rol\""_s);

    // Owned by scada_owner, the tables closed to everyone, the content out of
    // line and uncompressed.
    for (const QString &t : {u"icono"_s, u"manual"_s, u"manual_subida"_s, u"manual_subida_parte"_s}) {
        QCOMPARE(valor(su, u"SELECT relowner::regrole::text || ' ' || coalesce(relacl::text, '') FROM pg_class "
                           "WHERE oid = to_regclass(?)"_s,
                       {QVariant(u"ulmavera."_s + t)})
                     .toString(),
                 u"scada_owner "_s + todoDelDueno(su));
    }
    QCOMPARE(valor(su, u"SELECT string_agg(attrelid::regclass::text || '.' || attname || attstorage::text, ',' "
                       "ORDER BY attrelid::regclass::text) FROM pg_attribute "
                       "WHERE (attrelid, attname) IN (('ulmavera.manual'::regclass, 'contenido'), "
                       "('ulmavera.manual_subida_parte'::regclass, 'datos'))"_s)
                 .toString(),
             u"ulmavera.manual.contenidoe,ulmavera.manual_subida_parte.datose"_s);
    // Every function owned by scada_owner with a fixed path; who may run each.
    for (const QString &f : kFunciones) {
        const QString firma = u"ulmavera."_s + f;
        const bool definidor = !f.endsWith(u"_bytes()"_s);
        const QString camino = f.startsWith(u"fijar_iconos"_s) ? u"ulmavera, scada, pg_temp"_s : u"ulmavera, pg_temp"_s;
        QCOMPARE(valor(su, u"SELECT proowner::regrole::text || ' ' || prosecdef || ' ' || proconfig::text FROM pg_proc "
                           "WHERE oid = to_regprocedure(?)"_s,
                       {firma})
                     .toString(),
                 u"scada_owner %1 {\"search_path=%2\"}"_s.arg(definidor ? u"true"_s : u"false"_s, camino));
        const bool publica = !f.startsWith(u"fijar_iconos"_s) && !f.startsWith(u"manual_subir"_s);
        QCOMPARE(valor(su, u"SELECT has_function_privilege('public', to_regprocedure(?), 'EXECUTE')"_s, {firma}).toBool(),
                 publica);
        QVERIFY2(valor(su, u"SELECT has_function_privilege('ulmavera_administrador', to_regprocedure(?), 'EXECUTE')"_s,
                       {firma})
                     .toBool(),
                 qPrintable(firma));
    }

    // The administrator takes the manuals from a department; a second run
    // does not give them back.
    LLAMAR(su, u"SELECT ulmavera.fijar_iconos('Calidad', ARRAY['tablero'])"_s);
    QVERIFY(valor(su, kSubir, {u"Prensa"_s, u"P-1"_s, u"prensa.pdf"_s, pdf(100)}).toLongLong() > 0);
    const QString antes = huella(su);
    for (const QString &parte : {u"icono_rol_icono_fkey=FOREIGN KEY"_s, u"contenidoe"_s, u"datose"_s,
                                 u"ulmavera.manual_subida_terminar(uuid) scada_owner true"_s, u"Prensa|P-1"_s})
        QVERIFY2(antes.contains(parte), qPrintable(parte));
    const QDateTime aplicado = valor(su, u"SELECT aplicado FROM ulmavera.version WHERE capa = 'base'"_s).toDateTime();
    QVERIFY2(empresa.correrScript(u":/sql/16_manuales.sql"_s, &error), qPrintable(error));
    QCOMPARE(huella(su), antes);
    QVERIFY(!antes.contains(u"Calidad:manuales"_s));
    QVERIFY(valor(su, u"SELECT aplicado FROM ulmavera.version WHERE capa = 'base'"_s).toDateTime() > aplicado);
    QCOMPARE(valor(su, u"SELECT current_user"_s).toString(), u"postgres"_s);

    // A later step's mark is never lowered.
    QVERIFY(base.ejecutar(u"UPDATE ulmavera.version SET version = 5 WHERE capa = 'base'"_s));
    QVERIFY2(empresa.correrScript(u":/sql/16_manuales.sql"_s, &error), qPrintable(error));
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 5);
}

// A base on step 1 brought up to date by the program's installer on the login
// of a real, non-superuser administrator; a step 4 that fails leaves nothing of
// itself behind, and the next try completes it.
void PruebaManuales::instalador()
{
    BaseDePrueba base;
    REQUIERE_BASE(base);
    BaseEmpresa empresa(base);
    QString error;
    QVERIFY2(empresa.prepararBaseLimpia(&error), qPrintable(error));
    const QString cuenta = empresa.crearCuenta(u"instala"_s, {u"ulmavera_administrador"_s});
    QSqlDatabase db = empresa.abrirComo(cuenta);
    QVERIFY(db.isOpen());
    QSqlDatabase su = base.superusuario();
    int version = 0;
    QCOMPARE(revisarVersionBase(db, &version, pasosBase(), &error), EstadoBase::Atrasada);
    QCOMPARE(version, 1);

    // Something in the way of step 4: a table of that name the step cannot change.
    QVERIFY(base.ejecutar(u"CREATE TABLE ulmavera.manual (id bigint)"_s));
    QVERIFY(!aplicarPasosBase(db, &error, pasosBase()));
    QVERIFY2(error.startsWith(u"No se pudo aplicar el paso 4 de la base: :/sql/16_manuales.sql, bloque "_s),
             qPrintable(error));
    QCOMPARE(valor(su, u"SELECT version FROM ulmavera.version WHERE capa = 'base'"_s).toInt(), 3);
    QCOMPARE(valor(su, u"SELECT to_regclass('ulmavera.icono') IS NULL AND to_regclass('ulmavera.manual_subida') IS NULL "
                       "AND to_regprocedure('ulmavera.manual_parte(bigint, bigint, integer)') IS NULL"_s)
                 .toBool(),
             true);
    QCOMPARE(valor(su, u"SELECT count(*) FROM pg_constraint WHERE conrelid = 'ulmavera.icono_rol'::regclass "
                       "AND contype = 'c'"_s)
                 .toInt(),
             1);
    QCOMPARE(valor(db, u"SELECT current_user"_s).toString(), cuenta);

    QVERIFY(base.ejecutar(u"DROP TABLE ulmavera.manual"_s));
    QVERIFY2(aplicarPasosBase(db, &error, pasosBase()), qPrintable(error));
    QCOMPARE(revisarVersionBase(db, &version, pasosBase(), &error), EstadoBase::AlDia);
    QCOMPARE(version, pasosBase().constLast().numero);
    QCOMPARE(valor(db, u"SELECT current_user"_s).toString(), cuenta);
    QCOMPARE(valor(su, u"SELECT count(*) FROM pg_proc WHERE pronamespace = 'ulmavera'::regnamespace "
                       "AND proowner = 'scada_owner'::regrole AND proname LIKE '%manual%'"_s)
                 .toInt(),
             12);
    QVERIFY(valor(db, u"SELECT ulmavera.puedo_subir_manuales()"_s).toBool());
}

// Every function for each kind of person: the result, or the SQLSTATE and
// message. Each row runs in a transaction that is rolled back.
void PruebaManuales::derechos_data()
{
    QTest::addColumn<QString>("quien");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("esperado");  // a value, "ok", or "SQLSTATE: message"
    const QString sinPermiso = u"42501: "_s + kSinPermiso;
    const QString sinSubir = u"42501: permission denied for function manual_subir"_s;
    const QString sinFijar = u"42501: permission denied for function fijar_iconos"_s;
    struct Fila
    {
        QString nombre;
        QString sql;
        QHash<QString, QString> porPersona;
    };
    const QList<Fila> tabla = {
        {u"puedo_ver"_s, u"SELECT ulmavera.puedo_ver_manuales()"_s,
         {{u"admin"_s, u"true"_s}, {u"admin2"_s, u"true"_s}, {u"lector"_s, u"true"_s}, {u"tablero"_s, u"false"_s},
          {u"vacio"_s, u"false"_s}, {u"nadie"_s, u"false"_s}, {u"dueno"_s, u"true"_s}}},
        {u"puedo_subir"_s, u"SELECT ulmavera.puedo_subir_manuales()"_s,
         {{u"admin"_s, u"true"_s}, {u"admin2"_s, u"true"_s}, {u"lector"_s, u"false"_s}, {u"tablero"_s, u"false"_s},
          {u"vacio"_s, u"false"_s}, {u"nadie"_s, u"false"_s}, {u"dueno"_s, u"true"_s}}},
        {u"límites"_s, u"SELECT ulmavera.manual_limite_bytes() || '/' || ulmavera.manual_parte_bytes()"_s,
         {{u"admin"_s, u"52428800/1048576"_s}, {u"admin2"_s, u"52428800/1048576"_s},
          {u"lector"_s, u"52428800/1048576"_s}, {u"tablero"_s, u"52428800/1048576"_s},
          {u"vacio"_s, u"52428800/1048576"_s}, {u"nadie"_s, u"52428800/1048576"_s},
          {u"dueno"_s, u"52428800/1048576"_s}}},
        {u"lista"_s, u"SELECT string_agg(titulo || '@' || maquina || '@' || tamano, ',') FROM ulmavera.manuales()"_s,
         {{u"admin"_s, u"Prensa@P-1@64"_s}, {u"admin2"_s, u"Prensa@P-1@64"_s}, {u"lector"_s, u"Prensa@P-1@64"_s},
          {u"tablero"_s, sinPermiso}, {u"vacio"_s, sinPermiso}, {u"nadie"_s, sinPermiso},
          {u"dueno"_s, u"Prensa@P-1@64"_s}}},
        {u"leer"_s, u"SELECT encode(ulmavera.manual_parte({m}, 0, 5), 'escape')"_s,
         {{u"admin"_s, u"%PDF-"_s}, {u"admin2"_s, u"%PDF-"_s}, {u"lector"_s, u"%PDF-"_s}, {u"tablero"_s, sinPermiso},
          {u"vacio"_s, sinPermiso}, {u"nadie"_s, sinPermiso}, {u"dueno"_s, u"%PDF-"_s}}},
        {u"leer uno que no existe"_s, u"SELECT ulmavera.manual_parte({m} + 1000, 0, 5)"_s,
         {{u"admin"_s, u"P0002: "_s + kManualNoExiste}, {u"lector"_s, u"P0002: "_s + kManualNoExiste},
          {u"tablero"_s, sinPermiso}, {u"nadie"_s, sinPermiso}}},
        {u"borrar"_s, u"SELECT ulmavera.manual_borrar({m})::text"_s,
         {{u"admin"_s, u"ok"_s}, {u"admin2"_s, u"ok"_s}, {u"lector"_s, sinPermiso}, {u"tablero"_s, sinPermiso},
          {u"vacio"_s, sinPermiso}, {u"nadie"_s, sinPermiso}, {u"dueno"_s, u"ok"_s}}},
        {u"borrar uno que no existe"_s, u"SELECT ulmavera.manual_borrar({m} + 1000)::text"_s,
         {{u"admin"_s, u"P0002: "_s + kManualNoExiste}, {u"dueno"_s, u"P0002: "_s + kManualNoExiste},
          {u"lector"_s, sinPermiso}, {u"nadie"_s, sinPermiso}}},
        {u"subir de una vez"_s, u"SELECT ulmavera.manual_subir('Otro', '', 'o.pdf', '%PDF-1.4'::bytea) > 0"_s,
         {{u"admin"_s, u"true"_s}, {u"admin2"_s, u"true"_s}, {u"lector"_s, sinSubir}, {u"tablero"_s, sinSubir},
          {u"vacio"_s, sinSubir}, {u"nadie"_s, sinSubir}, {u"dueno"_s, sinSubir}}},
        {u"iniciar"_s,
         u"SELECT ulmavera.manual_subida_iniciar('Otro', '', 'o.pdf', 10, repeat('a', 64)) IS NOT NULL"_s,
         {{u"admin"_s, u"true"_s}, {u"admin2"_s, u"true"_s}, {u"lector"_s, sinPermiso}, {u"tablero"_s, sinPermiso},
          {u"vacio"_s, sinPermiso}, {u"nadie"_s, sinPermiso}, {u"dueno"_s, u"true"_s}}},
        {u"parte"_s, u"SELECT ulmavera.manual_subida_parte('{u}', 1, 'xx'::bytea)::text"_s,
         {{u"admin"_s, u"ok"_s}, {u"admin2"_s, sinPermiso}, {u"lector"_s, sinPermiso}, {u"tablero"_s, sinPermiso},
          {u"vacio"_s, sinPermiso}, {u"nadie"_s, sinPermiso}, {u"dueno"_s, sinPermiso}}},
        {u"terminar"_s, u"SELECT ulmavera.manual_subida_terminar('{u}') > 0"_s,
         {{u"admin"_s, u"true"_s}, {u"admin2"_s, sinPermiso}, {u"lector"_s, sinPermiso}, {u"tablero"_s, sinPermiso},
          {u"vacio"_s, sinPermiso}, {u"nadie"_s, sinPermiso}, {u"dueno"_s, sinPermiso}}},
        {u"cancelar"_s, u"SELECT ulmavera.manual_subida_cancelar('{u}')::text"_s,
         {{u"admin"_s, u"ok"_s}, {u"admin2"_s, sinPermiso}, {u"lector"_s, sinPermiso}, {u"tablero"_s, sinPermiso},
          {u"vacio"_s, sinPermiso}, {u"nadie"_s, sinPermiso}, {u"dueno"_s, sinPermiso}}},
        // Nothing to refuse: whatever the right, an upload that is gone is gone.
        {u"cancelar una que no existe"_s, u"SELECT ulmavera.manual_subida_cancelar(gen_random_uuid())::text"_s,
         {{u"admin"_s, u"ok"_s}, {u"lector"_s, u"ok"_s}, {u"nadie"_s, u"ok"_s}, {u"dueno"_s, u"ok"_s}}},
        {u"fijar íconos"_s, u"SELECT ulmavera.fijar_iconos('Producción', ARRAY['tablero'])::text"_s,
         {{u"admin"_s, u"ok"_s}, {u"admin2"_s, u"ok"_s}, {u"lector"_s, sinFijar}, {u"nadie"_s, sinFijar},
          {u"dueno"_s, sinFijar}}},
    };
    const QStringList personas = {u"admin"_s, u"admin2"_s, u"lector"_s, u"tablero"_s, u"vacio"_s, u"nadie"_s, u"dueno"_s};
    for (const Fila &f : tabla) {
        for (const QString &p : personas) {
            if (f.porPersona.contains(p))
                QTest::addRow("%s: %s", qPrintable(f.nombre), qPrintable(p)) << p << f.sql << f.porPersona.value(p);
        }
    }
}

Escena *PruebaManuales::compartida(QString *error)
{
    if (!m_compartida) {
        auto nueva = std::make_unique<Escena>();
        if (!nueva->preparar(error))
            return nullptr;
        const QByteArray datos = pdf(64);
        m_manual = nueva->subir(u"admin"_s, u" Prensa "_s, datos, u"P-1"_s);
        // An open upload of ten bytes, all of them sent: part 0 holds eight,
        // part 1 the two that the rows send again.
        const QByteArray diez = pdf(10).left(8) + "xx";
        m_subida = nueva->iniciar(u"admin"_s, u"Abierta"_s, diez);
        auto parte = BaseEmpresa::consultar(nueva->como(u"admin"_s), kParte, {m_subida, 0, diez.left(8)});
        if (parte.ok)
            parte = BaseEmpresa::consultar(nueva->como(u"admin"_s), kParte, {m_subida, 1, diez.mid(8)});
        if (m_manual <= 0 || m_subida.isEmpty() || !parte.ok) {
            *error = u"No se pudo preparar los manuales de la escena: "_s + parte.mensaje;
            return nullptr;
        }
        m_compartida = std::move(nueva);
    }
    return m_compartida.get();
}

void PruebaManuales::derechos()
{
    QFETCH(QString, quien);
    QFETCH(QString, sql);
    QFETCH(QString, esperado);
    QString error;
    Escena *e = compartida(&error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase su = e->base.superusuario();
    const QString antes = estado(su);
    sql.replace(u"{m}"_s, QString::number(m_manual)).replace(u"{u}"_s, m_subida);
    QSqlDatabase db = e->como(quien);
    QVERIFY(db.isOpen());
    // A refusal must change nothing by itself; what succeeds is rolled back.
    const bool acepta = !esperado.contains(u": "_s);
    if (acepta)
        QVERIFY(db.transaction());
    const auto r = BaseEmpresa::consultar(db, sql);
    if (acepta)
        db.rollback();
    QCOMPARE(estado(su), antes);
    if (r.ok) {
        // A function of no result reads as an empty value.
        const QString obtenido = r.valor.toString().isEmpty() ? u"ok"_s : r.valor.toString();
        QCOMPARE(obtenido, esperado);
    } else {
        QCOMPARE(r.codigo + u": "_s + r.mensaje, esperado);
    }
}

// The list of a department's icons is checked against the catalogue; a
// refused list leaves the department's icons as they were.
void PruebaManuales::fijarIconos_data()
{
    QTest::addColumn<QString>("departamento");
    QTest::addColumn<QString>("iconos");  // an SQL array expression
    QTest::addColumn<QString>("mensaje");  // empty: accepted
    QTest::addColumn<QString>("queda");
    QTest::addRow("ícono desconocido") << u"Producción"_s << u"ARRAY['tablero', 'cocina']"_s
                                       << u"Ícono inválido: cocina"_s << u"manuales,tablero"_s;
    QTest::addRow("administración") << u"Producción"_s << u"ARRAY['administracion']"_s
                                    << u"Ícono inválido: administracion"_s << u"manuales,tablero"_s;
    QTest::addRow("elemento nulo") << u"Producción"_s << u"ARRAY['tablero', NULL]"_s << u"Ícono inválido: <NULL>"_s
                                   << u"manuales,tablero"_s;
    QTest::addRow("lista nula") << u"Producción"_s << u"NULL::text[]"_s << u"Falta la lista de íconos"_s
                                << u"manuales,tablero"_s;
    QTest::addRow("departamento desconocido") << u"Cocina"_s << u"ARRAY['tablero']"_s
                                              << u"No existe el departamento Cocina"_s << u"manuales,tablero"_s;
    QTest::addRow("repetidos y manuales") << u"Producción"_s << u"ARRAY['manuales', 'turno', 'manuales']"_s
                                          << QString() << u"manuales,turno"_s;
    QTest::addRow("lista vacía") << u"Producción"_s << u"ARRAY[]::text[]"_s << QString() << QString();
}

void PruebaManuales::fijarIconos()
{
    QFETCH(QString, departamento);
    QFETCH(QString, iconos);
    QFETCH(QString, mensaje);
    QFETCH(QString, queda);
    QString error;
    Escena *e = compartida(&error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase su = e->base.superusuario();
    QSqlDatabase db = e->como(u"admin"_s);
    const QString llamada = u"SELECT ulmavera.fijar_iconos(?, %1)::text"_s.arg(iconos);
    const QString lista = u"SELECT coalesce(string_agg(icono, ',' ORDER BY icono), '') FROM ulmavera.icono_rol "
                          "WHERE departamento = 'Producción'"_s;
    const QString antes = estado(su);
    if (!mensaje.isEmpty()) {
        FALLA(db, llamada, u"P0001"_s, mensaje, departamento);
        QCOMPARE(valor(db, lista).toString(), queda);
    } else {
        // Accepted lists are rolled back, for the rows that share the scene.
        QVERIFY(db.transaction());
        const auto r = BaseEmpresa::consultar(db, llamada, {departamento});
        const QString tiene = valor(db, lista).toString();
        db.rollback();
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QCOMPARE(tiene, queda);
    }
    QCOMPARE(estado(su), antes);
}

// Reading a part: out of range reads as empty, a manual that is gone fails.
void PruebaManuales::leerParte_data()
{
    QTest::addColumn<QVariant>("desde");
    QTest::addColumn<QVariant>("cuantos");
    QTest::addColumn<QByteArray>("esperado");
    const QByteArray datos = pdf(64);
    const QVariant nuloDesde = nulo(QMetaType::LongLong);
    const QVariant nuloCuantos = nulo(QMetaType::Int);
    QTest::addRow("del principio") << QVariant(0LL) << QVariant(10) << datos.left(10);
    QTest::addRow("del medio") << QVariant(20LL) << QVariant(5) << datos.mid(20, 5);
    QTest::addRow("pasa del final") << QVariant(60LL) << QVariant(1048576) << datos.mid(60);
    QTest::addRow("el último byte") << QVariant(63LL) << QVariant(1) << datos.mid(63);
    QTest::addRow("desde el final") << QVariant(64LL) << QVariant(10) << QByteArray();
    QTest::addRow("más allá del final") << QVariant(1000LL) << QVariant(10) << QByteArray();
    QTest::addRow("desde 2147483646") << QVariant(2147483646LL) << QVariant(10) << QByteArray();
    QTest::addRow("desde 2147483647") << QVariant(2147483647LL) << QVariant(10) << QByteArray();
    QTest::addRow("cero bytes") << QVariant(0LL) << QVariant(0) << QByteArray();
    QTest::addRow("1048577 bytes") << QVariant(0LL) << QVariant(1048577) << QByteArray();
    QTest::addRow("cuántos negativo") << QVariant(0LL) << QVariant(-5) << QByteArray();
    QTest::addRow("desde negativo") << QVariant(-1LL) << QVariant(10) << QByteArray();
    QTest::addRow("desde nulo") << nuloDesde << QVariant(10) << QByteArray();
    QTest::addRow("cuántos nulo") << QVariant(0LL) << nuloCuantos << QByteArray();
}

void PruebaManuales::leerParte()
{
    QFETCH(QVariant, desde);
    QFETCH(QVariant, cuantos);
    QFETCH(QByteArray, esperado);
    QString error;
    Escena *e = compartida(&error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase db = e->como(u"lector"_s);
    const auto r = BaseEmpresa::consultar(db, kLeer, {m_manual, desde, cuantos});
    QVERIFY2(r.ok, qPrintable(r.mensaje));
    QVERIFY(!r.valor.isNull());
    QCOMPARE(r.valor.toByteArray(), esperado);
    // An id without a manual fails whatever the range.
    FALLA(db, kLeer, u"P0002"_s, kManualNoExiste, m_manual + 1000, desde, cuantos);
}

// Parts in any order, joined by their numbers; what is stored reads back the
// same, with the size and hash the base computed.
void PruebaManuales::subidaEnPartes()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase db = e.como(u"admin"_s);
    QSqlDatabase su = e.base.superusuario();
    const QByteArray datos = pdf(3000);
    const QString id = valor(db, kIniciar, {u"  Manual de la prensa  "_s, u" P-7 "_s, u" prensa.pdf "_s,
                                            qlonglong(datos.size()), huellaDe(datos)})
                           .toString();
    QVERIFY(!id.isEmpty());
    LLAMAR(db, kParte, id, 2, datos.mid(2000));
    LLAMAR(db, kParte, id, 0, datos.left(1000));
    LLAMAR(db, kParte, id, 1, datos.mid(1000, 1000));
    const qlonglong manual = valor(db, kTerminar, {id}).toLongLong();
    QVERIFY(manual > 0);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.manual_subida"_s).toInt(), 0);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.manual_subida_parte"_s).toInt(), 0);
    const auto lista = BaseEmpresa::consultar(
        e.como(u"lector"_s), u"SELECT concat_ws('|', id, titulo, maquina, nombre_archivo, tamano, sha256, subido_por, "
                             "fecha IS NOT NULL) FROM ulmavera.manuales()"_s);
    QVERIFY2(lista.ok, qPrintable(lista.mensaje));
    QCOMPARE(lista.valor.toString(), u"%1|Manual de la prensa|P-7|prensa.pdf|3000|%2|%3|t"_s.arg(
                                         QString::number(manual), huellaDe(datos), e.cuentas.value(u"admin"_s)));
    QByteArray leido;
    for (qlonglong desde = 0;; desde += 1024) {
        const QByteArray trozo = valor(e.como(u"lector"_s), kLeer, {manual, desde, 1024}).toByteArray();
        if (trozo.isEmpty())
            break;
        leido += trozo;
    }
    QCOMPARE(leido, datos);
}

// Bytes that differ from the declared hash: the finish fails and the upload
// stays, parts and all, until cancelled.
void PruebaManuales::huellaEquivocada()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase db = e.como(u"admin"_s);
    QSqlDatabase su = e.base.superusuario();
    const QByteArray datos = pdf(100);
    QByteArray otros = datos;
    otros[50] = 'Z';
    const QString id = e.iniciar(u"admin"_s, u"Prensa"_s, datos);
    LLAMAR(db, kParte, id, 0, otros);
    const QString antes = estado(su);
    FALLA(db, kTerminar, u"NE004"_s, kIncompleto, id);
    QCOMPARE(estado(su), antes);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.manual_subida_parte WHERE subida = ?::uuid"_s, {id}).toInt(), 1);
    // Fewer bytes than declared fail the same way.
    LLAMAR(db, kParte, id, 0, datos.left(99));
    FALLA(db, kTerminar, u"NE004"_s, kIncompleto, id);
    // The right bytes resent finish it.
    LLAMAR(db, kParte, id, 0, datos);
    QVERIFY(valor(db, kTerminar, {id}).toLongLong() > 0);
    // Declared and sent alike, but not a PDF.
    const QByteArray texto = "esto no es un pdf";
    const QString otra = valor(db, kIniciar, {u"Texto"_s, QString(), QString(), qlonglong(texto.size()), huellaDe(texto)})
                             .toString();
    LLAMAR(db, kParte, otra, 0, texto);
    FALLA(db, kTerminar, u"NE002"_s, kNoEsPdf, otra);
    LLAMAR(db, kCancelar, otra);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.manual_subida"_s).toInt(), 0);
}

// A part that would take the upload past its declared size is refused; a
// resent part replaces the earlier one and counts once.
void PruebaManuales::desborde()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase db = e.como(u"admin"_s);
    QSqlDatabase su = e.base.superusuario();
    const QByteArray datos = pdf(10);
    const QString id = e.iniciar(u"admin"_s, u"Prensa"_s, datos);
    LLAMAR(db, kParte, id, 0, datos.left(6));
    const QString antes = estado(su);
    FALLA(db, kParte, u"NE003"_s, kPesaMas, id, 1, QByteArray("12345"));
    QCOMPARE(estado(su), antes);
    LLAMAR(db, kParte, id, 0, QByteArray("01234567"));
    LLAMAR(db, kParte, id, 0, datos.left(8));
    FALLA(db, kParte, u"NE003"_s, kPesaMas, id, 1, QByteArray("123"));
    LLAMAR(db, kParte, id, 1, datos.mid(8));
    // Part 1 resent at its size still fits: its own earlier bytes do not count.
    LLAMAR(db, kParte, id, 1, datos.mid(8));
    const qlonglong manual = valor(db, kTerminar, {id}).toLongLong();
    QVERIFY(manual > 0);
    QCOMPARE(valor(su, u"SELECT contenido FROM ulmavera.manual WHERE id = ?"_s, {manual}).toByteArray(), datos);
}

// Five open uploads younger than an hour block a sixth; once the oldest is an
// hour old, the next start purges it and succeeds. A refused start purges
// nothing.
void PruebaManuales::demasiadasSubidas()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase su = e.base.superusuario();
    const QByteArray datos = pdf(10);
    QStringList ids;
    for (int i = 0; i < 5; ++i) {
        ids.append(e.iniciar(u"admin"_s, u"Prensa %1"_s.arg(i), datos));
        QVERIFY(!ids.last().isEmpty());
    }
    // Another author's: one 2 hours old stays (only its author's next start
    // purges it), one older than a day goes at anybody's start.
    const QString ajenaHoras = e.iniciar(u"admin2"_s, u"Ajena horas"_s, datos);
    const QString ajenaDia = e.iniciar(u"admin2"_s, u"Ajena día"_s, datos);
    QVERIFY(e.base.ejecutar(u"UPDATE ulmavera.manual_subida SET iniciada = now() - interval '2 hours' "
                            "WHERE id = '%1'; UPDATE ulmavera.manual_subida SET iniciada = now() - interval '25 hours' "
                            "WHERE id = '%2'"_s.arg(ajenaHoras, ajenaDia)));
    const QString antes = estado(su);
    FALLA(e.como(u"admin"_s), kIniciar, u"NE005"_s, kDemasiadas, u"Prensa 5"_s, QString(), QString(),
          qlonglong(datos.size()), huellaDe(datos));
    QCOMPARE(estado(su), antes);

    QVERIFY(e.base.ejecutar(u"UPDATE ulmavera.manual_subida SET iniciada = iniciada - interval '1 hour' "
                            "WHERE id = '%1'"_s.arg(ids.first())));
    const QString sexta = e.iniciar(u"admin"_s, u"Prensa 5"_s, datos);
    QVERIFY(!sexta.isEmpty());
    QCOMPARE(valor(su, u"SELECT string_agg(titulo, ',' ORDER BY titulo) FROM ulmavera.manual_subida"_s).toString(),
             u"Ajena horas,Prensa 1,Prensa 2,Prensa 3,Prensa 4,Prensa 5"_s);
    // The purged upload is gone for its author too.
    FALLA(e.como(u"admin"_s), kParte, u"P0002"_s, kSubidaNoExiste, ids.first(), 0, datos);
}

// Cancelling takes the parts with it; a second cancel is the same as one.
void PruebaManuales::cancelarDosVeces()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase db = e.como(u"dueno"_s);
    QSqlDatabase su = e.base.superusuario();
    const QByteArray datos = pdf(10);
    const QString id = e.iniciar(u"dueno"_s, u"Prensa"_s, datos);
    LLAMAR(db, kParte, id, 0, datos.left(4));
    LLAMAR(db, kCancelar, id);
    LLAMAR(db, kCancelar, id);
    QCOMPARE(valor(su, u"SELECT (SELECT count(*) FROM ulmavera.manual_subida) "
                       "+ (SELECT count(*) FROM ulmavera.manual_subida_parte)"_s)
                 .toInt(),
             0);
    FALLA(db, kParte, u"P0002"_s, kSubidaNoExiste, id, 1, datos.mid(4));
    FALLA(db, kTerminar, u"P0002"_s, kSubidaNoExiste, id);
    // An author who lost the right to upload may still drop his own upload.
    const QString otra = e.iniciar(u"dueno"_s, u"Prensa"_s, datos);
    QVERIFY(!otra.isEmpty());
    QVERIFY(e.base.ejecutar(u"ALTER DATABASE %1 OWNER TO postgres"_s.arg(citarIdentificador(e.base.nombre()))));
    FALLA(db, kParte, u"42501"_s, kSinPermiso, otra, 0, datos);
    LLAMAR(db, kCancelar, otra);
    QCOMPARE(valor(su, u"SELECT count(*) FROM ulmavera.manual_subida"_s).toInt(), 0);
}

// Two uploads of one title on one machine may both start; the first to
// finish wins and the second fails at its insert. Titles compare trimmed.
void PruebaManuales::mismoTituloDosVeces()
{
    Escena e;
    PREPARAR(e);
    QSqlDatabase db = e.como(u"admin"_s);
    QSqlDatabase su = e.base.superusuario();
    const QByteArray datos = pdf(10);
    const QString primera = e.iniciar(u"admin"_s, u"Prensa"_s, datos, u"P-1"_s);
    const QString segunda = e.iniciar(u"admin2"_s, u" Prensa "_s, datos, u"P-1 "_s);
    QVERIFY(!primera.isEmpty() && !segunda.isEmpty());
    LLAMAR(db, kParte, primera, 0, datos);
    LLAMAR(e.como(u"admin2"_s), kParte, segunda, 0, datos);
    QVERIFY(valor(db, kTerminar, {primera}).toLongLong() > 0);
    const QString antes = estado(su);
    const auto r = BaseEmpresa::consultar(e.como(u"admin2"_s), kTerminar, {segunda});
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, u"23505"_s);
    QCOMPARE(estado(su), antes);
    // A new start of that title is refused before any part travels; on
    // another machine it is free.
    FALLA(db, kIniciar, u"23505"_s, kTituloRepetido, u"Prensa  "_s, u"P-1"_s, QString(), qlonglong(datos.size()),
          huellaDe(datos));
    QVERIFY(!e.iniciar(u"admin"_s, u"Prensa"_s, datos, u"P-2"_s).isEmpty());
}

// What a start can tell without the file, in the order it asks.
void PruebaManuales::iniciarInvalido_data()
{
    QTest::addColumn<QVariant>("titulo");
    QTest::addColumn<QVariant>("tamano");
    QTest::addColumn<QVariant>("sha");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensaje");
    const QString buena = huellaDe("x");
    const QVariant nuloTexto = nulo(QMetaType::QString);
    const QVariant nuloTamano = nulo(QMetaType::LongLong);
    QTest::addRow("sin título") << nuloTexto << QVariant(10LL) << QVariant(buena) << u"23514"_s << u"Falta el título."_s;
    QTest::addRow("título de blancos") << QVariant(u"  "_s) << QVariant(10LL) << QVariant(buena) << u"23514"_s
                                       << u"Falta el título."_s;
    QTest::addRow("título de blancos y tamaño 0") << QVariant(u" "_s) << QVariant(0LL) << QVariant(buena) << u"23514"_s
                                                  << u"Falta el título."_s;
    QTest::addRow("tamaño 0") << QVariant(u"P"_s) << QVariant(0LL) << QVariant(buena) << u"NE002"_s << kNoEsPdf;
    QTest::addRow("tamaño negativo") << QVariant(u"P"_s) << QVariant(-1LL) << QVariant(buena) << u"NE002"_s << kNoEsPdf;
    QTest::addRow("sin tamaño") << QVariant(u"P"_s) << nuloTamano << QVariant(buena) << u"NE002"_s << kNoEsPdf;
    QTest::addRow("un byte de más") << QVariant(u"P"_s) << QVariant(52428801LL) << QVariant(buena) << u"NE003"_s
                                    << kPesaMas;
    QTest::addRow("de más y sin huella") << QVariant(u"P"_s) << QVariant(52428801LL) << nuloTexto << u"NE003"_s
                                         << kPesaMas;
    QTest::addRow("sin huella") << QVariant(u"P"_s) << QVariant(10LL) << nuloTexto << u"22023"_s << kHuella;
    QTest::addRow("huella en mayúsculas") << QVariant(u"P"_s) << QVariant(10LL) << QVariant(buena.toUpper())
                                          << u"22023"_s << kHuella;
    QTest::addRow("huella corta") << QVariant(u"P"_s) << QVariant(10LL) << QVariant(buena.left(63)) << u"22023"_s
                                  << kHuella;
    QTest::addRow("huella con salto") << QVariant(u"P"_s) << QVariant(10LL) << QVariant(buena + u"\n"_s) << u"22023"_s
                                      << kHuella;
    QTest::addRow("título en uso") << QVariant(u" Prensa"_s) << QVariant(10LL) << QVariant(buena) << u"23505"_s
                                   << kTituloRepetido;
}

void PruebaManuales::iniciarInvalido()
{
    QFETCH(QVariant, titulo);
    QFETCH(QVariant, tamano);
    QFETCH(QVariant, sha);
    QFETCH(QString, codigo);
    QFETCH(QString, mensaje);
    QString error;
    Escena *e = compartida(&error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase su = e->base.superusuario();
    // An upload of the administrator's more than an hour old, which only a
    // successful start would purge.
    QVERIFY(e->base.ejecutar(u"UPDATE ulmavera.manual_subida SET iniciada = now() - interval '2 hours'"_s));
    const QString antes = estado(su);
    FALLA(e->como(u"admin"_s), kIniciar, codigo, mensaje, titulo, u"P-1"_s, u"p.pdf"_s, tamano, sha);
    QCOMPARE(estado(su), antes);
}

void PruebaManuales::parteInvalida_data()
{
    QTest::addColumn<QVariant>("n");
    QTest::addColumn<QVariant>("datos");
    QTest::addRow("número nulo") << nulo(QMetaType::Int) << QVariant(QByteArray("xx"));
    QTest::addRow("número negativo") << QVariant(-1) << QVariant(QByteArray("xx"));
    QTest::addRow("sin bytes") << QVariant(1) << nulo(QMetaType::QByteArray);
    QTest::addRow("bytes vacíos") << QVariant(1) << QVariant(QByteArray(""));
    QTest::addRow("1048577 bytes") << QVariant(1) << QVariant(QByteArray(1048577, 'x'));
}

void PruebaManuales::parteInvalida()
{
    QFETCH(QVariant, n);
    QFETCH(QVariant, datos);
    QString error;
    Escena *e = compartida(&error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase su = e->base.superusuario();
    const QString antes = estado(su);
    FALLA(e->como(u"admin"_s), kParte, u"22023"_s, kParteInvalida, m_subida, n, datos);
    QCOMPARE(estado(su), antes);
}

// The one-piece upload that prepares data: size first, then the PDF header,
// then the table's own constraints.
void PruebaManuales::subirDeUnaVez_data()
{
    QTest::addColumn<QVariant>("titulo");
    QTest::addColumn<QVariant>("contenido");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("mensaje");  // empty: the server's own text
    QTest::addRow("un byte de más") << QVariant(u"P"_s) << QVariant(QByteArray(52428801, 'x')) << u"NE003"_s
                                    << kPesaMas;
    QTest::addRow("no es un PDF") << QVariant(u"P"_s) << QVariant(QByteArray("%PDF")) << u"NE002"_s << kNoEsPdf;
    QTest::addRow("sin contenido") << QVariant(u"P"_s) << nulo(QMetaType::QByteArray) << u"NE002"_s << kNoEsPdf;
    QTest::addRow("sin título") << nulo(QMetaType::QString) << QVariant(pdf(10)) << u"23502"_s << QString();
    QTest::addRow("título de blancos") << QVariant(u"   "_s) << QVariant(pdf(10)) << u"23514"_s << QString();
    QTest::addRow("título en uso") << QVariant(u"Prensa "_s) << QVariant(pdf(10)) << u"23505"_s << QString();
}

void PruebaManuales::subirDeUnaVez()
{
    QFETCH(QVariant, titulo);
    QFETCH(QVariant, contenido);
    QFETCH(QString, codigo);
    QFETCH(QString, mensaje);
    QString error;
    Escena *e = compartida(&error);
    QVERIFY2(e, qPrintable(error));
    QSqlDatabase su = e->base.superusuario();
    const QString antes = estado(su);
    // The bound the manuals' worker gives an upload's end, not the
    // connection's five seconds: fifty megabytes sent as text on a busy
    // machine take longer than that, and the row is about what the function
    // refuses.
    QSqlDatabase admin = e->como(u"admin"_s);
    QVERIFY(QSqlQuery(admin).exec(u"SET statement_timeout = '30s'"_s));
    const auto r = BaseEmpresa::consultar(admin, kSubir, {titulo, u"P-1"_s, u"p.pdf"_s, contenido});
    QSqlQuery(admin).exec(u"RESET statement_timeout"_s);
    QVERIFY(!r.ok);
    QCOMPARE(r.codigo, codigo);
    if (!mensaje.isEmpty())
        QCOMPARE(r.mensaje, mensaje);
    QCOMPARE(estado(su), antes);
}

void PruebaManuales::cleanupTestCase() { m_compartida.reset(); }

QTEST_GUILESS_MAIN(PruebaManuales)
#include "PruebaManuales.moc"
