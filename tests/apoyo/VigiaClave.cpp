#include "VigiaClave.h"

#include "ClaveEnMemoria.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex s_candadoVigia;
int s_vecesBorrada = 0;
QString s_ultimaBorrada;

void anotarBorrado(const QChar *datos, qsizetype largo)
{
    QMutexLocker candado(&s_candadoVigia);
    ++s_vecesBorrada;
    s_ultimaBorrada = QString(datos, largo);
}

}  // namespace

VigiaClave::VigiaClave()
{
    {
        QMutexLocker candado(&s_candadoVigia);
        s_vecesBorrada = 0;
        s_ultimaBorrada.clear();
    }
    ClaveEnMemoria::fijarVigia(anotarBorrado);
}

VigiaClave::~VigiaClave()
{
    soltar();
}

void VigiaClave::soltar()
{
    ClaveEnMemoria::fijarVigia(nullptr);
}

int VigiaClave::veces() const
{
    QMutexLocker candado(&s_candadoVigia);
    return s_vecesBorrada;
}

QString VigiaClave::ultima() const
{
    QMutexLocker candado(&s_candadoVigia);
    return s_ultimaBorrada;
}
