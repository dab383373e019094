/*
 * Answers a UI script's questions about the plug-in: its parameters by index or identifier, the
 * open text entry, and a capture of the editor. The parameter answers need no editor, while the
 * others look up the current graphics at each call and report failure if there is none. Selectors,
 * surfaces and menus are not supported and get fixed refusals.
 */
#include "plugin/VantrelQHUIPort.h"

#include <algorithm>
#include <cctype>

#include "platform/igraphics/controls/ITextEntryControl.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "qhui/linux/WindowCapture.h"

namespace {

// UTF-16 writes a character above 0xFFFF as a unit from the high range followed by one from the
// low range.
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kHighSurrogateLast = 0xDBFF;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kLowSurrogateLast = 0xDFFF;

}  // namespace

// The identifiers are collected once, so the parameters must already be registered and plug must
// not be null.
VantrelQHUIPort::VantrelQHUIPort(Vantrel* plug, const QHUIGestureLog* log) : mPlug(plug), mLog(log) {
  // The first of two parameters with the same identifier keeps it.
  for (int i = 0; i < mPlug->NParams(); ++i) mParamIds.emplace(Identifier(mPlug->GetParam(i)->GetName()), i);
}

// Keeps just letters and digits, in their own case: "STEREO SPREAD" becomes "STEREOSPREAD". name
// must end in a zero byte.
std::string VantrelQHUIPort::Identifier(const char* name) {
  std::string identifier;
  for (const char* c = name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) identifier += *c;
  return identifier;
}

bool VantrelQHUIPort::resolve(const qhui::Selector&, qhui::Rect&, std::string& detail) {
  detail = mPlug->GetUI() ? "" : "(no editor)";
  return false;
}

std::string VantrelQHUIPort::surface(const std::string&, bool) { return mPlug->GetUI() ? "unsupported" : "no editor"; }

std::int32_t VantrelQHUIPort::paramCount() { return mPlug->NParams(); }

// index must lie within paramCount(), as it is not checked. The clamp keeps rounding in the
// conversion from leaving the range 0 to 1.
double VantrelQHUIPort::paramNormalized(std::int32_t index) {
  const iplug::IParam* param = mPlug->GetParam(index);
  return std::clamp(param->ToNormalized(param->Value()), 0.0, 1.0);
}

std::int32_t VantrelQHUIPort::paramIndex(const std::string& identifier) {
  const auto found = mParamIds.find(identifier);
  return found == mParamIds.end() ? -1 : found->second;
}

// Two parameters may give the same identifier here, and paramIndex then finds the first of them.
std::string VantrelQHUIPort::paramId(std::int32_t index) { return Identifier(mPlug->GetParam(index)->GetName()); }

qhui::MenuResult VantrelQHUIPort::menuItem(const std::string&, qhui::Rect&, std::string&) { return qhui::NoMenu; }

// On false, out and text keep what they held; a hidden entry counts as none.
bool VantrelQHUIPort::textEntry(qhui::Rect& out, std::string& text) {
  iplug::igraphics::IGraphics* graphics = mPlug->GetUI();
  const iplug::igraphics::ITextEntryControl* entry = graphics ? graphics->GetTextEntryControl() : nullptr;
  if (!entry || !graphics->IsInTextEntry() || entry->IsHidden()) return false;
  const iplug::igraphics::IRECT r = entry->GetRECT();
  const float scale = graphics->GetDrawScale();
  // The rectangle is multiplied by the draw scale: at scale 2 a left edge of 10 is given as 20.
  out = {r.L * scale, r.T * scale, r.R * scale, r.B * scale};
  text.clear();
  const int length = entry->GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t unit = entry->GetChar(i);
    // After the last unit a zero stands in, which is no low surrogate, so a pair is never read
    // past the end.
    const char16_t next = i + 1 < length ? entry->GetChar(i + 1) : u'\0';
    if (unit >= kHighSurrogateFirst && unit <= kHighSurrogateLast && next >= kLowSurrogateFirst &&
        next <= kLowSurrogateLast) {
      // Each half carries ten bits. 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200, which
      // is 0x1F600.
      AppendUtf8(text, 0x10000u + ((unit - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst));
      // The low half has been used, so the loop must step over it.
      ++i;
    } else {
      AppendUtf8(text, unit);
    }
  }
  return true;
}

// The first byte tells how many bytes follow, and each of those carries six bits. 0xE9 becomes C3
// A9, and 0x1F600 becomes F0 9F 98 80.
void VantrelQHUIPort::AppendUtf8(std::string& text, std::uint32_t cp) {
  if (cp < 0x80) {
    text += static_cast<char>(cp);
  } else if (cp < 0x800) {
    text += static_cast<char>(0xC0 | (cp >> 6));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp <= 0xFFFF) {
    text += static_cast<char>(0xE0 | (cp >> 12));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (cp >> 18));
    text += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool VantrelQHUIPort::shot(const std::string& path) {
  iplug::igraphics::IGraphics* graphics = mPlug->GetUI();
  // Without an editor the capture is not tried and the answer is false.
  return graphics && qhui::captureEditor(*graphics, path);
}

bool VantrelQHUIPort::standalone() { return mPlug->GetAPI() == iplug::kAPIAPP; }
