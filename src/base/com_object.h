#pragma once
// The reference counting and interface lookup every COM object of ours needs: a class
// implements interface I by deriving from ComObject<I> and writing only I's own methods.
#include <windows.h>
#include <unknwn.h>

namespace lk {

template <class I>
class ComObject : public I {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == __uuidof(I)) {
      *out = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return n;
  }
  virtual ~ComObject() = default;

 private:
  LONG refs_ = 1;  // the creator's reference
};

}  // namespace lk
