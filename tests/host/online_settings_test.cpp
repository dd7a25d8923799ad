// The online settings: mail server text and the built-in addresses.
#include <gtest/gtest.h>

#include "online/core/mime.h"
#include "online/core/online_settings.h"
#include "online/core/update_check.h"

namespace lk::online {
namespace {

TEST(OnlineSettings, MailServerWithOptionalPort) {
  struct {
    const char* text;
    bool ok;
    const char* host = "";
    int port = 0;
  } cases[] = {
      {"smtp.quillfen.example", true, "smtp.quillfen.example", 25},
      {"smtp.quillfen.example:587", true, "smtp.quillfen.example", 587},
      {"  127.0.0.1:2525 ", true, "127.0.0.1", 2525},
      {"[::1]", true, "[::1]", 25},
      {"[::1]:2525", true, "[::1]", 2525},
      {"", false},
      {"   ", false},
      {":25", false},
      {"smtp.example:", false},
      {"smtp.example:0", false},
      {"smtp.example:65536", false},
      {"smtp.example:-1", false},
      {"smtp.example:25x", false},
      {"smtp.example:25:26", false},
      {"smtp://smtp.example", false},
      {"smtp example", false},
      {"smtp.example/x", false},
      {"[::1", false},
      {"[::1]25", false},
  };
  for (auto& c : cases) {
    MailServer m = ParseMailServer(c.text);
    EXPECT_EQ(m.ok, c.ok) << c.text;
    if (!c.ok || !m.ok) continue;
    EXPECT_EQ(m.host, c.host) << c.text;
    EXPECT_EQ(m.port, c.port) << c.text;
  }
}

TEST(OnlineSettings, MissingValuesFallBackToTheBuiltInOnes) {
  EXPECT_EQ(SettingOr("", kDefaultUpdatePage), kDefaultUpdatePage);
  EXPECT_EQ(SettingOr("http://127.0.0.1:8080/v.html", kDefaultUpdatePage), "http://127.0.0.1:8080/v.html");
  EXPECT_EQ(SettingOr("", ""), "");  // account and password: nothing to fall back to
}

TEST(OnlineSettings, BuiltInValuesAreUsable) {
  for (std::string_view page : {kDefaultUpdatePage, kDefaultProbeAddress, kDefaultForumPage}) {
    EXPECT_TRUE(SplitHttpAddress(page).ok) << page;
    EXPECT_TRUE(IsWebAddress(page)) << page;
  }
  EXPECT_TRUE(ParseMailServer(kDefaultMailServer).ok);
  EXPECT_EQ(ParseMailServer(kDefaultMailServer).port, 25);
  EXPECT_TRUE(IsMailAddress(kDefaultFeedbackAddress));
}

}  // namespace
}  // namespace lk::online
