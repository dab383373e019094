#pragma once
// Whether a UI-script run is requested for a product, and its claim: through the environment
// (QHUI_SCRIPT) or by a trigger file dropped into a folder in the user's home.

#include <filesystem>
#include <functional>
#include <string>

namespace qhui {

// Looks up an environment variable; an unset variable reads as the empty string.
using EnvLookup = std::function<std::string(const char*)>;

struct Request {
  std::filesystem::path script;
  std::filesystem::path outDir;  // results.jsonl and the captures go here
  bool fromFile = false;         // a trigger-file run rather than an environment run
};

EnvLookup processEnv();
// Non-empty, and only lower-case ASCII letters, digits and hyphens.
bool validProductSlug(const std::string& slug);
// $HOME/Library/Application Support/QuillHarbor/ui-test, or empty without HOME.
std::filesystem::path triggerDir(const EnvLookup& env);
// The trigger folder's "<slug>.qhui", or empty for an invalid slug or without HOME.
std::filesystem::path triggerFile(const std::string& slug, const EnvLookup& env);
// Side-effect free: QHUI_SCRIPT is set, or the trigger file is a regular file.
bool requested(const std::string& slug, const EnvLookup& env);
// The run take would claim, without claiming it: a trigger-file run names the trigger file
// itself. The request changes only when a run is requested.
bool peek(const std::string& slug, const EnvLookup& env, Request& request);
// Claims the run and fills the request; the request changes only when this returns true. A
// trigger file is claimed by renaming it, so of several processes exactly one wins.
bool take(const std::string& slug, const EnvLookup& env, Request& request);

}  // namespace qhui
