#include "MapTools.h"

namespace {

using sdyav::texts::PickStep;

// Two clicks: a line's first point, then its second.
class LineTool : public MapTool {
 public:
  LineTool(PickStep first, PickStep second) : first_(first), second_(second) {}
  PickStep Step() const override { return from_ ? second_ : first_; }
  bool Click(sdyav::PixelPoint at) override {
    if (!from_) {
      from_ = at;
      return false;
    }
    Done({*from_, at});
    return true;
  }

 protected:
  virtual void Done(sdyav::PixelLine line) = 0;

 private:
  PickStep first_;
  PickStep second_;
  std::optional<sdyav::PixelPoint> from_;
};

class ScaleTool : public LineTool {
 public:
  ScaleTool(sdyav::SituationEditor& editor, std::function<double(bool*)> ask)
      : LineTool(PickStep::ScaleFrom, PickStep::ScaleTo),
        editor_(editor),
        ask_(std::move(ask)) {}

 private:
  void Done(sdyav::PixelLine line) override {
    // No length to ask for between two clicks on one point.
    if (!editor_.IsLine(line)) {
      return;
    }
    bool ok = false;
    const double metres = ask_(&ok);
    if (ok) {
      editor_.SetScale(line, metres);
    }
  }
  sdyav::SituationEditor& editor_;
  std::function<double(bool*)> ask_;
};

class NorthTool : public LineTool {
 public:
  explicit NorthTool(sdyav::SituationEditor& editor)
      : LineTool(PickStep::NorthFrom, PickStep::NorthTo), editor_(editor) {}

 private:
  void Done(sdyav::PixelLine line) override { editor_.SetNorth(line); }
  sdyav::SituationEditor& editor_;
};

class SourceTool : public MapTool {
 public:
  explicit SourceTool(sdyav::SituationEditor& editor) : editor_(editor) {}
  PickStep Step() const override { return PickStep::Source; }
  bool Click(sdyav::PixelPoint at) override {
    editor_.SetSource(at);
    return true;
  }

 private:
  sdyav::SituationEditor& editor_;
};

class ObjectTool : public MapTool {
 public:
  ObjectTool(sdyav::SituationEditor& editor, std::function<QString(bool*)> ask)
      : editor_(editor), ask_(std::move(ask)) {}
  PickStep Step() const override { return PickStep::Object; }
  bool Click(sdyav::PixelPoint at) override {
    bool ok = false;
    const QString name = ask_(&ok);
    if (ok) {
      editor_.AddObjectAt(name.toStdString(), at);
    }
    return true;
  }

 private:
  sdyav::SituationEditor& editor_;
  std::function<QString(bool*)> ask_;
};

}  // namespace

std::unique_ptr<MapTool> MakeMapTool(MapToolKind kind,
                                     sdyav::SituationEditor& editor,
                                     const MapToolQuestions& ask) {
  switch (kind) {
    case MapToolKind::Scale:
      return std::make_unique<ScaleTool>(editor, ask.Metres);
    case MapToolKind::North:
      return std::make_unique<NorthTool>(editor);
    case MapToolKind::Source:
      return std::make_unique<SourceTool>(editor);
    case MapToolKind::Object:
      return std::make_unique<ObjectTool>(editor, ask.Name);
  }
  return nullptr;
}
