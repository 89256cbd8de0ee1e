#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sdyav/map_source.h"

namespace sdyav {
namespace {

using ::testing::HasSubstr;

// A map named by a received file: in its folder or below, whichever
// separator it was written with, or refused before anything is looked up.
TEST(MapSource, PathsIntoTheFilesFolderOnly) {
  struct Taken {
    const char* image;
    const char* relative;
  };
  for (const Taken& t :
       {Taken{"plan.png", "plan.png"}, Taken{"maps/plan.png", "maps/plan.png"},
        Taken{"maps\\2024\\plan.png", "maps/2024/plan.png"},
        Taken{"./maps//plan.png", "maps/plan.png"},
        Taken{"..plan.png", "..plan.png"},
        Taken{"план района.jpg", "план района.jpg"},
        Taken{"console.png", "console.png"}, Taken{"com10.png", "com10.png"}}) {
    const MapPathCheck c = CheckMapPath(t.image);
    EXPECT_EQ(c.Relative, t.relative) << t.image;
    EXPECT_EQ(c.Problem, "") << t.image;
  }
  struct Refused {
    std::string image;
    const char* problem;
  };
  for (const Refused& r : {
           Refused{"\\\\127.0.0.1\\share\\map.png", "сетевой путь"},
           Refused{"//host/share/map.png", "сетевой путь"},
           Refused{"\\\\?\\C:\\map.png", "сетевой путь"},
           Refused{"\\\\.\\pipe\\map", "сетевой путь"},
           Refused{"/etc/passwd", "от корня диска"},
           Refused{"/dev/zero", "от корня диска"},
           Refused{"\\map.png", "от корня диска"},
           Refused{"C:\\maps\\map.png", "с буквой диска"},
           Refused{"c:map.png", "с буквой диска"},
           Refused{"../map.png", "выходит из папки («..»)"},
           Refused{"maps/../../map.png", "выходит из папки"},
           Refused{"maps\\..\\..\\map.png", "выходит из папки"},
           Refused{"file:///etc/passwd", "двоеточие"},
           Refused{"http://example.org/map.png", "двоеточие"},
           Refused{"plan.png:stream", "двоеточие"},
           Refused{"NUL", "«NUL» в пути «NUL» — имя устройства"},
           Refused{"maps/con.png", "«con.png»"},
           Refused{"COM1", "имя устройства"},
           Refused{"lpt9.jpg", "имя устройства"},
           Refused{"AUX .png", "имя устройства"},
           Refused{"CONOUT$", "имя устройства"},
           Refused{"", "пустой путь"},
           Refused{"maps/", "не называет файла"},
           Refused{"./.", "не называет файла"},
           Refused{std::string("a\0b", 3), "нулевой байт"},
       }) {
    const MapPathCheck c = CheckMapPath(r.image);
    EXPECT_EQ(c.Relative, "") << r.image;
    EXPECT_THAT(c.Problem, HasSubstr(r.problem)) << r.image;
  }
  // A path of millions of characters is quoted by its start.
  EXPECT_LT(CheckMapPath("/" + std::string(10'000'000, 'a')).Problem.size(),
            400U);
}

// What both front ends open, by the same rule: base64 as a browser reads
// it, a raster both have a reader for, the type it is said to be.
TEST(MapSource, DataUrls) {
  const std::string png = "\x89PNG\r\n\x1A\n";
  // "iVBORw0KGgo=" is the PNG signature.
  struct Case {
    const char* url;
    std::string bytes;
    const char* problem;
  };
  for (const Case& c : {
           Case{"data:image/png;base64,iVBORw0KGgo=", png, ""},
           Case{"data:image/PNG;base64,iVBORw0KGgo", png, ""},
           Case{"data:image/png;base64,iVBO Rw0K\nGgo=", png, ""},
           Case{"data:image/jpeg;base64,/9j/", "\xFF\xD8\xFF", ""},
           Case{"data:image/bmp;base64,Qk0=", "BM", ""},
           Case{"data:image/webp;base64,UklGRgAAAABXRUJQ",
                std::string("RIFF\0\0\0\0WEBP", 12), ""},
           Case{"data:image/png,%89PNG", "", "нужен data: URL в base64"},
           Case{"data:image/png;base64", "", "нужен data: URL в base64"},
           Case{"image/png;base64,iVBORw0KGgo=", "",
                "нужен data: URL в base64"},
           Case{"data:image/png;base64,iVBORw0KGgo*", "", "не в base64"},
           Case{"data:image/png;base64,iVBORw0=KGgo", "", "не в base64"},
           Case{"data:image/png;base64,iVBORw0KG", "", "не в base64"},
           Case{"data:image/svg+xml;base64,PHN2Zz48L3N2Zz4=", "",
                "не изображение из тех, что открываются (image/png, "
                "image/jpeg, image/bmp, image/webp)"},
           Case{"data:image/tiff;base64,SUkqAA==", "", "не изображение из тех"},
           Case{"data:image/svg+xml;base64,iVBORw0KGgo=", "",
                "изображение image/png, а назван тип «image/svg+xml»"},
       }) {
    const MapDataUrl d = DecodeMapDataUrl(c.url);
    if (*c.problem == '\0') {
      EXPECT_EQ(d.Problem, "") << c.url;
      EXPECT_EQ(d.Bytes, std::string(c.bytes.data(), c.bytes.size())) << c.url;
    } else {
      EXPECT_THAT(d.Problem, HasSubstr(c.problem)) << c.url;
      EXPECT_EQ(d.Bytes, "") << c.url;
    }
  }
}

// A PNG or JPEG whose file ends before its image does, by its ends alone.
TEST(MapSource, ImagesCutShort) {
  const std::string png = "\x89PNG\r\n\x1A\n";
  const std::string iend("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  const std::string jpeg = "\xFF\xD8\xFF\xE0";
  EXPECT_FALSE(MapImageLooksCut(png, iend));
  EXPECT_TRUE(MapImageLooksCut(png, "IDAT\x01\x02"));
  EXPECT_FALSE(MapImageLooksCut(jpeg, "\x12\xFF\xD9"));
  EXPECT_FALSE(MapImageLooksCut(jpeg, std::string("\xFF\xD9\0\0", 4)));
  EXPECT_TRUE(MapImageLooksCut(jpeg, "\x12\x34"));
  EXPECT_FALSE(MapImageLooksCut("BM", "\x12\x34"));  // no end to look for
}

}  // namespace
}  // namespace sdyav
