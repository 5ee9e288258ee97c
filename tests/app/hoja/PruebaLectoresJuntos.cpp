// The Suite's readers of one department's table side by side, as a plant has
// them: an export running long, the board's source of program cards, the
// sheet's opening and the dashboards' reader, with VACUUM and ANALYZE from
// another session. Each reader holds the table against the others, against
// the department's DDL and against VACUUM only while it reads one short
// slice, so none of them gives up while the export runs.
#include "BaseEmpresa.h"
#include "FuentePostgres.h"
#include "dashboards/LectorIncremental.h"
#include "TallerHostil.h"
#include "VistoUnaVez.h"
#include "abrirYEsperar.h"
#include "guardasSql.h"
#include "CancelacionSentencia.h"
#include "hoja/correrExportacion.h"
#include "hoja/ModeloHoja.h"
#include "hoja/correrLectura.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <QMutex>

#include <array>
#include <atomic>
#include <functional>
#include <vector>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRenglones = 300000;
// The board's program cards give up on a table at this bound.
constexpr int kEsperaTableroMs = 1000;
// What VACUUM waits for the table before it gives up.
constexpr int kEsperaVacuumMs = 1500;
// The pace of each reader: a plant's boards tick every two seconds, several
// of them, and a person pages a sheet.
constexpr std::chrono::milliseconds kPaso(250);

ConsultaExportar consultaGrande(const ConexionBd &conexion, const QString &clave)
{
    ConsultaExportar c;
    c.conexion = conexion;
    c.contrasena.fijar(clave);
    c.tabla = u"taller.grande"_s;
    c.sql = u"SELECT id, cantidad, ts FROM taller.grande ORDER BY id"_s;
    c.sqlConteo = u"SELECT count(*) FROM taller.grande"_s;
    c.clave = {0};
    c.sqlTramo = u"SELECT id, cantidad, ts FROM taller.grande WHERE (id) > (?) ORDER BY id"_s;
    c.columnas = {{u"id"_s, u"entero"_s}, {u"cantidad"_s, u"flotante"_s}, {u"ts"_s, u"fechahora"_s}};
    return c;
}

// The department's large table the readers share: `renglones` rows, one a
// second back from now (or, `desde`, on from it), readable by the
// administrator and the captain. Left out of autovacuum when asked: its
// SHARE UPDATE EXCLUSIVE, right after the rows go in, would make a hold
// apart give up and the read take the road that holds to its end, which is
// right then but not what a test of the short hold looks at.
bool crearGrande(TallerHostil &taller, int renglones, bool conLlave = true, bool sinAutovacuum = false,
                 const QString &desde = {})
{
    const QString ts = desde.isEmpty() ? u"now() - n * interval '1 second'"_s
                                       : u"timestamptz '%1' + n * interval '1 second'"_s.arg(desde);
    return taller.comoDepartamento(
        u"CREATE TABLE taller.grande (id int %1, cantidad numeric, ts timestamptz)%2; "
        "INSERT INTO taller.grande SELECT n, n % 97, %3 FROM generate_series(1, %4) n; "
        "GRANT SELECT, UPDATE ON taller.grande TO ulmavera_administrador; "
        "GRANT SELECT ON taller.grande TO ulmavera_capitan"_s.arg(conLlave ? u"PRIMARY KEY"_s : QString(),
                                                                  sinAutovacuum
                                                                      ? u" WITH (autovacuum_enabled = off)"_s
                                                                      : QString(),
                                                                  ts, QString::number(renglones)));
}

// An export of the table on a thread and a connection of its own, named
// `nombre`; `avance` as the exporter's.
std::thread exportarAparte(const BaseDePrueba &base, const ConexionBd &conexion, const QString &nombre,
                           const QString &ruta, ResultadoExportacion *r, const std::function<void(double)> &avance)
{
    return std::thread([&base, conexion, nombre, ruta, r, avance] {
        if (conexion.abrir(nombre, &r->mensaje, base.claveRoles())) {
            CancelacionSentencia cancelacion;
            *r = correrExportacion(QSqlDatabase::database(nombre, false), consultaGrande(conexion, base.claveRoles()),
                                   ruta, u"csv"_s, 0xFFFFF, cancelacion, avance);
            QSqlDatabase::database(nombre, false).close();
        }
        QSqlDatabase::removeDatabase(nombre);
    });
}

// The statements of the session `aplicacion` seen reading the large table's
// rows (a cursor's FETCH, or a statement that runs and reads at once) while
// some session holds the table in SHARE UPDATE EXCLUSIVE, which every other
// reader of it waits for, watched until `hecho`; `vistas` counts the times
// that session was seen reading at all.
QStringList retenidaMientrasLee(BaseDePrueba &base, const QString &aplicacion, const std::atomic<bool> &hecho,
                                int *vistas)
{
    QSqlQuery mira(base.superusuario());
    QStringList retenida;
    while (!hecho) {
        if (!mira.exec(
                u"SELECT a.query, EXISTS (SELECT FROM pg_locks l WHERE l.database = "
                "(SELECT oid FROM pg_database WHERE datname = current_database()) "
                "AND l.relation = 'taller.grande'::regclass AND l.granted AND l.mode = 'ShareUpdateExclusiveLock') "
                "FROM pg_stat_activity a WHERE a.application_name = '%1' AND a.state = 'active' "
                "AND (a.query LIKE 'FETCH%' OR a.query LIKE 'EXECUTE%' OR a.query LIKE 'SELECT id%' "
                "OR a.query LIKE 'SELECT count(*)%')"_s.arg(aplicacion))) {
            retenida.append(mira.lastError().text());
            break;
        }
        while (mira.next()) {
            ++*vistas;
            if (mira.value(1).toBool())
                retenida.append(mira.value(0).toString().left(120));
        }
    }
    return retenida;
}

// The department's own work on a thread and a connection of its own, its
// statements without the bound a connection starts with (an index built
// CONCURRENTLY over a large table, holds taken in turn for a while);
// `hecho` tells, once the thread is joined, whether it all ran.
std::thread comoDepartamentoAparte(BaseDePrueba &base, TallerHostil &taller, const QString &nombre,
                                   std::function<bool(QSqlDatabase)> trabajo, bool *hecho)
{
    return std::thread([datos = base.conexion(), clave = base.claveSuperusuario(),
                        rol = citarIdentificador(taller.departamento()), nombre, trabajo = std::move(trabajo), hecho] {
        {
            if (!datos.abrir(nombre, nullptr, clave))
                return;
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            QSqlQuery q(db);
            *hecho = q.exec(u"SET ROLE "_s + rol) && q.exec(u"SET lock_timeout = 0"_s)
                     && q.exec(u"SET statement_timeout = 0"_s) && trabajo(db);
        }
        QSqlDatabase::removeDatabase(nombre);
    });
}

// The export the sheet asks for, of the table as it stands.
std::optional<ConsultaExportar> consultaDeLaHoja(const ConexionBd &conexion, const QString &clave)
{
    auto hoja = std::make_unique<ModeloHoja>(conexion, QString());
    hoja->contrasenaLocal = [clave] { return clave; };
    hoja->contrasenaAdmin = [clave] { return clave; };
    if (!abrirYEsperar(hoja, u"taller.grande"_s))
        return std::nullopt;
    return hoja->consultaExportar();
}

}  // namespace

class PruebaLectoresJuntos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void duranteUnaExportacion_data();
    void duranteUnaExportacion();
    void dashboardsEsperaUnaVez();
    void exportacionTrasQuitarUnaHija();
    void tableroNoEsperaLaExportacion();
    void dashboardsNoRetieneMientrasRecorre();
    void hojaYExportacionNoRetienenMientrasLeen_data();
    void hojaYExportacionNoRetienenMientrasLeen();
    void tramoHaceColaSiNuncaQuedaLibre();
    void estadisticaTrasSoltarSeJuzgaDespues_data();
    void estadisticaTrasSoltarSeJuzgaDespues();
};

void PruebaLectoresJuntos::duranteUnaExportacion_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<bool>("conLlave");
    // The administrator may hold the table itself (a snapshot per slice); the
    // captain only through the company base (READ COMMITTED).
    QTest::addRow("administrador") << true << true;
    QTest::addRow("capitán") << false << true;
    // Without a key, the slices go by the table's blocks.
    QTest::addRow("administrador, tabla sin llave") << true << false;
    QTest::addRow("capitán, tabla sin llave") << false << false;
}

void PruebaLectoresJuntos::duranteUnaExportacion()
{
    QFETCH(bool, admin);
    QFETCH(bool, conLlave);
    BaseDePrueba base(u"lectores_juntos"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(crearGrande(taller, kRenglones, conLlave, false, u"2026-03-02 06:00+00"_s));
    const QString cuenta = admin ? taller.administrador() : taller.capitan();
    ConexionBd conexion = base.conexion();
    conexion.usuario = cuenta;

    QSqlDatabase tableros = taller.abrirComo(cuenta);
    // A dashboard reads the ten minutes its blocks show.
    LectorIncremental lector(kRenglones, 600000, 30000);
    const QDateTime desde(QDate(2026, 3, 2), QTime(6, 0), Qt::UTC);
    lector.fijarPlan({{u"taller.grande"_s, tablero::Periodo{tablero::TipoPeriodo::rango, desde, desde.addSecs(600)}}});
    {
        tablero::Foto foto;
        QVERIFY2(lector.leer(tableros, {u"taller.grande"_s}, false, &foto, &error), qPrintable(error));
        QCOMPARE(foto.tablas.value(u"taller.grande"_s)->renglones.size(), 600);
    }

    // The export, slowed as a slow disk would: its table is held while each
    // slice is read and written.
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"grande.csv"_s);
    std::optional<ConsultaExportar> consulta = consultaGrande(conexion, base.claveRoles());
    if (!conLlave) {
        consulta = consultaDeLaHoja(conexion, base.claveRoles());
        QVERIFY(consulta);
        QVERIFY(!consulta->sqlBloques.isEmpty());
    }
    std::atomic<bool> exportando{true};
    ResultadoExportacion exportada;
    std::thread hilo([&, conexion] {
        const QString nombre = u"exportar_"_s + QUuid::createUuid().toString(QUuid::Id128);
        QString falla;
        if (conexion.abrir(nombre, &falla, base.claveRoles())) {
            CancelacionSentencia cancelacion;
            exportada = correrExportacion(QSqlDatabase::database(nombre, false), *consulta, ruta,
                                          u"csv"_s, 0xFFFFF, cancelacion,
                                          [](double) { std::this_thread::sleep_for(std::chrono::milliseconds(10)); });
            QSqlDatabase::database(nombre, false).close();
        } else {
            exportada.mensaje = falla;
        }
        QSqlDatabase::removeDatabase(nombre);
        exportando = false;
    });

    QStringList fallas;
    QMutex candado;
    const auto anotar = [&](const QString &quien, const QString &texto) {
        const QMutexLocker cerrado(&candado);
        fallas.append(quien + u": "_s + texto);
    };
    // Each reader on a thread and a connection of its own, over and over
    // while the export runs; how many of its reads ended meanwhile.
    std::vector<std::thread> hilos;
    std::array<std::atomic<int>, 3> vueltas{};
    const auto aparte = [&](int cual, const ConexionBd &datos, const std::function<bool(const QString &, QString *)> &una) {
        hilos.emplace_back([&, cual, datos, una] {
            const QString nombre = u"lector_"_s + QUuid::createUuid().toString(QUuid::Id128);
            QString texto;
            if (!datos.abrir(nombre, &texto, cual == 2 ? base.claveSuperusuario() : base.claveRoles())) {
                anotar(nombre, texto);
            } else {
                while (exportando) {
                    std::this_thread::sleep_for(kPaso);
                    if (!una(nombre, &texto))
                        anotar(QStringList{u"tablero"_s, u"hoja"_s, u"vacuum"_s}.at(cual), texto);
                    else if (exportando)
                        ++vueltas[size_t(cual)];
                }
            }
            QSqlDatabase::database(nombre, false).close();
            QSqlDatabase::removeDatabase(nombre);
        });
    };
    // The board's tick: a card's row, one batch, bounded as the cards are.
    // A card needs a key; without one, the same hold with the same bound.
    aparte(0, conexion, [conLlave](const QString &nombre, QString *texto) {
        if (conLlave) {
            FuentePostgres fuente(nombre, kEsperaTableroMs);
            return fuente.fila(u"taller.grande"_s, u"cantidad"_s, 7, texto).has_value();
        }
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        if (!acotarEspera(db, kEsperaTableroMs, false) || !db.transaction()) {
            *texto = db.lastError().text();
            return false;
        }
        const Reserva reserva = reservarTablas(db, {u"taller.grande"_s}, UsoTablas::Leer);
        db.rollback();
        *texto = reserva.error;
        return reserva.valida();
    });
    // The sheet's opening, on a connection of its own as the sheet's reader
    // keeps one, with the sheet's own bound.
    aparte(1, conexion, [&](const QString &nombre, QString *texto) {
        acotarEspera(QSqlDatabase::database(nombre, false), ModeloHoja::kEsperaVentanaMs, false);
        PlanLectura plan;
        plan.conexion = conexion;
        plan.contrasena.fijar(base.claveRoles());
        plan.nombreConexion = nombre;
        plan.tabla = u"taller.grande"_s;
        const ResultadoLectura hoja = correrLectura(plan);
        *texto = hoja.mensaje;
        return hoja.bien;
    });
    // Maintenance from another session, as autovacuum would try it.
    aparte(2, base.conexion(), [](const QString &nombre, QString *texto) {
        QSqlQuery q(QSqlDatabase::database(nombre, false));
        if (q.exec(u"SET lock_timeout = %1"_s.arg(kEsperaVacuumMs)) && q.exec(u"VACUUM (ANALYZE) taller.grande"_s))
            return true;
        *texto = q.lastError().nativeErrorCode();
        return false;
    });
    // The dashboards' reader, here.
    int vueltasDashboards = 0;
    while (exportando) {
        std::this_thread::sleep_for(kPaso);
        tablero::Foto foto;
        QString texto;
        if (!lector.leer(tableros, {u"taller.grande"_s}, false, &foto, &texto) || !foto.errores.isEmpty())
            anotar(u"dashboards"_s, texto + QStringList(foto.errores.values()).join(u"; "_s));
        else if (exportando)
            ++vueltasDashboards;
    }
    hilo.join();
    for (std::thread &h : hilos)
        h.join();
    QVERIFY2(fallas.isEmpty(), qPrintable(fallas.join(u"\n"_s)));
    QVERIFY(vueltasDashboards > 0);
    for (const std::atomic<int> &v : vueltas)
        QVERIFY(v > 0);

    QVERIFY2(exportada.estado == int(Listo), qPrintable(exportada.mensaje));
    QCOMPARE(exportada.escritos, qint64(kRenglones));
    // Every row once, in key order, across the slices; without a key, in
    // the order they were stored, which is theirs here.
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::ReadOnly));
    archivo.readLine();
    for (int id = 1; id <= kRenglones; ++id) {
        const QByteArray linea = archivo.readLine();
        if (linea.left(linea.indexOf(',')) != QByteArray::number(id))
            QFAIL(qPrintable(u"renglón %1: %2"_s.arg(id).arg(QString::fromUtf8(linea))));
    }
    QVERIFY(archivo.atEnd());
    QCOMPARE(taller.huellas(), QString());
}

// One of a dashboard's tables held elsewhere: the joint lock of its tables
// gives up, and the reader falls back to holding them one by one, with what
// is left of the read's one bound, not with a bound of its own. The busy
// table reads as held elsewhere; the free one is read.
void PruebaLectoresJuntos::dashboardsEsperaUnaVez()
{
    BaseDePrueba base(u"lectores_espera"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(taller.comoDepartamento(
        u"CREATE TABLE taller.ocupada (id int PRIMARY KEY); CREATE TABLE taller.libre (id int PRIMARY KEY); "
        "INSERT INTO taller.libre VALUES (1), (2); "
        "GRANT SELECT, UPDATE ON taller.ocupada, taller.libre TO ulmavera_administrador"_s));
    QSqlDatabase otra = base.superusuario();
    QVERIFY(otra.transaction());
    QVERIFY(QSqlQuery(otra).exec(u"LOCK TABLE taller.ocupada IN ACCESS EXCLUSIVE MODE"_s));

    QSqlDatabase db = taller.abrirComo(taller.administrador());
    LectorIncremental lector(1000, 600000, 30000);
    tablero::Foto foto;
    QElapsedTimer reloj;
    reloj.start();
    QVERIFY2(lector.leer(db, {u"taller.ocupada"_s, u"taller.libre"_s}, false, &foto, &error), qPrintable(error));
    const qint64 esperado = reloj.elapsed();
    otra.rollback();
    QCOMPARE(foto.errores.value(u"taller.ocupada"_s), textoEspera(u"55P03"_s));
    QVERIFY(!foto.errores.contains(u"taller.libre"_s));
    QCOMPARE(foto.tablas.value(u"taller.libre"_s)->renglones.size(), 2);
    QVERIFY2(esperado < kEsperaSentenciaMs, qPrintable(QString::number(esperado)));
}

// The department drops a child of its table while an export reads it: the
// plan the slices kept names a table that is gone, and the next slice plans
// again instead of failing the export.
void PruebaLectoresJuntos::exportacionTrasQuitarUnaHija()
{
    BaseDePrueba base(u"lectores_hija"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(taller.comoDepartamento(
        u"CREATE TABLE taller.grande (id int PRIMARY KEY, cantidad numeric, ts timestamptz); "
        "CREATE TABLE taller.grande_hija () INHERITS (taller.grande); "
        "INSERT INTO taller.grande SELECT n, n % 97, now() FROM generate_series(1, 60000) n; "
        "GRANT SELECT, UPDATE ON taller.grande, taller.grande_hija TO ulmavera_administrador"_s));
    ConexionBd conexion = base.conexion();
    conexion.usuario = taller.administrador();
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"grande.csv"_s);
    std::atomic<bool> enElPrimero{false}, sigue{false};
    ResultadoExportacion exportada;
    std::thread hilo = exportarAparte(base, conexion, u"exportar_"_s + QUuid::createUuid().toString(QUuid::Id128),
                                      ruta, &exportada, [&](double) {
                                          enElPrimero = true;
                                          while (!sigue)
                                              std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                      });
    QTRY_VERIFY_WITH_TIMEOUT(enElPrimero, 20000);
    bool quitada = false;
    std::thread quitar = taller.aparteComoDepartamento(u"DROP TABLE taller.grande_hija"_s, &quitada);
    const bool espera = taller.alguienEspera(u"grande_hija"_s);
    sigue = true;
    quitar.join();
    hilo.join();
    QVERIFY(espera);
    QVERIFY(quitada);
    QCOMPARE(exportada.mensaje, QString());
    QCOMPARE(exportada.estado, int(Listo));
    QCOMPARE(exportada.escritos, qint64(60000));
}

// Another reader holds the table (as the dashboards' reader does while it
// scans a table with no index on its time), the export wants its next
// slice, and a board card comes after it: once the other reader lets go,
// the card gets the table before the slice, so that it waits for that one
// hold only and not for the whole slice after it, past its bound. The slice
// is made as long as the card's wait, as a slow disk would.
void PruebaLectoresJuntos::tableroNoEsperaLaExportacion()
{
    BaseDePrueba base(u"lectores_turno"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(crearGrande(taller, 60000));
    ConexionBd conexion = base.conexion();
    conexion.usuario = taller.administrador();
    QTemporaryDir dir;
    const QString ruta = dir.filePath(u"grande.csv"_s);
    std::atomic<bool> enElPrimero{false}, sigue{false}, lento{false};
    ResultadoExportacion exportada;
    std::thread hilo = exportarAparte(base, conexion, u"exportar_"_s + QUuid::createUuid().toString(QUuid::Id128),
                                      ruta, &exportada, [&](double) {
                                          if (!enElPrimero.exchange(true)) {
                                              while (!sigue)
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                          } else if (lento.exchange(false)) {
                                              std::this_thread::sleep_for(std::chrono::milliseconds(kEsperaTableroMs));
                                          }
                                      });
    std::thread otro;
    std::thread tablero;
    const auto juntar = [&] {
        sigue = true;
        for (std::thread *h : {&tablero, &otro, &hilo}) {
            if (h->joinable())
                h->join();
        }
    };
    // Whatever fails, no thread is left waiting.
    auto unir = qScopeGuard(juntar);
    // The export reads its first slice; the other reader takes the table
    // meanwhile (a slice holds it only while it is planned) or, where the
    // slice holds it to its end, once that slice ends.
    QTRY_VERIFY_WITH_TIMEOUT(enElPrimero, 20000);
    bool retenida = false;
    otro = taller.aparteComoDepartamento(
        u"BEGIN; LOCK TABLE taller.grande IN SHARE UPDATE EXCLUSIVE MODE; SELECT pg_sleep(0.6); COMMIT"_s, &retenida);
    sigue = true;
    QSqlQuery mira(base.superusuario());
    // The department's hold lasts 0.6 s: seen once is enough.
    auto tomadaPorElDepartamento = vistoUnaVez([&] {
        return mira.exec(u"SELECT EXISTS (SELECT FROM pg_locks l JOIN pg_stat_activity a USING (pid) "
                         "WHERE l.relation = 'taller.grande'::regclass AND l.granted "
                         "AND l.mode = 'ShareUpdateExclusiveLock' AND a.query LIKE '%pg_sleep%')"_s)
               && mira.next() && mira.value(0).toBool();
    });
    QTRY_VERIFY_WITH_TIMEOUT(tomadaPorElDepartamento(), 10000);
    lento = true;
    // The export asks for its next slice meanwhile; then the card comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::atomic<bool> leida{false};
    std::atomic<qint64> esperada{0};
    QString texto;
    tablero = std::thread([&, conexion] {
        const QString nombre = u"tablero_"_s + QUuid::createUuid().toString(QUuid::Id128);
        if (conexion.abrir(nombre, &texto, base.claveRoles())) {
            QElapsedTimer reloj;
            reloj.start();
            FuentePostgres fuente(nombre, kEsperaTableroMs);
            leida = fuente.fila(u"taller.grande"_s, u"cantidad"_s, 7, &texto).has_value();
            esperada = reloj.elapsed();
            QSqlDatabase::database(nombre, false).close();
        }
        QSqlDatabase::removeDatabase(nombre);
    });
    unir.dismiss();
    juntar();
    QVERIFY(retenida);
    QVERIFY2(leida, qPrintable(texto));
    // The card came while the other reader held the table, and waited for it.
    QVERIFY2(esperada >= 100, qPrintable(QString::number(esperada)));
    QCOMPARE(exportada.mensaje, QString());
    QCOMPARE(exportada.estado, int(Listo));
    QCOMPARE(exportada.escritos, qint64(60000));
}

// A dashboards read of a large department table with no time index scans it
// for its newest time, the row before the window and the window. The table
// is held (SHARE UPDATE EXCLUSIVE, which every other reader of it asks for)
// only until those statements are planned: while the reader's rows come, no
// session holds it, and a board card that comes meanwhile reads at once. The
// table is left out of autovacuum: its SHARE UPDATE EXCLUSIVE, right after
// the rows go in, would make the hold give up and the read take the road
// that holds to its end, which is right then but not what is looked at here.
void PruebaLectoresJuntos::dashboardsNoRetieneMientrasRecorre()
{
    BaseDePrueba base(u"lectores_recorre"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(crearGrande(taller, 600000, true, true));
    ConexionBd conexion = base.conexion();
    conexion.usuario = taller.administrador();

    std::atomic<bool> leida{false}, terminada{false};
    QString texto;
    std::thread dashboards([&, conexion] {
        const QString nombre = u"dashboards_recorre"_s;
        if (conexion.abrir(nombre, &texto, base.claveRoles())) {
            fijarAbridorAparte(nombre, [&, conexion](const QString &otro, QString *motivo) {
                return conexion.abrir(otro, motivo, base.claveRoles());
            });
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            LectorIncremental lector(100000, 600000, 30000);
            tablero::Periodo periodo;
            periodo.tipo = tablero::TipoPeriodo::ultimas_datos;
            lector.fijarPlan({{u"taller.grande"_s, periodo}});
            for (int i = 0; i < 3 && !leida; ++i) {
                tablero::Foto foto;
                leida = lector.leer(db, {u"taller.grande"_s}, false, &foto, &texto) && foto.errores.isEmpty()
                        && foto.tablas.value(u"taller.grande"_s)->renglones.size() > 28000;
                if (!foto.errores.isEmpty())
                    texto = foto.errores.values().constFirst();
            }
        }
        cerrarConexion(u"dashboards_recorre"_s);
        terminada = true;
    });
    auto unir = qScopeGuard([&] { dashboards.join(); });

    // While the reader's session reads the table's rows (its scan for the
    // newest time, or the fetch of the read declared before), whoever holds
    // the table in SHARE UPDATE EXCLUSIVE keeps every other reader waiting.
    QSqlQuery mira(base.superusuario());
    int vistas = 0;
    QStringList retenida;
    while (!terminada) {
        QVERIFY(mira.exec(
            u"SELECT a.query, EXISTS (SELECT FROM pg_locks l WHERE l.database = "
            "(SELECT oid FROM pg_database WHERE datname = current_database()) "
            "AND l.relation = 'taller.grande'::regclass AND l.granted AND l.mode = 'ShareUpdateExclusiveLock') "
            "FROM pg_stat_activity a WHERE a.application_name = 'dashboards_recorre' AND a.state = 'active' "
            "AND (a.query LIKE 'FETCH%' OR a.query LIKE 'SELECT pg_catalog.max(%')"_s));
        while (mira.next()) {
            ++vistas;
            if (mira.value(1).toBool())
                retenida.append(mira.value(0).toString().left(120));
        }
    }
    unir.dismiss();
    dashboards.join();
    QVERIFY2(leida, qPrintable(texto));
    // A large enough table is seen being read, on any machine.
    QVERIFY(vistas > 0);
    QVERIFY2(retenida.isEmpty(), qPrintable(retenida.join(u" | "_s)));
}

// The sheet's reads (its catalogue, its last rows and its count over a large
// table) and an export's slices hold the table only until their statements
// are planned: while their rows come, no session holds it in SHARE UPDATE
// EXCLUSIVE, and every other reader of the table reads meanwhile.
void PruebaLectoresJuntos::hojaYExportacionNoRetienenMientrasLeen_data()
{
    QTest::addColumn<bool>("hoja");
    QTest::addRow("hoja") << true;
    QTest::addRow("exportación") << false;
}

void PruebaLectoresJuntos::hojaYExportacionNoRetienenMientrasLeen()
{
    QFETCH(bool, hoja);
    BaseDePrueba base(u"lectores_leen"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(crearGrande(taller, 600000, true, true));
    ConexionBd conexion = base.conexion();
    conexion.usuario = taller.administrador();

    const QString nombre = hoja ? u"hoja_leen"_s : u"exportar_leen"_s;
    std::atomic<bool> terminada{false};
    bool bien = false;
    QString texto;
    QTemporaryDir dir;
    ResultadoExportacion exportada;
    std::thread lector;
    if (hoja) {
        // The sheet's reader, opening the table again and again, each time
        // with the read's password, as the sheet's reader has it.
        lector = std::thread([&, conexion] {
            for (int i = 0; i < 10; ++i) {
                PlanLectura plan;
                plan.conexion = conexion;
                plan.contrasena.fijar(base.claveRoles());
                plan.nombreConexion = nombre;
                plan.tabla = u"taller.grande"_s;
                const ResultadoLectura r = correrLectura(plan);
                bien = r.bien && r.lectura.total == 600000 && r.lectura.filas.size() == ModeloHoja::kUltimos;
                texto = r.mensaje;
                if (!bien)
                    break;
            }
            cerrarConexion(nombre);
            terminada = true;
        });
    } else {
        // Slowed as a slow disk would, so that its rows take a while.
        lector = std::thread([&, conexion] {
            exportarAparte(base, conexion, nombre, dir.filePath(u"grande.csv"_s), &exportada, [](double) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }).join();
            terminada = true;
        });
    }
    auto unir = qScopeGuard([&] { lector.join(); });
    int vistas = 0;
    const QStringList retenida = retenidaMientrasLee(base, nombre, terminada, &vistas);
    unir.dismiss();
    lector.join();
    if (hoja) {
        QVERIFY2(bien, qPrintable(texto));
    } else {
        QVERIFY2(exportada.estado == int(Listo), qPrintable(exportada.mensaje));
        QCOMPARE(exportada.escritos, qint64(600000));
    }
    // A large enough table is seen being read, on any machine.
    QVERIFY(vistas > 0);
    QVERIFY2(retenida.isEmpty(), qPrintable(retenida.join(u" | "_s)));
}

// Other readers that never leave the table free (each holds it a moment,
// the next already queued for it) keep an export's slice, which asks for the
// table without queueing, from it; after two seconds of that the slice
// queues among them, gets its turn and the export ends while they go on.
// A slice that never queued would give up once its wait is spent.
void PruebaLectoresJuntos::tramoHaceColaSiNuncaQuedaLibre()
{
    BaseDePrueba base(u"lectores_cola"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(crearGrande(taller, 5000));
    ConexionBd conexion = base.conexion();
    conexion.usuario = taller.administrador();

    // Two readers of the department, in turn, each holding the table a
    // moment and asking for it again at once, until told to stop.
    std::atomic<bool> alto{false};
    bool hechos[2] = {false, false};
    std::thread lectores[2];
    const auto turnos = [&](int cual) {
        return comoDepartamentoAparte(base, taller, u"turnos_%1"_s.arg(cual), [&](QSqlDatabase db) {
            QSqlQuery q(db);
            bool bien = true;
            while (bien && !alto) {
                bien = db.transaction() && q.exec(u"LOCK TABLE taller.grande IN SHARE UPDATE EXCLUSIVE MODE"_s)
                       && q.exec(u"SELECT pg_sleep(0.05)"_s) && db.commit();
            }
            return bien;
        }, &hechos[cual]);
    };
    auto parar = qScopeGuard([&] {
        alto = true;
        for (std::thread &h : lectores) {
            if (h.joinable())
                h.join();
        }
    });
    lectores[0] = turnos(0);
    QSqlQuery mira(base.superusuario());
    const QString tomada = u"SELECT count(*) FROM pg_locks WHERE relation = 'taller.grande'::regclass "
                           "AND mode = 'ShareUpdateExclusiveLock'"_s;
    // Between two of a reader's holds the table is free for a moment, which
    // a second look may fall on: each count is waited for until seen once.
    const auto contadas = [&](int n) {
        return vistoUnaVez([&mira, &tomada, n] { return mira.exec(tomada) && mira.next() && mira.value(0).toInt() >= n; });
    };
    auto unaTomada = contadas(1);
    QTRY_VERIFY_WITH_TIMEOUT(unaTomada(), 10000);
    lectores[1] = turnos(1);
    // One holds it, the other waits for it: never free from here.
    auto dosTomadas = contadas(2);
    QTRY_VERIFY_WITH_TIMEOUT(dosTomadas(), 10000);

    QTemporaryDir dir;
    ResultadoExportacion exportada;
    QElapsedTimer reloj;
    reloj.start();
    std::thread exportacion = exportarAparte(base, conexion, u"exportar_cola"_s, dir.filePath(u"grande.csv"_s),
                                             &exportada, {});
    exportacion.join();
    const qint64 tardo = reloj.elapsed();
    // The readers were still at it when the export ended.
    QVERIFY(mira.exec(tomada) && mira.next() && mira.value(0).toInt() >= 1);
    parar.dismiss();
    alto = true;
    for (std::thread &h : lectores)
        h.join();
    QVERIFY2(exportada.estado == int(Listo), qPrintable(exportada.mensaje));
    QCOMPARE(exportada.escritos, qint64(5000));
    // Each of its two slices (the count, then the rows) gave way for two
    // seconds first.
    QVERIFY2(tardo >= 4000, qPrintable(QString::number(tardo)));
    QVERIFY(hechos[0] && hechos[1]);
}

// Right after the hold ends, while the read's rows still come, the department
// puts a statistics object, or an index built CONCURRENTLY, with its own
// IMMUTABLE function on the table (neither waits for a reader now): the
// running read, planned already, does not run it, and the next read judges
// it and refuses the table. For an export the next read is its next slice.
void PruebaLectoresJuntos::estadisticaTrasSoltarSeJuzgaDespues_data()
{
    QTest::addColumn<QString>("lector");
    QTest::addColumn<QString>("objeto");
    const QString estadistica = u"CREATE STATISTICS taller.nueva ON (id + taller.cero(0)) FROM taller.grande"_s;
    const QString indice = u"CREATE INDEX CONCURRENTLY nuevo ON taller.grande ((id + taller.cero(0)))"_s;
    for (const QString &lector : {u"dashboards"_s, u"hoja"_s, u"exportación"_s}) {
        QTest::addRow("%s, estadística", qPrintable(lector)) << lector << estadistica;
        // An index built CONCURRENTLY waits for the export's kept snapshot,
        // and the export's next slice for the index's hold: the export gives
        // way, and its next pass judges the index.
        QTest::addRow("%s, índice concurrente", qPrintable(lector)) << lector << indice;
    }
}

void PruebaLectoresJuntos::estadisticaTrasSoltarSeJuzgaDespues()
{
    QFETCH(QString, lector);
    QFETCH(QString, objeto);
    BaseDePrueba base(u"lectores_estadistica"_s);
    REQUIERE_BASE(base);
    TallerHostil taller(base);
    QString error;
    QVERIFY2(taller.preparar(&error), qPrintable(error));
    QVERIFY(crearGrande(taller, 600000, true, true));
    QVERIFY(taller.olvidarHuellas());
    ConexionBd conexion = base.conexion();
    conexion.usuario = taller.administrador();
    const bool exportacion = lector == u"exportación"_s;

    // Reads on one reader and its connection, on a thread of their own,
    // until the department has acted; then, once the test says so, one more
    // (an export has only the one, whose slices go on).
    const QString nombre = u"lector_estadistica"_s;
    std::atomic<int> hechas{0};
    std::atomic<bool> actuo{false}, seguir{false};
    bool leidas[2] = {false, false};
    bool rechazada = false;
    QString errores[2];
    ResultadoExportacion exportada;
    QTemporaryDir dir;
    std::thread hilo([&, conexion] {
        if (exportacion) {
            exportarAparte(base, conexion, nombre, dir.filePath(u"grande.csv"_s), &exportada, [](double) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }).join();
            hechas = 2;
            return;
        }
        if (conexion.abrir(nombre, &errores[0], base.claveRoles())) {
            LectorIncremental dashboards(100000, 600000, 30000);
            tablero::Periodo periodo;
            periodo.tipo = tablero::TipoPeriodo::ultimas_datos;
            dashboards.fijarPlan({{u"taller.grande"_s, periodo}});
            QSqlDatabase db = QSqlDatabase::database(nombre, false);
            fijarAbridorAparte(nombre, [&, conexion](const QString &otro, QString *motivo) {
                return conexion.abrir(otro, motivo, base.claveRoles());
            });
            const auto leer = [&](int i) {
                if (lector == u"dashboards"_s) {
                    tablero::Foto foto;
                    leidas[i] = dashboards.leer(db, {u"taller.grande"_s}, false, &foto, &errores[i]);
                    const bool tabla = foto.tablas.contains(u"taller.grande"_s);
                    if (!foto.errores.isEmpty())
                        errores[i] = foto.errores.values().constFirst();
                    rechazada = !tabla && !foto.errores.value(u"taller.grande"_s).isEmpty();
                    leidas[i] = leidas[i] && (i == 1 || (tabla && foto.tablas.value(u"taller.grande"_s)->renglones.size() > 28000));
                } else {
                    PlanLectura plan;
                    plan.conexion = conexion;
                    plan.contrasena.fijar(base.claveRoles());
                    plan.nombreConexion = nombre;
                    plan.tabla = u"taller.grande"_s;
                    const ResultadoLectura r = correrLectura(plan);
                    leidas[i] = i == 1 || (r.bien && r.lectura.total == 600000);
                    errores[i] = r.mensaje;
                    rechazada = !r.bien && !r.mensaje.isEmpty();
                }
            };
            for (int i = 0; i < 20 && !actuo; ++i)
                leer(0);
            hechas = 1;
            while (!seguir)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            leer(1);
        }
        cerrarConexion(nombre);
        hechas = 2;
    });
    auto unir = qScopeGuard([&] {
        seguir = true;
        hilo.join();
    });

    // The department acts as soon as the read reads rows; a statistics
    // object gives up at once should the table still be held; an index
    // built CONCURRENTLY waits, on a connection of its own, for the reads
    // that began before it.
    bool puesto = false;
    bool vista = false;
    std::thread concurrente;
    QSqlQuery mira(base.superusuario());
    while (hechas < 2 && !(hechas == 1 && !exportacion)) {
        QVERIFY(mira.exec(u"SELECT FROM pg_stat_activity WHERE application_name = '%1' "
                          "AND state = 'active' AND (query LIKE 'FETCH%' OR query LIKE 'SELECT pg_catalog.max(%')"_s
                              .arg(nombre)));
        if (mira.next()) {
            vista = true;
            // The read under way is the reader's last first one.
            actuo = true;
            if (objeto.contains(u"CONCURRENTLY"_s)) {
                concurrente = comoDepartamentoAparte(
                    base, taller, u"departamento_indice"_s,
                    [objeto](QSqlDatabase db) {
                        // Built by this session alone: the trap's own
                        // subtransaction cannot run in a parallel worker,
                        // where 16 would build it.
                        QSqlQuery q(db);
                        return q.exec(u"SET max_parallel_maintenance_workers = 0"_s) && q.exec(objeto);
                    },
                    &puesto);
                // Once it is in the catalogue: its first step commits it.
                QTRY_VERIFY_WITH_TIMEOUT(
                    mira.exec(u"SELECT FROM pg_class WHERE relname = 'nuevo'"_s) && mira.next(), 20000);
            } else {
                // The driver tells only the first statement's outcome: the
                // catalogue tells whether it is there.
                taller.comoDepartamento(u"SET lock_timeout = 1; "_s + objeto + u"; RESET lock_timeout"_s);
                QVERIFY(mira.exec(u"SELECT FROM pg_statistic_ext WHERE stxname = 'nueva'"_s));
                puesto = mira.next();
            }
            break;
        }
    }
    actuo = true;
    QVERIFY(vista);
    QTRY_VERIFY_WITH_TIMEOUT(hechas >= 1, 60000);
    if (concurrente.joinable()) {
        // It ends once the reads that began before it have.
        if (exportacion)
            QTRY_VERIFY_WITH_TIMEOUT(hechas >= 2, 60000);
        concurrente.join();
    }
    QVERIFY(puesto);
    // Putting it may have run it with the department's rights; the read did not.
    QVERIFY(taller.olvidarHuellas());
    QCOMPARE(taller.huellas(), QString());

    unir.dismiss();
    seguir = true;
    hilo.join();
    if (exportacion) {
        // The slices after it are judged and refuse the table: the
        // judgement's own words, not a wait that ran out.
        QCOMPARE(exportada.estado, int(Fallo));
        QVERIFY2(exportada.mensaje.contains(u"Por seguridad"_s), qPrintable(exportada.mensaje));
    } else {
        QVERIFY2(leidas[0], qPrintable(errores[0]));
        QVERIFY2(rechazada, qPrintable(errores[1]));
    }
    QCOMPARE(taller.huellas(), QString());
}

QTEST_GUILESS_MAIN(PruebaLectoresJuntos)
#include "PruebaLectoresJuntos.moc"
