#pragma once
// The settings files. Nothing is cached: every access resolves the settings file anew
// (the iniPath redirect may change at any time) and reads or rewrites the file. The files
// are GBK bytes, read and written as bytes (never through the system's code page), and a
// write replaces the file through a temporary file.
#include <string>
#include <vector>

namespace lk::settings {

inline constexpr const char* kSection = "Config";
inline constexpr const char* kPresetSection = "CharInfo";

// Program Files (CSIDL_PROGRAM_FILES) with a trailing backslash; "" when unknown or when
// GBK cannot hold its path (the data folder is then the program's own).
std::string SpecialFolder();
// Folder of the running executable, without trailing backslash.
std::string ExeFolder();
// Full path of the running executable; "" when GBK cannot hold it.
std::string ExePath();

bool Portable();
void SetPortable(bool on);

std::string DataFolder();         // trailing backslash
std::string DefaultFile();        // data folder + config.ini
std::string File();               // resolved through iniPath
std::string PresetFile();         // data folder + config2.ini

// Raw access to any settings file. A read yields at most 10239 bytes; a key stored
// empty, missing, or in a missing or unreadable file yields def. Write and Remove
// report whether the file now says so; an unreadable file is left untouched.
std::string Read(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& def = "");
bool Write(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value);
bool Remove(const std::string& file, const std::string& section, const std::string& key);
// False when the file exists but cannot be read (held open by another program).
bool Readable(const std::string& file);

// Section Config of the settings file in force.
std::string Get(const std::string& key, const std::string& def = "");
void Set(const std::string& key, const std::string& value);
void Del(const std::string& key);
// Several keys of section Config from one reading of the file in force, each as Get
// with an empty default would return it.
std::vector<std::string> GetSeveral(const std::vector<std::string>& keys);

// Creates the data folder under Program Files, or switches to portable mode when that
// folder cannot be created or written.
void PrepareDataFolder();

// Tests: use this folder in place of Program Files ("" restores the real one), and
// start from a clear portable flag.
void SetSpecialFolderForTests(const std::string& folder);
void SetExePathForTests(const std::string& path);

}  // namespace lk::settings
