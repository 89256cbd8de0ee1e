// Files as the tests write and read them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "sdyav/cp1251.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <QDir>
#endif

namespace testfiles {

// What a save of these five lines must write: Windows-1251, CR LF each.
inline QByteArray ResultsFile(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes +=
        QByteArray::fromStdString(*sdyav::EncodeCp1251(line.toStdString()));
    bytes += "\r\n";
  }
  return bytes;
}

inline QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

#ifdef _WIN32
// A file another program holds open and shares with no one, as Windows
// programs hold the documents they have open: it can be neither written nor
// replaced.
class HeldOpen {
 public:
  explicit HeldOpen(const QString& path)
      : handle_(CreateFileW(reinterpret_cast<const wchar_t*>(
                                QDir::toNativeSeparators(path).utf16()),
                            GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    if (Held()) {
      CloseHandle(handle_);
    }
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};
#endif

}  // namespace testfiles
