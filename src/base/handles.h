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

}  // namespace lk
