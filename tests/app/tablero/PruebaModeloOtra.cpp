/*
 * Runs a ModeloOtra against a real server and checks which cards it holds, when it announces a
 * change and how it reports the state of the base. Except for the unreachable server, each test
 * builds its own Planta, takes a model from it and changes rows or grants through p.base between
 * refreshes. Signal spies count the announcements, so where a spy is attached decides which
 * refresh it sees. The rule running through the tests is that a read that succeeds replaces the
 * list, even with nothing, while a failed read leaves the cards alone and only clears
 * baseConectada.
 */
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "PlantaOtra.h"
#include "tablero/ModeloOtra.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

// The cards of a published folder against a plant on the test server, read as
// a captain's account (no superuser powers to hide a missing grant).
class PruebaModeloOtra : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tarjetasDelPrograma();
    void mismasTarjetasSinAviso();
    void despublicadaSeVacia();
    void programaSinTarjetas_data();
    void programaSinTarjetas();
    void turnosIlegiblesGuardanTarjetas();
    void servidorPerdidoGuardaTarjetas();
    void servidorInalcanzable();
    void cuentaRechazadaDetiene();
    void conexionPropiaSeQuita();
    void soltarMientrasLee();
};

namespace {

using Planta = PlantaOtra;

}  // namespace

void PruebaModeloOtra::tarjetasDelPrograma()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    QCOMPARE(m->carpeta(), u"Resumen"_s);
    QVERIFY(m->tarjetas().isEmpty());
    // Attached before the first refresh, so going from no cards to the expected ones counts as a
    // single change.
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    refrescar(*m);
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());
    QCOMPARE(cambios.size(), 1);
    QVERIFY(m->baseConectada());
}

void PruebaModeloOtra::mismasTarjetasSinAviso()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    refrescar(*m);
    // Attached after the first load, whose own signals would otherwise be counted. The two
    // refreshes that follow read equal data and must stay silent.
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    QSignalSpy base(m.get(), &ModeloOtra::baseConectadaChanged);
    refrescar(*m);
    refrescar(*m);
    QCOMPARE(cambios.size(), 0);
    QCOMPARE(base.size(), 0);

    // A changed value is a changed list.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.estacion SET nombre = 'Corte láser' WHERE id = 'E1'"_s));
    refrescar(*m);
    QCOMPARE(cambios.size(), 1);
    // Index 1 is the second card, the one whose value comes from the name of station E1.
    QCOMPARE(m->tarjetas().at(1).toMap().value(u"valor"_s).toString(), u"Corte láser"_s);
}

void PruebaModeloOtra::despublicadaSeVacia()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    refrescar(*m);
    QCOMPARE(m->tarjetas().size(), 2);
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    // The row still exists and the read succeeds, so the list empties while baseConectada stays
    // true.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.planeacion SET publicada = false WHERE id = 7"_s));
    refrescar(*m);
    QCOMPARE(cambios.size(), 1);
    QVERIFY(m->tarjetas().isEmpty());
    QVERIFY(m->baseConectada());

    // Published again, or turned into a shift plan: the same rule both ways.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.planeacion SET publicada = true WHERE id = 7"_s));
    refrescar(*m);
    QCOMPARE(m->tarjetas().size(), 2);
    QVERIFY(p.base.ejecutar(u"UPDATE scada.planeacion SET tipo = 'turno' WHERE id = 7"_s));
    refrescar(*m);
    QVERIFY(m->tarjetas().isEmpty());
    // The list is already empty here because of the shift type. This step shows that a missing row
    // also counts as a good read, not as a lost base.
    QVERIFY(p.base.ejecutar(u"DELETE FROM scada.planeacion WHERE id = 7"_s));
    refrescar(*m);
    QVERIFY(m->tarjetas().isEmpty());
    QVERIFY(m->baseConectada());
}

void PruebaModeloOtra::programaSinTarjetas_data()
{
    QTest::addColumn<QString>("grafo");
    QTest::addRow("nulo") << QString();
    QTest::addRow("objeto vacío") << u"{}"_s;
    // This row and the next two are valid JSON whose top level is not an object.
    QTest::addRow("lista") << u"[1, 2]"_s;
    QTest::addRow("texto") << u"\"tarjetas\""_s;
    QTest::addRow("número") << u"12"_s;
    QTest::addRow("sin bloques de tarjeta") << uR"({"nodos": [{"id": "n1", "tipo": "numero"}], "cables": []})"_s;
    // The display block is wired to a block that fails. One failing block costs its card but does
    // not mark the base as disconnected.
    QTest::addRow("bloque que falla")
        << uR"({"nodos": [{"id": "n1", "tipo": "elegir_tabla", "params": {"tabla": "scada.nada", "columna": "x",
               "llave": "1"}}, {"id": "n2", "tipo": "mostrar_en_tablero"}],
               "cables": [{"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "valor"}]})"_s;
}

void PruebaModeloOtra::programaSinTarjetas()
{
    QFETCH(QString, grafo);
    Planta p;
    QVERIFY2(p.preparar(grafo), qPrintable(p.error));
    auto m = p.modelo();
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    refrescar(*m);
    QVERIFY(m->tarjetas().isEmpty());
    // The list was empty before the read and is empty after it, so there is nothing to announce.
    QCOMPARE(cambios.size(), 0);
    QVERIFY(m->baseConectada());
}

void PruebaModeloOtra::turnosIlegiblesGuardanTarjetas()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    refrescar(*m);
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());
    // The session still opens, but the account can no longer read the shifts. The model treats
    // this refused query like a lost base and keeps its cards.
    QVERIFY(p.base.ejecutar(u"REVOKE SELECT ON scada.turno FROM ulmavera_capitan"_s));
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    QSignalSpy base(m.get(), &ModeloOtra::baseConectadaChanged);
    refrescar(*m);
    QVERIFY(!m->baseConectada());
    QCOMPARE(base.size(), 1);
    QCOMPARE(cambios.size(), 0);
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());

    QVERIFY(p.base.ejecutar(u"GRANT SELECT ON scada.turno TO ulmavera_capitan"_s));
    refrescar(*m);
    QVERIFY(m->baseConectada());
    // The count goes to 1 when the base is reported lost and to 2 when it comes back.
    QCOMPARE(base.size(), 2);
}

// The server drops the read's session while it waits: that is a lost base,
// not a base without plans, and the cards stay until it answers.
void PruebaModeloOtra::servidorPerdidoGuardaTarjetas()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    refrescar(*m);
    QCOMPARE(m->tarjetas().size(), 2);
    // Holding this table makes the model's next read wait, which gives the test time to end its
    // session.
    CandadoPrueba candado(p.base.conexion(), p.base.claveSuperusuario(), u"scada.planeacion"_s, 3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    QSignalSpy leido(m.get(), &ModeloOtra::leido);
    m->actualizar();
    // The read must already be waiting on the lock. Ended any earlier, there might be no session
    // to terminate.
    QTRY_VERIFY(p.esperandoCandado() > 0);
    // Filtering by the account picks out the model's sessions only.
    QVERIFY(p.base.ejecutar(
        u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(p.cuenta)));
    QVERIFY(leido.wait(3 * kEsperaSentenciaMs));
    QVERIFY(!m->baseConectada());
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());
    // Released before the refresh, which would otherwise wait on the same lock.
    candado.soltar();
    // The next tick opens a connection anew.
    refrescar(*m);
    QVERIFY(m->baseConectada());
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());
}

void PruebaModeloOtra::servidorInalcanzable()
{
    ConexionBd c;
    c.host = u"127.0.0.1"_s;
    c.puerto = 1;
    c.usuario = u"nadie"_s;
    c.esperaS = 2;
    ModeloOtra m(c, {}, 7, u"Resumen"_s, 3600000);
    QSignalSpy rechazo(&m, &ModeloOtra::cuentaRechazada);
    QSignalSpy base(&m, &ModeloOtra::baseConectadaChanged);
    refrescar(m);
    QVERIFY(!m.baseConectada());
    QCOMPARE(base.size(), 1);
    QVERIFY(m.tarjetas().isEmpty());
    // Not reaching the server is not a refusal of the account. The model keeps refreshing and can
    // recover later, unlike in cuentaRechazadaDetiene.
    QCOMPARE(rechazo.size(), 0);
    QVERIFY(m.refrescando());
}

void PruebaModeloOtra::cuentaRechazadaDetiene()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo(u"no-es-la-clave"_s);
    QSignalSpy rechazo(m.get(), &ModeloOtra::cuentaRechazada);
    refrescar(*m);
    QCOMPARE(rechazo.size(), 1);
    QVERIFY(!m->baseConectada());
    // A rejected password ends the periodic refresh as well as the read.
    QVERIFY(!m->refrescando());
}

// Each refresh's connection goes with its read, on the read's own thread.
void PruebaModeloOtra::conexionPropiaSeQuita()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    // Only names with the otra_ prefix are kept, so the connections the test itself holds do not
    // count.
    const auto propias = [] {
        QStringList nombres = QSqlDatabase::connectionNames();
        nombres.removeIf([](const QString &n) { return !n.startsWith(u"otra_"_s); });
        return nombres;
    };
    auto m = p.modelo();
    refrescar(*m);
    QCOMPARE(m->tarjetas().size(), 2);
    QCOMPARE(propias(), QStringList());
    const QString sesiones = u"SELECT count(*) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(p.cuenta);
    // Polled, because the server may list a session for a moment after the client closes it.
    QTRY_COMPARE(BaseEmpresa::consultar(p.base.superusuario(), sesiones).valor.toInt(), 0);
}

// The board closed while a read waits: the window's thread does not wait
// for it, and the statement is cancelled on the server.
void PruebaModeloOtra::soltarMientrasLee()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    CandadoPrueba candado(p.base.conexion(), p.base.claveSuperusuario(), u"scada.planeacion"_s, 3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    {
        // The inner scope destroys the model while its read is still blocked.
        auto m = p.modelo();
        m->actualizar();
        QTRY_VERIFY(p.esperandoCandado() > 0);
    }
    // Half the statement limit, with the lock still held. The read can neither have obtained the
    // table nor run out its time, so only a cancellation brings the count to 0 this soon.
    QTRY_COMPARE_WITH_TIMEOUT(p.esperandoCandado(), 0, kEsperaSentenciaMs / 2);
    QVERIFY(!candado.cancelo());
}

// No window is needed, but the signals and waits still need an application with an event loop.
QTEST_GUILESS_MAIN(PruebaModeloOtra)
#include "PruebaModeloOtra.moc"
