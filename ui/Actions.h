// The window's commands beyond its two buttons: the zone window, the report
// (print, PDF, clipboard), help, with their shortcuts and the context menu.
// Nothing here adds a control to the window's layout.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>

#include "SafeSave.h"
#include "SituationModel.h"
#include "sdyav/forecast_data.h"
#include "sdyav/report_content.h"

class QAction;
class QKeyEvent;
class QPoint;
class QPrinter;
class HelpWindow;
class QWidget;
class TForm1;
class TSaveDialog;
class ZoneWindow;

class TFormActions : public QObject {
  Q_OBJECT
 public:
  explicit TFormActions(TForm1* form);
  ~TFormActions() override;

  QAction* SaveAction;
  QAction* ZoneAction;
  QAction* OpenSituationAction;
  QAction* SaveSituationAction;
  QAction* PrintAction;
  QAction* PdfAction;
  QAction* CopyAction;
  QAction* DetailsAction;
  QAction* HelpAction;
  QAction* ExitAction;

  // When a report says it was made; tests set their own.
  std::function<QDateTime()> Clock;
  // What the reports say beyond the inputs, the forecast's horizon among
  // them.
  sdyav::ReportDetails Details;

  // The forecast the window shows. With a number field that does not
  // convert it throws that field's conversion error: a report never mixes
  // the figures of two inputs.
  sdyav::ForecastData Forecast() const;

  // The map, the source, the wind and the objects of the zone window.
  SituationModel Situation;

  // Built on first use; null until then.
  ZoneWindow* Zone() const { return zone_; }
  QPrinter* Printer() const { return printer_.get(); }
  QWidget* Help() const;

  void ToggleZone();
  void PrintReport();
  void ExportPdf();
  void CopyReport();
  // The dialog "Сведения для отчёта"; what it accepts holds for every
  // report after, and what lasts is kept in the settings file.
  void EditDetails();
  void ShowHelp();
  // Writes the report of the current forecast as a PDF file (see
  // SafeSave.h).
  safesave::Result WritePdf(const QString& path) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The main window's fields, which no window of the program's covers.
  QList<const QWidget*> InputFields() const;
  QList<const QWidget*> ResultLines() const;
  bool IsCommandKey(const QKeyEvent& key) const;
  void ShowMenu(QWidget* widget, const QPoint& at);
  ZoneWindow* EnsureZone();
  // The objects table for the report, with the details' accident time.
  std::vector<sdyav::ObjectRow> Objects(const sdyav::ForecastData& data) const;

  TForm1* form_;
  ZoneWindow* zone_ = nullptr;
  bool toldSettings_ = false;  // that the settings could not be kept
  std::unique_ptr<QPrinter> printer_;
  TSaveDialog* pdfDialog_ = nullptr;
  HelpWindow* help_ = nullptr;
};
