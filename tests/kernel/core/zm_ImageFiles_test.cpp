// What all three image readers and writers share: a file cut short, or one
// whose header declares more than its data holds, is refused and leaves the
// image as it was; a save that fails leaves the file it was to replace as it
// was. The image fuzz targets' seeds serve as the sample files.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kernel/core/zm_Image.h"
#include "support/failing_save.h"
#include "zm_ImageOracle_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string corpus = QUINTEL_FUZZ_CORPUS;

struct Format {
  const char* name;
  std::vector<const char*> seeds;  // below the corpus folder
  std::function<bool(zm_Image&, const Bytes&)> loadData;
  std::function<bool(zm_Image&, const std::string&)> loadFile;
  std::function<bool(const zm_Image&, const std::string&)> save;
};

std::vector<Format> formats() {
  return {
      {"BMP",
       {"image_bmp/argb32.bmp", "image_bmp/pal1.bmp", "image_bmp/pal4.bmp", "image_bmp/pal8.bmp",
        "image_bmp/rgb24.bmp", "image_bmp/topdown24.bmp", "image_bmp/v5pal8gap.bmp"},
       [](zm_Image& image, const Bytes& b) { return image.loadBmpDataOk(b.data(), b.size()); },
       [](zm_Image& image, const std::string& name) { return image.loadBmpFileOk(name); },
       [](const zm_Image& image, const std::string& name) { return image.saveBmpFileOk(name, true); }},
      {"PNG",
       {"image_png/adam7.png", "image_png/grey1.png", "image_png/grey8.png", "image_png/pal8.png",
        "image_png/rgb.png", "image_png/rgba.png"},
       [](zm_Image& image, const Bytes& b) { return image.loadPngDataOk(b.data(), b.size()); },
       [](zm_Image& image, const std::string& name) { return image.loadPngFileOk(name); },
       [](const zm_Image& image, const std::string& name) { return image.savePngFile(name, true); }},
      {"JPEG",
       {"image_jpeg/colour.jpg", "image_jpeg/grey.jpg", "image_jpeg/progressive.jpg"},
       [](zm_Image& image, const Bytes& b) { return image.loadJpegData(b.data(), b.size()); },
       [](zm_Image& image, const std::string& name) { return image.loadJpegFile(name); },
       [](const zm_Image& image, const std::string& name) { return image.saveJpegFile(name, 90); }},
  };
}

// An image to read into, whose every pixel shows whether a read touched it.
zm_Image previousImage() { return zm_PatternImage(3, 2); }

// Ten cuts spread over the file, the last one byte short of its end.
std::vector<std::size_t> cutsOf(std::size_t length) {
  std::vector<std::size_t> cuts;
  for (std::size_t k = 1; k <= 10; ++k) cuts.push_back(k == 10 ? length - 1 : length * k / 10);
  return cuts;
}

}  // namespace

TEST(zm_ImageFiles, AFileCutShortIsRefusedAndLeavesTheImage) {
  zm_ScratchFolder folder;
  const std::vector<uint8_t> before = zm_ImageRgba(previousImage());
  for (const Format& format : formats()) {
    for (const char* seed : format.seeds) {
      const Bytes whole = zm_ReadFileBytes(corpus + seed);
      zm_Image check;
      ASSERT_TRUE(format.loadData(check, whole)) << seed << " must read whole";
      for (std::size_t cut : cutsOf(whole.size())) {
        SCOPED_TRACE(std::string(seed) + " cut to " + std::to_string(cut) + " bytes");
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        zm_Image fromMemory = previousImage();
        EXPECT_FALSE(format.loadData(fromMemory, part));
        EXPECT_EQ(zm_ImageRgba(fromMemory), before);
        const std::string name = folder.path("cut");
        zm_WriteFileBytes(name, part);
        zm_Image fromFile = previousImage();
        EXPECT_FALSE(format.loadFile(fromFile, name));
        EXPECT_EQ(zm_ImageRgba(fromFile), before);
      }
    }
  }
}

// A few hundred bytes declaring 8192 x 8192 pixels: the data cannot hold the
// picture, and the read ends where the data does (no picture-sized buffer is
// made first).
TEST(zm_ImageFiles, TinyFilesDeclaringHugePicturesAreRefused) {
  struct Case {
    const char* file;
    std::function<bool(zm_Image&, const std::string&)> load;
  };
  const std::vector<Format> all = formats();
  const Case cases[] = {
      {"image_jpeg/tiny_baseline_8192.jpg", all[2].loadFile},
      {"image_jpeg/tiny_progressive_8192.jpg", all[2].loadFile},
      {"image_png/tiny_rgb_8192.png", all[1].loadFile},
  };
  const std::vector<uint8_t> before = zm_ImageRgba(previousImage());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string name = corpus + c.file;
    EXPECT_LT(zm_ReadFileBytes(name).size(), 1024u);
    zm_Image image = previousImage();
    EXPECT_FALSE(c.load(image, name));
    EXPECT_EQ(zm_ImageRgba(image), before);
  }
}

// The disk is full part way through the save (a file size limit in a child
// process): the save answers failure, the good file saved before is still
// there whole, and no temporary file is left beside it.
TEST(zm_ImageFiles, AFailedSaveKeepsTheFileItWasToReplace) {
  for (const Format& format : formats()) {
    SCOPED_TRACE(format.name);
    zm_ScratchFolder folder;
    const std::string name = folder.path("picture");
    ASSERT_TRUE(format.save(zm_PatternImage(8, 8), name));
    const std::string good = testsupport::fileBytes(name);
    zm_Image big = zm_PatternImage(300, 200);
    const auto answer = testsupport::saveWithFileSizeLimit(
        static_cast<rlim_t>(good.size() + 100), [&] { return format.save(big, name); });
    EXPECT_EQ(answer, testsupport::SaveAnswer::refused);
    EXPECT_EQ(testsupport::fileBytes(name), good);
    EXPECT_EQ(testsupport::folderEntries(folder.path("")), std::vector<std::string>{"picture"});
    zm_Image back;
    EXPECT_TRUE(format.loadFile(back, name));
    EXPECT_EQ(back.getWidth(), 8);
    // The same save with room to spare replaces the file.
    ASSERT_TRUE(format.save(big, name));
    EXPECT_TRUE(format.loadFile(back, name));
    EXPECT_EQ(back.getWidth(), 300);
    EXPECT_EQ(testsupport::folderEntries(folder.path("")), std::vector<std::string>{"picture"});
  }
}
