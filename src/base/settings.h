#pragma once
// The settings files. Nothing is cached: every access resolves the settings file anew
// (the iniPath redirect may change at any time) and goes through the profile functions.
#include <string>

namespace lk::settings {

inline constexpr const char* kSection = "Config";
inline constexpr const char* kPresetSection = "CharInfo";

// Program Files (CSIDL_PROGRAM_FILES) with a trailing backslash.
std::string SpecialFolder();
// Folder of the running executable, without trailing backslash.
std::string ExeFolder();
// Full path of the running executable.
std::string ExePath();

bool Portable();
void SetPortable(bool on);

std::string DataFolder();         // trailing backslash
std::string DefaultFile();        // data folder + config.ini
std::string File();               // resolved through iniPath
std::string PresetFile();         // data folder + config2.ini

// Raw access to any profile file. A read yields at most 10239 bytes.
std::string Read(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& def = "");
void Write(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value);
void Remove(const std::string& file, const std::string& section, const std::string& key);

// Section Config of the settings file in force.
std::string Get(const std::string& key, const std::string& def = "");
void Set(const std::string& key, const std::string& value);
void Del(const std::string& key);

// Creates the data folder under Program Files, or switches to portable mode when that
// folder cannot be created or written.
void PrepareDataFolder();

// Tests: use this folder in place of Program Files ("" restores the real one), and
// start from a clear portable flag.
void SetSpecialFolderForTests(const std::string& folder);
void SetExePathForTests(const std::string& path);

}  // namespace lk::settings
