#include "ZoneWindow.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QBuffer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "ErrorBoxes.h"
#include "MapView.h"
#include "Report.h"
#include "SaveDialog.h"
#include "SituationModel.h"
#include "Unit1.h"
#include "ZonePicture.h"
#include "sdyav/map_frame.h"
#include "sdyav/map_overlay.h"
#include "sdyav/schematic_situation.h"
#include "sdyav/svg.h"

namespace {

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

ZoneView::ZoneView(ForecastSource source, QWidget* parent)
    : QWidget(parent), source_(std::move(source)) {
  setObjectName(QStringLiteral("ZoneView"));
  // Below this the legend's lines and the labels no longer fit.
  setMinimumSize(540, 470);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ZoneView::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  try {
    const sdyav::ForecastData forecast = source_();
    painted_ = sdyav::DrawZone(forecast, {static_cast<double>(width()),
                                          static_cast<double>(height())});
    if (decoration_) {
      decoration_(*painted_, forecast);
    }
    PaintDrawing(p, painted_->Picture);
    QStringList texts;
    for (const sdyav::Group& g : painted_->Picture.Groups) {
      for (const sdyav::Primitive& item : g.Items) {
        if (item.Type == sdyav::Primitive::Kind::Text) {
          texts << QString::fromStdString(item.Text);
        }
      }
    }
    Describe(texts.join(u'\n'));
  } catch (const sdyav::ConversionError& e) {
    // No picture of figures that the fields no longer give.
    painted_.reset();
    PaintDrawing(p, sdyav::DrawZoneMessage(width(), height(), e.what()));
    Describe(QString::fromUtf8(e.what()));
  }
}

void ZoneView::Describe(QString description) {
  if (description == description_) {
    return;
  }
  description_ = std::move(description);
  QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

ZoneWindow::ZoneWindow(ForecastSource source, SituationModel* situation,
                       FacilitySink facility, QWidget* parent)
    : QWidget(parent, Qt::Window),
      source_(std::move(source)),
      situation_(situation),
      facility_(std::move(facility)) {
  setWindowTitle(QStringLiteral("Схема зоны заражения"));
  setObjectName(QStringLiteral("ZoneWindow"));
  view_ = new ZoneView(source_, this);
  map_ = new MapView(this);
  stack_ = new QStackedWidget(this);
  stack_->addWidget(view_);
  stack_->addWidget(map_);

  const auto button = [this](const char* text, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    return b;
  };
  saveButton_ = button("Сохранить изображение...", "SaveImage");
  QPushButton* openMap = button("Открыть карту...", "OpenMap");
  QPushButton* scale = button("Масштаб", "PickScale");
  QPushButton* north = button("Север", "PickNorth");
  QPushButton* sourceButton = button("Источник", "PickSource");
  QPushButton* objectButton = button("Объект на карте", "PickObject");
  QPushButton* add = button("Добавить объект", "AddObject");
  QPushButton* remove = button("Удалить объект", "RemoveObject");
  QPushButton* saveSituation =
      button("Сохранить обстановку...", "SaveSituation");
  QPushButton* openSituation = button("Открыть обстановку...", "OpenSituation");
  for (QPushButton* b : {scale, north, sourceButton, objectButton}) {
    b->setEnabled(false);  // only with a map
  }

  wind_ = new WindSpinBox(this);
  // Room for the longest of its texts, "315° (СЗ)".
  wind_->setMinimumWidth(
      wind_->fontMetrics().horizontalAdvance(QStringLiteral("315° (СЗ)")) + 40);
  auto* windLabel = new QLabel(QStringLiteral("Ветер дует с:"), this);
  windLabel->setBuddy(wind_);
  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("Hint"));

  objects_ = new QTableWidget(this);
  objects_->setObjectName(QStringLiteral("ObjectsTable"));
  objects_->verticalHeader()->hide();
  objects_->setSelectionBehavior(QAbstractItemView::SelectRows);
  objects_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The window opens wide enough for every column whole.
  objects_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);

  auto* mapTools = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{
           openMap, scale, north, sourceButton, objectButton}) {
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
  sideButtons->addStretch();
  side->addLayout(sideButtons);
  middle_ = new QBoxLayout(QBoxLayout::LeftToRight);
  // Room beyond the table's columns goes to the picture.
  middle_->addWidget(stack_, 1);
  middle_->addLayout(side, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(saveButton_);
  buttons->addWidget(saveSituation);
  buttons->addWidget(openSituation);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(tools_);
  layout->addWidget(hint_);
  layout->addLayout(middle_, 1);
  layout->addLayout(buttons);

  AskMetres = [this](bool* ok) {
    return QInputDialog::getDouble(
        this, QStringLiteral("Масштаб"),
        QStringLiteral("Расстояние между точками, м:"), 1000, 0.001, 1e7, 3,
        ok);
  };
  AskName = [this](bool* ok) {
    return QInputDialog::getText(this, QStringLiteral("Объект"),
                                 QStringLiteral("Название объекта:"),
                                 QLineEdit::Normal, QString(), ok);
  };

  connect(saveButton_, &QPushButton::clicked, this, &ZoneWindow::SaveImage);
  connect(openMap, &QPushButton::clicked, this, &ZoneWindow::OpenMapDialog);
  connect(scale, &QPushButton::clicked, this,
          [this] { StartPick(Pick::ScaleFrom); });
  connect(north, &QPushButton::clicked, this,
          [this] { StartPick(Pick::NorthFrom); });
  connect(sourceButton, &QPushButton::clicked, this,
          [this] { StartPick(Pick::Source); });
  connect(objectButton, &QPushButton::clicked, this,
          [this] { StartPick(Pick::Object); });
  connect(add, &QPushButton::clicked, this, &ZoneWindow::AddTypedObject);
  connect(remove, &QPushButton::clicked, this, &ZoneWindow::RemoveObject);
  connect(saveSituation, &QPushButton::clicked, this,
          &ZoneWindow::SaveSituationDialog);
  connect(openSituation, &QPushButton::clicked, this,
          &ZoneWindow::OpenSituationDialog);
  connect(map_, &MapView::Clicked, this, &ZoneWindow::MapClicked);
  connect(map_, &MapView::AxisDragged, this, &ZoneWindow::AxisDragged);
  connect(objects_, &QTableWidget::cellChanged, this, &ZoneWindow::TableEdited);
  connect(wind_, &QSpinBox::valueChanged, this, [this](int value) {
    if (situation_->Editor.Data().WindFrom != value) {
      situation_->Editor.SetWindFrom(value);
      Refresh();
    }
  });
  mapButtons_ = {scale, north, sourceButton, objectButton};
  // Without a map: the schematic picture, its north turned to the wind and
  // the objects on it.
  view_->SetDecoration(
      [this](sdyav::ZonePicture& picture, const sdyav::ForecastData& forecast) {
        situation_->Editor.Decorate(picture, forecast);
      });
  map_->SetOverlay([this](QPainter& p, double zoom, QPointF origin) {
    try {
      const sdyav::ForecastData forecast = source_();
      PaintDrawing(p, situation_->Editor.Overlay(
                          forecast, {zoom,
                                     {origin.x(), origin.y()},
                                     static_cast<double>(map_->width()),
                                     static_cast<double>(map_->height())}));
    } catch (const sdyav::ConversionError&) {
      // No figures: the map alone.
    }
  });
  Refresh();
}

void ZoneWindow::SetCompact(bool compact) {
  tools_->setDirection(compact ? QBoxLayout::TopToBottom
                               : QBoxLayout::LeftToRight);
  middle_->setDirection(compact ? QBoxLayout::TopToBottom
                                : QBoxLayout::LeftToRight);
  layout()->activate();
}

bool ZoneWindow::Compact() const {
  return middle_->direction() == QBoxLayout::TopToBottom;
}

void ZoneWindow::ShowMessage(const QString& text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Обстановка"), text,
                  QMessageBox::Ok, this);
  box.exec();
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
  }
  {
    const QSignalBlocker block(wind_);
    wind_->setValue(situation_->Editor.Data().WindFrom);
  }
  SetMapAxis();
  filling_ = true;
  const std::optional<int> accident =
      AccidentSeconds ? AccidentSeconds() : std::nullopt;
  const bool clock = accident.has_value();
  const std::vector<std::string> headings = sdyav::ObjectsTableHeadings(clock);
  if (objects_->columnCount() != static_cast<int>(headings.size())) {
    objects_->setColumnCount(static_cast<int>(headings.size()));
    QStringList labels;
    for (const std::string& h : headings) {
      labels << QString::fromStdString(h);
    }
    objects_->setHorizontalHeaderLabels(labels);
  }
  std::vector<sdyav::ObjectsTableRow> rows;
  try {
    rows = situation_->Editor.Table(source_(), accident).Rows;
  } catch (const sdyav::ConversionError&) {
    // No figures: no table, as no picture.
  }
  // Written over in place: a key typed in the main window rewrites a cell
  // or two, and the columns widen only for a text that needs it.
  const int before = objects_->rowCount();
  objects_->setRowCount(static_cast<int>(rows.size()));
  bool widen = before != objects_->rowCount();
  const QFontMetrics metrics(objects_->font());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::vector<std::string>& cells = rows[r].Cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      const int ri = static_cast<int>(r);
      const int ci = static_cast<int>(c);
      QTableWidgetItem* item = objects_->item(ri, ci);
      if (item == nullptr) {
        item = new QTableWidgetItem;
        objects_->setItem(ri, ci, item);
      }
      const QString text = QString::fromStdString(cells[c]);
      if (item->text() != text) {
        item->setText(text);
        widen = widen || metrics.horizontalAdvance(text) + 12 >
                             objects_->columnWidth(ci);
      }
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (rows[r].Editable[c]) {
        flags |= Qt::ItemIsEditable;
      }
      // Each change tells the view: only the ones that change.
      if (item->flags() != flags) {
        item->setFlags(flags);
      }
      if (item->data(Qt::UserRole) != QVariant(rows[r].Row.Index)) {
        item->setData(Qt::UserRole, rows[r].Row.Index);
      }
    }
  }
  if (widen) {
    objects_->resizeColumnsToContents();
    objects_->updateGeometry();  // the window's size hint follows
  }
  filling_ = false;
  view_->update();
  map_->update();
}

void ZoneWindow::SetMapAxis() {
  try {
    if (const std::optional<sdyav::PixelLine> axis =
            situation_->Editor.AxisHandle(source_())) {
      map_->SetAxis({axis->From.X, axis->From.Y}, {axis->To.X, axis->To.Y});
      return;
    }
  } catch (const sdyav::ConversionError&) {
  }
  map_->SetAxis({}, {});
}

void ZoneWindow::TableEdited(int row, int column) {
  if (filling_) {
    return;
  }
  QTableWidgetItem* item = objects_->item(row, column);
  situation_->Editor.EditCell(item->data(Qt::UserRole).toInt(), column,
                              item->text().toStdString());
  // A text that is no distance or azimuth goes back to the figure it was.
  QMetaObject::invokeMethod(this, &ZoneWindow::Refresh, Qt::QueuedConnection);
}

void ZoneWindow::AddTypedObject() {
  situation_->Editor.AddTypedObject();
  Refresh();
}

void ZoneWindow::RemoveObject() {
  const int row = objects_->currentRow();
  if (row < 0 || objects_->item(row, 0) == nullptr) {
    return;
  }
  if (situation_->Editor.Remove(
          objects_->item(row, 0)->data(Qt::UserRole).toInt())) {
    Refresh();
  }
}

void ZoneWindow::StartPick(Pick pick) {
  pick_ = pick;
  static const char* const kHints[] = {
      "",
      "Щёлкните первую точку отрезка известной длины",
      "Щёлкните вторую точку отрезка",
      "Щёлкните южную точку линии на север",
      "Щёлкните северную точку линии",
      "Щёлкните место аварии",
      "Щёлкните место объекта",
  };
  hint_->setText(QString::fromUtf8(kHints[static_cast<int>(pick)]));
}

void ZoneWindow::MapClicked(QPointF at) {
  sdyav::SituationEditor& editor = situation_->Editor;
  const sdyav::PixelPoint p{at.x(), at.y()};
  if (!editor.OnMap(p)) {
    return;
  }
  switch (pick_) {
    case Pick::None:
      return;
    case Pick::ScaleFrom:
      pickFrom_ = p;
      StartPick(Pick::ScaleTo);
      return;
    case Pick::ScaleTo: {
      StartPick(Pick::None);
      if (!editor.IsLine({pickFrom_, p})) {
        return;
      }
      bool ok = false;
      const double metres = AskMetres(&ok);
      if (ok) {
        editor.SetScale({pickFrom_, p}, metres);
      }
      break;
    }
    case Pick::NorthFrom:
      pickFrom_ = p;
      StartPick(Pick::NorthTo);
      return;
    case Pick::NorthTo:
      StartPick(Pick::None);
      editor.SetNorth({pickFrom_, p});
      break;
    case Pick::Source:
      StartPick(Pick::None);
      editor.SetSource(p);
      break;
    case Pick::Object: {
      StartPick(Pick::None);
      bool ok = false;
      const QString name = AskName(&ok);
      if (ok) {
        editor.AddObjectAt(name.toStdString(), p);
      }
      break;
    }
  }
  Refresh();
}

void ZoneWindow::AxisDragged(QPointF at) {
  if (situation_->Editor.TurnAxisTo({at.x(), at.y()})) {
    Refresh();
  }
}

bool ZoneWindow::OpenSituation(const QString& path) {
  const QString problem = situation_->Open(path);
  if (!problem.isEmpty()) {
    ShowMessage(problem);
    return false;
  }
  if (situation_->Editor.Data().Facility && facility_) {
    facility_(*situation_->Editor.Data().Facility);
  }
  map_->SetMap(nullptr);
  stack_->setCurrentWidget(view_);
  Refresh();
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
  QFileDialog dialog(this, QStringLiteral("Открыть карту"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(
      QStringLiteral("Карта (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp)"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    OpenMap(dialog.selectedFiles().first());
  }
}

bool ZoneWindow::OpenSituationDialog() {
  QFileDialog dialog(this, QStringLiteral("Открыть обстановку"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Обстановка (*.sdyav.json)"),
                         QStringLiteral("JSON (*.json)")});
  return dialog.exec() == QDialog::Accepted &&
         !dialog.selectedFiles().isEmpty() &&
         OpenSituation(dialog.selectedFiles().first());
}

void ZoneWindow::SaveSituationDialog() {
  if (situationDialog_ == nullptr) {
    situationDialog_ =
        new TSaveDialog(this, QStringLiteral("Сохранить обстановку"),
                        {{QStringLiteral("Обстановка (*.sdyav.json)"),
                          QStringLiteral("sdyav.json")}});
  }
  situationDialog_->SaveWith(
      [this](const QString& path) { return situation_->Save(path); });
}

QByteArray ZoneWindow::Picture(const sdyav::ForecastData& data, QSize size,
                               bool svg, const SituationModel& situation) {
  const sdyav::ZonePicture picture = situation.Editor.SchematicPicture(
      data,
      {static_cast<double>(size.width()), static_cast<double>(size.height())});
  if (svg) {
    return QByteArray::fromStdString(sdyav::WriteSvg(picture.Picture));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage image(size * 2, QImage::Format_RGB32);
  image.setDevicePixelRatio(2);
  {
    QPainter p(&image);
    PaintDrawing(p, picture.Picture);
  }
  if (!image.save(&buffer, "PNG")) {
    return {};
  }
  return bytes;
}

QByteArray ZoneWindow::MapSvg(const sdyav::ForecastData& data,
                              const SituationModel& situation,
                              const sdyav::MapViewport& view) {
  const std::optional<sdyav::Drawing> picture =
      situation.MapPicture(data, view, false);
  return picture ? QByteArray::fromStdString(sdyav::WriteSvg(*picture))
                 : QByteArray();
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
    source_();
    if (dialog_ == nullptr) {
      dialog_ = new TSaveDialog(
          this, QStringLiteral("Сохранить изображение..."),
          {{QStringLiteral("Изображение PNG (*.png)"), QStringLiteral("png")},
           {QStringLiteral("Рисунок SVG (*.svg)"), QStringLiteral("svg")}});
    }
    dialog_->SaveWith([this](const QString& path) {
      const bool svg =
          path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
      // Read again: the figures are those of the moment of writing.
      QByteArray bytes;
      if (!situation_->Map.isNull() && svg) {
        // The same view as the PNG's, the overlay over the map's part.
        bytes = MapSvg(source_(), *situation_, MapShown());
      } else if (!situation_->Map.isNull()) {
        // The map as it is shown, with the zone and the objects over it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!map_->grab().toImage().save(&buffer, "PNG")) {
          bytes.clear();
        }
      } else {
        bytes = Picture(source_(), view_->size(), svg, *situation_);
      }
      return bytes.isEmpty() ? safesave::Result::Failed
                             : safesave::Write(path, bytes);
    });
  });
}
