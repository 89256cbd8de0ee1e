// The window in this process, on Qt's offscreen platform, with ru_RU as the
// regional setting, so the separator is ",".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Actions.h"
#include "Application.h"
#include "ErrorBoxes.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "file_helpers.h"
#include "modal_driver.h"
#include "qt_test_main.h"
#include "sdyav/cp1251.h"
#include "sdyav/layout.h"
#include "sdyav/tables.h"

// Readable failure messages.
void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
void PrintTo(const QStringList& list, std::ostream* os) {
  *os << list.join(QStringLiteral("\n")).toStdString();
}
void PrintTo(const QPoint& p, std::ostream* os) {
  *os << p.x() << "," << p.y();
}

namespace {

// Typing any text, not only ASCII, one key per character.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
  }
}

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void TearDown() override {
    EXPECT_TRUE(g_modals->AllAnswered()) << "an expected box did not appear";
    g_modals->Clear();
    Form1 = nullptr;
    form.reset();
  }

  QStringList Lines() const {
    QStringList lines;
    for (QLabel* l :
         {form->Height, form->Width, form->Square, form->timeA, form->timeB}) {
      lines << l->text();
    }
    return lines;
  }
  // Everything the user can see change.
  QStringList Snapshot() const {
    QStringList all = Lines();
    for (QComboBox* c : {form->ComboBox1, form->ComboBox2, form->ComboBox3,
                         form->ComboBox4, form->ComboBox5}) {
      all << c->currentText();
    }
    all << form->Edit1->text() << form->Edit2->text();
    return all;
  }
  // The number shown in a result line, separator ",".
  static double Value(QLabel* line) {
    QString t =
        line->text().section(QStringLiteral(": "), 1).section(' ', 0, 0);
    return t.replace(',', '.').toDouble();
  }

  // The next modal widget is a message box: its description is stored in
  // *seen, and the button of that kind is pressed.
  void ExpectBox(QString* seen, int press) {
    g_modals->Expect([seen, press](QWidget* w) {
      *seen = ModalDriver::Describe(w);
      ModalDriver::Press(w, press);
    });
  }
  // The next modal widget is the save dialog: the name is typed, the dialog
  // accepted; *offered receives the name its field offered first.
  void ExpectSaveDialog(const QString& name, QString* offered = nullptr) {
    g_modals->Expect([name, offered](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Сохранить..."));
      if (offered != nullptr) {
        auto* field =
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        *offered = field->text();
      }
      if (name.isEmpty()) {
        dialog->reject();
        return;
      }
      EXPECT_TRUE(ModalDriver::AnswerFileDialog(dialog, name));
    });
  }

  std::unique_ptr<TForm1> form;
};

const QStringList kDefaultLines{
    QStringLiteral("Глубина зоны заражения: 128934,84 м"),
    QStringLiteral("Ширина зоны заражения: 3868,04 м"),
    QStringLiteral("Площадь зоны поражения: 249362864,00 м2"),
    QStringLiteral(
        "Время подхода зараженного воздуха к объекту экономики: 500,00 c"),
    QStringLiteral("Продолжительность поражающего действия СДЯВ: 1,30 час"),
};

TEST_F(Window, OpensWithEveryTextAndTheDefaultForecast) {
  EXPECT_EQ(form->windowTitle(),
            QStringLiteral("Оценка химической обстановки при аварии со СДЯВ"));
  EXPECT_EQ(form->size(), QSize(618, 363));
  EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_EQ(Lines(), kDefaultLines);

  struct Text {
    QWidget* widget;
    const char* text;
    QRect geometry;
  };
  const Text labels[] = {
      {form->Label1, "Укажите тип СДЯВ", {15, 45, 0, 13}},
      {form->Label3,
       "Укажите вертикальную устойчивость атмосферы",
       {166, 45, 253, 13}},
      {form->Label2, "Укажите скорость ветра, м/с", {442, 45, 0, 13}},
      {form->Label4, "Укажите тип хранилища СДЯВ", {15, 110, 0, 13}},
      {form->Label5, "Укажите тип местности", {190, 110, 0, 13}},
      {form->Label6,
       "Укажите расстояние до объекта экономики, м",
       {340, 110, 0, 13}},
      {form->Label8, "Укажите колличество СДЯВ, кг", {15, 170, 0, 13}},
  };
  for (const Text& t : labels) {
    auto* label = qobject_cast<QLabel*>(t.widget);
    EXPECT_EQ(label->text(), QString::fromUtf8(t.text));
    EXPECT_EQ(label->pos(), t.geometry.topLeft()) << t.text;
    EXPECT_EQ(label->parentWidget(), form->Panel1);
  }
  EXPECT_EQ(form->Label3->width(), 253);

  struct Combo {
    QComboBox* combo;
    QStringList entries;
    QRect geometry;
  };
  const Combo combos[] = {
      {form->ComboBox1,
       {"Аммиак", "Хлор", "Фосген", "Сернистый ангидрид"},
       {15, 70, 130, 21}},
      {form->ComboBox2,
       {"Инверсия", "Изотермия", "Конвекция"},
       {166, 70, 90, 21}},
      {form->ComboBox3, {"1", "2", "3", "4", "5", "6"}, {442, 70, 35, 21}},
      {form->ComboBox4, {"Открытое", "Обвалованное"}, {15, 130, 105, 21}},
      {form->ComboBox5, {"Открытая", "Закрытая"}, {190, 130, 90, 21}},
  };
  for (const Combo& c : combos) {
    QStringList entries;
    for (int i = 0; i < c.combo->count(); ++i) {
      entries << c.combo->itemText(i);
    }
    EXPECT_EQ(entries, c.entries);
    EXPECT_EQ(c.combo->currentIndex(), 0);
    EXPECT_EQ(c.combo->geometry(), c.geometry);
  }
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("1000"));
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("10000"));
  EXPECT_EQ(form->Edit1->geometry(), QRect(340, 130, 40, 21));
  EXPECT_EQ(form->Edit2->geometry(), QRect(15, 193, 40, 21));
  EXPECT_EQ(form->Edit1->maxLength(), 5);
  EXPECT_EQ(form->Button1->text(), QStringLiteral("Сохранить"));
  EXPECT_EQ(form->Button2->text(), QStringLiteral("Выход"));
  EXPECT_EQ(form->Button1->geometry(), QRect(5, 332, 92, 25));
  EXPECT_EQ(form->Button2->geometry(), QRect(105, 332, 75, 25));
  EXPECT_EQ(form->Panel1->geometry(), QRect(5, 5, 610, 320));
  EXPECT_EQ(form->timeB->pos(), QPoint(15, 290));
  EXPECT_FALSE(form->windowIcon().isNull());

  // Tab order, from the first selection field round to the exit button.
  const QWidget* order[] = {form->ComboBox1, form->ComboBox2, form->ComboBox3,
                            form->ComboBox4, form->ComboBox5, form->Edit1,
                            form->Edit2,     form->Button1,   form->Button2};
  for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget* next = order[i]->nextInFocusChain();
    // Tab passes over what takes focus only by a click (the result lines).
    while ((next->focusPolicy() & Qt::TabFocus) == 0) {
      next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, order[i + 1]) << "after " << i;
  }
}

TEST_F(Window, LetterTypedIntoTheDistanceIsDropped) {
  form->Height->setText(QStringLiteral("Глубина зоны заражения: old"));
  form->Edit1->setFocus();
  form->Edit1->setCursorPosition(2);
  QTest::keyClicks(form->Edit1, QStringLiteral("a"));
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("1000"));
  EXPECT_EQ(form->Edit1->cursorPosition(), 2);
  EXPECT_EQ(Lines(), kDefaultLines);  // recalculated
  // Digits of other scripts are no digits here.
  Type(form->Edit1, QStringLiteral("٣"));
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("1000"));
  QTest::keyClicks(form->Edit1, QStringLiteral("5"));
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("10500"));
  EXPECT_EQ(
      form->timeA->text(),
      QStringLiteral(
          "Время подхода зараженного воздуха к объекту экономики: 5250,00 c"));
  QTest::keyClicks(form->Edit1, QStringLiteral("9"));  // a sixth character
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("10500"));
}

TEST_F(Window, PasteIntoEmptyQuantityKeepsTheDigits) {
  form->Edit2->setFocus();
  form->Edit2->selectAll();
  QTest::keyClick(form->Edit2, Qt::Key_Backspace);  // no error, no change
  EXPECT_EQ(form->Edit2->text(), QString());
  EXPECT_EQ(Lines(), kDefaultLines);
  QApplication::clipboard()->setText(QStringLiteral("1 0a0"));
  form->Edit2->paste();
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("100"));
  // The single 5984.625: a tie, away from zero.
  EXPECT_EQ(form->Height->text(),
            QStringLiteral("Глубина зоны заражения: 5984,63 м"));
  // A longer paste is cut to five characters first.
  form->Edit2->clear();
  QApplication::clipboard()->setText(QStringLiteral("12345678"));
  form->Edit2->paste();
  EXPECT_EQ(form->Edit2->text(), QStringLiteral("12345"));
}

// A number field emptied, then another entry picked: the lines computed
// before that field's conversion are rewritten, then the error is shown, and
// the lines after it keep their text.
struct EmptyField {
  const char* name;
  QLineEdit* TForm1::*field;
  QComboBox* TForm1::*choice;
  const char* words;
  int rewritten;  // result lines rewritten before the error
};
void PrintTo(const EmptyField& c, std::ostream* os) { *os << c.name; }

class EmptyFieldThenAnotherChoice
    : public Window,
      public ::testing::WithParamInterface<EmptyField> {};

TEST_P(EmptyFieldThenAnotherChoice, RewritesTheLinesBeforeTheFieldThenReports) {
  const EmptyField& c = GetParam();
  QLineEdit* field = form.get()->*c.field;
  QComboBox* choice = form.get()->*c.choice;
  const QString before = field->text();
  field->clear();
  const QStringList lines = Lines();
  QString seen;
  QStringList atTheBox;
  g_modals->Expect([this, &seen, &atTheBox](QWidget* w) {
    atTheBox = Lines();
    seen = ModalDriver::Describe(w);
    ModalDriver::Press(w, QMessageBox::Ok);
  });
  choice->setFocus();
  QTest::keyClick(choice, Qt::Key_Down);  // the user picks the next entry
  EXPECT_TRUE(seen.contains(QString::fromUtf8(c.words))) << seen.toStdString();
  EXPECT_TRUE(seen.endsWith(QStringLiteral("|Critical|Ok")))
      << seen.toStdString();
  EXPECT_EQ(choice->currentIndex(), 1);
  EXPECT_EQ(Lines(), atTheBox);  // nothing written after the failure
  field->setText(before);        // the whole forecast for what is on screen
  const QStringList whole = Lines();
  ASSERT_EQ(atTheBox.size(), whole.size());
  for (int i = 0; i < whole.size(); ++i) {
    if (i < c.rewritten) {
      EXPECT_EQ(atTheBox[i], whole[i]) << "line " << i;
      EXPECT_NE(atTheBox[i], lines[i]) << "line " << i;
    } else {
      EXPECT_EQ(atTheBox[i], lines[i]) << "line " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Window, EmptyFieldThenAnotherChoice,
    ::testing::Values(
        // The quantity comes first: no line changes.
        EmptyField{"Quantity_Substance", &TForm1::Edit2, &TForm1::ComboBox1,
                   "Не указано количество СДЯВ", 0},
        // Depth, width and area need no distance; the two times do.
        EmptyField{"Distance_Stability", &TForm1::Edit1, &TForm1::ComboBox2,
                   "Не указано расстояние", 3}),
    [](const ::testing::TestParamInfo<EmptyField>& row) {
      return std::string(row.param.name);
    });

// A letter filtered out of one field while the other is empty: the field
// keeps its digits and the failed recalculation is reported once.
TEST_F(Window, FailureAfterTheFilterIsReportedOnce) {
  form->Edit2->clear();
  const QStringList lines = Lines();
  QString seen;
  ExpectBox(&seen, QMessageBox::Ok);  // a second box would be unexpected
  form->Edit1->setFocus();
  QTest::keyClicks(form->Edit1, QStringLiteral("x"));
  EXPECT_TRUE(seen.contains(QStringLiteral("Не указано количество СДЯВ")))
      << seen.toStdString();
  EXPECT_EQ(form->Edit1->text(), QStringLiteral("1000"));
  EXPECT_EQ(Lines(), lines);
}

// Whatever the storage, each on a window of its own.
class ClosedTerrain : public Window,
                      public ::testing::WithParamInterface<int> {};

TEST_P(ClosedTerrain, DividesTheDepthByThree) {
  form->ComboBox4->setCurrentIndex(GetParam());
  form->ComboBox4Change();
  const double open = Value(form->Height);
  const double openArea = Value(form->Square);
  form->ComboBox5->setFocus();
  QTest::keyClick(form->ComboBox5, Qt::Key_Down);
  ASSERT_EQ(form->ComboBox5->currentText(), QStringLiteral("Закрытая"));
  EXPECT_NEAR(Value(form->Height), open / 3, open * 1e-6 + 0.01);
  EXPECT_NEAR(Value(form->Square), openArea / 9, openArea * 1e-6 + 0.01);
}

INSTANTIATE_TEST_SUITE_P(Window, ClosedTerrain, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return std::string(row.param == 0 ? "OpenStorage"
                                                             : "Embanked");
                         });

TEST_F(Window, EmbankedStorageChangesDepthAndDuration) {
  form->ComboBox4->setFocus();
  QTest::keyClick(form->ComboBox4, Qt::Key_Down);
  EXPECT_EQ(form->Height->text(),
            QStringLiteral("Глубина зоны заражения: 85956,56 м"));
  EXPECT_EQ(
      form->timeB->text(),
      QStringLiteral("Продолжительность поражающего действия СДЯВ: 22,00 час"));
}

TEST_F(Window, TypingInASelectionFieldPicksAListedEntry) {
  form->ComboBox1->setFocus();
  Type(form->ComboBox1, QStringLiteral("Х"));
  EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
  EXPECT_EQ(form->Height->text(),
            QStringLiteral("Глубина зоны заражения: 3136831,00 м"));
  Type(form->ComboBox1, QStringLiteral("Ъ"));  // no entry: no change
  EXPECT_EQ(form->ComboBox1->currentIndex(), 1);
  // A position set from code raises no change.
  form->ComboBox1->setCurrentIndex(0);
  EXPECT_EQ(form->Height->text(),
            QStringLiteral("Глубина зоны заражения: 3136831,00 м"));
}

// The exit question, asked from a field or the button and answered anything
// but Да: it is the box of the program's platform (Да the default, then Нет,
// as shown), and nothing changes.
struct ExitQuestion {
  const char* name;
  QWidget* (*where)(TForm1&);
  Qt::Key key;  // pressed there
  int answer;   // the button pressed, or Esc / closing the box as below
};
constexpr int kEscOnTheBox = -1;
constexpr int kBoxClosed = -2;
void PrintTo(const ExitQuestion& c, std::ostream* os) { *os << c.name; }

class ExitQuestions : public Window,
                      public ::testing::WithParamInterface<ExitQuestion> {};

TEST_P(ExitQuestions, AnsweredNotYesChangeNothing) {
  QWidget* focus = GetParam().where(*form);
  focus->setFocus();
  const QStringList before = Snapshot();
  QString seen;
  QStringList order;
  QString byDefault;
  g_modals->Expect([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr) << ModalDriver::Describe(w).toStdString();
    seen = ModalDriver::Describe(w);
    order = ModalDriver::ButtonsAsShown(w);
    if (box->defaultButton() != nullptr) {
      byDefault = box->defaultButton()->text().remove('&');
    }
    switch (GetParam().answer) {
      case kEscOnTheBox:
        QTest::keyClick(
            box->focusWidget() != nullptr ? box->focusWidget() : box,
            Qt::Key_Escape);
        break;
      case kBoxClosed:
        box->close();
        break;
      default:
        ModalDriver::Press(w, GetParam().answer);
    }
  });
  QTest::keyClick(focus, GetParam().key);
  EXPECT_EQ(seen, QStringLiteral(
                      "Завершение работы|Вы действительно хотите закончить "
                      "работу с программой?|Question|No,Yes"));
  EXPECT_EQ(order, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
  EXPECT_EQ(byDefault, QStringLiteral("Да"));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(qobject_cast<TApplication*>(qApp)->Exiting());
}

INSTANTIATE_TEST_SUITE_P(
    Window, ExitQuestions,
    ::testing::Values(
        ExitQuestion{"EscInTheDistance_No",
                     [](TForm1& f) -> QWidget* { return f.Edit1; },
                     Qt::Key_Escape, QMessageBox::No},
        ExitQuestion{"EscInTheQuantity_EscOnTheBox",
                     [](TForm1& f) -> QWidget* { return f.Edit2; },
                     Qt::Key_Escape, kEscOnTheBox},
        ExitQuestion{"EscInTheWindSpeed_BoxClosed",
                     [](TForm1& f) -> QWidget* { return f.ComboBox3; },
                     Qt::Key_Escape, kBoxClosed},
        ExitQuestion{"SpaceOnTheExitButton_No",
                     [](TForm1& f) -> QWidget* { return f.Button2; },
                     Qt::Key_Space, QMessageBox::No}),
    [](const ::testing::TestParamInfo<ExitQuestion>& row) {
      return std::string(row.param.name);
    });

// Enter on a focused button clicks it, as Space does; no button is the
// default, so Enter in a number or selection field does nothing.
struct EnterKey {
  const char* name;
  QWidget* (*where)(TForm1&);
  Qt::KeyboardModifiers modifiers;  // KeypadModifier: the keypad's Enter
  const char* opens;                // the window that opens, or nothing
};
void PrintTo(const EnterKey& c, std::ostream* os) { *os << c.name; }

class EnterKeys : public Window,
                  public ::testing::WithParamInterface<EnterKey> {};

TEST_P(EnterKeys, ClickOnlyAFocusedButton) {
  EXPECT_FALSE(form->Button1->isDefault());
  EXPECT_FALSE(form->Button2->isDefault());
  QWidget* focus = GetParam().where(*form);
  focus->setFocus();
  const QStringList before = Snapshot();
  QString opened;
  if (*GetParam().opens != '\0') {
    g_modals->Expect([&opened](QWidget* w) {
      opened = w->windowTitle();
      if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
      }
    });
  }
  const bool keypad = GetParam().modifiers.testFlag(Qt::KeypadModifier);
  QTest::keyClick(focus, keypad ? Qt::Key_Enter : Qt::Key_Return,
                  GetParam().modifiers);
  EXPECT_EQ(opened, QString::fromUtf8(GetParam().opens));
  EXPECT_EQ(Snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Window, EnterKeys,
    ::testing::Values(
        EnterKey{"OnTheSaveButton",
                 [](TForm1& f) -> QWidget* { return f.Button1; },
                 Qt::NoModifier, "Сохранить..."},
        EnterKey{"KeypadEnterOnTheSaveButton",
                 [](TForm1& f) -> QWidget* { return f.Button1; },
                 Qt::KeypadModifier, "Сохранить..."},
        EnterKey{"OnTheExitButton",
                 [](TForm1& f) -> QWidget* { return f.Button2; },
                 Qt::NoModifier, "Завершение работы"},
        EnterKey{"InTheDistance", [](TForm1& f) -> QWidget* { return f.Edit1; },
                 Qt::NoModifier, ""},
        EnterKey{"KeypadEnterInTheQuantity",
                 [](TForm1& f) -> QWidget* { return f.Edit2; },
                 Qt::KeypadModifier, ""},
        EnterKey{"InTheSubstance",
                 [](TForm1& f) -> QWidget* { return f.ComboBox1; },
                 Qt::NoModifier, ""}),
    [](const ::testing::TestParamInfo<EnterKey>& row) {
      return std::string(row.param.name);
    });

TEST_F(Window, FocusStartsOnTheSubstanceAndTabGoesRoundTheWindow) {
  ASSERT_EQ(QApplication::focusWidget(), form->ComboBox1);
  QStringList visited;
  for (int i = 0; i < 9; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(visited.join(' '), QStringLiteral("ComboBox2 ComboBox3 ComboBox4 "
                                              "ComboBox5 Edit1 Edit2 Button1 "
                                              "Button2 ComboBox1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                  Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), form->Button2);
}

// A choice made with the mouse in the list or with the wheel recalculates
// as one made with the keys.
enum class Pick { Keys, Popup, Wheel };
struct ChoiceBy {
  const char* name;
  QComboBox* TForm1::*combo;
  Pick how;
  const char* depth;  // the depth line after the second entry is chosen
};
void PrintTo(const ChoiceBy& c, std::ostream* os) { *os << c.name; }

class ChoicesBy : public Window,
                  public ::testing::WithParamInterface<ChoiceBy> {};

TEST_P(ChoicesBy, RecalculateAsTheKeysDo) {
  QComboBox* combo = form.get()->*GetParam().combo;
  switch (GetParam().how) {
    case Pick::Keys:
      combo->setFocus();
      QTest::keyClick(combo, Qt::Key_Down);
      break;
    case Pick::Popup: {
      QTest::mouseClick(combo, Qt::LeftButton);
      QAbstractItemView* list = combo->view();
      ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
      const QRect entry = list->visualRect(combo->model()->index(1, 0));
      QTest::mouseMove(list->viewport(), entry.center());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
      EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }));
      break;
    }
    case Pick::Wheel: {
      const QPointF at(combo->rect().center());
      QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, -120),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(combo, &wheel);
      break;
    }
  }
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(form->Height->text(), QString::fromUtf8(GetParam().depth));
}

INSTANTIATE_TEST_SUITE_P(
    Window, ChoicesBy,
    ::testing::Values(ChoiceBy{"Substance_Keys", &TForm1::ComboBox1, Pick::Keys,
                               "Глубина зоны заражения: 3136831,00 м"},
                      ChoiceBy{"Substance_Popup", &TForm1::ComboBox1,
                               Pick::Popup,
                               "Глубина зоны заражения: 3136831,00 м"},
                      ChoiceBy{"Substance_Wheel", &TForm1::ComboBox1,
                               Pick::Wheel,
                               "Глубина зоны заражения: 3136831,00 м"},
                      ChoiceBy{"Storage_Keys", &TForm1::ComboBox4, Pick::Keys,
                               "Глубина зоны заражения: 85956,56 м"},
                      ChoiceBy{"Storage_Popup", &TForm1::ComboBox4, Pick::Popup,
                               "Глубина зоны заражения: 85956,56 м"},
                      ChoiceBy{"Storage_Wheel", &TForm1::ComboBox4, Pick::Wheel,
                               "Глубина зоны заражения: 85956,56 м"}),
    [](const ::testing::TestParamInfo<ChoiceBy>& row) {
      return std::string(row.param.name);
    });

TEST_F(Window, ErrorReportShowsTheMessage) {
  QString seen;
  ExpectBox(&seen, QMessageBox::Ok);
  RunReportingErrors(form.get(), [] {
    throw std::runtime_error("Не указано количество СДЯВ");
  });
  EXPECT_EQ(seen,
            QStringLiteral("Ошибка|Не указано количество СДЯВ|Critical|Ok"));
  ExpectBox(&seen, QMessageBox::Ok);
  RunReportingErrors(form.get(), [] { throw 42; });
  EXPECT_EQ(seen, QStringLiteral("Ошибка|Неизвестная ошибка.|Critical|Ok"));
}

TEST_F(Window, StandardButtonsSpeakRussian) {
  QString yes;
  g_modals->Expect([&yes](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    yes = box->button(QMessageBox::Yes)->text();
    ModalDriver::Press(w, QMessageBox::No);
  });
  form->Button2->click();
  EXPECT_EQ(yes.remove('&'), QStringLiteral("Да"));
}

// Every text whole at its design place, in the font the program asks for:
// run at scale 1 and, by a second CTest entry, at QT_SCALE_FACTOR=1.5.
class Layout : public Window {
 protected:
  // The controls on the panel besides w.
  std::vector<QWidget*> Others(QWidget* w) const {
    std::vector<QWidget*> others;
    for (QWidget* c :
         form->Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (c != w && c->isVisible()) {
        others.push_back(c);
      }
    }
    return others;
  }
  void ExpectWhole(QLabel* label) {
    const QFontMetrics fm(label->font());
    const QString text = label->text();
    EXPECT_LE(fm.horizontalAdvance(text), label->width()) << text.toStdString();
    EXPECT_LE(fm.height(), label->height()) << text.toStdString();
    EXPECT_TRUE(form->Panel1->contentsRect().contains(label->geometry()))
        << text.toStdString();
    for (QWidget* other : Others(label)) {
      EXPECT_FALSE(label->geometry().intersects(other->geometry()))
          << text.toStdString() << " runs into "
          << other->objectName().toStdString() << " at " << other->x() << ","
          << other->y();
    }
  }
};

// The window is the engine's layout data, control for control: the class,
// parent, place, size, text, list and limit each entry gives, and no control
// of its own besides.
TEST_F(Layout, EveryWidgetIsTheLayoutDatasControl) {
  using K = sdyav::ControlKind;
  const auto text = [](std::string_view t) {
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  };
  QStringList named;
  for (const sdyav::ControlLayout& c : sdyav::MainFormControls()) {
    const QString name = text(c.Name);
    named << name;
    SCOPED_TRACE(name.toStdString());
    auto* w = form->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName(), text(c.Parent));
    EXPECT_EQ(w->pos(), QPoint(c.Rect.Left, c.Rect.Top));
    EXPECT_EQ(w->height(), c.Rect.Height);
    // A label sizes itself to its text; a result line reaches the panel's
    // edge.
    if (c.Kind != K::Label && c.Kind != K::ResultLine) {
      EXPECT_EQ(w->width(), c.Rect.Width);
    }
    switch (c.Kind) {
      case K::Panel:
        EXPECT_NE(qobject_cast<QFrame*>(w), nullptr);
        break;
      case K::Label:
      case K::FixedLabel:
      case K::ResultLine: {
        auto* label = qobject_cast<QLabel*>(w);
        ASSERT_NE(label, nullptr);
        if (c.Kind != K::ResultLine) {
          EXPECT_EQ(label->text(), text(c.Text));
        }
        if (!c.LabelFor.empty()) {
          ASSERT_NE(label->buddy(), nullptr);
          EXPECT_EQ(label->buddy()->objectName(), text(c.LabelFor));
        }
        break;
      }
      case K::Selection: {
        auto* combo = qobject_cast<QComboBox*>(w);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(c.Choice.has_value());
        QStringList entries;
        for (const std::string_view entry :
             sdyav::ChoiceEntries(*c.Choice).Entries) {
          entries << text(entry);
        }
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) {
          shown << combo->itemText(i);
        }
        EXPECT_EQ(shown, entries);
        EXPECT_EQ(form->ComboFor(*c.Choice), combo);
        break;
      }
      case K::Number: {
        auto* edit = qobject_cast<QLineEdit*>(w);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), text(c.Text));
        EXPECT_EQ(edit->maxLength(), c.MaxLength);
        break;
      }
      case K::PushButton:
      case K::CancelButton: {
        auto* button = qobject_cast<QPushButton*>(w);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text(c.Text));
        break;
      }
    }
  }
  // Nothing named in the window that the layout does not hold.
  for (QWidget* w : form->Panel1->findChildren<QWidget*>(
           QString(), Qt::FindDirectChildrenOnly)) {
    EXPECT_TRUE(named.contains(w->objectName()))
        << w->objectName().toStdString();
  }
}

TEST_F(Layout, TheChosenFontIsThere) {
  EXPECT_EQ(QFontInfo(form->Label1->font()).family(),
            QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(form->Label1->font()).pixelSize(), 11);
}

TEST_F(Layout, NoLabelIsClippedOrRunsIntoTheNextControl) {
  for (QLabel* l : {form->Label1, form->Label2, form->Label3, form->Label4,
                    form->Label5, form->Label6, form->Label8}) {
    ExpectWhole(l);
  }
  // The result lines at their longest: the largest values five digits give.
  form->ComboBox1->setCurrentIndex(1);
  form->ComboBox1Change();
  form->ComboBox4->setCurrentIndex(1);
  form->ComboBox4Change();
  form->Edit2->setText(QStringLiteral("99999"));
  form->Edit1->setText(QStringLiteral("99999"));
  form->ComboBox4->setCurrentIndex(0);
  form->ComboBox4Change();
  for (QLabel* l :
       {form->Height, form->Width, form->Square, form->timeA, form->timeB}) {
    ExpectWhole(l);
  }
  EXPECT_EQ(form->Square->text(),
            QStringLiteral("Площадь зоны поражения: 3179809079296,00 м2"));
  EXPECT_EQ(
      form->timeA->text(),
      QStringLiteral(
          "Время подхода зараженного воздуха к объекту экономики: 49999,50 c"));
}

TEST_F(Layout, EveryEntryAndNumberFitsItsField) {
#ifdef _WIN32
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    GTEST_SKIP() << "offscreen on Windows hints the glyphs' advances in full, "
                    "1 px wider than the windows platform draws them: "
                    "Layout.OnTheWindowsPlatform checks this there";
  }
#endif
  for (QComboBox* combo : {form->ComboBox1, form->ComboBox2, form->ComboBox3,
                           form->ComboBox4, form->ComboBox5}) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QRect field = combo->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics fm(combo->font());
    for (int i = 0; i < combo->count(); ++i) {
      EXPECT_LE(fm.horizontalAdvance(combo->itemText(i)), field.width())
          << combo->itemText(i).toStdString();
    }
    EXPECT_LE(fm.height(), field.height());
  }
  for (QLineEdit* edit : {form->Edit1, form->Edit2}) {
    const int frame =
        edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const int room =
        edit->width() - 2 * frame - 2 * 2;  // Qt's inner margin is 2
    EXPECT_LE(
        QFontMetrics(edit->font()).horizontalAdvance(QStringLiteral("99999")),
        room);
  }
  for (QPushButton* button : {form->Button1, form->Button2}) {
    const int margin =
        button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()) +
                  2 * margin,
              button->width())
        << button->text().toStdString();
  }
}

// What a screen reader reads, one line per control: the object, its role,
// its accessible name, and the label it is labelled by.
QString Reading(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  if (iface == nullptr) {
    return object->objectName() + QStringLiteral(": not accessible");
  }
  QString role;
  switch (iface->role()) {
    case QAccessible::Window:
      role = QStringLiteral("window");
      break;
    case QAccessible::ComboBox:
      role = QStringLiteral("combo box");
      break;
    case QAccessible::EditableText:
      role = QStringLiteral("text");
      break;
    case QAccessible::StaticText:
      role = QStringLiteral("label");
      break;
    case QAccessible::Pane:
      role = QStringLiteral("panel");
      break;
    default:
      role = QStringLiteral("role %1").arg(iface->role());
  }
  QString line =
      QStringLiteral("%1: %2 \"%3\"")
          .arg(object->objectName(), role, iface->text(QAccessible::Name));
  for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
    line += QStringLiteral(", labelled by ") + other->object()->objectName();
  }
  for (const auto& [other, relation] :
       iface->relations(QAccessible::Labelled)) {
    line += QStringLiteral(", labels ") + other->object()->objectName();
  }
  return line;
}

TEST_F(Window, ScreenReaderNamesEveryInputByItsLabel) {
  QStringList reading;
  for (QObject* o : std::initializer_list<QObject*>{
           form.get(), form->Panel1, form->ComboBox1, form->ComboBox2,
           form->ComboBox3, form->ComboBox4, form->ComboBox5, form->Edit1,
           form->Edit2}) {
    reading << Reading(o);
  }
  RecordProperty("reading", reading.join('\n').toStdString());
  const QStringList expected{
      "Form1: window \"Оценка химической обстановки при аварии со СДЯВ\"",
      "Panel1: panel \"\"",
      "ComboBox1: combo box \"Укажите тип СДЯВ\", labelled by Label1",
      "ComboBox2: combo box \"Укажите вертикальную устойчивость атмосферы\", "
      "labelled by Label3",
      "ComboBox3: combo box \"Укажите скорость ветра, м/с\", labelled by "
      "Label2",
      "ComboBox4: combo box \"Укажите тип хранилища СДЯВ\", labelled by Label4",
      "ComboBox5: combo box \"Укажите тип местности\", labelled by Label5",
      "Edit1: text \"Укажите расстояние до объекта экономики, м\", labelled "
      "by Label6",
      "Edit2: text \"Укажите колличество СДЯВ, кг\", labelled by Label8",
  };
  EXPECT_EQ(reading, expected);

  // The entry chosen is the field's value, and the name stays the label's.
  form->ComboBox1->setCurrentIndex(1);
  QAccessibleInterface* combo =
      QAccessible::queryAccessibleInterface(form->ComboBox1);
  EXPECT_EQ(combo->text(QAccessible::Value), QStringLiteral("Хлор"));
  EXPECT_EQ(combo->text(QAccessible::Name), QStringLiteral("Укажите тип СДЯВ"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form->Edit2)
                ->text(QAccessible::Value),
            QStringLiteral("10000"));

  // The other side of each relation; the labels look as they did.
  QStringList labels;
  for (QLabel* l : {form->Label1, form->Label3, form->Label2, form->Label4,
                    form->Label5, form->Label6, form->Label8}) {
    labels << Reading(l);
    EXPECT_FALSE(l->text().contains('&'));
    EXPECT_EQ(l->textFormat(), Qt::AutoText);
  }
  RecordProperty("labels", labels.join('\n').toStdString());
  EXPECT_EQ(labels, (QStringList{
                        "Label1: label \"Укажите тип СДЯВ\", labels ComboBox1",
                        "Label3: label \"Укажите вертикальную устойчивость "
                        "атмосферы\", labels ComboBox2",
                        "Label2: label \"Укажите скорость ветра, м/с\", labels "
                        "ComboBox3",
                        "Label4: label \"Укажите тип хранилища СДЯВ\", labels "
                        "ComboBox4",
                        "Label5: label \"Укажите тип местности\", labels "
                        "ComboBox5",
                        "Label6: label \"Укажите расстояние до объекта "
                        "экономики, м\", labels Edit1",
                        "Label8: label \"Укажите колличество СДЯВ, кг\", "
                        "labels Edit2",
                    }));
}

TEST_F(Window, ScreenReaderReadsTheResultLinesWhole) {
  // The longest lines five digits give.
  form->ComboBox1->setCurrentIndex(1);
  form->ComboBox1Change();
  form->Edit2->setText(QStringLiteral("99999"));
  form->Edit1->setText(QStringLiteral("99999"));
  QStringList reading;
  for (QLabel* l :
       {form->Height, form->Width, form->Square, form->timeA, form->timeB}) {
    reading << Reading(l);
  }
  RecordProperty("results", reading.join('\n').toStdString());
  QStringList expected;
  const char* names[] = {"Height", "Width", "Square", "timeA", "timeB"};
  for (int i = 0; i < 5; ++i) {
    expected << QStringLiteral("%1: label \"%2\"")
                    .arg(QString::fromLatin1(names[i]), Lines().at(i));
  }
  EXPECT_EQ(reading, expected);
  EXPECT_EQ(reading.at(3),
            QStringLiteral("timeA: label \"Время подхода зараженного воздуха к "
                           "объекту экономики: 49999,50 c\""));
}

// The window on the screen it is given: CTest runs these once per screen,
// from a configuration of Qt's offscreen platform (800 × 800 when none is
// given, 533 × 533 at scale 1.5), whose window frame is 2 pixels wide.
class Placement : public Window {};

TEST_F(Placement, OpensWhereEveryControlCanBeSeen) {
  const QRect area = form->screen()->availableGeometry();
  const QRect frame = form->frameGeometry();
  // Where the window's frame stands, by the screen's size in logical pixels;
  // the frame's own width is the platform's (2 pixels offscreen, none on a
  // bare X server), so a moved frame is told by the edge it meets.
  enum class Left { AsDesigned, AtRightEdge, AtLeftEdge };
  struct Case {
    QSize screen;
    Left left;
  };
  const Case cases[] = {
      {{1280, 1024}, Left::AsDesigned},
      {{1366, 768}, Left::AsDesigned},
      {{800, 800}, Left::AtRightEdge},  // moved left just enough
      {{800, 600}, Left::AtRightEdge},
      {{683, 512}, Left::AtRightEdge},  // 1024 × 768 at scale 1.5
      {{533, 533}, Left::AtLeftEdge},   // narrower than the window
  };
  const auto* it =
      std::find_if(std::begin(cases), std::end(cases),
                   [&](const Case& c) { return c.screen == area.size(); });
  ASSERT_NE(it, std::end(cases))
      << "no case for a screen of " << area.width() << " x " << area.height();
  switch (it->left) {
    case Left::AsDesigned:
      EXPECT_EQ(frame.left(), 280);
      break;
    case Left::AtRightEdge:
      EXPECT_EQ(frame.right(), area.right());
      break;
    case Left::AtLeftEdge:
      EXPECT_EQ(frame.left(), area.left());
      break;
  }
  EXPECT_EQ(frame.top(), 128);
  EXPECT_EQ(form->size(), QSize(618, 363));
  EXPECT_TRUE(area.contains(frame.topLeft()));
  if (frame.width() <= area.width() && frame.height() <= area.height()) {
    EXPECT_TRUE(area.contains(frame));
    for (QWidget* w : form->findChildren<QWidget*>()) {
      if (w->isVisible()) {
        const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(onScreen)) << w->objectName().toStdString();
      }
    }
  }
}

// The help and the zone window open inside the screen's available area,
// and on the screens with room for them never over the main window's input
// fields; beside the main window where they fit there.
TEST_F(Placement, HelpAndZoneWindowOpenInsideAndClearOfTheFields) {
  const QRect area = form->screen()->availableGeometry();
  QRect fields;
  for (QWidget* w : std::initializer_list<QWidget*>{
           form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4,
           form->ComboBox5, form->Edit1, form->Edit2}) {
    fields |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  }
  QRect lines;
  for (QWidget* w : std::initializer_list<QWidget*>{
           form->Height, form->Width, form->Square, form->timeA, form->timeB}) {
    lines |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  }
  form->Actions->ShowHelp();
  form->Actions->ToggleZone();
  QWidget* help = form->Actions->Help();
  ZoneWindow* zone = form->Actions->Zone();
  ASSERT_NE(help, nullptr);
  ASSERT_NE(zone, nullptr);
  const bool roomy = area.width() >= 1280 && area.height() >= 768;
  for (QWidget* w : {help, static_cast<QWidget*>(zone)}) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QRect frame = w->frameGeometry();
    // Where even its least size is larger than the area (the zone window at
    // scale 1.5), it starts at the area's corner.
    const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
    if (least.width() < area.width() && least.height() < area.height()) {
      EXPECT_TRUE(area.contains(frame))
          << frame.x() << "," << frame.y() << " " << frame.width() << "x"
          << frame.height() << " in " << area.width() << "x" << area.height();
    } else {
      EXPECT_TRUE(area.contains(frame.topLeft()));
    }
    if (!roomy) {
      continue;
    }
    EXPECT_FALSE(frame.intersects(fields))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height();
    // The result lines read too, where there is a place for that: for the
    // help, whose least size is small, on each of these screens (where the
    // zone window's forms have one depends on the platform's fonts and
    // frames: the engine's tests hold that rule).
    if (w == help) {
      EXPECT_FALSE(frame.intersects(lines))
          << frame.x() << "," << frame.y() << " " << frame.width() << "x"
          << frame.height();
    }
    // Shrunk, if at all, no more than the room below the lines takes.
    EXPECT_GE(w->height(), w == help ? 500 : 550);
  }
  // At 1366 x 768 only the narrow form (the table under the picture) has
  // room clear of the fields; where the wide one has, it is kept.
  if (roomy) {
    EXPECT_EQ(zone->Compact(), area.height() < 1024);
    const QTableView* table = zone->Objects();
    const QRect picture(zone->View()->mapTo(zone, QPoint(0, 0)),
                        zone->View()->size());
    const QRect tableRect(table->mapTo(zone, QPoint(0, 0)), table->size());
    EXPECT_EQ(tableRect.top() > picture.bottom(), zone->Compact());
    EXPECT_TRUE(zone->rect().contains(tableRect));
  }
}

TEST_F(Placement, CannotBeShrunkBelowItsDesignButMayGrow) {
  EXPECT_EQ(form->minimumSize(), QSize(618, 363));
  form->resize(300, 200);
  EXPECT_EQ(form->size(), QSize(618, 363));
  form->resize(700, 400);
  EXPECT_EQ(form->size(), QSize(700, 400));
  // The controls keep their places.
  EXPECT_EQ(form->Panel1->geometry(), QRect(5, 5, 610, 320));
  EXPECT_EQ(form->Button2->geometry(), QRect(105, 332, 75, 25));
}

// Our table against Qt's ICU codec, for every byte of the code page and for
// characters outside it.
TEST(Cp1251, AgreesWithQtsIcuCodec) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows build's Qt has no ICU, so no Windows-1251 "
                  "codec to compare with";
#endif
  QStringDecoder decoder("windows-1251");
  QStringEncoder encoder("windows-1251");
  ASSERT_TRUE(decoder.isValid() && encoder.isValid()) << "Qt without ICU";
  int compared = 0;
  for (int b = 0; b < 256; ++b) {
    const QByteArray byte(1, static_cast<char>(b));
    const QString icu = decoder.decode(byte);
    const auto ours = sdyav::DecodeCp1251Byte(static_cast<unsigned char>(b));
    if (!ours) {
      EXPECT_EQ(b, 0x98);  // unassigned; ICU gives a replacement of its own
      continue;
    }
    ASSERT_EQ(icu.size(), 1) << b;
    EXPECT_EQ(static_cast<char32_t>(icu.at(0).unicode()), *ours)
        << "byte " << b;
    EXPECT_EQ(
        QByteArray::fromStdString(*sdyav::EncodeCp1251(icu.toStdString())),
        QByteArray(encoder.encode(icu)))
        << "byte " << b;
    ++compared;
  }
  EXPECT_EQ(compared, 255);
  for (const QString& outside :
       {QStringLiteral("٫"), QStringLiteral("€٫"), QStringLiteral("ü")}) {
    QStringEncoder strict("windows-1251");
    const QByteArray icu = strict.encode(outside);
    EXPECT_TRUE(strict.hasError() || icu.contains('?') || icu.contains('\x1a'))
        << outside.toStdString();
    EXPECT_EQ(sdyav::EncodeCp1251(outside.toStdString()), std::nullopt)
        << outside.toStdString();
  }
}

class Saving : public Window {
 protected:
  static QByteArray Expected(const QStringList& lines) {
    return testfiles::ResultsFile(lines);
  }
  static QByteArray Read(const QString& path) { return testfiles::Read(path); }
  static void Write(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(testfiles::Write(path, bytes));
  }
  QTemporaryDir dir;
};

TEST_F(Saving, DefaultForecastAsWindows1251WithCrLf) {
  const QString path = dir.filePath(QStringLiteral("result.txt"));
  ExpectSaveDialog(path);
  form->Button1->click();
  const QByteArray bytes = Read(path);
  EXPECT_EQ(bytes, Expected(kDefaultLines));
  qsizetype captions = 0;
  for (const QString& line : kDefaultLines) {
    captions += line.size();
  }
  EXPECT_EQ(bytes.size(), captions + 10);
  EXPECT_TRUE(bytes.startsWith("\xC3\xEB\xF3\xE1\xE8\xED\xE0 "));  // Глубина
  EXPECT_TRUE(bytes.endsWith(" \xF7\xE0\xF1\r\n"));                // час
}

TEST_F(Saving, NameWithoutExtensionGetsTxtAndIsOfferedNextTime) {
  ExpectSaveDialog(dir.filePath(QStringLiteral("report")));
  form->Button1->click();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("report.txt"))));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("report"))));
  QString offered;
  ExpectSaveDialog(QString(), &offered);  // cancelled
  form->Button1->click();
  EXPECT_EQ(QFileInfo(offered).fileName(), QStringLiteral("report.txt"));
}

TEST_F(Saving, OverwriteAsksThenReplaces) {
  const QString path = dir.filePath(QStringLiteral("old.txt"));
  const QByteArray earlier(1000, 'x');
  Write(path, earlier);
  QString question;
  ExpectSaveDialog(path);
  g_modals->Expect([&question](QWidget* w) {
    question = ModalDriver::Describe(w);
    ModalDriver::Press(w, QMessageBox::No);
    ModalDriver::CancelFileDialogLater();
  });
  form->Button1->click();
  EXPECT_TRUE(question.contains(QStringLiteral("old.txt")))
      << question.toStdString();
  EXPECT_EQ(Read(path), earlier);
  ExpectSaveDialog(path);
  g_modals->Expect([](QWidget* w) { ModalDriver::Press(w, QMessageBox::Yes); });
  form->Button1->click();
  EXPECT_EQ(Read(path), Expected(kDefaultLines));
}

TEST_F(Saving, CancelTouchesNothing) {
  const QString path = dir.filePath(QStringLiteral("kept.txt"));
  Write(path, "earlier");
  ExpectSaveDialog(QString());
  form->Button1->click();
  EXPECT_EQ(Read(path), QByteArray("earlier"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.txt"});
}

TEST_F(Saving, DeviceOrFifoIsNeverReplaced) {
#ifndef _WIN32  // Windows has no FIFO among a folder's files
  const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
  EXPECT_EQ(form->WriteResults(fifo), safesave::Result::Failed);
  struct stat st {};
  ASSERT_EQ(stat(fifo.toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
#endif
  // A folder.
  EXPECT_EQ(form->WriteResults(dir.path()), safesave::Result::Failed);
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

TEST_F(Saving, DialogListsTheDescriptionAloneAndFiltersTxt) {
  g_modals->Expect([](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
    auto* types =
        dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 1);
    EXPECT_EQ(types->currentText(), QStringLiteral("Текстовый файл"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nameFilters(), QStringList{QStringLiteral("*.txt")});
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
    dialog->reject();
  });
  form->Button1->click();
}

// The title bar must hold "Ошибка записи файла" whole: at least the title in
// the window manager's font and one title-bar button on either side.
TEST_F(Saving, WriteErrorBoxFitsItsTitle) {
  const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
#ifdef _WIN32
  const testfiles::HeldOpen held(fifo);
  ASSERT_TRUE(held.Held());
#else
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
#endif
  ExpectSaveDialog(fifo);
  g_modals->Expect([](QWidget* w) {  // it exists: replace it?
    ModalDriver::Press(w, QMessageBox::Yes);
  });
  QString seen;
  int width = 0;
  int needed = 0;
  g_modals->Expect([&](QWidget* w) {
    seen = ModalDriver::Describe(w);
    const QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    needed = QFontMetrics(titleFont).horizontalAdvance(w->windowTitle()) +
             2 * w->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    width = w->width();
    ModalDriver::Press(w, QMessageBox::Ok);
  });
  form->Button1->click();
  EXPECT_EQ(seen, QStringLiteral("Ошибка записи файла|Ошибка!|Critical|Ok"));
  EXPECT_GE(width, needed);
}

// A full disk: a file system too small for the new file, whose folder
// SDYAV_SMALL_DISK names (tests/ui/small_disk.sh mounts one for this test
// alone, which the Windows build needs: Windows has no file size limit to
// stand in for one). The earlier file stays whole.
TEST_F(Saving, FullDiskKeepsTheEarlierFile) {
  const QString disk = qEnvironmentVariable("SDYAV_SMALL_DISK");
  if (disk.isEmpty()) {
    GTEST_SKIP() << "SDYAV_SMALL_DISK names no small file system";
  }
  const QString path = disk + QStringLiteral("/result.txt");
  const QByteArray earlier = "earlier results\r\n";
  Write(path, earlier);
  {
    // What room is left, taken.
    QFile fill(disk + QStringLiteral("/fill"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    const QByteArray block(512, 'x');
    while (fill.write(block) == block.size() && fill.flush()) {
    }
  }
  ExpectSaveDialog(path);
  g_modals->Expect([](QWidget* w) {  // it exists: replace it?
    ModalDriver::Press(w, QMessageBox::Yes);
  });
  QString seen;
  ExpectBox(&seen, QMessageBox::Ok);
  form->Button1->click();
  EXPECT_EQ(seen, QStringLiteral("Ошибка записи файла|Ошибка!|Critical|Ok"));
  EXPECT_EQ(Read(path), earlier);
  EXPECT_EQ(
      QDir(disk).entryList(QDir::Files | QDir::Hidden),
      (QStringList{QStringLiteral("fill"), QStringLiteral("result.txt")}));
}

// The name offered is the one last saved with; a name typed and then
// cancelled never comes back.
struct OfferCase {
  const char* name;
  std::vector<std::pair<const char*, bool>> earlier;  // name, saved or Esc
  const char* offered;
};

void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

class SaveDialogOffers : public Saving,
                         public ::testing::WithParamInterface<OfferCase> {};

TEST_P(SaveDialogOffers, TheLastNameSavedWith) {
  for (const auto& [name, saved] : GetParam().earlier) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    if (saved) {
      ExpectSaveDialog(path);
    } else {
      g_modals->Expect([path](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr) << ModalDriver::Describe(w).toStdString();
        dialog->setDirectory(QFileInfo(path).absolutePath());
        auto* field =
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, QFileInfo(path).fileName());
        QTest::keyClick(field, Qt::Key_Escape);
      });
    }
    form->Button1->click();
    EXPECT_EQ(QFileInfo::exists(path), saved) << name;
  }
  QString offered = QStringLiteral("<no dialog>");
  ExpectSaveDialog(QString(), &offered);
  form->Button1->click();
  EXPECT_EQ(offered, QString::fromUtf8(GetParam().offered));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveDialogOffers,
    ::testing::Values(
        OfferCase{"NothingTheFirstTime", {}, ""},
        OfferCase{"NothingAfterATypedNameAndEsc", {{"typed.txt", false}}, ""},
        OfferCase{"TheNameSaved", {{"a.txt", true}}, "a.txt"},
        OfferCase{"TheNameSavedNotTheOneTypedAfter",
                  {{"a.txt", true}, {"b.txt", false}},
                  "a.txt"},
        OfferCase{"TheLatestOfTwoSaved",
                  {{"a.txt", true}, {"c.txt", true}},
                  "c.txt"}),
    [](const ::testing::TestParamInfo<OfferCase>& row) {
      return std::string(row.param.name);
    });

TEST_F(Saving, EmptyFieldSavesTheLinesAsTheyStand) {
  form->Edit1->clear();
  QString seen;
  ExpectBox(&seen, QMessageBox::Ok);
  form->ComboBox2->setFocus();
  QTest::keyClick(form->ComboBox2, Qt::Key_Down);
  // New zone lines, the old times.
  const QStringList shown = Lines();
  ASSERT_NE(shown.mid(0, 3), kDefaultLines.mid(0, 3));
  ASSERT_EQ(shown.mid(3), kDefaultLines.mid(3));
  const QString path = dir.filePath(QStringLiteral("partial.txt"));
  ExpectSaveDialog(path);
  form->Button1->click();
  EXPECT_EQ(Read(path), Expected(shown));
}

}  // namespace
