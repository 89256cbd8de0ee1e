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
#include "sdyav/map_overlay.h"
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
    if (situation_->Data.WindFrom != value) {
      situation_->Data.WindFrom = value;
      Refresh();
    }
  });
  mapButtons_ = {scale, north, sourceButton, objectButton};
  // Without a map: the schematic picture, its north turned to the wind and
  // the objects on it.
  view_->SetDecoration(
      [this](sdyav::ZonePicture& picture, const sdyav::ForecastData& forecast) {
        Decorate(picture, forecast, *situation_);
      });
  map_->SetOverlay([this](QPainter& p, double zoom, QPointF origin) {
    try {
      const sdyav::ForecastData forecast = source_();
      PaintDrawing(
          p, sdyav::DrawMapOverlay(forecast, situation_->Data,
                                   situation_->Rows(forecast),
                                   {zoom,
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
    wind_->setValue(situation_->Data.WindFrom);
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
  std::vector<sdyav::ObjectRow> rows;
  try {
    rows = situation_->Rows(source_(), accident);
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
    const sdyav::ObjectRow& row = rows[r];
    const std::vector<std::string> cells = sdyav::ObjectsTableCells(row, clock);
    const bool typed =
        row.Index >= 0 &&
        !situation_->Data.Objects[static_cast<std::size_t>(row.Index)].At;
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
      if ((typed && c <= 2) || (row.Index >= 0 && c == 0)) {
        flags |= Qt::ItemIsEditable;
      }
      // Each change tells the view: only the ones that change.
      if (item->flags() != flags) {
        item->setFlags(flags);
      }
      if (item->data(Qt::UserRole) != QVariant(row.Index)) {
        item->setData(Qt::UserRole, row.Index);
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
  // Where the axis may be taken to turn the wind: from the source to the
  // zone's end, in the map's pixels.
  if (!situation_->Data.Map) {
    map_->SetAxis({}, {});
    return;
  }
  try {
    const sdyav::ForecastData forecast = source_();
    const sdyav::ZoneGeometry zone(forecast, situation_->Data.WindFrom);
    const sdyav::MapFrame frame = situation_->Frame();
    const sdyav::PixelPoint end = frame.ToImage(
        sdyav::PointAt(std::max(zone.Depth(), frame.MetresPerPixel() * 40),
                       zone.AxisAzimuth()));
    map_->SetAxis({situation_->Data.Source.X, situation_->Data.Source.Y},
                  {end.X, end.Y});
  } catch (const sdyav::ConversionError&) {
    map_->SetAxis({}, {});
  }
}

void ZoneWindow::TableEdited(int row, int column) {
  if (filling_) {
    return;
  }
  QTableWidgetItem* item = objects_->item(row, column);
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0) {
    return;
  }
  sdyav::SituationObject& o =
      situation_->Data.Objects[static_cast<std::size_t>(index)];
  const QString text = item->text().trimmed();
  bool ok = true;
  if (column == 0) {
    ok = !text.isEmpty();
    if (ok) {
      o.Name = text.toStdString();
    }
  } else if (column == 1) {
    const double v = QLocale().toDouble(text, &ok);
    ok = ok && v >= 0 && std::isfinite(v);
    if (ok) {
      o.Distance = v;
    }
  } else if (column == 2) {
    const double v = QLocale().toDouble(text, &ok);
    ok = ok && v >= 0 && v < 360;
    if (ok) {
      o.Azimuth = v;
    }
  }
  // A text that is no distance or azimuth goes back to the figure it was.
  QMetaObject::invokeMethod(this, &ZoneWindow::Refresh, Qt::QueuedConnection);
}

void ZoneWindow::AddTypedObject() {
  situation_->Data.Objects.push_back(sdyav::NewTypedObject(situation_->Data));
  Refresh();
}

void ZoneWindow::RemoveObject() {
  const int row = objects_->currentRow();
  if (row < 0 || objects_->item(row, 0) == nullptr) {
    return;
  }
  const int index = objects_->item(row, 0)->data(Qt::UserRole).toInt();
  if (index >= 0) {
    situation_->Data.Objects.erase(situation_->Data.Objects.begin() + index);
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
  if (situation_->Map.isNull() ||
      !QRectF(situation_->Map.rect()).contains(at)) {
    return;
  }
  const sdyav::PixelPoint p{at.x(), at.y()};
  sdyav::SituationMap& m = *situation_->Data.Map;
  switch (pick_) {
    case Pick::None:
      return;
    case Pick::ScaleFrom:
      pickFrom_ = p;
      StartPick(Pick::ScaleTo);
      return;
    case Pick::ScaleTo: {
      StartPick(Pick::None);
      if (p == pickFrom_) {
        return;
      }
      bool ok = false;
      const double metres = AskMetres(&ok);
      if (ok && metres > 0) {
        m.Scale = {pickFrom_, p};
        m.Metres = metres;
      }
      break;
    }
    case Pick::NorthFrom:
      pickFrom_ = p;
      StartPick(Pick::NorthTo);
      return;
    case Pick::NorthTo:
      StartPick(Pick::None);
      if (p != pickFrom_) {
        m.North = sdyav::PixelLine{pickFrom_, p};
      }
      break;
    case Pick::Source:
      StartPick(Pick::None);
      situation_->Data.Source = p;
      break;
    case Pick::Object: {
      StartPick(Pick::None);
      bool ok = false;
      const QString name = AskName(&ok).trimmed();
      if (ok && !name.isEmpty()) {
        situation_->Data.Objects.push_back({name.toStdString(), p, 0, 0});
      }
      break;
    }
  }
  Refresh();
}

void ZoneWindow::AxisDragged(QPointF at) {
  const sdyav::MapPoint ground = situation_->Frame().ToGround({at.x(), at.y()});
  if (ground.East == 0 && ground.North == 0) {
    return;
  }
  // The axis points where the wind blows to; it blows from the other side.
  const int from = sdyav::NormalAzimuth(
      static_cast<int>(std::lround(sdyav::AzimuthOf(ground))) + 180);
  wind_->setValue(from);
}

bool ZoneWindow::OpenSituation(const QString& path) {
  const QString problem = situation_->Open(path);
  if (!problem.isEmpty()) {
    ShowMessage(problem);
    return false;
  }
  if (situation_->Data.Facility && facility_) {
    facility_(*situation_->Data.Facility);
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

void ZoneWindow::Decorate(sdyav::ZonePicture& picture,
                          const sdyav::ForecastData& data,
                          const SituationModel& situation) {
  sdyav::AddSchematicSituation(picture, situation.Rows(data),
                               situation.Data.WindFrom);
}

QByteArray ZoneWindow::Picture(const sdyav::ForecastData& data, QSize size,
                               bool svg, const SituationModel& situation) {
  sdyav::ZonePicture picture = sdyav::DrawZone(
      data,
      {static_cast<double>(size.width()), static_cast<double>(size.height())});
  Decorate(picture, data, situation);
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
