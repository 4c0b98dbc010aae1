// In-process timings on the headless backend: a full repaint of each program's window (at 100 % and at
// 200 %), the longest text, decoding the board picture and starting the text engine, each beside the copy
// of one frame of the mouse board's size (601 × 437 pixels; and at 200 %), the memory's own limit for
// touching that many pixels.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "duelpad/form1.h"
#include "duelpad/screen_texts.h"
#include "duelpick/form1.h"
#include "forms/bmp/bmp_decode.h"
#include "forms/headless/headless.h"
#include "forms/freetype/font_locator.h"
#include "forms/freetype/freetype_engine.h"
#include "tests/support/working_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace forms;

constexpr int kBoardWidth = 601;
constexpr int kBoardHeight = 437;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder holding a copy of the board picture, made the current directory while it lives.
class PictureFolder : public support::WorkingFolder {
 public:
  PictureFolder() : WorkingFolder("duel-paint-bench") { fs::copy_file(DUEL_KEY_BMP, Path() / "key.bmp"); }
};

// One frame of the mouse board's size copied, `factor` times as wide and as high (2: at 200 %).
void CopyFrame(benchmark::State& state, int factor) {
  std::vector<uint32_t> from(static_cast<size_t>(kBoardWidth * factor) * (kBoardHeight * factor), 0xF0F0F0);
  std::vector<uint32_t> to(from.size());
  for (auto _ : state) {
    std::copy(from.begin(), from.end(), to.begin());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size() * 4));
}
void BM_CopyFrame(benchmark::State& state) { CopyFrame(state, 1); }
void BM_CopyFrame2x(benchmark::State& state) { CopyFrame(state, 2); }
BENCHMARK(BM_CopyFrame);
BENCHMARK(BM_CopyFrame2x);

// Pushes the frames out of the processor's own caches (the 8 MiB touched is more than a core's L2 holds),
// as the other programs running between two exposures of a real window do; not timed.
void EvictCaches(benchmark::State& state) {
  state.PauseTiming();
  static std::vector<uint8_t> other(size_t{8} << 20);
  for (size_t i = 0; i < other.size(); i += 64) ++other[i];
  benchmark::ClobberMemory();
  state.ResumeTiming();
}

// Exposes of the whole client area: erase, the program's OnPaint, and the copy to the (headless) screen;
// `cold`: with the caches emptied before each.
void Repaint(benchmark::State& state, bool cold) {
  for (auto _ : state) {
    if (cold) EvictCaches(state);
    headless::Expose();
    benchmark::DoNotOptimize(headless::Screen().Row(0));
  }
}

// On a screen of `dpi` pixels per inch (192: 200 %, four times the pixels).
void DuelpadRepaint(benchmark::State& state, int dpi, bool cold) {
  headless::Session session("duelpad", dpi);
  duelpad::ResetProgramState();
  session.Start(duelpad::Form1);
  Repaint(state, cold);
}
void BM_DuelpadRepaint(benchmark::State& state) { DuelpadRepaint(state, 96, false); }
void BM_DuelpadRepaint2x(benchmark::State& state) { DuelpadRepaint(state, 192, false); }
void BM_DuelpadRepaintCold(benchmark::State& state) { DuelpadRepaint(state, 96, true); }
void BM_DuelpadRepaint2xCold(benchmark::State& state) { DuelpadRepaint(state, 192, true); }
BENCHMARK(BM_DuelpadRepaint);
BENCHMARK(BM_DuelpadRepaint2x);
BENCHMARK(BM_DuelpadRepaintCold);
BENCHMARK(BM_DuelpadRepaint2xCold);

void DuelpickRepaint(benchmark::State& state, int dpi, bool cold) {
  PictureFolder folder;
  headless::Session session("duelpick", dpi);
  duelpick::ResetProgramState();
  session.Start(duelpick::Form1);
  if (!headless::ErrorBoxes().empty()) {
    state.SkipWithError("key.bmp did not load");
    return;
  }
  Repaint(state, cold);
}
void BM_DuelpickRepaint(benchmark::State& state) { DuelpickRepaint(state, 96, false); }
void BM_DuelpickRepaint2x(benchmark::State& state) { DuelpickRepaint(state, 192, false); }
void BM_DuelpickRepaintCold(benchmark::State& state) { DuelpickRepaint(state, 96, true); }
void BM_DuelpickRepaint2xCold(benchmark::State& state) { DuelpickRepaint(state, 192, true); }
BENCHMARK(BM_DuelpickRepaint);
BENCHMARK(BM_DuelpickRepaint2x);
BENCHMARK(BM_DuelpickRepaintCold);
BENCHMARK(BM_DuelpickRepaint2xCold);

// The key legend at 20 pt, the longest text either program draws, with its glyphs already cached.
void BM_KeyLegend20pt(benchmark::State& state) {
  Frame frame(617, 266, 0xF0F0F0);
  TCanvas canvas;
  canvas.SetTarget(&frame);
  canvas.SetClip(Region(frame.Bounds()));
  canvas.Font->Size = 20;
  const AnsiString& legend = duelpad::KeyLegendText();
  for (auto _ : state) {
    canvas.TextOut(15, 220, legend);
    benchmark::DoNotOptimize(frame.Row(220));
  }
}
BENCHMARK(BM_KeyLegend20pt);

void BM_DecodeKeyBmp(benchmark::State& state) {
  const std::vector<uint8_t> bytes = ReadBytes(DUEL_KEY_BMP);
  for (auto _ : state) {
    BmpResult result = DecodeBmp(bytes);
    benchmark::DoNotOptimize(result.image.pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeKeyBmp);

// What a program pays for text before its first paint: the fontconfig lookup, opening the face, and
// rendering the glyphs of the first screen (the title and legend at 20 pt, the scores at 36 pt).
void BM_TextEngineStart(benchmark::State& state) {
  const AnsiString& legend = duelpad::KeyLegendText();
  for (auto _ : state) {
    std::unique_ptr<text::FontCatalog> catalog = text::OpenFontconfigCatalog();
    text::FreeTypeEngine engine(text::TahomaCandidates(*catalog));
    catalog.reset();
    for (const char c : legend) benchmark::DoNotOptimize(&engine.Glyph(27, Cp1251ToUnicode(static_cast<unsigned char>(c))));
    for (const char c : std::string(" Enter-GAM0123456789")) {
      benchmark::DoNotOptimize(&engine.Glyph(27, static_cast<char32_t>(c)));
      benchmark::DoNotOptimize(&engine.Glyph(48, static_cast<char32_t>(c)));
    }
  }
}
BENCHMARK(BM_TextEngineStart)->Unit(benchmark::kMillisecond);

// The same without fontconfig: only opening the face by path and rendering.
void BM_TextEngineStartFaceOnly(benchmark::State& state) {
  const AnsiString& legend = duelpad::KeyLegendText();
  for (auto _ : state) {
    text::FreeTypeEngine engine({{text::kWineTahomaPath, 0, "bench"}});
    for (const char c : legend) benchmark::DoNotOptimize(&engine.Glyph(27, Cp1251ToUnicode(static_cast<unsigned char>(c))));
    for (const char c : std::string(" Enter-GAM0123456789")) {
      benchmark::DoNotOptimize(&engine.Glyph(27, static_cast<char32_t>(c)));
      benchmark::DoNotOptimize(&engine.Glyph(48, static_cast<char32_t>(c)));
    }
  }
}
BENCHMARK(BM_TextEngineStartFaceOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
