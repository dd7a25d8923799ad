#pragma once
// The changelog window's texts and the version history.
#include <string>
#include <string_view>

namespace lk::ui {

inline constexpr std::string_view kChangelogTitle = "感谢使用 (/°ω°)/";
inline constexpr std::string_view kChangelogOk = "确认";
inline constexpr std::string_view kChangelogHeading = "Update info";
inline constexpr std::string_view kProductName = "Larderkeep";

// The version history, newest first, lines joined with CR LF. Each release:
//   "1.77丨+ change"          the version, "丨", a mark (+ added, * fixed or improved,
//   "    丨* change"          - removed) and the change; later lines of the release
//   "    丨  └ more words"    indented by the version's width; "└" continues a change.
// Releases are separated by an empty line.
std::string ChangelogText();

}  // namespace lk::ui
