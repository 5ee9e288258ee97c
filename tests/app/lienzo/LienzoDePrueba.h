#pragma once

#include "guardasSql.h"
#include "lienzo/ModeloLienzo.h"

#include <QTest>
#include <QTimer>

// The canvas model with its protected state within reach of the tests: a
// document loaded as an opened plan would leave it, and the helpers the
// other operations build on.
class LienzoDePrueba : public ModeloLienzo
{
public:
    explicit LienzoDePrueba(const ConexionBd &conexion = {}, const QString &contrasena = {}, bool conectarAhora = false,
                            bool conSimulacion = false)
        : ModeloLienzo(conexion, contrasena, nullptr, conectarAhora)
        , m_conSimulacion(conSimulacion)
    {
    }

    void cargar(const QJsonObject &grafo)
    {
        m_grafo = grafo;
        m_pilaDeshacer.clear();
        m_hayCambios = false;
    }
    qsizetype pasosDeshacer() const { return m_pilaDeshacer.size(); }
    bool temporizadorActivo() const { return m_temporizador->isActive(); }
    // For a test that drives the timer's road itself.
    void pararTemporizador() { m_temporizador->stop(); }
    void mostrarCopia(qlonglong id)
    {
        m_mostrandoCopia = true;
        m_editable = false;
        m_planeacionId = id;
    }

    // Off for the tests of the graph alone: without a base every evaluation
    // would only report the missing connection.
    bool evaluar = true;
    void recalcular() override
    {
        if (evaluar)
            ModeloLienzo::recalcular();
    }

    // The plan list at connection time and a recalculation read on threads
    // of their own: their answers come in a later turn. True once none is
    // reading.
    bool recalculado() const
    {
        return QTest::qWaitFor([this] { return !leyendo(); }, 3 * kEsperaSentenciaMs);
    }

    using ModeloLienzo::avisarSoloLectura;
    using ModeloLienzo::conectado;
    using ModeloLienzo::crearRegistro;
    using ModeloLienzo::fijarAplicadaEn;
    using ModeloLienzo::fijarMensaje;
    using ModeloLienzo::guardarCopiaLocal;
    using ModeloLienzo::listar;

protected:
    bool permiteSimulacion() const override { return m_conSimulacion; }

private:
    bool m_conSimulacion = false;
};
