#include "ReportDetails.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "RegularFile.h"
#include "SafeSave.h"
#include "sdyav/texts.h"

namespace {

constexpr auto kOrganisation = "report/organisation";
constexpr auto kMadeByName = "report/madeByName";
constexpr auto kMadeByPosition = "report/madeByPosition";
constexpr auto kApprovedBy = "report/approvedBy";
constexpr auto kHorizon = "report/horizonHours";

namespace texts = sdyav::texts;
constexpr int kMaxText = sdyav::kDetailsMaxText;

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Utf8(const QString& text) {
  return text.trimmed().left(kMaxText).toStdString();
}

std::string TextValue(const QSettings& s, const char* key) {
  const QVariant v = s.value(QString::fromLatin1(key));
  return v.typeId() == QMetaType::QString ? Utf8(v.toString()) : std::string();
}

QString ConfigFolder() {
  return QStandardPaths::writableLocation(
             QStandardPaths::GenericConfigLocation) +
         QLatin1Char('/') + QCoreApplication::organizationName();
}

QLineEdit* Field(const std::string& text, QWidget* parent) {
  auto* edit = new QLineEdit(Qs(text), parent);
  edit->setMaxLength(kMaxText);
  edit->setMinimumWidth(320);
  return edit;
}

}  // namespace

namespace reportsettings {

QString Path() {
  return ConfigFolder() + QLatin1Char('/') +
         QCoreApplication::applicationName() + QStringLiteral(".conf");
}

void KeepQtSettingsWithTheProgram() {
  QCoreApplication::setOrganizationName(QStringLiteral("sdyav"));
  QCoreApplication::setApplicationName(QStringLiteral("sdyav"));
  // Qt's dialogs keep their state under the organisation "QtProject" in the
  // user scope: that scope is the program's folder now, and the program's
  // own file is named by its path.
  for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, ConfigFolder());
  }
}

namespace {

// The settings file's bytes, read as any file from outside: only a regular
// file, and no more than a settings file holds. Missing: none, no problem.
constexpr qint64 kSettingsMaxBytes = 1 << 20;

QString ReadSettings(QByteArray* bytes) {
  // Windows finds no attributes of a pipe: whether there is one is known
  // by opening it.
  QString problem = regularfile::Read(Path(), kSettingsMaxBytes, bytes);
  if (problem == QString::fromUtf8(sdyav::texts::kNoSuchFile.data(),
                                   static_cast<qsizetype>(
                                       sdyav::texts::kNoSuchFile.size()))) {
    bytes->clear();
    return {};
  }
  if (problem.isEmpty() && bytes->size() > kSettingsMaxBytes) {
    bytes->clear();
    return QStringLiteral("файл больше 1 МБ");
  }
  return problem;
}

// Qt reads and writes the settings' format on a file it opens itself: a
// copy of the checked bytes, in a folder of this process alone.
struct SettingsCopy {
  QTemporaryDir Folder;
  QString File() const { return Folder.filePath(QStringLiteral("copy.conf")); }
};

bool PutCopy(const SettingsCopy& copy, const QByteArray& bytes) {
  QFile f(copy.File());
  return copy.Folder.isValid() && f.open(QIODevice::WriteOnly) &&
         f.write(bytes) == bytes.size();
}

}  // namespace

sdyav::ReportDetails Load() {
  sdyav::ReportDetails details;
  QByteArray bytes;
  const SettingsCopy copy;
  if (!ReadSettings(&bytes).isEmpty() || !PutCopy(copy, bytes)) {
    return details;
  }
  QSettings s(copy.File(), QSettings::IniFormat);
  if (s.status() != QSettings::NoError) {
    return details;
  }
  details.Organisation = TextValue(s, kOrganisation);
  details.MadeByName = TextValue(s, kMadeByName);
  details.MadeByPosition = TextValue(s, kMadeByPosition);
  details.ApprovedBy = TextValue(s, kApprovedBy);
  bool ok = false;
  const int horizon = s.value(QString::fromLatin1(kHorizon)).toInt(&ok);
  if (ok && horizon >= sdyav::kMinHorizonHours &&
      horizon <= sdyav::kMaxHorizonHours) {
    details.HorizonHours = horizon;
  }
  return details;
}

QString Store(const sdyav::ReportDetails& details) {
  // The other keys of the file are kept as they were.
  QByteArray bytes;
  if (const QString problem = ReadSettings(&bytes); !problem.isEmpty()) {
    return problem;
  }
  const SettingsCopy copy;
  const auto write = [&] {
    QSettings s(copy.File(), QSettings::IniFormat);
    s.setValue(QString::fromLatin1(kOrganisation), Qs(details.Organisation));
    s.setValue(QString::fromLatin1(kMadeByName), Qs(details.MadeByName));
    s.setValue(QString::fromLatin1(kMadeByPosition),
               Qs(details.MadeByPosition));
    s.setValue(QString::fromLatin1(kApprovedBy), Qs(details.ApprovedBy));
    s.setValue(QString::fromLatin1(kHorizon), details.HorizonHours);
    s.sync();
    return s.status();
  };
  if (!PutCopy(copy, bytes)) {
    return QStringLiteral("не удалось сделать копию во временной папке");
  }
  QSettings::Status status = write();
  // A damaged file, whose details gave the defaults, is written anew.
  if (status == QSettings::FormatError && PutCopy(copy, {})) {
    status = write();
  }
  if (status != QSettings::NoError) {
    return QStringLiteral("не удалось записать копию во временной папке");
  }
  QFile written(copy.File());
  if (!written.open(QIODevice::ReadOnly)) {
    return written.errorString();
  }
  if (!QDir().mkpath(ConfigFolder())) {
    return QStringLiteral("не удалось создать папку");
  }
  switch (safesave::Write(Path(), written.readAll())) {
    case safesave::Result::Written:
      return {};
    case safesave::Result::ReadOnly:
      return QStringLiteral("файл только для чтения");
    case safesave::Result::Failed:
      break;
  }
  return QStringLiteral("файл не удалось записать");
}

}  // namespace reportsettings

TReportDetailsDialog::TReportDetailsDialog(const sdyav::ReportDetails& d,
                                           const QDateTime& now,
                                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(Qs(texts::kDetailsTitle));
  setObjectName(QStringLiteral("ReportDetails"));
  Organisation = Field(d.Organisation, this);
  Facility = Field(d.Facility, this);
  Place = Field(d.Place, this);
  AccidentKnown = new QCheckBox(Qs(texts::kAccidentKnown), this);
  AccidentKnown->setChecked(d.AccidentTime.has_value());
  AccidentTime = new QDateTimeEdit(this);
  AccidentTime->setEnabled(d.AccidentTime.has_value());
  AccidentTime->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
  AccidentTime->setCalendarPopup(true);
  if (d.AccidentTime) {
    const sdyav::ReportTime& t = *d.AccidentTime;
    AccidentTime->setDateTime(
        QDateTime(QDate(t.Year, t.Month, t.Day), QTime(t.Hour, t.Minute)));
  } else {
    // Only where the field starts once "известны" is ticked.
    AccidentTime->setDateTime(now);
  }
  connect(AccidentKnown, &QCheckBox::toggled, AccidentTime,
          &QWidget::setEnabled);
  Horizon = new QSpinBox(this);
  Horizon->setRange(sdyav::kMinHorizonHours, sdyav::kMaxHorizonHours);
  Horizon->setValue(d.HorizonHours);
  Horizon->setSuffix(Qs(texts::kHorizonUnit));
  MadeByName = Field(d.MadeByName, this);
  MadeByPosition = Field(d.MadeByPosition, this);
  ApprovedBy = Field(d.ApprovedBy, this);

  auto* when = new QHBoxLayout;
  when->addWidget(AccidentTime, 1);
  when->addWidget(AccidentKnown);
  auto* form = new QFormLayout;
  form->addRow(Qs(texts::kOrganisationLabel), Organisation);
  form->addRow(Qs(texts::kFacilityLabel), Facility);
  form->addRow(Qs(texts::kPlaceLabel), Place);
  auto* whenLabel = new QLabel(Qs(texts::kAccidentLabel), this);
  whenLabel->setBuddy(AccidentTime);  // a row of a layout gets no buddy
  form->addRow(whenLabel, when);
  form->addRow(Qs(texts::kHorizonLabel), Horizon);
  form->addRow(Qs(texts::kMadeByNameLabel), MadeByName);
  form->addRow(Qs(texts::kMadeByPositionLabel), MadeByPosition);
  form->addRow(Qs(texts::kApprovedByLabel), ApprovedBy);
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

sdyav::ReportDetails TReportDetailsDialog::Details() const {
  sdyav::ReportDetails d;
  d.Organisation = Utf8(Organisation->text());
  d.Facility = Utf8(Facility->text());
  d.Place = Utf8(Place->text());
  if (AccidentKnown->isChecked()) {
    const QDateTime t = AccidentTime->dateTime();
    d.AccidentTime =
        sdyav::ReportTime{t.date().year(), t.date().month(), t.date().day(),
                          t.time().hour(), t.time().minute()};
  }
  d.HorizonHours = Horizon->value();
  d.MadeByName = Utf8(MadeByName->text());
  d.MadeByPosition = Utf8(MadeByPosition->text());
  d.ApprovedBy = Utf8(ApprovedBy->text());
  return d;
}
