/*
 * Loads a situation and its map image, saves them, and derives table rows and pictures from them.
 * Open and OpenMap work on local values and change the members only once the image has been read,
 * so a refusal leaves the earlier situation usable. After either succeeds, at most one of MapPath
 * and MapUrl is set, and Save relies on this to choose what to write as the image. Rows and
 * MapPicture combine this state with a forecast passed in by the caller.
 */
#include "SituationModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// A scanned plan of 10,000 × 10,000 pixels takes 400 MB; Qt's own limit
// is far below that.
constexpr int kMapMegabytes = 1024;

QImage ReadImage(QImageReader& reader, QString* problem) {
  reader.setAllocationLimit(kMapMegabytes);
  // The stored orientation is applied here, so callers measure the turned picture: a 4000 × 3000
  // photo marked with a quarter turn comes back 3000 × 4000.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) {
    *problem = reader.errorString();
  }
  return image;
}

QImage FromDataUrl(const QString& url, QString* problem) {
  const qsizetype comma = url.indexOf(u',');
  if (comma < 0 || !url.left(comma).endsWith(QStringLiteral(";base64"))) {
    *problem = QStringLiteral("нужен data: URL в base64");
    return {};
  }
  // The buffer reads from bytes without copying, so bytes must outlive the reading. Characters
  // outside the base64 alphabet are skipped, so damaged data shows up as an image that fails to
  // decode.
  QByteArray bytes = QByteArray::fromBase64(url.mid(comma + 1).toLatin1());
  QImageReader reader;
  QBuffer buffer(&bytes);
  reader.setDevice(&buffer);
  return ReadImage(reader, problem);
}

}  // namespace

QImage ReadMapImage(const QString& path, QString* problem) {
  QImageReader reader(path);
  return ReadImage(reader, problem);
}

QString SituationModel::Open(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return QStringLiteral("Файл обстановки «%1» не открывается: %2")
        .arg(QDir::toNativeSeparators(path), file.errorString());
  }
  try {
    // The size is checked before readAll, so that an oversized file is not loaded first.
    sdyav::CheckSituationSize(static_cast<std::uint64_t>(file.size()));
    const QByteArray bytes = file.readAll();
    sdyav::Situation read = sdyav::ReadSituation(std::string_view(
        bytes.constData(), static_cast<std::size_t>(bytes.size())));
    QImage map;
    QString mapPath;
    QString mapUrl;
    if (read.Map) {
      const QString image = Qs(read.Map->Image);
      QString problem;
      if (image.startsWith(QStringLiteral("data:"))) {
        mapUrl = image;
        map = FromDataUrl(image, &problem);
      } else {
        // A relative name is resolved against the situation file's folder, not the working
        // directory: "maps/plan.png" named in /a/b/s.json gives /a/b/maps/plan.png. An absolute
        // name stays as it is.
        mapPath = QFileInfo(QFileInfo(path).dir(), image).absoluteFilePath();
        if (!QFileInfo::exists(mapPath)) {
          problem = QStringLiteral("файла нет");
        } else {
          map = ReadMapImage(mapPath, &problem);
        }
      }
      if (map.isNull()) {
        return Qs(
            sdyav::MissingImageMessage(read.Map->Image, problem.toStdString()));
      }
      // This needs the decoded size, and must precede the assignments below because a refusal
      // leaves by exception.
      sdyav::CheckSituationImage(read, map.width(), map.height());
    }
    Data = std::move(read);
    Map = std::move(map);
    MapPath = mapPath;
    MapUrl = mapUrl;
    return {};
  } catch (const sdyav::SituationError& e) {
    return QString::fromUtf8(e.what());
  }
}

safesave::Result SituationModel::Save(const QString& path) const {
  // A copy, since the image name written depends on the target folder while Data stays unchanged.
  // With the map at /a/maps/plan.png, saving to /a/b/s.json writes "../maps/plan.png".
  sdyav::Situation out = Data;
  if (out.Map) {
    out.Map->Image =
        MapPath.isEmpty()
            ? MapUrl.toStdString()
            : QFileInfo(path).dir().relativeFilePath(MapPath).toStdString();
  }
  const std::string text = sdyav::WriteSituation(out);
  return safesave::Write(path, QByteArray::fromStdString(text));
}

QString SituationModel::OpenMap(const QString& path, QString* worldNote) {
  QString problem;
  QImage image = ReadMapImage(path, &problem);
  if (image.isNull()) {
    return QStringLiteral("Карта «%1» не открывается: %2")
        .arg(QDir::toNativeSeparators(path), problem);
  }
  sdyav::SituationMap map;
  map.Image = QFileInfo(path).fileName().toStdString();
  // The default scale line runs along the full width and is as many metres long as it has pixels:
  // 800 pixels stand for 800 metres.
  map.Scale = {{0, 0}, {static_cast<double>(image.width()), 0}};
  map.Metres = image.width();
  // A world file beside it: plan.pgw, plan.jgw, plan.tfw or plan.wld, the
  // first found the one read.
  const QFileInfo info(path);
  const QString suffix = info.suffix().toLower();
  QStringList names;
  if (suffix.size() >= 2) {
    // First and last letter plus "w": "png" gives "pgw" and "jpeg" gives "jgw". The upper-case
    // form is tried too, for file systems that tell case apart.
    const QString w = suffix.left(1) + suffix.right(1) + u'w';
    names << w << w.toUpper();
  }
  names << QStringLiteral("wld") << QStringLiteral("WLD");
  for (const QString& name : names) {
    // Only the last extension is dropped, so plan.v2.png looks for plan.v2.pgw.
    const QString file = info.completeBaseName() + u'.' + name;
    QFile world(info.dir().filePath(file));
    if (!world.open(QIODevice::ReadOnly)) {
      continue;
    }
    try {
      // The map's fields are set only after this returns, so a refused world file leaves the
      // default scale whole.
      const sdyav::WorldFileMap m =
          sdyav::ReadWorldFile(world.read(4096).toStdString(), image.width(),
                               image.height(), file.toStdString());
      map.Scale = m.Scale;
      map.Metres = m.Metres;
      map.North = m.North;
    } catch (const sdyav::SituationError& e) {
      // The map still opens; its scale and north are then set by clicks.
      if (worldNote != nullptr) {
        *worldNote = QString::fromUtf8(e.what());
      }
    }
    // Reached after a refusal too: only a file that does not open passes the search on to the next
    // name.
    break;
  }
  Data.Map = map;
  // Dividing by 2.0 keeps the half pixel: a width of 801 puts the source at 400.5.
  Data.Source = {image.width() / 2.0, image.height() / 2.0};
  // Objects placed on another map have no place on this one.
  std::erase_if(Data.Objects, [](const sdyav::SituationObject& o) {
    return o.At.has_value();
  });
  Map = std::move(image);
  MapPath = info.absoluteFilePath();
  MapUrl.clear();
  return {};
}

sdyav::MapFrame SituationModel::Frame() const {
  return Data.Map ? sdyav::MapFrame(*Data.Map, Data.Source) : sdyav::MapFrame();
}

std::vector<sdyav::ObjectRow> SituationModel::Rows(
    const sdyav::ForecastData& data, std::optional<int> accidentSeconds) const {
  const sdyav::ZoneGeometry zone(data, Data.WindFrom);
  return sdyav::BuildObjectsTable(data, zone, Data.Objects, Frame(),
                                  accidentSeconds);
}

std::optional<sdyav::Drawing> SituationModel::MapPicture(
    const sdyav::ForecastData& data, const sdyav::MapViewport& view,
    bool frame) const {
  std::optional<sdyav::MapRaster> raster;
  // Without a cut, raster stays empty and the drawing is still made.
  if (const std::optional<sdyav::MapCut> cut =
          sdyav::CutForView(Map.width(), Map.height(), view)) {
    // The whole of a large map zoomed out is scaled as it is, not copied
    // first: a map of 10,000 x 10,000 pixels holds 400 MB.
    QImage part = QRect(cut->X, cut->Y, cut->Width, cut->Height) == Map.rect()
                      ? Map
                      : Map.copy(cut->X, cut->Y, cut->Width, cut->Height);
    // The part is brought to exactly the pixel size the cut asks for, even if its proportions
    // change slightly.
    if (part.width() != cut->PixelWidth || part.height() != cut->PixelHeight) {
      part = part.scaled(cut->PixelWidth, cut->PixelHeight,
                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (part.isNull() || !part.save(&buffer, "PNG")) {
      return std::nullopt;
    }
    // The PNG is embedded as a data: URL, so the drawing depends on no image file.
    raster = sdyav::MapRaster{
        *cut, "data:image/png;base64," + png.toBase64().toStdString()};
  }
  return sdyav::DrawMapView(data, Data, Rows(data), view, raster, frame);
}
