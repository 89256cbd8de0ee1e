#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "sdyav/layout.h"

namespace sdyav {
namespace {

using K = ControlKind;

TEST(LayoutData, TheForm) {
  const FormLayout& form = MainForm();
  EXPECT_EQ(form.Name, "Form1");
  EXPECT_EQ(form.Caption, "Оценка химической обстановки при аварии со СДЯВ");
  EXPECT_EQ(form.Left, 280);
  EXPECT_EQ(form.Top, 128);
  EXPECT_EQ(form.ClientWidth, 618);
  EXPECT_EQ(form.ClientHeight, 363);
  EXPECT_EQ(form.FontPixelSize, 11);
  ASSERT_GE(form.FontFamilies.size(), 2U);
  EXPECT_EQ(form.FontFamilies[0], "Liberation Sans");
  EXPECT_EQ(form.FontFamilies[1], "Arial");
}

// The design table: kind, parent, position, size, text and tab order of every
// control; -1 where a control takes no keyboard stop.
struct Row {
  const char* name;
  K kind;
  const char* parent;
  LayoutRect rect;
  const char* text;
  int tabOrder;
};
const Row kDesign[] = {
    {"Panel1", K::Panel, "Form1", {5, 5, 610, 320}, "", 0},
    {"Label1", K::Label, "Panel1", {15, 45, 99, 13}, "Укажите тип СДЯВ", -1},
    {"Label3",
     K::FixedLabel,
     "Panel1",
     {166, 45, 253, 13},
     "Укажите вертикальную устойчивость атмосферы",
     -1},
    {"Label2",
     K::Label,
     "Panel1",
     {442, 45, 152, 13},
     "Укажите скорость ветра, м/с",
     -1},
    {"ComboBox1", K::Selection, "Panel1", {15, 70, 130, 21}, "Аммиак", 0},
    {"ComboBox2", K::Selection, "Panel1", {166, 70, 90, 21}, "Инверсия", 1},
    {"ComboBox3", K::Selection, "Panel1", {442, 70, 35, 21}, "1", 2},
    {"Label4",
     K::Label,
     "Panel1",
     {15, 110, 158, 13},
     "Укажите тип хранилища СДЯВ",
     -1},
    {"Label5",
     K::Label,
     "Panel1",
     {190, 110, 122, 13},
     "Укажите тип местности",
     -1},
    {"Label6",
     K::Label,
     "Panel1",
     {340, 110, 240, 13},
     "Укажите расстояние до объекта экономики, м",
     -1},
    {"ComboBox4", K::Selection, "Panel1", {15, 130, 105, 21}, "Открытое", 3},
    {"ComboBox5", K::Selection, "Panel1", {190, 130, 90, 21}, "Открытая", 4},
    {"Edit1", K::Number, "Panel1", {340, 130, 40, 21}, "1000", 5},
    {"Label8",
     K::Label,
     "Panel1",
     {15, 170, 163, 13},
     "Укажите колличество СДЯВ, кг",
     -1},
    {"Edit2", K::Number, "Panel1", {15, 193, 40, 21}, "10000", 6},
    {"Height",
     K::ResultLine,
     "Panel1",
     {15, 226, 135, 13},
     "Глубина зоны заражения: ",
     -1},
    {"Width",
     K::ResultLine,
     "Panel1",
     {15, 242, 133, 13},
     "Ширина зоны заражения: ",
     -1},
    {"Square",
     K::ResultLine,
     "Panel1",
     {15, 258, 141, 13},
     "Площадь зоны поражения: ",
     -1},
    {"timeA",
     K::ResultLine,
     "Panel1",
     {15, 274, 308, 13},
     "Время подхода зараженного воздуха к объекту экономики: ",
     -1},
    {"timeB",
     K::ResultLine,
     "Panel1",
     {15, 290, 269, 13},
     "Продолжительность поражающего действия СДЯВ: ",
     -1},
    {"Button1", K::PushButton, "Form1", {5, 332, 92, 25}, "Сохранить", 1},
    {"Button2", K::CancelButton, "Form1", {105, 332, 75, 25}, "Выход", 2},
};

TEST(LayoutData, EveryControlAsDesigned) {
  const auto controls = MainFormControls();
  ASSERT_EQ(controls.size(), std::size(kDesign));
  for (const Row& row : kDesign) {
    SCOPED_TRACE(row.name);
    const ControlLayout* c = FindControl(row.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Kind, row.kind);
    EXPECT_EQ(c->Parent, row.parent);
    EXPECT_EQ(c->Rect, row.rect);
    EXPECT_EQ(c->Text, row.text);
    EXPECT_EQ(c->TabOrder, row.tabOrder);
  }
  EXPECT_EQ(FindControl("Label7"), nullptr);
}

TEST(LayoutData, FieldsAndTheirLabels) {
  // Each input, its list or its length limit, and the label that names it.
  struct Input {
    const char* name;
    std::optional<Choice> choice;
    int maxLength;
    const char* label;
  };
  const Input inputs[] = {
      {"ComboBox1", Choice::Substance, 0, "Label1"},
      {"ComboBox2", Choice::Stability, 0, "Label3"},
      {"ComboBox3", Choice::Wind, 0, "Label2"},
      {"ComboBox4", Choice::Storage, 0, "Label4"},
      {"ComboBox5", Choice::Terrain, 0, "Label5"},
      {"Edit1", std::nullopt, 5, "Label6"},
      {"Edit2", std::nullopt, 5, "Label8"},
  };
  std::set<std::string> labels;
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.name);
    const ControlLayout* c = FindControl(in.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Choice, in.choice);
    EXPECT_EQ(c->MaxLength, in.maxLength);
    if (c->Choice) {
      // The field opens showing the first entry of its list.
      const ChoiceList& list = ChoiceEntries(*c->Choice);
      ASSERT_GT(list.Entries.size(), 0U);
      EXPECT_EQ(c->Text, list.Entries[0]);
    }
    const ControlLayout* label = FindControl(in.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->LabelFor, in.name);
    EXPECT_EQ(label->Parent, c->Parent);
    labels.insert(in.label);
  }
  // No other control names an input, and only inputs have a list or a limit.
  for (const ControlLayout& c : MainFormControls()) {
    if (labels.count(std::string(c.Name)) == 0) {
      EXPECT_TRUE(c.LabelFor.empty()) << c.Name;
    }
    if (c.Kind != K::Selection) {
      EXPECT_FALSE(c.Choice.has_value()) << c.Name;
    }
    if (c.Kind != K::Number) {
      EXPECT_EQ(c.MaxLength, 0) << c.Name;
    }
  }
}

TEST(LayoutData, TabVisitsTheInputsThenTheButtons) {
  std::vector<std::string_view> names;
  for (const ControlLayout* c : FocusOrder()) {
    names.push_back(c->Name);
  }
  const std::vector<std::string_view> expected{
      "ComboBox1", "ComboBox2", "ComboBox3", "ComboBox4", "ComboBox5",
      "Edit1",     "Edit2",     "Button1",   "Button2"};
  EXPECT_EQ(names, expected);
}

// What a front end relies on when it builds the controls in the order given.
TEST(LayoutData, ParentsComeFirstAndHoldTheirChildren) {
  std::set<std::string_view> names;
  std::set<std::pair<std::string_view, int>> tabs;
  const FormLayout& form = MainForm();
  for (const ControlLayout& c : MainFormControls()) {
    SCOPED_TRACE(std::string(c.Name));
    EXPECT_TRUE(names.insert(c.Name).second) << "name given twice";
    LayoutRect room{0, 0, form.ClientWidth, form.ClientHeight};
    if (c.Parent != form.Name) {
      ASSERT_TRUE(names.count(c.Parent) == 1) << "parent not built yet";
      const ControlLayout* parent = FindControl(c.Parent);
      EXPECT_EQ(parent->Kind, K::Panel);
      room = {0, 0, parent->Rect.Width, parent->Rect.Height};
    }
    EXPECT_GE(c.Rect.Left, room.Left);
    EXPECT_GE(c.Rect.Top, room.Top);
    EXPECT_GT(c.Rect.Width, 0);
    EXPECT_GT(c.Rect.Height, 0);
    EXPECT_LE(c.Rect.Left + c.Rect.Width, room.Width);
    EXPECT_LE(c.Rect.Top + c.Rect.Height, room.Height);
    if (c.TabOrder >= 0) {
      EXPECT_TRUE(tabs.insert({c.Parent, c.TabOrder}).second)
          << "tab order given twice";
    }
  }
}

}  // namespace
}  // namespace sdyav
