// What reading every row of a filtered sheet costs, page after page, on a
// table of 10 000 and of 100 000 rows: the first page is read by the filter,
// and then the next 500 rows each time the screen reaches the end, until the
// last. The account is a company administrator; the tables are the plant's
// (nothing to hold or judge), then a department's (held and judged first).
//
// Needs a PostgreSQL server of the tests:
//   scripts/pg.sh iniciar /tmp/banco-pg
//   ULMAVERA_PRUEBA_PG=/tmp/banco-pg/conexion.env build/bin/bench_paginas_hoja
//   scripts/pg.sh borrar /tmp/banco-pg
#include "BaseDePrueba.h"
#include "abrirYEsperar.h"
#include "BaseEmpresa.h"
#include "Medicion.h"
#include "guardasSql.h"
#include "hoja/ModeloHoja.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kVueltasPaginas = 7;

// A table of `filas` rows in `esquema`, owned by `dueno` (quoted).
QString tablaPaginas(const QString &esquema, int filas, const QString &dueno)
{
    return uR"(CREATE TABLE %2.t%1 (id bigint PRIMARY KEY, estacion text, piezas int, temperatura float8,
                                        momento timestamptz, bien bool);
        INSERT INTO %2.t%1 SELECT i, 'E-' || (i % 40), i % 97, 20 + (i % 1000) / 10.0,
                                     '2025-01-01'::timestamptz + i * interval '1 second', i % 13 <> 0
            FROM generate_series(1, %1) i;
        ALTER TABLE %2.t%1 OWNER TO %3;
        GRANT SELECT, INSERT, UPDATE, DELETE ON %2.t%1 TO ulmavera_administrador;)"_s.arg(QString::number(filas), esquema, dueno);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    BaseDePrueba base(u"banco_paginas"_s);
    if (!base.valida()) {
        salida << base.error() << Qt::endl;
        return 1;
    }
    BaseEmpresa empresa(base);
    QString error;
    if (!empresa.prepararBaseLimpia(&error)) {
        salida << error << Qt::endl;
        return 1;
    }
    const QString admin = empresa.crearAdministrador(u"admin"_s);
    QString departamento;
    QSqlDatabase comoAdmin = empresa.abrirComo(admin);
    if (admin.isEmpty() || !empresa.crearDepartamento(comoAdmin, u"Paginas"_s, {}, &departamento, &error)) {
        salida << u"No se pudo preparar la base: "_s << error << Qt::endl;
        return 1;
    }
    const QString depto = citarIdentificador(departamento);
    if (!base.ejecutar(u"CREATE SCHEMA banco; ALTER SCHEMA banco OWNER TO scada_owner; "
                       "GRANT USAGE ON SCHEMA banco TO ulmavera_administrador; "_s)
        || !base.ejecutar(u"CREATE SCHEMA depto AUTHORIZATION %1; "
                          "GRANT USAGE ON SCHEMA depto TO ulmavera_administrador; "_s.arg(depto)))
        return 1;
    for (const int filas : {10000, 100000}) {
        if (!base.ejecutar(tablaPaginas(u"banco"_s, filas, u"scada_owner"_s))
            || !base.ejecutar(tablaPaginas(u"depto"_s, filas, depto))
            || !base.ejecutar(u"VACUUM ANALYZE banco.t%1"_s.arg(filas))
            || !base.ejecutar(u"VACUUM ANALYZE depto.t%1"_s.arg(filas)))
            return 1;
    }
    ConexionBd conexion = base.conexion();
    conexion.usuario = admin;
    const QString clave = base.claveRoles();

    salida << u"tabla           filas  páginas   todas (ms)   por página (ms)"_s << Qt::endl;
    for (const auto &[esquema, filas] : {std::pair{u"banco"_s, 10000}, std::pair{u"banco"_s, 100000},
                                         std::pair{u"depto"_s, 10000}, std::pair{u"depto"_s, 100000}}) {
        const QString tabla = u"%1.t%2"_s.arg(esquema).arg(filas);
        ModeloHoja hoja(conexion, QString());
        hoja.contrasenaLocal = [clave] { return clave; };
        hoja.contrasenaAdmin = [clave] { return clave; };
        if (!abrirYEsperar(&hoja, tabla)) {
            salida << hoja.mensaje() << Qt::endl;
            return 1;
        }
        int paginas = 0;
        std::vector<double> tiempos;
        for (int vuelta = 0; vuelta < kVueltasPaginas; ++vuelta) {
            // A filter that every row passes, changed each round so that the
            // sheet reads its first page again, before the clock starts.
            if (!filtrarYEsperar(&hoja, 2, u"menor"_s, {1000 + vuelta % 2})) {
                salida << tabla << u": "_s << hoja.mensaje() << Qt::endl;
                return 1;
            }
            paginas = 0;
            QElapsedTimer reloj;
            reloj.start();
            // The next rows are read apart from the window: a page counts once
            // it is in.
            while (hoja.hayMas()) {
                if (!cargarMasYEsperar(&hoja)) {
                    salida << tabla << u": "_s << hoja.mensaje() << Qt::endl;
                    return 1;
                }
                ++paginas;
            }
            tiempos.push_back(double(reloj.nsecsElapsed()) / 1e6);
        }
        const double todas = banco::mediana(tiempos);
        if (hoja.cargados() != filas) {
            salida << tabla << u": "_s << hoja.cargados() << u" renglones de "_s << filas << Qt::endl;
            return 1;
        }
        salida << qSetFieldWidth(14) << Qt::left << tabla << qSetFieldWidth(7) << Qt::right << filas
               << qSetFieldWidth(9) << paginas << qSetFieldWidth(13) << QString::number(todas, 'f', 1)
               << qSetFieldWidth(18) << QString::number(todas / paginas, 'f', 3) << qSetFieldWidth(0) << Qt::endl;
    }
    return 0;
}
