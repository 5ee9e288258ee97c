#pragma once

#include <QByteArray>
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

// Counts the whole copies of a password in this process's memory, in UTF-8
// and in UTF-16: every mapping /proc/self/maps lists as readable (the heap
// and what the allocator freed without wiping, every thread's stack, the
// libraries' data and buffers such as libpq's and the Qt driver's, anonymous
// maps), read through /proc/self/mem. What it cannot see: registers, the
// kernel's own copies (socket and file buffers, pages already given back),
// another process (the server, a keyring), and a copy cut by the allocator's
// own bookkeeping written over its first bytes. It keeps the password only
// masked, so that it never counts itself. With a process id it reads that
// process instead (a child of this one: the kernel lets a parent read it);
// {-1, -1} when it cannot.
class HuellaClave
{
public:
    explicit HuellaClave(const QString &clave);
    struct Copias
    {
        int utf8 = 0;
        int utf16 = 0;
    };
    Copias contar(qint64 pid = 0) const;

private:
    QByteArray m_utf8, m_utf16;  // masked
};
