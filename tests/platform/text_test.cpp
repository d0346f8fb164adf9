/*
 * Renders and measures text with real fonts and checks the result by counting dark pixels. A
 * FontHolder owns the font for a test, and a Canvas offers a white in-memory picture that drawText
 * darkens; ink() then sums how far pixels in a region have left white. Fonts here are asked for at
 * height 16 or 14, so the tests can address lines of text as bands of rows. No window or message
 * queue is involved.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";

struct Canvas {
  // The 0xFF fill makes the picture opaque white, so an untouched canvas has ink 0. The view
  // points into bytes, which must therefore be declared, and so initialised, first; a copied
  // Canvas would still view the original's pixels.
  Canvas(int w, int h) : bytes(size_t(w) * h * 4, 0xFF), view{bytes.data(), w, h, size_t(w) * 4} {}
  int ink(int x0, int y0, int x1, int y1) const {  // summed darkness of the red bytes
    int sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) sum += 255 - view.at(x, y)[2];
    return sum;
  }
  int ink() const { return ink(0, 0, view.width, view.height); }
  std::vector<uint8_t> bytes;
  plat::PixelView view;
};

struct FontHolder {
  // The raw pointer is borrowed from owned and is valid only while the holder lives. It is
  // initialised from owned, so the order of the two fields matters.
  explicit FontHolder(const plat::FontRequest& r) : owned(plat::createFont(r)), font(owned.get()) {}
  plat::FontHandle owned;
  const plat::Font* font;
};

plat::TextExtent measure(const plat::Font* f, const std::string& s) {
  return plat::measureTabbedText(f, s.data(), s.size());
}

}  // namespace

TEST(Text, MeasuresOneLineWithTabStopsOfEightAverageWidths) {
  FontHolder f({kPGothic, 16, 500, false});
  const int tab = 8 * plat::fontMetrics(f.font).aveCharWidth;
  const int a = measure(f.font, "a").width;
  ASSERT_GT(a, 0);
  ASSERT_LT(a, tab);
  struct Case { const char* text; int width; };
  // A tab advances to the next multiple of the tab width: in "a\tb\t" the first tab ends at tab
  // and the second at 2 * tab. Line breaks add neither width nor height, so "a\na" measures as two
  // letters on a single 16-pixel line.
  const Case cases[] = {
      {"", 0}, {"\t", tab}, {"a\t", tab}, {"\ta", tab + a}, {"\t\t", 2 * tab}, {"a\tb\t", 2 * tab},
      {"a\na", 2 * a}, {"a\r\na", 2 * a},
  };
  for (const Case& c : cases) {
    plat::TextExtent e = measure(f.font, c.text);
    EXPECT_EQ(e.width, c.width) << c.text;
    EXPECT_EQ(e.height, 16) << c.text;
  }
  // A null font is a valid argument and measures with the same fallback metrics that fontMetrics
  // reports for null.
  EXPECT_EQ(measure(nullptr, "").height, plat::fontMetrics(nullptr).lineHeight);
}

TEST(Text, DrawsBlackInkClippedToTheBox) {
  FontHolder f({kPGothic, 16, 500, false});
  const std::string text = "\x8D\xB6";  // one kanji
  Canvas full(40, 40);
  plat::drawText(f.font, text.data(), text.size(), full.view, 0, 0, 40, 40);
  EXPECT_GT(full.ink(), 0);
  EXPECT_EQ(full.ink(0, 16, 40, 40), 0);  // one line: nothing below the line height
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const uint8_t* p = full.view.at(x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 0xFF);  // grey ink, alpha untouched
    }

  Canvas clipped(40, 40);
  plat::drawText(f.font, text.data(), text.size(), clipped.view, 0, 0, 6, 40);
  EXPECT_GT(clipped.ink(), 0);
  EXPECT_EQ(clipped.ink(6, 0, 40, 40), 0);
  // Clipping may only cut: the six columns inside the box keep the same ink as in the unclipped
  // drawing.
  EXPECT_EQ(clipped.ink(0, 0, 6, 40), full.ink(0, 0, 6, 40));

  Canvas outside(10, 10);  // a box off the view draws nothing and reads nothing
  plat::drawText(f.font, text.data(), text.size(), outside.view, -50, -50, -10, -10);
  plat::drawText(f.font, text.data(), text.size(), outside.view, 20, 20, 60, 60);
  // The width of this box, right minus left, does not fit in an int. The box covers the view, but
  // its text starts at INT_MIN, far outside it. The next call passes the same extremes inverted.
  plat::drawText(f.font, text.data(), text.size(), outside.view, INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  plat::drawText(f.font, text.data(), text.size(), outside.view, INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  EXPECT_EQ(outside.ink(), 0);
}

TEST(Text, BreaksLinesAtCrLfLfAndCr) {
  FontHolder f({kPGothic, 16, 500, false});
  for (const char* text : {"W\r\nW\nW", "W\rW\r\nW", "W\nW\rW"}) {
    Canvas c(30, 60);
    plat::drawText(f.font, text, std::strlen(text), c.view, 0, 0, 30, 60);
    for (int line = 0; line < 3; ++line) EXPECT_GT(c.ink(0, line * 16, 30, line * 16 + 16), 0) << line;
    // Three lines of 16 rows end at row 48. Ink below that would mean a CR LF pair had been
    // counted as two breaks.
    EXPECT_EQ(c.ink(0, 48, 30, 60), 0);
    EXPECT_EQ(c.ink(0, 0, 30, 16), c.ink(0, 16, 30, 32));
  }
}

TEST(Text, BoldAndItalicChangeTheInk) {
  const std::string text = "\x8D\xB6";
  int inks[3];
  plat::FontRequest requests[3] = {{kPGothic, 16, 500, false}, {kPGothic, 16, 900, false},
                                   {kPGothic, 16, 500, true}};
  std::vector<uint8_t> shapes[3];
  for (int i = 0; i < 3; ++i) {
    FontHolder f(requests[i]);
    Canvas c(40, 20);
    plat::drawText(f.font, text.data(), text.size(), c.view, 0, 0, 40, 20);
    inks[i] = c.ink();
    shapes[i] = c.bytes;
  }
  // Bold must add more than a tenth: regular ink of 1000 requires over 1100.
  EXPECT_GT(inks[1], inks[0] * 11 / 10);  // heavier strokes
  // Slanting can leave the total ink nearly the same, so the whole pixel buffers are compared
  // instead of the sums.
  EXPECT_NE(shapes[2], shapes[0]);        // slanted
}

TEST(Text, FontsWorkFromSeveralThreadsAtOnce) {
  const std::string text = "\x8D\xB6\x83\x4E W\tx";
  // Measured on one thread first, with the font released before the others start, to give them an
  // undisturbed reference.
  int expected;
  {
    FontHolder f({kPGothic, 14, 500, false});
    expected = measure(f.font, text).width;
  }
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        // Odd threads use bold and even ones regular, and fonts are made and released on each
        // pass, so creation, drawing and release overlap between threads.
        FontHolder f({kPGothic, 14, t % 2 ? 900 : 500, false});
        FontHolder same({kPGothic, 14, 500, false});
        Canvas c(60, 20);
        plat::drawText(f.font, text.data(), text.size(), c.view, 0, 0, 60, 20);
        // The width is taken from the weight 500 font because expected was measured at that
        // weight; f may be bold.
        if (measure(same.font, text).width != expected || c.ink() == 0) ++wrong;
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong, 0);
}
