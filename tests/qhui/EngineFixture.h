#pragma once
// A step engine over the fakes, a script file in a temporary folder and a clock the test moves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>

#include "qhui/QHUIEngine.h"
#include "tests/qhui/Fakes.h"
#include "tests/support/FileSystemKit.h"

namespace test_qhui {

class EngineFixture : public testing::Test {
 protected:
  EngineFixture() {
    options.vocabulary.surfaces = {"back", "flavor-gate"};
    options.echo = false;
    port.targets["knob:CUTOFF"] = {100.0f, 200.0f, 140.0f, 240.0f};
    port.targets["knob:PEAK"] = {200.0f, 200.0f, 240.0f, 240.0f};
    port.targets["id:tl-preset"] = {10.0f, 10.0f, 110.0f, 30.0f};
  }

  void writeScript(const std::string& script) const { std::ofstream(scriptPath(), std::ios::binary) << script; }
  std::filesystem::path scriptPath() const { return dir.path() / ("run" + std::to_string(run) + ".txt"); }
  std::filesystem::path outDir() const { return dir.path() / ("out" + std::to_string(run)); }

  // A second run in the same test: a new engine, script and results folder.
  void nextRun() {
    engine.reset();
    ++run;
    input.events.clear();
  }

  // Builds the engine over an already written script path.
  void construct(const std::filesystem::path& script) {
    qhui::Request request;
    request.script = script;
    request.outDir = outDir();
    engine = std::make_unique<qhui::Engine>(port, input, request, options, now);
  }

  // Writes the script, builds the engine and ticks past the start delay, which loads it.
  void load(const std::string& script) {
    writeScript(script);
    construct(scriptPath());
    tick(1500);
  }

  void tick(int ms = 16, bool nested = false) {
    now += std::chrono::milliseconds(ms);
    engine->tick(now, nested);
  }

  // Ticks every 16 ms until the final line is written (or a generous limit is reached).
  void runToEnd() {
    for (int i = 0; i < 5000 && !finished(); ++i) tick();
  }

  // A fresh run over a script that cannot be read ends at once with a load record saying why.
  void expectCannotRead(const std::filesystem::path& script, const std::string& why) {
    SCOPED_TRACE(script.string());
    nextRun();
    construct(script);
    tick(1500);
    EXPECT_THAT(lines(), testing::ElementsAre(testing::StartsWith("{\"info\":"),
                                              "{\"t\":1.50,\"i\":0,\"line\":0,\"step\":\"load " + script.string() +
                                                  "\",\"ok\":false,\"detail\":\"cannot read script: " + why + "\"}",
                                              "{\"t\":1.50,\"done\":true,\"passed\":0,\"failed\":1,\"skipped\":0}"));
  }

  std::vector<std::string> lines() const {
    std::ifstream file(outDir() / "results.jsonl", std::ios::binary);
    std::vector<std::string> result;
    for (std::string line; std::getline(file, line);) result.push_back(line);
    return result;
  }

  std::string contents() const {
    std::ifstream file(outDir() / "results.jsonl", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  bool finished() const {
    const auto all = lines();
    return !all.empty() && all.back().find("\"done\":true") != std::string::npos;
  }

  // The step records, without the info line and the final line.
  std::vector<std::string> records() const {
    std::vector<std::string> result;
    for (const std::string& line : lines())
      if (line.find("\"i\":") != std::string::npos) result.push_back(line);
    return result;
  }

  test_support::TempFolder dir;
  int run = 0;
  FakePort port;
  FakeInput input;
  qhui::EngineOptions options;
  qhui::TimePoint now = qhui::TimePoint{} + std::chrono::seconds(1000);
  std::unique_ptr<qhui::Engine> engine;
};

}  // namespace test_qhui
