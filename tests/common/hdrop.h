#pragma once
// Files and folders being dragged, as the shell offers them: an OLE data object with
// CF_HDROP, and a drag source that lets go over a target that takes them.
#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

namespace lk::test {

// A data object holding CF_HDROP (wide paths), reference count 1.
IDataObject* NewHdropData(const std::vector<std::wstring>& paths);
// A drop source that drops as soon as the target shows the copy effect, and cancels
// when it never does; reference count 1.
IDropSource* NewDroppingSource();

}  // namespace lk::test
