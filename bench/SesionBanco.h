#pragma once

#include "Configuracion.h"
#include "Sesion.h"

#include <QString>
#include <QTemporaryDir>

namespace banco {

// A session of the program with its settings in a throwaway folder, the one
// the screens see while it lives.
class SesionBanco
{
public:
    SesionBanco() { Sesion::setInstancia(&m_sesion); }
    ~SesionBanco() { Sesion::setInstancia(nullptr); }
    SesionBanco(const SesionBanco &) = delete;
    SesionBanco &operator=(const SesionBanco &) = delete;

    Sesion &sesion() { return m_sesion; }
    const QString &rutaIni() const { return m_ini; }

private:
    QTemporaryDir m_dir;
    QString m_ini = m_dir.filePath(QStringLiteral("zelmora.ini"));
    Configuracion m_configuracion{m_ini};
    Sesion m_sesion{&m_configuracion, m_ini, nullptr};
};

}  // namespace banco
