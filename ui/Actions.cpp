#include "Actions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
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
#include <functional>
#include <utility>

#include "Application.h"
#include "ErrorBoxes.h"
#include "HelpWindow.h"
#include "Placement.h"
#include "Report.h"
#include "ReportDetails.h"
#include "SaveDialog.h"
#include "Texts.h"
#include "Unit1.h"
#include "ZoneWindow.h"
#include "sdyav/commands.h"

namespace {

// Hands every event of the application to tap, which returns true to stop
// it; it ends with its parent.
class EventTap : public QObject {
 public:
  EventTap(std::function<bool(QObject*, QEvent*)> tap, QObject* parent)
      : QObject(parent), tap_(std::move(tap)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    return tap_(watched, event);
  }

 private:
  std::function<bool(QObject*, QEvent*)> tap_;
};

}  // namespace

TFormActions::TFormActions(TForm1* form)
    : QObject(form),
      Clock([] { return QDateTime::currentDateTime(); }),
      form_(form) {
  const auto make = [form](sdyav::CommandId id) {
    const sdyav::Command& c = sdyav::CommandOf(id);
    auto* action = new QAction(
        QString::fromUtf8(c.Text.data(), static_cast<qsizetype>(c.Text.size())),
        form);
    action->setShortcut(QKeySequence::fromString(
        QString::fromLatin1(c.Keys.data(),
                            static_cast<qsizetype>(c.Keys.size())),
        QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    form->addAction(action);
    return action;
  };
  using sdyav::CommandId;
  SaveAction = make(CommandId::Save);
  ZoneAction = make(CommandId::Zone);
  OpenSituationAction = make(CommandId::OpenSituation);
  SaveSituationAction = make(CommandId::SaveSituation);
  PrintAction = make(CommandId::Print);
  PdfAction = make(CommandId::Pdf);
  CopyAction = make(CommandId::Copy);
  DetailsAction = make(CommandId::Details);
  HelpAction = make(CommandId::Help);
  ExitAction = make(CommandId::Exit);

  connect(SaveAction, &QAction::triggered, form->Button1, &QPushButton::click);
  connect(ExitAction, &QAction::triggered, form->Button2, &QPushButton::click);
  connect(ZoneAction, &QAction::triggered, this, &TFormActions::ToggleZone);
  connect(OpenSituationAction, &QAction::triggered, this, [this] {
    // From the main window too: the situation opened is shown.
    if (EnsureZone()->OpenSituationDialog()) {
      zone_->Refresh();
      zone_->show();
      zone_->raise();
    }
  });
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
  // A field takes some keys for its own before any shortcut sees them (in
  // the X11 key scheme Ctrl+E is the end of the line): in the window and
  // the zone window a command's key stays the command's, whichever control
  // holds the keyboard, one made later (a table's cell editor) included.
  // Left unaccepted, the key goes to the shortcuts.
  new EventTap(
      [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::ShortcutOverride ||
            !watched->isWidgetType()) {
          return false;
        }
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if ((window != form_ && window != zone_) ||
            !IsCommandKey(*static_cast<QKeyEvent*>(event))) {
          return false;
        }
        event->ignore();
        return true;
      },
      this);

  form->Button1->setToolTip(UiText(sdyav::texts::SaveButtonTip()));
  form->Button2->setToolTip(UiText(sdyav::texts::ExitButtonTip()));

  // The report details' horizon, as the reports have it.
  form->Horizon = [this] { return Details.HorizonHours; };
}

// The zone window, the main window's child as this is, holds the situation
// kept here and may still commit a cell's editor as it closes: it goes
// first, while the situation is there.
TFormActions::~TFormActions() { delete zone_; }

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

sdyav::ForecastData TFormActions::Forecast() const { return form_->Forecast(); }

std::vector<sdyav::ObjectRow> TFormActions::Objects(
    const sdyav::ForecastData& data) const {
  return Situation.Editor.Rows(data, Details.AccidentSecondsOfDay());
}

QList<const QWidget*> TFormActions::InputFields() const {
  return {form_->ComboBox1, form_->ComboBox2, form_->ComboBox3,
          form_->ComboBox4, form_->ComboBox5, form_->Edit1,
          form_->Edit2};
}

QList<const QWidget*> TFormActions::ResultLines() const {
  return {form_->Height, form_->Width, form_->Square, form_->timeA,
          form_->timeB};
}

ZoneWindow* TFormActions::EnsureZone() {
  if (zone_ == nullptr) {
    zone_ = new ZoneWindow(
        &Situation, form_->Shown(),
        {[this] { return sdyav::InputsOf(*form_); }, [this] { return Details; },
         [this](const sdyav::Situation& s) {
           // For this run: the settings file keeps the user's own.
           if (s.Details) {
             Details = *s.Details;
           }
           form_->SetInputs(s.Inputs);
         }},
        form_);
    // Then the forecast once after each change, pushed.
    connect(form_, &TForm1::ForecastChanged, zone_, &ZoneWindow::SetForecast);
    // Every command works from the zone window too, by key and by menu.
    zone_->AccidentSeconds = [this] { return Details.AccidentSecondsOfDay(); };
    zone_->addActions(form_->actions());
    zone_->setContextMenuPolicy(Qt::ActionsContextMenu);
    PlaceBesideMain(zone_, form_, InputFields(), ResultLines(),
                    {[this] { zone_->SetCompact(false); },
                     [this] { zone_->SetCompact(true); }});
    CloseOnEscape(zone_);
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
    PaintReport(painter, *printer_, data, Details, Clock(), &Situation);
    painter.end();
  });
}

safesave::Result TFormActions::WritePdf(const QString& path) const {
  const sdyav::ForecastData data = Forecast();
  const QByteArray bytes = ReportPdf(data, Details, Clock(), &Situation);
  return bytes.isEmpty() ? safesave::Result::Failed
                         : safesave::Write(path, bytes);
}

void TFormActions::ExportPdf() {
  RunReportingErrors(form_, [&] {
    Forecast();
    if (pdfDialog_ == nullptr) {
      pdfDialog_ = new TSaveDialog(form_, QStringLiteral("Экспорт отчёта"),
                                   {SaveKindOf(sdyav::texts::kPdfFile)});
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
  // Said once a run: the details hold all the same.
  if (const QString problem = reportsettings::Store(Details);
      !problem.isEmpty() && !toldSettings_) {
    toldSettings_ = true;
    QMessageBox::warning(
        form_, UiText(sdyav::texts::kDetailsTitle),
        UiText(sdyav::texts::SettingsNotSaved(
            QDir::toNativeSeparators(reportsettings::Path()).toStdString(),
            problem.toStdString())));
  }
  // The horizon and the accident's time, in the forecast and the table.
  form_->TellForecast();
}

void TFormActions::ShowHelp() {
  if (help_ == nullptr) {
    help_ = new HelpWindow(form_);
    PlaceBesideMain(help_, form_, InputFields(), ResultLines());
    CloseOnEscape(help_);
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}
