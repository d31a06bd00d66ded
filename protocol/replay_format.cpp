/*
 * Turns a recorded game into bytes and back: a fixed prefix of magic and format version, then one
 * zstd frame holding the body. Body lays out the header, the start state and the ticks through
 * Writer, and DecodeReplay reads them back in the same order through Reader, rejecting any value
 * the encoder could not have written. Decompress caps both the declared and the actual output size
 * before and while it inflates. The Fnv64 digests at the end fingerprint the tick stream and the
 * game archive.
 */
#include "protocol/replay_format.h"

#include <zstd.h>

#include <array>
#include <bit>
#include <fstream>
#include <memory>
#include <string_view>

namespace replay {

namespace {

constexpr std::array<uint8_t, 4> Magic{'S', 'K', 'R', 'P'};
// The magic and the format version stand before the compressed body.
constexpr size_t PrefixBytes = Magic.size() + 4;
constexpr int CompressionLevel = 19;
// Level 19 sizes its tables to the input: 1.75 MB to compress a ten-minute game, 17 MB at the
// longest, all taken at game over. A recording's ticks repeat within seconds, so a 64 kB window
// and tables to match compress a real game as small, in about 1 MB.
constexpr int CompressionWindowLog = 16;
constexpr int CompressionChainLog = 16;
constexpr int CompressionHashLog = 15;

// Per-tick flags beside the five key bits.
constexpr uint8_t HasPointer = 1 << 5;
constexpr uint8_t HasLag = 1 << 6;
constexpr uint8_t HasControls = 1 << 7;
constexpr uint8_t PointerFireBit = 1;

// Every data fault goes through here, so each message starts with "damaged recording: "; a wrong
// magic, a wrong version or a lack of memory are thrown without that prefix.
[[noreturn]] void Fail(const std::string& why) {
  throw ReplayFormatError("damaged recording: " + why);
}

// Appends integers little-endian at their full width: Put<uint16_t>(0x1234) pushes 0x34 then 0x12,
// and a signed -1 as int32_t becomes FF FF FF FF after the cast to unsigned.
class Writer {
 public:
  template <typename T>
  void Put(T value) {
    static_assert(std::is_integral_v<T>);
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void PutDouble(double value) { Put(std::bit_cast<uint64_t>(value)); }
  void PutBytes(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads the Writer's layout back from a span, with a position that only moves forward; each read
// checks the remaining length first, so running off the end throws instead of reading past it.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  template <typename T>
  T Get() {
    static_assert(std::is_integral_v<T>);
    Need(sizeof(T), "a value");
    std::make_unsigned_t<T> bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
      // The byte is widened before the shift so that shifts of 8 or more stay within the type;
      // bytes 0x34 0x12 read as uint16_t give 0x1234.
      bits |=
          static_cast<std::make_unsigned_t<T>>(std::make_unsigned_t<T>{bytes_[at_ + i]} << (8 * i));
    }
    at_ += sizeof(T);
    return static_cast<T>(bits);
  }
  double GetDouble() { return std::bit_cast<double>(Get<uint64_t>()); }
  std::string GetText(size_t length) {
    Need(length, "a text");
    std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return text;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  void Need(size_t n, const char* what) {
    // Compares what is left with n rather than at_ + n with the size, so a huge text length cannot
    // wrap around and pass; at_ never exceeds the size, so the subtraction cannot wrap either.
    if (bytes_.size() - at_ < n) Fail(std::string("it ends in the middle of ") + what);
  }
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// GetStart reads these back at fixed widths in this same order, so changing a field's type or
// position here without matching it there makes every recording misread from that field on.
void PutStart(Writer& w, const ReplayStart& s) {
  w.Put(s.RandSeed);
  w.Put(s.Level);
  w.Put(s.Score);
  w.Put(s.Lives);
  w.Put(s.LevelElapsed);
  w.Put(s.LevelLength);
  w.Put(s.BannerTimer);
  w.Put(s.DeathDelay);
  w.Put(s.WeaponTime);
  w.Put(s.ShieldTime);
  w.Put(s.NoticeTime);
  w.Put(s.ScrollFactor);
  w.Put(s.EnemyDelay);
  w.Put(s.BonusDelay);
  w.Put(s.TreeDelay);
  w.Put(s.DayNightDelay);
  w.PutDouble(s.DriftX);
  w.PutDouble(s.DriftY);
  w.Put(s.ScorePlace);
}

ReplayStart GetStart(Reader& r) {
  ReplayStart s;
  s.RandSeed = r.Get<uint32_t>();
  s.Level = r.Get<uint8_t>();
  s.Score = r.Get<uint16_t>();
  s.Lives = r.Get<int32_t>();
  s.LevelElapsed = r.Get<int32_t>();
  s.LevelLength = r.Get<int32_t>();
  s.BannerTimer = r.Get<int32_t>();
  s.DeathDelay = r.Get<int32_t>();
  s.WeaponTime = r.Get<int32_t>();
  s.ShieldTime = r.Get<int32_t>();
  s.NoticeTime = r.Get<int32_t>();
  s.ScrollFactor = r.Get<uint16_t>();
  s.EnemyDelay = r.Get<uint16_t>();
  s.BonusDelay = r.Get<uint16_t>();
  s.TreeDelay = r.Get<uint16_t>();
  s.DayNightDelay = r.Get<uint16_t>();
  s.DriftX = r.GetDouble();
  s.DriftY = r.GetDouble();
  s.ScorePlace = r.Get<uint8_t>();
  return s;
}

// Each tick is one flags byte, then only the parts it needs: a tick with LagCount 1 and nothing
// but keys takes one byte, and one with a pointer and LagCount 3 takes 1 + 5 + 4 = 10. The checks
// here refuse anything the decoder would reject.
void PutTicks(Writer& w, const std::vector<ReplayTick>& ticks) {
  for (const ReplayTick& tick : ticks) {
    if (tick.Keys & ~AllReplayKeys) throw ReplayFormatError("a tick holds unknown keys");
    if (tick.LagCount < 1 || tick.LagCount > MaxLagCount) {
      throw ReplayFormatError("a tick's LagCount is out of range");
    }
    if (tick.Controls.size() > MaxControlsPerTick) {
      throw ReplayFormatError("too many control events before one tick");
    }
    uint8_t flags = tick.Keys;
    if (tick.Pointer) flags |= HasPointer;
    // A LagCount of 1 is left out and implied, which is why the decoder refuses an explicit 1 and
    // keeps one encoding per tick.
    if (tick.LagCount != 1) flags |= HasLag;
    if (!tick.Controls.empty()) flags |= HasControls;
    w.Put(flags);
    if (tick.Pointer) {
      const ReplayPointer& p = *tick.Pointer;
      w.Put(p.StepLeft);
      w.Put(p.StepRight);
      w.Put(p.StepUp);
      w.Put(p.StepDown);
      w.Put(static_cast<uint8_t>(p.Fire ? PointerFireBit : 0));
    }
    if (tick.LagCount != 1) w.Put(tick.LagCount);
    if (!tick.Controls.empty()) {
      w.Put(static_cast<uint8_t>(tick.Controls.size()));
      for (const ReplayControl control : tick.Controls) w.Put(static_cast<uint8_t>(control));
    }
  }
}

// Mirrors PutTicks, taking the optional parts in the order the flags name them.
ReplayTick GetTick(Reader& r) {
  ReplayTick tick;
  const auto flags = r.Get<uint8_t>();
  // Flag bits outside the keys and the three part flags are masked away here, not refused.
  tick.Keys = flags & AllReplayKeys;
  if (flags & HasPointer) {
    ReplayPointer p;
    p.StepLeft = r.Get<uint8_t>();
    p.StepRight = r.Get<uint8_t>();
    p.StepUp = r.Get<uint8_t>();
    p.StepDown = r.Get<uint8_t>();
    const auto fire = r.Get<uint8_t>();
    if (fire & ~PointerFireBit) Fail("a pointer's fire is neither on nor off");
    p.Fire = fire != 0;
    tick.Pointer = p;
  }
  if (flags & HasLag) {
    tick.LagCount = r.Get<int32_t>();
    if (tick.LagCount < 2 || tick.LagCount > MaxLagCount) Fail("a tick's LagCount is out of range");
  }
  if (flags & HasControls) {
    const auto count = r.Get<uint8_t>();
    // A zero count is refused because the encoder sets HasControls only when there is at least one
    // event.
    if (count == 0 || count > MaxControlsPerTick) Fail("a tick's count of control events");
    tick.Controls.reserve(count);
    for (uint8_t i = 0; i < count; ++i) {
      const auto control = r.Get<uint8_t>();
      if (control < static_cast<uint8_t>(ReplayControl::Pause) ||
          control > static_cast<uint8_t>(ReplayControl::ExitConfirmed)) {
        Fail("an unknown control event");
      }
      tick.Controls.push_back(static_cast<ReplayControl>(control));
    }
  }
  return tick;
}

// The tick count is taken from Ticks itself, so Header.TickCount plays no part in encoding; the
// limits are checked before anything is written, and each one matches a limit DecodeReplay
// enforces.
std::vector<uint8_t> Body(const Replay& replay) {
  const ReplayHeader& h = replay.Header;
  if (replay.Ticks.size() > MaxReplayTicks) throw ReplayFormatError("too many ticks to record");
  if (h.Checkpoints.size() > MaxCheckpoints) throw ReplayFormatError("too many checkpoints");
  if (h.StartTicket.size() > MaxStartTicketBytes) throw ReplayFormatError("start ticket too long");
  Writer w;
  w.Put(h.SimulationId);
  w.Put(h.ArchiveHash);
  PutStart(w, h.Start);
  w.Put(static_cast<uint32_t>(replay.Ticks.size()));
  w.Put(h.ClaimedScore);
  w.Put(static_cast<uint32_t>(h.Checkpoints.size()));
  for (const ReplayCheckpoint& c : h.Checkpoints) {
    w.Put(c.Tick);
    w.Put(c.Hash);
  }
  // The ticket length is stored in two bytes; the MaxStartTicketBytes check above keeps it from
  // being cut short.
  w.Put(static_cast<uint16_t>(h.StartTicket.size()));
  w.PutBytes(h.StartTicket);
  PutTicks(w, replay.Ticks);
  return std::move(w.Bytes());
}

// Deleter for unique_ptr, so the compression context is freed on every exit, including throws.
struct CompressContext {
  void operator()(ZSTD_CCtx* context) const { ZSTD_freeCCtx(context); }
};

struct DecompressContext {
  void operator()(ZSTD_DCtx* context) const { ZSTD_freeDCtx(context); }
};

// The body, never more than MaxDecodedBytes whatever the frame claims or holds.
std::vector<uint8_t> Decompress(std::span<const uint8_t> frame) {
  // A declared size is checked up front so an oversized frame is refused before any work; a frame
  // that declares none is held to the cap in the loop instead.
  const unsigned long long declared = ZSTD_getFrameContentSize(frame.data(), frame.size());
  if (declared == ZSTD_CONTENTSIZE_ERROR) Fail("the compressed body is not a zstd frame");
  if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared > MaxDecodedBytes) {
    Fail("it would decompress to more than " + std::to_string(MaxDecodedBytes) + " bytes");
  }
  const size_t frameSize = ZSTD_findFrameCompressedSize(frame.data(), frame.size());
  if (ZSTD_isError(frameSize)) Fail("the compressed body is cut short or damaged");
  // The body must be exactly one frame filling the rest of the file; trailing bytes are refused
  // rather than ignored.
  if (frameSize != frame.size()) Fail("bytes follow the compressed body");

  std::unique_ptr<ZSTD_DCtx, DecompressContext> context(ZSTD_createDCtx());
  if (!context) throw ReplayFormatError("no memory to decompress the recording");
  // A frame that wants a window beyond the cap is refused before it gets one.
  ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, 24);
  std::vector<uint8_t> body;
  std::array<uint8_t, 64 * 1024> chunk{};
  ZSTD_inBuffer in{frame.data(), frame.size(), 0};
  // Starts nonzero so the loop runs once; zstd returns 0 only when the frame is fully decoded.
  size_t remaining = 1;
  while (remaining != 0) {
    ZSTD_outBuffer out{chunk.data(), chunk.size(), 0};
    remaining = ZSTD_decompressStream(context.get(), &out, &in);
    if (ZSTD_isError(remaining)) {
      Fail(std::string("the compressed body is damaged (") + ZSTD_getErrorName(remaining) + ")");
    }
    // The cap is checked on each 64 kB chunk before it is kept, so memory never grows past
    // MaxDecodedBytes even when no size was declared.
    if (body.size() + out.pos > MaxDecodedBytes) {
      Fail("it decompresses to more than " + std::to_string(MaxDecodedBytes) + " bytes");
    }
    body.insert(body.end(), chunk.data(), chunk.data() + out.pos);
    // All input taken and nothing more came out: the frame is cut short.
    if (remaining != 0 && in.pos == in.size && out.pos == 0) Fail("the compressed body ends early");
  }
  if (declared != ZSTD_CONTENTSIZE_UNKNOWN && body.size() != declared) {
    Fail("the compressed body is not the size it declares");
  }
  return body;
}

// Byte-wise hash: each byte is XORed in, then the whole is multiplied, so both the value and the
// position of every byte change the result.
class Fnv64 {
 public:
  void Add(uint8_t byte) { hash_ = (hash_ ^ byte) * 0x100000001B3u; }
  void Add(std::span<const uint8_t> bytes) {
    for (const uint8_t b : bytes) Add(b);
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xCBF29CE484222325u;
};

}  // namespace

// Writes magic, then the version little-endian, then compresses straight into the buffer after
// that 8-byte prefix, sized first to the worst case and shrunk to what was produced.
std::vector<uint8_t> EncodeReplay(const Replay& replay) {
  const std::vector<uint8_t> body = Body(replay);
  std::vector<uint8_t> bytes(Magic.begin(), Magic.end());
  for (size_t i = 0; i < 4; ++i) {
    bytes.push_back(static_cast<uint8_t>(replay.Header.FormatVersion >> (8 * i)));
  }
  bytes.resize(PrefixBytes + ZSTD_compressBound(body.size()));
  std::unique_ptr<ZSTD_CCtx, CompressContext> context(ZSTD_createCCtx());
  if (!context) throw ReplayFormatError("the recording cannot be compressed");
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, CompressionLevel);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_windowLog, CompressionWindowLog);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_chainLog, CompressionChainLog);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_hashLog, CompressionHashLog);
  const size_t packed = ZSTD_compress2(context.get(), bytes.data() + PrefixBytes,
                                       bytes.size() - PrefixBytes, body.data(), body.size());
  if (ZSTD_isError(packed)) throw ReplayFormatError("the recording cannot be compressed");
  bytes.resize(PrefixBytes + packed);
  // The same limit DecodeReplay checks first, so a recording written here never fails that check.
  if (bytes.size() > MaxReplayBytes) throw ReplayFormatError("the recording is too large");
  return bytes;
}

// The order matters: size, magic and version are checked on the raw bytes before anything is
// decompressed, and a version other than the current one is refused outright.
Replay DecodeReplay(std::span<const uint8_t> bytes) {
  if (bytes.size() > MaxReplayBytes) {
    Fail("it is larger than " + std::to_string(MaxReplayBytes) + " bytes");
  }
  if (bytes.size() < PrefixBytes || !std::equal(Magic.begin(), Magic.end(), bytes.begin())) {
    throw ReplayFormatError("not a Skarvel recording");
  }
  Replay replay;
  ReplayHeader& h = replay.Header;
  h.FormatVersion = Reader(bytes.subspan(Magic.size(), 4)).Get<uint32_t>();
  if (h.FormatVersion != CurrentFormatVersion) {
    throw ReplayFormatError("recording format " + std::to_string(h.FormatVersion) +
                            " is not known to this game (it reads format " +
                            std::to_string(CurrentFormatVersion) + ")");
  }
  const std::vector<uint8_t> body = Decompress(bytes.subspan(PrefixBytes));
  Reader r(body);
  h.SimulationId = r.Get<uint32_t>();
  h.ArchiveHash = r.Get<uint64_t>();
  h.Start = GetStart(r);
  h.TickCount = r.Get<uint32_t>();
  if (h.TickCount > MaxReplayTicks) Fail("more ticks than a recording may hold");
  h.ClaimedScore = r.Get<uint32_t>();
  const auto checkpoints = r.Get<uint32_t>();
  if (checkpoints > MaxCheckpoints) Fail("too many checkpoints");
  h.Checkpoints.reserve(checkpoints);
  for (uint32_t i = 0; i < checkpoints; ++i) {
    ReplayCheckpoint c;
    c.Tick = r.Get<uint32_t>();
    c.Hash = r.Get<uint64_t>();
    // Checkpoints must lie strictly inside the ticks and strictly ascend: ticks 5, 9 pass, while
    // 5, 5 or a tick equal to TickCount fail.
    if (c.Tick >= h.TickCount) Fail("a checkpoint after the last tick");
    if (!h.Checkpoints.empty() && c.Tick <= h.Checkpoints.back().Tick) {
      Fail("checkpoints out of order");
    }
    h.Checkpoints.push_back(c);
  }
  const auto ticketLength = r.Get<uint16_t>();
  if (ticketLength > MaxStartTicketBytes) Fail("the start ticket is too long");
  h.StartTicket = r.GetText(ticketLength);
  // Every tick takes at least its flags byte, so the count is checked against what is left
  // before the ticks are given room.
  if (h.TickCount > body.size()) Fail("it holds fewer ticks than it says");
  replay.Ticks.reserve(h.TickCount);
  for (uint32_t i = 0; i < h.TickCount; ++i) replay.Ticks.push_back(GetTick(r));
  // Leftover bytes after the last tick are refused, so a body decodes only if it was laid out in
  // full by this format.
  if (!r.AtEnd()) Fail("bytes follow the last tick");
  return replay;
}

// Sums every tick's LagCount, since a tick may stand for several intervals: ticks with LagCount 1,
// 1 and 2 give 4 × TickMilliseconds.
uint64_t RecordedGameMilliseconds(const Replay& replay) {
  uint64_t intervals = 0;
  for (const ReplayTick& tick : replay.Ticks) intervals += static_cast<uint64_t>(tick.LagCount);
  return intervals * TickMilliseconds;
}

// Encodes the ticks exactly as they are laid out in the body and hashes that, so two recordings
// with the same inputs get the same digest whatever their headers; invalid ticks throw as in
// EncodeReplay.
uint64_t InputStreamDigest(const Replay& replay) {
  Writer w;
  PutTicks(w, replay.Ticks);
  Fnv64 digest;
  digest.Add(w.Bytes());
  return digest.Value();
}

namespace {
// Takes the digest by value, so the caller's running hash is left as it was.
uint64_t ArchiveDigestWithLength(Fnv64 digest, uint64_t length) {
  // The length too, so that a prefix of the archive is never taken for the archive.
  for (size_t i = 0; i < 8; ++i) digest.Add(static_cast<uint8_t>(length >> (8 * i)));
  return digest.Value();
}
}  // namespace

uint64_t GameArchiveHash(std::span<const uint8_t> archiveBytes) {
  Fnv64 digest;
  digest.Add(archiveBytes);
  return ArchiveDigestWithLength(digest, archiveBytes.size());
}

// Reads the file in 64 kB pieces and feeds bytes and length in the same order as GameArchiveHash,
// so both give the same value for the same content without the whole file in memory.
uint64_t GameArchiveFileHash(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail("\"" + path.string() + "\" cannot be opened");
  Fnv64 digest;
  uint64_t length = 0;
  std::array<char, 64 * 1024> piece;
  // The gcount test handles the last partial piece: that read fails, yet the bytes it got are
  // still hashed.
  while (file.read(piece.data(), piece.size()) || file.gcount() > 0) {
    const auto count = static_cast<size_t>(file.gcount());
    digest.Add({reinterpret_cast<const uint8_t*>(piece.data()), count});
    length += count;
  }
  if (file.bad()) Fail("\"" + path.string() + "\" cannot be read");
  return ArchiveDigestWithLength(digest, length);
}

}  // namespace replay
