#include "Accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QStringList>

#include "HelpWindow.h"
#include "Unit1.h"
#include "ZoneWindow.h"

namespace {

// Qt's own interface for a combo box gives its current entry as its name on
// Unix; this one gives the name it was given, if any, and keeps the entry as
// the value. For a drop-down list that takes no typing.
class NamedComboBox : public QAccessibleWidget {
 public:
  explicit NamedComboBox(QComboBox* combo)
      : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        if (!widget()->accessibleName().isEmpty()) {
          return widget()->accessibleName();
        }
        return Combo()->currentText();
      case QAccessible::Value:
        return Combo()->currentText();
      default:
        return QAccessibleWidget::text(t);
    }
  }

  // The one child is the list that drops down.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view())
                      : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == Combo()->view() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QStringList actionNames() const override {
    return {showMenuAction(), pressAction()};
  }
  void doAction(const QString& action) override {
    if (action != showMenuAction() && action != pressAction()) {
      return;
    }
    if (Combo()->view()->isVisible()) {
      Combo()->hidePopup();
    } else {
      Combo()->showPopup();
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

class ZonePicture : public QAccessibleWidget {
 public:
  explicit ZonePicture(ZoneView* view)
      : QAccessibleWidget(view, QAccessible::Graphic) {}

  QString text(QAccessible::Text t) const override {
    auto* view = static_cast<ZoneView*>(widget());
    switch (t) {
      case QAccessible::Name:
        return view->window()->windowTitle();
      case QAccessible::Description:
        return view->Description();
      default:
        return QAccessibleWidget::text(t);
    }
  }
};

// The help's title: a heading, read by its text.
class Heading : public QAccessibleWidget {
 public:
  explicit Heading(QLabel* label)
      : QAccessibleWidget(label, QAccessible::Heading) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      return static_cast<QLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  // The main window and the help are windows, named by their captions.
  if (className == QLatin1String(TForm1::staticMetaObject.className()) ||
      className == QLatin1String(HelpWindow::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<QWidget*>(object),
                                 QAccessible::Window);
  }
  if (className == QLatin1String("QLabel") &&
      object->objectName() == QLatin1String("HelpHeading")) {
    return new Heading(static_cast<QLabel*>(object));
  }
  // The window's panel is a panel, not a second window frame.
  if (className == QLatin1String("QFrame")) {
    auto* widget = static_cast<QWidget*>(object);
    if (qobject_cast<TForm1*>(widget->parentWidget()) != nullptr) {
      return new QAccessibleWidget(widget, QAccessible::Pane);
    }
  }
  // The zone picture is a picture, named by its window and described by
  // what it shows.
  if (className == QLatin1String(ZoneView::staticMetaObject.className())) {
    return new ZonePicture(static_cast<ZoneView*>(object));
  }
  if (className == QLatin1String("QComboBox")) {
    auto* combo = qobject_cast<QComboBox*>(object);
    // Built with the combo box, before it has a name.
    if (combo != nullptr && !combo->isEditable()) {
      return new NamedComboBox(combo);
    }
  }
  return nullptr;
}

}  // namespace

void InstallAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(&Factory);
    return true;
  }();
  static_cast<void>(installed);
}
