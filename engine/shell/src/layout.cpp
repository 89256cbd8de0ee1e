#include "sdyav/layout.h"

#include <algorithm>
#include <array>

namespace sdyav {
namespace {

using K = ControlKind;

constexpr std::array<std::string_view, 3> kFontFamilies{
    "Liberation Sans", "Arial", "MS Sans Serif"};

constexpr FormLayout kForm{
    "Form1",       "Оценка химической обстановки при аварии со СДЯВ",
    280,           128,
    618,           363,
    kFontFamilies, 11};

constexpr int kNone = -1;
constexpr std::nullopt_t kNoList = std::nullopt;

// clang-format off
constexpr std::array<ControlLayout, 22> kControls{{
  // name        kind             parent    left top width height  text                                                        tab    list               max  label for
  {"Panel1",    K::Panel,        "Form1",  {5,   5,   610, 320}, "",                                                          0,     kNoList,           0,   ""},
  {"Label1",    K::Label,        "Panel1", {15,  45,  99,  13},  "Укажите тип СДЯВ",                                          kNone, kNoList,           0,   "ComboBox1"},
  {"Label3",    K::FixedLabel,   "Panel1", {166, 45,  253, 13},  "Укажите вертикальную устойчивость атмосферы",               kNone, kNoList,           0,   "ComboBox2"},
  {"Label2",    K::Label,        "Panel1", {442, 45,  152, 13},  "Укажите скорость ветра, м/с",                               kNone, kNoList,           0,   "ComboBox3"},
  {"ComboBox1", K::Selection,    "Panel1", {15,  70,  130, 21},  "Аммиак",                                                    0,     Choice::Substance, 0,   ""},
  {"ComboBox2", K::Selection,    "Panel1", {166, 70,  90,  21},  "Инверсия",                                                  1,     Choice::Stability, 0,   ""},
  {"ComboBox3", K::Selection,    "Panel1", {442, 70,  35,  21},  "1",                                                         2,     Choice::Wind,      0,   ""},
  {"Label4",    K::Label,        "Panel1", {15,  110, 158, 13},  "Укажите тип хранилища СДЯВ",                                kNone, kNoList,           0,   "ComboBox4"},
  {"Label5",    K::Label,        "Panel1", {190, 110, 122, 13},  "Укажите тип местности",                                     kNone, kNoList,           0,   "ComboBox5"},
  {"Label6",    K::Label,        "Panel1", {340, 110, 240, 13},  "Укажите расстояние до объекта экономики, м",                kNone, kNoList,           0,   "Edit1"},
  {"ComboBox4", K::Selection,    "Panel1", {15,  130, 105, 21},  "Открытое",                                                  3,     Choice::Storage,   0,   ""},
  {"ComboBox5", K::Selection,    "Panel1", {190, 130, 90,  21},  "Открытая",                                                  4,     Choice::Terrain,   0,   ""},
  {"Edit1",     K::Number,       "Panel1", {340, 130, 40,  21},  "1000",                                                      5,     kNoList,           5,   ""},
  {"Label8",    K::Label,        "Panel1", {15,  170, 163, 13},  "Укажите колличество СДЯВ, кг",                              kNone, kNoList,           0,   "Edit2"},
  {"Edit2",     K::Number,       "Panel1", {15,  193, 40,  21},  "10000",                                                     6,     kNoList,           5,   ""},
  {"Height",    K::ResultLine,   "Panel1", {15,  226, 135, 13},  "Глубина зоны заражения: ",                                  kNone, kNoList,           0,   ""},
  {"Width",     K::ResultLine,   "Panel1", {15,  242, 133, 13},  "Ширина зоны заражения: ",                                   kNone, kNoList,           0,   ""},
  {"Square",    K::ResultLine,   "Panel1", {15,  258, 141, 13},  "Площадь зоны поражения: ",                                  kNone, kNoList,           0,   ""},
  {"timeA",     K::ResultLine,   "Panel1", {15,  274, 308, 13},  "Время подхода зараженного воздуха к объекту экономики: ",   kNone, kNoList,           0,   ""},
  {"timeB",     K::ResultLine,   "Panel1", {15,  290, 269, 13},  "Продолжительность поражающего действия СДЯВ: ",             kNone, kNoList,           0,   ""},
  {"Button1",   K::PushButton,   "Form1",  {5,   332, 92,  25},  "Сохранить",                                                 1,     kNoList,           0,   ""},
  {"Button2",   K::CancelButton, "Form1",  {105, 332, 75,  25},  "Выход",                                                     2,     kNoList,           0,   ""},
}};
// clang-format on

bool TakesKeyboard(K kind) {
  return kind == K::Selection || kind == K::Number || kind == K::PushButton ||
         kind == K::CancelButton;
}

// The children of parent by tab order; a child without one is left out.
std::vector<const ControlLayout*> TabChildren(std::string_view parent) {
  std::vector<const ControlLayout*> children;
  for (const ControlLayout& c : kControls) {
    if (c.Parent == parent && c.TabOrder != kNone) {
      children.push_back(&c);
    }
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const ControlLayout* a, const ControlLayout* b) {
                     return a->TabOrder < b->TabOrder;
                   });
  return children;
}

void AppendFocusOrder(std::string_view parent,
                      std::vector<const ControlLayout*>& order) {
  for (const ControlLayout* c : TabChildren(parent)) {
    if (TakesKeyboard(c->Kind)) {
      order.push_back(c);
    } else {
      AppendFocusOrder(c->Name, order);
    }
  }
}

}  // namespace

const FormLayout& MainForm() { return kForm; }

std::span<const ControlLayout> MainFormControls() { return kControls; }

const ControlLayout* FindControl(std::string_view name) {
  const auto* it =
      std::find_if(kControls.begin(), kControls.end(),
                   [name](const ControlLayout& c) { return c.Name == name; });
  return it == kControls.end() ? nullptr : &*it;
}

std::vector<const ControlLayout*> FocusOrder() {
  std::vector<const ControlLayout*> order;
  AppendFocusOrder(kForm.Name, order);
  return order;
}

}  // namespace sdyav
