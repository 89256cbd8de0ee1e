// The program itself: its arguments, standard streams, exit statuses and
// signals.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "batch_test_support.h"

namespace sdyav::batch {
namespace {

TEST(BatchTool, ExitStatuses) {
  std::string out;
  EXPECT_EQ(RunTool("",
                    std::string(kHeader) +
                        "Аммиак,Инверсия,1,Открытое,Открытая,10000,1000\n",
                    out),
            0);
  EXPECT_EQ(out, std::string(kOutHeader) +
                     "Аммиак,Инверсия,1,Открытое,Открытая,10000,1000,"
                     "128934.84,3868.04,249362864.00,500.00,1.30,\n");
  EXPECT_EQ(RunTool("", std::string(kHeader) + "x\n", out), 1);
  EXPECT_EQ(out, kOutHeader + BadRow("x,,,,,,",
                                     "expected 7 fields, as the "
                                     "header has, found 1"));
  EXPECT_EQ(RunTool("--skip-bad-rows", std::string(kHeader) + "x\n", out), 1);
  EXPECT_EQ(out,
            "substance,stability,wind,storage,terrain,quantity,distance,"
            "depth,width,area,time,duration\n");
  EXPECT_EQ(RunTool("", "wrong\n", out), 2);
  EXPECT_EQ(RunTool("--help", "", out), 0);
  EXPECT_NE(out.find("Exit status"), std::string::npos);
  EXPECT_EQ(RunTool("--frobnicate", "", out), 2);
}

#ifndef _WIN32

TEST(BatchTool, ArgumentsAndTheirMessages) {
  struct Case {
    const char* args;
    std::string out;
    std::string err;
    int status;
  };
  const std::string jobsRange = "a number of threads from 1 to 1024\n";
  const std::string missingHeader =
      "sdyav-batch: missing header line: " + kMustName + "\n";
  const Case cases[] = {
      {"--version", "sdyav-batch " SDYAV_PROJECT_VERSION "\n", "", kExitOk},
      {"--encoding=latin1", "",
       "sdyav-batch: unknown encoding \"latin1\": use --encoding=utf-8 or "
       "--encoding=cp1251\n",
       kExitFailure},
      {"--delimiter=tab", "",
       "sdyav-batch: unknown delimiter \"tab\": use --delimiter=, or "
       "--delimiter=;\n",
       kExitFailure},
      {"--frobnicate", "",
       "sdyav-batch: unknown argument \"--frobnicate\"; see --help\n",
       kExitFailure},
      {"--jobs", "", "sdyav-batch: --jobs needs " + jobsRange, kExitFailure},
      {"--jobs=", "", "sdyav-batch: --jobs needs " + jobsRange, kExitFailure},
      {"--jobs ''", "", "sdyav-batch: --jobs needs " + jobsRange, kExitFailure},
      {"--details --nope", "",
       "sdyav-batch: unknown argument \"--nope\"; see --help\n", kExitFailure},
      {"--jobs 0", "", "sdyav-batch: --jobs \"0\" is not " + jobsRange,
       kExitFailure},
      {"--jobs=0", "", "sdyav-batch: --jobs \"0\" is not " + jobsRange,
       kExitFailure},
      {"--jobs -3", "", "sdyav-batch: --jobs \"-3\" is not " + jobsRange,
       kExitFailure},
      {"--jobs abc", "", "sdyav-batch: --jobs \"abc\" is not " + jobsRange,
       kExitFailure},
      {"--jobs 4x", "", "sdyav-batch: --jobs \"4x\" is not " + jobsRange,
       kExitFailure},
      {"--jobs 1025", "", "sdyav-batch: --jobs \"1025\" is not " + jobsRange,
       kExitFailure},
      {"--jobs --no-header", "",
       "sdyav-batch: --jobs \"--no-header\" is not " + jobsRange, kExitFailure},
      // Good values, both forms: the run goes on to the empty input.
      {"--jobs=4 </dev/null", "", missingHeader, kExitFailure},
      {"--jobs 1024 </dev/null", "", missingHeader, kExitFailure},
      {"--delimiter=\\; --encoding=cp1251 </dev/null", "", missingHeader,
       kExitFailure},
  };
  for (const Case& c : cases) {
    const Outcome o = RunScript("$BATCH " + std::string(c.args));
    EXPECT_EQ(o.out, c.out) << c.args;
    EXPECT_EQ(o.err, c.err) << c.args;
    EXPECT_EQ(o.status, c.status) << c.args;
  }
  // No address that leads nowhere: the help ends with the exit statuses,
  // in both languages.
  for (const char* locale : {"C", "ru_RU.UTF-8"}) {
    const Outcome help =
        RunScript("LC_ALL=" + std::string(locale) + " $BATCH --help");
    EXPECT_EQ(help.status, kExitOk) << locale;
    EXPECT_EQ(help.out.find('@'), std::string::npos) << locale;
    EXPECT_TRUE(help.out.ends_with("\noutput failed.\n") ||
                help.out.ends_with("записать результат.\n"))
        << locale << ": " << help.out.substr(help.out.size() - 80);
  }
}

// A Russian locale: every message and --help in Russian, the names and the
// answers' header still in the input's language.
TEST(BatchTool, RussianMessagesAndHelp) {
  const Outcome o = RunScript(
      "printf \"substance,stability,wind,storage,terrain,quantity,distance\\n"
      "хлор,Инверсия,1,Открытое,Открытая,1,5 кг\\n\" | "
      "LC_ALL= LANG=ru_RU.UTF-8 $BATCH");
  // The sheet's reason in the sheet's language, the message in the locale's.
  EXPECT_EQ(o.out,
            kOutHeader + BadRow("хлор,Инверсия,1,Открытое,Открытая,1,5 кг",
                                "distance \"5 кг\" must be a whole "
                                "number of 1 to 5 digits (0-9), its "
                                "thousands split off by a space if at "
                                "all"));
  EXPECT_EQ(o.err,
            "sdyav-batch: строка 2: Расстояние \"5 кг\": нужно целое число из "
            "1–5 цифр (0–9), тысячи можно отделить пробелом\n");
  EXPECT_EQ(o.status, kExitBadLines);
  const Outcome header =
      RunScript("echo Вещество,Ветер | LC_ALL=ru_RU.UTF-8 $BATCH");
  EXPECT_EQ(header.err,
            "sdyav-batch: строка 1: нет столбцов \"Устойчивость\", "
            "\"Хранилище\", \"Местность\", \"Количество\", \"Расстояние\": "
            "первая строка должна называть столбцы Вещество, Устойчивость, "
            "Ветер, Хранилище, Местность, Расстояние, Количество (или "
            "substance, stability, wind, storage, terrain, quantity, "
            "distance), в любом порядке\n");
  // One column missing: named in the singular.
  const Outcome one = RunScript(
      "echo Вещество,Устойчивость,Ветер,Хранилище,Местность,Количество | "
      "LC_ALL=ru_RU.UTF-8 $BATCH");
  EXPECT_TRUE(one.err.starts_with(
      "sdyav-batch: строка 1: нет столбца \"Расстояние\": первая строка"))
      << one.err;
  EXPECT_EQ(RunScript("LC_ALL=ru_RU.UTF-8 $BATCH --jobs 0").err,
            "sdyav-batch: --jobs \"0\": нужно число потоков от 1 до 1024\n");
  const Outcome help = RunScript("LC_ALL=ru_RU.UTF-8 $BATCH --help");
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_TRUE(help.out.starts_with("Использование: sdyav-batch")) << help.out;
  EXPECT_NE(help.out.find("\n  --details "), std::string::npos);
  // Russian typography, as in the messages: a dash, never a hyphen, between
  // words and in a range ("1–5 цифр").
  EXPECT_EQ(help.out.find(" - "), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("1-5"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Код возврата: 0 — "), std::string::npos);
  // "Вывод" is the report's verdict, as the answers' column is named; the
  // output is the result, but for the stream's own name.
  std::string words = help.out;
  for (const std::string allowed : {"стандартный вывод", "вывод отчёта"}) {
    for (std::size_t at = words.find(allowed); at != std::string::npos;
         at = words.find(allowed)) {
      words.erase(at, allowed.size());
    }
  }
  for (const char* noun : {"Вывод ", "вывод ", "вывод,", "вывод.", "вывода",
                           "выводы", "выводом", "выводе"}) {
    EXPECT_EQ(words.find(noun), std::string::npos) << noun;
  }
  // Every rule of the English text, the leading zeros too.
  EXPECT_NE(help.out.find("цифр (ведущие нули допускаются)"),
            std::string::npos);
  EXPECT_EQ(RunScript("LC_ALL=ru_RU.UTF-8 $BATCH --help >/dev/full").err,
            "sdyav-batch: не удаётся записать стандартный вывод: на "
            "устройстве не осталось свободного места\n");
  EXPECT_EQ(
      RunScript("LC_ALL=ru_RU.UTF-8 $BATCH </").err,
      "sdyav-batch: не удаётся прочитать стандартный ввод: это каталог\n");
  const Outcome english = RunScript("LC_ALL=C $BATCH --help");
  EXPECT_TRUE(english.out.starts_with("Usage: sdyav-batch")) << english.out;
}

// The tool stops at the first write that fails, and says so; `timeout`
// turns a tool that would read on for ever into status 124.
TEST(BatchTool, StopsAtTheFirstFailedWrite) {
  struct Case {
    const char* name;
    const char* script;
    const char* err;
  };
  const Case cases[] = {
      {"HelpIntoAFullDevice", "$BATCH --help >/dev/full",
       "sdyav-batch: cannot write standard output: No space left on device\n"},
      {"ResultsIntoAFullDevice",
       "{ echo substance,stability,wind,storage,terrain,quantity,distance; "
       "echo Хлор,Инверсия,1,Открытое,Открытая,1,1; } | $BATCH >/dev/full",
       "sdyav-batch: cannot write standard output: No space left on device\n"},
      {"EndlessInputIntoAClosedPipe",
       "{ echo substance,stability,wind,storage,terrain,quantity,distance; "
       "yes Хлор,Инверсия,1,Открытое,Открытая,1,1; } 2>/dev/null "
       "| timeout 30 $BATCH | true; exit ${PIPESTATUS[1]}",
       "sdyav-batch: cannot write standard output: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunScript(c.script);
    EXPECT_EQ(o.status, kExitFailure) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
  }
}

// Input that cannot be read ends the run, and the message says why.
TEST(BatchTool, InputThatCannotBeRead) {
  const Outcome o = RunScript("$BATCH </");
  EXPECT_EQ(o.status, kExitFailure);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "sdyav-batch: cannot read standard input: Is a directory\n");
}

// A wrong header is the answer: no more input is read.
TEST(BatchTool, EndlessInputAfterAWrongHeader) {
  const Outcome o = RunScript("timeout 30 $BATCH </dev/zero");
  EXPECT_EQ(o.status, kExitFailure);
  EXPECT_EQ(o.err, "sdyav-batch: line 1: line longer than 8192 bytes: " +
                       kMustName + "\n");
}

// Stopped by a signal mid-run, through pipes on both sides: the answers of
// the records read whole are written out whole, never part of a record,
// and the status is 128 + the signal's number. The input either flows on
// (the tool busy when the signal comes) or stalls inside a record (the tool
// waiting for it).
TEST(BatchTool, SignalsMidRunLeaveWholeRecords) {
  const std::string row = "Хлор,Инверсия,1,Открытое,Открытая,1,1";
  const std::string answer = row + ",6758.10,202.74,685078.25,0.50,1.20,\n";
  constexpr int kStalledRows = 5000;
  struct Signal {
    const char* name;
    int number;
  };
  for (const Signal signal : {Signal{"INT", SIGINT}, Signal{"TERM", SIGTERM},
                              Signal{"HUP", SIGHUP}}) {
    for (const char* jobs : {"1", "4"}) {
      for (const bool stalled : {false, true}) {
        // Flowing: far more than is answered by the time of the signal.
        // The input never ends: only the signal ends the run.
        const std::string rows =
            "yes " + row + " | head -n " +
            std::to_string(stalled ? kStalledRows : 300000) +
            (stalled ? "; printf Хлор,Инвер" : "") + "; exec sleep 30";
        // Signals once answers are coming out, and for a stalled input
        // once nearly all are out (what is held back is less than a block
        // or a piece) and all of it has been read: the writer has nothing
        // more to write (it sleeps) and the tool waits for more of it.
        const std::size_t outAtSignal =
            stalled ? kStalledRows * answer.size() - (150U << 10U) : 65536;
        const std::string readAll =
            "[ $(stat -c %s $d/got) -ge " + std::to_string(outAtSignal) + " ]" +
            (stalled ? " && [ \"$(cat /proc/$p/comm)\" = sleep ] && grep -qs "
                       "\"poll\\|pipe_read\\|pipe_wait\" /proc/$b/task/*/wchan"
                     : "");
        const Outcome o = RunScript(
            "set -m; d=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d); "
            "mkfifo $d/in $d/out; ( echo " +
            std::string(kInputHeader) + "; " + rows + " ) >$d/in & p=$!; " +
            "$BATCH --jobs " + jobs + " <$d/in >$d/out & b=$!; " +
            "cat $d/out >$d/got & c=$!; for i in $(seq 1500); do " + readAll +
            " && break; sleep 0.02; done; kill -s " + signal.name +
            " $b; wait $b; s=$?; wait $c; kill $p; cat $d/got; rm -r $d; " +
            "exit $s");
        const std::string where = std::string(signal.name) + ", jobs " + jobs +
                                  (stalled ? ", stalled" : ", flowing");
        EXPECT_EQ(o.status, 128 + signal.number) << where;
        ASSERT_EQ(o.out.rfind(kOutHeader, 0), 0U) << where;
        const std::string answers =
            o.out.substr(std::string(kOutHeader).size());
        EXPECT_EQ(answers.size() % answer.size(), 0U) << where;
        std::size_t whole = 0;
        while (answers.compare(whole * answer.size(), answer.size(), answer) ==
               0) {
          ++whole;
        }
        EXPECT_EQ(whole * answer.size(), answers.size())
            << where << ": a record cut after " << whole;
        if (stalled) {
          EXPECT_EQ(whole, std::size_t{kStalledRows}) << where;
        }
      }
    }
  }
}

// Input that never makes the tool wait, a file or a pipe kept full: a
// signal still stops the run at its next read, at any number of threads.
// The output is read to its first byte and then left unread while the
// signal is sent, so that the run cannot reach the input's end first
// however fast the machine; then the rest is read (at most 32 MiB, far
// more than a stopped run writes, far less than the whole would be).
TEST(BatchTool, SignalsWhileInputIsReadable) {
  const std::string row = "Хлор,Инверсия,1,Открытое,Открытая,1,1";
  BatchOptions details;
  details.details = true;
  const std::string one =
      RunBatch(std::string(kHeader) + row + "\n", 1U << 20U, details).out;
  const std::string header = one.substr(0, one.find('\n') + 1);
  const std::string answer = one.substr(header.size());
  constexpr std::size_t kRows = 500000;
  const std::string file = OwnTemp("signals_readable.csv");
  {
    std::ofstream out(file, std::ios::binary);
    out << kHeader << Repeat(row + "\n", static_cast<int>(kRows));
  }
  struct Signal {
    const char* name;
    int number;
  };
  for (const Signal signal : {Signal{"INT", SIGINT}, Signal{"TERM", SIGTERM},
                              Signal{"HUP", SIGHUP}}) {
    for (const char* jobs : {"1", "2", "4", "15"}) {
      for (const bool pipe : {false, true}) {
        const std::string run = "$BATCH --details --jobs " + std::string(jobs) +
                                " >$d/out 2>$d/err";
        const Outcome o = RunScript(
            "set -m; d=$(mktemp -d); mkfifo $d/out; " +
            (pipe ? "cat " + file + " 2>/dev/null | " + run
                  : run + " <" + file) +
            " & b=$!; exec 3<$d/out; { dd bs=1 count=1 <&3 2>/dev/null; "
            "kill -s " +
            signal.name +
            " $b; cat <&3; } | head -c 33554432; exec 3<&-; wait $b; s=$?; "
            "[ -s $d/err ] && s=99; rm -r $d; exit $s");
        const std::string where = std::string(signal.name) + ", jobs " + jobs +
                                  (pipe ? ", from a pipe" : ", from a file");
        // 99: the tool said something on standard error.
        EXPECT_EQ(o.status, 128 + signal.number) << where;
        ASSERT_EQ(o.out.rfind(header, 0), 0U) << where;
        const std::string answers = o.out.substr(header.size());
        std::size_t whole = 0;
        while (answers.compare(whole * answer.size(), answer.size(), answer) ==
               0) {
          ++whole;
        }
        EXPECT_EQ(whole * answer.size(), answers.size())
            << where << ": a record cut after " << whole;
        EXPECT_GT(whole, 0U) << where;
        EXPECT_LT(whole, kRows) << where << ": the signal did not stop it";
      }
    }
  }
  std::remove(file.c_str());
}

#endif

}  // namespace
}  // namespace sdyav::batch
