#include "port/open_url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OpenUrl, OnlyWebAddressesReachTheOpener) {
  std::vector<std::string> opened;
  port::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case { const char* url; bool web; } cases[] = {
      {"http://example.com/", true}, {"HTTPS://example.com/a?b=c", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"http://a/\nb", false}, {"", false}, {"-http://x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(port::IsWebUrl(c.url), c.web) << c.url;
    EXPECT_EQ(port::OpenWebUrl(c.url), c.web) << c.url;
  }
  port::SetUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "HTTPS://example.com/a?b=c");
}

}  // namespace
