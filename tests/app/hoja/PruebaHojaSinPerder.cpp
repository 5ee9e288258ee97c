// What the sheet never loses nor writes twice on a real company base: an
// edit made while it reads apart, the error of a read once a later one goes
// well, and a save whose COMMIT lost its answer on the way back.
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "ProxyDetenible.h"
#include "abrirYEsperar.h"
#include "hoja/ModeloHoja.h"
#include "guardasSql.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A table to read and edit, and one whose COMMIT the test can hold: a
// deferred trigger waits there for a lock the test keeps.
const QString kTablas = uR"(
CREATE SCHEMA sp;
GRANT USAGE ON SCHEMA sp TO PUBLIC;
CREATE TABLE sp.datos (id int PRIMARY KEY, grupo int, v text);
CREATE TABLE sp.pegados (id int PRIMARY KEY, v text);
CREATE FUNCTION sp.esperar() RETURNS trigger LANGUAGE plpgsql AS
    $$ BEGIN PERFORM pg_advisory_xact_lock_shared(4242); RETURN NULL; END $$;
CREATE CONSTRAINT TRIGGER esperar AFTER INSERT ON sp.pegados DEFERRABLE INITIALLY DEFERRED
    FOR EACH ROW EXECUTE FUNCTION sp.esperar();
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA sp TO PUBLIC;
)"_s;

const QString kDatos = uR"(
TRUNCATE sp.datos, sp.pegados;
INSERT INTO sp.datos SELECT i, CASE WHEN i <= 1200 THEN 1 ELSE 2 END, 'v' || i FROM generate_series(1, 1500) i;
)"_s;

// Saves and waits for the end of it, the rows read again included.
template <class Hoja>
bool guardarYEsperar(const Hoja &hoja)
{
    QSignalSpy fin(&*hoja, &ModeloHoja::guardarTerminado);
    if (!hoja->guardar())
        return false;
    if (!hoja->guardando())
        return true;
    return fin.wait(60000) && fin.constLast().at(0).toBool();
}

// The relay takes connections again: it listens anew a turn after refusing.
bool escucha(const ProxyDetenible &enlace)
{
    QTcpSocket prueba;
    prueba.connectToHost(QHostAddress::LocalHost, enlace.puerto());
    return prueba.waitForConnected(1000);
}

}  // namespace

class PruebaHojaSinPerder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void edicionDuranteLectura_data();
    void edicionDuranteLectura();
    void errorBorradoAlVolver_data();
    void errorBorradoAlVolver();
    void confirmacionPerdida_data();
    void confirmacionPerdida();

private:
    std::unique_ptr<ModeloHoja> hoja(const ProxyDetenible *enlace = nullptr);
    int contar(const QString &sql);
    // The sessions of the sheet's account waiting for a lock.
    int esperando();

    BaseDePrueba m_base{u"hoja_sin_perder"_s};
    QString m_cuenta;
};

void PruebaHojaSinPerder::initTestCase()
{
    REQUIERE_BASE(m_base);
    BaseEmpresa empresa(m_base);
    QString error;
    QVERIFY2(empresa.prepararPlanta(&error), qPrintable(error));
    m_cuenta = empresa.crearCuenta(u"editor"_s, {u"depto_produccion"_s});
    QVERIFY(!m_cuenta.isEmpty());
    QVERIFY(m_base.ejecutar(kTablas));
}

void PruebaHojaSinPerder::init()
{
    QVERIFY(m_base.ejecutar(kDatos));
}

std::unique_ptr<ModeloHoja> PruebaHojaSinPerder::hoja(const ProxyDetenible *enlace)
{
    ConexionBd conexion = enlace ? enlace->por(m_base.conexion()) : m_base.conexion();
    conexion.usuario = m_cuenta;
    auto h = std::make_unique<ModeloHoja>(conexion, QString());
    const QString clave = m_base.claveRoles();
    h->contrasenaLocal = [clave] { return clave; };
    h->contrasenaDepartamento = [clave] { return clave; };
    return h;
}

int PruebaHojaSinPerder::contar(const QString &sql)
{
    QSqlQuery q(m_base.superusuario());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

int PruebaHojaSinPerder::esperando()
{
    return contar(u"SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' AND wait_event_type = 'Lock'"_s.arg(
        m_cuenta));
}

// Each read apart waits on the table held elsewhere (seen on the server)
// while the person edits a cell: the edit is kept, stays pending once the
// read is over, and the save writes it.
void PruebaHojaSinPerder::edicionDuranteLectura_data()
{
    QTest::addColumn<QString>("lectura");
    QTest::addRow("la recarga de cada 5 s") << u"recarga"_s;
    QTest::addRow("un filtro") << u"filtro"_s;
    QTest::addRow("los siguientes renglones") << u"siguientes"_s;
}

void PruebaHojaSinPerder::edicionDuranteLectura()
{
    QFETCH(QString, lectura);
    auto h = hoja();
    QVERIFY2(abrirYEsperar(h, u"sp.datos"_s), qPrintable(h->mensaje()));
    if (lectura == u"siguientes") {
        QVERIFY2(filtrarYEsperar(h, 1, u"entre_num"_s, {1, 1}), qPrintable(h->mensaje()));
        QVERIFY(h->hayMas());
    }
    const int leidos = h->rowCount();
    const int id = h->index(0, 0).data(ModeloHoja::RolValor).toInt();

    CandadoPrueba candado(m_base.conexion(), m_base.claveSuperusuario(), u"sp.datos"_s, 60000);
    QCOMPARE(candado.error(), QString());
    QSignalSpy fin(h.get(), &ModeloHoja::lecturaTerminada);
    if (lectura == u"recarga")
        QVERIFY(h->recargar());
    else if (lectura == u"filtro")
        QVERIFY(h->fijarFiltro(1, u"entre_num"_s, {2, 2}));
    else
        h->cargarMas();
    QVERIFY(h->cargando());
    QTRY_COMPARE_WITH_TIMEOUT(esperando(), 1, 30000);

    QVERIFY2(h->fijar(0, 2, u"editado"_s), qPrintable(h->mensaje()));
    QCOMPARE(h->mensaje(), QString());
    candado.soltar();
    QTRY_COMPARE(esperando(), 0);
    QTRY_VERIFY(!h->cargando());
    QVERIFY(!candado.cancelo());
    QVERIFY(h->hayCambios());
    QCOMPARE(h->index(0, 0).data(ModeloHoja::RolValor).toInt(), id);
    QCOMPARE(h->index(0, 2).data(ModeloHoja::RolValor).toString(), u"editado"_s);
    if (lectura == u"siguientes")
        QVERIFY(h->rowCount() > leidos);
    else
        QCOMPARE(h->rowCount(), leidos);

    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(contar(u"SELECT count(*) FROM sp.datos WHERE id = %1 AND v = 'editado'"_s.arg(id)), 1);
}

// A read fails (the server gone, the table held elsewhere) and says so; the
// next read that goes well takes the error away.
void PruebaHojaSinPerder::errorBorradoAlVolver_data()
{
    QTest::addColumn<bool>("servidorCaido");
    QTest::addRow("el servidor no responde") << true;
    QTest::addRow("la tabla ocupada") << false;
}

void PruebaHojaSinPerder::errorBorradoAlVolver()
{
    QFETCH(bool, servidorCaido);
    const ConexionBd servidor = m_base.conexion();
    ProxyDetenible enlace(servidor.host, servidor.puerto);
    QVERIFY(enlace.puerto() > 0);
    auto h = hoja(&enlace);
    QVERIFY2(abrirYEsperar(h, u"sp.datos"_s), qPrintable(h->mensaje()));
    const int leidos = h->rowCount();
    {
        std::unique_ptr<CandadoPrueba> candado;
        if (servidorCaido) {
            enlace.rechazar(true);
            enlace.cortar();
        } else {
            candado = std::make_unique<CandadoPrueba>(servidor, m_base.claveSuperusuario(), u"sp.datos"_s, 60000);
            QCOMPARE(candado->error(), QString());
        }
        QVERIFY(!recargarYEsperar(h));
        QVERIFY(h->mensajeEsError());
        QVERIFY(!h->mensaje().isEmpty());
        if (candado)
            QVERIFY(!candado->cancelo());
    }
    enlace.rechazar(false);
    QTRY_VERIFY(escucha(enlace));
    QVERIFY2(recargarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(h->mensaje(), QString());
    QVERIFY(!h->mensajeEsError());
    QCOMPARE(h->rowCount(), leidos);
}

// The COMMIT of a save of ten pasted rows waits on the server (in a
// deferred trigger, seen there); the link then stops, and is cut. The sheet
// asks the base on a new connection whether the save went in, says which,
// and the rows end up written once whatever the person does next.
void PruebaHojaSinPerder::confirmacionPerdida_data()
{
    QTest::addColumn<bool>("confirmada");  // the server commits before the link is cut
    QTest::addColumn<bool>("alcanzable");  // the base can be asked afterwards
    QTest::addRow("confirmada") << true << true;
    QTest::addRow("no llegó") << false << true;
    QTest::addRow("sin poder preguntar") << true << false;
}

void PruebaHojaSinPerder::confirmacionPerdida()
{
    QFETCH(bool, confirmada);
    QFETCH(bool, alcanzable);
    const ConexionBd servidor = m_base.conexion();
    ProxyDetenible enlace(servidor.host, servidor.puerto);
    QVERIFY(enlace.puerto() > 0);
    auto h = hoja(&enlace);
    QVERIFY2(abrirYEsperar(h, u"sp.pegados"_s), qPrintable(h->mensaje()));
    QString texto;
    for (int i = 1; i <= 10; ++i)
        texto += u"%1\tp%1\n"_s.arg(i);
    QCOMPARE(h->pegarTexto(0, 0, texto).value(u"renglonesNuevos"_s).toInt(), 10);
    const QString pegados = u"SELECT count(*) FROM sp.pegados"_s;

    QSqlQuery candado(m_base.superusuario());
    QVERIFY(candado.exec(u"SELECT pg_advisory_lock(4242)"_s));
    QSignalSpy fin(h.get(), &ModeloHoja::guardarTerminado);
    QVERIFY(h->guardar());
    QTRY_COMPARE_WITH_TIMEOUT(contar(u"SELECT count(*) FROM pg_stat_activity WHERE usename = '%1' "
                                     u"AND query = 'COMMIT' AND wait_event_type = 'Lock'"_s.arg(m_cuenta)),
                              1, 30000);
    enlace.detener();
    if (confirmada) {
        QVERIFY(candado.exec(u"SELECT pg_advisory_unlock(4242)"_s));
        // Committed on the server; its answer waits in the stopped link.
        QTRY_COMPARE(contar(pegados), 10);
    }
    if (!alcanzable)
        enlace.rechazar(true);
    enlace.cortar();
    enlace.seguir();
    QVERIFY(fin.wait(60000));
    if (!confirmada)
        QVERIFY(candado.exec(u"SELECT pg_advisory_unlock(4242)"_s));
    QVERIFY(!h->guardando());

    if (confirmada && alcanzable) {
        QVERIFY(fin.constLast().at(0).toBool());
        QVERIFY(!h->hayCambios());
        QVERIFY(!h->mensajeEsError());
        QVERIFY2(h->mensaje().startsWith(u"Guardado. La conexión se perdió"_s), qPrintable(h->mensaje()));
        QCOMPARE(h->rowCount(), 10);
    } else if (!confirmada) {
        QVERIFY(!fin.constLast().at(0).toBool());
        QVERIFY(h->hayCambios());
        QCOMPARE(h->mensaje(), u"Se perdió la conexión al guardar y la base no guardó nada de esto. Vuelve a guardar."_s);
        QCOMPARE(contar(pegados), 0);
    } else {
        QVERIFY(!fin.constLast().at(0).toBool());
        QCOMPARE(h->mensaje(), ModeloHoja::textoGuardadoIncierto());
        QVERIFY(h->hayCambios());
        // Saving again could write them twice: refused until the table is read.
        QVERIFY(!h->guardar());
        QCOMPARE(h->mensaje(), ModeloHoja::textoGuardadoIncierto());
        enlace.rechazar(false);
        QTRY_VERIFY(escucha(enlace));
        QSignalSpy leida(h.get(), &ModeloHoja::lecturaTerminada);
        h->deshacer();
        QVERIFY(esperarLectura(leida));
        QVERIFY(!h->hayCambios());
        QCOMPARE(h->rowCount(), 10);
    }
    // Whatever the person does next, each row is there once.
    QVERIFY2(guardarYEsperar(h), qPrintable(h->mensaje()));
    QCOMPARE(contar(pegados), 10);
    QCOMPARE(contar(u"SELECT count(DISTINCT v) FROM sp.pegados"_s), 10);
}

QTEST_MAIN(PruebaHojaSinPerder)
#include "PruebaHojaSinPerder.moc"
