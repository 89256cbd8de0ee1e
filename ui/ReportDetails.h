// What the reports say beyond the inputs: the dialog "Сведения для отчёта"
// that edits it, and the program's one settings file, which keeps between
// runs what stays the same from one accident to the next (the
// organisation, the names and the horizon).
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include "sdyav/report_content.h"

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QSpinBox;

namespace reportsettings {

// The settings file: sdyav/sdyav.conf in the user's configuration folder.
QString Path();

// Names the program so that Qt's own settings (the file dialog's history)
// go to the program's folder beside its file, never to a file of Qt's in
// the user's configuration folder. Once, before any dialog.
void KeepQtSettingsWithTheProgram();

// The lasting details; a file missing, damaged, unreadable or not a
// regular file gives the defaults, and a value out of bounds its default.
sdyav::ReportDetails Load();

// Keeps the lasting details; the reason when the file could not be
// written (empty when it was), and the details hold for this run all the
// same. Only a regular settings file is read or replaced, never a pipe or
// a device in its place.
QString Store(const sdyav::ReportDetails& details);

}  // namespace reportsettings

class TReportDetailsDialog : public QDialog {
  Q_OBJECT
 public:
  // now is the accident's time offered when none is set yet.
  TReportDetailsDialog(const sdyav::ReportDetails& details,
                       const QDateTime& now, QWidget* parent);

  sdyav::ReportDetails Details() const;

  QLineEdit* Organisation;
  QLineEdit* Facility;
  QLineEdit* Place;
  QCheckBox* AccidentKnown;
  QDateTimeEdit* AccidentTime;
  QSpinBox* Horizon;
  QLineEdit* MadeByName;
  QLineEdit* MadeByPosition;
  QLineEdit* ApprovedBy;
};
