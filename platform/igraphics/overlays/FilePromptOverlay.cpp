/*
 * Runs a modal file prompt as a small state machine driven by the events it is handed. Open lays
 * out the panel and starts an edit in the context's shared text entry; a non-null mGraphics then
 * marks the prompt as open. Accept turns the text into a path and either closes with it or, for a
 * save over something that exists, switches to the replace question, which BackToName undoes. Both
 * outcomes end in Close, which leaves the result for TakeResult. Handlers that need the field
 * fetch it through Field first, because the entry can be lost between events.
 */
#include "platform/igraphics/overlays/FilePromptOverlay.h"

#include "platform/igraphics/controls/ITextEntryControl.h"
#include "platform/igraphics/core/FitText.h"
#include "platform/igraphics/core/IGraphics.h"
#include "platform/igraphics/core/Utf8.h"
#include "platform/igraphics/overlays/OverlayStyle.h"
#include "platform/iplug/FileNames.h"

#include <sys/stat.h>

#include <algorithm>

namespace iplug::igraphics {
namespace {

constexpr const char* kSaveTitle = "Save file";
constexpr const char* kOpenTitle = "Open file";
constexpr float kPanelWidth = 520.f;
constexpr float kPanelHeight = 124.f;
constexpr float kWindowMargin = 12.f;
constexpr float kPad = 14.f;
constexpr float kTitleHeight = 20.f;
constexpr float kFieldHeight = 26.f;
constexpr float kButtonWidth = 84.f;
constexpr float kButtonHeight = 26.f;
constexpr float kButtonGap = 8.f;

const IText kTitleText(15.f, kOverlayInk, "Jost-Medium", EAlign::Near, EVAlign::Middle);
const IText kFieldText(14.f, IColor(255, 0, 0, 0), "Jost-Regular", EAlign::Near, EVAlign::Middle);
const IText kButtonText(14.f, kOverlayInk, "Jost-Regular", EAlign::Center, EVAlign::Middle);
constexpr IColor kShade(90, 0, 0, 0);
constexpr IColor kButtonFace(255, 232, 230, 226);
constexpr IColor kButtonPressed(255, 200, 198, 194);

// An empty folder leaves the name as it is, and a folder that ends in a slash gets no second one.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

int CodePoints(const std::string& utf8) { return static_cast<int>(DecodeUtf8(utf8).size()); }

// Anything at all under that name, a dangling link included: a save would replace it.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string FileNameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

std::unique_ptr<IFilePrompt> MakeFilePrompt() { return std::make_unique<FilePromptOverlay>(); }

// Every context's prompt is made above, so it is always a FilePromptOverlay.
FilePromptOverlay& IGraphics::GetFilePrompt() { return static_cast<FilePromptOverlay&>(*mFilePrompt); }

void FilePromptOverlay::Open(IGraphics& g, EFileAction action, const std::string& folder, const std::string& name,
                             const std::string& ext) {
  mGraphics = &g;
  mAction = action;
  mFolder = folder;
  mExt = ext;
  mTitle = action == EFileAction::Save ? kSaveTitle : kOpenTitle;
  mResult.clear();
  mAskingToReplace = false;
  mReplacePath.clear();
  mPressed = Button::None;
  mSelectingInField = false;
  mWindow = IRECT(0, 0, static_cast<float>(g.Width()), static_cast<float>(g.Height()));
  // Narrow windows shrink the panel: one 400 points wide leaves 400 - 24 = 376. The floor of 1
  // below keeps the width positive in a tiny window. The height stays fixed.
  const float width = std::min(kPanelWidth, mWindow.W() - 2.f * kWindowMargin);
  mPanel = mWindow.GetCentredInside(std::max(width, 1.f), kPanelHeight);
  mDirty = true;

  // The panel must be placed by now, since GetFieldRect derives from it.
  g.AttachTextEntryControl();
  ITextEntryControl& field = *g.GetTextEntryControl();
  field.Begin(mFieldOwner, kFieldText, GetFieldRect(), JoinPath(folder, name), 0);
  // In open mode the empty name means no selection, just the caret at the end.
  SelectName(field, action == EFileAction::Save ? name : std::string());
}

void FilePromptOverlay::SelectName(ITextEntryControl& field, const std::string& name) {
  // Through the entry's own keys, as a user would select: the caret to the end, back over the
  // extension, then shift-left over the name.
  const std::string dotExt = "." + mExt;
  // For song.wav with the extension wav, this makes four plain lefts over .wav and four shifted
  // ones over song. Lengths are in code points, not bytes, because each counted unit becomes one
  // arrow key.
  const bool hasExt = !mExt.empty() && EndsWith(name, dotExt);
  const int extLength = hasExt ? CodePoints(dotExt) : 0;
  const int stemLength = CodePoints(name) - extLength;
  field.OnKeyDown(0.f, 0.f, IKeyPress(kVK_END));
  for (int i = 0; i < extLength; ++i) field.OnKeyDown(0.f, 0.f, IKeyPress(kVK_LEFT));
  for (int i = 0; i < stemLength; ++i) field.OnKeyDown(0.f, 0.f, IKeyPress(kVK_LEFT, {}, true));
}

ITextEntryControl* FilePromptOverlay::Field() const {
  ITextEntryControl* field = mGraphics ? mGraphics->GetTextEntryControl() : nullptr;
  // The entry is shared by the whole context, so an edit in progress is not enough: it must also
  // belong to this prompt's own owner object.
  return field && field->EditInProgress() && field->GetOwner() == &mFieldOwner ? field : nullptr;
}

void FilePromptOverlay::Accept() {
  const ITextEntryControl* field = Field();
  if (!field) {
    Cancel();
    return;
  }
  // The second OK closes with the path stored when the question was asked, so the file replaced is
  // the one named in the title.
  if (mAskingToReplace) {
    Close(mReplacePath);
    return;
  }
  const std::string path = ChosenPath(*field);
  // Nothing usable was typed; the prompt stays open for another try.
  if (path.empty()) return;
  if (mAction == EFileAction::Save && Exists(path)) {
    AskToReplace(path);
    return;
  }
  Close(path);
}

std::string FilePromptOverlay::ChosenPath(const ITextEntryControl& field) const {
  std::string path = field.GetUtf8();
  if (path.empty() || path.back() == '/') return {};  // a folder, not a file
  // Without a start folder a bare name would land wherever the program happens to run.
  if (path.front() != '/' && (mFolder.empty() || mFolder.front() != '/')) return {};
  if (path.front() != '/') path = JoinPath(mFolder, path);
  if (mAction == EFileAction::Save && !mExt.empty()) {
    // With folder /home and extension wav, take becomes /home/take.wav. The comparison is
    // case-sensitive, so take.WAV becomes take.WAV.wav. The extension goes on before the name is
    // fitted, so that its length counts too.
    const std::string dotExt = "." + mExt;
    if (!EndsWith(path, dotExt)) path += dotExt;
    path = iplug::FitFileName(path, dotExt);
  }
  return path;
}

void FilePromptOverlay::AskToReplace(const std::string& path) {
  mAskingToReplace = true;
  mReplacePath = path;
  // Starts the guard time that MayAnswer measures.
  mAskedAt = mGraphics->Now();
  mSelectingInField = false;
  const std::string before = "Replace \"", after = "\"?";
  // Width left for the file name once the fixed words and quotes are measured; a longer name is
  // shortened in the title only, while mReplacePath keeps it whole.
  const float room = GetTitleRect().W() - MeasureTitle(before + after);
  const std::string name =
      FitWithEllipsis(FileNameOf(path), room, [this](const std::string& text) { return MeasureTitle(text); });
  mTitle = before + name + after;
  mDirty = true;
}

void FilePromptOverlay::BackToName() {
  mAskingToReplace = false;
  mReplacePath.clear();
  mTitle = kSaveTitle;
  mDirty = true;
}

// Needs an open prompt, as it reads the clock through mGraphics. A fresh press 299 ms after the
// question is refused, one at 300 ms is taken. Mouse clicks do not pass through here.
bool FilePromptOverlay::MayAnswer(const IKeyPress& key) const {
  return !key.isRepeat && mGraphics->Now() - mAskedAt >= kReplaceKeyGuard;
}

void FilePromptOverlay::Cancel() {
  // Calling this on a closed prompt does nothing, so a result still waiting to be taken is kept.
  if (IsOpen()) Close({});
}

// Takes the result by value because Accept passes mReplacePath, which is cleared below; a
// reference would be at risk if the steps were reordered.
void FilePromptOverlay::Close(std::string result) {
  // Must come before mGraphics is reset, since Field finds the entry through it. An entry that now
  // serves another owner is left alone.
  if (ITextEntryControl* field = Field()) field->Cancel();
  mResult = std::move(result);
  mAskingToReplace = false;
  mReplacePath.clear();
  mGraphics = nullptr;
  mPressed = Button::None;
  mSelectingInField = false;
  mDirty = true;
}

std::string FilePromptOverlay::TakeResult() {
  // Swapping with an empty string hands over the path and clears it in one step, so a second call
  // gives an empty one.
  std::string result;
  result.swap(mResult);
  return result;
}

IRECT FilePromptOverlay::GetTitleRect() const {
  return IRECT(mPanel.L + kPad, mPanel.T + kPad, mPanel.R - kPad, mPanel.T + kPad + kTitleHeight);
}

float FilePromptOverlay::MeasureTitle(const std::string& text) const {
  IRECT bounds = GetTitleRect();
  return mGraphics->MeasureText(kTitleText, text.c_str(), bounds);
}

// Measured from the panel's top, the field spans 42 to 68 and the buttons 84 to 110 of the 124
// points, so they do not overlap.
IRECT FilePromptOverlay::GetFieldRect() const {
  const float top = mPanel.T + kPad + kTitleHeight + 8.f;
  return IRECT(mPanel.L + kPad, top, mPanel.R - kPad, top + kFieldHeight);
}

IRECT FilePromptOverlay::GetOKRect() const {
  const float right = mPanel.R - kPad, bottom = mPanel.B - kPad;
  return IRECT(right - kButtonWidth, bottom - kButtonHeight, right, bottom);
}

IRECT FilePromptOverlay::GetCancelRect() const { return GetOKRect().GetTranslated(-(kButtonWidth + kButtonGap), 0.f); }

FilePromptOverlay::Button FilePromptOverlay::ButtonAt(float x, float y) const {
  if (GetOKRect().Contains(x, y)) return Button::OK;
  if (GetCancelRect().Contains(x, y)) return Button::Cancel;
  return Button::None;
}

void FilePromptOverlay::OnMouseDown(float x, float y, const IMouseMod& mod) {
  ITextEntryControl* field = Field();
  // A press outside the panel dismisses the prompt with any button, even during the question;
  // inside, only the left button acts.
  if (!field || !mPanel.Contains(x, y)) {
    Cancel();
    return;
  }
  if (!mod.L) return;
  if (GetFieldRect().Contains(x, y) && !mAskingToReplace) {
    field->OnMouseDown(x, y, mod);
    // Lets later drags reach the field even when the pointer has left its rectangle.
    mSelectingInField = true;
    return;
  }
  mPressed = ButtonAt(x, y);
  mDirty = true;
}

void FilePromptOverlay::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
  ITextEntryControl* field = Field();
  if (field && mod.L && GetFieldRect().Contains(x, y) && !mAskingToReplace)
    field->OnMouseDblClick(x, y, mod);
  else
    OnMouseDown(x, y, mod);
}

void FilePromptOverlay::OnMouseDrag(float x, float y, const IMouseMod& mod) {
  ITextEntryControl* field = Field();
  if (mSelectingInField && field) field->OnMouseDrag(x, y, 0.f, 0.f, mod);
}

void FilePromptOverlay::OnMouseUp(float x, float y, const IMouseMod&) {
  // Saved and reset first, because Accept and Cancel may close the prompt.
  const Button pressed = mPressed;
  mPressed = Button::None;
  mSelectingInField = false;
  if (pressed == Button::None) return;
  mDirty = true;
  // A button fires only when released over the one that was pressed; sliding off it calls the
  // action off.
  if (ButtonAt(x, y) != pressed) return;
  if (pressed == Button::OK)
    Accept();
  else if (mAskingToReplace)
    BackToName();
  else
    Cancel();
}

void FilePromptOverlay::OnKeyDown(const IKeyPress& key) {
  ITextEntryControl* field = Field();
  if (!field) {
    Cancel();
    return;
  }
  // Stands before the switch so that it holds back Escape as well as Return.
  if (mAskingToReplace && !MayAnswer(key)) return;
  switch (key.VK) {
    case kVK_RETURN:
      Accept();
      break;
    case kVK_ESCAPE:
      if (mAskingToReplace)
        BackToName();
      else
        Cancel();
      break;
    // Swallowed, so it never reaches the field.
    case kVK_TAB:
      break;
    default:
      if (mAskingToReplace) break;  // the path is settled; only the answer is awaited
      field->OnKeyDown(0.f, 0.f, key);
      // The key itself may have ended the edit; without a field there is no path left to edit, so
      // the prompt closes.
      if (!Field()) Cancel();
      break;
  }
}

void FilePromptOverlay::Draw(IGraphics& g) {
  // Painted back to front: the shade dims the whole window, then come the shadow, the panel and
  // its contents.
  g.FillRect(kShade, mWindow);
  g.DrawFastDropShadow(mPanel, mPanel.GetPadded(8.f), 2.f, 0.f, 6.f);
  g.FillRect(kOverlayPanel, mPanel);
  g.DrawRect(kOverlayBorder, mPanel.GetInset(0.5f));
  g.DrawText(kTitleText, mTitle.c_str(), GetTitleRect());
  if (ITextEntryControl* field = Field()) {
    // Keeps a path longer than the field from spilling over the panel.
    g.BeginClip(GetFieldRect());
    field->Draw(g);
    g.EndClip();
  }
  DrawButton(g, GetCancelRect(), "Cancel", mPressed == Button::Cancel);
  DrawButton(g, GetOKRect(), mAskingToReplace ? "Replace" : "OK", mPressed == Button::OK);
}

void FilePromptOverlay::DrawButton(IGraphics& g, const IRECT& r, const char* label, bool pressed) const {
  g.FillRoundRect(pressed ? kButtonPressed : kButtonFace, r, 4.f);
  g.DrawRoundRect(kOverlayBorder, r.GetInset(0.5f), 4.f);
  g.DrawText(kButtonText, label, r);
}

}  // namespace iplug::igraphics
