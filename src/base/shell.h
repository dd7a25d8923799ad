#pragma once
// Shell and process helpers on GBK paths.
#include <string>
#include <functional>

namespace lk {

// Opens a file, folder or address with its default handler. Nothing is reported.
void ShellOpen(const std::string& target);

// Starts a program (command line = the quoted path, no arguments) without waiting
// for it beyond waitIdleMs of start-up. Tests can replace the starter.
bool StartProgram(const std::string& exePath, unsigned waitIdleMs = 0);
using ProgramStarter = std::function<bool(const std::string& exePath, unsigned waitIdleMs)>;
void SetProgramStarterForTests(ProgramStarter starter);

}  // namespace lk
