#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/extend_document.h"
#include "extension/random.h"
#include "fitting/plugin_library.h"
#include "model/model.h"
#include "modelfile/model_document.h"
#include "support/kinetic_types_fixture.h"
#include "support/temporary_folder.h"

namespace plexa::testing {

inline std::unique_ptr<PluginLibrary> LoadBuiltPlugin(const std::string& name) {
  auto opened = PluginLibrary::Open(std::string(PLEXA_BINARY_DIR) + "/lib/" + name + ".so");
  if (auto* message = std::get_if<std::string>(&opened)) ADD_FAILURE() << *message;
  if (auto* library = std::get_if<std::unique_ptr<PluginLibrary>>(&opened)) return std::move(*library);
  return nullptr;
}

inline OutputItem Item(std::string title, int type, std::string iName) {
  OutputItem item;
  item.title = std::move(title);
  item.type = type;
  item.iName = std::move(iName);
  return item;
}

inline FitParameter Bounded(OutputItem target, double low, double high) {
  FitParameter parameter;
  parameter.minType = FitParameter::LowerNumber;
  parameter.maxType = FitParameter::UpperNumber;
  parameter.minIneq = false;
  parameter.maxIneq = false;
  parameter.minD = low;
  parameter.maxD = high;
  parameter.target.item = std::move(target);
  return parameter;
}

// Replaces the document's model by a rows x columns grid of its units,
// with no metabolite mobile.
inline bool BuildGridForTest(ModelDocument& document, uint32_t rows, uint32_t columns) {
  ExtensionSettings settings;
  settings.topology = UnitTopology::Grid;
  settings.gridRows = rows;
  settings.gridColumns = columns;
  RandomVariates random;
  return ExtendDocument(document, settings, random).ok();
}

// The exchange example A <-> B (mass action, k1 forward and k2 back, A = 1
// and B = 0 at the start): its closed form, and a document to fit it in.
class ExchangeFitTest : public BuiltInTypesTest {
 protected:
  static constexpr double kTrueK1 = 1.0;
  static constexpr double kTrueK2 = 0.5;

  static double ExchangeA(double t, double k1, double k2) {
    const double equilibrium = k2 / (k1 + k2);
    return equilibrium + (1 - equilibrium) * std::exp(-(k1 + k2) * t);
  }

  void LoadExchange(ModelDocument& document) {
    const std::string path = std::string(PLEXA_SOURCE_DIR) + "/examples/exchange.zym";
    const Status loaded = document.LoadFile(path);
    ASSERT_TRUE(loaded) << loaded.message();
    document.directory = folder_.path().string() + "/";
  }

  // Samples of A and B at t = 0.25, 0.5, ..., 5 with a relative error of
  // 1 % (normal, drawn from a fixed seed), as a blank-separated file.
  void WriteNoisyData(const std::string& name, double k1, double k2) {
    RandomVariates random;
    random.SeedR250(7);
    std::ofstream out(folder_ / name);
    out << "time A B\n";
    out.precision(10);
    for (int i = 1; i <= 20; ++i) {
      const double t = 0.25 * i;
      const double a = ExchangeA(t, k1, k2);
      out << t << ' ' << a * random.NormalDeviate(1, 0.01) << ' ' << (1 - a) * random.NormalDeviate(1, 0.01) << '\n';
    }
  }

  // A fit of both rate constants of R1 from a poor start, to data of A and
  // B at the true constants.
  void SetUpExchangeFit(ModelDocument& document) {
    LoadExchange(document);
    WriteNoisyData("data.txt", kTrueK1, kTrueK2);
    Step& step = document.model.steps[0];
    step.parameters[0] = 2.0;
    step.parameters[1] = 0.2;
    TaskSections& tasks = document.tasks;
    tasks.fitDataFile = "data.txt";
    tasks.fitSeparator = ' ';
    tasks.fitParameters = {Bounded(Item("R1.k1", 3, "R1"), 0.01, 100), Bounded(Item("R1.k2", 3, "R1"), 0.01, 100)};
    tasks.fitYItems = {Item("[A]", 1, "A"), Item("[B]", 1, "B")};
  }

  TemporaryFolder folder_{"plexa-fit-"};
};

}  // namespace plexa::testing
