#pragma once

#include "BaseDePrueba.h"
#include "BaseEmpresa.h"

#include <QSqlDatabase>
#include <QString>
#include <QTextStream>

namespace banco {

// A clean company base with an administrator and one department ("Banco"),
// for the benchmarks that read a department's tables as that administrator.
// `esquema` is run once the department exists, with its role as %1: it makes
// the department's tables (and any plant tables beside them).
class DeptoBanco
{
public:
    explicit DeptoBanco(const QString &nombreBase) : m_base(nombreBase), m_empresa(m_base) {}
    DeptoBanco(const DeptoBanco &) = delete;
    DeptoBanco &operator=(const DeptoBanco &) = delete;

    // False, having said why on `salida`, when the base could not be made.
    bool preparar(const QString &esquema, QTextStream &salida)
    {
        QString error;
        if (!m_base.valida() || !m_empresa.prepararBaseLimpia(&error)) {
            salida << m_base.error() << error << Qt::endl;
            return false;
        }
        m_admin = m_empresa.crearAdministrador(QStringLiteral("admin"));
        m_comoAdmin = m_empresa.abrirComo(m_admin);
        if (!m_comoAdmin.isOpen()
            || !m_empresa.crearDepartamento(m_comoAdmin, QStringLiteral("Banco"), {}, &m_departamento, &error)
            || !m_base.ejecutar(esquema.arg(m_departamento))) {
            salida << QStringLiteral("No se pudo preparar la base: ") << error << Qt::endl;
            return false;
        }
        return true;
    }

    BaseDePrueba &base() { return m_base; }
    const QString &admin() const { return m_admin; }
    const QString &departamento() const { return m_departamento; }
    // The administrator's connection opened by preparar.
    QSqlDatabase comoAdmin() const { return m_comoAdmin; }
    // Where each reader opens a connection of its own as the administrator.
    ConexionBd conexionAdmin() const
    {
        ConexionBd datos = m_base.conexion();
        datos.usuario = m_admin;
        return datos;
    }

private:
    BaseDePrueba m_base;
    BaseEmpresa m_empresa;
    QString m_admin;
    QString m_departamento;
    QSqlDatabase m_comoAdmin;
};

}  // namespace banco
