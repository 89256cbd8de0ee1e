// Every command's key from every control that takes the keyboard, in the
// window and in the zone window. Run on Qt's xcb platform (under xvfb-run)
// the keys are pressed on the X server through XTEST, as a user's are, and
// the fields answer with the X11 key scheme, where Ctrl+E is the end of the
// line; on any other platform through Qt's test functions.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Actions.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "qt_test_main.h"
#include "sdyav/commands.h"

#if SDYAV_XTEST
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

namespace {

struct Shortcut {
  sdyav::CommandId id;
  Qt::KeyboardModifiers modifiers;
  Qt::Key key;
  QAction* TFormActions::*command;

  std::string Name() const { return std::string(sdyav::CommandOf(id).Name); }
};

// Spelt here as Qt's keys, and held against the engine's commands below.
const Shortcut kShortcuts[] = {
    {sdyav::CommandId::Save, Qt::ControlModifier, Qt::Key_S,
     &TFormActions::SaveAction},
    {sdyav::CommandId::Zone, Qt::NoModifier, Qt::Key_F2,
     &TFormActions::ZoneAction},
    {sdyav::CommandId::OpenSituation, Qt::ControlModifier, Qt::Key_O,
     &TFormActions::OpenSituationAction},
    {sdyav::CommandId::SaveSituation, Qt::ControlModifier | Qt::ShiftModifier,
     Qt::Key_S, &TFormActions::SaveSituationAction},
    {sdyav::CommandId::Print, Qt::ControlModifier, Qt::Key_P,
     &TFormActions::PrintAction},
    {sdyav::CommandId::Pdf, Qt::ControlModifier, Qt::Key_E,
     &TFormActions::PdfAction},
    {sdyav::CommandId::Copy, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C,
     &TFormActions::CopyAction},
    {sdyav::CommandId::Details, Qt::ControlModifier, Qt::Key_D,
     &TFormActions::DetailsAction},
    {sdyav::CommandId::Help, Qt::NoModifier, Qt::Key_F1,
     &TFormActions::HelpAction},
    {sdyav::CommandId::Exit, Qt::ControlModifier, Qt::Key_Q,
     &TFormActions::ExitAction},
};

#if SDYAV_XTEST
// Keys pressed on the X server, which hands them to the focused window.
class XKeyboard {
 public:
  explicit XKeyboard(xcb_connection_t* c) : c_(c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // The reply holds a row of keysyms for each keycode from min to max inclusive, hence the + 1
    // above: keycodes 8 to 255 would make 248 rows.
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        c,
        xcb_get_keyboard_mapping(c, setup->min_keycode,
                                 static_cast<std::uint8_t>(count)),
        nullptr);
    // codes_ then stays empty, so a later Press finds no keycode and returns false, which fails
    // the test with the key's name.
    if (map == nullptr) {
      return;
    }
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    const int per = map->keysyms_per_keycode;
    // The first keycode of each keysym, as in the keymap's unshifted column.
    for (int i = count - 1; i >= 0; --i) {
      if (syms[i * per] != 0) {
        // Walking down from the highest keycode, a later assignment overwrites an earlier one, so
        // a keysym found on two keys ends with the lower keycode.
        codes_[syms[i * per]] =
            static_cast<xcb_keycode_t>(setup->min_keycode + i);
      }
    }
    // xcb leaves freeing the reply to the caller. syms points into it, so this has to come after
    // the loop.
    std::free(map);
  }

  // Translates to keysyms, then to keycodes, and only then sends: a missing key returns false with
  // nothing pressed, so no modifier is left held down. The key must be F1 to F12, Escape or a
  // letter. True means the events were sent, not that a window has handled them.
  bool Press(Qt::KeyboardModifiers modifiers, Qt::Key key) {
    std::vector<xcb_keysym_t> syms;
    if (modifiers & Qt::ControlModifier) {
      syms.push_back(0xffe3);  // Control_L
    }
    if (modifiers & Qt::ShiftModifier) {
      syms.push_back(0xffe1);  // Shift_L
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
      // The function keys' keysyms are consecutive, as Qt's are: F2 is 0xffbe + 1 = 0xffbf.
      syms.push_back(0xffbeU + static_cast<unsigned>(key - Qt::Key_F1));
    } else if (key == Qt::Key_Escape) {
      syms.push_back(0xff1b);
    } else if (key >= Qt::Key_A && key <= Qt::Key_Z) {
      // The lower-case keysym even with Shift, since codes_ is filled from the unshifted column:
      // Key_S is 18 past Key_A, which gives 's'.
      syms.push_back('a' + static_cast<unsigned>(key - Qt::Key_A));
    }
    std::vector<xcb_keycode_t> codes;
    for (const xcb_keysym_t sym : syms) {
      const auto it = codes_.find(sym);
      if (it == codes_.end()) {
        return false;
      }
      codes.push_back(it->second);
    }
    for (const xcb_keycode_t code : codes) {
      xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE,
                          0, 0, 0);
    }
    // Released in reverse, so the modifiers are still down when the key goes up: for Ctrl+Shift+S
    // that is S, Shift, Control.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
      xcb_test_fake_input(c_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE,
                          0, 0, 0);
    }
    // xcb buffers requests; without the flush the key events could stay in this process while the
    // test waits for them.
    xcb_flush(c_);
    return true;
  }

 private:
  // Borrowed from Qt's own X11 connection, so it is not closed here.
  xcb_connection_t* c_;
  std::map<xcb_keysym_t, xcb_keycode_t> codes_;
};
#endif

// The control is found by a function because the parameters are made before any form exists.
struct Focus {
  const char* name;
  std::function<QWidget*(TForm1&)> control;
};

// A control of the zone window, which opens it.
template <typename W>
std::function<QWidget*(TForm1&)> InZone(const char* name = nullptr) {
  // Each test has a new form, so the toggle opens the window. Without a name the search is by type
  // alone; a control not found comes back null, which the test asserts against.
  return [name](TForm1& form) -> QWidget* {
    form.Actions->ToggleZone();
    return form.Actions->Zone()->findChild<W*>(
        name != nullptr ? QString::fromLatin1(name) : QString());
  };
}

class Shortcuts : public ::testing::TestWithParam<Focus> {
 protected:
  void SetUp() override {
    form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
#if SDYAV_XTEST
    // Decided at run time: on another platform keyboard stays null, and Press falls back to QTest.
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
      auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
      ASSERT_NE(x11, nullptr);
      keyboard = std::make_unique<XKeyboard>(x11->connection());
    }
#endif
  }
  void TearDown() override {
    EXPECT_TRUE(g_modals->AllAnswered());
    g_modals->Clear();
    // Cleared before the form is destroyed, so the global never points to a deleted form.
    Form1 = nullptr;
    form.reset();
  }

  void Press(QWidget* focus, Qt::KeyboardModifiers modifiers, Qt::Key key) {
#if SDYAV_XTEST
    if (keyboard) {
      ASSERT_TRUE(keyboard->Press(modifiers, key))
          << "a key of "
          << QKeySequence(modifiers | key).toString().toStdString()
          << " is not on the X keyboard";
      return;
    }
#endif
    QTest::keyClick(focus, key, modifiers);
  }

  std::unique_ptr<TForm1> form;
#if SDYAV_XTEST
  std::unique_ptr<XKeyboard> keyboard;
#endif
};

TEST_P(Shortcuts, EveryCommandFromTheControl) {
  QWidget* focus = GetParam().control(*form);
  ASSERT_NE(focus, nullptr);
  ASSERT_TRUE(focus->isEnabled());
  QWidget* window = focus->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  focus->setFocus(Qt::TabFocusReason);
  QTRY_COMPARE(QApplication::focusWidget(), focus);
  auto* field = qobject_cast<QLineEdit*>(focus);
  // The key is what is tested, not the command: each command's own work
  // (dialogs, the zone toggled away) is left out.
  for (const Shortcut& s : kShortcuts) {
    QObject::disconnect(form->Actions->*s.command, &QAction::triggered, nullptr,
                        nullptr);
  }
  for (const Shortcut& s : kShortcuts) {
    SCOPED_TRACE(s.Name());
    if (field != nullptr) {
      field->setCursorPosition(0);
    }
    QSignalSpy triggered(form->Actions->*s.command, &QAction::triggered);
    Press(focus, s.modifiers, s.key);
    if (triggered.isEmpty()) {
      triggered.wait(3000);
    }
    EXPECT_EQ(triggered.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), focus);
    if (field != nullptr) {
      EXPECT_EQ(field->cursorPosition(), 0) << "the field took the key too";
    }
  }
}

// The table above has one row for each of the engine's commands that has a
// key, with that key and that command's action: a command given a key, or
// a key changed, fails here until its row says so.
class ShortcutTable : public Shortcuts {};

TEST_F(ShortcutTable, HasARowForEveryCommandWithAKey) {
  std::map<sdyav::CommandId, int> rows;
  for (const Shortcut& s : kShortcuts) {
    ++rows[s.id];
  }
  for (const sdyav::Command& c : sdyav::Commands()) {
    SCOPED_TRACE(std::string(c.Name));
    if (c.Keys.empty()) {
      EXPECT_EQ(rows.count(c.Id), 0U) << "a row for a command without a key";
      continue;
    }
    ASSERT_EQ(rows[c.Id], 1) << "rows for the command's key";
    rows.erase(c.Id);
    const Shortcut& s =
        *std::find_if(std::begin(kShortcuts), std::end(kShortcuts),
                      [&c](const Shortcut& row) { return row.id == c.Id; });
    const QKeySequence keys = QKeySequence::fromString(
        QString::fromLatin1(c.Keys.data(),
                            static_cast<qsizetype>(c.Keys.size())),
        QKeySequence::PortableText);
    EXPECT_EQ(QKeySequence(s.modifiers | s.key), keys)
        << "the row's key is not " << c.Keys;
    const QAction* action = form->Actions->*s.command;
    EXPECT_EQ(action->text().toStdString(), c.Text)
        << "the row's action is another command's";
    EXPECT_EQ(action->shortcut(), keys);
  }
  for (const auto& [id, count] : rows) {
    ADD_FAILURE() << count << " row(s) for a command the window lacks: "
                  << static_cast<int>(id);
  }
}

// Esc closes the help and the zone window, from whichever of their controls
// has the keyboard, and leaves the program alone: no exit question.
class EscapeKey : public Shortcuts {};

TEST_F(EscapeKey, ClosesTheHelpAndTheZoneWindow) {
  form->Actions->ShowHelp();
  form->Actions->ToggleZone();
  for (QWidget* focus :
       {form->Actions->Help()->focusProxy(),
        static_cast<QWidget*>(form->Actions->Zone()->SaveButton())}) {
    QWidget* window = focus->window();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    focus->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), focus);
    Press(focus, Qt::NoModifier, Qt::Key_Escape);
    QTRY_VERIFY(!window->isVisible());
    EXPECT_TRUE(form->isVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(
    , Shortcuts,
    ::testing::Values(
        Focus{"ComboBox1", [](TForm1& f) -> QWidget* { return f.ComboBox1; }},
        Focus{"ComboBox2", [](TForm1& f) -> QWidget* { return f.ComboBox2; }},
        Focus{"ComboBox3", [](TForm1& f) -> QWidget* { return f.ComboBox3; }},
        Focus{"ComboBox4", [](TForm1& f) -> QWidget* { return f.ComboBox4; }},
        Focus{"ComboBox5", [](TForm1& f) -> QWidget* { return f.ComboBox5; }},
        Focus{"Edit1", [](TForm1& f) -> QWidget* { return f.Edit1; }},
        Focus{"Edit2", [](TForm1& f) -> QWidget* { return f.Edit2; }},
        Focus{"Button1", [](TForm1& f) -> QWidget* { return f.Button1; }},
        Focus{"Button2", [](TForm1& f) -> QWidget* { return f.Button2; }},
        Focus{"ZoneSaveImage", InZone<QPushButton>("SaveImage")},
        // A field of digits, as Edit1 is.
        Focus{"ZoneWind", InZone<QAbstractSpinBox>()},
        Focus{"ZoneObjects", InZone<QTableView>("ObjectsTable")}),
    [](const ::testing::TestParamInfo<Focus>& row) {
      return std::string(row.param.name);
    });

}  // namespace
