/*
 * Works out which script a run should execute and where its results go, with the environment
 * taking precedence over a trigger file in the user's home. peek does the looking up and changes
 * nothing on disk, requested reduces it to a yes or no, and take builds on it and then claims a
 * trigger file by renaming it. An empty path stands for a location that cannot be worked out, so
 * callers test for that before using one.
 */
#include "qhui/QHUIRequest.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace qhui {

EnvLookup processEnv() {
  return [](const char* name) {
    // getenv gives null for an unset variable, and building a std::string from null is undefined;
    // set-but-empty and unset therefore read alike.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
  };
}

bool validProductSlug(const std::string& slug) {
  return !slug.empty() && std::all_of(slug.begin(), slug.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::filesystem::path triggerDir(const EnvLookup& env) {
  const std::string home = env("HOME");
  if (home.empty()) return {};
  return std::filesystem::path(home) / "Library" / "Application Support" / "QuillHarbor" / "ui-test";
}

std::filesystem::path triggerFile(const std::string& slug, const EnvLookup& env) {
  const std::filesystem::path dir = triggerDir(env);
  if (!validProductSlug(slug) || dir.empty()) return {};
  return dir / (slug + ".qhui");
}

namespace {

// The script's path with its extension replaced by ".out"; a script that already ends in ".out"
// would be its own results folder, so its results go to a folder beside it instead.
std::filesystem::path defaultOutDir(const std::filesystem::path& script) {
  std::filesystem::path out = std::filesystem::path(script).replace_extension(".out");
  if (out == script) out += ".d";
  return out;
}

}  // namespace

bool peek(const std::string& slug, const EnvLookup& env, Request& request) {
  const std::string script = env("QHUI_SCRIPT");
  if (!script.empty()) {
    const std::string out = env("QHUI_OUT");
    request.script = script;
    request.outDir = out.empty() ? defaultOutDir(script) : std::filesystem::path(out);
    request.fromFile = false;
    return true;
  }
  const std::filesystem::path trigger = triggerFile(slug, env);
  std::error_code error;
  // With the error_code overload a path that is missing or cannot be examined counts as no request
  // instead of throwing.
  if (trigger.empty() || !std::filesystem::is_regular_file(trigger, error)) return false;
  request.script = trigger;
  request.outDir = trigger.parent_path() / "out";
  request.fromFile = true;
  return true;
}

bool requested(const std::string& slug, const EnvLookup& env) {
  Request unused;
  return peek(slug, env, unused);
}

bool take(const std::string& slug, const EnvLookup& env, Request& request) {
  Request found;
  if (!peek(slug, env, found)) return false;
  if (found.fromFile) {
    // For example gain.qhui becomes gain.qhui.taken. A process that comes second finds the old
    // name gone, so its rename fails and it reports no run. outDir was derived from the folder
    // beforehand and is unaffected.
    const std::filesystem::path claimed = found.script.native() + ".taken";
    std::error_code error;
    std::filesystem::rename(found.script, claimed, error);
    if (error) return false;
    found.script = claimed;
  }
  request = std::move(found);
  return true;
}

}  // namespace qhui
