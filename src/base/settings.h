#pragma once
// The settings files. Nothing is cached: every access resolves the settings file anew
// (the iniPath redirect may change at any time) and reads or rewrites the file. The files
// are GBK bytes, read and written as bytes (never through the system's code page), and a
// write replaces the file through a temporary file.
#include <functional>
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

// The per-user application-data folder (CSIDL_APPDATA) + Quillfen\Larderkeep\.
std::string UserDataFolder();

// Where the data folder lies. Chosen once a run (by PrepareDataFolder, or by the first
// DataFolder() before it) and kept for the rest of the run.
enum class DataPlace { ProgramFiles, ExeFolder, UserData };
DataPlace Place();
// Portable mode: the data folder is the program's own folder.
bool Portable();
void SetPortable(bool on);  // chooses the program's folder, or Program Files

std::string DataFolder();         // trailing backslash
// False when no folder took files at start: nothing the program stores will be kept.
bool DataFolderUsable();
// The program's own folder lies in a temporary folder (started from inside its zip).
bool RunsFromTemporaryFolder();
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

// Neither the default file nor the one it redirects to is held unreadable.
bool FilesReadable();

// Section Config of the settings file in force. Set and Del report whether the file now
// says so.
std::string Get(const std::string& key, const std::string& def = "");
bool Set(const std::string& key, const std::string& value);
bool Del(const std::string& key);
// The stored value of key; a missing or empty one is stored as def first. What the file
// then says: def, or "" when it could not be stored.
std::string GetOrStore(const std::string& key, const std::string& def);
// Several keys of section Config from one reading of the file in force, each as Get
// with an empty default would return it.
std::vector<std::string> GetSeveral(const std::vector<std::string>& keys);

// Chooses the data folder unless it is chosen already. An existing one wins: the
// program's own folder when it holds config.ini (a portable copy), else Program Files +
// Quillfen\Larderkeep, else %APPDATA%\Quillfen\Larderkeep, each only when it takes
// files; else a new one in Program Files, else in %APPDATA%, else beside the program.
// The program's own folder is never chosen while it lies in a temporary folder (a program
// started from inside its zip). A test file (Larderkeep.test) written there proves each
// candidate writable.
void PrepareDataFolder();

// Tests: use this folder in place of Program Files ("" restores the real one), and
// start from an unchosen data folder (as a new run does). The same for the program's
// path and the application-data folder.
void SetSpecialFolderForTests(const std::string& folder);
void SetExePathForTests(const std::string& path);
void SetAppDataFolderForTests(const std::string& folder);  // stands in for %APPDATA%
// Stands in for the temporary folders (nullptr: the system's own again).
void SetTempFoldersForTests(const std::vector<std::string>* folders);
// Tests: asked before each write test with the candidate data folder; true makes that
// folder refuse the write, as a folder the player may not write to does.
void SetWriteRefusedForTests(std::function<bool(const std::string& folder)> refused);

}  // namespace lk::settings
