// The situation of the zone window: the engine's editor of it, the map
// image it names and where the file lies, shared by the zone window, the
// commands and the report. Only the files and images are read here; every
// rule is the editor's.
#pragma once

#include <QImage>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "SafeSave.h"
#include "sdyav/drawing.h"
#include "sdyav/map_frame.h"
#include "sdyav/map_overlay.h"
#include "sdyav/situation_edit.h"

class SituationModel {
 public:
  sdyav::SituationEditor Editor;
  QImage Map;       // null: no map, the schematic picture
  QString MapPath;  // absolute; empty for a map from a data: URL

  // Reads a situation file and its map. On a refusal returns the message
  // and leaves everything as it was; a map read with its decoder's warning
  // opens, the warning in note.
  QString Open(const QString& path, QString* note = nullptr);
  // Writes it with the main window's inputs and the report's details, the
  // map's path relative to the file, or the map inside as a data: URL where
  // it lies beyond the file's folder; Failed when nothing could be written,
  // and then the file is as it was. Throws sdyav::SituationError, nothing
  // written, for a situation the file cannot hold.
  safesave::Result Save(const QString& path,
                        const sdyav::SituationInputs& inputs,
                        const sdyav::ReportDetails& details) const;
  // A map image: its calibration from the files beside it (a world file
  // with or without its .prj, a .map, a .kml), else one metre a pixel and
  // north up, the source at its centre. Returns the message when it cannot
  // be read; a calibration that is refused, or a decoder's warning, leaves
  // the map open and the message in worldNote.
  QString OpenMap(const QString& path, QString* worldNote = nullptr);

  // A view of the map as one picture, the engine's, the map's part in it
  // cut and encoded as PNG: what is saved and printed with a map open.
  // Nothing when the map's part could not be encoded.
  std::optional<sdyav::Drawing> MapPicture(const sdyav::ForecastData& data,
                                           const sdyav::MapViewport& view,
                                           bool frame) const;
};

// An image of any size a map may have from a regular file, or the reason
// it cannot be read; the decoder's warning, if any, in note.
// The calibration files found beside a map image, as the engine names them,
// or why one there cannot be read.
struct Beside {
  std::vector<sdyav::CalibrationFile> Files;
  std::string Problem;
};
Beside CalibrationBeside(const QString& imagePath);

QImage ReadMapImage(const QString& path, QString* problem,
                    QString* note = nullptr);
