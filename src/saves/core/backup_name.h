#pragma once
// Backup names and the list entries shown for them. A backup is a folder named after
// the moment it was made; the list shows the same five numbers in a friendlier form
// and every operation turns the entry back into the folder name.
#include <string>
#include <string_view>
#include <vector>

#include "base/core/localtime.h"

namespace lk::saves {

// " [A]": appended to the names and entries of automatic backups.
inline constexpr std::string_view kAutoSuffix = " [A]";

// year@month@day, two blanks, hour@minute@second; no leading zeros.
std::string BackupName(const LocalTime& t);

// "2013@5@23  9@5@7" -> "2013/5/23  9:5:7". Empty for names that do not split into
// exactly five parts at "@" (those are not listed).
std::string EntryOfFolderName(std::string_view name);

// The same straight from the name as the file system gives it (UTF-16), for filling a
// long list without a round trip through GBK. Backup names are plain ASCII: for those
// *entry is set (empty when not listed) and true returned; any other name returns false
// and goes through EntryOfFolderName.
bool EntryOfAsciiFolderName(std::wstring_view name, std::wstring& entry);

// The inverse: "2013/5/23  9:5:7" -> "2013@5@23  9@5@7". Empty when the entry is not
// three pieces at "/" with three pieces at ":" in the last one.
std::string FolderNameOfEntry(std::string_view entry);

// Exactly the shape this program gives its backups: six numbers of up to five digits,
// "N@N@N  N@N@N", optionally followed by " [A]". Only such folders are ever removed.
bool IsBackupName(std::string_view name);

// An automatic backup's entry: it ends with "]".
bool IsAutomaticEntry(std::string_view entry);

// One folder name, never a path: not empty, not "." or "..", no backslash or slash
// (trail bytes of double-byte characters are not separators), no drive colon.
bool IsPlainFolderName(std::string_view name);

// The date and time a backup name was made at, for ordering backups by age: the six
// numbers of "N@N@N  N@N@N" (names have no leading zeros, so their text order is not
// their age order). False for names that are not backup names.
bool BackupTimeOf(std::string_view name, LocalTime& t);
// a was made before b.
bool Earlier(const LocalTime& a, const LocalTime& b);

// Temporary folders the program makes beside saves and backups, named
// "~lk" + kind + "." + number + "." + number + "." + number. None holds "@", so none is
// ever listed as a backup.
enum class TempKind {
  kNone,
  kBackupCopy,   // "backup": a backup being copied
  kDeleted,      // "del": a backup moved aside to be removed
  kRestoreCopy,  // "restore": a backup being copied back for a restore
  kOldSave,      // "old": the save moved aside by a restore
  kKeptSave,     // "kept": an old save a restore could not put back, already reported
};
const char* TempKindTag(TempKind kind);
// The kind of a folder name of exactly that shape; kNone for anything else.
TempKind TempKindOf(std::string_view name);

// Splits GBK text at a single-byte separator, never inside a double-byte character
// ("@" is 0x40, which is also a valid trail byte).
std::vector<std::string> SplitGbk(std::string_view s, char sep);

}  // namespace lk::saves
