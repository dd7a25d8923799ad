#pragma once
// In-game one-key save: the small Lua script the program writes into the game, the hook
// line that makes main.lua load it, the save slot it names, and what the main window
// shows for a given script. The script and main.lua are the only state.
#include <optional>
#include <string>
#include <string_view>

#include "patches/core/script_text.h"

namespace lk::patches {

// The script as written before its substitutions: nine lines, LF ends, 216 bytes.
inline constexpr std::string_view kOneKeySaveTemplate =
    "--new\n"
    "TheInput:AddKeyUpHandler(KEY_F5, function()\n"
    "    SaveGame(\"latest\")\n"
    "    local MainCharacter = TheSim:FindFirstEntityWithTag(\"player\")\n"
    "    if MainCharacter then\n"
    "      MainCharacter.profile:Save()\n"
    "    end\n"
    "  end\n"
    ")\n";

inline constexpr std::string_view kTemplateKey = "KEY_F5";
inline constexpr std::string_view kFirstNumberedSlot = "survival_1";
inline constexpr std::string_view kAdventureWord = "adventure";
inline constexpr std::string_view kSaveCall = "SaveGame(";

// Texts of the one-key save (GBK).
inline constexpr std::string_view kSetupTitle = "请配置各项参数..";
inline constexpr std::string_view kChooseVersion = "请选择您的游戏版本。";
inline constexpr std::string_view kWarningTitle = "Attention!";
inline constexpr std::string_view kWarningText =
    "************* !Warning! *************\r\n"
    "******** 请仔细阅读以下内容!! *******\r\n"
    "=====================================\r\n"
    "新版一键保存使用方法:\r\n"
    "\r\n"
    "请在使用之前，\r\n"
    "根据您正在玩的档位\r\n"
    "按下管理器中对应的 \"1号\" \"2号\" \"3号\" \"4号\" 按钮。\r\n"
    "一键保存将会使用相应的正确存档参数。\r\n"
    "\r\n"
    "\r\n"
    "* 如果您换了别的档位玩，请再按一次相应按钮。\r\n"
    "* 如果您在玩冒险模式，请先勾选[冒险模式]再按按钮。";
inline constexpr std::string_view kSlotChangedLabel = "  更换成功。";
inline constexpr std::string_view kSlotChangedRestart = "更换成功。\r\n请务必重启游戏以使其生效。\r\n\r\n按下确认钮将重启。";
inline constexpr std::string_view kSlotChanged = "更换成功。\r\n请务必重启游戏以使其生效。";
inline constexpr std::string_view kOldOneKeySaveRemoved = "旧版一键存档已卸载。\r\n如需继续使用，请重新嵌入。";
// main.lua could not be written: the old script and its hook both stay. The path follows.
inline constexpr std::string_view kOldOneKeySaveNotRemoved = "旧版一键存档卸载失败。";
// A slot button found no script, or none with a save call to change. The path follows.
inline constexpr std::string_view kSlotScriptMissing = "更换失败。\r\n一键存档脚本不存在或无法识别，请重新嵌入:\r\n";

// "KEY_F" + the function-key number: 12 -> "KEY_F12". Empty outside 1..12.
std::string KeyName(int fkey);

// "survival_N" or "adventure_N". Empty outside 1..4.
std::string SlotName(int n, bool adventure);

// The first "KEY_F5" replaced by the key name of fkey; unchanged outside 1..12.
std::string ApplySaveKey(std::string_view script, int fkey);

// The first "latest" replaced by "survival_1": the script of a game with numbered slots.
std::string ApplyNumberedSlots(std::string_view script);

// The script as installed: the template with the save key, and for games with numbered
// slots (version 12 and above) the first slot. Empty when fkey is outside 1..12.
std::string OneKeySaveScript(int fkey, bool numberedSlots);

// main.lua loads the script: the hook line stands anywhere in it (case as written).
bool HasHook(std::string_view mainScript);

// main.lua + CR LF + hook line + CR LF.
std::string AddHook(std::string_view mainScript);

// main.lua without any hook line. First every CR LF + hook + CR LF that AddHook put
// there (ASCII case ignored), so an install and uninstall give back the file byte for
// byte; one CR LF stays where text follows directly, so that text is not glued to the
// line before the hook. Then any hook left in another form (LF ends, first line, inside
// a longer line), with its line break when it stood alone on its line. Afterwards
// HasHook is false.
std::string RemoveHook(std::string_view mainScript);

// The slot button rule: the name after the first "SaveGame(" and its quote is replaced
// by the slot name for n; the replaced length is 11 (an "adventure_N") when the script
// holds "adventure" anywhere, else 10 (a "survival_N"). Unchanged when there is no
// "SaveGame(" or n is outside 1..4.
std::string ChangeSlot(std::string_view script, int n, bool adventure);

// A slot button can change the script: it holds a "SaveGame(" call.
bool CanChangeSlot(std::string_view script);

// The first n in 1..4 whose survival or adventure slot name the script holds; 0 for none.
int CurrentSlot(std::string_view script);

// The script saves to an adventure slot: it holds "adventure" anywhere.
bool IsAdventureScript(std::string_view script);

// After the adventure box is clicked: whether the marked slot button n may be clicked,
// that is whether the script names slot n in the mode opposite to the box.
bool MarkedSlotClickable(std::string_view script, int n, bool adventureTicked);

// What the main window does at start for the one-key save script (nullopt: no file).
struct OneKeySaveAtStart {
  // A script of an older release (no "--new"): delete it, take every hook line out of
  // main.lua and show kOldOneKeySaveRemoved. The other fields then describe the window
  // without a script.
  bool removeOldScript = false;
  bool enableSlots = false;    // adventure box and the four slot buttons
  int currentSlot = 0;         // 1..4: that button marked and disabled; 0 none
  bool tickAdventure = false;  // tick the adventure box
  bool hideTutorial = true;    // the group's tutorial button
};
OneKeySaveAtStart CheckOneKeySaveAtStart(std::optional<std::string_view> script);

}  // namespace lk::patches
