#pragma once

#include <QString>

class BaseDePrueba;

// The two clocks a test of dates and times runs between: this PC's zone (the
// process's TZ) and the server's (the TimeZone setting of the test's
// database, which every new session takes). A test program is registered
// once per pair of zones (ulmavera_prueba_zonas in tests/CMakeLists.txt),
// which come as ULMAVERA_ZONA_PC and ULMAVERA_ZONA_SERVIDOR; without them the
// test's own pair applies. Both are set before anything reads the local time.
struct ZonasPrueba
{
    QString pc;
    QString servidor;

    // The pair of this run: the runner's, else the defaults given.
    static ZonasPrueba deLaCorrida(const QString &pcPorDefecto, const QString &servidorPorDefecto);
    // Sets this PC's zone for the process and the server's for new sessions
    // of `base`; false, with a warning, when the server refuses the zone.
    bool aplicar(BaseDePrueba &base) const;
};
