// The folder a run prepares for its client, without a display: the client
// it starts finds the build's platform folder through the platform
// client's ini, so that every figure the lobby hands out has its pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/client_settings.h"
#include "tests/support/temp_dir.h"
#include "tests/whole/table_run.h"
#include "tools/skin_builder/manifest.h"
#include "tools/table/table_figures.h"

namespace whole {
namespace {

TEST(TableRun, ItsClientFindsEveryFiguresPicturesInTheBuildsPlatformFolder) {
  testing_support::TempDir dir;
  // A lobby that ends at once: only the run folder matters here.
  RunOptions options;
  options.folder = dir.path() + "run";
  TableRun run(RunPrograms{"/bin/true", "/bin/true", "/bin/true", KSL_PROGRAM_DIR}, options);
  std::string why;
  ASSERT_TRUE(run.Launch(&why)) << why;
  // Launch gave this process the folders it gives the client.
  const CClientSettings settings("pemk");
  for (std::int32_t figure : CharacterFolders())
    for (const skin::FigureSize& size : skin::FigureSizes()) {
      const std::string path = settings.GetCharacterDir(figure) + size.file;
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
  run.WaitEnded(5000);
}

}  // namespace
}  // namespace whole
