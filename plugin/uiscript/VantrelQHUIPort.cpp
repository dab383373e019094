/*
 * Answers a UI script's questions about the editor and the parameters. To resolve a selector it
 * gathers the editor's targets, drops those that a press could not reach, puts the rest in reading
 * order and returns the first or the requested match, or else a list of what was visible.
 * Rectangles leave here multiplied by the draw scale, while hit tests use the editor's unscaled
 * coordinates. The identifier map is filled once in the constructor and serves both parameter
 * lookup and selector matching; the editor is fetched again for each call and may be absent.
 */
#include "plugin/uiscript/VantrelQHUIPort.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/igraphics/controls/ITextEntryControl.h"
#include "platform/igraphics/core/IGraphics.h"
#include "plugin/Vantrel.h"
#include "plugin/uiscript/VantrelUITargets.h"

namespace {

constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kHighSurrogateLast = 0xDBFF;
constexpr char16_t kLowSurrogateFirst = 0xDC00;
constexpr char16_t kLowSurrogateLast = 0xDFFF;

// Targets whose tops fall into one band of this many view points count as one row.
constexpr float kRowBand = 4.f;
// The list of what is visible stops once it grows past this many bytes.
constexpr size_t kMissListCap = 1500;

struct VisibleTarget {
  const VantrelQHUITarget* target;
  qhui::Rect rect;
  int row;
};

// The list a miss reports: each visible target by its text, or its id when it has no text.
std::string MissList(const std::vector<VisibleTarget>& visible) {
  std::string list;
  for (const VisibleTarget& v : visible) {
    const std::string& entry = v.target->text.empty() ? v.target->id : v.target->text;
    if (entry.empty()) continue;
    if (!list.empty()) list += ", ";
    list += entry;
    // The cap is tested after an entry is added, so the list can exceed it by that entry and the
    // closing dots.
    if (list.size() > kMissListCap) {
      list += ", ...";
      break;
    }
  }
  return list;
}

}  // namespace

VantrelQHUIPort::VantrelQHUIPort(Vantrel* plug, const QHUIGestureLog* log, ShotWriter writeShot)
    : mPlug(plug), mLog(log), mWriteShot(std::move(writeShot)) {
  // The first of two parameters with the same identifier keeps it.
  for (int i = 0; i < mPlug->NParams(); ++i) mParamIds.emplace(Identifier(mPlug->GetParam(i)->GetName()), i);
}

std::string VantrelQHUIPort::Identifier(const char* name) {
  std::string identifier;
  // The cast matters: isalnum is undefined for negative values, which a plain char can hold for
  // bytes above 127.
  for (const char* c = name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) identifier += *c;
  return identifier;
}

bool VantrelQHUIPort::Visible(iplug::igraphics::IGraphics& g, const VantrelQHUITarget& target, qhui::Rect& out) {
  if (!target.control || target.control->IsHidden()) return false;
  const float width = static_cast<float>(g.Width()), height = static_cast<float>(g.Height());
  const iplug::igraphics::IRECT& r = target.rect;
  const bool allZero = r.L == 0.f && r.T == 0.f && r.R == 0.f && r.B == 0.f;
  const bool overlaps = r.L < width && r.R >= 0.f && r.T < height && r.B >= 0.f;
  if (allZero || (width == 0.f && height == 0.f) || !overlaps) return false;
  // The hit test below uses the centre of this clipped part, so a target partly outside the editor
  // is judged by the part that shows.
  const iplug::igraphics::IRECT clipped(std::max(r.L, 0.f), std::max(r.T, 0.f), std::min(r.R, width),
                                        std::min(r.B, height));
  // A target that only touches the top left corner passes the overlap test, as its right and
  // bottom edges may be 0: (-10, -10, 0, 0) clips to all zeros and is dropped here.
  if (clipped.L == 0.f && clipped.T == 0.f && clipped.R == 0.f && clipped.B == 0.f) return false;
  // On top means a real press at its centre would reach it.
  if (g.GetMouseControl(clipped.MW(), clipped.MH()) != target.control) return false;
  const float scale = g.GetDrawScale();
  out = {clipped.L * scale, clipped.T * scale, clipped.R * scale, clipped.B * scale};
  return true;
}

// Knob compares the displayed text, Id the target's id, and Param goes through the identifier map
// to a parameter index. Texts and ids must match exactly, including case.
bool VantrelQHUIPort::Matches(const qhui::Selector& selector, const VantrelQHUITarget& target) const {
  switch (selector.kind) {
    case qhui::Selector::Kind::Knob:
      return target.text == selector.name;
    case qhui::Selector::Kind::Id:
      return !target.id.empty() && target.id == selector.name;
    case qhui::Selector::Kind::Param: {
      const auto found = mParamIds.find(selector.name);
      // A negative param marks a target without a parameter and must not match.
      return target.param >= 0 && found != mParamIds.end() && found->second == target.param;
    }
    case qhui::Selector::Kind::Button:
      return false;  // no field of a target answers to a button name
  }
  return false;
}

bool VantrelQHUIPort::resolve(const qhui::Selector& selector, qhui::Rect& out, std::string& detail) {
  iplug::igraphics::IGraphics* graphics = mPlug->GetUI();
  if (!graphics) {
    detail = "(no editor)";
    return false;
  }
  // The visible list points into this vector, so it has to stay alive and unchanged until the
  // function returns.
  const std::vector<VantrelQHUITarget> targets = VantrelQHUITargets(graphics, mPlug);
  std::vector<VisibleTarget> visible;
  for (const VantrelQHUITarget& target : targets) {
    qhui::Rect rect;
    if (Visible(*graphics, target, rect))
      visible.push_back({&target, rect, static_cast<int>(std::floor(rect.top / kRowBand))});
  }
  // Being stable, the sort leaves targets with the same row and left edge in the order they were
  // gathered, so a knob's index picks the same one each time.
  std::stable_sort(visible.begin(), visible.end(), [](const VisibleTarget& a, const VisibleTarget& b) {
    return a.row < b.row || (a.row == b.row && a.rect.left < b.rect.left);
  });

  // The index counts from 1, in reading order among equal texts; an index below 1 matches nothing.
  // Other kinds take their first match.
  const int wanted = selector.kind == qhui::Selector::Kind::Knob ? selector.index : 1;
  int matched = 0;
  for (const VisibleTarget& v : visible) {
    // The counter moves only when the target matches, because && skips the increment otherwise.
    if (Matches(selector, *v.target) && ++matched == wanted) {
      out = v.rect;
      return true;
    }
  }
  detail = MissList(visible);
  return false;
}

std::string VantrelQHUIPort::surface(const std::string& name, bool open) {
  iplug::igraphics::IGraphics* graphics = mPlug->GetUI();
  return graphics ? VantrelQHUISurface(graphics, mPlug, name, open) : "no editor";
}

std::int32_t VantrelQHUIPort::paramCount() { return mPlug->NParams(); }

double VantrelQHUIPort::paramNormalized(std::int32_t index) {
  const iplug::IParam* param = mPlug->GetParam(index);
  // Clamped because the conversion may land slightly outside 0 to 1 through rounding.
  return std::clamp(param->ToNormalized(param->Value()), 0.0, 1.0);
}

std::int32_t VantrelQHUIPort::paramIndex(const std::string& identifier) {
  const auto found = mParamIds.find(identifier);
  // For parameters whose names reduce to the same identifier this gives the lowest index, so
  // paramId followed by paramIndex need not return to the index it began with.
  return found == mParamIds.end() ? -1 : found->second;
}

std::string VantrelQHUIPort::paramId(std::int32_t index) { return Identifier(mPlug->GetParam(index)->GetName()); }

qhui::MenuResult VantrelQHUIPort::menuItem(const std::string&, qhui::Rect&, std::string&) { return qhui::NoMenu; }

bool VantrelQHUIPort::textEntry(qhui::Rect& out, std::string& text) {
  iplug::igraphics::IGraphics* graphics = mPlug->GetUI();
  const iplug::igraphics::ITextEntryControl* entry = graphics ? graphics->GetTextEntryControl() : nullptr;
  // On false neither out nor text has been touched.
  if (!entry || !graphics->IsInTextEntry() || entry->IsHidden()) return false;
  const iplug::igraphics::IRECT r = entry->GetRECT();
  const float scale = graphics->GetDrawScale();
  out = {r.L * scale, r.T * scale, r.R * scale, r.B * scale};
  text.clear();
  const int length = entry->GetLength();
  for (int i = 0; i < length; ++i) {
    const char16_t unit = entry->GetChar(i);
    // Past the last unit a zero stands in, which is no low surrogate, so a high surrogate at the
    // end is encoded alone.
    const char16_t next = i + 1 < length ? entry->GetChar(i + 1) : u'\0';
    if (unit >= kHighSurrogateFirst && unit <= kHighSurrogateLast && next >= kLowSurrogateFirst &&
        next <= kLowSurrogateLast) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra increment then skips the low half, which would otherwise be encoded a second time.
      AppendUtf8(text, 0x10000u + ((unit - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst));
      ++i;
    } else {
      AppendUtf8(text, unit);
    }
  }
  return true;
}

// The lead byte tells the sequence length and each following byte carries six bits, highest first:
// U+00E9 becomes C3 A9.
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
  // Without an editor the writer is not called, since it needs a graphics object to capture.
  return graphics && mWriteShot(*graphics, path);
}

bool VantrelQHUIPort::standalone() { return mPlug->GetAPI() == iplug::kAPIAPP; }
