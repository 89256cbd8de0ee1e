// Preloaded into a child (LD_PRELOAD): an exhausted disk quota under one
// folder, $SDYAV_QUOTA_FOLDER. A write there may use only the blocks its
// file already has; past them it fails with EDQUOT, after writing what
// fits. $SDYAV_QUOTA_RESERVE says how fallocate answers there: "refused"
// (EDQUOT, as a real quota does) or "unsupported" (EOPNOTSUPP, as a file
// system that cannot reserve does).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// Whether fd is a regular file under the folder.
bool Limited(int fd, struct stat& st) {
  const char* folder = std::getenv("SDYAV_QUOTA_FOLDER");
  if (folder == nullptr || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    return false;
  }
  char link[64];
  char path[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) {
    return false;
  }
  path[n] = '\0';
  const size_t length = std::strlen(folder);
  return std::strncmp(path, folder, length) == 0 && path[length] == '/';
}

// How many of size bytes at offset at the quota lets fd take; -1 with
// EDQUOT for none.
ssize_t Room(int fd, off_t at, size_t size) {
  struct stat st {};
  if (!Limited(fd, st)) {
    return static_cast<ssize_t>(size);
  }
  const off_t have = static_cast<off_t>(st.st_blocks) * 512;
  if (size > 0 && at >= have) {
    errno = EDQUOT;
    return -1;
  }
  return static_cast<ssize_t>(size < static_cast<size_t>(have - at)
                                  ? size
                                  : static_cast<size_t>(have - at));
}

// 0 where fallocate may go on, else the error it gives.
int Reserve(int fd) {
  struct stat st {};
  if (!Limited(fd, st)) {
    return 0;
  }
  const char* how = std::getenv("SDYAV_QUOTA_RESERVE");
  return how != nullptr && std::strcmp(how, "unsupported") == 0 ? EOPNOTSUPP
                                                                : EDQUOT;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const off_t at = lseek(fd, 0, SEEK_CUR);
  const ssize_t room = at < 0 ? static_cast<ssize_t>(size) : Room(fd, at, size);
  return room < 0 ? -1 : next(fd, data, static_cast<size_t>(room));
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
  static const auto next =
      Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const ssize_t room = Room(fd, at, size);
  return room < 0 ? -1 : next(fd, data, static_cast<size_t>(room), at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
  static const auto next =
      Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
  const ssize_t room = Room(fd, at, size);
  return room < 0 ? -1 : next(fd, data, static_cast<size_t>(room), at);
}

int fallocate(int fd, int mode, off_t at, off_t size) {
  static const auto next = Next<int (*)(int, int, off_t, off_t)>("fallocate");
  if (const int error = Reserve(fd); error != 0) {
    errno = error;
    return -1;
  }
  return next(fd, mode, at, size);
}

int fallocate64(int fd, int mode, off_t at, off_t size) {
  static const auto next = Next<int (*)(int, int, off_t, off_t)>("fallocate64");
  if (const int error = Reserve(fd); error != 0) {
    errno = error;
    return -1;
  }
  return next(fd, mode, at, size);
}

}  // extern "C"
