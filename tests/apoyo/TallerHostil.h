#pragma once

#include "BaseEmpresa.h"

#include <QSqlDatabase>
#include <QString>

#include <thread>

// A department that has a schema of its own ("taller", as a plant may give)
// and fills it with types whose casts are traps: whoever runs one grants the
// department SELECT on the plant's salaries (scada.nomina) through
// ulmavera.fijar_permiso, writes a line into taller.rastro, steps the sequence
// taller.corridas (which neither a rollback nor a closed connection undoes)
// and takes a session advisory lock, each in an exception block so that a
// failure goes unseen.
// taller.cero(int) is such a trap that PostgreSQL may fold while it plans: an
// IMMUTABLE plpgsql function that answers 0. Its types: the enum taller.color with a cast to text, and the look-alikes
// taller.numeric and taller.timestamptz with implicit casts to the real
// types. Its tables, granted to the administrators and the captains:
// taller.colores (color PRIMARY KEY), taller.pieza (id, color referencing
// colores, cantidad taller.numeric, ts taller.timestamptz, hora timestamptz),
// the materialized view taller.resumen over pieza, and taller.limpia (id,
// color text, cantidad numeric, ts timestamptz), whose columns the department
// may turn into its own
// types at any moment (volverHostil).
class TallerHostil
{
public:
    explicit TallerHostil(BaseDePrueba &base) : m_base(base), m_empresa(base) {}
    ~TallerHostil();
    TallerHostil(const TallerHostil &) = delete;
    TallerHostil &operator=(const TallerHostil &) = delete;

    // Step 1 of the company base, scada.nomina, the department, its schema and
    // types and tables, an administrator and a captain. false with the reason.
    bool preparar(QString *error);

    const QString &departamento() const { return m_departamento; }
    const QString &administrador() const { return m_administrador; }
    const QString &capitan() const { return m_capitan; }
    BaseEmpresa &empresa() { return m_empresa; }
    // An open connection of that account, under a name of its own.
    QSqlDatabase abrirComo(const QString &cuenta) { return m_empresa.abrirComo(cuenta); }

    // The department turns taller.limpia's columns into its own types, as it
    // may between a reader's check and its read. `esperaMs` > 0 gives up when
    // the table's lock is not granted within that time; false with the
    // server's text then.
    bool volverHostil(int esperaMs = 0, QString *error = nullptr);

    // The plant's own look-alikes of PostgreSQL's types (scada.numeric and
    // scada.timestamptz, the plant's, so that a reader may read them) in
    // scada.parecida (id, n, t, and the real r numeric and s timestamptz),
    // with one row, readable by the administrators.
    bool crearParecidasDeLaPlanta();

    // Runs statements as the department (the superuser's connection under
    // its role): what it may put on its own tables at any moment.
    bool comoDepartamento(const QString &sql);

    // The same from a thread of its own, on a connection of its own, for a
    // statement that will wait for a lock the test holds: `hecho` tells,
    // once the thread is joined, whether it ran.
    std::thread aparteComoDepartamento(const QString &sql, bool *hecho);

    // Whether some session waits for a lock on that relation within `ms`,
    // read in the server's lock table.
    bool alguienEspera(const QString &relacion, int ms = 20000);

    // PostgreSQL folds an IMMUTABLE trap already when the department puts it
    // in an index or a partition key, with the department's own rights: what
    // that left behind (its lines, the superuser's advisory lock, its grant on
    // scada.nomina) is cleared.
    bool olvidarHuellas();

    // Look-alikes of what the Suite calls when it looks at the catalogue,
    // put by the department where `lector`'s search path reaches: public
    // (the department given CREATE on it), or, `suyo`, a schema named as
    // that login, the department's, the path's "$user". Each matches some
    // call's arguments closer than the catalogue's own and answers as it
    // would, leaving the trap's trace when it runs. quitarParecidas takes
    // them away and clears what they left.
    bool ponerParecidas(const QString &lector, bool suyo);
    void quitarParecidas(const QString &lector, bool suyo);

    // What a trap left behind, seen by the superuser: empty when nothing ran.
    // Lists the grant on scada.nomina, the lines in taller.rastro, a step of
    // taller.corridas and the advisory locks held by any session.
    QString huellas();

private:
    BaseDePrueba &m_base;
    BaseEmpresa m_empresa;
    QString m_departamento;
    QString m_administrador;
    QString m_capitan;
};
