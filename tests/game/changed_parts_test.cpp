// A game played in the window's own picture, where each frame is drawn only where it changed:
// every frame presented must be the frame drawn whole, and all it says it left alone must be the
// frame before's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/level_loop.h"
#include "tests/support/menu_fixture.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class ChangedPartsTest : public MenuTest {
 protected:
  void SetUp() override {
    // The real pictures, with their transparent colour and their patterns, rather than the
    // stand-ins' solid blocks.
    std::filesystem::copy_file(std::filesystem::path(SKARVEL_GAME_DIR) / "data" / "gamegraphic.dxg",
                               folder.path() / "data" / "gamegraphic.dxg",
                               std::filesystem::copy_options::overwrite_existing);
    machine.windowImpl.lent.assign(kWidth * kHeight, 0);
    MenuTest::SetUp();
  }

  // The moment on screen drawn whole on a surface of its own: the field, then the heads-up texts.
  std::vector<uint32_t> DrawnWhole() {
    TSurface whole(kWidth, kHeight, machine.text());
    TSpriteEngine& engine = form->SpriteEngine1.Root();
    engine.SetTargetSurface(&whole);
    whole.Fill(0);
    form->SpriteEngine1.DrawAll();
    engine.SetTargetSurface(form->DrawSurface.BackBuffer());
    TCanvas& canvas = form->TextCanvas(whole);
    DrawHud(form->World, canvas);
    canvas.Release();
    return {whole.Pixels(), whole.Pixels() + kWidth * kHeight};
  }

  void Steer(uint16_t key) {
    for (const uint16_t k : {vk::Up, vk::Down, vk::Right}) {
      if (k != key) machine.keyboardImpl.Release(k);
    }
    machine.keyboardImpl.Press(key);
  }
};

TEST_F(ChangedPartsTest, EveryFrameDrawnInPartsIsTheWholeFrame) {
  platform::headless::HeadlessWindow& window = machine.windowImpl;
  StartPlaying();
  machine.keyboardImpl.Press(vk::Space);
  bool died = false, paused = false, asked = false, nextLevel = false;
  int playFrames = 0, framesInParts = 0;
  int64_t partsArea = 0;
  std::vector<uint32_t> previous = window.frame;
  for (int tick = 0; tick < 2400; ++tick) {
    SCOPED_TRACE("tick " + std::to_string(tick));
    const uint16_t steering[] = {vk::Up, vk::Right, vk::Down, vk::Right};
    if (tick % 40 == 0) Steer(steering[tick / 40 % 4]);
    // Pause and the exit question, with fire let go (a held key keeps others from acting).
    if (tick == 690 || tick == 890) machine.keyboardImpl.Release(vk::Space);
    if (tick == 700 || tick == 740) Press(vk::Letter('P'));
    if (tick == 900) Press(vk::Escape);
    if (tick == 930) Press(vk::Escape);
    if (tick == 760 || tick == 950) machine.keyboardImpl.Press(vk::Space);
    if (tick == 1200) form->Play.LevelElapsed = form->Play.LevelLength;
    // The window drew over its own picture: the next frame must not build on it.
    if (tick == 1500) {
      std::fill(window.lent.begin(), window.lent.end(), 0x00FF00);
      window.lentHoldsShown = false;
    }
    if (tick == 1501) window.lentHoldsShown = true;
    if (screen().GameState == gsPlaying) form->Play.Lives = MaxLives;

    const int presents = window.presentCount;
    Step(16);
    ASSERT_NE(screen().GameState, gsMenu);
    const TGameState state = screen().GameState;
    died |= state == gsDying;
    paused |= state == gsPaused;
    asked |= state == gsExitQuestion;
    nextLevel |= form->Play.Level > 1;
    if (window.presentCount == presents) continue;
    if (state == gsPlaying || state == gsDying) {
      ++playFrames;
      if (window.changedParts) {
        ++framesInParts;
        for (const TRect& part : form->GameFrames.Parts()) {
          partsArea += int64_t{part.Width()} * part.Height();
        }
      }
    }
    if (window.changedParts) {
      ASSERT_NE(tick, 1500);
      ASSERT_EQ(window.frame, DrawnWhole());
      // What it did not change is the frame before's.
      std::vector<uint32_t> outside = window.frame;
      for (const platform::PixelRect& part : *window.changedParts) {
        for (int y = part.top; y < part.bottom; ++y) {
          const auto row = static_cast<ptrdiff_t>(y) * kWidth;
          std::copy(previous.begin() + row + part.left, previous.begin() + row + part.right,
                    outside.begin() + row + part.left);
        }
      }
      ASSERT_EQ(outside, previous);
    }
    previous = window.frame;
  }
  EXPECT_TRUE(died);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(nextLevel);
  // Most frames of play are drawn in parts, and those parts are well short of the screen.
  EXPECT_GT(framesInParts * 4, playFrames * 3);
  EXPECT_LT(partsArea * 4, int64_t{framesInParts} * kWidth * kHeight * 3);
}

}  // namespace
