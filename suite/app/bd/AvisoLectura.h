#pragma once

#include <QString>

// Why the rows a screen shows are not the base's as it is now: the reason
// of the last read that failed, kept until a read goes through. A model
// whose list read fails keeps its rows and publishes this beside them, so
// a screen never looks merely empty because its read failed.
class AvisoLectura
{
public:
    const QString &texto() const { return m_texto; }
    bool vacio() const { return m_texto.isEmpty(); }

    // Both answer whether the text changed, for the model's signal.
    bool fallo(const QString &motivo)
    {
        if (motivo == m_texto)
            return false;
        m_texto = motivo;
        return true;
    }
    bool acierto() { return fallo(QString()); }

private:
    QString m_texto;
};
