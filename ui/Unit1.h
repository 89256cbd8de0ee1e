// The main window: every control, its handlers, and the engine's host
// operations on those controls.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "SafeSave.h"
#include "ShownForecast.h"
#include "sdyav/engine.h"
#include "sdyav/situation.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class TSaveDialog;
class TFormActions;

class TForm1 : public QWidget, public sdyav::ForecastHost {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  QFrame* Panel1;
  QComboBox* ComboBox2;
  QLabel* Label3;
  QComboBox* ComboBox1;
  QLabel* Label1;
  QLabel* Label2;
  QComboBox* ComboBox3;
  QLabel* Label4;
  QLabel* Label5;
  QComboBox* ComboBox4;
  QComboBox* ComboBox5;
  QLabel* Label6;
  QLineEdit* Edit1;
  QLabel* Height;
  QLabel* Width;
  QLabel* Square;
  QLabel* timeA;
  QLabel* timeB;
  QLabel* Label8;
  QLineEdit* Edit2;
  QPushButton* Button1;
  QPushButton* Button2;
  TSaveDialog* Save;      // built on first use; kept once a name is saved
  TFormActions* Actions;  // the commands beyond the two buttons

  void Edit2Change();
  void Edit1Change();
  void ComboBox3Change();
  void ComboBox4Change();
  void ComboBox5Change();
  void ComboBox2Change();
  void ComboBox1Change();
  void FormCreate();
  void Button2Click();
  void Button1Click();

  // A situation file's inputs, those it gives; the forecast is then made
  // once and told once.
  void SetInputs(const sdyav::SituationInputs& inputs);

  // Host operations.
  int ChoicePosition(sdyav::Choice choice) const override;
  void SetChoicePosition(sdyav::Choice choice, int position) override;
  std::string NumberText(sdyav::NumberField field) const override;
  std::string Caption(sdyav::ResultLine line) const override;
  void SetCaption(sdyav::ResultLine line, const std::string& caption) override;
  std::string DecimalSeparator() const override;

  QComboBox* ComboFor(sdyav::Choice choice) const;
  QLabel* LabelFor(sdyav::ResultLine line) const;
  // The engine's cells after the last recalculation.
  const sdyav::ForecastState& Cells() const { return engine_.State(); }

  // The forecast the lines show, looking as far ahead as Horizon says
  // (4 h without it). With a number field that does not convert it throws
  // that field's conversion error: nothing mixes the figures of two inputs.
  sdyav::ForecastData Forecast() const;
  ShownForecast Shown() const;
  std::function<int()> Horizon;
  // ForecastChanged with the forecast as it is now, made only when a
  // window listens: after every change of an input, and whenever what the
  // forecast looks at beyond them (Horizon) may have changed.
  void TellForecast();

  // Writes the five result lines to path, keeping everything the earlier
  // file had (see SafeSave.h); when anything failed, the file is as it was.
  safesave::Result WriteResults(const QString& path) const;

 signals:
  void ForecastChanged(const ShownForecast& forecast);

 protected:
  void showEvent(QShowEvent* event) override;
  // Enter on a focused button clicks it, as Space does.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The window's controls by their layout names.
  using Controls = std::map<std::string_view, QWidget*>;

  // The steps of the construction, in this order.
  void SetUpFrame();
  Controls CreateControls();
  void BindMembers(const Controls& built);
  void LinkLabelsAndTabOrder(const Controls& built);
  void ConnectHandlers(const Controls& built);

  // Moves the window, frame included, into the available area of its screen
  // where the design position leaves part of it outside.
  void KeepOnScreen();

  void ChoiceChanged(sdyav::Choice changed);
  void NumberFieldChanged(QLineEdit* field);
  void SaveResults();
  void ConfirmExit();

  sdyav::ForecastEngine engine_;
  std::string separator_;
  QString lastFileName_;
  bool shown_ = false;
};

extern TForm1* Form1;
