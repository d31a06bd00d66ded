#include "engine/drawing/frame_redraw.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/pictures/image_archive.h"
#include "engine/pictures/image_list.h"
#include "engine/sprites/image_sprite.h"
#include "engine/sprites/sprite_engine_component.h"
#include "tests/support/headless.h"

namespace {

constexpr uint32_t kKey = 0xFF00FF;
constexpr TRect kTexts{0, 0, 800, 68};
// Left by no frame: a pixel of it that survives a frame was not drawn by it.
constexpr uint32_t kUntouched = 0xABCDEF;

ImageArchiveItem Item(std::string name, TPicture picture) {
  ImageArchiveItem item;
  item.Name = std::move(name);
  item.Picture = std::move(picture);
  item.TransparentColor = kKey;
  return item;
}

// A picture of every pixel different, so that any misplaced copy shows.
TPicture Pattern(int w, int h, uint32_t seed) {
  TPicture picture(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) picture.Pixel(x, y) = (seed + 7u * x + 131u * y) & 0x7F7F7F;
  }
  return picture;
}

// A disc on the transparent colour.
TPicture Disc(int size, uint32_t colour) {
  TPicture picture(size, size);
  const int r = size / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool inside = (x - r) * (x - r) + (y - r) * (y - r) < r * r;
      picture.Pixel(x, y) = inside ? colour + static_cast<uint32_t>(x) : kKey;
    }
  }
  return picture;
}

class FrameRedrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sprites.SetDrawSurface(&surface);
    images.SetDrawSurface(&surface);
    surface.StartUp();
    images.LoadFromBytes(
        WriteImageArchive({Item("sky", Pattern(800, 600, 3)), Item("ball", Disc(30, 0x402000)),
                           Item("block", Pattern(40, 40, 0x300000))}));
    sky = &Place("sky", 0, 0, 0);
    ball = &Place("ball", 100, 100, 2);
    block = &Place("block", 300, 300, 1);
  }

  TImageSprite& Place(std::string_view name, int x, int y, int z) {
    TImageSprite& sprite = NewSprite<TImageSprite>(sprites.Root());
    ::Place(sprite, images.Items.Find(name), x, y, z);
    return sprite;
  }
  TSurface& Back() { return *surface.BackBuffer(); }
  std::vector<uint32_t> Pixels() { return {Back().Pixels(), Back().Pixels() + 800 * 600}; }

  // Draws the next frame over what the buffer holds (the frame before, kept when `kept`), with
  // texts in the band at the top unless `textsAnywhere`.
  void Frame(bool kept = true, bool textsAnywhere = false) {
    ++number;
    std::optional<TTextBand> texts;
    if (!textsAnywhere) texts = TTextBand{kTexts, textLook};
    redraw.Draw(Back(), number, kept ? number - 1 : 0, texts, [&] {
      Back().Fill(0);
      sprites.DrawAll();
    });
  }
  // The same frame drawn whole, from a clear buffer.
  std::vector<uint32_t> Whole() {
    const std::vector<uint32_t> drawn = Pixels();
    Back().Fill(0);
    sprites.DrawAll();
    std::vector<uint32_t> whole = Pixels();
    std::copy(drawn.begin(), drawn.end(), Back().Pixels());
    return whole;
  }

  platform::headless::HeadlessPlatform machine = MakeHeadlessPlatform();
  TDrawSurface surface{machine.windowImpl, machine.text()};
  TSpriteEngineComponent sprites;
  TImageList images;
  TFrameRedraw redraw;
  uint64_t number = 0;
  uint64_t textLook = 1;
  TImageSprite* sky = nullptr;
  TImageSprite* ball = nullptr;
  TImageSprite* block = nullptr;
};

TEST_F(FrameRedrawTest, AMovedSpriteRedrawsItsOldAndNewPlaceOnly) {
  Back().Fill(kUntouched);
  Frame(false);
  EXPECT_EQ(redraw.ChangedRects(), std::nullopt);
  EXPECT_TRUE(redraw.TextsDue());
  EXPECT_EQ(Pixels(), Whole());

  ball->X = 110;
  ball->Y = 105;
  // Left where the frame does not draw: a part drawn whole or a misplaced clip would cover them.
  Back().Pixels()[500 * 800 + 700] = kUntouched;
  Back().Pixels()[99 * 800 + 105] = kUntouched;
  Back().Pixels()[10 * 800 + 10] = kUntouched;
  const std::vector<uint32_t> before = Pixels();
  Frame();
  ASSERT_EQ(redraw.Parts(), (std::vector<TRect>{{100, 100, 140, 135}}));
  EXPECT_EQ(redraw.ChangedRects(), (std::vector<platform::PixelRect>{{100, 100, 140, 135}}));
  EXPECT_FALSE(redraw.TextsDue());
  std::vector<uint32_t> expected = Whole();
  for (const int at : {500 * 800 + 700, 99 * 800 + 105, 10 * 800 + 10}) {
    expected[static_cast<size_t>(at)] = kUntouched;
  }
  EXPECT_EQ(Pixels(), expected);
  EXPECT_NE(Pixels(), before);

  // Nothing moved: nothing is drawn.
  Frame();
  EXPECT_TRUE(redraw.Parts().empty());
  EXPECT_FALSE(redraw.TextsDue());
  EXPECT_EQ(Pixels(), expected);

  // Other texts: their band is drawn anew for them.
  textLook = 2;
  Frame();
  EXPECT_EQ(redraw.Parts(), (std::vector<TRect>{kTexts}));
  EXPECT_TRUE(redraw.TextsDue());
  expected[10 * 800 + 10] = Whole()[10 * 800 + 10];
  EXPECT_EQ(Pixels(), expected);

  // A sprite reaching into the band takes in the whole band, for the texts to be written anew.
  ball->Y = 50;
  Frame();
  EXPECT_EQ(redraw.Parts(), (std::vector<TRect>{{0, 0, 800, 135}}));
  EXPECT_TRUE(redraw.TextsDue());
}

TEST_F(FrameRedrawTest, AnythingInDoubtDrawsTheWholeFrame) {
  struct Case {
    std::string name;
    std::function<void()> change;
    bool kept = true;
    bool textsAnywhere = false;
  };
  const std::vector<Case> cases = {
      {"the memory holds another frame", [] {}, false},
      {"texts anywhere", [] {}, true, true},
      {"two overlapping pictures change their order",
       [&] {
         ball->X = 310;
         ball->Y = 310;
         Frame();
         ball->SetZ(0);
         block->SetZ(2);
         sky->SetZ(-1);
       }},
      {"most of the screen changed", [&] { sky->X = 1; }},
      {"the picture behind a sprite was replaced",
       [&] {
         images.Items.Find("block").Picture = Pattern(40, 40, 0x050505);
         images.Items.Find("block").Upload();
         // What changed is small, yet it is not the same picture any more.
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    redraw = TFrameRedraw();
    Frame(false);
    Frame();
    c.change();
    Back().Fill(kUntouched);  // a whole frame covers everything
    Frame(c.kept, c.textsAnywhere);
    if (c.name == "the picture behind a sprite was replaced") {
      EXPECT_EQ(redraw.Parts(), (std::vector<TRect>{{300, 300, 340, 340}}));
      EXPECT_EQ(Back().Pixel(700, 500), kUntouched);
      // Not drawn whole, but the block's place was.
      for (int y = 300; y < 340; ++y) {
        for (int x = 300; x < 340; ++x) ASSERT_NE(Back().Pixel(x, y), kUntouched);
      }
    } else {
      EXPECT_EQ(redraw.ChangedRects(), std::nullopt);
      EXPECT_TRUE(redraw.TextsDue());
      EXPECT_EQ(redraw.Parts(), (std::vector<TRect>{TRect{0, 0, 800, 600}}));
      EXPECT_EQ(Pixels(), Whole());
    }
    ball->X = 100;
    ball->Y = 100;
    sky->X = 0;
  }
}

// A busy field is drawn whole for a while without being matched, then in parts again.
TEST_F(FrameRedrawTest, AfterAFrameThatChangedTooMuchTheNextOnesAreDrawnWholeForAWhile) {
  Frame(false);
  Frame();
  sky->X = 1;
  Frame();
  ASSERT_EQ(redraw.ChangedRects(), std::nullopt);
  int whole = 0;
  for (; whole < 100; ++whole) {
    ball->X = 100 + whole % 2;
    Back().Fill(kUntouched);
    Frame();
    if (redraw.ChangedRects()) break;
    ASSERT_EQ(Pixels(), Whole());
  }
  EXPECT_GT(whole, 4);
  EXPECT_LT(whole, 100);
}

TEST_F(FrameRedrawTest, AFrameThatThrewLeavesNothingToBuildOn) {
  Frame(false);
  ++number;
  EXPECT_THROW(redraw.Draw(Back(), number, number - 1, TTextBand{kTexts, textLook},
                           [&] {
                             sprites.DrawAll();
                             throw std::runtime_error("broken");
                           }),
               std::runtime_error);
  EXPECT_EQ(Back().Recording(), nullptr);
  EXPECT_EQ(Back().Clip(), (TRect{0, 0, 800, 600}));
  Back().Fill(kUntouched);
  Frame();
  EXPECT_EQ(redraw.ChangedRects(), std::nullopt);
  EXPECT_EQ(Pixels(), Whole());
}

TEST(JoinNearRects, JoinsWhatLiesCloseAndKeepsWhatLiesApart) {
  struct Case {
    std::vector<TRect> rects;
    std::vector<TRect> joined;
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{{0, 0, 10, 10}, {5, 5, 5, 20}}, {{0, 0, 10, 10}}},    // an empty one goes
      {{{0, 0, 10, 10}, {12, 0, 22, 10}}, {{0, 0, 22, 10}}},  // side by side
      {{{0, 0, 100, 100}, {700, 500, 800, 600}}, {{0, 0, 100, 100}, {700, 500, 800, 600}}},
      // Crossing bars overlap, but their box would be mostly waste.
      {{{0, 300, 800, 310}, {400, 0, 410, 600}}, {{0, 300, 800, 310}, {400, 0, 410, 600}}},
      // A join makes a box that then takes in a third.
      {{{0, 0, 50, 50}, {60, 0, 110, 50}, {0, 60, 110, 110}}, {{0, 0, 110, 110}}},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinNearRects(c.rects), c.joined);
}

}  // namespace
