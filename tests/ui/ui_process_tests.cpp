// The program in child processes: exit statuses, the regional setting, and
// saves that must fail without harming an earlier file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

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
// this process is root, drops to the unprivileged user "nobody".
Child RunChild(const QStringList& args,
               const QString& locale = QStringLiteral("ru_RU.UTF-8"),
               bool asUser = false) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("LC_ALL"), locale);
  env.remove(QStringLiteral("LC_NUMERIC"));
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

// A separator that Windows-1251 cannot hold fails the save: never a "?".
TEST(Program, SeparatorOutsideTheCodePageFailsTheSave) {
  const QString locale = QStringLiteral("ar_EG.UTF-8");
  const Child probe = RunChild({QStringLiteral("separator")}, locale);
  ASSERT_EQ(probe.Starting(QStringLiteral("separator: ")),
            QStringList{QStringLiteral("separator: ٫")});
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("result.txt"));
  Write(path, "earlier");
  const Child child = RunChild({QStringLiteral("save"), path}, locale);
  EXPECT_EQ(child.status, 0);
  EXPECT_TRUE(child.Has(kWriteError)) << child.lines.join('\n').toStdString();
  EXPECT_EQ(Read(path), QByteArray("earlier"));
}

// Root ignores permissions, so the child runs as "nobody".
TEST(Program, UnwritableFolderKeepsTheEarlierFile) {
  QTemporaryDir dir;
  ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0755), 0);
  const QString folder = dir.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir().mkdir(folder));
  const QString path = folder + QStringLiteral("/result.txt");
  Write(path, "earlier");
  ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0666), 0);
  ASSERT_EQ(chmod(folder.toLocal8Bit().constData(), 0555), 0);
  const Child child = RunChild({QStringLiteral("save"), path},
                               QStringLiteral("ru_RU.UTF-8"), true);
  EXPECT_EQ(child.status, 0);
  EXPECT_TRUE(child.Has(kWriteError)) << child.lines.join('\n').toStdString();
  EXPECT_EQ(Read(path), QByteArray("earlier"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"result.txt"});
  chmod(folder.toLocal8Bit().constData(), 0755);
}

TEST(Program, ReadOnlyFileIsRefusedByTheDialog) {
  QTemporaryDir dir;
  ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0777), 0);
  const QString path = dir.filePath(QStringLiteral("kept.txt"));
  Write(path, "earlier");
  ASSERT_EQ(chmod(path.toLocal8Bit().constData(), 0444), 0);
  const Child child = RunChild({QStringLiteral("save"), path},
                               QStringLiteral("ru_RU.UTF-8"), true);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.Starting(QStringLiteral("box:")),
            QStringList{QStringLiteral(
                "box: Сохранить...|Файл «kept.txt» доступен только для "
                "чтения.\\nВыберите другое имя.|Warning|Ok")})
      << child.lines.join('\n').toStdString();
  EXPECT_EQ(Read(path), QByteArray("earlier"));
}

TEST(Program, FullDiskKeepsTheEarlierFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("result.txt"));
  const QByteArray earlier = "earlier results\r\n";
  Write(path, earlier);
  const Child child =
      RunChild({QStringLiteral("--fsize-limit"), QStringLiteral("100"),
                QStringLiteral("save"), path});
  EXPECT_EQ(child.status, 0);
  EXPECT_TRUE(child.Has(kWriteError)) << child.lines.join('\n').toStdString();
  EXPECT_EQ(Read(path), earlier);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"result.txt"});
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

TEST(Program, TitleBarCloseEndsWithStatusZero) {
  const Child child = RunChild({QStringLiteral("close")});
  EXPECT_FALSE(child.crashed);
  EXPECT_EQ(child.status, 0);
  EXPECT_TRUE(child.Starting(QStringLiteral("box:")).isEmpty());
  EXPECT_TRUE(child.Starting(QStringLiteral("unexpected:")).isEmpty());
  EXPECT_EQ(child.Starting(QStringLiteral("quit: visible=0")).size(), 1)
      << child.lines.join('\n').toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
