// The program in child processes: exit statuses, the regional setting, and
// saves over earlier files: what they keep, and failures that harm nothing.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "file_helpers.h"

namespace {

struct Child {
  int status = -1;
  bool crashed = false;
  QStringList lines;  // standard output

  bool Has(const QString& line) const { return lines.contains(line); }
  QStringList Starting(const QString& prefix) const {
    QStringList found;
    for (const QString& l : lines) {
      if (l.startsWith(prefix)) {
        found << l;
      }
    }
    return found;
  }
};

// Runs ui_child with args; locale is the regional setting; asUser, when
// this process is root, drops to the unprivileged user "nobody". Each entry
// of settings, "NAME=value", sets a variable after those; "-NAME" removes it.
Child RunChild(const QStringList& args,
               const QString& locale = QStringLiteral("ru_RU.UTF-8"),
               bool asUser = false, const QStringList& settings = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("LC_ALL"), locale);
  env.remove(QStringLiteral("LC_NUMERIC"));
  for (const QString& setting : settings) {
    if (setting.startsWith('-')) {
      env.remove(setting.mid(1));
    } else {
      env.insert(setting.section('=', 0, 0), setting.section('=', 1));
    }
  }
  p.setProcessEnvironment(env);
  QString program = QStringLiteral(UI_CHILD);
  QStringList arguments = args;
  QTemporaryDir copyDir;
  if (asUser && geteuid() == 0) {
    // The build folder may be closed to that user: run a copy from a folder
    // open to it.
    EXPECT_EQ(chmod(copyDir.path().toLocal8Bit().constData(), 0755), 0);
    const QString copy = copyDir.filePath(QStringLiteral("ui_child"));
    EXPECT_TRUE(QFile::copy(program, copy));
    program = copy;
    arguments = QStringList{QStringLiteral("--reuid=65534"),
                            QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"),
                            QStringLiteral("--"), program} +
                args;
    program = QStringLiteral("setpriv");
  }
  p.start(program, arguments);
  Child c;
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << "child did not end: " << args.join(' ').toStdString();
    return c;
  }
  c.crashed = p.exitStatus() != QProcess::NormalExit;
  c.status = p.exitCode();
  c.lines = QString::fromUtf8(p.readAllStandardOutput())
                .split('\n', Qt::SkipEmptyParts);
  const QByteArray err = p.readAllStandardError();
  if (c.status != 0 || c.crashed) {
    std::fprintf(stderr, "%s\n", err.constData());
  }
  return c;
}

QByteArray DefaultFile(const QString& separator) {
  const QString lines[] = {
      QStringLiteral("Глубина зоны заражения: 128934") + separator +
          QStringLiteral("84 м"),
      QStringLiteral("Ширина зоны заражения: 3868") + separator +
          QStringLiteral("04 м"),
      QStringLiteral("Площадь зоны поражения: 249362864") + separator +
          QStringLiteral("00 м2"),
      QStringLiteral(
          "Время подхода зараженного воздуха к объекту экономики: 500") +
          separator + QStringLiteral("00 c"),
      QStringLiteral("Продолжительность поражающего действия СДЯВ: 1") +
          separator + QStringLiteral("30 час"),
  };
  return testfiles::ResultsFile(
      QStringList(std::begin(lines), std::end(lines)));
}

QByteArray Read(const QString& path) { return testfiles::Read(path); }

void Write(const QString& path, const QByteArray& bytes) {
  ASSERT_TRUE(testfiles::Write(path, bytes));
}

const QString kWriteError =
    QStringLiteral("box: Ошибка записи файла|Ошибка!|Critical|Ok");

// A name as the system calls take it.
struct Local {
  explicit Local(const QString& path) : bytes(QFile::encodeName(path)) {}
  operator const char*() const { return bytes.constData(); }  // NOLINT
  QByteArray bytes;
};

// What a save must keep of a file, or change.
struct FileState {
  ino_t ino = 0;
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  nlink_t links = 0;
  bool operator==(const FileState&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const FileState& s) {
    return out << "ino " << s.ino << " owner " << s.uid << ":" << s.gid
               << " mode " << std::oct << s.mode << std::dec << " links "
               << s.links;
  }
};

FileState StateOf(const QString& path) {
  struct stat st {};
  if (stat(Local(path), &st) != 0) {
    return {};
  }
  return {st.st_ino, st.st_uid, st.st_gid, st.st_mode, st.st_nlink};
}

// Every name under root, hidden ones and links included.
QStringList Tree(const QString& root) {
  QStringList names;
  QDirIterator it(
      root,
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
      QDirIterator::Subdirectories);
  while (it.hasNext()) {
    names << QDir(root).relativeFilePath(it.next());
  }
  names.sort();
  return names;
}

// The boxes shown but the question before overwriting, and any modal
// window nobody expected.
QStringList Failures(const Child& child) {
  QStringList found;
  for (const QString& l : child.lines) {
    if ((l.startsWith(QStringLiteral("box:")) &&
         !l.endsWith(QStringLiteral("|No,Yes"))) ||
        l.startsWith(QStringLiteral("unexpected:"))) {
      found << l;
    }
  }
  return found;
}

TEST(Program, SavedBytesFollowTheRegionalSeparator) {
  struct Case {
    const char* locale;
    const char* separator;
  };
  for (const Case& c : {Case{"ru_RU.UTF-8", ","}, Case{"en_US.UTF-8", "."},
                        Case{"de_DE.UTF-8", ","}}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("result.txt"));
    const Child child =
        RunChild({QStringLiteral("save"), path}, QString::fromUtf8(c.locale));
    EXPECT_EQ(child.status, 0) << c.locale;
    EXPECT_TRUE(child.Has(QStringLiteral("saved")))
        << child.lines.join('\n').toStdString();
    EXPECT_TRUE(child.Starting(QStringLiteral("box:")).isEmpty()) << c.locale;
    const QByteArray bytes = Read(path);
    EXPECT_EQ(bytes, DefaultFile(QString::fromUtf8(c.separator))) << c.locale;
    // The captions' characters, one byte each, and CR LF five times.
    EXPECT_EQ(bytes.size(), 222 + 10) << c.locale;
  }
}

// A separator that Windows-1251 cannot hold is saved as a point, never as a
// "?"; the window keeps it. Qt takes the regional setting from the
// environment, so the locale need not be installed.
TEST(Program, SeparatorOutsideTheCodePageIsSavedAsAPoint) {
  const QString locale = QStringLiteral("ar_EG.UTF-8");
  const Child probe = RunChild({QStringLiteral("separator")}, locale);
  if (probe.Starting(QStringLiteral("separator: ")) !=
      QStringList{QStringLiteral("separator: ٫")}) {
    GTEST_SKIP() << "ar_EG does not give the Arabic separator here: "
                 << probe.lines.join('\n').toStdString();
  }
  EXPECT_EQ(
      probe.Starting(QStringLiteral("line: ")),
      QStringList{QStringLiteral("line: Глубина зоны заражения: 128934٫84 м")});
  // The zone picture's figures in the lines' digits, not the setting's own.
  const QString prefix = QStringLiteral("zone digits: ");
  const QStringList zone = probe.Starting(prefix);
  ASSERT_EQ(zone.size(), 1) << probe.lines.join('\n').toStdString();
  const QString digits = zone.first().mid(prefix.size());
  EXPECT_FALSE(digits.isEmpty());
  EXPECT_FALSE(digits.contains(QRegularExpression(QStringLiteral("[^0-9]"))))
      << digits.toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("result.txt"));
  Write(path, "earlier");
  const Child child = RunChild({QStringLiteral("save"), path}, locale);
  EXPECT_EQ(child.status, 0);
  EXPECT_TRUE(Failures(child).isEmpty())
      << child.lines.join('\n').toStdString();
  EXPECT_EQ(Read(path), DefaultFile(QStringLiteral(".")));
}

// Root ignores permissions, so the child runs as "nobody". Another's file
// that its owner may write passes the dialog, and the save reports it; a new
// file in a folder closed to the user is not made.
TEST(Program, UnwritableFileKeepsTheEarlierFile) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to save as another user";
  }
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "another's file" : "new file in a closed folder");
    QTemporaryDir dir;
    ASSERT_EQ(chmod(Local(dir.path()), exists ? 0777 : 0555), 0);
    const QString path = dir.filePath(QStringLiteral("result.txt"));
    if (exists) {
      Write(path, "earlier");
      ASSERT_EQ(chmod(Local(path), 0644), 0);
    }
    const Child child = RunChild({QStringLiteral("save"), path},
                                 QStringLiteral("ru_RU.UTF-8"), true);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Failures(child), QStringList{kWriteError})
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(Read(path), exists ? QByteArray("earlier") : "<missing>");
    EXPECT_EQ(Tree(dir.path()),
              exists ? QStringList{"result.txt"} : QStringList());
  }
}

// Read-only is what the bits say: not even the owner may write. Root, who
// could write it, is refused as well.
TEST(Program, ReadOnlyFileIsRefusedByTheDialog) {
  struct Case {
    int mode;
    bool asUser;
  };
  for (const Case& c : {Case{0444, true}, Case{0444, false}, Case{0464, true},
                        Case{0464, false}}) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.asUser ? " nobody" : " root"));
    QTemporaryDir dir;
    ASSERT_EQ(chmod(Local(dir.path()), 0777), 0);
    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    Write(path, "earlier");
    ASSERT_EQ(chmod(Local(path), static_cast<mode_t>(c.mode)), 0);
    const Child child = RunChild({QStringLiteral("save"), path},
                                 QStringLiteral("ru_RU.UTF-8"), c.asUser);
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.Starting(QStringLiteral("box:")),
              QStringList{QStringLiteral(
                  "box: Сохранить...|Файл «kept.txt» доступен только для "
                  "чтения.\\nВыберите другое имя.|Warning|Ok")})
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(Read(path), QByteArray("earlier"));
    EXPECT_EQ(StateOf(path).mode & 07777, static_cast<mode_t>(c.mode));
  }
}

// Writes past 100 bytes fail, as on a full disk, and the program lives on
// to say so: replaced or written in place, the text or the report, the
// earlier file stays whole, under every name.
TEST(Program, FullDiskKeepsTheEarlierFile) {
  for (const auto& [mode, name] :
       {std::pair{"save", "result.txt"}, std::pair{"pdf", "report.pdf"}}) {
    for (const bool secondName : {false, true}) {
      SCOPED_TRACE(std::string(mode) +
                   (secondName ? ", in place" : ", replaced"));
      QTemporaryDir dir;
      const QString path = dir.filePath(QString::fromUtf8(name));
      const QByteArray earlier = "earlier results\r\n";
      Write(path, earlier);
      const QString other = dir.filePath(QStringLiteral("other"));
      if (secondName) {
        ASSERT_EQ(link(Local(path), Local(other)), 0);
      }
      const QStringList entries = Tree(dir.path());
      const Child child =
          RunChild({QStringLiteral("--fsize-limit"), QStringLiteral("100"),
                    QString::fromUtf8(mode), path});
      EXPECT_FALSE(child.crashed);
      EXPECT_EQ(child.status, 0);
      EXPECT_TRUE(child.Has(kWriteError))
          << child.lines.join('\n').toStdString();
      EXPECT_EQ(Read(path), earlier);
      if (secondName) {
        EXPECT_EQ(Read(other), earlier);
      }
      EXPECT_EQ(Tree(dir.path()), entries);
    }
  }
}

// Under an exhausted quota, which the free space does not show (a shim lets
// a write use only the blocks its file has), a report exported over an
// 8,000-byte one with a second name leaves the earlier bytes under both:
// refused before a byte is written where the quota refuses the reservation,
// put back where the file system cannot reserve.
TEST(Program, ExhaustedQuotaKeepsTheEarlierReport) {
  QByteArray earlier(8000, '\0');
  for (int i = 0; i < earlier.size(); ++i) {
    earlier[i] = static_cast<char>('a' + i % 26);
  }
  QByteArray asan = qgetenv("ASAN_OPTIONS");
  asan += asan.isEmpty() ? "" : ":";
  asan += "verify_asan_link_order=0";  // the shim is preloaded before it
  for (const char* reserve : {"refused", "unsupported"}) {
    SCOPED_TRACE(reserve);
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString path = folder + QStringLiteral("/report.pdf");
    const QString other = folder + QStringLiteral("/copy.pdf");
    Write(path, earlier);
    ASSERT_EQ(link(Local(path), Local(other)), 0);
    struct stat before {};
    ASSERT_EQ(stat(Local(path), &before), 0);
    const QStringList entries = Tree(folder);
    QTemporaryDir cache;
    const Child child = RunChild(
        {QStringLiteral("pdf"), path}, QStringLiteral("ru_RU.UTF-8"), false,
        {QStringLiteral("LD_PRELOAD=" QUOTA_SHIM),
         QStringLiteral("SDYAV_QUOTA_FOLDER=") + folder,
         QStringLiteral("SDYAV_QUOTA_RESERVE=") + QString::fromUtf8(reserve),
         QStringLiteral("ASAN_OPTIONS=") + QString::fromUtf8(asan),
         QStringLiteral("XDG_CACHE_HOME=") + cache.path()});
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Failures(child), QStringList{kWriteError})
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(Read(path), earlier);
    EXPECT_EQ(Read(other), earlier);
    EXPECT_EQ(Tree(folder), entries);
    // The copy kept during the write is gone with it.
    QDirIterator kept(cache.path(), QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
    EXPECT_FALSE(kept.hasNext()) << kept.next().toStdString();
    struct stat after {};
    ASSERT_EQ(stat(Local(path), &after), 0);
    if (std::strcmp(reserve, "refused") == 0) {
      // Not a byte written.
      EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
      EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
  }
}

// A small file system filled up: a file written in place is not touched when
// the new text has no room.
TEST(Program, FullFileSystemKeepsTheEarlierFile) {
  QTemporaryDir dir;
  // A mount of this process's own, gone when it ends.
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      mount("sdyav-test", Local(dir.path()), "tmpfs", 0, "size=64k") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  for (const bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "in place" : "replaced");
    const QString folder =
        dir.filePath(secondName ? QStringLiteral("b") : QStringLiteral("a"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/result.txt");
    const QByteArray earlier = "earlier results\r\n";
    Write(path, earlier);
    if (secondName) {
      ASSERT_EQ(link(Local(path), Local(folder + QStringLiteral("/o.txt"))), 0);
    }
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(512, 'x');
    while (filler.write(block) == block.size()) {
    }
    filler.close();
    const QStringList entries = Tree(folder);
    const Child child = RunChild({QStringLiteral("save"), path});
    EXPECT_TRUE(child.Has(kWriteError)) << child.lines.join('\n').toStdString();
    EXPECT_EQ(Read(path), earlier);
    EXPECT_EQ(Tree(folder), entries);
    QFile::remove(filler.fileName());
  }
  umount(Local(dir.path()));
}

// Where the file cannot be replaced by a new one, it is written in place, as
// mode "w" does: no new file can be made beside it, the rename is refused,
// or the file has other names.
TEST(Program, SavesInPlaceWhereTheFileCannotBeReplaced) {
  struct Case {
    const char* what;
    bool asUser;  // saved by "nobody"; needs root to set up
    // Makes, under root, the file to save over (target) and returns the
    // name to save to.
    std::function<QString(const QString& root, QString& target)> setUp;
  };
  const auto folderIn = [](const QString& root, const char* name, int mode) {
    const QString folder = root + QStringLiteral("/") + QString::fromUtf8(name);
    EXPECT_TRUE(QDir().mkdir(folder));
    EXPECT_EQ(chmod(Local(folder), static_cast<mode_t>(mode)), 0);
    return folder;
  };
  const auto earlier = [](const QString& path, int mode) {
    EXPECT_TRUE(testfiles::Write(path, "earlier results, and longer"));
    EXPECT_EQ(chmod(Local(path), static_cast<mode_t>(mode)), 0);
    return path;
  };
  const auto longName = [](const QString& root, int bytes) {
    return root + QStringLiteral("/") + QString(bytes - 4, QLatin1Char('n')) +
           QStringLiteral(".txt");
  };
  const Case cases[] = {
      {"writable file in a folder of mode 555", true,
       [&](const QString& root, QString& target) {
         const QString folder = folderIn(root, "locked", 0755);
         target = earlier(folder + QStringLiteral("/result.txt"), 0666);
         EXPECT_EQ(chmod(Local(folder), 0555), 0);
         return target;
       }},
      {"another's world-writable file in a sticky folder", true,
       [&](const QString& root, QString& target) {
         const QString folder = folderIn(root, "tmp", 01777);
         target = earlier(folder + QStringLiteral("/result.txt"), 0666);
         return target;
       }},
      {"link in the user's folder to a file in a folder closed to the user",
       true,
       [&](const QString& root, QString& target) {
         const QString locked = folderIn(root, "locked", 0755);
         target = earlier(locked + QStringLiteral("/result.txt"), 0666);
         EXPECT_EQ(chmod(Local(locked), 0555), 0);
         const QString home = folderIn(root, "home", 0755);
         EXPECT_EQ(chown(Local(home), 65534, 65534), 0);
         const QString name = home + QStringLiteral("/result.txt");
         EXPECT_EQ(symlink(Local(target), Local(name)), 0);
         return name;
       }},
      {"name of 249 bytes", false,
       [&](const QString& root, QString& target) {
         target = earlier(longName(root, 249), 0644);
         return target;
       }},
      {"name of 255 bytes", false,
       [&](const QString& root, QString& target) {
         target = earlier(longName(root, 255), 0644);
         return target;
       }},
      {"file with a second name", false,
       [&](const QString& root, QString& target) {
         target = earlier(root + QStringLiteral("/other.txt"), 0644);
         const QString name = root + QStringLiteral("/result.txt");
         EXPECT_EQ(link(Local(target), Local(name)), 0);
         return name;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asUser && geteuid() != 0) {
      std::printf("skipped, needs root: %s\n", c.what);
      continue;
    }
    QTemporaryDir dir;
    ASSERT_EQ(chmod(Local(dir.path()), 0755), 0);
    QString target;
    const QString path = c.setUp(dir.path(), target);
    const bool isLink = QFileInfo(path).isSymLink();
    const FileState before = StateOf(target);
    const QStringList entries = Tree(dir.path());
    const Child child = RunChild({QStringLiteral("save"), path},
                                 QStringLiteral("ru_RU.UTF-8"), c.asUser);
    EXPECT_EQ(child.status, 0);
    EXPECT_TRUE(Failures(child).isEmpty())
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(Read(path), DefaultFile(QStringLiteral(",")));
    EXPECT_EQ(Read(target), DefaultFile(QStringLiteral(",")));
    // The same file with all it had, a link still the same link, and
    // nothing left beside them.
    EXPECT_EQ(StateOf(target), before);
    if (isLink) {
      EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    }
    EXPECT_EQ(Tree(dir.path()), entries);
  }
}

// Root can give a new file the earlier one's owner, so the file is replaced;
// "nobody" cannot give it to another, so a file that a folder's group shares
// is written in place.
TEST(Program, SavingOverAFileKeepsItsOwnerGroupAndBits) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to give files to other users";
  }
  struct Case {
    const char* what;
    int mode;
    bool asUser;    // saved by "nobody", else by root
    uid_t owner;    // of the earlier file
    bool replaced;  // a new file in its place, else the same one
  };
  const Case cases[] = {
      {"root saves another's file", 0640, false, 65534, true},
      {"owner-only bits", 0600, false, 65534, true},
      {"bits that a umask would drop", 0666, false, 65534, true},
      {"set-group-id bit", 02664, false, 65534, true},
      {"a group member saves the owner's file", 0664, true, 1234, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    // A folder shared through the group "nogroup".
    ASSERT_EQ(chown(Local(dir.path()), 0, 65534), 0);
    ASSERT_EQ(chmod(Local(dir.path()), 02775), 0);
    const QString path = dir.filePath(QStringLiteral("result.txt"));
    Write(path, "earlier");
    ASSERT_EQ(chown(Local(path), c.owner, 65534), 0);
    ASSERT_EQ(chmod(Local(path), static_cast<mode_t>(c.mode)), 0);
    const FileState before = StateOf(path);
    const Child child = RunChild({QStringLiteral("save"), path},
                                 QStringLiteral("ru_RU.UTF-8"), c.asUser);
    EXPECT_TRUE(Failures(child).isEmpty())
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(Read(path), DefaultFile(QStringLiteral(",")));
    const FileState after = StateOf(path);
    EXPECT_EQ(after.uid, c.owner);
    EXPECT_EQ(after.gid, 65534U);
    EXPECT_EQ(after.mode & 07777, static_cast<mode_t>(c.mode));
    EXPECT_EQ(after.ino != before.ino, c.replaced);
    EXPECT_EQ(Tree(dir.path()), QStringList{"result.txt"});
  }
}

// An ordinary file is replaced by a complete new one, whoever saves.
TEST(Program, AnOrdinaryFileIsReplacedWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("result.txt"));
  Write(path, "earlier");
  const FileState before = StateOf(path);
  const Child child = RunChild({QStringLiteral("save"), path});
  EXPECT_TRUE(Failures(child).isEmpty())
      << child.lines.join('\n').toStdString();
  EXPECT_EQ(Read(path), DefaultFile(QStringLiteral(",")));
  const FileState after = StateOf(path);
  EXPECT_NE(after.ino, before.ino);
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(Tree(dir.path()), QStringList{"result.txt"});
}

// A link that leads nowhere is an error; the link stays as it was and no
// file is made.
// Root saves to report.txt in a sticky world-writable folder of another
// user, where a third user planted it as a link to one of root's files: the
// link is not followed, as the kernel's fs.protected_symlinks would not, and
// root's file stays as it was. The folder owner's own link is followed.
TEST(Program, PlantedLinkInAStickyFolderIsNotFollowed) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root, to give links to other users";
  }
  for (const uid_t linkOwner : {65534U, 1234U}) {
    const bool followed = linkOwner == 1234U;
    SCOPED_TRACE(followed ? "the folder owner's link" : "a planted link");
    QTemporaryDir dir;
    ASSERT_EQ(chmod(Local(dir.path()), 0755), 0);
    const QString target = dir.filePath(QStringLiteral("roots.txt"));
    Write(target, "root's own");
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(chown(Local(shared), 1234, 1234), 0);
    ASSERT_EQ(chmod(Local(shared), 01777), 0);
    const QString path = shared + QStringLiteral("/report.txt");
    ASSERT_EQ(symlink(Local(target), Local(path)), 0);
    ASSERT_EQ(lchown(Local(path), linkOwner, linkOwner), 0);
    const Child child = RunChild({QStringLiteral("save"), path});
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Failures(child),
              followed ? QStringList() : QStringList{kWriteError})
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(Read(target), followed ? DefaultFile(QStringLiteral(","))
                                     : QByteArray("root's own"));
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_EQ(Tree(shared), QStringList{"report.txt"});
  }
}

TEST(Program, LinkLoopOrLostTargetIsAnError) {
  struct Case {
    const char* what;
    const char* to;  // where a.txt points
  };
  for (const Case& c : {Case{"loop", "b.txt"},
                        Case{"target in a missing folder", "missing/c.txt"},
                        Case{"missing target", "c.txt"}}) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_EQ(symlink(c.to, Local(path)), 0);
    if (std::strcmp(c.to, "b.txt") == 0) {
      ASSERT_EQ(symlink("a.txt", Local(dir.filePath(QStringLiteral("b.txt")))),
                0);
    }
    const QStringList entries = Tree(dir.path());
    const Child child = RunChild({QStringLiteral("save"), path});
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(Failures(child), QStringList{kWriteError})
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(path).symLinkTarget(),
              QDir(dir.path()).absoluteFilePath(QString::fromUtf8(c.to)));
    EXPECT_EQ(Tree(dir.path()), entries);
  }
}

// A HOME of nothing but the program's own settings, and the environment
// that points elsewhere removed: Qt's defaults are used.
QStringList EmptyHome(const QString& home) {
  return {QStringLiteral("HOME=") + home, QStringLiteral("-XDG_CONFIG_HOME"),
          QStringLiteral("-XDG_DATA_HOME"), QStringLiteral("-XDG_CACHE_HOME"),
          QStringLiteral("-XDG_STATE_HOME")};
}

const QString kDefaultDetails = QStringLiteral("loaded: ||4");

// After a save, a PDF, the report's details and the exit, the only file in
// HOME is the program's own settings, which the next run reads back; the
// file dialog's history never goes to a file of Qt's.
TEST(Program, KeepsItsSettingsInItsOwnFolderAndNothingElse) {
  const QTemporaryDir home;
  const QTemporaryDir out;
  const QString results = out.filePath(QStringLiteral("results.txt"));
  const Child first =
      RunChild({QStringLiteral("keep"), results}, QStringLiteral("ru_RU.UTF-8"),
               false, EmptyHome(home.path()));
  EXPECT_EQ(first.status, 0);
  EXPECT_TRUE(first.Has(kDefaultDetails))
      << first.lines.join('\n').toStdString();
  EXPECT_TRUE(first.Has(QStringLiteral("kept: ООО «Химпром»|Иванов И. И.|6")));
  EXPECT_EQ(Failures(first), QStringList());
  EXPECT_EQ(Read(results), DefaultFile(QStringLiteral(",")));
  EXPECT_TRUE(Read(results + QStringLiteral(".pdf")).startsWith("%PDF"));
  for (const QString& name : Tree(home.path())) {
    EXPECT_TRUE(name == QStringLiteral(".config") ||
                name == QStringLiteral(".config/sdyav") ||
                name.startsWith(QStringLiteral(".config/sdyav/")))
        << name.toStdString();
  }
  EXPECT_TRUE(
      Tree(home.path()).contains(QStringLiteral(".config/sdyav/sdyav.conf")));

  const Child second = RunChild(
      {QStringLiteral("keep"), out.filePath(QStringLiteral("again.txt"))},
      QStringLiteral("ru_RU.UTF-8"), false, EmptyHome(home.path()));
  EXPECT_TRUE(
      second.Has(QStringLiteral("loaded: ООО «Химпром»|Иванов И. И.|6")))
      << second.lines.join('\n').toStdString();
}

// A settings file of random bytes, one out of bounds, or one that cannot be
// read gives the defaults, and the program works on.
TEST(Program, DamagedOrUnreadableSettingsGiveTheDefaults) {
  QByteArray noise(4096, '\0');
  std::uint32_t x = 2463534242U;
  for (char& c : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x & 0xFF);
  }
  const struct {
    const char* name;
    QByteArray bytes;
    bool unreadable;
  } cases[] = {
      {"random bytes", noise, false},
      {"out of bounds",
       "[report]\nhorizonHours=1000\norganisation=@Variant(\\0\\0\\0\\x7f)\n",
       false},
      {"unreadable", "[report]\norganisation=x\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.unreadable && geteuid() == 0) {
      continue;  // root reads it all the same
    }
    const QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config/sdyav")));
    const QString conf =
        home.filePath(QStringLiteral(".config/sdyav/sdyav.conf"));
    Write(conf, c.bytes);
    if (c.unreadable) {
      ASSERT_EQ(chmod(Local(conf), 0), 0);
    }
    const QTemporaryDir out;
    const Child child = RunChild(
        {QStringLiteral("keep"), out.filePath(QStringLiteral("r.txt"))},
        QStringLiteral("ru_RU.UTF-8"), false, EmptyHome(home.path()));
    EXPECT_EQ(child.status, 0);
    EXPECT_FALSE(child.crashed);
    EXPECT_TRUE(child.Has(kDefaultDetails))
        << child.lines.join('\n').toStdString();
    EXPECT_EQ(Failures(child), QStringList());
  }
}

// A pipe, a device or a folder where the settings file should be: start-up
// neither hangs nor reads it, the defaults hold, and the details that
// cannot be kept are said to be so once, with the reason; whatever is
// there is left as it was.
TEST(Program, SettingsThatAreNotAFileNeitherHangNorAreReplaced) {
  const struct {
    const char* name;
    const char* reason;
    std::function<bool(const QString& conf, const QString& folder)> make;
  } cases[] = {
      {"a pipe", "это канал, а не файл",
       [](const QString& conf, const QString&) {
         return mkfifo(Local(conf), 0600) == 0;
       }},
      {"a link to a pipe", "это канал, а не файл",
       [](const QString& conf, const QString& folder) {
         const QString fifo = folder + QStringLiteral("/pipe");
         return mkfifo(Local(fifo), 0600) == 0 && QFile::link(fifo, conf);
       }},
      {"a link to /dev/zero", "это устройство, а не файл",
       [](const QString& conf, const QString&) {
         return QFile::link(QStringLiteral("/dev/zero"), conf);
       }},
      {"a folder", "это папка, а не файл",
       [](const QString& conf, const QString&) { return QDir().mkpath(conf); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral(".config/sdyav"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString conf = folder + QStringLiteral("/sdyav.conf");
    ASSERT_TRUE(c.make(conf, folder));
    struct stat before {};
    ASSERT_EQ(lstat(Local(conf), &before), 0);
    const QTemporaryDir out;
    const Child child = RunChild(
        {QStringLiteral("keep"), out.filePath(QStringLiteral("r.txt"))},
        QStringLiteral("ru_RU.UTF-8"), false, EmptyHome(home.path()));
    EXPECT_EQ(child.status, 0);
    EXPECT_FALSE(child.crashed);
    EXPECT_TRUE(child.Has(kDefaultDetails))
        << child.lines.join('\n').toStdString();
    EXPECT_TRUE(
        child.Has(QStringLiteral("kept: ООО «Химпром»|Иванов И. И.|6")));
    const QStringList failures = Failures(child);
    ASSERT_EQ(failures.size(), 1) << failures.join('\n').toStdString();
    EXPECT_TRUE(
        failures[0].contains(QStringLiteral("Настройки не сохранены в «%1»: %2")
                                 .arg(conf, QString::fromUtf8(c.reason))))
        << failures[0].toStdString();
    struct stat after {};
    ASSERT_EQ(lstat(Local(conf), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
  }
}

TEST(Program, YesEndsAtOnceWithStatusZero) {
  const Child child = RunChild({QStringLiteral("exit-yes")});
  EXPECT_FALSE(child.crashed);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.Starting(QStringLiteral("box:")),
            QStringList{QStringLiteral(
                "box: Завершение работы|Вы действительно хотите закончить "
                "работу с программой?|Question|No,Yes")});
  // The window was not closed, and a key sent after the answer was not
  // handled.
  EXPECT_TRUE(child.Has(QStringLiteral("quit: visible=1 edit1=1000")))
      << child.lines.join('\n').toStdString();
  EXPECT_TRUE(child.Starting(QStringLiteral("unexpected:")).isEmpty());
}

TEST(Program, NoGoesOnAndTheTitleBarCloseEndsWithoutAQuestion) {
  const Child child = RunChild({QStringLiteral("exit-no-then-close")});
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.Starting(QStringLiteral("box:")).size(), 1);
  EXPECT_TRUE(child.Has(QStringLiteral("after no: visible=1")));
  EXPECT_EQ(child.Starting(QStringLiteral("quit: visible=0")).size(), 1)
      << child.lines.join('\n').toStdString();
  EXPECT_TRUE(child.Starting(QStringLiteral("unexpected:")).isEmpty());
}

TEST(Program, YesInAHostOfItsOwnEndsThatHostsLoop) {
  const Child child = RunChild({QStringLiteral("plain-host-exit-yes")});
  EXPECT_FALSE(child.crashed);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.Starting(QStringLiteral("box:")).size(), 1);
  EXPECT_TRUE(child.Has(QStringLiteral("loop ended: 0")))
      << child.lines.join('\n').toStdString();
  EXPECT_TRUE(child.Starting(QStringLiteral("unexpected:")).isEmpty());
}

// What the program reports of itself, with some options on its command line
// or settings in its environment.
struct Report {
  const char* name;
  QStringList args;      // "@SCREEN@" is a large screen with window frames
  QStringList settings;  // as RunChild takes them
  QStringList expected;  // lines, each the start of one the child prints
};

void PrintTo(const Report& r, std::ostream* os) { *os << r.name; }

class ProgramReports : public ::testing::TestWithParam<Report> {};

TEST_P(ProgramReports, WhatItShows) {
  // Offscreen, a screen that holds the window at its designed place, with
  // a frame around it as a window manager draws one.
  QTemporaryDir dir;
  const QString screen = dir.filePath(QStringLiteral("screen.json"));
  Write(screen,
        R"({"windowFrameMargins": true, "screens": [{"name": "large",
            "x": 0, "y": 0, "width": 1280, "height": 1024,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  QStringList settings;
  for (const QString& s : GetParam().settings) {
    settings << QString(s).replace(QStringLiteral("@SCREEN@"), screen);
  }
  const Child child =
      RunChild(GetParam().args, QStringLiteral("ru_RU.UTF-8"), false, settings);
  EXPECT_FALSE(child.crashed);
  EXPECT_EQ(child.status, 0);
  for (const QString& line : GetParam().expected) {
    EXPECT_EQ(child.Starting(line).size(), 1)
        << line.toStdString() << " in\n"
        << child.lines.join('\n').toStdString();
  }
  EXPECT_TRUE(child.Starting(QStringLiteral("unexpected:")).isEmpty());
}

const QString kLargeScreen =
    QStringLiteral("QT_QPA_PLATFORM=offscreen:configfile=@SCREEN@");
const QString kTitle =
    QStringLiteral("title: Оценка химической обстановки при аварии со СДЯВ");

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramReports,
    ::testing::Values(
        // The frame at the designed left and top, the client area inside.
        Report{"AtTheDesignedPlaceWhereTheScreenAllows",
               {"report"},
               {kLargeScreen},
               {"window: 280,128 client 618x363 at "}},
        Report{"CommandLineOptionsChangeNothing",
               {"report", "-reverse", "-style", "Windows", "-platform",
                "minimal", "-qwindowtitle", "X", "-qwindowgeometry",
                "100x100+1+1", "-name", "x"},
               {kLargeScreen},
               {"platform: offscreen", "direction: ltr", "arguments: 1", kTitle,
                "window: 280,128 client 618x363 at "}},
        Report{"TheEnvironmentsScaleStillApplies",
               {"report"},
               {"QT_SCALE_FACTOR=2"},
               {"scale: 2"}},
        // The numbers' own setting decides, whatever the language.
        Report{"NumericSettingPointUnderARussianLanguage",
               {"separator"},
               {"-LC_ALL", "LANG=ru_RU.UTF-8", "LC_NUMERIC=en_US.UTF-8"},
               {"separator: .", "line: Глубина зоны заражения: 128934.84 м"}},
        Report{"NumericSettingCommaUnderAnEnglishLanguage",
               {"separator"},
               {"-LC_ALL", "LANG=en_US.UTF-8", "LC_NUMERIC=ru_RU.UTF-8"},
               {"separator: ,", "line: Глубина зоны заражения: 128934,84 м"}},
        // Return answers the question with its default, Да: the program ends
        // at once, the window never closed.
        Report{"ReturnAnswersTheExitQuestionYes",
               {"exit-return"},
               {},
               {"order: Да,Нет", "quit: visible=1 edit1=1000"}}),
    [](const ::testing::TestParamInfo<Report>& row) {
      return std::string(row.param.name);
    });

// A desktop of its own order (GNOME puts Нет first) still shows Да, Нет:
// on a virtual X display, where xvfb-run is there.
TEST(Program, ExitQuestionStandsDaNetOnAGnomeDesktop) {
  if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) {
    GTEST_SKIP() << "xvfb-run is not installed";
  }
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("ru_RU.UTF-8"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral("xvfb-run"),
          {QStringLiteral("-a"), QStringLiteral(UI_CHILD),
           QStringLiteral("exit-return")});
  ASSERT_TRUE(p.waitForFinished(30000)) << "child did not end";
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput())
                                .split('\n', Qt::SkipEmptyParts);
  EXPECT_TRUE(lines.contains(QStringLiteral("order: Да,Нет")))
      << lines.join('\n').toStdString() << "\n"
      << p.readAllStandardError().toStdString();
}

TEST(Program, TitleBarCloseEndsWithStatusZero) {
  const Child child = RunChild({QStringLiteral("close")});
  EXPECT_FALSE(child.crashed);
  EXPECT_EQ(child.status, 0);
  EXPECT_TRUE(child.Starting(QStringLiteral("box:")).isEmpty());
  EXPECT_TRUE(child.Starting(QStringLiteral("unexpected:")).isEmpty());
  EXPECT_EQ(child.Starting(QStringLiteral("quit: visible=0")).size(), 1)
      << child.lines.join('\n').toStdString();
}

// Without a display it can open, the program says so in one line and ends
// with status 1 instead of Qt's report and abort.
TEST(Program, DisplayThatCannotBeOpenedIsToldInOneLine) {
  int unused = 917;  // a display number nobody serves
  while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)) ||
         QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(unused))) {
    ++unused;
  }
  const QString display = QStringLiteral(":%1").arg(unused);
  const QString advice =
      QStringLiteral("; run it on a desktop, or under xvfb-run\n");
  struct Case {
    QString display;  // empty: none set
    QString platform;
    QString message;
  };
  const Case cases[] = {
      {display,
       {},
       QStringLiteral("sdyav needs a display: \"%1\" cannot be opened")
           .arg(display)},
      {{},
       {},
       QStringLiteral(
           "sdyav needs a display: none is set (DISPLAY, WAYLAND_DISPLAY)")},
      {display, QStringLiteral("xcb"),
       QStringLiteral("sdyav: the window system \"xcb\" cannot be started")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      env.remove(QString::fromLatin1(name));
    }
    if (!c.display.isEmpty()) {
      env.insert(QStringLiteral("DISPLAY"), c.display);
    }
    if (!c.platform.isEmpty()) {
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), c.platform);
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SDYAV_PROGRAM), QStringList{});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), c.message + advice);
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
