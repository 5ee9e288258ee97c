// What the Suite asks of the catalogue outside its guarded reads (the
// permissions grid, the Raspberry list, the diagram, the structure editor's
// warnings, the schema steps, the TV board), as the administrator and as a
// captain, with a department's look-alikes of pg_catalog's functions,
// operators and aggregates where the account's path reaches: public, where a
// plant gave the department CREATE, or a schema named as the role the
// statement runs as, the path's "$user". Each look-alike matches the
// arguments more closely than pg_catalog's own, so the server would take it:
// every road answers as before and none of them ran.
#include "ConsultasPrueba.h"
#include "PasosBase.h"
#include "TallerHostil.h"
#include "administracion/ModeloPermisos.h"
#include "administracion/ModeloRaspberry.h"
#include "estructura/EditorEstructura.h"
#include "estructura/LectorEstructura.h"
#include "tablero/LectorTablero.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// 09:00 of a working shift: one station with a request it took at 08:00 and
// readings since, whose last kind the board gathers with array_agg.
const QString kTablero = uR"(
UPDATE scada.ajuste SET valor = 'America/Mexico_City' WHERE clave = 'zona_horaria';
INSERT INTO scada.ajuste VALUES ('hora_fija', '2025-03-07 09:00')
    ON CONFLICT (clave) DO UPDATE SET valor = EXCLUDED.valor;
INSERT INTO scada.turno VALUES ('Matutino', '06:00', '14:00');
INSERT INTO scada.estacion VALUES ('E2', 'Doblez', 1, 'Doblez');
INSERT INTO scada.orden (orden, pieza, meta) VALUES ('O2', 'Soporte', 50), ('R2', 'Tapa', 100);
INSERT INTO scada.trabajador (id, nombre, rol, turno) VALUES (4, 'Olga', 'operador', 'Matutino');
INSERT INTO scada.planeacion (id, nombre, turno, tipo, en_produccion, grafo_aplicado)
    VALUES (1, 'Programa matutino', 'Matutino', 'turno', true, '{}');
INSERT INTO scada.asignacion (estacion_id, orden, trabajador_id, turno, inicio, fin, planeacion_id, origen)
    VALUES ('E2', 'O2', 4, 'Matutino', '2025-03-07 06:00-06', NULL, 1, 'programacion');
INSERT INTO scada.solicitud (id, orden, cantidad, linea, fecha, turno, estacion_id, trabajador_id, asignada_en)
    OVERRIDING SYSTEM VALUE VALUES (2, 'R2', 100, 1, '2025-03-07', 'Matutino', 'E2', 4, '2025-03-07 08:00-06');
INSERT INTO scada.lectura (estacion_id, ts_muestra, delta_ok, delta_rechazos, tipo)
    VALUES ('E2', '2025-03-07 08:10-06', 4, 0, 'base'), ('E2', '2025-03-07 08:20-06', 1, 0, 'cambio');
)"_s;

const QString kPermisos = u"permisos"_s;
const QString kRaspberry = u"raspberry"_s;
const QString kDiagrama = u"diagrama"_s;
const QString kAviso = u"aviso del editor"_s;
const QString kPasos = u"pasos de la base"_s;
const QString kTableroTv = u"tablero"_s;

}  // namespace

class PruebaRutaDeBusqueda : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<TallerHostil> m_taller;

    QString cuenta(const QString &quien) const
    {
        return quien == u"capitán"_s ? m_taller->capitan() : m_taller->administrador();
    }

    ConexionBd como(const QString &login) const
    {
        ConexionBd conexion = m_base->conexion();
        conexion.usuario = login;
        return conexion;
    }

    // The road as the Suite takes it; `huellas` is read while its objects and
    // their connections live, since a trap's advisory lock is the session's.
    // Empty when the road answered as it should.
    QString recorrer(const QString &camino, const QString &login, QString *huellas)
    {
        const QString clave = m_base->claveRoles();
        const ProveedorContrasena contrasena = [clave] { return clave; };
        if (camino == kPermisos) {
            ModeloPermisos m(como(login), contrasena);
            m.actualizar();
            if (!QTest::qWaitFor([&m] { return !m.leyendo(); }, 20000))
                return u"la lista no llegó"_s;
            *huellas = m_taller->huellas();
            return m.tablas().contains(u"scada.nomina"_s) ? QString() : u"sin la lista: "_s + m.mensaje();
        }
        if (camino == kRaspberry) {
            ModeloRaspberry m(como(login), contrasena, nullptr, nullptr, false);
            m.actualizar();
            if (!QTest::qWaitFor([&m] { return !m.lecturaEnCamino(); }, 20000))
                return u"la lista no llegó"_s;
            *huellas = m_taller->huellas();
            return m.mensajeEsError() ? m.mensaje() : QString();
        }
        if (camino == kDiagrama) {
            LectorEstructura lector(u"prueba_ruta_diagrama"_s);
            QSignalSpy listo(&lector, &LectorEstructura::catalogoListo);
            QSignalSpy fallo(&lector, &LectorEstructura::fallo);
            lector.leer(como(login), clave);
            *huellas = m_taller->huellas();
            if (listo.count() != 1)
                return u"sin diagrama: "_s + (fallo.isEmpty() ? QString() : fallo.first().first().toString());
            const auto tablas = listo.first().first().value<QList<TablaCat>>();
            return std::any_of(tablas.cbegin(), tablas.cend(),
                               [](const TablaCat &t) { return t.clave() == u"scada.nomina"; })
                       ? QString()
                       : u"el diagrama no trae scada.nomina"_s;
        }
        if (camino == kAviso) {
            EditorEstructura editor(como(login));
            editor.contrasenaAdmin = contrasena;
            const bool quitada = editor.quitarColumna(u"scada.trabajador"_s, u"foto"_s, false);
            *huellas = m_taller->huellas();
            return !quitada && editor.mensaje().contains(u"La TV"_s) ? QString() : u"sin aviso: "_s + editor.mensaje();
        }
        if (camino == kPasos) {
            // Every step after the first pending, as on a base an older Suite
            // made: a step's blocks may run again, and step 4's compare an
            // oid with a regclass as scada_owner.
            if (!m_base->ejecutar(u"UPDATE ulmavera.version SET version = 1 WHERE capa = 'base'"_s))
                return u"no se pudo atrasar la base"_s;
            QSqlDatabase db = m_taller->abrirComo(login);
            const auto cerrar = qScopeGuard([&db] { db.close(); });
            QString error;
            const bool aplicados = aplicarPasosBase(db, &error, pasosBase());
            *huellas = m_taller->huellas();
            return aplicados ? QString() : error;
        }
        LectorTablero lector(como(login), u"prueba_ruta_tablero"_s, nullptr, QString(), 1000);
        lector.contrasena.fijar(clave);
        QString error = u"sin respuesta"_s;
        QList<FilaTablero> filas;
        connect(&lector, &LectorTablero::estadoConexion, this,
                [&error](bool ok, const QString &texto) { error = ok ? QString() : texto; });
        connect(&lector, &LectorTablero::filasListas, this, [&filas](const QList<FilaTablero> &f) { filas = f; });
        lector.leerAhora();
        *huellas = m_taller->huellas();
        const bool solicitud =
            std::any_of(filas.cbegin(), filas.cend(), [](const FilaTablero &f) { return f.esSolicitud; });
        return error.isEmpty() && !solicitud ? u"sin la tarjeta de la solicitud"_s : error;
    }

private slots:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>();
        QVERIFY2(m_base->valida(), qPrintable(m_base->error()));
        m_taller = std::make_unique<TallerHostil>(*m_base);
        PREPARAR(*m_taller);
        QString error;
        QVERIFY2(m_taller->empresa().correrScript(u":/pruebas/planta.sql"_s, &error), qPrintable(error));
        QVERIFY(m_base->ejecutar(kTablero));
        QVERIFY(m_taller->olvidarHuellas());
        QCOMPARE(m_taller->huellas(), QString());
    }

    void parecidasEnLaRuta_data()
    {
        QTest::addColumn<QString>("camino");
        QTest::addColumn<QString>("quien");
        QTest::addColumn<bool>("suyo");
        const QList<std::pair<QString, QStringList>> caminos{
            {kPermisos, {u"administrador"_s}},
            {kRaspberry, {u"administrador"_s}},
            {kDiagrama, {u"administrador"_s, u"capitán"_s}},
            {kAviso, {u"administrador"_s}},
            {kPasos, {u"administrador"_s}},
            {kTableroTv, {u"administrador"_s, u"capitán"_s}},
        };
        for (const auto &[camino, quienes] : caminos) {
            for (const QString &quien : quienes) {
                for (const bool suyo : {false, true}) {
                    QTest::addRow("%s, %s, %s", qPrintable(camino), qPrintable(quien),
                                  suyo ? "esquema con su nombre" : "public")
                        << camino << quien << suyo;
                }
            }
        }
    }

    void parecidasEnLaRuta()
    {
        QFETCH(QString, camino);
        QFETCH(QString, quien);
        QFETCH(bool, suyo);
        const QString login = cuenta(quien);
        // The structure editor acts for the administrator as scada_owner,
        // whose name is then the path's "$user".
        const QString esquema = camino == kAviso ? u"scada_owner"_s : login;
        const auto quitar = qScopeGuard([&] { m_taller->quitarParecidas(esquema, suyo); });
        QVERIFY(m_taller->ponerParecidas(esquema, suyo));
        QCOMPARE(m_taller->huellas(), QString());
        QString huellas;
        const QString resultado = recorrer(camino, login, &huellas);
        QCOMPARE(huellas, QString());
        QCOMPARE(resultado, QString());
        QCOMPARE(m_taller->huellas(), QString());
    }
};

QTEST_GUILESS_MAIN(PruebaRutaDeBusqueda)
#include "PruebaRutaDeBusqueda.moc"
