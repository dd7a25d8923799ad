#pragma once
// SkinH_EL.dll: the program's own skin engine. The program loads it with LoadLibrary and
// GetProcAddress; this header is the contract for both sides.
//
//   int WINAPI SkinH_AttachEx(const char* skinFile, const char* password);
//     skinFile: full path of a skin file, GBK (code page 936) text.
//     password: unused by our skins (any text, nullptr allowed).
//     Reads and checks the skin file; on success gives every window of the calling thread
//     the skin's look (the windows that exist and every window created later) and returns
//     kSkinOk. On a failure nothing changes and a negative code comes back.
//
//   int WINAPI SkinH_Detach(void);
//     Gives the calling thread's windows their own look back (tests, hosts that unload).
#include <windows.h>

inline constexpr int kSkinOk = 0;
inline constexpr int kSkinUnreadable = -1;  // the file could not be opened or read
inline constexpr int kSkinBadFile = -2;     // not a skin file: wrong magic, short, bad values
inline constexpr int kSkinNoHook = -3;      // the window hook could not be installed

using SkinAttachExFn = int(WINAPI*)(const char* skinFile, const char* password);
using SkinDetachFn = int(WINAPI*)();

// Set on every window the engine has taken over (GetProp != nullptr).
inline constexpr const wchar_t* kSkinnedProp = L"SkinH_EL.Skinned";
