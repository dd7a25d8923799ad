// Dependencies point down: a folder of src/ includes only its own folder and the folders
// of lower floors. The build enforces this for the Windows libraries; this check also
// covers the core files, which the native build compiles with every folder in reach.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>
#include <algorithm>

#include <unistd.h>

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

// Every include of a folder's files that runs up or sideways: "file: line (why)".
std::vector<std::string> Violations(const fs::path& src) {
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/)re");
  std::vector<std::string> found;
  for (auto& e : fs::recursive_directory_iterator(src)) {
    auto ext = e.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::string from = fs::relative(e.path(), src).begin()->string();
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      std::string why = Refusal(from, m[1]);
      if (!why.empty()) found.push_back(fs::relative(e.path(), src).generic_string() + ": " + line + " (" + why + ")");
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The check finds what a wrong include looks like, in a small tree of its own.
TEST(FloorPlan, CatchesIncludesThatRunUpOrSideways) {
  fs::path root = fs::temp_directory_path() / ("lk-floor-plan-" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto put = [&](const std::string& file, const std::string& text) {
    fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  put("base/core/gbk.h", "#include \"app/main_window.h\"\n");
  put("saves/backups.cpp", "#include \"saves/backups.h\"\n#include \"patches/patches.h\"\n#include <windows.h>\n");
  put("app/startup.cpp", "#include \"base/settings.h\"\n  #  include \"ui/skin.h\"\n");
  put("game/notes.txt", "#include \"app/x.h\"\n");
  std::vector<std::string> v = Violations(root);
  fs::remove_all(root);
  EXPECT_EQ(v, (std::vector<std::string>{
                   "base/core/gbk.h: #include \"app/main_window.h\" (runs up a floor)",
                   "saves/backups.cpp: #include \"patches/patches.h\" (runs sideways on one floor)",
               }));
}

TEST(FloorPlan, EveryIncludeOfTheSourcesPointsDown) {
  EXPECT_EQ(Violations(fs::path(LK_SOURCE_DIR) / "src"), std::vector<std::string>{});
}

}  // namespace
