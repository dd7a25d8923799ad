#pragma once
// Small synthetic game scripts of our own, shaped like the game's, in LF and CR LF
// forms, and a check that a patched script still parses as Lua 5.1.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace lk::patches::fixtures {

inline std::string Crlf(std::string_view lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// main.lua: the game loads its modules, then starts.
inline constexpr std::string_view kMainLf =
    "require(\"mods\")\n"
    "require(\"playerprofile\")\n"
    "\n"
    "local function Start()\n"
    "\tprint(\"start\")\n"
    "end\n"
    "\n"
    "Start()\n";

// gamelogic.lua: the survival branch erases the save, the other modes do not. The
// else line is indented with two tabs, so the first tab belongs to the erase block.
inline constexpr std::string_view kGameLogicLf =
    "local function OnPlayerDeath(wilson)\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\n"
    "\t\tSaveGameIndex:EraseCurrent(function()\n"
    "\t\t\tprint(\"erased\")\n"
    "\t\tend)\n"
    "\t\telse\n"
    "\t\tSaveGameIndex:OnFailAdventure(function() end)\n"
    "\tend\n"
    "end\n"
    "\n"
    "-- a later copy of the branch is never touched\n"
    "local function Again()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\n"
    "\t\tprint(\"second\")\n"
    "\telse\n"
    "\t\tprint(\"other\")\n"
    "\tend\n"
    "end\n";

// The same branch ended by elseif.
inline constexpr std::string_view kGameLogicElseifLf =
    "function OnDeath()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\n"
    "\t\tSaveGameIndex:EraseCurrent()\n"
    "\telseif SaveGameIndex:GetCurrentMode() == \"adventure\" then\n"
    "\t\tSaveGameIndex:OnFailAdventure()\n"
    "\tend\n"
    "end\n";

// Another game version words the condition differently: no start anchor.
inline constexpr std::string_view kGameLogicOtherVersionLf =
    "function OnDeath()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" or SaveGameIndex:GetCurrentMode() == \"cave\" then\n"
    "\t\tSaveGameIndex:EraseCurrent()\n"
    "\telse\n"
    "\t\tSaveGameIndex:OnFailAdventure()\n"
    "\tend\n"
    "end\n";

// Start anchor present, but indented with blanks: no TAB + "else" follows it.
inline constexpr std::string_view kGameLogicSpacesLf =
    "function OnDeath()\n"
    "    if SaveGameIndex:GetCurrentMode() == \"survival\" then\n"
    "        SaveGameIndex:EraseCurrent()\n"
    "    else\n"
    "        SaveGameIndex:OnFailAdventure()\n"
    "    end\n"
    "end\n";

// mods\modsettings.lua with one mod enabled already.
inline constexpr std::string_view kModSettingsLf =
    "-- Mods listed here are enabled.\n"
    "ModManager:AddMod(\"OldMod\")\n";

inline bool LuacPresent() { return std::filesystem::exists("/usr/bin/luac5.1"); }

// Whether luac5.1 -p accepts the text; nullopt when luac5.1 is not installed.
inline std::optional<bool> LuaParses(std::string_view text) {
  if (!LuacPresent()) return std::nullopt;
  namespace fs = std::filesystem;
  static int serial = 0;
  fs::path file = fs::temp_directory_path() /
                  ("lk_patch_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".lua");
  {
    std::ofstream f(file, std::ios::binary);
    f.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  std::string cmd = "/usr/bin/luac5.1 -p '" + file.string() + "' 2>/dev/null";
  int rc = std::system(cmd.c_str());
  fs::remove(file);
  return rc == 0;
}

}  // namespace lk::patches::fixtures
