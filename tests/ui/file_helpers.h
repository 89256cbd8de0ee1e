// Files as the tests write and read them.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include "sdyav/cp1251.h"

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

}  // namespace testfiles
