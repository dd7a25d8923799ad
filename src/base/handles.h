#pragma once
// Owners for Windows handles, so every exit path releases what it opened.
#include <windows.h>

#include <utility>

namespace lk {

// Null means "none"; handles that use INVALID_HANDLE_VALUE for that are mapped to null.
template <class T, class Close>
class UniqueOf {
 public:
  UniqueOf() = default;
  explicit UniqueOf(T h) : h_(h) {}
  ~UniqueOf() { reset(); }
  UniqueOf(UniqueOf&& o) noexcept : h_(std::exchange(o.h_, T{})) {}
  UniqueOf& operator=(UniqueOf&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, T{});
    }
    return *this;
  }
  UniqueOf(const UniqueOf&) = delete;
  UniqueOf& operator=(const UniqueOf&) = delete;

  T get() const { return h_; }
  explicit operator bool() const { return h_ != T{}; }
  T* put() {
    reset();
    return &h_;
  }
  void reset(T h = T{}) {
    if (h_ != T{}) Close{}(h_);
    h_ = h;
  }

 private:
  T h_ = T{};
};

struct CloseHandleFn { void operator()(HANDLE h) const { CloseHandle(h); } };
struct FindCloseFn { void operator()(HANDLE h) const { FindClose(h); } };
struct RegCloseFn { void operator()(HKEY k) const { RegCloseKey(k); } };
struct DeleteObjectFn { void operator()(HGDIOBJ o) const { DeleteObject(o); } };
struct DeleteDcFn { void operator()(HDC dc) const { DeleteDC(dc); } };

// Process, thread, file and snapshot handles (INVALID_HANDLE_VALUE and null both mean none).
class Handle : public UniqueOf<HANDLE, CloseHandleFn> {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : UniqueOf(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
};
class FindHandle : public UniqueOf<HANDLE, FindCloseFn> {
 public:
  FindHandle() = default;
  explicit FindHandle(HANDLE h) : UniqueOf(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
};
using RegKey = UniqueOf<HKEY, RegCloseFn>;
using GdiObject = UniqueOf<HGDIOBJ, DeleteObjectFn>;
using Brush = UniqueOf<HBRUSH, DeleteObjectFn>;

// A window's device context (the screen's for a null window), released at the end.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory device context compatible with dc, deleted at the end.
class MemoryDc : public UniqueOf<HDC, DeleteDcFn> {
 public:
  explicit MemoryDc(HDC compatibleWith) : UniqueOf(CreateCompatibleDC(compatibleWith)) {}
};

// Selects obj into dc and puts the object it replaced back at the end: declare it after
// the DC and the object, so it ends first.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ obj) : dc_(dc), old_(dc && obj ? SelectObject(dc, obj) : nullptr) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace lk
