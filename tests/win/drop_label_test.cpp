// The mod drop area tells a player who runs this program as administrator that Explorer's
// drops cannot reach it.
#include <windows.h>

#include "base/elevation.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "patches/core/mod_install.h"
#include "support.h"

namespace lk::test {
namespace {

class DropLabelTest : public AppTest {
 protected:
  void TearDown() override {
    SetElevationForTests(-1, -1);
    AppTest::TearDown();
  }
  std::string Label() { return GetText(mw->Ctl(mw::标签8)); }
};

TEST_F(DropLabelTest, SaysSoWhenThisProgramHasHigherRightsThanTheShell) {
  struct Row {
    const char* name;
    int self, shell;
    std::string_view label;
  } rows[] = {
      {"administrator, Explorer not", 1, 0, patches::kDropRefusedPrompt},
      {"both as administrator", 1, 1, patches::kDropPrompt},
      {"neither", 0, 0, patches::kDropPrompt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    SetElevationForTests(r.self, r.shell);
    OpenMain();
    EXPECT_EQ(Label(), r.label);
    // The label comes back to the same text after a result was shown.
    SetText(mw->Ctl(mw::标签8), std::string(patches::kDropDone));
    RunTimer(*mw, kDropCaptionReset);
    EXPECT_EQ(Label(), r.label);
    CloseMain();
  }
}

}  // namespace
}  // namespace lk::test
