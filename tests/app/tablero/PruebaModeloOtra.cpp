#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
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
};

namespace {

// Two cards: a number and a text, each under its own title.
const QString kPrograma = uR"({"nodos": [
  {"id": "n1", "tipo": "numero", "params": {"valor": 42}},
  {"id": "n2", "tipo": "mostrar_en_tablero", "params": {"titulo": "Piezas"}},
  {"id": "n3", "tipo": "elegir_tabla", "params": {"tabla": "scada.estacion", "columna": "nombre", "llave": "E1"}},
  {"id": "n4", "tipo": "mostrar_en_tablero", "params": {"titulo": "Estación"}}
], "cables": [
  {"desde": "n1", "salida": "valor", "hacia": "n2", "entrada": "valor"},
  {"desde": "n3", "salida": "valor", "hacia": "n4", "entrada": "valor"}
]})"_s;

const QString kPlanta = uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00');
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00'), ('Vespertino', '14:00', '22:00');
INSERT INTO scada.estacion VALUES ('E1', 'Corte', 1, 'Corte'), ('E2', 'Doblez', 1, 'Doblez');
)"_s;

struct Planta
{
    BaseDePrueba base;
    BaseEmpresa empresa{base};
    QString error;
    QString cuenta;

    bool preparar(const QString &grafo = kPrograma, bool publicada = true)
    {
        if (!empresa.sembrarPlanta(kPlanta, &error))
            return false;
        const auto r = BaseEmpresa::consultar(
            base.superusuario(),
            u"INSERT INTO scada.planeacion (id, nombre, tipo, publicada, grafo_aplicado) "
            "VALUES (7, 'Resumen', 'otra', ?, ?::jsonb)"_s,
            {publicada, grafo.isNull() ? QVariant() : QVariant(grafo)});
        if (!r.ok) {
            error = r.mensaje;
            return false;
        }
        cuenta = empresa.crearCuenta(u"capitan"_s, {u"ulmavera_capitan"_s});
        return !cuenta.isEmpty();
    }

    ConexionBd datos() const
    {
        ConexionBd c = base.conexion();
        c.usuario = cuenta;
        return c;
    }

    // A long interval: the test refreshes by hand.
    std::unique_ptr<ModeloOtra> modelo(const QString &clave = {})
    {
        const QString usada = clave.isNull() ? base.claveRoles() : clave;
        auto m = std::make_unique<ModeloOtra>(datos(), [usada] { return usada; }, 7, u"Resumen"_s, 3600000);
        m->reloj = [] { return QDateTime(QDate(2025, 3, 7), QTime(9, 0), QTimeZone("America/Mexico_City")); };
        return m;
    }
};

QVariantList tarjetasEsperadas()
{
    return {QVariantMap{{u"titulo"_s, u"Piezas"_s}, {u"valor"_s, u"42"_s}},
            QVariantMap{{u"titulo"_s, u"Estación"_s}, {u"valor"_s, u"Corte"_s}}};
}

}  // namespace

void PruebaModeloOtra::tarjetasDelPrograma()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    QCOMPARE(m->carpeta(), u"Resumen"_s);
    QVERIFY(m->tarjetas().isEmpty());
    QVERIFY(m->nombreConexion().startsWith(u"otra_"_s));
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    m->actualizar();
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());
    QCOMPARE(cambios.size(), 1);
    QVERIFY(m->baseConectada());
}

void PruebaModeloOtra::mismasTarjetasSinAviso()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    m->actualizar();
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    QSignalSpy base(m.get(), &ModeloOtra::baseConectadaChanged);
    m->actualizar();
    m->actualizar();
    QCOMPARE(cambios.size(), 0);
    QCOMPARE(base.size(), 0);

    // A changed value is a changed list.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.estacion SET nombre = 'Corte láser' WHERE id = 'E1'"_s));
    m->actualizar();
    QCOMPARE(cambios.size(), 1);
    QCOMPARE(m->tarjetas().at(1).toMap().value(u"valor"_s).toString(), u"Corte láser"_s);
}

void PruebaModeloOtra::despublicadaSeVacia()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    m->actualizar();
    QCOMPARE(m->tarjetas().size(), 2);
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    QVERIFY(p.base.ejecutar(u"UPDATE scada.planeacion SET publicada = false WHERE id = 7"_s));
    m->actualizar();
    QCOMPARE(cambios.size(), 1);
    QVERIFY(m->tarjetas().isEmpty());
    QVERIFY(m->baseConectada());

    // Published again, or turned into a shift plan: the same rule both ways.
    QVERIFY(p.base.ejecutar(u"UPDATE scada.planeacion SET publicada = true WHERE id = 7"_s));
    m->actualizar();
    QCOMPARE(m->tarjetas().size(), 2);
    QVERIFY(p.base.ejecutar(u"UPDATE scada.planeacion SET tipo = 'turno' WHERE id = 7"_s));
    m->actualizar();
    QVERIFY(m->tarjetas().isEmpty());
    QVERIFY(p.base.ejecutar(u"DELETE FROM scada.planeacion WHERE id = 7"_s));
    m->actualizar();
    QVERIFY(m->tarjetas().isEmpty());
    QVERIFY(m->baseConectada());
}

void PruebaModeloOtra::programaSinTarjetas_data()
{
    QTest::addColumn<QString>("grafo");
    QTest::addRow("nulo") << QString();
    QTest::addRow("objeto vacío") << u"{}"_s;
    QTest::addRow("lista") << u"[1, 2]"_s;
    QTest::addRow("texto") << u"\"tarjetas\""_s;
    QTest::addRow("número") << u"12"_s;
    QTest::addRow("sin bloques de tarjeta") << uR"({"nodos": [{"id": "n1", "tipo": "numero"}], "cables": []})"_s;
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
    m->actualizar();
    QVERIFY(m->tarjetas().isEmpty());
    QCOMPARE(cambios.size(), 0);
    QVERIFY(m->baseConectada());
}

void PruebaModeloOtra::turnosIlegiblesGuardanTarjetas()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    m->actualizar();
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());
    QVERIFY(p.base.ejecutar(u"REVOKE SELECT ON scada.turno FROM ulmavera_capitan"_s));
    QSignalSpy cambios(m.get(), &ModeloOtra::tarjetasChanged);
    QSignalSpy base(m.get(), &ModeloOtra::baseConectadaChanged);
    m->actualizar();
    QVERIFY(!m->baseConectada());
    QCOMPARE(base.size(), 1);
    QCOMPARE(cambios.size(), 0);
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());

    QVERIFY(p.base.ejecutar(u"GRANT SELECT ON scada.turno TO ulmavera_capitan"_s));
    m->actualizar();
    QVERIFY(m->baseConectada());
    QCOMPARE(base.size(), 2);
}

// The server drops the model's session between two ticks: that is a lost
// base, not a base without plans, and the cards stay until it answers.
void PruebaModeloOtra::servidorPerdidoGuardaTarjetas()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo();
    m->actualizar();
    QCOMPARE(m->tarjetas().size(), 2);
    QVERIFY(p.base.ejecutar(
        u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1'"_s.arg(p.cuenta)));
    QTest::qWait(200);
    m->actualizar();
    QVERIFY(!m->baseConectada());
    QCOMPARE(m->tarjetas(), tarjetasEsperadas());
    // The next tick opens the connection anew.
    m->actualizar();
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
    m.actualizar();
    QVERIFY(!m.baseConectada());
    QCOMPARE(base.size(), 1);
    QVERIFY(m.tarjetas().isEmpty());
    QCOMPARE(rechazo.size(), 0);
    QVERIFY(m.refrescando());
}

void PruebaModeloOtra::cuentaRechazadaDetiene()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    auto m = p.modelo(u"no-es-la-clave"_s);
    QSignalSpy rechazo(m.get(), &ModeloOtra::cuentaRechazada);
    m->actualizar();
    QCOMPARE(rechazo.size(), 1);
    QVERIFY(!m->baseConectada());
    QVERIFY(!m->refrescando());
}

void PruebaModeloOtra::conexionPropiaSeQuita()
{
    Planta p;
    QVERIFY2(p.preparar(), qPrintable(p.error));
    QString nombre;
    {
        auto m = p.modelo();
        m->actualizar();
        nombre = m->nombreConexion();
        QVERIFY(QSqlDatabase::contains(nombre));
        auto otro = p.modelo();
        QVERIFY(otro->nombreConexion() != nombre);
    }
    QVERIFY(!QSqlDatabase::contains(nombre));
}

QTEST_GUILESS_MAIN(PruebaModeloOtra)
#include "PruebaModeloOtra.moc"
