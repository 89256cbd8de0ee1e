// Saving over a file without losing what it had: its owner, group,
// permission bits, other names and links.
#pragma once

#include <QByteArray>
#include <QString>

namespace safesave {

// Writes bytes to path. The earlier file is replaced by a complete new one
// where that keeps everything it had; where it cannot (no new file can be
// made beside it, the rename is refused, it has other names, or its owner or
// attributes could not be carried over), it is written in place, once the
// file system has room for the bytes. A symbolic link keeps pointing to its
// target, which gets the bytes. False when anything failed; the earlier file
// is then as it was.
bool Write(const QString& path, const QByteArray& bytes);

// Whether path names an existing file whose permission bits let not even
// its owner write it: such a file is never saved over, whoever saves.
bool IsReadOnly(const QString& path);

}  // namespace safesave
