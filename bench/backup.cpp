// One checked backup and one restore of a save tree (the game's own files, a 20 MB file
// and mods) with the program's own functions, each timed against `xcopy /E /I /Y` of the
// same tree under the same Wine in the same run; what one backup holds (its tooltip) for a
// real-sized save, against a plain read of the same files and the 20 ms budget; the backup list filled from a folder of 5,000 backups, against a bare
// enumeration of that folder; and deleting 1,000 selected backups against rd /s /q of the
// same backups. Prints medians and ratios.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/fileops.h"
#include "base/wintext.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/checked_copy.h"
#include "fixtures/game_saves.h"

using namespace lk;

namespace {

double Now() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return (double)c.QuadPart * 1000.0 / (double)freq.QuadPart;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Put(const std::string& path, size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    bytes[i] = (char)(seed >> 16);
  }
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(h);
}

void PutBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(h);
}

void PutGameSave(const std::string& save, const fixtures::SaveOptions& o = {}) {
  CreateDir(save);
  for (auto& [name, bytes] : fixtures::GameSave(o)) PutBytes(save + "\\" + name, bytes);
}

// The game's files of a save with three slots (about 3 MB of text), nested mod folders
// with a few hundred small files, one 20 MB file.
void MakeSaveTree(const std::string& save) {
  fixtures::SaveOptions o;
  o.worldBytes = 256 * 1024;
  PutGameSave(save, o);
  Put(save + "\\big_world", 20 * 1024 * 1024, 10);
  CreateDir(save + "\\mods");
  unsigned seed = 100;
  for (int m = 0; m < 12; ++m) {
    std::string mod = save + "\\mods\\mod" + std::to_string(m);
    CreateDir(mod);
    CreateDir(mod + "\\scripts");
    CreateDir(mod + "\\scripts\\prefabs");
    CreateDir(mod + "\\images");
    for (int f = 0; f < 25; ++f) {
      std::string dir = f % 3 == 0 ? mod + "\\scripts" : f % 3 == 1 ? mod + "\\scripts\\prefabs" : mod + "\\images";
      Put(dir + "\\file" + std::to_string(f) + ".lua", 500 + (seed % 3500), seed);
      ++seed;
    }
  }
  CreateDir(save + "\\empty");
}

// A command line as a separate process, waited for; true when it exits with 0.
bool RunQuiet(std::wstring cmd) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul;
  PROCESS_INFORMATION pi{};
  bool ok = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
  if (ok) {
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    ok = code == 0;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(nul);
  return ok;
}

bool Xcopy(const std::string& from, const std::string& to) {
  return RunQuiet(L"xcopy \"" + W(from) + L"\" \"" + W(to) + L"\" /E /I /Y");
}

// n small backups (a few slot files in two folders) in dir, named as the program names them.
std::vector<std::string> MakeBackups(const std::string& dir, int n) {
  CreateDir(dir);
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) {
    std::string name = "2014@" + std::to_string(1 + i % 12) + "@" + std::to_string(1 + i % 28) + "  " +
                       std::to_string(i / 600) + "@" + std::to_string(i / 10 % 60) + "@" + std::to_string(i % 60);
    std::string b = dir + "\\" + name;
    CreateDir(b);
    CreateDir(b + "\\save");
    CreateDir(b + "\\save\\mods");
    for (int f = 0; f < 4; ++f) Put(b + "\\save\\survival_" + std::to_string(f), 300, f);
    Put(b + "\\save\\mods\\cfg.lua", 200, 9);
    names.push_back(name);
  }
  return names;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::string x, y;
  return ReadFileBytes(a, x) && ReadFileBytes(b, y) && x == y;
}

}  // namespace

int main() {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::string root = A(tmp) + "lk_bench_backup_" + std::to_string(GetCurrentProcessId());
  RemoveTree(root);
  CreateDir(root);
  std::string parent = root + "\\Klei";
  std::string save = parent + "\\save";
  CreateDir(parent);
  MakeSaveTree(save);
  // The game saved a while ago: a backup waits for a save left alone for two seconds.
  Sleep(saves::CurrentCopyTiming().quietMs + 200);
  std::string pristine = root + "\\pristine";
  if (!Xcopy(save, pristine)) {
    std::printf("xcopy did not run\n");
    return 1;
  }

  const int kRounds = 7;
  std::vector<double> backup, restore, xcopy;
  for (int r = 0; r < kRounds; ++r) {
    std::string name = "2013@1@1  0@0@" + std::to_string(r);
    std::string peer = root + "\\xcopy" + std::to_string(r);
    // Alternate which goes first, so neither always meets a warmer cache.
    auto timeBackup = [&] {
      double t = Now();
      if (saves::MakeBackupFolder(save, parent, name) != saves::BackupResult::kDone) std::printf("backup failed\n");
      backup.push_back(Now() - t);
    };
    auto timeXcopy = [&] {
      double t = Now();
      if (!Xcopy(save, peer)) std::printf("xcopy failed\n");
      xcopy.push_back(Now() - t);
    };
    if (r % 2) {
      timeXcopy();
      timeBackup();
    } else {
      timeBackup();
      timeXcopy();
    }
    double t = Now();
    if (saves::RestoreFolder(parent + "\\" + name, save) != saves::RestoreResult::kDone) std::printf("restore failed\n");
    restore.push_back(Now() - t);
    if (!SameFile(save + "\\big_world", pristine + "\\big_world") ||
        !SameFile(save + "\\mods\\mod11\\images\\file23.lua", pristine + "\\mods\\mod11\\images\\file23.lua"))
      std::printf("restored save differs\n");
    RemoveTree(parent + "\\" + name);
    RemoveTree(peer);
  }
  // What xcopy spends on starting at all: a copy of an empty folder.
  std::vector<double> start;
  CreateDir(root + "\\nothing");
  for (int r = 0; r < kRounds; ++r) {
    double t = Now();
    Xcopy(root + "\\nothing", root + "\\nothing" + std::to_string(r));
    start.push_back(Now() - t);
  }
  double b = Median(backup), x = Median(xcopy), s = Median(restore), x0 = Median(start);
  std::printf("save tree: the game's files of 3 slots, 20 MB file, %d small files in nested folders; %d rounds, "
              "medians\n", 12 * 25, kRounds);
  std::printf("xcopy /E /I /Y        %8.1f ms\n", x);
  std::printf("checked backup        %8.1f ms   ratio to xcopy %.2f (copy, read back, save unchanged, index "
              "agrees)\n", b, b / x);
  std::printf("restore               %8.1f ms   ratio to xcopy %.2f\n", s, s / x);
  std::printf("xcopy of an empty folder (its start-up) %.1f ms; without it: backup %.2f, restore %.2f\n", x0,
              b / (x - x0), s / (x - x0));

  // What one backup holds: a real-sized save (13 files, a few MB), read as its tooltip
  // reads it, against reading the same files whole and nothing more.
  std::string real = root + "\\real";
  PutGameSave(real);
  std::vector<std::string> realNames;
  for (auto& [name, bytes] : fixtures::GameSave()) realNames.push_back(name);
  std::vector<double> described, plain;
  std::uint64_t realBytes = 0;
  for (int r = 0; r < 3 * kRounds; ++r) {
    auto ours = [&] {
      double t = Now();
      saves::SaveSummary s = saves::SummarizeFolder(real, &realBytes);
      std::string text = saves::SummaryText(s, realBytes);
      described.push_back(Now() - t);
      if (!s.Complete() || s.slots.size() != 3 || text.empty()) std::printf("description wrong\n");
    };
    auto peer = [&] {
      double t = Now();
      size_t n = 0;
      for (const std::string& name : realNames) {
        std::string got;
        ReadFileBytes(real + "\\" + name, got);
        n += got.size();
      }
      plain.push_back(Now() - t);
      if (!n) std::printf("plain read empty\n");
    };
    if (r % 2) {
      peer();
      ours();
    } else {
      ours();
      peer();
    }
  }
  double de = Median(described), pl = Median(plain);
  std::printf("description of a save (13 files, %.1f MB)  %6.1f ms   ratio to the 20 ms budget %.2f\n",
              realBytes / 1048576.0, de, de / 20.0);
  std::printf("  plain read of the same files %.1f ms: description ratio to it %.2f\n", pl, de / pl);

  // The list of a backup folder holding 5,000 backups.
  std::string many = root + "\\many";
  CreateDir(many);
  for (int i = 0; i < 5000; ++i)
    CreateDir(many + "\\2013@" + std::to_string(1 + i % 12) + "@" + std::to_string(1 + i % 28) + "  " +
              std::to_string(i / 600) + "@" + std::to_string(i / 10 % 60) + "@" + std::to_string(i % 60) +
              (i % 3 ? " [A]" : ""));
  HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL,
                              0, 0, 144, 152, host, nullptr, nullptr, nullptr);
  ShowWindow(host, SW_SHOWNOACTIVATE);
  // More rounds than above (each is short), and which goes first alternates.
  std::vector<double> fill, bare, batched;
  std::vector<std::string> entries;
  for (int r = 0; r < 3 * kRounds; ++r) {
    // The list as the backup folder menu refills it: what was listed goes, every backup
    // of the folder comes, the list is drawn.
    auto ours = [&] {
      double t = Now();
      saves::AppendBackupEntries(entries, list, many, true);
      UpdateWindow(list);
      fill.push_back(Now() - t);
      if (SendMessageW(list, LB_GETCOUNT, 0, 0) != 5000) std::printf("list incomplete\n");
    };
    auto peer = [&] {
      double t = Now();
      int n = 0;
      WIN32_FIND_DATAW fd;
      HANDLE f = FindFirstFileW(W(many + "\\*.*").c_str(), &fd);
      if (f != INVALID_HANDLE_VALUE) {
        do ++n;
        while (FindNextFileW(f, &fd));
        FindClose(f);
      }
      bare.push_back(Now() - t);
      if (n != 5002) std::printf("enumeration incomplete\n");
    };
    // The folder read as the list reads it (in batches, no short names): what the list
    // adds beyond its own reading.
    auto batches = [&] {
      double t = Now();
      int n = 0;
      ForEachEntry(W(many), [&](std::wstring_view, DWORD) { return ++n, true; });
      batched.push_back(Now() - t);
      if (n != 5000) std::printf("batched enumeration incomplete\n");
    };
    if (r % 2) {
      peer();
      ours();
      batches();
    } else {
      batches();
      ours();
      peer();
    }
  }
  double fl = Median(fill), en = Median(bare), ba = Median(batched);
  std::printf("enumerate 5000        %8.1f ms\n", en);
  std::printf("list of 5000 backups  %8.1f ms   ratio to enumeration %.2f\n", fl, fl / en);
  std::printf("  (read in batches as the list does: %.1f ms; the list beyond its reading %.1f ms)\n", ba, fl - ba);

  // Deleting 1,000 selected backups, list entries included, against rd /s /q of a folder
  // holding the same 1,000 backups.
  std::vector<double> del, rd;
  for (int r = 0; r < 4; ++r) {
    std::string ours = root + "\\del" + std::to_string(r), peer = root + "\\rd" + std::to_string(r);
    std::vector<std::string> names = MakeBackups(ours, 1000);
    MakeBackups(peer, 1000);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    entries.clear();
    saves::AppendBackupEntries(entries, list, ours);
    std::vector<int> all;
    for (int i = 0, n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) all.push_back(i);
    // Which goes first alternates: removing files written a moment ago costs more than
    // removing files that have settled.
    auto ourTurn = [&] {
      double t = Now();
      bool ok = saves::DeleteEntries(entries, list, ours, all);
      UpdateWindow(list);
      del.push_back(Now() - t);
      if (!ok || SendMessageW(list, LB_GETCOUNT, 0, 0) != 0) std::printf("delete incomplete\n");
    };
    auto peerTurn = [&] {
      double t = Now();
      if (!RunQuiet(L"cmd /c rd /s /q \"" + W(peer) + L"\"")) std::printf("rd failed\n");
      rd.push_back(Now() - t);
    };
    if (r % 2) {
      peerTurn();
      ourTurn();
    } else {
      ourTurn();
      peerTurn();
    }
    if (IsDir(peer)) std::printf("rd left its folder\n");
  }
  double dl = Median(del), rm = Median(rd);
  std::printf("rd /s /q of 1000      %8.1f ms\n", rm);
  std::printf("delete 1000 backups   %8.1f ms   ratio to rd %.2f\n", dl, dl / rm);
  DestroyWindow(host);
  RemoveTree(root);
  return 0;
}
