#include "ModeloLienzo.h"

#include "CopiaLocal.h"
#include "grafoPrograma.h"

#include <QSqlDatabase>

#include <cmath>

using namespace Qt::StringLiterals;

// The offline copy of the plans: the plan list and the last saved graph of
// every plan opened, one file per company base, so a planner can still read
// the plans while the base cannot be reached. Only the fields the copy shows
// are written, and the copy helpers drop secret-looking keys on top of that.

namespace {

QJsonObject entradaDeLista(const QVariantMap &plan)
{
    return {{u"id"_s, plan.value(u"id"_s).toLongLong()},
            {u"nombre"_s, plan.value(u"nombre"_s).toString()},
            {u"enProduccion"_s, plan.value(u"enProduccion"_s).toBool()},
            {u"turno"_s, plan.value(u"turno"_s).toString()},
            {u"tipo"_s, plan.value(u"tipo"_s).toString()},
            {u"publicada"_s, plan.value(u"publicada"_s).toBool()}};
}

// The id truncated to a whole number; a value no id can have (not a number,
// out of range) counts as no plan open rather than as a wrapped number.
qlonglong idDeCopia(const QJsonValue &valor)
{
    const double numero = std::trunc(valor.toDouble(0));
    if (!std::isfinite(numero) || numero < 0 || numero > 9.0e15)
        return 0;
    return qlonglong(numero);
}

} // namespace

void ModeloLienzo::setCopiaLocal(const QString &nombre)
{
    m_copiaLocal = nombre;
    const bool abierta = QSqlDatabase::contains(m_nombreConexion)
                         && QSqlDatabase::database(m_nombreConexion, false).isOpen();
    if (abierta || m_planeacionId != 0)
        guardarCopiaLocal();
    else
        cargarCopiaLocal();
}

void ModeloLienzo::guardarCopiaLocal()
{
    // Showing the copy must never write it back: a run that never reaches
    // the base leaves the file as it found it.
    if (m_copiaLocal.isEmpty() || m_mostrandoCopia)
        return;
    QJsonObject copia = leerCopia(m_copiaLocal, nullptr);

    QJsonArray lista;
    for (const QVariant &p : std::as_const(m_planeaciones))
        lista.append(entradaDeLista(p.toMap()));
    copia.insert(u"planeaciones"_s, lista);

    // Entries accumulate, one per plan ever opened; unsaved edits never get in.
    QJsonObject grafos = copia.value(u"grafos"_s).toObject();
    if (m_planeacionId != 0 && !m_hayCambios) {
        grafos.insert(QString::number(m_planeacionId), QJsonObject{{u"nombre"_s, m_planeacionNombre},
                                                                    {u"turno"_s, m_turno},
                                                                    {u"tipo"_s, m_tipo},
                                                                    {u"publicada"_s, m_publicada},
                                                                    {u"grafo"_s, m_grafo}});
        copia.insert(u"abierta"_s, double(m_planeacionId));
    }
    copia.insert(u"grafos"_s, grafos);
    // A copy that cannot be written only means an older copy, or none.
    guardarCopia(m_copiaLocal, copia);
}

bool ModeloLienzo::cargarCopiaLocal()
{
    QDateTime hora;
    const QJsonObject copia = leerCopia(m_copiaLocal, &hora);
    if (copia.isEmpty())
        return false;

    QVariantList lista;
    for (const QJsonValue &v : copia.value(u"planeaciones"_s).toArray())
        lista.append(v.toObject().toVariantMap());
    m_planeaciones = lista;

    const qlonglong id = idDeCopia(copia.value(u"abierta"_s));
    const QJsonObject entrada = copia.value(u"grafos"_s).toObject().value(QString::number(id)).toObject();
    m_mostrandoCopia = true;
    m_planeacionId = id;
    m_planeacionNombre = entrada.value(u"nombre"_s).toString();
    m_turno = entrada.value(u"turno"_s).toString();
    m_tipo = entrada.value(u"tipo"_s).toString(u"turno"_s);
    m_publicada = entrada.value(u"publicada"_s).toBool(false);
    m_grafo = entrada.value(u"grafo"_s).toObject();
    if (m_grafo.isEmpty())
        m_grafo = grafoVacio();

    m_pilaDeshacer.clear();
    m_hayCambios = false;
    m_editable = false;
    Q_EMIT planeacionesChanged();
    Q_EMIT grafoChanged();
    Q_EMIT editableChanged();
    fijarMensaje(u"Sin conexión a la base · última copia de las %1"_s.arg(hora.toLocalTime().toString(u"HH:mm"_s)));
    fijarAvisoLista(mensaje());
    return true;
}
