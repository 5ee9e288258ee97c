#pragma once

#include "LectorFotos.h"

#include <memory>

// The snapshot reader of the dashboard worker. Every table of one read comes
// from one read-only repeatable-read transaction; tables stay here between
// reads, append-only tables with one integer key only fetch the rows added
// since, and image tables are reused for a while. Used from one thread only.
class LectorIncremental : public LectorFotos
{
public:
    // 256 MiB: what the image cells of one read may take in memory, shared
    // fairly by the tables with pictures.
    static constexpr qint64 kPresupuestoImagenes = 256LL * 1024 * 1024;
    static constexpr int kMaximoTablas = 64;

    LectorIncremental(int maxRenglones, int vigenciaConLlave, int vigenciaSinLlave,
                      qint64 presupuestoImagenes = kPresupuestoImagenes);
    ~LectorIncremental() override;
    LectorIncremental(const LectorIncremental &) = delete;
    LectorIncremental &operator=(const LectorIncremental &) = delete;

    void fijarPlan(const QHash<QString, tablero::Periodo> &plan) override;
    // `local` only says which base the connection reaches (the Laboratorio's
    // own): it relaxes the guard before each table and never comes from a
    // document.
    bool leer(QSqlDatabase &db, const QList<QString> &tablas, bool local, tablero::Foto *foto,
              QString *error) override;
    void entreTablas() override;

    struct Datos;

private:
    std::unique_ptr<Datos> d;
};
