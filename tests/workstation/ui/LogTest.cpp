#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/Trace.h"
#include "tests/support/TemporaryDirectory.h"
#include "workstation/ui/ErrorLog.h"
#include "workstation/ui/HostInterface.h"
#include "workstation/ui/LogText.h"

namespace {

using zephor_test::contentOf;
using zephor_test::TemporaryDirectory;

class LogTest : public testing::Test {
 protected:
  ~LogTest() override { workstation::stopDiagnostics(); }
  std::string errorLog() const { return contentOf(directory_.path("log/zephor-error.log")); }

  TemporaryDirectory directory_;
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(LogText, HidesSecrets) {
  struct Case {
    const wchar_t* text;
    const wchar_t* written;
  };
  const Case cases[] = {
      {L"token=abc&user=me", L"token=***&user=me"},
      {L"Password: geheim, user me", L"Password: *** user me"},
      {L"{\"access_token\": \"a b\", \"name\": \"x\"}", L"{\"access_token\": \"***\", \"name\": \"x\"}"},
      {L"Authorization: Bearer abc.def", L"Authorization: Bearer ***"},
      {L"sent Bearer abc.def", L"sent Bearer ***"},
      {L"PASS my secret\r\nCWD /", L"PASS ***\r\nCWD /"},
      {L"ftp://me:se@cret@host/dir", L"ftp://me:***@host/dir"},
      {L"password='open", L"password='***"},
      {L"password=", L"password="},
      {L"no token here, the password was refused", L"no token here, the password was refused"},
      {L"BYPASS 12 http://host:21/a@b", L"BYPASS 12 http://host:21/a@b"},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(workstation::withoutSecrets(c.text), c.written);
}

TEST_F(LogTest, ErrorLinesReachTheFileAsUtf8) {
  workstation::startDiagnostics(directory_.path("log"), 0);
  lfperrC(L"%s: %d\n",
          L"\x00dc"
          L"berlauf \x1b[31m\r\n",
          7);
  lfperrText(L"token=abc");
  CConsoleTrace(L"not traced", 1);
  EXPECT_TRUE(contains(errorLog(),
                       "\xc3\x9c"
                       "berlauf \\x1b[31m\n: 7\n"));
  EXPECT_TRUE(contains(errorLog(), "token=***"));
  EXPECT_FALSE(std::filesystem::exists(directory_.path("log/zephor-trace.log")));
}

TEST_F(LogTest, FullFileMovesAside) {
  workstation::startDiagnostics(directory_.path("log"), 0);
  const std::wstring line(std::size_t{64} * 1024, L'x');
  for (int i = 0; i < 100; ++i) lfperrText(line);
  EXPECT_TRUE(std::filesystem::exists(directory_.path("log/zephor-error.1.log")));
  EXPECT_LE(std::filesystem::file_size(directory_.path("log/zephor-error.1.log")), std::uintmax_t{5} * 1024 * 1024);
}

TEST_F(LogTest, LogThatCannotBeWrittenLosesTheFileOnly) {
  std::filesystem::create_directory(directory_.path("log"));
  std::filesystem::create_directory(directory_.path("log/zephor-error.log"));
  workstation::startDiagnostics(directory_.path("log"), 0);
  lfperrText(L"still heard\n");
  const auto lines = workstation::recentErrorLines();
  ASSERT_GE(lines.size(), 2U);
  EXPECT_NE(lines[lines.size() - 2].find(L"can't be written"), std::wstring::npos);
  EXPECT_EQ(lines.back(), L"still heard");
}

TEST_F(LogTest, ListenerHearsLinesOfEveryThreadButItsOwn) {
  std::mutex mutex;
  std::vector<std::wstring> heard;
  workstation::setErrorLineListener([&](const std::wstring& line) {
    lfperrText(L"from the listener");
    const std::lock_guard lock(mutex);
    heard.push_back(line);
  });
  workstation::startDiagnostics(directory_.path("log"), 0);
  {
    std::vector<std::jthread> threads;
    threads.reserve(4);
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([] {
        for (int j = 0; j < 25; ++j) lfperrC(L"line %d\n", j);
      });
    }
  }
  workstation::setErrorLineListener({});
  for (int i = 0; i < 250; ++i) lfperrText(L"unheard");
  EXPECT_EQ(workstation::recentErrorLines().size(), 200U);
  EXPECT_EQ(heard.size(), 100U);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), L"from the listener"), 0);
}

}  // namespace
