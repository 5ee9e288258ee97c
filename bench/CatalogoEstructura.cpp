// What a refresh of the structure diagram costs on a large catalogue: 500
// tables with 800 foreign keys between them. Measures the worker's read (four
// catalogue statements and the assembly), the model's whole refresh (the read
// plus the lists for the screens) and the layered layout of the boxes.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_catalogo_estructura
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "Medicion.h"
#include "estructura/LectorEstructura.h"
#include "estructura/ModeloEstructura.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kVueltas = 9;
constexpr int kTablas = 500;
constexpr int kLlaves = 800;

// Every table has a key and five columns; each foreign key gets a column of
// its own and points at an earlier table, spread so that the diagram has
// many layers and many edges between neighbouring ones.
QString esquema()
{
    return uR"(
        CREATE SCHEMA banco;
        DO $$
        BEGIN
            FOR i IN 0..%1 - 1 LOOP
                EXECUTE format('CREATE TABLE banco.t%s (id int PRIMARY KEY, nombre text NOT NULL DEFAULT '''', '
                               'cantidad numeric(10,2), momento timestamptz DEFAULT now(), activo bool, nota text)', i);
            END LOOP;
            FOR k IN 0..%2 - 1 LOOP
                EXECUTE format('ALTER TABLE banco.t%s ADD COLUMN fk%s int REFERENCES banco.t%s (id)',
                               1 + k % (%1 - 1), k, (k * 7919) % (1 + k % (%1 - 1)));
            END LOOP;
        END
        $$;
    )"_s.arg(kTablas).arg(kLlaves);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_estructura"_s);
    if (!base.valida()) {
        salida << base.error() << Qt::endl;
        return 1;
    }
    if (!base.ejecutar(esquema())) {
        salida << "No se pudo crear el catálogo de prueba" << Qt::endl;
        return 1;
    }

    int tablas = 0;
    LectorEstructura lector(u"banco_lector"_s);
    QObject::connect(&lector, &LectorEstructura::catalogoListo, &app,
                     [&tablas](const QList<TablaCat> &t) { tablas = int(t.size()); });
    QObject::connect(&lector, &LectorEstructura::fallo, &app,
                     [&salida](const QString &m) { salida << m << Qt::endl; });
    const double lectura = banco::medianaDe(kVueltas, [&] { lector.leer(base.conexion(), base.claveSuperusuario()); });

    const QString rutaIni;
    ModeloEstructura modelo(&rutaIni, 8000);
    modelo.conexionFija = base.conexion();
    modelo.fija = true;
    const QString clave = base.claveSuperusuario();
    modelo.proveedorContrasena = [clave] { return clave; };
    const double refresco = banco::medianaDe(kVueltas, [&] {
        QSignalSpy listo(&modelo, &ModeloEstructura::catalogoChanged);
        modelo.actualizar();
        listo.wait(30000);
    });
    int cajas = 0;
    const double acomodo = banco::medianaDe(kVueltas, [&] { cajas = int(modelo.acomodo(200, 28, 20).size()); });

    salida << "tablas leídas: " << tablas << ", llaves: " << modelo.llaves().size() << ", cajas: " << cajas
           << Qt::endl;
    salida << "lectura del catálogo (mediana de " << kVueltas << "): " << lectura << " ms" << Qt::endl;
    salida << "refresco del modelo (lectura + listas): " << refresco << " ms" << Qt::endl;
    salida << "acomodo por capas: " << acomodo << " ms" << Qt::endl;
    salida << "lectura + acomodo: " << refresco + acomodo << " ms" << Qt::endl;
    return 0;
}
