// A long run of the real program: many mixed operations (backups, armed restores,
// deletes, timed backups, the editor with a page written, the feedback and changelog
// windows, the script and layout switches, screenshots of the stand-in game and its
// hotkeys), with the program's handles, threads, windows and private memory sampled at
// the start and every so many operations. None of them may grow with the number of
// operations. LK_SOAK_OPS sets the count (150 by default; `make soak` runs 1000).
#include "common/test_util.h"
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "e2e/driver.h"
#include "game/process.h"
#include "host/editor_fixture.h"

namespace lk::e2e {
namespace {

using testutil::ReadShared;

// ---- What is measured ----

struct Sample {
  int ops = 0;
  long handles = 0, threads = 0, windows = 0;
  long long memoryKb = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM lp) {
  ++*reinterpret_cast<long*>(lp);
  return TRUE;
}

struct WindowCount {
  DWORD pid;
  long n;
};
BOOL CALLBACK CountTop(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<WindowCount*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  if (owner != c->pid) return TRUE;
  ++c->n;
  EnumChildWindows(h, CountChild, reinterpret_cast<LPARAM>(&c->n));
  return TRUE;
}

using Query = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);

// One class of the system's information, grown until it fits; empty when refused.
std::vector<unsigned char> SystemInformation(ULONG kind) {
  static auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  std::vector<unsigned char> buf(1 << 16);
  while (query) {
    ULONG need = 0;
    if (query(kind, buf.data(), (ULONG)buf.size(), &need) == 0) return buf;
    if (buf.size() > (64u << 20)) break;
    buf.resize(std::max<size_t>(buf.size() * 2, need + 4096));
  }
  return {};
}

// The handles the process holds, from the system's handle list. (Wine's per-process
// count is the size of the handle table, which only grows in steps.)
long HandlesOf(DWORD pid) {
  auto buf = SystemInformation(16 /* SystemHandleInformation */);
  if (buf.empty()) return 0;
  auto* info = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buf.data());
  long n = 0;
  for (ULONG i = 0; i < info->Count; ++i)
    if (info->Handle[i].OwnerPid == pid) ++n;
  return n;
}

// Threads and private memory from the process's entry of the system's process list.
// (Under Wine the per-process memory query answers 0 for another process.)
bool ProcessEntry(DWORD pid, Sample& s) {
  auto buf = SystemInformation(5 /* SystemProcessInformation */);
  for (size_t at = 0; !buf.empty();) {
    auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buf.data() + at);
    if ((DWORD)(ULONG_PTR)p->UniqueProcessId == pid) {
      s.threads = (long)p->NumberOfThreads;
      SIZE_T priv = p->VirtualMemoryCounters.PagefileUsage ? p->VirtualMemoryCounters.PagefileUsage
                                                           : p->PrivatePageCount;
      s.memoryKb = (long long)(priv / 1024);
      return true;
    }
    if (!p->NextEntryOffset) break;
    at += p->NextEntryOffset;
  }
  return false;
}

Sample Measure(DWORD pid, int ops) {
  Sample s;
  s.ops = ops;
  ProcessEntry(pid, s);
  s.handles = HandlesOf(pid);
  WindowCount wc{pid, 0};
  EnumWindows(CountTop, reinterpret_cast<LPARAM>(&wc));
  s.windows = wc.n;
  return s;
}

// Growth over the samples after the warm-up, judged by the trend rather than by one
// pair: the median of the slopes between every two samples (Theil-Sen), times the
// number of operations they span.
double Growth(const std::vector<Sample>& samples, int warmOps, double (*value)(const Sample&)) {
  std::vector<const Sample*> after;
  for (const Sample& s : samples)
    if (s.ops >= warmOps) after.push_back(&s);
  if (after.size() < 3) return 0;
  std::vector<double> slopes;
  for (size_t i = 0; i < after.size(); ++i)
    for (size_t j = i + 1; j < after.size(); ++j)
      slopes.push_back((value(*after[j]) - value(*after[i])) / (after[j]->ops - after[i]->ops));
  std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
  return slopes[slopes.size() / 2] * (after.back()->ops - after.front()->ops);
}

// ---- Driving ----

constexpr int VkF(int n) { return VK_F1 + n - 1; }

void Key(int vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = (WORD)vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}
// A key that is not a hotkey: it tells when keys reach the program in front.
constexpr int kProbeKey = 'Q';
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
  return n;
}

// The key goes down (or up) until the system's key state says so, and the program's key
// poller, a timer of its UI thread, has sampled it since.
bool KeyTo(HWND main, int vk, bool down) {
  Key(vk, down);
  return WaitFor([&] { return ((GetAsyncKeyState(vk) & 0x8000) != 0) == down; }, 5000) &&
         WaitTimerTick(main, 2 * kHotkeyPollMs);
}
// Held as a person holds a key, until the program has seen it down, then let go.
void Press(HWND main, int vk) {
  KeyTo(main, vk, true);
  KeyTo(main, vk, false);
}

int Alpha(HWND w) {
  if (!(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED)) return 255;
  BYTE a = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributes(w, nullptr, &a, &flags)) return -1;
  return a;
}

int ListCount(HWND list) { return (int)SendMessageW(list, LB_GETCOUNT, 0, 0); }
std::vector<std::string> ListEntries(HWND list) {
  std::vector<std::string> out;
  for (int i = 0, n = ListCount(list); i < n; ++i) {
    wchar_t buf[256] = {};
    SendMessageW(list, LB_GETTEXT, i, (LPARAM)buf);
    out.push_back(A(buf));
  }
  return out;
}

enum class Op {
  Backup, Restore, Delete, Editor, Feedback, Changelog, Script, Layout, Screenshot, Pause, Clicker, Hide,
  TimedSwitch,
};
struct Weighted {
  Op op;
  int weight;
  const char* name;
};
constexpr Weighted kMix[] = {
    {Op::Backup, 16, "backup"},     {Op::Restore, 8, "restore"},       {Op::Delete, 8, "delete"},
    {Op::Editor, 7, "editor"},      {Op::Feedback, 6, "feedback"},     {Op::Changelog, 6, "changelog"},
    {Op::Script, 6, "script"},      {Op::Layout, 6, "layout"},         {Op::Screenshot, 12, "screenshot"},
    {Op::Pause, 8, "pause"},        {Op::Clicker, 6, "clicker"},       {Op::Hide, 5, "hide"},
    {Op::TimedSwitch, 4, "timed"},
};

class SoakE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataFolder();
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    top = A(tmp) + "lk e2e soak " + std::to_string(GetCurrentProcessId());
    RemoveTree(top);
    root = top + "\\饥荒運行";
    bin = root + "\\bin";
    shots = top + "\\截图";
    for (const auto& f : {top, root, bin, shots, root + "\\data", root + "\\data\\scripts"}) CreateDir(f);
    ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\dontstarve_steam.exe").c_str(),
                          W(bin + "\\dontstarve_steam.exe").c_str(), FALSE));
    ASSERT_TRUE(WriteFileAtomic(root + "\\data\\scripts\\tuning.lua", editor::testing::TuningCrLf()));
    ASSERT_TRUE(WriteFileAtomic(root + "\\data\\scripts\\recipe.lua", "require \"class\"\r\n"));
    // A small save in the edition's place.
    klei = testutil::DocumentsFolder() + "\\Klei\\DoNotStarve";
    RemoveTree(klei);
    CreateDir(testutil::DocumentsFolder() + "\\Klei");
    CreateDir(klei);
    CreateDir(klei + "\\save");
    CreateDir(klei + "\\save\\mods");
    ASSERT_TRUE(WriteFileAtomic(klei + "\\save\\profile", "profile"));
    ASSERT_TRUE(WriteFileAtomic(klei + "\\save\\survival_1", std::string(4000, 's')));
    ASSERT_TRUE(WriteFileAtomic(klei + "\\save\\mods\\cfg", "cfg"));
    WriteSetting("GamePath", root);
    WriteSetting("GameVersion", "11+");
    WriteSetting("ScreenshotPath", shots + "\\");
    WriteSetting("TimeRemaining", "1");
  }

  void TearDown() override {
    for (int vk : {VkF(1), VkF(4), VkF(10), VkF(11)}) Key(vk, false);
    if (main && IsWindow(main)) PostMessageW(main, WM_CLOSE, 0, 0);
    app.WaitExit();
    app.Kill();
    EndLeftoverGames();
    RemoveTree(top);
    RemoveTree(klei);
    RemoveDirectoryW(W(testutil::DocumentsFolder() + "\\Klei").c_str());  // only when empty
    ResetDataFolder();
  }

  HWND Ctl(int id) { return Control(main, id); }
  // A caption as the program shows it in the script now in force.
  std::string Shown(const std::string& text) const {
    return traditional ? ConvertText(text, kConvToTraditional) : text;
  }
  bool WaitCaption(int id, const std::string& text) {
    return WaitFor([&] { return Text(Ctl(id)) == Shown(text); });
  }

  // Answers the next message box, which must say one of texts (simplified form); a
  // restart offer is always declined so the stand-in game keeps running.
  void ExpectBox(std::initializer_list<const char*> texts, int button) {
    HWND box = app.WaitMessageBox();
    ASSERT_NE(box, nullptr) << "no message box";
    std::string said = MessageText(box);
    bool known = false;
    for (const char* t : texts) known = known || said == Shown(t) || said == t;
    EXPECT_TRUE(known) << said;
    Answer(box, button);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  }

  // Keys reach the program only while another program is in front, as in a game.
  void Front() {
    if (GetForegroundWindow() == notes) return;
    SetForegroundWindow(notes);
    WaitFor([&] { return GetForegroundWindow() == notes; }, 3000);
    // A key pressed the moment it comes to the front may get lost: until a harmless key
    // reaches it.
    const std::string log = top + "\\other\\fake_input.log";
    const std::string probeUp = "WM_KEYUP " + std::to_string(kProbeKey) + "\r\n";
    auto ups = [&] { return Count(ReadShared(log), probeUp); };
    WaitFor([&] {
      int before = ups();
      Key(kProbeKey, true);
      Key(kProbeKey, false);
      return WaitFor([&] { return ups() > before; }, 300);
    }, 3000);
  }
  // Presses the key until pred holds (a press may go unseen while the front changes).
  void PressUntil(int vk, const std::function<bool()>& pred) {
    for (int attempt = 0; attempt < 5 && !pred(); ++attempt) {
      Front();
      Press(main, vk);
      if (WaitFor(pred, 2500)) return;
    }
    ASSERT_TRUE(pred()) << "the key " << vk - VK_F1 + 1 << " did nothing";
  }

  void DoBackup() {
    HWND list = Ctl(mw::列表框1);
    for (int attempt = 0; attempt < 4; ++attempt) {
      int before = ListCount(list);
      Click(Ctl(mw::按钮_备份));
      // Ignored within a second of the last backup, a timed one too (the cooldown), and
      // while a copy runs: then again after it. A copy first waits 2 s for a quiet save.
      if (WaitFor([&] { return ListCount(list) > before; }, 5000)) return;
    }
    FAIL() << "no backup was made";
  }

  void DoRestore() {
    HWND list = Ctl(mw::列表框1);
    if (ListCount(list) == 0) return DoBackup();
    int i = (int)(rng() % ListCount(list));
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, i);
    Click(Ctl(mw::按钮_读取));
    ASSERT_TRUE(WaitCaption(mw::按钮_读取, "确定读取?(3)")) << Text(Ctl(mw::按钮_读取));
    Click(Ctl(mw::按钮_读取));
    ExpectBox({"读取成功。\r\n请重启游戏以刷新存档。\r\n\r\n按下确认钮将重启。"}, IDCANCEL);
    ASSERT_TRUE(WaitCaption(mw::按钮_读取, "读取选中备份"));
    EXPECT_EQ(ReadShared(klei + "\\save\\profile"), "profile");
  }

  void DoDelete() {
    HWND list = Ctl(mw::列表框1);
    int n = ListCount(list);
    if (n < 3) return DoBackup();
    // Keep the folder small: more at once when many have gathered.
    int k = n > 20 ? n - 10 : 1 + (int)(rng() % 2);
    std::vector<std::string> before = ListEntries(list), gone;
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    for (int j = 0; j < k; ++j) {
      int i = (j * 7 + (int)(rng() % n)) % n;
      SendMessageW(list, LB_SETSEL, TRUE, i);
    }
    for (int i = 0; i < n; ++i)
      if (SendMessageW(list, LB_GETSEL, i, 0) > 0) gone.push_back(before[i]);
    Click(Ctl(mw::按钮_删除));
    ASSERT_TRUE(WaitCaption(mw::按钮_删除, "确定删除?(3)")) << Text(Ctl(mw::按钮_删除));
    Click(Ctl(mw::按钮_删除));
    ASSERT_TRUE(WaitCaption(mw::按钮_删除, "删除选中备份"));
    ASSERT_TRUE(WaitFor([&] {
      auto now = ListEntries(list);
      for (const auto& g : gone)
        if (std::find(now.begin(), now.end(), g) != now.end()) return false;
      return true;
    }));
  }

  void DoEditor() {
    Click(Ctl(mw::按钮_CHT));
    HWND editor = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (editor = app.Window(kEditorClass, true)) != nullptr; }));
    HWND health = Control(editor, ed::编辑框1_1);
    ASSERT_TRUE(WaitFor([&] { return !Text(health).empty(); }));
    // Alternate the value, so the page write changes the file.
    std::wstring value = std::to_wstring(150 + (int)(rng() % 2));
    SendMessageW(health, WM_SETTEXT, 0, (LPARAM)value.c_str());
    Click(Control(editor, ed::按钮_数据修改));
    ExpectBox({"将本页数据写入游戏?"}, IDOK);
    ExpectBox({"写入成功。\r\n请重启游戏以使其生效。\r\n按下确认钮将重启。"}, IDCANCEL);
    EXPECT_NE(ReadShared(root + "\\data\\scripts\\tuning.lua").find("local wilson_health = " + A(value)),
              std::string::npos);
    PostMessageW(editor, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(editor) && IsWindowEnabled(main); }));
  }

  void DoWindow(const wchar_t* cls, const std::function<void()>& open) {
    open();
    HWND w = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (w = app.Window(cls, true)) != nullptr; }));
    PostMessageW(w, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(w) && IsWindowEnabled(main); }));
  }

  void DoScript() {
    Menu(main, mi::正體字介面);
    traditional = !traditional;
    ASSERT_TRUE(WaitFor([&] { return Text(Ctl(mw::按钮5)) == Shown("设置"); }));
    ASSERT_TRUE(WaitFor([&] { return Alpha(main) == 255; }));
  }

  void DoLayout() {
    vertical = !vertical;
    Menu(main, vertical ? mi::竖 : mi::横);
    ASSERT_TRUE(WaitFor([&] { return (IsWindowVisible(Ctl(mw::按钮_AdvMODE2)) != FALSE) == vertical; }));
  }

  int ShotCount() {
    int n = 0;
    ForEachFound(W(shots + "\\*"), [&](const WIN32_FIND_DATAW&) {
      ++n;
      return true;
    });
    return n;
  }
  void DoScreenshot() {
    int before = ShotCount();
    PressUntil(VkF(4), [&] { return ShotCount() > before; });
    // Each picture is complete once the temporary file is gone; then make room.
    ASSERT_TRUE(WaitFor([&] { return ShotCount() == before + 1; }));
    ForEachFound(W(shots + "\\*"), [&](const WIN32_FIND_DATAW& fd) {
      RemoveFile(shots + "\\" + A(fd.cFileName));
      return true;
    });
  }

  // Pause and resume: the hide button is disabled while the game is paused.
  void DoPause() {
    HWND hide = Ctl(mw::按钮_隐藏游戏);
    PressUntil(VkF(11), [&] { return !IsWindowEnabled(hide); });
    PressUntil(VkF(11), [&] { return IsWindowEnabled(hide) != FALSE; });
  }
  // The clicker on and off: its check box is disabled while it runs.
  void DoClicker() {
    HWND box = Ctl(mw::选择框2);
    PressUntil(VkF(1), [&] { return !IsWindowEnabled(box); });
    PressUntil(VkF(1), [&] { return IsWindowEnabled(box) != FALSE; });
  }
  void DoHide() {
    PressUntil(VkF(10), [&] { return !IsWindowVisible(main); });
    PressUntil(VkF(10), [&] { return IsWindowVisible(main) != FALSE; });
  }
  void DoTimedSwitch() {
    Click(Ctl(mw::按钮_定时备份));
    ASSERT_TRUE(WaitFor([&] { return Text(Ctl(mw::按钮_定时备份)) == Shown("定时备份:关"); }));
    Click(Ctl(mw::按钮_定时备份));
    ASSERT_TRUE(WaitFor([&] { return Text(Ctl(mw::按钮_定时备份)) == Shown("定时备份:开"); }));
  }

  void Run(Op op) {
    switch (op) {
      case Op::Backup: return DoBackup();
      case Op::Restore: return DoRestore();
      case Op::Delete: return DoDelete();
      case Op::Editor: return DoEditor();
      case Op::Feedback: return DoWindow(kFeedbackClass, [&] { Click(Ctl(mw::按钮2)); });
      case Op::Changelog: return DoWindow(kChangelogClass, [&] { Menu(main, mi::更新日志); });
      case Op::Script: return DoScript();
      case Op::Layout: return DoLayout();
      case Op::Screenshot: return DoScreenshot();
      case Op::Pause: return DoPause();
      case Op::Clicker: return DoClicker();
      case Op::Hide: return DoHide();
      case Op::TimedSwitch: return DoTimedSwitch();
    }
  }

  // Quiet first: no message box open, the worker threads of key presses done (the number
  // of threads holds still over a tenth of a second of the UI thread's timers).
  Sample Settled(int ops) {
    EXPECT_EQ(app.MessageBoxWindow(), nullptr);
    Sample s;
    WaitFor([&] {
      long before = Measure(app.pid(), ops).threads;
      WaitTimerTick(main, 100);
      s = Measure(app.pid(), ops);
      return s.threads == before;
    });
    return s;
  }

  App app;
  HWND main = nullptr, notes = nullptr;
  std::string top, root, bin, shots, klei;
  bool traditional = false, vertical = false;
  std::mt19937 rng{20130523};
};

TEST_F(SoakE2E, MixedOperationsLeaveNoGrowth) {
  int total = 150;
  if (const char* env = std::getenv("LK_SOAK_OPS")) total = std::max(50, std::atoi(env));
  const int every = std::clamp(total / 10, 10, 100);

  // The game shows its window before the program starts, so the first poll captures it.
  ASSERT_NE(StartFakeGame(bin, "dontstarve_steam.exe"), nullptr);
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  notes = StartFakeGame(top + "\\other", "notes.exe");
  ASSERT_NE(notes, nullptr);
  SetWindowPos(notes, nullptr, 780, 560, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  Click(Ctl(mw::按钮_定时备份));
  ASSERT_TRUE(WaitCaption(mw::按钮_定时备份, "定时备份:开"));

  // LK_SOAK_ONLY=name runs that kind of operation alone, to find which one grows.
  const char* only = std::getenv("LK_SOAK_ONLY");
  int weights = 0;
  for (const auto& w : kMix) weights += (!only || std::string(only) == w.name) ? w.weight : 0;
  ASSERT_GT(weights, 0) << "no operation named " << only;
  std::vector<Sample> samples{Settled(0)};
  std::vector<int> done(std::size(kMix), 0);
  DWORD started = GetTickCount();
  for (int i = 1; i <= total; ++i) {
    int pick = (int)(rng() % weights);
    size_t k = 0;
    auto weight = [&](size_t j) { return (!only || std::string(only) == kMix[j].name) ? kMix[j].weight : 0; };
    while (pick >= weight(k)) pick -= weight(k++);
    SCOPED_TRACE(std::string("operation ") + std::to_string(i) + ": " + kMix[k].name);
    Run(kMix[k].op);
    if (HasFatalFailure()) return;
    ++done[k];
    if (i % every == 0 || i == total) {
      samples.push_back(Settled(i));
      const Sample& s = samples.back();
      std::printf("soak sample: %d operations, handles %ld, threads %ld, windows %ld, memory %lld KB (%lu s)\n",
                  s.ops, s.handles, s.threads, s.windows, s.memoryKb, (GetTickCount() - started) / 1000);
      std::fflush(stdout);
    }
  }
  std::string mix;
  for (size_t k = 0; k < std::size(kMix); ++k) mix += std::string(k ? ", " : "") + kMix[k].name + " " + std::to_string(done[k]);
  std::printf("soak mix: %s\n", mix.c_str());

  // Warm-up: the first fifth of the run (caches, the first opening of each window).
  const int warm = total / 5;
  struct Rule {
    const char* name;
    double (*value)(const Sample&);
    double tolerance;
  };
  const Sample& first = samples.front();
  // The heap grows and shrinks in steps of a megabyte or two before it levels off; a
  // short run sees a step or two of that, so it judges only gross growth.
  const double memoryScale = std::max(1.0, 300.0 / total);
  const Rule rules[] = {
      {"handles", [](const Sample& s) { return (double)s.handles; }, 12.0 + first.handles * 0.03},
      {"threads", [](const Sample& s) { return (double)s.threads; }, 2.0},
      {"windows", [](const Sample& s) { return (double)s.windows; }, 2.0},
      {"memory KB", [](const Sample& s) { return (double)s.memoryKb; },
       (3072.0 + first.memoryKb * 0.05) * memoryScale},
  };
  ASSERT_GE(std::count_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.ops >= warm; }), 3);
  std::string trend;
  for (const Rule& r : rules) {
    double g = Growth(samples, warm, r.value);
    EXPECT_LE(g, r.tolerance) << r.name << " grow with the operations: about " << g << " after the warm-up";
    trend += std::string(trend.empty() ? "" : ", ") + r.name + " " + std::to_string((long long)g) + " (at most " +
             std::to_string((long long)r.tolerance) + ")";
  }
  std::printf("soak trend after the first %d operations: %s\n", warm, trend.c_str());
  EXPECT_GT(samples.front().handles, 0) << "no handle count";
  EXPECT_GT(samples.front().memoryKb, 0) << "no memory figure";
  const Sample& last = samples.back();
  std::printf("soak: %d operations, handles %ld -> %ld, threads %ld -> %ld, windows %ld -> %ld, memory %lld KB -> %lld KB\n",
              total, first.handles, last.handles, first.threads, last.threads, first.windows, last.windows,
              first.memoryKb, last.memoryKb);
  std::fflush(stdout);

  // Still answering, and it closes normally.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

}  // namespace
}  // namespace lk::e2e
