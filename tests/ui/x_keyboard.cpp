#include "x_keyboard.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kShiftL = 0xffe1;
constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kAltL = 0xffe9;

std::uint32_t KeysymOf(Qt::Key key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    return 'a' + static_cast<std::uint32_t>(key - Qt::Key_A);
  }
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    return '0' + static_cast<std::uint32_t>(key - Qt::Key_0);
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    return 0xffbeU + static_cast<std::uint32_t>(key - Qt::Key_F1);
  }
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0xff09;
    case Qt::Key_Return:
      return 0xff0d;
    case Qt::Key_Enter:
      return 0xff8d;
    case Qt::Key_Escape:
      return 0xff1b;
    case Qt::Key_Backspace:
      return 0xff08;
    case Qt::Key_Delete:
      return 0xffff;
    case Qt::Key_Insert:
      return 0xff63;
    case Qt::Key_Home:
      return 0xff50;
    case Qt::Key_Left:
      return 0xff51;
    case Qt::Key_Up:
      return 0xff52;
    case Qt::Key_Right:
      return 0xff53;
    case Qt::Key_Down:
      return 0xff54;
    case Qt::Key_PageUp:
      return 0xff55;
    case Qt::Key_PageDown:
      return 0xff56;
    case Qt::Key_End:
      return 0xff57;
    case Qt::Key_Space:
      return ' ';
    case Qt::Key_Plus:
      return '+';
    case Qt::Key_Minus:
      return '-';
    default:
      return 0;
  }
}

}  // namespace

std::unique_ptr<XKeyboard> XKeyboard::OnXcb() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
    return nullptr;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) {
    return nullptr;
  }
  std::unique_ptr<XKeyboard> keyboard(new XKeyboard(x11->connection()));
  QCoreApplication::instance()->installNativeEventFilter(keyboard.get());
  return keyboard;
}

XKeyboard::XKeyboard(xcb_connection_t* c) : c_(c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  const std::uint8_t minCode = setup->min_keycode;
  const int count = setup->max_keycode - minCode + 1;
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      c, xcb_get_keyboard_mapping(c, minCode, static_cast<std::uint8_t>(count)),
      nullptr);
  if (map != nullptr) {
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    perCode_ = map->keysyms_per_keycode;
    // The first keycode of each keysym, unshifted before shifted.
    for (int level = 1; level >= 0; --level) {
      for (int i = count - 1; i >= 0; --i) {
        if (level < perCode_ && syms[i * perCode_ + level] != 0) {
          keys_[syms[i * perCode_ + level]] = {
              static_cast<std::uint8_t>(minCode + i), level == 1};
        }
      }
    }
    // Spare keys: those with nothing on them, then those of a multimedia
    // keyboard's extra keys, which no test presses.
    for (const bool extra : {false, true}) {
      for (int i = count - 1; i >= 0; --i) {
        bool spare = true;
        bool empty = true;
        for (int level = 0; level < perCode_; ++level) {
          const xcb_keysym_t sym = syms[i * perCode_ + level];
          empty = empty && sym == 0;
          spare =
              spare && (sym == 0 || (sym >= 0x1008FF00U && sym <= 0x1008FFFFU));
        }
        if (extra ? spare && !empty : empty) {
          pool_.push_back(static_cast<std::uint8_t>(minCode + i));
        }
      }
    }
    std::free(map);
  }

  const char name[] = "SDYAV_TEST_SYNC";
  xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  if (atom != nullptr) {
    syncAtom_ = atom->atom;
    std::free(atom);
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
  window_ = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1,
                    0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                    nullptr);
  xcb_flush(c);
}

XKeyboard::~XKeyboard() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  xcb_destroy_window(c_, window_);
  xcb_flush(c_);
}

bool XKeyboard::KeyFor(std::uint32_t keysym, Key* key) {
  if (const auto it = keys_.find(keysym); it != keys_.end()) {
    *key = it->second;
    return true;
  }
  if (pool_.empty()) {
    return false;
  }
  // The spare keys in turn; one that holds a character put there before
  // gives it up once the keys sent with it are read.
  const std::uint8_t code = pool_[next_++ % pool_.size()];
  for (auto it = keys_.begin(); it != keys_.end(); ++it) {
    if (it->second.Code == code) {
      Sync();
      keys_.erase(it);
      break;
    }
  }
  std::vector<xcb_keysym_t> syms(static_cast<std::size_t>(perCode_), 0);
  syms[0] = keysym;
  if (perCode_ > 1) {
    syms[1] = keysym;
  }
  xcb_change_keyboard_mapping(c_, 1, code, static_cast<std::uint8_t>(perCode_),
                              syms.data());
  xcb_flush(c_);
  keys_[keysym] = {code, false};
  *key = keys_[keysym];
  return true;
}

void XKeyboard::Send(const Key& key, Qt::KeyboardModifiers modifiers) {
  std::vector<std::uint8_t> held;
  const auto hold = [&](std::uint32_t sym) {
    Key k;
    if (KeyFor(sym, &k)) {
      held.push_back(k.Code);
    }
  };
  if (modifiers & Qt::ControlModifier) {
    hold(kControlL);
  }
  if (modifiers & Qt::AltModifier) {
    hold(kAltL);
  }
  if ((modifiers & Qt::ShiftModifier) || key.Shift) {
    hold(kShiftL);
  }
  for (const std::uint8_t code : held) {
    xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
  }
  xcb_test_fake_input(c_, XCB_KEY_PRESS, key.Code, XCB_CURRENT_TIME, XCB_NONE,
                      0, 0, 0);
  xcb_test_fake_input(c_, XCB_KEY_RELEASE, key.Code, XCB_CURRENT_TIME, XCB_NONE,
                      0, 0, 0);
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    xcb_test_fake_input(c_, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
  }
  xcb_flush(c_);
}

bool XKeyboard::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  const std::uint32_t sym = KeysymOf(key);
  Key k;
  if (sym == 0 || !KeyFor(sym, &k)) {
    return false;
  }
  if (key == Qt::Key_Backtab) {
    modifiers |= Qt::ShiftModifier;
  }
  Send(k, modifiers);
  Sync();
  return true;
}

bool XKeyboard::Type(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    std::uint32_t sym = u;
    if (u == u'\n') {
      sym = 0xff0d;
    } else if (!((u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0xff))) {
      sym = 0x1000000U | u;  // X's keysym of a Unicode character
    }
    Key k;
    if (!KeyFor(sym, &k)) {
      return false;
    }
    Send(k, Qt::NoModifier);
  }
  Sync();
  return true;
}

void XKeyboard::Sync() {
  // A message to a window of its own, sent after the keys: once Qt has
  // read it, it has read the keys before it.
  const std::uint32_t serial = ++sent_;
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window_;
  message.type = syncAtom_;
  message.data.data32[0] = serial;
  xcb_send_event(c_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(c_);
  const QDeadlineTimer deadline(30000);
  while (seen_ < serial && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // The keys read are delivered, then what their handlers posted.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
  }
}

bool XKeyboard::nativeEventFilter(const QByteArray& type, void* message,
                                  qintptr* /*result*/) {
  if (type != "xcb_generic_event_t") {
    return false;
  }
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
    return false;
  }
  const auto* m = static_cast<const xcb_client_message_event_t*>(message);
  if (m->window != window_ || m->type != syncAtom_) {
    return false;
  }
  seen_ = std::max(seen_, m->data.data32[0]);
  return true;
}
