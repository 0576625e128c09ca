/*
 * Replaces the URL and folder openers with recorders and checks which requests get through to
 * them. Each table row pairs an input with the answer expected. The recorded list then shows that
 * refused inputs never reached the opener and accepted ones arrived unchanged.
 */
#include "port/open_url.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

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
  // The opener holds a reference to the local vector, so it is taken out before the vector goes
  // out of scope.
  port::SetUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], "HTTPS://example.com/a?b=c");
}

TEST(OpenUrl, OnlyExistingFoldersByAbsolutePathReachTheFolderOpener) {
  testing_support::TempDir dir;
  // The path from TempDir already ends in '/', so names are appended directly; the second table
  // row relies on that slash too.
  const std::string folder = dir.path() + "shots";
  std::filesystem::create_directory(folder);
  std::ofstream(dir.path() + "run.sh") << "#!/bin/sh\n";
  std::vector<std::string> opened;
  port::SetFolderOpener([&](const std::string& path) {
    opened.push_back(path);
    return true;
  });
  struct Case { std::string path; bool opens; } cases[] = {
      {folder, true},
      {dir.path(), true},                 // with its trailing '/'
      {dir.path() + "run.sh", false},     // a file is never opened
      {dir.path() + "missing", false},
      {"shots", false},                   // not absolute
      {"C:\\temp", false},
      {folder + "\n", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(port::OpenFolder(c.path), c.opens) << c.path;
  port::SetFolderOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<std::string>{folder, dir.path()}));
}

}  // namespace
