/*
 * Plays both ends of a shell file drag for tests: a data object that serves a list of paths as
 * CF_HDROP, and a drop source that decides when the button is released. The drag loop polls the
 * source, whose feedback call records that the target accepts a copy, and the next poll then
 * drops.
 */
#include "common/hdrop.h"

#include <shlobj.h>

#include "base/com_object.h"

namespace lk::test {

namespace {

template <class I>
using Unknown = ComObject<I>;

class HdropData : public Unknown<IDataObject> {
 public:
  // Each path ends in a null and one more null ends the list: "a" and "b" become a, null, b, null,
  // null.
  explicit HdropData(const std::vector<std::wstring>& paths) {
    for (const std::wstring& p : paths) list_ += p + L'\0';
    list_ += L'\0';
  }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
    size_t bytes = sizeof(DROPFILES) + list_.size() * sizeof(wchar_t);
    // GHND zeroes the block, so the drop point and the fNC flag stay 0. Each call allocates a new
    // block, and the null pUnkForRelease below leaves freeing it to the receiver.
    HGLOBAL g = GlobalAlloc(GHND, bytes);
    if (!g) return E_OUTOFMEMORY;
    auto* df = (DROPFILES*)GlobalLock(g);
    df->pFiles = sizeof(DROPFILES);
    df->fWide = TRUE;
    memcpy(df + 1, list_.data(), list_.size() * sizeof(wchar_t));
    GlobalUnlock(g);
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = g;
    m->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
    // tymed is a set of bits, so a caller that offers other media besides global memory is
    // accepted too.
    return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // The COM contract wants ptd cleared even when the call fails.
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dir, IEnumFORMATETC** out) override {
    if (dir != DATADIR_GET) return E_NOTIMPL;
    FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &f, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::wstring list_;
};

// Holds the button until the target under the cursor shows the copy effect, then lets
// go; gives up after a while so a test never hangs.
class DroppingSource : public Unknown<IDropSource> {
 public:
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD) override {
    // The limit comes first: 400 polls may pass, and the 401st cancels even if the target has
    // accepted.
    if (escape || ++queries_ > 400) return DRAGDROP_S_CANCEL;
    return accepted_ ? DRAGDROP_S_DROP : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    if (effect & DROPEFFECT_COPY) accepted_ = true;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

 private:
  int queries_ = 0;
  bool accepted_ = false;
};

}  // namespace

IDataObject* NewHdropData(const std::vector<std::wstring>& paths) { return new HdropData(paths); }
IDropSource* NewDroppingSource() { return new DroppingSource; }

}  // namespace lk::test
