#include "SafeSave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif
#endif

namespace safesave {
namespace {

enum class Outcome { Done, Failed, NotReplaced };

#ifdef Q_OS_UNIX
using Earlier = struct stat;
#else
struct Earlier {};
#endif

#ifdef Q_OS_UNIX

#ifdef Q_OS_LINUX
// The names of the extended attributes (ACLs, labels) of fd, or of path when
// fd is -1; nothing where the file system keeps none.
std::vector<QByteArray> AttributeNames(int fd, const QByteArray& path,
                                       bool& ok) {
  ok = true;
  for (;;) {
    const ssize_t size = fd >= 0 ? flistxattr(fd, nullptr, 0)
                                 : listxattr(path.constData(), nullptr, 0);
    if (size < 0) {
      ok = errno == ENOTSUP;
      return {};
    }
    QByteArray list(size, '\0');
    const auto room = static_cast<size_t>(size);
    const ssize_t got = fd >= 0
                            ? flistxattr(fd, list.data(), room)
                            : listxattr(path.constData(), list.data(), room);
    if (got < 0 && errno == ERANGE) {
      continue;  // grew meanwhile
    }
    if (got < 0) {
      ok = false;
      return {};
    }
    list.truncate(got);
    std::vector<QByteArray> names;
    for (const QByteArray& name : list.split('\0')) {
      if (!name.isEmpty()) {
        names.push_back(name);
      }
    }
    return names;
  }
}
#endif

// Gives the new file fd the owner, group and permission bits of the earlier
// one; false where this process may not.
bool TakeOver(int fd, const Earlier& earlier) {
  struct stat now {};
  if (fstat(fd, &now) != 0) {
    return false;
  }
  if ((now.st_uid != earlier.st_uid || now.st_gid != earlier.st_gid) &&
      fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
    return false;
  }
  // After the owner: a change of owner clears the set-id bits.
  if (fchmod(fd, earlier.st_mode & 07777) != 0) {
    return false;
  }
#ifdef Q_OS_LINUX
  // Attributes the folder handed down, such as a default ACL, were not the
  // earlier file's.
  bool ok = false;
  for (const QByteArray& name : AttributeNames(fd, {}, ok)) {
    if (fremovexattr(fd, name.constData()) != 0) {
      return false;
    }
  }
  if (!ok) {
    return false;
  }
#endif
  return true;
}

// Whether this process may make the file fd size bytes long and the file
// system has that much room left, counting none of the earlier text's.
bool HasRoom(int fd, qint64 size) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) > limit.rlim_cur) {
    return false;
  }
  struct statvfs fs {};
  if (fstatvfs(fd, &fs) != 0) {
    return false;
  }
  const auto block =
      static_cast<qint64>(fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize);
  if (block <= 0) {
    return false;
  }
  const auto needed = static_cast<fsblkcnt_t>((size + block - 1) / block);
  return fs.f_bavail >= needed;
}

bool WriteAll(int fd, const QByteArray& bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.constData() + done,
                             static_cast<size_t>(bytes.size() - done),
                             static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += n;
  }
  return ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
}

// The way of mode "w": the same file, its content rewritten. earlier is
// null for a file that is to be made.
bool WriteInPlace(const QString& target, const QByteArray& bytes,
                  const Earlier* earlier) {
  const QByteArray name = QFile::encodeName(target);
  int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  if (earlier == nullptr) {
    flags |= O_CREAT | O_EXCL;
  }
  const int fd = open(name.constData(), flags, 0666);
  if (fd < 0) {
    return false;
  }
  struct stat now {};
  // Still the file that was looked at, and a plain one.
  bool ok = fstat(fd, &now) == 0 && S_ISREG(now.st_mode) &&
            (earlier == nullptr ||
             (now.st_dev == earlier->st_dev && now.st_ino == earlier->st_ino));
  ok = ok && HasRoom(fd, bytes.size()) && WriteAll(fd, bytes);
  ok = close(fd) == 0 && ok;
  if (!ok && earlier == nullptr) {
    unlink(name.constData());
  }
  return ok;
}

#endif  // Q_OS_UNIX

// A complete new file renamed over the earlier one.
Outcome Replace(const QString& target, const QByteArray& bytes,
                [[maybe_unused]] const Earlier* earlier) {
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) {
    return Outcome::NotReplaced;
  }
#ifdef Q_OS_UNIX
  if (earlier != nullptr && !TakeOver(file.handle(), *earlier)) {
    file.cancelWriting();
    file.commit();
    return Outcome::NotReplaced;
  }
#endif
  // commit() alone does not see a failure of the last buffered write.
  if (file.write(bytes) != bytes.size() || !file.flush()) {
    file.cancelWriting();
    file.commit();
    return Outcome::Failed;
  }
  // Everything is written: what fails now is the rename.
  return file.commit() ? Outcome::Done : Outcome::NotReplaced;
}

}  // namespace

bool Write(const QString& path, const QByteArray& bytes) {
  // The link stays; its target is what is saved over. A loop or a target
  // that cannot be found is an error, not a reason to replace the link.
  const QFileInfo link(path);
  const QString target = link.isSymLink() ? link.canonicalFilePath() : path;
  if (target.isEmpty()) {
    return false;
  }
#ifdef Q_OS_UNIX
  Earlier earlier{};
  const bool exists =
      stat(QFile::encodeName(target).constData(), &earlier) == 0;
  if (!exists && errno != ENOENT) {
    return false;
  }
  // A device or a FIFO is never replaced by a regular file.
  if (exists && !S_ISREG(earlier.st_mode)) {
    return false;
  }
  bool replaceable = !exists || earlier.st_nlink == 1;
#ifdef Q_OS_LINUX
  if (exists && replaceable) {
    bool ok = false;
    replaceable =
        AttributeNames(-1, QFile::encodeName(target), ok).empty() && ok;
  }
#endif
  if (replaceable) {
    const Outcome outcome = Replace(target, bytes, exists ? &earlier : nullptr);
    if (outcome != Outcome::NotReplaced) {
      return outcome == Outcome::Done;
    }
  }
  return WriteInPlace(target, bytes, exists ? &earlier : nullptr);
#else
  const QFileInfo info(target);
  if (info.exists() && !info.isFile()) {
    return false;
  }
  return Replace(target, bytes, nullptr) == Outcome::Done;
#endif
}

bool IsReadOnly(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile() &&
         !info.permissions().testFlag(QFileDevice::WriteOwner);
}

}  // namespace safesave
