#pragma once

#include <QByteArray>
#include <QString>

// A new provisional password: three groups of four characters joined by "-",
// from letters and digits that cannot be mistaken for one another.
QString contrasenaProvisional();

// The SCRAM-SHA-256 verifier PostgreSQL stores for a role, computed here so that
// a password never travels to the server. An empty salt means a fresh random one.
QString verificadorScram(const QString &contrasena, const QByteArray &sal, int iteraciones);

// SASLprep as PostgreSQL applies it on both ends of a login: an ASCII text is
// kept as it is; otherwise mapping and NFKC, and when the result is empty,
// holds a prohibited or unassigned character or breaks the bidirectional rule,
// the password is used exactly as given.
QString normalizarContrasena(const QString &texto);

// SaltedPassword: PBKDF2 with HMAC-SHA-256, one 32-byte block.
QByteArray derivarClave(const QByteArray &contrasenaUtf8, const QByteArray &sal, int iteraciones);
