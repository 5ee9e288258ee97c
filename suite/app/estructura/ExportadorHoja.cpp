/*
 * Sets an atomic flag to request a stop, without waiting.
 */
#include "ExportadorHoja.h"

ExportadorHoja::ExportadorHoja(QObject *parent)
    : QObject(parent)
{
}

ExportadorHoja::~ExportadorHoja() = default;

void ExportadorHoja::cancelar()
{
    m_cancelado = true;
}
