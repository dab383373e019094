#pragma once

#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics {

// A menu's items and, once the user chose, the chosen item. The UI layer draws it as an
// overlay (see PopupMenuOverlay); a chosen item of a submenu is reported on that submenu.
class IPopupMenu {
 public:
  class Item {
   public:
    enum Flags { kNoFlags = 0, kDisabled = 1 << 0, kTitle = 1 << 1, kChecked = 1 << 2, kSeparator = 1 << 3 };

    Item(std::string text, int tag, int flags) : mText(std::move(text)), mTag(tag), mFlags(flags) {}

    const std::string& GetText() const { return mText; }
    int GetTag() const { return mTag; }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetEnabled() const { return (mFlags & (kDisabled | kTitle | kSeparator)) == 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    // Titles, separators and disabled items cannot be chosen.
    bool GetChoosable() const { return GetEnabled(); }
    IPopupMenu* GetSubmenu() const { return mSubmenu.get(); }

    void SetEnabled(bool on) { mFlags = on ? (mFlags & ~kDisabled) : (mFlags | kDisabled); }
    void SetSubmenu(std::unique_ptr<IPopupMenu> submenu) { mSubmenu = std::move(submenu); }

   private:
    std::string mText;
    int mTag;
    int mFlags;
    std::unique_ptr<IPopupMenu> mSubmenu;
  };

  explicit IPopupMenu(std::string title = {}) : mTitle(std::move(title)) {}

  // Removes every item and forgets the choice.
  void Clear();
  Item* AddItem(const std::string& text, int tag = -1, int flags = Item::kNoFlags);
  // An item that opens the given submenu (which the menu then owns).
  Item* AddSubmenu(const std::string& text, std::unique_ptr<IPopupMenu> submenu);
  void AddSeparator();

  int NItems() const { return static_cast<int>(mItems.size()); }
  Item* GetItem(int index) const;
  const std::string& GetTitle() const { return mTitle; }

  // Index of the chosen item, -1 for none.
  int GetChosenItemIdx() const { return mChosenIdx; }
  void SetChosenItemIdx(int index) { mChosenIdx = index; }
  Item* GetChosenItem() const { return GetItem(mChosenIdx); }

 private:
  std::string mTitle;
  std::vector<std::unique_ptr<Item>> mItems;
  int mChosenIdx = -1;
};

}  // namespace iplug::igraphics
