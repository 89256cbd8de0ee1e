// Files from others opened for reading: only a regular file, whatever its
// name says. A pipe, a device or a link to one would block the window in
// the kernel or never end; such a name is refused with its reason, checked
// before it is opened and again on what was opened, so that a file swapped
// for one in between blocks nothing either.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace regularfile {

// Opens path into file (read only) when it is a regular file; else the
// reason, in the engine's words, and file is left closed.
QString Open(const QString& path, QFile& file);

// A regular file's bytes, at most limit + 1 of them whatever its size
// says: more than limit tells the caller it is too large.
QString Read(const QString& path, qint64 limit, QByteArray* bytes);

}  // namespace regularfile
