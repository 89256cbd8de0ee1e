#include "SituationModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "sdyav/map_view.h"
#include "sdyav/texts.h"

namespace {

namespace texts = sdyav::texts;

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A scanned plan of 10,000 × 10,000 pixels takes 400 MB; Qt's own limit
// is far below that.
constexpr int kMapMegabytes = 1024;

QImage ReadImage(QImageReader& reader, QString* problem) {
  reader.setAllocationLimit(kMapMegabytes);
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
    *problem = Qs(texts::kNotBase64);
    return {};
  }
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
    return Qs(texts::SituationFileUnreadable(
        QDir::toNativeSeparators(path).toStdString(),
        file.errorString().toStdString()));
  }
  try {
    sdyav::CheckSituationSize(static_cast<std::uint64_t>(file.size()));
  } catch (const sdyav::SituationError& e) {
    return QString::fromUtf8(e.what());
  }
  const QByteArray bytes = file.readAll();
  if (const std::string refused = Editor.Read(std::string_view(
          bytes.constData(), static_cast<std::size_t>(bytes.size())));
      !refused.empty()) {
    return Qs(refused);
  }
  QImage map;
  QString mapPath;
  if (const std::optional<std::string> held = Editor.HeldImage()) {
    const QString image = Qs(*held);
    QString problem;
    if (image.startsWith(QStringLiteral("data:"))) {
      map = FromDataUrl(image, &problem);
    } else {
      mapPath = QFileInfo(QFileInfo(path).dir(), image).absoluteFilePath();
      if (!QFileInfo::exists(mapPath)) {
        problem = Qs(texts::kNoSuchFile);
      } else {
        map = ReadMapImage(mapPath, &problem);
      }
    }
    if (map.isNull()) {
      return Qs(Editor.RefuseHeldMap(problem.toStdString()));
    }
  }
  if (const std::string refused = Editor.Accept(map.width(), map.height());
      !refused.empty()) {
    return Qs(refused);
  }
  Map = std::move(map);
  MapPath = mapPath;
  return {};
}

safesave::Result SituationModel::Save(
    const QString& path, const sdyav::SituationInputs& inputs,
    const sdyav::ReportDetails& details) const {
  const std::string text =
      MapPath.isEmpty()
          ? Editor.FileText(inputs, details)
          : Editor.FileText(
                inputs, details,
                QFileInfo(path).dir().relativeFilePath(MapPath).toStdString());
  return safesave::Write(path, QByteArray::fromStdString(text));
}

QString SituationModel::OpenMap(const QString& path, QString* worldNote) {
  QString problem;
  QImage image = ReadMapImage(path, &problem);
  if (image.isNull()) {
    return Qs(texts::MapUnreadable(QDir::toNativeSeparators(path).toStdString(),
                                   problem.toStdString()));
  }
  const QFileInfo info(path);
  Editor.SetMap(info.fileName().toStdString(), image.width(), image.height());
  // A world file beside it, the first found the one read.
  for (const std::string& name :
       sdyav::WorldFileNames(info.fileName().toStdString())) {
    QFile world(info.dir().filePath(QString::fromStdString(name)));
    if (!world.open(QIODevice::ReadOnly)) {
      continue;
    }
    // A refused one leaves the map open; its scale and north are then set
    // by clicks.
    const std::string refused =
        Editor.ApplyWorldFile(world.read(4096).toStdString(), name);
    if (!refused.empty() && worldNote != nullptr) {
      *worldNote = Qs(refused);
    }
    break;
  }
  Map = std::move(image);
  MapPath = info.absoluteFilePath();
  return {};
}

std::optional<sdyav::Drawing> SituationModel::MapPicture(
    const sdyav::ForecastData& data, const sdyav::MapViewport& view,
    bool frame) const {
  std::string href;
  if (const std::optional<sdyav::MapCut> cut = Editor.Cut(view)) {
    // The whole of a large map zoomed out is scaled as it is, not copied
    // first: a map of 10,000 x 10,000 pixels holds 400 MB.
    QImage part = QRect(cut->X, cut->Y, cut->Width, cut->Height) == Map.rect()
                      ? Map
                      : Map.copy(cut->X, cut->Y, cut->Width, cut->Height);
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
    href = "data:image/png;base64," + png.toBase64().toStdString();
  }
  return Editor.MapPicture(data, view, href, frame);
}
