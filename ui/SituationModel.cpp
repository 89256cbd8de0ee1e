#include "SituationModel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

#include "RegularFile.h"
#include "sdyav/map_source.h"
#include "sdyav/map_view.h"
#include "sdyav/texts.h"
#include "sdyav/world_file.h"

namespace {

namespace texts = sdyav::texts;

QString Qs(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The decoders' warnings while one image is read: a JPEG cut short reads
// as a whole image, its missing part grey, with a warning and no error.
class DecoderWarnings {
 public:
  DecoderWarnings() {
    sink_ = &warnings_;
    previous_ = qInstallMessageHandler(&Handle);
  }
  ~DecoderWarnings() {
    sink_ = nullptr;
    qInstallMessageHandler(previous_);
  }
  DecoderWarnings(const DecoderWarnings&) = delete;
  DecoderWarnings& operator=(const DecoderWarnings&) = delete;
  const QStringList& Warnings() const { return warnings_; }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context,
                     const QString& message) {
    if (sink_ != nullptr && type == QtWarningMsg && context.category &&
        QByteArrayView(context.category).startsWith("qt.gui.imageio")) {
      sink_->append(message.trimmed());
      return;
    }
    if (previous_ != nullptr) {
      previous_(type, context, message);
    }
  }
  static inline QStringList* sink_ = nullptr;
  static inline QtMessageHandler previous_ = nullptr;
  QStringList warnings_;
};

QImage ReadImage(QImageReader& reader, const QString& name, QString* problem,
                 QString* note) {
  reader.setAllocationLimit(texts::kMapMaxMegabytes);
  reader.setAutoTransform(true);
  // Beyond the limit Qt says only that it could not read the data.
  if (const QSize size = reader.size(); size.isValid()) {
    const std::string tooLarge =
        texts::MapImageSizeProblem(size.width(), size.height());
    if (!tooLarge.empty()) {
      *problem = Qs(tooLarge);
      return {};
    }
  }
  QImage image;
  QStringList warnings;
  {
    const DecoderWarnings watch;
    image = reader.read();
    warnings = watch.Warnings();
  }
  if (image.isNull()) {
    *problem = reader.errorString();
  } else if (!warnings.isEmpty() && note != nullptr) {
    *note = Qs(texts::DamagedMapNote(name.toStdString(),
                                     warnings.first().toStdString()));
  }
  return image;
}

QImage FromDataUrl(const QString& url, QString* problem, QString* note) {
  const sdyav::MapDataUrl data = sdyav::DecodeMapDataUrl(url.toStdString());
  if (!data.Problem.empty()) {
    *problem = Qs(data.Problem);
    return {};
  }
  QByteArray bytes = QByteArray::fromStdString(data.Bytes);
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer);
  return ReadImage(reader, QStringLiteral("data: URL"), problem, note);
}

// The map a situation file names by path: into the file's folder or below,
// a regular file, no link out of the folder.
QImage FromFolder(const QString& folder, const std::string& image,
                  QString* mapPath, QString* problem, QString* note) {
  const sdyav::MapPathCheck checked = sdyav::CheckMapPath(image);
  if (!checked.Problem.empty()) {
    *problem = Qs(checked.Problem);
    return {};
  }
  const QDir dir(folder);
  *mapPath = dir.absoluteFilePath(Qs(checked.Relative));
  const QString canonical = QFileInfo(*mapPath).canonicalFilePath();
  const QString inside = QFileInfo(folder).canonicalFilePath();
  if (!canonical.isEmpty() && !inside.isEmpty() &&
      !canonical.startsWith(inside.endsWith(u'/') ? inside : inside + u'/')) {
    *problem = Qs(texts::kLinkOutOfFolder);
    return {};
  }
  QFile file;
  if (QString refused = regularfile::Open(*mapPath, file); !refused.isEmpty()) {
    *problem = refused;
    return {};
  }
  QImageReader reader(&file);
  return ReadImage(reader, QFileInfo(*mapPath).fileName(), problem, note);
}

}  // namespace

QImage ReadMapImage(const QString& path, QString* problem, QString* note) {
  QFile file;
  if (QString refused = regularfile::Open(path, file); !refused.isEmpty()) {
    *problem = refused;
    return {};
  }
  QImageReader reader(&file);
  return ReadImage(reader, QFileInfo(path).fileName(), problem, note);
}

Beside CalibrationBeside(const QString& imagePath) {
  Beside out;
  const QFileInfo info(imagePath);
  for (const std::string& name :
       sdyav::CalibrationFileNames(info.fileName().toStdString())) {
    // Windows finds no attributes of a pipe: whether there is one is known
    // by opening it. One byte past the limit: the engine refuses it with
    // its size.
    QByteArray bytes;
    if (const QString unread = regularfile::Read(
            info.dir().filePath(QString::fromStdString(name)),
            static_cast<qint64>(sdyav::kCalibrationMaxBytes), &bytes);
        unread == Qs(texts::kNoSuchFile)) {
      continue;
    } else if (!unread.isEmpty()) {
      out.Problem = sdyav::WorldFileRefusal(name, unread.toStdString());
      return out;
    }
    out.Files.push_back({name, bytes.toStdString()});
  }
  return out;
}

QString SituationModel::Open(const QString& path, QString* note) {
  const auto unreadable = [&](const QString& problem) {
    return Qs(texts::SituationFileUnreadable(
        QDir::toNativeSeparators(path).toStdString(), problem.toStdString()));
  };
  QByteArray bytes;
  if (const QString problem = regularfile::Read(
          path, static_cast<qint64>(sdyav::kSituationMaxBytes), &bytes);
      !problem.isEmpty()) {
    return unreadable(problem);
  }
  try {
    // Read no further than the limit and a byte, whatever the size said.
    sdyav::CheckSituationSize(
        std::max<std::uint64_t>(static_cast<std::uint64_t>(bytes.size()),
                                static_cast<std::uint64_t>(std::max<qint64>(
                                    QFileInfo(path).size(), 0))));
  } catch (const sdyav::SituationError& e) {
    return QString::fromUtf8(e.what());
  }
  if (const std::string refused = Editor.Read(std::string_view(
          bytes.constData(), static_cast<std::size_t>(bytes.size())));
      !refused.empty()) {
    return Qs(refused);
  }
  QImage map;
  QString mapPath;
  QString damaged;
  if (const std::optional<std::string> held = Editor.HeldImage()) {
    QString problem;
    if (held->starts_with("data:")) {
      map = FromDataUrl(Qs(*held), &problem, &damaged);
    } else {
      map = FromFolder(QFileInfo(path).absolutePath(), *held, &mapPath,
                       &problem, &damaged);
    }
    if (map.isNull()) {
      return Qs(Editor.RefuseHeldMap(problem.toStdString()));
    }
  }
  // A map without a scale of its own takes the calibration beside it.
  Beside beside;
  if (Editor.HeldNeedsCalibration() && !mapPath.isEmpty()) {
    beside = CalibrationBeside(mapPath);
    if (!beside.Problem.empty()) {
      Editor.RefuseHeldMap({});
      return Qs(beside.Problem);
    }
  }
  if (const std::string refused =
          Editor.Accept(map.width(), map.height(), beside.Files);
      !refused.empty()) {
    return Qs(refused);
  }
  Map = std::move(map);
  MapPath = mapPath;
  if (note != nullptr) {
    *note = damaged;
  }
  return {};
}

safesave::Result SituationModel::Save(
    const QString& path, const sdyav::SituationInputs& inputs,
    const sdyav::ReportDetails& details) const {
  std::string text;
  if (MapPath.isEmpty()) {
    text = Editor.FileText(inputs, details);
  } else {
    const QString relative = QFileInfo(path).dir().relativeFilePath(MapPath);
    if (sdyav::CheckMapPath(relative.toStdString()).Problem.empty()) {
      text = Editor.FileText(inputs, details, relative.toStdString());
    } else {
      // Beyond the file's folder the reader would not take the map: it
      // goes inside, as the page writes it, its own bytes where both front
      // ends read them, else as PNG.
      QByteArray bytes;
      std::string_view mime;
      if (regularfile::Read(
              MapPath, static_cast<qint64>(sdyav::kSituationMaxBytes), &bytes)
              .isEmpty()) {
        mime = sdyav::MapImageMime(std::string_view(
            bytes.constData(), static_cast<std::size_t>(bytes.size())));
      }
      if (mime.empty()) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!Map.save(&buffer, "PNG")) {
          return safesave::Result::Failed;
        }
        mime = "image/png";
      }
      text = Editor.FileText(inputs, details,
                             "data:" + std::string(mime) + ";base64," +
                                 bytes.toBase64().toStdString());
    }
  }
  return safesave::Write(path, QByteArray::fromStdString(text));
}

QString SituationModel::OpenMap(const QString& path, QString* worldNote) {
  QString problem;
  QString damaged;
  QImage image = ReadMapImage(path, &problem, &damaged);
  if (image.isNull()) {
    return Qs(texts::MapUnreadable(QDir::toNativeSeparators(path).toStdString(),
                                   problem.toStdString()));
  }
  const QFileInfo info(path);
  Editor.SetMap(info.fileName().toStdString(), image.width(), image.height());
  QString note = damaged;
  // Its calibration beside it: a refused one leaves the map open, its scale
  // and north then set by clicks.
  const Beside beside = CalibrationBeside(path);
  const std::string refused = beside.Problem.empty()
                                  ? Editor.ApplyCalibration(beside.Files)
                                  : beside.Problem;
  if (!refused.empty()) {
    note += (note.isEmpty() ? QString() : QStringLiteral("\n\n")) + Qs(refused);
  }
  if (worldNote != nullptr) {
    *worldNote = note;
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
