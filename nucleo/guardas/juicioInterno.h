#pragma once

#include "reservaTablas.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <algorithm>

// The judgement's reading of the catalogue, and the lock that goes before
// it. For the guards' own files only.
namespace guardas::detalle {

QString consultaAlcance(UsoTablas uso);

struct Miembro
{
    qint64 oid = 0;
    QString relkind, nombre;
    bool ajena = false, directo = false, pedida = false;
};

struct Alcance
{
    QList<Miembro> miembros;
    bool juzgada = false, reglas = false, expresiones = false, tipos = false, sinApartar = false;
    QString error, codigo;

    bool hayAjena() const
    {
        return std::any_of(miembros.cbegin(), miembros.cend(), [](const Miembro &m) { return m.ajena; });
    }
    // What must be held: every table and partitioned table reached, once a
    // department's relation is among them.
    QList<Miembro> aBloquear() const
    {
        QList<Miembro> lista;
        if (!hayAjena())
            return lista;
        for (const Miembro &m : miembros) {
            if (m.relkind == u"r" || m.relkind == u"p")
                lista.append(m);
        }
        return lista;
    }
    // The relations the statement names, as the company base's function
    // takes them: what the account itself must be able to read.
    QStringList pedidas() const
    {
        QStringList oids;
        for (const Miembro &m : miembros) {
            if (m.pedida)
                oids.append(QString::number(m.oid));
        }
        return oids;
    }
};

Reserva fallo(QSqlDatabase db, const QSqlError &e, UsoTablas uso);
QString textoSinApartar(UsoTablas uso);
QString textoSinDerecho(UsoTablas uso);
// Whether a failure on `db` says its connection is gone: by its SQLSTATE, or
// with none, by the connection found broken.
bool sinConexion(QSqlDatabase db, const QString &codigo);
QString sentenciaBloqueoNombres(const QStringList &citadas);
QString sentenciaBloqueo(const QList<Miembro> &miembros, const QStringList &pedidas);
Reserva bloquear(QSqlDatabase db, const QString &sentencia, UsoTablas uso);
Alcance leerAlcance(QSqlDatabase db, const QStringList &tablas, UsoTablas uso, bool juzgar,
                    const QString &bloqueo = {});
Reserva juicio(const Alcance &a, UsoTablas uso);
QSet<qint64> oidsDe(const QList<Miembro> &miembros);

}  // namespace guardas::detalle
