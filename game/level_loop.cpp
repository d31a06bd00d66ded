/*
 * Builds the play field's scenery and heads-up sprites, starts a game, advances the per-frame
 * counters of a level, ends levels when their time is up and clears the field between them.
 * TGameWorld carries all shared state: PlayState holds the counters, and the sprite references it
 * keeps (MiddleStrips, Hero, Shield, BonusIndicator, Back) are looked up again later.
 * CreateGameBack and CreateFieldSprites are expected before StartNewGame, which sets the hero's
 * hit points only if the hero exists. DrawHud and HudLook both derive from TextsOfHud, so the look
 * value changes exactly when the drawn texts would.
 */
#include "game/level_loop.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/base/colors.h"
#include "engine/drawing/canvas.h"
#include "engine/drawing/drawn_pieces.h"
#include "engine/sprites/sprite_engine.h"
#include "game/bonus_sprites.h"
#include "game/enemy_sprite.h"
#include "game/explosion_sprite.h"
#include "game/field_layers.h"
#include "game/game_world.h"
#include "game/hero_sprite.h"
#include "game/hero_weapon_sprite.h"
#include "game/scenery.h"

namespace {

// A game starts at MillisecondsPerMinute and each ended level below LongestLevel adds this step:
// level 2 lasts 70 s, level 7 lasts 120 s, and every level after it also lasts 120 s.
constexpr GameMilliseconds LevelLengthStep = 10 * MillisecondsPerSecond;
// From this level on every level lasts as long as the one before.
constexpr uint8_t LongestLevel = 8;
// CreateEnemy adds 1 to Random of this, so enemy kinds are numbered from 1.
constexpr int32_t EnemyKinds = 8;

struct StripLayer {
  const char* picture;
  uint16_t speed;
  int32_t z;
  int32_t y;
};
constexpr StripLayer FarStrip{"3-1", 1, ZFarStrip, 501};
constexpr StripLayer MiddleStrip{"2-1", 2, ZMiddleStrip, 448};
// Same speed, depth and height as MiddleStrip; only the picture differs, and its copies use
// FifthLevelStripPitch rather than FieldWidth.
constexpr StripLayer FifthLevelStrip{"fon2", 2, ZMiddleStrip, 448};
constexpr StripLayer NearStrip{"1-1", 3, ZNearStrip, 568};
// The copies of the fifth levels' strip stand this far apart.
constexpr int32_t FifthLevelStripPitch = 943;

constexpr int32_t HudFontSize = 20;
constexpr int32_t BonusClockFontSize = 12;
constexpr int32_t HudTop = 35;
constexpr int32_t LevelTextX = 65;
constexpr int32_t ScoreCentreX = 221;
constexpr int32_t ClockX = 525;
constexpr int32_t BonusClockX = 750;
constexpr int32_t BonusClockY = 27;

// The two copies of a layer, side by side.
std::array<TMountain*, 2> CreateLayer(TGameWorld& world, const StripLayer& layer, int32_t pitch) {
  const auto copy = [&](int32_t x) {
    return &NewSprite<TMountain>(world.Engine, world, layer.picture, layer.speed, layer.z, layer.y,
                                 x);
  };
  // The second copy starts one pitch to the right of the first.
  return {copy(0), copy(pitch)};
}

void CreateMiddleStrips(TGameWorld& world, const StripLayer& layer, int32_t pitch) {
  const std::array<TMountain*, 2> copies = CreateLayer(world, layer, pitch);
  // Only the middle strips are kept in the world, because ReplaceMiddleStrips must find and kill
  // them; the far and near copies are never looked up again.
  world.MiddleStrips = {copies[0], copies[1]};
}

// Every fifth level flies over other mountains, and the level after goes back: the middle strips
// and the volcanoes on them are replaced at once.
void ReplaceMiddleStrips(TGameWorld& world) {
  // Runs after the level number has advanced. Ending level 4 gives Level 5 and remainder 0
  // (fifth-level strip); ending level 5 gives Level 6 and remainder 1 (usual strip); ending level
  // 6 gives remainder 2, so nothing changes.
  const int32_t remainder = world.Play.Level % 5;
  if (remainder > 1) return;
  for (TSpriteRef<TMountain>& strip : world.MiddleStrips) {
    if (TMountain* copy = strip.Get()) copy->Kill();
  }
  TSpriteEngine& engine = world.Engine;
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    if (auto* volcano = dynamic_cast<TVolcano*>(engine.Child(i))) volcano->Kill();
  }
  // The dead strips and volcanoes are removed before the new copies are made.
  engine.RemoveDead();
  if (remainder == 0) {
    CreateMiddleStrips(world, FifthLevelStrip, FifthLevelStripPitch);
  } else {
    CreateMiddleStrips(world, MiddleStrip, FieldWidth);
  }
}

std::string TwoDigits(int32_t value) {
  char text[16];
  // Pads to two digits only: 7 gives "07", while 125 gives "125" untouched.
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

// What the heads-up texts say; the bonus clock is empty while none is shown.
struct HudTexts {
  std::string level;
  std::string bonusClock;
  std::string score;
  std::string clock;
};

HudTexts TextsOfHud(const TGameWorld& world) {
  const PlayState& play = world.Play;
  HudTexts texts;
  texts.level = std::to_string(play.Level);
  // The remaining time of a weapon or shield bonus while its indicator shows.
  const TBonusIndicatorSprite* indicator = world.BonusIndicator.Get();
  // The larger of the two remaining times is shown. For example, 12 seconds left gives "00:12".
  if (indicator && indicator->Visible && (play.WeaponTime > 0 || play.ShieldTime > 0)) {
    const int32_t left = play.WeaponTime > play.ShieldTime ? play.WeaponTime : play.ShieldTime;
    texts.bonusClock = "00:" + TwoDigits(left / MillisecondsPerSecond);
  }
  texts.score = std::to_string(play.Score);
  const int32_t seconds = play.LevelElapsed / MillisecondsPerSecond;
  // The minutes and seconds of LevelElapsed: 125 s gives "02:05".
  texts.clock = TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60);
  return texts;
}

}  // namespace

void CreateGameBack(TGameWorld& world) {
  // Day or night is picked at random here. AdvancePlayedFrame then flips it every DayNightFrames +
  // 1 frames.
  const bool day = world.Rng.Random(2) == 1;
  world.Back = &NewSprite<TGameBack>(world.Engine, world, day);
}

void CreateFieldSprites(TGameWorld& world) {
  TSpriteEngine& engine = world.Engine;
  CreateLayer(world, FarStrip, FieldWidth);
  CreateMiddleStrips(world, MiddleStrip, FieldWidth);
  CreateLayer(world, NearStrip, FieldWidth);
  world.StatusBar = &NewSprite<TStatusSprite>(engine, world);
  world.Scale = &NewSprite<TScaleSprite>(engine, world);
  NewSprite<TLivesIndicator>(engine, world);
  world.Hero = &NewSprite<THeroSprite>(engine, world);
  world.Shield = &NewSprite<TShieldSprite>(engine, world);
  world.BonusIndicator = &NewSprite<TBonusIndicatorSprite>(engine, world);
  NewSprite<TReshetkaSprite>(engine, world);
}

void StartNewGame(TGameWorld& world) {
  PlayState& play = world.Play;
  play.ScrollFactor = 1;
  play.Lives = MaxLives;
  play.Score = 0;
  play.Level = 1;
  world.Report(TGameEvent::NewGameBegins);
  play.BannerTimer = BannerTime;
  if (THeroSprite* hero = world.Hero.Get()) hero->HitPoints = FreshHitPoints;
  play.LevelElapsed = 0;
  play.LevelLength = MillisecondsPerMinute;
}

bool EndLevelWhenDue(TGameWorld& world) {
  PlayState& play = world.Play;
  // Returns true only on the frame that ends a level. At LastLevel the number stays, but the
  // banner, sound, report and clearing still happen.
  if (play.LevelElapsed < play.LevelLength) return false;
  if (play.Level < LastLevel) ++play.Level;
  play.LevelElapsed = 0;
  if (play.Level < LongestLevel) play.LevelLength += LevelLengthStep;
  play.BannerTimer = BannerTime;
  world.PlaySound("nextlevel");
  world.Report(TGameEvent::LevelEnded);
  // Needs the already advanced Level to decide which middle strip to show.
  ReplaceMiddleStrips(world);
  ClearGameField(world);
  return true;
}

void AdvancePlayedFrame(TGameWorld& world) {
  PlayState& play = world.Play;
  play.LevelElapsed += FrameInterval;
  // Each counter falls by one per frame; at zero it spawns and draws a new delay.
  if (play.DayNightDelay > 0) {
    --play.DayNightDelay;
  } else {
    play.DayNightDelay = DayNightFrames;
    if (TGameBack* back = world.Back.Get()) back->SetDay(!back->Day());
  }
  if (play.EnemyDelay > 0) {
    --play.EnemyDelay;
  } else {
    CreateEnemy(world);
    // Dividing by the level shortens the random span: at level 4 it is a quarter of the level 1
    // span, plus the fixed minimum.
    play.EnemyDelay =
        static_cast<uint16_t>(world.Rng.Random(EnemySpawnBase / play.Level) + EnemySpawnMinimum);
  }
  if (play.BonusDelay > 0) {
    --play.BonusDelay;
  } else {
    NewSprite<TBonusSprite>(world.Engine, world);
    play.BonusDelay = static_cast<uint16_t>(world.Rng.Random(BonusSpawnBase / play.Level));
  }
  if (play.TreeDelay > 0) {
    --play.TreeDelay;
  } else {
    NewSprite<TGreenTree>(world.Engine, world);
    play.TreeDelay = static_cast<uint16_t>(world.Rng.Random(TreeSpawnSpan));
  }
}

void CreateEnemy(TGameWorld& world) {
  const auto kind = static_cast<uint16_t>(world.Rng.Random(EnemyKinds) + 1);
  NewSprite<TFlyingEnemySprite>(world.Engine, world, kind);
}

void ClearGameField(TGameWorld& world) {
  TSpriteEngine& engine = world.Engine;
  // Only transient sprites go; scenery, the hero, the shield and the heads-up sprites stay, and
  // the hero is reset below.
  for (int32_t i = engine.ChildCount() - 1; i >= 0; --i) {
    TSprite* sprite = engine.Child(i);
    if (dynamic_cast<TFlyingEnemySprite*>(sprite) || dynamic_cast<TBonusSprite*>(sprite) ||
        dynamic_cast<TWeaponSprite*>(sprite) || dynamic_cast<THeroWeaponSprite*>(sprite) ||
        dynamic_cast<TExplosionSprite*>(sprite)) {
      sprite->Kill();
    }
  }
  if (THeroSprite* hero = world.Hero.Get()) {
    hero->SetBodyVisible(false);
    hero->X = HeroStartX;
    hero->Y = HeroStartY;
    hero->RestoreStandardWeapon();
  }
  if (TShieldSprite* shield = world.Shield.Get()) shield->Visible = false;
  if (TBonusIndicatorSprite* indicator = world.BonusIndicator.Get()) indicator->Visible = false;
  world.Play.DriftX = 0;
  world.Play.DriftY = 0;
}

void DrawHud(const TGameWorld& world, TCanvas& canvas) {
  const HudTexts texts = TextsOfHud(world);
  canvas.Font.Size = HudFontSize;
  canvas.Font.Color = clBlack;
  canvas.TextOut(LevelTextX, HudTop, texts.level);
  if (!texts.bonusClock.empty()) {
    // The bonus clock uses a smaller font, and the size is restored for the score and clock.
    canvas.Font.Size = BonusClockFontSize;
    canvas.TextOut(BonusClockX, BonusClockY, texts.bonusClock);
    canvas.Font.Size = HudFontSize;
  }
  // Centred on ScoreCentreX: a score 40 pixels wide starts at 201.
  canvas.TextOut(ScoreCentreX - canvas.TextWidth(texts.score) / 2, HudTop, texts.score);
  canvas.TextOut(ClockX, HudTop, texts.clock);
}

uint64_t HudLook(const TGameWorld& world) {
  const HudTexts texts = TextsOfHud(world);
  uint64_t look = 0;
  for (const std::string* text : {&texts.level, &texts.bonusClock, &texts.score, &texts.clock}) {
    for (const char c : *text) look = LookStep(look, static_cast<unsigned char>(c));
    // 256 lies outside the byte range of the characters, so it can mark a text's end. An empty
    // bonus clock still adds this marker.
    look = LookStep(look, 256);  // the end of a text: "1" "23" is not "12" "3"
  }
  return look;
}
