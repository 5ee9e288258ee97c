// The reads apart of the sections against a table another session holds and
// against a network that stops carrying data. Each road is a row: the free
// cards of a board folder, the production requests, the canvas's
// recalculation, the board's folder list, a plan opened from Asignaciones'
// folders and Administración's permissions. On every road the window's
// thread keeps turning while the read waits on the server (it is seen waiting
// there meanwhile), the screen says why within the bound, and what it showed
// stays.
#include "CandadoPrueba.h"
#include "CarpetasDePrueba.h"
#include "PlantaOtra.h"
#include "PlantaSolicitudes.h"
#include "ProgramaDeTurno.h"
#include "ProxyDetenible.h"
#include "guardasSql.h"
#include "MensajeServidor.h"
#include "administracion/ModeloPermisos.h"
#include "lienzo/LienzoDePrueba.h"
#include "sesion/EntornoSesion.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// What the canvas and the requests say of a read past its bound: a server
// that stopped answering, or one that answers while the read waits on table
// after held table, as far as the read can tell.
const QString kSinRespuesta = u"La base no respondió a tiempo; se conserva lo que se veía. Vuelve a intentarlo."_s;
// The start of what the board says when it shows the folders of its last
// copy: the failure's own cause, then the copy's time.
QString conUltimaCopia(QString causa)
{
    if (causa.endsWith(u'.'))
        causa.chop(1);
    return causa + u" · última copia de las "_s;
}

// One road of a read apart: a section's model on a plant of its own, how it
// starts a read and waits for it, and what its screen tells. The checks that
// belong to one road alone are its own.
class Camino
{
public:
    virtual ~Camino() = default;

    virtual PlantaDePrueba &planta() = 0;
    // The plant and the model on it, through `enlace` when given, once the
    // model has read.
    virtual void abrir(const ProxyDetenible *enlace) = 0;
    // What the screen shows, which a read that fails must leave as it was.
    virtual QVariant datos() const = 0;
    // Spies on the model from here on.
    virtual void vigilar() = 0;
    virtual void leer() = 0;
    // Whether the model tells a read on its way; nothing where it does not.
    virtual std::optional<bool> leyendo() const = 0;
    // The answer to the read started.
    virtual bool esperarRespuesta() = 0;
    // What the road shows once the lock outlasted the read's bound.
    virtual void comprobarRetenida() = 0;
    // A fresh read and its answer.
    virtual void releer() = 0;
    // The road's own notice of a server that stopped answering.
    virtual bool esperarAviso(int plazoMs) = 0;
    virtual void comprobarDetenida() = 0;
    // What follows the link carrying again.
    virtual void trasSeguir() = 0;
    // Nothing left to tell once a read came back.
    virtual void comprobarAlDia() = 0;
};

using HacerCamino = std::function<std::unique_ptr<Camino>()>;

template<class C>
HacerCamino hacer()
{
    return [] { return std::unique_ptr<Camino>(new C); };
}

// The cards of a published folder, read as a captain: a read that gets no
// answer within the bound is a lost base, never a folder without cards.
class CaminoTarjetas final : public Camino
{
public:
    PlantaDePrueba &planta() override { return m_planta; }
    void abrir(const ProxyDetenible *enlace) override
    {
        QVERIFY2(m_planta.preparar(), qPrintable(m_planta.error));
        m_modelo = m_planta.modelo({}, enlace);
        refrescar(*m_modelo);
        QCOMPARE(m_modelo->tarjetas(), tarjetasEsperadas());
        QVERIFY(m_modelo->baseConectada());
    }
    QVariant datos() const override { return m_modelo->tarjetas(); }
    void vigilar() override
    {
        m_base = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloOtra::baseConectadaChanged);
        m_leido = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloOtra::leido);
    }
    void leer() override { m_modelo->actualizar(); }
    std::optional<bool> leyendo() const override { return m_modelo->leyendo(); }
    bool esperarRespuesta() override { return m_leido->wait(3 * kEsperaSentenciaMs); }
    void comprobarRetenida() override
    {
        QVERIFY(!m_modelo->baseConectada());
        QCOMPARE(m_base->size(), 1);
        QVERIFY(m_modelo->refrescando());
    }
    void releer() override { refrescar(*m_modelo); }
    bool esperarAviso(int plazoMs) override { return m_base->wait(plazoMs); }
    void comprobarDetenida() override
    {
        QVERIFY(!m_modelo->baseConectada());
        QCOMPARE(m_leido->size(), 0);
    }
    void trasSeguir() override { QVERIFY(m_leido->wait(3 * kEsperaSentenciaMs)); }
    void comprobarAlDia() override { QVERIFY(m_modelo->baseConectada()); }

private:
    PlantaOtra m_planta;
    std::unique_ptr<ModeloOtra> m_modelo;
    std::unique_ptr<QSignalSpy> m_base;
    std::unique_ptr<QSignalSpy> m_leido;
};

// The production requests, read by an office account with one request there.
class CaminoSolicitudes final : public Camino
{
public:
    PlantaDePrueba &planta() override { return m_planta; }
    void abrir(const ProxyDetenible *enlace) override
    {
        QVERIFY2(m_planta.preparar(), qPrintable(m_planta.error));
        QVERIFY(m_planta.sembrarSolicitud());
        m_modelo = m_planta.modelo({}, enlace);
        QCOMPARE(m_modelo->solicitudes().size(), 1);
    }
    QVariant datos() const override { return m_modelo->solicitudes(); }
    void vigilar() override
    {
        m_cambios = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloSolicitudes::solicitudesChanged);
        m_mensajes = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloSolicitudes::mensajeChanged);
    }
    void leer() override { m_modelo->actualizar(); }
    std::optional<bool> leyendo() const override { return m_modelo->leyendo(); }
    bool esperarRespuesta() override { return PlantaSolicitudes::leida(*m_modelo); }
    void comprobarRetenida() override
    {
        QCOMPARE(m_modelo->mensaje(), textoEspera(u"55P03"_s));
        QCOMPARE(m_cambios->count(), 0);
        QCOMPARE(m_modelo->lineas(), (QVariantList{1, 2}));
    }
    void releer() override
    {
        m_modelo->actualizar();
        QVERIFY(PlantaSolicitudes::leida(*m_modelo));
    }
    bool esperarAviso(int plazoMs) override { return m_mensajes->wait(plazoMs); }
    void comprobarDetenida() override { QCOMPARE(m_modelo->mensaje(), kSinRespuesta); }
    void trasSeguir() override { QVERIFY(PlantaSolicitudes::leida(*m_modelo)); }
    void comprobarAlDia() override { QCOMPARE(m_modelo->mensaje(), QString()); }

private:
    PlantaSolicitudes m_planta;
    std::unique_ptr<ModeloSolicitudes> m_modelo;
    std::unique_ptr<QSignalSpy> m_cambios;
    std::unique_ptr<QSignalSpy> m_mensajes;
};

// The open plan's recalculation: a shift programme, opened by an
// administrator, whose blocks read the shifts.
class CaminoLienzo final : public Camino
{
public:
    PlantaDePrueba &planta() override { return m_planta; }
    void abrir(const ProxyDetenible *enlace) override
    {
        QVERIFY2(m_planta.sembrar(plantaDelTurno(), u"adm"_s, {u"ulmavera_administrador"_s}),
                 qPrintable(m_planta.error));
        QVERIFY(m_planta
                    .valor(u"INSERT INTO scada.planeacion (nombre, grafo, turno, tipo, en_produccion) "
                           u"VALUES ('Vista', ?::jsonb, 'A', 'turno', false) RETURNING id"_s,
                           {jsonCompacto(planDelTurno())})
                    .toLongLong()
                > 0);
        m_modelo = std::make_unique<LienzoDePrueba>(m_planta.conexion(enlace), m_planta.base.claveRoles(), true);
        QVERIFY(m_modelo->recalculado());
        QVERIFY(!m_modelo->resultados().isEmpty());
    }
    QVariant datos() const override { return m_modelo->resultados(); }
    void vigilar() override
    {
        m_cambios = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloLienzo::resultadosChanged);
        m_mensajes = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloLienzo::mensajeChanged);
        QObject::connect(m_modelo.get(), &ModeloLienzo::mensajeChanged, m_modelo.get(),
                         [this] { m_dichos << m_modelo->mensaje(); });
        QObject::connect(m_modelo.get(), &ModeloLienzo::avisoListaChanged, m_modelo.get(),
                         [this] { m_dichos << m_modelo->avisoLista(); });
    }
    void leer() override { m_modelo->recalcular(); }
    std::optional<bool> leyendo() const override { return m_modelo->recalculando(); }
    // Several held tables cost a lock wait each, past the read's own bound.
    bool esperarRespuesta() override
    {
        return QTest::qWaitFor([this] { return !m_modelo->recalculando(); }, 6 * kEsperaSentenciaMs);
    }
    // The held table, beside the folders too when the read outlasted its
    // bound there; the server, which answered all along, was never said to be
    // gone.
    void comprobarRetenida() override
    {
        QCOMPARE(m_modelo->mensaje(), textoEspera(u"55P03"_s));
        QVERIFY2(m_modelo->avisoLista().isEmpty() || m_modelo->avisoLista() == textoEspera(u"55P03"_s),
                 qPrintable(m_modelo->avisoLista()));
        QVERIFY2(!m_dichos.contains(textoSinServidor()), qPrintable(m_dichos.join(u" | "_s)));
        QCOMPARE(m_cambios->count(), 0);
    }
    void releer() override
    {
        m_modelo->recalcular();
        QVERIFY(m_modelo->recalculado());
    }
    bool esperarAviso(int plazoMs) override { return m_mensajes->wait(plazoMs); }
    void comprobarDetenida() override
    {
        QCOMPARE(m_modelo->mensaje(), kSinRespuesta);
        QCOMPARE(m_modelo->avisoLista(), kSinRespuesta);
    }
    void trasSeguir() override { QVERIFY(m_modelo->recalculado()); }
    void comprobarAlDia() override
    {
        QCOMPARE(m_modelo->mensaje(), QString());
        QCOMPARE(m_modelo->avisoLista(), QString());
    }

private:
    PlantaDePrueba m_planta{u"lienzo_aplicar"_s};
    std::unique_ptr<LienzoDePrueba> m_modelo;
    std::unique_ptr<QSignalSpy> m_cambios;
    std::unique_ptr<QSignalSpy> m_mensajes;
    QStringList m_dichos;
};

// Another plan opened from the folders of Asignaciones while one is open: the
// folders keep what they showed, and the plan open stays until the other is
// read.
class CaminoApertura final : public Camino
{
public:
    PlantaDePrueba &planta() override { return m_planta; }
    void abrir(const ProxyDetenible *enlace) override
    {
        QVERIFY2(m_planta.sembrar(plantaDelTurno(), u"adm"_s, {u"ulmavera_administrador"_s}),
                 qPrintable(m_planta.error));
        m_abierta = m_planta
                        .valor(u"INSERT INTO scada.planeacion (nombre, grafo, turno, tipo, en_produccion) "
                               u"VALUES ('Vista', ?::jsonb, 'A', 'turno', false) RETURNING id"_s,
                               {jsonCompacto(planDelTurno())})
                        .toLongLong();
        m_otra = m_planta
                     .valor(u"INSERT INTO scada.planeacion (nombre, grafo, tipo) "
                            u"VALUES ('Otra', '{\"nodos\": [], \"cables\": []}'::jsonb, 'otra') RETURNING id"_s)
                     .toLongLong();
        QVERIFY(m_abierta > 0 && m_otra > 0);
        m_modelo = std::make_unique<LienzoDePrueba>(m_planta.conexion(enlace), m_planta.base.claveRoles(), true);
        QVERIFY(m_modelo->recalculado());
        QTRY_COMPARE(m_modelo->planeaciones().size(), 2);
        QVERIFY(m_modelo->abrirPlaneacion(m_abierta));
        QVERIFY(m_modelo->recalculado());
    }
    // The folders, and the plan open under them.
    QVariant datos() const override
    {
        return QVariantList{m_modelo->planeaciones(), m_modelo->planeacionId(), m_modelo->nodos().size()};
    }
    void vigilar() override
    {
        m_aviso = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloLienzo::aperturaChanged);
        m_abierta_ = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloLienzo::planeacionAbierta);
    }
    void leer() override
    {
        m_modelo->abrirAparte(m_otra);
        m_aviso->clear();
    }
    std::optional<bool> leyendo() const override { return m_modelo->abriendo(); }
    bool esperarRespuesta() override
    {
        return QTest::qWaitFor([this] { return !m_modelo->abriendo(); }, 3 * kEsperaSentenciaMs);
    }
    void comprobarRetenida() override
    {
        // The lock's bound and the statement's are the same: either may end it.
        QVERIFY2((QStringList{textoEspera(u"55P03"_s), textoEspera(u"57014"_s)}.contains(m_modelo->avisoApertura())),
                 qPrintable(m_modelo->avisoApertura()));
        QCOMPARE(m_abierta_->count(), 0);
    }
    void releer() override
    {
        m_modelo->abrirAparte(m_otra);
        QVERIFY(esperarRespuesta());
    }
    bool esperarAviso(int plazoMs) override
    {
        return QTest::qWaitFor([this] { return !m_modelo->avisoApertura().isEmpty(); }, plazoMs);
    }
    void comprobarDetenida() override
    {
        QCOMPARE(m_modelo->avisoApertura(), textoSinRespuesta());
        QCOMPARE(m_abierta_->count(), 0);
    }
    void trasSeguir() override { QVERIFY(esperarRespuesta()); }
    void comprobarAlDia() override
    {
        QCOMPARE(m_modelo->avisoApertura(), QString());
        QCOMPARE(m_modelo->planeacionId(), m_otra);
        QCOMPARE(m_abierta_->count(), 1);
        QCOMPARE(m_abierta_->constFirst().constFirst().toLongLong(), m_otra);
        // The next check sees the other plan open again: back to the first.
        QVERIFY(m_modelo->abrirPlaneacion(m_abierta));
        m_abierta_->clear();
    }

private:
    PlantaDePrueba m_planta{u"lienzo_apertura"_s};
    std::unique_ptr<LienzoDePrueba> m_modelo;
    std::unique_ptr<QSignalSpy> m_aviso;
    std::unique_ptr<QSignalSpy> m_abierta_;
    qlonglong m_abierta = 0;
    qlonglong m_otra = 0;
};

// Administración's permissions, read by the administrator: the grid keeps
// what it showed and says why.
class CaminoPermisos final : public Camino
{
public:
    PlantaDePrueba &planta() override { return m_planta; }
    void abrir(const ProxyDetenible *enlace) override
    {
        QVERIFY2(m_planta.sembrar(plantaDelTurno(), u"adm"_s, {u"ulmavera_administrador"_s}),
                 qPrintable(m_planta.error));
        const QString clave = m_planta.base.claveRoles();
        m_modelo = std::make_unique<ModeloPermisos>(m_planta.conexion(enlace), [clave] { return clave; });
        QVERIFY(esperarRespuesta());
        QVERIFY2(!m_modelo->tablas().isEmpty(), qPrintable(m_modelo->mensaje()));
        QCOMPARE(m_modelo->mensaje(), QString());
    }
    QVariant datos() const override
    {
        return QVariantList{m_modelo->tablas(), m_modelo->departamentos(), m_modelo->roles()};
    }
    void vigilar() override
    {
        m_leidos = std::make_unique<QSignalSpy>(m_modelo.get(), &ModeloPermisos::departamentosLeidos);
    }
    void leer() override
    {
        // Never on the window's thread: it opens no connection of its own.
        m_modelo->actualizar();
        QVERIFY(!QSqlDatabase::contains(m_modelo->nombreConexion()));
    }
    std::optional<bool> leyendo() const override { return m_modelo->leyendo(); }
    bool esperarRespuesta() override
    {
        return QTest::qWaitFor([this] { return !m_modelo->leyendo(); }, 3 * kEsperaSentenciaMs);
    }
    void comprobarRetenida() override
    {
        QVERIFY2((QStringList{textoEspera(u"55P03"_s), textoEspera(u"57014"_s)}.contains(m_modelo->mensaje())),
                 qPrintable(m_modelo->mensaje()));
        QVERIFY(m_modelo->mensajeEsError());
        QCOMPARE(m_leidos->count(), 0);
    }
    void releer() override
    {
        m_modelo->actualizar();
        QVERIFY(esperarRespuesta());
    }
    bool esperarAviso(int plazoMs) override
    {
        return QTest::qWaitFor([this] { return !m_modelo->mensaje().isEmpty(); }, plazoMs);
    }
    void comprobarDetenida() override
    {
        QCOMPARE(m_modelo->mensaje(), textoSinRespuesta());
        QCOMPARE(m_leidos->count(), 0);
    }
    void trasSeguir() override { QVERIFY(esperarRespuesta()); }
    // The read's failure is taken back by the read that came back.
    void comprobarAlDia() override { QCOMPARE(m_modelo->mensaje(), QString()); }

private:
    PlantaDePrueba m_planta{u"permisos_aparte"_s};
    std::unique_ptr<ModeloPermisos> m_modelo;
    std::unique_ptr<QSignalSpy> m_leidos;
};

// The board's folder list, which the session reads for a captain: it says
// when it shows the folders of its last copy, and loses none.
class CaminoCarpetas final : public Camino
{
public:
    PlantaDePrueba &planta() override { return m_planta; }
    void abrir(const ProxyDetenible *enlace) override
    {
        QVERIFY2(m_planta.sembrar({}, u"cap"_s, {u"ulmavera_capitan"_s}), qPrintable(m_planta.error));
        QVERIFY(sembrarCarpetas(m_planta.base) > 0);
        m_entorno.guardarEmpresa(m_planta.conexion(enlace), m_planta.cuenta);
        QVERIFY(sesion().entrar(m_planta.cuenta, m_planta.base.claveRoles()));
        sesion().abrir(u"tablero.tarjetas"_s);
        QTRY_COMPARE(sesion().carpetasTablero().size(), 4);
        refrescarCarpetas(sesion());
    }
    QVariant datos() const override { return m_entorno.sesion->carpetasTablero(); }
    void vigilar() override
    {
        m_leidas = std::make_unique<QSignalSpy>(&sesion(), &Sesion::carpetasLeidas);
        m_cambio = std::make_unique<QSignalSpy>(&sesion(), &Sesion::carpetasTableroChanged);
    }
    void leer() override { sesion().refrescarCarpetasTablero(); }
    std::optional<bool> leyendo() const override { return std::nullopt; }
    bool esperarRespuesta() override { return m_leidas->wait(3 * kEsperaSentenciaMs); }
    // The table held, not a lost base: the board says so beside the copy.
    void comprobarRetenida() override
    {
        const QString aviso = sesion().carpetasAviso();
        QVERIFY2(aviso.startsWith(conUltimaCopia(textoEspera(u"55P03"_s)))
                     || aviso.startsWith(conUltimaCopia(textoEspera(u"57014"_s))),
                 qPrintable(aviso));
    }
    void releer() override { refrescarCarpetas(sesion()); }
    bool esperarAviso(int plazoMs) override { return m_cambio->wait(plazoMs); }
    // A link that stopped carrying gives no error: the read is past its bound.
    void comprobarDetenida() override
    {
        QVERIFY2(sesion().carpetasAviso().startsWith(conUltimaCopia(kSinRespuesta)),
                 qPrintable(sesion().carpetasAviso()));
    }
    void trasSeguir() override
    {
        // The board's own ticks may have let that read go meanwhile: the next
        // read over the link carrying again clears the notice.
        refrescarCarpetas(sesion());
        QTRY_VERIFY_WITH_TIMEOUT(sesion().carpetasAviso().isEmpty(), 3 * kEsperaSentenciaMs);
    }
    void comprobarAlDia() override { QVERIFY(sesion().carpetasAviso().isEmpty()); }

private:
    Sesion &sesion() const { return *m_entorno.sesion; }

    PlantaDePrueba m_planta{u"sesion_secciones"_s};
    EntornoSesion m_entorno;
    std::unique_ptr<QSignalSpy> m_leidas;
    std::unique_ptr<QSignalSpy> m_cambio;
};

}  // namespace

Q_DECLARE_METATYPE(HacerCamino)

class PruebaLecturasAparte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tablaRetenida_data();
    void tablaRetenida();
    void enlaceDetenido_data();
    void enlaceDetenido();
};

// Another session holds a table the read needs past the read's own bound:
// the read gives up on the server's lock bound, with no cancel of the
// holder's, and the road says the table is held.
void PruebaLecturasAparte::tablaRetenida_data()
{
    QTest::addColumn<HacerCamino>("camino");
    QTest::addColumn<QString>("tabla");
    // The board tells it has no answer within the bound; the cards stay.
    QTest::addRow("tarjetas de una carpeta, los planes") << hacer<CaminoTarjetas>() << u"scada.planeacion"_s;
    QTest::addRow("solicitudes, las solicitudes") << hacer<CaminoSolicitudes>() << u"scada.solicitud"_s;
    // The lines are read first: a failure there is no plant without lines.
    QTest::addRow("solicitudes, las estaciones") << hacer<CaminoSolicitudes>() << u"scada.estacion"_s;
    QTest::addRow("recálculo del lienzo, los turnos") << hacer<CaminoLienzo>() << u"scada.turno"_s;
    // A wait for each held table: the read outlasts its bound on a server
    // that answers.
    QTest::addRow("recálculo del lienzo, los turnos y las estaciones")
        << hacer<CaminoLienzo>() << u"scada.turno,scada.estacion"_s;
    // The board tells the table is held and that it shows the last copy,
    // and loses no folder.
    QTest::addRow("carpetas del tablero, los planes") << hacer<CaminoCarpetas>() << u"scada.planeacion"_s;
    // The folders say why the plan did not open; the open one stays.
    QTest::addRow("abrir un plan de las carpetas") << hacer<CaminoApertura>() << u"scada.planeacion"_s;
    // Administración's grid says why and keeps its tables.
    QTest::addRow("permisos, los departamentos") << hacer<CaminoPermisos>() << u"ulmavera.departamento"_s;
    QTest::addRow("permisos, las tablas") << hacer<CaminoPermisos>() << u"ulmavera.icono_rol"_s;
}

void PruebaLecturasAparte::tablaRetenida()
{
    QFETCH(HacerCamino, camino);
    QFETCH(QString, tabla);
    const std::unique_ptr<Camino> c = camino();
    c->abrir(nullptr);
    if (QTest::currentTestFailed())
        return;
    const QVariant antes = c->datos();
    BaseDePrueba &base = c->planta().base;
    std::vector<std::unique_ptr<CandadoPrueba>> candados;
    for (const QString &t : tabla.split(u',')) {
        candados.push_back(
            std::make_unique<CandadoPrueba>(base.conexion(), base.claveSuperusuario(), t, 6 * kEsperaSentenciaMs));
        QVERIFY2(candados.back()->error().isEmpty(), qPrintable(candados.back()->error()));
    }
    c->vigilar();
    c->leer();
    if (const std::optional<bool> leyendo = c->leyendo())
        QVERIFY(*leyendo);
    QTRY_VERIFY(c->planta().esperandoCandado() > 0);
    QVERIFY(c->esperarRespuesta());
    for (const auto &candado : candados)
        QVERIFY(!candado->cancelo());
    c->comprobarRetenida();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(c->datos(), antes);

    candados.clear();
    c->releer();
    if (QTest::currentTestFailed())
        return;
    c->comprobarAlDia();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(c->datos(), antes);
}

// The network stops carrying data while a read waits for its answer (a lock
// held elsewhere keeps it there until the link is stopped): no error nor
// server bound reaches the read. The window's thread keeps turning (the
// model's own timer on it tells the silent server within the bound), what
// the screen showed stays, and the read ends once the link carries again.
void PruebaLecturasAparte::enlaceDetenido_data()
{
    QTest::addColumn<HacerCamino>("camino");
    QTest::addColumn<QString>("tabla");
    // The board tells the lost base; the cards stay.
    QTest::addRow("tarjetas de una carpeta") << hacer<CaminoTarjetas>() << u"scada.planeacion"_s;
    QTest::addRow("solicitudes") << hacer<CaminoSolicitudes>() << u"scada.solicitud"_s;
    QTest::addRow("recálculo del lienzo") << hacer<CaminoLienzo>() << u"scada.turno"_s;
    // The session's own timer tells the read past its bound and shows the
    // last copy; nothing is lost.
    QTest::addRow("carpetas del tablero") << hacer<CaminoCarpetas>() << u"scada.planeacion"_s;
    QTest::addRow("abrir un plan de las carpetas") << hacer<CaminoApertura>() << u"scada.planeacion"_s;
    QTest::addRow("permisos") << hacer<CaminoPermisos>() << u"ulmavera.departamento"_s;
}

void PruebaLecturasAparte::enlaceDetenido()
{
    QFETCH(HacerCamino, camino);
    QFETCH(QString, tabla);
    // The relay outlives the model, which may still hold a connection through it.
    std::unique_ptr<ProxyDetenible> enlace;
    const std::unique_ptr<Camino> c = camino();
    BaseDePrueba &base = c->planta().base;
    const ConexionBd servidor = base.conexion();
    enlace = std::make_unique<ProxyDetenible>(servidor.host, servidor.puerto);
    QVERIFY(enlace->puerto() > 0);
    c->abrir(enlace.get());
    if (QTest::currentTestFailed())
        return;
    const QVariant antes = c->datos();

    CandadoPrueba candado(servidor, base.claveSuperusuario(), tabla, 3 * kEsperaSentenciaMs);
    QVERIFY2(candado.error().isEmpty(), qPrintable(candado.error()));
    c->vigilar();
    c->leer();
    QTRY_VERIFY(c->planta().esperandoCandado() > 0);
    enlace->detener();
    candado.soltar();
    // The roads' own bound is up to twice the statement's, counted from the
    // read's start; the margin is for a busy machine's late timers.
    QVERIFY(c->esperarAviso(3 * kEsperaSentenciaMs));
    c->comprobarDetenida();
    if (QTest::currentTestFailed())
        return;
    if (const std::optional<bool> leyendo = c->leyendo())
        QVERIFY(*leyendo);
    QCOMPARE(c->datos(), antes);

    enlace->seguir();
    c->trasSeguir();
    if (QTest::currentTestFailed())
        return;
    c->comprobarAlDia();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(c->datos(), antes);
}

QTEST_MAIN(PruebaLecturasAparte)
#include "PruebaLecturasAparte.moc"
