#pragma once

#include <QString>

#include <functional>

// Gives the password of a connection at the moment it is opened, so that a
// model follows the password the session holds instead of a copy taken once.
// An empty provider means an empty password.
using ProveedorContrasena = std::function<QString()>;
