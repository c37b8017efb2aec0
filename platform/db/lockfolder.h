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

// The engine's shared files are mapped into memory: a page of them that the
// engine touches for the first time takes a block of the folder's disk then,
// and when that disk is full (a small temporary folder filled by documents or
// by other programs) the process gets SIGBUS instead of an error, at the
// start or in the middle of a save. So the program
// - refuses to open, and to begin long work, when the folder has not the
//   room those files still need (lockFolderRoomMessage);
// - gives every shared file there real blocks for its whole size once the
//   engine has made it (reserveEngineFiles): later pages never need the disk,
//   and a disk that fills during work fails the engine's writes elsewhere
//   (its sorts, the database) as errors, which roll the save back;
// - and, should a page still find no block, ends with a last line saying
//   which folder's disk filled (watchLockFolderFull).

// The folder the engine keeps its shared files in: FIREBIRD_LOCK, or the
// engine's default.
QString engineLockFolder();

// Bytes the engine's shared files in `folder` may still take from its disk:
// the sizes the engine maps them at (the lock table and the events as the
// engine's firebird.conf sets them, LockMemSize and EventMemSize, the
// monitoring list and the trace list) less the blocks already reserved for
// them, plus one more lock table for it to grow once.
qint64 lockFolderRoomNeeded(const QString& folder);

// In Portuguese, naming the folder, the room it needs and the room it has,
// when the disk of `folder` (or of the nearest folder above it that exists)
// has less free than lockFolderRoomNeeded; empty when it has enough (or its
// room cannot be read).
QString lockFolderRoomMessage(const QString& folder);

// Gives every shared file in `folder` its blocks up to its present size
// (fallocate: nothing in them is written or moved). False when the disk
// had not the room for one of them.
bool reserveEngineFiles(const QString& folder);

// The status of a process ended because a page of the engine's shared files
// found no room on the disk (the statuses 0, 1 and 3 are the end's:
// core/shell/ending.h).
inline constexpr int kLockFolderFullStatus = 4;

// "uxa: o disco da pasta "<folder>" encheu ...": the last line of such an end.
QString lockFolderFullLine(const QString& folder);

// Installs the handler of SIGBUS: a fault on a page mapped from a file of
// `folder` writes lockFolderFullLine on standard error and ends the process
// with kLockFolderFullStatus at once; any other SIGBUS takes its default
// course. A later call names the folder anew.
void watchLockFolderFull(const QString& folder);

}  // namespace uxa::db
