#pragma once

#include <QString>

// A password an object keeps for as long as it lives: a copy with a buffer of
// its own (never the caller's), overwritten with zeros when it is replaced or
// let go.
class ClaveEnMemoria
{
public:
    ClaveEnMemoria() = default;
    ~ClaveEnMemoria();
    ClaveEnMemoria(const ClaveEnMemoria &) = delete;
    ClaveEnMemoria &operator=(const ClaveEnMemoria &) = delete;
    // A move hands the same characters over, so the one wipe still reaches
    // them; the source is left empty.
    ClaveEnMemoria(ClaveEnMemoria &&otra) noexcept;
    ClaveEnMemoria &operator=(ClaveEnMemoria &&otra) noexcept;

    void fijar(const QString &clave);
    // Takes the text's own characters when nothing else shares them (a
    // function's result), so that no unwiped copy is left behind; otherwise
    // as fijar.
    void tomar(QString &&clave);
    // Zeros over the characters when this copy is the only holder of its
    // buffer; the driver holds a reference to a connection's password until
    // the connection is removed, so call this after removing it.
    void borrar();
    // Zeros over the characters even when other holders share them (a
    // connection the driver keeps, a model let go that is not deleted yet):
    // for a logout, after which no holder may use the password.
    void borrarCompartida();
    const QString &texto() const { return m_texto; }
    bool isEmpty() const { return m_texto.isEmpty(); }

    // Only for tests: sees the characters' memory right after they are wiped.
    using Vigia = void (*)(const QChar *datos, qsizetype largo);
    static void fijarVigia(Vigia vigia);

private:
    void ceros(QChar *datos);

    QString m_texto;
};
