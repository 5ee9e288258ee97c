// Readers of one department's table side by side, as a plant's boards read
// it: one and eight threads, each on a connection of its own, reading a row
// through a source of its own (as a board card does) for a few seconds, as
// an administrator, who holds the table while each read is judged and made.
// Prints the reads per second, the failures and the longest read.
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_lectores_juntos
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "BaseEmpresa.h"
#include "FuentePostgres.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSegundos = 4;
// The board cards' bound on a table.
constexpr int kEsperaMs = 1000;

// %1 = the department's role.
const QString kTabla = uR"(
    CREATE SCHEMA banco AUTHORIZATION %1;
    GRANT USAGE ON SCHEMA banco TO ulmavera_administrador;
    SET ROLE %1;
    CREATE TABLE banco.depto (id int PRIMARY KEY, estacion text, cantidad numeric, ts timestamptz);
    GRANT SELECT, INSERT, UPDATE, DELETE ON banco.depto TO ulmavera_administrador;
    INSERT INTO banco.depto SELECT i, 'E-' || (i % 12), i % 7, now() - i * interval '5 minutes'
      FROM generate_series(1, 200) i;
    RESET ROLE;
    ANALYZE banco.depto;
)"_s;

struct Medida
{
    std::atomic<int> lecturas{0}, fallas{0};
    std::atomic<qint64> peorMs{0};
};

void leerSinParar(const ConexionBd &datos, const QString &clave, const std::atomic<bool> &sigue, Medida &m)
{
    const QString nombre = u"lector_"_s + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (datos.abrir(nombre, &error, clave)) {
        while (sigue) {
            QElapsedTimer reloj;
            reloj.start();
            const bool bien = FuentePostgres(nombre, kEsperaMs).fila(u"banco.depto"_s, u"estacion"_s, 7, &error).has_value();
            const qint64 ms = reloj.elapsed();
            ++(bien ? m.lecturas : m.fallas);
            qint64 peor = m.peorMs;
            while (ms > peor && !m.peorMs.compare_exchange_weak(peor, ms)) {
            }
        }
    } else {
        ++m.fallas;
    }
    QSqlDatabase::database(nombre, false).close();
    QSqlDatabase::removeDatabase(nombre);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_lectores"_s);
    BaseEmpresa empresa(base);
    QString error;
    if (!base.valida() || !empresa.prepararBaseLimpia(&error)) {
        salida << base.error() << error << Qt::endl;
        return 1;
    }
    const QString admin = empresa.crearAdministrador(u"admin"_s);
    QString departamento;
    QSqlDatabase comoAdmin = empresa.abrirComo(admin);
    if (!comoAdmin.isOpen() || !empresa.crearDepartamento(comoAdmin, u"Banco"_s, {}, &departamento, &error)
        || !base.ejecutar(kTabla.arg(departamento))) {
        salida << u"No se pudo preparar la base: "_s << error << Qt::endl;
        return 1;
    }
    ConexionBd datos = base.conexion();
    datos.usuario = admin;
    salida << u"lectores  lecturas/s  fallas  la más larga (ms)"_s << Qt::endl;
    for (const int lectores : {1, 8}) {
        Medida m;
        std::atomic<bool> sigue{true};
        std::vector<std::thread> hilos;
        for (int i = 0; i < lectores; ++i)
            hilos.emplace_back([&] { leerSinParar(datos, base.claveRoles(), sigue, m); });
        std::this_thread::sleep_for(std::chrono::seconds(kSegundos));
        sigue = false;
        for (std::thread &h : hilos)
            h.join();
        salida << qSetFieldWidth(8) << Qt::right << lectores << qSetFieldWidth(12)
               << QString::number(double(m.lecturas) / kSegundos, 'f', 1) << qSetFieldWidth(8) << m.fallas.load()
               << qSetFieldWidth(19) << m.peorMs.load() << qSetFieldWidth(0) << Qt::endl;
    }
    return 0;
}
