#pragma once

#include <QString>

// One permission change waiting for Guardar: a letter of one department's role
// on a whole table (empty columna) or on one column, given or taken away.
struct CambioPermiso
{
    QString tabla;    // "esquema.tabla", unquoted
    QString rol;
    QString permiso;  // SELECT, INSERT, UPDATE, DELETE or EXPORTAR (any other is the server's to refuse)
    QString columna;
    bool dar = false;
};
