// What one backup holds (its tooltip): the summary of a real-sized save folder (13 files,
// world files of 0.6 to 2 MB encoded, three of them in the slots' current modes) read from
// disk with the program's own functions, against reading the same 13 files whole in the
// same run. Prints medians, the ratio and the standing target (20 ms).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/fileops.h"
#include "harness.h"
#include "fixtures/game_saves.h"
#include "saves/core/save_file.h"

using namespace lk;

int main() {
  const std::string dir = bench::OwnFolder() + "\\bench_save_summary";
  RemoveTree(dir);
  CreateDir(dir);
  const fixtures::SaveFiles files = fixtures::GameSave({.worldBytes = 4 << 20, .clearedSlots = {}});
  std::size_t total = 0, largest = 0;
  for (const auto& [name, bytes] : files) {
    if (!WriteFileAtomic(dir + "\\" + name, bytes)) {
      std::printf("cannot write %s\n", name.c_str());
      return 1;
    }
    total += bytes.size();
    if (saves::IsWorldFileName(name)) largest = std::max(largest, bytes.size());
  }
  const saves::SaveFileReader read = [&](const std::string& name, std::string& bytes) {
    return ReadFileBytes(dir + "\\" + name, bytes);
  };

  std::vector<double> reads, summaries;
  for (int round = 0; round < 15; ++round) {
    double t0 = bench::NowMs();
    std::string bytes;
    for (const auto& [name, b] : files)
      if (!ReadFileBytes(dir + "\\" + name, bytes)) std::printf("read failed\n");
    double t1 = bench::NowMs();
    saves::SaveSummary s = saves::SummarizeSave(read);
    double t2 = bench::NowMs();
    if (!s.Complete() || s.slots.size() != 3) std::printf("summary wrong: %s\n", saves::SummaryText(s, total).c_str());
    reads.push_back(t1 - t0);
    summaries.push_back(t2 - t1);
  }
  // The largest world file alone, as the summary reads it (its clock kept, all checked).
  std::vector<double> one;
  const std::string& world = files.at("survival_1");
  for (int round = 0; round < 15; ++round) {
    saves::LuaValue v;
    double t0 = bench::NowMs();
    if (saves::ReadSaveFileKeeping(world, {{"map", "persistdata", "clock"}}, v) != saves::SaveFileError::kNone)
      std::printf("survival_1 unreadable\n");
    one.push_back(bench::NowMs() - t0);
  }
  const double r = bench::Median(reads), s = bench::Median(summaries);
  std::printf("save folder: %zu files, %.1f MB, largest world file %.1f MB encoded; 15 rounds, medians\n",
              files.size(), total / 1048576.0, largest / 1048576.0);
  std::printf("read the %zu files      %8.1f ms\n", files.size(), r);
  std::printf("summary of the folder   %8.1f ms   ratio to reading %.2f   target 20 ms: %s\n", s, s / r,
              s <= 20 ? "met" : "MISSED");
  std::printf("  (of which the largest world file, %.1f MB, alone: %.1f ms)\n", world.size() / 1048576.0,
              bench::Median(one));
  RemoveTree(dir);
  return 0;
}
