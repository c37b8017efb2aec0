/* Loaded with LD_PRELOAD into a program that opens an embedded database: the
 * first time the program takes a mutex that lies in the engine's shared trace
 * file ("fb12_trace" in the engine's lock folder), it stops itself (SIGSTOP)
 * while still holding it. That is the state a program killed or frozen at the
 * wrong moment leaves behind: the mutex stays taken, and every other process
 * that shares the file waits on it.
 *
 * The engine maps the file with mmap64; the path of each file mapping is read
 * from /proc/self/fd, so a lock costs one comparison. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

static const char kTraceFile[] = "fb12_trace";

/* The address range of the last mapping of the trace file. */
static volatile uintptr_t traceStart, traceEnd;

static int isTraceFile(int fd) {
  char link[64], path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return 0;
  path[n] = 0;
  const size_t tail = sizeof kTraceFile - 1;
  return (size_t)n >= tail && strcmp(path + n - tail, kTraceFile) == 0;
}

static void noteMapping(void* address, size_t length, int fd) {
  if (address == MAP_FAILED || fd < 0 || !isTraceFile(fd)) return;
  traceStart = (uintptr_t)address;
  traceEnd = traceStart + length;
}

typedef void* (*MmapFunction)(void*, size_t, int, int, int, off_t);

static void* mapAndNote(MmapFunction* real, const char* name, void* address, size_t length, int protection,
                        int flags, int fd, off_t offset) {
  if (!*real) *real = (MmapFunction)dlsym(RTLD_NEXT, name);
  void* mapped = (*real)(address, length, protection, flags, fd, offset);
  noteMapping(mapped, length, fd);
  return mapped;
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  static MmapFunction real;
  return mapAndNote(&real, "mmap64", address, length, protection, flags, fd, offset);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  static MmapFunction real;
  return mapAndNote(&real, "mmap", address, length, protection, flags, fd, offset);
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  static int (*real)(pthread_mutex_t*);
  if (!real) real = (int (*)(pthread_mutex_t*))dlsym(RTLD_NEXT, "pthread_mutex_lock");
  const int result = real(mutex);
  const uintptr_t at = (uintptr_t)mutex;
  if (result == 0 && at >= traceStart && at < traceEnd) raise(SIGSTOP);
  return result;
}
