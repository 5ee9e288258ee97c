#pragma once

#include "reservaTablas.h"

#include <QHashFunctions>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The judgement prepared once per session, and the look at its text that
// goes before every run. For the guards' own files only.
namespace guardas::detalle {

QString nombreAlcance(UsoTablas uso);

// A session, told apart from a later one that may reuse the same memory.
struct SesionPg
{
    quintptr conexion = 0;
    int proceso = 0;
    int uso = 0;
    bool operator==(const SesionPg &o) const = default;
};

inline size_t qHash(const SesionPg &s, size_t semilla = 0)
{
    return qHashMulti(semilla, s.conexion, s.proceso, s.uso);
}

std::optional<SesionPg> sesionDe(QSqlDatabase db, UsoTablas uso);
QString sentenciaCotejo(UsoTablas uso);

// What the look above answers when the name holds a statement not ours.
inline const QString kAlcanceAjeno = QStringLiteral("22012");

bool prepararAlcance(QSqlDatabase db, const SesionPg &sesion, UsoTablas uso, QString *codigo);
void olvidarAlcance(const SesionPg &sesion, bool ajena);

}  // namespace guardas::detalle
