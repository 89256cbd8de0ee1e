#include "Unit1.h"

#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QShortcut>
#include <QStringList>

#include "Application.h"
#include "sdyav/cp1251.h"

TForm1* Form1 = nullptr;

namespace {

using sdyav::Choice;
using sdyav::ResultLine;

QLabel* MakeLabel(QWidget* parent, const char* text, QRect geometry) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

// A label that sizes itself to its text, from its design position.
QLabel* MakeAutoLabel(QWidget* parent, const char* text, QPoint position,
                      int designHeight) {
  QLabel* label =
      MakeLabel(parent, text, QRect(position, QSize(1, designHeight)));
  label->adjustSize();
  label->resize(label->width(), designHeight);
  return label;
}

// Drop-down lists: the user picks from the entries (or types the first
// letters of one); a text that is no entry cannot be entered, so every
// position read is a listed one.
QComboBox* MakeCombo(QWidget* parent, Choice choice, QRect geometry) {
  auto* combo = new QComboBox(parent);
  const sdyav::ChoiceList& list = sdyav::ChoiceEntries(choice);
  for (std::size_t i = 0; i < list.size; ++i) {
    combo->addItem(
        QString::fromUtf8(list.entries[i].data(),
                          static_cast<qsizetype>(list.entries[i].size())));
  }
  combo->setGeometry(geometry);
  return combo;
}

QLineEdit* MakeEdit(QWidget* parent, const char* text, QRect geometry) {
  auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
  edit->setMaxLength(5);
  edit->setGeometry(geometry);
  return edit;
}

void ShowWriteError(QWidget* parent) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка записи файла"),
                  QStringLiteral("Ошибка!"), QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace

TSaveDialog::TSaveDialog(QWidget* parent) : QFileDialog(parent) {
  setWindowTitle(QStringLiteral("Сохранить..."));
  setNameFilter(QStringLiteral("Текстовый файл (*.txt)"));
  setDefaultSuffix(QStringLiteral("txt"));
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  // Qt's own dialog: it speaks the interface's language, adds the default
  // extension and asks before overwriting on every desktop.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setOption(QFileDialog::DontConfirmOverwrite, false);
}

void TSaveDialog::accept() {
  const QStringList files = selectedFiles();
  if (!files.isEmpty()) {
    // The name already carries the default extension here.
    const QFileInfo info(files.first());
    if (info.exists() && info.isFile() && !info.isWritable()) {
      QMessageBox::warning(
          this, windowTitle(),
          QStringLiteral("Файл «%1» доступен только для чтения.\n"
                         "Выберите другое имя.")
              .arg(info.fileName()));
      return;
    }
  }
  QFileDialog::accept();
}

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      engine_(*this) {
  setWindowTitle(
      QStringLiteral("Оценка химической обстановки при аварии со СДЯВ"));
  setFont(DesignFont());
  resize(618, 363);
  move(280, 128);

  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(5, 5, 610, 320);

  ComboBox2 = MakeCombo(Panel1, Choice::Stability, QRect(166, 70, 90, 21));
  Label3 = MakeLabel(Panel1, "Укажите вертикальную устойчивость атмосферы",
                     QRect(166, 45, 253, 13));
  ComboBox1 = MakeCombo(Panel1, Choice::Substance, QRect(15, 70, 130, 21));
  Label1 = MakeAutoLabel(Panel1, "Укажите тип СДЯВ", QPoint(15, 45), 13);
  Label2 =
      MakeAutoLabel(Panel1, "Укажите скорость ветра, м/с", QPoint(442, 45), 13);
  ComboBox3 = MakeCombo(Panel1, Choice::Wind, QRect(442, 70, 35, 21));
  Label4 =
      MakeAutoLabel(Panel1, "Укажите тип хранилища СДЯВ", QPoint(15, 110), 13);
  Label5 = MakeAutoLabel(Panel1, "Укажите тип местности", QPoint(190, 110), 13);
  ComboBox4 = MakeCombo(Panel1, Choice::Storage, QRect(15, 130, 105, 21));
  ComboBox5 = MakeCombo(Panel1, Choice::Terrain, QRect(190, 130, 90, 21));
  Label6 = MakeAutoLabel(Panel1, "Укажите расстояние до объекта экономики, м",
                         QPoint(340, 110), 13);
  Edit1 = MakeEdit(Panel1, "1000", QRect(340, 130, 40, 21));
  // A result line reaches to the panel's edge: it holds every caption the
  // forecast can give without being resized, and resizing on each write
  // would lay its text out once more on every keystroke.
  const auto resultLine = [this](const char* text, int top) {
    const int right = Panel1->contentsRect().right() + 1;
    return MakeLabel(Panel1, text, QRect(15, top, right - 15, 13));
  };
  Height = resultLine("Глубина зоны заражения: ", 226);
  Width = resultLine("Ширина зоны заражения: ", 242);
  Square = resultLine("Площадь зоны поражения: ", 258);
  timeA = resultLine("Время подхода зараженного воздуха к объекту экономики: ",
                     274);
  timeB = resultLine("Продолжительность поражающего действия СДЯВ: ", 290);
  Label8 = MakeAutoLabel(Panel1, "Укажите колличество СДЯВ, кг",
                         QPoint(15, 170), 13);
  Edit2 = MakeEdit(Panel1, "10000", QRect(15, 193, 40, 21));

  Button1 = new QPushButton(QStringLiteral("Сохранить"), this);
  Button1->setGeometry(5, 332, 92, 25);
  Button2 = new QPushButton(QStringLiteral("Выход"), this);
  Button2->setGeometry(105, 332, 75, 25);
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  // The save dialog is built on first use and kept: building it costs more
  // than the rest of the window together.
  Save = nullptr;

  // Esc anywhere in the window, a number field included, is Button2.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  connect(escape, &QShortcut::activated, Button2, &QPushButton::click);

  setTabOrder(ComboBox1, ComboBox2);
  setTabOrder(ComboBox2, ComboBox3);
  setTabOrder(ComboBox3, ComboBox4);
  setTabOrder(ComboBox4, ComboBox5);
  setTabOrder(ComboBox5, Edit1);
  setTabOrder(Edit1, Edit2);
  setTabOrder(Edit2, Button1);
  setTabOrder(Button1, Button2);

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

  // The names of the layout, for accessibility tools and test reports.
  const std::pair<QObject*, const char*> names[] = {
      {Panel1, "Panel1"},       {ComboBox1, "ComboBox1"},
      {ComboBox2, "ComboBox2"}, {ComboBox3, "ComboBox3"},
      {ComboBox4, "ComboBox4"}, {ComboBox5, "ComboBox5"},
      {Label1, "Label1"},       {Label2, "Label2"},
      {Label3, "Label3"},       {Label4, "Label4"},
      {Label5, "Label5"},       {Label6, "Label6"},
      {Label8, "Label8"},       {Edit1, "Edit1"},
      {Edit2, "Edit2"},         {Height, "Height"},
      {Width, "Width"},         {Square, "Square"},
      {timeA, "timeA"},         {timeB, "timeB"},
      {Button1, "Button1"},     {Button2, "Button2"}};
  for (const auto& [object, name] : names) {
    object->setObjectName(QString::fromLatin1(name));
  }
  setObjectName(QStringLiteral("Form1"));

  // Read once: the regional setting of the user, as the system reports it.
  separator_ = QLocale::system().decimalPoint().toStdString();

  FormCreate();
}

TForm1::~TForm1() = default;

template <typename F>
void TForm1::Guard(F&& handler) {
  ++handlerDepth_;
  try {
    handler();
  } catch (...) {
    if (handlerDepth_ > 1) {
      nested_ = std::current_exception();
    } else {
      --handlerDepth_;
      TApplication::ShowException(std::current_exception(), this);
      return;
    }
  }
  --handlerDepth_;
}

void TForm1::RethrowNested() {
  if (nested_) {
    std::exception_ptr error = nullptr;
    std::swap(error, nested_);
    std::rethrow_exception(error);
  }
}

void TForm1::FormCreate() { engine_.StartUp(); }

void TForm1::ChoiceChanged(void (sdyav::ForecastEngine::*first)(),
                           void (sdyav::ForecastEngine::*second)()) {
  Guard([&] {
    (engine_.*first)();
    if (second != nullptr) {
      (engine_.*second)();
    }
    engine_.Recalculate();
  });
}

void TForm1::ComboBox1Change() {
  ChoiceChanged(&sdyav::ForecastEngine::LoadSubstanceFactor,
                &sdyav::ForecastEngine::LoadDurationBase);
}
void TForm1::ComboBox2Change() {
  ChoiceChanged(&sdyav::ForecastEngine::LoadStabilityFactors, nullptr);
}
void TForm1::ComboBox3Change() {
  ChoiceChanged(&sdyav::ForecastEngine::LoadWindFactors, nullptr);
}
void TForm1::ComboBox4Change() {
  ChoiceChanged(&sdyav::ForecastEngine::LoadStorageFactor,
                &sdyav::ForecastEngine::LoadDurationBase);
}
void TForm1::ComboBox5Change() {
  ChoiceChanged(&sdyav::ForecastEngine::LoadTerrainFactor, nullptr);
}

void TForm1::Edit1Change() {
  Guard([&] { NumberFieldChanged(Edit1); });
}
void TForm1::Edit2Change() {
  Guard([&] { NumberFieldChanged(Edit2); });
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
    field->setText(filtered);  // runs this handler again, nested
    field->setCursorPosition(cursor);
    RethrowNested();
  }
  if (!field->text().isEmpty()) {
    engine_.Recalculate();
  }
}

void TForm1::Button1Click() {
  Guard([&] { SaveResults(); });
}

void TForm1::SaveResults() {
  if (Save == nullptr) {
    Save = new TSaveDialog(this);
  }
  if (!lastFileName_.isEmpty()) {
    Save->selectFile(lastFileName_);
  }
  if (Save->exec() != QDialog::Accepted || Save->selectedFiles().isEmpty()) {
    return;
  }
  lastFileName_ = Save->selectedFiles().first();
  if (!WriteResults(lastFileName_)) {
    ShowWriteError(this);
  }
}

bool TForm1::WriteResults(const QString& path) const {
  // A device or a FIFO is never replaced by a regular file.
  const QFileInfo target(path);
  if (target.exists() && !target.isFile()) {
    return false;
  }
  std::string bytes;
  for (const ResultLine line :
       {ResultLine::Height, ResultLine::Width, ResultLine::Square,
        ResultLine::timeA, ResultLine::timeB}) {
    // A caption the code page cannot hold is a failure, never a "?".
    const std::optional<std::string> encoded =
        sdyav::EncodeCp1251(Caption(line));
    if (!encoded) {
      return false;
    }
    bytes += *encoded;
    bytes += "\r\n";
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    return false;
  }
  // commit() alone does not see a failure of the last buffered write.
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(bytes.data(), size) != size || !file.flush()) {
    file.cancelWriting();
    file.commit();
    return false;
  }
  return file.commit();
}

void TForm1::Button2Click() {
  Guard([&] { ConfirmExit(); });
}

void TForm1::ConfirmExit() {
  const auto answer = QMessageBox::question(
      this, QStringLiteral("Завершение работы"),
      QStringLiteral("Вы действительно хотите закончить работу с программой?"),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) {
    static_cast<TApplication*>(QCoreApplication::instance())->ExitNow();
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
