#include "VigiaClave.h"

#include "ClaveEnMemoria.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex s_candadoVigia;
QStringList s_borradas;

void anotarBorrado(const QChar *datos, qsizetype largo)
{
    QMutexLocker candado(&s_candadoVigia);
    s_borradas.append(QString(datos, largo));
}

}  // namespace

VigiaClave::VigiaClave()
{
    {
        QMutexLocker candado(&s_candadoVigia);
        s_borradas.clear();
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
    return int(s_borradas.size());
}

QString VigiaClave::ultima() const
{
    QMutexLocker candado(&s_candadoVigia);
    return s_borradas.isEmpty() ? QString() : s_borradas.constLast();
}

QStringList VigiaClave::borradas() const
{
    QMutexLocker candado(&s_candadoVigia);
    return s_borradas;
}

bool VigiaClave::borroCeros(qsizetype largo) const
{
    return borradas().contains(QString(largo, QChar(0)));
}
