// Keys pressed on the X server through XTEST, as a user's are: the X server
// hands them to the focused window, and Qt reads them with the X11 key
// scheme. Text is typed a character at a time; a character the keyboard's
// map lacks (Cyrillic on Xvfb's US map) is put on a spare key first.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <Qt>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct xcb_connection_t;

class XKeyboard : public QAbstractNativeEventFilter {
 public:
  // None where the platform is not xcb.
  static std::unique_ptr<XKeyboard> OnXcb();
  ~XKeyboard() override;

  // False when a key of the press is not on the keyboard.
  bool Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  bool Type(const QString& text);
  // Returns once Qt has handed every key sent so far to its widgets, and
  // what they posted (a queued connection's call) has run.
  void Sync();

  bool nativeEventFilter(const QByteArray& type, void* message,
                         qintptr* result) override;

 private:
  explicit XKeyboard(xcb_connection_t* c);
  struct Key {
    std::uint8_t Code = 0;
    bool Shift = false;
  };
  bool KeyFor(std::uint32_t keysym, Key* key);
  void Send(const Key& key, Qt::KeyboardModifiers modifiers);

  xcb_connection_t* c_;
  std::map<std::uint32_t, Key> keys_;
  std::vector<std::uint8_t> pool_;  // the keys characters are put on
  std::size_t next_ = 0;
  int perCode_ = 0;
  std::uint32_t syncAtom_ = 0;
  std::uint32_t window_ = 0;
  std::uint32_t sent_ = 0;
  std::uint32_t seen_ = 0;
};
