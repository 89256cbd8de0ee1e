// Saving over a file without losing what it had: its owner, group,
// permission bits, other names and links.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace safesave {

enum class Result {
  Written,
  // The file's permission bits let not even its owner write it: such a
  // file is never saved over, whoever saves. Nothing was touched.
  ReadOnly,
  Failed,  // the earlier file is as it was
};

// Writes bytes to path. The earlier file is replaced by a complete new one
// where that keeps everything it had; where it cannot (no new file can be
// made beside it, the rename is refused, it has other names, or its owner or
// attributes could not be carried over), it is written in place: its room
// reserved first where the file system can, its earlier bytes kept (and a
// copy in the cache folder while the write lasts) and put back when the
// write fails; a file this process may write but not read is then not
// written. A symbolic link keeps pointing to its target, which gets the
// bytes; a link is followed only where the kernel's protection of sticky
// world-writable folders would follow it, whatever the system's setting.
// Read-only is checked as the bytes are written, so a file made read-only
// after the question before overwriting is still refused.
Result Write(const QString& path, const QByteArray& bytes);

// Whether path names an existing file whose permission bits let not even
// its owner write it.
bool IsReadOnly(const QString& path);

// How the in-place path puts bytes at an offset of an open file: pwrite,
// unless a test puts in one that fails. Returns what pwrite returns, with
// errno set on failure. An empty function restores pwrite.
using PositionalWrite = std::function<long long(int fd, const char* data,
                                                long long size, long long at)>;
void SetWriteSeamForTests(PositionalWrite write);

}  // namespace safesave
