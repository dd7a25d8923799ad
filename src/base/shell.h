#pragma once
// Shell and process helpers on GBK paths.
#include <string>
#include <functional>

namespace lk {

// Opens a file, folder or address with its default handler. Nothing is reported.
void ShellOpen(const std::string& target);
// Opens an existing folder, named by its full path, in the file browser; false (nothing
// opened) for anything else: a folder taken from the settings file must never start a
// program.
bool OpenFolder(const std::string& folder);

// Starts a program (command line = the quoted path, no arguments) without waiting
// for it beyond waitIdleMs of start-up. A path too long for CreateProcess is started
// through its short (8.3) form; false when even that does not fit or the start fails.
// Tests can replace the starter.
bool StartProgram(const std::string& exePath, unsigned waitIdleMs = 0);
// The same with workFolder as the new program's current folder ("" = this program's).
bool StartProgramIn(const std::string& exePath, const std::string& workFolder, unsigned waitIdleMs = 0);
// Paths longer than the old limit reach the file functions in their \\?\ form.
std::string LongPathForm(const std::string& path);
// The path as CreateProcess can take it (under MAX_PATH), or "" when it has no such form.
std::string StartablePath(const std::string& path);
using ProgramStarter = std::function<bool(const std::string& exePath, unsigned waitIdleMs)>;
void SetProgramStarterForTests(ProgramStarter starter);
// Tests: receives what ShellOpen would hand to the shell.
void SetShellOpenerForTests(std::function<void(const std::string& target)> opener);

}  // namespace lk
