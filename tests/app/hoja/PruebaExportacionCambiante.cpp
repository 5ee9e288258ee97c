// An export of a table while another connection changes it, and of the
// tables whose key is not what a slice may trust, on a company base with a
// department that keeps look-alikes of the catalogue's operators in public.
// The file is checked against what psql reads: every row the base held at
// the export's one moment, each once, or no file and a Spanish reason.
// The export is stopped among its rows (its progress, given every thousand
// rows, waits), the change is made, and let go only once the server shows
// it made or waiting for the export's lock; nothing is judged by the clock.
#include "BaseEmpresa.h"
#include "ConsultasPrueba.h"
#include "TallerHostil.h"
#include "abrirYEsperar.h"
#include "guardasSql.h"
#include "CancelacionSentencia.h"
#include "hoja/ModeloHoja.h"
#include "hoja/correrExportacion.h"
#include "MensajeServidor.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// 60 000 rows: several slices however fast the machine.
const QString kGrande = uR"(
    DROP TABLE IF EXISTS %1 CASCADE;
    CREATE TABLE %1 (id int PRIMARY KEY, v int, t text);
    INSERT INTO %1 SELECT i, pg_catalog.mod(i, 97), 'r' OPERATOR(pg_catalog.||) i
    FROM pg_catalog.generate_series(1, 60000) i;
    GRANT SELECT, INSERT, UPDATE, DELETE ON %1 TO ulmavera_administrador, ulmavera_capitan
)"_s;

// The rows of a CSV file of the export, without its header, as "a,b,c".
QStringList lineasCsv(const QString &ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {u"(sin archivo)"_s};
    QStringList lineas = QString::fromUtf8(f.readAll()).split(u"\r\n"_s);
    if (!lineas.isEmpty() && lineas.constLast().isEmpty())
        lineas.removeLast();
    if (!lineas.isEmpty())
        lineas.removeFirst();
    return lineas;
}

// The export's progress, every thousand rows, waits at its first call for
// the test to let it go: the export then holds its first rows read.
class Pausa
{
public:
    std::function<void(double)> avance()
    {
        return [this](double) {
            std::unique_lock candado(m_mutex);
            if (m_detenida)
                return;
            m_detenida = true;
            m_cambio.notify_all();
            m_cambio.wait(candado, [this] { return m_suelta; });
        };
    }
    bool esperarDetenida()
    {
        std::unique_lock candado(m_mutex);
        return m_cambio.wait_for(candado, std::chrono::seconds(60), [this] { return m_detenida || m_fin; });
    }
    bool detenida()
    {
        const std::lock_guard candado(m_mutex);
        return m_detenida;
    }
    void soltar()
    {
        const std::lock_guard candado(m_mutex);
        m_suelta = true;
        m_cambio.notify_all();
    }
    void terminada()
    {
        const std::lock_guard candado(m_mutex);
        m_fin = true;
        m_cambio.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cambio;
    bool m_detenida = false;
    bool m_suelta = false;
    bool m_fin = false;
};

// correrExportacion on a thread and a connection of its own, as the
// exporter runs it.
class Exportando
{
public:
    Exportando(ConsultaExportar consulta, const QString &ruta, const QString &formato, qint64 limite, Pausa &pausa)
        : m_consulta(std::move(consulta))
        , m_pausa(pausa)
    {
        m_hilo = std::thread([this, ruta, formato, limite, &pausa] {
            const QString nombre = u"exportando_"_s + QUuid::createUuid().toString(QUuid::Id128);
            QString error;
            if (m_consulta.conexion.abrir(nombre, &error, m_consulta.contrasena.texto())) {
                QSqlDatabase db = QSqlDatabase::database(nombre, false);
                m_r = correrExportacion(db, m_consulta, ruta, formato, limite, m_cancelacion, pausa.avance());
                db.close();
            } else {
                m_r.mensaje = error;
            }
            QSqlDatabase::removeDatabase(nombre);
            pausa.terminada();
        });
    }
    // A test that failed while the export waits lets it go first.
    ~Exportando()
    {
        m_pausa.soltar();
        esperar();
    }
    const ResultadoExportacion &esperar()
    {
        if (m_hilo.joinable())
            m_hilo.join();
        return m_r;
    }

private:
    ConsultaExportar m_consulta;
    Pausa &m_pausa;
    CancelacionSentencia m_cancelacion;
    ResultadoExportacion m_r;
    std::thread m_hilo;
};

// A statement on a superuser's connection of its own under `rol`, from a
// thread of its own, for a change that may wait for the export's hold.
// Joined when it goes, so that a check that failed meanwhile ends the test
// function rather than the program.
std::jthread aparte(BaseDePrueba &base, const QString &rol, const QString &sql, std::atomic<int> *hecho)
{
    const ConexionBd datos = base.conexion();
    const QString clave = base.claveSuperusuario();
    return std::jthread([datos, clave, rol, sql, hecho] {
        const QString nombre = u"cambio_"_s + QUuid::createUuid().toString(QUuid::Id128);
        {
            if (!datos.abrir(nombre, nullptr, clave)) {
                *hecho = -1;
                return;
            }
            QSqlQuery q(QSqlDatabase::database(nombre, false));
            *hecho = q.exec(u"SET ROLE "_s + citarIdentificador(rol)) && q.exec(sql) ? 1 : -1;
        }
        QSqlDatabase::removeDatabase(nombre);
    });
}

}  // namespace

class PruebaExportacionCambiante : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;
    QTemporaryDir m_dir;

    std::unique_ptr<ModeloHoja> hoja()
    {
        ConexionBd conexion = m_base->conexion();
        conexion.usuario = m_taller->administrador();
        const QString clave = m_base->claveRoles();
        auto h = std::make_unique<ModeloHoja>(conexion, QString());
        h->contrasenaLocal = [clave] { return clave; };
        h->contrasenaAdmin = [clave] { return clave; };
        return h;
    }

    // What psql reads of the table, in the file's form and order.
    QStringList filasDe(const QString &tabla, const QString &orden = u"id"_s)
    {
        QStringList filas;
        QSqlQuery q(m_base->superusuario());
        if (!q.exec(u"SELECT pg_catalog.concat(id, ',', v, ',', t) FROM %1 ORDER BY %2"_s.arg(tabla, orden)))
            return {q.lastError().text()};
        while (q.next())
            filas.append(q.value(0).toString());
        return filas;
    }

    // The pid of the export's reading connection: the one that holds the
    // table in the Suite's lock, or, for a plant's table, reads it.
    int pidLectora(const QString &tabla)
    {
        // The reading session: it holds the table only while a slice is
        // planned, and then fetches the slice's cursor; without a second
        // connection it holds it to the slice's end.
        QSqlQuery q(m_base->superusuario());
        q.prepare(u"SELECT l.pid FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a USING (pid) "
                  "WHERE l.relation OPERATOR(pg_catalog.=) ?::pg_catalog.regclass::pg_catalog.oid AND l.granted "
                  "AND (l.mode OPERATOR(pg_catalog.=) 'ShareUpdateExclusiveLock' "
                  "OR a.query LIKE 'FETCH ALL FROM ulmavera_tramo%') LIMIT 1"_s);
        q.addBindValue(tabla);
        return q.exec() && q.next() ? q.value(0).toInt() : 0;
    }

    // Whether a session of this base waits for the transaction of one of
    // `usuario`'s sessions of this base to end.
    bool esperaLaFotoDe(const QString &usuario)
    {
        return valorUnico(u"SELECT EXISTS (SELECT FROM pg_catalog.pg_locks w "
                          "JOIN pg_catalog.pg_locks h ON h.virtualxid OPERATOR(pg_catalog.=) w.virtualxid AND h.granted "
                          "JOIN pg_catalog.pg_stat_activity a ON a.pid OPERATOR(pg_catalog.=) h.pid "
                          "JOIN pg_catalog.pg_stat_activity e ON e.pid OPERATOR(pg_catalog.=) w.pid "
                          "WHERE w.locktype OPERATOR(pg_catalog.=) 'virtualxid' AND NOT w.granted "
                          "AND h.locktype OPERATOR(pg_catalog.=) 'virtualxid' "
                          "AND a.usename::pg_catalog.text OPERATOR(pg_catalog.=) '%1' "
                          "AND a.datname OPERATOR(pg_catalog.=) pg_catalog.current_database() "
                          "AND e.datname OPERATOR(pg_catalog.=) pg_catalog.current_database())"_s.arg(usuario))
            .toBool();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_base = std::make_unique<BaseDePrueba>();
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        m_taller = std::make_unique<TallerHostil>(*m_base);
        PREPARAR(*m_taller);
        // The administrator's path reaches the department's look-alikes.
        QVERIFY(m_taller->ponerParecidas(m_taller->administrador(), false));
        QVERIFY(m_taller->olvidarHuellas());
    }

    void cambioDuranteLaExportacion_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("cambio");
        QTest::addColumn<bool>("espera");  // the change waits for the export's hold
        // What the file holds: the table "antes" the change, or "después"
        // of it (the export gave way to it and started again); or no file
        // and `mensaje`.
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QString>("mensaje");
        const QString g = u"taller.grande"_s;
        const QString antes = u"antes"_s;
        const QString despues = u"después"_s;
        QTest::addRow("tipo cambiado")
            << g << u"ALTER TABLE taller.grande ALTER COLUMN v TYPE text USING v OPERATOR(pg_catalog.||) 'x'"_s << true
            << despues << QString();
        QTest::addRow("llave movida hacia adelante")
            << g << u"UPDATE taller.grande SET id = 10000000 WHERE id OPERATOR(pg_catalog.=) 2000"_s << false << antes
            << QString();
        QTest::addRow("llave movida hacia atrás")
            << g << u"UPDATE taller.grande SET id = -5 WHERE id OPERATOR(pg_catalog.=) 50000"_s << false << antes
            << QString();
        QTest::addRow("renglones agregados atrás y adelante")
            << g << u"INSERT INTO taller.grande VALUES (-1, 1, 'atrás'), (10000001, 1, 'adelante')"_s << false << antes
            << QString();
        QTest::addRow("renglones quitados atrás y adelante")
            << g << u"DELETE FROM taller.grande WHERE id OPERATOR(pg_catalog.=) ANY ('{3,50001}')"_s << false << antes
            << QString();
        QTest::addRow("vaciada") << g << u"TRUNCATE taller.grande"_s << true << despues << QString();
        // Built CONCURRENTLY, an index waits for the export's kept snapshot
        // while it holds the table against the export's next slice.
        QTest::addRow("índice hecho a la vez")
            << g << u"CREATE INDEX CONCURRENTLY grande_t ON taller.grande (t)"_s << true << despues << QString();
        QTest::addRow("borrada") << g << u"DROP TABLE taller.grande"_s << true << QString()
                                 << u"No se pudo exportar: No hay una tabla llamada «\"taller\".\"grande\"»."_s;
        // The administrator reads every department's table as its owner's
        // member: the captain, who reads through the company base, loses it.
        QTest::addRow("lectura retirada") << g << u"REVOKE SELECT ON taller.grande FROM ulmavera_capitan"_s
                                          << false << QString()
                                          << u"No se pudo exportar: Tu cuenta ya no puede leer esta tabla"_s;
        QTest::addRow("conexión terminada") << g << QString() << false << QString()
                                            << u"No se pudo exportar: "_s + textoConexionPerdida();
        // A plant's table is read in one transaction: the change waits for
        // the whole export, which writes what the base held when it began.
        QTest::addRow("tipo cambiado, tabla de la planta")
            << u"scada.grande"_s
            << u"ALTER TABLE scada.grande ALTER COLUMN v TYPE text USING v OPERATOR(pg_catalog.||) 'x'"_s << true
            << antes << QString();
        QTest::addRow("columna con valor volátil, tabla de la planta")
            << u"scada.grande"_s << u"ALTER TABLE scada.grande ADD COLUMN w float8 DEFAULT pg_catalog.random()"_s
            << true << antes << QString();
        QTest::addRow("columna con valor volátil")
            << g << u"ALTER TABLE taller.grande ADD COLUMN w float8 DEFAULT pg_catalog.random()"_s << true << despues
            << QString();
        // Without a key the slices go by where rows are stored: a row
        // changed, added or removed meanwhile is stored elsewhere, and the
        // snapshot's own rows stay where they were.
        const QString s = u"taller.sin_llave"_s;
        QTest::addRow("sin llave, tipo cambiado")
            << s << u"ALTER TABLE taller.sin_llave ALTER COLUMN v TYPE text USING v OPERATOR(pg_catalog.||) 'x'"_s
            << true << despues << QString();
        QTest::addRow("sin llave, renglones cambiados atrás y adelante")
            << s << u"UPDATE taller.sin_llave SET t = 'otro' WHERE id OPERATOR(pg_catalog.=) ANY ('{2,59000}')"_s
            << false << antes << QString();
        QTest::addRow("sin llave, renglones agregados")
            << s << u"INSERT INTO taller.sin_llave VALUES (-1, 1, 'nuevo'), (10000001, 1, 'nuevo')"_s << false << antes
            << QString();
        QTest::addRow("sin llave, renglones quitados atrás y adelante")
            << s << u"DELETE FROM taller.sin_llave WHERE id OPERATOR(pg_catalog.=) ANY ('{3,50001}')"_s << false
            << antes << QString();
        QTest::addRow("sin llave, vaciada") << s << u"TRUNCATE taller.sin_llave"_s << true << despues << QString();
        QTest::addRow("sin llave, índice hecho a la vez")
            << s << u"CREATE INDEX CONCURRENTLY sin_llave_t ON taller.sin_llave (t)"_s << true << despues << QString();
        QTest::addRow("sin llave, conexión terminada") << s << QString() << false << QString()
                                                      << u"No se pudo exportar: "_s + textoConexionPerdida();
    }

    void cambioDuranteLaExportacion()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, cambio);
        QFETCH(bool, espera);
        QFETCH(QString, archivo);
        QFETCH(QString, mensaje);
        const bool delDepartamento = tabla.startsWith(u"taller."_s);
        const bool sinLlave = tabla.endsWith(u"sin_llave"_s);
        const QString rol = delDepartamento ? m_taller->departamento() : u"scada_owner"_s;
        QString crear = kGrande.arg(tabla);
        if (sinLlave)
            crear.replace(u" PRIMARY KEY"_s, QString());
        if (delDepartamento)
            QVERIFY(m_taller->comoDepartamento(crear));
        else
            QVERIFY(m_base->ejecutar(crear + u"; ALTER TABLE "_s + tabla + u" OWNER TO scada_owner"_s));
        auto h = hoja();
        QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
        std::optional<ConsultaExportar> consulta = h->consultaExportar();
        QVERIFY(consulta);
        QCOMPARE(consulta->sqlBloques.isEmpty(), !sinLlave);
        const bool capitan = cambio.contains(u"ulmavera_capitan"_s);
        if (capitan)
            consulta->conexion.usuario = m_taller->capitan();
        const QStringList antes = filasDe(tabla);
        QCOMPARE(antes.size(), 60000);

        const QString ruta = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_') + u".csv"_s);
        // The change goes after the export: a change that waits for the
        // export's hold ends once the export has been let go.
        std::atomic<int> hecho{0};
        std::jthread cambiando;
        Pausa pausa;
        Exportando exportando(std::move(*consulta), ruta, u"csv"_s, 0xFFFFF, pausa);
        // The export stopped among its rows, not ended.
        QVERIFY(pausa.esperarDetenida());
        QVERIFY(pausa.detenida());

        if (cambio.isEmpty()) {
            const int pid = pidLectora(tabla);
            QVERIFY(pid != 0);
            QVERIFY(m_base->ejecutar(u"SELECT pg_terminate_backend(%1)"_s.arg(pid)));
        } else if (espera) {
            cambiando = aparte(*m_base, rol, cambio, &hecho);
            // An index built CONCURRENTLY waits for the snapshots older than
            // it, not for a lock of the table: here for the export's, held
            // until the export is let go. Other bases of the server, and this
            // index's own earlier steps, wait for other snapshots a moment.
            if (cambio.contains(u"CONCURRENTLY"_s))
                QTRY_VERIFY(esperaLaFotoDe(m_taller->administrador()));
            else
                QVERIFY(m_taller->alguienEspera(tabla.section(u'.', 1)));
        } else {
            QVERIFY(m_base->ejecutar(u"SET ROLE "_s + citarIdentificador(rol) + u"; "_s + cambio + u"; RESET ROLE"_s));
            if (cambio.startsWith(u"REVOKE"_s))
                QVERIFY(!valorUnico(u"SELECT pg_catalog.has_table_privilege('%1', 'taller.grande', 'SELECT')"_s
                                        .arg(m_taller->capitan()))
                             .toBool());
        }
        pausa.soltar();
        const ResultadoExportacion r = exportando.esperar();
        if (cambiando.joinable())
            cambiando.join();
        if (espera)
            QCOMPARE(hecho.load(), 1);

        if (mensaje.isEmpty()) {
            QVERIFY2(r.estado == Listo, qPrintable(r.mensaje));
            QStringList esperadas = archivo == u"antes"_s ? antes : filasDe(tabla);
            QStringList leidas = lineasCsv(ruta);
            // Rows stored apart come in the order they are stored.
            if (sinLlave) {
                esperadas.sort();
                leidas.sort();
            }
            QCOMPARE(leidas.size(), esperadas.size());
            QVERIFY2(leidas == esperadas, "el archivo no es la tabla de un momento");
            QCOMPARE(r.escritos, qint64(esperadas.size()));
            QCOMPARE(r.total, qint64(esperadas.size()));
        } else {
            QCOMPARE(r.estado, int(Fallo));
            QCOMPARE(r.mensaje, mensaje);
            QVERIFY(!QFile::exists(ruta));
        }
        QCOMPARE(m_taller->huellas(), QString());
        // Nothing of the export is left on the server.
        QTRY_COMPARE(valorUnico(u"SELECT pg_catalog.count(*) FROM pg_catalog.pg_stat_activity "
                                "WHERE usename::pg_catalog.text OPERATOR(pg_catalog.=) '%1' "
                                "AND state OPERATOR(pg_catalog.=) 'idle in transaction'"_s
                                    .arg(m_taller->administrador()))
                         .toInt(),
                     0);
        m_base->ejecutar(u"DROP TABLE IF EXISTS "_s + tabla);
    }

    // At rest: a key that children repeat, and a key with INCLUDE columns
    // and NULLs in them; each read across slices and pages.
    void llavesQueNoSeRepiten_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QString>("crear");
        QTest::addColumn<QString>("orden");  // psql's order of the same rows
        QTest::addRow("padre con hija que repite la llave")
            << u"taller.padre"_s
            << u"DROP TABLE IF EXISTS taller.padre CASCADE; "
               "CREATE TABLE taller.padre (id int PRIMARY KEY, v int, t text);"
               "CREATE TABLE taller.hija () INHERITS (taller.padre);"
               "INSERT INTO taller.padre SELECT i, 0, 'p' OPERATOR(pg_catalog.||) i "
               "FROM pg_catalog.generate_series(1, 10000) i;"
               "INSERT INTO taller.hija SELECT i, k, 'h' OPERATOR(pg_catalog.||) i "
               "FROM pg_catalog.generate_series(1, 10000) i, "
               "pg_catalog.generate_series(1, 2) k;"
               "GRANT SELECT, INSERT, UPDATE, DELETE ON taller.padre, taller.hija TO ulmavera_administrador"_s
            << u"id, tableoid, ctid"_s;
        QTest::addRow("llave con columnas incluidas nulas")
            << u"taller.incluye"_s
            << u"DROP TABLE IF EXISTS taller.incluye; CREATE TABLE taller.incluye (id int, v int, t text, "
               "PRIMARY KEY (id) INCLUDE (v));"
               "INSERT INTO taller.incluye SELECT i, NULL, 'i' OPERATOR(pg_catalog.||) i "
               "FROM pg_catalog.generate_series(1, 30000) i;"
               "GRANT SELECT, INSERT, UPDATE, DELETE ON taller.incluye TO ulmavera_administrador"_s
            << u"id"_s;
        // Without a key, by blocks: a child larger than its parent is read
        // to its own last block.
        QTest::addRow("padre sin llave con una hija mayor")
            << u"taller.padre_suelto"_s
            << u"DROP TABLE IF EXISTS taller.padre_suelto CASCADE; "
               "CREATE TABLE taller.padre_suelto (id int, v int, t text);"
               "CREATE TABLE taller.hija_suelta () INHERITS (taller.padre_suelto);"
               "INSERT INTO taller.padre_suelto SELECT i, 0, 'p' OPERATOR(pg_catalog.||) i "
               "FROM pg_catalog.generate_series(1, 5000) i;"
               "INSERT INTO taller.hija_suelta SELECT i, 1, 'h' OPERATOR(pg_catalog.||) i "
               "FROM pg_catalog.generate_series(1, 25000) i;"
               "GRANT SELECT, INSERT, UPDATE, DELETE ON taller.padre_suelto, taller.hija_suelta "
               "TO ulmavera_administrador"_s
            << u"tableoid, ctid"_s;
    }

    void llavesQueNoSeRepiten()
    {
        QFETCH(QString, tabla);
        QFETCH(QString, crear);
        QFETCH(QString, orden);
        QVERIFY(m_taller->comoDepartamento(crear));
        auto h = hoja();
        QVERIFY2(abrirYEsperar(h, tabla), qPrintable(h->mensaje()));
        const QStringList esperadas = filasDe(tabla, orden);
        QCOMPARE(esperadas.size(), 30000);

        // The export, in slices of the department's table.
        std::optional<ConsultaExportar> consulta = h->consultaExportar();
        QVERIFY(consulta);
        const bool conLlave = !consulta->clave.isEmpty();
        const QString ruta = m_dir.filePath(tabla + u".csv"_s);
        Pausa pausa;
        pausa.soltar();
        Exportando exportando(std::move(*consulta), ruta, u"csv"_s, 0xFFFFF, pausa);
        const ResultadoExportacion r = exportando.esperar();
        QVERIFY2(r.estado == Listo, qPrintable(r.mensaje));
        QStringList leidas = lineasCsv(ruta);
        if (!conLlave) {
            // Each slice of blocks in the order its rows are stored.
            QStringList ordenadas = esperadas;
            ordenadas.sort();
            leidas.sort();
            QVERIFY2(leidas == ordenadas, "el archivo no tiene cada renglón una vez");
        } else {
            QVERIFY2(leidas == esperadas, "el archivo no tiene cada renglón una vez");
        }

        // The sheet's next rows, a page at a time behind a filter that lets
        // every row through.
        QVERIFY2(filtrarYEsperar(h, 0, u"entre_num"_s, QVariantList{-1000000, 1000000}), qPrintable(h->mensaje()));
        for (int vuelta = 0; h->rowCount() < esperadas.size() && vuelta < 200; ++vuelta)
            QVERIFY2(cargarMasYEsperar(h), qPrintable(h->mensaje()));
        QCOMPARE(h->rowCount(), esperadas.size());
        QSet<QString> vistas;
        for (int fila = 0; fila < h->rowCount(); ++fila) {
            QStringList celdas;
            for (int c = 0; c < 3; ++c)
                celdas.append(h->data(h->index(fila, c), Qt::DisplayRole).toString());
            vistas.insert(celdas.join(u','));
        }
        QCOMPARE(vistas.size(), QSet<QString>(esperadas.cbegin(), esperadas.cend()).size());

        if (tabla == u"taller.incluye"_s) {
            // The save finds its row by the key alone, the NULL beside it
            // being no part of it.
            QVERIFY2(h->fijar(0, 2, u"cambiado"_s), qPrintable(h->mensaje()));
            QSignalSpy fin(h.get(), &ModeloHoja::guardarTerminado);
            QVERIFY2(h->guardar(), qPrintable(h->mensaje()));
            if (h->guardando())
                QVERIFY(fin.wait(60000));
            QVERIFY2(!h->hayCambios(), qPrintable(h->mensaje()));
            QCOMPARE(valorUnico(u"SELECT t FROM taller.incluye WHERE id OPERATOR(pg_catalog.=) 1"_s).toString(),
                     u"cambiado"_s);
        }
        QCOMPARE(m_taller->huellas(), QString());
    }

    // More rows than the XLSX limit arrive during an export whose count
    // said they fit: the file is what was counted.
    void limiteExcelConRenglonesNuevos()
    {
        QVERIFY(m_taller->comoDepartamento(kGrande.arg(u"taller.grande"_s)));
        auto h = hoja();
        QVERIFY2(abrirYEsperar(h, u"taller.grande"_s), qPrintable(h->mensaje()));
        std::optional<ConsultaExportar> consulta = h->consultaExportar();
        QVERIFY(consulta);
        const QString ruta = m_dir.filePath(u"limite.xlsx"_s);
        Pausa pausa;
        Exportando exportando(std::move(*consulta), ruta, u"xlsx"_s, 60000, pausa);
        QVERIFY(pausa.esperarDetenida());
        QVERIFY(pausa.detenida());
        QVERIFY(m_taller->comoDepartamento(
            u"INSERT INTO taller.grande SELECT i, 0, 'n' FROM pg_catalog.generate_series(70001, 70010) i"_s));
        pausa.soltar();
        const ResultadoExportacion r = exportando.esperar();
        QVERIFY2(r.estado == Listo, qPrintable(u"%1 %2 %3"_s.arg(r.estado).arg(r.total).arg(r.mensaje)));
        QCOMPARE(r.total, qint64(60000));
        QCOMPARE(r.escritos, qint64(60000));
        m_base->ejecutar(u"DROP TABLE IF EXISTS taller.grande"_s);
    }

private:
    QVariant valorUnico(const QString &sql)
    {
        QSqlQuery q(m_base->superusuario());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
};

QTEST_GUILESS_MAIN(PruebaExportacionCambiante)
#include "PruebaExportacionCambiante.moc"
