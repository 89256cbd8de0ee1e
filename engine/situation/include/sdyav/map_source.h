// Where a situation file's map may come from, one rule for every front end:
// a path into the file's own folder or below it, or a data: URL in base64
// of an image that both the window and the page open. Anything else is
// refused with the reason, before any file is looked at: a received file
// never makes the program reach for a share, a device or a folder above.
#pragma once

#include <string>
#include <string_view>

namespace sdyav {

// A path as the file gives it, checked. Relative: its parts joined by "/",
// whichever separator the file used; Problem: why it is refused (then
// Relative is empty).
struct MapPathCheck {
  std::string Relative;
  std::string Problem;
};
MapPathCheck CheckMapPath(std::string_view image);

// Whether a name is one of the devices that Windows finds in every folder
// (CON, NUL, COM1, LPT1, ... with any extension, in any case).
bool IsWindowsDeviceName(std::string_view name);

// A data: URL's image, decoded. Problem: why it is refused (then Bytes is
// empty): not base64, not one of the raster images both front ends open
// (PNG, JPEG, BMP, WebP), or a declared type that is not the image's.
struct MapDataUrl {
  std::string Bytes;
  std::string Problem;
};
MapDataUrl DecodeMapDataUrl(std::string_view url);
// Why an image of these bytes (its first dozen will do) is not opened as a
// map, else empty: none of those both front ends open.
std::string MapImageProblem(std::string_view bytes);
// Whether a PNG or a JPEG, by its first and last bytes (a dozen of each
// will do), ends before its image does: a browser shows what there is of
// it, the rest grey, and says nothing.
bool MapImageLooksCut(std::string_view head, std::string_view tail);
// What a decoder that says nothing is told of such an image.
inline constexpr std::string_view kImageCut =
    "файл кончается раньше изображения";
// The type of an image of these bytes as a data: URL names it
// ("image/png"), or empty where it is none of those both front ends open.
std::string_view MapImageMime(std::string_view bytes);

}  // namespace sdyav
