#pragma once
// The folder of the embedded engine's lock files.
//
// The embedded engine keeps shared memory (lock table, trace list) in files
// of one folder, and every process that uses the same folder shares it. Its
// mutexes there do not survive their owner: a process killed while it holds
// one leaves every later user of that folder waiting forever. The engine's
// default folder (/tmp/firebird) is machine-wide, so one killed program would
// hang every later start of any program on any database. Here each local
// database gets a folder of its own, so only programs on that same database
// share its lock files, and once none of them lives the engine makes them anew.
//
// The engine reads the folder once, when it first loads: the first local
// database a process opens (or creates) decides it for the life of the
// process. A folder already named by FIREBIRD_LOCK is kept (the tests give
// each test process its own). Remote connection strings ("host:path") are
// left alone: the server keeps its own locks.
#include <QString>

namespace uxa::db {

// The lock folder of the local database file `databasePath`: a folder named
// after a hash of the file's canonical path (symbolic links, "." and ".."
// resolved; the file itself may not exist yet) under the user's runtime
// folder `runtimeDir`, or under the temporary folder
// ("uxa-firebird-<user id>") when `runtimeDir` is empty. Every program of the
// user that opens the same file, by whatever path, gets the same folder.
QString lockFolderFor(const QString& databasePath, const QString& runtimeDir);

// Points the embedded engine at the lock folder of `connection` (a local
// path; a remote connection string is left alone), unless FIREBIRD_LOCK is
// already set. Called before the engine's first attach or create in this
// process; later calls keep the folder chosen first.
void useLockFolderFor(const QString& connection);

// True when another process holds a lock on the local file `databasePath`
// (the embedded engine of another program locks the file it has open), read
// from the system's table of file locks without taking one. A program that
// is refused anyway ("em uso") is refused from this, before its engine
// touches the lock folder's shared memory: killed inside the engine, it would
// leave a mutex there taken for good. False when the table cannot be read or
// the file does not exist: the engine then decides.
bool heldByAnotherProcess(const QString& databasePath);

}  // namespace uxa::db
