// Files as the tests write and read them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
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

// What a Linux tool of the tests (pdftotext, pdftoppm, rsvg-convert) wrote
// to its standard output; Error says why when it is missing, did not finish
// in time or failed, and is empty otherwise.
struct ToolRun {
  QByteArray Output;
  QString Error;
};

inline ToolRun RunTool(const char* name, const QStringList& arguments,
                       int waitMs = 60000) {
  const QString tool = QStandardPaths::findExecutable(QString::fromUtf8(name));
  if (tool.isEmpty()) {
    return {{},
            QStringLiteral("%1 missing: scripts/ensure-packages.sh installs it")
                .arg(QString::fromUtf8(name))};
  }
  QProcess p;
  p.start(tool, arguments);
  if (!p.waitForFinished(waitMs)) {
    return {{},
            QStringLiteral("%1 did not finish").arg(QString::fromUtf8(name))};
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    return {{},
            QStringLiteral("%1 failed (%2): %3")
                .arg(QString::fromUtf8(name))
                .arg(p.exitCode())
                .arg(QString::fromUtf8(p.readAllStandardError()))};
  }
  return {p.readAllStandardOutput(), {}};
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
