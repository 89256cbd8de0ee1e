// The texts the front ends show beyond the main window's layout and
// commands: the boxes, the zone window and its map tools, the details
// dialog, with the limits and colours they keep. Each is spelt here once;
// the window shows them as they are, the page by the names of Texts().
// A "&" marks the window's mnemonic letter (see PlainText).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sdyav::texts {

// The exit question.
inline constexpr std::string_view kExitTitle = "Завершение работы";
inline constexpr std::string_view kExitQuestion =
    "Вы действительно хотите закончить работу с программой?";

// The two buttons' hints, each ending with where the other commands are.
inline constexpr std::string_view kMenuHint =
    "Другие команды — в меню правой кнопки мыши.";
std::string SaveButtonTip();
std::string ExitButtonTip();

// An error's box, and the message of one that says nothing.
inline constexpr std::string_view kErrorTitle = "Ошибка";
inline constexpr std::string_view kUnknownError = "Неизвестная ошибка.";
inline constexpr std::string_view kWriteErrorTitle = "Ошибка записи файла";
inline constexpr std::string_view kWriteErrorText = "Ошибка!";

// What a save offers or an opening takes, by the extension of the file.
struct FileKind {
  std::string_view Description;
  std::string_view Extension;  // without the dot
  std::string_view Mime;
};
inline constexpr FileKind kTextFile{"Текстовый файл", "txt", "text/plain"};
inline constexpr FileKind kPngPicture{"Изображение PNG", "png", "image/png"};
inline constexpr FileKind kSvgPicture{"Рисунок SVG", "svg", "image/svg+xml"};
inline constexpr FileKind kPdfFile{"Документ PDF", "pdf", "application/pdf"};
inline constexpr FileKind kSituationFile{"Обстановка", "sdyav.json",
                                         "application/json"};
inline constexpr FileKind kJsonFile{"JSON", "json", "application/json"};
// "Текстовый файл (*.txt)".
std::string FileFilter(const FileKind& kind);

// The images a map may be (its world files: situation_edit.h); the
// page's, whose browser reads no TIFF, without those, and the world files
// of the maps it offers.
std::span<const std::string_view> MapExtensions();
std::span<const std::string_view> PageMapExtensions();
std::span<const std::string_view> PageWorldFileExtensions();
inline constexpr std::string_view kMapFiles = "Карта";
// "Карта (*.png *.jpg ...)".
std::string MapFileFilter();

inline constexpr std::string_view kSaveResultsTitle = "Сохранить...";

// The zone window.
inline constexpr std::string_view kZoneTitle = "Схема зоны заражения";
inline constexpr std::string_view kSaveImage = "Сохранить изображение...";
inline constexpr std::string_view kOpenMap = "Открыть карту...";
inline constexpr std::string_view kOpenMapTitle = "Открыть карту";
inline constexpr std::string_view kPickScale = "Масштаб";
inline constexpr std::string_view kPickNorth = "Север";
inline constexpr std::string_view kPickSource = "Источник";
inline constexpr std::string_view kPickObject = "Объект на карте";
inline constexpr std::string_view kAddObject = "Добавить объект";
inline constexpr std::string_view kRemoveObject = "Удалить объект";
inline constexpr std::string_view kSaveSituation = "Сохранить обстановку...";
inline constexpr std::string_view kSaveSituationTitle = "Сохранить обстановку";
inline constexpr std::string_view kOpenSituation = "Открыть обстановку...";
inline constexpr std::string_view kOpenSituationTitle = "Открыть обстановку";
inline constexpr std::string_view kWindFromLabel = "Ветер дует с:";
// The situation to a GIS, and objects from one.
inline constexpr std::string_view kExportGeo = "Выгрузить в ГИС...";
inline constexpr std::string_view kExportGeoTitle =
    "Выгрузить обстановку в ГИС";
inline constexpr std::string_view kImportObjects = "Объекты из ГИС...";
inline constexpr std::string_view kImportObjectsTitle =
    "Добавить объекты из ГИС";
// The source given by its coordinates, and what is asked for them.
inline constexpr std::string_view kSourceCoordinates =
    "Координаты источника...";
inline constexpr std::string_view kAskCoordinatesTitle = "Координаты источника";
inline constexpr std::string_view kAskCoordinates =
    "Широта и долгота (55,7512 37,6178 или 55°45′04″ с. ш. 37°37′04″ в. д.) "
    "или X и Y СК-42; пусто — без координат:";
inline constexpr std::string_view kCoordinatesUnreadable =
    "Координаты не приняты: нужны широта и долгота или X и Y СК-42, а на "
    "карте с привязкой — точка этой карты.";
// The situation's messages.
inline constexpr std::string_view kSituationTitle = "Обстановка";
// What the scale and an object placed on the map ask for.
inline constexpr std::string_view kAskMetresTitle = kPickScale;
inline constexpr std::string_view kAskMetres = "Расстояние между точками, м:";
inline constexpr std::string_view kAskNameTitle = "Объект";
inline constexpr std::string_view kAskName = "Название объекта:";

// The hint over the map while a map tool waits for a click.
enum class PickStep { ScaleFrom, ScaleTo, NorthFrom, NorthTo, Source, Object };
std::string_view PickHint(PickStep step);
// What the keys do while the map has the keyboard, the arrows' step given
// as CursorStepText has it; with a tool waiting, Enter is its click.
std::string MapKeysHint(std::string_view stepText, bool toolWaits);

// The source by distance and azimuth from a point of the map.
inline constexpr std::string_view kSourceFrom = "Источник от точки...";
inline constexpr std::string_view kSourceFromTitle = "Место аварии от точки";
inline constexpr std::string_view kSourceFromPoint = "&От точки:";
inline constexpr std::string_view kSourceFromDistance = "&Расстояние, м:";
inline constexpr std::string_view kSourceFromAzimuth = "&Азимут, °:";
inline constexpr std::string_view kSourceFromRefused =
    "Место аварии так оказалось бы вне карты или расстояние и азимут не "
    "числа: оно не передвинуто.";

// A situation file or a map that does not open, with the reason.
std::string SituationFileUnreadable(std::string_view path,
                                    std::string_view problem);
std::string MapUnreadable(std::string_view name, std::string_view problem);
// The reasons.
inline constexpr std::string_view kNoSuchFile = "файла нет";
// What a name given as a file's may be instead: only a regular file is
// opened, never a folder, a device, a pipe or a socket, which could block
// the program or never end.
enum class NotAFile { Folder, Pipe, Device, Socket, Other };
std::string_view NotAFileProblem(NotAFile what);
inline constexpr std::string_view kNotReadable = "нет прав на чтение";
// The bytes a map's image may take decoded, 4 a pixel: a scanned plan of
// 10,000 x 10,000 pixels takes 400 MB.
inline constexpr int kMapMaxMegabytes = 1024;
// Why an image of this size is not opened, else empty.
std::string MapImageSizeProblem(double width, double height);
// An image that was read with its decoder's warning: it opens, with this
// note over it.
std::string DamagedMapNote(std::string_view name, std::string_view warning);
// A map outside the folder of the file that names it, through a link.
inline constexpr std::string_view kLinkOutOfFolder =
    "ссылка ведёт из папки файла обстановки: карта берётся только из неё и "
    "вложенных в неё папок";
// Settings that could not be kept, said once a run.
std::string SettingsNotSaved(std::string_view path, std::string_view problem);
inline constexpr std::string_view kNotBase64 = "нужен data: URL в base64";
inline constexpr std::string_view kNotAnImage = "не изображение";
inline constexpr std::string_view kPageReadsNoFiles =
    "страница не читает файлы с диска";

// The page's panel of the situation, folded until used.
inline constexpr std::string_view kSituationPanel = "Обстановка на карте";
inline constexpr std::string_view kMapImage = "Карта";
inline constexpr std::string_view kWindFromField = "Ветер дует с, градусов";

// The dialog "Сведения для отчёта".
inline constexpr std::string_view kDetailsTitle = "Сведения для отчёта";
inline constexpr std::string_view kOrganisationLabel = "&Организация:";
inline constexpr std::string_view kFacilityLabel = "О&бъект:";
inline constexpr std::string_view kPlaceLabel = "&Место аварии:";
inline constexpr std::string_view kAccidentLabel = "&Дата и время аварии:";
inline constexpr std::string_view kAccidentKnown = "известны";
inline constexpr std::string_view kHorizonLabel = "&Срок прогноза:";
inline constexpr std::string_view kHorizonUnit = " ч";
inline constexpr std::string_view kMadeByNameLabel =
    "Составил (&фамилия, инициалы):";
inline constexpr std::string_view kMadeByPositionLabel = "Д&олжность:";
inline constexpr std::string_view kApprovedByLabel =
    "&Утвердил (должность, фамилия):";

// The colour of the report's last line, the program's name.
inline constexpr std::uint32_t kReportFooterColour = 0x555555;
// "#555555".
std::string ColourText(std::uint32_t colour);

// The text without its mnemonic mark: "&Организация:" is "Организация:",
// "&&" one "&".
std::string PlainText(std::string_view text);

// Every text above by a name for the page's script ("exitQuestion",
// "pickScale", ...), mnemonic marks removed.
struct NamedText {
  std::string_view Name;
  std::string Text;
};
std::span<const NamedText> Texts();

}  // namespace sdyav::texts
