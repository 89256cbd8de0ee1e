// Saving over a file, in this process: the in-place write that fails at
// every byte, read-only files, and the links that may be followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <string>

#include "SafeSave.h"
#include "file_helpers.h"

namespace {

using safesave::Result;

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// Every file under root, hidden ones included.
QStringList Files(const QString& root) {
  QStringList names;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    names << QDir(root).relativeFilePath(it.next());
  }
  names.sort();
  return names;
}

QByteArray Pattern(int size, char first) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>(first + i % 23);
  }
  return bytes;
}

// The cache folder, where the earlier bytes are kept during a write, in a
// folder of the test's own.
class Saving : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(cache.isValid());
    qputenv("XDG_CACHE_HOME", Local(cache.path()));
  }
  void TearDown() override {
    safesave::SetWriteSeamForTests({});
    qunsetenv("XDG_CACHE_HOME");
  }

  // Lets the next writes put budget bytes, then fails one write as a full
  // disk does; every write after that goes through.
  static void FailAfter(qint64 budget) {
    safesave::SetWriteSeamForTests(
        [budget, failed = false](int fd, const char* data, long long size,
                                 long long at) mutable -> long long {
          if (!failed) {
            if (budget == 0) {
              failed = true;
              errno = ENOSPC;
              return -1;
            }
            size = std::min<long long>(size, budget);
            budget -= size;
          }
          return pwrite(fd, data, static_cast<size_t>(size),
                        static_cast<off_t>(at));
        });
  }

  // In memory where the system has such a folder: the loops below write
  // and sync a file some thousand times, which a disk makes slow.
  static QString Scratch() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable()
               ? QStringLiteral("/dev/shm/safesave_tests-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/safesave_tests-XXXXXX");
  }

  QTemporaryDir dir{Scratch()};
  QTemporaryDir cache{Scratch()};
};

// A file with a second name is written in place; a write that fails after
// any number of bytes leaves the earlier bytes under both names, and nothing
// in the cache folder.
TEST_F(Saving, InPlaceWriteFailingAtAnyByteLeavesTheEarlierFile) {
  struct Case {
    const char* what;
    int before;
    int after;
  };
  for (const Case& c : {Case{"longer", 700, 1000}, Case{"shorter", 900, 300}}) {
    SCOPED_TRACE(c.what);
    const QByteArray earlier = Pattern(c.before, 'a');
    const QByteArray bytes = Pattern(c.after, 'A');
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const QString other = dir.filePath(QStringLiteral("other.pdf"));
    for (int n = 0; n < bytes.size(); ++n) {
      SCOPED_TRACE("failing after " + std::to_string(n) + " bytes");
      QFile::remove(path);
      QFile::remove(other);
      ASSERT_TRUE(testfiles::Write(path, earlier));
      ASSERT_EQ(link(Local(path).constData(), Local(other).constData()), 0);
      FailAfter(n);
      ASSERT_EQ(safesave::Write(path, bytes), Result::Failed);
      ASSERT_EQ(testfiles::Read(path), earlier);
      ASSERT_EQ(testfiles::Read(other), earlier);
      ASSERT_TRUE(Files(cache.path()).isEmpty())
          << Files(cache.path()).join(' ').toStdString();
    }
    FailAfter(bytes.size());
    EXPECT_EQ(safesave::Write(path, bytes), Result::Written);
    EXPECT_EQ(testfiles::Read(path), bytes);
    EXPECT_EQ(testfiles::Read(other), bytes);
  }
}

// Where even the earlier bytes cannot be put back, they stay in the cache
// folder, under the file's name (its start, for a name of 255 bytes).
TEST_F(Saving, EarlierBytesStayInTheCacheWhenTheyCannotBePutBack) {
  const QByteArray earlier = Pattern(500, 'a');
  for (const QString& name : {QStringLiteral("report.pdf"),
                              QString(251, QLatin1Char('n')) + ".pdf"}) {
    SCOPED_TRACE(name.size());
    QTemporaryDir keptIn(Scratch());
    qputenv("XDG_CACHE_HOME", Local(keptIn.path()));
    const QString path = dir.filePath(name);
    ASSERT_TRUE(testfiles::Write(path, earlier));
    ASSERT_EQ(
        link(Local(path).constData(),
             Local(dir.filePath(QString::number(name.size()))).constData()),
        0);
    safesave::SetWriteSeamForTests(
        [written = false](int fd, const char* data, long long size,
                          long long at) mutable -> long long {
          if (written) {
            errno = EIO;
            return -1;
          }
          written = true;  // half of the new bytes, then nothing more
          return pwrite(fd, data, static_cast<size_t>(size / 2),
                        static_cast<off_t>(at));
        });
    EXPECT_EQ(safesave::Write(path, Pattern(800, 'A')), Result::Failed);
    const QStringList kept = Files(keptIn.path());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QFileInfo(kept.first()).fileName().startsWith(name.left(100)))
        << kept.first().toStdString();
    EXPECT_EQ(testfiles::Read(keptIn.filePath(kept.first())), earlier);
  }
}

// Whichever way the file would be written, read-only bits refuse it, and
// whoever saves: this process may be root.
TEST_F(Saving, ReadOnlyFileIsRefusedAndUntouched) {
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "in place" : "replaced");
    const QString path = dir.filePath(secondName ? QStringLiteral("b.txt")
                                                 : QStringLiteral("a.txt"));
    ASSERT_TRUE(testfiles::Write(path, "earlier"));
    if (secondName) {
      ASSERT_EQ(link(Local(path).constData(),
                     Local(path + QStringLiteral(".other")).constData()),
                0);
    }
    ASSERT_EQ(chmod(Local(path).constData(), 0464), 0);
    EXPECT_EQ(safesave::Write(path, "new"), Result::ReadOnly);
    EXPECT_EQ(testfiles::Read(path), QByteArray("earlier"));
    struct stat st {};
    ASSERT_EQ(stat(Local(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0464U);
  }
  EXPECT_EQ(Files(dir.path()), (QStringList{"a.txt", "b.txt", "b.txt.other"}));
}

// A link in a sticky world-writable folder is followed as the kernel's
// fs.protected_symlinks follows it: when its owner is the saver or the
// folder's owner. Elsewhere any link is followed.
TEST_F(Saving, LinksAreFollowedOnlyWhereTheKernelWouldFollowThem) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to give links to other users";
  }
  struct Case {
    const char* what;
    int folderMode;
    uid_t linkOwner;
    bool throughFolderLink;  // the link names the folder the file is in
    bool followed;
  };
  const uid_t folderOwner = 1234;
  const uid_t other = 65534;
  const Case cases[] = {
      {"another's link in another's sticky folder", 01777, other, false, false},
      {"another's folder link there", 01777, other, true, false},
      {"the saver's own link there", 01777, 0, false, true},
      {"the folder owner's link there", 01777, folderOwner, false, true},
      {"another's link in a folder without the sticky bit", 0777, other, false,
       true},
      {"another's link in a sticky folder others cannot write", 01775, other,
       false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir root;
    ASSERT_EQ(chmod(Local(root.path()).constData(), 0755), 0);
    const QString mine = root.filePath(QStringLiteral("mine"));
    ASSERT_TRUE(QDir().mkdir(mine));
    const QString target = mine + QStringLiteral("/secret.txt");
    ASSERT_TRUE(testfiles::Write(target, "root's own"));
    const QString shared = root.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chown(Local(shared).constData(), folderOwner, folderOwner), 0);
    ASSERT_EQ(
        chmod(Local(shared).constData(), static_cast<mode_t>(c.folderMode)), 0);
    const QString planted = shared + QStringLiteral("/report.txt");
    const QString link =
        c.throughFolderLink ? shared + QStringLiteral("/reports") : planted;
    ASSERT_EQ(symlink(Local(c.throughFolderLink ? mine : target).constData(),
                      Local(link).constData()),
              0);
    ASSERT_EQ(lchown(Local(link).constData(), c.linkOwner, c.linkOwner), 0);
    const QString path =
        c.throughFolderLink ? link + QStringLiteral("/secret.txt") : planted;
    EXPECT_EQ(safesave::Write(path, "results"),
              c.followed ? Result::Written : Result::Failed);
    EXPECT_EQ(testfiles::Read(target),
              c.followed ? QByteArray("results") : QByteArray("root's own"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Nothing made beside the link.
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden |
                                     QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(link).fileName()});
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("safesave_tests"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
