#include "SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <algorithm>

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

enum class Outcome { Done, Failed, ReadOnly, NotReplaced };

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

// Takes the blocks for size bytes before a byte is written, so that a
// quota or a full disk refuses the save while the file is still whole.
// False only where the file system said there is no room; where it cannot
// reserve, the earlier bytes kept are what protects the file.
bool Reserve([[maybe_unused]] int fd, [[maybe_unused]] qint64 size) {
#ifdef Q_OS_LINUX
  if (size == 0) {
    return true;
  }
  for (;;) {
    if (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return errno != ENOSPC && errno != EDQUOT && errno != EFBIG;
    }
  }
#else
  return true;
#endif
}

PositionalWrite& WriteSeam() {
  static PositionalWrite seam;
  return seam;
}

ssize_t PutAt(int fd, const char* data, size_t size, off_t at) {
  if (const PositionalWrite& seam = WriteSeam()) {
    return static_cast<ssize_t>(seam(fd, data, static_cast<long long>(size),
                                     static_cast<long long>(at)));
  }
  return pwrite(fd, data, size, at);
}

// Calls step(done) until total bytes are done, again where a signal cut it
// short; false on an error, or an end before total.
template <typename Step>
bool EveryByte(qint64 total, Step step) {
  qint64 done = 0;
  while (done < total) {
    const ssize_t n = step(done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += n;
  }
  return true;
}

// The whole of fd's content, size bytes long; false where it cannot be read.
bool ReadAll(int fd, qint64 size, QByteArray& bytes) {
  bytes.resize(size);
  return EveryByte(size, [&](qint64 done) {
    return pread(fd, bytes.data() + done, static_cast<size_t>(size - done),
                 static_cast<off_t>(done));
  });
}

bool WriteAll(int fd, const QByteArray& bytes) {
  return EveryByte(bytes.size(),
                   [&](qint64 done) {
                     return PutAt(fd, bytes.constData() + done,
                                  static_cast<size_t>(bytes.size() - done),
                                  static_cast<off_t>(done));
                   }) &&
         ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
}

// A copy of the earlier bytes in the cache folder while the file is being
// written over: if the program is ended half-way, they are still there.
// Removed with this object unless Keep() was called.
class KeptCopy {
 public:
  KeptCopy(const QByteArray& name, const QByteArray& bytes) {
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
        QStringLiteral("/kept");
    if (folder.startsWith(QLatin1Char('/')) && QDir().mkpath(folder)) {
      // Shortened, so that a name of 255 bytes still leaves room for the
      // ending.
      file_.setFileTemplate(
          folder + QLatin1Char('/') +
          QFileInfo(QFile::decodeName(name)).fileName().left(100) +
          QStringLiteral(".XXXXXX"));
      // Best effort: the bytes in memory are what is put back. The name is
      // asked for so that the copy has one on disk (Qt may make it nameless).
      if (file_.open() && !file_.fileName().isEmpty() &&
          file_.write(bytes) == bytes.size() && file_.flush()) {
        fsync(file_.handle());
      }
    }
  }
  void Keep() { file_.setAutoRemove(false); }

 private:
  QTemporaryFile file_;
};

// Writes bytes over the earlier file fd, which stat described; the earlier
// bytes are put back when anything fails.
Result Overwrite(int fd, const QByteArray& name, const QByteArray& bytes,
                 const Earlier& earlier) {
  struct stat now {};
  // Still the file that was looked at, and a plain one.
  if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) ||
      now.st_dev != earlier.st_dev || now.st_ino != earlier.st_ino) {
    return Result::Failed;
  }
  if ((now.st_mode & S_IWUSR) == 0) {
    return Result::ReadOnly;
  }
  QByteArray before;
  if (!HasRoom(fd, bytes.size()) || !ReadAll(fd, now.st_size, before) ||
      !Reserve(fd, bytes.size())) {
    return Result::Failed;
  }
  KeptCopy copy(name, before);
  if (WriteAll(fd, bytes)) {
    return Result::Written;
  }
  if (!WriteAll(fd, before)) {
    copy.Keep();
  }
  return Result::Failed;
}

// The way of mode "w": the same file, its content rewritten. earlier is
// null for a file that is to be made.
Result WriteInPlace(const QByteArray& name, const QByteArray& bytes,
                    const Earlier* earlier) {
  int flags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  if (earlier == nullptr) {
    flags |= O_CREAT | O_EXCL;
  }
  const int fd = open(name.constData(), flags, 0666);
  if (fd < 0) {
    return Result::Failed;
  }
  Result result = Result::Failed;
  if (earlier != nullptr) {
    result = Overwrite(fd, name, bytes, *earlier);
  } else if (HasRoom(fd, bytes.size()) && WriteAll(fd, bytes)) {
    result = Result::Written;
  }
  if (close(fd) != 0 && result == Result::Written) {
    result = Result::Failed;
  }
  if (result != Result::Written && earlier == nullptr) {
    unlink(name.constData());
  }
  return result;
}

// Whether a symbolic link owned by linkOwner, in the folder that stat
// described, may be followed: the rule of the kernel's fs.protected_symlinks.
bool MayFollow(uid_t linkOwner, const struct stat& folder) {
  const bool sticky =
      (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !sticky || linkOwner == geteuid() || linkOwner == folder.st_uid;
}

// The file that the absolute path leads to, each symbolic link on the way
// followed only where MayFollow allows. Empty where a link may not be
// followed, leads nowhere, or a folder on the way cannot be looked at; a
// name that does not exist yet is a file to be made.
QByteArray Resolve(const QByteArray& absolute) {
  std::vector<QByteArray> left;  // the next part at the back
  const auto push = [&left](const QByteArray& path) {
    const QList<QByteArray> parts = path.split('/');
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
      if (!it->isEmpty()) {
        left.push_back(*it);
      }
    }
  };
  push(absolute);
  QByteArray done;  // without links; empty for the root
  bool lastFromLink = false;
  int links = 0;
  while (!left.empty()) {
    const QByteArray part = left.back();
    left.pop_back();
    const bool last = left.empty();
    if (part == ".") {
      continue;
    }
    if (part == "..") {
      done.truncate(std::max<qsizetype>(0, done.lastIndexOf('/')));
      continue;
    }
    const QByteArray next = done + '/' + part;
    struct stat st {};
    if (lstat(next.constData(), &st) != 0) {
      return errno == ENOENT && last && !lastFromLink ? next : QByteArray();
    }
    if (!S_ISLNK(st.st_mode)) {
      done = next;
      continue;
    }
    struct stat folder {};
    if (++links > 40 ||
        stat(done.isEmpty() ? "/" : done.constData(), &folder) != 0 ||
        !MayFollow(st.st_uid, folder)) {
      return {};
    }
    QByteArray to(static_cast<qsizetype>(st.st_size) + 1, '\0');
    const ssize_t got =
        readlink(next.constData(), to.data(), static_cast<size_t>(to.size()));
    if (got <= 0 || got >= to.size()) {
      return {};  // empty, or changed meanwhile
    }
    to.truncate(got);
    if (to.startsWith('/')) {
      done.clear();
    }
    lastFromLink = last || lastFromLink;
    push(to);
  }
  return done.isEmpty() ? QByteArray("/") : done;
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
  // Made read-only while the bytes were prepared, or while the question
  // before overwriting was open.
  if (IsReadOnly(target)) {
    file.cancelWriting();
    file.commit();
    return Outcome::ReadOnly;
  }
  // Everything is written: what fails now is the rename.
  return file.commit() ? Outcome::Done : Outcome::NotReplaced;
}

Result Of(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done:
      return Result::Written;
    case Outcome::ReadOnly:
      return Result::ReadOnly;
    case Outcome::Failed:
    case Outcome::NotReplaced:
      break;
  }
  return Result::Failed;
}

}  // namespace

Result Write(const QString& path, const QByteArray& bytes) {
  if (path.isEmpty()) {
    return Result::Failed;
  }
#ifdef Q_OS_UNIX
  // The link stays; its target is what is saved over. A loop or a target
  // that cannot be found is an error, not a reason to replace the link.
  const QByteArray name =
      Resolve(QFile::encodeName(QFileInfo(path).absoluteFilePath()));
  if (name.isEmpty()) {
    return Result::Failed;
  }
  const QString target = QFile::decodeName(name);
  Earlier earlier{};
  const bool exists = lstat(name.constData(), &earlier) == 0;
  if (!exists && errno != ENOENT) {
    return Result::Failed;
  }
  // A device or a FIFO is never replaced by a regular file.
  if (exists && !S_ISREG(earlier.st_mode)) {
    return Result::Failed;
  }
  if (exists && (earlier.st_mode & S_IWUSR) == 0) {
    return Result::ReadOnly;
  }
  bool replaceable = !exists || earlier.st_nlink == 1;
#ifdef Q_OS_LINUX
  if (exists && replaceable) {
    bool ok = false;
    replaceable = AttributeNames(-1, name, ok).empty() && ok;
  }
#endif
  if (replaceable) {
    const Outcome outcome = Replace(target, bytes, exists ? &earlier : nullptr);
    if (outcome != Outcome::NotReplaced) {
      return Of(outcome);
    }
  }
  return WriteInPlace(name, bytes, exists ? &earlier : nullptr);
#else
  const QFileInfo info(path);
  const QString target = info.isSymLink() ? info.canonicalFilePath() : path;
  if (target.isEmpty()) {
    return Result::Failed;
  }
  if (IsReadOnly(target)) {
    return Result::ReadOnly;
  }
  if (QFileInfo::exists(target) && !QFileInfo(target).isFile()) {
    return Result::Failed;
  }
  return Of(Replace(target, bytes, nullptr));
#endif
}

bool IsReadOnly(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && info.isFile() &&
         !info.permissions().testFlag(QFileDevice::WriteOwner);
}

void SetWriteSeamForTests(PositionalWrite write) {
#ifdef Q_OS_UNIX
  WriteSeam() = std::move(write);
#else
  static_cast<void>(write);
#endif
}

}  // namespace safesave
