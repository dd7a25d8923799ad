#pragma once
// What a backup holds, shown as a tooltip of the backup list when the mouse rests on an
// entry or an entry is selected, and for the current save over the "存档状态:" caption.
// Descriptions are read when first shown (on the worker) and kept per backup.
#include <cstdint>
#include <string>

#include "saves/core/save_file.h"
#include "saves/saves.h"

namespace lk::saves {

// Makes the tooltip and hooks it to the list and the caption (once).
void CreateBackupTips(Saves& sv);
void DestroyBackupTips(Saves& sv);

// What a backup made or read holds, kept for its tooltip.
void RememberDescription(Saves& sv, const std::string& name, const SaveSummary& s, std::uint64_t bytes);
void ForgetDescriptions(Saves& sv);

// Shows the tooltip of entry item (-1: the current save), as resting the mouse or a
// selection does.
void ShowTip(Saves& sv, int item);
void HideTip(Saves& sv);
// The text the tooltip shows now; empty when hidden.
std::string TipText(Saves& sv);

// The tooltip's text while a description is read.
inline constexpr const char* kTipReading = "正在读取…";

}  // namespace lk::saves
