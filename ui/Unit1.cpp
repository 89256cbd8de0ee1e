#include "Unit1.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Accessible.h"
#include "Actions.h"
#include "Application.h"
#include "ErrorBoxes.h"
#include "SafeSave.h"
#include "SaveDialog.h"
#include "Texts.h"
#include "sdyav/convert.h"
#include "sdyav/cp1251.h"
#include "sdyav/layout.h"

TForm1* Form1 = nullptr;

namespace {

using sdyav::Choice;
using sdyav::ResultLine;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect ToRect(const sdyav::LayoutRect& r) {
  return {r.Left, r.Top, r.Width, r.Height};
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

// A label that sizes itself to its text, from its design position.
QLabel* MakeAutoLabel(QWidget* parent, const QString& text, QRect design) {
  QLabel* label = MakeLabel(parent, text,
                            QRect(design.topLeft(), QSize(1, design.height())));
  label->adjustSize();
  label->resize(label->width(), design.height());
  return label;
}

// Drop-down lists: the user picks from the entries (or types the first
// letters of one); a text that is no entry cannot be entered, so every
// position read is a listed one.
QComboBox* MakeCombo(QWidget* parent, Choice choice, QRect geometry) {
  auto* combo = new QComboBox(parent);
  const sdyav::ChoiceList& list = sdyav::ChoiceEntries(choice);
  for (const std::string_view entry : list.Entries) {
    combo->addItem(FromUtf8(entry));
  }
  combo->setGeometry(geometry);
  return combo;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& text, int maxLength,
                    QRect geometry) {
  auto* edit = new QLineEdit(text, parent);
  edit->setMaxLength(maxLength);
  edit->setGeometry(geometry);
  return edit;
}

QWidget* MakeControl(const sdyav::ControlLayout& c, QWidget* parent) {
  using K = sdyav::ControlKind;
  const QString text = FromUtf8(c.Text);
  const QRect rect = ToRect(c.Rect);
  switch (c.Kind) {
    case K::Panel: {
      auto* panel = new QFrame(parent);
      panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
      panel->setGeometry(rect);
      return panel;
    }
    case K::Label:
      return MakeAutoLabel(parent, text, rect);
    case K::FixedLabel:
      return MakeLabel(parent, text, rect);
    case K::ResultLine: {
      // A result line reaches to the panel's edge: it holds every caption
      // the forecast can give without being resized, and resizing on each
      // write would lay its text out once more on every keystroke.
      const int right = parent->contentsRect().right() + 1;
      return MakeLabel(
          parent, text,
          QRect(rect.left(), rect.top(), right - rect.left(), rect.height()));
    }
    case K::Selection:
      if (!c.Choice) {
        break;
      }
      return MakeCombo(parent, *c.Choice, rect);
    case K::Number:
      return MakeEdit(parent, text, c.MaxLength, rect);
    case K::PushButton:
    case K::CancelButton: {
      auto* button = new QPushButton(text, parent);
      button->setGeometry(rect);
      button->setAutoDefault(false);
      button->setDefault(false);
      return button;
    }
  }
  throw std::logic_error("the layout's control " + std::string(c.Name) +
                         " cannot be built");
}

using Controls = std::map<std::string_view, QWidget*>;

QWidget* Find(const Controls& built, std::string_view name) {
  const auto it = built.find(name);
  return it == built.end() ? nullptr : it->second;
}

// The control of that name, of the class its member has.
template <typename W>
void Bind(W*& member, const Controls& built, std::string_view name) {
  member = qobject_cast<W*>(Find(built, name));
  if (member == nullptr) {
    throw std::logic_error("the layout has no control " + std::string(name) +
                           " of its kind");
  }
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      engine_(*this) {
  InstallAccessibleFactory();
  SetUpFrame();
  const Controls built = CreateControls();
  BindMembers(built);
  LinkLabelsAndTabOrder(built);
  ConnectHandlers(built);
  // Read once: the regional setting of the user, as the system reports it.
  separator_ = QLocale::system().decimalPoint().toStdString();

  FormCreate();
  Actions = new TFormActions(this);
}

void TForm1::SetUpFrame() {
  const sdyav::FormLayout& form = sdyav::MainForm();
  setObjectName(FromUtf8(form.Name));
  setWindowTitle(FromUtf8(form.Caption));
  setFont(DesignFont());
  resize(form.ClientWidth, form.ClientHeight);
  // Smaller, the results and the buttons would be cut off.
  setMinimumSize(form.ClientWidth, form.ClientHeight);
  move(form.Left, form.Top);
}

TForm1::Controls TForm1::CreateControls() {
  const sdyav::FormLayout& form = sdyav::MainForm();
  Controls built;
  for (const sdyav::ControlLayout& c : sdyav::MainFormControls()) {
    QWidget* parentWidget =
        c.Parent == form.Name ? this : Find(built, c.Parent);
    if (parentWidget == nullptr) {
      throw std::logic_error("the layout's control " + std::string(c.Name) +
                             " comes before its parent");
    }
    QWidget* control = MakeControl(c, parentWidget);
    // The names of the layout, for accessibility tools and test reports.
    control->setObjectName(FromUtf8(c.Name));
    built.emplace(c.Name, control);
  }
  return built;
}

void TForm1::BindMembers(const Controls& built) {
  Bind(Panel1, built, "Panel1");
  Bind(ComboBox2, built, "ComboBox2");
  Bind(Label3, built, "Label3");
  Bind(ComboBox1, built, "ComboBox1");
  Bind(Label1, built, "Label1");
  Bind(Label2, built, "Label2");
  Bind(ComboBox3, built, "ComboBox3");
  Bind(Label4, built, "Label4");
  Bind(Label5, built, "Label5");
  Bind(ComboBox4, built, "ComboBox4");
  Bind(ComboBox5, built, "ComboBox5");
  Bind(Label6, built, "Label6");
  Bind(Edit1, built, "Edit1");
  Bind(Height, built, "Height");
  Bind(Width, built, "Width");
  Bind(Square, built, "Square");
  Bind(timeA, built, "timeA");
  Bind(timeB, built, "timeB");
  Bind(Label8, built, "Label8");
  Bind(Edit2, built, "Edit2");
  Bind(Button1, built, "Button1");
  Bind(Button2, built, "Button2");
  // The save dialog is built on first use and kept: building it costs more
  // than the rest of the window together.
  Save = nullptr;
}

void TForm1::LinkLabelsAndTabOrder(const Controls& built) {
  const std::vector<const sdyav::ControlLayout*> order = sdyav::FocusOrder();
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    setTabOrder(Find(built, order[i]->Name), Find(built, order[i + 1]->Name));
  }

  // A screen reader names each input by its label, not by its value. No
  // label text holds a "&", so a buddy adds no mnemonic.
  for (const sdyav::ControlLayout& c : sdyav::MainFormControls()) {
    if (c.LabelFor.empty()) {
      continue;
    }
    auto* label = qobject_cast<QLabel*>(Find(built, c.Name));
    QWidget* input = Find(built, c.LabelFor);
    if (label == nullptr || input == nullptr) {
      throw std::logic_error("the layout's label " + std::string(c.Name) +
                             " names no input");
    }
    label->setBuddy(input);
    input->setAccessibleName(label->text());
  }
}

void TForm1::ConnectHandlers(const Controls& built) {
  // activated comes from the user only; a position set from code raises
  // nothing. textChanged comes from every change of the text, writes from
  // code included, and not from a write of the same text.
  connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
  connect(ComboBox2, &QComboBox::activated, this, &TForm1::ComboBox2Change);
  connect(ComboBox3, &QComboBox::activated, this, &TForm1::ComboBox3Change);
  connect(ComboBox4, &QComboBox::activated, this, &TForm1::ComboBox4Change);
  connect(ComboBox5, &QComboBox::activated, this, &TForm1::ComboBox5Change);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
  connect(Edit2, &QLineEdit::textChanged, this, &TForm1::Edit2Change);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  Button1->installEventFilter(this);
  Button2->installEventFilter(this);

  for (const sdyav::ControlLayout& c : sdyav::MainFormControls()) {
    if (c.Kind != sdyav::ControlKind::CancelButton) {
      continue;
    }
    // Esc anywhere in the window, a number field included, is this button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated,
            static_cast<QPushButton*>(Find(built, c.Name)),
            &QPushButton::click);
  }
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    // From here on the frame is known, where the platform draws it; a
    // window manager may still place its own frame later.
    shown_ = true;
    KeepOnScreen();
  }
}

void TForm1::KeepOnScreen() {
  // The position of a window is its frame's, even before the window system
  // has placed the frame.
  const QRect frame(pos(), frameGeometry().size());
  const QScreen* where = QGuiApplication::screenAt(frame.topLeft());
  if (where == nullptr) {
    where = screen();
  }
  if (where == nullptr) {
    return;
  }
  const QRect area = where->availableGeometry();
  // On a screen smaller than the window its top left corner stays in view.
  const auto inside = [](int start, int length, int areaStart, int areaLength) {
    return std::max(areaStart,
                    std::min(start, areaStart + areaLength - length));
  };
  const QPoint position(
      inside(frame.left(), frame.width(), area.left(), area.width()),
      inside(frame.top(), frame.height(), area.top(), area.height()));
  if (position != frame.topLeft()) {
    move(position);
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A focused button takes Enter as Windows buttons do; no button is the
  // default, so Enter anywhere else does nothing.
  if (event->type() == QEvent::KeyPress &&
      (watched == Button1 || watched == Button2)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      static_cast<QPushButton*>(watched)->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::FormCreate() { engine_.StartUp(); }

void TForm1::ChoiceChanged(Choice changed) {
  RunReportingErrors(this, [&] {
    engine_.LoadFactorsOf(changed);
    engine_.Recalculate();
  });
  TellForecast();
}

void TForm1::ComboBox1Change() { ChoiceChanged(Choice::Substance); }
void TForm1::ComboBox2Change() { ChoiceChanged(Choice::Stability); }
void TForm1::ComboBox3Change() { ChoiceChanged(Choice::Wind); }
void TForm1::ComboBox4Change() { ChoiceChanged(Choice::Storage); }
void TForm1::ComboBox5Change() { ChoiceChanged(Choice::Terrain); }

void TForm1::Edit1Change() {
  RunReportingErrors(this, [&] { NumberFieldChanged(Edit1); });
  TellForecast();
}
void TForm1::Edit2Change() {
  RunReportingErrors(this, [&] { NumberFieldChanged(Edit2); });
  TellForecast();
}

sdyav::ForecastData TForm1::Forecast() const {
  return sdyav::DescribeShownForecast(
      engine_.State(), *this,
      Horizon ? Horizon() : sdyav::kDefaultHorizonHours);
}

ShownForecast TForm1::Shown() const {
  ShownForecast shown;
  try {
    shown.Data = Forecast();
  } catch (const sdyav::ConversionError& e) {
    shown.Error = std::current_exception();
    shown.Message = QString::fromUtf8(e.what());
  }
  return shown;
}

void TForm1::TellForecast() {
  // Made once for every window that draws it; none while none does.
  if (isSignalConnected(QMetaMethod::fromSignal(&TForm1::ForecastChanged))) {
    emit ForecastChanged(Shown());
  }
}

void TForm1::NumberFieldChanged(QLineEdit* field) {
  const QString text = field->text();
  const QString filtered =
      QString::fromStdString(sdyav::FilterDigits(text.toStdString()));
  if (filtered != text) {
    // The cursor stays after the digits that stood before it.
    const int cursor = static_cast<int>(
        sdyav::FilterDigits(text.left(field->cursorPosition()).toStdString())
            .size());
    // Written back without a second change event: the one recalculation
    // below stands for the nested run the write would start.
    const QSignalBlocker blocker(field);
    field->setText(filtered);
    field->setCursorPosition(cursor);
  }
  if (!field->text().isEmpty()) {
    engine_.Recalculate();
  }
}

void TForm1::Button1Click() {
  RunReportingErrors(this, [&] { SaveResults(); });
}

void TForm1::SaveResults() {
  if (Save == nullptr) {
    Save = MakeResultsDialog(this);
  }
  if (!lastFileName_.isEmpty()) {
    Save->selectFile(lastFileName_);
  }
  const bool accepted = Save->SaveWith([this](const QString& path) {
    lastFileName_ = path;
    return WriteResults(path);
  });
  // The dialog offers the last name saved with: a name typed and then
  // cancelled must not come back. Once a name was saved, selectFile above
  // puts it back; before that only a fresh dialog has none.
  if (!accepted && lastFileName_.isEmpty()) {
    delete Save;
    Save = nullptr;
  }
}

safesave::Result TForm1::WriteResults(const QString& path) const {
  std::vector<std::string> captions;
  for (const ResultLine line :
       {ResultLine::Height, ResultLine::Width, ResultLine::Square,
        ResultLine::timeA, ResultLine::timeB}) {
    captions.push_back(Caption(line));
  }
  // A caption the code page cannot hold is a failure, never a "?".
  const std::optional<std::string> bytes =
      sdyav::EncodeResultsFile(captions, separator_);
  return bytes ? safesave::Write(path, QByteArray::fromStdString(*bytes))
               : safesave::Result::Failed;
}

void TForm1::SetInputs(const sdyav::SituationInputs& inputs) {
  // The fields first and then one forecast: a choice's handler with the
  // other field not yet set would report a field the file does fill.
  for (const auto& [field, text] : {std::pair{Edit1, &inputs.Distance},
                                    std::pair{Edit2, &inputs.Quantity}}) {
    if (*text) {
      const QSignalBlocker blocker(field);
      field->setText(QString::fromStdString(**text));
    }
  }
  for (std::size_t i = 0; i < sdyav::kChoiceCount; ++i) {
    if (const std::optional<int>& p = inputs.Choices[i]) {
      ComboFor(static_cast<Choice>(i))->setCurrentIndex(*p);
    }
  }
  RunReportingErrors(this, [&] { engine_.InputsSet(); });
  TellForecast();
}

void TForm1::Button2Click() {
  RunReportingErrors(this, [&] { ConfirmExit(); });
}

void TForm1::ConfirmExit() {
  const auto answer = QMessageBox::question(
      this, UiText(sdyav::texts::kExitTitle),
      UiText(sdyav::texts::kExitQuestion), QMessageBox::Yes | QMessageBox::No,
      QMessageBox::Yes);
  if (answer == QMessageBox::Yes) {
    if (auto* app = qobject_cast<TApplication*>(QCoreApplication::instance())) {
      app->ExitNow();
    } else {
      QCoreApplication::exit(0);  // a host of its own: its loop ends
    }
  }
}

QComboBox* TForm1::ComboFor(Choice choice) const {
  switch (choice) {
    case Choice::Substance:
      return ComboBox1;
    case Choice::Stability:
      return ComboBox2;
    case Choice::Wind:
      return ComboBox3;
    case Choice::Storage:
      return ComboBox4;
    case Choice::Terrain:
      return ComboBox5;
  }
  return nullptr;
}

QLabel* TForm1::LabelFor(ResultLine line) const {
  switch (line) {
    case ResultLine::Height:
      return Height;
    case ResultLine::Width:
      return Width;
    case ResultLine::Square:
      return Square;
    case ResultLine::timeA:
      return timeA;
    case ResultLine::timeB:
      return timeB;
  }
  return nullptr;
}

int TForm1::ChoicePosition(Choice choice) const {
  return ComboFor(choice)->currentIndex();
}

void TForm1::SetChoicePosition(Choice choice, int position) {
  ComboFor(choice)->setCurrentIndex(position);
}

std::string TForm1::NumberText(sdyav::NumberField field) const {
  return (field == sdyav::NumberField::Distance ? Edit1 : Edit2)
      ->text()
      .toStdString();
}

std::string TForm1::Caption(ResultLine line) const {
  return LabelFor(line)->text().toStdString();
}

void TForm1::SetCaption(ResultLine line, const std::string& caption) {
  LabelFor(line)->setText(QString::fromStdString(caption));
}

std::string TForm1::DecimalSeparator() const { return separator_; }
