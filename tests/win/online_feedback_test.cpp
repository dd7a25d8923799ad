// The feedback window on real controls, and its mail through the loopback SMTP server.
#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "base/core/textconv.h"
#include "base/handles.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "common/loopback.h"
#include "online/core/feedback.h"
#include "online/feedback_window.h"
#include "online/internet.h"
#include "support.h"

namespace lk::test {
namespace {

using namespace testutil;

// The contact box's initial text, compared byte for byte, so the blank at the front and the two
// spaces plus full-width space at the end are part of it.
const std::string kHint = " 邮箱、QQ什么的..  　";

class FeedbackTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_FALSE(LoopbackSmtp().empty()) << "no loopback mail server (scripts/test.sh and wine-run.sh start it)";
    CreateDirectoryW(W(settings::ExeFolder()).c_str(), nullptr);
    SetOnline("ProbeAddress", ProbeAddress());
    SetOnline("MailServer", LoopbackSmtp());
    SetOnline("MailAccount", LoopbackMailAccount());
    SetOnline("MailPassword", LoopbackMailPassword());
    NewAddress();
    OpenMain();
  }
  void TearDown() override {
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
    AppTest::TearDown();
  }
  static void SetOnline(const std::string& key, const std::string& value) {
    settings::Write(online::SettingsFile(), "Online", key, value);
  }
  // A mail box of its own for what follows.
  void NewAddress() {
    address = UniqueToken("fb") + "@lk.test";
    SetOnline("FeedbackAddress", address);
  }
  HWND Open(bool suggestion) {
    HWND w = online::CreateFeedbackWindow(mw->online, suggestion);
    ShowWindow(w, SW_SHOW);
    return w;
  }
  static HWND Item(HWND w, int id) { return GetDlgItem(w, id); }
  static std::string ButtonCaption(HWND w) { return GetText(Item(w, fw::按钮1)); }
  // Presses "送信" and lets the window run until the sending thread has reported back.
  static std::string SendAndWait(HWND w) {
    SendMessageW(w, WM_TIMER, online::kFeedbackCaptionTimer, 0);  // "送信" again, so the wait is for this press
    SendMessageW(Item(w, fw::按钮1), BM_CLICK, 0, 0);
    DWORD start = GetTickCount();
    for (;;) {
      std::string c = ButtonCaption(w);
      if (c != "送信" && c != "发送中" && c != ConvertText("发送中", kConvToTraditional)) return c;
      if (GetTickCount() - start > 60000) return "(no answer)";
      WaitPumping(20);
    }
  }
  static COLORREF ContactColor(HWND w) {
    HWND box = Item(w, fw::编辑框2);
    WindowDc dc(box);
    SendMessageW(w, WM_CTLCOLOREDIT, (WPARAM)dc.get(), (LPARAM)box);
    return GetTextColor(dc.get());
  }
  static POINT Place(HWND w, int id, SIZE* size) {
    RECT r;
    GetWindowRect(Item(w, id), &r);
    size->cx = r.right - r.left;
    size->cy = r.bottom - r.top;
    MapWindowPoints(nullptr, w, (POINT*)&r, 2);
    return {r.left, r.top};
  }

  // The box in use now, both sender and recipient of the mail. NewAddress replaces it together
  // with the setting.
  std::string address;
};

TEST_F(FeedbackTest, WindowAtItsDesignPlacesInBothModes) {
  for (bool suggestion : {false, true}) {
    HWND w = Open(suggestion);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(mw->online.suggestionMode, suggestion);
    EXPECT_EQ(GetText(w), "感谢反馈 (/;ω;)/");
    EXPECT_EQ(GetText(Item(w, fw::分组框1)), suggestion ? "您的建议是.." : "您遇到的问题是..");
    EXPECT_EQ(GetText(Item(w, fw::透明标签1)), "(可选)您的联系方式:");
    EXPECT_EQ(GetText(Item(w, fw::编辑框2)), kHint);
    EXPECT_EQ(ButtonCaption(w), "送信");
    EXPECT_EQ(GetWindowLongW(Item(w, fw::编辑框1), GWL_STYLE) & ES_MULTILINE, ES_MULTILINE);
    RECT r;
    GetWindowRect(w, &r);
    // The outer size, frame and title bar included, whereas the places below are in client
    // coordinates.
    EXPECT_EQ(r.right - r.left, 311);
    EXPECT_EQ(r.bottom - r.top, 326);
    struct {
      int id, x, y, w, h;
    } places[] = {
        {fw::分组框1, 8, 8, 288, 208},  {fw::编辑框1, 16, 32, 272, 176}, {fw::透明标签1, 8, 224, 120, 16},
        {fw::编辑框2, 128, 221, 168, 24}, {fw::按钮1, 108, 256, 88, 28},
    };
    for (auto& p : places) {
      SIZE s;
      POINT o = Place(w, p.id, &s);
      EXPECT_EQ(o.x, p.x) << p.id;
      EXPECT_EQ(o.y, p.y) << p.id;
      EXPECT_EQ(s.cx, p.w) << p.id;
      EXPECT_EQ(s.cy, p.h) << p.id;
    }
    EXPECT_EQ(ContactColor(w), RGB(192, 192, 192));
    DestroyWindow(w);
    EXPECT_FALSE(mw->online.suggestionMode);  // cleared with the window
    EXPECT_EQ(mw->online.feedback, nullptr);
  }
}

// The menu entry and the button open the window modally, in their own modes.
TEST_F(FeedbackTest, MenuAndButtonOpenItModally) {
  struct Seen {
    std::string group;
    bool mainEnabled = true;
    bool open = false;
  };
  // Static because a lambda passed as a timer procedure cannot capture; the callback reaches its
  // results and the main window through these two.
  static Seen seen;
  static MainWindow* main = nullptr;
  main = mw;
  for (auto [id, group] : {std::pair{(int)mi::BUG反馈, "您遇到的问题是.."}, std::pair{(int)mw::按钮2, "您的建议是.."}}) {
    // Back to values that fail the checks below, so a callback that finds no window cannot pass on
    // the results of the round before.
    seen = {};
    // Runs inside the window's own message loop: look, then close it.
    UINT_PTR t = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      KillTimer(nullptr, id);
      HWND w = main->online.feedback;
      if (!w) return;
      seen.open = IsWindowVisible(w);
      seen.group = GetText(GetDlgItem(w, fw::分组框1));
      seen.mainEnabled = IsWindowEnabled(main->hwnd);
      // Posted, not sent: the callback returns first and the window then closes from its own
      // message loop, which lets RunCommand return.
      PostMessageW(w, WM_CLOSE, 0, 0);
    });
    RunCommand(*mw, id);
    // Covers the case where the command returned before the timer fired. After a normal round the
    // timer is already gone and this does nothing.
    KillTimer(nullptr, t);
    EXPECT_TRUE(seen.open) << id;
    EXPECT_EQ(seen.group, group);
    EXPECT_FALSE(seen.mainEnabled) << "the main window is disabled while the window is open";
    EXPECT_TRUE(IsWindowEnabled(mw->hwnd));
    EXPECT_EQ(mw->online.feedback, nullptr);
    EXPECT_FALSE(mw->online.suggestionMode);
  }
}

TEST_F(FeedbackTest, ContactHintGoesAndComesBack) {
  for (bool traditional : {false, true}) {
    SCOPED_TRACE(traditional ? "traditional" : "simplified");
    if (traditional) {
      SetCurrentDirection(kConvToTraditional);
      SetTraditionalInterface(true);
    }
    // The window must show the converted hint, and must also recognise it in that form when the
    // focus moves.
    const std::string hint = traditional ? ConvertText(kHint, kConvToTraditional) : kHint;
    HWND w = Open(false);
    HWND contact = Item(w, fw::编辑框2), message = Item(w, fw::编辑框1);
    EXPECT_EQ(GetText(contact), hint);
    if (traditional) {
      EXPECT_EQ(GetText(w), ConvertText("感谢反馈 (/;ω;)/", kConvToTraditional));
      EXPECT_EQ(GetText(Item(w, fw::分组框1)), ConvertText("您遇到的问题是..", kConvToTraditional));
      EXPECT_EQ(GetText(Item(w, fw::透明标签1)), ConvertText("(可选)您的联系方式:", kConvToTraditional));
      EXPECT_EQ(ButtonCaption(w), ConvertText("送信", kConvToTraditional));
    }
    // Focus changes notify the window synchronously, so text and colour can be checked at once
    // without pumping.
    SetFocus(contact);
    EXPECT_EQ(GetText(contact), "");
    EXPECT_EQ(ContactColor(w), RGB(96, 96, 96));
    SetFocus(message);
    EXPECT_EQ(GetText(contact), hint);
    EXPECT_EQ(ContactColor(w), RGB(192, 192, 192));
    // Real contact text stays (converted in the traditional interface) and keeps its colour.
    SetFocus(contact);
    SetText(contact, "QQ 12345 邮箱");
    SetFocus(message);
    EXPECT_EQ(GetText(contact), traditional ? "QQ 12345 郵箱" : "QQ 12345 邮箱");
    EXPECT_EQ(ContactColor(w), RGB(96, 96, 96));
    DestroyWindow(w);
  }
}

TEST_F(FeedbackTest, MailArrivesWithItsHeadersAndBody) {
  struct {
    const char* name;
    bool traditional;
    std::string message;
    std::string contact;  // empty: the hint left as it is
    // A given contact follows the message after an empty line and a label: "F9 does nothing" with
    // "12345" gives "F9 does nothing\r\n\r\n联系方式:\r\n12345". An untouched hint adds nothing, in
    // either script.
    std::string body;
    // Follows from the whole body, not just the typed text. With contact "12345" both inputs are
    // ASCII, yet the Chinese label makes it gb2312; without a contact the same message goes as
    // us-ascii.
    const char* charset;
  } rows[] = {
      {"hint left", false, "存档丢了\r\n第二行", "", "存档丢了\r\n第二行", "gb2312"},
      {"contact given", false, "F9 does nothing", "12345", "F9 does nothing\r\n\r\n联系方式:\r\n12345", "gb2312"},
      {"ASCII only", false, "F9 does nothing", "", "F9 does nothing", "us-ascii"},
      {"traditional hint left", true, "存檔丟了", "", "存檔丟了", "gb2312"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    SetCurrentDirection(r.traditional ? kConvToTraditional : kConvNone);
    SetTraditionalInterface(r.traditional);
    // A new box per row, so that the expected count of 1 holds for each.
    NewAddress();
    HWND w = Open(true);
    SetText(Item(w, fw::编辑框1), r.message);
    if (!r.contact.empty()) SetText(Item(w, fw::编辑框2), r.contact);
    std::string sent = r.traditional ? ConvertText("发送成功", kConvToTraditional) : "发送成功";
    ASSERT_EQ(SendAndWait(w), sent);
    ReceivedMail m = LastMail(address);
    ASSERT_TRUE(m.found);
    EXPECT_EQ(m.info["count"], "1");
    EXPECT_EQ(m.info["mail-from"], address);
    EXPECT_EQ(m.info["rcpt"], address);
    EXPECT_EQ(m.info["auth"], "LOGIN " + LoopbackMailAccount());
    EXPECT_NE(m.info["helo"], "");
    EXPECT_EQ(m.Header("Subject"), "LarderkeepDebugMessage");
    EXPECT_EQ(m.Header("From"), "\"" + address + "\" <" + address + ">");
    EXPECT_EQ(m.Header("To"), "<" + address + ">");
    EXPECT_EQ(m.Header("MIME-Version"), "1.0");
    EXPECT_EQ(m.Header("Content-Type"), std::string("text/plain; charset=\"") + r.charset + "\"");
    EXPECT_EQ(m.Header("Content-Transfer-Encoding"), "base64");
    EXPECT_EQ(m.info["charset"], r.charset);
    EXPECT_EQ(m.Body(), r.body);
    // The caption comes back with the window's timer.
    SendMessageW(w, WM_TIMER, online::kFeedbackCaptionTimer, 0);
    EXPECT_EQ(ButtonCaption(w), r.traditional ? ConvertText("送信", kConvToTraditional) : "送信");
    DestroyWindow(w);
  }
}

// Each row spoils at most one setting and leaves the rest working, so the caption can be put down
// to that setting. "offline and empty" fixes the precedence: the missing connection is reported
// before the empty message.
TEST_F(FeedbackTest, NothingIsSentWhenItCannotOrShouldNot) {
  struct {
    const char* name;
    // The setting to spoil; an empty string leaves them all as they are.
    const char* key;
    std::string value;
    std::string message;
    std::string caption;
  } rows[] = {
      {"empty message", "", "", "", "请填点什么"},
      {"offline", "ProbeAddress", "http://127.0.0.1:1/", "hello", "未联网"},
      {"offline and empty", "ProbeAddress", "http://127.0.0.1:1/", "", "未联网"},
      {"wrong password", "MailPassword", "not-the-password", "hello", "发送失败"},
      {"no account", "MailAccount", "", "hello", "发送失败"},
      {"no password", "MailPassword", "", "hello", "发送失败"},
      {"no mail server there", "MailServer", "127.0.0.1:1", "hello", "发送失败"},
      {"unusable feedback address", "FeedbackAddress", "no address", "hello", "发送失败"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    // Has to come before the override: NewAddress writes FeedbackAddress itself and would undo the
    // last row's value.
    NewAddress();
    std::string old;
    if (*r.key) {
      old = online::Setting(r.key);
      SetOnline(r.key, r.value);
    }
    HWND w = Open(false);
    SetText(Item(w, fw::编辑框1), r.message);
    EXPECT_EQ(SendAndWait(w), r.caption);
    // Asks the server too, since a failure caption alone would not show that no mail went out.
    EXPECT_FALSE(LastMail(address).found);
    DestroyWindow(w);
    if (*r.key) SetOnline(r.key, old);
  }
}

// "localhost:<port>" of a loopback server: the name its certificate is made out to.
std::string ByName(const std::string& hostPort) { return "localhost" + hostPort.substr(hostPort.find(':')); }

// Puts the loopback mail server's certificate among the current user's trusted roots while
// it lives, as a real provider's certificate would be.
class TrustedRoot {
 public:
  // Decodes the PEM text to DER in two calls, the first for the size and the second for the bytes.
  // A failure at any step leaves added() false, which the test asserts on.
  explicit TrustedRoot(const std::string& pem) {
    DWORD n = 0;
    if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &n, nullptr, nullptr)) return;
    std::vector<BYTE> der(n);
    if (!CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &n, nullptr, nullptr)) return;
    cert_ = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), n);
    added_ = cert_ && CertAddEncodedCertificateToSystemStoreW(L"ROOT", der.data(), n);
  }
  // Remove looks the certificate up by cert_, so the context is freed after it. Running here also
  // takes the root out again when an ASSERT leaves the test early.
  ~TrustedRoot() {
    if (!cert_) return;
    Remove();
    CertFreeCertificateContext(cert_);
  }
  bool added() const { return added_; }
  // Whether the system's root store holds it now.
  bool Trusted() const {
    HCERTSTORE s = CertOpenSystemStoreW(0, L"ROOT");
    PCCERT_CONTEXT c = s ? CertFindCertificateInStore(s, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cert_, nullptr)
                         : nullptr;
    if (c) CertFreeCertificateContext(c);
    if (s) CertCloseStore(s, 0);
    return c != nullptr;
  }
  // Opens the current user's registry store itself. Calling it again is harmless: the search finds
  // nothing and the store is just closed.
  void Remove() {
    HCERTSTORE s = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"ROOT");
    if (!s) return;
    // No CertFreeCertificateContext here: the delete call frees the context even when it fails.
    if (PCCERT_CONTEXT c = CertFindCertificateInStore(s, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cert_, nullptr))
      CertDeleteCertificateFromStore(c);
    CertCloseStore(s, 0);
  }

 private:
  // Owned by this object; it is also the search key for Trusted and Remove. Null if decoding
  // failed.
  PCCERT_CONTEXT cert_ = nullptr;
  bool added_ = false;
};

// Servers that offer STARTTLS: the certificate is checked unless online.ini says
// MailVerifyCertificate=0, and the password never travels in the clear to them. The
// loopback certificate is self-signed: no store vouches for it.
class FeedbackTlsTest : public FeedbackTest {
 protected:
  struct Row {
    const char* name;
    std::string server;
    const char* verify;  // MailVerifyCertificate; nullptr: not in online.ini
    std::string caption;
    std::string login;  // the one attempt the server saw; empty: none
  };
  void SetUp() override {
    FeedbackTest::SetUp();
    ASSERT_FALSE(LoopbackSmtpTls().empty()) << "no STARTTLS mail servers (scripts/wine-env.sh starts them)";
  }
  void TearDown() override {
    SetVerify(nullptr);
    FeedbackTest::TearDown();
  }
  // A null value deletes the key, which is how the default gets tested. SetOnline takes a string
  // and could not express a missing key.
  static void SetVerify(const char* value) {
    WritePrivateProfileStringW(L"Online", L"MailVerifyCertificate", value ? W(value).c_str() : nullptr,
                               W(online::SettingsFile()).c_str());
  }
  void Check(const Row& r) {
    SCOPED_TRACE(r.name);
    NewAddress();
    // A login of its own per row, so LoginAttempts returns this row's attempts and no earlier
    // ones. The password remains the right one from SetUp.
    std::string login = LoopbackMailAccount() + "+" + UniqueToken("tls");
    SetOnline("MailServer", r.server);
    SetOnline("MailAccount", login);
    SetVerify(r.verify);
    HWND w = Open(false);
    SetText(Item(w, fw::编辑框1), "over TLS");
    EXPECT_EQ(SendAndWait(w), r.caption);
    EXPECT_EQ(LastMail(address).found, r.caption == "发送成功");
    std::vector<std::string> expected;
    if (!r.login.empty()) expected.push_back(r.login);
    // Compares the whole list, so a second attempt fails the row as well as a missing or
    // unexpected one.
    EXPECT_EQ(LoginAttempts(login), expected);
    DestroyWindow(w);
  }
};

// With the check off a wrong name is accepted too, hence the row by address. A refused STARTTLS
// fails even then: the expected empty login shows there is no falling back to a plain one.
TEST_F(FeedbackTlsTest, UnvouchedCertificateOnlyWithTheCheckOff) {
  Row rows[] = {
      {"check by default", ByName(LoopbackSmtpTls()), nullptr, "发送失败", ""},
      {"check on", ByName(LoopbackSmtpTls()), "1", "发送失败", ""},
      {"check off", ByName(LoopbackSmtpTls()), "0", "发送成功", "SMTP_TLS LOGIN tls=yes password=right"},
      {"check off, by address", LoopbackSmtpTls(), "0", "发送成功", "SMTP_TLS LOGIN tls=yes password=right"},
      {"STARTTLS offered, then refused", LoopbackSmtpTlsRefused(), "0", "发送失败", ""},
      {"STARTTLS offered, then refused, check on", LoopbackSmtpTlsRefused(), nullptr, "发送失败", ""},
      // A server without STARTTLS still gets the plain login, as before.
      {"no STARTTLS offered", LoopbackSmtp(), nullptr, "发送成功", "SMTP LOGIN tls=no password=right"},
  };
  for (const Row& r : rows) Check(r);
}

// Once the system trusts the certificate the mail goes, to the name it is made out to only.
TEST_F(FeedbackTlsTest, CertificateTheSystemTrusts) {
  TrustedRoot root(LoopbackSmtpCertificate());
  ASSERT_TRUE(root.added());
  ASSERT_TRUE(root.Trusted());
  // The same server is reached by two names. "localhost" matches the certificate and succeeds; the
  // address fails although the root is trusted, so trust does not replace the name check.
  Check({"its name", ByName(LoopbackSmtpTls()), nullptr, "发送成功", "SMTP_TLS LOGIN tls=yes password=right"});
  Check({"another name", LoopbackSmtpTls(), "1", "发送失败", ""});
  root.Remove();
  EXPECT_FALSE(root.Trusted());
  // The earlier success must not carry over: the certificate is judged afresh for this connection.
  Check({"trusted no more", ByName(LoopbackSmtpTls()), nullptr, "发送失败", ""});
}

// The first click is sent raw because SendAndWait would wait for its answer. SendAndWait then
// presses again during the sending, and a count of 1 shows that this press was dropped.
TEST_F(FeedbackTest, SecondPressWhileSendingSendsNothing) {
  HWND w = Open(false);
  SetText(Item(w, fw::编辑框1), "only once");
  SendMessageW(Item(w, fw::按钮1), BM_CLICK, 0, 0);  // the thread is on its way
  ASSERT_EQ(SendAndWait(w), "发送成功");
  ReceivedMail m = LastMail(address);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.info["count"], "1");
  // Once the answer is in, the button sends again.
  ASSERT_EQ(SendAndWait(w), "发送成功");
  // Same address as before, so the second mail adds to the first and the count becomes 2.
  EXPECT_EQ(LastMail(address).info["count"], "2");
  DestroyWindow(w);
}

// Without a worker thread the press says the mail did not go; the button works again
// afterwards. A window closed while its mail is on its way is left alone by the answer.
TEST_F(FeedbackTest, NoWorkerSaysNotSentAndClosingWhileSendingIsSafe) {
  HWND w = Open(false);
  SetText(Item(w, fw::编辑框1), "no thread");
  FailWorkerStartsForTests(true);
  EXPECT_EQ(SendAndWait(w), "发送失败");
  FailWorkerStartsForTests(false);
  EXPECT_FALSE(LastMail(address).found);
  EXPECT_EQ(SendAndWait(w), "发送成功");

  SendMessageW(w, WM_TIMER, online::kFeedbackCaptionTimer, 0);
  SendMessageW(Item(w, fw::按钮1), BM_CLICK, 0, 0);
  DestroyWindow(w);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_EQ(mw->online.feedback, nullptr);
}

}  // namespace
}  // namespace lk::test
