#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include "sdyav/map_source.h"
#include "sdyav/texts.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace regularfile {
namespace {

namespace texts = sdyav::texts;

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString NotAFile(texts::NotAFile what) {
  return Qs(texts::NotAFileProblem(what));
}

#ifdef _WIN32

QString OpenChecked(const QString& path, QFile& file) {
  const QString native = QDir::toNativeSeparators(path);
  // A device's name is one in every folder, and \\.\ names a device or a
  // pipe: opened, CON waits for the console, COM1 for the port.
  if (native.startsWith(QStringLiteral("\\\\.\\")) ||
      native.startsWith(QStringLiteral("\\\\?\\GLOBALROOT")) ||
      sdyav::IsWindowsDeviceName(QFileInfo(path).fileName().toStdString())) {
    return NotAFile(texts::NotAFile::Device);
  }
  const QFileInfo info(path);
  if (info.isDir()) {
    return NotAFile(texts::NotAFile::Folder);
  }
  file.setFileName(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return file.error() == QFileDevice::OpenError && !info.exists()
               ? Qs(texts::kNoSuchFile)
               : file.errorString();
  }
  // What was opened: a disk file and nothing else, before a byte is read.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  const DWORD type = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION about{};
  QString problem;
  if (type == FILE_TYPE_PIPE) {
    problem = NotAFile(texts::NotAFile::Pipe);
  } else if (type == FILE_TYPE_CHAR) {
    problem = NotAFile(texts::NotAFile::Device);
  } else if (type != FILE_TYPE_DISK ||
             !GetFileInformationByHandle(handle, &about)) {
    problem = NotAFile(texts::NotAFile::Other);
  } else if ((about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    problem = NotAFile(texts::NotAFile::Folder);
  }
  if (!problem.isEmpty()) {
    file.close();
  }
  return problem;
}

#else

QString KindProblem(mode_t mode) {
  if (S_ISREG(mode)) {
    return {};
  }
  if (S_ISDIR(mode)) {
    return NotAFile(texts::NotAFile::Folder);
  }
  if (S_ISFIFO(mode)) {
    return NotAFile(texts::NotAFile::Pipe);
  }
  if (S_ISCHR(mode) || S_ISBLK(mode)) {
    return NotAFile(texts::NotAFile::Device);
  }
  if (S_ISSOCK(mode)) {
    return NotAFile(texts::NotAFile::Socket);
  }
  return NotAFile(texts::NotAFile::Other);
}

QString ErrnoProblem(int error) {
  if (error == ENOENT || error == ENOTDIR) {
    return Qs(texts::kNoSuchFile);
  }
  if (error == EACCES || error == EPERM) {
    return Qs(texts::kNotReadable);
  }
  return QString::fromLocal8Bit(std::strerror(error));
}

QString OpenChecked(const QString& path, QFile& file) {
  const QByteArray name = QFile::encodeName(path);
  struct stat before {};
  // Through a link to what it names: a link to a device is a device.
  if (stat(name.constData(), &before) != 0) {
    return ErrnoProblem(errno);
  }
  if (QString problem = KindProblem(before.st_mode); !problem.isEmpty()) {
    return problem;
  }
  // Not blocking even if it was swapped for a pipe since, and never made
  // the program's terminal.
  const int fd =
      open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    return ErrnoProblem(errno);
  }
  struct stat opened {};
  QString problem;
  if (fstat(fd, &opened) != 0) {
    problem = ErrnoProblem(errno);
  } else {
    problem = KindProblem(opened.st_mode);
  }
  const int flags = fcntl(fd, F_GETFL);
  if (problem.isEmpty() &&
      (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    problem = ErrnoProblem(errno);
  }
  if (problem.isEmpty() &&
      !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    problem = file.errorString();
  }
  if (!problem.isEmpty()) {
    close(fd);
  }
  return problem;
}

#endif

}  // namespace

QString Open(const QString& path, QFile& file) {
  return OpenChecked(path, file);
}

QString Read(const QString& path, qint64 limit, QByteArray* bytes) {
  QFile file;
  if (QString problem = Open(path, file); !problem.isEmpty()) {
    return problem;
  }
  *bytes = file.read(limit + 1);
  if (file.error() != QFileDevice::NoError) {
    return file.errorString();
  }
  return {};
}

}  // namespace regularfile
