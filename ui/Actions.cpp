#include "Actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>

#include "Application.h"
#include "ErrorBoxes.h"
#include "Report.h"
#include "ReportDetails.h"
#include "SaveDialog.h"
#include "Unit1.h"
#include "ZoneWindow.h"

namespace {

const char* const kHelp =
    R"(<h3>Оценка химической обстановки при аварии со СДЯВ</h3>
<p>Программа прогнозирует зону заражения после аварии с выбросом сильнодействующего
ядовитого вещества (СДЯВ) и пересчитывает результаты сразу после каждого изменения.</p>
<h4>Исходные данные</h4>
<ul>
<li><b>Тип СДЯВ</b> — выброшенное вещество: аммиак, хлор, фосген, сернистый ангидрид.</li>
<li><b>Вертикальная устойчивость атмосферы</b> — инверсия, изотермия или конвекция; от неё
зависят глубина, ширина зоны и скорость переноса облака.</li>
<li><b>Скорость ветра, м/с</b> — от 1 до 6 м/с.</li>
<li><b>Тип хранилища СДЯВ</b> — открытое или обвалованное (обвалование уменьшает глубину зоны
и удлиняет поражающее действие).</li>
<li><b>Тип местности</b> — открытая или закрытая (застройка, лес: глубина втрое меньше).</li>
<li><b>Расстояние до объекта экономики, м</b> — от источника до объекта по ветру, целое число
до пяти цифр.</li>
<li><b>Количество СДЯВ, кг</b> — масса выброшенного вещества, целое число до пяти цифр.</li>
</ul>
<p>Поле числа не может быть пустым: пока оно пусто, отчёт, схема и копирование показывают
сообщение об ошибке и ничего не выдают.</p>
<h4>Результаты</h4>
<ul>
<li><b>Глубина зоны заражения</b>, м — как далеко по ветру от источника опасна концентрация.</li>
<li><b>Ширина зоны заражения</b>, м — поперёк ветра в конце зоны.</li>
<li><b>Площадь зоны поражения</b>, м2 — половина произведения глубины на ширину.</li>
<li><b>Время подхода зараженного воздуха к объекту экономики</b>, c (секунды) — расстояние,
делённое на скорость переноса облака (скорость ветра, умноженная на коэффициент переноса).</li>
<li><b>Продолжительность поражающего действия СДЯВ</b>, час.</li>
</ul>
<h4>Примечания к прогнозу</h4>
<p>В отчёте и на схеме указано, находится ли объект в зоне заражения (расстояние не больше
глубины зоны) и когда подойдёт облако. Зона возможного заражения — сектор радиусом, равным
глубине зоны, с углом 180° при ветре 1 м/с, 90° при 2 м/с и 45° при 3 м/с и более.
При ветре более 4 м/с методика РД 52.04.253-90 предусматривает только изотермию; для инверсии
и конвекции при 5 и 6 м/с прогноз сопровождается примечанием. Примечания не меняют цифр.</p>
<h4>Команды</h4>
<p>Все команды есть в меню правой кнопки мыши в любом месте окна.</p>
<table cellpadding="2">
<tr><td>Ctrl+S</td><td>Сохранить... — пять строк результатов в текстовый файл</td></tr>
<tr><td>F2</td><td>Схема зоны заражения — показать или скрыть окно схемы</td></tr>
<tr><td>Ctrl+O</td><td>Открыть обстановку... — карта, место аварии, ветер и объекты из файла</td></tr>
<tr><td>Ctrl+Shift+S</td><td>Сохранить обстановку...</td></tr>
<tr><td>Ctrl+P</td><td>Печать отчёта...</td></tr>
<tr><td>Ctrl+E</td><td>Экспорт отчёта в PDF...</td></tr>
<tr><td>Ctrl+Shift+C</td><td>Копировать отчёт — текст отчёта в буфер обмена</td></tr>
<tr><td>Ctrl+D</td><td>Сведения для отчёта... — организация, объект, место и время аварии,
срок прогноза, кто составил и утвердил</td></tr>
<tr><td>F1</td><td>Справка — это окно</td></tr>
<tr><td>Ctrl+Q, Esc</td><td>Выход (после вопроса)</td></tr>
</table>
<p>Строку результата можно выделить мышью и скопировать.</p>)";

const QString kMenuHint =
    QStringLiteral("Другие команды — в меню правой кнопки мыши.");

}  // namespace

TFormActions::TFormActions(TForm1* form)
    : QObject(form),
      Clock([] { return QDateTime::currentDateTime(); }),
      form_(form) {
  const auto make = [form](const char* text, const QKeySequence& keys) {
    auto* action = new QAction(QString::fromUtf8(text), form);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    form->addAction(action);
    return action;
  };
  SaveAction = make("Сохранить...", QKeySequence(Qt::CTRL | Qt::Key_S));
  ZoneAction = make("Схема зоны заражения", QKeySequence(Qt::Key_F2));
  OpenSituationAction =
      make("Открыть обстановку...", QKeySequence(Qt::CTRL | Qt::Key_O));
  SaveSituationAction = make("Сохранить обстановку...",
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  PrintAction = make("Печать отчёта...", QKeySequence(Qt::CTRL | Qt::Key_P));
  PdfAction =
      make("Экспорт отчёта в PDF...", QKeySequence(Qt::CTRL | Qt::Key_E));
  CopyAction =
      make("Копировать отчёт", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  DetailsAction =
      make("Сведения для отчёта...", QKeySequence(Qt::CTRL | Qt::Key_D));
  HelpAction = make("Справка", QKeySequence(Qt::Key_F1));
  ExitAction = make("Выход", QKeySequence(Qt::CTRL | Qt::Key_Q));

  connect(SaveAction, &QAction::triggered, form->Button1, &QPushButton::click);
  connect(ExitAction, &QAction::triggered, form->Button2, &QPushButton::click);
  connect(ZoneAction, &QAction::triggered, this, &TFormActions::ToggleZone);
  connect(OpenSituationAction, &QAction::triggered, this,
          [this] { EnsureZone()->OpenSituationDialog(); });
  connect(SaveSituationAction, &QAction::triggered, this,
          [this] { EnsureZone()->SaveSituationDialog(); });
  connect(PrintAction, &QAction::triggered, this, &TFormActions::PrintReport);
  connect(PdfAction, &QAction::triggered, this, &TFormActions::ExportPdf);
  connect(CopyAction, &QAction::triggered, this, &TFormActions::CopyReport);
  connect(DetailsAction, &QAction::triggered, this, &TFormActions::EditDetails);
  connect(HelpAction, &QAction::triggered, this, &TFormActions::ShowHelp);

  form->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Fields and lines have menus of their own; the window's commands follow.
  for (QWidget* w : std::initializer_list<QWidget*>{
           form->ComboBox1, form->ComboBox2, form->ComboBox3, form->ComboBox4,
           form->ComboBox5, form->Edit1, form->Edit2, form->Height, form->Width,
           form->Square, form->timeA, form->timeB}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& at) { ShowMenu(w, at); });
  }
  for (QLabel* line :
       {form->Height, form->Width, form->Square, form->timeA, form->timeB}) {
    line->installEventFilter(this);
  }
  KeepShortcutsFrom(form);

  form->Button1->setToolTip(
      QStringLiteral("Сохранить результаты в текстовый файл (Ctrl+S).\n") +
      kMenuHint);
  form->Button2->setToolTip(
      QStringLiteral("Закончить работу с программой (Ctrl+Q, Esc).\n") +
      kMenuHint);

  // After the window's own handlers, which are connected first.
  for (QComboBox* combo : {form->ComboBox1, form->ComboBox2, form->ComboBox3,
                           form->ComboBox4, form->ComboBox5}) {
    connect(combo, &QComboBox::activated, this,
            &TFormActions::ZoneInputsChanged);
  }
  for (QLineEdit* edit : {form->Edit1, form->Edit2}) {
    connect(edit, &QLineEdit::textChanged, this,
            &TFormActions::ZoneInputsChanged);
  }
}

TFormActions::~TFormActions() = default;

void TFormActions::KeepShortcutsFrom(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->focusPolicy() != Qt::NoFocus) {
      w->installEventFilter(this);
    }
  }
}

bool TFormActions::IsCommandKey(const QKeyEvent& key) const {
  const QKeySequence pressed(key.keyCombination());
  for (const QAction* command : form_->actions()) {
    if (command->shortcut() == pressed) {
      return true;
    }
  }
  return false;
}

bool TFormActions::eventFilter(QObject* watched, QEvent* event) {
  // A field takes some keys for its own before any shortcut sees them (in
  // the X11 key scheme Ctrl+E is the end of the line): a command's key
  // stays the command's. Left unaccepted, the key goes to the shortcuts.
  if (event->type() == QEvent::ShortcutOverride &&
      IsCommandKey(*static_cast<QKeyEvent*>(event))) {
    event->ignore();
    return true;
  }
  // A selectable line draws through a text document, which makes each
  // keystroke cost several times as much: a line can be selected while the
  // mouse is over it, and while it holds a selection.
  if (auto* line = qobject_cast<QLabel*>(watched)) {
    if (event->type() == QEvent::Enter) {
      line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    } else if (event->type() == QEvent::Leave && !line->hasSelectedText()) {
      line->setTextInteractionFlags(Qt::NoTextInteraction);
    }
  }
  return QObject::eventFilter(watched, event);
}

QWidget* TFormActions::Help() const { return help_; }

sdyav::ForecastData TFormActions::Forecast() const {
  return sdyav::DescribeShownForecast(form_->Cells(), *form_,
                                      Details.HorizonHours);
}

void TFormActions::ZoneInputsChanged() {
  if (zone_ != nullptr && zone_->isVisible()) {
    zone_->Refresh();
    DescribeZone();
  }
}

void TFormActions::DescribeZone() {
  // What the picture says, for a screen reader: the lines and the verdict,
  // or the error the picture shows instead of figures.
  QStringList text;
  try {
    const sdyav::ForecastData data = Forecast();
    for (const std::string& line : data.Lines) {
      text << QString::fromStdString(line);
    }
    text << QString::fromStdString(data.Verdict);
  } catch (const sdyav::ConversionError& e) {
    text << QString::fromUtf8(e.what());
  }
  zone_->View()->setAccessibleDescription(text.join(u'\n'));
}

std::vector<sdyav::ObjectRow> TFormActions::Objects(
    const sdyav::ForecastData& data) const {
  std::optional<int> accident;
  if (Details.AccidentTime) {
    accident =
        Details.AccidentTime->Hour * 3600 + Details.AccidentTime->Minute * 60;
  }
  return Situation.Rows(data, accident);
}

ZoneWindow* TFormActions::EnsureZone() {
  if (zone_ == nullptr) {
    zone_ = new ZoneWindow(
        [this] { return Forecast(); }, &Situation,
        [this](const sdyav::SituationFacility& f) { form_->SetFacility(f); },
        form_);
    // Every command works from the zone window too, by key and by menu.
    zone_->addActions(form_->actions());
    zone_->setContextMenuPolicy(Qt::ActionsContextMenu);
    zone_->View()->setAccessibleName(zone_->windowTitle());
    KeepShortcutsFrom(zone_);
    zone_->resize(zone_->sizeHint());
  }
  return zone_;
}

void TFormActions::ShowMenu(QWidget* widget, const QPoint& at) {
  std::unique_ptr<QMenu> menu;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    menu.reset(edit->createStandardContextMenu());
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    menu = std::make_unique<QMenu>();
    QAction* copy = menu->addAction(QStringLiteral("Копировать строку"));
    connect(copy, &QAction::triggered, label, [label] {
      QGuiApplication::clipboard()->setText(
          label->hasSelectedText() ? label->selectedText() : label->text());
    });
  } else {
    // A selection field swallows the menu's event: it gets the window's.
    menu = std::make_unique<QMenu>();
  }
  if (!menu->isEmpty()) {
    menu->addSeparator();
  }
  menu->addActions(form_->actions());
  menu->exec(widget->mapToGlobal(at));
}

void TFormActions::ToggleZone() {
  RunReportingErrors(form_, [&] {
    if (zone_ != nullptr && zone_->isVisible()) {
      zone_->hide();
      return;
    }
    Forecast();  // an empty field: its error, and no window
    EnsureZone();
    zone_->Refresh();
    DescribeZone();
    zone_->show();
    zone_->raise();
  });
}

void TFormActions::PrintReport() {
  RunReportingErrors(form_, [&] {
    Forecast();
    if (printer_ == nullptr) {
      printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
      PrepareReportPage(*printer_);
      printer_->setDocName(QString::fromUtf8(kReportTitle));
    }
    // Made anew each time: it shows the printer's settings as they are now.
    QPrintDialog dialog(printer_.get(), form_);
    dialog.setWindowTitle(QStringLiteral("Печать отчёта"));
    if (dialog.exec() != QDialog::Accepted) {
      return;
    }
    const sdyav::ForecastData data = Forecast();
    QPainter painter;
    if (!painter.begin(printer_.get())) {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка печати"),
                      QStringLiteral("Не удалось начать печать."),
                      QMessageBox::Ok, form_);
      box.exec();
      return;
    }
    PaintReport(painter, *printer_, data, Details, Clock(), Objects(data));
    painter.end();
  });
}

safesave::Result TFormActions::WritePdf(const QString& path) const {
  const sdyav::ForecastData data = Forecast();
  const QByteArray bytes = ReportPdf(data, Details, Clock(), Objects(data));
  return bytes.isEmpty() ? safesave::Result::Failed
                         : safesave::Write(path, bytes);
}

void TFormActions::ExportPdf() {
  RunReportingErrors(form_, [&] {
    Forecast();
    if (pdfDialog_ == nullptr) {
      pdfDialog_ = new TSaveDialog(
          form_, QStringLiteral("Экспорт отчёта"),
          {{QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("pdf")}});
    }
    pdfDialog_->SaveWith(
        [this](const QString& path) { return WritePdf(path); });
  });
}

void TFormActions::CopyReport() {
  RunReportingErrors(form_, [&] {
    QGuiApplication::clipboard()->setText(
        ReportText(Forecast(), Details, Clock(), Objects(Forecast())));
  });
}

void TFormActions::EditDetails() {
  TReportDetailsDialog dialog(Details, Clock(), form_);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  Details = dialog.Details();
  reportsettings::Store(Details);
  ZoneInputsChanged();
}

void TFormActions::ShowHelp() {
  if (help_ == nullptr) {
    help_ = new QTextBrowser(form_);
    help_->setWindowFlags(Qt::Window);
    help_->setWindowTitle(QStringLiteral("Справка"));
    help_->setObjectName(QStringLiteral("Help"));
    help_->setHtml(QString::fromUtf8(kHelp));
    help_->resize(620, 640);
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}
