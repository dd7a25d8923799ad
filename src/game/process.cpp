#include "game/process.h"

#include <winternl.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/core/gbk.h"
#include "base/handles.h"

namespace lk::proc {

std::vector<ProcessEntry> ProcessList() {
  // The whole list in one system call. A toolhelp snapshot makes a mapping of its own and,
  // under Wine, maps it again for every entry read: the status poll walks the list every
  // 600 ms while no game runs, and the single-instance check walks it at every start.
  using QueryFn = LONG(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
  static const QueryFn query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  constexpr ULONG kSystemProcessInformation = 5;
  constexpr LONG kInfoLengthMismatch = (LONG)0xC0000004;
  std::vector<ProcessEntry> list;
  if (!query) return list;
  ULONG size = 256 * 1024;
  std::unique_ptr<unsigned char[]> buf;
  LONG status = kInfoLengthMismatch;
  // The list can grow between asking for its size and reading it.
  for (int tries = 0; tries < 6 && status == kInfoLengthMismatch; ++tries) {
    buf.reset(new unsigned char[size]);
    ULONG needed = 0;
    status = query(kSystemProcessInformation, buf.get(), size, &needed);
    if (status == kInfoLengthMismatch) size = std::max(size * 2, needed + 64 * 1024);
  }
  if (status < 0) return list;
  for (size_t offset = 0;;) {
    const auto* p = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buf.get() + offset);
    if (DWORD pid = (DWORD)(ULONG_PTR)p->UniqueProcessId)
      list.push_back({pid, p->ImageName.Buffer ? std::wstring(p->ImageName.Buffer, p->ImageName.Length / sizeof(wchar_t))
                                               : std::wstring()});
    if (!p->NextEntryOffset || offset + p->NextEntryOffset >= size) break;
    offset += p->NextEntryOffset;
  }
  return list;
}

bool Exists(const std::string& exeName) { return IdOf(exeName) != 0; }

DWORD IdOf(const std::string& exeName) {
  DWORD found = 0;
  ForEachProcess([&](DWORD pid, const std::string& name) {
    if (EqualsNoCase(name, exeName)) {
      found = pid;
      return false;
    }
    return true;
  });
  return found;
}

std::string ExeNameOf(DWORD pid) {
  std::string result;
  ForEachProcess([&](DWORD p, const std::string& name) {
    if (p == pid) {
      result = name;
      return false;
    }
    return true;
  });
  return result;
}

namespace {
struct FindCtx {
  std::vector<DWORD> pids;  // processes running that executable
  HWND found;
};

BOOL CALLBACK FindProc(HWND hwnd, LPARAM lp) {
  auto* ctx = reinterpret_cast<FindCtx*>(lp);
  if (!IsWindowVisible(hwnd)) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  for (DWORD p : ctx->pids) {
    if (p == pid) {
      ctx->found = hwnd;
      return FALSE;
    }
  }
  return TRUE;
}
}  // namespace

HWND FindWindowOf(const std::string& exeName) {
  // One snapshot for the whole walk: the poll and the single-instance check run this.
  FindCtx ctx{{}, nullptr};
  ForEachProcess([&](DWORD pid, const std::string& name) {
    if (EqualsNoCase(name, exeName)) ctx.pids.push_back(pid);
    return true;
  });
  if (ctx.pids.empty()) return nullptr;
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&ctx));
  return ctx.found;
}

namespace {
std::function<DWORD(DWORD, DWORD)> g_openFailure;

void Note(DWORD* error, DWORD value) {
  if (error) *error = value;
}
}  // namespace

HANDLE OpenWithRights(DWORD pid, DWORD rights, DWORD* error) {
  if (g_openFailure) {
    if (DWORD e = g_openFailure(pid, rights)) {
      Note(error, e);
      return nullptr;
    }
  }
  HANDLE h = OpenProcess(rights, FALSE, pid);
  if (!h) Note(error, GetLastError());
  return h;
}

void SetOpenProcessFailureForTests(std::function<DWORD(DWORD, DWORD)> failure) { g_openFailure = std::move(failure); }

bool SuspendOrResume(DWORD pid, bool resume, DWORD* error) {
  Note(error, ERROR_GEN_FAILURE);
  using NtFn = LONG(NTAPI*)(HANDLE);
  HMODULE ntdll = GetModuleHandleW(L"NTDLL.DLL");
  if (!ntdll) return false;
  auto fn = reinterpret_cast<NtFn>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, resume ? "ZwResumeProcess" : "ZwSuspendProcess")));
  if (!fn) return false;
  Handle h(OpenWithRights(pid, PROCESS_SUSPEND_RESUME, error));
  if (!h) return false;
  if (fn(h.get()) != 0) return false;
  Note(error, ERROR_SUCCESS);
  return true;
}

bool EndByName(const std::string& exeName, DWORD* error) {
  DWORD pid = 0;
  if (HWND titled = FindWindowW(nullptr, W(exeName).c_str())) {
    DWORD owner = 0;
    GetWindowThreadProcessId(titled, &owner);
    // An editor or explorer window may carry that title too: never end those.
    if (owner && EqualsNoCase(ExeNameOf(owner), exeName)) pid = owner;
  }
  if (!pid) pid = IdOf(exeName);
  if (!pid) {
    Note(error, ERROR_NOT_FOUND);
    return false;
  }
  Handle h(OpenWithRights(pid, PROCESS_TERMINATE, error));
  if (!h) return false;
  if (!TerminateProcess(h.get(), 0)) {
    Note(error, GetLastError());
    return false;
  }
  Note(error, ERROR_SUCCESS);
  return true;
}

}  // namespace lk::proc
