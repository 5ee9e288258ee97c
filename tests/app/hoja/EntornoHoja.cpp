/*
 * Sets up a real PostgreSQL database for the sheet tests and opens sheets on it. The constructor
 * builds the database in stages and records the first failure in m_error; hojaReal then opens a
 * table either as the department account made there or with the superuser's password for exports.
 * One sheet lives at a time, in m_hoja, and terminar drops it. The remaining methods let tests
 * read and write files by URL.
 */
#include "EntornoHoja.h"

#include "BaseDePrueba.h"
#include "abrirYEsperar.h"
#include "BaseEmpresa.h"

#include <QFile>
#include <QQmlEngine>

using namespace Qt::StringLiterals;

namespace {

// A short and a very long text for the column fit, and a few rows to export
// with the characters a CSV writer must quote.
const QString kTablasHojaQml = uR"(
CREATE SCHEMA prueba;
CREATE TABLE prueba.anchos (id int PRIMARY KEY, corto text, largo text);
INSERT INTO prueba.anchos VALUES
    (1, 'a', repeat('ancho ', 80)),
    (2, NULL, 'uno, "dos"');
-- Every kind of column, a foreign key with its options, a photo and a
-- generated column no one may edit.
CREATE TABLE prueba.marca (id int PRIMARY KEY, nombre text);
INSERT INTO prueba.marca VALUES (1, 'Acme'), (2, 'Bosch');
CREATE TABLE prueba.todo (
    id int PRIMARY KEY, texto text, entero int, flotante double precision, sino boolean,
    fechahora timestamptz, hora time, foto bytea, foto_tipo text, datos jsonb,
    marca int REFERENCES prueba.marca (id),
    doble int GENERATED ALWAYS AS (entero * 2) STORED);
INSERT INTO prueba.todo (id, texto, entero, flotante, sino, fechahora, hora, foto, foto_tipo, datos, marca) VALUES
    (1, 'uno', 10, 1.5, true, '2026-03-01 06:00', '06:00',
     decode('89504e470d0a1a0a0000000d4948445200000004000000040802000000269309290000001049444154789c63f8cfc000470cc47100ae930ff1d05f239e0000000049454e44ae426082', 'hex'),
     'image/png', '{"a": 1}', 1),
    (2, 'dos', 20, 2.5, false, NULL, NULL, NULL, NULL, NULL, 2),
    (3, E'tres\tcon tab', 30, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
-- Domains over a photo, a moment and a number: shown as their base types.
CREATE DOMAIN prueba.foto AS bytea;
CREATE DOMAIN prueba.momento AS timestamptz;
CREATE DOMAIN prueba.cantidad_exacta AS numeric;
CREATE TABLE prueba.dominios (id int PRIMARY KEY, foto prueba.foto, cuando prueba.momento,
    cuanto prueba.cantidad_exacta);
INSERT INTO prueba.dominios SELECT id, foto, fechahora, 12345678901234567890.5 FROM prueba.todo WHERE id = 1;
CREATE TABLE prueba.vacia (id int PRIMARY KEY, v text);
-- Texts the cell editor must give back whole: longer than its default limit,
-- with a tab and a line feed, and only blanks.
CREATE TABLE prueba.largos (id int PRIMARY KEY, t text);
INSERT INTO prueba.largos VALUES (1, repeat('x', 40000)), (2, E'con\ttab y\nsalto'), (3, '   '), (4, '');
CREATE TABLE prueba.muchos (id int PRIMARY KEY, g int);
INSERT INTO prueba.muchos SELECT i, i % 2 FROM generate_series(1, 2500) i;
-- A collector's table, which gets rows while its sheet is open.
CREATE TABLE pi.prensa (id int PRIMARY KEY, valor int);
INSERT INTO pi.prensa SELECT i, i FROM generate_series(1, 60) i;
-- One with more rows than a sheet holds: new rows slide the oldest out.
CREATE TABLE pi.horno (id int PRIMARY KEY, valor int);
INSERT INTO scada.trabajador (id, nombre, rol) VALUES (1, 'Ana', 'capitan'), (2, 'Beto', 'operador'), (3, 'Carla', 'capitan');
)"_s;

}  // namespace

EntornoHoja::EntornoHoja()
{
    // Without a database none of the later stages can run.
    if (!crearBase(u"hoja_qml"_s))
        return;
    BaseDePrueba *base = basePrueba();
    BaseEmpresa empresa(*base);
    QString error;
    // The order matters: kTablasHojaQml creates tables in the schemas pi and scada or fills them,
    // so those must exist before it runs. Each stage is tried only if the previous one succeeded.
    if (!empresa.prepararHasta(2, &error) || !empresa.correrScript(u":/pruebas/planta.sql"_s, &error))
        m_error = error;
    else if (!base->ejecutar(kTablasHojaQml))
        m_error = u"No se pudieron crear las tablas de la hoja"_s;
    else if ((m_cuenta = empresa.crearCuenta(u"depto"_s)).isEmpty()
             || !base->ejecutar(u"GRANT USAGE ON SCHEMA prueba TO %1; "
                                  "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA prueba TO %1; "
                                  "GRANT CONNECT ON DATABASE %2 TO %1"_s.arg(m_cuenta, base->nombre())))
        m_error = u"No se pudo crear la cuenta de un departamento"_s;
}

EntornoHoja::~EntornoHoja() = default;

void EntornoHoja::prepararMotor(QQmlEngine *)
{
    // A session that is already open is kept when another engine is prepared.
    if (!sesion())
        nuevaSesion();
}

ModeloHoja *EntornoHoja::hojaReal(const QString &tabla, bool exportar)
{
    // The previous sheet is destroyed first, even if the call then fails, so a pointer from an
    // earlier call must not be used after this one.
    m_hoja.reset();
    if (!preparado())
        return nullptr;
    BaseDePrueba *base = basePrueba();
    ConexionBd conexion = base->conexion();
    // An export keeps the connection's own user; otherwise the sheet connects as the department
    // account and sees what its grants allow.
    if (!exportar)
        conexion.usuario = m_cuenta;
    const QString clave = exportar ? base->claveSuperusuario() : base->claveRoles();
    m_hoja = std::make_unique<ModeloHoja>(conexion, clave);
    // QML may take ownership of a parentless object returned to it and delete it; m_hoja already
    // owns this one, so that would free it twice.
    QQmlEngine::setObjectOwnership(m_hoja.get(), QQmlEngine::CppOwnership);
    // The callbacks capture the password by copy, since they outlive this call. Just one of the
    // admin and department callbacks is set, matching the chosen user.
    m_hoja->contrasenaLocal = [clave] { return clave; };
    if (exportar)
        m_hoja->contrasenaAdmin = [clave] { return clave; };
    else
        m_hoja->contrasenaDepartamento = [clave] { return clave; };
    // On failure the model's message is logged before the model is destroyed, and the caller gets
    // null.
    if (!abrirYEsperar(m_hoja, tabla)) {
        qInfo("%s", qPrintable(m_hoja->mensaje()));
        m_hoja.reset();
    }
    return m_hoja.get();
}

QUrl EntornoHoja::archivo(const QString &nombre) const { return QUrl::fromLocalFile(archivoDeSesion(nombre)); }

// An unreadable file gives the same empty string as an empty one, so a test cannot tell them apart
// by the result.
QString EntornoHoja::leerArchivo(const QUrl &archivo) const
{
    QFile f(archivo.toLocalFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool EntornoHoja::escribirArchivo(const QUrl &archivo, const QString &texto) const
{
    QFile f(archivo.toLocalFile());
    // Opening for writing empties an existing file. write() returns the byte count or -1, so an
    // empty text, with 0 bytes, still counts as success.
    return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) >= 0;
}

// Pointers returned by hojaReal are invalid after this.
void EntornoHoja::terminar()
{
    // The exporter may still hold the sheet's query; it works on a copy.
    m_hoja.reset();
}
