// The drop area of "MOD自动安装": an OLE drop target that takes files and folders from the
// shell. It is registered on the main window and answers only over the group box, so a
// drop anywhere on the visible prompt reaches it.
#include "patches/mod_install.h"

#include <shellapi.h>

#include <string>

#include "base/com_object.h"
#include "base/core/textconv.h"
#include "base/elevation.h"
#include "base/wintext.h"
#include "patches/core/mod_install.h"

namespace lk::patches {

namespace {

FORMATETC HdropFormat() { return {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

class DropArea final : public ComObject<IDropTarget> {
 public:
  explicit DropArea(Patches& p) : p_(p) {}

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
    FORMATETC f = HdropFormat();
    hasFiles_ = data && data->QueryGetData(&f) == S_OK;
    *effect = Effect(pt, *effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL pt, DWORD* effect) override {
    *effect = Effect(pt, *effect);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override {
    hasFiles_ = false;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) override {
    *effect = Effect(pt, *effect);
    hasFiles_ = false;
    if (*effect == DROPEFFECT_NONE || !data) return S_OK;
    FORMATETC f = HdropFormat();
    STGMEDIUM medium{};
    if (data->GetData(&f, &medium) != S_OK) {
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    std::string list;
    bool refused = false;
    if (auto drop = (HDROP)GlobalLock(medium.hGlobal)) {
      UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), (UINT)path.size()));
        std::string gbk;
        if (path.empty() || !ToGbk(path, gbk)) {
          refused = true;  // passed on as GBK it would name another file
          gbk.clear();
        }
        list += gbk;
        if (n > 1) list += "\r\n";
      }
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    TakeDrop(p_, list, refused);
    return S_OK;
  }

 private:
  DWORD Effect(POINTL pt, DWORD allowed) const {
    RECT area;
    if (!hasFiles_ || !(allowed & DROPEFFECT_COPY) || !GetWindowRect(p_.ui->Ctl(mw::分组框7), &area) ||
        !PtInRect(&area, POINT{pt.x, pt.y}))
      return DROPEFFECT_NONE;
    return DROPEFFECT_COPY;
  }

  Patches& p_;
  bool hasFiles_ = false;
};

}  // namespace

void DropTargetAtStart(Patches& p) {
  auto* area = new DropArea(p);
  if (RegisterDragDrop(p.ui->hwnd, area) == S_OK)
    p.拖放对象1 = area;
  else
    area->Release();
  // Explorer's drops never reach a program of higher rights: the label says so rather
  // than invite a drop that cannot come.
  p.shellDropsRefused = ShellDropsRefused();
  if (p.shellDropsRefused) SetText(p.ui->Ctl(mw::标签8), ShowText(std::string(kDropRefusedPrompt)));
}

void RevokeDropTarget(Patches& p) {
  if (!p.拖放对象1) return;
  RevokeDragDrop(p.ui->hwnd);
  p.拖放对象1->Release();
  p.拖放对象1 = nullptr;
}

}  // namespace lk::patches
