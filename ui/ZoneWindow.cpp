#include "ZoneWindow.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "ErrorBoxes.h"
#include "MapView.h"
#include "ObjectsModel.h"
#include "RegularFile.h"
#include "SaveDialog.h"
#include "SituationModel.h"
#include "Texts.h"
#include "ZoneExport.h"
#include "ZonePicture.h"
#include "sdyav/coordinates.h"

namespace {

namespace texts = sdyav::texts;

// The wind's azimuth with its compass name: "270° (З)".
class WindSpinBox : public QSpinBox {
 public:
  explicit WindSpinBox(QWidget* parent) : QSpinBox(parent) {
    setObjectName(QStringLiteral("WindFrom"));
    setRange(0, 359);
    setWrapping(true);
    setAccelerated(true);
  }

 protected:
  QString textFromValue(int value) const override {
    return QString::fromStdString(sdyav::WindFromText(value));
  }
  int valueFromText(const QString& text) const override {
    return Digits(text).toInt();
  }
  QValidator::State validate(QString& text, int& /*pos*/) const override {
    const QString digits = Digits(text);
    if (digits.isEmpty()) {
      return QValidator::Intermediate;
    }
    return digits.toInt() <= 359 ? QValidator::Acceptable : QValidator::Invalid;
  }

 private:
  static QString Digits(const QString& text) {
    QString digits;
    for (const QChar c : text) {
      if (!c.isDigit()) {
        break;
      }
      digits += c;
    }
    return digits;
  }
};

}  // namespace

ZoneWindow::ZoneWindow(SituationModel* situation, ShownForecast forecast,
                       Outside outside, QWidget* parent)
    : QWidget(parent, Qt::Window),
      situation_(situation),
      outside_(std::move(outside)),
      forecast_(std::move(forecast)) {
  setWindowTitle(UiText(texts::kZoneTitle));
  setObjectName(QStringLiteral("ZoneWindow"));
  view_ = new ZoneView(this);
  map_ = new MapView(this);
  stack_ = new QStackedWidget(this);
  stack_->addWidget(view_);
  stack_->addWidget(map_);

  const auto button = [this](std::string_view text, const char* name) {
    auto* b = new QPushButton(UiText(text), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
  };
  saveButton_ = button(texts::kSaveImage, "SaveImage");
  QPushButton* openMap = button(texts::kOpenMap, "OpenMap");
  QPushButton* scale = button(texts::kPickScale, "PickScale");
  QPushButton* north = button(texts::kPickNorth, "PickNorth");
  QPushButton* sourceButton = button(texts::kPickSource, "PickSource");
  QPushButton* objectButton = button(texts::kPickObject, "PickObject");
  QPushButton* sourceFrom = button(texts::kSourceFrom, "SourceFrom");
  QPushButton* add = button(texts::kAddObject, "AddObject");
  QPushButton* remove = button(texts::kRemoveObject, "RemoveObject");
  QPushButton* saveSituation = button(texts::kSaveSituation, "SaveSituation");
  QPushButton* openSituation = button(texts::kOpenSituation, "OpenSituation");
  QPushButton* sourceCoordinates =
      button(texts::kSourceCoordinates, "SourceCoordinates");
  QPushButton* importObjects = button(texts::kImportObjects, "ImportObjects");
  QPushButton* exportGeo = button(texts::kExportGeo, "ExportGeo");
  mapButtons_ = {scale, north, sourceButton, sourceFrom, objectButton};
  for (QPushButton* b : mapButtons_) {
    b->setEnabled(false);  // only with a map
  }

  wind_ = new WindSpinBox(this);
  // Room for the longest of its texts, "315° (СЗ)".
  wind_->setMinimumWidth(wind_->fontMetrics().horizontalAdvance(
                             QString::fromStdString(sdyav::WindFromText(315))) +
                         40);
  auto* windLabel = new QLabel(UiText(texts::kWindFromLabel), this);
  windLabel->setBuddy(wind_);
  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("Hint"));
  keys_ = new QLabel(this);
  keys_->setObjectName(QStringLiteral("MapKeys"));
  keys_->hide();
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  model_ = new ObjectsModel(&situation_->Editor, this);
  objects_ = new ObjectsView(model_, this);
  objects_->setObjectName(QStringLiteral("ObjectsTable"));
  objects_->verticalHeader()->hide();
  objects_->setSelectionBehavior(QAbstractItemView::SelectRows);
  objects_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The window opens wide enough for every column whole.
  objects_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  auto* mapTools = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{
           openMap, scale, north, sourceButton, sourceFrom, objectButton}) {
    mapTools->addWidget(w);
  }
  mapTools->addStretch();
  auto* windTools = new QHBoxLayout;
  windTools->addStretch();  // at the right, in one row or two
  windTools->addWidget(windLabel);
  windTools->addWidget(wind_);
  tools_ = new QBoxLayout(QBoxLayout::LeftToRight);
  tools_->addLayout(mapTools);
  tools_->addLayout(windTools);
  auto* side = new QVBoxLayout;
  side->addWidget(objects_, 1);
  auto* sideButtons = new QHBoxLayout;
  sideButtons->addWidget(add);
  sideButtons->addWidget(remove);
  sideButtons->addWidget(sourceCoordinates);
  sideButtons->addStretch();
  side->addLayout(sideButtons);
  middle_ = new QBoxLayout(QBoxLayout::LeftToRight);
  // Room beyond the table's columns goes to the picture.
  middle_->addWidget(stack_, 1);
  middle_->addLayout(side, 0);
  auto* fileButtons = new QHBoxLayout;
  fileButtons->addWidget(saveButton_);
  fileButtons->addWidget(saveSituation);
  fileButtons->addWidget(openSituation);
  auto* gisButtons = new QHBoxLayout;
  gisButtons->addWidget(importObjects);
  gisButtons->addWidget(exportGeo);
  gisButtons->addStretch();
  // In one row, or in two where the window is narrow.
  buttons_ = new QBoxLayout(QBoxLayout::LeftToRight);
  buttons_->addLayout(fileButtons);
  buttons_->addLayout(gisButtons, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(tools_);
  layout->addWidget(hint_);
  layout->addWidget(keys_);
  layout->addLayout(middle_, 1);
  layout->addLayout(buttons_);
  layout->addWidget(status_);
  // Tab goes as the eye reads: the tools, the picture, the table and its
  // buttons, the files.
  const std::vector<QWidget*> order{
      openMap,     scale,         north,         sourceButton,
      sourceFrom,  objectButton,  wind_,         map_,
      objects_,    add,           remove,        sourceCoordinates,
      saveButton_, saveSituation, openSituation, importObjects,
      exportGeo};
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    setTabOrder(order[i], order[i + 1]);
  }

  AskMetres = [this](bool* ok) {
    return QInputDialog::getDouble(
        this, UiText(texts::kAskMetresTitle), UiText(texts::kAskMetres),
        sdyav::kScaleOfferedMetres, sdyav::kScaleMinMetres,
        sdyav::kScaleMaxMetres, 3, ok);
  };
  AskName = [this](bool* ok) {
    const QString name = QInputDialog::getText(
        this, UiText(texts::kAskNameTitle), UiText(texts::kAskName),
        QLineEdit::Normal, QString(), ok);
    if (const std::string problem =
            sdyav::SituationEditor::NameProblem(name.toStdString());
        *ok && !problem.empty() && !name.trimmed().isEmpty()) {
      *ok = false;
      ShowMessage(UiText(problem));
    }
    return name;
  };

  connect(saveButton_, &QPushButton::clicked, this, &ZoneWindow::SaveImage);
  connect(openMap, &QPushButton::clicked, this, &ZoneWindow::OpenMapDialog);
  connect(exportGeo, &QPushButton::clicked, this, &ZoneWindow::ExportGeoDialog);
  connect(importObjects, &QPushButton::clicked, this,
          &ZoneWindow::ImportObjectsDialog);
  for (const auto& [b, kind] : {std::pair{scale, MapToolKind::Scale},
                                std::pair{north, MapToolKind::North},
                                std::pair{sourceButton, MapToolKind::Source},
                                std::pair{objectButton, MapToolKind::Object}}) {
    connect(b, &QPushButton::clicked, this, [this, k = kind] { StartTool(k); });
  }
  AskCoordinates = [this](const QString& now, bool* ok) {
    return QInputDialog::getText(this, UiText(texts::kAskCoordinatesTitle),
                                 UiText(texts::kAskCoordinates),
                                 QLineEdit::Normal, now, ok);
  };
  connect(add, &QPushButton::clicked, this, &ZoneWindow::AddTypedObject);
  connect(objects_, &ObjectsView::AddRequested, this,
          &ZoneWindow::AddTypedObject);
  connect(sourceCoordinates, &QPushButton::clicked, this,
          &ZoneWindow::TypeSourceCoordinates);
  connect(map_, &MapView::PointerMoved, this, [this](QPointF at) {
    const std::string text = situation_->Editor.PointerText({at.x(), at.y()});
    status_->setText(text.empty() ? UiText(situation_->Editor.StatusText())
                                  : UiText(text));
  });
  connect(map_, &MapView::PointerLeft, this, &ZoneWindow::ShowStatus);
  connect(remove, &QPushButton::clicked, this, &ZoneWindow::RemoveObject);
  connect(saveSituation, &QPushButton::clicked, this,
          &ZoneWindow::SaveSituationDialog);
  connect(openSituation, &QPushButton::clicked, this,
          &ZoneWindow::OpenSituationDialog);
  connect(map_, &MapView::Clicked, this, &ZoneWindow::MapClicked);
  connect(map_, &MapView::AxisDragged, this, &ZoneWindow::AxisDragged);
  connect(map_, &MapView::CursorKey, this, [this](int dx, int dy) {
    const sdyav::PixelPoint at = situation_->Editor.MoveCursor(
        {map_->Cursor().x(), map_->Cursor().y()}, dx, dy, step_);
    map_->SetCursor({at.X, at.Y});
  });
  connect(map_, &MapView::StepKey, this, [this](int change) {
    step_ = sdyav::CursorStep(step_, change);
    ShowHint();
  });
  connect(map_, &MapView::KeyboardChanged, this, &ZoneWindow::ShowHint);
  connect(sourceFrom, &QPushButton::clicked, this,
          &ZoneWindow::SourceFromDialog);
  // Made again once the edit is over: a text that is no distance or
  // azimuth goes back to the figure it was.
  connect(model_, &ObjectsModel::Refused, this, &ZoneWindow::ShowMessage,
          Qt::QueuedConnection);
  connect(model_, &ObjectsModel::Edited, this, &ZoneWindow::Refresh,
          Qt::QueuedConnection);
  connect(wind_, &QSpinBox::valueChanged, this, [this](int value) {
    if (situation_->Editor.Data().WindFrom != value) {
      situation_->Editor.SetWindFrom(value);
      Refresh();
    }
  });
  // Without a map: the schematic picture, its north turned to the wind and
  // the objects on it.
  view_->SetDecoration(
      [this](sdyav::ZonePicture& picture, const sdyav::ForecastData&) {
        situation_->Editor.Decorate(picture, rows_);
      });
  map_->SetOverlay([this](QPainter& p, double zoom, QPointF origin) {
    // Without figures, the map alone.
    if (forecast_.Data) {
      PaintDrawing(
          p, situation_->Editor.Overlay(*forecast_.Data, rows_,
                                        {zoom,
                                         {origin.x(), origin.y()},
                                         static_cast<double>(map_->width()),
                                         static_cast<double>(map_->height())}));
    }
  });
  Refresh();
}

ZoneWindow::~ZoneWindow() = default;

void ZoneWindow::SetCompact(bool compact) {
  tools_->setDirection(compact ? QBoxLayout::TopToBottom
                               : QBoxLayout::LeftToRight);
  middle_->setDirection(compact ? QBoxLayout::TopToBottom
                                : QBoxLayout::LeftToRight);
  buttons_->setDirection(compact ? QBoxLayout::TopToBottom
                                 : QBoxLayout::LeftToRight);
  layout()->activate();
}

bool ZoneWindow::Compact() const {
  return middle_->direction() == QBoxLayout::TopToBottom;
}

void ZoneWindow::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::Warning, UiText(texts::kSituationTitle), text,
                  QMessageBox::Ok, this);
  box.exec();
}

void ZoneWindow::SetForecast(const ShownForecast& forecast) {
  forecast_ = forecast;
  if (isVisible() && !opening_) {
    Refresh();
  }
}

void ZoneWindow::Refresh() {
  const bool haveMap = !situation_->Map.isNull();
  for (QPushButton* b : mapButtons_) {
    b->setEnabled(haveMap);
  }
  if (stack_->currentWidget() !=
      (haveMap ? static_cast<QWidget*>(map_) : view_)) {
    stack_->setCurrentWidget(haveMap ? static_cast<QWidget*>(map_) : view_);
    map_->SetMap(haveMap ? &situation_->Map : nullptr);
    if (haveMap) {
      // The keyboard's point starts at the source, its step some ten
      // pixels of the view.
      const sdyav::PixelPoint source = situation_->Editor.Data().Source;
      map_->SetCursor({source.X, source.Y});
      step_ = sdyav::CursorStartStep(
          situation_->Editor.Frame().MetresPerPixel(), map_->Zoom());
    }
  }
  {
    const QSignalBlocker block(wind_);
    wind_->setValue(situation_->Editor.Data().WindFrom);
  }
  SetMapAxis();
  const std::optional<int> accident =
      AccidentSeconds ? AccidentSeconds() : std::nullopt;
  sdyav::ObjectsTableView table;
  if (forecast_.Data) {
    table = situation_->Editor.Table(*forecast_.Data, accident);
  } else {
    // No figures: no table, as no picture.
    table.Headings = sdyav::ObjectsTableHeadings(accident.has_value());
  }
  rows_.clear();
  for (const sdyav::ObjectsTableRow& row : table.Rows) {
    rows_.push_back(row.Row);
  }
  const int before = model_->rowCount();
  const int columnsBefore = model_->columnCount();
  const QList<QModelIndex> changed = model_->SetTable(std::move(table));
  // The columns widen only for a text that needs it, and new ones to their
  // headings.
  bool widen =
      before != model_->rowCount() || columnsBefore != model_->columnCount();
  // By the measure the view's own fitting takes, the cell's and the grid
  // line's: a guess a few pixels off widened all 2,000 rows on every key.
  const int grid = objects_->showGrid() ? 1 : 0;
  for (const QModelIndex& i : changed) {
    widen = widen || objects_->sizeHintForIndex(i).width() + grid >
                         objects_->columnWidth(i.column());
  }
  if (widen) {
    objects_->resizeColumnsToContents();
    // The window's size hint follows now, not at the next layout pass:
    // whoever sizes the window next gets every column whole.
    objects_->updateGeometry();
    layout()->activate();
  }
  view_->SetForecast(forecast_);
  map_->update();
  ShowStatus();
}

void ZoneWindow::ShowStatus() {
  status_->setText(UiText(situation_->Editor.StatusText()));
}

void ZoneWindow::TypeSourceCoordinates() {
  const std::optional<sdyav::GeoPoint> now =
      situation_->Editor.SourceCoordinates();
  bool ok = false;
  const QString text = AskCoordinates(
      now ? UiText(sdyav::CoordinatesText(*now)) : QString(), &ok);
  if (!ok) {
    return;
  }
  if (!situation_->Editor.SetSourceCoordinates(text.toStdString())) {
    ShowMessage(UiText(texts::kCoordinatesUnreadable));
    return;
  }
  Refresh();
}

void ZoneWindow::SetMapAxis() {
  if (forecast_.Data) {
    if (const std::optional<sdyav::PixelLine> axis =
            situation_->Editor.AxisHandle(*forecast_.Data)) {
      map_->SetAxis({axis->From.X, axis->From.Y}, {axis->To.X, axis->To.Y});
      return;
    }
  }
  map_->SetAxis({}, {});
}

void ZoneWindow::AddTypedObject() {
  if (!situation_->Editor.AddTypedObject()) {
    ShowMessage(UiText(situation_->Editor.AddObjectProblem()));
    return;
  }
  Refresh();
  // Its name typed next, then by Tab its distance and azimuth.
  objects_->EditName(
      static_cast<int>(situation_->Editor.Data().Objects.size()) - 1);
}

void ZoneWindow::RemoveObject() {
  const QModelIndex current = objects_->currentIndex();
  const int index = current.isValid() ? model_->ObjectIndex(current.row())
                                      : sdyav::kMainObjectIndex;
  if (situation_->Editor.Remove(index)) {
    model_->ObjectRemoved(index);
    Refresh();
  }
}

void ZoneWindow::StartTool(MapToolKind kind) {
  if (const std::string full = situation_->Editor.AddObjectProblem();
      kind == MapToolKind::Object && !full.empty()) {
    ShowMessage(UiText(full));
    return;
  }
  tool_ = MakeMapTool(kind, situation_->Editor,
                      {[this](bool* ok) { return AskMetres(ok); },
                       [this](bool* ok) { return AskName(ok); }});
  // The keyboard to the map: its point, by the arrows, is the click.
  if (stack_->currentWidget() == map_) {
    map_->setFocus(Qt::OtherFocusReason);
  }
  ShowHint();
}

void ZoneWindow::ShowHint() {
  hint_->setText(tool_ ? UiText(texts::PickHint(tool_->Step())) : QString());
  keys_->setText(map_->hasFocus()
                     ? UiText(texts::MapKeysHint(sdyav::CursorStepText(step_),
                                                 tool_ != nullptr))
                     : QString());
  // A line of its own only while there is something to say.
  keys_->setVisible(!keys_->text().isEmpty());
}

void ZoneWindow::SourceFromDialog() {
  const std::vector<sdyav::SourceOrigin> origins =
      situation_->Editor.SourceOrigins();
  if (origins.empty()) {
    return;
  }
  QDialog dialog(this);
  dialog.setWindowTitle(UiText(texts::kSourceFromTitle));
  dialog.setObjectName(QStringLiteral("SourceFromDialog"));
  auto* from = new QComboBox(&dialog);
  from->setObjectName(QStringLiteral("From"));
  for (const sdyav::SourceOrigin& o : origins) {
    from->addItem(QString::fromStdString(o.Name));
  }
  auto* distance = new QLineEdit(&dialog);
  distance->setObjectName(QStringLiteral("Distance"));
  auto* azimuth = new QLineEdit(&dialog);
  azimuth->setObjectName(QStringLiteral("Azimuth"));
  auto* form = new QFormLayout;
  form->addRow(UiText(texts::kSourceFromPoint), from);
  form->addRow(UiText(texts::kSourceFromDistance), distance);
  form->addRow(UiText(texts::kSourceFromAzimuth), azimuth);
  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) {
    return;
  }
  const std::optional<double> d =
      sdyav::ReadTypedNumber(distance->text().toStdString());
  const std::optional<double> a =
      sdyav::ReadTypedNumber(azimuth->text().toStdString());
  if (!d || !a ||
      !situation_->Editor.SetSourceFrom(
          origins[static_cast<std::size_t>(from->currentIndex())].At, *d, *a)) {
    ShowMessage(UiText(texts::kSourceFromRefused));
    return;
  }
  map_->SetCursor(
      {situation_->Editor.Data().Source.X, situation_->Editor.Data().Source.Y});
  Refresh();
}

void ZoneWindow::MapClicked(QPointF at) {
  const sdyav::PixelPoint p{at.x(), at.y()};
  // Off the map nothing is placed: the tool still waits.
  if (!tool_ || !situation_->Editor.OnMap(p)) {
    return;
  }
  if (!tool_->Click(p)) {
    ShowHint();
    return;
  }
  tool_.reset();
  ShowHint();
  Refresh();
}

void ZoneWindow::AxisDragged(QPointF at) {
  if (situation_->Editor.TurnAxisTo({at.x(), at.y()})) {
    Refresh();
  }
}

bool ZoneWindow::OpenSituation(const QString& path) {
  QString note;
  const QString problem = situation_->Open(path, &note);
  if (!problem.isEmpty()) {
    ShowMessage(problem);
    return false;
  }
  if (outside_.Opened) {
    // Its forecast is kept, and shown once with the rest below.
    const QScopedValueRollback<bool> opening(opening_, true);
    outside_.Opened(situation_->Editor.Data());
  }
  map_->SetMap(nullptr);
  stack_->setCurrentWidget(view_);
  Refresh();
  if (!note.isEmpty()) {
    ShowMessage(note);  // over the map just opened
  }
  return true;
}

bool ZoneWindow::OpenMap(const QString& path) {
  QString worldNote;
  const QString problem = situation_->OpenMap(path, &worldNote);
  if (!problem.isEmpty()) {
    ShowMessage(problem);
    return false;
  }
  map_->SetMap(nullptr);
  stack_->setCurrentWidget(view_);
  Refresh();
  if (!worldNote.isEmpty()) {
    ShowMessage(worldNote);  // over the map just opened
  }
  return true;
}

void ZoneWindow::OpenMapDialog() {
  QFileDialog dialog(this, UiText(texts::kOpenMapTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(UiText(texts::MapFileFilter()));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    OpenMap(dialog.selectedFiles().first());
  }
}

bool ZoneWindow::OpenSituationDialog() {
  QFileDialog dialog(this, UiText(texts::kOpenSituationTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({UiText(texts::FileFilter(texts::kSituationFile)),
                         UiText(texts::FileFilter(texts::kJsonFile))});
  return dialog.exec() == QDialog::Accepted &&
         !dialog.selectedFiles().isEmpty() &&
         OpenSituation(dialog.selectedFiles().first());
}

void ZoneWindow::SaveSituationDialog() {
  if (situationDialog_ == nullptr) {
    situationDialog_ = new TSaveDialog(this, UiText(texts::kSaveSituationTitle),
                                       {SaveKindOf(texts::kSituationFile)});
  }
  // A situation the file cannot hold is told by its reason, and nothing
  // is written.
  RunReportingErrors(this, [this] {
    situationDialog_->SaveWith([this](const QString& path) {
      // The inputs and details of the moment of writing.
      return situation_->Save(path, outside_.Inputs(), outside_.Details());
    });
  });
}

safesave::Result ZoneWindow::ExportGeo(const QString& path) {
  sdyav::GeoFormat format = sdyav::GeoFormat::Kml;
  for (const sdyav::GeoFormatInfo& f : sdyav::GeoFormats()) {
    if (path.endsWith(u'.' + UiText(f.Extension), Qt::CaseInsensitive)) {
      format = f.Format;
    }
  }
  // The figures and the table of the moment of writing.
  const sdyav::GeoExportFile file = situation_->Editor.ExportGeo(
      format, forecast_.Figures(),
      AccidentSeconds ? AccidentSeconds() : std::nullopt);
  if (!file.Problem.empty()) {
    ShowMessage(UiText(file.Problem));
    return safesave::Result::Failed;
  }
  return safesave::Write(path, QByteArray::fromStdString(file.Bytes));
}

void ZoneWindow::ExportGeoDialog() {
  RunReportingErrors(this, [this] {
    // Why nothing can be exported, before a file is asked for; with an
    // empty field, the figures' error.
    const sdyav::GeoExportFile probe = situation_->Editor.ExportGeo(
        sdyav::GeoFormat::Gpx, forecast_.Figures(), std::nullopt);
    if (!probe.Problem.empty()) {
      ShowMessage(UiText(probe.Problem));
      return;
    }
    if (geoDialog_ == nullptr) {
      QList<SaveKind> kinds;
      for (const sdyav::GeoFormatInfo& f : sdyav::GeoFormats()) {
        kinds.push_back(SaveKindOf(
            texts::FileKind{f.Description, f.Extension, f.MediaType}));
      }
      geoDialog_ = new TSaveDialog(this, UiText(texts::kExportGeoTitle), kinds);
    }
    geoDialog_->SaveWith(
        [this](const QString& path) { return ExportGeo(path); });
  });
}

bool ZoneWindow::ImportObjects(const QString& path) {
  QByteArray bytes;
  if (const QString problem = regularfile::Read(
          path, static_cast<qint64>(sdyav::kPlacesMaxBytes), &bytes);
      !problem.isEmpty()) {
    ShowMessage(problem);
    return false;
  }
  const std::string name = QFileInfo(path).fileName().toStdString();
  std::string note;
  std::string refusal;
  try {
    const sdyav::ImportedPlaces places = sdyav::ReadPlaces(
        std::string_view(bytes.constData(),
                         static_cast<std::size_t>(bytes.size())),
        name);
    refusal = situation_->Editor.AddPlaces(places, name, &note);
  } catch (const sdyav::SituationError& e) {
    refusal = e.what();
  }
  if (!refusal.empty()) {
    ShowMessage(UiText(refusal));
    return false;
  }
  Refresh();
  ShowMessage(UiText(note));
  return true;
}

void ZoneWindow::ImportObjectsDialog() {
  QFileDialog dialog(this, UiText(texts::kImportObjectsTitle));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(UiText(sdyav::kPlacesFilter));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    ImportObjects(dialog.selectedFiles().first());
  }
}

sdyav::MapViewport ZoneWindow::MapShown() const {
  return {map_->Zoom(),
          {map_->Origin().x(), map_->Origin().y()},
          static_cast<double>(map_->width()),
          static_cast<double>(map_->height())};
}

void ZoneWindow::SaveImage() {
  RunReportingErrors(this, [&] {
    // The figures first: with an empty field nothing is offered.
    forecast_.Figures();
    if (dialog_ == nullptr) {
      dialog_ = new TSaveDialog(
          this, UiText(texts::kSaveImage),
          {SaveKindOf(texts::kPngPicture), SaveKindOf(texts::kSvgPicture)});
    }
    dialog_->SaveWith([this](const QString& path) {
      const bool svg =
          path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
      // The figures of the moment of writing, kept up to date.
      const sdyav::ForecastData& figures = forecast_.Figures();
      QByteArray bytes;
      if (!situation_->Map.isNull() && svg) {
        // The same view as the PNG's, the overlay over the map's part.
        bytes = MapSvgBytes(figures, *situation_, MapShown());
      } else if (!situation_->Map.isNull()) {
        // The map as it is shown, with the zone and the objects over it.
        bytes = ShownPngBytes(map_);
      } else {
        bytes = SchematicPictureBytes(figures, view_->size(), svg, *situation_);
      }
      return bytes.isEmpty() ? safesave::Result::Failed
                             : safesave::Write(path, bytes);
    });
  });
}
