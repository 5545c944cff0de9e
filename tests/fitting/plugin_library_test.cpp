/*
 * Follows the way from a fitting method's name to a loaded plug-in: PluginFileForMethod gives the
 * file name, FindPlugin looks for it in a list of folders, and PluginLibrary::Open returns either
 * the library or an error text. The plug-in patwalk.so must have been built under PLEXA_BINARY_DIR
 * beforehand.
 */
#include "fitting/plugin_library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace plexa {
namespace {

TEST(PluginLibraryTest, MethodNamesMapToTheirLibraries) {
  // Case does not matter, a bare file stem such as dicefit also works, and a method without a
  // plug-in gives an empty name.
  const std::pair<const char*, const char*> cases[] = {
      {"Levenberg-Marquardt", "dampfit.so"}, {"steepest DESCENT", "steepest.so"}, {"Hooke and Jeeves", "patwalk.so"},
      {"Random search", "dicefit.so"},       {"dicefit", "dicefit.so"},          {"Simplex", ""},
      {"", ""},
  };
  for (const auto& [method, file] : cases) EXPECT_EQ(PluginFileForMethod(method), file) << method;
}

TEST(PluginLibraryTest, LoadsAPluginAndReportsItsMethod) {
  auto opened = PluginLibrary::Open(std::string(PLEXA_BINARY_DIR) + "/lib/patwalk.so");
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<PluginLibrary>>(opened)) << std::get<std::string>(opened);
  EXPECT_EQ(std::get<std::unique_ptr<PluginLibrary>>(opened)->MethodName(), "Hooke and Jeeves");
  // The missing first folder is passed over, not treated as an error.
  EXPECT_EQ(FindPlugin("patwalk.so", {"/nonexistent", std::string(PLEXA_BINARY_DIR) + "/lib"}),
            std::string(PLEXA_BINARY_DIR) + "/lib/patwalk.so");
  EXPECT_EQ(FindPlugin("patwalk.so", {"/nonexistent"}), "");
}

TEST(PluginLibraryTest, RefusesWhatIsNoPlugin) {
  auto missing = PluginLibrary::Open("/nonexistent/dampfit.so");
  ASSERT_TRUE(std::holds_alternative<std::string>(missing));
  EXPECT_EQ(std::get<std::string>(missing).rfind("cannot load the plug-in /nonexistent/dampfit.so: ", 0), 0u);
  // The C library: a shared library without the interface's exports.
  Dl_info info{};
  // dladdr finds the file that holds getpid, so no library path is fixed here.
  ASSERT_NE(::dladdr(reinterpret_cast<void*>(&::getpid), &info), 0);
  auto foreign = PluginLibrary::Open(info.dli_fname);
  ASSERT_TRUE(std::holds_alternative<std::string>(foreign));
  EXPECT_EQ(std::get<std::string>(foreign), std::string("the plug-in ") + info.dli_fname + " does not export OptDLLInit");
}

}  // namespace
}  // namespace plexa
