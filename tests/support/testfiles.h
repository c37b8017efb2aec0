#pragma once
// Small files of a test: written and read back whole, and their mode.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace uxa::test {

// The bytes of the file at `path`; empty when it cannot be read.
inline QByteArray readBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes `bytes` as the file at `path`; false when it cannot.
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The mode of a file as the system keeps it: owner, group and others (Qt's
// permissions add the flags of the process's own view, left out here).
inline QFileDevice::Permissions fileMode(const QString& path) {
  return QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

inline constexpr QFileDevice::Permissions kOwnerOnlyMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

}  // namespace uxa::test
