#pragma once

#include <QString>
#include <QStringList>

// Watches every wipe of a kept password (ClaveEnMemoria) while it lives: how
// many there were and what the last one left in the password's memory. The
// wipes may run on a worker's thread; read them once that thread is done.
// One watcher at a time.
class VigiaClave
{
public:
    VigiaClave();
    ~VigiaClave();
    VigiaClave(const VigiaClave &) = delete;
    VigiaClave &operator=(const VigiaClave &) = delete;

    // Stops watching, before the checks.
    void soltar();
    int veces() const;
    // What the memory held right after the last wipe; empty before any.
    QString ultima() const;
    // What it held after each wipe, in order: a holder that keeps several
    // copies (a model and its threads) shows each of them.
    QStringList borradas() const;
    // Whether some wipe left exactly `largo` zeros: a copy of that length was
    // wiped whole.
    bool borroCeros(qsizetype largo) const;
};
