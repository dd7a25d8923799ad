// Dependencies point down: a folder of src/ includes only its own folder and the folders
// of lower floors. The build enforces this for the Windows libraries; this check also
// covers the core files, which the native build compiles with every folder in reach.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kFloor = {
    {"base", 0},    {"game", 1},   {"online", 1}, {"saves", 2}, {"patches", 2},
    {"editor", 2},  {"ui", 3},     {"app", 4},    {"launcher", 0}, {"skin", 0},
};

// Why an include from one folder to another is not allowed; empty when it is.
std::string Refusal(const std::string& from, const std::string& to) {
  if (from == to) return "";
  auto f = kFloor.find(from), t = kFloor.find(to);
  if (f == kFloor.end() || t == kFloor.end()) return "unknown folder";
  if (t->second > f->second) return "runs up a floor";
  if (t->second == f->second) return "runs sideways on one floor";
  return "";
}

TEST(FloorPlan, RuleRefusesUpAndSidewaysIncludes) {
  EXPECT_EQ(Refusal("saves", "game"), "");
  EXPECT_EQ(Refusal("saves", "base"), "");
  EXPECT_EQ(Refusal("game", "saves"), "runs up a floor");
  EXPECT_EQ(Refusal("base", "app"), "runs up a floor");
  EXPECT_EQ(Refusal("saves", "patches"), "runs sideways on one floor");
  EXPECT_EQ(Refusal("game", "online"), "runs sideways on one floor");
}

TEST(FloorPlan, EveryIncludeOfTheSourcesPointsDown) {
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  const fs::path src = fs::path(LK_SOURCE_DIR) / "src";
  int seen = 0;
  for (auto& e : fs::recursive_directory_iterator(src)) {
    auto ext = e.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string from = fs::relative(e.path(), src).begin()->string();
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      ++seen;
      EXPECT_EQ(Refusal(from, m[1]), "") << e.path() << ": " << line;
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
