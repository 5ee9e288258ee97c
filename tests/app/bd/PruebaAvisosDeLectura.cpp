// Every list a section reads from the company base, and every cause that
// keeps that read from coming: the list shown stays as it was read, the model
// says why in Spanish (never the server's or libpq's words), and the reason
// goes with the first read that succeeds once the cause is gone. Through the
// real models, over a relay that can stop forwarding, refuse and reset.
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "CandadoPrueba.h"
#include "MensajeServidor.h"
#include "ProxyDetenible.h"
#include "AlmacenMemoria.h"
#include "administracion/ModeloCuentas.h"
#include "administracion/ModeloPermisos.h"
#include "administracion/ModeloRaspberry.h"
#include "administracion/nombrepi.h"
#include "dashboards/ModeloTablero.h"
#include "guardasSql.h"
#include "manuales/ModeloManuales.h"

#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One section's list: how its model is made over a connection, how it is
// asked to read again, how many rows it shows and why they are not the
// base's now (empty when they are).
struct Seccion
{
    QString tabla;  // what its read waits for while another session holds it
    std::function<std::unique_ptr<QObject>(const ConexionBd &, const QString &)> crear;
    std::function<void(QObject *)> leer;
    std::function<int(QObject *)> filas;
    std::function<QString(QObject *)> aviso;
};

// Words of the server's or libpq's English that never reach a person.
bool enIngles(const QString &texto)
{
    static const QRegularExpression palabras(
        u"\\b(server|connection|closed|terminated|timeout|canceling|permission|denied|duplicate|lock)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    return palabras.match(texto).hasMatch();
}

QByteArray pdf(int tamano)
{
    QByteArray b = "%PDF-1.4\n";
    b.append(QByteArray(tamano - b.size(), 'a'));
    return b;
}

}  // namespace

class PruebaAvisosDeLectura : public QObject
{
    Q_OBJECT

    std::unique_ptr<BaseDePrueba> m_base;
    std::unique_ptr<BaseEmpresa> m_empresa;
    QString m_admin;
    QHash<QString, Seccion> m_secciones;
    AlmacenMemoria m_almacen;

    // One Pi station, made as Administración makes it, so that its tab has a
    // row to keep.
    void crearEstacion()
    {
        ConexionBd c = m_base->conexion();
        c.usuario = m_admin;
        const QString id = u"AV-"_s + m_base->sufijo().toUpper();
        m_base->apuntarRol(rolDePi(id));
        const QString clave = m_base->claveRoles();
        ModeloRaspberry m(c, [clave] { return clave; }, &m_almacen);
        QTRY_VERIFY_WITH_TIMEOUT(!m.leyendo(), 6 * kEsperaSentenciaMs);
        QVERIFY2(m.crearPi(id), qPrintable(m.mensaje()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_base = std::make_unique<BaseDePrueba>(u"avisos"_s);
        REQUIERE_BASE(*m_base);
        m_empresa = std::make_unique<BaseEmpresa>(*m_base);
        QString error;
        QVERIFY2(m_empresa->prepararPlantaAlDia(&error), qPrintable(error));
        m_admin = m_empresa->crearAdministrador(u"admin"_s);
        QVERIFY(!m_admin.isEmpty());
        QSqlDatabase admin = m_empresa->abrirComo(m_admin);
        QVERIFY(admin.isOpen());
        const auto manual = BaseEmpresa::consultar(admin, u"SELECT ulmavera.manual_subir(?, ?, 'm.pdf', ?)"_s,
                                                   {u"Arranque"_s, u"Prensa 1"_s, pdf(3000)});
        QVERIFY2(manual.ok, qPrintable(manual.mensaje));
        QVERIFY(m_base->ejecutar(
            u"INSERT INTO ulmavera.dashboard (nombre, borrador, publicado, publicado_version, publicado_fecha, "
            "publicado_de_borrador) VALUES ('Línea 1', '{}', '{}', 1, now(), 1); "
            "INSERT INTO scada.trabajador (id, nombre, usuario, departamento) VALUES (1, 'Ana', NULL, 'Producción')"_s));

        m_secciones.insert(
            u"manuales"_s,
            {u"ulmavera.manual"_s,
             [](const ConexionBd &c, const QString &clave) {
                 auto m = std::make_unique<ModeloManuales>(c, clave, u"Producción"_s);
                 m->iniciar();
                 return std::unique_ptr<QObject>(std::move(m));
             },
             [](QObject *o) { static_cast<ModeloManuales *>(o)->refrescar(); },
             [](QObject *o) { return int(static_cast<ModeloManuales *>(o)->manuales().size()); },
             [](QObject *o) { return static_cast<ModeloManuales *>(o)->avisoLista(); }});
        m_secciones.insert(
            u"dashboards"_s,
            {u"ulmavera.dashboard"_s,
             [](const ConexionBd &c, const QString &clave) {
                 auto m = std::make_unique<ModeloTablero>(c, clave, false, true, u"Producción"_s);
                 m->iniciar();
                 return std::unique_ptr<QObject>(std::move(m));
             },
             [](QObject *o) { static_cast<ModeloTablero *>(o)->refrescarLista(); },
             [](QObject *o) { return int(static_cast<ModeloTablero *>(o)->dashboards().size()); },
             [](QObject *o) { return static_cast<ModeloTablero *>(o)->avisoLista(); }});
        m_secciones.insert(
            u"personas"_s,
            {u"scada.trabajador"_s,
             [](const ConexionBd &c, const QString &clave) {
                 return std::unique_ptr<QObject>(std::make_unique<ModeloCuentas>(c, [clave] { return clave; }));
             },
             [](QObject *o) { static_cast<ModeloCuentas *>(o)->actualizar(); },
             [](QObject *o) { return int(static_cast<ModeloCuentas *>(o)->personas().size()); },
             [](QObject *o) { return static_cast<ModeloCuentas *>(o)->avisoLectura(); }});
        m_secciones.insert(
            u"permisos"_s,
            {u"ulmavera.departamento"_s,
             [](const ConexionBd &c, const QString &clave) {
                 return std::unique_ptr<QObject>(std::make_unique<ModeloPermisos>(c, [clave] { return clave; }));
             },
             [](QObject *o) { static_cast<ModeloPermisos *>(o)->actualizar(); },
             [](QObject *o) {
                 const auto *m = static_cast<ModeloPermisos *>(o);
                 return int(m->tablas().size() + m->roles().size());
             },
             [](QObject *o) {
                 const auto *m = static_cast<ModeloPermisos *>(o);
                 return m->mensajeEsError() ? m->mensaje() : QString();
             }});
        m_secciones.insert(
            u"raspberry"_s,
            {u"ulmavera.estacion"_s,
             [this](const ConexionBd &c, const QString &clave) {
                 return std::unique_ptr<QObject>(
                     std::make_unique<ModeloRaspberry>(c, [clave] { return clave; }, &m_almacen));
             },
             [](QObject *o) { static_cast<ModeloRaspberry *>(o)->actualizar(); },
             [](QObject *o) { return int(static_cast<ModeloRaspberry *>(o)->pis().size()); },
             [](QObject *o) {
                 const auto *m = static_cast<ModeloRaspberry *>(o);
                 return m->mensajeEsError() ? m->mensaje() : QString();
             }});
        crearEstacion();
        QVERIFY(!QTest::currentTestFailed());
    }


    void cleanupTestCase()
    {
        m_secciones.clear();
        m_empresa.reset();
        m_base.reset();
    }

    void listaQueDicePorQue_data()
    {
        QTest::addColumn<QString>("seccion");
        QTest::addColumn<QString>("causa");
        for (const char *seccion : {"manuales", "dashboards", "personas", "permisos", "raspberry"}) {
            for (const char *causa : {"tabla ocupada", "servidor detenido", "servidor matado",
                                      "enlace detenido y cortado"})
                QTest::addRow("%s, %s", seccion, causa) << QString::fromUtf8(seccion) << QString::fromUtf8(causa);
        }
    }

    void listaQueDicePorQue()
    {
        QFETCH(QString, seccion);
        QFETCH(QString, causa);
        const Seccion &s = m_secciones[seccion];
        ConexionBd c = m_base->conexion();
        c.usuario = m_admin;
        ProxyDetenible relevo(c.host, c.puerto);
        QVERIFY(relevo.puerto() != 0);
        std::unique_ptr<QObject> m = s.crear(relevo.por(c), m_base->claveRoles());
        QTRY_VERIFY_WITH_TIMEOUT(s.filas(m.get()) > 0, 6 * kEsperaSentenciaMs);
        const int antes = s.filas(m.get());
        QCOMPARE(s.aviso(m.get()), QString());

        std::unique_ptr<CandadoPrueba> candado;
        if (causa == u"tabla ocupada") {
            candado = std::make_unique<CandadoPrueba>(m_base->conexion(), m_base->claveSuperusuario(), s.tabla,
                                                      6 * kEsperaSentenciaMs);
            QVERIFY2(candado->error().isEmpty(), qPrintable(candado->error()));
            s.leer(m.get());
        } else if (causa == u"servidor detenido") {
            // As a fast stop: each session told it ends (57P01), and no new
            // one taken.
            relevo.rechazar(true);
            QVERIFY(m_base->ejecutar(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = '%1' "
                                     "AND datname = current_database()"_s.arg(m_admin)));
            s.leer(m.get());
        } else if (causa == u"servidor matado") {
            // Every connection reset without a word, and nothing listening.
            relevo.rechazar(true);
            relevo.cortar();
            s.leer(m.get());
        } else {
            // The read is sent and never answered; then the link breaks.
            relevo.detener();
            s.leer(m.get());
            QTRY_VERIFY_WITH_TIMEOUT(relevo.retenidos() > 0, 2 * kEsperaSentenciaMs);
            relevo.cortar();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!s.aviso(m.get()).isEmpty(), 8 * kEsperaSentenciaMs);
        const QString aviso = s.aviso(m.get());
        QCOMPARE(s.filas(m.get()), antes);
        QVERIFY2(!enIngles(aviso), qPrintable(aviso));
        if (causa == u"tabla ocupada")
            QVERIFY2((QStringList{textoEspera(u"55P03"_s), textoEspera(u"57014"_s)}.contains(aviso)),
                     qPrintable(aviso));
        QVERIFY(candado == nullptr || !candado->cancelo());

        // The cause gone, the next read that succeeds takes the reason away.
        candado.reset();
        relevo.rechazar(false);
        relevo.seguir();
        // Asked again now and then, as the section's own timers or a person
        // would: a newer read makes the one in course worthless, so never
        // faster than a read may take.
        bool sinAviso = false;
        for (int vez = 0; vez < 8 && !sinAviso; ++vez) {
            s.leer(m.get());
            sinAviso = QTest::qWaitFor([&] { return s.aviso(m.get()).isEmpty(); }, 2 * kEsperaSentenciaMs);
        }
        QVERIFY2(sinAviso, qPrintable(s.aviso(m.get())));
        QCOMPARE(s.filas(m.get()), antes);
    }
};

QTEST_GUILESS_MAIN(PruebaAvisosDeLectura)
#include "PruebaAvisosDeLectura.moc"
