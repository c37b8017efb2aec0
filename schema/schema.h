#pragma once
#include <QByteArray>
#include <QStringList>

namespace uxa::schema {

// The DDL script that creates every table of the system (schema/uxa.sql).
QByteArray script();

// The names of the tables the script creates, in script order.
QStringList tableNames();

}  // namespace uxa::schema
