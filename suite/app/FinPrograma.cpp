#include "FinPrograma.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <atomic>

namespace {

std::atomic<bool> s_pedido{false};
int s_codigo = 0;
bool s_enBucle = false;
int s_esperas = 0;

void salirSiSePuede()
{
    if (s_pedido.load() && s_enBucle && s_esperas == 0)
        QCoreApplication::exit(s_codigo);
}

}  // namespace

void pedirFin(int codigo)
{
    if (!s_pedido.exchange(true))
        s_codigo = codigo;
    salirSiSePuede();
}

bool finPedido() { return s_pedido.load(); }

int correrBucle()
{
    if (s_pedido.load())
        return s_codigo;
    s_enBucle = true;
    const int codigo = QGuiApplication::exec();
    s_enBucle = false;
    return s_pedido.load() ? s_codigo : codigo;
}

void olvidarFin()
{
    s_pedido.store(false);
    s_codigo = 0;
}

EsperaPropia::EsperaPropia() { ++s_esperas; }

EsperaPropia::~EsperaPropia()
{
    if (--s_esperas > 0 || !s_pedido.load())
        return;
    // Queued: the caller of the wait may start another at once (the
    // Laboratorio's server after its creation), which a loop already told to
    // end would not wait for. Only the program's own loop, once back in it,
    // ends.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &salirSiSePuede, Qt::QueuedConnection);
}
